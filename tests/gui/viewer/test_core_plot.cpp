// The viewer's core without a window: format tables, state rules, decoders,
// the plotter on small rasters, the scan, the grid open state, the edit
// index and the redraw sequence.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "common/core/exception.hpp"
#include "common/core/mapgeometry.hpp"
#include "common/core/ui.hpp"
#include "download_files.hpp"
#include "fixtures.hpp"
#include "grid_files.hpp"
#include "viewer/core/formats.hpp"
#include "viewer/core/viewerdoc.hpp"

namespace {

using namespace kv;

// Each row pairs an extension with the codes FormatForOpen and FormatForReference must return.
// Case does not matter. A 0 means that function takes no such file: .mgn, .den and .rad open but
// have no reference code, and .txt and the empty extension have neither.
TEST(Formats, OpenAndReferenceTables) {
  struct Case {
    const char* ext;
    std::uint8_t open, ref;
  } cases[] = {{".mgn", 1, 0},  {".MGN", 1, 0},  {".a93", 2, 2},  {".B93", 3, 3},  {".a77", 4, 4},
               {".m93", 6, 6},  {".xyz", 7, 7},  {".g98", 12, 12}, {".G03", 12, 12}, {".den", 13, 0},
               {".rad", 14, 0}, {".asc", 15, 15}, {".txt", 0, 0},  {"", 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(FormatForOpen(c.ext), c.open) << c.ext;
    EXPECT_EQ(FormatForReference(c.ext), c.ref) << c.ext;
  }
  // Only the part after the last slash is searched, so the dot in the directory "a.b" yields no
  // extension for "noext".
  EXPECT_EQ(LowerExt("/a.b/S1.MGN"), ".mgn");
  EXPECT_EQ(LowerExt("/a.b/noext"), "");
  // Items 0 and 3 map onto codes 8 and 11, and item 4 gives 0.
  EXPECT_EQ(XyzItemToFormat(0), 8);
  EXPECT_EQ(XyzItemToFormat(3), 11);
  EXPECT_EQ(XyzItemToFormat(4), 0);
  // Codes 13 and 15 each get their own cell caption, and any other code, such as 3, gets the
  // record caption.
  EXPECT_STREQ(DeleteRecCaption(13), "Set Cell to Land");
  EXPECT_STREQ(DeleteRecCaption(15), "Set Cell to Empty");
  EXPECT_STREQ(DeleteRecCaption(3), "Delete Record");
}

TEST(State, AgreementTitlesCaption) {
  // The pairs (2,2) and (1,2) agree whichever side each is on. (2,2) disagrees with both (3,5) and
  // (2,3), and two equal pairs agree.
  EXPECT_TRUE(ReferenceAgrees(2, 2, 1, 2));
  EXPECT_TRUE(ReferenceAgrees(1, 2, 2, 2));
  EXPECT_FALSE(ReferenceAgrees(2, 2, 3, 5));
  EXPECT_FALSE(ReferenceAgrees(2, 2, 2, 3));
  EXPECT_TRUE(ReferenceAgrees(5, 6, 5, 6));
  // With format 2 the title follows the database code. With format 7 the title passed in is
  // returned unchanged.
  EXPECT_EQ(ParamTitleFor(2, "hydvyx", ""), "Corrected Depth");
  EXPECT_EQ(ParamTitleFor(2, "grdvyx", ""), "Topography");
  EXPECT_EQ(ParamTitleFor(7, "grdvyx", "old"), "old");
  // The caption joins the application name, the title, a colon and the file name; with the last
  // two arguments empty it ends in two spaces.
  EXPECT_EQ(ViewerCaption("Corrected Depth", "ho010001.b93", "", ""),
            "KORVAN Sondview Corrected Depth: ho010001.b93  ");
  // An extent collapsed to a single point at 90° N, 5° E: ViewFromExtent must widen it to 10000
  // micro-degrees (0.01°) in each direction without moving the top past the pole.
  const kg::TLatLonLimits one{1, 90000000, 90000000, 5000000, 5000000, 0};
  const kg::TLatLonLimits v = ViewFromExtent(one);
  EXPECT_EQ(v.Top - v.Bottom, 10000);
  EXPECT_LE(v.Top, 90000000);
  EXPECT_EQ(v.Right - v.Left, 10000);
  // First8 keeps only the first eight characters.
  EXPECT_EQ(First8("0123456789"), "01234567");
}

TEST(Decoders, B93AndM93BothOrders) {
  // Fixtures are written in both byte orders, so each decoder must honour the order it is given
  // rather than the host's.
  for (kx::ByteOrder o : {kx::ByteOrder::little, kx::ByteOrder::big}) {
    const std::string b = kxfix::b93_bytes({{-12345678, 98765432, 1234, 3045}}, o);
    WorkRec r;
    DecodeB93(reinterpret_cast<const unsigned char*>(b.data()), o, r);
    // The stored depth 1234 comes back negated as -1234, while position and code pass through
    // unchanged.
    EXPECT_EQ(r.Lat, -12345678);
    EXPECT_EQ(r.Lon, 98765432);
    EXPECT_EQ(r.Value, -1234);
    EXPECT_EQ(r.Code, 3045);
    // The M93 fixture carries no code: a stored depth of 25 decodes as -250 (scaled by ten and
    // negated), and the decoder supplies code 711.
    const std::string m = kxfix::m93_bytes({{1, 2, 25}}, o);
    DecodeM93(reinterpret_cast<const unsigned char*>(m.data()), o, r);
    EXPECT_EQ(r.Value, -250);
    EXPECT_EQ(r.Code, 711);
  }
}

TEST(Decoders, Hyd93Lines) {
  WorkRec r;
  // The label points into the line: keep the line while the record is read.
  const std::string line1 = std::string("SURV0001") + " 42250000" + " -70500000" + "  1234" + "0" + "711";
  // Column widths are: 8 for the label, 9 for latitude, 10 for longitude, 6 for depth, then one
  // type digit and a three-digit code. So "0"+"711" yields code 711, and "3"+"045" yields 3045.
  DecodeHyd93Line(line1, 1, r);
  EXPECT_EQ(r.Label, "SURV0001");
  EXPECT_EQ(r.Lat, 42250000);
  EXPECT_EQ(r.Lon, -70500000);
  // The depth sign is inverted: a plain 1234 reads as -1234 here, and " -1234" reads as 1234
  // below.
  EXPECT_EQ(r.Value, -1234);
  EXPECT_EQ(r.Code, 711);
  // Explicit plus signs, and a longitude padded with a leading zero, are both accepted.
  DecodeHyd93Line(std::string("X       ") + "+42250000" + "+070500000" + " -1234" + "3" + "045", 2, r);
  EXPECT_EQ(r.Lon, 70500000);
  EXPECT_EQ(r.Value, 1234);
  EXPECT_EQ(r.Code, 3045);
  // A blank longitude field must raise an exception rather than be read as zero.
  EXPECT_THROW(DecodeHyd93Line(std::string("X       ") + " 42250000" + "          " + "  1234" + "0711", 7, r), kg::MyException);
  try {
    // A line too short for the fields throws, and the message must contain the record number
    // passed in, 9.
    DecodeHyd93Line("short", 9, r);
  } catch (const kg::MyException& e) {
    EXPECT_NE(std::string(e.what()).find("9"), std::string::npos);
  }
  // CR-LF, a blank line, no final LF.
  const std::string text = "a\r\n  \t\nb";
  // The whitespace-only line is skipped, the carriage return is dropped, and the last line is
  // returned without a final newline. RecNo is 2 after "b", so the skipped line is not counted.
  TextLines lines(text.data(), text.size());
  std::string_view l;
  ASSERT_TRUE(lines.Next(l));
  EXPECT_EQ(l, "a");
  ASSERT_TRUE(lines.Next(l));
  EXPECT_EQ(l, "b");
  EXPECT_EQ(lines.RecNo(), 2);
  EXPECT_FALSE(lines.Next(l));
}

TEST(Decoders, XyzText) {
  WorkRec r;
  // The separator codes are 3 for comma, 2 for tab and 1 for spaces; leading and doubled spaces
  // are accepted. Degrees become micro-degrees (-70.5 → -70500000), and with value factor 10,
  // -12.5 becomes -125.
  for (auto [line, delim] : {std::pair{"-70.5,42.25,-12.5", 3}, {"-70.5\t42.25\t-12.5", 2}, {" -70.5  42.25 -12.5", 1}}) {
    DecodeXyzLine(line, 1, static_cast<std::uint8_t>(delim), 10, r);
    EXPECT_EQ(r.Lon, -70500000) << line;
    EXPECT_EQ(r.Lat, 42250000);
    EXPECT_EQ(r.Value, -125);
  }
  // Each line mixes two separators, and the expected code is that of the separator appearing first
  // in the line.
  EXPECT_EQ(DetectXyzDelim("1\t2,3", 1), 2);
  EXPECT_EQ(DetectXyzDelim("1,2 3", 1), 3);
  // The non-numeric value "nan" must be refused with an exception.
  EXPECT_THROW(DecodeXyzLine("1,2,nan", 4, 3, 10, r), kg::MyException);
}

TEST(Decoders, XyzBinaryBothOrders) {
  for (kx::ByteOrder o : {kx::ByteOrder::little, kx::ByteOrder::big}) {
    // The integer layout is three 4-byte words, longitude, latitude then value; with factor -1 the
    // stored 125 reads as -125. The double layout reuses the buffer as three 8-byte fields in the
    // same order, and with factor 10, -12.5 reads as -125.
    unsigned char b[24];
    kx::store_i32(b, -70500000, o);
    kx::store_i32(b + 4, 42250000, o);
    kx::store_i32(b + 8, 125, o);
    WorkRec r;
    DecodeXyzInt(b, o, -1, r);
    EXPECT_EQ(r.Lon, -70500000);
    EXPECT_EQ(r.Value, -125);
    kx::store_f64(b, -70.5, o);
    kx::store_f64(b + 8, 42.25, o);
    kx::store_f64(b + 16, -12.5, o);
    DecodeXyzF64(b, o, 1, 10, r);
    EXPECT_EQ(r.Lat, 42250000);
    EXPECT_EQ(r.Value, -125);
  }
}

TEST(Decoders, GridGeometryExact) {
  kx::grid::Grd98Header h;
  h.latDeg = 10;
  // 10° with -30' gives 9.5°, the North of 9500000 micro-degrees asserted below.
  h.latMin = -30;  // minutes carry the sign
  h.lonDeg = 179;
  h.lonMin = 59;
  h.latCellSize = 3;
  h.lonCellSize = 3;
  h.latNumCells = 1201;
  h.lonNumCells = 100;
  const GridGeometry g = GridGeometry::Of(h);
  EXPECT_EQ(g.North, 9500000);
  std::int32_t lat, lon;
  g.CellPosition(1200, 0, lat, lon);
  EXPECT_EQ(lat, 9500000 - 1000000);  // 1200 rows of 3" = 1°, exact
  // Longitude starts at 179°59', and column 99 adds 99 × 3" = 297", which passes 180°.
  g.CellPosition(0, 99, lat, lon);
  EXPECT_LT(lon, 0);  // past 180° wraps west
  // Number type 3 is refused, and a zero column count is refused even once the type is valid
  // again.
  h.numType = 3;
  EXPECT_THROW(CheckGridHeader(h), kg::MyException);
  h.numType = 2;
  h.lonNumCells = 0;
  EXPECT_THROW(CheckGridHeader(h), kg::MyException);
}

// A view 0..1° × 0..1° on a 101 × 101 raster: one pixel per 0.01°.
struct SmallMap {
  // Every pixel starts white, so any drawn pixel can be counted by its value.
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(101 * 101, 0xFFFFFFFFu);
  // Width, height and row stride are all 101.
  RasterView raster{pixels.data(), 101, 101, 101};
  kg::MapGeometry geo;
  // Top is 1°, Bottom 0, Left 0 and Right 1°, in micro-degrees.
  kg::TLatLonLimits view{4, 1000000, 0, 0, 1000000, 0};
  ClassTable classes;
  // Ten classes start at -1000 tenths in steps of 100. Class i paints 0xFF000000 | (i+1), so class
  // 7 shows as 0xFF000008, and no class colour equals white or plain black.
  SmallMap() {
    geo.Setup(view, 0, 101, 101, 0);
    classes.Start = -1000;
    classes.Interval = 100;
    classes.Count = 10;
    for (int i = 0; i < 10; ++i) classes.Pixels[static_cast<std::size_t>(i)] = 0xFF000000u | static_cast<std::uint32_t>(i + 1);
  }
  std::uint32_t At(int x, int y) const {
    // Reads outside the raster return 0, a value no pixel holds, so a probe that lands off the map
    // fails its comparison instead of indexing past the vector.
    if (x < 0 || y < 0 || x >= 101 || y >= 101) return 0;
    return pixels[static_cast<std::size_t>(y * 101 + x)];
  }
  int Count(std::uint32_t px) const { return static_cast<int>(std::count(pixels.begin(), pixels.end(), px)); }
};

// Fills the request fields every PlotData call here needs. The changes pointer keeps its default
// and is set only by callers that use it.
PlotRequest Request(SmallMap& m, const std::string& file, std::uint8_t format, int style) {
  PlotRequest req;
  req.reader.format = format;
  req.reader.file = file;
  req.style = style;
  req.classes = &m.classes;
  req.view = m.view;
  req.geo = &m.geo;
  return req;
}

TEST(PlotData, StylesAndClip) {
  kxfix::TempDir dir;
  const std::string f = dir / "p.b93";
  // Depth 25.0 m → value -250 → class (−250+1000)/100 = 7.
  kxfix::write_file(f, kxfix::b93_bytes({{500000, 500000, 250, 711}}));
  struct Case {
    int style, pixels;
  } cases[] = {{1, 1}, {2, 4}, {3, 9}, {4, 16}, {5, 25}};
  for (const auto& c : cases) {
    SmallMap m;
    PlotPointStore store;
    PlotResult out;
    ChangeTables none;
    PlotRequest req = Request(m, f, fmtB93, c.style);
    req.changes = &none;
    PlotData(req, m.raster, store, out);
    EXPECT_TRUE(out.Error.empty()) << out.Error;
    EXPECT_EQ(m.Count(0xFF000008u), c.pixels) << "style " << c.style;
    EXPECT_EQ(store.PlottedCount, 1);
    EXPECT_EQ(store.Points[0].RecNo, 1);
    // The range is reported in metres: -250 tenths gives -25.
    EXPECT_EQ(out.RangeMin, -25);
    EXPECT_EQ(out.RangeMax, -25);
  }
  // Inclusive clip on the four edges, one outside.
  kxfix::write_file(f, kxfix::b93_bytes({{1000000, 0, 250, 711}, {0, 1000000, 250, 711}, {1000001, 500000, 250, 711}}));
  SmallMap m;
  PlotPointStore store;
  PlotResult out;
  // No changes table is given here.
  PlotData(Request(m, f, fmtB93, 1), m.raster, store, out);
  EXPECT_EQ(store.PlottedCount, 2);
  EXPECT_EQ(m.At(m.geo.LonToX(0), m.geo.LatToY(1000000)), 0xFF000008u);
  EXPECT_EQ(store.Points[1].X, m.geo.LonToX(1000000));  // on the right edge: inside
  EXPECT_EQ(store.Points[0].RecNo, 0);  // reference data: record 0
}

TEST(PlotData, ZeroThreeSixtyViews) {
  kxfix::TempDir dir;
  const std::string f = dir / "w.b93";
  kxfix::write_file(f, kxfix::b93_bytes({{0, -170000000, 10, 711}, {0, 20000000, 10, 711}}));
  // Both views run past 180° (100°–300°, then 100°–410°). The point at -170° must be drawn at
  // 190°, and the one at 20° at 380°, to fall inside.
  for (auto [left, right, keptLon] : {std::tuple{100000000, 300000000, -170000000}, {100000000, 410000000, 20000000}}) {
    std::vector<std::uint32_t> px(400 * 10, 0xFFFFFFFFu);
    RasterView r{px.data(), 400, 10, 400};
    kg::MapGeometry geo;
    // Latitudes span ±1°, so both points at latitude 0 are inside vertically.
    kg::TLatLonLimits view{4, 1000000, -1000000, left, right, 1};
    geo.Setup(view, 0, 400, 10, 0);
    ClassTable classes;
    PlotPointStore store;
    PlotResult out;
    PlotRequest req;
    req.reader.format = fmtB93;
    req.reader.file = f;
    req.style = 1;
    req.classes = &classes;
    req.view = view;
    req.geo = &geo;
    PlotData(req, r, store, out);
    ASSERT_GE(store.PlottedCount, 1);
    bool found = false;
    for (int i = 0; i < store.PlottedCount; ++i)
      if (store.Points[static_cast<std::size_t>(i)].Lon == keptLon) {
        found = true;
        const std::int32_t drawnLon = keptLon < 0 ? keptLon + 360000000 : keptLon + 360000000;
        EXPECT_EQ(store.Points[static_cast<std::size_t>(i)].X, geo.LonToX(drawnLon));
      }
    EXPECT_TRUE(found) << left << ".." << right;
  }
}

TEST(PlotData, FeaturesDeletesAndEdits) {
  kxfix::TempDir dir;
  const std::string f = dir / "e.b93";
  // Record 1 has code 3045 and is the feature left undrawn; records 2 and 3 are depths.
  kxfix::write_file(f, kxfix::b93_bytes({{200000, 200000, 250, 3045}, {500000, 500000, 250, 711}, {800000, 800000, 250, 711}}));
  SmallMap m;
  PlotPointStore store;
  PlotResult out;
  ChangeTables t;
  t.EditCount = 1;
  t.EditTable[0] = TRecordChange{3, "", 800000, 800000, -250, 10711};  // record 3 deleted
  t.NewRecordCount = 1;
  // A new record keyed 2 is placed before input record 2 and is reported with RecNo -2.
  t.NewRecordTable[0] = TRecordChange{2, "", 100000, 100000, -250, 711};
  PlotRequest req = Request(m, f, fmtB93, 1);
  req.changes = &t;
  PlotData(req, m.raster, store, out);
  ASSERT_EQ(store.PlottedCount, 3);  // the feature is off
  EXPECT_EQ(store.Points[0].RecNo, -2);
  EXPECT_EQ(store.Points[1].RecNo, 2);
  EXPECT_EQ(store.Points[2].RecNo, 3);
  EXPECT_EQ(store.Points[2].Code, 10711);
  const int x = m.geo.LonToX(800000), y = m.geo.LatToY(800000);
  // The deleted record is still plotted and marked; the probes sit at offsets around its centre
  // pixel.
  EXPECT_EQ(m.At(x - 3, y - 3), 0xFF000000u);  // thick black cross, arms of 3
  EXPECT_EQ(m.At(x + 4, y + 3), 0xFF000000u);  // two pixels wide
  EXPECT_EQ(out.LastRecNo, 3);
}

TEST(PlotData, ErrorMidFileKeepsDrawing) {
  kxfix::TempDir dir;
  const std::string f = dir / "bad.xyz";
  kxfix::write_file(f, "0.5,0.5,-10\n0.6,0.6,x\n0.7,0.7,-10\n");
  SmallMap m;
  PlotPointStore store;
  PlotResult out;
  PlotRequest req = Request(m, f, fmtXyzText, 1);
  req.reader.valueFactor = 10;
  PlotData(req, m.raster, store, out);
  // Only the first record counts as plotted; the valid third point after the bad line is not, yet
  // the error names record 2.
  EXPECT_EQ(store.PlottedCount, 1);
  EXPECT_NE(out.Error.find("record 2"), std::string::npos) << out.Error;
  // XYZDelim reports the comma code detected while reading.
  EXPECT_EQ(out.XYZDelim, 3);
}

TEST(PlotData, GridNaNCells) {
  kxfix::TempDir dir;
  const std::string f = dir / "g.g98";
  // A 2 × 2 grid starting at 0.5° N with 900" (0.25°) cells, where one cell holds the no-data
  // value -32768.
  kxfix::Grd98Fixture g;
  g.spec.rows = 2;
  g.spec.cols = 2;
  g.spec.latDeg = 0;
  g.spec.latMin = 30;
  g.spec.latCell = 900;
  g.spec.lonCell = 900;
  g.spec.nan = -32768;
  g.cells = {-100, -32768, -200, -300};
  kxfix::write_grd98(f, g);
  kx::RecordFile rf;
  ASSERT_TRUE(rf.open(f, 1));
  kx::ByteOrder order;
  // The header is decoded from the file, and swapped is set when the file's order differs from the
  // host's.
  const auto h = kx::grid::decode_header_detect(rf.data(), rf.size_bytes(), &order);
  ASSERT_TRUE(h);
  for (bool features : {false, true}) {
    SmallMap m;
    PlotPointStore store;
    PlotResult out;
    PlotRequest req = Request(m, f, fmtGrd98, 1);
    req.reader.hdr = *h;
    req.reader.swapped = order != kx::host_order();
    req.features = features;
    PlotData(req, m.raster, store, out);
    EXPECT_TRUE(out.Error.empty()) << out.Error;
    // With features off the no-data cell is skipped; with them on, all four cells count. Either
    // way the range -300..-100 leaves that cell out, and ValueFactor reports 10.
    EXPECT_EQ(store.PlottedCount, features ? 4 : 3);
    EXPECT_EQ(out.ValueFactor, 10);
    EXPECT_EQ(out.RangeMin, -300);
    EXPECT_EQ(out.RangeMax, -100);
  }
}

TEST(EditIndex, MatchesBruteForce) {
  // A fixed seed makes the 50 rounds repeatable. Each has up to 59 edits with keys 0..24.
  std::mt19937 rng(7);
  for (int round = 0; round < 50; ++round) {
    ChangeTables t;
    t.EditCount = static_cast<std::int32_t>(rng() % 60);
    for (int i = 0; i < t.EditCount; ++i) {
      t.EditTable[static_cast<std::size_t>(i)].Key = static_cast<std::int32_t>(rng() % 25);  // 0 = undone; >20 past the end
      t.EditTable[static_cast<std::size_t>(i)].Value = i;
      if (t.EditTable[static_cast<std::size_t>(i)].Key == 0) ++t.EditUndoneCount;
    }
    const std::vector<int> idx = SortedEditIndex(t);
    // The brute-force list walks records 1..30 and collects matching table indexes in table order.
    // SortedEditIndex must therefore sort by key, keep table order among equal keys and drop key
    // 0.
    std::vector<int> brute;
    for (int rec = 1; rec <= 30; ++rec)
      for (int i = 0; i < t.EditCount; ++i)
        if (t.EditTable[static_cast<std::size_t>(i)].Key == rec) brute.push_back(i);
    EXPECT_EQ(idx, brute);
  }
}

TEST(Scan, B93RangeAndErrors) {
  kxfix::TempDir dir;
  // ScopedUi routes this scope's UI calls to the scripted UI, so the expected box below is
  // answered and recorded.
  kg::ScriptedUi ui;
  kg::ScopedUi scope(ui);
  OpenDataState st;
  st.DataFormat = fmtB93;
  st.ChosenFile = dir / "s.b93";
  st.ChosenExt = ".b93";
  // With factor -1, depths 1 and 123 read as -1 and -123 tenths, i.e. -0.1 and -12.3 m. DataMin
  // -13 and DataMax 0 widen that range outward to whole metres, and DataExtent.Top is the largest
  // latitude, 5.
  kxfix::write_file(st.ChosenFile, kxfix::b93_bytes({{1, 2, 1, 711}, {3, 4, 123, 711}, {5, 6, 9, 3045}}));
  ASSERT_TRUE(ScanDataFileOrThrow(st));
  EXPECT_EQ(st.DataMin, -13);
  EXPECT_EQ(st.DataMax, 0);
  EXPECT_EQ(st.PlotTitle1, "s.b93");
  EXPECT_EQ(st.MainValueFactor, -1);
  EXPECT_EQ(st.DatabaseCode, "hydvyx");
  EXPECT_EQ(st.DataExtent.Top, 5);

  OpenDataState f;
  f.DataFormat = fmtB93;
  f.ChosenFile = dir / "f.b93";
  kxfix::write_file(f.ChosenFile, kxfix::b93_bytes({{1, 2, 1, 3045}}));
  // ScanDataFile reports through a box and returns false instead of throwing. Here the only record
  // has code 3045, so no depth is found.
  ui.ExpectBox();
  EXPECT_FALSE(ScanDataFile(f));
  ASSERT_EQ(ui.BoxTexts().size(), 1u);
  EXPECT_EQ(ui.BoxTexts()[0], "ERROR in Input Data File Read\nNo Depth values found in Input File!");

  OpenDataState e;
  e.DataFormat = fmtM93;
  e.ChosenFile = dir / "e.m93";
  // An empty M93 file.
  kxfix::write_file(e.ChosenFile, "");
  try {
    ScanDataFileOrThrow(e);
    FAIL();
  } catch (const kg::MyException& ex) {
    EXPECT_STREQ(ex.what(), "Input File appears to be Empty!");
  }
  OpenDataState a;
  // An MGD77 file is refused by the scan, and the message ends with the file name.
  a.DataFormat = fmtMgd77;
  a.ChosenFile = dir / "x.a77";
  try {
    ScanDataFileOrThrow(a);
    FAIL();
  } catch (const kg::MyException& ex) {
    EXPECT_STREQ(ex.what(), "UnSupported File Type:x.a77");
  }
}

TEST(GridOpen, StateFromHeader) {
  kx::grid::Grd98Header h;
  h.latDeg = 1;
  h.latCellSize = h.lonCellSize = 60;
  h.latNumCells = h.lonNumCells = 10;
  h.precision = 10;
  // With precision 10, min -52345 and max 1234 become -5234 and 123, cut toward zero; latDeg 1
  // gives Top 1000000.
  h.minValue = -52345;
  h.maxValue = 1234;
  OpenDataState st;
  st.DataFormat = fmtGrd98;
  GridOpenState(h, false, "area", st);
  EXPECT_EQ(st.DataMin, -5234);
  EXPECT_EQ(st.DataMax, 123);
  EXPECT_EQ(st.DatabaseCode, "grdvyx");
  EXPECT_EQ(st.DataExtent.Top, 1000000);
  h.precision = 100;
  // Precision 100 is refused.
  EXPECT_THROW(GridOpenState(h, false, "area", st), kg::MyException);
  h.precision = 1;
  // The float type with precision 1 scales the no-data value by ten: -99999 → -999990.
  h.numType = -4;
  h.NaNvalue = -99999;
  GridOpenState(h, false, "area", st);
  EXPECT_EQ(st.NoDataValue, -999990);
}

// Records each hook call by name so the sequence can be compared. Setup returns true so the
// sequence continues past it.
struct FakeHooks : RedrawHooks {
  std::vector<std::string> calls;
  void ChooseCoast() override { calls.push_back("choose"); }
  bool Setup() override {
    calls.push_back("setup");
    return true;
  }
  void Coast() override { calls.push_back("coast"); }
  void PlotReference() override { calls.push_back("ref"); }
  void PlotMain() override { calls.push_back("main"); }
  void Margins() override { calls.push_back("margins"); }
  void Locate() override { calls.push_back("locate"); }
};

TEST(Redraw, Order) {
  kg::ScriptedUi ui;
  kg::ScopedUi scope(ui);
  ViewerDoc doc;
  doc.Data.DataFormat = fmtB93;
  doc.Ref.RefOpen = true;
  FakeHooks h;
  // B93 data with the reference open and a true third argument runs every hook in the listed
  // order.
  EXPECT_TRUE(RedrawSequence(h, doc, true));
  EXPECT_EQ(h.calls, (std::vector<std::string>{"choose", "setup", "coast", "ref", "main", "margins", "locate"}));
  doc.Data.DataFormat = fmtGrd98;
  doc.Ref.RefOpen = false;
  FakeHooks g;
  // Grid data with no reference and a false third argument draws main before the coast, and calls
  // neither ref nor locate.
  EXPECT_TRUE(RedrawSequence(g, doc, false));
  EXPECT_EQ(g.calls, (std::vector<std::string>{"choose", "setup", "main", "coast", "margins"}));
}

TEST(Redraw, PendingQuestions) {
  kg::ScriptedUi ui;
  kg::ScopedUi scope(ui);
  ViewerDoc doc;
  // A pending record save makes RedrawSequence ask kAskSaveRecord before any hook runs.
  doc.Pending.SaveRec = true;
  FakeHooks h;
  // Cancel returns false before any drawing and leaves the question pending.
  ui.ExpectBox(kg::mrCancel);
  EXPECT_FALSE(RedrawSequence(h, doc, false));
  EXPECT_TRUE(h.calls.empty());
  EXPECT_TRUE(doc.Pending.SaveRec);
  ui.ExpectBox(kg::mrYes);  // Yes whose save fails
  // The save seam is replaced by a failing save, then reset to nullptr so later calls use the
  // default path.
  Seams().SaveRecord = [] { return false; };
  EXPECT_FALSE(RedrawSequence(h, doc, false));
  EXPECT_TRUE(doc.Pending.SaveRec);
  Seams().SaveRecord = nullptr;
  // No clears the pending save and lets the redraw go ahead.
  ui.ExpectBox(kg::mrNo);
  EXPECT_TRUE(RedrawSequence(h, doc, false));
  EXPECT_FALSE(doc.Pending.SaveRec);
  EXPECT_EQ(ui.BoxTexts()[0], kAskSaveRecord);
}

}  // namespace
