/*
 * Runs the grid reformatter through the gridtest helpers and checks its output files, messages and
 * echoed lines. Each test writes a GRD98 fixture and derives output header words from the input
 * spec with words_for. It edits some of those words, builds a command line with regrid_args and
 * runs it with run_regrid. Success is judged by the last message being kEnd. Outputs are compared
 * byte for byte with fixture encodings, decoded back with read_grid, or read as text lines for the
 * ASCII and XYZ formats. Refusals are judged by their message and by what became of the output
 * file.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "grid/grd98.hpp"
#include "grid_files.hpp"
#include "grid_test_util.hpp"
#include "support/endian.hpp"
#include "support/fields.hpp"

using gridtest::OutWords;
using gridtest::regrid_args;
using gridtest::run_regrid;
using gridtest::words_for;
using kx::grid::Grd98Header;

namespace {

// Last message text that every successful run must end with.
const std::string kEnd = "Grid Sucessfully Translated!^KORVAN GRIDDED DATABASE^END";

// A grid whose cells hold row*100 + column.
kxfix::Grd98Fixture position_grid(int rows, int cols, int numType = 2, bool be = true) {
  kxfix::Grd98Fixture g;
  g.spec = {.latDeg = 27, .latCell = 3, .rows = rows, .lonDeg = -80, .lonCell = 3, .cols = cols,
            .numType = numType, .nan = -32768};
  // Rows and columns count from 1, so cell (2, 2) holds 202.
  g.cells = kxfix::grid_cells(g.spec, [](int r, int c) { return r * 100.0 + c; });
  g.big_endian = be;
  return g;
}

struct Grid {
  Grd98Header h;
  std::vector<std::int32_t> cells;
};

// Decodes a GRD98 file back into header and cells, detecting the byte order from the header. An
// undecodable header yields an empty Grid. A file shorter than the 128-byte header plus all cells
// leaves the cells zero-filled.
Grid read_grid(const std::string& path) {
  std::string b = kxfix::read_file(path);
  auto* p = reinterpret_cast<const unsigned char*>(b.data());
  kx::ByteOrder o{};
  Grid g;
  auto h = kx::grid::decode_header_detect(p, b.size(), &o);
  if (!h) return g;
  g.h = *h;
  // Multiplies in size_t so a large row-by-column product cannot overflow int.
  std::size_t n = static_cast<std::size_t>(h->latNumCells) * static_cast<std::size_t>(h->lonNumCells);
  g.cells.resize(n);
  if (b.size() >= 128 + n * static_cast<std::size_t>(kx::grid::cell_bytes(h->numType)))
    kx::grid::decode_cells(p + 128, n, h->numType, o, g.cells.data());
  return g;
}

TEST(Reformat, ThinsThreeToFifteenSeconds) {
  kxfix::TempDir d("grid-rf");
  // 11 by 11 cells of 3 seconds. At 15 seconds every fifth row and column is kept, rows and
  // columns 1, 6 and 11, so three of each.
  auto in = position_grid(11, 11);
  kxfix::write_grd98(d / "in.g98", in);
  OutWords w = words_for(in.spec);
  w.latCell = w.lonCell = 15;
  w.rows = w.cols = 3;
  auto r = run_regrid(regrid_args(d.path(), "in.g98", d.path(), "out.g98", w));
  ASSERT_EQ(gridtest::last_text(r), kEnd) << r.output;
  Grid g = read_grid(d / "out.g98");
  EXPECT_EQ(g.cells, (std::vector<std::int32_t>{101, 106, 111, 601, 606, 611, 1101, 1106, 1111}));
  EXPECT_EQ(g.h.latCellSize, 15);
  // The header keeps the input's extremes, which thinning did not drop here.
  EXPECT_EQ(g.h.minValue, 101);
  EXPECT_EQ(g.h.maxValue, 1111);
  // Messages: STATUS, rising PROGRESS to 100, then END.
  ASSERT_GE(r.messages.size(), 3u);
  EXPECT_EQ(r.messages[0].text, "ReFormatting: in.g98 to out.g98");
  EXPECT_EQ(r.messages[0].kind, "STATUS");
  std::vector<std::string> pct;
  for (const auto& m : r.messages)
    if (m.kind == "PROGRESS") pct.push_back(m.text);
  // The three progress values are 1/3, 2/3 and 3/3 of 100 with the fraction cut off, one for each
  // of the three output rows.
  EXPECT_EQ(pct, (std::vector<std::string>{" 33", " 66", "100"}));
  const std::vector<std::string> plain_start = {" KORVAN GRID TRANSLATOR VER 4.1", "",
                                                std::string(20, ' ') + "KORVAN Grid Translator Program ver 4.1", "",
                                                " in GET_ARGS Esep:/", " pathi:" + d.path() + "/|"};
  ASSERT_GE(r.plain.size(), plain_start.size() + 3);
  for (std::size_t i = 0; i < plain_start.size(); ++i) EXPECT_EQ(r.plain[i], plain_start[i]);
  // The input name is padded by kx::fit to 48 columns in the echo of get_header.
  EXPECT_EQ(r.plain[6], " sub get_header(" + kx::fit("in.g98", 48) + " " + d.path() + "/ " + std::string(14, ' ') +
                            " dfGRD");
  EXPECT_EQ(r.plain[7], " opened:" + d.path() + "/in.g98");
  EXPECT_EQ(r.plain.back(), " final minval,maxval= 101 1111");
}

// Every pair of input and output byte order gives exactly the fixture's
// bytes of the output grid.
TEST(Reformat, ByteExactInAllOrderPairs) {
  for (int nt : {1, 2, 4, -4})
    for (bool in_be : {true, false})
      for (bool out_be : {true, false}) {
        SCOPED_TRACE(testing::Message() << nt << " " << in_be << " " << out_be);
        kxfix::TempDir d("grid-rf");
        kxfix::Grd98Fixture in;
        // Three rows by four columns, with a south latitude given as negative degrees and minutes,
        // in tenths precision.
        in.spec = {.latDeg = -10, .latMin = -30, .latCell = 60, .rows = 3, .lonDeg = 5, .lonCell = 60, .cols = 4,
                   .numType = nt, .precision = 10, .nan = -128};
        in.cells = {-128, 1, -2, 3, 4, -5, 6, 7, 8, 9, -128, -11};
        if (nt == -4) in.cells = {-12.8, 0.1, -0.2, 0.3, 0.4, -0.5, 0.6, 0.7, 0.8, 0.9, -12.8, -1.1};
        if (nt == -4) in.spec.nan = -13;  // nearest integer of -12.8
        in.big_endian = in_be;
        kxfix::write_grd98(d / "in.g98", in);
        OutWords w = words_for(in.spec);
        // Only the output byte order differs from the words derived from the input.
        w.byteOrder = out_be ? "boBIGENDIAN" : "boLITTLEENDIAN";
        auto r = run_regrid(regrid_args(d.path(), "in.g98", d.path(), "out.g98", w));
        ASSERT_EQ(gridtest::last_text(r), kEnd) << r.output;
        kxfix::Grd98Fixture want = in;
        want.big_endian = out_be;
        if (nt == -4) {
          // Empty real cells are written as NaNvalue itself.
          want.cells[0] = want.cells[10] = -13;
        }
        // Compares against the fixture's own encoding of the same grid in the chosen order, header
        // included.
        EXPECT_EQ(kxfix::read_file(d / "out.g98"), kxfix::grd98_bytes(want));
      }
}

TEST(Reformat, NoHeaderIsCellsOnlyAndStaleTailGoes) {
  kxfix::TempDir d("grid-rf");
  auto in = position_grid(5, 7);
  kxfix::write_grd98(d / "in.g98", in);
  // Fills the output path with 4096 bytes first, so the exact size check below proves the old
  // content is gone.
  kxfix::write_file(d / "out.g98", std::string(4096, 'x'));
  OutWords w = words_for(in.spec);
  w.headerStyle = "hsNONE";
  w.byteOrder = "boLITTLEENDIAN";
  auto r = run_regrid(regrid_args(d.path(), "in.g98", d.path(), "out.g98", w));
  ASSERT_EQ(gridtest::last_text(r), kEnd) << r.output;
  std::string out = kxfix::read_file(d / "out.g98");
  ASSERT_EQ(out.size(), 5u * 7u * 2u);
  // Byte offset 16 is cell index 8, the second cell of the second row when rows have 7 columns,
  // which holds 2*100 + 2.
  EXPECT_EQ(kx::load_le_i16(reinterpret_cast<const unsigned char*>(out.data()) + 2 * 8), 202);
}

std::vector<std::string> lines_of(const std::string& path) { return kxfix::read_lines(path); }

TEST(Reformat, AsciiLongRowsInUnitsAndTenths) {
  kxfix::TempDir d("grid-rf");
  kxfix::Grd98Fixture in;
  in.spec = {.latDeg = 1, .latCell = 3, .rows = 2, .lonDeg = 0, .lonCell = 3, .cols = 20000, .numType = 2,
             .precision = 1, .nan = -32768};
  // Column 2 is empty. Row 1 holds -5 elsewhere and row 2 holds c % 7, so values run from -5 to 6.
  in.cells = kxfix::grid_cells(in.spec, [](int r, int c) { return c == 2 ? -32768 : (r == 1 ? -5 : c % 7); });
  kxfix::write_grd98(d / "in.g98", in);
  for (int prec : {1, 10}) {
    OutWords w = words_for(in.spec);
    w.dataFormat = "dfARD";
    w.headerStyle = "hsGRDARCINFO";
    w.precision = prec;
    auto r = run_regrid(regrid_args(d.path(), "in.g98", d.path(), "out.asc", w));
    ASSERT_EQ(gridtest::last_text(r), kEnd) << r.output;
    auto l = lines_of(d / "out.asc");
    // Six ArcInfo header lines, then each of the two rows split over two lines.
    ASSERT_EQ(l.size(), 6u + 4u);
    EXPECT_EQ(l[0], "NCOLS 20000");
    EXPECT_EQ(l[3], "YLLCORNER   1.00000");  // whole-minute south edge
    const int fw = prec == 1 ? 7 : 9;
    // 15001 fields on the first line and 4999 on the second make up the 20000 columns; fields are
    // seven wide for whole units and nine for tenths.
    EXPECT_EQ(l[6].size(), 15001u * fw);
    EXPECT_EQ(l[7].size(), 4999u * fw);
    if (prec == 1) {
      EXPECT_EQ(l[6].substr(0, 14), "     -5 -32768");
      EXPECT_EQ(l[8].substr(0, 14), "      1 -32768");
    } else {
      EXPECT_EQ(l[6].substr(0, 18), "     -5.0 -32768.0");
      EXPECT_EQ(l[8].substr(0, 18), "      1.0 -32768.0");
    }
    // Converting whole units to tenths multiplies the extremes by ten: -5 and 6 become -50 and 60.
    EXPECT_EQ(r.plain.back(), prec == 1 ? " final minval,maxval= -5 6" : " final minval,maxval= -50 60");
  }
}

TEST(Reformat, XyzAcross180AndEmptyCells) {
  kxfix::TempDir d("grid-rf");
  kxfix::Grd98Fixture in;
  // Columns one degree apart start at 179, pass 180 and continue at -179.
  in.spec = {.latDeg = 1, .latCell = 3600, .rows = 2, .lonDeg = 179, .lonCell = 3600, .cols = 3, .numType = 2,
             .precision = 10, .nan = -32768};
  // The input is in tenths, so -12345 is -1234.5 and -5 is -0.5; the second cell is empty.
  in.cells = {-12345, -32768, 7, 0, -5, 12};
  kxfix::write_grd98(d / "in.g98", in);
  struct C {
    int prec;
    const char* empties;
    std::vector<std::string> want;
  };
  // At whole units, values round half away from zero: -1234.5 to -1235, -0.5 to -1, and 0.7 and
  // 1.2 to 1. ecEXCLUDE drops the empty cell's line instead of printing -32768.
  const C cases[] = {
      {10, "ecKEEP",
       {" 179.000000,  1.000000,-1234.5", " 180.000000,  1.000000,-32768.0", "-179.000000,  1.000000,    0.7",
        " 179.000000,  0.000000,    0.0", " 180.000000,  0.000000,   -0.5", "-179.000000,  0.000000,    1.2"}},
      {1, "ecEXCLUDE",
       {" 179.000000,  1.000000,-1235", "-179.000000,  1.000000,    1", " 179.000000,  0.000000,    0",
        " 180.000000,  0.000000,   -1", "-179.000000,  0.000000,    1"}},
  };
  for (const C& c : cases) {
    OutWords w = words_for(in.spec);
    w.dataFormat = "dfXRD";
    w.precision = c.prec;
    w.emptyCells = c.empties;
    auto r = run_regrid(regrid_args(d.path(), "in.g98", d.path(), "out.xyz", w));
    ASSERT_EQ(gridtest::last_text(r), kEnd) << r.output;
    EXPECT_EQ(lines_of(d / "out.xyz"), c.want);
  }
}

TEST(Reformat, XyzMinutesExactAndFieldsWiden) {
  kxfix::TempDir d("grid-rf");
  kxfix::Grd98Fixture in;
  in.spec = {.latDeg = 27, .latCell = 3, .rows = 1, .lonDeg = -80, .lonMin = -10, .lonCell = 3, .cols = 2,
             .numType = 2, .precision = 1, .nan = -32768};
  in.cells = {-123, -12345};
  kxfix::write_grd98(d / "in.g98", in);
  OutWords w = words_for(in.spec);
  w.dataFormat = "dfXRD";
  auto r = run_regrid(regrid_args(d.path(), "in.g98", d.path(), "out.xyz", w));
  ASSERT_EQ(gridtest::last_text(r), kEnd) << r.output;
  // The first cell is at -80 degrees -10 minutes, -80.166667, and the next, 3 seconds east, is
  // -80.165833. -12345 is wider than the field used for -123, so its field widens and loses the
  // leading blank.
  EXPECT_EQ(lines_of(d / "out.xyz"),
            (std::vector<std::string>{" -80.166667, 27.000000, -123", " -80.165833, 27.000000,-12345"}));
}

TEST(Reformat, MinMaxKeptAndConverted) {
  kxfix::TempDir d("grid-rf");
  kxfix::Grd98Fixture in;
  in.spec = {.latDeg = 1, .latCell = 3, .rows = 3, .lonDeg = 0, .lonCell = 3, .cols = 3, .numType = 2,
             .precision = 10, .nan = -32768};
  in.cells = {11, 12, 13, 14, -905, 16, 17, 18, 19};  // -905 is dropped by thinning
  kxfix::write_grd98(d / "in.g98", in);
  OutWords w = words_for(in.spec);
  w.latCell = w.lonCell = 6;
  w.rows = w.cols = 2;
  w.precision = 1;
  auto r = run_regrid(regrid_args(d.path(), "in.g98", d.path(), "out.g98", w));
  ASSERT_EQ(gridtest::last_text(r), kEnd) << r.output;
  Grid g = read_grid(d / "out.g98");
  // Thinning 3-second cells to 6 seconds keeps rows and columns 1 and 3. That gives 11, 13, 17 and
  // 19 tenths, that is 1.1, 1.3, 1.7 and 1.9, rounded to 1, 1, 2 and 2 in whole units.
  EXPECT_EQ(g.cells, (std::vector<std::int32_t>{1, 1, 2, 2}));
  // The header minimum still comes from the input: -905 tenths is -90.5, which rounds to -91. The
  // maximum, 19 tenths, becomes 2.
  EXPECT_EQ(g.h.minValue, -91);
  EXPECT_EQ(g.h.maxValue, 2);
  EXPECT_EQ(g.h.precision, 1);
}

// The refusals: each row checks the last message and what became of the output.
TEST(Reformat, RefusalsLeaveNoOutput) {
  // absent means no output file may exist, unchanged leaves the output unchecked, and exact
  // requires the output file to exist.
  enum class Out { absent, unchanged, exact };
  struct C {
    const char* name;
    std::function<void(kxfix::Grd98Fixture&, OutWords&, std::vector<std::string>&)> edit;
    std::string message;  // with %IN% for the input path
    Out out;
  };
  const std::string opts = "^GRID OPTIONS ERROR!^ERROR";
  // Argument edits use zero-based indices while the messages count from one: a[4] is reported as
  // argument 5 and a[12] as 13, and a[2] names the input. In lying range, auto_minmax false keeps
  // header extremes that hide the 300 cell; it is the only refusal expected to leave an output
  // file.
  const C cases[] = {
      {"square cells", [](auto&, OutWords& w, auto&) { w.dataFormat = "dfARD"; w.headerStyle = "hsGRDARCINFO"; w.lonCell = 6; w.cols = 3; },
       "Bad Output Grid option: lonCellSize" + opts, Out::absent},
      {"nan in byte", [](auto&, OutWords& w, auto&) { w.numType = 1; }, "Bad Output Grid option: NaNvalue" + opts, Out::absent},
      {"format", [](auto&, OutWords& w, auto&) { w.dataFormat = "dfGRDX"; }, "Bad Output Grid option: dataFormat" + opts, Out::absent},
      {"precision", [](auto&, OutWords& w, auto&) { w.precision = 100; }, "Bad Output Grid option: precision" + opts, Out::absent},
      {"missing args", [](auto&, OutWords&, std::vector<std::string>& a) { a.resize(8); },
       "Bad Output Grid option: dataFormat" + opts, Out::absent},
      {"cell multiple", [](auto&, OutWords& w, auto&) { w.latCell = 4; }, "Output Grid does not fit Input Grid: latCellSize" + opts, Out::absent},
      {"row count", [](kxfix::Grd98Fixture& g, OutWords& w, auto&) {
         g.spec.rows = 12; g.cells = kxfix::grid_cells(g.spec, [](int, int) { return 1; }); w.latCell = 9; w.rows = 4; },
       "QRSC Grid File not properly read, Error in Row Count^KORVAN PROGRAM ERROR!^ERROR", Out::absent},
      {"rows", [](auto&, OutWords& w, auto&) { w.rows = 4; }, "Output Grid does not fit Input Grid: latNumCells" + opts, Out::absent},
      {"cols", [](auto&, OutWords& w, auto&) { w.cols = 11; }, "Output Grid does not fit Input Grid: lonNumCells" + opts, Out::absent},
      {"lying header", [](kxfix::Grd98Fixture& g, auto&, auto&) { g.word_overrides = {{13, 12}}; },
       std::string("Unable to translate Input Grid Header%IN112%") + "^GRID FILE ERROR!^ERROR", Out::absent},
      {"short file", [](kxfix::Grd98Fixture& g, auto&, auto&) { g.cut_to = 128 + 10; },
       std::string("Unable to translate Input Grid Header%IN112%") + "^GRID FILE ERROR!^ERROR", Out::absent},
      {"numType 3", [](kxfix::Grd98Fixture& g, auto&, auto&) { g.word_overrides = {{19, 3}}; },
       std::string("Unable to translate Input Grid Header%IN112%") + "^GRID FILE ERROR!^ERROR", Out::absent},
      {"bad version", [](kxfix::Grd98Fixture& g, auto&, auto&) { g.word_overrides = {{1, 1000000002}}; },
       std::string("Unable to translate Input Grid Header%IN112%") + "^GRID FILE ERROR!^ERROR", Out::absent},
      {"header short", [](kxfix::Grd98Fixture& g, auto&, auto&) { g.cut_to = 100; },
       std::string("ERROR in read Header for %IN112%") + "^GRID FILE ERROR!^ERROR", Out::absent},
      {"no input", [](auto&, auto&, std::vector<std::string>& a) { a[2] = "none.g98"; },
       std::string("UNABLE TO OPEN:%NONE112%") + "^KORVAN ERROR!^ERROR", Out::absent},
      {"unscaled range", [](kxfix::Grd98Fixture& g, OutWords& w, auto&) { g.spec.nan = -128; w.nan = -128; w.numType = 1; g.cells.assign(25, 1); g.cells[0] = -200; w.precision = 1; g.spec.precision = 10; },
       "in.g98 input values too large for Number Type. Change option!" + opts, Out::absent},
      {"scaled range", [](kxfix::Grd98Fixture& g, OutWords& w, auto&) { g.spec.nan = -128; w.nan = -128; w.numType = 1; g.cells.assign(25, 1); g.cells[0] = -100; g.cells[1] = 100; w.precision = 10; },
       "in.g98 input values too large for Number Type. Change option!" + opts, Out::absent},
      {"lying range", [](kxfix::Grd98Fixture& g, OutWords& w, auto&) { g.spec.nan = -128; w.nan = -128; w.numType = 1; g.cells.assign(25, 1); g.cells[5] = 300; g.auto_minmax = false; },
       "in.g98 input values too large for Number Type. Change option!" + opts, Out::exact},
      {"same file", [](auto&, auto&, std::vector<std::string>& a) { a[4] = "in.g98"; },
       "Output file is the Input file: %DIR%in.g98^KORVAN ERROR!^ERROR", Out::unchanged},
      {"hard link", [](auto&, auto&, std::vector<std::string>& a) { a[4] = "link.g98"; },
       "Output file is the Input file: %DIR%link.g98^KORVAN ERROR!^ERROR", Out::unchanged},
      {"too long", [](auto&, auto&, std::vector<std::string>& a) { a[4] = std::string(49, 'x'); },
       "ARGUMENT TOO LONG: 5^KORVAN PROGRAM ERROR!^ERROR", Out::absent},
      {"not a number", [](auto&, auto&, std::vector<std::string>& a) { a[12] = "12a"; },
       "ARGUMENT NOT A NUMBER: 13^KORVAN PROGRAM ERROR!^ERROR", Out::absent},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.name);
    kxfix::TempDir d("grid-rf");
    auto in = position_grid(5, 5);
    OutWords w = words_for(in.spec);
    // Every edit is an assignment, so applying it again after the command
    // line is built from the edited words changes only the arguments.
    std::vector<std::string> scratch(40);
    // The 40-entry scratch lets argument edits such as a[12] or resize(8) run harmlessly on this
    // first pass, before the real arguments exist.
    c.edit(in, w, scratch);
    auto args = regrid_args(d.path(), "in.g98", d.path(), "out.g98", w);
    c.edit(in, w, args);
    kxfix::write_grd98(d / "in.g98", in);
    ::link((d / "in.g98").c_str(), (d / "link.g98").c_str());
    // Snapshot of the input, which every case, including same file and hard link, must leave byte
    // for byte as written.
    const std::string before = kxfix::read_file(d / "in.g98");
    auto r = run_regrid(args);
    std::string want = c.message;
    // Placeholders in the messages are replaced with paths known only once the temporary directory
    // exists; the input and missing-file paths appear padded to 112 columns by kx::fit.
    const std::pair<std::string, std::string> keys[] = {{"%IN112%", kx::fit(d.path() + "/in.g98", 112)},
                                                        {"%NONE112%", kx::fit(d.path() + "/none.g98", 112)},
                                                        {"%DIR%", d.path() + "/"}};
    for (const auto& [key, val] : keys)
      for (auto p = want.find(key); p != std::string::npos; p = want.find(key)) want.replace(p, key.size(), val);
    EXPECT_EQ(gridtest::last_text(r), want) << r.output;
    EXPECT_EQ(kxfix::read_file(d / "in.g98"), before);
    switch (c.out) {
      case Out::absent: EXPECT_FALSE(std::filesystem::exists(d / "out.g98")); break;
      case Out::unchanged: break;
      case Out::exact: EXPECT_TRUE(std::filesystem::exists(d / "out.g98")); break;
    }
  }
}

TEST(Reformat, ByteOrderArgumentDecidesNothing) {
  kxfix::TempDir d("grid-rf");
  // A little-endian input of 3 by 3 2-byte cells.
  auto in = position_grid(3, 3, 2, false);
  kxfix::write_grd98(d / "in.g98", in);
  OutWords w = words_for(in.spec);
  // The last regrid_args argument names an endianness, but for all three values the output must
  // equal the big-endian encoding of the input grid.
  for (const char* endian : {"bigEndian", "littleEndian", "vax"}) {
    auto r = run_regrid(regrid_args(d.path(), "in.g98", d.path(), "out.g98", w, {}, "", "", "", endian));
    ASSERT_EQ(gridtest::last_text(r), kEnd) << r.output;
    std::string out = kxfix::read_file(d / "out.g98");
    EXPECT_EQ(out.substr(0, 4), std::string("\x3B\x9A\xCA\x01", 4)) << endian;
    auto want = in;
    want.big_endian = true;
    EXPECT_EQ(out, kxfix::grd98_bytes(want));
  }
}

TEST(Reformat, FailedWritesAreReported) {
  // Writes to /dev/full fail with no space left, so the run gets through opening its output and
  // must report the failing write.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  kxfix::TempDir d("grid-rf");
  auto in = position_grid(3, 3);
  kxfix::write_grd98(d / "in.g98", in);
  OutWords w = words_for(in.spec);
  auto r = run_regrid(regrid_args(d.path(), "in.g98", "/dev", "full", w));
  EXPECT_EQ(gridtest::last_text(r), "ERROR in OUT Header write^OUTPUT GRID FILE ERROR!^ERROR");
  // Without a header, the first failing write is the data write.
  w.headerStyle = "hsNONE";
  r = run_regrid(regrid_args(d.path(), "in.g98", "/dev", "full", w));
  EXPECT_EQ(gridtest::last_text(r), "ERROR in OUT Data write^OUTPUT GRID FILE ERROR!^ERROR");
}

TEST(Reformat, UnopenableOutput) {
  kxfix::TempDir d("grid-rf");
  auto in = position_grid(3, 3);
  kxfix::write_grd98(d / "in.g98", in);
  // The output directory does not exist, so opening the output fails.
  auto r = run_regrid(regrid_args(d.path(), "in.g98", d / "nodir", "out.g98", words_for(in.spec)));
  ASSERT_GE(r.plain.size(), 1u);
  // The message pads the name to 48 columns with kx::fit, while the echoed line shows the path
  // without padding.
  EXPECT_EQ(gridtest::last_text(r), "UNABLE TO OPEN:" + d.path() + "nodir/" + kx::fit("out.g98", 48) + "^KORVAN ERROR!^ERROR");
  EXPECT_EQ(r.plain.back(), " *** UNABLE TO OPEN:" + d.path() + "nodir/out.g98");
}

}  // namespace
