/*
 * Parses fixed-column integer and real fields, and splits free-format input into items. read_real
 * squeezes out the blanks into a local buffer and splits off an exponent, marked by E, D, d or e,
 * or by a sign after the first character. It then checks the mantissa's characters itself,
 * converts with from_chars and scales by a power of ten. ListReader takes items from lines read by
 * read_line and passes them to the same two parsers, with no implied decimals.
 */
#include "scan.hpp"

#include <charconv>
#include <cmath>

namespace kx {

std::optional<std::int64_t> read_int(std::string_view field) noexcept {
  std::int64_t v = 0;
  bool neg = false, sign_seen = false, digit_seen = false;
  for (char c : field) {
    // Blanks count nowhere, so "1 2" reads 12 and an empty or all-blank field reads 0.
    if (c == ' ') continue;
    // Only one sign is allowed, and only before any digit; a later sign falls through to the digit
    // check and fails.
    if ((c == '+' || c == '-') && !sign_seen && !digit_seen) {
      sign_seen = true;
      neg = c == '-';
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    digit_seen = true;
    // Keeps v*10+digit within int64: once v passes (INT64_MAX-9)/10, the field is rejected.
    if (v > (INT64_MAX - 9) / 10) return std::nullopt;
    v = v * 10 + (c - '0');
  }
  // A lone sign is not a number, though a field of blanks is.
  if (sign_seen && !digit_seen) return std::nullopt;
  return neg ? -v : v;
}

std::optional<double> read_real(std::string_view field, int d) noexcept {
  // Squeeze out the blanks, then parse mantissa and exponent ourselves so the
  // implied-decimal rule can be applied.
  char buf[64];
  std::size_t n = 0;
  for (char c : field) {
    if (c == ' ') continue;
    // At most 63 non-blank characters fit, leaving one byte spare; a longer field is rejected.
    if (n + 1 >= sizeof buf) return std::nullopt;
    buf[n++] = (c == 'd' || c == 'D' || c == 'e') ? 'E' : c;
  }
  if (n == 0) return 0.0;
  std::string_view s(buf, n);
  std::size_t epos = s.find('E');
  std::string_view mant = s.substr(0, epos);
  long exp10 = 0;
  if (epos != std::string_view::npos) {
    auto e = read_int(s.substr(epos + 1));
    // An empty exponent such as "1.5E" is rejected here, because read_int alone would read it as
    // 0.
    if (!e || s.size() == epos + 1) return std::nullopt;
    exp10 = static_cast<long>(*e);
  } else {
    // A sign after the first digit also starts an exponent ("1.5+3").
    for (std::size_t i = 1; i < mant.size(); ++i) {
      // The scan starts at index 1 so a leading sign stays with the mantissa: "-1.5-3" gives
      // mantissa -1.5 and exponent -3.
      if ((mant[i] == '+' || mant[i] == '-')) {
        auto e = read_int(mant.substr(i));
        if (!e) return std::nullopt;
        exp10 = static_cast<long>(*e);
        mant = mant.substr(0, i);
        break;
      }
    }
  }
  bool neg = false;
  if (!mant.empty() && (mant[0] == '+' || mant[0] == '-')) {
    neg = mant[0] == '-';
    mant.remove_prefix(1);
  }
  if (mant.empty()) return std::nullopt;
  bool point = false, digit = false;
  for (char c : mant) {
    if (c == '.') {
      if (point) return std::nullopt;
      point = true;
    } else if (c >= '0' && c <= '9') {
      digit = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digit) return std::nullopt;
  double v = 0;
  auto r = std::from_chars(mant.data(), mant.data() + mant.size(), v, std::chars_format::fixed);
  if (r.ec != std::errc() || r.ptr != mant.data() + mant.size()) return std::nullopt;
  // Implied decimals apply only without a point: with d=2, "12345" gives 12345*10^-2 = 123.45, and
  // "12345E1" gives 10^(1-2), so 1234.5.
  if (!point) exp10 -= d;
  if (exp10 != 0) v *= std::pow(10.0, static_cast<double>(exp10));
  return neg ? -v : v;
}

bool ListReader::next_item() {
  // Skips separators and reads further lines until an item is found, so blank lines and trailing
  // commas are passed over; the result is end only when the input runs out.
  for (;;) {
    while (pos_ < line_.size() && (line_[pos_] == ' ' || line_[pos_] == ',' || line_[pos_] == '\t')) ++pos_;
    if (pos_ < line_.size()) break;
    if (!read_line(in_, line_)) return false;
    pos_ = 0;
  }
  std::size_t start = pos_;
  while (pos_ < line_.size() && line_[pos_] != ' ' && line_[pos_] != ',' && line_[pos_] != '\t') ++pos_;
  // The item is copied so that last_item() still shows it after the line is refilled.
  item_.assign(line_, start, pos_ - start);
  return true;
}

ListReader::Status ListReader::next(double& v) {
  if (!next_item()) return Status::end;
  // Free-format reals get no implied decimals, so "150" reads 150.0.
  auto r = read_real(item_, 0);
  if (!r) return Status::bad;
  v = *r;
  return Status::ok;
}

ListReader::Status ListReader::next(std::int64_t& v) {
  if (!next_item()) return Status::end;
  auto r = read_int(item_);
  if (!r) return Status::bad;
  v = *r;
  return Status::ok;
}

bool read_line(std::istream& in, std::string& line) {
  line.clear();
  // getline fails only when it extracted nothing, so this returns false at end of input; a last
  // line without a line end is read normally.
  if (!std::getline(in, line)) return !line.empty();
  // Removes the carriage return left by CRLF line ends.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

}  // namespace kx
