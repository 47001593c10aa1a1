#include "format.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

namespace kx {

namespace {

// Writes the decimal digits of u (at least min_digits, zero-padded) into the
// end of tmp; returns the index of the first digit.
// Two digits at a time, in 32-bit arithmetic once the value fits: the
// downloads format tens of millions of numbers.
constexpr char kPairs[] =
    "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
    "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";

template <typename U>
int pairs(U u, char (&tmp)[40], int i) {
  while (u >= 100) {
    const U q = u / 100;
    const auto r = static_cast<std::size_t>(u - q * 100);
    i -= 2;
    tmp[i] = kPairs[2 * r];
    tmp[i + 1] = kPairs[2 * r + 1];
    u = q;
  }
  if (u >= 10) {
    i -= 2;
    tmp[i] = kPairs[2 * static_cast<std::size_t>(u)];
    tmp[i + 1] = kPairs[2 * static_cast<std::size_t>(u) + 1];
  } else {
    tmp[--i] = static_cast<char>('0' + u);
  }
  return i;
}

int digits(std::uint64_t u, int min_digits, char (&tmp)[40]) {
  int i = 40;
  if (u > 0xffffffffu) {
    i = pairs<std::uint64_t>(u, tmp, i);
  } else {
    i = pairs<std::uint32_t>(static_cast<std::uint32_t>(u), tmp, i);
  }
  while (40 - i < min_digits && i > 0) tmp[--i] = '0';
  return i;
}

constexpr long double kPow10[] = {1e0L, 1e1L, 1e2L, 1e3L, 1e4L, 1e5L, 1e6L, 1e7L, 1e8L, 1e9L, 1e10L,
                                  1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L};
constexpr std::uint64_t kPow10i[] = {1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL,
                                     10000000ULL, 100000000ULL, 1000000000ULL, 10000000000ULL,
                                     100000000000ULL, 1000000000000ULL, 10000000000000ULL,
                                     100000000000000ULL, 1000000000000000ULL, 10000000000000000ULL,
                                     100000000000000000ULL, 1000000000000000000ULL};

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
  char tmp[40];
  bool neg = v < 0;
  std::uint64_t u = neg ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  int first = digits(u, m, tmp);
  int len = 40 - first;
  bool sign = neg || plus_;
  if (len + (sign ? 1 : 0) > w) {
    stars(w);
    return *this;
  }
  // The field is built on the stack and appended at once: downloads write
  // tens of millions of these, and one append costs less than three.
  if (w <= 24) {
    // A field of 24 blanks is stored whole and cut to w, then the sign and
    // digits are copied into its end.
    const std::size_t old = buf_.size();
    buf_.append("                        ", static_cast<std::size_t>(w));
    char* field = buf_.data() + old;
    if (sign) field[w - len - 1] = neg ? '-' : '+';
    for (int k = 0; k < len; ++k) field[w - len + k] = tmp[first + k];
    return *this;
  }
  buf_.append(static_cast<std::size_t>(w - len - (sign ? 1 : 0)), ' ');
  if (sign) buf_.push_back(neg ? '-' : '+');
  buf_.append(tmp + first, static_cast<std::size_t>(len));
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

namespace {
std::uint64_t magnitude(std::int64_t v) noexcept {
  return v < 0 ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}
}  // namespace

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
