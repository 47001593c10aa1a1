#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "support/geometry.hpp"

namespace {

struct Pt {
  float lat, lon;
};

kx::Box grow(const std::vector<Pt>& pts) {
  kx::Box b;
  int n = 0;
  for (auto p : pts) kx::update_limits(p.lat, p.lon, b, ++n);
  return b;
}

struct BoxCase {
  const char* name;
  std::vector<Pt> pts;
  float n, s, w, e;
  char flag;
};

TEST(UpdateLimits, Sequences) {
  const BoxCase cases[] = {
      {"across 180 eastward", {{1, 170}, {2, 179}, {3, -179}, {-1, -170}}, 3, -1, 170, 190, 'y'},
      {"across 180 westward", {{0, -170}, {0, -179}, {0, 179}, {0, 170}}, 0, 0, 170, 190, 'y'},
      {"across 0", {{5, -10}, {6, 10}}, 6, 5, -10, 10, 'n'},
      {"across 0 then 180", {{5, -10}, {6, 10}, {7, 170}, {8, -170}}, 8, 5, -180, 180, 'n'},
      {"0..360 input", {{0, 350}, {0, 10}}, 0, 0, -10, 10, 'n'},
      {"180 after west of 0", {{0, -170}, {0, 180}}, 0, 0, -180, -170, 'n'},
      {"180 first", {{0, 180}, {0, 170}}, 0, 0, 170, 180, 'n'},
      {"single point", {{10, 20}}, 10, 10, 20, 20, 'n'},
      // A step across 180° less than 180° from the box's far side must not
      // stretch the box the long way round.
      {"east of 0 then across 180", {{10, 5}, {5, 10}, {6, 170}, {4, -170}}, 10, 4, 5, 190, 'y'},
      {"box corners across 180", {{6, 170}, {4, -170}}, 6, 4, 170, 190, 'y'},
      {"west of 0 then across 180", {{0, -5}, {0, -100}, {0, -170}, {0, 170}}, 0, 0, 170, 355, 'y'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kx::Box b = grow(c.pts);
    EXPECT_FLOAT_EQ(b.north, c.n);
    EXPECT_FLOAT_EQ(b.south, c.s);
    EXPECT_FLOAT_EQ(b.west, c.w);
    EXPECT_FLOAT_EQ(b.east, c.e);
    EXPECT_EQ(b.flag, c.flag);
  }
}

TEST(UpdateLimits, ZeroCrossingIsMarked) {
  kx::Box b = grow({{5, -10}, {6, 10}});
  EXPECT_TRUE(b.xzero);
  EXPECT_FALSE(b.x180);
}

TEST(UpdateLimits, BoxesGrownInTurnKeepTheirOwnState) {
  // One box follows a track across 180°, the other a track across 0°; fed in
  // turn, each must come out as if grown alone.
  std::vector<Pt> a = {{1, 170}, {2, 179}, {3, -179}, {-1, -170}};
  std::vector<Pt> z = {{5, -10}, {6, -1}, {6, 1}, {7, 10}};
  kx::Box ba, bz;
  for (std::size_t i = 0; i < a.size(); ++i) {
    kx::update_limits(a[i].lat, a[i].lon, ba, static_cast<int>(i) + 1);
    kx::update_limits(z[i].lat, z[i].lon, bz, static_cast<int>(i) + 1);
  }
  kx::Box alone_a = grow(a), alone_z = grow(z);
  EXPECT_EQ(ba.flag, alone_a.flag);
  EXPECT_FLOAT_EQ(ba.west, alone_a.west);
  EXPECT_FLOAT_EQ(ba.east, alone_a.east);
  EXPECT_EQ(bz.flag, alone_z.flag);
  EXPECT_FLOAT_EQ(bz.west, alone_z.west);
  EXPECT_FLOAT_EQ(bz.east, alone_z.east);
  EXPECT_FLOAT_EQ(ba.west, 170);
  EXPECT_FLOAT_EQ(ba.east, 190);
  EXPECT_FLOAT_EQ(bz.west, -10);
  EXPECT_FLOAT_EQ(bz.east, 10);
}

TEST(InPoly, Cases) {
  const std::vector<float> square = {0, 0, 0, 10, 10, 10, 10, 0};           // lat,lon pairs
  const std::vector<float> dateline = {-5, 170, -5, 190, 5, 190, 5, 170};   // stored 0..360
  const std::vector<float> tri = {0, 0, 10, 5, 0, 10};                      // apex at lat 10
  const std::vector<float> rise = {0, 0, 0, 10, 10.0006f, 10, 10, 0};       // top edge rises 0.0006
  struct C {
    const char* name;
    const std::vector<float>* poly;
    int count;
    float lat, lon;
    bool inside;
  } cases[] = {
      {"square centre", &square, 4, 5, 5, true},
      {"square outside east", &square, 4, 5, 11, false},
      {"square outside north", &square, 4, 11, 5, false},
      {"western side is outside", &square, 4, 5, 0, false},
      {"eastern side is inside", &square, 4, 5, 10, true},
      {"lon above 180 wraps", &square, 4, 5, 365, true},
      {"dateline -175", &dateline, -4, 0, -175, true},
      {"dateline 175", &dateline, -4, 0, 175, true},
      {"dateline -165 outside", &dateline, -4, 0, -165, false},
      {"dateline west side outside", &dateline, -4, 0, 170, false},
      {"dateline east side inside", &dateline, -4, 0, -170, true},
      {"on bottom edge: other edges decide", &square, 4, 0, 5, false},
      {"on top edge: upper ends count", &square, 4, 10, 5, true},
      {"level with apex", &tri, 3, 10, 4, false},
      {"below apex inside", &tri, 3, 9, 5, true},
      {"edge rising past the tolerance counts", &rise, 4, 10.0003f, 8, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kx::in_poly(c.lat, c.lon, c.count, c.poly->data()), c.inside);
  }
}

TEST(InPoly, NearHorizontalEdgeIsSkipped) {
  // The top edge rises by 0.0004°, within the tolerance, so it never counts.
  // Just under its high end only the eastern side spans the parallel: a point
  // east of that side sees one crossing, a point west of it none.
  const std::vector<float> p = {0, 0, 0, 10, 10.0004f, 10, 10, 0};
  EXPECT_FALSE(kx::in_poly(10.0002f, 5, 4, p.data()));
  EXPECT_TRUE(kx::in_poly(10.0002f, 11, 4, p.data()));
  EXPECT_TRUE(kx::in_poly(9.0f, 5, 4, p.data()));
}

TEST(InPoly, ManyCrossingsNeedNoList) {
  // A comb of 150 teeth: the parallel at 5° crosses it 300 times.
  std::vector<float> p;
  for (int i = 0; i < 150; ++i) p.insert(p.end(), {0.0f, 2.0f * i, 10.0f, 2.0f * i + 0.5f, 0.0f, 2.0f * i + 1.0f});
  p.insert(p.end(), {-1.0f, 300.0f, -1.0f, 0.0f});
  int n = static_cast<int>(p.size() / 2);
  EXPECT_TRUE(kx::in_poly(5.0f, 298.5f, -n, p.data()));   // inside the last tooth
  EXPECT_FALSE(kx::in_poly(5.0f, 299.5f, -n, p.data()));  // beyond it
  EXPECT_TRUE(kx::in_poly(5.0f, 0.5f, -n, p.data()));     // inside the first tooth
  EXPECT_FALSE(kx::in_poly(5.0f, 1.5f, -n, p.data()));    // between teeth
}

// Polygons with shared vertex latitudes, a near-level edge, a dateline
// crossing and a self-crossing star, a comb and a 50-vertex circle, each
// with its signed count.
struct TestPolygon {
  std::vector<float> v;
  int count;
};
std::vector<TestPolygon> test_polygons() {
  std::vector<float> comb;
  for (int i = 0; i < 20; ++i) comb.insert(comb.end(), {0.0f, 2.0f * i, 10.0f, 2.0f * i + 0.5f, 0.3f * i, 2.0f * i + 1.0f});
  comb.insert(comb.end(), {-1.0f, 40.0f, -1.0f, 0.0f});
  std::vector<float> circle;
  for (int k = 0; k < 50; ++k)
    circle.insert(circle.end(), {5 + 5 * std::sin(0.12566371f * static_cast<float>(k)), 5 + 5 * std::cos(0.12566371f * static_cast<float>(k))});
  return {{{0, 0, 0, 10, 10, 10, 10, 0}, 4},
          {{-5, 170, -5, 190, 5, 190, 5, 170}, -4},
          {{0, 0, 0, 10, 10.0004f, 10, 10, 0}, 4},
          {{0, 5, 10, 8, 3, 0, 3, 10, 10, 2, 6, 5, 6, 5.0f}, 7},
          {comb, -62},
          {circle, 50}};
}

TEST(PolySlabs, AgreesWithInPolyEverywhere) {
  // Points on a fine lattice that includes every vertex latitude and
  // longitude, plus NaN.
  for (const TestPolygon& p : test_polygons()) {
    SCOPED_TRACE(p.count);
    const kx::PolySlabs slabs(p.count, p.v.data());
    std::vector<float> lats, lons;
    for (float a = -2; a <= 12; a += 0.0625f) lats.push_back(a);
    for (float o = -5; o <= 45; o += 0.125f) lons.push_back(o);
    for (std::size_t i = 0; i < p.v.size(); i += 2) {
      lats.push_back(p.v[i]);
      lons.push_back(p.v[i + 1]);
    }
    lons.insert(lons.end(), {175, -175, 185, 365, -185});
    lats.push_back(std::nanf(""));
    int disagree = 0, in = 0;
    for (float lat : lats)
      for (float lon : lons) {
        const bool want = kx::in_poly(lat, lon, p.count, p.v.data());
        in += want;
        if (slabs.inside(lat, lon) != want && ++disagree < 5) ADD_FAILURE() << lat << " " << lon;
      }
    EXPECT_EQ(disagree, 0);
    EXPECT_GT(in, 0);
  }
  EXPECT_FALSE(kx::PolySlabs().inside(0, 0));
}

// Points where the answer turns: on every edge (each end, and points along
// it with the crossing longitude computed as in_poly computes it), a float
// step either side of them, plus random points over and around the polygon.
std::vector<Pt> testing_points(const TestPolygon& p, std::uint32_t seed) {
  std::vector<Pt> pts;
  const std::size_t n = p.v.size() / 2;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = (i + 1) % n;
    const float lati = p.v[2 * i], loni = p.v[2 * i + 1], latj = p.v[2 * j], lonj = p.v[2 * j + 1];
    std::vector<Pt> on = {{lati, loni}};
    for (float t : {0.125f, 0.3f, 0.5f, 0.77f, 0.999f}) {
      if (lati == latj) break;
      const float lat = lati + t * (latj - lati);
      const bool up = lati < latj;
      const float latlo = up ? lati : latj, lonlo = up ? loni : lonj, lathi = up ? latj : lati, lonhi = up ? lonj : loni;
      const float lon = lonhi == lonlo ? lonhi : lonlo + (lat - latlo) / ((lathi - latlo) / (lonhi - lonlo));
      on.push_back({lat, lon});
    }
    for (Pt q : on)
      for (float dlat : {-1.0f, 0.0f, 1.0f})
        for (float dlon : {-1.0f, 0.0f, 1.0f})
          pts.push_back({std::nextafter(q.lat, q.lat + dlat), std::nextafter(q.lon, q.lon + dlon)});
  }
  float lat_lo = p.v[0], lat_hi = p.v[0], lon_lo = p.v[1], lon_hi = p.v[1];
  for (std::size_t i = 0; i < n; ++i) {
    lat_lo = std::min(lat_lo, p.v[2 * i]);
    lat_hi = std::max(lat_hi, p.v[2 * i]);
    lon_lo = std::min(lon_lo, p.v[2 * i + 1]);
    lon_hi = std::max(lon_hi, p.v[2 * i + 1]);
  }
  std::uint32_t x = seed;
  auto next = [&x](float lo, float hi) {
    x = x * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(x >> 8) / 16777216.0f;
  };
  for (int k = 0; k < 4000; ++k) pts.push_back({next(lat_lo - 1, lat_hi + 1), next(lon_lo - 1, lon_hi + 1)});
  return pts;
}

TEST(PolySlabs, CellsHoldTheirAnswer) {
  // The answer with a cell is in_poly's, the point lies in its cell, and
  // in_poly gives the same answer at the cell's corners and inside it.
  int empty = 0;
  for (const TestPolygon& p : test_polygons()) {
    SCOPED_TRACE(p.count);
    const kx::PolySlabs slabs(p.count, p.v.data());
    int disagree = 0, cells = 0;
    for (Pt q : testing_points(p, 99)) {
      const bool want = kx::in_poly(q.lat, q.lon, p.count, p.v.data());
      kx::PolyCell c;
      if (slabs.inside(q.lat, q.lon, c) != want && ++disagree < 5) ADD_FAILURE() << q.lat << " " << q.lon;
      if (!(c.lat_lo < c.lat_hi && c.x_lo < c.x_hi)) {
        ++empty;
        continue;
      }
      ++cells;
      const float x = slabs.shifted(q.lon);
      ASSERT_TRUE(q.lat > c.lat_lo && q.lat <= c.lat_hi && x > c.x_lo && x <= c.x_hi) << q.lat << " " << q.lon;
      // Corners (infinite sides cut at a distance), the middle, and the
      // point's own latitude at the cell's longitude edges; probes hold the
      // shifted longitude.
      constexpr float kInf = std::numeric_limits<float>::infinity();
      const float la0 = std::nextafter(std::max(c.lat_lo, -1000.0f), kInf), la1 = std::min(c.lat_hi, 1000.0f);
      const float x0 = std::nextafter(std::max(c.x_lo, -1000.0f), kInf), x1 = std::min(c.x_hi, 1000.0f);
      const Pt probes[] = {{la0, x0}, {la1, x1}, {la0, x1}, {la1, x0}, {la0 + (la1 - la0) / 2, x0 + (x1 - x0) / 2},
                           {q.lat, x0}, {q.lat, x1}};
      for (Pt r : probes) {
        if (!(r.lat > c.lat_lo && r.lat <= c.lat_hi && r.lon > c.x_lo && r.lon <= c.x_hi)) continue;
        // A longitude the test shifts to the probe's.
        float lon = r.lon;
        if (slabs.shifted(lon) != r.lon) lon = r.lon - 360.0f;
        if (slabs.shifted(lon) != r.lon) continue;
        if (kx::in_poly(r.lat, lon, p.count, p.v.data()) != want && ++disagree < 5)
          ADD_FAILURE() << "cell of " << q.lat << " " << q.lon << " at " << r.lat << " " << lon;
      }
    }
    EXPECT_EQ(disagree, 0);
    EXPECT_GT(cells, 1000);
  }
  // Points on slanted edges have no cell.
  EXPECT_GT(empty, 0);
  // Vertices that are not finite numbers: in_poly's answer, no cell.
  const float bad[] = {0, 0, 0, 10, std::nanf(""), 10, 10, 0};
  const kx::PolySlabs slabs(4, bad);
  for (Pt q : {Pt{5, 5}, Pt{5, 11}, Pt{-1, 5}}) {
    kx::PolyCell c;
    EXPECT_EQ(slabs.inside(q.lat, q.lon, c), kx::in_poly(q.lat, q.lon, 4, bad));
    EXPECT_EQ(slabs.inside(q.lat, q.lon), kx::in_poly(q.lat, q.lon, 4, bad));
    EXPECT_FALSE(c.lat_lo < c.lat_hi && c.x_lo < c.x_hi);
  }
}

}  // namespace
