/*
 * Exercises the grid cell conversion and text output routines directly. Integer and real cells are
 * scaled between precisions under two rounding policies, and real cells are also classed as value,
 * empty or bad. RowConverter reads, scales and thins a raw row, and place_cells and fill_empty
 * write the results back as 1-, 2- or 4-byte integer or real cells. Range checks and
 * bad_output_option decide which output words are accepted, and the TextGrid tests fix the exact
 * ASCII header, row and XYZ layouts character for character.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "grid/convert.hpp"
#include "grid/textgrid.hpp"
#include "support/endian.hpp"

using namespace kx::grid;
using kx::ByteOrder;

namespace {

TEST(Convert, IntegerCellsAcrossFactorsAndPolicies) {
  struct C {
    std::int64_t c;
    int out, in;
    std::int64_t away, even;
  };
  // Going from tenths to whole units puts halves on .5: 5 becomes 0.5, giving 1 away from zero and
  // 0 to even, and -125 becomes -12.5, giving -13 and -12. The last case, 16777217, lies past the
  // largest integer a float holds exactly and still comes back unchanged.
  const C cases[] = {
      {5, 1, 10, 1, 0},       {-5, 1, 10, -1, 0},     {15, 1, 10, 2, 2},   {-15, 1, 10, -2, -2},
      {-125, 1, 10, -13, -12}, {14, 1, 10, 1, 1},     {-16, 1, 10, -2, -2}, {-12, 10, 1, -120, -120},
      {7, 10, 10, 7, 7},      {16777217, 1, 1, 16777217, 16777217},
  };
  for (const C& c : cases) {
    EXPECT_EQ(scale_int(c.c, c.out, c.in, Rounding::away), c.away) << c.c << " " << c.out << "/" << c.in;
    EXPECT_EQ(scale_int(c.c, c.out, c.in, Rounding::even), c.even) << c.c << " " << c.out << "/" << c.in;
  }
}

TEST(Convert, RealCells) {
  struct C {
    float c;
    int out, in;
    Rounding r;
    CellStatus st;
    std::int32_t v;
  };
  const float nanf = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Equal precisions still scale by ten in these cases: 0.25 becomes 2.5 and -12.3 becomes -123.
  const C cases[] = {
      {0.25f, 1, 1, Rounding::away, CellStatus::value, 3},  // 2.5 -> 3
      {0.25f, 1, 1, Rounding::even, CellStatus::value, 2},
      {0.35f, 1, 1, Rounding::away, CellStatus::value, 4},  // single-precision product is 3.5
      {-12.3f, 10, 10, Rounding::away, CellStatus::value, -123},
      {-32768.0f, 10, 10, Rounding::away, CellStatus::empty, 0},
      {-32767.6f, 10, 10, Rounding::away, CellStatus::empty, 0},  // nearest integer is the empty value
      {nanf, 10, 10, Rounding::away, CellStatus::empty, 0},
      {inf, 10, 10, Rounding::away, CellStatus::bad, 0},
      {3e9f, 1, 1, Rounding::away, CellStatus::bad, 0},
  };
  for (const C& c : cases) {
    std::int32_t v = 0;
    CellStatus st = scale_real(c.c, -32768, precision_factor(c.out, c.in), c.r, v);
    EXPECT_EQ(st, c.st) << c.c;
    if (st == CellStatus::value) {
      EXPECT_EQ(v, c.v) << c.c;
    }
  }
}

TEST(Convert, RowConverterThinsAndMarksEmpties) {
  unsigned char raw[12];
  const std::int16_t cells[6] = {10, -32768, 30, 40, 55, -65};
  for (int i = 0; i < 6; ++i) kx::store_le_i16(raw + 2 * i, cells[i]);
  // Input is 2-byte little-endian at precision 10 with empty value -32768, and output is precision
  // 1 with empty value -9999; under away rounding 55 gives 5.5 and then 6, and -65 gives -7.
  RowConverter conv({2, ByteOrder::little, -32768, 10}, 1, -9999, Rounding::away);
  std::int32_t out[6];
  // The arguments are the first cell, the last cell and the step; the return is the number of
  // cells written.
  ASSERT_EQ(conv.convert(raw, 0, 5, 1, out), 6);
  const std::int32_t want[] = {1, -9999, 3, 4, 6, -7};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], want[i]);
  // Starting at cell 1 in steps of 2 visits cells 1, 3 and 5.
  ASSERT_EQ(conv.convert(raw, 1, 5, 2, out), 3);
  EXPECT_EQ(out[0], -9999);
  EXPECT_EQ(out[1], 4);
  EXPECT_EQ(out[2], -7);
  EXPECT_TRUE(conv.row_has_empty(raw, 6));
  // Starting at byte 4 skips the empty second cell, so the remaining four cells hold no empty
  // value.
  EXPECT_FALSE(conv.row_has_empty(raw + 4, 4));
  // Scaling past 32 bits is refused.
  unsigned char big[4];
  kx::store_be_i32(big, 300000000);
  // 300000000 at precision 1 scaled by ten is 3e9, past 32 bits, so convert returns -1.
  RowConverter up({4, ByteOrder::big, 0, 1}, 10, 0, Rounding::away);
  EXPECT_EQ(up.convert(big, 0, 0, 1, out), -1);
}

TEST(Convert, Placement) {
  const std::int32_t v[] = {-5, 127, -320, 42};
  unsigned char b[16];
  // 1-byte: an empty value (here -320) is exempt from the range test.
  ASSERT_TRUE(place_cells(v, 4, {1, ByteOrder::big, -320, -320}, b));
  EXPECT_EQ(b[0], 0xFB);
  EXPECT_EQ(b[2], 0xC0);
  EXPECT_FALSE(place_cells(v, 4, {1, ByteOrder::big, -9999, -128}, b));  // -320 does not fit a byte
  ASSERT_TRUE(place_cells(v, 4, {2, ByteOrder::little, -32768, -32768}, b));
  EXPECT_EQ(kx::load_le_i16(b + 4), -320);
  // Real cells hold v/10; an empty real cell holds NaNvalue, also at precision 1.
  ASSERT_TRUE(place_cells(v, 4, {-4, ByteOrder::big, -320, -320}, b));
  EXPECT_EQ(kx::load_be_f32(b), -0.5f);
  EXPECT_EQ(kx::load_be_f32(b + 8), -320.0f);
  EXPECT_EQ(kx::load_be_f32(b + 12), 4.2f);
  // Overwrites all four 2-byte cells with the empty value; offset 6 is the fourth cell.
  fill_empty(b, 4, {2, ByteOrder::big, -32768, -32768});
  EXPECT_EQ(kx::load_be_i16(b + 6), -32768);
}

TEST(Convert, NumberTypeChecks) {
  EXPECT_FALSE(unscaled_range_fits(1, -150, 100));
  EXPECT_FALSE(unscaled_range_fits(1, -200, 0));
  EXPECT_TRUE(unscaled_range_fits(2, -200, 0));
  // A factor of 0.1 maps -150..100 to -15..10, which fits a byte; a factor of 10 maps -100..100 to
  // -1000..1000, which does not.
  EXPECT_TRUE(scaled_range_fits(1, 0.1f, -150, 100));  // -15 .. 10
  EXPECT_FALSE(scaled_range_fits(1, 10.0f, -100, 100));
  EXPECT_FALSE(scaled_range_fits(2, 1.0f, 0, 32767 + 1));
  EXPECT_TRUE(scaled_range_fits(4, 10.0f, -2000000000, 0));
  EXPECT_TRUE(row_count_ok(1201, 5));
  EXPECT_FALSE(row_count_ok(1202, 3));
  // Every tenth row of 1201, counting both ends: 1200 / 10 + 1 = 121.
  EXPECT_EQ(rows_visited(1201, 10), 121);
}

TEST(Convert, OutputOptionWords) {
  Grd98Header h;
  h.latCellSize = h.lonCellSize = 3;
  h.latNumCells = h.lonNumCells = 5;
  h.precision = 1;
  h.numType = 2;
  h.NaNvalue = -32768;
  struct C {
    const char* format;
    const char* style;
    void (*edit)(Grd98Header&);
    const char* bad;
  };
  // An empty string means the words are accepted; otherwise the first refused word is named.
  // Lowercase and dfXYZ formats are refused, numType 3 passes only with dfXRD, the hsGRDARCINFO
  // header refuses unequal cell sizes, -32768 is refused as a 1-byte empty value while -128
  // passes, and 16777217 is refused for real cells.
  const C cases[] = {
      {"dfGRD", "hsGRDQRSC", [](Grd98Header&) {}, ""},
      {"dfXYZ", "hsNONE", [](Grd98Header&) {}, "dataFormat"},
      {"dfgrd", "hsNONE", [](Grd98Header&) {}, "dataFormat"},
      {"dfARD", "hsNONE", [](Grd98Header& x) { x.precision = 100; }, "precision"},
      {"dfGRD", "hsNONE", [](Grd98Header& x) { x.numType = 3; }, "numType"},
      {"dfXRD", "hsNONE", [](Grd98Header& x) { x.numType = 3; }, ""},
      {"dfGRD", "hsNONE", [](Grd98Header& x) { x.latNumCells = 0; }, "latNumCells"},
      {"dfGRD", "hsNONE", [](Grd98Header& x) { x.lonCellSize = -3; }, "lonCellSize"},
      {"dfARD", "hsGRDARCINFO", [](Grd98Header& x) { x.lonCellSize = 6; }, "lonCellSize"},
      {"dfARD", "hsNONE", [](Grd98Header& x) { x.lonCellSize = 6; }, ""},
      {"dfGRD", "hsNONE", [](Grd98Header& x) { x.numType = 1; }, "NaNvalue"},
      {"dfGRD", "hsNONE", [](Grd98Header& x) { x.numType = 1; x.NaNvalue = -128; }, ""},
      {"dfGRD", "hsNONE", [](Grd98Header& x) { x.numType = -4; x.NaNvalue = 16777217; }, "NaNvalue"},
      {"dfGRD", "hsNONE", [](Grd98Header& x) { x.numType = 4; x.NaNvalue = -999999999; }, ""},
  };
  for (const C& c : cases) {
    Grd98Header x = h;
    c.edit(x);
    EXPECT_EQ(bad_output_option(c.format, c.style, x), c.bad) << c.format << " " << c.style;
  }
}

TEST(TextGrid, AsciiHeaderAndValues) {
  Grd98Header h;
  h.latDeg = 27;
  h.latCellSize = h.lonCellSize = 3;
  h.latNumCells = h.lonNumCells = 1201;
  h.lonDeg = -80;
  h.NaNvalue = -32768;
  kx::Fmt f;
  ascii_header(f, h);
  // 1201 rows of 3-second cells span one degree, so latDeg 27 gives a lower-left latitude of 26;
  // the cell size is 3/3600 degree.
  EXPECT_EQ(f.str(),
            "NCOLS 1201\nNROWS 1201\nXLLCORNER  -80.00000\nYLLCORNER  26.00000\nCELLSIZE 0.00083333\n"
            "NODATA_VALUE  -32768\n");
  h.lonMin = -10;
  h.lonNumCells = 15001;
  f.clear();
  ascii_header(f, h);
  EXPECT_NE(f.str().find("NCOLS 15001\n"), std::string::npos);
  // lonMin -10 moves the corner 10/60 degree west, to -80.16667.
  EXPECT_NE(f.str().find("XLLCORNER  -80.16667\n"), std::string::npos);

  const std::int32_t v[] = {5, 1234567, -123456, -9999999};
  f.clear();
  ascii_row(f, v, 4, false);
  EXPECT_EQ(f.str(), "      5 1234567 -123456 -9999999\n");
  const std::int32_t t[] = {-5, 0, 123456789, -327680};
  f.clear();
  ascii_row(f, t, 4, true);
  // With the tenths flag set, each value is divided by ten and printed with one decimal: -5
  // becomes -0.5 and -327680 becomes -32768.0.
  EXPECT_EQ(f.str(), "     -0.5      0.0 12345678.9 -32768.0\n");
  f.clear();
  // Positions are given in seconds: -80 x 3600 - 600 is -80.166667 degrees, printed with six
  // decimals.
  xyz_lon(f, -80 * 3600 - 600);
  f.ch(',');
  xyz_lat(f, 27 * 3600);
  f.ch(',');
  xyz_value(f, -123, false);
  f.ch('|');
  xyz_value(f, -12345, false);
  f.ch('|');
  xyz_value(f, -5, true);
  EXPECT_EQ(f.str(), " -80.166667, 27.000000, -123|-12345|   -0.5");
}

TEST(TextGrid, LongRowsSplit) {
  std::vector<std::int32_t> v(20000, 1);
  kx::Fmt f;
  ascii_row(f, v.data(), v.size(), false);
  auto nl = f.str().find('\n');
  // Values of 1 take 7 characters each; a 20000-value row breaks after 15001 values and ends with
  // its own newline, so it holds two newlines. A row of exactly 15001 values stays on one line.
  EXPECT_EQ(nl, 15001u * 7);
  EXPECT_EQ(f.size(), 20000u * 7 + 2);
  f.clear();
  ascii_row(f, v.data(), 15001, false);
  EXPECT_EQ(f.size(), 15001u * 7 + 1);
}

}  // namespace
