// The files of one search for the tests of the search tools: an inventory
// directory INV/, a work area WORK/KEY/, the criteria file, the written
// outputs, and an in-process run of a search tool body with a fixed date.
#pragma once

#include <functional>
#include <sstream>
#include <string>

#include "fixtures.hpp"
#include "search_files.hpp"
#include "support/tool.hpp"

namespace kxtest {

struct SearchArea {
  kxfix::TempDir dir;
  std::string inv = dir / "inv/";
  std::string work;
  std::string key;

  SearchArea(std::string_view tag, const std::string& k) : dir(tag), key(k) {
    kxfix::make_dirs(inv);
    work = kxfix::make_work_area(dir / "work", key);
  }
  void criteria(const kxfix::CriteriaFile& c) const { c.write(work + key + ".cri"); }
  std::string mgn() const { return kxfix::read_file(work + key + ".mgn"); }
  std::string lsl() const { return kxfix::read_file(work + key + "/" + key + ".lsl"); }
  std::string lss() const { return kxfix::read_file(work + key + "/" + key + ".lss"); }
  std::string chk() const { return kxfix::read_file(work + key + ".chk"); }
  kxfix::ToolRun run_body(const std::string& database, const std::function<void(kx::ToolContext&)>& body) const {
    std::istringstream in;
    std::ostringstream out;
    kx::ToolContext ctx({database, key, inv, work}, in, out, [] { return 20240115; });
    kx::run_in_context(ctx, body);
    return kxfix::split_output(out.str());
  }
};

}  // namespace kxtest
