// Fixed-column and list-directed number reading on arbitrary text.
#include <sstream>
#include <string>

#include "support/format.hpp"
#include "support/scan.hpp"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  std::string s(reinterpret_cast<const char*>(data), size);
  // Widths run 1, 6, 11, 16, 21, never past the text's length or 24 columns, and w % 4 gives
  // read_real's second argument as 1, 2, 3, 0, 1 in turn.
  for (std::size_t w = 1; w <= s.size() && w <= 24; w += 5) {
    (void)kx::read_int(std::string_view(s).substr(0, w));
    auto r = kx::read_real(std::string_view(s).substr(0, w), static_cast<int>(w % 4));
    if (r) {
      kx::Fmt f;
      f.F(*r, 12, 3).I(kx::nint(*r), 8).F(*r, 4, 3);
    }
  }
  std::istringstream in(s);
  kx::ListReader lr(in);
  double v;
  // Reading stops after 1000 values, so the run ends even if next never reports end.
  for (int i = 0; i < 1000 && lr.next(v) != kx::ListReader::Status::end; ++i) {
  }
  return 0;
}
