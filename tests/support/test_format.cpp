#include <gtest/gtest.h>

#include <sstream>

#include "support/format.hpp"
#include "support/items.hpp"
#include "support/scan.hpp"

namespace {

TEST(Fmt, Fields) {
  struct C {
    std::string got, want;
  };
  auto f = [] { return kx::Fmt(); };
  const C cases[] = {
      {f().A("abc", 5).lit("|").str(), "abc  |"},
      {f().A("abcdef", 3).str(), "abc"},
      {f().I(42, 5).str(), "   42"},
      {f().I(-7, 5, 3).str(), " -007"},
      {f().I(-7, 3, 3).str(), "***"},
      {f().I(1234, 3).str(), "***"},
      {f().I(0, 4, 0).str(), "    "},
      {f().I(0, 4).str(), "   0"},
      {f().I(5, 6, 4).str(), "  0005"},
      {f().SP().I(7, 5).F(1.5, 6, 2).S().I(7, 3).str(), "   +7 +1.50  7"},
      {f().F(0.5, 4, 3).str(), ".500"},
      {f().F(0.5, 5, 3).str(), "0.500"},
      {f().F(-0.0001, 6, 3).str(), "-0.000"},
      {f().F(0.25, 5, 1).str(), "  0.3"},   // halves away from zero
      {f().F(-0.25, 5, 1).str(), " -0.3"},
      {f().F(0.35f, 5, 1).str(), "  0.3"},  // 0.35f is just below the half
      {f().F(2.675f, 6, 2).str(), "  2.67"},
      {f().F(3.0, 3, 0).str(), " 3."},
      {f().F(-0.4, 4, 0).str(), " -0."},
      {f().F(-0.4, 3, 1).str(), "-.4"},
      {f().F(-0.4, 2, 1).str(), "**"},
      {f().F(1.0e10, 8, 3).str(), "********"},
      {f().F(-12.345678f, 10, 4).str(), "  -12.3457"},
      {f().F(179.99999, 8, 3).str(), " 180.000"},
      {f().X(3).lit("x").str(), "   x"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Fmt, NearestIntegerHalvesAwayFromZero) {
  EXPECT_EQ(kx::nint(2.5), 3);
  EXPECT_EQ(kx::nint(-2.5), -3);
  EXPECT_EQ(kx::nint(2.4999), 2);
  EXPECT_EQ(kx::nint(-0.4), 0);
}

TEST(Scan, FixedColumnReads) {
  EXPECT_EQ(kx::read_int("  1 2 "), 12);
  EXPECT_EQ(kx::read_int("     "), 0);
  EXPECT_EQ(kx::read_int(" -45"), -45);
  EXPECT_EQ(kx::read_int("+"), std::nullopt);
  EXPECT_EQ(kx::read_int("12a"), std::nullopt);
  EXPECT_EQ(kx::read_int("1-2"), std::nullopt);
  EXPECT_DOUBLE_EQ(*kx::read_real("  12345", 3), 12.345);
  EXPECT_DOUBLE_EQ(*kx::read_real(" -1.5", 3), -1.5);
  EXPECT_DOUBLE_EQ(*kx::read_real("    ", 2), 0.0);
  EXPECT_DOUBLE_EQ(*kx::read_real("1.5E2", 0), 150.0);
  EXPECT_DOUBLE_EQ(*kx::read_real("2D-1", 0), 0.2);
  EXPECT_DOUBLE_EQ(*kx::read_real("-25", 1), -2.5);
  EXPECT_EQ(kx::read_real("1.2.3", 0), std::nullopt);
  EXPECT_EQ(kx::read_real("abc", 0), std::nullopt);
  EXPECT_EQ(kx::read_real("-", 0), std::nullopt);
}

TEST(Scan, ListDirectedAcrossLines) {
  std::istringstream in("  1, 2.5\n\n -3  4e1,\r\n  x 7\n");
  kx::ListReader r(in);
  double v;
  std::int64_t i;
  ASSERT_EQ(r.next(i), kx::ListReader::Status::ok);
  EXPECT_EQ(i, 1);
  ASSERT_EQ(r.next(v), kx::ListReader::Status::ok);
  EXPECT_DOUBLE_EQ(v, 2.5);
  ASSERT_EQ(r.next(v), kx::ListReader::Status::ok);
  EXPECT_DOUBLE_EQ(v, -3);
  ASSERT_EQ(r.next(v), kx::ListReader::Status::ok);
  EXPECT_DOUBLE_EQ(v, 40);
  EXPECT_EQ(r.next(v), kx::ListReader::Status::bad);
  EXPECT_EQ(r.last_item(), "x");
  ASSERT_EQ(r.next(v), kx::ListReader::Status::ok);
  EXPECT_DOUBLE_EQ(v, 7);
  EXPECT_EQ(r.next(v), kx::ListReader::Status::end);
}

TEST(ItemLine, LeadingBlankTextsJoinedNumbersSpaced) {
  std::ostringstream out;
  kx::item_line(out, "polypts=", 5, "lat", 1.5f);
  EXPECT_EQ(out.str(), " polypts= 5lat 1.5\n");
}

TEST(ItemLine, WrapsAtEightyColumnsUnlessTold) {
  std::string a(50, 'a'), b(40, 'b');
  std::ostringstream out;
  kx::item_line(out, a, b);
  EXPECT_EQ(out.str(), " " + a + "\n " + b + "\n");
  std::ostringstream out2;
  {
    kx::ItemLine l(out2, false);
    l.text(a).text(b);
  }
  EXPECT_EQ(out2.str(), " " + a + b + "\n");
  std::ostringstream out3;
  kx::item_line(out3, std::string(80, 'c'));
  EXPECT_EQ(out3.str(), " " + std::string(80, 'c') + "\n");
}

}  // namespace
