// The grid translator's bearings: its positional arguments, the environment
// block, the output header built from the arguments, the derived output
// values (edges, swap flag, empty-cell values), the banner, the trace and the
// mode choice.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "grid/grd98.hpp"
#include "support/tool.hpp"

namespace kx::grid {

struct RegridRun {
  // Environment.
  std::string platform = "unix";
  std::string native_word;  // 14 characters: from argument 1, traced only
  std::string sep = "/";
  // Paths with "/" appended; files as given (blank-trimmed).
  std::string pathi, filei, patho, fileo, pathinv, pathcd, pathcd_saved, cfgdir;
  Grd98Header out;  // the output header from the command line
  // Option words, 16 characters each.
  std::string dataFormat, byteOrder, headerStyle, emptyCells, recordDelimiter, dataExtent;
  std::vector<std::string> dbases;  // 6 characters each, blank-trimmed
  bool design = false;              // "template" input: grid design
  bool trace = false;

  // Derived from the output header.
  std::int32_t outlatdeg2 = 0, outlatmin2 = 0, outlondeg2 = 0, outlonmin2 = 0;
  bool passes180 = false;
  int cellsize = 0;
  bool out_swap = false;              // the output's order differs from the host's
  ByteOrder out_order = ByteOrder::big;  // the order the output is written in
  std::int32_t outNaN = 0;
  std::int32_t outNaN_i2bo = 0, outNaN_i4bo = 0;  // trace values only
  bool local_datum = false;
};

// The host's own byte-order word: "boLITTLEENDIAN" or "boBIGENDIAN   ".
std::string host_order_word();

// Reads the command line into run (writing the two plain lines of the
// argument reader); stops with an ERROR line when there is no argument, an
// argument is longer than its field or an integer argument is not a number.
void get_args(ToolContext& ctx, RegridRun& run);

// Computes the derived output values.
void derive_output(RegridRun& run);

// Writes the start-up trace (when on).
void trace_start(ToolContext& ctx, const RegridRun& run);

// The banner lines of the translator.
void regrid_banner(ToolContext& ctx);

// The whole translator run.
void regrid_main(ToolContext& ctx);

}  // namespace kx::grid
