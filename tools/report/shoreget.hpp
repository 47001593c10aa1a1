// kx_shoreget: writes the coastline points of one resolution that lie inside
// a polygon given on the command line, as VCT00 or ungenerate text.
#pragma once

#include "support/tool.hpp"

namespace kx {

// The whole run; stops by throwing Stop after its last message line.
void shoreget(ToolContext& ctx);

}  // namespace kx
