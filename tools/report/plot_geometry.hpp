// Plot geometry of the track plotter: the plot limits of a search, the frame
// of a page with its two projections, the graticule with labels and ticks,
// the legend under the frame and the test whether a survey's track enters the
// limits. Reals are single precision, as the plotter computes; integer plot
// units are truncated toward zero. One unit is half a point; the plot square
// is 1000 units with margins of 60.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "plot_writer.hpp"
#include "search/inventory.hpp"
#include "search/inventory12.hpp"
#include "search/results.hpp"

namespace kx {

// Degrees to radians in single precision (pi/180 rounded to float).
inline constexpr float kDegToRad = 0.017453292f;
// The constant of the Mercator formula (pi/4 to four decimals).
inline constexpr float kMercatorQuarter = 0.7854f;

// A box of plot limits in degrees with its flag: 'y' when it crosses 180°
// and its longitudes are kept in 0..360, 'n' otherwise, ' ' not set.
struct PlotLimits {
  float top = -99, bottom = 99, left = 999, right = -999;
  char flag = ' ';
};

// Limits a frame can be drawn for: finite, latitudes within -90..90 with the
// top not below the bottom, longitudes within -540..540 (a box across 180
// runs past 180).
bool plot_limits_ok(const PlotLimits& l) noexcept;

// The box a frame is drawn for: a zero extent is widened by one degree on
// each side (latitudes kept in -90..90), so every frame has a height and a
// width; a right edge beyond 180 then marks the box as crossing 180°.
PlotLimits widen_zero_extent(PlotLimits l);

// The frame of a survey's own box (whole degrees in 24-byte inventories,
// 1/100 degree in the 12-byte one): top and bottom put in order, a box whose
// right edge lies left of its left edge crosses 180° (right + 360, flag 'y'),
// then widened as above.
PlotLimits survey_box_limits(const BoundBox& b, bool hundredths);

// The Mercator ordinate of a latitude in degrees (negative south of the
// equator); not finite at and near the poles.
float mercator_y(float lat) noexcept;

// The values of one frame.
struct Frame {
  PlotLimits lim;             // the frame's own limits
  char projection = 'C';      // 'M' Mercator, 'C' cylindrical equidistant
  float toptrf = 0, bottrf = 0, eftrad = 0, ritrad = 0;
  float scale = 1;            // plot units per projected unit
  int ixtran = 60, iytran = 60, ixrit = 1000, iytop = 1000;
  float latspan = 0, lonspan = 0;      // degrees
  float latsquare = 0, lonsquare = 0;  // spans of the plot square

  // Plot coordinates as reals, before truncation (may be non-finite).
  float x_real(float lon) const noexcept { return (lon * kDegToRad - eftrad) * scale; }
  float y_real(float lat) const noexcept {
    const float yy = projection == 'M' ? mercator_y(lat) : lat * kDegToRad;
    return (yy - bottrf) * scale;
  }
  std::optional<int> lon2user(float lon) const noexcept;
  std::optional<int> lat2user(float lat) const noexcept;
  std::string_view projection_name() const noexcept {
    return projection == 'M' ? "Mercator projection" : "Cylindrical Equidis";
  }
};

// A plot coordinate: the truncated value of a finite v with -1000 < v < 10000;
// anything else is out of range.
std::optional<int> to_plot_unit(float v) noexcept;

// The projection of a frame: Mercator when top <= 80 and bottom >= -80, else
// cylindrical equidistant.
inline char choose_projection(const PlotLimits& l) noexcept {
  return (l.top <= 80.0f && l.bottom >= -80.0f) ? 'M' : 'C';
}

// The frame geometry of limits already widened, in the given projection.
Frame make_frame(const PlotLimits& l, char projection);
inline Frame make_frame(const PlotLimits& l) { return make_frame(l, choose_projection(l)); }

// Writes the geometry comments, the frame rectangle (after translating to
// the frame's corner), the graticule and the clip path; the trace (when not
// null) gets the frame values.
void draw_frame(PsWriter& w, const Frame& f, std::ostream* trace);

// The graticule: lines with labels, tick marks and minute labels.
void draw_grid(PsWriter& w, const Frame& f);

// The clip path of the frame rectangle.
void write_clip_path(PsWriter& w, const Frame& f);

// Intervals of the graticule for one axis: lines in degrees, ticks in minutes.
struct GridIntervals {
  int line = 1, tick = 1;
};
GridIntervals grid_intervals(float square_span, float span) noexcept;

// Legend entries of a frame: row and column of the last entry.
struct Legend {
  int row = 1, column = 0;
  void reset() { row = 1; column = 0; }
};
// One legend entry (a text of n characters; n 8 for survey ids, 15 for
// names) below the plot area, in the pen selected before. Entries beyond 15
// rows are not written.
void write_legend(PsWriter& w, Legend& lg, std::string_view text, const Frame& f);

// The column code of a segment record: digit k (1..6) of its code, or -1 for
// a blank or any other character.
inline int column_code(std::string_view code, int k) noexcept {
  if (k < 1 || static_cast<std::size_t>(k) > code.size()) return -1;
  const char c = code[static_cast<std::size_t>(k - 1)];
  return c >= '0' && c <= '9' ? c - '0' : -1;
}

// One point of a survey's track (24-byte inventories) or outline (12-byte
// inventory): its code and its position in 1e-4 degree.
struct TrackPoint {
  int code = 0;
  std::int32_t lat = 0, lon = 0;
};

// Walks the points of the survey block at R: REC24 segments from R+91 with
// the code of the given column, or REC12 polygon records from R+175 with
// their own code. next() is false at the end record of a track or at the end
// of the file.
class TrackCursor {
 public:
  TrackCursor(const Inventory& inv, std::int64_t R, int column)
      : outline_(inv.record_length() == kRec12Len), c24_(inv, R), c12_(inv, R), column_(column) {}
  bool outline() const noexcept { return outline_; }
  bool next(TrackPoint& p) noexcept {
    if (outline_) {
      Rec12 r;
      if (!c12_.next(r)) return false;
      p = {r.code, r.lat, r.lon};
      return true;
    }
    Rec24 r;
    if (!c24_.next(r)) return false;
    p = {column_code(r.code, column_), r.lat, r.lon};
    return true;
  }

 private:
  bool outline_;
  Rec24Cursor c24_;
  Rec12Cursor c12_;
  int column_;
};

// Whether the track of the survey at R enters the limits: a point with code
// 1, 2 or 3 inside them (bounds included) says yes; code 9, the end record
// or the end of the file says no.
bool check_area(const Inventory& inv, std::int64_t R, int column, const PlotLimits& lim);

// The survey count and (unless the limits were given) the limits of a
// search: reads the Search Results file from its start, skips the polygon
// lines, counts the survey lines before the sentinel and reads the limits
// line. False when the file's structure is broken (the reader says why).
bool get_limits(const std::string& mgn_path, bool limits_given, PlotLimits& lim, std::int64_t& count,
                std::string& why);

}  // namespace kx
