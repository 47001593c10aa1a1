// Fixed-column text writer. Builds a line field by field in the tools' format
// notation: Aw text, Iw and Iw.m integers, Fw.d fixed point, nX blanks, SP/S
// sign control and literal text. A number that does not fit fills its field
// with asterisks; rounding is half away from zero. The buffer is reused, so a
// hot loop formats without allocating once the line has reached its size.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace kx {

class Fmt {
 public:
  Fmt() { buf_.reserve(256); }

  // Text in w columns, left-aligned, cut or blank-padded.
  Fmt& A(std::string_view s, int w);
  // Text as long as it is.
  Fmt& A(std::string_view s) { buf_.append(s); return *this; }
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
    if (buf_.size() + n > buf_.capacity()) buf_.reserve(std::max(buf_.size() + n, 2 * buf_.capacity()));
    return *this;
  }
  // n blanks.
  Fmt& X(int n) { buf_.append(static_cast<std::size_t>(n > 0 ? n : 0), ' '); return *this; }
  // Literal text.
  Fmt& lit(std::string_view s) { buf_.append(s); return *this; }
  Fmt& ch(char c) { buf_.push_back(c); return *this; }
  // SP: write "+" before positive numbers from here on; S: stop doing so.
  Fmt& SP() { plus_ = true; return *this; }
  Fmt& S() { plus_ = false; return *this; }

  const std::string& str() const noexcept { return buf_; }
  std::string_view view() const noexcept { return buf_; }
  std::size_t size() const noexcept { return buf_.size(); }
  // Empties the line (and resets SP) for the next record.
  Fmt& clear() { buf_.clear(); plus_ = false; return *this; }

 private:
  void stars(int w) { buf_.append(static_cast<std::size_t>(w > 0 ? w : 0), '*'); }
  std::string buf_;
  bool plus_ = false;
};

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
