/*
 * Tests the reader of 24-byte inventories against files built by the fixture writer. The header
 * words are checked as big-endian, once through kx and once through od, which makes the check
 * independent of the reader. The survey chain, walked from loc1st by next_survey until loceof,
 * must come out in qrsc order, with next_project and next_source skipping ahead. Each block field
 * and the segment cursor must return what was written. Square counts must be clamped, and reads
 * that would run past the file or the block must fail.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "fixtures.hpp"
#include "inventory_writer.hpp"
#include "search/inventory.hpp"
#include "support/fields.hpp"

namespace {

// Only the qrsc and ID are set; every other field keeps the Survey24 default.
kxfix::Survey24 survey(const std::string& q, const std::string& id) {
  kxfix::Survey24 s;
  s.qrsc = q;
  s.survey_id = id;
  return s;
}

TEST(Inventory, HeaderWordsAreBigEndian) {
  kxfix::TempDir d;
  kxfix::Inventory24Spec spec;
  spec.surveys = {survey("AB000001", "S1")};
  // The four bytes differ from one another, so a reader using the wrong byte order gets a
  // different number.
  spec.inv_ver = 0x01020304;  // reads differently little-endian
  spec.date_sort = 20240315;
  auto w = kxfix::write_inventory24(d / "trkvyx.inv", spec);
  kx::Inventory inv;
  ASSERT_TRUE(inv.open(d / "trkvyx.inv", kx::kRec24Len));
  kx::InvHeader h;
  ASSERT_TRUE(kx::read_header24(inv, h));
  EXPECT_EQ(h.loceof, w.loceof);
  // The header is record 1, so the first block starts at record 2, and loceof is one past the last
  // record.
  EXPECT_EQ(h.loc1st, 2);
  EXPECT_EQ(h.inv_ver, 0x01020304);
  EXPECT_EQ(h.date_sort, 20240315);
  EXPECT_EQ(inv.count(), w.records);
  EXPECT_EQ(w.loceof, w.records + 1);
}

TEST(Inventory, VersionRange) {
  // Versions 40 through 49 pass; 39 and 50, just outside that range, are rejected.
  for (auto [v, ok] : std::vector<std::pair<int, bool>>{{39, false}, {40, true}, {49, true}, {50, false}})
    EXPECT_EQ(kx::inv_version_ok(v), ok) << v;
}

TEST(Inventory, OutsideCheckWithOd) {
  if (std::system("command -v od >/dev/null 2>&1") != 0) GTEST_SKIP() << "od missing";
  kxfix::TempDir d;
  kxfix::Inventory24Spec spec;
  spec.surveys = {survey("AB000001", "S1")};
  spec.inv_ver = 41;
  spec.date_sort = 20240102;
  auto w = kxfix::write_inventory24(d / "trkvyx.inv", spec);
  // Dumps the first 24 bytes, the header record, as big-endian 4-byte decimals. Searching for "
  // 41\n" requires 41 to stand as a whole word at the end of an output line.
  std::string cmd = "od --endian=big -A d -t d4 -N 24 " + (d / "trkvyx.inv") + " > " + (d / "od.txt");
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string out = kxfix::read_file(d / "od.txt");
  std::string want = std::to_string(w.loceof);
  EXPECT_NE(out.find(want), std::string::npos) << out;
  EXPECT_NE(out.find("20240102"), std::string::npos) << out;
  EXPECT_NE(out.find(" 41\n"), std::string::npos) << out;
}

TEST(Inventory, ChainPointersByPrefix) {
  kxfix::TempDir d;
  kxfix::Inventory24Spec spec;
  // Given out of order; blocks laid out reversed in the file.
  spec.surveys = {survey("BB010001", "b1"), survey("AA010001", "a1"), survey("AA020001", "a3"),
                  survey("AA010002", "a2")};
  // The blocks are laid out in reverse, so the chain order cannot come from position in the file.
  spec.file_order = {3, 2, 1, 0};
  auto w = kxfix::write_inventory24(d / "i.inv", spec);
  kx::Inventory inv;
  ASSERT_TRUE(inv.open(d / "i.inv", 24));
  ASSERT_EQ(w.chain[0].survey_id, "a1");
  std::vector<std::string> seen;
  std::int64_t R = w.loc1st;
  while (R != w.loceof) {
    kx::BlockHead bh;
    kx::BlockIds ids;
    ASSERT_TRUE(kx::read_block_head(inv, R, bh));
    ASSERT_TRUE(kx::read_block_ids(inv, R, ids));
    seen.emplace_back(ids.qrsc);
    R = bh.next_survey;
  }
  // The walk must follow sorted qrsc order, not the order given or the order in the file.
  EXPECT_EQ(seen, (std::vector<std::string>{"AA010001", "AA010002", "AA020001", "BB010001"}));
  kx::BlockHead bh;
  ASSERT_TRUE(kx::read_block_head(inv, w.pointer[0], bh));
  // Here pointer follows chain order. From AA010001, the next project is AA020001, which skips
  // AA010002, and the next source is BB010001.
  EXPECT_EQ(bh.next_project, w.pointer[2]);
  EXPECT_EQ(bh.next_source, w.pointer[3]);
  ASSERT_TRUE(kx::read_block_head(inv, w.pointer[3], bh));
  // The last block in the chain points at loceof through all three of its pointers.
  EXPECT_EQ(bh.next_survey, w.loceof);
  EXPECT_EQ(bh.next_project, w.loceof);
  EXPECT_EQ(bh.next_source, w.loceof);
}

TEST(Inventory, BlockFieldsAndSegments) {
  kxfix::TempDir d;
  kxfix::Survey24 s = survey("01000001", "CRUISE01");
  s.date_added = 20230405;
  s.records = {1234, 20, 30, 40, 50, 60};
  s.miles = {5000, 21, 31, 41, 51, 61};
  s.codes = "123456789abc";
  s.voldir = "0101";
  s.file = "c0100001";
  s.top = 15; s.bot = -5; s.left = -170; s.right = 179;
  s.start_year = 1987; s.end_year = 1989;
  s.field_mask = "11110000000000000001";
  s.squares = {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012,
               1013, 1014, 1015, 1016, 1017, 1018, 1019, 1020, 1021, 1022, 1023, 1024, 1025};
  std::string hdr;
  // Twenty-four lines of 80 characters each make the 1920-byte header checked below.
  for (int i = 0; i < 24; ++i) hdr += kx::fit("LINE " + std::to_string(i + 1), 80);
  s.header = hdr;
  // The second segment has a negative distance and near-limit coordinates, to show that signs and
  // extremes read back unchanged.
  s.segments = {{1, "122000", 5, 100000, -1700000, 7}, {2, "222000", -3, -899999, 1799999, 8}};
  kxfix::Inventory24Spec spec;
  spec.surveys = {s};
  auto w = kxfix::write_inventory24(d / "i.inv", spec);
  kx::Inventory inv;
  ASSERT_TRUE(inv.open(d / "i.inv", 24));
  const std::int64_t R = w.pointer[0];
  kx::BlockHead bh; kx::BlockIds ids; kx::BlockCodes bc; kx::BoundBox bb; kx::BlockColumns cols;
  kx::BlockSquares sq; std::string_view mask;
  ASSERT_TRUE(kx::read_block_head(inv, R, bh));
  ASSERT_TRUE(kx::read_block_ids(inv, R, ids));
  ASSERT_TRUE(kx::read_block_codes(inv, R, bc));
  ASSERT_TRUE(kx::read_boundbox(inv, R, bb));
  ASSERT_TRUE(kx::read_block_columns(inv, R, cols));
  ASSERT_TRUE(kx::read_block_squares(inv, R, sq));
  ASSERT_TRUE(kx::read_field_mask(inv, R, mask));
  EXPECT_EQ(bh.date_added, 20230405);
  EXPECT_EQ(ids.survey_id, "CRUISE01");
  EXPECT_EQ(ids.records1, 1234);
  EXPECT_EQ(ids.miles1, 5000);
  EXPECT_EQ(bc.codes, "123456789abc");
  EXPECT_EQ(bc.voldir, "0101");
  EXPECT_EQ(bc.file, "c0100001");
  EXPECT_EQ(bb.top, 15); EXPECT_EQ(bb.bot, -5); EXPECT_EQ(bb.left, -170); EXPECT_EQ(bb.right, 179);
  EXPECT_EQ(bb.start_year, 1987); EXPECT_EQ(bb.end_year, 1989);
  EXPECT_EQ(cols.records, (std::array<std::int32_t, 6>{1234, 20, 30, 40, 50, 60}));
  EXPECT_EQ(cols.miles, (std::array<std::int32_t, 6>{5000, 21, 31, 41, 51, 61}));
  EXPECT_EQ(mask, "11110000000000000001");
  ASSERT_EQ(sq.count(), 26);
  for (int i = 0; i < 26; ++i) EXPECT_EQ(sq.square[static_cast<std::size_t>(i)], s.squares[static_cast<std::size_t>(i)]);
  auto header = kx::read_survey_header(inv, R);
  ASSERT_EQ(header.size(), 1920u);
  EXPECT_EQ(kx::trim_right(kx::survey_header_line(header, 0)), "LINE 1");
  EXPECT_EQ(kx::trim_right(kx::survey_header_line(header, 23)), "LINE 24");
  kx::Rec24Cursor cur(inv, R);
  kx::Rec24 g;
  ASSERT_TRUE(cur.next(g));
  EXPECT_EQ(g.code, "122000"); EXPECT_EQ(g.dist, 5); EXPECT_EQ(g.lat, 100000); EXPECT_EQ(g.lon, -1700000);
  EXPECT_EQ(g.pad, 7);
  ASSERT_TRUE(cur.next(g));
  EXPECT_EQ(g.dist, -3); EXPECT_EQ(g.lat, -899999); EXPECT_EQ(g.lon, 1799999);
  EXPECT_FALSE(cur.next(g));
  // The end record is present, so the list ends normally rather than being cut off, and further
  // calls to next keep returning false.
  EXPECT_FALSE(cur.cut_off());
  EXPECT_FALSE(cur.next(g));
}

TEST(Inventory, SquareCountClampedAndReadsStayInBlock) {
  kxfix::TempDir d;
  // A stored count below zero becomes 0, and anything above 30 becomes 30. Thirty-five squares are
  // written, but the reads stop at the 30th, which is 1029.
  for (auto [stored, want] : std::vector<std::pair<int, int>>{{-1, 0}, {0, 0}, {31, 30}, {32767, 30}}) {
    kxfix::Survey24 s = survey("AA000001", "x");
    for (int i = 0; i < 35; ++i) s.squares.push_back(static_cast<std::int16_t>(1000 + i));
    s.square_count = static_cast<std::int16_t>(stored);
    kxfix::Inventory24Spec spec;
    spec.surveys = {s};
    auto w = kxfix::write_inventory24(d / "i.inv", spec);
    kx::Inventory inv;
    ASSERT_TRUE(inv.open(d / "i.inv", 24));
    kx::BlockSquares sq;
    ASSERT_TRUE(kx::read_block_squares(inv, w.pointer[0], sq));
    EXPECT_EQ(sq.count(), want) << stored;
    if (want == 30) {
      EXPECT_EQ(sq.square[29], 1029);
    }
  }
}

TEST(Inventory, SegmentListCutOffByEndOfFileAndFetchesOutsideFail) {
  kxfix::TempDir d;
  kxfix::Survey24 s = survey("AA000001", "x");
  // Three default segments are written with no end record, so the cursor yields all three and then
  // reports cut_off.
  s.segments = {{}, {}, {}};
  s.end_record = false;
  kxfix::Inventory24Spec spec;
  spec.surveys = {s};
  auto w = kxfix::write_inventory24(d / "i.inv", spec);
  kx::Inventory inv;
  ASSERT_TRUE(inv.open(d / "i.inv", 24));
  kx::Rec24Cursor cur(inv, w.pointer[0]);
  kx::Rec24 g;
  int n = 0;
  while (cur.next(g)) ++n;
  EXPECT_EQ(n, 3);
  EXPECT_TRUE(cur.cut_off());
  kx::BlockHead bh;
  // Record records+1 lies past the file and record 0 comes before the first record, so both reads
  // fail.
  EXPECT_FALSE(kx::read_block_head(inv, w.records + 1, bh));
  EXPECT_FALSE(kx::read_block_head(inv, 0, bh));
  kx::BlockColumns cols;
  // Reads that would run past the last record fail or come back empty instead of returning partial
  // data.
  EXPECT_FALSE(kx::read_block_columns(inv, w.records - 3, cols));
  EXPECT_TRUE(kx::read_survey_header(inv, w.records - 20).empty());
}

TEST(Inventory, MissingFileDoesNotOpen) {
  kx::Inventory inv;
  EXPECT_FALSE(inv.open("/nonexistent/trkvyx.inv", 24));
}

}  // namespace
