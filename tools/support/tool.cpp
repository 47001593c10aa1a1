/*
 * Provides the shared frame the tools run in: the system date, the choice of trace destination,
 * the banner, and the wrappers that run a tool body. run_tool collects the arguments after the
 * program name, binds a context to standard input and output, and hands it to run_in_context.
 * run_in_context ends quietly on a Stop and turns any other exception into an ERROR message line.
 */
#include "tool.hpp"

#include <ctime>
#include <exception>
#include <fstream>
#include <iostream>

#include "fields.hpp"
#include "message.hpp"

namespace kx {

int system_today() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // tm_year counts from 1900 and tm_mon from 0, hence the corrections.
  return (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
}

bool Trace::to_file(const std::string& path) {
  auto f = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc);
  // file_ and os_ change only on success, so a failed open keeps the previous destination.
  if (!*f) return false;
  file_ = std::move(f);
  os_ = file_.get();
  return true;
}

void Trace::select_by_key(std::string_view key, std::string_view work, std::ostream& out) {
  // "DEBUGT" must be tested first, since it also begins with "DEBUG".
  if (starts_with(key, "DEBUGT")) {
    to_stream(out);
  } else if (starts_with(key, "DEBUG")) {
    // A trace file that cannot be made turns tracing off instead of failing the tool.
    if (!to_file(join_trimmed({work, key, ".chk"}))) off();
  } else {
    off();
  }
}

void write_banner(ToolContext& ctx, std::string_view title) {
  ctx.out << std::string(20, ' ') << title << "\n\n";
  ctx.out.flush();
}

void run_in_context(ToolContext& ctx, const std::function<void(ToolContext&)>& body) {
  try {
    body(ctx);
  } catch (const Stop&) {
  } catch (const std::bad_alloc&) {
    ctx.out << "Out of memory^PROGRAM ERROR^ERROR\n";
  } catch (const std::exception& e) {
    ctx.out << e.what() << "^PROGRAM ERROR^ERROR\n";
  }
  ctx.out.flush();
}

int run_tool(int argc, char** argv, const std::function<void(ToolContext&)>& body) {
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  ToolContext ctx(std::move(args), std::cin, std::cout);
  run_in_context(ctx, body);
  return 0;
}

}  // namespace kx
