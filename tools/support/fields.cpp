/*
 * Handles character data held in blank-padded fixed-width fields: trimming blanks, cutting or
 * padding to a width, taking 1-based column ranges, comparing as if the shorter side were
 * blank-padded, and joining trimmed parts.
 */
#include "fields.hpp"

namespace kx {

std::size_t trimmed_length(std::string_view s) noexcept {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return n;
}

std::string_view trim_right(std::string_view s) noexcept { return s.substr(0, trimmed_length(s)); }

std::string_view trim(std::string_view s) noexcept {
  // Trimming the right first leaves an all-blank string empty, so the leading scan stops at once.
  s = trim_right(s);
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

std::string fit(std::string_view s, std::size_t w) {
  std::string r(s.substr(0, w));
  r.resize(w, ' ');
  return r;
}

std::string_view columns(std::string_view line, std::size_t first, std::size_t last) noexcept {
  if (first < 1 || last < first || first > line.size()) return {};
  // substr clips a range running past the end: for line "ABC", columns 2..5 give "BC".
  return line.substr(first - 1, last - first + 1);
}

std::string columns_padded(std::string_view line, std::size_t first, std::size_t last) {
  if (first < 1 || last < first) return {};
  return fit(columns(line, first, last), last - first + 1);
}

int padded_compare(std::string_view a, std::string_view b) noexcept {
  std::size_t n = a.size() > b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Past its end a side reads as a blank, so "AB" and "AB  " compare equal.
    unsigned char ca = i < a.size() ? static_cast<unsigned char>(a[i]) : ' ';
    unsigned char cb = i < b.size() ? static_cast<unsigned char>(b[i]) : ' ';
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}

bool padded_equal(std::string_view a, std::string_view b) noexcept { return padded_compare(a, b) == 0; }

std::string join_trimmed(std::initializer_list<std::string_view> parts) {
  std::string r;
  for (std::string_view p : parts) r.append(trim_right(p));
  return r;
}

}  // namespace kx
