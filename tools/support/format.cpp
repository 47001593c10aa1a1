#include "format.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace kx {

namespace {

using fmt_detail::kPow10i;
using fmt_detail::digit_count;
using fmt_detail::put2;
using fmt_detail::put4;
using fmt_detail::put8;
using fmt_detail::put_exact;
using fmt_detail::ascii8;
using fmt_detail::field8;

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

using fmt_detail::magnitude;

std::int64_t nint(double v) noexcept {
  if (!(v == v)) return 0;
  if (v >= 9.2e18) return INT64_MAX;
  if (v <= -9.2e18) return INT64_MIN;
  return static_cast<std::int64_t>(std::round(v));
}

void Fmt::grow(std::size_t n) {
  buf_.resize(std::max({len_ + n + kSlack, 2 * buf_.size(), buf_.capacity()}));
}

Fmt& Fmt::A_any(std::string_view s, int w) {
  if (w <= 0) return *this;
  const std::size_t fw = static_cast<std::size_t>(w);
  const std::size_t n = s.size() < fw ? s.size() : fw;
  char* out = room(fw);
  if (fw <= kSlack)
    std::memcpy(out, "                                ", kSlack);  // blanks over the field, then the text
  else
    std::memset(out + n, ' ', fw - n);
  std::memcpy(out, s.data(), n);
  len_ += fw;
  return *this;
}

Fmt& Fmt::I_any(std::int64_t v, int w, int m) {
  if constexpr (std::endian::native == std::endian::little) {
    // 9 to 16 digits in at most 16 columns.
    if (w > 0 && w <= 16 && m >= 1 && m <= 8) {
      const bool neg = v < 0;
      const std::uint64_t u = magnitude(v);
      const bool sign = neg || plus_;
      if (u >= 100000000u && u < 10000000000000000u && w >= 9) {
        // 9 to 16 digits: two words, the high one carrying blanks and sign;
        // the field is its last w - 8 bytes followed by the low word.
        const int len = digit_count(u);
        if (len + (sign ? 1 : 0) <= w) {
          const std::uint64_t hi = u / 100000000u;
          const std::uint64_t hiw = field8(static_cast<std::uint32_t>(hi), len - 8, sign ? (neg ? '-' : '+') : 0);
          const std::uint64_t low = ascii8(static_cast<std::uint32_t>(u - hi * 100000000u));
          const std::uint64_t tail = hiw >> (8 * (16 - w));
          char* out = room(static_cast<std::size_t>(w));  // 16 bytes at most are stored, within the slack
          std::memcpy(out, &tail, 8);
          std::memcpy(out + w - 8, &low, 8);
          len_ += static_cast<std::size_t>(w);
          return *this;
        }
      }
    }
  }
  if (w <= 0) return *this;
  if (m > w) m = w;
  if (m == 0 && v == 0) {  // Iw.0 of zero is all blanks
    X(w);
    return *this;
  }
  const bool neg = v < 0;
  const std::uint64_t u = magnitude(v);
  const bool sign = neg || plus_;
  const int len = std::max(digit_count(u), m);
  if (len + (sign ? 1 : 0) > w) {
    stars(w);
    return *this;
  }
  char* first = put_exact(field(w), u, len);
  if (sign) first[-1] = neg ? '-' : '+';
  return *this;
}

Fmt& Fmt::F_any(double v, int w, int d) {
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
  // extended product, and adding the half before truncating cannot cross an
  // integer either. Values at or near a half take the extended path.
  std::int64_t r;
  const double sd = v * static_cast<double>(kPow10i[d <= 9 ? d : 0]);
  bool fast = false;
  if (d <= 9 && std::fabs(sd) < 1099511627776.0) {
    const double frac = std::fabs(sd - static_cast<double>(static_cast<std::int64_t>(sd)));
    fast = std::fabs(frac - 0.5) > 0.00048828125;
  }
  if (fast) {
    r = static_cast<std::int64_t>(sd < 0 ? sd - 0.5 : sd + 0.5);
  } else {
    long double s = static_cast<long double>(v) * kPow10[d];
    if (std::fabs(s) >= 9.0e18L) {
      stars(w);
      return *this;
    }
    r = static_cast<std::int64_t>(std::roundl(s));
  }
  const bool neg = std::signbit(v) && v != 0.0;
  const std::uint64_t u = r < 0 ? static_cast<std::uint64_t>(-r) : static_cast<std::uint64_t>(r);
  const std::uint64_t ip = u / kPow10i[d];
  const std::uint64_t fp = u - ip * kPow10i[d];
  const bool sign = neg || plus_;
  const int ilen = ip == 0 ? 1 : digit_count(ip);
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
  char* first;
  if (std::endian::native == std::endian::little && d >= 1 && d <= 7 && w >= 8 && w <= fmt_detail::kShort) {
    // The decimals in one word ending at the field's end, the point before
    // them and blanks before that (the integer digits and the sign are
    // written over those blanks next).
    std::uint64_t word = ascii8(static_cast<std::uint32_t>(fp));
    const int at = 8 * (7 - d);
    const std::uint64_t below = (std::uint64_t{1} << at) - 1;
    word = (word & ~(below | (std::uint64_t{0xFF} << at))) | (0x2020202020202020ULL & below) |
           (std::uint64_t{'.'} << at);
    char* end = field(w);
    std::memcpy(end - 8, &word, 8);
    first = end - d - 1;
  } else {
    first = put_exact(field(w), fp, d);
    *--first = '.';
  }
  if (!drop_zero) first = put_exact(first, ip, ilen);
  if (sign) first[-1] = neg ? '-' : '+';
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
  if (len < w) X(static_cast<int>(w - len));
  if (neg) ch('-');
  lit(std::string_view(itmp + ifirst, static_cast<std::size_t>(ilen)));
  ch('.');
  if (d > 0) {
    char ftmp[40];
    int ffirst = digits(fp, d, ftmp);
    lit(std::string_view(ftmp + ffirst, static_cast<std::size_t>(40 - ffirst)));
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
