// The datum shift grids (.las and .los, split by a length prefix) of the
// area the sample surveys lie in, through kx_sndget shifting to NAD 83.
#include "download/sndget.hpp"
#include "download_scene.hpp"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  auto& s = kxfuzz::download_scene();
  auto [las, los] = kxfuzz::split_by_length(data, size);
  kxfix::write_file(s.soft + "conus.las", las);
  kxfix::write_file(s.soft + "conus.los", los);
  kxfuzz::run_body(kx::sndget, s.sndget_args(), s.cfgdir);
  return 0;
}
