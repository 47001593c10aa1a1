// Carter's tables (cartarea.bin and cartdata.bin, split by a length prefix)
// through kx_trakget correcting depths.
#include "download/trakget.hpp"
#include "download_scene.hpp"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  auto& s = kxfuzz::download_scene();
  auto [area, table] = kxfuzz::split_by_length(data, size);
  kxfix::write_file(s.soft + "cartarea.bin", area);
  kxfix::write_file(s.soft + "cartdata.bin", table);
  kxfuzz::run_body(kx::trakget, s.trakget_args(), s.cfgdir);
  return 0;
}
