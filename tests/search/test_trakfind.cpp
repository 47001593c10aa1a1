/*
 * Tests the trakfind search tool end to end through a Scene fixture: each case writes an inventory
 * of surveys, writes a criteria file, runs the tool and checks the last message text, the surveys
 * listed in the .mgn result, plain output lines or the .lsl and .lss listings. A Scene keeps its
 * spec, key, work directory and the record pointers of its last written inventory between runs.
 * Later steps in one test therefore see the files and pointers left by earlier ones. Each test
 * either rewrites the inventory or criteria before running again, or relies on them on purpose.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "scene.hpp"

namespace {

using kxfix::CriteriaFile;
using kxtest::last_text;
using kxtest::Scene;
using kxtest::selected;
using kxtest::survey;

// Builds the shared criteria head: key, title and database name. Callers append groups and must
// call end() themselves, which every test here does before passing it on.
CriteriaFile basic(const std::string& key = "T0000001") {
  CriteriaFile c;
  // The database word must match the first run argument "trkvyx", or the tool stops with a
  // DATABASE mismatch, as CriteriaErrorsTable shows.
  c.key(key).title("TEST SEARCH").data("trkvyx", "Marine trackline geophysics");
  return c;
}

// Sources AA, BB, CC, DD with two projects each, given out of chain order
// (a sorted inventory keeps its blocks in chain order in the file).
void four_sources(Scene& s) {
  // The outer loop runs over project suffixes and the inner one over sources, so surveys are
  // pushed as DD020001, BB020001, CC020001, AA020001, then the 010002 group and so on: twelve
  // surveys in all. The selections checked elsewhere come back in sorted order whatever this order
  // is.
  for (const char* rest : {"020001", "010002", "010001"})
    for (const char* src : {"DD", "BB", "CC", "AA"}) s.spec.surveys.push_back(survey(std::string(src) + rest));
}

// With only two arguments the banner, padded by 20 spaces, and a blank line are still written
// before the argument count is refused.
TEST(Trakfind, ArgumentCountAfterBanner) {
  Scene s;
  auto r = s.run_args({"trkvyx", "K"});
  ASSERT_GE(r.lines.size(), 3u);
  EXPECT_EQ(r.lines[0], std::string(20, ' ') + "KORVAN Trackline SEARCH program Version 4.1");
  EXPECT_EQ(r.lines[1], "");
  EXPECT_EQ(last_text(r),
            "ERROR, NEED DATA_BASE, KEY AND 2 PATH COMMAND LINE ARGUMENTS^KORVAN Search ERROR!^ERROR");
}

TEST(Trakfind, InventoryChecks) {
  // The cases bracket the accepted inventory versions at 40 and 49. A loc1st of 0 reads as
  // unsorted, while 1 and 100000 both report damage at record 1.
  struct C { int ver; std::optional<int> loc1st; std::string want; };
  const std::string badver = "STOP! Not a Version 4 Inventory!|Inventory must be Version 4!^KORVAN Search^ERROR";
  const std::string end = "KORVAN Search Complete!|   0.1 Megabytes needed to store standard MGD77 data from this SEARCH^KORVAN Search^END";
  for (const C& c : {C{39, {}, badver}, C{40, {}, end}, C{49, {}, end}, C{50, {}, badver},
                     C{40, 0, "Sorry, Inventory not sorted^RUN SRTINV!^ERROR"},
                     C{40, 1, "Sorry, Inventory damaged at record 1^KORVAN SETUP ERROR!^ERROR"},
                     C{40, 100000, "Sorry, Inventory damaged at record 1^KORVAN SETUP ERROR!^ERROR"}}) {
    Scene s;
    s.spec.surveys = {survey("AA010001")};
    s.spec.inv_ver = c.ver;
    s.spec.loc1st = c.loc1st;
    s.write_inventory();
    s.criteria(basic().end());
    EXPECT_EQ(last_text(s.run()), c.want) << c.ver;
  }
  // A Scene with no inventory written fails on the inventory first. Writing it and then deleting
  // only the codes file moves the failure to the codes check, so the inventory is checked before
  // the codes.
  Scene s;
  s.criteria(basic().end());
  EXPECT_EQ(last_text(s.run()), "Sorry, I did not find the Inventory^KORVAN SETUP ERROR!^ERROR");
  s.spec.surveys = {survey("AA010001")};
  s.write_inventory();
  kxfix::remove_tree(s.inv + "trkvyx.cod");
  EXPECT_EQ(last_text(s.run()), "Sorry, I did not find the Codes^SETUP ERROR!^ERROR");
}

TEST(Trakfind, DamagedPointersEndWithError) {
  // Each case rewrites the second survey's next pointer: to its own record (0), to the first
  // survey's record (-1), past loceof (1), or to 50 records before loceof, inside the 200
  // zero-filled trailing records (2).
  struct C { const char* name; int which; int ptr; };
  // Pointers of the second survey (chain order) replaced.
  for (const C& c : {C{"self", 1, 0}, C{"backwards", 1, -1}, C{"beyond loceof", 1, 1}, C{"into nothing", 1, 2}}) {
    Scene s;
    s.spec.surveys = {survey("AA010001"), survey("AA010002"), survey("AA010003")};
    s.spec.trailing = 200;
    // The first write is needed to learn the real pointers in s.written. The second write stores
    // the altered pointer.
    s.write_inventory();
    const int R = s.written.pointer[1];
    const int p = c.ptr == 0 ? R : c.ptr == -1 ? s.written.pointer[0] : c.ptr == 1 ? s.written.loceof + 5 : s.written.loceof - 50;
    s.spec.surveys[1].next_survey = p;
    s.write_inventory();
    s.criteria(basic().end());
    auto r = s.run();
    // Zeros at the target make the block found there point backwards, so the error names the
    // target p. Every other case names R, the record of the survey whose pointer was changed.
    if (c.ptr == 2) {
      // A pointer to zeros in the file: the block there points back.
      EXPECT_EQ(last_text(r), "Sorry, Inventory damaged at record " + std::to_string(p) + "^KORVAN SETUP ERROR!^ERROR")
          << c.name;
    } else {
      EXPECT_EQ(last_text(r), "Sorry, Inventory damaged at record " + std::to_string(R) + "^KORVAN SETUP ERROR!^ERROR")
          << c.name;
    }
    // A damaged inventory must leave no .mgn result behind.
    EXPECT_FALSE(kx::file_exists(s.work + s.key + ".mgn")) << c.name;
  }
  // A block that runs past the end of the file (loceof beyond the file).
  Scene s;
  s.spec.surveys = {survey("AA010001")};
  // loceof of 1000 is larger than the file really written, so the block at 999 runs off its end.
  s.spec.loceof = 1000;
  s.spec.surveys[0].next_survey = 999;
  s.write_inventory();
  s.criteria(basic().end());
  EXPECT_EQ(last_text(s.run()), "Sorry, Inventory damaged at record 999^KORVAN SETUP ERROR!^ERROR");
}

// Keeps the plain stdout lines that contain " Jump ". The DEBUGT trace writes one of these each
// time the search skips over a block.
std::vector<std::string> jumps(const kxfix::ToolRun& r) {
  std::vector<std::string> out;
  for (const auto& l : r.plain)
    if (l.find(" Jump ") != std::string::npos) out.push_back(l);
  return out;
}

TEST(Trakfind, IncludeSourcesJumpOverOthers) {
  // The DEBUGT key turns on the stdout trace that jumps() reads; TraceChoice checks that choice.
  Scene s("DEBUGT");
  four_sources(s);
  s.write_inventory();
  s.criteria(basic("DEBUGT").sour('+', {{"CC", "C", ""}, {"AA", "A", ""}}).end());
  auto r = s.run();
  ASSERT_EQ(r.last_message()->kind, "END") << last_text(r);
  EXPECT_EQ(selected(s.mgn()), (std::vector<std::string>{"AA010001", "AA010002", "AA020001", "CC010001", "CC010002",
                                                          "CC020001"}));
  // One block of BB and one of DD visited.
  auto j = jumps(r);
  // In chain order AA, BB, CC, DD, including only AA and CC costs one SOUR jump over BB's first
  // block and one EOF jump at DD's first block. None of the later BB or DD blocks are read.
  ASSERT_EQ(j.size(), 2u);
  EXPECT_NE(j[0].find("SOUR Jump BB010001"), std::string::npos) << j[0];
  EXPECT_NE(j[1].find("EOF Jump DD010001"), std::string::npos) << j[1];
}

TEST(Trakfind, IdentifierGroupsTable) {
  struct C {
    const char* name;
    CriteriaFile groups;
    std::vector<std::string> want;
  };
  // Each case gives only its groups; basic() supplies the head. For example, AA02 with CC selects
  // AA020001 but no AA01 survey, so a four-character code limits the match to that project. The
  // surv ids select the same project numbers across all four sources.
  std::vector<C> cases = {
      {"project include", CriteriaFile().sour('+', {{"BB02", "", ""}}), {"BB020001"}},
      {"project code passes no other project", CriteriaFile().sour('+', {{"AA02", "", ""}, {"CC", "", ""}}),
       {"AA020001", "CC010001", "CC010002", "CC020001"}},
      {"exclude", CriteriaFile().sour('-', {{"AA", "", ""}, {"CC01", "", ""}, {"DD", "", ""}}),
       {"BB010001", "BB010002", "BB020001", "CC020001"}},
      {"qrsc 8-character", CriteriaFile().qrsc('+', {"CC010002", "AA01"}), {"AA010001", "AA010002", "CC010002"}},
      {"sour with qrsc", CriteriaFile().sour('+', {{"AA", "", ""}, {"BB", "", ""}}).qrsc('-', {"AA010002", "BB02"}),
       {"AA010001", "AA020001", "BB010001", "BB010002"}},
      {"surv", CriteriaFile().surv('+', {"S010002", "S020001"}),
       {"AA010002", "AA020001", "BB010002", "BB020001", "CC010002", "CC020001", "DD010002", "DD020001"}},
  };
  for (auto& c : cases) {
    Scene s;
    four_sources(s);
    s.write_inventory();
    CriteriaFile f = basic();
    // The last character of the group text is dropped before it is appended after basic()'s lines,
    // and the file is then closed with end().
    f.raw(c.groups.text().substr(0, c.groups.text().size() - 1)).end();
    s.criteria(f);
    auto r = s.run();
    EXPECT_EQ(selected(s.mgn()), c.want) << c.name << "\n" << last_text(r);
  }
}

TEST(Trakfind, YearParaDateTests) {
  Scene s;
  auto a = survey("AA010001"), b = survey("AA010002"), c = survey("AA010003"), d = survey("AA010004");
  // Year ranges: a 1980-84, b 1984-86, c 1990-91, d 1986-88.
  a.start_year = 1980; a.end_year = 1984;
  b.start_year = 1984; b.end_year = 1986;
  c.start_year = 1990; c.end_year = 1991; c.codes = "020000000000";
  d.start_year = 1986; d.end_year = 1988; d.date_added = 20240120; d.codes = "100000000000";
  s.spec.surveys = {a, b, c, d};
  s.write_inventory();
  // YEAR 1985-1990 keeps every survey whose span meets the range, c included through 1990 itself.
  // Only a, ending in 1984, is left out.
  s.criteria(basic().year('+', 1985, 1990).end());
  s.run();
  EXPECT_EQ(selected(s.mgn()), (std::vector<std::string>{"AA010002", "AA010003", "AA010004"}));
  // Of the four, only c passes this DIGI test; its codes start "02".
  s.criteria(basic().type("DIGI").para('+', "110000000000").end());
  s.run();
  EXPECT_EQ(selected(s.mgn()), (std::vector<std::string>{"AA010003"}));
  // d was added on 2024-01-20, after this range, so it is the only survey dropped.
  s.criteria(basic().date(' ', 20000101, 20231231).end());
  s.run();
  EXPECT_EQ(selected(s.mgn()), (std::vector<std::string>{"AA010001", "AA010002", "AA010003"}));
  // Added after the search date: with ONLY only through the recoded codes.
  s.criteria(basic().type("ONLY").para('+', "100000000000").end());
  // The second run argument sets the search date. Against 2024-01-15, d counts as added after it
  // and is selected through its recoded codes. Against its own date of 2024-01-20 it is not, and
  // nothing is left.
  s.run("", 20240115);
  EXPECT_EQ(selected(s.mgn()), (std::vector<std::string>{"AA010004"}));
  s.run("", 20240120);
  EXPECT_TRUE(selected(s.mgn()).empty());
  // A blank PARA sign disables the test.
  s.criteria(basic().para(' ', "000000000000").end());
  s.run();
  EXPECT_EQ(selected(s.mgn()).size(), 4u);
}

TEST(Trakfind, CriteriaEchoGolden) {
  Scene s;
  s.spec.surveys = {survey("AA010001")};
  s.write_inventory();
  // An empty PREV0001.mgn lets the SUBS group open its subset, so the run reaches the echo.
  kxfix::write_mgn_file(s.work + "PREV0001.mgn", {});
  CriteriaFile c = basic();
  // PARA '-' with flags 1, 3 and 9 set is echoed as an intersection of bathymetry, gravity and
  // digital shot-pt navigation. The header date 2024/01/15 is the run's default search date.
  c.subs('-', "PREV0001").type("INCL").sour('+', {{"AA", "ALPHA ONE", "ALPHA TWO"}, {"BB01", "BETA", ""}})
      .qrsc('-', {"ZZ000001"}).surv('-', {"X1"}).year('+', 1980, 1999).para('-', "101000001000")
      .date('+', 19990101, 20231231).end();
  s.criteria(c);
  auto r = s.run();
  const std::vector<std::string> echo = {
      " TEST SEARCH               * KORVAN SEARCH *   KEY:T0000001   2024/01/15",
      "",
      "  DATABASE: Marine trackline geophysics                     ",
      "",
      "  SUBSET OF SEARCH: PREV0001",
      "",
      "   searching for all data including data not at QRSC",
      "",
      "  INCLUDE SOURCES:",
      "  AA   ALPHA ONE       ALPHA TWO      ",
      "  BB01 BETA                           ",
      "",
      "  EXCLUDE QRSC IDS:",
      "  ZZ000001",
      "",
      "  EXCLUDE SURVEY IDS:",
      "   X1      ",
      "",
      "  INCLUDE DATA SURVEYED FROM 1980 TO 1999",
      "",
      "  INTERSECTION OF SURVEYED PARAMETERS (BOOLEAN .AND.):",
      "  bathymetry",
      "  gravity",
      "  digital shot-pt navigation",
      "",
      "  INCLUDE SURVEYS ADDED FROM 1999/01/01 TO 2023/12/31",
      "",
      "  *****************************************",
      "",
      "",
      "                         Geophysical data summary in nautical miles",
  };
  // ASSERT_GE inside the lambda returns only from the lambda, so each listing is checked on its
  // own.
  auto starts_with_echo = [&](const std::vector<std::string>& lines, std::size_t from) {
    ASSERT_GE(lines.size(), from + echo.size());
    for (std::size_t i = 0; i < echo.size(); ++i) EXPECT_EQ(lines[from + i], echo[i]) << "line " << i;
  };
  // On stdout the echo starts after the banner and the blank line. In both listing files it starts
  // on the first line.
  starts_with_echo(r.lines, 2);
  starts_with_echo(kxfix::read_lines(s.work + s.key + "/" + s.key + ".lsl"), 0);
  starts_with_echo(kxfix::read_lines(s.work + s.key + "/" + s.key + ".lss"), 0);
}

TEST(Trakfind, CriteriaErrorsTable) {
  const std::string crit = "ERROR IN CRITERIA SELECTION FILE^RE-DO CRITERIA SELECTION!^ERROR";
  std::string list99 = " QRSC\n", list100 = " QRSC\n";
  // list99 holds a QRSC header and 99 identifiers, AA100000 to AA100098. list100 adds AB000000 to
  // make 100. Both end with 99999999 before END, so the limit lies between 99 and 100.
  for (int i = 0; i < 99; ++i) list99 += "AA" + std::to_string(100000 + i) + "\n";
  list100 = list99 + "AB000000\n";
  struct C { const char* name; std::string text; std::string want; };
  std::vector<C> cases = {
      {"key mismatch", " KEY \nT0000002\n END \n", "ERROR, Key Mismatch in .cri file^arg=T0000001 .cri=T0000002^ERROR"},
      {"database mismatch", " DATA\nhydvyx x\n END \n", "ERROR, DATABASE Mismatch in .cri file^arg=trkvyx .cri=hydvyx^ERROR"},
      {"ERRO", " ERRO\n", crit},
      {"no END", " TYPE\nBOTH\n", crit},
      {"end inside SOUR", "+SOUR\nAA   x\n", crit},
      {"end inside YEAR", "+YEAR\n", crit},
      {"letters in YEAR", "+YEAR\n19x0 1990\n END \n", crit},
      {"99 identifiers", list99 + "99999999\n END \n", "KORVAN Search Complete!|   0.1 Megabytes needed to store standard MGD77 data from this SEARCH^KORVAN Search^END"},
      {"100 identifiers", list100 + "99999999\n END \n", crit},
      {"POLY refused", "+POLY\n0 0\n", "ERROR IN CRITERIA SELECTION FILE|POLY group not ended^RE-DO CRITERIA SELECTION!^ERROR"},
      {"subset missing", "+SUBS\nNOPE\n END \n", "ERROR, Unable to open previous Search subset file^SUBDIRECTORIE'S MUST BE THE SAME!^ERROR"},
  };
  for (const auto& c : cases) {
    Scene s;
    s.spec.surveys = {survey("AA010001")};
    s.write_inventory();
    kxfix::write_file(s.work + s.key + ".cri", c.text);
    auto r = s.run();
    EXPECT_EQ(last_text(r), c.want) << c.name;
    // Whenever a case ends in ERROR, no .mgn may exist.
    EXPECT_FALSE(c.want.find("^ERROR") != std::string::npos && kx::file_exists(s.work + s.key + ".mgn")) << c.name;
  }
  Scene s;
  s.spec.surveys = {survey("AA010001")};
  s.write_inventory();
  auto r = s.run();
  // This Scene has no .cri written yet, so the tool reports the missing criteria path.
  EXPECT_EQ(last_text(r), "Sorry, Cannot find criteria file:" + s.work + "T0000001.cri^WIERD ERROR!^ERROR");
  // An unknown group word: a plain line and no message line.
  kxfix::write_file(s.work + s.key + ".cri", " TYPE\nBOTH\n+FOO \n");
  // FOO is reported as a plain line only and produces no message line at all.
  r = s.run();
  EXPECT_EQ(r.lines.back(), "  BAD CRITERIA GROUP IS FOO ");
  EXPECT_TRUE(r.messages.empty());
  // Only END selects everything.
  kxfix::write_file(s.work + s.key + ".cri", " END \n");
  // A file holding only END applies no test, so the single survey is selected.
  s.run();
  EXPECT_EQ(selected(s.mgn()).size(), 1u);
}

TEST(Trakfind, ProgressAndNothingSelected) {
  Scene s;
  // The three surveys are AA010000 to AA010002; the source ZZ matches none of them.
  for (int i = 0; i < 3; ++i) s.spec.surveys.push_back(survey("AA01000" + std::to_string(i)));
  s.write_inventory();
  s.criteria(basic().sour('+', {{"ZZ", "", ""}}).end());
  auto r = s.run();
  std::vector<std::string> progress;
  for (const auto& m : r.messages)
    if (m.kind == "PROGRESS") progress.push_back(m.text);
  // loc1st 2 of 277: first visit 0 %; one visit per source, then the end.
  EXPECT_EQ(progress, (std::vector<std::string>{"100"}));
  EXPECT_EQ(last_text(r), "No Data with these criteria found^KORVAN Search^END");
  // The empty result still has a header with count 0, the 99999999 sentinel line and the starting
  // data box of 90 -90 -180 180.
  EXPECT_EQ(s.mgn(),
            "TEST SEARCH              T0000001  0 111111111111 20240115      trkvyx\n99999999 99999999\n"
            " 90.000-90.000-180.000 180.000    0    0  90.00 -90.00-180.000 180.000\n");
  auto lss = kxfix::read_lines(s.work + s.key + "/" + s.key + ".lss");
  ASSERT_GE(lss.size(), 3u);
  // The .lss listing ends with an 80-dash rule followed by the no-data line.
  EXPECT_EQ(lss[lss.size() - 2], std::string(80, '-'));
  EXPECT_EQ(lss.back(), " No data with these criteria found");
  EXPECT_EQ(kxfix::read_lines(s.work + s.key + "/" + s.key + ".lsl").back(), " No data with these criteria found");
}

TEST(Trakfind, ProgressOverASparseInventory) {
  Scene s;
  s.spec.surveys = {survey("AA010001"), survey("AA010002")};
  // Starting at record 25,000,000 with a 24,000,000 gap spreads two blocks across a very large
  // file to check progress over sparse space.
  s.spec.first_record = 25000000;
  s.spec.gap = 24000000;
  s.write_inventory();
  s.criteria(basic().end());
  auto r = s.run();
  std::vector<std::string> progress;
  for (const auto& m : r.messages)
    if (m.kind == "PROGRESS") progress.push_back(m.text);
  // Progress values are right-aligned in three columns, hence " 51" and " 99".
  EXPECT_EQ(progress, (std::vector<std::string>{" 51", " 99", "100"}));
  EXPECT_EQ(selected(s.mgn()).size(), 2u);
}

TEST(Trakfind, MegabytesAndSummaryColumn) {
  Scene s;
  for (int i = 0; i < 4; ++i) {
    auto v = survey("AA01000" + std::to_string(i));
    // Each survey has 5,000,000 records, 20,000,000 for all four. At 121 bytes each that is
    // 2,420,000,000 bytes, shown as 2420.0 megabytes.
    v.records = {5000000, 0, 0, 0, 0, 0};
    v.miles = {1000, 0, 0, 0, 0, 0};
    s.spec.surveys.push_back(v);
  }
  s.write_inventory();
  s.criteria(basic().end());
  auto r = s.run();
  EXPECT_EQ(last_text(r), "KORVAN Search Complete!|2420.0 Megabytes needed to store standard MGD77 data from this SEARCH^KORVAN Search^END");
  // Summary column by the PARA flags.
  struct C { std::string type, flags, name; };
  // The last summary column is named by TYPE and by which PARA flag is set. ANAL with bathymetry
  // and BOTH with two flags set both fall back to "recs".
  for (const C& c : {C{"BOTH", "100000000000", "bath"}, C{"BOTH", "010000000000", "mag "}, C{"DIGI", "001000000000", "grav"},
                     C{"BOTH", "000000001000", "s-pt"}, C{"ANAL", "100000000000", "recs"}, C{"BOTH", "110000000000", "recs"}}) {
    s.criteria(basic().type(c.type).para('+', c.flags).end());
    r = s.run();
    bool found = false;
    for (const auto& l : r.lines) found = found || l == "  Source     Surveys      Nav     Bath      Mag     Grav     Seis ss/ref dig " + c.name;
    EXPECT_TRUE(found) << c.type << c.flags;
  }
}

TEST(Trakfind, HiddenVolumeDirectoryMode) {
  Scene s;
  auto a = survey("AA010001"), b = survey("AA010002"), c = survey("AA010003");
  // Volume directories 0101, 0102 and 0201 let the prompt answers select by whole name or by
  // two-digit volume.
  a.voldir = "0101"; b.voldir = "0102"; c.voldir = "0201";
  s.spec.surveys = {a, b, c};
  s.write_inventory();
  s.criteria(basic().surv('+', {"BRUMOX", "S010001"}).end());
  struct T { std::string answers; std::vector<std::string> want; };
  // Answers are fed to stdin. NO leaves the search unrestricted, "01" keeps both 01xx surveys and
  // "0102" keeps only that one.
  for (const T& t : {T{"NO\n", {"AA010001", "AA010002", "AA010003"}}, T{"YES\n01\n", {"AA010001", "AA010002"}},
                     T{"YES\n0102\n", {"AA010002"}}}) {
    auto r = s.run(t.answers);
    EXPECT_EQ(selected(s.mgn()), t.want) << t.answers;
    ASSERT_GE(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].text, "Search for VOLDIR?");
    EXPECT_EQ(r.messages[0].title, "SAY NO UNLESS YOU WANT TO RESTRICT SEARCH!");
  }
  // YES followed by no VOLDIR answer still shows the prompt and then ends in ERROR.
  auto r = s.run("YES\n");
  EXPECT_EQ(r.last_message()->kind, "ERROR");
  EXPECT_FALSE(std::find(r.plain.begin(), r.plain.end(), " Enter VOLDIR or VOL to Search for (e.g. 0101 or 03) =>") ==
               r.plain.end());
}

TEST(Trakfind, TraceChoice) {
  for (std::string key : {"DEBUGT", "DEBUG1", "debug1"}) {
    Scene s(key);
    s.spec.surveys = {survey("AA010001")};
    s.write_inventory();
    s.criteria(CriteriaFile().end());
    auto r = s.run();
    bool on_stdout = false;
    for (const auto& l : r.plain) on_stdout = on_stdout || l.find("START SEARCHIN HEADERS") != std::string::npos;
    // Only DEBUGT traces to stdout and only DEBUG1 writes a .chk file. The lowercase key does
    // neither, so the match is case-sensitive.
    EXPECT_EQ(on_stdout, key == "DEBUGT") << key;
    EXPECT_EQ(kx::file_exists(s.work + key + ".chk"), key == "DEBUG1") << key;
  }
}

TEST(Trakfind, SubsetSearchAndItsFaults) {
  Scene s;
  four_sources(s);
  s.write_inventory();
  s.criteria(basic().sour('+', {{"AA", "", ""}, {"CC", "", ""}}).end());
  ASSERT_EQ(s.run().last_message()->kind, "END");
  ASSERT_EQ(selected(s.mgn()).size(), 6u);
  // Within it, with the same key (the old file is read while the new is made).
  s.criteria(basic().subs('+', "T0000001").qrsc('+', {"CC01", "DD"}).end());
  auto r = s.run();
  EXPECT_EQ(selected(s.mgn()), (std::vector<std::string>{"CC010001", "CC010002"})) << last_text(r);
  // A previous result made before the inventory was rebuilt.
  std::string old = s.mgn();
  // Adding AA000001 and rewriting the inventory shifts the stored pointers, so the earlier result
  // no longer matches. The failed run must leave that file as it was.
  s.spec.surveys.push_back(survey("AA000001"));
  s.write_inventory();
  r = s.run();
  EXPECT_EQ(last_text(r), "ERROR, Survey list does not fit the Inventory^KORVAN Search ERROR!^ERROR");
  EXPECT_EQ(s.mgn(), old);  // left untouched
  // A pointer beyond the end of the inventory.
  kxfix::MgnFileSpec prev;
  prev.header = kxfix::mgn_header("OLD");
  // Pointer 99999 lies past the end of this small inventory.
  prev.surveys = {kxfix::mgn_survey("AA010001", "x", 99999)};
  kxfix::write_mgn_file(s.work + "OLD.mgn", prev);
  s.criteria(basic().subs('+', "OLD").end());
  EXPECT_EQ(last_text(s.run()), "ERROR, Survey list does not fit the Inventory^KORVAN Search ERROR!^ERROR");
  // No sentinel: the list ends at the end of the file.
  prev.surveys = {kxfix::mgn_survey("AA000001", "x", s.written.pointer[0])};
  prev.sentinel = false;
  prev.limits_line = false;
  kxfix::write_mgn_file(s.work + "OLD.mgn", prev);
  s.run();
  EXPECT_EQ(selected(s.mgn()), (std::vector<std::string>{"AA000001"}));
  // Ends before its survey lines.
  kxfix::write_file(s.work + "OLD.mgn", "TEST SEARCH              OLD       1 111111111111 20240115 BOTH trkvyx\n");
  EXPECT_EQ(last_text(s.run()),
            "ERROR, Unable to open previous Search subset file^SUBDIRECTORIE'S MUST BE THE SAME!^ERROR");
}

TEST(Trakfind, OutputFailuresNeverEnd) {
  Scene s;
  s.spec.surveys = {survey("AA010001")};
  s.write_inventory();
  s.criteria(basic().end());
  // Removing the key's subdirectory makes the .lsl listing unwritable, and this is caught before
  // any .mgn is made.
  kxfix::remove_tree(s.work + s.key);
  auto r = s.run();
  EXPECT_EQ(last_text(r), "Sorry, Cannot write file:" + s.work + "T0000001/T0000001.lsl^KORVAN SETUP ERROR!^ERROR");
  if (kx::file_exists("/dev/full")) {
    kxfix::make_dirs(s.work + s.key);
    // Writes to /dev/full fail for lack of space, so the .lsl link opens but cannot be written.
    // That case must also end in ERROR with no .mgn.
    ASSERT_EQ(::symlink("/dev/full", (s.work + s.key + "/" + s.key + ".lsl").c_str()), 0);
    r = s.run();
    EXPECT_EQ(last_text(r), "Sorry, Cannot write file:" + s.work + "T0000001/T0000001.lsl^KORVAN SETUP ERROR!^ERROR");
    EXPECT_FALSE(kx::file_exists(s.work + s.key + ".mgn"));
  }
}

}  // namespace
