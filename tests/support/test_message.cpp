/*
 * Tests how kx::mess_box, ask, fail, write_banner and Trace talk to a tool's host over the
 * context's streams. Each message is written as one line: the text, then '^', then the title, then
 * '^', then the kind. For kinds that ask, one reply line is then read from standard input into a
 * fixed-length, blank-padded Answer. Other kinds set the answer to OK and leave the input unread.
 * A kind written in lower case or with leading blanks, or a reply cut off by end of input, writes
 * an error line and throws kx::Stop; ask reports end of input to its caller instead.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "support/message.hpp"

namespace {

struct Case {
  const char* kind;
  const char* input;       // standard input before the call
  const char* proposal;    // answer field going in (INPUT)
  const char* line;        // expected output
  const char* answer;      // expected answer, trailing blanks dropped
  // When true the call must throw kx::Stop, and the answer is then not checked.
  bool stops;
  const char* left_over;   // what remains unread on standard input
};

// HEADER writes nothing, and trailing blanks on a kind are accepted. A reply loses its CR before
// the newline (YES\r\n gives YES). INPUT shows the proposal in brackets without its trailing
// blanks. A 55-digit reply comes back as its first 48 characters.
const Case kCases[] = {
    {"PROGRESS", "x\n", "", "t^T^PROGRESS\n", "OK", false, "x\n"},
    {"STATUS", "", "", "t^T^STATUS\n", "OK", false, ""},
    {"HEADER", "x\n", "", "", "OK", false, "x\n"},
    {"DIAGNOSTIC", "", "", "t^T^DIAGNOSTIC\n", "OK", false, ""},
    {"ERROR", "", "", "t^T^ERROR\n", "OK", false, ""},
    {"ERROR   ", "", "", "t^T^ERROR   \n", "OK", false, ""},
    {"END", "", "", "t^T^END\n", "OK", false, ""},
    {"OKCANCEL", "CANCEL\nnext\n", "", "t^T^OKCANCEL\n", "CANCEL", false, "next\n"},
    {"OKCANCELIGNORE", "IGNORE\n", "", "t^T^OKCANCELIGNORE\n", "IGNORE", false, ""},
    {"OK", "OK\n", "", "t^T^OK\n", "OK", false, ""},
    {"YESNO", "no\n", "", "t^T^YESNO\n", "no", false, ""},
    {"YESNOCANCEL", "YES\r\n", "", "t^T^YESNOCANCEL\n", "YES", false, ""},
    {"INPUT", "/mnt/cd\n", "/cdrom/  ", "t[/cdrom/]^T^INPUT\n", "/mnt/cd", false, ""},
    {"INPUT", "\n", "", "t[]^T^INPUT\n", "", false, ""},
    {"INPUT", "0123456789012345678901234567890123456789012345678901234\n", "x",
     "t[x]^T^INPUT\n", "012345678901234567890123456789012345678901234567", false, ""},
    {"  ERROR", "", "", "  ERROR Not Enabled in Rastwellslator Program!^CONTACT QRSC!^ERROR\n", "", true, ""},
    {"error", "", "", "error Not Enabled in Rastwellslator Program!^CONTACT QRSC!^ERROR\n", "", true, ""},
    {"OKCANCEL", "", "", "t^T^OKCANCEL\nNo answer received: input ended^T^ERROR\n", "", true, ""},
    {"INPUT", "", "/a/", "t[/a/]^T^INPUT\nNo answer received: input ended^T^ERROR\n", "", true, ""},
};

TEST(MessBox, EveryKind) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string("kind '") + c.kind + "' input '" + c.input + "'");
    std::istringstream in(c.input);
    std::ostringstream out;
    kx::ToolContext ctx({}, in, out);
    kx::Answer a(c.proposal);
    bool stopped = false;
    try {
      // Any Stop is caught here, so the output written before the throw can still be compared.
      kx::mess_box(ctx, "t", "T", c.kind, a);
    } catch (const kx::Stop&) {
      stopped = true;
    }
    EXPECT_EQ(out.str(), c.line);
    EXPECT_EQ(stopped, c.stops);
    if (!c.stops) {
      // Every call that returns leaves the answer at its full fixed length, padded with blanks.
      EXPECT_EQ(a.str().size(), kx::kAnswerLen);
      EXPECT_EQ(a.trimmed(), c.answer);
    }
    // The unread remainder shows how much input the call used: one line for asking kinds, none for
    // the others.
    std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(rest, c.left_over);
  }
}

// Matching is case-sensitive. Trailing blanks are ignored, but leading ones are not, and a longer
// word never matches its prefix.
TEST(MessBox, RepliesAreCaseSensitiveBlankPaddedWords) {
  kx::Answer a("ok");
  EXPECT_FALSE(a.is("OK"));
  a.set("OK");
  EXPECT_TRUE(a.is("OK"));
  EXPECT_TRUE(a.is("OK      "));
  EXPECT_FALSE(a.is(" OK"));
  EXPECT_FALSE(a.is("OKCANCEL"));
}

// run_in_context absorbs the Stop thrown by fail, so the third message is never written; '|' in a
// text passes through unchanged.
TEST(MessBox, TextWithBarsAndFailStops) {
  std::istringstream in;
  std::ostringstream out;
  kx::ToolContext ctx({}, in, out);
  kx::run_in_context(ctx, [](kx::ToolContext& c) {
    kx::mess_box(c, "line 1|line 2", "T", "STATUS");
    kx::fail(c, "SORRY, Unsuccessful Download", "DOWNLOAD");
    kx::mess_box(c, "never", "T", "END");
  });
  EXPECT_EQ(out.str(), "line 1|line 2^T^STATUS\nSORRY, Unsuccessful Download^DOWNLOAD^ERROR\n");
}

TEST(Banner, TwentyBlanksTitleEmptyLine) {
  std::istringstream in;
  std::ostringstream out;
  kx::ToolContext ctx({}, in, out);
  kx::write_banner(ctx, "KORVAN Trackline SEARCH program Version 4.1");
  EXPECT_EQ(out.str(), "                    KORVAN Trackline SEARCH program Version 4.1\n\n");
}

// A key of DEBUGT with trailing blanks sends the trace to the given stream, and lower-case debug
// leaves it off. DEBUG1 tries to create a file in the named directory and stays off when it
// cannot.
TEST(Trace, SelectedByKey) {
  std::istringstream in;
  std::ostringstream out;
  kx::Trace t;
  t.select_by_key("DEBUGT  ", "/nonexistent/", out);
  EXPECT_EQ(t.stream(), &out);
  t.select_by_key("debug", "/nonexistent/", out);
  EXPECT_FALSE(t.on());
  t.select_by_key("DEBUG1", "/nonexistent-dir/", out);
  EXPECT_FALSE(t.on());  // the trace file cannot be made there
}

}  // namespace

namespace {

// ask writes the same line as mess_box, but at end of input it returns false and leaves the answer
// as it was. Informing kinds return true with OK.
TEST(Ask, EndOfInputIsLeftToTheCaller) {
  struct {
    const char* kind;
    const char* input;
    bool answered;
    const char* line;
    const char* answer;
  } cases[] = {
      {"OKCANCEL", "", false, "t^T^OKCANCEL\n", "/p/"},  // answer untouched
      {"YESNOCANCEL", "NO\n", true, "t^T^YESNOCANCEL\n", "NO"},
      {"INPUT", "", false, "t[/p/]^T^INPUT\n", "/p/"},
      {"PROGRESS", "", true, "t^T^PROGRESS\n", "OK"},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.input);
    std::ostringstream out;
    kx::ToolContext ctx({}, in, out);
    kx::Answer a("/p/");
    EXPECT_EQ(kx::ask(ctx, "t", "T", c.kind, a), c.answered) << c.kind;
    EXPECT_EQ(out.str(), c.line);
    EXPECT_EQ(a.trimmed(), c.answer);
  }
}

}  // namespace
