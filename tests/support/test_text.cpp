/*
 * Checks the text helpers: case changes, in-place byte swaps, trim_a_string, and the blank-padded
 * field comparisons and column slices. Each test calls a helper on literal inputs and compares the
 * result with the expected string or number. The trim cases use fit to pad the expected text to
 * the width of the input.
 */
#include <gtest/gtest.h>

#include "support/fields.hpp"
#include "support/text.hpp"

namespace {

TEST(Text, CaseChangesUpToLastNonBlankOnly) {
  std::string s = "trkvyx01  ";
  kx::uppercase(s);
  EXPECT_EQ(s, "TRKVYX01  ");
  // The non-ASCII letter is left as it is; only the plain ASCII letters change case.
  std::string t = "ÄB-c Z";
  kx::lowercase(t);
  EXPECT_EQ(t, "Äb-c z");
}

TEST(Text, ByteSwaps) {
  std::int16_t a = 0x0102;
  kx::swap_i2(a);
  EXPECT_EQ(a, 0x0201);
  std::int32_t b = 0x01020304;
  kx::swap_i4(b);
  EXPECT_EQ(b, 0x04030201);
  // Swapping twice must give back a negative value, so the sign bit has to survive both swaps.
  std::int32_t c = -2;
  kx::swap_i4(c);
  kx::swap_i4(c);
  EXPECT_EQ(c, -2);
}

TEST(Text, TrimAString) {
  struct C {
    std::string in, out;
    int len;
  } cases[] = {
      {"     12.34567    -123.45678      -55", "12.34567 -123.45678 -55      ", 23},
      {"-12.345678-123.456789-12345.67", "-12.345678-123.456789-12345.67", 30},
      {"0123456789012345678901234567890", "0123456789012345678901234567890", 31},
      {"                             ", "                             ", 0},
  };
  for (auto& c : cases) {
    std::string f = c.in;
    int len = -1;
    kx::trim_a_string(f, len);
    // The squeezed text is padded with blanks back to the input's size, and len is the length up
    // to the last non-blank: for the first case, 8 + 1 + 10 + 1 + 3 = 23; for all blanks it is 0.
    EXPECT_EQ(f, kx::fit(c.out, c.in.size()));
    EXPECT_EQ(len, c.len);
  }
}

TEST(Fields, PaddedComparisonsAndColumns) {
  EXPECT_TRUE(kx::padded_equal("ABC", "ABC   "));
  EXPECT_FALSE(kx::padded_equal(" ABC", "ABC"));
  EXPECT_LT(kx::padded_compare("AB", "AB!"), 0);  // blank sorts before "!"
  EXPECT_GT(kx::padded_compare("\xE9", "z"), 0);  // unsigned bytes
  EXPECT_EQ(kx::columns("abcdef", 2, 4), "bcd");
  // Columns are 1-based and inclusive; a range running past the end is cut short, and a range that
  // starts past the end is empty.
  EXPECT_EQ(kx::columns("abc", 2, 9), "bc");
  EXPECT_EQ(kx::columns("abc", 5, 9), "");
  // columns_padded keeps the full width, so columns 2 to 5 give four characters even though the
  // input has only two there.
  EXPECT_EQ(kx::columns_padded("abc", 2, 5), "bc  ");
  EXPECT_EQ(kx::fit("ab", 4), "ab  ");
  EXPECT_EQ(kx::join_trimmed({"/work/  ", "KEY     ", ".mgn"}), "/work/KEY.mgn");
}

}  // namespace
