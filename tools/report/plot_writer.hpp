// The one writer of plot file text. Lines are built straight into a reused
// buffer (integers of the drawing commands are formatted by hand) and handed
// to the output file in large blocks, so drawing a point costs no system
// call, allocation or stream formatting.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "support/items.hpp"
#include "support/outfile.hpp"

namespace kx {

// Appends v right-aligned in w columns; asterisks when it does not fit.
void append_iw(std::string& out, std::int64_t v, int w);

// Appends text for a PostScript string: "\", "(" and ")" get a backslash,
// bytes outside 32..126 are written as \ooo, so any name a file holds can
// stand inside "( ... ) show".
void append_ps_string(std::string& out, std::string_view text);

class PsWriter {
 public:
  // Without a sink every line stays in the buffer (tests read it there).
  PsWriter() { buf_.reserve(kBlock + 4096); }
  explicit PsWriter(OutFile* sink) : sink_(sink) { buf_.reserve(kBlock + 4096); }
  PsWriter(const PsWriter&) = delete;
  PsWriter& operator=(const PsWriter&) = delete;

  // A whole line as it stands.
  void line(std::string_view s) {
    buf_.append(s);
    end();
  }
  // "I4 I4" + op, e.g. xy(500, 250, " m") gives " 500  250 m".
  void xy(int x, int y, std::string_view op) {
    append_iw(buf_, x, 4);
    buf_.push_back(' ');
    append_iw(buf_, y, 4);
    buf_.append(op);
    end();
  }
  // head + I4 + tail, e.g. ("0 ", 500, " l").
  void num_line(std::string_view head, int v, std::string_view tail) {
    buf_.append(head);
    append_iw(buf_, v, 4);
    buf_.append(tail);
    end();
  }
  // head + "(" + escaped text + ") show".
  void show(std::string_view head, std::string_view text) {
    buf_.append(head);
    buf_.push_back('(');
    append_ps_string(buf_, text);
    buf_.append(") show");
    end();
  }
  // Texts at a point: "I4 I4 m (text) show", "I4" + y + " m (text) show"
  // with a fixed y, and head + "I4 m (text) show" with a fixed x.
  void show_xy(int x, int y, std::string_view text) {
    append_iw(buf_, x, 4);
    buf_.push_back(' ');
    show_y("", y, text);
  }
  void show_x(int x, std::string_view y, std::string_view text) {
    append_iw(buf_, x, 4);
    buf_.append(y);
    show(" m ", text);
  }
  void show_y(std::string_view head, int y, std::string_view text) {
    buf_.append(head);
    append_iw(buf_, y, 4);
    show(" m ", text);
  }
  // One item-by-item line (a leading blank, numbers preceded by a blank),
  // never wrapped: a wrapped comment would feed bare words to the printer.
  template <typename... T>
  void items(const T&... v) {
    items_.str(std::string());
    {
      ItemLine l(items_, false);
      (add_item(l, v), ...);
    }
    buf_.append(items_.str());
    end_block();
  }

  // The text written and not yet handed to the sink.
  const std::string& buffer() const noexcept { return buf_; }
  std::string take() { std::string s; s.swap(buf_); return s; }
  // Hands everything buffered to the sink.
  void flush() {
    if (sink_ && !buf_.empty()) {
      sink_->write(buf_);
      buf_.clear();
    }
  }

 private:
  static constexpr std::size_t kBlock = 1 << 20;
  void end() {
    buf_.push_back('\n');
    end_block();
  }
  void end_block() {
    if (sink_ && buf_.size() >= kBlock) flush();
  }
  template <typename T>
  static void add_item(ItemLine& l, const T& v) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>)
      l.text(std::string_view(v));
    else
      l.num(v);
  }
  std::string buf_;
  OutFile* sink_ = nullptr;
  std::ostringstream items_;
};

}  // namespace kx
