// Seeds of the settings file target, written with the korvan.ini fixture
// writer: a plain file, one with CR LF endings and no final newline, and one
// of comments, duplicates and stray lines, each with an entry to store.
#include <string>

#include "desktop_files.hpp"
#include "seeds.hpp"

namespace {

std::string entry(const std::string& section, const std::string& key, const std::string& value) {
  return std::string(1, '\0') + section + std::string(1, '\0') + key + std::string(1, '\0') + value;
}

void write_seeds(const std::string& c) {
  using kxfuzz::seed;
  kxfix::IniFixture plain({{"Position", {{"KDMAP_TOP", "10"}, {"KDMAP_LEFT", "20"}}},
                           {"Path", {{"SOFTWARE", "/opt/kvrn/"}, {"HELP", "/opt/kvrn/help/"}, {"COAST", ""}}},
                           {"General", {{"VERSION", "3.1"}}}});
  seed(c, "fuzz_ini", "plain", plain.text() + entry("Position", "KDMAP_WIDTH", "800"));
  kxfix::IniFixture crlf = plain;
  crlf.crlf = true;
  crlf.final_newline = false;
  seed(c, "fuzz_ini", "crlf", crlf.text() + entry("State", "GRD_FORMAT", "1"));
  kxfix::IniFixture odd;
  odd.raw("text before any section=1").raw("").raw("; comment=x").section(" path ").key("Coast ", " a=b ");
  odd.key("COAST", "second").raw("[unclosed").raw("no equals sign").section("PATH").key("WORK", "/w/");
  odd.section("").key("=", "").raw("\t[DataBase]\t; tail");
  seed(c, "fuzz_ini", "odd", odd.text() + entry("path", "coast", "/new/"));
  seed(c, "fuzz_ini", "bad_entry", odd.text() + entry("Path", "VOL_X", "/mnt/x\n[DataBase]"));
}

kxfuzz::RegisterSeeds r(write_seeds);

}  // namespace
