// Strandel's extraction: what is written for each kind of segment, the
// writer's lines, and the wide 0..360 views.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coast_test_util.hpp"

namespace {

using kxfix::b00_point;
using kxfix::B00Segment;
using sttest::A00;
using sttest::Gen;
using sttest::kViewA;
using sttest::kViewB;

// These are the two format values SaveSegments puts into the request.
constexpr int kA00 = kg::kFormatVct00;
constexpr int kGen = kg::kFormatUngenerate;

// Note the argument order: b00_point takes latitude, longitude and pen in degrees, while A00 and
// Gen take longitude first.
B00Segment Seg(std::vector<kxfix::B00Point> pts) { return B00Segment(std::move(pts)); }

// Each row is one case: name is printed on failure, and expected is the exact file content.
struct ExtractRow {
  const char* name;
  std::vector<B00Segment> segs;
  kg::TLatLonLimits view;
  int format;
  int divisor;
  std::string expected;
};

std::vector<ExtractRow> ExtractRows() {
  std::vector<ExtractRow> rows;
  // A line crossing the view with points on all four edges.
  const std::vector<B00Segment> edges = {Seg({b00_point(15, 25, 0), b00_point(15, 30, 1), b00_point(20, 35, 1),
                                              b00_point(10, 35, 1), b00_point(15, 40, 1), b00_point(15, 45, 1)})};
  // kViewA covers 10..20 N and 30..40 E, and points on its edges count as inside. In VCT00 the
  // first point outside after inside points ends the line with pen 30030 in place of its own pen.
  rows.push_back({"points on every edge are inside", edges, kViewA, kA00, 1,
                  "  25.000000  15.000000     0\n  30.000000  15.000000     1\n  35.000000  20.000000     1\n"
                  "  35.000000  10.000000     1\n  40.000000  15.000000     1\n  45.000000  15.000000 30030\n"});
  // Ungenerate writes a number line, the points, END for the line, and a closing END. The exit
  // point is an ordinary point here.
  rows.push_back({"the same line as ungenerate", edges, kViewA, kGen, 1,
                  "1\n  25.000000, 15.000000\n  30.000000, 15.000000\n  35.000000, 20.000000\n"
                  "  35.000000, 10.000000\n  40.000000, 15.000000\n  45.000000, 15.000000\nEND\nEND\n"});
  // Its box touches the view's top at 20 N: skipped, though points lie on it.
  rows.push_back({"a box touching the top is skipped",
                  {Seg({b00_point(20, 32, 0), b00_point(20, 35, 1), b00_point(24, 36, 1), b00_point(20, 38, 1)})},
                  kViewA, kA00, 1, ""});
  // Latitudes 25 and 22 both lie above 20, so 22 is the last outside point. It is written as the
  // start with pen 0. The point at 5 is the exit, and 3 is dropped.
  rows.push_back({"entry at the last outside point, exit at the first outside point",
                  {Seg({b00_point(25, 35, 0), b00_point(22, 35, 1), b00_point(15, 35, 1), b00_point(12, 35, 2),
                        b00_point(5, 35, 1), b00_point(3, 35, 1)})},
                  kViewA, kA00, 1, A00(35, 22, 0) + A00(35, 15, 1) + A00(35, 12, 2) + A00(35, 5, 30030)});
  // An inside start keeps pen 0, and the next point, outside, is the exit.
  rows.push_back({"a start inside, then outside", {Seg({b00_point(15, 35, 0), b00_point(25, 35, 1)})}, kViewA, kA00,
                  1, A00(35, 15, 0) + A00(35, 25, 30030)});
  // The re-entry continues the line from the exit point: no new start.
  rows.push_back({"an exit, then at once a re-entry",
                  {Seg({b00_point(15, 35, 0), b00_point(16, 35, 1), b00_point(25, 35, 1), b00_point(17, 36, 1)})},
                  kViewA, kGen, 1, "1\n" + Gen(35, 15) + Gen(35, 16) + Gen(35, 25) + Gen(36, 17) + "END\nEND\n"});
  // One point alone makes no line, so the file is empty.
  rows.push_back({"a lone start writes nothing", {Seg({b00_point(15, 35, 0)})}, kViewA, kA00, 1, ""});
  // Pen 3 is not of resolution 5: the start written is the kept point before it.
  rows.push_back({"a point filtered out between an outside point and an entry",
                  {Seg({b00_point(25, 35, 0), b00_point(24, 35, 5), b00_point(21, 35, 3), b00_point(15, 35, 10)})},
                  kViewA, kGen, 5, "1\n" + Gen(35, 24) + Gen(35, 15) + "END\nEND\n"});
  // The pens are 0, 1, 5, 3 and 10.
  const std::vector<B00Segment> mixed = {Seg({b00_point(12, 32, 0), b00_point(13, 33, 1), b00_point(14, 34, 5),
                                              b00_point(15, 35, 3), b00_point(16, 36, 10)})};
  // VCT00 ignores the divisor.
  rows.push_back({"VCT00 at divisor 5 writes every point", mixed, kViewA, kA00, 5,
                  A00(32, 12, 0) + A00(33, 13, 1) + A00(34, 14, 5) + A00(35, 15, 3) + A00(36, 16, 10)});
  // Only points whose pens divide by 5 are kept: 0, 5 and 10, which are the points at 32, 34 and
  // 36 E.
  rows.push_back({"ungenerate at divisor 5 writes multiples of 5 only", mixed, kViewA, kGen, 5,
                  "1\n" + Gen(32, 12) + Gen(34, 14) + Gen(36, 16) + "END\nEND\n"});
  // 0..360: the segment's box lies east of 180 once shifted, so western
  // points are tested 360 further east and written back.
  rows.push_back({"0..360 view across 180",
                  {Seg({b00_point(0, 175, 0), b00_point(1, 179, 1), b00_point(2, -175, 1), b00_point(3, -180, 1)})},
                  kViewB, kA00, 1,
                  " 175.000000   0.000000     0\n 179.000000   1.000000     1\n-175.000000   2.000000     1\n"
                  " 180.000000   3.000000     1\n"});
  // kViewB is 10 S..10 N over 170..190. Shifted, the longitudes test as 182, 184 and 200 but are
  // written as given. Pens 0, 2 and 2 all divide by 2, and the third point is the exit.
  rows.push_back({"0..360 view, a segment wholly west of 180",
                  {Seg({b00_point(-5, -178, 0), b00_point(-4, -176, 2), b00_point(-3, -160, 2)})}, kViewB, kGen, 2,
                  "1\n" + Gen(-178, -5) + Gen(-176, -4) + Gen(-160, -3) + "END\nEND\n"});
  {
    B00Segment empty;  // numpts 0 and line type 0 in mid-index: the walk goes on
    empty.linetype = 0;
    // The middle entry has no points, and both neighbours are still written.
    rows.push_back({"an entry of no points in mid-index does not end the walk",
                    {Seg({b00_point(12, 31, 0), b00_point(13, 31, 1)}), empty,
                     Seg({b00_point(14, 32, 0), b00_point(15, 32, 1)})},
                    kViewA, kA00, 1, A00(31, 12, 0) + A00(31, 13, 1) + A00(32, 14, 0) + A00(32, 15, 1)});
  }
  {
    B00Segment negative = Seg({b00_point(12, 33, 0), b00_point(13, 33, 1), b00_point(14, 33, 1)});
    // The count overrides the three points held, so this entry writes nothing and the next is
    // still read.
    negative.numpts = -3;
    rows.push_back({"a negative point count has no points",
                    {negative, Seg({b00_point(16, 34, 0), b00_point(17, 34, 1)})}, kViewA, kA00, 1,
                    A00(34, 16, 0) + A00(34, 17, 1)});
  }
  {
    B00Segment first = Seg({b00_point(12, 33, 0), b00_point(13, 33, 1)});
    first.linetype = -1;  // the first entry is processed whatever its type
    rows.push_back({"a first entry of line type -1 is processed",
                    {first, Seg({b00_point(16, 34, 0), b00_point(17, 34, 1)})}, kViewA, kA00, 1,
                    A00(33, 12, 0) + A00(33, 13, 1) + A00(34, 16, 0) + A00(34, 17, 1)});
  }
  const std::vector<B00Segment> away = {Seg({b00_point(50, 50, 0), b00_point(51, 51, 1)})};
  // With nothing in the view, VCT00 writes no bytes.
  rows.push_back({"no point in the view: an empty VCT00 file", away, kViewA, kA00, 1, ""});
  // Ungenerate still writes two ENDs when no line is written.
  rows.push_back({"no point in the view: ungenerate holds the two ENDs", away, kViewA, kGen, 1, "END\nEND\n"});
  // Two segments: the number lines go on from 1, END before each but the first.
  rows.push_back({"ungenerate numbers its lines",
                  {Seg({b00_point(12, 31, 0), b00_point(13, 31, 1)}), Seg({b00_point(14, 32, 0), b00_point(15, 32, 1)})},
                  kViewA, kGen, 1, "1\n" + Gen(31, 12) + Gen(31, 13) + "END\n2\n" + Gen(32, 14) + Gen(32, 15) + "END\nEND\n"});
  return rows;
}

// A fresh directory per row keeps an earlier row's output from being read back.
TEST(SaveCoast, ExtractionTable) {
  for (const ExtractRow& row : ExtractRows()) {
    kxfix::TempDir t("strandel");
    EXPECT_EQ(sttest::SaveSegments(t, row.segs, row.view, row.format, row.divisor), row.expected) << row.name;
  }
}

// Two saves give the same bytes, so the line number starts at 1 in each SaveCoast call.
TEST(SaveCoast, EverySaveNumbersFromOne) {
  kxfix::TempDir t("strandel");
  const std::vector<B00Segment> segs = {Seg({b00_point(12, 31, 0), b00_point(13, 31, 1)})};
  const std::string expected = "1\n" + Gen(31, 12) + Gen(31, 13) + "END\nEND\n";
  EXPECT_EQ(sttest::SaveSegments(t, segs, kViewA, kGen, 1), expected);
  EXPECT_EQ(sttest::SaveSegments(t, segs, kViewA, kGen, 1), expected);
}

// The note is due only for VCT00 at a divisor other than 1.
TEST(SaveCoast, Vct00NoteOnlyForOtherResolutions) {
  EXPECT_TRUE(kg::Vct00NoteDue(kA00, 5));
  EXPECT_TRUE(kg::Vct00NoteDue(kA00, 2));
  EXPECT_FALSE(kg::Vct00NoteDue(kA00, 1));
  EXPECT_FALSE(kg::Vct00NoteDue(kGen, 5));
}

// The writer's lines from microdegrees: the text is the integer with the
// point put in, a longitude above 180 is written less 360.
TEST(WriteCoastRec, LinesFromMicrodegrees) {
  // Latitude and longitude are in microdegrees. A longitude of exactly 180000000 stays 180, while
  // 180000001 becomes -179.999999 and 360000000 becomes 0. The sign of -1 is kept as -0.000001.
  struct Row {
    std::int64_t lat, lon;
    const char* a00;
  } rows[] = {
      {0, 179999999, " 179.999999   0.000000     1\n"},
      {0, -179999999, "-179.999999   0.000000     1\n"},
      {-1, -1, "  -0.000001  -0.000001     1\n"},
      {90000000, 12345678, "  12.345678  90.000000     1\n"},
      {-90000000, 1, "   0.000001 -90.000000     1\n"},
      {0, 180000000, " 180.000000   0.000000     1\n"},
      {0, 180000001, "-179.999999   0.000000     1\n"},
      {0, 360000000, "   0.000000   0.000000     1\n"},
      {45500000, 190000000, "-170.000000  45.500000     1\n"},
  };
  // Each row gets a new writer, so no state carries between rows.
  for (const Row& r : rows) {
    std::string out;
    kx::CoastWriter w(kx::CoastFormat::a00, false);
    kg::write_coast_rec(w, out, r.lat, r.lon, 1);
    EXPECT_EQ(out, r.a00) << r.lat << " " << r.lon;
  }
  std::string out;
  kx::CoastWriter w(kx::CoastFormat::a00, false);
  // The pen is written as given in 6 columns, including a negative value and 30030.
  kg::write_coast_rec(w, out, 1, 2, -9999);
  kg::write_coast_rec(w, out, 1, 2, 30030);
  EXPECT_EQ(out, "   0.000002   0.000001 -9999\n   0.000002   0.000001 30030\n");
}

// Eleven pen-0 records start eleven lines, numbered 1..11. Each number is alone on its line, with
// END before each line but the first.
TEST(WriteCoastRec, NumberLinesHaveNoBlank) {
  std::string out;
  kx::CoastWriter w(kx::CoastFormat::gen, false);
  for (int i = 0; i < 11; ++i) kg::write_coast_rec(w, out, 1000000, -2000000, 0);
  const std::string pt = "  -2.000000,  1.000000\n";
  // 11 + 1 + 10 + 1 = 23 characters.
  EXPECT_EQ(pt.size(), 23u);
  EXPECT_NE(out.find("END\n8\n" + pt + "END\n9\n" + pt + "END\n10\n" + pt + "END\n11\n" + pt), std::string::npos);
  EXPECT_EQ(out.rfind("1\n" + pt, 0), 0u);
  // finish adds the closing END, and the last 8 bytes are the two ENDs.
  w.finish(out);
  EXPECT_EQ(out.substr(out.size() - 8 - pt.size()), pt + "END\nEND\n");
}

// A segment longer than any fixed buffer, its inside points all past point
// 30 000: every one is written.
TEST(SaveCoast, LongSegmentIsWrittenWhole) {
  kxfix::TempDir t("strandel");
  B00Segment seg;
  for (int i = 0; i < 40000; ++i) {
    // Points 0..29999 lie at 25 N, outside. Points from 30000 lie at 15 N, inside. Each point
    // steps 0.0002 degree east, so point 30000 sits at 36 E.
    const bool in = i >= 30000;
    seg.points.push_back(kxfix::B00Point{in ? 15000000 : 25000000, 30000000 + i * 200, static_cast<std::int16_t>(i == 0 ? 0 : 2)});
  }
  const std::string out = sttest::SaveSegments(t, {seg}, kViewA, kA00, 1);
  ASSERT_EQ(out.rfind("FAILED", 0), std::string::npos) << out;
  const std::vector<std::string> lines = kxfix::read_lines(t / "out");
  // Point 29999, at 35.9998 E, is written as the start with pen 0 in place of its pen 2.
  ASSERT_EQ(lines.size(), 10001u);  // the last outside point as the start, then 10 000
  EXPECT_EQ(lines.front() + "\n", A00(30 + 29999 * 0.0002, 25, 0));
  EXPECT_EQ(lines[1] + "\n", A00(36, 15, 2));
  EXPECT_EQ(lines.back() + "\n", A00(30 + 39999 * 0.0002, 15, 2));
}

// An output several times the size of the save's write block: every line
// whole and in order across the block edges, in both formats.
TEST(SaveCoast, LargeOutputIsWrittenWhole) {
  kxfix::TempDir t("strandel");
  B00Segment seg;
  std::string a00, gen = "1\n";
  for (int i = 0; i < 40000; ++i) {
    // Latitudes run from 10.000001 to 19.999998 and longitudes up to 30 + 39999*0.00025 =
    // 39.99975, so every point is strictly inside kViewA. 39999*7919 still fits in an int.
    const std::int32_t lat = 10000001 + (i * 7919) % 9999998, lon = 30000000 + i * 250;
    const std::int16_t pen = static_cast<std::int16_t>(i == 0 ? 0 : 1 + i % 7);
    seg.points.push_back(kxfix::B00Point{lat, lon, pen});
    a00 += A00(lon / 1e6, lat / 1e6, pen);
    gen += Gen(lon / 1e6, lat / 1e6);
  }
  gen += "END\nEND\n";
  // Each A00 line is 29 bytes, so 40000 lines make 1 160 000 bytes, above 4<<18 = 1 048 576.
  ASSERT_GT(a00.size(), 4u << 18);
  // The comparison uses == inside EXPECT_TRUE, so a failure does not print both megabyte strings.
  EXPECT_TRUE(sttest::SaveSegments(t, {seg}, kViewA, kA00, 1) == a00);
  EXPECT_TRUE(sttest::SaveSegments(t, {seg}, kViewA, kGen, 1) == gen);
}

// Wide 0..360 views reach round the world: nothing is lost where the view
// passes 360 or starts west of 0.
TEST(SaveCoast, WideViewsReachRoundTheWorld) {
  const B00Segment east = Seg({b00_point(-5, 150, 0), b00_point(0, 160, 1), b00_point(5, 170, 1)});
  const B00Segment near0 = Seg({b00_point(-5, 20, 0), b00_point(0, 30, 1), b00_point(5, 40, 1)});
  kxfix::TempDir t("strandel");
  // The 0..360 view from 100 to 360 takes east alone, and the plain view from 0 to 50 takes near0
  // alone.
  const std::string eastOnly = sttest::SaveSegments(t, {east}, sttest::View(10, -10, 100, 360, true), kA00, 1);
  const std::string nearOnly = sttest::SaveSegments(t, {near0}, sttest::View(10, -10, 0, 50), kA00, 1);
  ASSERT_EQ(nearOnly, A00(20, -5, 0) + A00(30, 0, 1) + A00(40, 5, 1));
  ASSERT_FALSE(eastOnly.empty());
  // 410 reaches 50 past 360, so near0 is found too. The output follows segment order: east, then
  // near0.
  EXPECT_EQ(sttest::SaveSegments(t, {east, near0}, sttest::View(10, -10, 100, 410, true), kA00, 1),
            eastOnly + nearOnly);

  const B00Segment justWest = Seg({b00_point(-5, -8, 0), b00_point(0, -5, 1), b00_point(5, -2, 1)});
  const B00Segment farWest = Seg({b00_point(-5, -15, 0), b00_point(0, -13, 1), b00_point(5, -12, 1)});
  // The view starts at 10 W. farWest, at 15..12 W, tests as 345..348 once shifted, beyond 340, so
  // only justWest is written.
  EXPECT_EQ(sttest::SaveSegments(t, {justWest, farWest}, sttest::View(10, -10, -10, 340, true), kA00, 1),
            A00(-8, -5, 0) + A00(-5, 0, 1) + A00(-2, 5, 1));
}

}  // namespace
