// Item-by-item line writer for echoes, traces and plain notes: a line begins
// with one blank, texts follow each other with no separator, numbers are
// preceded by a blank, and an item that does not fit in the 80 columns left
// starts a new line (unless wrapping is switched off).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>

namespace kx {

class ItemLine {
 public:
  explicit ItemLine(std::ostream& os, bool wrap = true) : os_(&os), wrap_(wrap) { begin(); }
  ItemLine(const ItemLine&) = delete;
  ItemLine& operator=(const ItemLine&) = delete;
  ~ItemLine() { end(); }

  ItemLine& text(std::string_view s);
  ItemLine& num(std::int64_t v);
  ItemLine& num(int v) { return num(static_cast<std::int64_t>(v)); }
  // A real in its shortest form that reads back to the same single-precision value.
  ItemLine& num(float v);
  ItemLine& num(double v);
  // Writes the line (once); further items start a new one.
  void end();

 private:
  void begin() { line_.assign(1, ' '); open_ = true; }
  void item(std::string_view s);
  std::ostream* os_;
  bool wrap_;
  bool open_ = false;
  std::string line_;
};

// Writes one complete item line: texts as text items, numbers as numbers.
template <typename... T>
void item_line(std::ostream& os, const T&... items) {
  ItemLine l(os);
  (
      [&] {
        if constexpr (std::is_convertible_v<const T&, std::string_view>)
          l.text(std::string_view(items));
        else
          l.num(items);
      }(),
      ...);
}

}  // namespace kx
