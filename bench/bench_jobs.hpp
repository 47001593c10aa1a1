// The benchmark programs' side of scripts/bench. Each bench_* program is
// called as `bench_xxx DATA_DIR`: it writes its large inputs under DATA_DIR
// once (a stamp file marks them complete, so later runs reuse them) and then
// prints its jobs, one bash line each, which scripts/bench evaluates. The
// script times every job's command and its reference (medians of several
// runs, peak memory from the kernel's figure for the child) and prints the
// table; the programs themselves time nothing.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kxbench {

struct Job {
  std::string name;               // job column of the table
  std::string input;              // input size column
  std::vector<std::string> ours;  // the command timed; a name without "/" is a program of the build's bin/
  std::string stdin_path = "/dev/null";
  std::vector<std::string> outputs;  // files the command must write (removed before each run)
  // The reference: "read" (a sequential read of the files in ref), "readwrite"
  // (reading them plus writing as many bytes as the outputs hold), "command"
  // (ref is a command line, writing ref_outputs) or "" (none).
  std::string ref_kind;
  std::vector<std::string> ref;
  std::vector<std::string> ref_outputs;
  std::string note;  // shown after the table row, e.g. what the reference is
  // "UNIT=N" to report the time per unit ("cells=N": ns per cell), or
  // "bytes" to report the output size.
  std::string per;
};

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

inline void print_job(const Job& j) {
  std::string line = "job=" + shell_word(j.name) + "; input=" + shell_word(j.input) + "; ours=" + shell_array(j.ours) +
                     "; ours_in=" + shell_word(j.stdin_path) + "; outs=" + shell_array(j.outputs) +
                     "; ref_kind=" + shell_word(j.ref_kind) + "; ref=" + shell_array(j.ref) +
                     "; ref_outs=" + shell_array(j.ref_outputs) + "; note=" + shell_word(j.note) +
                     "; per=" + shell_word(j.per) + "; run_job\n";
  std::fputs(line.c_str(), stdout);
}

// Writes the inputs under dir unless its stamp says they are complete; the
// stamp is written last, so an interrupted run starts over.
inline void ensure_data(const std::string& dir, const std::function<void()>& write) {
  const std::string stamp = dir + ".complete";
  if (std::filesystem::exists(stamp)) return;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::fprintf(stderr, "writing benchmark inputs under %s\n", dir.c_str());
  write();
  std::FILE* f = std::fopen(stamp.c_str(), "w");
  if (f) std::fclose(f);
}

// DATA_DIR from the command line, "/"-terminated.
inline std::string data_dir(int argc, char** argv, const char* area) {
  std::string d = argc > 1 ? argv[1] : std::string("bench-data");
  if (d.back() != '/') d += '/';
  return d + area + "/";
}

}  // namespace kxbench
