// Grid re-format: reads one GRD98 grid and writes it again as the output
// header and option words of the command line describe it (GRD98, ASCII
// Raster or Delimited XYZ), converting precision and number type, thinning
// to coarser cells and changing byte order. Grid design calls it on the
// GRD98 grid it made when another layout was asked for.
#pragma once

#include <cstdint>

#include "grid/grd98.hpp"
#include "grid/regrid_args.hpp"

namespace kx::grid {

// Largest row the translator takes, in cells.
constexpr std::int32_t kMaxRowCells = 150001;

struct InputGrid {
  Grd98Header header;
  ByteOrder order = ByteOrder::big;
  std::int64_t file_size = 0;
};

// Reads and checks the input header of run.pathi + run.filei; stops with an
// ERROR line when the file cannot be opened or read, is not GRD98, or its
// header cannot describe the file.
InputGrid get_header(ToolContext& ctx, const RegridRun& run);

// Re-formats run.pathi + run.filei into run.patho + run.fileo; returns after
// the last row (the caller ends the run), stops with an ERROR line on failure.
void reformat_grid(ToolContext& ctx, RegridRun& run);

}  // namespace kx::grid
