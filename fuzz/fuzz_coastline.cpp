// The coastline file (.b00) through kx_shoreget: the input is the file, cut
// out inside a polygon that spans most of the world, written in either
// output format.
#include "fuzz_util.hpp"
#include "report/shoreget.hpp"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  kxfuzz::put("c.b00", data, size);
  const std::string dir = kxfuzz::scratch();
  const bool gen = size > 0 && (data[size - 1] & 1);
  const std::string factor = size > 1 && (data[size - 2] & 1) ? "5" : "1";
  kxfuzz::run_body(kx::shoreget, {dir, "c.b00", factor, dir, gen ? "out.gen" : "out.a00", gen ? "dfGEN" : "dfA00", "4",
                                  "-80", "-179", "-80", "179", "80", "179", "80", "-179"});
  return 0;
}
