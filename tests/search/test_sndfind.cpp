// kx_sndfind: the hydrographic search on the shared walk, its identifier
// test and column rules, the survey line's overflow handling and 64-bit sums,
// and end-to-end runs compared with literal expected files.
#include <gtest/gtest.h>

#include <sstream>

#include "fixtures.hpp"
#include "golden.hpp"
#include "search_area.hpp"
#include "inventory12_writer.hpp"
#include "search/hydro.hpp"
#include "search_files.hpp"

namespace {

using kxfix::CriteriaFile;

// Scene for one sndfind run. Each test fills spec and codes, then must call write() before run().
struct SndScene : kxtest::SearchArea {
  kxfix::Inventory12Spec spec;
  kxfix::WrittenInventory12 written;
  kxfix::CodesSpec codes;

  explicit SndScene(const std::string& k = "H0000001") : SearchArea("sndfind", k) {
    // The codes file names only sources AA and CC, so surveys from BB exercise a source that has
    // no name there.
    codes.sources = {{"AA", "HYDRO AGENCY A"}, {"CC", "HYDRO AGENCY C"}};
    codes.end_name = "OTHER AGENCIES";
  }
  void write() {
    // written keeps the record pointers and the first-header location that the check-file
    // assertions compare against.
    written = kxfix::write_inventory12(inv + "hydvyx.inv", spec);
    kxfix::write_codes_file(inv + "hydvyx.cod", codes);
  }
  // Runs kx::sndfind inside the test process; the polygon golden test starts the built tool
  // instead.
  kxfix::ToolRun run() const { return run_body("hydvyx", kx::sndfind); }
};

// The default survey has file name "h" plus characters 1-7 of the identifier, navigation 1000,
// soundings 900 and features 30. Its one polygon spans 5 to 10 degrees in 1e-4-degree units, so it
// meets the 0-10 degree search square in snd_files.
kxfix::Survey12 hyd(const std::string& qrsc, const std::string& id) {
  kxfix::Survey12 s;
  s.qrsc = qrsc;
  s.survey_id = id;
  s.file = "h" + qrsc.substr(1, 7);
  s.codes = "200000000200";
  s.nav_count = 1000;
  s.soundings = 900;
  s.features = 30;
  s.box1[0] = 1000; s.box1[1] = 500; s.box1[2] = 500; s.box1[3] = 1000;
  std::copy(s.box1, s.box1 + 4, s.box2);
  s.datum = "NAD27";
  s.date_added = 20000101;
  s.polygons = {{{50000, 50000}, {100000, 50000}, {100000, 100000}, {50000, 100000}}};
  return s;
}

std::string last(const kxfix::ToolRun& r) {
  const kxfix::Message* m = r.last_message();
  // Joins text, title and kind with '^' so that one comparison checks all three; gives "(none)"
  // when no message was written.
  return m ? m->text + "^" + m->title + "^" + m->kind : "(none)";
}

std::vector<std::string> survey_lines(const std::string& mgn) {
  std::vector<std::string> v;
  std::istringstream in(mgn);
  std::string l;
  // The first line is a header. Survey lines are exactly 92 characters, and reading stops at the
  // line starting "99999999", so the trailing extent lines are never collected.
  std::getline(in, l);
  while (std::getline(in, l) && l.rfind("99999999", 0) != 0)
    if (l.size() == 92) v.push_back(l);
  return v;
}
std::vector<std::string> chosen(const std::string& mgn) {
  std::vector<std::string> v;
  // The first eight characters of a survey line are its identifier.
  for (const std::string& l : survey_lines(mgn)) v.push_back(l.substr(0, 8));
  return v;
}

TEST(SndfindTables, Idenmat) {
  // One source entry, one project entry and one full-identifier entry.
  const std::vector<std::string> list{"AA      ", "CCCC    ", "DDDD0002"};
  struct Case {
    const char* id;
    char plus, minus;
  } cases[] = {{"AA000001", 'y', 'n'}, {"AB000001", 'P', 'y'}, {"CCCC0001", 'y', 'n'}, {"CCCD0001", 'P', 'y'},
               {"DDDD0001", 'n', 'y'}, {"DDDD0002", 'y', 'n'}, {"DDDD0003", 'X', 'y'}, {"0A000001", 'P', 'y'}};
  // With '+', a miss gives 'P', 'n' or 'X' here. '0' sorts before 'A', so 0A000001 and AB000001
  // skip their project. DDDD0001 gets only 'n' because DDDD0002 follows, and DDDD0003, past the
  // last entry, gets 'X'. With '-' every answer is 'y' or 'n'.
  for (const Case& c : cases) {
    EXPECT_EQ(kx::idenmat_projects(c.id, '+', list, true), c.plus) << c.id;
    EXPECT_EQ(kx::idenmat_projects(c.id, '-', list, true), c.minus) << c.id;
  }
}

TEST(SndfindTables, ColumnRules) {
  // Multibeam soundings 5000 and features 7 sit beside ordinary navigation 100 and soundings 80;
  // the two volume directories show which side was taken.
  kx::HydBlock b;
  b.nav_count = 100;
  b.soundings = 80;
  b.mb_soundings = 5000;
  b.features = 7;
  b.voldir = "0101";
  b.mb_voldir = "0202";
  struct Case {
    const char* para;
    const char* codes;
    std::int64_t nav, snd, feat;
    const char* voldir;
  } cases[] = {
      {"100000000100", "200000020200", 100, 80, 7, "0101"},     // no multibeam flag: digit 8 cleared
      {"000000010000", "200000020200", 5007, 5000, 7, "0202"},  // multibeam only
      {"000000010000", "200000000000", 100, 0, 0, "0101"},      // multibeam asked, none measured
      {"100000010000", "200000020000", 5007, 5000, 0, "0202"},  // both: multibeam wins
      {"100000000000", "000000000000", 100, 0, 0, "0101"},      // nothing measured
      {"000000000100", "000000000500", 100, 0, 7, "0101"},      // features only
  };
  for (const Case& c : cases) {
    std::array<int, 12> para{};
    // Flag i comes from character i of the para string; the cases use index 0, index 7 for
    // multibeam and index 9 for features.
    for (std::size_t i = 0; i < 12; ++i) para[i] = c.para[i] - '0';
    // When multibeam is taken, navigation becomes multibeam soundings plus features (5000 + 7 =
    // 5007) even where the features column is 0, and the directory becomes mb_voldir.
    const kx::HydroColumns h = kx::hydro_columns(b, "BOTH", para, kx::decode_codes(c.codes));
    EXPECT_EQ(h.counts, (std::array<std::int64_t, 3>{c.nav, c.snd, c.feat})) << c.para << " " << c.codes;
    EXPECT_EQ(h.voldir, c.voldir) << c.para << " " << c.codes;
  }
  b.mb_voldir = "    ";
  std::array<int, 12> mb{};
  mb[7] = 1;
  // A blank multibeam directory is reported as "9999".
  EXPECT_EQ(kx::hydro_columns(b, "BOTH", mb, kx::decode_codes("000000020000")).voldir, "9999");
}

// Sources AA (projects AAAA, AAAB), BB (not in the codes file), CC.
void walk_scene(SndScene& s) {
  s.spec.surveys = {hyd("AAAA0001", "A1"), hyd("AAAA0002", "A2"), hyd("AAAB0001", "B1"),
                    hyd("BBBB0001", "C1"), hyd("CCCC0001", "D1"), hyd("CCCC0002", "D2")};
  s.write();
}

// The order of entries in the criteria does not matter (first two cases). Source entry AA takes
// both AA projects, and '-' with CCCC and AA leaves only BBBB0001.
TEST(SndfindWalk, ProjectAndSourceEntries) {
  struct Case {
    char sign;
    std::vector<CriteriaFile::Source> list;
    std::vector<std::string> want;
  } cases[] = {
      {'+', {{"AAAA", "", ""}, {"CCCC", "", ""}}, {"AAAA0001", "AAAA0002", "CCCC0001", "CCCC0002"}},
      {'+', {{"CCCC", "", ""}, {"AAAA", "", ""}}, {"AAAA0001", "AAAA0002", "CCCC0001", "CCCC0002"}},
      {'+', {{"AA", "", ""}}, {"AAAA0001", "AAAA0002", "AAAB0001"}},
      {'-', {{"CCCC", "", ""}, {"AA", "", ""}}, {"BBBB0001"}},
  };
  for (const Case& c : cases) {
    SndScene s("DEBUG001");
    walk_scene(s);
    s.criteria(CriteriaFile().key(s.key).sour(c.sign, c.list).end());
    auto r = s.run();
    EXPECT_EQ(r.last_message()->kind, "END") << r.output;
    EXPECT_EQ(chosen(s.mgn()), c.want);
    if (c.sign == '+' && c.list.size() == 2) {
      // Each jump names the record of the first survey past the skipped group: AAAB0001 jumps to
      // BBBB0001's pointer (index 3), and BBBB0001 to CCCC0001's (index 4).
      const std::string chk = s.chk();
      EXPECT_NE(chk.find(" SOUR Jump AAAB0001 to: " + std::to_string(s.written.pointer[3])), std::string::npos)
          << chk;
      EXPECT_NE(chk.find(" SOUR Jump BBBB0001 to: " + std::to_string(s.written.pointer[4])), std::string::npos);
      EXPECT_NE(chk.find(" START SEARCHIN HEADERS " + std::to_string(s.written.loc1st)), std::string::npos);
      EXPECT_NE(chk.find(" Work path=" + s.work), std::string::npos);
    }
  }
}

TEST(SndfindWalk, HeaderWordsOfTheTwelveByteInventory) {
  // Header versions 40 through 49 are accepted; 39 and 50 stop the run with the Version 4.0
  // message.
  for (auto [ver, ok] : {std::pair{39, false}, {40, true}, {49, true}, {50, false}}) {
    SndScene s;
    s.spec.inv_ver = ver;
    s.spec.surveys = {hyd("AAAA0001", "A1")};
    s.write();
    s.criteria(CriteriaFile().key(s.key).end());
    auto r = s.run();
    if (ok)
      EXPECT_EQ(r.last_message()->kind, "END") << ver;
    else
      EXPECT_EQ(last(r), "STOP! Not a Version 4.0 Inventory!^Inventory must be Version 4.0!^ERROR") << ver;
  }
}

TEST(SndfindWalk, SubsetFileMissing) {
  SndScene s;
  walk_scene(s);
  // A '+' subset entry naming a file that does not exist stops the run.
  s.criteria(CriteriaFile().key(s.key).subs('+', "NOSUCH").end());
  EXPECT_EQ(last(s.run()), "ERROR, Unable to open previous Search subset file^WIERD ERROR!^ERROR");
}

TEST(SndfindLine, TooWideFieldsGiveAsterisksAndADiagnostic) {
  SndScene s;
  kxfix::Survey12 a = hyd("AAAA0001", "WIDE");
  // Navigation 12000000 needs eight digits for a seven-character field, and longitude shift -10000
  // needs six for a five-character one, so both print as asterisks. The run still ends normally,
  // after a diagnostic naming the survey.
  a.nav_count = 12000000;
  a.lon_shift = -10000;
  a.datum = "";
  s.spec.surveys = {a};
  s.write();
  s.criteria(CriteriaFile().key(s.key).end());
  auto r = s.run();
  const auto lines = survey_lines(s.mgn());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(24, 7), "*******");
  EXPECT_EQ(lines[0].substr(82, 5), "*****");
  EXPECT_EQ(lines[0].substr(87, 5), "XHO06");
  ASSERT_GE(r.messages.size(), 2u);
  bool diag = false;
  for (const auto& m : r.messages)
    diag = diag || (m.kind == "DIAGNOSTIC" && m.title == "KORVAN Search" &&
                    m.text == "Survey AAAA0001 WIDE     has values too wide for the Search Results line");
  EXPECT_TRUE(diag) << r.output;
  EXPECT_EQ(r.last_message()->kind, "END");
}

TEST(SndfindSums, SixtyFourBitTotalsAndSmallSizes) {
  SndScene s;
  kxfix::Survey12 a = hyd("AAAA0001", "BIG1"), b = hyd("AAAA0002", "BIG2");
  // Each count fits in 32 bits, but their sum of 4000000000 exceeds 2147483647, so the grand total
  // needs 64-bit arithmetic.
  a.nav_count = b.nav_count = 2000000000;
  s.spec.surveys = {a, b};
  s.write();
  s.criteria(CriteriaFile().key(s.key).end());
  auto r = s.run();
  EXPECT_NE(s.lss().find("  Grand Totals        2    4000000000"), std::string::npos) << s.lss();
  // 152000 and 56000 megabytes do not fit F6.1.
  EXPECT_EQ(last(r), "KORVAN Search Complete!|****** MB needed for standard HYD93 data|****** MB needed for binary "
                     "HYD93 data^KORVAN Search^END");
  // At the 38 and 14 bytes per navigation point used in the golden comments, 1000 points need
  // 0.038 and 0.014 MB, yet both print as 0.1.
  SndScene t;
  t.spec.surveys = {hyd("AAAA0001", "SMALL")};
  t.write();
  t.criteria(CriteriaFile().key(t.key).end());
  EXPECT_EQ(last(t.run()), "KORVAN Search Complete!|   0.1 MB needed for standard HYD93 data|   0.1 MB needed for "
                           "binary HYD93 data^KORVAN Search^END");
}

TEST(SndfindSums, NothingSelectedWritesZeroPairs) {
  SndScene s;
  walk_scene(s);
  // The year range selects none of the six surveys. The results file still ends with the
  // terminator line, followed by two extents and zero counts.
  s.criteria(CriteriaFile().key(s.key).year('+', 2001, 2002).end());
  EXPECT_EQ(last(s.run()), "No data with these criteria found^KORVAN Search^END");
  const std::string m = s.mgn();
  EXPECT_EQ(m.substr(m.find("99999999 99999999\n") + 18),
            " 90.000-90.000-180.000 180.000    0    0 90.000-90.000-180.000 180.000\n");
}

// A polygon search and one without, over four sources: a multibeam survey, a
// blank datum and volume directory, a box across 180°, pair values, a source
// missing from the codes file, and a survey whose polygon misses the area.
void snd_files(SndScene& s, bool polygons) {
  // ALPHA1 carries pair values and latitude and longitude shifts; MULTI has multibeam code 5, its
  // own directory and 2500000 multibeam soundings.
  kxfix::Survey12 a1 = hyd("AAAA0001", "ALPHA1");
  a1.pair1 = 120; a1.pair2 = 300;
  a1.lat_shift = -45; a1.lon_shift = 1234;
  kxfix::Survey12 a2 = hyd("AAAA0002", "MULTI");
  a2.codes = "200000050200";
  a2.mb_voldir = "0303";
  a2.mb_soundings = 2500000;
  a2.features = 12;
  a2.pair1 = 80; a2.pair2 = 250;
  kxfix::Survey12 b1 = hyd("BBBB0001", "NOCODE");
  b1.voldir = "    ";
  b1.datum = "";
  // Box longitudes 17000 and -17000 and polygon longitudes 170 and -170 degrees put NOCODE across
  // 180 degrees, where it meets the second search polygon.
  b1.box1[0] = 600; b1.box1[1] = 400; b1.box1[2] = 17000; b1.box1[3] = -17000;
  b1.box2[0] = 600; b1.box2[1] = 400; b1.box2[2] = 17000; b1.box2[3] = -17000;
  b1.polygons = {{{40000, 1700000}, {60000, 1700000}, {60000, -1700000}, {40000, -1700000}}};
  kxfix::Survey12 c1 = hyd("CCCC0001", "FARAWAY");
  // FARAWAY's triangle lies from 40S to 30S, outside both search polygons.
  c1.polygons = {{{-400000, -400000}, {-300000, -400000}, {-300000, -300000}}};
  c1.box1[0] = -3000; c1.box1[1] = -4000; c1.box1[2] = -4000; c1.box1[3] = -3000;
  std::copy(c1.box1, c1.box1 + 4, c1.box2);
  s.spec.surveys = {c1, b1, a2, a1};
  s.write();
  CriteriaFile cf;
  // Para flags positions 0, 7 and 9, so MULTI's navigation comes from its multibeam soundings plus
  // features, as in ColumnRules.
  cf.key(s.key).title("HYDRO TEST").data("hydvyx", "Hydrographic surveys").para('+', "100000010100");
  // The second search polygon runs from 175 to -175 and so crosses 180 degrees.
  if (polygons) cf.poly('+', {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {{0, 175}, {10, 175}, {10, -175}, {0, -175}}});
  s.criteria(cf.end());
}

TEST(SndfindEndToEnd, PolygonSearchGolden) {
  SndScene s;
  snd_files(s, true);
  // Starts the built tool as a separate process with the data set, key, inventory and work paths,
  // then compares all four outputs with the stored sndpoly files.
  auto r = kxfix::run_scripted(KX_SNDFIND, {"hydvyx", s.key, s.inv, s.work}, {});
  EXPECT_EQ(r.exit_status, 0);
  // Worked by hand: FARAWAY's polygon (40S-30S) meets neither area and is
  // left out; MULTI's navigation is its 2500000 multibeam soundings plus 12
  // features, 2500012 (sndpoly.lsl line 33); the grand navigation
  // 1000 + 2500012 + 1000 = 2502012 (line 46) gives 2502012 * 38 bytes =
  // 95.08 MB standard and * 14 = 35.03 MB binary, shown as 95.1 and 35.0.
  kxtest::expect_golden(s.mgn(), s.lsl(), s.lss(), r.output, "sndpoly");
}

TEST(SndfindEndToEnd, NoPolygonsGoldenInProcess) {
  SndScene s;
  snd_files(s, false);
  auto r = s.run();
  // Worked by hand: all four surveys, FARAWAY adding 1000 navigation, 900
  // soundings and 30 features to the polygon search's totals: 2503012,
  // 2502700 and 102 (sndnopoly.lss line 21); 2503012 * 38 bytes = 95.11 MB.
  kxtest::expect_golden(s.mgn(), s.lsl(), s.lss(), r.output, "sndnopoly");
}

}  // namespace
