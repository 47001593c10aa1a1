// Bad-input tables of the searches (kx_trakfind and kx_magfind on 24-byte
// inventories, kx_sndfind on the 12-byte one): the built programs on missing,
// empty, cut and damaged files, wrong arguments, an unwritable work area and
// input that ends at a question.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bad_input.hpp"
#include "inventory12_writer.hpp"
#include "scene.hpp"

namespace {

using kxfix::CriteriaFile;

// Three surveys of one source, with segments, on a good inventory.
void fill(kxtest::Scene& s) {
  // Each of the three surveys gets one segment. The second survey's block starts at
  // written.pointer[1], which is the "#" in several expected messages.
  for (const char* q : {"AA010001", "AA010002", "AA010003"}) {
    kxfix::Survey24 v = kxtest::survey(q);
    v.segments = {kxfix::Seg24{19900101, "222222", 10, 100000, 200000, 0}};
    s.spec.surveys.push_back(v);
  }
}

// Files in WORK whose names begin with KEY.mgn: the Search Results file or a
// temporary one left behind.
std::vector<std::string> results_files(const kxtest::Scene& s) {
  // The check rfind(prefix, 0) == 0 is a starts-with test, so it catches the results file and any
  // longer temporary name. Every case expects the list to be empty.
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(s.work))
    if (e.path().filename().string().rfind(s.key + ".mgn", 0) == 0) out.push_back(e.path().string());
  return out;
}

// Expected last text when the argument count is wrong. Both the no-argument and the three-argument
// cases use it.
const std::string kWrongCount = "ERROR, NEED DATA_BASE, KEY AND 2 PATH COMMAND LINE ARGUMENTS";

// The table for the database db ("trkvyx" or "arovyx") run by binary.
void table24(const std::string& db, const std::string& binary) {
  // prepare is nullptr for the argument-count cases, which need no damage; the loop checks for
  // this before calling it.
  struct Case {
    std::string name;
    std::function<void(kxtest::Scene&)> prepare;  // after the good files are written
    std::function<std::vector<std::string>(const kxtest::Scene&)> args;
    std::string text;  // of the ERROR line: "@" the work directory, "#" the second survey's first record
  };
  // The cases damage the files under their trackline names; they are then
  // renamed for the database run.
  const std::string inv = "trkvyx.inv", cod = "trkvyx.cod";
  // The well-formed four-argument call: database, key, inventory directory, work directory.
  auto normal = [db](const kxtest::Scene& s) { return std::vector<std::string>{db, s.key, s.inv, s.work}; };
  // Wraps an edit of the inventory spec so the damaged inventory is written again from the edited
  // spec, rather than by patching bytes.
  auto rewrite = [](std::function<void(kxfix::Inventory24Spec&)> f) {
    return [f](kxtest::Scene& s) {
      f(s.spec);
      s.write_inventory();
    };
  };
  const std::vector<Case> cases = {
      {"no arguments", nullptr, [](const kxtest::Scene&) { return std::vector<std::string>{}; }, kWrongCount},
      {"three arguments", nullptr,
       [db](const kxtest::Scene& s) { return std::vector<std::string>{db, s.key, s.inv}; }, kWrongCount},
      {"missing inventory", [inv](kxtest::Scene& s) { std::filesystem::remove(s.inv + inv); }, normal,
       "Sorry, I did not find the Inventory"},
      {"empty inventory", [inv](kxtest::Scene& s) { kxfix::write_file(s.inv + inv, ""); }, normal,
       "Sorry, Inventory damaged at record 1"},
      {"inventory cut mid-record",
       [inv](kxtest::Scene& s) {
         // Records are 24 bytes and numbered from 1, so a size of 24*R + 12 keeps R whole records
         // and half of the next. For example, R = 50 gives 1212 bytes, which ends in the middle of
         // record 51.
         std::filesystem::resize_file(s.inv + inv, static_cast<std::uintmax_t>(24 * s.written.pointer[1] + 12));
       },
       normal, "Sorry, Inventory damaged at record #"},
      // Record 1 holds the pointer to the first block.
      {"first block past the end", rewrite([](kxfix::Inventory24Spec& sp) { sp.loc1st = 999999; }), normal,
       "Sorry, Inventory damaged at record 1"},
      {"next survey pointer does not advance", [](kxtest::Scene& s) {
         // The second block's next_survey points back at the block itself, so following the chain
         // would not move forward.
         s.spec.surveys[1].next_survey = s.written.pointer[1];
         s.write_inventory();
       }, normal, "Sorry, Inventory damaged at record #"},
      {"end of file and a pointer beyond the file", [](kxtest::Scene& s) {
         // loceof is set far beyond the real file so the pointer is not rejected as lying past the
         // end. The read itself must then fail, and the message names 1073741817, which is (1 <<
         // 30) - 7.
         s.spec.loceof = 1 << 30;
         s.spec.surveys[1].next_survey = (1 << 30) - 7;
         s.write_inventory();
       }, normal, "Sorry, Inventory damaged at record " + std::to_string((1 << 30) - 7)},
      {"missing criteria", [](kxtest::Scene& s) { std::filesystem::remove(s.work + s.key + ".cri"); }, normal,
       "Sorry, Cannot find criteria file:@T0000001.cri"},
      {"empty criteria", [](kxtest::Scene& s) { kxfix::write_file(s.work + s.key + ".cri", ""); }, normal,
       "ERROR IN CRITERIA SELECTION FILE"},
      {"criteria cut in a group",
       [](kxtest::Scene& s) { kxfix::write_file(s.work + s.key + ".cri", " POLY\n  10.0  20.0\n  11.0"); }, normal,
       "ERROR IN CRITERIA SELECTION FILE|POLY group not ended"},
      {"missing codes", [cod](kxtest::Scene& s) { std::filesystem::remove(s.inv + cod); }, normal,
       "Sorry, I did not find the Codes"},
      {"unwritable work area",
       [](kxtest::Scene& s) {
         // A plain file takes the place of the search's KEY directory, so writing KEY/KEY.lsl
         // inside it fails.
         std::filesystem::remove_all(s.work + s.key);
         kxfix::write_file(s.work + s.key, "a file where the search's directory should be");
       },
       normal, "Sorry, Cannot write file:@T0000001/T0000001.lsl"},
      {"end of input at a question", [](kxtest::Scene& s) { s.criteria(CriteriaFile().surv('+', {"BRUMOX"}).end()); },
       normal, "No answer received: input ended"},
  };
  // Every case starts from a new Scene, so no damage carries over from one case to the next.
  for (const Case& c : cases) {
    // Only the trackline search has a question (its hidden volume mode).
    if (db != "trkvyx" && c.name == "end of input at a question") continue;
    kxtest::Scene s;
    fill(s);
    s.write_inventory();
    // The default criteria are written before prepare runs, so the criteria cases can remove or
    // overwrite them.
    s.criteria(CriteriaFile().end());
    if (c.prepare) c.prepare(s);
    // The exists check is needed because the missing-inventory and missing-codes cases have
    // already removed one of the two files.
    for (const char* ext : {".inv", ".cod"})
      if (db != "trkvyx" && std::filesystem::exists(s.inv + "trkvyx" + ext))
        std::filesystem::rename(s.inv + "trkvyx" + ext, s.inv + db + ext);
    kxfix::BadInputCase bc;
    bc.name = c.name;
    bc.args = c.args(s);
    // case_text puts the work directory in place of "@" and the second block's first record in
    // place of "#".
    bc.last_text = kxfix::case_text(c.text, s.work, s.written.pointer[1]);
    kxfix::check_bad_input(binary, bc);
    // A failed run must leave no results file and no temporary file in WORK.
    EXPECT_EQ(results_files(s), std::vector<std::string>{}) << c.name;
  }
}

TEST(TrakfindBadInput, EveryCaseEndsWithOneError) { table24("trkvyx", KX_TRAKFIND); }

// The hydrographic search on damaged 12-byte inventories.
TEST(SndfindBadInput, EveryCaseEndsWithOneError) {
  struct Hyd {
    kxfix::TempDir dir{"sndfind-bad"};
    std::string inv = dir / "inv/", work, key = "H0000001";
    kxfix::Inventory12Spec spec;
    kxfix::WrittenInventory12 written;
    Hyd() {
      kxfix::make_dirs(inv);
      work = kxfix::make_work_area(dir / "work", key);
      for (const char* q : {"AA010001", "AA010002", "BB010001"}) {
        kxfix::Survey12 v;
        v.qrsc = q;
        // The survey ID is "H" followed by the qrsc from its third character on; "AA010001" gives
        // "H010001".
        v.survey_id = std::string("H") + (q + 2);
        // Each survey gets one triangle as its polygon.
        v.polygons = {{{100000, 200000}, {110000, 200000}, {110000, 210000}}};
        spec.surveys.push_back(v);
      }
      // write() also refreshes written, whose pointer[1] the cases use as "#".
      write();
      kxfix::CodesSpec codes;
      codes.sources = {{"AA", "SOURCE AA"}, {"BB", "SOURCE BB"}};
      kxfix::write_codes_file(inv + "hydvyx.cod", codes);
      CriteriaFile().end().write(work + key + ".cri");
    }
    void write() { written = kxfix::write_inventory12(inv + "hydvyx.inv", spec); }
  };
  struct Case {
    std::string name;
    std::function<void(Hyd&)> prepare;
    std::string text;  // as in table24
    // Four arguments by default. The argument-count cases set 0 or 3, and resize then truncates
    // the argument list to that length.
    std::size_t nargs = 4;
  };
  const std::vector<Case> cases = {
      {"no arguments", nullptr, kWrongCount, 0},
      {"three arguments", nullptr, kWrongCount, 3},
      {"missing inventory", [](Hyd& h) { std::filesystem::remove(h.inv + "hydvyx.inv"); },
       "Sorry, I did not find the Inventory"},
      {"empty inventory", [](Hyd& h) { kxfix::write_file(h.inv + "hydvyx.inv", ""); },
       "Sorry, Inventory damaged at record 1"},
      {"inventory cut mid-record",
       [](Hyd& h) {
         // The records here are 12 bytes, so a size of 12*R + 6 ends half-way through the record
         // after R.
         std::filesystem::resize_file(h.inv + "hydvyx.inv", static_cast<std::uintmax_t>(12 * h.written.pointer[1] + 6));
       },
       "Sorry, Inventory damaged at record #"},
      {"first block past the end",
       [](Hyd& h) {
         h.spec.loc1st = 999999;
         h.write();
       },
       "Sorry, Inventory damaged at record 1"},
      {"next survey pointer does not advance",
       [](Hyd& h) {
         h.spec.surveys[1].next_survey = h.written.pointer[1];
         h.write();
       },
       "Sorry, Inventory damaged at record #"},
      {"missing criteria", [](Hyd& h) { std::filesystem::remove(h.work + h.key + ".cri"); },
       "Sorry, Cannot find criteria file:@H0000001.cri"},
      {"empty criteria", [](Hyd& h) { kxfix::write_file(h.work + h.key + ".cri", ""); },
       "ERROR IN CRITERIA SELECTION FILE"},
      {"unwritable work area",
       [](Hyd& h) {
         std::filesystem::remove_all(h.work + h.key);
         kxfix::write_file(h.work + h.key, "a file where the search's directory should be");
       },
       "Sorry, Cannot write file:@H0000001/H0000001.lsl"},
  };
  for (const Case& c : cases) {
    Hyd h;
    if (c.prepare) c.prepare(h);
    kxfix::BadInputCase bc;
    bc.name = c.name;
    bc.last_text = kxfix::case_text(c.text, h.work, h.written.pointer[1]);
    bc.args = std::vector<std::string>{"hydvyx", h.key, h.inv, h.work};
    bc.args.resize(c.nargs);
    // Unlike table24, this table checks for leftovers through absent, listing only KEY.mgn,
    // instead of scanning the work area.
    bc.absent = {h.work + h.key + ".mgn"};
    kxfix::check_bad_input(KX_SNDFIND, bc);
  }
}
// The magnetic search runs the same table as the trackline search, with its files renamed to
// arovyx.
TEST(MagfindBadInput, EveryCaseEndsWithOneError) { table24("arovyx", KX_MAGFIND); }

}  // namespace
