// Drawing the coastline on the map bitmap: the core walk (coastdraw.hpp)
// replayed with one QPainter, a 1-pixel solid grey ($808080) copying pen and
// one polyline per run of lines.
#pragma once

#include <QImage>

#include <string>

#include "common/core/mapgeometry.hpp"

namespace kg {

// Draws `file` at resolution `divisor` for the view laid out in `geo` on
// MapBitmap. An empty file name draws nothing; a failure beeps and shows
// "draw_coast " with its message, and the redraw goes on. No other painter
// may be open on MapBitmap meanwhile (end a Canvas on it first). Positions
// stay in doubles, so points far outside a deep zoom do not overflow.
void draw_coast(const MapGeometry& geo, QImage& MapBitmap, const std::string& file, int divisor);

}  // namespace kg
