/*
 * Checks when a polygon search uses the prebuilt area index and AREAS list instead of scanning,
 * and checks two search-run diagnostics. Each case builds a Scene with three surveys in square
 * 1000, writes the index and AREAS file as the case needs, runs the search and reads the trace and
 * the Search Results. Because the AREAS list leaves out the second survey, area mode shows up both
 * as a trace line and as a shorter selection. Two separate tests cover an AREAS pointer beyond the
 * inventory and a survey whose values overflow its results line.
 */
#include <gtest/gtest.h>

#include "scene.hpp"

namespace {

using kxfix::AreaSpec;
using kxfix::CriteriaFile;
using kxtest::Scene;
using kxtest::selected;

// Takes the standard survey, moves it to square 1000 and gives it five segments, whose fifth field
// grows by 1000 each.
kxfix::Survey24 inside(const std::string& q) {
  kxfix::Survey24 s = kxtest::survey(q);
  s.squares = {1000};
  for (int i = 0; i < 5; ++i) s.segments.push_back({0, "120000", 10, 50000, 50000 + 1000 * i, i + 1});
  return s;
}

// The defaults describe the one case that uses area mode; every other case changes a single field
// and clears want_area_mode.
struct AreaCase {
  const char* name;
  char poly_sign = '+';
  bool subs = false;
  bool arf = true;
  bool are = true;
  std::int32_t are_date = 20240101;
  bool big_first = false;
  std::vector<std::pair<double, double>> search = {{2, 2}, {8, 8}};
  bool want_area_mode = true;
};

TEST(AreaIndex, Table) {
  std::vector<AreaCase> cases(8);
  cases[0].name = "used";
  cases[1].name = "no index"; cases[1].arf = false; cases[1].want_area_mode = false;
  // A search corner at longitude 12 lies past the box's east edge at 11.
  cases[2].name = "polygon partly outside"; cases[2].search = {{2, 2}, {8, 12}}; cases[2].want_area_mode = false;
  cases[3].name = "AREAS file missing"; cases[3].are = false; cases[3].want_area_mode = false;
  // This date differs from the inventory's date_sort of 20240101.
  cases[4].name = "made for another sort"; cases[4].are_date = 20231231; cases[4].want_area_mode = false;
  cases[5].name = "within a search"; cases[5].subs = true; cases[5].want_area_mode = false;
  cases[6].name = "POLY sign -"; cases[6].poly_sign = '-'; cases[6].want_area_mode = false;
  cases[7].name = "40-vertex area first"; cases[7].big_first = true; cases[7].want_area_mode = false;
  for (const AreaCase& c : cases) {
    Scene s("DEBUGT");
    s.spec.surveys = {inside("AA010001"), inside("AA010002"), inside("AA010003")};
    s.spec.date_sort = 20240101;
    s.write_inventory();
    // The name is padded to eight characters to match the AREAS file name below, and the box from
    // -1 to 11 holds the search square (2, 2) to (8, 8).
    AreaSpec area{"BOX10   ", 0, {{-1, -1}, {-1, 11}, {11, 11}, {11, -1}}};
    std::vector<AreaSpec> index;
    if (c.big_first) {
      AreaSpec big{"BIG", 0, {}};
      // Builds a 40-vertex area that zig-zags between latitudes ±20, placed in the index ahead of
      // BOX10.
      for (int i = 0; i < 40; ++i) big.vertices.push_back({i % 2 ? 20.0 : -20.0, -20.0 + i});
      index.push_back(big);
    }
    index.push_back(area);
    if (c.arf) kxfix::write_area_index(s.inv + "trkvyx.arf", index);
    // The area's list leaves the second survey out, so area mode shows.
    if (c.are) kxfix::write_areas_file(s.inv + "BOX10   .are", area, c.are_date, {s.written.pointer[0], s.written.pointer[2]});
    CriteriaFile f;
    f.key(s.key);
    if (c.subs) {
      // Writes previous results PREV that list all three surveys, so the search runs within them.
      kxfix::MgnFileSpec prev;
      prev.header = kxfix::mgn_header("PREV");
      for (int i = 0; i < 3; ++i)
        prev.surveys.push_back(kxfix::mgn_survey(s.written.chain[static_cast<std::size_t>(i)].qrsc, "x", s.written.pointer[static_cast<std::size_t>(i)]));
      kxfix::write_mgn_file(s.work + "PREV.mgn", prev);
      f.subs('+', "PREV");
    }
    f.poly(c.poly_sign, {c.search}).end();
    s.criteria(f);
    auto r = s.run();
    ASSERT_EQ(r.last_message()->kind, "END") << c.name << kxtest::last_text(r);
    bool traced = false;
    for (const auto& l : r.plain) traced = traced || l.find("Use AREAS file:BOX10   .are!!!") != std::string::npos;
    EXPECT_EQ(traced, c.want_area_mode) << c.name;
    // In area mode only the surveys in the AREAS list are selected.
    const std::vector<std::string> want = c.want_area_mode ? std::vector<std::string>{"AA010001", "AA010003"}
                                                           : std::vector<std::string>{"AA010001", "AA010002", "AA010003"};
    EXPECT_EQ(selected(s.mgn()), want) << c.name;
  }
}

TEST(AreaIndex, StaleAreaPointerStops) {
  Scene s;
  s.spec.surveys = {inside("AA010001")};
  s.spec.date_sort = 20240101;
  s.write_inventory();
  AreaSpec area{"BOX10", 0, {{-1, -1}, {-1, 11}, {11, 11}, {11, -1}}};
  kxfix::write_area_index(s.inv + "trkvyx.arf", {area});
  // Pointer 99999 has no inventory entry, so the search stops with an error.
  kxfix::write_areas_file(s.inv + "BOX10   .are", area, 20240101, {s.written.pointer[0], 99999});
  s.criteria(CriteriaFile().poly('+', {{{2, 2}, {8, 8}}}).end());
  EXPECT_EQ(kxtest::last_text(s.run()), "ERROR, Survey list does not fit the Inventory^KORVAN Search ERROR!^ERROR");
}

TEST(TooWide, DiagnosticPerSurveyAndLayoutKept) {
  Scene s;
  auto a = kxtest::survey("AA010001", "BIG");
  // Ten million records cannot fit in the results line's field.
  a.records = {10000000, 0, 0, 0, 0, 0};
  a.miles = {1000, 0, 0, 0, 0, 0};
  s.spec.surveys = {a, kxtest::survey("AA010002")};
  s.write_inventory();
  s.criteria(CriteriaFile().end());
  auto r = s.run();
  std::vector<std::string> diags;
  for (const auto& m : r.messages)
    if (m.kind == "DIAGNOSTIC") diags.push_back(m.text + "^" + m.title);
  EXPECT_EQ(diags, (std::vector<std::string>{
                       "Survey AA010001 BIG      has values too wide for the Search Results line^KORVAN Search"}));
  EXPECT_EQ(r.last_message()->kind, "END");
  auto lines = kxfix::read_lines(s.work + s.key + ".mgn");
  ASSERT_GE(lines.size(), 3u);
  // lines[1] is the first survey line after the header; it keeps its 86-character width and shows
  // stars in columns 24 to 30.
  EXPECT_EQ(lines[1].size(), 86u);
  EXPECT_EQ(lines[1].substr(24, 7), "*******");
}

}  // namespace
