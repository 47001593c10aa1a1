// The map view and canvas shared by the drawing commands, and the text of
// the points they return. Positions become canvas pixels as
//   x = width * (lon - left) / (right - left)
//   y = height - height * (lat - bot) / (top - bot)
// in double precision, each written "%8.2f" in C-locale digits.
#pragma once

#include <string>

namespace kx::tcl {

struct View {
  double top = 0, bot = 0, left = 0, right = 0;
  int width = 0, height = 0;
  // A view whose right edge is above 180 keeps longitudes in 0..360: a
  // negative longitude is taken plus 360 there.
  bool east360() const noexcept { return right > 180.0; }
};

// A view with a width and a height of its own and finite edges; any other
// would give infinite or undefined canvas positions.
bool view_ok(const View& v) noexcept;
inline constexpr const char* kBadView =
    "Bad view: top must differ from bot and left from right, all finite";

// Appends the canvas position of (lat, lon) as "x y".
void append_xy(std::string& out, const View& v, double lat, double lon);
// Appends open + "x y" + close, e.g. "{{" x y "} ".
void append_point(std::string& out, const View& v, double lat, double lon, const char* open, const char* close);

// The 180-degree break between the previous point and the current one.
void append_check360(std::string& out, const View& v, double lat, double lon, double oldlat, double oldlon);

// The pen rule of a parameter code under a search TYPE letter.
void raise_pen(char sctype, char invcode, int& currindex, int bestindex) noexcept;

}  // namespace kx::tcl
