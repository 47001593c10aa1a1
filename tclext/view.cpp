/*
 * Turns latitude and longitude into canvas text for the drawing commands, breaks polylines at the
 * 180-degree seam, and applies the pen rule of parameter codes.
 */
#include "view.hpp"

#include <cmath>

#include "support/format.hpp"

namespace kx::tcl {

bool view_ok(const View& v) noexcept {
  return std::isfinite(v.top) && std::isfinite(v.bot) && std::isfinite(v.left) && std::isfinite(v.right) &&
         v.top != v.bot && v.left != v.right;
}

void append_xy(std::string& out, const View& v, double lat, double lon) {
  const double w = v.width, h = v.height;
  const double x = w * (lon - v.left) / (v.right - v.left);
  // y grows downward: with bot 0, top 10 and height 100, a latitude of 2.5 gives y = 100 - 25 =
  // 75.
  const double y = h - h * (lat - v.bot) / (v.top - v.bot);
  append_cfixed(out, x, 8, 2);
  out.push_back(' ');
  append_cfixed(out, y, 8, 2);
}

void append_point(std::string& out, const View& v, double lat, double lon, const char* open, const char* close) {
  out.append(open);
  append_xy(out, v, lat, lon);
  out.append(close);
}

void append_check360(std::string& out, const View& v, double lat, double lon, double oldlat, double oldlon) {
  const double step = lon - oldlon;
  // With oldlon -179 and lon 179 the step is 358, so the line ends at lon -181 and a new line
  // starts at oldlon 181.
  if (step > 300.0) {
    append_point(out, v, lat, lon - 360.0, "{", "}} ");
    append_point(out, v, oldlat, oldlon + 360.0, "{{", "} ");
  } else if (step < -300.0) {
    append_point(out, v, lat, lon + 360.0, "{", "}} ");
    append_point(out, v, oldlat, oldlon - 360.0, "{{", "} ");
  }
}

void raise_pen(char s, char c, int& currindex, int bestindex) noexcept {
  int pen = -1;
  switch (c) {
    case '1': if (s != 'D' && s != 'O') pen = bestindex; break;
    case '2': if (s != 'A' && s != 'O') pen = bestindex; break;
    case '3': if (s != 'O') pen = bestindex; break;
    case '4': if (s != 'D' && s != 'O') pen = 1; break;
    case '5': if (s != 'A' && s != 'O') pen = 1; break;
    case '6': if (s != 'O') pen = 1; break;
    case '7': if (s == 'I' || s == 'O') pen = bestindex; break;
    case '8': if (s == 'I' || s == 'O') pen = 1; break;
    default: break;
  }
  // The pen only ever rises: a code that gives no pen, or a lower one, leaves currindex unchanged.
  if (pen > currindex) currindex = pen;
}

}  // namespace kx::tcl
