// Grid design: builds the output grid from the tiles of grid databases,
// block by block, converting, thinning, masking and merging their cells.
#pragma once

#include <cstdint>

#include "grid/inventory.hpp"
#include "grid/regrid_args.hpp"

namespace kx::grid {

// The block edges of one database in whole degrees and the row and column
// counts derived from them.
struct Blocks {
  std::int64_t N = 0, S = 0, W = 0, E = 0;
  std::int64_t rowsPerDeg = 0, colsPerDeg = 0, outrowsperblock = 0;
  std::int64_t rowstep = 0, colstep = 0;
  std::int64_t inprowsskipped = 0, inpcolsskipped = 0, inprowsleftover = 0, inpcolsleftover = 0;
  std::int64_t outrowsskipped = 0, outcolsskipped = 0;
};

Blocks block_edges(const RegridRun& run, const GridDatabase& db);

// Whether the output lattice lies on the database's tiles: cells whole
// multiples of the tiles' cells, whole cells per degree, and the corner a
// whole number of output cells from the blocks' north and west edges.
bool lattice_fits(const RegridRun& run, const GridDatabase& db, const Blocks& b);

// Runs the design; returns when the grid is complete (and re-formatted when
// another layout was asked), stops with an ERROR line on failure.
void design_grid(ToolContext& ctx, RegridRun& run);

}  // namespace kx::grid
