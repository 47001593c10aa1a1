// Blank-padded text fields: the tools keep their character data in fixed-width
// fields padded with blanks, compare them padded, and address them by 1-based
// columns.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kx {

// Length of the text without trailing blanks.
std::size_t trimmed_length(std::string_view s) noexcept;

// The text without trailing blanks.
std::string_view trim_right(std::string_view s) noexcept;

// The text without leading and trailing blanks.
std::string_view trim(std::string_view s) noexcept;

// The text cut or blank-padded to exactly w characters.
std::string fit(std::string_view s, std::size_t w);

// Columns first..last (1-based, inclusive) of a line; the part of that range
// that lies beyond the line's end is simply missing (read it as blanks).
std::string_view columns(std::string_view line, std::size_t first, std::size_t last) noexcept;

// Columns first..last, blank-padded to the full width of the range.
std::string columns_padded(std::string_view line, std::size_t first, std::size_t last);

// Equality after padding the shorter side with blanks.
bool padded_equal(std::string_view a, std::string_view b) noexcept;

// Three-way comparison as unsigned bytes after padding both sides with blanks.
int padded_compare(std::string_view a, std::string_view b) noexcept;

// True when s starts with prefix (exact bytes).
inline bool starts_with(std::string_view s, std::string_view prefix) noexcept {
  return s.substr(0, prefix.size()) == prefix;
}

// Joins the blank-trimmed parts with no separator, as the tools build paths
// (directory arguments therefore end in "/").
std::string join_trimmed(std::initializer_list<std::string_view> parts);

}  // namespace kx
