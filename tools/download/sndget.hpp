// kx_sndget: downloads the hydrographic surveys of a search as HYD93 text,
// MGD77 text, B93 records or XYZ.
#pragma once

#include "support/tool.hpp"

namespace kx {

void sndget(ToolContext& ctx);

}  // namespace kx
