// The 12-byte (hydrographic) survey inventory walk: the input is the
// hydrographic inventory, searched for everything or inside a polygon so the
// survey polygons are read.
#include "fuzz_util.hpp"
#include "search/hydro.hpp"
#include "search_scene.hpp"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  auto& s = kxfuzz::search_scene();
  kxfuzz::put("inv/hydvyx.inv", data, size);
  const bool poly = size > 0 && (data[size - 1] & 1);
  kxfix::write_file(s.criteria_path(), poly ? kxfuzz::criteria_poly() : kxfuzz::criteria_all());
  kxfuzz::run_body(kx::sndfind, s.args("hydvyx"));
  return 0;
}
