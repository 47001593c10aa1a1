// Bad-input tables of kx_sndget and kx_trakget: the built programs on wrong
// arguments, missing, empty, cut and damaged Search Results and survey files,
// an output directory they cannot write, and input that ends at a question.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bad_input.hpp"
#include "download_files.hpp"
#include "fixtures.hpp"
#include "search_files.hpp"

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// One volume with a hydrographic and a trackline survey, the search of each,
// and a second hydrographic survey on a volume nobody mounted.
struct Downloads {
  kxfix::TempDir root{"download-bad"};
  std::string cfgdir = root / "config/", vol, mount = root / "mnt/", work, soft = root / "soft/";
  std::string hkey = "H1", tkey = "T1";
  std::vector<kx::MgnSurvey> hyd;
  kxfix::MgnFileSpec trk;

  Downloads() {
    kxfix::make_dirs(mount);
    vol = kxfix::write_volume(root / "vol", {"HYDVYX01", "TRKVYX01"});
    kxfix::write_korvan_cfg(cfgdir, {{"HYDVYX01", vol}, {"TRKVYX01", vol}});
    work = kxfix::make_work_area(root / "work", hkey);
    kxfix::make_dirs(work + tkey);
    kxfix::write_datum_areas(soft);
    kxfix::write_carter_tables(soft, kxfix::default_carter());
    kxfix::write_survey_file(vol, "b93", "0101", "q0000001",
                             kxfix::b93_bytes({{45500000, -70250000, 1234, 711}, {45600000, -70100000, 50, 711}}));
    hyd = {kxfix::hyd_survey("Q0000001", "H0000001", "0101", "q0000001", 2)};
    write_hyd();
    std::vector<kxfix::C77Point> pts(2);
    pts[0].lat = pts[1].lat = 4500000;
    pts[0].lon = pts[1].lon = -7000000;
    kxfix::write_survey_file(vol, "c77", "0101", "t0000001", kxfix::c77_bytes(pts, mask()));
    trk.header = kxfix::mgn_header(tkey, 0);
    kx::MgnSurvey s = kxfix::mgn_survey("T0000001", "TRACK001", 1);
    s.records = 2;
    s.first = 1;
    s.last = 2;
    s.voldir = "0101";
    s.mask = mask();
    s.file = "t0000001";
    trk.surveys = {s};
    write_trk();
  }
  static std::string mask() { return "00110000000000000000"; }
  void write_hyd() const {
    kxfix::write_hyd_mgn(work + hkey + ".mgn", hkey, {{4, {{46, -71}, {46, -69}, {45, -69}, {45, -71}}}}, hyd);
  }
  void write_trk() const { kxfix::write_mgn_file(work + tkey + ".mgn", trk); }
  std::string hyd_out(const std::string& outdir = "") const { return (outdir.empty() ? work + hkey + "/" : outdir) + "all.a93"; }
  std::string trk_out(const std::string& outdir = "") const { return (outdir.empty() ? work + tkey + "/" : outdir) + "all.a77"; }
  Args sndget(const std::string& outdir = "") const {
    return {"littleEndian", "hydvyx", hkey, work, outdir.empty() ? work + hkey + "/" : outdir, "all.a93", soft, mount,
            cfgdir, "NONE", "Single", "dfA93", std::string(24, '1'), "XHO00", "11111111", "siNEGATIVE", "duMETERS"};
  }
  Args trakget(const std::string& outdir = "") const {
    return {"littleEndian", "trkvyx", tkey, work, outdir.empty() ? work + tkey + "/" : outdir, "all.a77", soft, mount,
            cfgdir, "CARTER", "Single", "dfA77", std::string(24, '1'), "XHO00", "11111111", "siPOSITIVE", "duMETERS"};
  }
};

struct Case {
  std::string name;
  std::function<void(Downloads&)> prepare;
  std::string text;  // of the ERROR line (none for a plain last line)
  bool out_is_file = false;
  std::function<Args(const Downloads&, Args)> args = nullptr;  // changes the normal arguments
  std::string plain_last = "";  // the tools' plain line for a wrong argument count
  bool before_output = false;    // fails before the output file is made
};

void run_table(bool hydrographic, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    Downloads d;
    if (c.prepare) c.prepare(d);
    const std::string outdir = c.out_is_file ? d.root / "outfile/" : "";
    if (c.out_is_file) kxfix::write_file(d.root / "outfile", "a file");
    Args a = hydrographic ? d.sndget(outdir) : d.trakget(outdir);
    if (c.args) a = c.args(d, a);
    kxfix::BadInputCase bc;
    bc.name = c.name;
    bc.args = a;
    // The downloads' rules keep what was written before a stop (and the empty
    // file of a run without data), so only the failures before the output is
    // made can promise no file.
    if (c.before_output) bc.absent = {hydrographic ? d.hyd_out(outdir) : d.trk_out(outdir)};
    bc.plain_last = c.plain_last;
    bc.last_text = c.text;
    kxfix::check_bad_input(hydrographic ? KX_SNDGET : KX_TRAKGET, bc);
  }
}

Args cut(Args a, std::size_t n) {
  a.resize(n);
  return a;
}

const std::string kWrongCount = " ERROR, WRONG NUMBER OF COMMAND LINE ARGUMENTS, FOUND:";
const std::string kBadMgn = "ERROR in .mgn file read";
// A record that cannot be read asks OK or CANCEL; input that ends there cancels.
const std::string kCanceled = "Download Canceled by User!";
const std::string kLostInput = "No answer received: input ended";

// A run with only the first n arguments: a plain line, before any output.
Case too_few(const std::string& name, std::size_t n) {
  return {name, nullptr, "", false, [n](const Downloads&, Args a) { return cut(a, n); },
          kWrongCount + " " + std::to_string(n), true};
}

void cut_file(const std::string& path, std::size_t from_end) {
  fs::resize_file(path, fs::file_size(path) - from_end);
}

TEST(SndgetBadInput, EveryCaseEndsWithOneError) {
  run_table(true, {
      too_few("no arguments", 0),
      too_few("ten arguments", 10),
      {"missing Search Results", [](Downloads& d) { fs::remove(d.work + d.hkey + ".mgn"); },
       "Sorry, Cannot find Search Results file for key:H1|PLEASE CHECK KORVAN SEARCH KEY!", false, nullptr, "", true},
      {"empty Search Results", [](Downloads& d) { kxfix::write_file(d.work + d.hkey + ".mgn", ""); }, kBadMgn, false,
       nullptr, "", true},
      {"Search Results cut mid-line",
       [](Downloads& d) {
         const std::string text = kxfix::read_file(d.work + d.hkey + ".mgn");
         kxfix::write_file(d.work + d.hkey + ".mgn", text.substr(0, text.find("Q0000001") + 20));
       },
       kBadMgn},
      {"record count larger than the file",
       [](Downloads& d) {
         d.hyd[0].records = 1000;
         d.write_hyd();
       },
       kCanceled},
      {"survey file cut mid-record", [](Downloads& d) { cut_file(d.vol + "b93/0101/q0000001.b93", 5); }, kCanceled},
      {"unwritable output directory", nullptr, "Sorry, Unable to Create Output File:all.a93", true},
      {"end of input at the volume question",
       [](Downloads& d) {
         d.hyd.push_back(kxfix::hyd_survey("Q0000002", "H0000002", "0201", "q0000002", 1));
         d.write_hyd();
       },
       kLostInput},
  });
}

TEST(TrakgetBadInput, EveryCaseEndsWithOneError) {
  run_table(false, {
      too_few("no arguments", 0),
      too_few("ten arguments", 10),
      {"missing Search Results", [](Downloads& d) { fs::remove(d.work + d.tkey + ".mgn"); },
       "Sorry, Cannot find Search Results File for Key:T1|PLEASE CHECK KORVAN SEARCH KEY!", false, nullptr, "", true},
      {"empty Search Results", [](Downloads& d) { kxfix::write_file(d.work + d.tkey + ".mgn", ""); }, kBadMgn, false,
       nullptr, "", true},
      {"record range beyond the file",
       [](Downloads& d) {
         d.trk.surveys[0].records = 1000;
         d.trk.surveys[0].last = 1000;
         d.write_trk();
       },
       kCanceled},
      {"survey file cut mid-record", [](Downloads& d) { cut_file(d.vol + "c77/0101/t0000001.c77", 5); }, kCanceled},
      {"missing Carter's tables", [](Downloads& d) { fs::remove(d.soft + "cartdata.bin"); },
       "Sorry, Unable to open Carter Correction file."},
      {"empty Carter's tables", [](Downloads& d) { kxfix::write_file(d.soft + "cartarea.bin", ""); },
       "Sorry, Unable to open Carter Correction file."},
      {"unwritable output directory", nullptr, "Sorry, Unable to Create Output File:all.a77", true},
      {"end of input at the volume question",
       [](Downloads& d) {
         kx::MgnSurvey s = d.trk.surveys[0];
         s.qrsc = "T0000002";
         s.voldir = "0201";
         d.trk.surveys.push_back(s);
         d.write_trk();
       },
       kLostInput},
  });
}

}  // namespace
