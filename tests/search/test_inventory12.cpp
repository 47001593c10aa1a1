/*
 * Tests the 12-byte-record inventory readers against files built by the fixture writer. Each test
 * writes an inventory from a spec into a temporary directory, opens it with a record length, and
 * checks what the readers return against the spec or against positions the writer reports (loceof,
 * loc1st, pointer, records). The header, the chain of survey blocks and their fields, reads near
 * the file's end, and single box reads are covered. Opening the same file with 24-byte records
 * shows that the two layouts cannot be read interchangeably.
 */
#include <gtest/gtest.h>

#include "fixtures.hpp"
#include "inventory12_writer.hpp"
#include "search/inventory12.hpp"
#include "support/fields.hpp"

namespace {

// Builds a survey whose id is "H" plus the qrsc from its third character on, e.g. "AA010002" gives
// "H010002", which reads back padded to eight characters.
kxfix::Survey12 hyd(const std::string& q) {
  kxfix::Survey12 s;
  s.qrsc = q;
  s.survey_id = "H" + q.substr(2);
  return s;
}

TEST(Inventory12, HeaderWordsInTheirOwnOrder) {
  kxfix::TempDir d;
  kxfix::Inventory12Spec spec;
  spec.surveys = {hyd("AA010001")};
  spec.inv_ver = 41;
  spec.date_sort = 20240301;
  auto w = kxfix::write_inventory12(d / "hydvyx.inv", spec);
  kx::Inventory inv;
  ASSERT_TRUE(inv.open(d / "hydvyx.inv", kx::kRec12Len));
  kx::InvHeader h;
  ASSERT_TRUE(kx::read_header12(inv, h));
  EXPECT_EQ(h.loceof, w.loceof);
  EXPECT_EQ(h.loc1st, 3);
  EXPECT_EQ(h.date_sort, 20240301);
  EXPECT_EQ(h.inv_ver, 41);
  // The 24-byte table would take other words.
  kx::Inventory inv24;
  ASSERT_TRUE(inv24.open(d / "hydvyx.inv", kx::kRec24Len));
  kx::InvHeader h24;
  ASSERT_TRUE(kx::read_header24(inv24, h24));
  EXPECT_NE(h24.date_sort, 20240301);
  EXPECT_FALSE(kx::read_header12(inv24, h));
}

TEST(Inventory12, ChainAndBlockFields) {
  kxfix::TempDir d;
  // The chain is expected in qrsc order: AA010001 heads it, its next survey is AA010002 and its
  // next project is BB020001, whatever order the spec lists them in.
  kxfix::Survey12 a = hyd("BB020001"), b = hyd("AA010001"), c = hyd("AA010002");
  c.date_added = 20230405;
  c.file = "h0100002";
  c.voldir = "0102";
  c.codes = "123456789012";
  c.mb_voldir = "0301";
  // These counts are far beyond 16 bits; 2000000000 still fits a signed 32-bit word.
  c.nav_count = 12000000;
  c.soundings = 123456;
  c.mb_soundings = 2000000000;
  c.features = 77;
  c.box1[0] = 1500; c.box1[1] = -250; c.box1[2] = 17000; c.box1[3] = -17000;
  c.box2[0] = 1400; c.box2[1] = -200; c.box2[2] = 17100; c.box2[3] = -17100;
  c.start_year = 1977; c.end_year = 1979;
  c.pair1 = -5; c.pair2 = 12; c.lat_shift = -10000; c.lon_shift = 321;
  c.datum = "XNA27";
  c.polygons = {{{10000, 1700000}, {20000, -1700000}, {0, -1700000}}};
  kxfix::Inventory12Spec spec;
  spec.surveys = {a, b, c};
  spec.file_order = {2, 0, 1};
  auto w = kxfix::write_inventory12(d / "h.inv", spec);
  kx::Inventory inv;
  ASSERT_TRUE(inv.open(d / "h.inv", 12));
  kx::HydBlock blk;
  ASSERT_TRUE(kx::read_hyd_head(inv, w.loc1st, blk));
  EXPECT_EQ(blk.qrsc, "AA010001");
  EXPECT_EQ(blk.next_survey, w.pointer[1]);
  EXPECT_EQ(blk.next_project, w.pointer[2]);
  ASSERT_TRUE(kx::read_hyd_block(inv, w.pointer[1], blk));
  EXPECT_EQ(blk.survey_id, "H010002 ");
  EXPECT_EQ(blk.date_added, 20230405);
  EXPECT_EQ(blk.file, "h0100002");
  EXPECT_EQ(blk.voldir, "0102");
  EXPECT_EQ(blk.codes, "123456789012");
  EXPECT_EQ(blk.mb_voldir, "0301");
  EXPECT_EQ(blk.nav_count, 12000000);
  EXPECT_EQ(blk.soundings, 123456);
  EXPECT_EQ(blk.mb_soundings, 2000000000);
  EXPECT_EQ(blk.features, 77);
  EXPECT_EQ(blk.box1.top, 1500); EXPECT_EQ(blk.box1.bot, -250); EXPECT_EQ(blk.box1.left, 17000);
  EXPECT_EQ(blk.box1.right, -17000);
  EXPECT_EQ(blk.box2.right, -17100);
  EXPECT_EQ(blk.start_year, 1977); EXPECT_EQ(blk.end_year, 1979);
  EXPECT_EQ(blk.polygon_count, 1);
  EXPECT_EQ(blk.pair1, -5); EXPECT_EQ(blk.pair2, 12);
  EXPECT_EQ(blk.lat_shift, -10000); EXPECT_EQ(blk.lon_shift, 321);
  EXPECT_EQ(blk.datum, "XNA27");
  // The sixth line of the formatted survey header begins with the datum.
  EXPECT_EQ(kx::survey_header_line(kx::read_survey_header12(inv, w.pointer[1]), 6).substr(0, 5), "XNA27");
  kx::Rec12Cursor cur(inv, w.pointer[1]);
  kx::Rec12 r;
  std::vector<int> codes;
  // The cursor walks records from the block onward; code 9 closes the block, so the loop stops
  // there rather than running into the next block.
  while (cur.next(r)) {
    codes.push_back(r.code);
    if (r.code == 9) break;
  }
  EXPECT_EQ(codes, (std::vector<int>{1, 2, 3, 9}));
  // The last block's chain ends at loceof.
  ASSERT_TRUE(kx::read_hyd_head(inv, w.pointer[2], blk));
  // In the last block of the chain both links point at loceof rather than at another block.
  EXPECT_EQ(blk.next_survey, w.loceof);
  EXPECT_EQ(blk.next_project, w.loceof);
}

TEST(Inventory12, ReadsOutsideTheFileFail) {
  kxfix::TempDir d;
  kxfix::Inventory12Spec spec;
  kxfix::Survey12 s = hyd("AA010001");
  s.polygons = {{{0, 0}, {1, 1}, {2, 2}}};
  // Without the end record the cursor stops only when the file runs out, after the three records
  // counted below.
  s.end_record = false;
  spec.surveys = {s};
  auto w = kxfix::write_inventory12(d / "h.inv", spec);
  kx::Inventory inv;
  ASSERT_TRUE(inv.open(d / "h.inv", 12));
  kx::Rec12Cursor cur(inv, w.pointer[0]);
  kx::Rec12 r;
  int n = 0;
  while (cur.next(r)) ++n;
  EXPECT_EQ(n, 3);
  kx::HydBlock b;
  // Reads whose records would reach past w.records fail: the block read returns false and the
  // header read returns an empty result.
  EXPECT_FALSE(kx::read_hyd_block(inv, w.records - 20, b));
  EXPECT_TRUE(kx::read_survey_header12(inv, w.records - 100).empty());
  kx::HydBox box;
  // Starting at w.records minus kHydBox2, the box word lands on the last record and is read; one
  // record later it falls past the end.
  EXPECT_TRUE(kx::read_hyd_box(inv, w.records - kx::kHydBox2, kx::kHydBox2, box));
  EXPECT_FALSE(kx::read_hyd_box(inv, w.records - kx::kHydBox2 + 1, kx::kHydBox2, box));
}

TEST(Inventory12, BoxesReadAlone) {
  kxfix::TempDir d;
  kxfix::Inventory12Spec spec;
  kxfix::Survey12 s = hyd("AA010001");
  s.box1[0] = 4600, s.box1[1] = 4500, s.box1[2] = -7000, s.box1[3] = -6800;
  s.box2[0] = 4550, s.box2[1] = 4510, s.box2[2] = -6990, s.box2[3] = -6810;
  spec.surveys = {s};
  auto w = kxfix::write_inventory12(d / "h.inv", spec);
  kx::Inventory inv;
  ASSERT_TRUE(inv.open(d / "h.inv", 12));
  kx::HydBox b1, b2;
  ASSERT_TRUE(kx::read_hyd_box(inv, w.pointer[0], kx::kHydBox1, b1));
  ASSERT_TRUE(kx::read_hyd_box(inv, w.pointer[0], kx::kHydBox2, b2));
  EXPECT_EQ(b1.top, 4600);
  EXPECT_EQ(b1.right, -6800);
  EXPECT_EQ(b2.top, 4550);
  EXPECT_EQ(b2.bot, 4510);
  EXPECT_EQ(b2.left, -6990);
  EXPECT_EQ(b2.right, -6810);
  kx::Inventory inv24;
  ASSERT_TRUE(inv24.open(d / "h.inv", 24));
  // A box read on the inventory opened with 24-byte records is refused.
  EXPECT_FALSE(kx::read_hyd_box(inv24, w.pointer[0], kx::kHydBox1, b1));
}

}  // namespace
