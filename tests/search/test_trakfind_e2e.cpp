// End-to-end runs of the built kx_trakfind on fixture collections, with the
// files it writes compared byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "golden.hpp"
#include "scene.hpp"

namespace {

using kxfix::CriteriaFile;
using kxtest::Scene;

// Points along a latitude, one every 0.1 degree of longitude from lon0 (1e-4
// degree units), each 0.6 nautical miles from the last.
std::vector<kxfix::Seg24> along(int lat, int lon0, int n, int pad0, const std::string& code = "122000") {
  std::vector<kxfix::Seg24> v;
  for (int i = 0; i < n; ++i) {
    int lon = lon0 + i * 1000;
    if (lon >= 1800000) lon -= 3600000;
    v.push_back({0, code, 6, lat, lon, pad0 + i});
  }
  return v;
}

// The search with two polygons (one across 180) on five surveys; one source is
// missing from the codes file.
void poly_scene(Scene& s, bool with_zz = true) {
  kxfix::Survey24 a = kxtest::survey("01000001", "CRUISE01");
  a.records = {1234, 1000, 1234, 0, 0, 0};
  a.miles = {5000, 4000, 5000, 0, 0, 0};
  a.codes = "120000000000";
  a.field_mask = "11110000000000000000";
  a.file = "c0100001";
  a.top = 11; a.bot = 10; a.left = 10; a.right = 12;
  a.squares = {1101};
  a.segments = along(105000, 98000, 30, 100);  // 10.5N, 9.8E eastward; enters at 10.0E
  kxfix::Survey24 b = kxtest::survey("01000002", "CRUISE02");
  b.records = {500, 500, 0, 0, 0, 0};
  b.miles = {100, 100, 0, 0, 0, 0};
  b.codes = "100000000000";
  b.voldir = "    ";
  b.field_mask = "10000000000000000001";
  b.top = 6; b.bot = 5; b.left = 175; b.right = -175;
  b.squares = {1017, 7017};
  b.segments = along(50000, 1790000, 20, 1);  // across 180 inside polygon 1
  kxfix::Survey24 c = kxtest::survey("01000003", "FARAWAY");
  c.squares = {5000};
  kxfix::Survey24 d = kxtest::survey("QQ000001", "HALFMAG");
  d.records = {40, 40, 40, 0, 0, 0};
  d.miles = {2, 2, 2, 0, 0, 0};
  d.codes = "110000000000";
  d.top = 12; d.bot = 12; d.left = 20; d.right = 20;
  d.squares = {1102};
  // Navigation 1.5 miles, bathymetry 1.5, magnetics 0.5 (shown as 1).
  d.segments = {{0, "111000", 0, 120000, 200000, 1}, {0, "121000", 10, 120000, 201000, 2},
                {0, "132000", 5, 120000, 202000, 3}};
  kxfix::Survey24 e = kxtest::survey("QQ000002", "OUTSIDE");  // squares meet, track does not
  e.squares = {1000};
  e.segments = along(-100000, 0, 5, 1);
  s.spec.surveys = {a, b, c, d, e};
  s.spec.date_sort = 20240101;
  s.codes.sources = {{"01", "INSTITUTE ONE OF THE OCEANS"}};
  s.codes.end_line = with_zz;
  s.codes.end_name = "UNLISTED SOURCE";
  s.write_inventory();
  CriteriaFile cf;
  cf.key(s.key).title("TEST SEARCH").data("trkvyx", "Marine trackline geophysics").type("BOTH")
      .poly('+', {{{10, 170}, {10, -170}, {0, -170}, {0, 170}}, {{5, 5}, {15, 25}}}).end();
  s.criteria(cf);
}

void expect_files(const Scene& s, const kxfix::ToolRun& r, const std::string& name) {
  kxtest::expect_golden(s.mgn(), s.lsl(), s.lss(), r.output, name);
}

kxfix::ToolRun run_binary(const Scene& s, const std::string& key = "") {
  return kxfix::run_scripted(KX_TRAKFIND, {"trkvyx", key.empty() ? s.key : key, s.inv, s.work}, {});
}

TEST(TrakfindEndToEnd, PolygonSearchGolden) {
  Scene s;
  poly_scene(s);
  auto r = run_binary(s);
  EXPECT_EQ(r.exit_status, 0);
  // Worked by hand: CRUISE01's 30 points, 0.6 mile apart, all lie in the
  // second polygon: 18 miles, 18 * 1234 / 5000 + 0.1 = 4.5 -> 4 records, the
  // bracket from pad 100 to 129 (poly.mgn line 10, poly.lsl line 26).
  // CRUISE02's 20 points across 180 give 12 miles and 12 * 500 / 100 + 0.1 ->
  // 60 records; with HALFMAG's 1.5 * 40 / 2 + 0.1 -> 30 the grand total is
  // 4 + 60 + 30 = 94 (poly.lss line 28), 94 * 121 bytes, shown as 0.1 MB.
  expect_files(s, r, "poly");
}

TEST(TrakfindEndToEnd, CodesFileWithoutEndLine) {
  Scene s;
  poly_scene(s, false);
  auto r = run_binary(s);
  const std::string lss = s.lss();
  EXPECT_NE(lss.find("\nQQ                1"), std::string::npos) << lss;
  EXPECT_EQ(r.last_message()->kind, "END");
}

TEST(TrakfindEndToEnd, NoPolygonsGolden) {
  Scene s;
  poly_scene(s);
  CriteriaFile cf;
  cf.key(s.key).title("ALL OF SOURCE 01").type("ANAL").sour('+', {{"01", "", ""}}).end();
  s.criteria(cf);
  auto r = run_binary(s);
  // Worked by hand: without polygons each survey counts whole, from record 1
  // to its last (nopoly.mgn line 2: 1 to 1234); CRUISE01's estimate is
  // 5000 * 1234 / 5000 + 0.1 -> 1234; analog only leaves CRUISE01 no
  // magnetics. Records 1234 + 500 + 1000 = 2734 (nopoly.lsl line 20),
  // 2734 * 121 bytes = 0.33 MB, shown as 0.3.
  expect_files(s, r, "nopoly");
}

TEST(TrakfindEndToEnd, NothingSelectedGolden) {
  Scene s;
  poly_scene(s);
  CriteriaFile cf;
  cf.key(s.key).title("NOTHING").poly('+', {{{-50, -50}, {-40, -40}}}).end();
  s.criteria(cf);
  auto r = run_binary(s);
  // Worked by hand: no track point lies south of 10S, so the polygon
  // 50S-40S, 50W-40W takes none: the sentinel follows the polygon lines (none.mgn
  // line 6) and the data box keeps its start, 90 -90 -180 180 (line 7).
  expect_files(s, r, "none");
}

TEST(TrakfindEndToEnd, SubsetOfTheResultSelectsTheSame) {
  Scene s;
  poly_scene(s);
  ASSERT_EQ(run_binary(s).last_message()->kind, "END");
  const auto first = kxtest::selected(s.mgn());
  ASSERT_EQ(first.size(), 3u);
  kxfix::make_work_area(s.dir / "work", "T0000002");
  CriteriaFile cf;
  cf.key("T0000002").subs('+', s.key).end();
  s.criteria(cf, "T0000002");
  auto r = run_binary(s, "T0000002");
  EXPECT_EQ(r.last_message()->kind, "END");
  EXPECT_EQ(kxtest::selected(s.mgn("T0000002")), first);
  // The pointers in columns 18-24 as an outside tool cuts them.
  const std::string cmd = "cut -c18-24 " + s.work + "T0000002.mgn | sed -n 2,4p > " + s.work + "cut.txt";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string want;
  for (std::size_t i : {0u, 1u, 3u}) {
    std::string p = std::to_string(s.written.pointer[i]);
    want += std::string(7 - p.size(), ' ') + p + "\n";
  }
  EXPECT_EQ(kxfix::read_file(s.work + "cut.txt"), want);
}

}  // namespace
