#include <gtest/gtest.h>

#include <cmath>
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

TEST(PolySlabs, AgreesWithInPolyEverywhere) {
  // Polygons with shared vertex latitudes, a near-level edge, a dateline
  // crossing and a self-crossing star; points on a fine lattice that includes
  // every vertex latitude and longitude, plus NaN.
  const std::vector<float> square = {0, 0, 0, 10, 10, 10, 10, 0};
  const std::vector<float> dateline = {-5, 170, -5, 190, 5, 190, 5, 170};
  const std::vector<float> level = {0, 0, 0, 10, 10.0004f, 10, 10, 0};
  const std::vector<float> star = {0, 5, 10, 8, 3, 0, 3, 10, 10, 2, 6, 5, 6, 5.0f};
  std::vector<float> comb;
  for (int i = 0; i < 20; ++i) comb.insert(comb.end(), {0.0f, 2.0f * i, 10.0f, 2.0f * i + 0.5f, 0.3f * i, 2.0f * i + 1.0f});
  comb.insert(comb.end(), {-1.0f, 40.0f, -1.0f, 0.0f});
  std::vector<float> circle;
  for (int k = 0; k < 50; ++k)
    circle.insert(circle.end(), {5 + 5 * std::sin(0.12566371f * static_cast<float>(k)), 5 + 5 * std::cos(0.12566371f * static_cast<float>(k))});
  struct P {
    const std::vector<float>* v;
    int count;
  } polys[] = {{&square, 4}, {&dateline, -4}, {&level, 4}, {&star, 7}, {&comb, -62}, {&circle, 50}};
  for (const P& p : polys) {
    SCOPED_TRACE(p.count);
    const kx::PolySlabs slabs(p.count, p.v->data());
    std::vector<float> lats, lons;
    for (float a = -2; a <= 12; a += 0.0625f) lats.push_back(a);
    for (float o = -5; o <= 45; o += 0.125f) lons.push_back(o);
    for (std::size_t i = 0; i < p.v->size(); i += 2) {
      lats.push_back((*p.v)[i]);
      lons.push_back((*p.v)[i + 1]);
    }
    lons.insert(lons.end(), {175, -175, 185, 365, -185});
    lats.push_back(std::nanf(""));
    int disagree = 0, in = 0;
    for (float lat : lats)
      for (float lon : lons) {
        const bool want = kx::in_poly(lat, lon, p.count, p.v->data());
        in += want;
        if (slabs.inside(lat, lon) != want && ++disagree < 5) ADD_FAILURE() << lat << " " << lon;
      }
    EXPECT_EQ(disagree, 0);
    EXPECT_GT(in, 0);
  }
  EXPECT_FALSE(kx::PolySlabs().inside(0, 0));
}

}  // namespace
