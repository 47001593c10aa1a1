// The criteria file through the three searches: the input is WORK/KEY.cri.
#include "fuzz_util.hpp"
#include "search/aeromag.hpp"
#include "search/hydro.hpp"
#include "search/trackline.hpp"
#include "search_scene.hpp"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  auto& s = kxfuzz::search_scene();
  kxfuzz::put("work/" + std::string(kxfuzz::kSearchKey) + ".cri", data, size);
  kxfuzz::run_body(kx::trakfind, s.args("trkvyx"));
  kxfuzz::run_body(kx::sndfind, s.args("hydvyx"));
  kxfuzz::run_body(kx::magfind, s.args("arovyx"));
  return 0;
}
