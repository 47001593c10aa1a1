// The plotter and the scan walk B93 and M93 files in blocks over the mapped
// file; every other format goes record by record through RecordReader::Next.
// These tests hold the block way to the record-by-record one on the same
// files: the same pixels, kept points, range and record number for the
// plotter, the same extent and totals for the scan, over records at the
// edges of the view and of int32, class boundaries, every code kind, both
// byte orders and a partial last record.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "common/core/mapgeometry.hpp"
#include "download_files.hpp"
#include "fixtures.hpp"
#include "support/endian.hpp"
#include "viewer/core/decoders.hpp"
#include "viewer/core/formats.hpp"
#include "viewer/core/plotdata.hpp"

namespace {

using namespace kv;

constexpr std::int32_t kMicro360 = 360000000;

// Gives the byte order opposite to o, so that each file is written once in host order and once
// swapped.
kx::ByteOrder Other(kx::ByteOrder o) {
  return o == kx::ByteOrder::little ? kx::ByteOrder::big : kx::ByteOrder::little;
}

// One survey file: its format, byte order and bytes (a partial record at the
// end when `tail` is set).
struct SurveyFile {
  std::uint8_t format;
  kx::ByteOrder order;
  std::string bytes;
};

// Builds four files from the same points: B93 and M93, each in host and other order. M93 keeps
// only a 16-bit value, so the B93 value is divided by 10 and clamped. For example, INT32_MAX / 10
// = 214748364 becomes 32767.
std::vector<SurveyFile> FilesOf(const std::vector<kxfix::B93Point>& pts, bool tail) {
  std::vector<kxfix::M93Point> m;
  for (const auto& p : pts)
    m.push_back({p.lat, p.lon, static_cast<std::int16_t>(std::clamp(p.value / 10, -32768, 32767))});
  std::vector<SurveyFile> files;
  for (kx::ByteOrder o : {kx::host_order(), Other(kx::host_order())}) {
    files.push_back({fmtB93, o, kxfix::b93_bytes(pts, o)});
    files.push_back({fmtM93, o, kxfix::m93_bytes(m, o)});
  }
  if (tail)
    for (auto& f : files) f.bytes += std::string(f.format == fmtB93 ? 13 : 9, '\x7f');
  return files;
}

// Names a file in failure messages.
std::string Describe(const SurveyFile& f) {
  return std::string(f.format == fmtB93 ? "B93" : "M93") + (f.order == kx::host_order() ? " host order" : " other order");
}

// ---- The plotter ---------------------------------------------------------------

// Records over and around `view`: its four edges and one microdegree past
// them, int32 extremes, positions inside at random, values on and beside
// the class boundaries and at the int32 extremes, every kind of code.
std::vector<kxfix::B93Point> PlotRecords(const kg::TLatLonLimits& view, const ClassTable& c, int n, unsigned seed) {
  // The seed fixes the records, so a failing scene gives the same records on every run.
  std::mt19937 rng(seed);
  auto pick64 = [&](std::int64_t lo, std::int64_t hi) { return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng); };
  // Draws in 64 bits and then clamps, since edges minus 1, plus 1 or shifted by 360° can fall
  // outside int32.
  auto pick = [&](std::int64_t lo, std::int64_t hi) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(pick64(lo, hi), INT32_MIN, INT32_MAX));
  };
  // For a 0..360 view, the left edge is moved 360° west after being raised to at least 0. For
  // example, Left 100000000 gives -260000000. Kind-2 records then take negative longitudes that
  // reach the view only after wrapping.
  const std::int64_t west = view.Is0360 ? std::max<std::int64_t>(view.Left, 0) - kMicro360 : view.Left;
  std::vector<std::int32_t> lats = {view.Bottom, view.Top, view.Bottom - 1, view.Top + 1, INT32_MIN, INT32_MAX};
  std::vector<std::int32_t> lons = {view.Left, view.Right, view.Left - 1, view.Right + 1, INT32_MIN, INT32_MAX};
  if (view.Is0360) {
    // For a 0..360 view, the edges are also written 360° lower, in the -180..180 form, together
    // with points just west of 0° and just east of -180°.
    for (std::int64_t l : {std::int64_t{view.Left} - kMicro360, std::int64_t{view.Right} - kMicro360, std::int64_t{-1}, std::int64_t{-179999999}})
      lons.push_back(static_cast<std::int32_t>(std::clamp<std::int64_t>(l, INT32_MIN, INT32_MAX)));
  }
  std::vector<std::int32_t> values = {INT32_MIN, INT32_MAX, INT32_MIN + 1, 0, -1, 1};
  // The values sit on and one tenth beside the class boundaries, including two classes below the
  // first and several past the last. The stored value is the negation of the class value, since
  // the reader flips the sign (RunContinuesAfterNext expects Value == -p.value). With
  // Classes(-1000, 100, 10), k = 2 and d = 1, v = -799 and 799 is stored.
  for (std::int64_t k : {-2, 0, 1, 2, c.Count - 1, c.Count, c.Count + 3})
    for (std::int64_t d : {-1, 0, 1}) {
      const std::int64_t v = c.Start + k * c.Interval + d;  // the value in tenths
      values.push_back(static_cast<std::int32_t>(std::clamp<std::int64_t>(-v, INT32_MIN, INT32_MAX)));
    }
  const std::int16_t codes[] = {3045, 9711, 9999, 10000, 10711, 0, -5, 32767, -32768};
  std::vector<kxfix::B93Point> pts;
  for (int i = 0; i < n; ++i) {
    kxfix::B93Point p;
    // i % 10 picks the record's kind. Kind 0 takes an edge latitude, kind 1 an edge longitude,
    // kind 2 a longitude from the west-shifted range. Kinds 0..4 take values from the edge list,
    // while the rest draw at random from one interval below the classes to one past them. Kinds 3
    // and 7 take an unusual code; all others take 711.
    const int kind = i % 10;
    p.lat = kind == 0 ? lats[rng() % lats.size()] : pick(view.Bottom, view.Top);
    p.lon = kind == 1 ? lons[rng() % lons.size()] : pick(kind == 2 ? west : view.Left, view.Right);
    p.value = kind < 5 ? values[rng() % values.size()]
                       : static_cast<std::int32_t>(std::clamp<std::int64_t>(
                             -pick64(c.Start - c.Interval, c.Start + (c.Count + 1) * c.Interval), INT32_MIN, INT32_MAX));
    p.code = kind == 3 || kind == 7 ? codes[rng() % std::size(codes)] : 711;
    pts.push_back(p);
  }
  return pts;
}

// Pixels start white and stride may exceed width. Since ExpectSamePlot compares the whole buffer,
// the padding past each row is compared too.
struct Raster {
  int width, height, stride;
  std::vector<std::uint32_t> pixels;
  Raster(int w, int h, int s) : width(w), height(h), stride(s), pixels(static_cast<std::size_t>(s) * h, 0xFFFFFFFFu) {}
  RasterView view() { return RasterView{pixels.data(), width, height, stride}; }
};

// Gives class i the opaque colour 0xFF000000 | (i + 1), so each class draws a distinct pixel.
ClassTable Classes(std::int64_t start, std::int64_t interval, std::int32_t count) {
  ClassTable t;
  t.Start = start;
  t.Interval = interval;
  t.Count = count;
  for (int i = 0; i < count; ++i) t.Pixels[static_cast<std::size_t>(i)] = 0xFF000000u | static_cast<std::uint32_t>(i + 1);
  return t;
}

struct PlotScene {
  const char* name;
  kg::TLatLonLimits view;
  // The clip view and the geometry's view may differ, as in the world-over-a-small-geometry scene.
  kg::TLatLonLimits geoView;  // the view the geometry is set up for
  int width, height, stride;
  ClassTable classes;
  bool features;
  bool main;  // with pending changes
  int records;
};

// Draws `file` both ways with every style and compares everything.
void ExpectSamePlot(const PlotScene& s, const std::string& file, const SurveyFile& f, const ChangeTables* changes) {
  kg::MapGeometry geo;
  // The geometry is set up once per scene from geoView and the raster size, and then shared by
  // both draws of every style.
  geo.Setup(s.geoView, 0, s.width, s.height, 0);
  for (int style : {1, 2, 3, 4, 5, 7, 8, 10, 0}) {
    Raster a(s.width, s.height, s.stride), b(s.width, s.height, s.stride);
    PlotPointStore sa, sb;
    PlotResult oa, ob;
    PlotRequest req;
    req.reader.format = f.format;
    req.reader.file = file;
    req.reader.swapped = f.order != kx::host_order();
    req.style = style;
    req.classes = &s.classes;
    req.features = s.features;
    req.view = s.view;
    req.geo = &geo;
    req.changes = changes;
    // Both draws use the same request except recordByRecord. Each has its own raster, point store
    // and result, so nothing from the first draw reaches the second.
    PlotData(req, a.view(), sa, oa);
    req.recordByRecord = true;
    PlotData(req, b.view(), sb, ob);
    const std::string where = std::string(s.name) + ", " + Describe(f) + ", style " + std::to_string(style);
    // ASSERT stops this call at the first style whose block draw reports an error, before any
    // pixels are compared.
    ASSERT_TRUE(oa.Error.empty()) << where << ": " << oa.Error;
    EXPECT_EQ(ob.Error, oa.Error) << where;
    EXPECT_TRUE(a.pixels == b.pixels) << where;
    EXPECT_EQ(sa.PlottedCount, sb.PlottedCount) << where;
    EXPECT_EQ(oa.LastRecNo, ob.LastRecNo) << where;
    EXPECT_EQ(oa.HasRange, ob.HasRange) << where;
    EXPECT_EQ(oa.RangeMin, ob.RangeMin) << where;
    EXPECT_EQ(oa.RangeMax, ob.RangeMax) << where;
    // PlottedCount counts every drawn point, but only the first kMaxPlotPoints are stored, so only
    // those are compared field by field.
    const int kept = std::min(sa.PlottedCount, kMaxPlotPoints);
    for (int i = 0; i < kept; ++i) {
      const TPlotPoint &p = sa.Points[static_cast<std::size_t>(i)], &q = sb.Points[static_cast<std::size_t>(i)];
      ASSERT_TRUE(p.Label == q.Label && p.RecNo == q.RecNo && p.Lat == q.Lat && p.Lon == q.Lon && p.X == q.X &&
                  p.Y == q.Y && p.Value == q.Value && p.Code == q.Code)
          << where << ", point " << i << ": record " << p.RecNo << " against " << q.RecNo;
    }
  }
}

TEST(PlotFastPath, SameAsRecordByRecord) {
  // Read as Kind, Top, Bottom, Left, Right, Is0360, the order the scan test prints them in, this
  // box spans 0..1° of latitude and of longitude.
  const kg::TLatLonLimits box{4, 1000000, 0, 0, 1000000, 0};
  const kg::TLatLonLimits east{4, 10000000, -10000000, 100000000, 300000000, 1};   // across 180°
  const kg::TLatLonLimits wide{4, 10000000, -10000000, 100000000, 410000000, 1};   // more than 360°
  const kg::TLatLonLimits world{4, 90000000, -90000000, -180000000, 180000000, 0};
  // Strides of 64 and 128 leave padding past the row, while 61 and 90 leave none.
  const PlotScene scenes[] = {
      {"box", box, box, 61, 43, 64, Classes(-1000, 100, 10), true, false, 3000},
      {"box without features", box, box, 61, 43, 61, Classes(-1000, 100, 10), false, false, 3000},
      {"across 180", east, east, 90, 20, 90, Classes(-1000, 100, 10), true, false, 3000},
      {"wide", wide, wide, 120, 20, 128, Classes(-1000, 100, 10), true, false, 3000},
      {"interval 3, 160 classes", box, box, 61, 43, 64, Classes(-240, 3, 160), true, false, 3000},
      {"interval 2^31-1", box, box, 61, 43, 64, Classes(INT32_MIN, INT32_MAX, 2), true, false, 3000},
      {"interval 1 (no fast classes)", box, box, 61, 43, 64, Classes(-20, 1, 40), true, false, 3000},
      {"start below int32", box, box, 61, 43, 64, Classes(-5000000000, 1000, 44), true, false, 3000},
      {"huge interval (no fast classes)", box, box, 61, 43, 64, Classes(0, 5000000000, 3), true, false, 3000},
      // The geometry's view is a small box but the clip the whole world:
      // pixels far beyond the raster, saturated by the transforms.
      {"world over a small geometry", world, box, 61, 43, 64, Classes(-1000, 100, 10), true, false, 3000},
      {"tiny raster", box, box, 4, 3, 4, Classes(-1000, 100, 10), true, false, 500},
      {"pending changes", box, box, 61, 43, 64, Classes(-1000, 100, 10), true, true, 3000},
      // More drawn points than are kept: the last kept one falls inside a block.
      {"past the kept points", box, box, 61, 43, 64, Classes(-1000, 100, 10), true, true, 12500},
  };
  kxfix::TempDir dir;
  // Each scene gets the next seed, so the scenes draw different records.
  unsigned seed = 7;
  for (const PlotScene& s : scenes) {
    const auto pts = PlotRecords(s.view, s.classes, s.records, seed++);
    ChangeTables changes;
    // Only scenes marked as having pending changes pass change tables. Their edits include record
    // 0 and last + 5, which are not in the file.
    if (s.main) {
      // Edits at the first, a middle, the last and a missing record, two of
      // one record (the later wins), a label, one undone; new records.
      const std::int32_t last = static_cast<std::int32_t>(pts.size());
      const TRecordChange edits[] = {{1, "", 500000, 500000, -300, 711},
                                     {last / 2, "EDITED-LONG-LABEL", 400000, 600000, -450, 711},
                                     {last / 2, "", 410000, 610000, -460, 711},
                                     {last / 3, "", 200000, 200000, -250, 10711},
                                     {last, "", 999999, 1, INT32_MAX, 711},
                                     {last + 5, "", 500000, 500000, -300, 711},
                                     {0, "", 100000, 100000, -100, 711},
                                     {1025, "", 300000, 300000, -700, 3045}};
      // EditCount is raised as each edit is stored, so it ends at 8.
      for (const auto& e : edits) changes.EditTable[static_cast<std::size_t>(changes.EditCount++)] = e;
      changes.EditUndoneCount = 1;
      changes.NewRecordTable[0] = {2, "NEW", 700000, 700000, -500, 711};
      changes.NewRecordTable[1] = {0, "", 700000, 700000, -500, 711};
      changes.NewRecordCount = 2;
      changes.NewUndoneCount = 1;
    }
    // Each scene is drawn without and with a partial last record, over all four files, rewriting
    // one path each time.
    for (bool tail : {false, true})
      for (const SurveyFile& f : FilesOf(pts, tail)) {
        const std::string file = dir / "fast.dat";
        kxfix::write_file(file, f.bytes);
        ExpectSamePlot(s, file, f, s.main ? &changes : nullptr);
      }
  }
}

// The block way draws the feature shapes and the truncated styles itself:
// compare the styles the value style cannot reach (features, deletes) at
// every position around the raster's edges.
TEST(PlotFastPath, ShapesAtTheEdges) {
  // An 11×9 raster over the 1° box, with records every 0.1° from edge to edge, so shapes near
  // every border get clipped.
  const kg::TLatLonLimits box{4, 1000000, 0, 0, 1000000, 0};
  kg::MapGeometry geo;
  geo.Setup(box, 0, 11, 9, 0);
  std::vector<kxfix::B93Point> pts;
  const std::int16_t codes[] = {711, 3045, 9711, 10711};
  for (int y = 0; y <= 10; ++y)
    for (int x = 0; x <= 10; ++x)
      for (std::int16_t code : codes) pts.push_back({y * 100000, x * 100000, -(x * 10 + y), code});
  kxfix::TempDir dir;
  const std::string file = dir / "edges.b93";
  // The record count is unused here, and stride 12 leaves one padding pixel per row.
  const PlotScene s{"edges", box, box, 11, 9, 12, Classes(-100, 10, 12), true, false, 0};
  for (const SurveyFile& f : FilesOf(pts, false)) {
    kxfix::write_file(file, f.bytes);
    ExpectSamePlot(s, file, f, nullptr);
  }
}

// ---- The scan -------------------------------------------------------------------

struct ScanCase {
  const char* name;
  std::vector<std::int32_t> lons;  // one record per longitude, in turn
  kg::TLatLonLimits start;         // the extent before the pass
  bool grow;
};

// Gives n longitudes drawn uniformly from lo..hi with a fixed seed.
std::vector<std::int32_t> Span(int n, std::int32_t lo, std::int32_t hi, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<std::int32_t> d(lo, hi);
  std::vector<std::int32_t> v(static_cast<std::size_t>(n));
  for (auto& x : v) x = d(rng);
  return v;
}

std::vector<std::int32_t> Join(std::initializer_list<std::vector<std::int32_t>> parts) {
  std::vector<std::int32_t> v;
  for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
  return v;
}

TEST(ScanFastPath, SameAsRecordByRecord) {
  // A value-initialised extent, which the pass grows from scratch.
  const kg::TLatLonLimits fresh{};
  // westBox spans 170..175° in -180..180 form, and eastBox spans 170..190° in 0..360 form.
  const kg::TLatLonLimits westBox{1, 1000000, -1000000, 170000000, 175000000, 0};
  const kg::TLatLonLimits eastBox{1, 1000000, -1000000, 170000000, 190000000, 1};
  // A 0..360 box east of 0° only: its longitudes west of 0° lie far east.
  const kg::TLatLonLimits eastOnly{1, 1000000, -1000000, 10000000, 100000000, 1};
  const ScanCase cases[] = {
      {"one box", Span(9000, -71000000, -70000000, 1), fresh, true},
      {"across 180 between blocks",
       Join({Span(5000, 179000000, 179900000, 2), Span(5000, -179900000, -179000000, 3)}), fresh, true},
      {"across 180 inside a block", Span(9000, 179500000, 180500000, 4), fresh, true},
      {"across 0", Span(9000, -1000000, 1000000, 5), fresh, true},
      {"across 180 then 0",
       Join({Span(4100, 179000000, 179900000, 6), Span(4100, -179900000, -179000000, 7), Span(4100, -500, 500, 8),
             Span(3000, 10, 20, 9)}),
       fresh, true},
      {"across 0 then 180",
       Join({Span(4100, -1000, 1000, 10), Span(4100, 100000000, 179000000, 11), Span(4100, -179000000, -170000000, 12)}),
       fresh, true},
      {"int32 extremes", Join({Span(5000, INT32_MIN, INT32_MAX, 13), {INT32_MIN, INT32_MAX, 0}}), fresh, true},
      {"from a box", Span(9000, 160000000, 178000000, 14), westBox, true},
      {"from a 0..360 box", Join({Span(5000, -179000000, -175000000, 15), Span(5000, 0, 10000000, 16)}), eastBox, true},
      {"from a 0..360 box east of 0", Span(9000, -60000000, -50000000, 18), eastOnly, true},
      {"extent kept", Span(9000, -179000000, 179000000, 17), westBox, false},
  };
  kxfix::TempDir dir;
  const std::string file = dir / "scan.dat";
  for (const ScanCase& c : cases) {
    // The same seed for every case, so latitudes, values and codes differ between cases only
    // through the longitudes.
    std::mt19937 rng(99);
    std::vector<kxfix::B93Point> pts;
    for (std::size_t i = 0; i < c.lons.size(); ++i) {
      kxfix::B93Point p;
      // Every 4097th record has an int32-extreme latitude, alternating from INT32_MIN at record 0
      // to INT32_MAX at 4097. The rest lie within ±90°.
      p.lat = i % 4097 == 0 ? (i % 2 ? INT32_MAX : INT32_MIN) : static_cast<std::int32_t>(rng() % 180000001) - 90000000;
      p.lon = c.lons[i];
      // Every 1000th value is INT32_MIN.
      p.value = i % 1000 == 0 ? INT32_MIN : static_cast<std::int32_t>(rng() % 200001) - 100000;
      p.code = i % 7 == 3 ? 3045 : 711;
      pts.push_back(p);
    }
    for (bool tail : {false, true})
      for (const SurveyFile& f : FilesOf(pts, tail)) {
        kxfix::write_file(file, f.bytes);
        ReaderSpec spec;
        spec.format = f.format;
        spec.file = file;
        spec.swapped = f.order != kx::host_order();
        // Both passes start from the case's extent. The trailing true on the second ScanRecords
        // selects the record-by-record walk.
        kg::TLatLonLimits ea = c.start, eb = c.start;
        ScanTotals ta, tb;
        RecordReader ra, rb;
        ra.Open(spec);
        rb.Open(spec);
        ScanRecords(ra, c.grow, ea, ta);
        ScanRecords(rb, c.grow, eb, tb, true);
        const std::string where = std::string(c.name) + ", " + Describe(f) + (tail ? ", partial last record" : "");
        // The count must equal the number of whole records, so the partial tail is never counted.
        EXPECT_EQ(ta.Count, static_cast<std::int64_t>(pts.size())) << where;
        EXPECT_EQ(ta.Count, tb.Count) << where;
        EXPECT_EQ(ta.Lo, tb.Lo) << where;
        EXPECT_EQ(ta.Hi, tb.Hi) << where;
        // Both readers must also stop at the same record number.
        EXPECT_EQ(ra.RecNo(), rb.RecNo()) << where;
        EXPECT_TRUE(ea.Kind == eb.Kind && ea.Top == eb.Top && ea.Bottom == eb.Bottom && ea.Left == eb.Left &&
                    ea.Right == eb.Right && ea.Is0360 == eb.Is0360)
            << where << ": " << int(ea.Kind) << " " << ea.Top << " " << ea.Bottom << " " << ea.Left << " "
            << ea.Right << " " << int(ea.Is0360) << " against " << int(eb.Kind) << " " << eb.Top << " "
            << eb.Bottom << " " << eb.Left << " " << eb.Right << " " << int(eb.Is0360);
      }
  }
}

// A run hands over exactly the records Next gives, from where Next stopped.
TEST(ScanFastPath, RunContinuesAfterNext) {
  kxfix::TempDir dir;
  const std::string file = dir / "run.b93";
  std::vector<kxfix::B93Point> pts;
  // Record i has latitude i, longitude -i and value 3i, and odd records take code 711, even ones
  // 3045.
  for (int i = 0; i < 50; ++i) pts.push_back({i, -i, i * 3, static_cast<std::int16_t>(i % 2 ? 711 : 3045)});
  kxfix::write_file(file, kxfix::b93_bytes(pts) + "\x01\x02\x03");
  ReaderSpec spec;
  spec.format = fmtB93;
  spec.file = file;
  RecordReader r;
  r.Open(spec);
  WorkRec w;
  // Next consumes records 1..20, so the run must start at record 21.
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(r.Next(w));
  std::vector<std::int64_t> numbers;
  ASSERT_TRUE(r.TakeSurveyRun([&](const auto& run) {
    for (std::int64_t i = 0; i < run.Count; ++i) {
      WorkRec x;
      run.Get(i, x);
      // FirstRecNo counts from 1, so record FirstRecNo + i sits at index FirstRecNo + i - 1.
      const auto& p = pts[static_cast<std::size_t>(run.FirstRecNo + i - 1)];
      EXPECT_EQ(x.Lat, p.lat);
      EXPECT_EQ(x.Value, -p.value);
      EXPECT_EQ(x.Code, p.code);
      numbers.push_back(run.FirstRecNo + i);
    }
  }));
  ASSERT_EQ(numbers.size(), 30u);
  EXPECT_EQ(numbers.front(), 21);
  // The run consumes every remaining whole record: RecNo reaches 50 and Next has nothing left.
  EXPECT_EQ(r.RecNo(), 50);
  EXPECT_FALSE(r.Next(w));
  bool called = false;
  // With no records left, TakeSurveyRun still returns true but never calls back.
  EXPECT_TRUE(r.TakeSurveyRun([&](const auto&) { called = true; }));
  EXPECT_FALSE(called);  // nothing left

  kxfix::write_file(dir / "t.xyz", "1 2 3\n");
  spec.format = fmtXyzText;
  spec.file = dir / "t.xyz";
  RecordReader t;
  t.Open(spec);
  // A text format has no survey run: TakeSurveyRun returns false without calling back, and the
  // reader's position is untouched.
  EXPECT_FALSE(t.TakeSurveyRun([&](const auto&) { called = true; }));
  EXPECT_FALSE(called);
  EXPECT_TRUE(t.Next(w));  // nothing was read
}

}  // namespace
