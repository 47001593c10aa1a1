// Cross-checks of kx_shoreget's outputs with GMT's own polygon selection.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "coast_b00.hpp"
#include "fixtures.hpp"
#include "report/shoreget.hpp"
#include "support/tool.hpp"

namespace {

// Runs `command -v gmt` through the shell and treats only exit status 0 as found; without it the
// test is skipped, not failed.
bool have_gmt() { return std::system("command -v gmt >/dev/null 2>&1") == 0; }

// A quadrilateral with slanted edges, as (lat, lon) vertices.
const double kPoly[4][2] = {{10, -30}, {12, -18}, {22, -21}, {19, -33}};

// Gives the planar distance in degrees from (lat, lon) to the nearest of the four polygon edges,
// with lon as x and lat as y; for example a vertex such as (10, -30) gives 0.
double edge_distance(double lat, double lon) {
  double best = 1e9;
  for (int i = 0; i < 4; ++i) {
    const double* a = kPoly[i];
    const double* b = kPoly[(i + 1) % 4];
    double dx = b[1] - a[1], dy = b[0] - a[0];
    // u is the fraction along edge a→b of the point's projection; clamping it to [0, 1] measures
    // from the nearer endpoint when the projection falls off the edge.
    double u = ((lon - a[1]) * dx + (lat - a[0]) * dy) / (dx * dx + dy * dy);
    u = u < 0 ? 0 : u > 1 ? 1 : u;
    double ex = a[1] + u * dx - lon, ey = a[0] + u * dy - lat;
    best = std::min(best, std::sqrt(ex * ex + ey * ey));
  }
  return best;
}

// Segments wandering in and out of the polygon: each starts outside with pen
// 0; every other point draws with a code that is neither 0 nor 30030; no
// point lies within 1e-3 degrees of an edge.
std::vector<kxfix::B00Segment> wandering_segments() {
  std::vector<kxfix::B00Segment> segs;
  // None of these pens is 0 or 30030, so every 0 or 30030 in the output comes from the tool.
  const int pens[] = {1, 2, 3, 5, 7, 11, 13, 10, 15, 6};
  unsigned seed = 12345;
  // A fixed-seed linear congruential generator, so every run makes the same points; it yields
  // values in [0, 1) in steps of 1e-5.
  auto rnd = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % 100000 / 100000.0;
  };
  for (int s = 0; s < 12; ++s) {
    kxfix::B00Segment seg;
    // The first point lies at latitude 5 to 7.75, below the polygon's lowest vertex at 10, so each
    // segment starts outside.
    seg.points.push_back(kxfix::b00_point(5.0 + s * 0.25, -40.0 + s * 0.5, 0));
    for (int k = 0; k < 60; ++k) {
      double lat, lon;
      do {
        // The ranges lat 6 to 26 and lon -38 to -14 cover the polygon with a margin, so points
        // fall both inside and outside.
        lat = 6.0 + 20.0 * rnd();
        lon = -38.0 + 24.0 * rnd();
      } while (edge_distance(lat, lon) < 1e-3);
      // Coordinates are rounded to four decimals.
      seg.points.push_back(kxfix::b00_point(std::round(lat * 1e4) / 1e4, std::round(lon * 1e4) / 1e4,
                                            pens[(s + k) % 10]));
    }
    segs.push_back(seg);
  }
  return segs;
}

// Six-decimal text in lon-lat order lets points from the tool and from GMT compare as strings; the
// multisets keep duplicates.
std::string key(double lon, double lat) {
  char b[64];
  std::snprintf(b, sizeof b, "%.6f %.6f", lon, lat);
  return b;
}

// Lines that do not start with two numbers are skipped.
std::multiset<std::string> read_pairs(const std::string& path) {
  std::multiset<std::string> r;
  for (const auto& l : kxfix::read_lines(path)) {
    std::istringstream s(l);
    double lon, lat;
    if (s >> lon >> lat) r.insert(key(lon, lat));
  }
  return r;
}

// The ASSERT only returns from run_tool; the failure is recorded, but the calling test goes on.
void run_tool(const std::vector<std::string>& args) {
  std::istringstream in;
  std::ostringstream out;
  kx::ToolContext ctx(args, in, out);
  kx::run_in_context(ctx, kx::shoreget);
  ASSERT_NE(out.str().find("^END\n"), std::string::npos) << out.str();
}

TEST(ShoregetGmt, OutputsAgreeWithGmtSelect) {
  if (!have_gmt()) GTEST_SKIP() << "gmt is not installed";
  kxfix::TempDir t;
  auto segs = wandering_segments();
  kxfix::write_b00(t / "c.b00", segs);
  std::string pts, poly;
  for (const auto& s : segs)
    for (const auto& p : s.points) pts += key(p.lon / 1e6, p.lat / 1e6) + "\n";
  // The "4" matches the four vertex pairs appended below.
  std::vector<std::string> args{t.path(), "c.b00", "1", t.path(), "out.a00", "dfA00", "4"};
  for (const auto& v : kPoly) {
    // GMT's polygon file takes lon then lat, while the arguments take lat then lon.
    poly += key(v[1], v[0]) + "\n";
    // std::to_string gives six decimals, and substr keeps 8 characters: "-30.000000" becomes
    // "-30.0000".
    args.push_back(std::to_string(v[0]).substr(0, 8));
    args.push_back(std::to_string(v[1]).substr(0, 8));
  }
  kxfix::write_file(t / "pts.txt", pts);
  kxfix::write_file(t / "poly.txt", poly);
  run_tool(args);

  const std::string cd = "cd " + t.path() + " && ";
  // -fc reads both files as geographic lon/lat, and -If keeps the points outside the polygon
  // instead.
  ASSERT_EQ(std::system((cd + "gmt select pts.txt -Fpoly.txt -fc > in.txt").c_str()), 0);
  ASSERT_EQ(std::system((cd + "gmt select out.a00 -Fpoly.txt -fc -If > outside.txt").c_str()), 0);

  std::multiset<std::string> drawn_inside, exits;
  for (const auto& l : kxfix::read_lines(t / "out.a00")) {
    std::istringstream s(l);
    double lon, lat;
    int pen;
    ASSERT_TRUE(s >> lon >> lat >> pen) << l;
    // Pen 30030 marks exits, any other nonzero pen a drawn point, and pen 0 lines are counted in
    // neither set.
    if (pen == 30030)
      exits.insert(key(lon, lat));
    else if (pen != 0)
      drawn_inside.insert(key(lon, lat));
  }
  EXPECT_GT(drawn_inside.size(), 50u);
  EXPECT_GT(exits.size(), 10u);
  // Each drawn point must be exactly an input point that GMT finds inside, with matching
  // multiplicity.
  EXPECT_EQ(read_pairs(t / "in.txt"), drawn_inside);
  auto outside = read_pairs(t / "outside.txt");
  for (const auto& e : exits) EXPECT_EQ(outside.count(e), exits.count(e)) << e;

  // The ungenerate file's segments, counted by GMT.
  args[2] = "1";
  args[4] = "out.gen";
  args[5] = "dfGEN";
  run_tool(args);
  // The awk script drops END lines, turns each one-field header into a ">" segment break and keeps
  // lon lat; `gmt info -As` then reports one "N = " count per segment.
  ASSERT_EQ(std::system((cd + "awk -F, '$1~/END/{next} NF==1{print \">\";next}{print $1,$2}' out.gen > out.gmt && "
                               "gmt info out.gmt -fc -As > counts.txt")
                            .c_str()),
            0);
  std::vector<int> want;
  // The first line other than END must be a header, because a comma line adds to want.back().
  for (const auto& l : kxfix::read_lines(t / "out.gen")) {
    if (l == "END") continue;
    if (l.find(',') == std::string::npos)
      want.push_back(0);
    else
      ++want.back();
  }
  std::vector<int> got;
  for (const auto& l : kxfix::read_lines(t / "counts.txt")) {
    auto at = l.find("N = ");
    if (at != std::string::npos) got.push_back(std::atoi(l.c_str() + at + 4));
  }
  EXPECT_GT(want.size(), 5u);
  EXPECT_EQ(got, want);
}

}  // namespace
