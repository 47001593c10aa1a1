// The area index: the input is the index (trkvyx.arf) before its first NUL
// byte and the AREAS file of the area "BOX10" after it; the search asks for a
// polygon inside that area, so the index is consulted.
#include "fuzz_util.hpp"
#include "search/trackline.hpp"
#include "search_scene.hpp"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  auto& s = kxfuzz::search_scene();
  static const bool criteria = [&] {
    kxfix::write_file(s.criteria_path(), kxfuzz::criteria_poly());
    return true;
  }();
  (void)criteria;
  auto [arf, are] = kxfuzz::split_at_nul(data, size);
  kxfuzz::put("inv/trkvyx.arf", arf);
  kxfuzz::put("inv/BOX10   .are", are);
  kxfuzz::run_body(kx::trakfind, s.args("trkvyx"));
  return 0;
}
