// The datum shift through the grid areas, and the per-survey datum decisions
// of kx_sndget end to end.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "download/datum_shift.hpp"
#include "download_files.hpp"
#include "fixtures.hpp"

namespace {

struct Grids {
  kxfix::TempDir dir;
  std::ostringstream out;
  kx::DatumGrids grids;
  explicit Grids(const std::function<void(const std::string&)>& extra = nullptr) {
    kxfix::write_datum_areas(dir.path());
    if (extra) extra(dir.path());
    std::istringstream in;
    kx::ToolContext ctx({}, in, out);
    EXPECT_EQ(grids.open(ctx, dir.path()), 7);
    out.str("");
  }
};

// The fixture's node values are linear in column and row, so the bilinear
// interpolation gives them exactly: area i (0-based) has latitude shifts
// (i + 1) + col / 16 + row / 8 and longitude shifts -(i + 1) + col / 4 - row / 32.
void analytic(int i, double x, double y, double& xs, double& ys) {
  const kxfix::GridSpec& g = kxfix::default_datum_extents()[static_cast<std::size_t>(i)];
  const double col = (x - g.xmin) / g.dx + 1, row = (y - g.ymin) / g.dy + 1;
  const double a = i + 1;
  ys = y + (a + col / 16 + row / 8) / 3600;
  xs = x - (-a + col / 4 - row / 32) / 3600;
}

TEST(DatumShift, ForwardIsTheInterpolationInTheFirstArea) {
  Grids g;
  kx::DatumShift s(g.grids, g.out);
  struct {
    double x, y;
    int area;
  } pts[] = {{-100.3, 35.7, 0},   {-157.9, 21.3, 1},  {-66.1, 18.2, 2}, {-170.2, 63.4, 3},
             {-170.5, 56.6, 4},   {-170.2, 57.1, 5},  {-150.0, 60.0, 6}, {-127.999, 20.001, 0}};
  for (const auto& p : pts) {
    SCOPED_TRACE(p.area);
    double xs, ys, dlos, dlas;
    int area = -1;
    ASSERT_TRUE(s.to83(p.x, p.y, xs, ys, dlos, dlas, area));
    EXPECT_EQ(area, p.area);  // the island grids come before Alaska
    double wx, wy;
    analytic(p.area, p.x, p.y, wx, wy);
    EXPECT_NEAR(xs, wx, 1e-5 / 3600);
    EXPECT_NEAR(ys, wy, 1e-5 / 3600);
    // Back again, to within 1e-9 degree.
    double bx, by, lon_shift, lat_shift;
    ASSERT_TRUE(s.transf(xs, ys, bx, by, lon_shift, lat_shift, -1));
    EXPECT_NEAR(bx, p.x, 1e-9);
    EXPECT_NEAR(by, p.y, 1e-9);
    EXPECT_NEAR(lat_shift, (by - ys) * 3600, 1e-9);
    EXPECT_NEAR(lon_shift, (xs - bx) * 3600, 1e-9);
    ASSERT_TRUE(s.transf(p.x, p.y, bx, by, lon_shift, lat_shift, 1));
    EXPECT_EQ(bx, xs);
    EXPECT_NEAR(lon_shift, (p.x - xs) * 3600, 1e-9);
  }
  EXPECT_EQ(g.out.str(), "");
  double xs, ys, a, b;
  EXPECT_FALSE(s.transf(-100.3, 35.7, xs, ys, a, b, 0));
}

TEST(DatumShift, BordersAreOutsideAndFailuresAreReported) {
  Grids g;
  kx::DatumShift s(g.grids, g.out);
  const std::string list =
      " It must be within one of the following grid areas;\n"
      "                         Latitude       Longitude\n"
      "     Area Name          MIN    MAX      MIN    MAX (degrees)\n"
      " 'Conus          '       20     50       68    128\n"
      " 'Hawaii         '       18     22      155    161\n"
      " 'P.R. and V.I.  '       17     19       64     68\n"
      " 'St. Laurence I.'       63     65      168    172\n"
      " 'St. George I.  '       57     57      170    171\n"
      " 'St. Paul I.    '       57     57      170    171\n"
      " 'Alaska         '       46     74      145    194\n";
  double xs, ys, dlos, dlas;
  int area;
  EXPECT_FALSE(s.to83(-128.0, 35.0, xs, ys, dlos, dlas, area));
  EXPECT_EQ(g.out.str(), " *** THE POINT IS OUT OF BOUNDS:  35.000000-128.000000\n" + list);
  g.out.str("");
  EXPECT_FALSE(s.to83(-100.0, 20.0, xs, ys, dlos, dlas, area));
  EXPECT_FALSE(s.to83(-68.0, 35.0, xs, ys, dlos, dlas, area));
  EXPECT_EQ(g.out.str(),
            " *** THE POINT IS OUT OF BOUNDS:  20.000000-100.000000\n"
            " *** THE POINT IS OUT OF BOUNDS:  35.000000 -68.000000\n");
  // The mid-point search has its own once-only list.
  g.out.str("");
  std::string code, name;
  s.find_hdatum(0.0, 0.0, code, name);
  EXPECT_EQ(code, "XHOXX");
  EXPECT_EQ(name, "Undetermined Datum                ");
  EXPECT_EQ(g.out.str(), " *** MID-POINT IS OUT OF BOUNDS:   0.000000   0.000000\n" + list);
  g.out.str("");
  s.find_hdatum(1.0, 1.0, code, name);
  EXPECT_EQ(g.out.str(), "");
  s.find_hdatum(-170.2, 57.1, code, name);
  EXPECT_EQ(code, "ZLMSP");
  EXPECT_EQ(name, "Early St. Paul Island Datums      ");
  s.find_hdatum(-100.0, 35.0, code, name);
  EXPECT_EQ(code, "XHO06");
}

TEST(DatumShift, InverseRounds) {
  // A constant shift converges in the second round; a shift whose slope is
  // one degree per degree never does; a point whose preimage lies outside
  // the grids fails at once.
  auto constant = [](const std::string& d) {
    kxfix::write_datum_area(d, "conus", kxfix::default_datum_extents()[0], [](int, int) { return 7.5f; },
                            [](int, int) { return -12.25f; });
  };
  {
    Grids g(constant);
    kx::DatumShift s(g.grids, g.out);
    double xs, ys, a, b;
    ASSERT_TRUE(s.transf(-100.0, 35.0, xs, ys, a, b, -1));
    EXPECT_EQ(s.last_rounds(), 2);
    EXPECT_NEAR(xs, -100.0 - 12.25 / 3600, 1e-12);
    EXPECT_NEAR(ys, 35.0 - 7.5 / 3600, 1e-12);
  }
  auto steep = [](const std::string& d) {
    // The longitude shift falls by one degree per degree east, zero at -100:
    // the iteration swings between two points for ever.
    kxfix::write_datum_area(d, "conus", {101, 31, -150.0f, 1.0f, 20.0f, 1.0f}, [](int, int) { return 0.0f; },
                            [](int col, int) { return -3600.0f * static_cast<float>(col - 51); });
  };
  {
    Grids g(steep);
    kx::DatumShift s(g.grids, g.out);
    double xs, ys, a, b;
    EXPECT_FALSE(s.transf(-99.0, 35.0, xs, ys, a, b, -1));
    const std::string out = g.out.str();
    EXPECT_NE(out.find(" *** MAXIMUM ITERATIONS EXCEEDED!! ***\n *** CALL PROGRAMMER FOR HELP ***\n LATITUDE ="),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(" GRID AREA =Conus          \n"), std::string::npos);
    EXPECT_EQ(s.last_rounds(), 10);
  }
  {
    Grids g(constant);
    kx::DatumShift s(g.grids, g.out);
    double xs, ys, a, b;
    // Near the west edge the preimage lies 12.25" further west: outside.
    EXPECT_FALSE(s.transf(-128.0 + 1e-3, 35.0, xs, ys, a, b, -1));
    EXPECT_EQ(s.last_rounds(), 2);
    EXPECT_NE(g.out.str().find(" *** THE POINT IS OUT OF BOUNDS:"), std::string::npos);
  }
}

TEST(DatumShift, PointsJustInsideTheFarBorders) {
  // A spacing of 1/3 degree is not exact in binary: the last cell is found
  // by clamping, never past the grid.
  auto third = [](const std::string& d) {
    kxfix::write_datum_area(d, "conus", {25, 25, -100.0f, 1.0f / 3.0f, 30.0f, 1.0f / 3.0f},
                            [](int col, int row) { return static_cast<float>(col + row); },
                            [](int col, int row) { return static_cast<float>(col - row); });
  };
  Grids g(third);
  kx::DatumShift s(g.grids, g.out);
  const kx::GridArea& a = g.grids.area(0);
  double x = a.xmax, y = a.ymax;
  for (int k = 0; k < 3000; ++k) {
    x = std::nextafter(x, -1e9);
    y = std::nextafter(y, -1e9);
    double xs, ys, dlos, dlas;
    int area;
    ASSERT_TRUE(s.to83(x, y, xs, ys, dlos, dlas, area));
    ASSERT_TRUE(std::isfinite(xs) && std::isfinite(ys));
    EXPECT_NEAR(dlas, 50.0, 1e-6);
    EXPECT_NEAR(dlos, 0.0, 1e-6);
  }
}

}  // namespace
