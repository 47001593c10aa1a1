// kx_magfind: the aeromagnetic search on the shared walk, its identifier and
// digit tables, the 70-square map, the survey detail, and end-to-end runs
// compared with literal expected files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "fixtures.hpp"
#include "golden.hpp"
#include "search_area.hpp"
#include "inventory_writer.hpp"
#include "require.hpp"
#include "search/aeromag.hpp"
#include "search_files.hpp"

namespace {

using kxfix::CriteriaFile;

struct MagScene : kxtest::SearchArea {
  kxfix::Inventory24Spec spec;
  kxfix::WrittenInventory24 written;
  kxfix::CodesSpec codes;

  explicit MagScene(const std::string& k = "M0000001") : SearchArea("magfind", k) {
    spec.aeromagnetic = true;
    codes.end_line = false;
    codes.projects = {{"AAAA", "PROJECT ALPHA"}, {"CCCC", "PROJECT CHARLIE"}, {"DDDD", "PROJECT DELTA"}};
    codes.project_end_name = "OTHER PROJECTS";
  }
  void write() {
    written = kxfix::write_inventory24(inv + "arovyx.inv", spec);
    kxfix::write_codes_file(inv + "arovyx.cod", codes);
  }
  kxfix::ToolRun run() const { return run_body("arovyx", kx::magfind); }
};

// An aeromagnetic survey: total field digital, radiometrics both, one square.
kxfix::Survey24 aero(const std::string& qrsc, const std::string& id) {
  kxfix::Survey24 s;
  s.qrsc = qrsc;
  s.survey_id = id;
  s.records = {1000, 0, 0, 0, 0, 0};
  s.miles = {250, 0, 0, 0, 0, 0};
  s.codes = "50006" "9999999";  // parameters 1-5, junk in 6-12
  s.file = "m" + qrsc.substr(1, 7);
  s.top = 12; s.bot = 11; s.left = 21; s.right = 22;
  s.squares = {1002};
  s.date_added = 20000101;
  return s;
}

std::string last(const kxfix::ToolRun& r) {
  const kxfix::Message* m = r.last_message();
  return m ? m->text + "^" + m->title + "^" + m->kind : "(none)";
}

std::vector<std::string> chosen(const std::string& mgn, std::size_t npoly_lines = 0) {
  std::vector<std::string> v;
  std::istringstream in(mgn);
  std::string l;
  std::getline(in, l);
  for (std::size_t i = 0; i < npoly_lines; ++i) std::getline(in, l);
  while (std::getline(in, l) && l.rfind("99999999", 0) != 0) v.push_back(l.substr(0, 8));
  return v;
}

// Lines of the trace that begin with " START ".
std::vector<std::string> starts(const std::string& chk) {
  std::vector<std::string> v;
  std::istringstream in(chk);
  for (std::string l; std::getline(in, l);)
    if (l.rfind(" START ", 0) == 0 && l.find("SEARCHIN") == std::string::npos) v.push_back(l.substr(7, 8));
  return v;
}

TEST(MagfindTables, Idenmat) {
  const std::vector<std::string> projects{"AAAA    ", "CCCC    "}, ids{"CCCC0002", "CCCC0005"}, src{"CC      "};
  struct Case {
    const char* id;
    const std::vector<std::string>* list;
    char plus, minus;
  } cases[] = {
      {"AAAA0001", &projects, 'y', 'n'}, {"BBBB0001", &projects, 'P', 'y'}, {"CCCC0009", &projects, 'y', 'n'},
      {"DDDD0001", &projects, 'X', 'y'}, {"CCCC0002", &ids, 'y', 'n'},      {"CCCC0003", &ids, 'n', 'y'},
      {"CCCC0001", &ids, 'n', 'y'},      {"CCCC0009", &ids, 'X', 'y'},      {"BBBB0001", &ids, 'P', 'y'},
      // A two-character entry is compared by its first four characters: no source level.
      {"CCCC0001", &src, 'X', 'y'},      {"CA000001", &src, 'P', 'y'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kx::idenmat_projects(c.id, '+', *c.list, false), c.plus) << c.id;
    EXPECT_EQ(kx::idenmat_projects(c.id, '-', *c.list, false), c.minus) << c.id;
  }
}

TEST(MagfindTables, ParPp) {
  // Rows: codes 0-8; columns: TYPE ANAL, DIGI, BOTH, INCL, ONLY, blank.
  const char* types[] = {"ANAL", "DIGI", "BOTH", "INCL", "ONLY", "    "};
  const int want[9][6] = {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0},
                          {0, 0, 0, 0, 0, 0}, {2, 0, 2, 2, 0, 2}, {0, 2, 2, 2, 0, 2},
                          {2, 2, 2, 2, 0, 2}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 4, 4, 0}};
  for (int code = 0; code <= 8; ++code)
    for (int t = 0; t < 6; ++t) EXPECT_EQ(kx::par_pp_aero(types[t], code), want[code][t]) << code << types[t];
  EXPECT_EQ(kx::param_pp_aero("BOTH", kx::decode_codes("45618")), (std::array<int, 6>{1, 2, 2, 2, 0, 0}));
}

TEST(MagfindSquares, SeventyOfThem) {
  MagScene m;
  kxfix::Survey24 s = aero("AAAA0001", "S1");
  for (int i = 0; i < 70; ++i) s.squares.push_back(static_cast<std::int16_t>(2000 + i));
  s.squares.erase(s.squares.begin());  // 70 squares 2000..2069
  m.spec.surveys = {s};
  m.write();
  kx::Inventory inv;
  ASSERT_TRUE(inv.open(m.inv + "arovyx.inv", 24));
  kx::BlockSquares sq;
  ASSERT_TRUE(kx::read_block_squares_aero(inv, m.written.pointer[0], sq));
  ASSERT_EQ(sq.count(), 70);
  EXPECT_EQ(sq.square[11], 2011);  // first word of R+6
  EXPECT_EQ(sq.square[69], 2069);  // last word read of R+10
  kx::SearchAreas areas;
  for (std::int16_t only : {2069, 2011}) {
    areas.nsquares = 1;
    areas.squares[0] = only;
    EXPECT_TRUE(kx::id10mat(areas, sq)) << only;
  }
}

TEST(MagfindSquares, CountsBeyondTheMap) {
  MagScene m;
  kxfix::Survey24 a = aero("AAAA0001", "S1"), b = aero("AAAA0002", "S2");
  a.squares.clear();
  for (int i = 0; i < 71; ++i) a.squares.push_back(static_cast<std::int16_t>(3000 + i));
  b.square_count = -1;
  m.spec.surveys = {a, b};
  m.write();
  kx::Inventory inv;
  ASSERT_TRUE(inv.open(m.inv + "arovyx.inv", 24));
  kx::BlockSquares sq;
  ASSERT_TRUE(kx::read_block_squares_aero(inv, m.written.pointer[0], sq));
  EXPECT_EQ(sq.count(), 70);  // 71 stored: the 71st word is not a slot
  kx::SearchAreas areas;
  areas.nsquares = 1;
  areas.squares[0] = 3070;
  EXPECT_FALSE(kx::id10mat(areas, sq));
  ASSERT_TRUE(kx::read_block_squares_aero(inv, m.written.pointer[1], sq));
  EXPECT_EQ(sq.count(), 0);
}

// Detail on a track along latitude 5 through the box 0..10 x 0..10.
struct DetailRun {
  kx::AeroDetail d;
  bool ok = false;
};
DetailRun detail_of(const kxfix::Survey24& s, bool polygons, const std::string& para = "111110000000",
                    const std::string& type = "BOTH") {
  MagScene m;
  m.spec.surveys = {s};
  m.write();
  kx::Inventory inv;
  kxfix::require(inv.open(m.inv + "arovyx.inv", 24), "cannot open the inventory");
  kx::SearchAreas areas;
  if (polygons) {
    const float v[] = {0, 0, 0, 10, 10, 10, 10, 0};
    areas.table[0] = 4;
    std::copy(v, v + 8, areas.table.begin() + 1);
    areas.npoly = 1;
    areas.lat_min[0] = 0;
    areas.lat_max[0] = 10;
  }
  std::array<int, 12> p{};
  for (std::size_t i = 0; i < 12; ++i) p[i] = para[i] - '0';
  DetailRun r;
  r.ok = kx::aero_detail(inv, m.written.pointer[0], areas, p, type, kx::decode_codes(s.codes.substr(0, 5)), r.d);
  return r;
}

std::vector<kxfix::Seg24> track(const std::vector<int>& lons, std::int16_t dist = 10) {
  std::vector<kxfix::Seg24> v;
  int pad = 100;
  for (int lon : lons) v.push_back({0, "000000", dist, 50000, lon * 10000, pad += 10});
  return v;
}

TEST(MagfindDetail, EntersAtPointThreeLeavesAtSeven) {
  kxfix::Survey24 s = aero("AAAA0001", "S1");
  s.segments = track({-3, -2, 1, 2, 3, 4, 12, 13});  // points 3-6 inside, 7 outside
  DetailRun r = detail_of(s, true);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.d.verdict, 'y');
  EXPECT_EQ(r.d.first, 120);  // point 2's pad
  EXPECT_EQ(r.d.last, 170);   // point 7's pad
  EXPECT_FLOAT_EQ(r.d.miles[0], 4.0f);
  EXPECT_EQ(r.d.miles, (std::array<float, 6>{4, 4, 0, 0, 0, 4}));  // digits 1 2 0 0 0 2
  EXPECT_EQ(r.d.estimate, 16);  // 4 x 1000/250 + 0.1
}

TEST(MagfindDetail, FirstPointInsideAndEdgeCases) {
  kxfix::Survey24 s = aero("AAAA0001", "S1");
  s.segments = track({1, 2, 12});
  DetailRun r = detail_of(s, true);
  EXPECT_EQ(r.d.first, 110);  // the first point's own pad
  EXPECT_EQ(r.d.last, 130);
  // Under a mile inside: rejected.
  s.segments = track({1, 12}, 9);
  EXPECT_EQ(detail_of(s, true).d.verdict, 'n');
  // All analog: rejected with polygons, selected without (digits 100000).
  s.codes = "11111";
  s.segments = track({1, 2, 3});
  r = detail_of(s, true);
  EXPECT_EQ(r.d.verdict, 'n');
  EXPECT_EQ(r.d.digits, (std::array<int, 6>{1, 0, 0, 0, 0, 0}));
  r = detail_of(s, false);
  EXPECT_EQ(r.d.verdict, 'y');
  EXPECT_EQ(r.d.estimate, 1000);
  EXPECT_EQ(r.d.first, 1);
  EXPECT_EQ(r.d.last, 1000);
}

TEST(MagfindDetail, MilesZeroAndMissingEndRecord) {
  kxfix::Survey24 s = aero("AAAA0001", "S1");
  s.miles[0] = 0;
  s.segments = track({1, 2, 3});
  s.end_record = false;  // the track runs to the end of the file
  DetailRun r = detail_of(s, true);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.d.verdict, 'y');
  EXPECT_EQ(r.d.estimate, 1000);  // no division: the record count
  EXPECT_EQ(r.d.last, 130);
  EXPECT_EQ(detail_of(s, false).d.estimate, 1000);
}

// Four projects A-D with two surveys each except B; stored out of order.
void jump_scene(MagScene& m) {
  m.spec.surveys = {aero("DDDD0001", "D1"), aero("AAAA0002", "A2"), aero("CCCC0001", "C1"),
                    aero("BBBB0001", "B1"), aero("AAAA0001", "A1"), aero("CCCC0002", "C2")};
  m.write();
}

TEST(MagfindWalk, IncludeListJumpsByProject) {
  // The surveys started show the walk: a project left out is passed by one
  // jump to the next project, so its second survey is never started.
  struct Case {
    const char* name;
    std::vector<CriteriaFile::Source> list;
    std::vector<std::string> started, want;
  } cases[] = {
      {"A and C", {{"AAAA", "", ""}, {"CCCC", "", ""}},
       {"AAAA0001", "AAAA0002", "BBBB0001", "CCCC0001", "CCCC0002", "DDDD0001"},
       {"AAAA0001", "AAAA0002", "CCCC0001", "CCCC0002"}},
      {"C and A", {{"CCCC", "", ""}, {"AAAA", "", ""}},
       {"AAAA0001", "AAAA0002", "BBBB0001", "CCCC0001", "CCCC0002", "DDDD0001"},
       {"AAAA0001", "AAAA0002", "CCCC0001", "CCCC0002"}},
      {"C only: A's second survey is jumped",
       {{"CCCC", "", ""}},
       {"AAAA0001", "BBBB0001", "CCCC0001", "CCCC0002", "DDDD0001"},
       {"CCCC0001", "CCCC0002"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MagScene m("DEBUGX");
    jump_scene(m);
    CriteriaFile cf;
    cf.key("DEBUGX").sour('+', c.list).end();
    m.criteria(cf);
    auto r = m.run();
    EXPECT_EQ(r.last_message()->kind, "END") << r.output;
    EXPECT_EQ(starts(m.chk()), c.started);
    EXPECT_EQ(chosen(m.mgn()), c.want);
    EXPECT_EQ(m.chk().find("Jump"), std::string::npos);
    EXPECT_EQ(r.last_message()->kind, "END");
  }
}

TEST(MagfindWalk, ExcludeListOutOfOrder) {
  MagScene m("DEBUGX");
  jump_scene(m);
  CriteriaFile cf;
  cf.key("DEBUGX").sour('-', {{"CCCC", "", ""}, {"AAAA", "", ""}}).para('+', "100000000000").end();
  m.criteria(cf);
  m.run();
  EXPECT_EQ(chosen(m.mgn()), (std::vector<std::string>{"BBBB0001", "DDDD0001"}));
  EXPECT_NE(m.chk().find(" param surv match=y"), std::string::npos);
}

TEST(MagfindWalk, LongerDebugKeyTracesNoSurveys) {
  MagScene m("DEBUGXY");
  m.spec.surveys = {aero("AAAA0001", "A1")};
  m.write();
  m.criteria(CriteriaFile().key("DEBUGXY").end());
  m.run();
  const std::string chk = m.chk();
  EXPECT_NE(chk.find(" START SEARCHIN HEADERS"), std::string::npos);
  EXPECT_NE(chk.find(" open INV file:'" + m.inv + "arovyx.inv'"), std::string::npos);
  EXPECT_TRUE(starts(chk).empty());
}

TEST(MagfindWalk, HeaderVersionsAndDamage) {
  for (auto [ver, ok] : {std::pair{39, false}, {40, true}, {49, true}, {50, false}}) {
    MagScene m;
    m.spec.inv_ver = ver;
    m.spec.surveys = {aero("AAAA0001", "A1")};
    m.write();
    m.criteria(CriteriaFile().key(m.key).end());
    auto r = m.run();
    if (ok)
      EXPECT_EQ(r.last_message()->kind, "END") << ver;
    else
      EXPECT_EQ(last(r), "STOP! Not a Version 4.0 Inventory!^Inventory must be Version 4.0!^ERROR") << ver;
  }
  MagScene m;
  m.criteria(CriteriaFile().key(m.key).end());
  EXPECT_EQ(last(m.run()), "Sorry, I did not find the Inventory^SETUP ERROR!^ERROR");
}

TEST(MagfindWalk, SmallSumShowsAsOneTenth) {
  MagScene m;
  kxfix::Survey24 s = aero("AAAA0001", "A1");
  s.records[0] = 200;  // 200 records: 0.02 megabytes
  m.spec.surveys = {s};
  m.write();
  m.criteria(CriteriaFile().key(m.key).end());
  EXPECT_EQ(last(m.run()),
            "KORVAN Search Complete!|   0.1 Megabytes needed to store ASCII AEROMAG data from this SEARCH"
            "^KORVAN Search^END");
}

TEST(MagfindWalk, NothingSelected) {
  MagScene m;
  m.spec.surveys = {aero("AAAA0001", "A1")};
  m.write();
  m.criteria(CriteriaFile().key(m.key).year('+', 2000, 2001).end());
  auto r = m.run();
  EXPECT_EQ(last(r), "No data with these criteria found^KORVAN Search^END");
  EXPECT_EQ(m.mgn().substr(m.mgn().find("99999999 99999999\n") + 18),
            " 90.000-90.000-180.000 180.000    0    0  90.00 -90.00-180.000 180.000\n");
}

// ---- end to end, against the expected files in golden/ ----

void mag_files(MagScene& m, bool polygons) {
  kxfix::Survey24 a1 = aero("AAAA0001", "ALPHA-1");
  a1.segments = track({-3, -2, 1, 2, 3, 4, 12, 13});
  a1.squares = {1000};
  a1.top = 5; a1.bot = 5; a1.left = -3; a1.right = 13;
  kxfix::Survey24 a2 = aero("AAAA0002", "ALPHA-2");
  a2.voldir = "    ";
  a2.codes = "44408";
  a2.records[0] = 52000;
  a2.miles[0] = 1300;
  a2.segments = track({5, 6, 7, 8, 9, 11});
  a2.squares = {1000, 1001};
  a2.top = 6; a2.bot = 4; a2.left = 175; a2.right = -170;
  kxfix::Survey24 b1 = aero("BBBB0001", "BRAVO-1");  // project missing from the codes file
  b1.segments = track({2, 3, 4});
  b1.squares = {1000};
  kxfix::Survey24 c1 = aero("CCCC0001", "CHARLIE");
  c1.segments = track({50, 51});  // square matches, track outside
  c1.squares = {1000};
  kxfix::Survey24 d1 = aero("DDDD0001", "DELTA");
  d1.squares = {5000};  // far away
  m.spec.surveys = {d1, c1, b1, a2, a1};
  m.write();
  CriteriaFile cf;
  cf.key(m.key).title("AEROMAG TEST").data("arovyx", "Aeromagnetic surveys").type("INCL");
  if (polygons) cf.poly('+', {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}});
  m.criteria(cf.end());
}

void expect_golden(MagScene& m, const std::string& out, const std::string& name) {
  kxtest::expect_golden(m.mgn(), m.lsl(), m.lss(), out, name);
}

TEST(MagfindEndToEnd, PolygonSearchGolden) {
  MagScene m;
  mag_files(m, true);
  auto r = kxfix::run_scripted(KX_MAGFIND, {"arovyx", m.key, m.inv, m.work}, {});
  EXPECT_EQ(r.exit_status, 0);
  // Worked by hand: ALPHA-1 has points 3-6 (1E-4E) in the box, 4 miles,
  // 4 * 1000 / 250 + 0.1 -> 16 records, bracket pads 120-170 (magpoly.mgn
  // line 6); ALPHA-2 has 5 miles, codes 44408 copy them into columns 2-4 and
  // 6, and 5 * 52000 / 1300 + 0.1 -> 200 (magpoly.lsl line 24); with
  // BRAVO-1's 12 the total is 228, 228 * 100 bytes, shown as 0.1 MB.
  expect_golden(m, r.output, "magpoly");
}

TEST(MagfindEndToEnd, NoPolygonsGoldenInProcess) {
  MagScene m;
  mag_files(m, false);
  auto r = m.run();
  // Worked by hand: whole surveys, so PROJECT ALPHA has 250 + 1300 = 1550
  // miles, x,y,z only ALPHA-2's 1300, and 1000 + 52000 = 53000 records
  // (magnopoly.lss line 13); 56000 records * 100 bytes = 5.6 MB (line 21).
  expect_golden(m, r.output, "magnopoly");
}

}  // namespace
