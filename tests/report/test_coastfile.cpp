/*
 * Tests of the coastline reader and its helpers. CoastFile opens a b00 file: entry() decodes a
 * segment entry by index, and points() reads that segment's points, refusing ranges that fall
 * outside the file. CoastWriter writes points as vct00 or ungenerate text and folds longitudes
 * above 180. It takes degrees through point() or integer millionths through put(). CoastWalker
 * decides from inside/outside steps and pens which points get written. walk_segment and
 * walk_segment_micro drive a walker over one segment's points, with a resolution filter and an
 * optional shift of negative longitudes. Every file read here is built by kxfix::write_b00, so
 * each test controls the bytes the reader sees.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "coast_b00.hpp"
#include "fixtures.hpp"
#include "report/coastfile.hpp"

namespace {

using kxfix::B00Point;
using kxfix::B00Segment;

TEST(CoastFile, DecodesUnalignedEntryFieldsAndPoints) {
  kxfix::TempDir t;
  // Coordinates are integer millionths of a degree; the walk tests below see 175000000 as 175.0.
  // The values sit near the ends of their ranges and the pens all differ, so a field read from the
  // wrong offset would show.
  B00Segment s{{{-12345678, -170123456, 0}, {-12000001, 179999999, 30030}, {-11000000, -100, 300}}};
  s.linetype = 7;
  kxfix::write_b00(t / "c.b00", {s});
  kx::CoastFile f;
  ASSERT_TRUE(f.open(t / "c.b00"));
  kx::CoastEntry e;
  ASSERT_EQ(f.entry(0, e), kx::CoastStatus::ok);
  EXPECT_EQ(e.locblock, 9);  // two entries of four units each, then the points
  EXPECT_EQ(e.numpts, 3);
  EXPECT_EQ(e.linetype, 7);
  // The expected bounds are the extremes of the three points: top -11000000 is the largest
  // latitude and bot -12345678 the smallest, left -170123456 the smallest longitude and right
  // 179999999 the largest.
  EXPECT_EQ(e.blocknum, 1);
  EXPECT_EQ(e.top, -11000000);
  EXPECT_EQ(e.bot, -12345678);
  EXPECT_EQ(e.left, -170123456);
  EXPECT_EQ(e.right, 179999999);
  kx::CoastPoints pts;
  ASSERT_EQ(f.points(e, pts), kx::CoastStatus::ok);
  ASSERT_EQ(pts.size(), 3);
  EXPECT_EQ(pts[0].lat, -12345678);
  EXPECT_EQ(pts[0].lon, -170123456);
  EXPECT_EQ(pts[1].pencode, 30030);
  EXPECT_EQ(pts[2].lon, -100);
  EXPECT_EQ(pts[2].pencode, 300);
  // Entry 1 is the entry after the only segment. Both end tests report it, and this is what loops
  // over entries stop on.
  ASSERT_EQ(f.entry(1, e), kx::CoastStatus::ok);
  EXPECT_TRUE(kx::ends_by_count(e));
  EXPECT_TRUE(kx::ends_by_type(e));
  // Index 2 lies past both entries and -1 before the first; entry() reports both as unreadable.
  EXPECT_EQ(f.entry(2, e), kx::CoastStatus::entry_unreadable);
  EXPECT_EQ(f.entry(-1, e), kx::CoastStatus::entry_unreadable);
}

TEST(CoastFile, ReadsEitherByteOrderWhenTold) {
  kxfix::TempDir t;
  kxfix::B00Options o;
  o.order = kx::ByteOrder::big;
  kxfix::write_b00(t / "c.b00", {B00Segment{{{1000000, -2000000, 0}, {1500000, -2500000, 258}}}}, o);
  // The byte order is given to the constructor to match the writer's option. Pencode 258 has
  // different high and low bytes, so a swapped read would not give it back.
  kx::CoastFile f(kx::ByteOrder::big);
  ASSERT_TRUE(f.open(t / "c.b00"));
  kx::CoastEntry e;
  ASSERT_EQ(f.entry(0, e), kx::CoastStatus::ok);
  kx::CoastPoints pts;
  ASSERT_EQ(f.points(e, pts), kx::CoastStatus::ok);
  EXPECT_EQ(pts[1].lon, -2500000);
  EXPECT_EQ(pts[1].pencode, 258);
}

TEST(CoastFile, ImpossiblePointRangesAreRefused) {
  kxfix::TempDir t;
  std::vector<B00Point> three{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
  struct Case {
    const char* name;
    std::optional<std::int32_t> locblock, numpts;
    kx::CoastStatus want;
  };
  // Worked sizes: the file holds two entries of four 10-byte units plus three points of one unit
  // each, 110 bytes. Unit 10 with two points spans bytes 90 to 110 and ends exactly at the end.
  // The written unit 9 with four points would need 120 bytes, and unit 13 starts at byte 120 even
  // with no points. The huge values make (locblock-1)*10 or numpts*10 exceed 32 bits, and they are
  // still refused.
  const Case cases[] = {
      {"as written", {}, {}, kx::CoastStatus::ok},
      {"negative count", {}, -1, kx::CoastStatus::points_outside},
      {"unit zero", 0, {}, kx::CoastStatus::points_outside},
      {"negative unit", -5, {}, kx::CoastStatus::points_outside},
      {"one point too many", {}, 4, kx::CoastStatus::points_outside},
      {"last point exactly at the end", 10, 2, kx::CoastStatus::ok},
      {"first unit past the end", 13, 0, kx::CoastStatus::points_outside},
      {"huge unit", 2147483647, 1, kx::CoastStatus::points_outside},
      {"huge count", {}, 2147483647, kx::CoastStatus::points_outside},
  };
  for (const auto& c : cases) {
    // Each case starts from the same three points. An empty optional leaves the field as write_b00
    // computes it; a value replaces what the entry stores.
    B00Segment s{three};
    s.locblock = c.locblock;
    s.numpts = c.numpts;
    kxfix::write_b00(t / "c.b00", {s});
    kx::CoastFile f;
    ASSERT_TRUE(f.open(t / "c.b00"));
    kx::CoastEntry e;
    ASSERT_EQ(f.entry(0, e), kx::CoastStatus::ok);
    kx::CoastPoints pts;
    EXPECT_EQ(f.points(e, pts), c.want) << c.name;
    // The same verdict from the file size alone, for readers that do not map.
    std::uint64_t at = 0, len = 0;
    // coast_points_extent finds the byte offset and length of the points from the entry and the
    // file size alone, and must agree with points() on every case.
    EXPECT_EQ(kx::coast_points_extent(e, f.size_bytes(), at, len), c.want) << c.name;
    if (c.want == kx::CoastStatus::ok) {
      // Units count from 1, so the offset is (locblock-1)*10, and the length is ten bytes per
      // point: for unit 10 and two points, 90 and 20.
      EXPECT_EQ(at, (static_cast<std::uint64_t>(e.locblock) - 1) * 10) << c.name;
      EXPECT_EQ(len, static_cast<std::uint64_t>(e.numpts) * 10) << c.name;
    }
  }
}

TEST(CoastFile, NamesAndFormats) {
  EXPECT_EQ(kx::resolution_name(5), "Medium");
  EXPECT_EQ(kx::resolution_name(13), "Crude");
  EXPECT_EQ(kx::resolution_name(4), "");
  EXPECT_EQ(kx::coast_file_title("wvs1mres.b00"), "World Vector Shoreline");
  EXPECT_EQ(kx::coast_file_title("xhoconus.b00"), "XHO U.S. Shoreline");
  // kCoastAllPen passes at every divisor in kCoastResolutions, while other pens depend on the
  // divisor: 0 passes 13, and 10 does not pass 3.
  for (const auto& r : kx::kCoastResolutions) EXPECT_TRUE(kx::pen_in_resolution(kx::kCoastAllPen, r.divisor));
  EXPECT_TRUE(kx::pen_in_resolution(0, 13));
  EXPECT_FALSE(kx::pen_in_resolution(10, 3));
  // The format name is matched case-sensitively, so "dfgen" gives no format.
  EXPECT_EQ(kx::coast_format("dfA00"), kx::CoastFormat::a00);
  EXPECT_EQ(kx::coast_format("dfGEN"), kx::CoastFormat::gen);
  EXPECT_FALSE(kx::coast_format("dfgen"));
}

TEST(CoastWriter, Vct00LinesFoldLongitudesAbove180) {
  // A vct00 line is longitude, latitude and pen, in fields of 11, 11 and 6 characters with six
  // decimals; the padding is the only separator.
  kx::CoastWriter w(kx::CoastFormat::a00);
  std::string out;
  double lon = -77.123456;
  w.point(out, 39.5, lon, 0);
  // 185.25 lies above 180 and is written as 185.25 - 360 = -174.75. The longitude is taken by
  // reference, so the caller sees the folded value.
  lon = 185.25;
  w.point(out, -0.000001, lon, 30030);
  EXPECT_DOUBLE_EQ(lon, -174.75);  // the caller keeps the folded value
  // Exactly 180 is not folded; only longitudes above 180 are.
  lon = 180.0;
  w.point(out, 90.0, lon, -7);
  // finish adds nothing to a vct00 stream, so the output ends with the last point.
  w.finish(out);
  EXPECT_EQ(out,
            " -77.123456  39.500000     0\n"
            "-174.750000  -0.000001 30030\n"
            " 180.000000  90.000000    -7\n");
}

TEST(CoastWriter, UngenerateSegmentsOpenAtPenZero) {
  // In ungenerate output each segment is a number line, then "lon, lat" lines, then END. A point
  // with pen 0 closes the open segment and opens the next one.
  kx::CoastWriter w(kx::CoastFormat::gen);
  std::string out;
  double lon = 1.5;
  w.point(out, 2.5, lon, 0);
  lon = 1.75;
  w.point(out, 2.25, lon, 5);
  // Eleven more pen-0 points each open a new segment, numbered 2 to 12, so segments() reports 12.
  for (int i = 0; i < 11; ++i) {
    lon = -3.0;
    w.point(out, -4.0, lon, 0);
  }
  w.finish(out);
  EXPECT_EQ(w.segments(), 12);
  std::string want = " 1\n   1.500000,  2.500000\n   1.750000,  2.250000\n";
  // The segment number follows one space even with two digits (" 10"), not a fixed-width field.
  for (int i = 2; i <= 12; ++i) want += "END\n " + std::to_string(i) + "\n  -3.000000, -4.000000\n";
  // finish closes the last segment with END and the whole file with a second END.
  want += "END\nEND\n";
  EXPECT_EQ(out, want);

  // With no points at all, finish still writes both END lines.
  kx::CoastWriter empty(kx::CoastFormat::gen);
  std::string e;
  empty.finish(e);
  EXPECT_EQ(e, "END\nEND\n");

  // Passing false drops the space before the segment number; the longitude 190 is still folded to
  // -170.
  kx::CoastWriter bare(kx::CoastFormat::gen, false);
  std::string b;
  lon = 190.0;
  bare.point(b, 0.0, lon, 0);
  EXPECT_EQ(b, "1\n-170.000000,  0.000000\n");
}

// Feeds (inside, pen) steps with the step's index as latitude; returns the
// writes as (index, pen).
using Writes = std::vector<std::pair<int, int>>;
struct StepIn {
  bool inside;
  int pen;
};
Writes walk(kx::CoastWalker& w, const std::vector<StepIn>& steps, int first = 0) {
  Writes out;
  int i = first;
  for (const auto& s : steps) {
    // The longitude is always 0.0 and the callback ignores it, so only latitudes (the step
    // indices) and pens are compared.
    w.step(i, 0.0, s.pen, s.inside,
           [&](double lat, double&, int pen) { out.emplace_back(static_cast<int>(lat), pen); });
    ++i;
  }
  return out;
}

TEST(CoastWalker, PenRules) {
  constexpr bool I = true, O = false;
  struct Case {
    const char* name;
    std::vector<StepIn> steps;
    Writes want;
    int state;
  };
  // Pen 0 marks a start and any other pen a draw. state() holds the last pen written, 0 after an
  // inside start that wrote nothing, -1 after an outside start or an outside-to-outside draw, and
  // -30030 after an exit. A start is written only when a draw follows it, and an exit writes the
  // outside point with pen 30030. A re-entry right after an exit writes the inside point alone. A
  // first draw with no previous point is kept like a start and written with pen 0 when the next
  // draw comes.
  const Case cases[] = {
      {"inside draw after an unwritten start", {{I, 0}, {I, 5}}, {{0, 0}, {1, 5}}, 5},
      {"inside draw after an inside draw", {{I, 0}, {I, 5}, {I, 7}}, {{0, 0}, {1, 5}, {2, 7}}, 7},
      {"entry: the outside point starts the line", {{O, 0}, {I, 5}}, {{0, 0}, {1, 5}}, 5},
      {"entry after outside draws", {{O, 0}, {O, 3}, {I, 5}}, {{1, 0}, {2, 5}}, 5},
      {"re-entry right after an exit writes only the point",
       {{I, 0}, {I, 5}, {O, 5}, {I, 5}},
       {{0, 0}, {1, 5}, {2, 30030}, {3, 5}},
       5},
      {"inside start", {{I, 0}}, {}, 0},
      {"inside start after an inside draw", {{I, 0}, {I, 5}, {I, 0}}, {{0, 0}, {1, 5}}, 0},
      {"outside start", {{I, 0}, {I, 5}, {O, 0}}, {{0, 0}, {1, 5}}, -1},
      {"exit right after a start", {{I, 0}, {O, 5}}, {{0, 0}, {1, 30030}}, -30030},
      {"exit after a draw", {{I, 0}, {I, 5}, {O, 5}}, {{0, 0}, {1, 5}, {2, 30030}}, -30030},
      {"outside draw after outside", {{O, 0}, {O, 5}}, {}, -1},
      {"outside draw after an exit", {{I, 0}, {I, 5}, {O, 5}, {O, 5}}, {{0, 0}, {1, 5}, {2, 30030}}, -1},
      {"a start followed by another start", {{I, 0}, {I, 0}, {I, 5}}, {{1, 0}, {2, 5}}, 5},
      {"inside point coded 30030", {{I, 0}, {I, 30030}}, {{0, 0}, {1, 30030}}, 30030},
      {"first draw with no previous point", {{I, 5}, {I, 6}}, {{0, 0}, {1, 6}}, 6},
  };
  for (const auto& c : cases) {
    // Each case needs a fresh walker, because its state and previous point carry over between
    // steps, as the next test shows.
    kx::CoastWalker w;
    EXPECT_EQ(walk(w, c.steps), c.want) << c.name;
    EXPECT_EQ(w.state(), c.state) << c.name;
  }
}

TEST(CoastWalker, StateAndPreviousPointCarryAcrossSegments) {
  kx::CoastWalker w;
  // The first segment ends outside after a start; the second begins with an
  // inside draw, which continues from the first segment's last point.
  EXPECT_EQ(walk(w, {{false, 0}}, 0), Writes{});
  // The first call leaves state -1 and keeps the outside start at latitude 0. The inside draw at
  // latitude 10 then writes that point with pen 0 before itself.
  EXPECT_EQ(walk(w, {{true, 5}}, 10), (Writes{{0, 0}, {10, 5}}));
}

// Opens a coastline file and locates the points of its first segment.
void first_segment(kx::CoastFile& f, const std::string& path, kx::CoastPoints& pts) {
  ASSERT_TRUE(f.open(path));
  kx::CoastEntry e;
  ASSERT_EQ(f.entry(0, e), kx::CoastStatus::ok);
  ASSERT_EQ(f.points(e, pts), kx::CoastStatus::ok);
}

TEST(CoastWalker, FilteredPointsNeitherBecomePreviousNorChangeState) {
  kxfix::TempDir t;
  // outside start, outside draw of another resolution, inside draw: the point
  // written with pen 0 is the kept outside start.
  kxfix::write_b00(t / "c.b00", {B00Segment{{{0, 50000000, 0}, {1000000, 50000000, 3}, {2000000, 0, 5}}}});
  kx::CoastFile f;
  kx::CoastPoints pts;
  ASSERT_NO_FATAL_FAILURE(first_segment(f, t / "c.b00", pts));
  kx::CoastWalker w;
  Writes out;
  // Divisor 5 drops the point with pen 3, and lon<10 puts only the last point inside. On entry the
  // walker writes the kept start at latitude 0 with pen 0, not the filtered point at latitude 1.
  kx::walk_segment(
      pts, 5, false, w, [](double, double lon) { return lon < 10.0; },
      [&](double lat, double&, int pen) { out.emplace_back(static_cast<int>(lat + 0.5), pen); });
  EXPECT_EQ(out, (Writes{{0, 0}, {2, 5}}));
}

TEST(CoastWalker, WalkShiftsNegativeLongitudesAndKeepsTheFold) {
  kxfix::TempDir t;
  kxfix::write_b00(t / "c.b00", {B00Segment{{{0, 175000000, 0}, {0, -175000000, 5}, {0, -165000000, 5}}}});
  kx::CoastFile f;
  kx::CoastPoints pts;
  ASSERT_NO_FATAL_FAILURE(first_segment(f, t / "c.b00", pts));
  kx::CoastWalker w;
  std::vector<double> seen, written;
  // With shift true, 360 is added to each negative longitude before the inside test: -175 becomes
  // 185 and -165 becomes 195. The predicate sees 175, 185 and 195, and 195 fails lon<190.
  kx::walk_segment(
      pts, 1, true, w,
      [&](double, double lon) {
        seen.push_back(lon);
        return lon < 190.0;
      },
      [&](double, double& lon, int) {
        if (lon > 180.0) lon -= 360.0;
        written.push_back(lon);
      });
  EXPECT_EQ(seen, (std::vector<double>{175.0, 185.0, 195.0}));
  EXPECT_EQ(written, (std::vector<double>{175.0, -175.0, -165.0}));
}


// put() builds the fields from the integers; point() formats the degrees
// through the general formatter. Every combination of edge positions and pens
// must give the same bytes and the same folded longitude in both formats.
TEST(CoastWriter, IntegerLinesMatchTheGeneralFormatter) {
  // Positions in millionths cover digit-count boundaries, values around ±90, ±180 and 360 where
  // folding begins or repeats, fields that only just fit, and values beyond 32 bits. Each is used
  // both as a latitude and as a longitude.
  const std::int64_t positions[] = {
      0, 1, -1, 5, -500000, 999999, -999999, 1000000, -1000000, 1000001, -1000001, 12345678, -12345678,
      89999999, 90000000, -90000000, 99999999, -99999999,  // the last latitudes with 2 integer digits
      100000000, -100000000,                               // -100 no longer fits a latitude
      179999999, 180000000, 180000001, -179999999, -180000000, -180000001, 359999999, 360000000, 360000001,
      539999999, 540000001, 999999999, -999999999,  // the fullest fields: 3 digits and a sign
      1000000000, -1000000000, 1180000000, INT32_MAX, INT32_MIN, std::int64_t{INT32_MAX} + 360000000};
  // The pens include the fullest 6-character values (99999, -99999, 999999) and the values one
  // step past them, which do not fit the field.
  const int pens[] = {0, 5, -7, 30030, 32767, -32768, 99999, 999999, 1000000, -99999, -100000, INT32_MIN};
  for (const auto format : {kx::CoastFormat::a00, kx::CoastFormat::gen}) {
    kx::CoastWriter fast(format), general(format);
    std::string want, got;
    // 39 positions squared times 12 pens give 18252 lines per format, each compared as soon as it
    // is appended.
    for (const std::int64_t lat : positions)
      for (const std::int64_t lon : positions)
        for (const int pen : pens) {
          double lon_deg = static_cast<double>(lon) / 1e6;
          std::int64_t lon_micro = lon;
          const std::size_t from = want.size();
          general.point(want, static_cast<double>(lat) / 1e6, lon_deg, pen);
          char line[kx::CoastWriter::kPointRoom];
          // put writes one line into a kPointRoom buffer and returns the end of what it wrote.
          // lon_micro is passed by reference, so the fold can be checked below.
          got.append(line, static_cast<std::size_t>(fast.put(line, lat, lon_micro, pen) - line));
          // Sizes are compared first, so a length mismatch reports the general formatter's line
          // instead of a shifted comparison of everything after it.
          ASSERT_EQ(got.size(), want.size()) << lat << " " << lon << " " << pen << ": " << want.substr(from);
          ASSERT_EQ(std::string_view(got).substr(from), std::string_view(want).substr(from))
              << lat << " " << lon << " " << pen;
          // The folded longitude from put, in millionths, must equal the folded degrees from
          // point() once rounded, so both paths fold the same values.
          ASSERT_EQ(std::llround(lon_deg * 1e6), lon_micro) << lon;
        }
    // Both writers saw the same pens, so their segment counts must match too.
    EXPECT_EQ(fast.segments(), general.segments());
  }
  // The fields at their limits, spelt out: a sign before a zero integer
  // part, the fullest fields, and asterisks where the general formatter
  // writes them.
  kx::CoastWriter w(kx::CoastFormat::a00);
  // Worked lines: a latitude of -1 prints as -0.000001 and a longitude of -500000 as -0.500000,
  // signed before a zero. The second line fills every character of all three fields. -100
  // latitude, -1000 longitude and pen 1000000 do not fit and become asterisks, and 180000001 folds
  // to -179.999999.
  const struct {
    std::int64_t lat, lon;
    int pen;
    const char* line;
  } cases[] = {
      {-1, -500000, 0, "  -0.500000  -0.000001     0\n"},
      {999999999, -999999999, -32768, "-999.999999 999.999999-32768\n"},
      {-100000000, -1000000000, 1000000, "*********** ****************\n"},
      {-99999999, 180000000, 999999, " 180.000000 -99.999999999999\n"},
      {0, 180000001, 30030, "-179.999999   0.000000 30030\n"},
  };
  for (const auto& c : cases) {
    char line[kx::CoastWriter::kPointRoom];
    std::int64_t lon = c.lon;
    // put returns the end pointer, so the string built from line to that pointer holds exactly the
    // written bytes.
    EXPECT_EQ(std::string(line, w.put(line, c.lat, lon, c.pen)), c.line);
  }
  // A latitude of negative zero is written like zero, as the integer 0 is.
  std::string from_double;
  double lon = 0.0;
  w.point(from_double, -0.0, lon, 0);
  EXPECT_EQ(from_double, "   0.000000   0.000000     0\n");
}

// walk_segment_micro with put() against walk_segment with point(): the same
// polygon questions asked and the same bytes written, in both byte orders,
// with and without a resolution filter and the shift across 180°.
TEST(CoastWalker, MicroWalkMatchesTheDegreeWalk) {
  // A fixed seed keeps the random coastline the same on every run.
  kxfix::WalkOptions opt;
  opt.seed = 7;
  opt.areas = {{-20, 20, 160, 200}, {30, 60, -40, 10}};
  opt.rectangles = {{-10, 10, 170, 190}, {40, 50, -20, 0}};
  opt.long_segment_points = 3000;
  auto segments = kxfix::random_walk_coastline(opt);
  // The meridians where shifting and folding meet, and a longitude past
  // -180, all inside (every longitude of 70..72 N is).
  segments.push_back(B00Segment{{{70000000, -180000000, 0},
                                 {70500000, -180000000, 5},
                                 {71000000, -190000000, 5},
                                 {71500000, 0, 5},
                                 {72000000, 180000000, 5},
                                 {72000000, 179999999, 5}}});
  kxfix::TempDir t;
  // Every combination of byte order, format, divisor and shift is walked, with a new pair of
  // writers and walkers each time, so no state leaks between combinations.
  for (const auto order : {kx::ByteOrder::little, kx::ByteOrder::big}) {
    kxfix::B00Options bo;
    bo.order = order;
    kxfix::write_b00(t / "c.b00", segments, bo);
    kx::CoastFile f(order);
    ASSERT_TRUE(f.open(t / "c.b00"));
    for (const auto format : {kx::CoastFormat::a00, kx::CoastFormat::gen})
      for (const int divisor : {1, 5})
        for (const bool shift : {false, true}) {
          // Inside: a band of latitudes and, shifted or not, of longitudes.
          std::vector<std::pair<double, double>> asked_deg, asked_micro;
          auto in_band = [](double lat, double lon) {
            return (lat > -10 && lat < 10 && lon > 170 && lon < 190) ||
                   (lat > 40 && lat < 50 && lon > -20 && lon < 0) || (lat >= 70 && lat <= 72);
          };
          kx::CoastWriter wd(format), wm(format);
          kx::CoastWalker walk_deg;
          kx::CoastWalkerMicro walk_micro;
          // got is allocated at 1 MiB and filled through a raw pointer, since put writes into a
          // char buffer. It is cut back to the bytes written before finish appends the closing
          // lines.
          std::string want, got(1 << 20, '\0');
          char* at = got.data();
          kx::CoastEntry e;
          // Entries are read in order until the end-by-count entry after the last segment. One
          // walker pair carries its state across all segments.
          for (std::int64_t k = 0; f.entry(k, e) == kx::CoastStatus::ok && !kx::ends_by_count(e); ++k) {
            kx::CoastPoints pts;
            ASSERT_EQ(f.points(e, pts), kx::CoastStatus::ok);
            kx::walk_segment(
                pts, divisor, shift, walk_deg,
                [&](double lat, double lon) {
                  asked_deg.emplace_back(lat, lon);
                  return in_band(lat, lon);
                },
                [&](double lat, double& lon, int pen) { wd.point(want, lat, lon, pen); });
            kx::walk_segment_micro(
                pts, divisor, shift, walk_micro,
                [&](double lat, double lon) {
                  asked_micro.emplace_back(lat, lon);
                  return in_band(lat, lon);
                },
                [&](std::int64_t lat, std::int64_t& lon, int pen) {
                  // Each put may need kPointRoom bytes, so that much must be left. A failed
                  // assertion returns from the callback before put runs.
                  ASSERT_LT(at - got.data() + kx::CoastWriter::kPointRoom, got.size());
                  at = wm.put(at, lat, lon, pen);
                });
          }
          wd.finish(want);
          got.resize(static_cast<std::size_t>(at - got.data()));
          wm.finish(got);
          const std::string what = std::string(order == kx::ByteOrder::big ? "big" : "little") + " divisor " +
                                   std::to_string(divisor) + (shift ? " shifted" : "");
          // Both walks must ask the inside question for the same points in the same order, not
          // only write the same bytes.
          EXPECT_EQ(asked_micro, asked_deg) << what;
          // The bands must catch enough points for the byte comparison to mean something.
          EXPECT_GT(want.size(), 1000u) << what;
          EXPECT_EQ(got, want) << what;
          EXPECT_EQ(walk_micro.state(), walk_deg.state()) << what;
        }
  }
}

}  // namespace
