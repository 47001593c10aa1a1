// The coastline walk of the map windows: which segments of a coastline file
// a view shows, where each point lands in the view's longitude form, and the
// pen moves and lines that draw them. The walk knows no canvas: it hands
// moves and lines in microdegrees to a sink, which the Qt layer turns into
// polylines on the map bitmap and tests record.
//
// The view-rectangle rules are shared with every caller that keeps or drops
// coastline data by a view (the viewer's record clip, Strandel's save):
//   - a segment's box is skipped when it lies wholly above, below, left or
//     right of the view; touching an edge counts as outside;
//   - in a 0..360 view a box whose left is negative is moved 360° east first;
//   - a point is inside when it lies within the view, edges included; in a
//     0..360 view a longitude <= 0 moves 360° east when its segment's
//     (moved) left is at 180° or beyond;
//   - a wide 0..360 view (left below 0° or right beyond 360°) reaches round
//     the world: a box or a point that misses the view is tried again 360°
//     east and west, and the longitude that fits is the one drawn.
#pragma once

#include <cstdint>
#include <string>

#include "common/core/latlon.hpp"

namespace kg {

inline constexpr std::int64_t kMicro180 = 180000000;
inline constexpr std::int64_t kMicro360 = 360000000;

// A 0..360 view that reaches west of 0° or east of 360°.
bool IsWideView(const TLatLonLimits& view) noexcept;

// The box test of one segment (microdegrees). True when the segment may show
// in the view, with `shift` the longitude shift (0 or a multiple of
// 360 000 000) that brings its box over the view; false when it is skipped.
bool CoastBoxInView(const TLatLonLimits& view, std::int32_t top, std::int32_t bottom, std::int32_t left,
                    std::int32_t right, std::int64_t& shift) noexcept;

// One point placed in a view: its longitude in the view's form (the one to
// draw or write) and whether it lies inside the view.
struct ViewPoint {
  std::int64_t lon = 0;
  bool inside = false;
};

// The point rule for a point of a segment whose shifted box left is
// `boxLeft` (the segment's left plus the shift CoastBoxInView gave).
ViewPoint CoastPointInView(const TLatLonLimits& view, std::int64_t boxLeft, std::int32_t lat,
                           std::int32_t lon) noexcept;

// Receives the walk: a move (line false) or a line (line true) to a point,
// latitude and longitude in microdegrees, the longitude in the view's form.
// Lines to points outside the view are drawn beyond the frame; the margins
// painted after the coastline cover them.
class CoastSink {
 public:
  virtual ~CoastSink() = default;
  virtual void Point(double lat, double lon, bool line) = 0;
};

// Walks the coastline file `path` at resolution `divisor` for `view` onto
// the sink. The index is read entry by entry up to the one of line type -1;
// an entry with no points is passed over. Each point whose pen code the
// divisor divides goes through one kx::CoastWalker for the whole file (its
// state carries from segment to segment); two consecutive points more than
// 180° apart in the view's form are joined by a move, not by a line across
// the map. Returns false with a message when the file cannot be opened, an
// index entry runs past the end of the file (no end entry), or a drawn
// segment's points do not lie in the file; what was walked before stays.
bool WalkCoast(const std::string& path, int divisor, const TLatLonLimits& view, CoastSink& sink,
               std::string& error);

// The coastline step of a redraw: nothing for an empty path; otherwise the
// walk, and on a failure one beep and the error box "draw_coast " followed
// by the failure's message. The redraw goes on either way.
void DrawCoastWalk(const std::string& path, int divisor, const TLatLonLimits& view, CoastSink& sink);

}  // namespace kg
