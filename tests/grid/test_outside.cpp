// Outside checks: public raster tools read the grids kx_regrid writes and
// must find the same values, cell by cell. Each test skips when its tool is
// not installed (scripts/bootstrap installs gdal-bin and gmt).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "grid_files.hpp"
#include "grid_test_util.hpp"
#include "outside_tools.hpp"
#include "xyz_text.hpp"

using gridtest::OutWords;
using gridtest::regrid_args;
using gridtest::run_regrid;
using gridtest::words_for;

namespace {

const std::string kEnd = "Grid Sucessfully Translated!^KORVAN GRIDDED DATABASE^END";

using kxfix::have_program;
using kxfix::shell_output;
std::string q(const std::string& s) { return kxfix::shell_quote(s); }

using Xyz = kxfix::XyzRow;
using kxfix::parse_xyz;
inline double after(const std::string& text, const std::string& key) { return kxfix::number_after(text, key); }

// The input of most re-formats here: 2-byte cells at 3", 27N 80W, some of
// them empty, values (r*20 + c) mod 200 - 100 (negative ones included, all
// inside a signed byte). 21 rows span one whole minute, so the south edge of
// the ASCII header is exact.
constexpr int kRows = 21, kCols = 9;
bool is_empty(int r, int c) { return (r * 7 + c * 3) % 11 == 0; }
int value(int r, int c) { return (r * 20 + c) % 200 - 100; }

kxfix::Grd98Fixture input_grid(int precision = 1) {
  kxfix::Grd98Fixture g;
  g.spec = {.latDeg = 27, .latCell = 3, .rows = kRows, .lonDeg = -80, .lonCell = 3, .cols = kCols,
            .numType = 2, .precision = precision, .nan = -32768};
  g.cells = kxfix::grid_cells(g.spec, [](int r, int c) { return is_empty(r, c) ? -32768.0 : value(r, c); });
  return g;
}

struct Extremes {
  int lo = 1 << 30, hi = -(1 << 30), empties = 0;
};
Extremes extremes() {
  Extremes e;
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kCols; ++c) {
      if (is_empty(r, c)) {
        ++e.empties;
        continue;
      }
      e.lo = std::min(e.lo, value(r, c));
      e.hi = std::max(e.hi, value(r, c));
    }
  return e;
}

// Node of row r, column c (from 1) in degrees.
double node_lon(int c) { return -80.0 + (c - 1) * 3.0 / 3600.0; }
double node_lat(int r) { return 27.0 - (r - 1) * 3.0 / 3600.0; }

// GDAL reads a GRD98 grid through the raw-raster header written beside it,
// for every cell type in both byte orders, and finds our cells, our empties
// and the extremes the header states.
TEST(OutsideGdal, ReadsGrd98ThroughRawHeader) {
  if (!have_program("gdal_translate") || !have_program("gdalinfo")) GTEST_SKIP() << "gdal-bin not installed";
  struct C {
    int numType, nan;
  };
  const C types[] = {{1, -128}, {2, -32768}, {4, -99999}, {-4, -32768}};
  for (const C& t : types) {
    for (const char* order : {"boBIGENDIAN", "boLITTLEENDIAN"}) {
      SCOPED_TRACE(std::to_string(t.numType) + " " + order);
      kxfix::TempDir d("grid-gdal");
      auto in = input_grid();
      kxfix::write_grd98(d / "in.g98", in);
      OutWords w = words_for(in.spec);
      w.numType = t.numType;
      w.nan = t.nan;
      w.byteOrder = order;
      auto r = run_regrid(regrid_args(d.path(), "in.g98", d.path(), "out.g98", w));
      ASSERT_EQ(gridtest::last_text(r), kEnd) << r.output;
      kxfix::Grd98Fixture desc;  // describes the output for the sidecar only
      desc.spec = in.spec;
      desc.spec.numType = t.numType;
      desc.spec.nan = t.nan;
      desc.big_endian = std::string(order) == "boBIGENDIAN";
      kxfix::write_ehdr(d / "out", desc);

      auto pts = parse_xyz(shell_output("gdal_translate -q -of XYZ " + q(d / "out.g98") + " /vsistdout/ 2>&1"));
      ASSERT_EQ(pts.size(), static_cast<std::size_t>(kRows * kCols));
      // Real cells hold the value in tenths' units divided by ten.
      const double scale = t.numType == -4 ? 0.1 : 1.0;
      for (int rr = 1; rr <= kRows; ++rr) {
        for (int c = 1; c <= kCols; ++c) {
          const Xyz& p = pts[static_cast<std::size_t>((rr - 1) * kCols + c - 1)];
          EXPECT_NEAR(p.x, node_lon(c), 1e-9);
          EXPECT_NEAR(p.y, node_lat(rr), 1e-9);
          // This GDAL shows 1-byte signed cells as bytes 0..255 marked
          // SIGNEDBYTE (later ones as Int8); the marking is checked below.
          const double z = t.numType == 1 && p.z > 127 ? p.z - 256 : p.z;
          const double want = is_empty(rr, c) ? t.nan : value(rr, c) * scale;
          EXPECT_NEAR(z, want, 1e-4) << "row " << rr << " column " << c;
        }
      }

      std::string info = shell_output("gdalinfo -stats " + q(d / "out.g98") + " 2>&1");
      const Extremes e = extremes();
      EXPECT_NE(info.find("Size is " + std::to_string(kCols) + ", " + std::to_string(kRows)), std::string::npos) << info;
      if (t.numType == 1) {
        EXPECT_TRUE(info.find("PIXELTYPE=SIGNEDBYTE") != std::string::npos || info.find("Type=Int8") != std::string::npos)
            << info;
      }
      EXPECT_NEAR(after(info, "NoData Value="), t.nan, 1e-9) << info;
      EXPECT_NEAR(after(info, "Minimum="), e.lo * scale, 1e-3) << info;
      EXPECT_NEAR(after(info, "Maximum="), e.hi * scale, 1e-3) << info;
      EXPECT_NEAR(after(info, "STATISTICS_VALID_PERCENT="), 100.0 * (kRows * kCols - e.empties) / (kRows * kCols),
                  0.01)
          << info;
    }
  }
}

// Runs a re-format of in.g98 (already in d) with the words w; the output's name is fileo.
void reformat(const kxfix::TempDir& d, const OutWords& w, const std::string& fileo) {
  auto r = run_regrid(regrid_args(d.path(), "in.g98", d.path(), fileo, w));
  ASSERT_EQ(gridtest::last_text(r), kEnd) << r.output;
}

// GDAL reads our ASCII raster at both precisions: the size, the empty value,
// the extremes, the origin (XLLCORNER as the west edge of its cells) and
// every cell. GDAL takes the corners for cell corners, so its cell centres
// lie half a cell north-east of our nodes.
TEST(OutsideGdal, ReadsAsciiRaster) {
  if (!have_program("gdal_translate") || !have_program("gdalinfo")) GTEST_SKIP() << "gdal-bin not installed";
  for (int precision : {1, 10}) {
    SCOPED_TRACE(precision);
    kxfix::TempDir d("grid-gdal");
    auto in = input_grid();
    kxfix::write_grd98(d / "in.g98", in);
    OutWords w = words_for(in.spec);
    w.precision = precision;
    w.dataFormat = "dfARD";
    w.headerStyle = "hsGRDARCINFO";
    reformat(d, w, "out.asc");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const std::string text = kxfix::read_file(d / "out.asc");
    ASSERT_EQ(text.substr(0, 63), "NCOLS    9\nNROWS   21\nXLLCORNER  -80.00000\nYLLCORNER  26.98333\n");

    std::string info = shell_output("gdalinfo -stats " + q(d / "out.asc") + " 2>&1");
    EXPECT_NE(info.find("Driver: AAIGrid"), std::string::npos) << info;
    EXPECT_NE(info.find("Size is 9, 21"), std::string::npos) << info;
    EXPECT_NEAR(after(info, "NoData Value="), -32768, 1e-9) << info;
    EXPECT_NEAR(after(info, "Origin = ("), -80.0, 1e-9) << info;
    EXPECT_NEAR(after(info, "Minimum="), extremes().lo, 1e-9) << info;
    EXPECT_NEAR(after(info, "Maximum="), extremes().hi, 1e-9) << info;

    auto pts = parse_xyz(shell_output("gdal_translate -q -of XYZ " + q(d / "out.asc") + " /vsistdout/ 2>&1"));
    ASSERT_EQ(pts.size(), static_cast<std::size_t>(kRows * kCols));
    const double half = 1.5 / 3600.0;
    for (int rr = 1; rr <= kRows; ++rr) {
      for (int c = 1; c <= kCols; ++c) {
        const Xyz& p = pts[static_cast<std::size_t>((rr - 1) * kCols + c - 1)];
        EXPECT_NEAR(p.x, node_lon(c) + half, 1e-7);
        EXPECT_NEAR(p.y, node_lat(rr) + half, 1e-5);  // YLLCORNER has 5 decimals
        EXPECT_EQ(p.z, is_empty(rr, c) ? -32768.0 : value(rr, c)) << "row " << rr << " column " << c;
      }
    }
  }
}

// Values that fill their field are set apart by a blank, so a reader that
// splits at blanks finds each one: GDAL reads them back one by one.
TEST(OutsideGdal, ReadsWideAsciiValues) {
  if (!have_program("gdal_translate")) GTEST_SKIP() << "gdal-bin not installed";
  kxfix::TempDir d("grid-gdal");
  kxfix::Grd98Fixture in;
  in.spec = {.latDeg = 27, .latCell = 3, .rows = 2, .lonDeg = -80, .lonCell = 3, .cols = 4, .numType = 4,
             .nan = -9999999};
  const std::vector<double> cells = {5, 1234567, -123456, -9999999, -9999998, 0, 7, 1234567};
  in.cells = cells;
  kxfix::write_grd98(d / "in.g98", in);
  OutWords w = words_for(in.spec);
  w.dataFormat = "dfARD";
  w.headerStyle = "hsGRDARCINFO";
  reformat(d, w, "out.asc");
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  auto lines = kxfix::read_lines(d / "out.asc");
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[6], "      5 1234567 -123456 -9999999");
  auto pts = parse_xyz(shell_output("gdal_translate -q -of XYZ " + q(d / "out.asc") + " /vsistdout/ 2>&1"));
  ASSERT_EQ(pts.size(), cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(pts[i].z, cells[i]) << i;
}

// GDAL's XYZ listing of our GRD98 grid (through the raw-raster header) and
// our own Delimited XYZ of the same input agree line by line: positions, and
// values in tenths (GDAL shows the integer cells, ten times ours).
TEST(OutsideGdal, XyzListingsAgree) {
  if (!have_program("gdal_translate")) GTEST_SKIP() << "gdal-bin not installed";
  kxfix::TempDir d("grid-gdal");
  auto in = input_grid();
  kxfix::write_grd98(d / "in.g98", in);
  OutWords w = words_for(in.spec);
  w.precision = 10;
  reformat(d, w, "out.g98");
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  kxfix::Grd98Fixture desc;
  desc.spec = in.spec;
  desc.spec.precision = 10;
  kxfix::write_ehdr(d / "out", desc);
  w.dataFormat = "dfXRD";
  reformat(d, w, "out.xyz");
  ASSERT_FALSE(::testing::Test::HasFatalFailure());

  auto gdal = parse_xyz(shell_output("gdal_translate -q -of XYZ " + q(d / "out.g98") + " /vsistdout/ 2>&1"));
  auto ours = parse_xyz(kxfix::read_file(d / "out.xyz"));
  ASSERT_EQ(gdal.size(), static_cast<std::size_t>(kRows * kCols));
  ASSERT_EQ(ours.size(), gdal.size());
  for (std::size_t i = 0; i < ours.size(); ++i) {
    EXPECT_NEAR(ours[i].x, gdal[i].x, 5e-7) << i;
    EXPECT_NEAR(ours[i].y, gdal[i].y, 5e-7) << i;
    if (gdal[i].z == -32768)
      EXPECT_EQ(ours[i].z, -32768.0) << i;  // the empty value, not scaled
    else
      EXPECT_DOUBLE_EQ(ours[i].z, gdal[i].z / 10) << i;
  }
}

// The counts in xyz2grd's report: records used, nodes filled, nodes empty.
struct GmtCounts {
  double used, filled, empty;
};
GmtCounts xyz2grd_counts(const std::string& report) {
  return {after(report, "used: "), after(report, "nodes filled: "), after(report, "nodes empty: ")};
}

// GMT grids our Delimited XYZ (empty cells left out) at both precisions:
// every line lands on its own node of the 3" lattice (no two stacked, none
// off it), grd2xyz gives our values back, and grdinfo counts our empties.
TEST(OutsideGmt, GridsDelimitedXyz) {
  if (!have_program("gmt")) GTEST_SKIP() << "gmt not installed";
  for (int precision : {1, 10}) {
    SCOPED_TRACE(precision);
    kxfix::TempDir d("grid-gmt");
    auto in = input_grid();
    kxfix::write_grd98(d / "in.g98", in);
    OutWords w = words_for(in.spec);
    w.precision = precision;
    w.dataFormat = "dfXRD";
    w.emptyCells = "ecEXCLUDE";
    reformat(d, w, "out.xyz");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const Extremes e = extremes();
    const int full = kRows * kCols - e.empties;
    // 9 columns and 21 rows of 3": 80W to 79W59'36", 26N59' to 27N.
    const std::string region = " -R-80/-79:59:36/26:59/27 -I3s";
    std::string report = shell_output("gmt xyz2grd " + q(d / "out.xyz") + region + " -G" + q(d / "out.nc") +
                                      " -V 2>&1");
    GmtCounts n = xyz2grd_counts(report);
    EXPECT_EQ(n.used, full) << report;
    EXPECT_EQ(n.filled, full) << report;
    EXPECT_EQ(n.empty, e.empties) << report;
    std::string nan = shell_output("gmt grdinfo -M " + q(d / "out.nc") + " 2>&1");
    EXPECT_NE(nan.find(": " + std::to_string(e.empties) + " nodes"), std::string::npos) << nan;

    auto pts = parse_xyz(shell_output("gmt grd2xyz -s " + q(d / "out.nc") + " 2>&1"));
    ASSERT_EQ(pts.size(), static_cast<std::size_t>(full));
    std::size_t i = 0;
    for (int rr = 1; rr <= kRows; ++rr) {
      for (int c = 1; c <= kCols; ++c) {
        if (is_empty(rr, c)) continue;
        const Xyz& p = pts[i++];
        EXPECT_NEAR(p.x, node_lon(c), 1e-7);
        EXPECT_NEAR(p.y, node_lat(rr), 1e-7);
        EXPECT_NEAR(p.z, value(rr, c), 1e-9) << "row " << rr << " column " << c;
      }
    }
  }
}

// A grid across 180 degrees: longitudes beyond 180 are written less 360, and
// GMT, reading them as geographic, puts each cell back on its own node east
// of the meridian.
TEST(OutsideGmt, XyzAcrossTheDateLine) {
  if (!have_program("gmt")) GTEST_SKIP() << "gmt not installed";
  kxfix::TempDir d("grid-gmt");
  kxfix::Grd98Fixture in;
  in.spec = {.latDeg = 27, .latCell = 3600, .rows = 2, .lonDeg = 179, .lonCell = 3600, .cols = 3, .numType = 2,
             .nan = -32768};
  in.cells = kxfix::grid_cells(in.spec, [](int r, int c) { return r * 10.0 + c; });
  kxfix::write_grd98(d / "in.g98", in);
  OutWords w = words_for(in.spec);
  w.dataFormat = "dfXRD";
  reformat(d, w, "out.xyz");
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  const std::string text = kxfix::read_file(d / "out.xyz");
  EXPECT_NE(text.find("-179.000000"), std::string::npos) << text;
  std::string report = shell_output("gmt xyz2grd " + q(d / "out.xyz") + " -R179/181/26/27 -I1 -fg -G" +
                                    q(d / "out.nc") + " -V 2>&1");
  GmtCounts n = xyz2grd_counts(report);
  EXPECT_EQ(n.filled, 6) << report;
  EXPECT_EQ(n.empty, 0) << report;
  auto pts = parse_xyz(shell_output("gmt grd2xyz -s " + q(d / "out.nc") + " 2>&1"));
  ASSERT_EQ(pts.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    const int r = static_cast<int>(i / 3) + 1, c = static_cast<int>(i % 3) + 1;
    EXPECT_NEAR(std::fmod(pts[i].x + 360.0, 360.0), 178.0 + c, 1e-9) << i;
    EXPECT_NEAR(pts[i].y, 28.0 - r, 1e-9) << i;
    EXPECT_EQ(pts[i].z, r * 10 + c) << i;
  }
}

}  // namespace
