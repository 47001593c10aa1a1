/*
 * Tests of the hdrlist tool. It reads a Search Results (.mgn) file and follows each listed
 * survey's pointer into a trackline, aeromagnetic or hydrographic inventory. There it checks the
 * survey's QRSC number and id, then lists the survey headers, writes them to a header file in the
 * search directory, or does both, according to the mode. Each fixture builds the inventory with
 * the kxfix writers, then a .mgn naming chain positions in an order of its own, so the expected
 * header order and blocks are known. Runs go through the tool in process or as the built binary.
 * Messages are read back from the output lines of the form text^title^kind.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures.hpp"
#include "run_tool.hpp"
#include "inventory12_writer.hpp"
#include "inventory_writer.hpp"
#include "report/hdrlist.hpp"
#include "report/headers.hpp"
#include "search_files.hpp"
#include "support/tool.hpp"
#include "survey_headers.hpp"

namespace {

using Args = std::vector<std::string>;

// Runs hdrlist inside the test process with the same argument list the binary takes.
kxfix::ToolRun run_in_process(const Args& args) { return kxtest::run_in_process(kx::hdrlist, args); }

// Runs the built tool as a separate process with no scripted input.
kxfix::ToolRun run_binary(const Args& args) { return kxfix::run_scripted(KX_HDRLIST, args, {}); }

// A trackline (or aeromagnetic) inventory of three surveys whose headers are
// tagged by their QRSC numbers, and a Search Results file with two polygons
// listing them in an order of its own.
struct Collection {
  // Each Collection gets its own temporary directory, so tests can write and delete files freely.
  kxfix::TempDir t{"hdrlist"};
  std::string inv, work, key = "S1";
  std::string code = "trkvyx";
  kxfix::Inventory24Spec spec;
  kxfix::WrittenInventory24 written;
  kxfix::MgnFileSpec mgn;

  // Builds three surveys with two squares and two segments each. Each survey_id is "ID" plus the
  // last two characters of the QRSC number, e.g. QRSC0001 gives ID01.
  Collection() {
    inv = t / "inv/";
    kxfix::make_dirs(inv);
    work = kxfix::make_work_area(t / "work", key);
    for (const char* q : {"QRSC0001", "QRSC0002", "QRSC0003"}) {
      kxfix::Survey24 s;
      s.qrsc = q;
      s.survey_id = std::string("ID") + (q + 6);
      s.header = kxfix::survey_header_text(q);
      s.squares = {101, 102};
      s.segments = {kxfix::Seg24{}, kxfix::Seg24{}};
      spec.surveys.push_back(s);
    }
    mgn.header = kxfix::mgn_header(key, 2);
    // Seven vertices in two groups, numbered 1 to 4 and 1 to 3; the first group spans longitudes
    // 350 to 10.
    mgn.vertices = {{10, 350, 1, -4, 1}, {10, 10, 1, -4, 2}, {20, 10, 1, -4, 3}, {20, 350, 1, -4, 4},
                    {30, 20, 2, 3, 1},   {31, 21, 2, 3, 2},  {32, 20, 2, 3, 3}};
  }
  // Writes the inventory, then the .mgn with the surveys of the chain
  // positions given.
  void write(const std::vector<int>& order = {2, 0, 1}) {
    // The inventory is rewritten on every call, so changes made to spec before write() take
    // effect. written gives each chain position's QRSC number, survey id and record pointer as
    // stored.
    written = kxfix::write_inventory24(inv + code + ".inv", spec);
    mgn.header.database = code;
    mgn.surveys.clear();
    for (int i : order) {
      auto s = kxfix::mgn_survey(written.chain[i].qrsc, written.chain[i].survey_id, written.pointer[i]);
      // Chain position 1 is listed with voldir 9999, and runs that include it still end normally.
      if (i == 1) s.voldir = "9999";
      mgn.surveys.push_back(s);
    }
    write_mgn();
  }
  // Rewrites only the .mgn, so a case can change it after write() without touching the inventory.
  void write_mgn() { kxfix::write_mgn_file(work + key + ".mgn", mgn); }
  // The argument order is key, inventory directory, work directory, mode.
  Args args(const std::string& mode = "FILE") const { return {key, inv, work, mode}; }
  std::string header_file(const char* ext = ".h77") const { return work + key + "/" + key + ext; }
};

// A run that succeeds ends with an END message whose text names the header file.
void expect_end(const kxfix::ToolRun& r, const std::string& text) {
  ASSERT_NE(r.last_message(), nullptr) << r.output;
  EXPECT_EQ(r.last_message()->kind, "END") << r.output;
  EXPECT_EQ(r.last_message()->text, text);
  EXPECT_EQ(r.last_message()->title, "KORVAN HEADER PROGRAM COMPLETE!");
}

void expect_error(const kxfix::ToolRun& r, const std::string& text, const std::string& title,
                  const std::string& name = "") {
  ASSERT_NE(r.last_message(), nullptr) << name << r.output;
  EXPECT_EQ(r.last_message()->kind, "ERROR") << name << r.output;
  EXPECT_EQ(r.last_message()->text, text) << name;
  EXPECT_EQ(r.last_message()->title, title) << name;
}

TEST(Hdrlist, HeaderFileHoldsTheBlocksInSearchResultsOrder) {
  Collection c;
  c.write({2, 0, 1});
  auto r = run_in_process(c.args("FILE"));
  expect_end(r, "Headers saved in file S1.h77");
  const std::string f = kxfix::read_file(c.header_file());
  // Each survey gives a block of 24 header lines of 80 characters plus a newline, 24 * 81 = 1944
  // bytes, so three surveys give 5832.
  ASSERT_EQ(f.size(), 1944u * 3);
  EXPECT_EQ(f, kxfix::read_file(c.header_file()));
  // Search Results order 2, 0, 1 names the third, first and second chain surveys, so the blocks
  // must follow that order, not inventory order.
  const char* tags[] = {"QRSC0003", "QRSC0001", "QRSC0002"};
  for (int s = 1; s <= 3; ++s)
    for (int k = 1; k <= 24; ++k)
      EXPECT_EQ(f.substr(kx::header_file_offset(s, k), 81), kxfix::survey_header_line(tags[s - 1], k) + "\n");
  for (const auto& l : kxfix::read_lines(c.header_file())) EXPECT_EQ(l.size(), 80u);
  // FILE mode lists nothing.
  EXPECT_EQ(r.output.find(" H01"), std::string::npos);
}

TEST(Hdrlist, ListingAndModes) {
  Collection c;
  c.write({0});
  // LIST writes no header file. It prints the title line, a blank line, the listing, one progress
  // message and the END message.
  auto r = run_in_process(c.args("LIST"));
  expect_end(r, "Headers saved in file S1.h77");
  EXPECT_FALSE(std::filesystem::exists(c.header_file()));
  std::string listing;
  kx::head_list(listing, kx::HeaderFormat::mgd77, kxfix::survey_header_text("QRSC0001"));
  EXPECT_EQ(r.output, std::string(20, ' ') + "KORVAN Header Listing Program Version 4.1\n\n" + listing +
                          "100^KORVAN Download Progress!^PROGRESS\n"
                          "Headers saved in file S1.h77^KORVAN HEADER PROGRAM COMPLETE!^END\n");

  r = run_in_process(c.args("BOTHER"));  // the mode is its first four characters
  expect_end(r, "Headers saved in file S1.h77");
  EXPECT_NE(r.output.find(listing), std::string::npos);
  // BOTH also writes the file: one survey gives one block of 1944 bytes.
  EXPECT_EQ(kxfix::read_file(c.header_file()).size(), 1944u);

  // A mode that is none of LIST, FILE or BOTH is refused with an ERROR naming it.
  r = run_in_process(c.args("XXXX"));
  expect_error(r, "ERROR, Bad Mode:XXXX", "MUST BE LIST, FILE OR BOTH!");
}

TEST(Hdrlist, AeromagneticListing) {
  Collection c;
  // With the aeromagnetic inventory code the listing uses the aro88 format and the file is named
  // .h88. The file blocks are the same head_file output as for trackline headers.
  c.code = "arovyx";
  c.write({1});
  auto r = run_in_process(c.args("BOTH"));
  expect_end(r, "Headers saved in file S1.h88");
  std::string listing;
  kx::head_list(listing, kx::HeaderFormat::aro88, kxfix::survey_header_text("QRSC0002"));
  EXPECT_NE(r.output.find(listing), std::string::npos);
  EXPECT_EQ(kxfix::read_file(c.header_file(".h88")), [] {
    std::string b;
    kx::head_file(b, kxfix::survey_header_text("QRSC0002"));
    return b;
  }());
}

TEST(Hdrlist, NoSurveysGiveAnEmptyFile) {
  Collection c;
  c.write({});
  // An old header file is emptied, not left in place, when no survey is listed, and no progress is
  // sent.
  kxfix::write_file(c.header_file(), "old");
  auto r = run_in_process(c.args("FILE"));
  expect_end(r, "Headers saved in file S1.h77");
  EXPECT_EQ(kxfix::read_file(c.header_file()), "");
  EXPECT_EQ(r.output.find("PROGRESS"), std::string::npos);
}

// Collects the text of every PROGRESS message and checks that each carries the same title.
std::vector<std::string> progress(const kxfix::ToolRun& r) {
  std::vector<std::string> p;
  for (const auto& m : r.messages)
    if (m.kind == "PROGRESS") {
      EXPECT_EQ(m.title, "KORVAN Download Progress!");
      p.push_back(m.text);
    }
  return p;
}

TEST(Hdrlist, ProgressIsSentWhenThePercentageGrows) {
  Collection c;
  c.write({0, 1, 2});
  // Progress is the whole percentage of surveys done, padded to three characters: 1/3 gives 33,
  // 2/3 gives 66 and 3/3 gives 100.
  EXPECT_EQ(progress(run_in_process(c.args("FILE"))), (std::vector<std::string>{" 33", " 66", "100"}));
  // The same survey is listed 300 times, so the percentage rises by one every third survey. Each
  // value 1 to 100 is sent once, repeats are not sent, and the 0 after the first survey never
  // appears.
  c.write(std::vector<int>(300, 1));
  auto r = run_in_process(c.args("FILE"));
  std::vector<std::string> want;
  for (int p = 1; p <= 100; ++p) {
    char b[16];
    std::snprintf(b, sizeof b, "%3d", p);
    want.push_back(b);
  }
  EXPECT_EQ(progress(r), want);
  EXPECT_EQ(kxfix::read_file(c.header_file()).size(), 1944u * 300);
}

TEST(Hdrlist, Traces) {
  Collection c;
  // With key DEBUG1 the tool writes its trace to DEBUG1.chk in the work directory and keeps it out
  // of the output. With DEBUGT, trace lines such as skey= go to the output and no .chk is made.
  c.key = "DEBUG1";
  // The work area is remade for the new key, since the .mgn and the search directory are named
  // after the key.
  c.work = kxfix::make_work_area(c.t / "work", c.key);
  c.write({0});
  auto r = run_in_process(c.args("FILE"));
  expect_end(r, "Headers saved in file DEBUG1.h77");
  const std::string chk = kxfix::read_file(c.work + "DEBUG1.chk");
  EXPECT_EQ(chk, " Start MGD77/HYD93/ARO88 HEADERS, key=DEBUG1  \n"
                 " skey=DEBUG1\n"
                 " inv path=" + c.inv + "\n"
                 " work path=" + c.work + "\n"
                 " searchdata path=" + c.work + "DEBUG1/\n"
                 " out_typ:FILE\n"
                 " open INV file:'" + c.inv + "trkvyx.inv\n");
  EXPECT_EQ(r.output.find("skey="), std::string::npos);

  c.key = "DEBUGT";
  c.work = kxfix::make_work_area(c.t / "work", c.key);
  c.write({0});
  r = run_in_process(c.args("FILE"));
  expect_end(r, "Headers saved in file DEBUGT.h77");
  EXPECT_NE(r.output.find(" skey=DEBUGT\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(c.work + "DEBUGT.chk"));
}

// setup edits the collection or the argument list after the default write(). text and title are
// the expected ERROR message.
struct FailCase {
  const char* name;
  std::function<void(Collection&, Args&)> setup;
  std::string text, title;  // "@" stands for the work directory
};

TEST(Hdrlist, Failures) {
  const std::vector<FailCase> cases = {
      {"three arguments", [](Collection&, Args& a) { a.pop_back(); },
       "ERROR, Wrong Number of Command Line Arguments!", "MUST HAVE 4 ARGUMENTS!"},
      {"five arguments", [](Collection&, Args& a) { a.push_back("x"); },
       "ERROR, Wrong Number of Command Line Arguments!", "MUST HAVE 4 ARGUMENTS!"},
      {"blank key", [](Collection&, Args& a) { a[0] = "        "; }, "ERROR, EMPTY KEY!",
       "Go BACK and fill in Search Key field!"},
      {"missing .mgn", [](Collection& c, Args&) { std::filesystem::remove(c.work + "S1.mgn"); },
       "Sorry, I did not find the [Key].mgn file|No Search Results here:@S1.mgn", "KORVAN Headers"},
      {"empty .mgn", [](Collection& c, Args&) { kxfix::write_file(c.work + "S1.mgn", ""); },
       "ERROR in .mgn file read|CHECK RESULTS FILE DOWNLOADING PROCEDURE!", "KORVAN Headers Error"},
      {"impossible database",
       [](Collection& c, Args&) {
         // The database code comes from the .mgn header, and one that names no known inventory
         // stops the run.
         c.mgn.header.database = "xyzvyx";
         c.write_mgn();
       },
       "ERROR, IMPOSSIBLE DATABASE IS xyzvyx", "NOTIFY QRSC!"},
      {"no sentinel",
       [](Collection& c, Args&) {
         // Without the sentinel line and the limits line after it, the reader reports a read
         // error.
         c.mgn.sentinel = false;
         c.mgn.limits_line = false;
         c.write_mgn();
       },
       "ERROR in .mgn file read", "CHECK PROCEDURE!"},
      {"polygon lines cut short",
       [](Collection& c, Args&) {
         // Only two of the seven vertices remain and no surveys follow, so the file ends inside
         // the polygon lines.
         c.mgn.vertices.resize(2);
         c.mgn.surveys.clear();
         c.mgn.sentinel = false;
         c.mgn.limits_line = false;
         c.write_mgn();
       },
       "ERROR in .mgn file read", "CHECK PROCEDURE!"},
      {"bad pointer number",
       [](Collection& c, Args&) {
         auto text = kxfix::read_file(c.work + "S1.mgn");
         auto at = text.find("QRSC0003");
         // Overwrites seven characters, 17 past the QRSC number, with text holding an x, so the
         // pointer field no longer reads as a number.
         text.replace(at + 17, 7, "  12x45");
         kxfix::write_file(c.work + "S1.mgn", text);
       },
       "ERROR in .mgn file read", "CHECK PROCEDURE!"},
      {"inventory missing", [](Collection& c, Args&) { std::filesystem::remove(c.inv + "trkvyx.inv"); },
       "Sorry, I did not find the Inventory", "SETUP ERROR!"},
      {"version 39", [](Collection& c, Args&) { c.spec.inv_ver = 39; c.write(); },
       "STOP! Not a Version 4.0 Inventory!", "Inventory must be Version 4.0!"},
      {"version 41", [](Collection& c, Args&) { c.spec.inv_ver = 41; c.write(); },
       "STOP! Not a Version 4.0 Inventory!", "Inventory must be Version 4.0!"},
      {"version 50", [](Collection& c, Args&) { c.spec.inv_ver = 50; c.write(); },
       "STOP! Not a Version 4.0 Inventory!", "Inventory must be Version 4.0!"},
      {"not sorted", [](Collection& c, Args&) { c.spec.loc1st = 0; c.write(); }, "Sorry, Inventory not sorted",
       "RUN SRTINV!"},
      {"QRSC mismatch",
       [](Collection& c, Args&) {
         // The message columns are the listed QRSC number, the inventory's, the listed id and the
         // inventory's, each padded to eight characters.
         c.mgn.surveys[1].qrsc = "QRSC9";
         c.write_mgn();
       },
       "ERROR MISMATCH:QRSC9    QRSC0001 ID01     ID01", "QRSC Number or Survey Id MISMATCH!"},
      {"survey id mismatch",
       [](Collection& c, Args&) {
         c.mgn.surveys[2].survey_id = "OTHER";
         c.write_mgn();
       },
       "ERROR MISMATCH:QRSC0002 QRSC0002 OTHER    ID02", "QRSC Number or Survey Id MISMATCH!"},
      // The shared Search Results reader refuses a pointer below 1 as an
      // unreadable survey line, in the counting pass.
      {"pointer 0",
       [](Collection& c, Args&) {
         c.mgn.surveys[0].pointer = 0;
         c.write_mgn();
       },
       "ERROR in .mgn file read", "CHECK PROCEDURE!"},
      {"pointer past the end",
       [](Collection& c, Args&) {
         // The pointer records - 89 is named in the error text; the expected text ends in " R" for
         // the loop to fill in.
         c.mgn.surveys[0].pointer = c.written.records - 89;
         c.write_mgn();
       },
       "ERROR, Survey pointer outside Inventory:QRSC0003 R", "QRSC Number or Survey Id MISMATCH!"},
      {"search directory missing", [](Collection& c, Args&) { kxfix::remove_tree(c.work + "S1"); },
       "Sorry, I could not open output file:@S1/S1.h77", "Permissions?"},
  };
  for (const auto& fc : cases) {
    for (bool binary : {false, true}) {
      Collection c;
      c.write();
      Args a = c.args("BOTH");
      fc.setup(c, a);
      std::string text = fc.text;
      // '@' in the expected text becomes this run's work directory.
      if (auto at = text.find('@'); at != std::string::npos) text.replace(at, 1, c.work);
      // A text ending in " R" has the R replaced by the pointer set in the case, which depends on
      // this collection's record count.
      if (auto at = text.find(" R"); at != std::string::npos && at + 2 == text.size())
        text.replace(at + 1, 1, std::to_string(c.written.records - 89));
      auto r = binary ? run_binary(a) : run_in_process(a);
      expect_error(r, text, fc.title, fc.name);
      if (binary) {
        // The binary exits with status 0 even after an ERROR, so failures show only in the
        // messages.
        EXPECT_EQ(r.exit_status, 0) << fc.name;
      }
      // No END message may follow an error.
      EXPECT_EQ(r.output.find("^END"), std::string::npos) << fc.name;
    }
  }
}

TEST(Hdrlist, ErrorStopKeepsTheBlocksWritten) {
  Collection c;
  c.write({0, 1, 2});
  // The third listed survey's id no longer matches. The two blocks already written stay in the
  // file: 2 * 1944 bytes.
  c.mgn.surveys[2].survey_id = "OTHER";
  c.write_mgn();
  auto r = run_in_process(c.args("FILE"));
  ASSERT_NE(r.last_message(), nullptr);
  EXPECT_EQ(r.last_message()->kind, "ERROR");
  EXPECT_EQ(kxfix::read_file(c.header_file()).size(), 1944u * 2);
}

TEST(Hdrlist, HeaderFileThatCannotBeWritten) {
  // Writes to /dev/full fail with no space left. The header file is made a symlink to it, so the
  // open succeeds and the write fails.
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  for (bool binary : {false, true}) {
    Collection c;
    c.write({0, 1, 2});
    ASSERT_EQ(::symlink("/dev/full", c.header_file().c_str()), 0);
    auto r = binary ? run_binary(c.args("FILE")) : run_in_process(c.args("FILE"));
    expect_error(r, "ERROR in MGD77/HYD93/ARO88 Header rec FILE write|Notify QRSC!", "KORVAN Headers");
    EXPECT_EQ(r.output.find("^END"), std::string::npos);
  }
}

}  // namespace

namespace {

// End to end: the trakfind binary builds the Search Results from a criteria file, then hdrlist
// reads them.
TEST(Hdrlist, HeaderFileOfATracklineSearch) {
  kxfix::TempDir t{"hdrlist-e2e"};
  const std::string inv = t / "inv/", key = "E2E00001";
  kxfix::make_dirs(inv);
  const std::string work = kxfix::make_work_area(t / "work", key);
  kxfix::Inventory24Spec spec;
  // Three surveys of two sources, all with the same bounds and square; the expected file below
  // holds all three.
  for (const char* q : {"AA010002", "AA010001", "BB010001"}) {
    kxfix::Survey24 s;
    s.qrsc = q;
    s.survey_id = std::string("S") + (q + 4);
    s.records = {1000, 800, 0, 0, 0, 0};
    s.miles = {200, 150, 0, 0, 0, 0};
    s.codes = "100000000000";
    s.file = std::string("f") + (q + 1);
    s.top = 12, s.bot = 11, s.left = 21, s.right = 22;
    s.squares = {1002};
    s.header = kxfix::survey_header_text(q);
    spec.surveys.push_back(s);
  }
  const auto written = kxfix::write_inventory24(inv + "trkvyx.inv", spec);
  kxfix::CodesSpec codes;
  codes.sources = {{"AA", "SOURCE AA"}, {"BB", "SOURCE BB"}};
  kxfix::write_codes_file(inv + "trkvyx.cod", codes);
  kxfix::CriteriaFile cri;
  cri.key(key).title("TEST SEARCH").data("trkvyx", "Marine trackline geophysics").end();
  cri.write(work + key + ".cri");

  auto found = kxfix::run_scripted(KX_TRAKFIND, {"trkvyx", key, inv, work}, {});
  ASSERT_NE(found.last_message(), nullptr) << found.output;
  ASSERT_EQ(found.last_message()->kind, "END") << found.output;

  auto r = run_binary({key, inv, work, "FILE"});
  expect_end(r, "Headers saved in file E2E00001.h77");
  std::string want;
  // The expected file holds every survey's block in inventory chain order.
  for (const auto& s : written.chain) kx::head_file(want, kxfix::survey_header_text(s.qrsc));
  EXPECT_EQ(kxfix::read_file(work + key + "/" + key + ".h77"), want);
}

}  // namespace

namespace {

// A hydrographic inventory of three surveys with tagged headers and survey
// polygons after them, and a Search Results file listing the surveys in an
// order of its own.
struct HydCollection {
  kxfix::TempDir t{"hdrlist-hyd"};
  std::string inv, work, key = "H1";
  kxfix::Inventory12Spec spec;
  kxfix::WrittenInventory12 written;
  kxfix::MgnFileSpec mgn;

  HydCollection() {
    inv = t / "inv/";
    kxfix::make_dirs(inv);
    work = kxfix::make_work_area(t / "work", key);
    // Each id is "S" plus the QRSC number without its first character: HH010002 gives SH010002.
    for (const char* q : {"HH010002", "HH010001", "HJ020001"}) {
      kxfix::Survey12 s;
      s.qrsc = q;
      s.survey_id = "S" + std::string(q + 1);
      s.header = kxfix::survey_header_text(q);
      s.datum = "XNA27";
      s.polygons = {{{10000, 20000}, {30000, 20000}, {30000, 40000}}};
      spec.surveys.push_back(s);
    }
    // Blocks stored out of chain order.
    spec.file_order = {2, 0, 1};
    mgn.kind = kx::MgnKind::hydrographic;
    mgn.header = kxfix::mgn_header(key, 1);
    mgn.header.database = "hydvyx";
    mgn.vertices = {{10, 10, 1, 3, 1}, {20, 10, 1, 3, 2}, {20, 20, 1, 3, 3}};
  }
  // The header as the inventory holds it: line 7 begins with the datum code.
  static std::string header_of(const kxfix::Survey12& s) {
    std::string h = kxfix::survey_header_text(s.qrsc);
    h.replace(6 * 80, 5, s.datum);
    return h;
  }
  // The .mgn lists each survey's record pointer in the order given, as in Collection::write but
  // without the voldir change.
  void write(const std::vector<int>& order = {2, 0, 1}) {
    written = kxfix::write_inventory12(inv + "hydvyx.inv", spec);
    mgn.surveys.clear();
    for (int i : order)
      mgn.surveys.push_back(kxfix::mgn_survey(written.chain[i].qrsc, written.chain[i].survey_id, written.pointer[i]));
    write_mgn();
  }
  void write_mgn() { kxfix::write_mgn_file(work + key + ".mgn", mgn); }
  Args args(const std::string& mode = "FILE") const { return {key, inv, work, mode}; }
  std::string header_file() const { return work + key + "/" + key + ".h93"; }
};

TEST(HdrlistHydrographic, HeaderFileAndListing) {
  HydCollection c;
  c.write({2, 0, 1});
  for (bool binary : {false, true}) {
    // The file is removed before each run, so the binary run cannot pass on the file left by the
    // in-process run.
    std::filesystem::remove(c.header_file());
    auto r = binary ? run_binary(c.args("BOTH")) : run_in_process(c.args("BOTH"));
    expect_end(r, "Headers saved in file H1.h93");
    std::string file;
    std::size_t at = 0;
    // Each listing is searched for from the previous match onward, so the listings must appear in
    // Search Results order. The file must hold the blocks in the same order, whatever order the
    // inventory stores them in.
    for (int i : {2, 0, 1}) {
      const std::string h = HydCollection::header_of(c.written.chain[static_cast<std::size_t>(i)]);
      kx::head_file(file, h);
      std::string listing;
      kx::head_list(listing, kx::HeaderFormat::hyd93, h);
      at = r.output.find(listing, at);
      ASSERT_NE(at, std::string::npos) << r.output;
    }
    EXPECT_EQ(kxfix::read_file(c.header_file()), file);
    EXPECT_NE(r.output.find(" format of HYD93 data records"), std::string::npos);
    EXPECT_EQ(progress(r), (std::vector<std::string>{" 33", " 66", "100"}));
    if (binary) {
      EXPECT_EQ(r.exit_status, 0);
    }
  }
}

TEST(HdrlistHydrographic, Traces) {
  HydCollection c;
  c.key = "DEBUGT";
  c.work = kxfix::make_work_area(c.t / "work", c.key);
  c.write({0});
  // LIST with key DEBUGT puts trace lines, including the inventory file opened, into the output.
  auto r = run_in_process(c.args("LIST"));
  expect_end(r, "Headers saved in file DEBUGT.h93");
  EXPECT_NE(r.output.find(" open INV file:'" + c.inv + "hydvyx.inv\n"), std::string::npos) << r.output;
}

TEST(HdrlistHydrographic, Failures) {
  HydCollection probe;
  probe.write();
  // Every collection is built from the same spec, so a probe's record count gives the pointer for
  // the last case. With R = records - 173, the header's last record R + 174 is records + 1, one
  // past the end.
  const std::string last_r = std::to_string(probe.written.records - 173);
  struct HydFailCase {
    const char* name;
    std::function<void(HydCollection&)> setup;
    std::string text, title;
  };
  const std::vector<HydFailCase> cases = {
      {"inventory missing", [](HydCollection& c) { std::filesystem::remove(c.inv + "hydvyx.inv"); },
       "Sorry, I did not find the Inventory", "SETUP ERROR!"},
      // The file ends inside record 2, which holds the version.
      {"inventory cut in record 2",
       [](HydCollection& c) { std::filesystem::resize_file(c.inv + "hydvyx.inv", 20); },
       "Sorry, I did not find the Inventory", "SETUP ERROR!"},
      {"version 41", [](HydCollection& c) { c.spec.inv_ver = 41; c.write(); },
       "STOP! Not a Version 4.0 Inventory!", "Inventory must be Version 4.0!"},
      {"version 39", [](HydCollection& c) { c.spec.inv_ver = 39; c.write(); },
       "STOP! Not a Version 4.0 Inventory!", "Inventory must be Version 4.0!"},
      {"not sorted", [](HydCollection& c) { c.spec.loc1st = 0; c.write(); }, "Sorry, Inventory not sorted",
       "RUN SRTINV!"},
      // The survey id is read from R+2; R+1 holds only the QRSC number.
      {"survey id mismatch", [](HydCollection& c) { c.mgn.surveys[1].survey_id = "OTHER"; c.write_mgn(); },
       "ERROR MISMATCH:HH010001 HH010001 OTHER    SH010001", "QRSC Number or Survey Id MISMATCH!"},
      {"QRSC mismatch", [](HydCollection& c) { c.mgn.surveys[2].qrsc = "HH01000"; c.write_mgn(); },
       "ERROR MISMATCH:HH01000  HH010002 SH010002 SH010002", "QRSC Number or Survey Id MISMATCH!"},
      // The header (R+15..R+174) must lie wholly in the file.
      {"header past the end",
       [](HydCollection& c) { c.mgn.surveys[0].pointer = c.written.records - 173; c.write_mgn(); },
       "ERROR, Survey pointer outside Inventory:HJ020001 " + last_r, "QRSC Number or Survey Id MISMATCH!"},
  };
  for (const HydFailCase& fc : cases) {
    HydCollection c;
    c.write();
    fc.setup(c);
    auto r = run_in_process(c.args("BOTH"));
    expect_error(r, fc.text, fc.title, fc.name);
    EXPECT_EQ(r.output.find("^END"), std::string::npos) << fc.name;
  }
}

TEST(HdrlistHydrographic, SortDateInBytes9To12DoesNotPassForTheVersion) {
  // Version 40 stored as the sort date (bytes 9-12) with another version in
  // record 2 is refused; the version read from record 2 decides.
  HydCollection c;
  c.spec.date_sort = 40;
  c.spec.inv_ver = 20240101;
  c.write({0});
  expect_error(run_in_process(c.args("LIST")), "STOP! Not a Version 4.0 Inventory!",
               "Inventory must be Version 4.0!");
  // With the values swapped, record 2 holds 40 and the run ends normally.
  c.spec.date_sort = 20240101;
  c.spec.inv_ver = 40;
  c.write({0});
  expect_end(run_in_process(c.args("LIST")), "Headers saved in file H1.h93");
}

}  // namespace
