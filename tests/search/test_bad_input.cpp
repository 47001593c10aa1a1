// kx_trakfind's bad-input table: the built program on missing, empty, cut and
// damaged files, wrong arguments, an unwritable work area and input that ends
// at a question.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bad_input.hpp"
#include "scene.hpp"

namespace {

using kxfix::CriteriaFile;

// Three surveys of one source, with segments, on a good inventory.
void fill(kxtest::Scene& s) {
  for (const char* q : {"AA010001", "AA010002", "AA010003"}) {
    kxfix::Survey24 v = kxtest::survey(q);
    v.segments = {kxfix::Seg24{19900101, "222222", 10, 100000, 200000, 0}};
    s.spec.surveys.push_back(v);
  }
}

// Files in WORK whose names begin with KEY.mgn: the Search Results file or a
// temporary one left behind.
std::vector<std::string> results_files(const kxtest::Scene& s) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(s.work))
    if (e.path().filename().string().rfind(s.key + ".mgn", 0) == 0) out.push_back(e.path().string());
  return out;
}

TEST(TrakfindBadInput, EveryCaseEndsWithOneError) {
  struct Case {
    std::string name;
    std::function<void(kxtest::Scene&)> prepare;  // after the good files are written
    std::function<std::vector<std::string>(const kxtest::Scene&)> args;
  };
  auto normal = [](const kxtest::Scene& s) { return std::vector<std::string>{"trkvyx", s.key, s.inv, s.work}; };
  auto rewrite = [](std::function<void(kxfix::Inventory24Spec&)> f) {
    return [f](kxtest::Scene& s) {
      f(s.spec);
      s.write_inventory();
    };
  };
  const std::vector<Case> cases = {
      {"no arguments", nullptr, [](const kxtest::Scene&) { return std::vector<std::string>{}; }},
      {"three arguments", nullptr,
       [](const kxtest::Scene& s) { return std::vector<std::string>{"trkvyx", s.key, s.inv}; }},
      {"missing inventory", [](kxtest::Scene& s) { std::filesystem::remove(s.inv + "trkvyx.inv"); }, normal},
      {"empty inventory", [](kxtest::Scene& s) { kxfix::write_file(s.inv + "trkvyx.inv", ""); }, normal},
      {"inventory cut mid-record",
       [](kxtest::Scene& s) {
         std::filesystem::resize_file(s.inv + "trkvyx.inv", static_cast<std::uintmax_t>(24 * s.written.pointer[1] + 12));
       },
       normal},
      {"first block past the end", rewrite([](kxfix::Inventory24Spec& sp) { sp.loc1st = 999999; }), normal},
      {"next survey pointer does not advance", [](kxtest::Scene& s) {
         s.spec.surveys[1].next_survey = s.written.pointer[1];
         s.write_inventory();
       }, normal},
      {"end of file and a pointer beyond the file", [](kxtest::Scene& s) {
         s.spec.loceof = 1 << 30;
         s.spec.surveys[1].next_survey = (1 << 30) - 7;
         s.write_inventory();
       }, normal},
      {"missing criteria", [](kxtest::Scene& s) { std::filesystem::remove(s.work + s.key + ".cri"); }, normal},
      {"empty criteria", [](kxtest::Scene& s) { kxfix::write_file(s.work + s.key + ".cri", ""); }, normal},
      {"criteria cut in a group",
       [](kxtest::Scene& s) { kxfix::write_file(s.work + s.key + ".cri", " POLY\n  10.0  20.0\n  11.0"); }, normal},
      {"missing codes", [](kxtest::Scene& s) { std::filesystem::remove(s.inv + "trkvyx.cod"); }, normal},
      {"unwritable work area",
       [](kxtest::Scene& s) {
         std::filesystem::remove_all(s.work + s.key);
         kxfix::write_file(s.work + s.key, "a file where the search's directory should be");
       },
       normal},
      {"end of input at a question", [](kxtest::Scene& s) { s.criteria(CriteriaFile().surv('+', {"BRUMOX"}).end()); },
       normal},
  };
  for (const Case& c : cases) {
    kxtest::Scene s;
    fill(s);
    s.write_inventory();
    s.criteria(CriteriaFile().end());
    if (c.prepare) c.prepare(s);
    kxfix::BadInputCase bc;
    bc.name = c.name;
    bc.args = c.args(s);
    kxfix::check_bad_input(KX_TRAKFIND, bc);
    EXPECT_EQ(results_files(s), std::vector<std::string>{}) << c.name;
  }
}

}  // namespace
