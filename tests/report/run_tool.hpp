// Runs a tool body in-process with string streams, or its binary, and splits
// what it printed into message lines and plain lines.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures.hpp"
#include "support/tool.hpp"

namespace kxtest {

inline kxfix::ToolRun run_in_process(const std::function<void(kx::ToolContext&)>& body,
                                     const std::vector<std::string>& args) {
  std::istringstream in;
  std::ostringstream out;
  kx::ToolContext ctx(args, in, out);
  kx::run_in_context(ctx, body);
  return kxfix::split_output(out.str());
}

}  // namespace kxtest
