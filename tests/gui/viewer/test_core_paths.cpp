// The plotter's text and raster paths over files built by the fixture
// writers: HYD93 lines in both position styles and every line-end form,
// MGD77 per parameter with its missing values, XYZ text and binary, ASCII
// rasters with empty and non-finite cells, and the MGD77 reference drawn
// with its own parameter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "common/core/exception.hpp"
#include "common/core/mapgeometry.hpp"
#include "common/core/ui.hpp"
#include "download_files.hpp"
#include "fixtures.hpp"
#include "outside_tools.hpp"
#include "viewer/core/formats.hpp"
#include "viewer/core/viewerdoc.hpp"
#include "viewer_files.hpp"

namespace {

using namespace kv;

// Every record of a file as the plotter's reader gives it.
struct Read {
  // Records as the reader gave them, with their labels cleared.
  std::vector<WorkRec> recs;
  // The reader's record number after each record, used to check which lines count as records.
  std::vector<std::int64_t> nums;
  // The text of a thrown error. Records read before the error stay in recs.
  std::string error;
  // The reader's value factor, read even after an error.
  std::int32_t factor = 0;
};
// Reads until Next returns false or throws. Label is cleared before each record is stored.
Read ReadAll(const ReaderSpec& spec) {
  Read out;
  RecordReader rd;
  try {
    rd.Open(spec);
    WorkRec r;
    while (rd.Next(r)) {
      r.Label = {};
      out.recs.push_back(r);
      out.nums.push_back(rd.RecNo());
    }
  } catch (const kg::MyException& e) {
    out.error = e.what();
  }
  out.factor = rd.ValueFactor();
  return out;
}

// A reader spec with only the file and format set. Tests add swapping, a factor, a parameter or a
// header as needed.
ReaderSpec Spec(const std::string& file, std::uint8_t format) {
  ReaderSpec s;
  s.file = file;
  s.format = format;
  return s;
}

// Checks the fixture writers against fixed columns before the reader is tested with them, so a
// failure here points at the fixture. A HYD93 line is 37 characters. In the signed style, the
// latitude and longitude take 9 and 10 columns from column 8.
TEST(FixtureLines, ColumnsSitWhereTheLayoutsPutThem) {
  const std::string h = kxfix::hyd93_line({"AB123456", -42250000, 170500000, 1234, 3, 45, false});
  ASSERT_EQ(h.size(), 37u);
  EXPECT_EQ(h, "AB123456-42250000 170500000  12343045");
  const std::string hs = kxfix::hyd93_line({"AB123456", 4250000, -70500000, 5, 0, 711, true});
  EXPECT_EQ(hs.substr(8, 19), "+04250000-070500000");
  kxfix::Mgd77Rec m;
  m.lat = -4225000;
  m.lon = 17050000;
  m.freeair = -123;
  const std::string l = kxfix::mgd77_line(m);
  ASSERT_EQ(l.size(), 120u);
  EXPECT_EQ(l.substr(1, 8), "SURVEY01");
  EXPECT_EQ(l.substr(27, 8), "-4225000");
  EXPECT_EQ(l.substr(35, 9), "+17050000");
  // Fields left unset are written as their missing markers, each at its field's width.
  EXPECT_EQ(l.substr(45, 6), "999999");
  EXPECT_EQ(l.substr(72, 6), "+99999");
  EXPECT_EQ(l.substr(90, 7), "9999999");
  EXPECT_EQ(l.substr(103, 5), "-0123");
}

TEST(TextRecords, Hyd93StylesLineEndsAndShortLines) {
  // Each line-end form, a file with no final line end, and lines longer than the layout must all
  // give the same two records.
  kxfix::TempDir dir;
  const std::string a = kxfix::hyd93_line({"S1", 42250000, -70500000, 125, 0, 711, false});
  const std::string b = kxfix::hyd93_line({"S2", -1000000, 2000000, 40, 3, 45, true});
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"LF", kxfix::text_file({a, b})},
      {"CR-LF", kxfix::text_file({a, b}, true)},
      {"no final LF", kxfix::text_file({a, b}, false, false)},
      {"CR-LF, no final end", kxfix::text_file({a, b}, true, false)},
      {"longer lines", kxfix::text_file({a + "  extra", b + "x"})},
  };
  for (const auto& c : cases) {
    const std::string f = dir / "h.a93";
    kxfix::write_file(f, c.text);
    const Read r = ReadAll(Spec(f, fmtHyd93));
    ASSERT_TRUE(r.error.empty()) << c.what << ": " << r.error;
    ASSERT_EQ(r.recs.size(), 2u) << c.what;
    EXPECT_EQ(r.recs[0].Lat, 42250000) << c.what;
    EXPECT_EQ(r.recs[0].Lon, -70500000) << c.what;
    // Depths come back negated, so 125 reads as -125.
    EXPECT_EQ(r.recs[0].Value, -125) << c.what;
    EXPECT_EQ(r.recs[0].Code, 711) << c.what;
    EXPECT_EQ(r.recs[1].Lat, -1000000) << c.what;
    EXPECT_EQ(r.recs[1].Lon, 2000000) << c.what;
    // The two trailing fields combine into the code: 3 and 45 give 3045, as 0 and 711 give 711.
    EXPECT_EQ(r.recs[1].Code, 3045) << c.what;
  }
  // A line of blanks and tabs is no record: the next one is record 2.
  const std::string f = dir / "b.a93";
  kxfix::write_file(f, kxfix::text_file({a, " \t ", b}));
  Read r = ReadAll(Spec(f, fmtHyd93));
  EXPECT_TRUE(r.error.empty()) << r.error;
  EXPECT_EQ(r.nums, (std::vector<std::int64_t>{1, 2}));
  // A short line and a blank depth are refused naming their record.
  kxfix::write_file(f, kxfix::text_file({a, b.substr(0, 36)}));
  r = ReadAll(Spec(f, fmtHyd93));
  EXPECT_EQ(r.recs.size(), 1u);
  EXPECT_NE(r.error.find("Record 2"), std::string::npos) << r.error;
  std::string blank = b;
  // Blanks the six depth columns from column 27, so the only record is refused.
  blank.replace(27, 6, "      ");
  kxfix::write_file(f, kxfix::text_file({blank}));
  r = ReadAll(Spec(f, fmtHyd93));
  EXPECT_TRUE(r.recs.empty());
  EXPECT_NE(r.error.find("1"), std::string::npos) << r.error;
}

TEST(TextRecords, Mgd77EachParameterWithItsMissingValue) {
  kxfix::TempDir dir;
  // One record with every parameter set, a second differing only in travel time, and a third with
  // every field missing.
  kxfix::Mgd77Rec all;
  all.lat = 4225000;
  all.lon = -7050000;
  all.travel = 10002;  // × 0.75 = 7501.5 → 7502 (half-even)
  all.depth = 25000;
  all.total = 52345;
  all.residual = -321;
  all.gravity = 9801234;
  all.freeair = -123;
  kxfix::Mgd77Rec odd = all;
  odd.travel = 10006;  // 7504.5 → 7504
  const kxfix::Mgd77Rec missing;  // every field missing
  const std::string f = dir / "m.a77";
  kxfix::write_file(f, kxfix::text_file({kxfix::mgd77_line(all), kxfix::mgd77_line(odd), kxfix::mgd77_line(missing)}));
  struct Case {
    std::uint8_t param;
    std::int32_t first, second, missingValue;
  } cases[] = {
      {1, -7502, -7504, -999999},   // negated after the missing test
      {2, -25000, -25000, -999999},
      {3, 52345, 52345, 999999},
      {4, -321, -321, 99999},
      {5, 9801234, 9801234, 9999999},
      {6, -123, -123, 9999},
  };
  for (const auto& c : cases) {
    ReaderSpec s = Spec(f, fmtMgd77);
    s.mgd77Param = c.param;
    const Read r = ReadAll(s);
    ASSERT_TRUE(r.error.empty()) << int(c.param) << ": " << r.error;
    ASSERT_EQ(r.recs.size(), 3u);
    // MGD77 positions come back ten times larger: 4225000 becomes 42250000.
    EXPECT_EQ(r.recs[0].Lat, 42250000);
    EXPECT_EQ(r.recs[0].Lon, -70500000);
    EXPECT_EQ(r.recs[0].Value, c.first) << int(c.param);
    EXPECT_EQ(r.recs[0].Code, 711) << int(c.param);
    EXPECT_EQ(r.recs[1].Value, c.second) << int(c.param);
    // A missing field gives that parameter's own missing value, and the code becomes 9711 instead
    // of 711.
    EXPECT_EQ(r.recs[2].Value, c.missingValue) << int(c.param);
    EXPECT_EQ(r.recs[2].Code, 9711) << int(c.param);
  }
}

TEST(XyzFiles, SeparatorsAndBinaryOrders) {
  kxfix::TempDir dir;
  const std::vector<kxfix::XyzPoint> pts{{-70.5, 42.25, -12.5}, {10.0, -5.125, 3.0}};
  // Tab, comma and space separators all parse. A value factor of 10 turns z = -12.5 into -125, and
  // degrees become millionths, so -70.5 becomes -70500000.
  for (char sep : {'\t', ',', ' '}) {
    const std::string f = dir / "t.xyz";
    kxfix::write_file(f, kxfix::xyz_text(pts, sep));
    ReaderSpec s = Spec(f, fmtXyzText);
    s.valueFactor = 10;
    const Read r = ReadAll(s);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.recs.size(), 2u);
    EXPECT_EQ(r.recs[0].Lon, -70500000);
    EXPECT_EQ(r.recs[0].Lat, 42250000);
    EXPECT_EQ(r.recs[0].Value, -125);
    EXPECT_EQ(r.recs[1].Lat, -5125000);
  }
  // The byte order opposite to the host's, so each binary form is read both native and swapped.
  const kx::ByteOrder other = kx::host_order() == kx::ByteOrder::little ? kx::ByteOrder::big : kx::ByteOrder::little;
  struct Case {
    std::uint8_t format;
    std::string (*write)(const std::vector<kxfix::XyzPoint>&, kx::ByteOrder);
    std::int32_t factor;
  } cases[] = {{fmtXyzInt, kxfix::xyz_int_bytes, 1}, {fmtXyzF64, kxfix::xyz_f64_bytes, 10},
               {fmtXyzF32, kxfix::xyz_f32_bytes, 10}};
  for (const auto& c : cases) {
    for (bool swapped : {false, true}) {
      const std::string f = dir / "b.xyz";
      // The two bytes after the last full record form a partial record, which must be ignored
      // rather than reported.
      kxfix::write_file(f, c.write(pts, swapped ? other : kx::host_order()) + "\x01\x02");  // partial record
      ReaderSpec s = Spec(f, c.format);
      s.swapped = swapped;
      s.valueFactor = c.factor;
      const Read r = ReadAll(s);
      ASSERT_TRUE(r.error.empty()) << r.error;
      ASSERT_EQ(r.recs.size(), 2u) << int(c.format) << " swapped " << swapped;
      EXPECT_EQ(r.recs[0].Lon, -70500000) << int(c.format) << " swapped " << swapped;
      EXPECT_EQ(r.recs[0].Lat, 42250000);
      EXPECT_EQ(r.recs[0].Value, -125) << int(c.format);
      EXPECT_EQ(r.recs[1].Lat, -5125000) << int(c.format);
    }
  }
  // A non-finite z is a conversion error naming its record.
  const std::string f = dir / "nan.xyz";
  // The first record is kept, and the error names record 2.
  kxfix::write_file(f, kxfix::xyz_f64_bytes({{1, 1, 1}, {2, 2, std::nan("")}}));
  ReaderSpec s = Spec(f, fmtXyzF64);
  s.valueFactor = 10;
  const Read r = ReadAll(s);
  EXPECT_EQ(r.recs.size(), 1u);
  EXPECT_NE(r.error.find("2"), std::string::npos) << r.error;
}

// The header of an ASCII raster as the open would give it: north-west
// corner, cells in arc-seconds, header lines in `length`.
kx::grid::Grd98Header RasterHeader(const kxfix::AsciiRaster& a, int northDeg, int westDeg, int cellSec,
                                   std::int32_t numType, std::int32_t nan) {
  // Fields not set here keep their defaults; the gdal test sets latMin itself.
  kx::grid::Grd98Header h;
  h.length = kxfix::kAsciiRasterHeaderLines;
  h.latDeg = northDeg;
  h.lonDeg = westDeg;
  h.latCellSize = h.lonCellSize = cellSec;
  h.latNumCells = a.rows;
  h.lonNumCells = a.cols;
  h.numType = numType;
  h.precision = 1;
  h.NaNvalue = nan;
  return h;
}

TEST(AsciiRaster, FactorByNumberTypeAndEmptyCells) {
  // The six cells are a value, the no-data marker, nan, inf, 1e40 (beyond float range) and -3.5.
  // The four middle cells are empty and carry code 9711. The reported factor is 10 for number type
  // 4 and 1 for -4. In both cases -12 and -3.5 read as -120 and -35.
  kxfix::TempDir dir;
  kxfix::AsciiRaster a;
  a.cols = 3;
  a.rows = 2;
  a.nodata = "-9999";
  a.values = {"-12", "-9999", "nan", "inf", "1e40", "-3.5"};
  const std::string f = dir / "r.asc";
  kxfix::write_file(f, kxfix::ascii_raster_text(a));
  for (std::int32_t numType : {4, -4}) {
    ReaderSpec s = Spec(f, fmtAsciiGrid);
    s.hdr = RasterHeader(a, 1, 0, 1800, numType, -9999);
    const Read r = ReadAll(s);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.factor, numType == 4 ? 10 : 1);
    ASSERT_EQ(r.recs.size(), 6u);
    const std::int32_t codes[] = {711, 9711, 9711, 9711, 9711, 711};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(r.recs[static_cast<std::size_t>(i)].Code, codes[i]) << "cell " << i + 1;
    EXPECT_EQ(r.recs[0].Value, -120);
    EXPECT_EQ(r.recs[5].Value, -35);
    // The north edge is 1° and cells are 1800 arc-seconds (0.5°). So row 0 lies at 1000000, row 1
    // at 500000, and the third column at 2 × 0.5° = 1000000.
    EXPECT_EQ(r.recs[0].Lat, 1000000);
    EXPECT_EQ(r.recs[3].Lat, 500000);
    EXPECT_EQ(r.recs[5].Lon, 1000000);
  }
  // A malformed value names its cell; a short file ends where the values do.
  a.values = {"-12", "x"};
  kxfix::write_file(f, kxfix::ascii_raster_text(a));
  ReaderSpec s = Spec(f, fmtAsciiGrid);
  s.hdr = RasterHeader(a, 1, 0, 1800, 4, -9999);
  Read r = ReadAll(s);
  // Only the first value comes back, and the error names cell 2.
  EXPECT_EQ(r.recs.size(), 1u);
  EXPECT_NE(r.error.find("2"), std::string::npos) << r.error;
}

TEST(AsciiRaster, HugeCellSizesClampPositionsWithoutOverflow) {
  // A cell of INT32_MAX arc-seconds over 4400 rows puts the later rows far below the int32 range.
  // The reader must clamp them to the int32 minimum and still return every record.
  kxfix::TempDir dir;
  kxfix::AsciiRaster a;
  a.cols = 1;
  a.rows = 4400;
  a.nodata = "-9999";
  a.values.assign(4400, "1");
  const std::string f = dir / "huge.asc";
  kxfix::write_file(f, kxfix::ascii_raster_text(a));
  ReaderSpec s = Spec(f, fmtAsciiGrid);
  s.hdr = RasterHeader(a, 1, 0, std::numeric_limits<std::int32_t>::max(), 4, -9999);
  const Read r = ReadAll(s);
  ASSERT_TRUE(r.error.empty()) << r.error;
  ASSERT_EQ(r.recs.size(), 4400u);
  EXPECT_EQ(r.recs[0].Lat, 1000000);
  EXPECT_EQ(r.recs.back().Lat, std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(r.recs.back().Lon, 0);
}

// A 0..1° view on a 101 × 101 raster, ten classes of 10 m from -100 m.
struct SmallMap {
  // Every pixel starts as all ones, so drawn pixels can be told apart.
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(101 * 101, 0xFFFFFFFFu);
  RasterView raster{pixels.data(), 101, 101, 101};
  kg::MapGeometry geo;
  kg::TLatLonLimits view{4, 1000000, 0, 0, 1000000, 0};
  // Maps the view onto the 101 × 101 pixels.
  SmallMap() { geo.Setup(view, 0, 101, 101, 0); }
};

// Each class gets a distinct colour from 1 to 10, so a pixel's class can be read back from its
// colour.
void PlotSettingsOf(ViewerDoc& doc) {
  doc.Settings.PlotNumColors = 10;
  doc.Settings.PlotInterval = 10;
  doc.Settings.PlotStart = -100;
  doc.Settings.PlotEnd = 0;
  doc.Settings.PlotPixStyle = 1;
  for (int i = 0; i < 10; ++i) doc.Settings.PlotColors[static_cast<std::size_t>(i)] = static_cast<kg::TColor>(i + 1);
}

TEST(PlotPaths, Mgd77ReferenceIsReadWithItsOwnParameter) {
  // Only free-air is given in the reference file. With reference parameter 6 the record is plotted
  // as -55. With parameter 2 its depth is missing and nothing is drawn, though the main data's
  // parameter is 2 in both runs. The 777 range is overwritten: -55 reads as -5.5, which gives
  // -6..-5 once floored and ceiled.
  kxfix::TempDir dir;
  kxfix::Mgd77Rec rec;  // depth and travel time missing, free-air given
  rec.lat = 50000;
  rec.lon = 50000;
  rec.freeair = -55;
  const std::string f = dir / "ref.a77";
  kxfix::write_file(f, kxfix::text_file({kxfix::mgd77_line(rec)}));
  kg::ScriptedUi ui;
  kg::ScopedUi scope(ui);
  for (std::uint8_t refParam : {std::uint8_t{6}, std::uint8_t{2}}) {
    ViewerDoc doc;
    PlotSettingsOf(doc);
    doc.Data.MGD77Param = 2;  // the main data are depths
    doc.Ref.RefOpen = true;
    doc.Ref.RefFormat = fmtMgd77;
    doc.Ref.RefFile = f;
    doc.Ref.RefParam = refParam;
    doc.Options.OptPlotMin = doc.Options.OptPlotMax = 777;
    SmallMap m;
    PlotReferenceData(doc, m.raster, m.geo, m.view);
    if (refParam == 6) {
      ASSERT_EQ(doc.Points.PlottedCount, 1);
      EXPECT_EQ(doc.Points.Points[0].Value, -55);
      EXPECT_EQ(doc.Points.Points[0].RecNo, 0);
      EXPECT_EQ(doc.Options.OptPlotMin, -6);
      EXPECT_EQ(doc.Options.OptPlotMax, -5);
    } else {
      EXPECT_EQ(doc.Points.PlottedCount, 0);  // all depths missing: nothing drawn
    }
  }
  // Neither run may show a message box.
  EXPECT_TRUE(ui.BoxTexts().empty());
}

TEST(PlotPaths, Mgd77MainAndAsciiRasterDrawnRange) {
  kxfix::TempDir dir;
  kg::ScriptedUi ui;
  kg::ScopedUi scope(ui);
  {
    // Depths 123 and 876 are tenths of a metre. The file ends its lines in CR-LF and has no final
    // line end.
    kxfix::Mgd77Rec a, b;
    a.lat = b.lat = 50000;
    a.lon = 20000;
    b.lon = 80000;
    a.depth = 123;  // 12.3 m → -123 tenths
    b.depth = 876;
    const std::string f = dir / "main.a77";
    kxfix::write_file(f, kxfix::text_file({kxfix::mgd77_line(a), kxfix::mgd77_line(b)}, true, false));
    ViewerDoc doc;
    PlotSettingsOf(doc);
    doc.Data.DataFormat = fmtMgd77;
    doc.Data.DataFile = f;
    doc.Data.MGD77Param = 2;
    SmallMap m;
    PlotMainData(doc, m.raster, m.geo, m.view);
    ASSERT_EQ(doc.Points.PlottedCount, 2);
    EXPECT_EQ(doc.Options.OptPlotMin, -88);  // floor of -87.6
    EXPECT_EQ(doc.Options.OptPlotMax, -12);  // ceil of -12.3
    // LastRecNo counts both records.
    EXPECT_EQ(doc.Data.LastRecNo, 2);
    // The pixel at the first point's position must hold the colour given to class 8.
    EXPECT_EQ(m.pixels[static_cast<std::size_t>(m.geo.LatToY(500000) * 101 + m.geo.LonToX(200000))],
              PixelOf(static_cast<kg::TColor>(9)));  // (-123 + 1000) / 100 = class 8
  }
  {
    kxfix::AsciiRaster a;
    a.cols = 2;
    a.rows = 2;
    a.values = {"-40.25", "nan", "-99999", "-3"};
    const std::string f = dir / "r.asc";
    kxfix::write_file(f, kxfix::ascii_raster_text(a));
    ViewerDoc doc;
    PlotSettingsOf(doc);
    doc.Data.DataFormat = fmtAsciiGrid;
    doc.Data.DataFile = f;
    // The header gives a north edge of 1°, cells of 0.5° and -99999 as the empty value. So the nan
    // cell and the -99999 cell are both empty, and -40.25 floors to -41.
    doc.Data.MainHdr = RasterHeader(a, 1, 0, 1800, -4, -99999);
    SmallMap m;
    PlotMainData(doc, m.raster, m.geo, m.view);
    EXPECT_TRUE(ui.BoxTexts().empty());
    EXPECT_EQ(doc.Points.PlottedCount, 2);  // empty cells only with features
    EXPECT_EQ(doc.Data.ValueFactor, 1);
    EXPECT_EQ(doc.Options.OptPlotMin, -41);
    EXPECT_EQ(doc.Options.OptPlotMax, -3);
  }
}

// The outside check: gdalinfo's statistics of an ASCII raster with NODATA
// agree with the plotter's full-view range.
TEST(PlotPaths, AsciiRasterRangeAgreesWithGdal) {
  if (!kxfix::have_program("gdalinfo")) GTEST_SKIP() << "gdalinfo is not installed";
  kxfix::TempDir dir;
  kxfix::AsciiRaster a;
  a.cols = 4;
  a.rows = 3;
  a.xll = "0";
  a.yll = "0";
  a.cell = "0.25";
  a.nodata = "-9999";
  a.values = {"-12.5", "-9999", "-3.25", "-7", "-100.75", "-8", "-9999", "-1.5", "-2", "-50.5", "-4", "-9999"};
  const std::string f = dir / "g.asc";
  kxfix::write_file(f, kxfix::ascii_raster_text(a));
  // stderr is dropped so only gdalinfo's report is parsed.
  const std::string out = kxfix::shell_output("gdalinfo -stats " + kxfix::shell_quote(f) + " 2>/dev/null");
  double gmin = 0, gmax = 0;
  bool found = false;
  std::istringstream lines(out);
  for (std::string l; std::getline(lines, l);) {
    // Takes the first line holding "Minimum=" and reads the maximum from the text after its comma.
    const auto p = l.find("Minimum=");
    if (p == std::string::npos) continue;
    std::istringstream in(l.substr(p + 8));
    char comma = 0;
    std::string rest;
    in >> gmin >> comma;
    std::getline(in, rest);
    const auto q = rest.find("Maximum=");
    ASSERT_NE(q, std::string::npos) << l;
    gmax = std::stod(rest.substr(q + 8));
    found = true;
    break;
  }
  ASSERT_TRUE(found) << out;
  kg::ScriptedUi ui;
  kg::ScopedUi scope(ui);
  ViewerDoc doc;
  PlotSettingsOf(doc);
  doc.Data.DataFormat = fmtAsciiGrid;
  doc.Data.DataFile = f;
  // Cells of 900 arc-seconds are 0.25°, so three rows put the north edge at 0.75°, given as 45
  // minutes.
  doc.Data.MainHdr = RasterHeader(a, 0, 0, 900, -4, -9999);
  doc.Data.MainHdr.latDeg = 0;
  doc.Data.MainHdr.latMin = 45;  // north edge 0.75°
  SmallMap m;
  PlotMainData(doc, m.raster, m.geo, m.view);
  // Twelve values less three no-data cells leave nine points.
  EXPECT_EQ(doc.Points.PlottedCount, 9);
  // The plotter's range must equal the gdal statistics floored and ceiled to whole units.
  EXPECT_EQ(doc.Options.OptPlotMin, static_cast<std::int32_t>(std::floor(gmin)));
  EXPECT_EQ(doc.Options.OptPlotMax, static_cast<std::int32_t>(std::ceil(gmax)));
}

}  // namespace

namespace {

using namespace kv;

// The plotter's inlined transforms give the geometry's pixels, halves
// included, in plain and 0..360 views.
TEST(PlotPaths, PixelsAgreeWithTheMapGeometry) {
  kxfix::TempDir dir;
  std::vector<kxfix::B93Point> pts;
  std::uint32_t seed = 17;
  // A linear congruential generator with a fixed seed gives the same 3000 points on every run. The
  // low 8 bits of each state are dropped.
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  // Latitudes lie within ±1° and longitudes within ±2°, in millionths of a degree.
  for (int i = 0; i < 3000; ++i)
    pts.push_back({static_cast<std::int32_t>(next() % 2000001) - 1000000,
                   static_cast<std::int32_t>(next() % 4000001) - 2000000, 100, 711});
  const std::string f = dir / "px.b93";
  kxfix::write_file(f, kxfix::b93_bytes(pts));
  // The first view is plain and the second is the 0..360 form, whose Is0360 flag is read below.
  const kg::TLatLonLimits views[] = {{4, 1000000, -1000000, -2000000, 2000000, 0},
                                     {4, 1000000, -1000000, 0, 360000000, 1}};
  for (const kg::TLatLonLimits& view : views) {
    kg::MapGeometry geo;
    geo.Setup(view, 3, 377, 211, 7);  // a scale with fractions, so halves occur
    // The raster is 400 × 240 pixels, larger than the map size passed to Setup.
    std::vector<std::uint32_t> px(400 * 240, 0xFFFFFFFFu);
    const RasterView raster{px.data(), 400, 240, 400};
    // An empty class table is enough, since only positions are compared.
    ClassTable classes;
    PlotRequest req;
    req.reader.format = fmtB93;
    req.reader.file = f;
    req.style = 1;
    req.classes = &classes;
    req.view = view;
    req.geo = &geo;
    PlotPointStore store;
    PlotResult out;
    PlotData(req, raster, store, out);
    ASSERT_GT(store.PlottedCount, 100);
    // The store holds at most kMaxPlotPoints points, so only those are compared.
    for (int i = 0; i < std::min(store.PlottedCount, kMaxPlotPoints); ++i) {
      const TPlotPoint& p = store.Points[static_cast<std::size_t>(i)];
      // In the 0..360 view, negative longitudes are shifted by 360° before the geometry's
      // transform is applied.
      const std::int32_t lon = view.Is0360 && p.Lon < 0 ? p.Lon + 360000000 : p.Lon;
      ASSERT_EQ(p.X, geo.LonToX(lon)) << p.Lon;
      ASSERT_EQ(p.Y, geo.LatToY(p.Lat)) << p.Lat;
    }
  }
}

}  // namespace
