// Inputs found by fuzzing the grid readers, kept as small cases.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "fixtures.hpp"
#include "grid/rastercat.hpp"
#include "grid_files.hpp"

namespace {

// A grid header with an unknown cell type (or no columns) and a thousand
// million rows or more once kept the lister walking (and listing) rows the
// file could not hold; it now stops at once.
TEST(FuzzRegressions, ListerStopsOnAnUnknownCellType) {
  kxfix::TempDir d("grid-fuzz");
  kxfix::Grd98Fixture g;
  g.spec = {.latDeg = 27, .latCell = 60, .rows = 1, .lonDeg = -80, .lonCell = 60, .cols = 1, .numType = 2};
  g.cells = {1};
  g.word_overrides = {{8, 0x7fffffff}, {19, 3}};  // latNumCells, numType
  kxfix::write_grd98(d / "bad.g98", g);
  std::istringstream in(d / "bad.g98\n1\n9999\n");
  std::ostringstream out;
  kx::grid::list_grid(in, out, [](const std::string&) { return true; });
  const std::string s = out.str();
  EXPECT_NE(s.find(" ERROR, Bad numType: 3\n"), std::string::npos) << s;
  EXPECT_EQ(s.find("END-O-FILE"), std::string::npos) << s;
  // The same for rows of no columns.
  g.word_overrides = {{8, 0x5f300008}, {13, 0}};
  kxfix::write_grd98(d / "bad.g98", g);
  std::istringstream in2(d / "bad.g98\n1\n9999\n");
  std::ostringstream out2;
  kx::grid::list_grid(in2, out2, [](const std::string&) { return true; });
  EXPECT_NE(out2.str().find(" ERROR, Bad lonNumCells: 0\n"), std::string::npos) << out2.str();
}

// Real cells far beyond a 64-bit count once overflowed the lister's
// minimum and maximum; they are held at the count's ends.
TEST(FuzzRegressions, ListerMinMaxOfHugeReals) {
  kxfix::TempDir d("grid-fuzz");
  kxfix::Grd98Fixture g;
  g.spec = {.latDeg = 27, .latCell = 60, .rows = 1, .lonDeg = -80, .lonCell = 60, .cols = 3, .numType = -4,
            .nan = -1};
  g.cells = {-3.7e19, 5.0, 1e30};
  g.auto_minmax = false;
  kxfix::write_grd98(d / "big.g98", g);
  std::istringstream in(d / "big.g98\n1\n1\n");
  std::ostringstream out;
  kx::grid::list_grid(in, out, [](const std::string&) { return true; });
  EXPECT_NE(out.str().find(" Min,Max: -9223372036854775808 9223372036854775807\n"), std::string::npos) << out.str();
}

}  // namespace
