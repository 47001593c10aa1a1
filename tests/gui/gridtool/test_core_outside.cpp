// Outside checks of the desktop re-format: public raster tools read the
// unpadded ASCII rasters, the GRD98 grids and the Delimited XYZ the desktop
// translator writes and find our values and positions. Each test skips when
// its tool is not installed (scripts/bootstrap installs gdal-bin and gmt).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "common/core/settings.hpp"
#include "common/core/ui.hpp"
#include "fixtures.hpp"
#include "grid_files.hpp"
#include "gridtool/core/rastwell.hpp"
#include "outside_tools.hpp"
#include "xyz_text.hpp"
#include "rastwell_test_port.hpp"

namespace {

using kxfix::have_program;
using kxfix::shell_output;
std::string q(const std::string& s) { return kxfix::shell_quote(s); }

// 21 rows x 9 columns of 30" at 27N 80W, some cells empty.
constexpr int kRows = 21, kCols = 9;
bool is_empty(int r, int c) { return (r * 7 + c * 3) % 11 == 0; }
int value(int r, int c) { return (r * 37 + c * 11) % 400 - 200; }

kxfix::Grd98Fixture input_grid() {
  kxfix::Grd98Fixture g;
  g.spec = {.latDeg = 27, .latCell = 30, .rows = kRows, .lonDeg = -80, .lonCell = 30, .cols = kCols,
            .numType = 2, .precision = 1, .nan = -32768};
  g.cells = kxfix::grid_cells(g.spec, [](int r, int c) { return is_empty(r, c) ? -32768.0 : value(r, c); });
  return g;
}

struct Stats {
  int lo = 1 << 30, hi = -(1 << 30), full = 0;
};
Stats stats() {
  Stats s;
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kCols; ++c)
      if (!is_empty(r, c)) {
        s.lo = std::min(s.lo, value(r, c));
        s.hi = std::max(s.hi, value(r, c));
        ++s.full;
      }
  return s;
}

// Re-formats the input grid with the options of `state`, the output's
// precision `precision`, into dir/name.
void reformat(const kxfix::TempDir& dir, const std::string& state, int precision, const std::string& name) {
  kxfix::write_grd98(dir / "in.g98", input_grid());
  kg::IniFile = std::make_unique<kg::IniStore>("[State]\n" + state);
  rwtest::TestPort port;
  port.edit_output = [precision](rw::Grd98Header& h) { h.precision = precision; };
  rw::RastwellState s;
  rw::SetInputGrid(s, dir / "in.g98");
  s.RunMode = 1;
  kg::ScriptedUi ui;
  kg::ScopedUi scoped(ui);
  ui.Expect(kg::ScriptedUi::Call::SaveDialog, 1, dir / name);
  const bool ok = rw::ReformatGrid(s, port);
  kg::FreeIniFile();
  ASSERT_TRUE(ok) << (port.status.empty() ? "" : port.status.back());
}

using kxfix::parse_xyz;
double after(const std::string& text, const std::string& key) { return kxfix::number_after(text, key); }

TEST(OutsideRastwell, GdalReadsTheUnpaddedAsciiRaster) {
  if (!have_program("gdalinfo")) GTEST_SKIP() << "gdal-bin not installed";
  const Stats e = stats();
  for (int precision : {1, 10}) {
    SCOPED_TRACE(precision);
    kxfix::TempDir d("rastwell-gdal");
    reformat(d, "GRD_FORMAT=15\nGRD_HEADSTYLE=2\n", precision, "out.asc");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const std::string info = shell_output("gdalinfo -stats " + q(d / "out.asc") + " 2>&1");
    EXPECT_NE(info.find("Size is 9, 21"), std::string::npos) << info;
    EXPECT_EQ(after(info, "NoData Value="), -32768) << info;
    // Tenths are written as v/10: the tool sees the input's metres again.
    EXPECT_DOUBLE_EQ(after(info, "STATISTICS_MINIMUM="), e.lo) << info;
    EXPECT_DOUBLE_EQ(after(info, "STATISTICS_MAXIMUM="), e.hi) << info;
  }
}

TEST(OutsideRastwell, GdalXyzOfOurGrd98AgreesWithOurXyz) {
  if (!have_program("gdal_translate")) GTEST_SKIP() << "gdal-bin not installed";
  kxfix::TempDir d("rastwell-gdal");
  reformat(d, "GRD_FORMAT=12\nGRD_HEADSTYLE=1\nGRD_BYTEORDER=2\n", 1, "out.g98");
  reformat(d, "GRD_FORMAT=16\nGRD_EMPTYCELLS=1\nGRD_RECDELIMITER=3\n", 1, "out.xyz");
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  kxfix::Grd98Fixture desc = input_grid();  // describes the output for the sidecar
  desc.big_endian = true;
  kxfix::write_ehdr(d / "out", desc);
  const auto theirs = parse_xyz(shell_output("gdal_translate -q -of XYZ " + q(d / "out.g98") + " /vsistdout/ 2>&1"));
  const auto ours = parse_xyz(kxfix::read_file(d / "out.xyz"));
  ASSERT_EQ(ours.size(), static_cast<std::size_t>(kRows * kCols));
  ASSERT_EQ(theirs.size(), ours.size());
  for (std::size_t i = 0; i < ours.size(); ++i) {
    EXPECT_NEAR(theirs[i].x, ours[i].x, 1e-5) << i;
    EXPECT_NEAR(theirs[i].y, ours[i].y, 1e-5) << i;
    EXPECT_EQ(theirs[i].z, ours[i].z) << i;
  }
}

TEST(OutsideRastwell, GmtFindsEveryXyzLineOnItsOwnNode) {
  if (!have_program("gmt")) GTEST_SKIP() << "gmt not installed";
  kxfix::TempDir d("rastwell-gmt");
  reformat(d, "GRD_FORMAT=16\nGRD_EMPTYCELLS=2\nGRD_RECDELIMITER=2\n", 1, "out.xyz");
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  const Stats e = stats();
  // 9 columns and 21 rows of 30": 80W to 79W56', 26N50' to 27N.
  const std::string report = shell_output("gmt xyz2grd " + q(d / "out.xyz") + " -R-80/-79:56/26:50/27 -I30s -G" +
                                          q(d / "out.nc") + " -V 2>&1");
  EXPECT_EQ(after(report, "used: "), e.full) << report;
  EXPECT_EQ(after(report, "nodes filled: "), e.full) << report;
  EXPECT_EQ(after(report, "nodes empty: "), kRows * kCols - e.full) << report;
}

}  // namespace
