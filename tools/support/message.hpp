// The message line protocol. Every message a tool shows a person, and every
// question it asks, is one line on standard output made of text "^" title "^"
// kind; questions read one answer line from standard input.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tool.hpp"

namespace kx {

// Answers are fixed 48-character fields, blank-padded.
constexpr std::size_t kAnswerLen = 48;

class Answer {
 public:
  Answer() : s_(kAnswerLen, ' ') {}
  explicit Answer(std::string_view v) { set(v); }
  void set(std::string_view v) { s_.assign(v.substr(0, kAnswerLen)); s_.resize(kAnswerLen, ' '); }
  const std::string& str() const noexcept { return s_; }
  // The answer without trailing blanks.
  std::string_view trimmed() const noexcept;
  // Compares as a 48-character blank-padded word, case-sensitively.
  bool is(std::string_view word) const noexcept;

 private:
  std::string s_;
};

// Writes one message line of the given kind and, for the kinds that ask,
// reads the answer. Kinds are compared as blank-padded words: PROGRESS,
// STATUS, HEADER, DIAGNOSTIC, ERROR, END, INPUT, OKCANCEL, OKCANCELIGNORE, OK,
// YESNO, YESNOCANCEL. For INPUT the answer carries the proposal in. An
// unknown kind writes a fallback ERROR line and stops the tool. When standard
// input ends while an answer is awaited the tool writes an ERROR line and
// stops, since it cannot go on without one.
void mess_box(ToolContext& ctx, std::string_view text, std::string_view title, std::string_view kind,
              Answer& answer);

// The same for the one-way kinds, whose answer nobody reads.
void mess_box(ToolContext& ctx, std::string_view text, std::string_view title, std::string_view kind);

// Asks a question (INPUT or a question kind) like mess_box, but when standard
// input ends before an answer comes it writes nothing more and returns false,
// so the caller can treat the end of input as its own cancel.
bool ask(ToolContext& ctx, std::string_view text, std::string_view title, std::string_view kind, Answer& answer);

// Writes an ERROR message line and stops the tool.
[[noreturn]] void fail(ToolContext& ctx, std::string_view text, std::string_view title);

}  // namespace kx
