// The frame every command-line tool runs in: its arguments, one input and one
// output stream, a clock, and the stop that ends a run. A tool's logic takes a
// ToolContext so tests run it in-process with string streams and a fixed date.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

// Today's date as yyyymmdd, from the system clock (local time).
int system_today();

// Ends a tool's run. Thrown once the tool's last line is written; the thin
// main catches it and exits with status 0, which every stop of a tool gives.
struct Stop {};

// Where a tool's trace goes: nowhere, standard output, or its own file.
class Trace {
 public:
  bool on() const noexcept { return os_ != nullptr; }
  std::ostream* stream() const noexcept { return os_; }
  void to_stream(std::ostream& os) { file_.reset(); os_ = &os; }
  // Opens (creating or replacing) a trace file; false when it cannot be made.
  bool to_file(const std::string& path);
  void off() { file_.reset(); os_ = nullptr; }

  // The searches', downloads' and plotters' rule: a key beginning with
  // "DEBUGT" traces to standard output, any other key beginning with "DEBUG"
  // to work + key + ".chk"; other keys trace nothing.
  void select_by_key(std::string_view key, std::string_view work, std::ostream& out);

 private:
  std::unique_ptr<std::ostream> file_;
  std::ostream* os_ = nullptr;
};

struct ToolContext {
  ToolContext(std::vector<std::string> a, std::istream& i, std::ostream& o,
              std::function<int()> clock = system_today)
      : args(std::move(a)), in(i), out(o), today(std::move(clock)) {}

  std::vector<std::string> args;  // the positional arguments, program name excluded
  std::istream& in;               // answers from the front end
  std::ostream& out;              // banner, echoes, listings and message lines
  std::function<int()> today;     // yyyymmdd
  std::string cfgdir;             // configuration directory (where korvan.cfg is), blank-trimmed
  Trace trace;
};

// Writes the banner: 20 blanks and the title, then an empty line.
void write_banner(ToolContext& ctx, std::string_view title);

// Runs a tool body with the process's streams and arguments; returns the exit
// status (always 0 once the tool has started: its last message line tells how
// it ended). An exception that escapes the body becomes an ERROR line.
int run_tool(int argc, char** argv, const std::function<void(ToolContext&)>& body);

// Runs a tool body in-process on the given context, catching the stop; used by
// tests and by run_tool.
void run_in_context(ToolContext& ctx, const std::function<void(ToolContext&)>& body);

}  // namespace kx
