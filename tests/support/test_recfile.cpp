/*
 * Tests the byte-order helpers and RecordFile, which reads a file as fixed-size records. The
 * endian test loads one known four-byte pattern in both orders, then stores negative integers and
 * floats and checks single bytes and round trips. The RecordFile tests check that only whole
 * records are counted, that records are numbered from 1, and that out-of-range numbers, empty
 * files, missing paths and directories are handled.
 */
#include <gtest/gtest.h>

#include "fixtures.hpp"
#include "support/endian.hpp"
#include "support/recfile.hpp"

namespace {

TEST(Endian, LoadsAndStoresBothOrders) {
  unsigned char b[4] = {0x12, 0x34, 0x56, 0x78};
  EXPECT_EQ(kx::load_be_i32(b), 0x12345678);
  EXPECT_EQ(kx::load_le_i32(b), 0x78563412);
  EXPECT_EQ(kx::load_be_i16(b), 0x1234);
  EXPECT_EQ(kx::load_le_i16(b), 0x3412);
  unsigned char n[4];
  // -2 in two's complement is 0xfffffffe, so big-endian order puts 0xff first and 0xfe last.
  kx::store_be_i32(n, -2);
  EXPECT_EQ(n[0], 0xff);
  EXPECT_EQ(n[3], 0xfe);
  EXPECT_EQ(kx::load_be_i32(n), -2);
  kx::store_le_i16(n, -300);
  EXPECT_EQ(kx::load_le_i16(n), -300);
  // 1.5f is 0x3fc00000 in IEEE-754 single precision, so its first two big-endian bytes are 0x3f
  // and 0xc0.
  kx::store_be_f32(n, 1.5f);
  EXPECT_EQ(n[0], 0x3f);
  EXPECT_EQ(n[1], 0xc0);
  EXPECT_EQ(kx::load_be_f32(n), 1.5f);
  kx::store_f32(n, -0.25f, kx::ByteOrder::little);
  EXPECT_EQ(kx::load_f32(n, kx::ByteOrder::little), -0.25f);
}

TEST(RecordFile, NumberedFromOneAndBoundsChecked) {
  kxfix::TempDir t;
  // Ten bytes at a record size of 4 give two whole records and two bytes left over.
  kxfix::write_file(t / "r.bin", std::string("AAAABBBBCC", 10));
  kx::RecordFile f;
  ASSERT_TRUE(f.open(t / "r.bin", 4));
  EXPECT_EQ(f.count(), 2);  // the partial record does not count
  ASSERT_NE(f.record(1), nullptr);
  EXPECT_EQ(f.record(1)[0], 'A');
  EXPECT_EQ(f.record(2)[3], 'B');
  EXPECT_EQ(f.record(0), nullptr);
  EXPECT_EQ(f.record(3), nullptr);
  EXPECT_EQ(f.record(-1), nullptr);
}

TEST(RecordFile, EmptyAndMissingFiles) {
  kxfix::TempDir t;
  kxfix::write_file(t / "empty", "");
  kx::RecordFile f;
  ASSERT_TRUE(f.open(t / "empty", 24));
  EXPECT_EQ(f.count(), 0);
  EXPECT_EQ(f.record(1), nullptr);
  EXPECT_FALSE(f.open(t / "missing", 24));
  EXPECT_FALSE(f.open(t.path(), 24));  // a directory is no record file
}

}  // namespace
