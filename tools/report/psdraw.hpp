// kx_psdraw: draws the tracks of a search's surveys as a PostScript plot
// file WORK/KEY/KEY.ps, one page per frame, each with its frame, graticule,
// coastline, titles and colour legend.
#pragma once

#include <cstdint>

#include "plot_geometry.hpp"
#include "support/tool.hpp"

namespace kx {

// The whole run; stops by throwing Stop after its last message line.
void psdraw(ToolContext& ctx);

// Draws the track of the survey at R (segment records from R+91, column
// code from digit `column` of each record's code) in the frame: a path that
// restarts at line starts, at points out of range and after 989 elements,
// and draws a jump of more than 350° of longitude to the copy of the point
// beyond the frame edge before moving on from the point itself.
void draw_track(PsWriter& w, const Frame& f, const Inventory& inv, std::int64_t R, int column);

}  // namespace kx
