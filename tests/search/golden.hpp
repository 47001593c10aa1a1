// Comparison of a search's written files with the expected files in golden/.
// The run's date (a binary takes today's) stands as @DATE@ and @SLASHDATE@ in
// them; KX_DUMP_GOLDEN=dir/ writes what the run gave, for review.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "fixtures.hpp"
#include "support/tool.hpp"

namespace kxtest {

inline std::string golden(const std::string& name) { return kxfix::read_file(std::string(KX_GOLDEN_DIR) + name); }

inline std::string undate(std::string t) {
  const int d = kx::system_today();
  char slash[16];
  std::snprintf(slash, sizeof slash, "%04d/%02d/%02d", d / 10000, (d / 100) % 100, d % 100);
  for (auto [from, to] : {std::pair<std::string, std::string>{std::to_string(d), "@DATE@"}, {slash, "@SLASHDATE@"}})
    for (std::size_t at; (at = t.find(from)) != std::string::npos;) t.replace(at, from.size(), to);
  return t;
}

// Compares the Search Results, listing, summary and standard output texts
// with golden/name.mgn, .lsl, .lss and .out.
inline void expect_golden(const std::string& mgn_in, const std::string& lsl_in, const std::string& lss_in,
                          const std::string& out_in, const std::string& name) {
  const std::string mgn = undate(mgn_in), lsl = undate(lsl_in), lss = undate(lss_in), out = undate(out_in);
  if (const char* dump = std::getenv("KX_DUMP_GOLDEN")) {
    kxfix::write_file(std::string(dump) + name + ".mgn", mgn);
    kxfix::write_file(std::string(dump) + name + ".lsl", lsl);
    kxfix::write_file(std::string(dump) + name + ".lss", lss);
    kxfix::write_file(std::string(dump) + name + ".out", out);
  }
  EXPECT_EQ(mgn, golden(name + ".mgn"));
  EXPECT_EQ(lsl, golden(name + ".lsl"));
  EXPECT_EQ(lss, golden(name + ".lss"));
  EXPECT_EQ(out, golden(name + ".out"));
}

}  // namespace kxtest
