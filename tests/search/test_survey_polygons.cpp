/*
 * Tests how a survey's polygons are loaded from a one-survey 12-byte-record inventory, and
 * polymat's test of whether any survey polygon meets any search polygon. Search areas are built by
 * hand in the criteria reader's layout and finished by kx::fixpoly. Surveys are written with
 * vertices in 1e-4 degrees and opened, and the survey's first record pointer is passed to load or
 * polymat. One SurveyPolygons table is reused across cases, so the tests also check that each load
 * starts afresh. Cases cover a fixed table, polygons across 180 degrees, damaged lists and their
 * stop reasons, bad pointers, the vertex limit, a very long polygon and a random comparison with
 * GMT.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fixtures.hpp"
#include "inventory12_writer.hpp"
#include "require.hpp"
#include "search/areas.hpp"
#include "search/survey_polygons.hpp"

namespace {

// Vertices as (lat, lon) in degrees.
using Poly = std::vector<std::pair<double, double>>;

// Search polygons as the criteria reader leaves them: a polygon crossing 180°
// has a negative count and its negative longitudes moved into 0..360.
kx::SearchAreas search_of(const std::vector<Poly>& polys, const std::vector<bool>& crossing = {}) {
  // Each polygon takes slots from start[p]: first its vertex count, negated when flagged crossing,
  // then float lat, lon pairs. used is the next free slot.
  kx::SearchAreas s;
  for (std::size_t p = 0; p < polys.size(); ++p) {
    const bool x = p < crossing.size() && crossing[p];
    const int n = static_cast<int>(polys[p].size());
    s.start[static_cast<std::size_t>(s.npoly)] = s.used;
    s.table[static_cast<std::size_t>(s.used++)] = static_cast<float>(x ? -n : n);
    // lo and hi start inverted so the first vertex sets both, giving the polygon's latitude
    // extent.
    float lo = 90, hi = -90;
    for (auto [lat, lon] : polys[p]) {
      s.table[static_cast<std::size_t>(s.used++)] = static_cast<float>(lat);
      s.table[static_cast<std::size_t>(s.used++)] = static_cast<float>(lon);
      lo = std::min(lo, static_cast<float>(lat));
      hi = std::max(hi, static_cast<float>(lat));
    }
    s.lat_min[static_cast<std::size_t>(s.npoly)] = lo;
    s.lat_max[static_cast<std::size_t>(s.npoly)] = hi;
    ++s.npoly;
  }
  // fixpoly finishes the areas before polymat uses them.
  kx::fixpoly(s);
  return s;
}

std::vector<std::pair<std::int32_t, std::int32_t>> e4(const Poly& p) {
  // Converts degrees to whole 1e-4 degrees, rounded: -170 becomes -1700000 and 89.9999 becomes
  // 899999.
  std::vector<std::pair<std::int32_t, std::int32_t>> v;
  for (auto [lat, lon] : p)
    v.emplace_back(static_cast<std::int32_t>(std::lround(lat * 10000)), static_cast<std::int32_t>(std::lround(lon * 10000)));
  return v;
}

// A one-survey hydrographic inventory, opened.
struct OneSurvey {
  kxfix::TempDir d{"polymat"};
  kx::Inventory inv;
  kxfix::WrittenInventory12 w;
  std::int64_t R = 0;
  explicit OneSurvey(const kxfix::Survey12& s) {
    kxfix::Inventory12Spec spec;
    spec.surveys = {s};
    w = kxfix::write_inventory12(d / "hydvyx.inv", spec);
    kxfix::require(inv.open(d / "hydvyx.inv", kx::kRec12Len), "cannot open the inventory");
    // The survey's first record, where load and polymat start reading.
    R = w.pointer[0];
  }
};

kxfix::Survey12 survey_with(const std::vector<Poly>& polys) {
  kxfix::Survey12 s;
  // Every test survey shares these identifiers; only the polygons differ.
  s.qrsc = "AA010001";
  s.survey_id = "H1";
  for (const Poly& p : polys) s.polygons.push_back(e4(p));
  return s;
}

// Corners run SW, NW, NE, SE; when w is greater than e, as in square(-5, 5, 170, -170), the square
// spans 180 degrees.
Poly square(double s, double n, double w, double e) { return {{s, w}, {n, w}, {n, e}, {s, e}}; }

struct Case {
  const char* name;
  std::vector<Poly> survey;
  std::vector<Poly> search;
  std::vector<bool> search_crossing;
  bool meets;
};

TEST(SurveyPolygons, MeetingTable) {
  // The L covers latitudes 0-3 across longitudes 0-10, and longitudes 0-3 up to latitude 10. Its
  // notch holds the square at 5-8 without touching it, even though their bounding boxes overlap.
  const Poly l_shape = {{0, 0}, {10, 0}, {10, 3}, {3, 3}, {3, 10}, {0, 10}};
  const std::vector<Case> cases = {
      {"no survey polygons", {}, {square(0, 10, 0, 10)}, {}, false},
      {"survey inside search", {square(4, 6, 4, 6)}, {square(0, 10, 0, 10)}, {}, true},
      {"search inside survey", {square(0, 10, 0, 10)}, {square(4, 6, 4, 6)}, {}, true},
      {"disjoint", {square(0, 1, 0, 1)}, {square(5, 6, 5, 6)}, {}, false},
      {"plus-sign overlap", {square(4, 6, 0, 10)}, {square(0, 10, 4, 6)}, {}, true},
      {"L-shape notch holds the other", {l_shape}, {square(5, 8, 5, 8)}, {}, false},
      {"survey 170E to 170W, search around 180", {{{0, 170}, {5, -170}, {-5, -170}}},
       {square(-1, 1, 178, 182)}, {true}, true},
      {"crossing survey, search at -179..-175", {square(-5, 5, 170, -170)}, {square(-1, 1, -179, -175)}, {}, true},
      {"second survey polygon meets", {square(20, 21, 20, 21), square(4, 6, 4, 6)}, {square(0, 10, 0, 10)}, {},
       true},
      {"second search polygon meets", {square(4, 6, 4, 6)}, {square(20, 21, 20, 21), square(0, 10, 0, 10)}, {},
       true},
      // A long bar across 180° and a short upright bar west of it: no vertex
      // inside the other, the edges only cross once the bar is moved by 360.
      {"plus-sign across the frames", {square(-1, 1, 170, -170)}, {square(-5, 5, -179.5, -179)}, {}, true},
      {"plus-sign across the frames, search crossing", {square(-5, 5, -179.5, -179)}, {square(-1, 1, 170, -170)},
       {true}, true},
      // An edge lying on the search polygon's edge, outside it.
      {"collinear edges", {{{2, 0}, {8, 0}, {5, -3}}}, {square(0, 10, 0, 10)}, {}, false},
      {"vertex touching an edge", {{{5, 0}, {6, -3}, {4, -3}}}, {square(0, 10, 0, 10)}, {}, false},
  };
  // One table serves every case; after each polymat it holds exactly that survey's polygons, which
  // npoly checks.
  kx::SurveyPolygons work;
  for (const Case& c : cases) {
    OneSurvey one(survey_with(c.survey));
    const kx::SearchAreas search = search_of(c.search, c.search_crossing);
    // Outlines that only touch, as in the last two cases, give 'n'.
    EXPECT_EQ(kx::polymat('y', one.inv, one.R, search, work), c.meets ? 'y' : 'n') << c.name;
    EXPECT_EQ(work.npoly(), static_cast<int>(c.survey.size())) << c.name;
  }
}

TEST(SurveyPolygons, VerdictIsKeptOnAMeeting) {
  OneSurvey one(survey_with({square(4, 6, 4, 6)}));
  kx::SurveyPolygons work;
  const kx::SearchAreas search = search_of({square(0, 10, 0, 10)});
  // A meeting returns the verdict passed in, here 'P', unchanged; with no meeting it becomes 'n'.
  EXPECT_EQ(kx::polymat('P', one.inv, one.R, search, work), 'P');
  EXPECT_EQ(kx::polymat('y', one.inv, one.R, search_of({square(20, 30, 20, 30)}), work), 'n');
}

TEST(SurveyPolygons, LoadsCountsAndNormalisesCrossingPolygons) {
  // The code-3 record is a vertex; the crossing test is "180 or more".
  OneSurvey one(survey_with({{{0, 170}, {5, -170}, {-5, -175}},      // crosses
                             {{0, 0}, {1, 180}, {2, 1}},             // differs by exactly 180
                             {{0, -90}, {1, 89.9999}, {2, -89}}}));  // 179.9999: does not
  kx::SurveyPolygons work;
  // Polygon 0 steps from 170 to -170, a difference of 340, so it crosses. Its count is -3 and its
  // negative longitudes gain 360 (-170 to 190, -175 to 185), while latitudes stay. Polygon 1's
  // step of exactly 180 also counts; polygon 2's 179.9999 does not, so its -90 stays.
  ASSERT_EQ(work.load(one.inv, one.R), 3);
  EXPECT_EQ(work.stop(), kx::SurveyPolygons::Stop::complete);
  // 9 = three polygons of three vertices.
  EXPECT_EQ(work.vertex_total(), 9);
  EXPECT_EQ(work.count(0), -3);
  EXPECT_FLOAT_EQ(work.vertices(0)[1], 170.0f);
  EXPECT_FLOAT_EQ(work.vertices(0)[3], 190.0f);
  EXPECT_FLOAT_EQ(work.vertices(0)[5], 185.0f);
  EXPECT_FLOAT_EQ(work.vertices(0)[4], -5.0f);
  EXPECT_EQ(work.count(1), -3);
  EXPECT_EQ(work.count(2), 3);
  EXPECT_FLOAT_EQ(work.vertices(2)[1], -90.0f);
}

// Damaged polygon lists: each load ends with a defined result, never reads
// past the file or the table.
TEST(SurveyPolygons, DamagedLists) {
  using Stop = kx::SurveyPolygons::Stop;
  using R12 = kxfix::Rec12Spec;
  // Each case writes raw records by hand, a header polygon count and, optionally, the end record.
  // It then expects the number of polygons loaded, their vertex counts and the stop reason.
  struct Damage {
    const char* name;
    std::vector<R12> raw;
    std::int16_t count;
    bool end_record;
    int npoly;
    std::vector<int> counts;
    Stop stop;
  };
  // A count beyond the list, even 32767, keeps what was read and stops at the end record. A count
  // of -1 loads nothing yet is complete. Code 7 stops with bad_code after the first polygon,
  // dropping the record behind it.
  const std::vector<Damage> cases = {
      {"missing code 3 before the end record", {{1, 0, 0}, {2, 100000, 0}, {2, 100000, 100000}}, 1, true, 1, {3},
       Stop::end_record},
      {"count beyond the list", {{1, 0, 0}, {2, 10000, 0}, {3, 10000, 10000}}, 3, true, 1, {3}, Stop::end_record},
      {"list running to the end of the file", {{1, 0, 0}, {2, 10000, 0}, {2, 10000, 10000}}, 2, false, 1, {3},
       Stop::end_of_file},
      {"count -1", {{1, 0, 0}, {2, 10000, 0}, {3, 10000, 10000}}, -1, true, 0, {}, Stop::complete},
      {"count 32767", {{1, 0, 0}, {2, 10000, 0}, {3, 10000, 10000}}, 32767, true, 1, {3}, Stop::end_record},
      {"unknown code", {{1, 0, 0}, {2, 10000, 0}, {3, 10000, 10000}, {7, 0, 0}, {2, 5, 5}}, 2, true, 1, {3},
       Stop::bad_code},
      {"end record first", {}, 2, true, 0, {}, Stop::end_record},
      {"no records at all", {}, 1, false, 0, {}, Stop::end_of_file},
  };
  kx::SurveyPolygons work;
  for (const Damage& c : cases) {
    kxfix::Survey12 s = survey_with({});
    s.raw = c.raw;
    s.polygon_count = c.count;
    s.end_record = c.end_record;
    OneSurvey one(s);
    EXPECT_EQ(work.load(one.inv, one.R), c.npoly) << c.name;
    EXPECT_EQ(work.stop(), c.stop) << c.name;
    std::vector<int> counts;
    for (int p = 0; p < work.npoly(); ++p) counts.push_back(work.count(p));
    EXPECT_EQ(counts, c.counts) << c.name;
    // An unclosed polygon is still tested, closing at its last vertex.
    if (c.npoly == 1) {
      // The square at latitude 0.5-0.7 and longitude 0.2-0.4 lies inside both the triangle (0,0),
      // (1,0), (1,1) and the triangle (0,0), (10,0), (10,10) in degrees, so every loaded polygon
      // must meet it.
      EXPECT_EQ(kx::polymat('y', one.inv, one.R, search_of({square(0.5, 0.7, 0.2, 0.4)}), work), 'y') << c.name;
    }
  }
}

TEST(SurveyPolygons, PointerOutsideTheFile) {
  OneSurvey one(survey_with({square(0, 1, 0, 1)}));
  kx::SurveyPolygons work;
  // A zero pointer, a negative one, one near the end of the file and one past it all load nothing,
  // so even a search covering the globe gives 'n'.
  for (std::int64_t R : {std::int64_t{0}, std::int64_t{-5}, one.w.records - 10, one.w.records + 100}) {
    EXPECT_EQ(work.load(one.inv, R), 0) << R;
    EXPECT_EQ(kx::polymat('y', one.inv, R, search_of({square(-90, 90, -180, 180)}), work), 'n') << R;
  }
}

TEST(SurveyPolygons, VertexLimitStopsLoadingAndTheTableIsReused) {
  Poly big;
  // Vertices zigzag between latitudes 0 and 0.01 along increasing longitude, ten more than the
  // table holds.
  for (int i = 0; i < kx::kMaxSurveyVertices + 10; ++i) big.push_back({(i % 2) * 0.01, i * 0.0001});
  OneSurvey one(survey_with({big}));
  kx::SurveyPolygons work;
  ASSERT_EQ(work.load(one.inv, one.R), 1);
  EXPECT_EQ(work.stop(), kx::SurveyPolygons::Stop::limit);
  // The kept polygon is cut off at the limit and keeps a positive count.
  EXPECT_EQ(work.count(0), kx::kMaxSurveyVertices);
  // The next survey starts afresh in the same table.
  OneSurvey small(survey_with({square(4, 6, 4, 6), square(7, 8, 7, 8)}));
  // The second survey's polygons start at the table's beginning; polygon 1's first vertex is at
  // latitude 7.
  ASSERT_EQ(work.load(small.inv, small.R), 2);
  EXPECT_EQ(work.stop(), kx::SurveyPolygons::Stop::complete);
  EXPECT_EQ(work.count(1), 4);
  EXPECT_FLOAT_EQ(work.vertices(1)[0], 7.0f);
}

// A comb of 300 teeth: a ray from a point in the last tooth crosses some 600
// edges, far more than a table of crossings would hold.
TEST(SurveyPolygons, LongSurveyPolygons) {
  const int teeth = 300;
  // From (-1, 0), each tooth rises to latitude 10 between w and w + 0.05, and each gap falls to
  // latitude 0. The outline ends at (-1, last + 0.05), giving 1 + 600 + 598 + 1 = 1200 vertices.
  Poly comb = {{-1, 0}};
  for (int i = 0; i < teeth; ++i) {
    const double w = i * 0.1;
    comb.push_back({10, w});
    comb.push_back({10, w + 0.05});
    if (i + 1 < teeth) {
      comb.push_back({0, w + 0.05});
      comb.push_back({0, w + 0.1});
    }
  }
  const double last = (teeth - 1) * 0.1;
  comb.push_back({-1, last + 0.05});
  OneSurvey one(survey_with({comb}));
  kx::SurveyPolygons work;
  // Longitudes last + 0.02 to last + 0.03 lie inside the last tooth, and every one of the 1200
  // vertices is kept. The second square lies in the last gap, above that gap's floor at latitude
  // 0, so nothing meets.
  EXPECT_EQ(kx::polymat('y', one.inv, one.R, search_of({square(4.9, 5.1, last + 0.02, last + 0.03)}), work), 'y');
  EXPECT_EQ(work.count(0), static_cast<int>(comb.size()));
  EXPECT_EQ(kx::polymat('y', one.inv, one.R, search_of({square(4.9, 5.1, last - 0.03, last - 0.02)}), work), 'n');
}

// Random polygon pairs compared with an outside tool: a meeting is a vertex
// of either polygon inside the other, or a crossing of their outlines.
TEST(SurveyPolygons, AgreesWithGmt) {
  // The test is skipped when the gmt command cannot be found.
  if (std::system("command -v gmt >/dev/null 2>&1") != 0) GTEST_SKIP() << "gmt missing";
  kxfix::TempDir d{"polygmt"};
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> centre(-6, 6), radius(1, 6), jitter(0.6, 1.0);
  // Whether an edge is near horizontal, where the point test skips edges.
  auto flat = [](const Poly& p) {
    bool f = false;
    // An edge whose end latitudes differ by less than 0.01 counts as flat; the modulo also checks
    // the closing edge.
    for (std::size_t i = 0; i < p.size(); ++i) f = f || std::fabs(p[i].first - p[(i + 1) % p.size()].first) < 0.01;
    return f;
  };
  // A star-shaped polygon around a centre, vertices on whole 1e-4 degrees,
  // with no near-horizontal edge.
  auto make = [&](int n) {
    for (;;) {
      const double clat = centre(rng), clon = centre(rng), r = radius(rng);
      Poly p;
      for (int i = 0; i < n; ++i) {
        // Angles rise around the centre, so the vertices trace a star-shaped outline with no
        // self-crossing; rounding to 1e-4 degree means e4 loses nothing.
        const double a = 2 * M_PI * (i + 0.5 * jitter(rng)) / n, rr = r * jitter(rng);
        p.push_back({std::round((clat + rr * std::sin(a)) * 1e4) / 1e4, std::round((clon + rr * std::cos(a)) * 1e4) / 1e4});
      }
      if (!flat(p)) return p;
    }
  };
  // A long thin bar at an angle: two of them crossed make a plus sign with
  // no vertex of either inside the other.
  std::uniform_real_distribution<double> angle(0, M_PI), turn(M_PI / 3, 2 * M_PI / 3), offset(-1, 1);
  auto bar = [&](double clat, double clon, double a) {
    Poly p;
    // A rectangle 8 long and 0.6 wide in its own (u, v) frame, rotated by angle a about the
    // centre.
    for (auto [u, v] : std::vector<std::pair<double, double>>{{-4, -0.3}, {4, -0.3}, {4, 0.3}, {-4, 0.3}})
      p.push_back({std::round((clat + u * std::sin(a) + v * std::cos(a)) * 1e4) / 1e4,
                   std::round((clon + u * std::cos(a) - v * std::sin(a)) * 1e4) / 1e4});
    return p;
  };
  auto write_poly = [&](const std::string& name, const Poly& p) {
    std::ofstream os(d / name);
    os.precision(10);
    for (auto [lat, lon] : p) os << lon << ' ' << lat << '\n';
    // GMT reads longitude first; the first vertex is repeated to close the outline.
    os << p[0].second << ' ' << p[0].first << '\n';
  };
  auto run = [&](const std::string& cmd) {
    const std::string out = d / "out.txt";
    // A failing command returns "FAILED", which the asserts below catch.
    if (std::system((cmd + " > " + out + " 2>/dev/null").c_str()) != 0) return std::string("FAILED");
    return kxfix::read_file(out);
  };
  auto count_lines = [](const std::string& s) {
    int n = 0;
    std::istringstream is(s);
    for (std::string line; std::getline(is, line);)
      if (!line.empty() && line[0] != '>' && line[0] != '#') ++n;
    return n;
  };
  // Distance of a point to the polygon's outline, to keep vertices off it.
  auto near_outline = [](const Poly& p, double lat, double lon) {
    for (std::size_t i = 0; i < p.size(); ++i) {
      auto [ay, ax] = p[i];
      auto [by, bx] = p[(i + 1) % p.size()];
      const double dx = bx - ax, dy = by - ay;
      double t = ((lon - ax) * dx + (lat - ay) * dy) / (dx * dx + dy * dy);
      t = std::max(0.0, std::min(1.0, t));
      // Clamping t to 0..1 measures the distance to the nearest point of the edge rather than of
      // its whole line.
      if (std::hypot(ax + t * dx - lon, ay + t * dy - lat) < 0.01) return true;
    }
    return false;
  };
  kx::SurveyPolygons work;
  int compared = 0, met = 0, edges_only = 0;
  for (int k = 0; k < 60; ++k) {
    Poly a, b;
    if (k % 2 == 0) {
      a = make(5 + k % 4);
      b = make(4 + k % 3);
    } else {
      const double clat = offset(rng), clon = offset(rng), t = angle(rng);
      a = bar(clat, clon, t);
      // The second bar is turned 60 to 120 degrees from the first and shifted by at most 1 each
      // way, so the two usually cross as a plus sign.
      b = bar(clat + offset(rng), clon + offset(rng), t + turn(rng));
      if (flat(a) || flat(b)) continue;
    }
    bool close = false;
    for (auto [lat, lon] : a) close = close || near_outline(b, lat, lon);
    for (auto [lat, lon] : b) close = close || near_outline(a, lat, lon);
    // Pairs with a vertex within 0.01 degree of the other outline are dropped, since the two
    // methods may disagree on boundary points.
    if (close) continue;
    write_poly("a.txt", a);
    write_poly("b.txt", b);
    // gmt select -F prints the vertices of one polygon that fall inside the other; -fc marks the
    // coordinates as geographic.
    const std::string in_b = run("gmt select " + (d / "a.txt") + " -F" + (d / "b.txt") + " -fc");
    const std::string in_a = run("gmt select " + (d / "b.txt") + " -F" + (d / "a.txt") + " -fc");
    {
      std::ofstream pair(d / "pair.txt");
      pair << ">\n" << kxfix::read_file(d / "a.txt") << ">\n" << kxfix::read_file(d / "b.txt");
    }
    // gmt spatial -Ie lists the crossings between the two outlines, written as separate segments.
    const std::string cross = run("gmt spatial " + (d / "pair.txt") + " -Ie -fc");
    ASSERT_NE(in_b, "FAILED");
    ASSERT_NE(in_a, "FAILED");
    ASSERT_NE(cross, "FAILED");
    // The closing vertex written to each file is a repeat of the first.
    const bool vertex_inside = count_lines(in_b) > 0 || count_lines(in_a) > 0;
    const bool expected = vertex_inside || count_lines(cross) > 0;
    // Counts meetings found only through edge crossings, such as crossed bars.
    edges_only += !vertex_inside && expected;
    OneSurvey one(survey_with({a}));
    const bool got = kx::polymat('y', one.inv, one.R, search_of({b}), work) == 'y';
    EXPECT_EQ(got, expected) << "pair " << k;
    ++compared;
    met += expected;
  }
  // More than 10 pairs compared, both verdicts seen and at least one edge-only meeting, so the
  // edge-crossing path was exercised.
  EXPECT_GT(compared, 10);
  EXPECT_GT(met, 0);
  EXPECT_LT(met, compared);
  EXPECT_GT(edges_only, 0);
}

}  // namespace
