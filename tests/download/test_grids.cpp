// Opening of the datum grid areas.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include <unistd.h>

#include "download/datum_grids.hpp"
#include "download_files.hpp"
#include "fixtures.hpp"

namespace {

// Holds the result of one open: the number of areas that `DatumGrids::open` returned and
// everything written to the context's output stream.
struct Opened {
  int count = 0;
  std::string out;
};

// Each call makes a fresh `DatumGrids` and a fresh context, with empty input and output captured
// in a string. No opened area or message carries over from one case to the next.
Opened open_areas(const std::string& dir) {
  std::istringstream in;
  std::ostringstream out;
  kx::ToolContext ctx({}, in, out);
  kx::DatumGrids g;
  Opened o;
  o.count = g.open(ctx, dir);
  o.out = out.str();
  return o;
}

// Builds the exact text written when one area cannot be opened. The directory is joined to the
// base name as it is, with no separator added, in the same way the spoil lambdas below build their
// file names.
std::string block(const std::string& dir, const std::string& base) {
  return "\n      *********** ERROR ***********\n      The default horizontal datum grid files\n      " + dir + base +
         ".las\n      " + dir + base + ".los\n      do not exist or are corrupt!\n      ********RE-INSTALL "
         "KORVAN************\n\n";
}

// Writes all seven areas and checks three things: the count, that nothing is written to the
// output, and that the names and the conus header come out in table order.
TEST(DatumGrids, OpensTheSevenAreasInTableOrder) {
  kxfix::TempDir t;
  // A long software directory (over 90 characters) is used whole.
  std::string dir = t.path() + std::string(90, 'd') + "/";
  kxfix::write_datum_areas(dir);
  std::istringstream in;
  std::ostringstream out;
  kx::ToolContext ctx({}, in, out);
  kx::DatumGrids g;
  ASSERT_EQ(g.open(ctx, dir), 7);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(g.area(0).names->base, "conus");
  EXPECT_EQ(g.area(5).names->area, "St. Paul I.    ");
  EXPECT_EQ(g.area(6).names->datum_code, "ZLMAL");
  const kx::GridArea& conus = g.area(0);
  EXPECT_EQ(conus.nc, 31);
  EXPECT_EQ(conus.xmin, -128.0);
  EXPECT_EQ(conus.xmax, -68.0);
  EXPECT_EQ(conus.ymax, 50.0);
  // Each record holds one leading word plus `nc` floats, so 31 nodes need 32 words of 4 bytes,
  // which is 128 bytes.
  EXPECT_EQ(conus.las.record_length(), 4u * 32);
  // Row 1 (record 2): the skipped word, then node (1, 1) = 1 + 0.0625 + 0.125.
  const unsigned char* row1 = conus.las.record(2);
  // Offset 4 skips the leading word of the row, so the load reads the first node's value.
  ASSERT_NE(row1, nullptr);
  EXPECT_EQ(kx::load_le_f32(row1 + 4), 1.1875f);
}

// Each case damages only the St. Paul files. The other six areas still open, so the count is 6 and
// the output is exactly one error block naming `stpaul`.
TEST(DatumGrids, UnusableAreasAreNotOpened) {
  const kxfix::GridSpec base = kxfix::default_datum_extents()[5];  // St. Paul
  auto flat = [](int, int) { return 1.0f; };
  struct Case {
    const char* name;
    std::function<void(const std::string& dir)> spoil;
  } cases[] = {
      {"missing .los", [](const std::string& d) { ::unlink((d + "stpaul.los").c_str()); }},
      {"other NC in .los",
       [&](const std::string& d) {
         // The `.las` file stays good while `.los` is rewritten with a header that disagrees with
         // it. The mismatch alone is enough to reject the area.
         kxfix::GridSpec g = base;
         g.nc += 1;
         kxfix::write_file(d + "stpaul.los", kxfix::datum_grid_bytes(g, flat));
       }},
      {"other XMIN in .los",
       [&](const std::string& d) {
         kxfix::GridSpec g = base;
         g.xmin += 0.5f;
         kxfix::write_file(d + "stpaul.los", kxfix::datum_grid_bytes(g, flat));
       }},
      {"truncated .las",
       [&](const std::string& d) {
         // Dropping the last byte leaves a `.las` file one byte shorter than its header says.
         std::string b = kxfix::datum_grid_bytes(base, flat);
         kxfix::write_file(d + "stpaul.las", b.substr(0, b.size() - 1));
       }},
      {"short header", [&](const std::string& d) { kxfix::write_file(d + "stpaul.las", std::string(80, '\0')); }},
      {"rows beyond the file",
       [&](const std::string& d) {
         // `b` keeps the real rows. `h` is the first 96 bytes of a header that claims 50 rows.
         // Both files get that header followed by too few rows.
         kxfix::GridSpec g = base;
         std::string b = kxfix::datum_grid_bytes(g, flat);
         g.nr = 50;  // header claims more rows than written
         std::string h = kxfix::datum_grid_bytes(g, flat).substr(0, 96);
         kxfix::write_file(d + "stpaul.las", h + b.substr(96));
         kxfix::write_file(d + "stpaul.los", h + b.substr(96));
       }},
  };
  // Each case gets a new directory, so damage from one case cannot leak into the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kxfix::TempDir t;
    kxfix::write_datum_areas(t.path());
    c.spoil(t.path());
    Opened o = open_areas(t.path());
    EXPECT_EQ(o.count, 6);
    EXPECT_EQ(o.out, block(t.path(), "stpaul"));
  }
  // Headers the shift cannot trust.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // These headers are written consistently to both files through `write_datum_area`, so a
  // rejection comes from the header values themselves, not from a mismatch. As the one-column and
  // one-row cases show, the first two values are the column and row counts.
  struct {
    const char* name;
    kxfix::GridSpec g;
  } headers[] = {
      {"one column", {1, 9, -170.5f, 0.03125f, 57.0f, 0.03125f}},
      {"one row", {25, 1, -170.5f, 0.03125f, 57.0f, 0.03125f}},
      {"columns beyond the row buffer", {kx::kMaxGridColumns + 1, 2, -170.5f, 0.0001f, 57.0f, 0.03125f}},
      {"zero spacing", {25, 9, -170.5f, 0.0f, 57.0f, 0.03125f}},
      {"spacing not a number", {25, 9, -170.5f, 0.03125f, 57.0f, nan}},
      {"origin not a number", {25, 9, nan, 0.03125f, 57.0f, 0.03125f}},
  };
  // Every bad header is rejected the same way: six areas open and one block is printed.
  for (const auto& h : headers) {
    SCOPED_TRACE(h.name);
    kxfix::TempDir t;
    kxfix::write_datum_areas(t.path());
    kxfix::write_datum_area(t.path(), "stpaul", h.g, flat, flat);
    Opened o = open_areas(t.path());
    EXPECT_EQ(o.count, 6);
    EXPECT_EQ(o.out, block(t.path(), "stpaul"));
  }
  // Nothing there at all: seven blocks.
  kxfix::TempDir t;
  // With an empty directory no area opens. Only the first block, for conus, is compared, as a
  // prefix of the output.
  Opened o = open_areas(t.path());
  EXPECT_EQ(o.count, 0);
  EXPECT_EQ(o.out.substr(0, block(t.path(), "conus").size()), block(t.path(), "conus"));
}

}  // namespace
