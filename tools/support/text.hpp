// Case conversion (ASCII only, never the locale), byte reversal and blank
// squeezing of fixed-width text fields.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kx {

// Change A-Z to a-z (or the reverse) up to the last non-blank character.
void lowercase(std::string& field) noexcept;
void uppercase(std::string& field) noexcept;
std::string to_upper(std::string s);
std::string to_lower(std::string s);

void swap_i2(std::int16_t& v) noexcept;
void swap_i4(std::int32_t& v) noexcept;

// Squeezes the words of the first 36 characters of a field into one-blank
// separated, left-aligned text; len becomes the position of the last
// character copied. The rest of the field is blanked.
void trim_a_string(std::string& field, int& len);

// Bytes read from a damaged file made fit for a message line: every byte
// that is not printable ASCII, and the "^" that separates a message line's
// parts, becomes "?".
std::string message_safe(std::string_view bytes);

}  // namespace kx
