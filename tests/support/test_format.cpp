#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <vector>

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
      {f().SP().I(12, 3).str(), "+12"},  // sign and digits fill the field
      {f().I(INT64_MIN, 20).str(), "-9223372036854775808"},
      {f().I(-5, 70).str(), std::string(68, ' ') + "-5"},  // wider than any record field
      {f().I(-5, 64, 3).str(), std::string(60, ' ') + "-005"},
      {f().I(9, 1).I(10, 3).I(99, 3).I(100, 4).I(-1001, 6).str(), "9 10 99 100 -1001"},
      {f().I(4294967295, 11).I(4294967296, 11).str(), " 4294967295 4294967296"},  // 32-bit edge
      {f().I(-123456789012345, 24, 18).str(), "     -000123456789012345"},
      {f().SP().I(7, 5).F(1.5, 6, 2).S().I(7, 3).str(), "   +7 +1.50  7"},
      {f().F(0.5, 4, 3).str(), ".500"},
      {f().F(0.5, 5, 3).str(), "0.500"},
      {f().F(-0.0001, 6, 3).str(), "-0.000"},
      {f().F(-0.0, 6, 3).str(), " 0.000"},  // a zero itself has no sign
      {f().F(-0.0, 10, 3).str(), "     0.000"},  // the same through the common 8-16 column path
      {f().F(0.25, 5, 1).str(), "  0.3"},   // halves away from zero
      {f().F(-0.25, 5, 1).str(), " -0.3"},
      {f().F(0.35f, 5, 1).str(), "  0.3"},  // 0.35f is just below the half
      {f().F(2.675f, 6, 2).str(), "  2.67"},
      {f().F(3.0, 3, 0).str(), " 3."},
      {f().F(-0.4, 4, 0).str(), " -0."},
      {f().F(-0.4, 3, 1).str(), "-.4"},
      {f().F(-0.4, 2, 1).str(), "**"},
      {f().F(-0.4, 2, 0).str(), "**"},  // no decimals: the zero is the only digit and stays
      {f().F(1.0e10, 8, 3).str(), "********"},
      {f().F(-12.345678f, 10, 4).str(), "  -12.3457"},
      {f().F(0.125f, 6, 2).str(), "  0.13"},             // exact half of a real
      {f().F(1.0000005, 10, 6).str(), "  1.000001"},      // a double's tie stays exact
      {f().F(724182442437833.25, 22, 1).str(), "     724182442437833.3"},  // a tie the double product loses
      {f().F(0.015, 5, 2).str(), " 0.01"},  // just under the half, though 0.015 * 100 gives 1.5 in double
      {f().F(0.5f, 12, 9).str(), " 0.500000000"},
      {f().F(1.0e10f, 22, 9).str(), "**********************"},
      {f().F(179.99999, 8, 3).str(), " 180.000"},
      {f().X(3).lit("x").str(), "   x"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// Integers at every digit-count boundary (and the 8-digit chunk edges),
// both signs, with and without SP, in every narrow and some wide fields,
// against C's "%+*.*lld".
TEST(Fmt, IntegersMatchCAtDigitBoundaries) {
  std::vector<std::int64_t> values = {0, INT64_MAX, INT64_MIN};
  std::uint64_t p = 1;
  for (int k = 0; k <= 18; ++k, p *= 10)
    for (std::int64_t d : {-1, 0, 1}) values.push_back(static_cast<std::int64_t>(p) + d);
  for (int k = 1; k < 63; ++k) values.push_back((std::int64_t{1} << k) - 1);
  for (std::size_t i = 0, n = values.size(); i < n; ++i)
    if (values[i] != INT64_MIN) values.push_back(-values[i]);
  for (std::int64_t v : values) {
    for (bool plus : {false, true}) {
      for (int w = 1; w <= 30; ++w) {
        for (int m : {1, 0, w / 2, w}) {
          kx::Fmt f;
          if (plus) f.SP();
          f.lit("|").I(v, w, m).lit("|");
          char c[80];
          int n = std::snprintf(c, sizeof c, plus ? "%+.*lld" : "%.*lld", m, static_cast<long long>(v));
          std::string want = n > w ? std::string(static_cast<std::size_t>(w), '*')
                                   : std::string(static_cast<std::size_t>(w - n), ' ') + c;
          if (m == 0 && v == 0) want = std::string(static_cast<std::size_t>(w), ' ');
          ASSERT_EQ(f.str(), "|" + want + "|") << v << " w=" << w << " m=" << m << " plus=" << plus;
        }
      }
    }
  }
}

TEST(Fmt, RealsMatchCorrectRoundingAwayFromTies) {
  // Single-precision values (and then doubles) over many magnitudes, each written with 1 to 9
  // decimals: apart from exact ties (which round away from zero here and to
  // even in C), the digits are C's correctly rounded ones.
  std::uint32_t seed = 12345;
  int ties = 0;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const float v = std::ldexp(static_cast<float>(seed >> 8) / 16777216.0f, static_cast<int>(seed % 40) - 20) *
                    (seed & 0x80 ? -1.0f : 1.0f);
    const int d = 1 + i % 9;
    const long double s = static_cast<long double>(v) * std::pow(10.0L, d);
    if (s - std::floor(s) == 0.5L) {
      ++ties;
      continue;
    }
    char want[64];
    std::snprintf(want, sizeof want, "%30.*f", d, static_cast<double>(v));
    ASSERT_EQ(kx::Fmt().F(v, 30, d).str(), want) << v << " d=" << d;
  }
  EXPECT_GT(ties, 0);
  // Doubles too, away from the halves where the extended product decides.
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const double v = std::ldexp(static_cast<double>(seed) / 4294967296.0 + static_cast<double>(i) * 1e-9,
                                static_cast<int>(seed % 50) - 20) * (seed & 0x80 ? -1.0 : 1.0);
    const int d = 1 + i % 9;
    const long double s = static_cast<long double>(v) * std::pow(10.0L, d);
    if (std::fabs(s - std::floor(s) - 0.5L) < 1e-6L) continue;
    char want[64];
    std::snprintf(want, sizeof want, "%30.*f", d, v);
    ASSERT_EQ(kx::Fmt().F(v, 30, d).str(), want) << v << " d=" << d;
  }
}

// Reals in every field of up to 24 columns, with 0 to 9 decimals, both
// signs, with and without SP, against C's "%#+.*f" under the field rules:
// a number too long for its field first loses the zero before the point,
// then turns into asterisks. Values cover a zero integer part, single digits
// and every digit count up to the field's width.
TEST(Fmt, ShortRealFieldsMatchCWithTheFieldRules) {
  std::uint32_t seed = 777;
  int dropped = 0, starred = 0;
  for (int i = 0; i < 40000; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const int mag = static_cast<int>(seed % 16) - 4;  // 1e-4 .. 1e11
    const double v = (static_cast<double>(seed >> 4) / 268435456.0) * std::pow(10.0, mag) * (seed & 0x8 ? -1.0 : 1.0);
    const int d = i % 10;
    const int w = 1 + (i / 10) % 24;
    const bool plus = (i / 240) % 2 == 1;
    const long double s = static_cast<long double>(v) * std::pow(10.0L, d);
    if (v == 0 || std::fabs(std::fabs(s - std::floor(s)) - 0.5L) < 1e-6L) continue;
    char c[80];
    std::snprintf(c, sizeof c, plus ? "%#+.*f" : "%#.*f", d, v);
    std::string want = c;
    if (static_cast<int>(want.size()) > w && d > 0) {
      const std::size_t zero = want[0] == '-' || want[0] == '+' ? 1 : 0;
      if (want.compare(zero, 2, "0.") == 0) {
        want.erase(zero, 1);
        ++dropped;
      }
    }
    if (static_cast<int>(want.size()) > w) {
      want = std::string(static_cast<std::size_t>(w), '*');
      ++starred;
    } else {
      want.insert(0, static_cast<std::size_t>(w) - want.size(), ' ');
    }
    kx::Fmt f;
    if (plus) f.SP();
    f.lit("|").F(v, w, d).lit("|");
    ASSERT_EQ(f.str(), "|" + want + "|") << v << " w=" << w << " d=" << d << " plus=" << plus;
  }
  EXPECT_GT(dropped, 0);
  EXPECT_GT(starred, 0);
}

// The widening forms against C over every digit count and field width:
// Iwide is "%*lld"; tenths is the integer part, a point and the last digit
// of |v|, signed, right-aligned in the same way.
TEST(Fmt, WideningFormsMatchCOverDigitCountsAndWidths) {
  std::vector<std::int64_t> values = {0, 5, INT64_MAX, INT64_MIN + 1};
  std::int64_t p = 1;
  for (int k = 0; k <= 17; ++k, p *= 10)
    for (std::int64_t d : {-1, 0, 1, 7}) values.push_back(p + d);
  for (std::size_t i = 0, n = values.size(); i < n; ++i) values.push_back(-values[i]);
  for (std::int64_t v : values) {
    for (int w = 0; w <= 22; ++w) {
      char c[64];
      std::snprintf(c, sizeof c, "%*lld", w, static_cast<long long>(v));
      ASSERT_EQ(kx::Fmt().lit("|").Iwide(v, w).lit("|").str(), std::string("|") + c + "|") << v << " w=" << w;
      const unsigned long long u = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
      char t[64];
      std::snprintf(t, sizeof t, "%s%llu.%llu", v < 0 ? "-" : "", u / 10, u % 10);
      std::snprintf(c, sizeof c, "%*s", w, t);
      ASSERT_EQ(kx::Fmt().lit("|").tenths(v, w).lit("|").str(), std::string("|") + c + "|") << v << " w=" << w;
    }
  }
}

TEST(Fmt, NearestIntegerHalvesAwayFromZero) {
  EXPECT_EQ(kx::nint(2.5), 3);
  EXPECT_EQ(kx::nint(-2.5), -3);
  EXPECT_EQ(kx::nint(2.4999), 2);
  EXPECT_EQ(kx::nint(-0.4), 0);
}

// The widening forms never fill a field with asterisks: a longer number
// widens its field, and a shorter one is right-aligned in it.
TEST(Fmt, IwideWidensInsteadOfStars) {
  struct C {
    std::int64_t v;
    int w;
    const char* want;
  };
  const C cases[] = {
      {5, 7, "      5"},
      {1234567, 7, "1234567"},
      {-123456, 7, "-123456"},
      {-1234567, 7, "-1234567"},
      {12345678, 5, "12345678"},
      {0, 5, "    0"},
      {0, 0, "0"},
      {-1, -3, "-1"},
      {INT64_MIN, 1, "-9223372036854775808"},
      {INT64_MAX, 21, "  9223372036854775807"},
  };
  for (const auto& c : cases) EXPECT_EQ(kx::Fmt().lit("|").Iwide(c.v, c.w).str(), std::string("|") + c.want) << c.v;
}

TEST(Fmt, TenthsFromTheInteger) {
  struct C {
    std::int64_t v;
    int w;
    const char* want;
  };
  const C cases[] = {
      {0, 9, "      0.0"},       // never -0.0
      {-5, 9, "     -0.5"},
      {5, 9, "      0.5"},
      {-10, 7, "   -1.0"},
      {-123, 7, "  -12.3"},
      {-327680, 9, " -32768.0"},
      {-327680, 7, "-32768.0"},     // wider than its field
      {123456789, 7, "12345678.9"},
      {9, 1, "0.9"},
      {INT64_MIN, 1, "-922337203685477580.8"},
  };
  for (const auto& c : cases) EXPECT_EQ(kx::Fmt().tenths(c.v, c.w).str(), c.want) << c.v;
}

TEST(Fmt, RatioExactInIntegers) {
  struct C {
    std::int64_t num, den;
    int d, w;
    const char* want;
  };
  const C cases[] = {
      {-4800 * 60, 3600, 6, 11, " -80.000000"},
      {-(80 * 60 + 10) * 60, 3600, 6, 11, " -80.166667"},  // float would give -80.166664
      {-(80 * 60 + 10), 60, 5, 10, " -80.16667"},
      {3, 3600, 8, 10, "0.00083333"},
      {181 * 3600, 3600, 6, 11, " 181.000000"},
      // Halves go away from zero, on both sides.
      {1, 8, 2, 6, "  0.13"},
      {-1, 8, 2, 6, " -0.13"},
      {5, 1000, 2, 6, "  0.01"},
      {-5, 1000, 2, 6, " -0.01"},
      {-4, 1000, 2, 6, "  0.00"},  // rounds to zero: no minus sign
      {1, 3, 2, 6, "  0.33"},
      {2, 3, 2, 6, "  0.67"},
      // A negative denominator moves the sign to the numerator.
      {1, -8, 3, 7, " -0.125"},
      {-1, -8, 3, 7, "  0.125"},
      {1, -16, 3, 7, " -0.063"},
      {-3, -2, 0, 3, " 2."},
      // Widening.
      {123456789, 1, 6, 11, "123456789.000000"},
      {-90 * 3600, 3600, 6, 10, "-90.000000"},
      {INT64_MAX, 1, 0, 1, "9223372036854775807."},
      {INT64_MAX, 1, 18, 1, "9223372036854775807.000000000000000000"},
      // The most negative numbers negate without overflow.
      {INT64_MIN, 1, 0, 1, "-9223372036854775808."},
      {1, INT64_MIN, 2, 6, "  0.00"},
      {INT64_MIN, INT64_MIN, 1, 4, " 1.0"},
      // Nothing sensible to write: the field is filled with asterisks.
      {1, 0, 2, 5, "*****"},
      {1, 3, 19, 4, "****"},
      {1, 3, -1, 4, "****"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kx::Fmt().ratio(c.num, c.den, c.d, c.w).str(), c.want) << c.num << "/" << c.den;
}

TEST(Fmt, ReserveKeepsTextAndStopsReallocation) {
  kx::Fmt f;
  f.lit("ab");
  f.reserve(100000);
  EXPECT_EQ(f.str(), "ab");
  EXPECT_GE(f.str().capacity(), 100002u);
  const char* before = f.str().data();
  for (int i = 0; i < 10000; ++i) f.Iwide(i % 10, 10);
  EXPECT_EQ(f.str().data(), before);  // no reallocation within the reserved room
  EXPECT_EQ(f.size(), 100002u);
  EXPECT_EQ(f.str().substr(0, 12), "ab         0");
  // Growing past the room at least doubles it, so small repeated reserves stay linear.
  const std::size_t cap = f.str().capacity();
  f.lit(std::string(cap - f.size(), 'x'));
  f.reserve(1);
  EXPECT_GE(f.str().capacity(), 2 * cap);
  // Clearing keeps the room for the next line.
  f.clear();
  EXPECT_GE(f.str().capacity(), 2 * cap);
  EXPECT_EQ(f.size(), 0u);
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

TEST(CFixed, MatchesCFormattingAndWidens) {
  struct Case {
    double v;
    int w, d;
    const char* want;
  } cases[] = {
      {266.666666, 8, 2, "  266.67"}, {-0.001, 8, 2, "   -0.00"}, {0.125, 8, 2, "    0.12"},
      {0.375, 8, 2, "    0.38"},     {45.5, 8, 3, "  45.500"},   {-32768, 8, 3, "-32768.000"},
      {1e12, 8, 2, "1000000000000.00"}, {1.0 / 0.0, 8, 2, "     inf"}, {-1.0 / 0.0, 8, 2, "    -inf"},
  };
  for (const auto& c : cases) {
    std::string out = "x";
    kx::append_cfixed(out, c.v, c.w, c.d);
    EXPECT_EQ(out, std::string("x") + c.want) << c.v;
  }
  std::string big;
  kx::append_cfixed(big, 1e300, 8, 2);
  EXPECT_EQ(big.size(), 304u);
  EXPECT_EQ(big.substr(0, 4), "1000");
  std::string ints;
  kx::append_cint(ints, -2147483648LL);
  ints.push_back(' ');
  kx::append_cint(ints, 0);
  EXPECT_EQ(ints, "-2147483648 0");
}

}  // namespace
