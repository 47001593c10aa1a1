// Grid design: builds the output grid from the tiles of grid databases.
#pragma once

#include "grid/regrid_args.hpp"

namespace kx::grid {

void design_grid(ToolContext& ctx, RegridRun& run);

}  // namespace kx::grid
