// A small search setup for the tests: inventory and codes in INV/, a work
// area WORK/KEY/, a criteria file, and a way to run kx_trakfind in-process.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "fixtures.hpp"
#include "inventory_writer.hpp"
#include "search/trackline.hpp"
#include "search_files.hpp"

namespace kxtest {

struct Scene {
  kxfix::TempDir dir{"search"};
  std::string inv = dir / "inv/";
  std::string work;
  std::string key;
  kxfix::Inventory24Spec spec;
  kxfix::WrittenInventory24 written;
  kxfix::CodesSpec codes;

  explicit Scene(const std::string& k = "T0000001") : key(k) {
    kxfix::make_dirs(inv);
    work = kxfix::make_work_area(dir / "work", k);
    codes.sources = {{"AA", "SOURCE AA"}, {"BB", "SOURCE BB"}, {"CC", "SOURCE CC"}, {"DD", "SOURCE DD"}};
  }
  void write_inventory() {
    written = kxfix::write_inventory24(inv + "trkvyx.inv", spec);
    kxfix::write_codes_file(inv + "trkvyx.cod", codes);
  }
  void criteria(const kxfix::CriteriaFile& c, const std::string& k = "") {
    c.write(work + (k.empty() ? key : k) + ".cri");
  }
  std::string mgn(const std::string& k = "") const { return kxfix::read_file(work + (k.empty() ? key : k) + ".mgn"); }
  std::string lsl() const { return kxfix::read_file(work + key + "/" + key + ".lsl"); }
  std::string lss() const { return kxfix::read_file(work + key + "/" + key + ".lss"); }

  // Runs the search in-process with the given answers on standard input.
  kxfix::ToolRun run(const std::string& answers = "", int today = 20240115, const std::string& k = "") {
    std::istringstream in(answers);
    std::ostringstream out;
    kx::ToolContext ctx({"trkvyx", k.empty() ? key : k, inv, work}, in, out, [today] { return today; });
    kx::run_in_context(ctx, kx::trakfind);
    return kxfix::split_output(out.str());
  }
  kxfix::ToolRun run_args(const std::vector<std::string>& args) {
    std::istringstream in;
    std::ostringstream out;
    kx::ToolContext ctx(args, in, out, [] { return 20240115; });
    kx::run_in_context(ctx, kx::trakfind);
    return kxfix::split_output(out.str());
  }
};

// A survey with navigation and bathymetry, one square, no segments.
inline kxfix::Survey24 survey(const std::string& qrsc, const std::string& id = "") {
  kxfix::Survey24 s;
  s.qrsc = qrsc;
  s.survey_id = id.empty() ? "S" + qrsc.substr(2) : id;
  s.records = {1000, 800, 0, 0, 0, 0};
  s.miles = {200, 150, 0, 0, 0, 0};
  s.codes = "100000000000";
  s.file = "f" + qrsc.substr(1, 7);
  s.top = 12; s.bot = 11; s.left = 21; s.right = 22;
  s.start_year = 1990; s.end_year = 1991;
  s.date_added = 20000101;
  s.squares = {1002};
  return s;
}

inline std::string last_text(const kxfix::ToolRun& r) {
  const kxfix::Message* m = r.last_message();
  return m ? m->text + "^" + m->title + "^" + m->kind : "(none)";
}

// QRSC numbers of the survey lines of a Search Results text.
inline std::vector<std::string> selected(const std::string& mgn) {
  std::vector<std::string> out;
  std::istringstream in(mgn);
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    if (line.size() >= 80 && line.substr(24, 56) == std::string(56, '.')) continue;
    if (line.rfind("99999999", 0) == 0) break;
    out.push_back(line.substr(0, 8));
  }
  return out;
}

}  // namespace kxtest
