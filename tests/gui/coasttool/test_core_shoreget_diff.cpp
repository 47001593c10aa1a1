// Strandel's save against kx_shoreget on the same rectangle, and against
// GMT's own selection. Both programs share the pen rules (kx::CoastWalker),
// so agreement here checks the box and point tests, the unit numbering of
// the points and the writer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "coast_test_util.hpp"
#include "outside_tools.hpp"

namespace {

struct DiffView {
  const char* name;
  double top, bottom, left, right;
  bool is0360;
};

const DiffView kViews[] = {
    {"Chesapeake", 39.5, 36.5, -77.5, -75.5, false},
    {"across 180", 10, -10, 170, 190, true},
    {"across 0", 60, 20, -30, 30, false},
};

// The generated coastline: segments wandering in and out of the three views,
// with one of 40 000 points.
const std::string& Coastline(const kxfix::TempDir& t) {
  static std::string path;
  path = t / "walk.b00";
  kxfix::WalkOptions o;
  o.seed = 7;
  o.areas = {{35.5, 40.5, -78.5, -74.5}, {-13, 13, 165, 195}, {15, 65, -35, 35}};
  for (const DiffView& v : kViews) o.rectangles.push_back({v.bottom, v.top, v.left, v.right});
  o.segments_per_area = 15;
  o.points_per_segment = 250;
  kxfix::write_b00(path, kxfix::random_walk_coastline(o));
  return path;
}

std::string Deg(double d) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", d);
  return b;
}

// kx_shoreget's output for a view: the polygon T L, T R, B R, B L (a right
// edge past 180 given less 360).
std::string Shoreget(const kxfix::TempDir& t, const DiffView& v, int divisor, const char* format) {
  const double r = v.right > 180 ? v.right - 360 : v.right;
  const std::vector<std::string> args = {t.path(), "walk.b00", std::to_string(divisor), t.path(), "x", format, "4",
                                         Deg(v.top), Deg(v.left), Deg(v.top), Deg(r), Deg(v.bottom), Deg(r),
                                         Deg(v.bottom), Deg(v.left)};
  const kxfix::ToolRun run = kxfix::run_scripted(KX_SHOREGET, args, {});
  const kxfix::Message* m = run.last_message();
  EXPECT_TRUE(m && m->kind == "END") << run.output;
  return kxfix::read_file(t / "x");
}

std::string Strandel(const kxfix::TempDir& t, const DiffView& v, int divisor, int format) {
  kg::SaveCoastRequest rq;
  rq.MapCoastFile = t / "walk.b00";
  rq.ViewBox = sttest::View(v.top, v.bottom, v.left, v.right, v.is0360);
  rq.MapCoastDivisor = divisor;
  rq.format = static_cast<std::uint8_t>(format);
  rq.name = t / "s.out";
  const kg::SaveCoastResult r = kg::SaveCoast(rq);
  EXPECT_TRUE(r.ok) << r.message;
  return kxfix::read_file(t / "s.out");
}

// The tool writes its number lines with a leading blank.
std::string StripNumberBlanks(const std::string& text) {
  std::string out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.size() > 1 && line[0] == ' ' && line.find_first_not_of("0123456789", 1) == std::string::npos)
      line.erase(0, 1);
    out += line + "\n";
  }
  return out;
}

TEST(ShoregetDifferential, SameOutputOnTheSameRectangle) {
  kxfix::TempDir t("strandel-diff");
  Coastline(t);
  for (const DiffView& v : kViews) {
    const std::string a00 = Strandel(t, v, 5, kg::kFormatVct00);
    EXPECT_GT(a00.size(), 1000u) << v.name << ": the fixture should cross the view";
    EXPECT_EQ(a00, Shoreget(t, v, 5, "dfA00")) << v.name;
    for (int d : {1, 5, 13})
      EXPECT_EQ(Strandel(t, v, d, kg::kFormatUngenerate), StripNumberBlanks(Shoreget(t, v, d, "dfGEN")))
          << v.name << " at divisor " << d;
  }
}

struct LonLat {
  double lon, lat;
};

double Fold(double lon) { return lon > 180 ? lon - 360 : lon; }

std::vector<LonLat> ReadPairs(const std::string& text) {
  std::vector<LonLat> r;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream s(line);
    LonLat p{};
    if (s >> p.lon >> p.lat) r.push_back({Fold(p.lon), p.lat});
  }
  return r;
}

// GMT picks the points inside -R170/190/-10/10 from all points of the file:
// they are the .a00 lines drawn inside (pens other than 0 and 30030), in
// order; the start and exit lines all lie outside.
TEST(ShoregetDifferential, InsideLinesAgreeWithGmtSelect) {
  if (!kxfix::have_program("gmt")) GTEST_SKIP() << "gmt is not installed";
  kxfix::TempDir t("strandel-gmt");
  Coastline(t);
  const DiffView& v = kViews[1];
  const std::string a00 = Strandel(t, v, 1, kg::kFormatVct00);

  std::string all, inside, ends;
  {
    kx::CoastFile f;
    ASSERT_TRUE(f.open(t / "walk.b00"));
    kx::CoastEntry e;
    for (std::int64_t k = 0; f.entry(k, e) == kx::CoastStatus::ok && !kx::ends_by_type(e); ++k) {
      kx::CoastPoints pts;
      ASSERT_EQ(f.points(e, pts), kx::CoastStatus::ok);
      for (std::int64_t i = 0; i < pts.size(); ++i) {
        char b[64];
        std::snprintf(b, sizeof b, "%.6f %.6f\n", pts[i].lon / 1e6, pts[i].lat / 1e6);
        all += b;
      }
    }
  }
  std::istringstream in(a00);
  for (std::string line; std::getline(in, line);) {
    const int pen = std::atoi(line.c_str() + 22);
    (pen == 0 || pen == 30030 ? ends : inside) += line.substr(0, 22) + "\n";
  }
  kxfix::write_file(t / "kept.txt", all);
  kxfix::write_file(t / "ends.txt", ends);
  const std::string cd = "cd " + t.path() + " && ";
  ASSERT_EQ(std::system((cd + "gmt select kept.txt -R170/190/-10/10 -fg > sel.txt").c_str()), 0);
  ASSERT_EQ(std::system((cd + "gmt select ends.txt -R170/190/-10/10 -fg -Ir > out.txt").c_str()), 0);

  const std::vector<LonLat> want = ReadPairs(kxfix::read_file(t / "sel.txt"));
  const std::vector<LonLat> got = ReadPairs(inside);
  ASSERT_GT(want.size(), 100u);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].lon, want[i].lon, 1e-6) << i;
    EXPECT_NEAR(got[i].lat, want[i].lat, 1e-6) << i;
  }
  EXPECT_FALSE(ends.empty());
  EXPECT_EQ(ReadPairs(kxfix::read_file(t / "out.txt")).size(), ReadPairs(ends).size());
}

}  // namespace
