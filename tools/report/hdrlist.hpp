// kx_hdrlist: lists the documentation headers of a search's surveys with
// their labels, writes them to the search's header file, or both.
#pragma once

#include "support/tool.hpp"

namespace kx {

// The whole run; stops by throwing Stop after its last message line.
void hdrlist(ToolContext& ctx);

}  // namespace kx
