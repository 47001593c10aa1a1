// The benchmark programs' side of scripts/bench. Each bench_* program is
// called as `bench_xxx DATA_DIR`: it writes its inputs under DATA_DIR once
// (a stamp file marks them complete, so later runs reuse them) and then
// prints its jobs, one bash line each, which scripts/bench evaluates. The
// script times every job's command and its reference (medians of several
// runs, peak memory from the kernel's figure for the child) and prints the
// table; the programs themselves time nothing.
//
// A job runs the way a front end runs the tools: in a working directory
// beside its data (Job::dir), with every path relative to it. The tools cut
// paths at fixed field widths (96 characters for a directory, 48 for a file
// name), so absolute paths would fail wherever the checkout lies deep.
//
// KX_BENCH_SIZE=small makes every program write tiny inputs (under
// DATA_DIR/small/, apart from the full-size ones) for a quick run that
// checks that each job works; unset or "full" gives the benchmark sizes.
#pragma once

#include <unistd.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace kxbench {

struct Job {
  std::string name;               // job column of the table
  std::string input;              // input size column
  std::string dir;                // working directory of the command and its reference (absolute)
  std::vector<std::string> ours;  // the command timed; a name without "/" is a program of the build's bin/
  std::string stdin_path = "/dev/null";
  std::vector<std::string> outputs;  // files the command must write (removed before each run)
  // The reference: "read" (a sequential read of the files in ref), "readwrite"
  // (reading them plus writing as many bytes as the outputs hold), "command"
  // (ref is a command line, writing ref_outputs) or "" (none). A reference
  // command is judged as ours is: it must end well and write ref_outputs.
  std::string ref_kind;
  std::vector<std::string> ref;
  std::vector<std::string> ref_outputs;
  std::vector<std::string> ref_extras;  // other files the reference may write, removed after each run
  std::string note;  // shown after the table row, e.g. what the reference is
  // "UNIT=N" to report the time per unit ("cells=N": ns per cell), or
  // "bytes" to report the output size.
  std::string per;
};

// Whether KX_BENCH_SIZE asks for the small inputs; any other value than
// "small", "full" or none stops the program.
inline bool small_inputs() {
  const char* s = std::getenv("KX_BENCH_SIZE");
  if (!s || !*s || std::strcmp(s, "full") == 0) return false;
  if (std::strcmp(s, "small") == 0) return true;
  std::fprintf(stderr, "KX_BENCH_SIZE=%s: expected small or full\n", s);
  std::exit(2);
}

// The full size, or the small one under KX_BENCH_SIZE=small.
template <class T>
T sized(T full, T small) {
  return small_inputs() ? small : full;
}

// n with a comma between groups of three digits ("9,999,999").
inline std::string thousands(std::int64_t n) {
  std::string d = std::to_string(n < 0 ? -n : n), s;
  for (std::size_t i = 0; i < d.size(); ++i) {
    if (i > 0 && (d.size() - i) % 3 == 0) s += ',';
    s += d[i];
  }
  return n < 0 ? "-" + s : s;
}

// A byte count in MB: whole from 10 MB up, else with one decimal.
inline std::string megabytes(std::int64_t bytes) {
  char b[32];
  std::snprintf(b, sizeof b, bytes >= 10000000 ? "%.0f MB" : "%.1f MB", static_cast<double>(bytes) / 1e6);
  return b;
}

// A bash word: the text in single quotes.
inline std::string shell_word(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'')
      q += "'\\''";
    else
      q += c;
  }
  return q + "'";
}

inline std::string shell_array(const std::vector<std::string>& v) {
  std::string a = "(";
  for (const auto& s : v) a += " " + shell_word(s);
  return a + " )";
}

// Stops the program when a job would hand a tool an absolute path: every
// path of a job is relative to its directory (the program run, words[0],
// may be anything).
inline void check_relative(const Job& j, const std::vector<std::string>& words, std::size_t first) {
  for (std::size_t i = first; i < words.size(); ++i)
    if (!words[i].empty() && words[i][0] == '/') {
      std::fprintf(stderr, "job %s: %s is absolute; give it relative to %s\n", j.name.c_str(), words[i].c_str(),
                   j.dir.c_str());
      std::exit(1);
    }
}

inline void print_job(const Job& j) {
  if (j.dir.empty() || j.dir[0] != '/') {
    std::fprintf(stderr, "job %s: no absolute working directory\n", j.name.c_str());
    std::exit(1);
  }
  check_relative(j, j.ours, 1);
  check_relative(j, j.outputs, 0);
  if (j.ref_kind == "command") check_relative(j, j.ref, 1);
  else check_relative(j, j.ref, 0);
  check_relative(j, j.ref_outputs, 0);
  check_relative(j, j.ref_extras, 0);
  std::string line = "job=" + shell_word(j.name) + "; input=" + shell_word(j.input) + "; cwd=" + shell_word(j.dir) +
                     "; ours=" + shell_array(j.ours) + "; ours_in=" + shell_word(j.stdin_path) +
                     "; outs=" + shell_array(j.outputs) + "; ref_kind=" + shell_word(j.ref_kind) +
                     "; ref=" + shell_array(j.ref) + "; ref_outs=" + shell_array(j.ref_outputs) +
                     "; ref_extras=" + shell_array(j.ref_extras) + "; note=" + shell_word(j.note) +
                     "; per=" + shell_word(j.per) + "; run_job\n";
  std::fputs(line.c_str(), stdout);
}

// The inputs' layout: raised whenever the writers change what or where
// they write, so that inputs of an older layout are written again.
inline constexpr const char* kDataLayout = "relative-2";

// Makes dir the working directory and writes the inputs there, unless the
// stamp in dir says they are complete in the current layout; the stamp is
// written last, so an interrupted run starts over. The writer names its
// files relative to dir (volume mounts in korvan.cfg files too), so the
// inputs work wherever dir lies. The working directory stays dir.
inline void ensure_data(const std::string& dir, const std::function<void()>& write) {
  namespace fs = std::filesystem;
  const std::string stamp = dir + ".complete";
  std::string layout;
  if (std::ifstream in(stamp); in) std::getline(in, layout);
  const bool ready = layout == kDataLayout;
  if (!ready) {
    fs::remove(stamp);
    fs::remove_all(dir);
  }
  fs::create_directories(dir);
  if (::chdir(dir.c_str()) != 0) {
    std::fprintf(stderr, "cannot enter %s\n", dir.c_str());
    std::exit(1);
  }
  if (ready) return;
  std::fprintf(stderr, "writing benchmark inputs under %s\n", dir.c_str());
  write();
  std::ofstream(stamp) << kDataLayout << "\n";
}

// The directory of an area of inputs: DATA_DIR/AREA/ (DATA_DIR/small/AREA/
// for the small inputs), absolute and "/"-terminated.
inline std::string data_dir(int argc, char** argv, const std::string& area) {
  std::string d = std::filesystem::absolute(argc > 1 ? argv[1] : "bench-data").lexically_normal().string();
  if (d.back() != '/') d += '/';
  if (small_inputs()) d += "small/";
  return d + area + "/";
}

}  // namespace kxbench
