// Helpers shared by the fuzz targets: run a tool body on given input files
// with no answers on standard input, so every question ends the run.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "support/tool.hpp"

namespace kxfuzz {

// A per-process scratch directory, made once and removed when the process
// exits; files in it are overwritten by each input.
inline const std::string& scratch() {
  // The name lives in a plain array, which outlasts the exit handlers.
  static char tmpl[] = "/tmp/korvan-fuzz-XXXXXX";
  static std::string dir = [] {
    const char* d = ::mkdtemp(tmpl);
    if (d) std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(tmpl, ec);
    });
    return d ? std::string(d) + "/" : std::string("/tmp/");
  }();
  return dir;
}

inline std::string put(const std::string& name, const unsigned char* data, std::size_t size) {
  std::string path = scratch() + name;
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

}  // namespace kxfuzz

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace kxfuzz {

// The input split at its first NUL byte: the bytes before it and after it
// (the second part is empty when there is no NUL).
inline std::pair<std::string_view, std::string_view> split_at_nul(const unsigned char* data, std::size_t size) {
  std::string_view all(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = all.find('\0');
  if (cut == std::string_view::npos) return {all, {}};
  return {all.substr(0, cut), all.substr(cut + 1)};
}

// The input split in two binary parts: a 4-byte little-endian length, then
// the first part (as long as that length allows), then the second part.
inline std::pair<std::string_view, std::string_view> split_by_length(const unsigned char* data, std::size_t size) {
  if (size < 4) return {{}, {}};
  const std::size_t len = static_cast<std::size_t>(data[0]) | static_cast<std::size_t>(data[1]) << 8 |
                          static_cast<std::size_t>(data[2]) << 16 | static_cast<std::size_t>(data[3]) << 24;
  std::string_view rest(reinterpret_cast<const char*>(data + 4), size - 4);
  const std::size_t cut = len < rest.size() ? len : rest.size();
  return {rest.substr(0, cut), rest.substr(cut)};
}
inline std::string join_by_length(std::string_view a, std::string_view b) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = static_cast<char>((a.size() >> (8 * i)) & 0xff);
  return out.append(a).append(b);
}

inline std::string put(const std::string& name, std::string_view bytes) {
  return put(name, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// Runs a tool body in-process with the arguments, an empty standard input
// (every question ends the run) and a fixed date; returns what it printed.
inline std::string run_body(const std::function<void(kx::ToolContext&)>& body, std::vector<std::string> args,
                            const std::string& cfgdir = "") {
  std::istringstream in;
  std::ostringstream out;
  kx::ToolContext ctx(std::move(args), in, out, [] { return 20240115; });
  ctx.cfgdir = cfgdir;
  kx::run_in_context(ctx, body);
  // KXFUZZ_ECHO=1 shows what each run printed (to check the seeds reach the
  // end of a good run).
  static const bool echo = std::getenv("KXFUZZ_ECHO") != nullptr;
  if (echo) std::fprintf(stderr, "%s", out.str().c_str());
  return out.str();
}

// Bytes of a file written by a fixture writer (for the seeds).
inline std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace kxfuzz
