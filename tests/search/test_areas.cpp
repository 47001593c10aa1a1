/*
 * Tests the search-area code of kx: numbers of ten-degree squares, the squares covered by a box
 * (tenid), matching a block's squares against a search (id10mat), and POLY group parsing by ccpoly
 * with its refusals. The later tests compare SearchAreas::inside with in_poly on random points,
 * and compare the TrackCell boxes that inside_track_point fills with direct inside answers along
 * long tracks. The helpers run ccpoly on text and copy the listed squares or the formatted vertex
 * lines out of a SearchAreas.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

#include "search/areas.hpp"
#include "support/format.hpp"

namespace {

// From these cases, the thousands digit gives the quadrant (1 north-east, 3 south-east, 5
// south-west, 7 north-west), the hundreds digit the latitude band and the last two digits the
// longitude band; negative corners count from -10, so (-90, -180) gives 5, 8, 17, that is 5817.
TEST(Squares, NumberTable) {
  struct C { int a, o, n; };
  for (C c : {C{0, 0, 1000}, C{80, 170, 1817}, C{-10, 0, 3000}, C{-90, 170, 3817}, C{-10, -10, 5000},
              C{-90, -180, 5817}, C{0, -10, 7000}, C{80, -180, 7817}})
    EXPECT_EQ(kx::square_number(c.a, c.o), c.n) << c.a << "," << c.o;
}

// Only the first nsquares entries are in use.
std::vector<int> squares_of(const kx::SearchAreas& s) {
  return std::vector<int>(s.squares.begin(), s.squares.begin() + s.nsquares);
}

// Grows a box from the given points as ccpoly does, then lists its squares.
std::vector<int> tenid_of(std::vector<std::pair<float, float>> pts) {
  kx::Box b = kx::start_box();
  int n = 0;
  // update_limits takes a running point count n that starts at 1.
  for (auto [la, lo] : pts) kx::update_limits(la, lo, b, ++n);
  kx::SearchAreas s;
  kx::tenid(b, s);
  return squares_of(s);
}

TEST(Squares, BoxTable) {
  // Latitudes 5 to 15 span bands 0 and 1, and longitudes 5 to 25 span bands 0 to 2; squares are
  // listed band by longitude band, north after south.
  EXPECT_EQ(tenid_of({{5, 5}, {15, 25}}), (std::vector<int>{1000, 1100, 1001, 1101, 1002, 1102}));
  // A box from 170 to -170 crosses 180 and gives one square on each side: 1017 east and 7017 west.
  EXPECT_EQ(tenid_of({{0, 170}, {5, -170}}), (std::vector<int>{1017, 7017}));
  // West edge 180 (the box 180 to 170W) and the full-circle box both end.
  EXPECT_EQ(tenid_of({{0, 180}, {5, -170}}), (std::vector<int>{7017}));
  // A box from -180 to 180 covers all 36 longitude bands of one latitude band.
  EXPECT_EQ(tenid_of({{0, -180}, {10, 180}}).size(), 36u);
  EXPECT_TRUE(tenid_of({{20, 5}, {20, 25}}).empty());       // flat box: no band
  auto north = tenid_of({{85, 5}, {95, 6}});
  EXPECT_EQ(north, (std::vector<int>{1800}));               // no band above 90
  auto south = tenid_of({{-95, 5}, {-85, 6}});
  EXPECT_EQ(south, (std::vector<int>{3800}));  // none below -90
}

// The second box's only square, 1000, is already listed, so the list keeps the first box's order
// with no repeat.
TEST(Squares, SharedSquaresListedOnce) {
  kx::SearchAreas s;
  for (auto pts : std::vector<std::vector<std::pair<float, float>>>{{{5, 5}, {15, 25}}, {{1, 1}, {2, 2}}}) {
    kx::Box b = kx::start_box();
    int n = 0;
    for (auto [la, lo] : pts) kx::update_limits(la, lo, b, ++n);
    kx::tenid(b, s);
  }
  EXPECT_EQ(squares_of(s), (std::vector<int>{1000, 1100, 1001, 1101, 1002, 1102}));
}

// id10mat is true when any of the block's first stored_count squares is in the search list; a
// count of 0 or less, or an empty search list, gives false.
TEST(Squares, Id10matTable) {
  kx::SearchAreas s;
  s.nsquares = 2;
  s.squares[0] = 1017;
  s.squares[1] = 7017;
  struct C { std::vector<std::int16_t> sq; int stored; bool want; };
  for (const C& c : {C{{1017, 3000}, 2, true}, C{{1000, 7017}, 2, true}, C{{1000, 1018}, 2, false},
                     C{{1017}, 0, false}, C{{1017}, -1, false}}) {
    kx::BlockSquares b;
    b.stored_count = static_cast<std::int16_t>(c.stored);
    std::copy(c.sq.begin(), c.sq.end(), b.square.begin());
    EXPECT_EQ(kx::id10mat(s, b), c.want);
  }
  kx::SearchAreas none;
  kx::BlockSquares b;
  b.stored_count = 1;
  b.square[0] = 1000;
  EXPECT_FALSE(kx::id10mat(none, b));
}

struct PolyRun {
  bool ok;
  std::string reason;
  std::vector<std::string> echo;
  kx::SearchAreas s;
};
// Echoed lines are collected in order, and the reason is filled only on refusal.
PolyRun run_poly(const std::string& text) {
  PolyRun r;
  std::istringstream in(text);
  kx::ListReader lr(in);
  r.ok = kx::ccpoly(lr, r.s, [&](std::string_view l) { r.echo.emplace_back(l); }, r.reason);
  return r;
}

std::vector<std::string> vertex_lines(const kx::SearchAreas& s) {
  std::vector<std::string> out;
  kx::Fmt f;
  s.for_each_vertex([&](const kx::MgnVertex& v) {
    kx::format_mgn_vertex(f.clear(), v);
    out.push_back(f.str());
  });
  return out;
}

TEST(Ccpoly, GoldenExample) {
  // A polygon across 180, then a two-point box; a single "99 999" ends a polygon, and a second one
  // in a row ends the group.
  auto r = run_poly(
      "  10.0  170.0\n  10.0 -170.0\n   0.0 -170.0\n   0.0  170.0\n  99.0  999.0\n   5.0,5.0\n  15.0   25.0\n"
      "  99.0  999.0\n  99.0  999.0\nEND\n");
  ASSERT_TRUE(r.ok) << r.reason;
  EXPECT_EQ(r.echo, (std::vector<std::string>{"", "   10.000 170.000", "   10.000-170.000", "    0.000-170.000",
                                              "    0.000 170.000", "", "    5.000   5.000", "   15.000  25.000", ""}));
  // The two-point box grows to four corners, and the polygon across 180 stores -170 as 190.
  EXPECT_EQ(vertex_lines(r.s),
            (std::vector<std::string>{
                " 10.000 170.000  1 -4  1........................................................",
                " 10.000 190.000  1 -4  2........................................................",
                "  0.000 190.000  1 -4  3........................................................",
                "  0.000 170.000  1 -4  4........................................................",
                "  5.000   5.000  2  4  1........................................................",
                "  5.000  25.000  2  4  2........................................................",
                " 15.000  25.000  2  4  3........................................................",
                " 15.000   5.000  2  4  4........................................................"}));
  EXPECT_EQ(squares_of(r.s), (std::vector<int>{1017, 7017, 1000, 1100, 1001, 1101, 1002, 1102}));
  kx::MgnLimits l;
  l.area_n = r.s.area.north; l.area_s = r.s.area.south; l.area_w = r.s.area.west; l.area_e = r.s.area.east;
  kx::Fmt f;
  kx::format_mgn_limits(f, kx::MgnKind::trackline, l);
  // The limits span both polygons, from 0 to 15 north and from 5 to 190 east in the shifted
  // longitudes.
  EXPECT_EQ(f.str(), " 15.000  0.000   5.000 190.000    0    0  90.00 -90.00-180.000 180.000");
  EXPECT_EQ(r.s.area.flag, 'y');
}

TEST(Ccpoly, ParseTable) {
  struct C { const char* text; int npoly; int count0; };
  // "1\n2" reads as one pair split over two lines, numbers past the second on a line are dropped,
  // blank lines are skipped and "99,999" also ends the group; a group with no polygons gives npoly
  // 0.
  for (const C& c : {C{"1,2\n3,4\n5 6\n99 999\n99 999\n", 1, 3},
                     C{"1\n2\n\n3 4 77 88\n5,6\n99 999\n99,999\n", 1, 3},  // split pair, extra numbers, blank line
                     C{"99 999\n", 0, 0}}) {
    auto r = run_poly(c.text);
    ASSERT_TRUE(r.ok) << c.text << r.reason;
    EXPECT_EQ(r.s.npoly, c.npoly) << c.text;
    if (c.npoly) {
      EXPECT_EQ(r.s.count(0), c.count0);
    }
  }
  auto r = run_poly("1\n2\n\n3 4 77 88\n5,6\n99 999\n99,999\n");
  // Vertices are stored as interleaved lat, lon, so [3] is the second vertex's longitude.
  EXPECT_EQ(r.s.vertices(0)[0], 1.0f);
  EXPECT_EQ(r.s.vertices(0)[1], 2.0f);
  EXPECT_EQ(r.s.vertices(0)[3], 4.0f);
}

// Zig-zags between latitudes 0 and 10 with a small shift per vertex and longitudes stepping from
// lon0; only one "99 999" is written, so callers end the group.
std::string polygon_text(int nvert, double lon0, double step) {
  std::ostringstream o;
  for (int i = 0; i < nvert; ++i) o << (i % 2 ? 10 : 0) + i * 0.01 << " " << lon0 + i * step << "\n";
  o << "99 999\n";
  return o.str();
}

TEST(Ccpoly, RefusalsAtTheirBoundaries) {
  EXPECT_TRUE(run_poly(polygon_text(108, 0, 0.1) + "99 999\n").ok);
  EXPECT_EQ(run_poly(polygon_text(109, 0, 0.1) + "99 999\n").reason, "Too many polygon vertices");
  std::string boxes;
  // Each two-point box counts as vertices too; 24 of them pass and a 25th is refused.
  for (int i = 0; i < 24; ++i) boxes += "0 0\n5 5\n99 999\n";
  EXPECT_TRUE(run_poly(boxes + "99 999\n").ok);
  EXPECT_EQ(run_poly(boxes + "0 0\n5 5\n99 999\n99 999\n").reason, "Too many polygon vertices");
  // Crossing 180: 99 vertices pass, 100 are refused.
  EXPECT_TRUE(run_poly(polygon_text(99, 175, 0.1) + "99 999\n").ok);
  EXPECT_EQ(run_poly(polygon_text(100, 175, 0.1) + "99 999\n").reason, "Polygon across 180 has over 99 vertices");
  // Exactly -90 is accepted.
  EXPECT_TRUE(run_poly("-90 0\n-80 10\n99 999\n99 999\n").ok);
  EXPECT_EQ(run_poly("-90.001 0\n-80 10\n99 999\n99 999\n").reason, "Polygon vertex out of range");
  EXPECT_EQ(run_poly("0 360.5\n99 999\n99 999\n").reason, "Polygon vertex out of range");
  EXPECT_EQ(run_poly("0 x\n99 999\n99 999\n").reason, "Unreadable polygon vertex");
  EXPECT_EQ(run_poly("0 0\n5 5\n").reason, "POLY group not ended");
  // One "99 999" closes the polygon but not the group.
  EXPECT_EQ(run_poly("0 0\n5 5\n99 999\n").reason, "POLY group not ended");
}

TEST(Ccpoly, LongitudesAbove180WithoutCrossingAreFolded) {
  // Longitudes 190 and 200 do not straddle 180, so they fold to -170 and -160.
  auto r = run_poly("0 190\n10 200\n99 999\n99 999\n");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.s.count(0), 4);
  EXPECT_EQ(r.s.vertices(0)[1], -170.0f);
  EXPECT_EQ(r.s.vertices(0)[3], -160.0f);
  EXPECT_TRUE(r.s.inside(5.0f, -165.0f));
  EXPECT_FALSE(r.s.inside(5.0f, -175.0f));
}

TEST(Ccpoly, TrackPointBoxesHoldTheirAnswer) {
  // Four polygons: a pentagon, a box across 180°, a circle of 50 vertices and
  // a small box across 180°; tracks of small steps through them, and integers
  // at the edges of what a float holds exactly, of the meridians where the
  // test shifts longitudes, and of the int32 range.
  std::string text = "-20 -30\n25 -10\n30 40\n-5 60\n-40 10\n99 999\n45 170\n45 -170\n35 -170\n35 170\n99 999\n";
  for (int k = 0; k < 50; ++k) {
    const double a = 2 * M_PI * k / 50;
    text += std::to_string(50 + 5 * std::sin(a)) + " " + std::to_string(100 + 5 * std::cos(a)) + "\n";
  }
  text += "99 999\n60 179\n70 181\n99 999\n99 999\n";
  auto r = run_poly(text);
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.s.npoly, 4);
  // Points are in ten-thousandths of a degree, as the division by 10000 below shows.
  std::vector<std::pair<std::int32_t, std::int32_t>> pts;
  std::uint32_t x = 777;
  // Returns a value in [0, n).
  auto rnd = [&x](std::int32_t n) {
    x = x * 1664525u + 1013904223u;
    return static_cast<std::int32_t>((x >> 4) % static_cast<std::uint32_t>(n));
  };
  for (auto [lat, lon] : std::vector<std::pair<std::int32_t, std::int32_t>>{
           {0, -300000}, {400000, 1650000}, {460000, 960000}, {620000, 1780000}, {400000, -1750000}}) {
    for (int k = 0; k < 20000; ++k) {
      pts.push_back({lat, lon});
      lat += rnd(301) - 150;
      // Longitude steps range from -120 to 180, so each walk drifts east about 30 per step.
      lon += rnd(301) - 120;
    }
  }
  // Long tracks along parallels, each across a meridian where a polygon
  // shifts longitudes, out to longitudes no inventory should hold: a box
  // taken over from one side of it would give the other side a wrong answer.
  struct Run {
    std::int32_t lat, lon, step;
  };
  for (Run t : {Run{0, 1000000, 1000}, Run{400000, -2200000, 300}, Run{400000, 1000000, -1000},
                Run{400000, -1000000, 1000}, Run{650000, 1700000, 100}})
    for (std::int32_t k = 0; k < 3000; ++k) pts.push_back({t.lat + rnd(11) - 5, t.lon + t.step * k});
  // Steps of one unit across the sides of the box across 180°, each way.
  struct Steps {
    std::int32_t lat, lon, dlat, dlon;
  };
  for (Steps t : {Steps{400000, 1699950, 0, 1}, Steps{400000, 1700050, 0, -1}, Steps{400000, -1700050, 0, 1},
                  Steps{400000, -1699950, 0, -1}, Steps{449950, 1750000, 1, 0}, Steps{350050, 1750000, -1, 0},
                  Steps{450050, -1750000, -1, 0}, Steps{349950, -1750000, 1, 0}})
    for (std::int32_t k = 0; k < 100; ++k) pts.push_back({t.lat + t.dlat * k, t.lon + t.dlon * k});
  const std::int32_t edges[] = {0, -1, 1, 1800000, 1800001, -1800000, -1800001, 16777215, 16777216, -16777215,
                                -16777216, 2147483647, -2147483647 - 1, 100000, 450000};
  for (std::int32_t a : edges)
    for (std::int32_t o : edges) pts.push_back({a, o});
  // As a walk does: a point in the box takes its answer, any other point
  // makes a new box.
  int disagree = 0, boxes = 0;
  // A point inside the cell box takes the cell's cached answer; inside_track_point refills the
  // cell for any other point.
  kx::TrackCell cell;
  for (auto [lat4, lon4] : pts) {
    const bool want = r.s.inside(static_cast<float>(lat4) / 10000.0f, static_cast<float>(lon4) / 10000.0f);
    if (cell.holds(lat4, lon4)) {
      if (cell.in != want && ++disagree < 5) ADD_FAILURE() << "box taken over at " << lat4 << " " << lon4;
      continue;
    }
    if (r.s.inside_track_point(lat4, lon4, cell) != want && ++disagree < 5) ADD_FAILURE() << lat4 << " " << lon4;
    // lat_lo above lat_hi marks that no box was made.
    if (cell.lat_lo > cell.lat_hi) continue;
    ++boxes;
    // The box's corners and middle answer as the box does.
    const std::int64_t mid_lat = (std::int64_t{cell.lat_lo} + cell.lat_hi) / 2;
    const std::int64_t mid_lon = (std::int64_t{cell.lon_lo} + cell.lon_hi) / 2;
    for (auto [a, o] : {std::pair<std::int64_t, std::int64_t>{cell.lat_lo, cell.lon_lo}, {cell.lat_lo, cell.lon_hi},
                        {cell.lat_hi, cell.lon_lo}, {cell.lat_hi, cell.lon_hi}, {mid_lat, mid_lon}}) {
      const bool at = r.s.inside(static_cast<float>(a) / 10000.0f, static_cast<float>(o) / 10000.0f);
      if (at != cell.in && ++disagree < 5) ADD_FAILURE() << "box of " << lat4 << " " << lon4 << " at " << a << " " << o;
    }
  }
  EXPECT_EQ(disagree, 0);
  EXPECT_GT(boxes, 100);
  // Unprepared polygons give the plain answer and no box.
  kx::SearchAreas plain = r.s;
  // With the slabs cleared, inside_track_point still answers but leaves the cell empty.
  plain.slabs.clear();
  kx::TrackCell none;
  EXPECT_TRUE(plain.inside_track_point(400000, 1750000, none));
  EXPECT_GT(none.lat_lo, none.lat_hi);
}

TEST(Ccpoly, InsideAgreesWithInPolyOnRandomPoints) {
  auto r = run_poly("-20 -30\n25 -10\n30 40\n-5 60\n-40 10\n99 999\n10 170\n10 -170\n0 -170\n0 170\n99 999\n99 999\n");
  ASSERT_TRUE(r.ok);
  std::uint32_t x = 12345;
  // The points lie on a 0.01-degree grid, and the expected answer is in_poly on any polygon.
  for (int i = 0; i < 20000; ++i) {
    x = x * 1664525u + 1013904223u;
    const float lat = static_cast<float>(x % 18000) / 100.0f - 90.0f;
    x = x * 1664525u + 1013904223u;
    const float lon = static_cast<float>(x % 36000) / 100.0f - 180.0f;
    bool want = false;
    for (int p = 0; p < r.s.npoly; ++p) want = want || kx::in_poly(lat, lon, r.s.count(p), r.s.vertices(p));
    ASSERT_EQ(r.s.inside(lat, lon), want) << lat << " " << lon;
  }
}

}  // namespace
