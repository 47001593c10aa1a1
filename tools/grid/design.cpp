#include "design.hpp"

#include "support/message.hpp"

namespace kx::grid {

void design_grid(ToolContext& ctx, RegridRun&) { fail(ctx, "Grid design not available", "KORVAN PROGRAM ERROR!"); }

}  // namespace kx::grid
