#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "fixtures.hpp"
#include "inventory_writer.hpp"
#include "require.hpp"
#include "search/trackline.hpp"

namespace {

kx::SearchAreas box_0_10() {
  // The box 0..10 N, 0..10 E.
  kx::SearchAreas s;
  std::istringstream in("0 0\n10 10\n99 999\n99 999\n");
  kx::ListReader lr(in);
  std::string why;
  EXPECT_TRUE(kx::ccpoly(lr, s, [](std::string_view) {}, why));
  return s;
}

// A survey whose points go along latitude 5 from longitude -3 eastward one
// degree a point; point i (from 1) has pad 10*i and dist 10 (1.0 mile).
kxfix::Survey24 track(int npoints, int first_lon = -3, std::int16_t dist = 10) {
  kxfix::Survey24 s;
  s.qrsc = "AA010001";
  s.survey_id = "T";
  s.records = {900, 0, 0, 0, 0, 0};
  s.miles = {300, 0, 0, 0, 0, 0};
  s.codes = "100000000000";
  for (int i = 1; i <= npoints; ++i)
    s.segments.push_back({0, "120000", dist, 50000, (first_lon + i - 1) * 10000 + 50, 10 * i});
  return s;
}

struct Run {
  kx::TrackDetail d;
  bool ok;
};
Run detail(const kxfix::Survey24& s, const kx::SearchAreas& areas, const std::string& para = "111111111111",
           const std::string& type = "BOTH", int sumcol = 1) {
  kxfix::TempDir dir;
  kxfix::Inventory24Spec spec;
  spec.surveys = {s};
  auto w = kxfix::write_inventory24(dir / "i.inv", spec);
  kx::Inventory inv;
  kxfix::require(inv.open(dir / "i.inv", 24), "cannot open the inventory");
  std::array<int, 12> p{};
  for (std::size_t i = 0; i < 12; ++i) p[i] = para[i] - '0';
  Run r;
  r.ok = kx::track_detail(inv, w.pointer[0], areas, p, type, kx::decode_codes(s.codes.substr(0, 9)), sumcol, r.d);
  return r;
}

TEST(TrackDetail, BracketEnteringAndLeaving) {
  // Nine points a mile apart along 5N: points 1 and 2 (1.995W, 0.995W) are
  // outside, points 3-6 (0.005E to 3.005E) inside, and points 7-9, moved to
  // 20E-22E, outside again.
  kxfix::Survey24 s = track(9, -2);
  s.segments[6].lon = 200000;        // point 7 outside
  s.segments[7].lon = 210000;
  s.segments[8].lon = 220000;
  auto r = detail(s, box_0_10());
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.d.verdict, 'y');
  EXPECT_EQ(r.d.first, 20);  // the last point met outside before entering
  EXPECT_EQ(r.d.last, 70);   // the point where the track leaves
  EXPECT_FLOAT_EQ(r.d.miles[0], 4.0f);
  EXPECT_FLOAT_EQ(r.d.miles[1], 4.0f);  // code "2" in column 2
  EXPECT_FLOAT_EQ(r.d.miles[2], 0.0f);
}

TEST(TrackDetail, FirstPointInsideStartsTheBracket) {
  auto r = detail(track(3, 1), box_0_10());
  EXPECT_EQ(r.d.first, 10);
  EXPECT_EQ(r.d.last, 30);
}

TEST(TrackDetail, OneMileLimit) {
  auto s = track(1, 1, 10);
  EXPECT_EQ(detail(s, box_0_10()).d.verdict, 'y');
  s = track(1, 1, 9);
  EXPECT_EQ(detail(s, box_0_10()).d.verdict, 'n');
  s = track(20, -25);  // passes nowhere near
  EXPECT_EQ(detail(s, box_0_10()).d.verdict, 'n');
}

TEST(TrackDetail, NavigationOnlyRejectedByPolygonsOnly) {
  auto s = track(5, 1);
  s.codes = "000000000000";
  EXPECT_EQ(detail(s, box_0_10()).d.verdict, 'n');
  auto r = detail(s, kx::SearchAreas{});
  EXPECT_EQ(r.d.verdict, 'y');
  EXPECT_EQ(r.d.first, 1);
  EXPECT_EQ(r.d.last, 900);
  EXPECT_FLOAT_EQ(r.d.miles[0], 300.0f);
  // An asked parameter that is not there: rejected too.
  s.codes = "100000000000";
  EXPECT_EQ(detail(s, box_0_10(), "010000000000").d.verdict, 'n');
}

TEST(TrackDetail, SecondTripleTakesNavigationMiles) {
  auto s = track(5, 1);
  s.segments[0].code = "100000";  // column 2 not measured along the track
  s.codes = "400000000000";
  auto r = detail(s, box_0_10());
  EXPECT_EQ(r.d.digits[1], 2);
  // Five points of a mile inside; column 2 itself has only four of them.
  EXPECT_FLOAT_EQ(r.d.miles[0], 5.0f);
  EXPECT_FLOAT_EQ(r.d.miles[1], 5.0f);
}

TEST(TrackDetail, RecordEstimate) {
  // Without polygons: bath column 150 miles, 600 records: 150 * 4 + 0.1.
  auto s = track(0);
  s.records = {900, 600, 0, 0, 0, 0};
  s.miles = {300, 150, 0, 0, 0, 0};
  EXPECT_EQ(detail(s, {}, "100000000000", "BOTH", 2).d.estimate, 600);
  // No bathymetry records: navigation's records per mile on the bath miles.
  s.records = {900, 0, 0, 0, 0, 0};
  EXPECT_EQ(detail(s, {}, "100000000000", "BOTH", 2).d.estimate, 450);
  // Zero navigation miles: the column-1 records, no division.
  s.miles = {0, 0, 0, 0, 0, 0};
  EXPECT_EQ(detail(s, {}, "100000000000", "BOTH", 1).d.estimate, 900);
  // 0.5 mile inside: rejected before any estimate is made.
  auto t = track(2, 1, 5);
  t.segments[1].lon = 300000;
  t.segments[1].dist = 5;
  auto r = detail(t, box_0_10());
  EXPECT_EQ(r.d.verdict, 'n');
  EXPECT_EQ(r.d.estimate, 0);
  // Three half-mile points inside, only the second with column 3, which is
  // the summary column: 0.5 mile there at navigation's 3 records per mile
  // (column 3 has no records) gives 0.5 * 3 + 0.1 = 1.6 -> 1.
  t = track(3, 1, 5);
  t.codes = "110000000000";
  t.segments[1].code = "122000";
  r = detail(t, box_0_10(), "111111111111", "BOTH", 3);
  EXPECT_EQ(r.d.verdict, 'y');
  EXPECT_FLOAT_EQ(r.d.miles[2], 0.5f);
  EXPECT_EQ(r.d.estimate, 1);
}

TEST(TrackDetail, SegmentsCutOffByEndOfFile) {
  auto s = track(4, 1);
  s.end_record = false;
  auto r = detail(s, box_0_10());
  ASSERT_TRUE(r.ok);
  EXPECT_FLOAT_EQ(r.d.miles[0], 4.0f);
}

TEST(TrackDetail, VoldirFilter) {
  EXPECT_TRUE(kx::voldir_matches("0102", "01  "));
  EXPECT_FALSE(kx::voldir_matches("0201", "01  "));
  EXPECT_TRUE(kx::voldir_matches("0102", "0102"));
  EXPECT_FALSE(kx::voldir_matches("0101", "0102"));
}

}  // namespace

namespace {

// The miles inside a polygon, summed by an outside tool over the same points.
TEST(TrackDetail, OutsideCheckWithGmtselect) {
  if (std::system("command -v gmt >/dev/null 2>&1") != 0) GTEST_SKIP() << "gmt missing";
  kxfix::TempDir dir;
  const std::vector<std::pair<double, double>> poly = {{1, 1}, {2, 8}, {6, 9}, {9, 5}, {7, 2}, {4, 4}};
  std::string text, polyxy;
  for (auto [la, lo] : poly) {
    text += std::to_string(la) + " " + std::to_string(lo) + "\n";
    polyxy += std::to_string(lo) + " " + std::to_string(la) + "\n";
  }
  text += "99 999\n99 999\n";
  kx::SearchAreas areas;
  std::istringstream in(text);
  kx::ListReader lr(in);
  std::string why;
  ASSERT_TRUE(kx::ccpoly(lr, areas, [](std::string_view) {}, why));
  // Points on a grid offset from every vertex and edge direction.
  kxfix::Survey24 s;
  s.qrsc = "AA010001";
  s.records = {1000, 0, 0, 0, 0, 0};
  s.miles = {100, 0, 0, 0, 0, 0};
  s.codes = "100000000000";
  std::string pts;
  std::uint32_t x = 99;
  for (int i = 0; i < 400; ++i) {
    x = x * 1664525u + 1013904223u;
    const int lat = 3 + static_cast<int>(x % 1000) * 100;   // 0.0003 .. 9.99 degrees, 1e-4 units
    x = x * 1664525u + 1013904223u;
    const int lon = 7 + static_cast<int>(x % 1000) * 100;
    const std::int16_t dist = static_cast<std::int16_t>(1 + x % 50);
    s.segments.push_back({0, "120000", dist, lat, lon, i + 1});
    pts += std::to_string(lon / 10000.0) + " " + std::to_string(lat / 10000.0) + " " + std::to_string(dist) + "\n";
  }
  kxfix::write_file(dir / "poly.xy", polyxy);
  kxfix::write_file(dir / "points.xy", pts);
  const std::string cmd =
      "gmt gmtselect " + (dir / "points.xy") + " -F" + (dir / "poly.xy") + " > " + (dir / "in.xy") + " 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  double sum = 0;
  std::istringstream sel(kxfix::read_file(dir / "in.xy"));
  double lo, la, d;
  while (sel >> lo >> la >> d) sum += d;
  auto r = detail(s, areas);
  ASSERT_TRUE(r.ok);
  EXPECT_NEAR(r.d.miles[0], sum / 10.0, 1e-3);
  EXPECT_GT(sum, 0);
}

}  // namespace

namespace {

TEST(TrackDetail, WithoutPolygonsNoSegmentIsRead) {
  kxfix::TempDir dir;
  kxfix::Inventory24Spec spec;
  spec.surveys = {track(500, 1)};
  auto w = kxfix::write_inventory24(dir / "i.inv", spec);
  kx::Inventory inv;
  ASSERT_TRUE(inv.open(dir / "i.inv", 24));
  kx::TrackDetail d;
  std::array<int, 12> para{};
  para.fill(1);
  inv.reset_fetched();
  ASSERT_TRUE(kx::track_detail(inv, w.pointer[0], kx::SearchAreas{}, para, "BOTH", kx::decode_codes("1"), 1, d));
  EXPECT_EQ(inv.fetched(), 3u);  // R+1, R+4, R+5
  inv.reset_fetched();
  ASSERT_TRUE(kx::track_detail(inv, w.pointer[0], box_0_10(), para, "BOTH", kx::decode_codes("1"), 1, d));
  EXPECT_EQ(inv.fetched(), 3u + 501u);
}

}  // namespace

namespace {

// The walk point by point: each segment from the cursor, each point through
// SearchAreas::inside.
struct PlainMiles {
  std::array<float, 6> miles{};
  std::int64_t first = 0, last = 0;
  std::uint64_t fetched = 0;
};
PlainMiles plain_miles(const kx::Inventory& inv, std::int64_t R, const kx::SearchAreas& areas) {
  PlainMiles m;
  const std::uint64_t before = inv.fetched();
  bool inside = false, first_point = true;
  std::int64_t last_out_pad = 0;
  kx::Rec24Cursor cur(inv, R);
  kx::Rec24 g;
  while (cur.next(g)) {
    if (areas.inside(static_cast<float>(g.lat) / 10000.0f, static_cast<float>(g.lon) / 10000.0f)) {
      const float d = static_cast<float>(g.dist) / 10.0f;
      m.miles[0] += d;
      for (std::size_t c = 1; c < 6; ++c)
        if (g.code[c] == '2' || g.code[c] == '3') m.miles[c] += d;
      if (m.first == 0) m.first = first_point ? g.pad : last_out_pad;
      m.last = g.pad;
      inside = true;
    } else {
      if (inside) m.last = g.pad;
      last_out_pad = g.pad;
      inside = false;
    }
    first_point = false;
  }
  m.fetched = inv.fetched() - before;
  return m;
}

TEST(TrackDetail, MilesInsideAsThePointByPointWalk) {
  // Tracks wandering in and out of three polygons (one across 180°), along
  // their edges and across the meridians, with mixed codes and distances;
  // the last survey's list is cut off by the end of the file.
  kx::SearchAreas areas;
  std::istringstream text("0 0\n0 10\n10 10\n8 5\n10 0\n99 999\n-5 175\n5 -175\n99 999\n"
                          "20 0\n25 3\n30 0\n25 -3\n99 999\n99 999\n");
  kx::ListReader lr(text);
  std::string why;
  ASSERT_TRUE(kx::ccpoly(lr, areas, [](std::string_view) {}, why));
  std::uint32_t x = 4242;
  auto rnd = [&x](int n) {
    x = x * 1664525u + 1013904223u;
    return static_cast<int>((x >> 4) % static_cast<std::uint32_t>(n));
  };
  kxfix::Inventory24Spec spec;
  const int starts[][2] = {{-20000, -20000}, {50000, 50000}, {0, 1740000}, {-30000, -1790000}, {240000, -10000},
                           {100000, 0}, {50000, -1700000}};
  const char* codes[] = {"122000", "133300", "100020", "300003"};
  for (std::size_t i = 0; i < std::size(starts); ++i) {
    kxfix::Survey24 s = track(0);
    s.qrsc = "AA01000" + std::to_string(i);
    std::int32_t lat = starts[i][0], lon = starts[i][1];
    for (int k = 1; k <= 3000; ++k) {
      s.segments.push_back({0, codes[rnd(4)], static_cast<std::int16_t>(rnd(40)), lat, lon, 7 * k});
      // Along a parallel or a meridian now and then, as ships go.
      const int mode = k / 500 % 3;
      lat += mode == 1 ? 0 : rnd(201) - 100;
      lon += mode == 2 ? 0 : rnd(201) - 90;
    }
    spec.surveys.push_back(s);
  }
  spec.surveys.back().end_record = false;
  kxfix::TempDir dir;
  auto w = kxfix::write_inventory24(dir / "i.inv", spec);
  kx::Inventory inv;
  ASSERT_TRUE(inv.open(dir / "i.inv", 24));
  int with_miles = 0;
  for (std::int32_t R : w.pointer) {
    SCOPED_TRACE(R);
    const PlainMiles want = plain_miles(inv, R, areas);
    std::array<float, 6> miles{};
    std::int64_t first = 0, last = 0;
    const std::uint64_t before = inv.fetched();
    kx::track_miles_inside(inv, R, areas, miles, first, last);
    EXPECT_EQ(inv.fetched() - before, want.fetched);
    EXPECT_EQ(miles, want.miles);
    EXPECT_EQ(first, want.first);
    EXPECT_EQ(last, want.last);
    with_miles += want.miles[0] > 0;
  }
  EXPECT_GE(with_miles, 4);
}

}  // namespace
