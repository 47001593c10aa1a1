// kx_psdraw's bad-input table: the built program on wrong arguments, missing,
// empty, cut and damaged Search Results, inventories and codes, a work area it
// cannot write, and input that ends at the coastline question.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bad_input.hpp"
#include "fixtures.hpp"
#include "inventory_writer.hpp"
#include "search_files.hpp"

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// Two surveys, AA010001 and AA010002, in a fresh inventory with a codes file and a Search Results
// file listing both; each case builds its own, under its own key.
struct Plot {
  kxfix::TempDir t{"psdraw-bad"};
  std::string inv = t / "inv/", work, key;
  kxfix::Inventory24Spec spec;
  kxfix::WrittenInventory24 written;
  kxfix::MgnFileSpec mgn;

  explicit Plot(const std::string& k) : key(k) {
    kxfix::make_dirs(inv);
    work = kxfix::make_work_area(t / "work", key);
    for (const char* q : {"AA010001", "AA010002"}) {
      kxfix::Survey24 s;
      s.qrsc = q;
      // The id drops the two source letters: "AA010001" gives "S010001".
      s.survey_id = std::string("S") + (q + 2);
      s.codes = "110000000000";
      s.top = 12; s.bot = 10; s.left = 20; s.right = 22;
      s.squares = {1002};
      s.segments = {kxfix::Seg24{19900101, "222222", 10, 100000, 200000, 0},
                    kxfix::Seg24{19900102, "222222", 10, 110000, 210000, 0}};
      spec.surveys.push_back(s);
    }
    written = kxfix::write_inventory24(inv + "trkvyx.inv", spec);
    kxfix::CodesSpec codes;
    codes.sources = {{"AA", "SOURCE AA"}};
    kxfix::write_codes_file(inv + "trkvyx.cod", codes);
    mgn.header = kxfix::mgn_header(key, 0);
    for (std::size_t i = 0; i < written.chain.size(); ++i)
      mgn.surveys.push_back(kxfix::mgn_survey(written.chain[i].qrsc, written.chain[i].survey_id, written.pointer[i]));
    // The search area lies one unit outside each survey's box (12/10/20/22) on every side.
    mgn.limits.area_n = 13;
    mgn.limits.area_s = 9;
    mgn.limits.area_w = 19;
    mgn.limits.area_e = 23;
    write_mgn();
  }
  void write_mgn() const { kxfix::write_mgn_file(work + key + ".mgn", mgn); }
  // Seven arguments; a case cuts or pads this list with `nargs`.
  Args args() const { return {key, inv, work, t / "coast/", "SOUR", "mono", "BATHYMETRY"}; }
  // The plot and any temporary file of it.
  std::vector<std::string> plot_files() const {
    std::vector<std::string> out;
    // In the unwritable case `work + key` is a plain file, and iterating it as a directory would
    // throw, so the check comes first.
    if (fs::is_directory(work + key))
      for (const auto& e : fs::directory_iterator(work + key))
        if (e.path().filename().string().find(".ps") != std::string::npos) out.push_back(e.path().string());
    return out;
  }
};

TEST(PsdrawBadInput, EveryCaseEndsWithOneError) {
  struct Case {
    std::string name;
    std::function<void(Plot&)> prepare;
    std::string text;  // of the ERROR line: "@" the run's directory, "#" the second survey's pointer
    // Only the coastline case uses another key, "COAST1".
    std::string key = "P1";
    // Matches the seven of `args()`; 0 and 8 give the wrong-count cases.
    std::size_t nargs = 7;
  };
  const std::string wrong_count = "ERROR, Wrong Number of Command Line Arguments!";
  const std::string bad_mgn = "ERROR in .mgn file read";
  const std::string outside = "ERROR, Survey pointer outside Inventory:AA010002 #";
  const std::string no_inventory = "Sorry, I could not open the Inventory";
  const std::vector<Case> cases = {
      {"no arguments", nullptr, wrong_count, "P1", 0},
      {"eight arguments", nullptr, wrong_count, "P1", 8},
      {"missing Search Results", [](Plot& p) { fs::remove(p.work + p.key + ".mgn"); },
       "Sorry, I did not find the [Key].mgn fileNo Find:@work/P1.mgn"},
      {"empty Search Results", [](Plot& p) { kxfix::write_file(p.work + p.key + ".mgn", ""); }, bad_mgn},
      {"Search Results cut mid-line",
       [](Plot& p) {
         const std::string text = kxfix::read_file(p.work + p.key + ".mgn");
         // Keeps 20 characters past the start of the second survey's line, so the file ends inside
         // that line.
         kxfix::write_file(p.work + p.key + ".mgn", text.substr(0, text.find("AA010002") + 20));
       },
       bad_mgn},
      {"polygon count larger than the file",
       [](Plot& p) {
         // 50 polygons are more than the file holds.
         p.mgn.header.npoly = 50;
         p.write_mgn();
       },
       bad_mgn},
      {"survey pointer past the end",
       [](Plot& p) {
         // The pointer is 100 records past the last record written.
         p.mgn.surveys[1].pointer = p.written.records + 100;
         p.write_mgn();
       },
       outside},
      {"missing inventory", [](Plot& p) { fs::remove(p.inv + "trkvyx.inv"); }, no_inventory},
      {"empty inventory", [](Plot& p) { kxfix::write_file(p.inv + "trkvyx.inv", ""); }, no_inventory},
      {"inventory cut in the second block",
       [](Plot& p) {
         // The file is cut 100 bytes past 24 times the second survey's pointer, so the second
         // survey's block cannot be read whole.
         fs::resize_file(p.inv + "trkvyx.inv", static_cast<std::uintmax_t>(24 * p.written.pointer[1] + 100));
       },
       outside},
      {"missing codes", [](Plot& p) { fs::remove(p.inv + "trkvyx.cod"); }, "NO-FIND Codes:@inv/trkvyx.cod"},
      {"unwritable work area",
       [](Plot& p) {
         fs::remove_all(p.work + p.key);
         // A file where the search's directory should be makes opening the plot fail.
         kxfix::write_file(p.work + p.key, "a file where the search's directory should be");
       },
       "Sorry, Unable to open [Key].ps file|CONTACT QRSC!"},
      {"end of input at the coastline question", nullptr, "No answer received: input ended", "COAST1"},
  };
  for (const Case& c : cases) {
    Plot p(c.key);
    if (c.prepare) c.prepare(p);
    kxfix::BadInputCase bc;
    bc.name = c.name;
    bc.args = p.args();
    // Truncates to `nargs` arguments, or pads with empty strings: "eight arguments" gets one empty
    // eighth argument.
    bc.args.resize(c.nargs);
    // The pointer is read after `prepare`, so "past the end" expects `records + 100` in the
    // message.
    bc.last_text = kxfix::case_text(c.text, p.t.path(), p.mgn.surveys[1].pointer);
    kxfix::check_bad_input(KX_PSDRAW, bc);
    // No case may leave a plot or a temporary plot file behind.
    EXPECT_EQ(p.plot_files(), std::vector<std::string>{}) << c.name;
  }
}

}  // namespace
