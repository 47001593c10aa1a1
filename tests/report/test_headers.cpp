/*
 * Checks how survey headers are listed, labelled and laid out on file for the three header
 * formats. `name_lines` turns a listing into tokens by comparing each line with the fixture's
 * header lines and the format's labels. `expect_order` builds the wanted token sequence from short
 * group strings, so the listing test compares only the two sequences. The other tests pin fixed
 * label text at given columns, the mapping from file names to formats, and the offsets, paths and
 * record ranges of header files.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/headers.hpp"
#include "survey_headers.hpp"

namespace {

using kx::HeaderFormat;

// Names each listing line: "Lk" label k, "Hk" header line k, "-" the empty
// line, "?" anything else.
std::vector<std::string> name_lines(HeaderFormat f, const std::string& listing) {
  // One token per line, so a listing line that matches neither a header nor a label still shows up
  // as "?" and breaks the comparison.
  std::vector<std::string> names;
  std::size_t at = 0;
  while (at < listing.size()) {
    std::size_t end = listing.find('\n', at);
    std::string line = listing.substr(at, end - at);
    at = end + 1;
    std::string name = "?";
    if (line.empty()) name = "-";
    // Header k is tried before label k, and the loop stops at the first match.
    for (int k = 1; k <= 24 && name == "?"; ++k) {
      if (line == " " + kxfix::survey_header_line("T", k)) {
        name = "H" + std::to_string(k);
      } else if (line == " " + kx::header_label(f, k) && line.find_first_not_of(' ') != std::string::npos) {
        name = "L" + std::to_string(k);
      }
    }
    names.push_back(name);
  }
  return names;
}

// Example: {"LH 1 2", "L 18"} gives L1 H1 L2 H2 L18 -.
std::vector<std::string> expect_order(std::initializer_list<const char*> groups) {
  // Each group: "LH a b" label/header pairs a..b, "H a b" headers a..b, "L k" one label.
  std::vector<std::string> r;
  for (std::string g : groups) {
    int a = 0, b = 0;
    // rfind at position 0 is a prefix test; "LH" must be checked before the single 'H' case,
    // because both begin alike.
    if (g.rfind("LH", 0) == 0) {
      std::sscanf(g.c_str() + 2, "%d %d", &a, &b);
      for (int k = a; k <= b; ++k) {
        r.push_back("L" + std::to_string(k));
        r.push_back("H" + std::to_string(k));
      }
    } else if (g[0] == 'H') {
      std::sscanf(g.c_str() + 1, "%d %d", &a, &b);
      for (int k = a; k <= b; ++k) r.push_back("H" + std::to_string(k));
    } else {
      std::sscanf(g.c_str() + 1, "%d", &a);
      r.push_back("L" + std::to_string(a));
    }
  }
  // Each listing ends with one empty line.
  r.push_back("-");
  return r;
}

TEST(SurveyHeaders, ListingOrderOfEachFormat) {
  const std::string header = kxfix::survey_header_text("T");
  struct Case {
    HeaderFormat f;
    std::vector<std::string> want;
  };
  // mgd77 pairs labels 1 to 16 with their headers, prints header 17 alone because its label is
  // blank, then label 18 before headers 18 to 24.
  const Case cases[] = {
      {HeaderFormat::mgd77, expect_order({"LH 1 16", "H 17 17", "L 18", "H 18 24"})},
      {HeaderFormat::aro88,
       expect_order({"LH 1 7", "H 8 11", "L 12", "H 12 16", "L 17", "H 17 17", "L 18", "H 18 24"})},
      {HeaderFormat::hyd93, expect_order({"LH 1 13", "H 14 24"})},
  };
  for (const auto& c : cases) {
    std::string out;
    kx::head_list(out, c.f, header);
    EXPECT_EQ(name_lines(c.f, out), c.want) << kx::header_format_name(c.f);
    // Every line but the empty one is one blank and 80 characters.
    std::size_t at = 0;
    while (at < out.size()) {
      std::size_t end = out.find('\n', at);
      if (end != at) {
        // 81 is the leading blank plus an 80-character line; the newline lies outside end minus
        // at.
        EXPECT_EQ(end - at, 81u);
      }
      at = end + 1;
    }
  }
}

TEST(SurveyHeaders, LabelColumns) {
  struct Case {
    HeaderFormat f;
    int line, column;
    const char* text;
  };
  const Case cases[] = {
      {HeaderFormat::mgd77, 1, 2, "cruise"},
      {HeaderFormat::mgd77, 1, 27, "bmghd_date contributing institution"},
      {HeaderFormat::mgd77, 5, 41, "geodetic datum/positon determination"},
      {HeaderFormat::mgd77, 13, 1, "dr.s.tow sdep ss.reference fld.method of deriving magnetics residual field"},
      {HeaderFormat::mgd77, 15, 41, "base-g arr. base stationdescription"},
      {HeaderFormat::mgd77, 18, 16, "additional documentation"},
      {HeaderFormat::aro88, 1, 27, "fxdro_date contributing institution"},
      {HeaderFormat::aro88, 6, 68, "mag sensitivi"},
      {HeaderFormat::aro88, 16, 19, "survey limits->topbotleftright"},
      {HeaderFormat::hyd93, 1, 32, "_date contributing institution"},
      {HeaderFormat::hyd93, 12, 72, "right"},
  };
  for (const auto& c : cases) {
    const std::string& l = kx::header_label(c.f, c.line);
    ASSERT_EQ(l.size(), 80u);
    // Columns are 1-based, hence the column - 1.
    EXPECT_EQ(l.substr(static_cast<std::size_t>(c.column - 1), std::string(c.text).size()), c.text) << c.text;
  }
  EXPECT_EQ(kx::header_label(HeaderFormat::mgd77, 1),
            " cruise  frmt QRSC Num    bmghd_date contributing institution" + std::string(19, ' '));
  EXPECT_EQ(kx::header_label(HeaderFormat::hyd93, 12),
            "format of HYD93 data records         survey limits->top   bot   left   right    ");
  EXPECT_EQ(kx::header_label(HeaderFormat::mgd77, 17), std::string(80, ' '));
}

TEST(SurveyHeaders, FormatsAndHeaderFileLayout) {
  HeaderFormat f;
  // Going by these cases, the three leading lower-case letters pick the format, and upper case
  // does not match.
  ASSERT_TRUE(kx::header_format_of("trkvyx", f));
  EXPECT_EQ(f, HeaderFormat::mgd77);
  ASSERT_TRUE(kx::header_format_of("arovyx", f));
  EXPECT_EQ(kx::header_file_extension(f), ".h88");
  ASSERT_TRUE(kx::header_format_of("hydabc", f));
  EXPECT_EQ(kx::header_record_length(f), 12u);
  EXPECT_FALSE(kx::header_format_of("TRKVYX", f));
  EXPECT_FALSE(kx::header_format_of("xyzvyx", f));
  // Offsets are (survey - 1) * 24 + (line - 1) lines of 81 bytes: (3, 5) gives (48 + 4) * 81.
  EXPECT_EQ(kx::header_file_offset(1, 1), 0u);
  EXPECT_EQ(kx::header_file_offset(2, 1), 1944u);
  EXPECT_EQ(kx::header_file_offset(3, 5), 81u * (48 + 4));
  EXPECT_EQ(kx::header_file_path("/w/", "S1", HeaderFormat::hyd93), "/w/S1/S1.h93");
  // Both ranges span the same 1920 bytes: 80 records of 24 bytes, or 160 of 12.
  EXPECT_EQ(kx::header_first_record(24, 2), 13);
  EXPECT_EQ(kx::header_last_record(24, 2), 92);
  EXPECT_EQ(kx::header_first_record(12, 2), 17);
  EXPECT_EQ(kx::header_last_record(12, 2), 176);
  std::string block;
  kx::head_file(block, kxfix::survey_header_text("T"));
  ASSERT_EQ(block.size(), kx::kHeaderFileBlockLen);
  EXPECT_EQ(block.substr(81 * 23, 81), kxfix::survey_header_line("T", 24) + "\n");
}

}  // namespace
