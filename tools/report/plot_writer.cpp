/*
 * Appends two kinds of hand-formatted text to a caller's buffer for PsWriter: an integer
 * right-aligned in a fixed-width field, and the escaped body of a PostScript string.
 */
#include "plot_writer.hpp"

namespace kx {

void append_iw(std::string& out, std::int64_t v, int w) {
  char tmp[24];
  int n = 0;
  const bool neg = v < 0;
  // Negating in unsigned arithmetic keeps the most negative int64_t value usable, because its
  // magnitude does not fit in int64_t.
  std::uint64_t u = neg ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  do {
    tmp[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (neg) tmp[n++] = '-';
  // Example: -12345 needs 6 characters, so in width 4 it becomes "****".
  if (n > w) {
    out.append(static_cast<std::size_t>(w), '*');
    return;
  }
  out.append(static_cast<std::size_t>(w - n), ' ');
  while (n > 0) out.push_back(tmp[--n]);
}

void append_ps_string(std::string& out, std::string_view text) {
  for (const char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '\\' || c == '(' || c == ')') {
      out.push_back('\\');
      out.push_back(ch);
    } else if (c < 32 || c > 126) {
      out.push_back('\\');
      out.push_back(static_cast<char>('0' + (c >> 6)));
      out.push_back(static_cast<char>('0' + ((c >> 3) & 7)));
      out.push_back(static_cast<char>('0' + (c & 7)));
    } else {
      out.push_back(ch);
    }
  }
}

}  // namespace kx
