/*
 * Tests the Search Results (.mgn) line writer and reader and the codes-file name lookup. Writers
 * fill a reusable Fmt buffer, and clear() is passed straight to each format call so the same
 * buffer is refilled. Reading follows the file's order: header, then the polygon vertex lines as a
 * float table, then survey lines until the sentinel, then the limits line. Failing reads leave an
 * error text that names both the reason and the file's path.
 */
#include <gtest/gtest.h>

#include "fixtures.hpp"
#include "search/codes.hpp"
#include "search/results.hpp"
#include "search_files.hpp"
#include "support/fields.hpp"

namespace {

using kx::MgnKind;

// Each kind lays its survey line out in fixed columns: trackline and aeromagnetic share one layout
// and length, with aeromagnetic blanking the 20 mask columns, while hydrographic drops first, last
// and mask and adds the box, pairs, shifts and datum.
TEST(MgnWriter, GoldenHeaderVertexSurveyLines) {
  kx::Fmt f;
  kx::MgnHeader h = kxfix::mgn_header("T0000001", 2);
  kx::format_mgn_header(f, h);
  EXPECT_EQ(f.str(), "TEST SEARCH              T0000001  2 111111111111 20240115 BOTH trkvyx");
  kx::format_mgn_vertex(f.clear(), {10.0f, 170.0f, 1, -4, 1});
  EXPECT_EQ(f.str(), " 10.000 170.000  1 -4  1........................................................");
  // Wide values make fields touch: latitude and longitude run together, and the count 108 and
  // vertex 100 follow with no space between them.
  kx::format_mgn_vertex(f.clear(), {-45.0f, -120.0f, 12, 108, 100});
  EXPECT_EQ(f.str().substr(0, 24), "-45.000-120.000 12108100");
  kx::MgnSurvey s;
  s.qrsc = "01000001"; s.survey_id = "CRUISE01"; s.pointer = 1234; s.records = 5000; s.first = 120;
  s.last = 340; s.voldir = "0101"; s.mask = "11110000000000000000"; s.file = "c0100001";
  s.digits = {1, 1, 1, 1, 0, 0};
  EXPECT_TRUE(kx::format_mgn_survey(f.clear(), MgnKind::trackline, s));
  EXPECT_EQ(f.str(), "01000001 CRUISE01   1234   5000    120    340 0101 11110000000000000000 c0100001111100");
  EXPECT_EQ(f.size(), kx::kMgnSurveyLen24);
  EXPECT_TRUE(kx::format_mgn_survey(f.clear(), MgnKind::aeromagnetic, s));
  EXPECT_EQ(f.str(), "01000001 CRUISE01   1234   5000    120    340 0101                      c0100001111100");
  s.top = 1500; s.bot = -250; s.left = 17000; s.right = 19000; s.pair1 = 1; s.pair2 = 2; s.lat_shift = -3;
  s.lon_shift = 4; s.datum = "XHO06"; s.records = 77;
  EXPECT_TRUE(kx::format_mgn_survey(f.clear(), MgnKind::hydrographic, s));
  EXPECT_EQ(f.str(), "01000001 CRUISE01   1234     77 0101 c0100001 1500 -250 17000 19000    1    2   -3    4XHO06");
  EXPECT_EQ(f.size(), kx::kMgnSurveyLenHyd);
}

// The trackline limits line gains a space and the 20-character mask only when has_mask is set, 70
// + 21 = 91 characters; aeromagnetic ignores the mask and stays at 70. Hydrographic puts pair_min
// and pair_max in the two count columns and writes its default extents with three decimals.
TEST(MgnWriter, LimitsVariants) {
  kx::Fmt f;
  kx::MgnLimits l;
  l.area_n = 15; l.area_s = 0; l.area_w = 5; l.area_e = 190;
  kx::format_mgn_limits(f, MgnKind::trackline, l);
  EXPECT_EQ(f.str(), " 15.000  0.000   5.000 190.000    0    0  90.00 -90.00-180.000 180.000");
  l.has_mask = true;
  l.summask = "10100000000000000000";
  kx::format_mgn_limits(f.clear(), MgnKind::trackline, l);
  EXPECT_EQ(f.size(), 91u);
  EXPECT_EQ(f.str().substr(70), " 10100000000000000000");
  kx::format_mgn_limits(f.clear(), MgnKind::aeromagnetic, l);
  EXPECT_EQ(f.size(), 70u);
  l.pair_min = -5; l.pair_max = 12;
  kx::format_mgn_limits(f.clear(), MgnKind::hydrographic, l);
  EXPECT_EQ(f.str(), " 15.000  0.000   5.000 190.000   -5   12 90.000-90.000-180.000 180.000");
}

// A pointer of 10000000 needs eight digits but has seven columns (18-24), so it is written as
// stars, the line keeps its 86 characters and the call returns false; the reader reports it as too
// wide. 9999999 still fits.
TEST(MgnWriter, TooWideFieldsKeepLayoutAndAreReported) {
  kx::Fmt f;
  kx::MgnSurvey s = kxfix::mgn_survey("AB000001", "WIDE", 10000000);
  EXPECT_FALSE(kx::format_mgn_survey(f, MgnKind::trackline, s));
  EXPECT_EQ(f.size(), 86u);
  EXPECT_EQ(f.str().substr(17, 7), "*******");
  kx::MgnSurvey back;
  std::string why;
  EXPECT_EQ(kx::parse_mgn_survey(f.str(), MgnKind::trackline, back, why), kx::MgnLineStatus::too_wide);
  EXPECT_EQ(why, "Survey AB000001 WIDE     has values too wide for the Search Results line");
  s.pointer = 9999999;
  EXPECT_TRUE(kx::format_mgn_survey(f.clear(), MgnKind::trackline, s));
}

TEST(MgnReader, RoundTripEveryKind) {
  kxfix::TempDir d;
  for (MgnKind k : {MgnKind::trackline, MgnKind::aeromagnetic, MgnKind::hydrographic}) {
    kxfix::MgnFileSpec spec;
    spec.kind = k;
    spec.header = kxfix::mgn_header("K1", 2);
    // The header's database code must match the kind, since the reader derives kind() from it.
    spec.header.database = std::string(kx::mgn_database_code(k));
    // Two polygons: four vertices with count -4, then three with count 3. Longitudes above 180 are
    // kept as written.
    spec.vertices = {{10, 170, 1, -4, 1}, {10, 190, 1, -4, 2}, {0, 190, 1, -4, 3}, {0, 170, 1, -4, 4},
                     {5, 5, 2, 3, 1}, {15, 25, 2, 3, 2}, {15, 5, 2, 3, 3}};
    spec.surveys = {kxfix::mgn_survey("AB000001", "S1", 95), kxfix::mgn_survey("AB000002", "S2", 300)};
    spec.limits.has_mask = k == MgnKind::trackline;
    spec.limits.summask = "11110000000000000000";
    kxfix::write_mgn_file(d / "k1.mgn", spec);

    kx::MgnReader r;
    ASSERT_TRUE(r.open(d / "k1.mgn"));
    kx::MgnHeader h;
    ASSERT_TRUE(r.read_header(h)) << r.error();
    EXPECT_EQ(r.kind(), k);
    EXPECT_EQ(h.npoly, 2);
    EXPECT_EQ(h.key, "K1      ");
    std::vector<kx::MgnVertex> vs;
    std::vector<float> table;
    ASSERT_TRUE(r.read_polygons(h.npoly, vs, table)) << r.error();
    // The table holds each polygon's count followed by its latitude and longitude pairs: 1 + 4 x 2
    // + 1 + 3 x 2 = 16 floats. The count keeps its sign, and index 9 holds the second polygon's
    // count.
    ASSERT_EQ(table.size(), 1u + 8u + 1u + 6u);
    EXPECT_EQ(table[0], -4.0f);
    EXPECT_EQ(table[3], 10.0f);
    EXPECT_EQ(table[4], 190.0f);
    EXPECT_EQ(table[9], 3.0f);
    kx::MgnSurvey s;
    ASSERT_EQ(r.next_survey(s), kx::MgnReader::Next::survey) << r.error();
    EXPECT_EQ(s.pointer, 95);
    EXPECT_EQ(s.voldir, "0101");
    EXPECT_EQ(s.file, "fAB00000");
    if (k == MgnKind::trackline) {
      EXPECT_EQ(s.mask, "11110000000000000000");
      EXPECT_EQ(s.digits, (std::array<int, 6>{1, 1, 1, 1, 0, 0}));
    }
    if (k == MgnKind::hydrographic) {
      EXPECT_EQ(s.datum, "XHO06");
    }
    ASSERT_EQ(r.next_survey(s), kx::MgnReader::Next::survey);
    EXPECT_EQ(s.survey_id, "S2      ");
    // After the last survey the sentinel line is returned, and only then is the limits line read.
    ASSERT_EQ(r.next_survey(s), kx::MgnReader::Next::sentinel);
    kx::MgnLimits l;
    ASSERT_TRUE(r.read_limits(l)) << r.error();
    EXPECT_EQ(l.area_w, -180.0f);
    EXPECT_EQ(l.has_mask, k == MgnKind::trackline);
  }
}

TEST(MgnReader, TouchingFieldsAreReadByColumns) {
  kx::MgnLimits l;
  std::string why;
  // Fields are taken by column position, not split at spaces, so "-90.000-180.000" yields two
  // values.
  ASSERT_TRUE(kx::parse_mgn_limits(" 90.000-90.000-180.000 180.000    0    0  90.00 -90.00-180.000 180.000",
                                   MgnKind::trackline, l, why));
  EXPECT_EQ(l.area_s, -90.0f);
  EXPECT_EQ(l.area_w, -180.0f);
  EXPECT_FALSE(l.has_mask);
  kx::MgnVertex v;
  // A count of -99 fills its three columns and touches the vertex number 99.
  ASSERT_TRUE(kx::parse_mgn_vertex("-45.000-120.000  1-99 99........", v, why));
  EXPECT_EQ(v.lat, -45.0f);
  EXPECT_EQ(v.lon, -120.0f);
  EXPECT_EQ(v.count, -99);
  EXPECT_EQ(v.vertex, 99);
}

struct BadCase {
  const char* name;
  std::string text;
  const char* reason;
};

// The header declares one polygon of three vertices, so a single vertex line leaves the file
// ending early. The out-of-order case gives vertex 3 right after vertex 1.
TEST(MgnReader, MalformedFilesGiveClearErrors) {
  const std::string head = "TEST SEARCH              K1        1 111111111111 20240115 BOTH trkvyx\n";
  const std::string vtx = " 10.000 170.000  1  3  1........................................................\n";
  const std::string good =
      "AB000001 S1           95    100      1    100 0101 11110000000000000000 fAB00000111100\n";
  std::vector<BadCase> cases = {
      {"empty file", "", "line 1: file ends before the header line"},
      {"letters in polygon count", "TEST SEARCH              K1       x1 111\n", "columns 34-36"},
      {"file ends inside polygon", head + vtx, "line 3: file ends before the polygon vertex lines"},
      {"vertex out of order", head + vtx + " 10.000 170.000  1  3  3....\n", "out of order"},
      {"bad vertex", head + " 1x.000 170.000  1  3  1....\n", "unreadable polygon vertex position"},
  };
  kxfix::TempDir d;
  for (const auto& c : cases) {
    kxfix::write_file(d / "x.mgn", c.text);
    kx::MgnReader r;
    ASSERT_TRUE(r.open(d / "x.mgn"));
    kx::MgnHeader h;
    std::vector<kx::MgnVertex> vs;
    std::vector<float> t;
    bool ok = r.read_header(h) && r.read_polygons(h.npoly, vs, t);
    EXPECT_FALSE(ok) << c.name;
    EXPECT_NE(r.error().find(c.reason), std::string::npos) << c.name << ": " << r.error();
    EXPECT_NE(r.error().find(d / "x.mgn"), std::string::npos) << c.name;
  }
  // Survey-line faults.
  std::vector<BadCase> lines = {
      {"no sentinel", "", "file ends before the sentinel line"},
      {"short line", "AB000001 S1   95\n", "survey line too short"},
      {"letters in pointer", "AB000001 S1      x95    100\n", "columns 18-24"},
      {"letters in count", good.substr(0, 26) + "x" + good.substr(27), "columns 25-31"},
      {"truncated", good.substr(0, 60) + "\n", "shorter than 86"},
  };
  for (const auto& c : lines) {
    // A header with zero polygons makes next_survey read the following text directly as survey
    // lines; an empty remainder means no sentinel was found.
    kxfix::write_file(d / "y.mgn", "TEST SEARCH              K1        0 111111111111 20240115 BOTH trkvyx\n" + c.text);
    kx::MgnReader r;
    ASSERT_TRUE(r.open(d / "y.mgn"));
    kx::MgnHeader h;
    ASSERT_TRUE(r.read_header(h));
    kx::MgnSurvey s;
    EXPECT_EQ(r.next_survey(s), kx::MgnReader::Next::error) << c.name;
    EXPECT_NE(r.error().find(c.reason), std::string::npos) << c.name << ": " << r.error();
  }
  kx::MgnReader r;
  // Opening a file that does not exist fails, and the error text names the file.
  EXPECT_FALSE(r.open(d / "missing.mgn"));
  EXPECT_NE(r.error().find("missing.mgn"), std::string::npos);
}

// One polygon of 109 vertices exceeds the table and is refused; 108 vertices fit, filling 1 + 2 x
// 108 = 217 floats.
TEST(MgnReader, PolygonTableOverflowRefused) {
  kxfix::TempDir d;
  kxfix::MgnFileSpec spec;
  spec.header = kxfix::mgn_header("K", 1);
  for (int i = 1; i <= 109; ++i) spec.vertices.push_back({1.0f * (i % 50), 1.0f * i, 1, 109, i});
  kxfix::write_mgn_file(d / "k.mgn", spec);
  kx::MgnReader r;
  ASSERT_TRUE(r.open(d / "k.mgn"));
  kx::MgnHeader h;
  ASSERT_TRUE(r.read_header(h));
  std::vector<kx::MgnVertex> vs;
  std::vector<float> t;
  EXPECT_FALSE(r.read_polygons(1, vs, t));
  EXPECT_NE(r.error().find("too many polygon vertices"), std::string::npos);
  // 108 fit.
  spec.vertices.pop_back();
  for (auto& v : spec.vertices) v.count = 108;
  kxfix::write_mgn_file(d / "k.mgn", spec);
  ASSERT_TRUE(r.open(d / "k.mgn"));
  ASSERT_TRUE(r.read_header(h));
  EXPECT_TRUE(r.read_polygons(1, vs, t)) << r.error();
  EXPECT_EQ(t.size(), 217u);
}

// Source names are looked up by the code's first two characters and cut to 24 columns; project
// names by the first four and cut to 15. An unlisted code takes the name on the file's end line,
// "OTHER SOURCES" or "OTHER PROJECTS".
TEST(Codes, LookupTable) {
  kxfix::TempDir d;
  kxfix::CodesSpec spec;
  spec.sources = {{"01", "FIRST INSTITUTE OF OCEANS"}, {"AB", "ABYSSAL LAB"}};
  spec.projects = {{"AB01", "PROJECT ONE"}};
  kxfix::write_codes_file(d / "trkvyx.cod", spec);
  kx::CodesFile c;
  ASSERT_TRUE(c.open(d / "trkvyx.cod"));
  EXPECT_EQ(c.name_of("01000001", kx::kTrackSources), "FIRST INSTITUTE OF OCEAN");  // columns 6-29
  EXPECT_EQ(c.name_of("AB", kx::kTrackSources), kx::fit("ABYSSAL LAB", 24));
  EXPECT_EQ(c.name_of("QQ", kx::kTrackSources), kx::fit("OTHER SOURCES", 24));
  EXPECT_EQ(c.name_of("AB01xxxx", kx::kProjectCodes, 1), kx::fit("PROJECT ONE", 15));
  EXPECT_EQ(c.name_of("AB99", kx::kProjectCodes, 1), kx::fit("OTHER PROJECTS", 15));
  // Without its end line an unlisted code is named by itself.
  spec.end_line = false;
  spec.projects.clear();
  kxfix::write_codes_file(d / "trkvyx.cod", spec);
  ASSERT_TRUE(c.open(d / "trkvyx.cod"));
  EXPECT_EQ(c.name_of("QQ123456", kx::kTrackSources), kx::fit("QQ", 24));
  EXPECT_FALSE(c.open(d / "none.cod"));
}

}  // namespace
