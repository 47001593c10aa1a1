// The codes file: the input is the trackline codes file (trkvyx.cod) and the
// hydrographic one, searched with source criteria so names are looked up.
#include "fuzz_util.hpp"
#include "search/hydro.hpp"
#include "search/trackline.hpp"
#include "search_scene.hpp"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  auto& s = kxfuzz::search_scene();
  static const bool criteria = [&] {
    kxfix::write_file(s.criteria_path(), kxfix::CriteriaFile()
                                             .sour('+', {{"AA", "", ""}, {"BB01", "", ""}, {"CC", "", ""}})
                                             .end()
                                             .text());
    return true;
  }();
  (void)criteria;
  kxfuzz::put("inv/trkvyx.cod", data, size);
  kxfuzz::put("inv/hydvyx.cod", data, size);
  kxfuzz::run_body(kx::trakfind, s.args("trkvyx"));
  kxfuzz::run_body(kx::sndfind, s.args("hydvyx"));
  return 0;
}
