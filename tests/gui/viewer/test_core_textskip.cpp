// Passing untouched lines of a text file in one go gives what the line by
// line walk of the save gives: the same stopping place, records counted and
// last-newline state, over blank, whitespace-only, CRLF and empty lines,
// lines across the 16-byte steps and a last line without a newline.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "viewer/core/filesaver.hpp"

namespace {

struct Walk {
  std::size_t stop;
  std::int64_t passed;
  bool endsWithNl;
};

// The plain walk: one line at a time, a line blank when it holds only
// blanks, tabs and carriage returns.
Walk LineByLine(std::string_view text, std::size_t from, std::int64_t records, bool endsWithNl) {
  std::size_t p = from;
  std::int64_t passed = 0;
  while (p < text.size() && passed < records) {
    const std::size_t nl = text.find('\n', p);
    const std::size_t stop = nl == std::string_view::npos ? text.size() : nl;
    const std::string_view body = text.substr(p, stop - p);
    endsWithNl = nl != std::string_view::npos;
    if (body.find_first_not_of(" \t\r") != std::string_view::npos) ++passed;
    p = nl == std::string_view::npos ? text.size() : nl + 1;
  }
  return {p, passed, endsWithNl};
}

TEST(TextSkip, MatchesTheLineByLineWalk) {
  std::mt19937 rng(12345);
  const std::string_view pieces[] = {"-70.123456\t41.5\t-12.3", " ", "\t", "\r", "", "7", "1.5,2.5,3.5", "   x"};
  for (int round = 0; round < 400; ++round) {
    std::string text;
    const int lines = static_cast<int>(rng() % 60);
    for (int l = 0; l < lines; ++l) {
      const int parts = static_cast<int>(rng() % 3);
      for (int k = 0; k < parts; ++k) text += pieces[rng() % std::size(pieces)];
      if (rng() % 4 == 0) text += '\r';
      text += '\n';
    }
    if (rng() % 2) text += pieces[rng() % std::size(pieces)];  // maybe a last line without a newline
    for (int trial = 0; trial < 6; ++trial) {
      // Start at some line's start.
      std::size_t from = 0;
      for (int skip = static_cast<int>(rng() % 8); skip > 0 && from < text.size(); --skip) {
        const std::size_t nl = text.find('\n', from);
        from = nl == std::string::npos ? text.size() : nl + 1;
      }
      const std::int64_t records =
          trial == 0 ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(rng() % 40) + 1;
      const Walk want = LineByLine(text, from, records, true);
      std::int64_t passed = 7;
      bool endsWithNl = true;
      const char* stop = kv::SkipTextRecords(text.data() + from, text.data() + text.size(), records, passed, endsWithNl);
      SCOPED_TRACE(testing::Message() << "round " << round << " from " << from << " records " << records);
      EXPECT_EQ(static_cast<std::size_t>(stop - text.data()), want.stop);
      EXPECT_EQ(passed - 7, want.passed);
      EXPECT_EQ(endsWithNl, want.endsWithNl);
    }
  }
}

}  // namespace
