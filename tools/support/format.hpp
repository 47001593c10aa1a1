// Fixed-column text writer. Builds a line field by field in the tools' format
// notation: Aw text, Iw and Iw.m integers, Fw.d fixed point, nX blanks, SP/S
// sign control and literal text. A number that does not fit fills its field
// with asterisks; rounding is half away from zero. The buffer is reused, so a
// hot loop formats without allocating once the line has reached its size,
// and short fields are built with fixed-size stores, without library calls.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kx {

namespace fmt_detail {

// Decimal digits are written two at a time from a table; a field's digits
// are written straight into the line, right to left from its end, with
// every store inside the field and nothing just stored read back (a wide
// load over fresh narrow stores would stall the processor). These are
// inline so that the record loops of the tools format without calls.
inline constexpr char kPairs[] =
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

inline constexpr std::uint64_t kPow10i[] = {1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL,
                                            10000000ULL, 100000000ULL, 1000000000ULL, 10000000000ULL,
                                            100000000000ULL, 1000000000000ULL, 10000000000000ULL,
                                            100000000000000ULL, 1000000000000000ULL, 10000000000000000ULL,
                                            100000000000000000ULL, 1000000000000000000ULL,
                                            10000000000000000000ULL};

// Number of decimal digits of u (0 for 0): the bit width gives the power of
// ten to within one, and one comparison settles it.
inline int digit_count(std::uint64_t u) {
  const int t = (std::bit_width(u | 1) * 1233) >> 12;
  return t + (u >= kPow10i[t] ? 1 : 0);
}

// Writes the last len digits of u (zero-padded; u < 10^len) ending at end;
// returns where they begin.
inline char* put_exact(char* end, std::uint64_t u, int len) {
  while (len >= 8) {
    const std::uint64_t q = u / 100000000u;
    put8(end - 8, static_cast<std::uint32_t>(u - q * 100000000u));
    u = q;
    end -= 8;
    len -= 8;
  }
  std::uint32_t v = static_cast<std::uint32_t>(u);
  if (len >= 4) {
    const std::uint32_t q = v / 10000;
    put4(end - 4, v - q * 10000);
    v = q;
    end -= 4;
    len -= 4;
  }
  if (len >= 2) {
    const std::uint32_t q = v / 100;
    put2(end - 2, v - q * 100);
    v = q;
    end -= 2;
    len -= 2;
  }
  if (len > 0) *--end = static_cast<char>('0' + v);
  return end;
}

// The 8 digits of u < 10^8 (leading zeros included) as the bytes of a word
// in memory order, computed in a register: both halves of four digits are
// split at once into pairs, then digits, by multiplying with the reciprocals
// of 100 and 10 (exact for these ranges). Little-endian hosts only.
inline std::uint64_t ascii8(std::uint32_t u) {
  std::uint64_t v = (u / 10000) | (static_cast<std::uint64_t>(u % 10000) << 32);
  const std::uint64_t h = ((v * 10486) >> 20) & 0x0000007F0000007FULL;
  v = h | ((v - h * 100) << 16);
  const std::uint64_t t = ((v * 103) >> 10) & 0x000F000F000F000FULL;
  v = t | ((v - t * 10) << 8);
  return v + 0x3030303030303030ULL;
}

// A right-aligned field of up to 8 characters as a word: the last len
// digits of u < 10^8 with blanks before them, and the sign character (0:
// none) just before the digits when len < 8.
inline std::uint64_t field8(std::uint32_t u, int len, char sign) {
  std::uint64_t word = ascii8(u);
  const int lead = 8 - len;  // 0..7
  if (lead > 0) {
    const std::uint64_t mask = ~std::uint64_t{0} >> (64 - 8 * lead);
    word = (word & ~mask) | (0x2020202020202020ULL & mask);
    if (sign != 0) {
      const int at = 8 * (lead - 1);
      word = (word & ~(std::uint64_t{0xFF} << at)) | (std::uint64_t{static_cast<unsigned char>(sign)} << at);
    }
  }
  return word;
}

inline std::uint64_t magnitude(std::int64_t v) noexcept {
  return v < 0 ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

inline constexpr char kBlanks[] = "                        ";
inline constexpr int kShort = 24;

}  // namespace fmt_detail

class Fmt {
 public:
  Fmt() { buf_.resize(256); }

  // Text in w columns, left-aligned, cut or blank-padded.
  Fmt& A(std::string_view s, int w);
  // Text as long as it is.
  Fmt& A(std::string_view s) { return lit(s); }
  // Integer right-aligned in w columns, with at least m digits (zero-padded).
  Fmt& I(std::int64_t v, int w, int m = 1);
  // Fixed point with d decimals right-aligned in w columns.
  Fmt& F(double v, int w, int d);
  // Widening forms for layouts whose numbers never turn into asterisks: a
  // number longer than its field widens it. Iwide is Iw; tenths is Fw.1 of
  // v/10 built from the integer (-5 gives -0.5, never -0.0); ratio is Fw.d of
  // num/den computed exactly in integers, halves away from zero.
  Fmt& Iwide(std::int64_t v, int w);
  Fmt& tenths(std::int64_t v, int w);
  Fmt& ratio(std::int64_t num, std::int64_t den, int d, int w);
  // Makes room for n more characters without formatting anything; the
  // buffer grows at least twofold, so repeated calls stay linear.
  Fmt& reserve(std::size_t n) {
    room(n);
    return *this;
  }
  // n blanks.
  Fmt& X(int n) {
    const std::size_t k = static_cast<std::size_t>(n > 0 ? n : 0);
    std::memset(room(k), ' ', k);
    len_ += k;
    return *this;
  }
  // Literal text.
  Fmt& lit(std::string_view s) {
    if (!s.empty()) std::memcpy(room(s.size()), s.data(), s.size());
    len_ += s.size();
    return *this;
  }
  Fmt& ch(char c) {
    *room(1) = c;
    ++len_;
    return *this;
  }
  // SP: write "+" before positive numbers from here on; S: stop doing so.
  Fmt& SP() { plus_ = true; return *this; }
  Fmt& S() { plus_ = false; return *this; }

  const std::string& str() const {
    buf_.resize(len_);
    return buf_;
  }
  std::string_view view() const noexcept { return {buf_.data(), len_}; }
  std::size_t size() const noexcept { return len_; }
  // Empties the line (and resets SP) for the next record.
  Fmt& clear() { len_ = 0; plus_ = false; return *this; }

 private:
  // Every write lands in buf_ at len_; the string is kept longer than the
  // line (by at least kSlack bytes past any room asked for), so a field can
  // be stored with a few fixed-size copies that may run past its end, and
  // the characters past len_ mean nothing. str() trims the string to the
  // line; the next write lengthens it again.
  static constexpr std::size_t kSlack = 32;
  static_assert(kSlack >= 16, "a short field stores up to 16 bytes from its start");
  char* room(std::size_t n) {
    if (len_ + n + kSlack > buf_.size()) grow(n);
    return buf_.data() + len_;
  }
  void grow(std::size_t n);
  // A and F for every field their inline paths do not take.
  [[gnu::noinline]] Fmt& A_any(std::string_view s, int w);
  [[gnu::noinline]] Fmt& F_any(double v, int w, int d);
  // Stores a field of w (1..16) columns: blanks, the sign character (0:
  // none) and the last len (1..8) digits of u < 10^8, len plus the sign
  // fitting in w. Little-endian hosts only.
  void short_field(std::uint32_t u, int len, char sign, int w);
  // I for every field the inline path does not take (kept out of line so
  // that the inline path stays small).
  [[gnu::noinline]] Fmt& I_any(std::int64_t v, int w, int m);
  // Appends a w-column field of blanks; returns its end, for the digits to
  // be written leftwards from there.
  char* field(int w);
  void stars(int w) {
    const std::size_t k = static_cast<std::size_t>(w > 0 ? w : 0);
    std::memset(room(k), '*', k);
    len_ += k;
  }
  mutable std::string buf_;
  std::size_t len_ = 0;
  bool plus_ = false;
};

inline char* Fmt::field(int w) {
  const std::size_t n = static_cast<std::size_t>(w);
  char* out = room(n);
  if (w <= fmt_detail::kShort)
    std::memcpy(out, fmt_detail::kBlanks, fmt_detail::kShort);
  else
    std::memset(out, ' ', n);
  len_ += n;
  return out + n;
}

// Always inline, so that the decimals' power of ten is a constant: the
// coastline and XYZ writers call it for every position.
[[gnu::always_inline]] inline Fmt& Fmt::F(double v, int w, int d) {
  if constexpr (std::endian::native == std::endian::little) {
    // The usual field: 1 to 7 decimals in 8 to 16 columns, a value whose
    // scaled magnitude is below 2^40 and not near a half (see F_any), at
    // most 8 integer digits.
    if (d >= 1 && d <= 7 && w >= 8 && w <= 16) {
      const std::uint64_t p10 = fmt_detail::kPow10i[d];
      const double sd = v * static_cast<double>(p10);
      if (std::fabs(sd) < 1099511627776.0) {
        const double frac = std::fabs(sd - static_cast<double>(static_cast<std::int64_t>(sd)));
        if (std::fabs(frac - 0.5) > 0.00048828125) {
          const std::int64_t r = static_cast<std::int64_t>(sd < 0 ? sd - 0.5 : sd + 0.5);
          const bool neg = std::signbit(v) && v != 0.0;
          const std::uint64_t u = fmt_detail::magnitude(r);
          const std::uint64_t ip = u / p10;
          const std::uint64_t fp = u - ip * p10;
          const bool sign = neg || plus_;
          const int ilen = ip == 0 ? 1 : fmt_detail::digit_count(ip);
          const int cols = w - d - 1;  // columns of the sign and integer digits
          if ((sign ? 1 : 0) + ilen <= std::min(cols, 8) && ip < 100000000u) {
            // Two words: ipw, the integer part right-aligned in 8 columns
            // (blanks, sign, digits), and the last word of the field: the
            // last 7 - d bytes of ipw, the point and the decimals.
            const std::uint64_t ipw =
                fmt_detail::field8(static_cast<std::uint32_t>(ip), ilen, sign ? (neg ? '-' : '+') : 0);
            const int at = 8 * (7 - d);
            const std::uint64_t below = (std::uint64_t{1} << at) - 1;
            const std::uint64_t last = (fmt_detail::ascii8(static_cast<std::uint32_t>(fp)) & ~(below | (std::uint64_t{0xFF} << at))) |
                                       (std::uint64_t{'.'} << at) | (d < 7 ? ipw >> (8 * (d + 1)) : 0);
            char* out = room(static_cast<std::size_t>(w));  // 16 bytes at most are stored, within the slack
            if (cols >= 8) {
              std::memcpy(out, fmt_detail::kBlanks, 16);
              std::memcpy(out + cols - 8, &ipw, 8);
            } else {
              const std::uint64_t head = ipw >> (8 * (8 - cols));
              std::memcpy(out, &head, 8);
            }
            std::memcpy(out + w - 8, &last, 8);
            len_ += static_cast<std::size_t>(w);
            return *this;
          }
        }
      }
    }
  }
  return F_any(v, w, d);
}

// Always inline: every record line starts with its survey's name.
[[gnu::always_inline]] inline Fmt& Fmt::A(std::string_view s, int w) {
  if (w > 0 && w <= 16) {
    // Blanks over the field, then the text with at most two overlapping
    // copies of fixed size.
    const std::size_t fw = static_cast<std::size_t>(w);
    const std::size_t n = s.size() < fw ? s.size() : fw;
    char* out = room(fw);
    std::memcpy(out, fmt_detail::kBlanks, 16);
    const char* p = s.data();
    if (n >= 8) {
      std::memcpy(out, p, 8);
      std::memcpy(out + n - 8, p + n - 8, 8);
    } else if (n >= 4) {
      std::memcpy(out, p, 4);
      std::memcpy(out + n - 4, p + n - 4, 4);
    } else {
      for (std::size_t i = 0; i < n; ++i) out[i] = p[i];
    }
    len_ += fw;
    return *this;
  }
  return A_any(s, w);
}

[[gnu::always_inline]] inline void Fmt::short_field(std::uint32_t u, int len, char sign, int w) {
  const std::uint64_t word = fmt_detail::field8(u, len, sign);
  const std::size_t n = static_cast<std::size_t>(w);
  char* out = room(n);  // the stores below reach at most 16 bytes, within the slack
  if (w >= 8) {
    // Blanks, then the word ending at the field's end; a sign before eight
    // digits goes in front of the word.
    std::memcpy(out, fmt_detail::kBlanks, 16);
    std::memcpy(out + n - 8, &word, 8);
    if (sign != 0 && len == 8) out[n - 9] = sign;
  } else {
    // The field is the word's last w bytes; what follows them is past the
    // line's end.
    const std::uint64_t tail = word >> (8 * (8 - w));
    std::memcpy(out, &tail, 8);
  }
  len_ += n;
}

// Always inline: the record loops call it for nearly every field.
[[gnu::always_inline]] inline Fmt& Fmt::I(std::int64_t v, int w, int m) {
  if constexpr (std::endian::native == std::endian::little) {
    // The usual field, inline: at most 16 columns, a number below 10^8 and
    // at most 8 digits asked for, stored as one word (after blanks).
    const std::uint64_t u = fmt_detail::magnitude(v);
    if (w > 0 && w <= 16 && m >= 1 && m <= 8 && u < 100000000u) {
      const bool neg = v < 0;
      const bool sign = neg || plus_;
      const int len = std::max(fmt_detail::digit_count(u), std::min(m, w));
      if (len + (sign ? 1 : 0) <= w) {
        short_field(static_cast<std::uint32_t>(u), len, sign ? (neg ? '-' : '+') : 0, w);
        return *this;
      }
    }
  }
  return I_any(v, w, m);
}

[[gnu::always_inline]] inline Fmt& Fmt::Iwide(std::int64_t v, int w) {
  const bool neg = v < 0;
  const std::uint64_t u = fmt_detail::magnitude(v);
  const int dl = u == 0 ? 1 : fmt_detail::digit_count(u);
  const int len = dl + (neg ? 1 : 0);
  if constexpr (std::endian::native == std::endian::little) {
    if (u < 100000000u && len <= w && w <= 16) {
      short_field(static_cast<std::uint32_t>(u), dl, neg ? '-' : 0, w);
      return *this;
    }
  }
  char* first = fmt_detail::put_exact(field(std::max(len, w)), u, dl);
  if (neg) first[-1] = '-';
  return *this;
}

[[gnu::always_inline]] inline Fmt& Fmt::tenths(std::int64_t v, int w) {
  const bool neg = v < 0;
  const std::uint64_t u = fmt_detail::magnitude(v);
  const std::uint64_t ip = u / 10;
  const int ilen = ip == 0 ? 1 : fmt_detail::digit_count(ip);
  const int len = ilen + 2 + (neg ? 1 : 0);
  if constexpr (std::endian::native == std::endian::little) {
    if (ip < 100000000u && len <= w && w <= 18) {
      // The integer part as a field of w - 2 columns, then the point and
      // the tenth.
      short_field(static_cast<std::uint32_t>(ip), ilen, neg ? '-' : 0, w - 2);
      char* out = room(2);
      out[0] = '.';
      out[1] = static_cast<char>('0' + (u - ip * 10));
      len_ += 2;
      return *this;
    }
  }
  char* end = field(std::max(len, w));
  end[-1] = static_cast<char>('0' + (u - ip * 10));
  end[-2] = '.';
  char* first = fmt_detail::put_exact(end - 2, ip, ilen);
  if (neg) first[-1] = '-';
  return *this;
}

// The nearest integer, halves away from zero (the tools' rounding).
std::int64_t nint(double v) noexcept;

// Appends v as C's "%w.df" writes it in the C locale, whatever locale the
// process has set: correctly rounded from the binary value, "-0.00" kept,
// "inf"/"nan" spelt out, and the field widened when the number is longer
// than w (never truncated, never asterisks). For layouts that follow C's
// conventions rather than the tools' fixed columns.
void append_cfixed(std::string& out, double v, int w, int d);
// Appends v as C's "%d" writes it.
void append_cint(std::string& out, std::int64_t v);

}  // namespace kx
