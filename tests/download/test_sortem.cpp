// Reading Search Results files into the download's survey table and the
// volume sort.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "download/sortem.hpp"
#include "download_files.hpp"
#include "search_files.hpp"

namespace {

struct Sorted {
  kx::SurveyTable table;
  // A stop by sortem leaves its message line here instead of ending the test.
  std::string out;  // what was written (the ERROR line when it stopped)
};

// Runs sortem on the given .mgn text inside a ToolContext with empty input and captured output.
Sorted sort_text(const std::string& text, kx::Program prog = kx::Program::sndget, kx::OutMode mode = kx::OutMode::single) {
  std::istringstream in;
  std::ostringstream out;
  kx::ToolContext ctx({}, in, out);
  std::istringstream mgn(text);
  Sorted r;
  kx::run_in_context(ctx, [&](kx::ToolContext& c) { kx::sortem(c, mgn, prog, mode, r.table); });
  r.out = out.str();
  return r;
}

// Header problems and survey-section problems stop with different second fields.
const std::string kHeaderError = "ERROR in .mgn file read^CHECK RESULTS FILE DOWNLOADING PROCEDURE !^ERROR\n";
const std::string kSurveyError = "ERROR in .mgn file read^RE-RUN SEARCH!^ERROR\n";

// The survey id is "S" followed by the QRSC number without its first letter, with 10 records.
kx::MgnSurvey survey(const std::string& qrsc, const std::string& voldir, const std::string& file = "") {
  return kxfix::hyd_survey(qrsc, "S" + qrsc.substr(1), voldir, file, 10);
}

// A negative count is kept as given, while |count| vertices are made: (40+i, -70-i).
kxfix::HydPolygon square(int count = 4) {
  kxfix::HydPolygon p;
  p.count = count;
  for (int i = 0; i < (count < 0 ? -count : count); ++i) p.vertices.push_back({40.0f + i, -70.0f - i});
  return p;
}

// Values are laid out as each polygon's count followed by its pairs. The 4-vertex polygon takes
// indices 0 to 8, the 3-vertex one 9 to 15, and index 16 is unused.
TEST(Sortem, PolygonsFillTheTable) {
  Sorted r = sort_text(kxfix::hyd_mgn_text("K", {square(4), square(3)}, {survey("Q0000001", "0101")}));
  ASSERT_EQ(r.out, "");
  const auto& p = r.table.polys;
  EXPECT_EQ(p.count, 2);
  EXPECT_EQ(p.values[0], 4.0f);
  EXPECT_EQ(p.values[1], 40.0f);
  EXPECT_EQ(p.values[2], -70.0f);
  EXPECT_EQ(p.values[9], 3.0f);
  EXPECT_EQ(p.values[15], -72.0f);
  EXPECT_EQ(p.values[16], 0.0f);  // 16 values used

  r = sort_text(kxfix::hyd_mgn_text("K", {square(-5)}, {survey("Q0000001", "0101")}));
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.table.polys.values[0], -5.0f);
  // 109 vertices take 219 values and fit; 110 do not.
  EXPECT_EQ(sort_text(kxfix::hyd_mgn_text("K", {square(109)}, {})).out, "");
  // The limit is 220 values. 100 and 10 vertices need 201 + 21 = 222, and 110 vertices need 221.
  EXPECT_EQ(sort_text(kxfix::hyd_mgn_text("K", {square(100), square(9)}, {})).out, "");  // 201 + 19 = 220
  EXPECT_EQ(sort_text(kxfix::hyd_mgn_text("K", {square(100), square(10)}, {})).out, kHeaderError);
  EXPECT_EQ(sort_text(kxfix::hyd_mgn_text("K", {square(110)}, {})).out, kHeaderError);
}

// Replaces line n (0-based) of a text.
std::string with_line(const std::string& text, std::size_t n, const std::string& line) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l)) lines.push_back(l);
  lines.at(n) = line;
  std::string out;
  for (const auto& x : lines) out += x + "\n";
  return out;
}

TEST(Sortem, MalformedFilesStopWithTheirMessages) {
  const std::string good = kxfix::hyd_mgn_text("K", {square(4)}, {survey("Q0000001", "0101")});
  // A record count of 123456789 cannot fit its field in the written file.
  const std::string too_wide = [] {
    kx::MgnSurvey s = survey("Q0000002", "0101");
    s.records = 123456789;
    return kxfix::hyd_mgn_text("K", {}, {s});
  }();
  struct {
    const char* name;
    std::string text;
    std::string out;
  } cases[] = {
      {"empty file", "", kHeaderError},
      {"short header", "TITLE\n", kHeaderError},
      {"letters in the polygon count", with_line(good, 0, good.substr(0, 33) + " X4" + good.substr(36, 34)), kHeaderError},
      {"vertex never closing", with_line(good, 4, good.substr(good.find('\n') + 1, 21) + "  5" + std::string(56, '.')),
       kHeaderError},
      {"vertex count changes", with_line(good, 2, " 41.000 -71.000  1  3  2" + std::string(56, '.')), kHeaderError},
      {"zero vertex count", with_line(good, 1, " 40.000 -70.000  1  0  1" + std::string(56, '.')), kHeaderError},
      {"short vertex line", with_line(good, 1, " 40.000"), kHeaderError},
      {"end of file before the end line", good.substr(0, good.find("99999999 99999999")), kSurveyError},
      {"malformed survey line", with_line(good, 5, "Q0000001 S0000001"), kSurveyError},
      {"values too wide", too_wide,
       "ERROR in .mgn file read|Survey Q0000002 S0000002 has values too wide for this file^CHECK RESULTS FILE "
       "DOWNLOADING PROCEDURE !^ERROR\n"},
      {"file name with a slash", kxfix::hyd_mgn_text("K", {}, {survey("Q0000001", "0101", "../x")}), kSurveyError},
      {"volume directory with a slash", kxfix::hyd_mgn_text("K", {}, {survey("Q0000001", "01/x")}), kSurveyError},
      {"QRSC number with a slash", kxfix::hyd_mgn_text("K", {}, {survey("Q/000001", "0101")}), kSurveyError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sort_text(c.text).out, c.out);
  }
  // The trakget text has no space before the '!'.
  EXPECT_EQ(sort_text("", kx::Program::trakget).out,
            "ERROR in .mgn file read^CHECK RESULTS FILE DOWNLOADING PROCEDURE!^ERROR\n");
}

// "9999" surveys are dropped. The others are sorted by volume directory (0101, 0102, A101),
// keeping file order within a directory. Slots keep file order, and the file name is lowercased
// and padded to 8.
TEST(Sortem, KeepsSortsAndNamesTheSurveys) {
  std::vector<kx::MgnSurvey> s = {survey("Q0000001", "0102", "ABCdef"), survey("Q0000002", "9999"),
                                  survey("Q0000003", "0101", ""), survey("Q0000004", "A101", "f4"),
                                  survey("Q0000005", "0101", "f5")};
  s[0].lat_shift = 3600;
  s[0].lon_shift = -7200;
  s[4].datum = "";
  Sorted r = sort_text(kxfix::hyd_mgn_text("K", {}, s));
  ASSERT_EQ(r.out, "");
  ASSERT_EQ(r.table.size(), 4);
  std::vector<std::string> order;
  for (int i = 0; i < 4; ++i) order.push_back(r.table.sorted(i).qrsc);
  EXPECT_EQ(order, (std::vector<std::string>{"Q0000003", "Q0000005", "Q0000001", "Q0000004"}));
  const auto& a = r.table.slots[0];
  EXPECT_EQ(a.file, "abcdef  ");
  EXPECT_EQ(a.survey_id, "S0000001");
  EXPECT_EQ(a.records, 10);
  EXPECT_EQ(a.lat_shift, 3600);
  EXPECT_EQ(a.lon_shift, -7200);
  EXPECT_EQ(a.datum, "XHO06");
  EXPECT_EQ(a.line_ordinal, 1);
  EXPECT_EQ(r.table.slots[1].file, "q0000003");  // blank name: the QRSC number
  EXPECT_EQ(r.table.slots[1].line_ordinal, 3);  // the "9999" line counts here
  // A blank datum is stored as five spaces.
  EXPECT_EQ(r.table.slots[3].datum, "     ");
  EXPECT_EQ(r.table.slots[3].line_ordinal, 5);
}

// "9999" lines do not count toward the 6000 limit. The 3000 even-numbered surveys on 0101 sort
// before the odd ones on 0102.
TEST(Sortem, SixThousandSurveysAtMost) {
  std::vector<kx::MgnSurvey> s;
  for (int i = 1; i <= 6000; ++i) s.push_back(survey("Q" + std::to_string(1000000 + i), i % 2 ? "0102" : "0101"));
  s.insert(s.begin() + 10, survey("Q9999999", "9999"));
  s.push_back(survey("Q9999998", "9999"));
  Sorted r = sort_text(kxfix::hyd_mgn_text("K", {}, s));
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.table.size(), 6000);
  EXPECT_EQ(r.table.sorted(0).qrsc, "Q1000002");
  EXPECT_EQ(r.table.sorted(2999).qrsc, "Q1006000");
  EXPECT_EQ(r.table.sorted(3000).qrsc, "Q1000001");

  // A 6001st survey that is kept triggers the limit.
  s.push_back(survey("Q2000000", "0103"));
  EXPECT_EQ(sort_text(kxfix::hyd_mgn_text("K", {}, s)).out,
            "Sorry, this program can only download 6000 Surveys^BREAK UP KORVAN SEARCH INTO SEVERAL SEARCHES !^ERROR\n");
  kxfix::MgnFileSpec t;
  t.kind = kx::MgnKind::trackline;
  t.header = kxfix::mgn_header("K");
  for (int i = 1; i <= 6001; ++i) t.surveys.push_back(kxfix::mgn_survey("Q" + std::to_string(1000000 + i), "S", 1));
  EXPECT_EQ(sort_text(kxfix::mgn_text(t), kx::Program::trakget).out,
            "Sorry, this program can only download 6000 Surveys|BREAK UP KORVAN SEARCH INTO SEVERAL SEARCHES "
            "!^DOWNLOAD ERROR^ERROR\n");
}

// Multiple mode keeps the .mgn record range 120..340, while Surveys mode takes every record from 1
// to the count.
TEST(Sortem, TracklineRangesByMode) {
  kxfix::MgnFileSpec t;
  t.kind = kx::MgnKind::trackline;
  t.header = kxfix::mgn_header("K");
  kx::MgnSurvey s = kxfix::mgn_survey("Q0000001", "S0000001", 1);
  s.records = 1000;
  s.first = 120;
  s.last = 340;
  s.file = "UPPER";
  t.surveys.push_back(s);
  const std::string text = kxfix::mgn_text(t);
  Sorted multi = sort_text(text, kx::Program::trakget, kx::OutMode::multiple);
  ASSERT_EQ(multi.out, "");
  EXPECT_EQ(multi.table.slots[0].first, 120);
  EXPECT_EQ(multi.table.slots[0].last, 340);
  EXPECT_EQ(multi.table.slots[0].mask, "11110000000000000000");
  EXPECT_EQ(multi.table.slots[0].file, "upper   ");
  Sorted all = sort_text(text, kx::Program::trakget, kx::OutMode::surveys);
  EXPECT_EQ(all.table.slots[0].first, 1);
  EXPECT_EQ(all.table.slots[0].last, 1000);
}

}  // namespace
