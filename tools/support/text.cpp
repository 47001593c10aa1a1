/*
 * Converts ASCII case in place up to the length given by trimmed_length, reverses the byte order
 * of 16- and 32-bit integers, squeezes the words of a 36-character field, and replaces unprintable
 * bytes for messages. to_upper and to_lower work on a copy through the in-place versions, so they
 * too leave trailing blanks and the locale alone.
 */
#include "text.hpp"

#include "fields.hpp"

namespace kx {

void lowercase(std::string& f) noexcept {
  std::size_t n = trimmed_length(f);
  for (std::size_t i = 0; i < n; ++i)
    if (f[i] >= 'A' && f[i] <= 'Z') f[i] = static_cast<char>(f[i] - 'A' + 'a');
}

void uppercase(std::string& f) noexcept {
  std::size_t n = trimmed_length(f);
  for (std::size_t i = 0; i < n; ++i)
    if (f[i] >= 'a' && f[i] <= 'z') f[i] = static_cast<char>(f[i] - 'a' + 'A');
}

std::string to_upper(std::string s) {
  uppercase(s);
  return s;
}

std::string to_lower(std::string s) {
  lowercase(s);
  return s;
}

void swap_i2(std::int16_t& v) noexcept {
  auto u = static_cast<std::uint16_t>(v);
  // For example, 0x1234 becomes 0x3412; the shifts work on an unsigned copy, so a negative value's
  // sign bit plays no part.
  v = static_cast<std::int16_t>(static_cast<std::uint16_t>((u >> 8) | (u << 8)));
}

void swap_i4(std::int32_t& v) noexcept {
  auto u = static_cast<std::uint32_t>(v);
  // For example, 0x11223344 becomes 0x44332211: each term moves one byte to its mirrored place.
  u = (u >> 24) | ((u >> 8) & 0xff00u) | ((u << 8) & 0xff0000u) | (u << 24);
  v = static_cast<std::int32_t>(u);
}

void trim_a_string(std::string& field, int& len) {
  constexpr std::size_t kWidth = 36;
  // Squeezing only moves characters to the left, so it is done in place and
  // costs no allocation (the downloads squeeze every XYZ line).
  const std::size_t n = field.size() < kWidth ? field.size() : kWidth;
  std::size_t o = 0;
  std::size_t i = 0;
  len = 0;
  while (i < n) {
    while (i < n && field[i] == ' ') ++i;
    if (i >= n) break;
    // For example, "  AB   CD" becomes "AB CD" with len 5.
    if (o > 0) field[o++] = ' ';  // one blank between words
    while (i < n && field[i] != ' ') field[o++] = field[i++];
    len = static_cast<int>(o);
  }
  // Blanks everything after the squeezed text, including characters past 36, so the field keeps
  // its size.
  for (std::size_t k = o; k < field.size(); ++k) field[k] = ' ';
}

std::string message_safe(std::string_view bytes) {
  std::string out(bytes);
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    // The byte is compared unsigned, so bytes above 0x7e, which may be negative as a char, are
    // caught too.
    if (u < 0x20 || u > 0x7e || c == '^') c = '?';
  }
  return out;
}

}  // namespace kx
