// Inputs found by fuzzing the downloads, kept as small cases.
#include <gtest/gtest.h>

#include <string>

#include "download/records.hpp"
#include "download_files.hpp"

namespace {

class HugeDepth : public kx::DepthCorrector {
 public:
  std::int32_t value = 0;
  std::int32_t depth_m(float, float, float) override { return value; }
};

// A Carter's table whose depths are far beyond any ocean once gave a
// corrected depth that overflowed the record's tenths of a metre; such a
// depth is not taken, the largest one that fits is.
TEST(FuzzRegressions, CarterDepthBeyondTheDepthField) {
  const std::string mask = "00110000000000000100";  // tt, depth, correction code
  kxfix::C77Point p;
  p.i4[2] = 10000;
  p.i4[3] = 999999;
  p.chars[4] = "99";
  const std::string data = kxfix::c77_bytes({p}, mask);
  struct Case {
    std::int32_t table;
    std::int32_t depth;
    const char* corr;
  };
  for (const Case& c : {Case{436207630, 999999, "99"}, Case{99999, 999999, "99"}, Case{99998, 999980, "63"}}) {
    HugeDepth hd;
    hd.value = c.table;
    kx::Uncompactor u;
    u.set_mask(kx::C77Mask::parse(mask));
    u.set_params("01000000");
    u.set_corrector(&hd);
    kx::Rec77 r;
    r.set_missing();
    u.read(reinterpret_cast<const unsigned char*>(data.data()), r);
    EXPECT_EQ(r.depth, c.depth) << c.table;
    EXPECT_EQ(std::string(r.corr, 2), c.corr) << c.table;
  }
}

}  // namespace
