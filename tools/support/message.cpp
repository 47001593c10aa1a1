/*
 * Implements the message protocol over the context's streams. classify sorts a kind word into
 * one-way, header, input, question or unknown, and mess_box acts on that class. One-way kinds
 * write the line and answer OK. HEADER only flushes. Asking kinds go through put_question, which
 * writes the line and reads the reply. Unknown kinds write a fallback error line and throw Stop.
 * ask shares put_question but reports the end of input as false.
 */
#include "message.hpp"

#include <istream>
#include <ostream>

#include "fields.hpp"
#include "scan.hpp"

namespace kx {

std::string_view Answer::trimmed() const noexcept { return trim_right(s_); }

bool Answer::is(std::string_view word) const noexcept { return padded_equal(s_, word); }

namespace {

enum class Kind { oneway, header, input, question, unknown };

Kind classify(std::string_view kind) {
  static constexpr std::string_view oneway[] = {"PROGRESS", "STATUS"};
  static constexpr std::string_view oneway2[] = {"DIAGNOSTIC", "ERROR", "END"};
  static constexpr std::string_view questions[] = {"OKCANCEL", "OKCANCELIGNORE", "OK", "YESNO",
                                                   "YESNOCANCEL"};
  for (auto w : oneway)
    if (padded_equal(kind, w)) return Kind::oneway;
  if (padded_equal(kind, "HEADER")) return Kind::header;
  for (auto w : oneway2)
    if (padded_equal(kind, w)) return Kind::oneway;
  if (padded_equal(kind, "INPUT")) return Kind::input;
  for (auto w : questions)
    if (padded_equal(kind, w)) return Kind::question;
  return Kind::unknown;
}

// Writes a question line (INPUT shows the proposed answer in brackets) and
// reads the reply; false when standard input has ended.
bool put_question(ToolContext& ctx, std::string_view text, std::string_view title, std::string_view kind,
                  bool input, Answer& answer) {
  std::ostream& out = ctx.out;
  out << text;
  // The answer's current contents, without trailing blanks, are shown as the proposal before the
  // reply overwrites them.
  if (input) out << '[' << answer.trimmed() << ']';
  out << '^' << title << '^' << kind << '\n';
  out.flush();
  std::string line;
  if (!read_line(ctx.in, line)) return false;
  // set keeps at most 48 characters and pads the rest with blanks.
  answer.set(line);
  return true;
}

}  // namespace

void mess_box(ToolContext& ctx, std::string_view text, std::string_view title, std::string_view kind,
              Answer& answer) {
  std::ostream& out = ctx.out;
  switch (classify(kind)) {
    case Kind::oneway:
      out << text << '^' << title << '^' << kind << '\n';
      out.flush();
      answer.set("OK");
      return;
    case Kind::header:
      out.flush();
      answer.set("OK");
      return;
    case Kind::input:
    case Kind::question:
      // classify runs again here because the input and question cases share this branch.
      if (!put_question(ctx, text, title, kind, classify(kind) == Kind::input, answer)) {
        out << "No answer received: input ended^" << title << "^ERROR\n";
        out.flush();
        throw Stop{};
      }
      return;
    case Kind::unknown:
      out << kind << " Not Enabled in Rastwellslator Program!^CONTACT QRSC!^ERROR\n";
      out.flush();
      throw Stop{};
  }
}

bool ask(ToolContext& ctx, std::string_view text, std::string_view title, std::string_view kind, Answer& answer) {
  const Kind k = classify(kind);
  // Only the asking kinds bypass mess_box, so only they turn the end of input into false. Other
  // kinds can still throw Stop through mess_box.
  if (k == Kind::input || k == Kind::question) return put_question(ctx, text, title, kind, k == Kind::input, answer);
  mess_box(ctx, text, title, kind, answer);
  return true;
}

void mess_box(ToolContext& ctx, std::string_view text, std::string_view title, std::string_view kind) {
  Answer a;
  mess_box(ctx, text, title, kind, a);
}

void fail(ToolContext& ctx, std::string_view text, std::string_view title) {
  mess_box(ctx, text, title, "ERROR");
  // mess_box returns normally for ERROR, since it is a one-way kind, so this throw is what stops
  // the tool.
  throw Stop{};
}

}  // namespace kx
