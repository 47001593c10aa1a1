#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <string>

#include "fixtures.hpp"
#include "support/outfile.hpp"

namespace {

TEST(OutFile, WritesSmallAndLargePiecesInOrder) {
  kxfix::TempDir t;
  kx::OutFile f;
  ASSERT_TRUE(f.open(t / "o.txt"));
  std::string big(200000, 'x');
  std::string want;
  for (int i = 0; i < 3; ++i) {
    f.write("ab\n");
    f.write(big);
    want += "ab\n" + big;
  }
  for (int i = 0; i < 50000; ++i) {
    f.write("0123456789");
    want += "0123456789";
  }
  EXPECT_TRUE(f.close());
  EXPECT_EQ(kxfix::read_file(t / "o.txt"), want);
}

TEST(OutFile, ReplacesAnExistingFile) {
  kxfix::TempDir t;
  kxfix::write_file(t / "o.txt", "old contents that are longer");
  kx::OutFile f;
  ASSERT_TRUE(f.open(t / "o.txt"));
  f.write("new");
  EXPECT_TRUE(f.close());
  EXPECT_EQ(kxfix::read_file(t / "o.txt"), "new");
}

TEST(OutFile, FailureAtFlushIsReported) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  kx::OutFile f;
  ASSERT_TRUE(f.open("/dev/full"));
  f.write("a short line that stays in the buffer\n");
  EXPECT_TRUE(f.good());
  EXPECT_EQ(f.error(), 0);
  EXPECT_FALSE(f.close());
  EXPECT_EQ(f.error(), ENOSPC);
}

TEST(OutFile, OpenFailsInAMissingDirectory) {
  kxfix::TempDir t;
  kx::OutFile f;
  EXPECT_FALSE(f.open(t / "no/such/dir/o.txt"));
  EXPECT_EQ(f.error(), ENOENT);
  EXPECT_FALSE(f.close());
}

}  // namespace
