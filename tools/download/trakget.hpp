// kx_trakget: downloads the marine trackline surveys of a search as MGD77,
// HYD93, B93 or XYZ, optionally turning travel times into Carter depths.
#pragma once

#include "support/tool.hpp"

namespace kx {

void trakget(ToolContext& ctx);

}  // namespace kx
