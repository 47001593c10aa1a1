/*
 * Runs the regrid program as a child process through kxfix::run_scripted and checks its exit
 * status, its message lines and the files it writes. The first test gives no arguments. The second
 * builds a 1201 x 1201 GRD98 grid, thins it and checks the ASCII header and chosen cells. The
 * third checks argument parsing through the debug lines in r.plain. Each test that writes files
 * uses its own TempDir.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "grid_files.hpp"
#include "grid_test_util.hpp"
#include "support/fields.hpp"

using gridtest::OutWords;
using gridtest::regrid_args;

namespace {

const std::string kBin = KX_REGRID;

// The program exits 0 even here, so the error shows only in the full output text, which is
// compared whole.
TEST(RegridCli, NoArguments) {
  auto r = kxfix::run_scripted(kBin, {}, {});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.output, " KORVAN GRID TRANSLATOR VER 4.1\n\n" + std::string(20, ' ') +
                          "KORVAN Grid Translator Program ver 4.1\n\n"
                          "PROGRAM NEEDS COMMAND LINE ARGUMENTS^KORVAN PROGRAM ERROR!^ERROR\n");
}

// The example of the README: a 1201 x 1201 grid of 3" cells thinned to 15"
// and written as an ASCII Raster Grid in tenths.
TEST(RegridCli, BayToAscii) {
  kxfix::TempDir d("grid-cli");
  kxfix::Grd98Fixture in;
  in.spec = {.latDeg = 27, .latCell = 3, .rows = 1201, .lonDeg = -80, .lonCell = 3, .cols = 1201, .numType = 2,
             .precision = 1, .nan = -32768};
  // The lambda's indices are 1-based, as the checks below assume. Row 1, column 1 gives (1+1)%50
  // == 2, so that cell is the nodata value.
  in.cells = kxfix::grid_cells(in.spec, [](int r, int c) { return (r + c) % 50 == 2 ? -32768 : (r - c) % 3000; });
  in.big_endian = false;
  kxfix::write_grd98(d / "bay.g98", in);
  // The arguments are positional. For a 241 x 241 output: 1201 cells of 3" span (1201-1)*3 =
  // 3600", and 3600/15 + 1 = 241 cells of 15".
  std::vector<std::string> args = {"littleEndian", d.path(), "bay.g98", d.path(), "bay.asc", "", "", "",
                                   "1", "27", "0", "15", "241", "-80", "0", "15", "241", "-1", "10", "-32768",
                                   "2", "0", "dfARD", "boBIGENDIAN", "hsGRDARCINFO", "ecKEEP", ",", "deALL"};
  auto r = kxfix::run_scripted(kBin, args, {});
  EXPECT_EQ(r.exit_status, 0);
  ASSERT_EQ(gridtest::last_text(r), "Grid Sucessfully Translated!^KORVAN GRIDDED DATABASE^END") << r.output;
  EXPECT_EQ(r.messages.front().text, "ReFormatting: bay.g98 to bay.asc");
  // Each PROGRESS message's number must rise strictly, the last must be 100, and there are at most
  // 100 of them.
  int last = 0, progress = 0;
  for (const auto& m : r.messages) {
    if (m.kind != "PROGRESS") continue;
    int p = std::stoi(m.text);
    EXPECT_GT(p, last);
    last = p;
    ++progress;
  }
  EXPECT_EQ(last, 100);
  EXPECT_LE(progress, 100);
  auto lines = kxfix::read_lines(d / "bay.asc");
  // There are 6 header lines, then one line per output row.
  ASSERT_EQ(lines.size(), 6u + 241u);
  EXPECT_EQ(lines[0], "NCOLS  241");
  EXPECT_EQ(lines[2], "XLLCORNER  -80.00000");
  EXPECT_EQ(lines[3], "YLLCORNER  26.00000");
  // 15" is 15/3600 = 0.00416667 degree.
  EXPECT_EQ(lines[4], "CELLSIZE 0.00416667");
  EXPECT_EQ(lines[5], "NODATA_VALUE  -32768");
  // Row 2 of the output is input row 6; its column 3 is input column 11.
  EXPECT_EQ(lines[7].size(), 241u * 9);
  EXPECT_EQ(lines[7].substr(2 * 9, 9), "     -5.0");
  EXPECT_EQ(lines[6].substr(0, 9), " -32768.0");  // input row 1, column 1 is empty
}

TEST(RegridCli, ArgumentsAndModes) {
  kxfix::TempDir d("grid-cli");
  kxfix::Grd98Fixture in;
  in.spec = {.latDeg = 1, .latCell = 60, .rows = 2, .lonDeg = 1, .lonCell = 60, .cols = 2};
  in.cells = {1, 2, 3, 4};
  kxfix::write_grd98(d / "in.g98", in);
  kxfix::make_dirs(d / "sub");
  OutWords w;
  w.latDeg = w.lonDeg = 1;
  w.latCell = w.lonCell = 60;
  w.rows = w.cols = 2;
  // Blanks inside integer fields are ignored; 30 arguments give two names.
  auto args = regrid_args(d.path() + "sub/..", "in.g98", d.path(), "DEBUGTEST", w, {"grddb1", "grddb2"});
  // This field has leading blanks, and the run must still succeed.
  args[12] = "  2";
  auto r = kxfix::run_scripted(kBin, args, {});
  ASSERT_EQ(gridtest::last_text(r), "Grid Sucessfully Translated!^KORVAN GRIDDED DATABASE^END") << r.output;
  // Matches a whole plain output line exactly.
  auto has = [&](const std::string& line) { return std::find(r.plain.begin(), r.plain.end(), line) != r.plain.end(); };
  EXPECT_TRUE(has(" pathi:" + d.path() + "sub/../|"));
  EXPECT_TRUE(has(" dbases( 1)=grddb1"));
  EXPECT_TRUE(has(" dbases( 2)=grddb2"));
  EXPECT_TRUE(has(" out latNumCells= 2"));
  EXPECT_TRUE(has(" gridMode:gmOPENGRID  "));
  EXPECT_TRUE(kxfix::read_file(d / "DEBUGTEST").size() == 128 + 8);
  // "template" selects grid design, "Template" does not.
  args = regrid_args(d.path(), "Template", d.path(), "x.g98", w);
  r = kxfix::run_scripted(kBin, args, {});
  EXPECT_NE(gridtest::last_text(r).find("UNABLE TO OPEN:"), std::string::npos);
  args = regrid_args("", "template", d.path(), "x.g98", w);
  r = kxfix::run_scripted(kBin, args, {});
  EXPECT_EQ(r.plain[4], " in GET_ARGS Esep:/");
  EXPECT_EQ(r.plain[5], " pathi:/|");
  EXPECT_EQ(gridtest::last_text(r).find("UNABLE TO OPEN:"), std::string::npos);
}

}  // namespace
