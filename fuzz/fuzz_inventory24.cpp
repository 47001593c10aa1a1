// The 24-byte survey inventory walk: the input is the trackline inventory
// (and the aeromagnetic one, same layout), searched once for everything and
// once inside a polygon so the squares and the track segments are read.
#include "fuzz_util.hpp"
#include "search/aeromag.hpp"
#include "search/trackline.hpp"
#include "search_scene.hpp"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  auto& s = kxfuzz::search_scene();
  kxfuzz::put("inv/trkvyx.inv", data, size);
  kxfuzz::put("inv/arovyx.inv", data, size);
  const bool poly = size > 0 && (data[size - 1] & 1);
  kxfix::write_file(s.criteria_path(), poly ? kxfuzz::criteria_poly() : kxfuzz::criteria_all());
  kxfuzz::run_body(kx::trakfind, s.args("trkvyx"));
  kxfuzz::run_body(kx::magfind, s.args("arovyx"));
  return 0;
}
