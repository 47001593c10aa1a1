/*
 * Builds one line in line_, which starts with a blank, and writes it to the stream on end() or
 * when wrapping pushes a full line out. An item after end() reopens a fresh line. Each number form
 * becomes a blank-prefixed item through std::to_chars.
 */
#include "items.hpp"

#include <charconv>

namespace kx {

namespace {
constexpr std::size_t kLineWidth = 80;
}

void ItemLine::item(std::string_view s) {
  if (!open_) begin();
  // The leading blank of a line is not one of the 80 columns.
  if (wrap_ && line_.size() > 1 && line_.size() - 1 + s.size() > kLineWidth) {
    line_.push_back('\n');
    os_->write(line_.data(), static_cast<std::streamsize>(line_.size()));
    line_.assign(1, ' ');
  }
  line_.append(s);
}

ItemLine& ItemLine::text(std::string_view s) {
  item(s);
  return *this;
}

ItemLine& ItemLine::num(std::int64_t v) {
  char buf[24];
  buf[0] = ' ';
  auto r = std::to_chars(buf + 1, buf + sizeof buf, v);
  item(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
  return *this;
}

ItemLine& ItemLine::num(float v) {
  char buf[48];
  buf[0] = ' ';
  auto r = std::to_chars(buf + 1, buf + sizeof buf, v, std::chars_format::fixed);
  // When the fixed form does not fit the buffer, the shortest general form is written instead.
  if (r.ec != std::errc()) r = std::to_chars(buf + 1, buf + sizeof buf, v);
  item(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
  return *this;
}

ItemLine& ItemLine::num(double v) {
  char buf[360];
  buf[0] = ' ';
  auto r = std::to_chars(buf + 1, buf + sizeof buf, v);
  item(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
  return *this;
}

void ItemLine::end() {
  if (!open_) return;
  line_.push_back('\n');
  os_->write(line_.data(), static_cast<std::streamsize>(line_.size()));
  open_ = false;
}

}  // namespace kx
