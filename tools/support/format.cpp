#include "format.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace kx {

namespace {

// Decimal digits are written two at a time from a table, in independent
// chunks of eight (each split into halves, then pairs), so the divisions of
// one number do not wait on each other: the downloads format tens of
// millions of numbers.
constexpr char kPairs[] =
    "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
    "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";

inline void put2(char* p, std::uint32_t v) { std::memcpy(p, kPairs + 2 * v, 2); }
// The 4 digits of v < 10^4 at p, with leading zeros.
inline void put4(char* p, std::uint32_t v) {
  const std::uint32_t hi = v / 100;
  put2(p, hi);
  put2(p + 2, v - hi * 100);
}
// The 8 digits of v < 10^8 at p, with leading zeros.
inline void put8(char* p, std::uint32_t v) {
  const std::uint32_t hi = v / 10000;
  put4(p, hi);
  put4(p + 4, v - hi * 10000);
}

// Writes u ending just before end, in 8, 16 or 20 digits with leading zeros
// (at least all of u's digits).
inline void put_digits(char* end, std::uint64_t u) {
  if (u < 100000000u) {
    put8(end - 8, static_cast<std::uint32_t>(u));
    return;
  }
  std::uint64_t q = u / 100000000u;
  put8(end - 8, static_cast<std::uint32_t>(u - q * 100000000u));
  if (q < 100000000u) {
    put8(end - 16, static_cast<std::uint32_t>(q));
    return;
  }
  const std::uint64_t q2 = q / 100000000u;  // below 1845
  put8(end - 16, static_cast<std::uint32_t>(q - q2 * 100000000u));
  put4(end - 20, static_cast<std::uint32_t>(q2));
}

constexpr std::uint64_t kPow10i[] = {1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL,
                                     10000000ULL, 100000000ULL, 1000000000ULL, 10000000000ULL,
                                     100000000000ULL, 1000000000000ULL, 10000000000000ULL,
                                     100000000000000ULL, 1000000000000000ULL, 10000000000000000ULL,
                                     100000000000000000ULL, 1000000000000000000ULL,
                                     10000000000000000000ULL};

// Number of decimal digits of u (1 for 0): the bit width gives the power of
// ten to within one, and one comparison settles it.
inline int digit_count(std::uint64_t u) {
  const int t = (std::bit_width(u | 1) * 1233) >> 12;
  return t + (u >= kPow10i[t] ? 1 : 0);
}

// Writes the decimal digits of u (at least min_digits, zero-padded) into the
// end of tmp; returns the index of the first digit.
int digits(std::uint64_t u, int min_digits, char (&tmp)[40]) {
  put_digits(tmp + 40, u);
  int i = 40 - digit_count(u);
  while (40 - i < min_digits && i > 0) tmp[--i] = '0';
  return i;
}

constexpr long double kPow10[] = {1e0L, 1e1L, 1e2L, 1e3L, 1e4L, 1e5L, 1e6L, 1e7L, 1e8L, 1e9L, 1e10L,
                                  1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L};


}  // namespace

namespace {
std::uint64_t magnitude(std::int64_t v) noexcept {
  return v < 0 ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}
}  // namespace

std::int64_t nint(double v) noexcept {
  if (!(v == v)) return 0;
  if (v >= 9.2e18) return INT64_MAX;
  if (v <= -9.2e18) return INT64_MIN;
  return static_cast<std::int64_t>(std::round(v));
}

Fmt& Fmt::A(std::string_view s, int w) {
  if (w <= 0) return *this;
  std::size_t n = s.size() < static_cast<std::size_t>(w) ? s.size() : static_cast<std::size_t>(w);
  buf_.append(s.substr(0, n));
  buf_.append(static_cast<std::size_t>(w) - n, ' ');
  return *this;
}

Fmt& Fmt::I(std::int64_t v, int w, int m) {
  if (w <= 0) return *this;
  if (m > w) m = w;
  if (m == 0 && v == 0) {  // Iw.0 of zero is all blanks
    X(w);
    return *this;
  }
  const bool neg = v < 0;
  const std::uint64_t u = magnitude(v);
  const bool sign = neg || plus_;
  const int len = std::max(digit_count(u), std::min(m, 40));  // digits() pads to 40 at most
  if (len + (sign ? 1 : 0) > w) {
    stars(w);
    return *this;
  }
  if (w <= 24) {
    // The field is built on the stack with stores of fixed size only and
    // appended at once: 24 zeros, the digits over their end, the sign, and
    // 24 blanks ending where the number starts. The field is the last w
    // characters.
    char f[56];
    char* const end = f + sizeof f;
    std::memcpy(end - 24, "000000000000000000000000", 24);
    put_digits(end, u);
    char* first = end - len;
    if (sign) *--first = neg ? '-' : '+';
    std::memcpy(first - 24, "                        ", 24);
    buf_.append(end - w, static_cast<std::size_t>(w));
    return *this;
  }
  char tmp[40];
  const int start = digits(u, m, tmp);
  buf_.append(static_cast<std::size_t>(w - len - (sign ? 1 : 0)), ' ');
  if (sign) buf_.push_back(neg ? '-' : '+');
  buf_.append(tmp + start, static_cast<std::size_t>(len));
  return *this;
}

Fmt& Fmt::F(double v, int w, int d) {
  if (w <= 0) return *this;
  if (d < 0) d = 0;
  if (d > 18 || !std::isfinite(v)) {
    stars(w);
    return *this;
  }
  // Scale in extended precision: for single-precision values (the tools'
  // reals) the product is exact, so ties are decided on the true value.
  // Most values are scaled much faster in double: below 2^40 the double
  // product lies within 2^-13 of the true one, so whenever its fraction is
  // farther than 2^-11 from a half, it rounds to the same integer as the
  // extended product. Values at or near a half take the extended path.
  std::int64_t r;
  const double sd = v * static_cast<double>(kPow10i[d <= 9 ? d : 0]);
  const double frac = std::fabs(sd - std::trunc(sd));
  if (d <= 9 && std::fabs(sd) < 1099511627776.0 && std::fabs(frac - 0.5) > 0.00048828125) {
    r = static_cast<std::int64_t>(std::round(sd));
  } else {
    long double s = static_cast<long double>(v) * kPow10[d];
    if (std::fabs(s) >= 9.0e18L) {
      stars(w);
      return *this;
    }
    r = static_cast<std::int64_t>(std::roundl(s));
  }
  bool neg = std::signbit(v) && v != 0.0;
  std::uint64_t u = r < 0 ? static_cast<std::uint64_t>(-r) : static_cast<std::uint64_t>(r);
  std::uint64_t ip = u / kPow10i[d];
  std::uint64_t fp = u % kPow10i[d];

  char itmp[40];
  int ifirst = digits(ip, 1, itmp);
  int ilen = 40 - ifirst;
  bool sign = neg || plus_;
  int need = (sign ? 1 : 0) + ilen + 1 + d;
  bool drop_zero = false;
  if (need > w && ip == 0 && d > 0) {  // the leading zero goes only when there is no room
    drop_zero = true;
    need -= 1;
  }
  if (need > w) {
    stars(w);
    return *this;
  }
  buf_.append(static_cast<std::size_t>(w - need), ' ');
  if (sign) buf_.push_back(neg ? '-' : '+');
  if (!drop_zero) buf_.append(itmp + ifirst, static_cast<std::size_t>(ilen));
  buf_.push_back('.');
  if (d > 0) {
    char ftmp[40];
    int ffirst = digits(fp, d, ftmp);
    buf_.append(ftmp + ffirst, static_cast<std::size_t>(40 - ffirst));
  }
  return *this;
}


Fmt& Fmt::Iwide(std::int64_t v, int w) {
  char tmp[40];
  bool neg = v < 0;
  std::uint64_t u = magnitude(v);
  int first = digits(u, 1, tmp);
  int len = 40 - first + (neg ? 1 : 0);
  if (len < w) buf_.append(static_cast<std::size_t>(w - len), ' ');
  if (neg) buf_.push_back('-');
  buf_.append(tmp + first, static_cast<std::size_t>(40 - first));
  return *this;
}

Fmt& Fmt::tenths(std::int64_t v, int w) {
  char tmp[40];
  bool neg = v < 0;
  std::uint64_t u = magnitude(v);
  tmp[39] = static_cast<char>('0' + u % 10);
  tmp[38] = '.';
  char itmp[40];
  int first = digits(u / 10, 1, itmp);
  int ilen = 40 - first;
  int len = ilen + 2 + (neg ? 1 : 0);
  if (len < w) buf_.append(static_cast<std::size_t>(w - len), ' ');
  if (neg) buf_.push_back('-');
  buf_.append(itmp + first, static_cast<std::size_t>(ilen));
  buf_.append(tmp + 38, 2);
  return *this;
}

Fmt& Fmt::ratio(std::int64_t num, std::int64_t den, int d, int w) {
  if (den == 0 || d < 0 || d > 18) {
    stars(w);
    return *this;
  }
  // Signs are taken apart in 128 bits, so even INT64_MIN negates safely.
  __int128 n128 = num, d128 = den;
  if (d128 < 0) {
    d128 = -d128;
    n128 = -n128;
  }
  bool neg = n128 < 0;
  unsigned __int128 n = static_cast<unsigned __int128>(neg ? -n128 : n128);
  unsigned __int128 scaled = n * kPow10i[d];
  unsigned __int128 q = scaled / static_cast<unsigned __int128>(d128);
  unsigned __int128 r = scaled % static_cast<unsigned __int128>(d128);
  if (2 * r >= static_cast<unsigned __int128>(d128)) ++q;
  if (q == 0) neg = false;
  std::uint64_t ip = static_cast<std::uint64_t>(q / kPow10i[d]);
  std::uint64_t fp = static_cast<std::uint64_t>(q % kPow10i[d]);
  char itmp[40];
  int ifirst = digits(ip, 1, itmp);
  int ilen = 40 - ifirst;
  int len = (neg ? 1 : 0) + ilen + 1 + d;
  if (len < w) buf_.append(static_cast<std::size_t>(w - len), ' ');
  if (neg) buf_.push_back('-');
  buf_.append(itmp + ifirst, static_cast<std::size_t>(ilen));
  buf_.push_back('.');
  if (d > 0) {
    char ftmp[40];
    int ffirst = digits(fp, d, ftmp);
    buf_.append(ftmp + ffirst, static_cast<std::size_t>(40 - ffirst));
  }
  return *this;
}

void append_cfixed(std::string& out, double v, int w, int d) {
  if (d < 0) d = 0;
  if (d > 60) d = 60;
  // The longest double in fixed notation: sign, 309 digits, point, decimals.
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, d);
  const std::size_t len = r.ec == std::errc() ? static_cast<std::size_t>(r.ptr - buf) : 0;
  if (static_cast<std::size_t>(w > 0 ? w : 0) > len) out.append(static_cast<std::size_t>(w) - len, ' ');
  out.append(buf, len);
}

void append_cint(std::string& out, std::int64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, static_cast<std::size_t>(r.ptr - buf));
}

}  // namespace kx
