// Bad-input tables of kx_hdrlist and kx_shoreget: the built programs on
// wrong arguments and on missing, empty, cut and damaged files, and with an
// output directory they cannot write.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bad_input.hpp"
#include "coast_b00.hpp"
#include "fixtures.hpp"
#include "inventory_writer.hpp"
#include "search_files.hpp"
#include "support/text.hpp"
#include "survey_headers.hpp"

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// Two trackline surveys and a Search Results file listing both.
struct Listing {
  kxfix::TempDir t{"hdrlist-bad"};
  std::string inv = t / "inv/", work, key = "S1";
  kxfix::Inventory24Spec spec;
  kxfix::WrittenInventory24 written;
  kxfix::MgnFileSpec mgn;

  Listing() {
    kxfix::make_dirs(inv);
    work = kxfix::make_work_area(t / "work", key);
    for (const char* q : {"QRSC0001", "QRSC0002"}) {
      kxfix::Survey24 s;
      s.qrsc = q;
      s.survey_id = std::string("ID") + (q + 6);
      s.header = kxfix::survey_header_text(q);
      s.squares = {101};
      spec.surveys.push_back(s);
    }
    written = kxfix::write_inventory24(inv + "trkvyx.inv", spec);
    mgn.header = kxfix::mgn_header(key, 0);
    for (std::size_t i = 0; i < written.chain.size(); ++i)
      mgn.surveys.push_back(kxfix::mgn_survey(written.chain[i].qrsc, written.chain[i].survey_id, written.pointer[i]));
    write_mgn();
  }
  void write_mgn() const { kxfix::write_mgn_file(mgn_path(), mgn); }
  std::string mgn_path() const { return work + key + ".mgn"; }
  std::string header_file() const { return work + key + "/" + key + ".h77"; }
  Args args() const { return {key, inv, work, "FILE"}; }
};

void cut_file(const std::string& path, std::uintmax_t size) { fs::resize_file(path, size); }

TEST(HdrlistBadInput, EveryCaseEndsWithOneError) {
  struct Case {
    std::string name;
    std::function<void(Listing&)> prepare;
    std::function<Args(const Listing&)> args;
    std::string text;  // of the ERROR line: "@" the work directory, "#" the second survey's pointer
  };
  auto normal = [](const Listing& l) { return l.args(); };
  const std::string wrong_count = "ERROR, Wrong Number of Command Line Arguments!";
  const std::string bad_mgn = "ERROR in .mgn file read";
  const std::string outside = "ERROR, Survey pointer outside Inventory:QRSC0002 #";
  const std::vector<Case> cases = {
      {"no arguments", nullptr, [](const Listing&) { return Args{}; }, wrong_count},
      {"three arguments", nullptr, [](const Listing& l) { return Args{l.key, l.inv, l.work}; }, wrong_count},
      {"missing Search Results", [](Listing& l) { fs::remove(l.mgn_path()); }, normal,
       "Sorry, I did not find the [Key].mgn file|No Search Results here:@S1.mgn"},
      {"empty Search Results", [](Listing& l) { kxfix::write_file(l.mgn_path(), ""); }, normal,
       bad_mgn + "|CHECK RESULTS FILE DOWNLOADING PROCEDURE!"},
      {"Search Results cut mid-line",
       [](Listing& l) {
         const std::string text = kxfix::read_file(l.mgn_path());
         kxfix::write_file(l.mgn_path(), text.substr(0, text.find('\n', text.find('\n') + 1) + 20));
       },
       normal, bad_mgn},
      {"polygon count larger than the file",
       [](Listing& l) {
         l.mgn.header.npoly = 40;
         l.write_mgn();
       },
       normal, bad_mgn},
      {"survey pointer past the end",
       [](Listing& l) {
         l.mgn.surveys[1].pointer = l.written.records + 50;
         l.write_mgn();
       },
       normal, outside},
      // Record 1 holds no survey: its bytes are shown as question marks.
      {"survey pointer at the file's first record",
       [](Listing& l) {
         l.mgn.surveys[1].pointer = 1;
         l.write_mgn();
       },
       normal, "ERROR MISMATCH:QRSC0002 ???????? ID02     ????????"},
      {"missing inventory", [](Listing& l) { fs::remove(l.inv + "trkvyx.inv"); }, normal,
       "Sorry, I did not find the Inventory"},
      {"empty inventory", [](Listing& l) { kxfix::write_file(l.inv + "trkvyx.inv", ""); }, normal,
       "Sorry, I did not find the Inventory"},
      {"inventory cut in the second block",
       [](Listing& l) { cut_file(l.inv + "trkvyx.inv", static_cast<std::uintmax_t>(24 * l.written.pointer[1] + 100)); },
       normal, outside},
      {"unwritable output directory",
       [](Listing& l) {
         fs::remove_all(l.work + l.key);
         kxfix::write_file(l.work + l.key, "a file where the search's directory should be");
       },
       normal, "Sorry, I could not open output file:@S1/S1.h77"},
  };
  for (const Case& c : cases) {
    Listing l;
    if (c.prepare) c.prepare(l);
    kxfix::BadInputCase bc;
    bc.name = c.name;
    bc.args = c.args(l);
    bc.last_text = kxfix::case_text(c.text, l.work, l.mgn.surveys[1].pointer);
    // The lister's rule keeps the blocks written before an error stop, so
    // only the cases that fail before the first block leave no file.
    if (c.name.find("pointer") == std::string::npos && c.name.find("second block") == std::string::npos)
      bc.absent = {l.header_file()};
    kxfix::check_bad_input(KX_HDRLIST, bc);
  }
}

// Inventory bytes shown in a message line can never break the line apart.
TEST(HdrlistBadInput, MessageSafeBytes) {
  EXPECT_EQ(kx::message_safe(std::string("AB\0^\x7f\xff z~", 9)), "AB???? z~");
  EXPECT_EQ(kx::message_safe("QRSC0001"), "QRSC0001");
}

// Cases the extractor's own tests leave out: empty and cut coastline files,
// counts and units beyond the file, and an output directory that is a file.
TEST(ShoregetBadInput, EveryCaseEndsWithOneError) {
  using kxfix::b00_point;
  const std::vector<kxfix::B00Segment> good = {
      kxfix::B00Segment{{b00_point(15, -25, 0), b00_point(16, -24, 5), b00_point(17, -23, 5)}},
      kxfix::B00Segment{{b00_point(12, -22, 0), b00_point(13, -21, 5)}}};
  struct Case {
    std::string name;
    std::function<void(const kxfix::TempDir&)> prepare;
    std::string text;  // of the ERROR line; "@" stands for the directory of the run
    bool out_is_file = false;
  };
  // An index entry or a run of points the file cannot hold both stop the
  // extractor with its one header message.
  const std::string bad_header = "Error in Header read of coastlines file";
  auto damaged = [&](std::function<void(std::vector<kxfix::B00Segment>&)> f) {
    return [f, good](const kxfix::TempDir& t) {
      auto segs = good;
      f(segs);
      kxfix::write_b00(t / "c.b00", segs);
    };
  };
  const std::vector<Case> cases = {
      {"missing coastline", [](const kxfix::TempDir&) {}, "Sorry, I did not find the Coastline File"},
      {"empty coastline", [](const kxfix::TempDir& t) { kxfix::write_file(t / "c.b00", ""); }, bad_header},
      {"index cut mid-entry",
       [&](const kxfix::TempDir& t) { kxfix::write_file(t / "c.b00", kxfix::b00_bytes(good).substr(0, 60)); },
       bad_header},
      {"points cut mid-point",
       [&](const kxfix::TempDir& t) {
         const std::string b = kxfix::b00_bytes(good);
         kxfix::write_file(t / "c.b00", b.substr(0, b.size() - 5));
       },
       bad_header},
      {"point count larger than the file", damaged([](auto& s) { s[0].numpts = 1 << 28; }), bad_header},
      {"first unit past the end", damaged([](auto& s) { s[1].locblock = 1 << 30; }), bad_header},
      {"output directory is a file",
       [&](const kxfix::TempDir& t) {
         kxfix::write_b00(t / "c.b00", good);
         kxfix::write_file(t / "out", "a file");
       },
       "Sorry, I could not open output file:@out/o.gen", true},
  };
  for (const Case& c : cases) {
    kxfix::TempDir t("shoreget-bad");
    c.prepare(t);
    const std::string outdir = c.out_is_file ? t / "out/" : t.path();
    kxfix::BadInputCase bc;
    bc.name = c.name;
    bc.args = {t.path(), "c.b00", "1", outdir, "o.gen", "dfGEN", "4", "10", "-30", "10", "-20", "20", "-20", "20", "-30"};
    bc.last_text = kxfix::case_text(c.text, t.path());
    kxfix::check_bad_input(KX_SHOREGET, bc);
  }
}

}  // namespace
