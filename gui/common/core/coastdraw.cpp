/*
 * Decides which coastline segments and points fall in a view, and streams them to a CoastSink.
 * WalkCoast reads the index entries of a kx::CoastFile in order. For each entry, CoastBoxInView
 * skips or shifts the segment. Points are filtered by pen code against the divisor and placed with
 * CoastPointInView using the segment's shifted left. They then pass through one kx::CoastWalker
 * and a lambda that turns long jumps into moves before reaching the sink. DrawCoastWalk runs the
 * walk for a redraw and reports a failure with a beep and error text.
 */
#include "common/core/coastdraw.hpp"

#include <cstdlib>
#include <vector>

#include "common/core/ui.hpp"
#include "report/coastfile.hpp"

namespace kg {

namespace {

bool LatsOverlap(const TLatLonLimits& v, std::int64_t top, std::int64_t bottom) noexcept {
  // The test is strict, so a box whose bottom equals the view's top does not overlap.
  return !(bottom >= v.Top || top <= v.Bottom);
}

bool LonsOverlap(const TLatLonLimits& v, std::int64_t left, std::int64_t right) noexcept {
  return !(right <= v.Left || left >= v.Right);
}

// Edges are inclusive, unlike the box tests.
bool LonWithin(const TLatLonLimits& v, std::int64_t lon) noexcept { return lon >= v.Left && lon <= v.Right; }

// Distance from a longitude to the view's longitude interval.
std::int64_t LonDistance(const TLatLonLimits& v, std::int64_t lon) noexcept {
  if (lon < v.Left) return v.Left - lon;
  if (lon > v.Right) return lon - v.Right;
  return 0;
}

}  // namespace

bool IsWideView(const TLatLonLimits& view) noexcept {
  return view.Is0360 == 1 && (view.Left < 0 || std::int64_t{view.Right} > kMicro360);
}

bool CoastBoxInView(const TLatLonLimits& view, std::int32_t top, std::int32_t bottom, std::int32_t left,
                    std::int32_t right, std::int64_t& shift) noexcept {
  shift = 0;
  if (!LatsOverlap(view, top, bottom)) return false;
  // In a 0..360 view a box from -10° to 5° is tested as 350° to 365°.
  const std::int64_t base = (view.Is0360 == 1 && left < 0) ? kMicro360 : 0;
  if (LonsOverlap(view, std::int64_t{left} + base, std::int64_t{right} + base)) {
    shift = base;
    return true;
  }
  if (!IsWideView(view)) return false;
  // Only wide views retry, 360° east first and then west; the first shift that overlaps is kept.
  for (std::int64_t s : {base + kMicro360, base - kMicro360}) {
    if (LonsOverlap(view, std::int64_t{left} + s, std::int64_t{right} + s)) {
      shift = s;
      return true;
    }
  }
  return false;
}

ViewPoint CoastPointInView(const TLatLonLimits& view, std::int64_t boxLeft, std::int32_t lat,
                           std::int32_t lon) noexcept {
  ViewPoint p;
  p.lon = lon;
  // For example, boxLeft 190 000 000 with lon -170 000 000 gives 190 000 000.
  if (view.Is0360 == 1 && lon <= 0 && boxLeft >= kMicro180) p.lon += kMicro360;
  const bool latIn = lat >= view.Bottom && lat <= view.Top;
  if (IsWideView(view) && !LonWithin(view, p.lon)) {
    // Round the world: the shift that fits, else the one nearest the view.
    std::int64_t best = p.lon;
    for (std::int64_t cand : {p.lon + kMicro360, p.lon - kMicro360}) {
      // Only a strictly nearer candidate replaces best, so on a tie the unshifted longitude stays,
      // and east wins over west.
      if (LonDistance(view, cand) < LonDistance(view, best)) best = cand;
    }
    p.lon = best;
  }
  p.inside = latIn && LonWithin(view, p.lon);
  return p;
}

bool WalkCoast(const std::string& path, int divisor, const TLatLonLimits& view, CoastSink& sink,
               std::string& error) {
  error.clear();
  if (divisor < 1) {
    error = "resolution divisor " + std::to_string(divisor) + " is not valid";
    return false;
  }
  kx::CoastFile file;
  if (!file.open(path)) {
    error = "cannot open coastline file " + path;
    return false;
  }
  // The pen codes of the resolution, looked up per point: a division per
  // point would cost more than the rest of the walk.
  std::vector<unsigned char> keep(65536, 1);
  if (divisor != 1)
    for (int c = -32768; c <= 32767; ++c) keep[static_cast<std::size_t>(c + 32768)] = kx::pen_in_resolution(c, divisor);
  kx::CoastWalker walker;
  bool haveLast = false;
  double lastLon = 0;
  // Pen 0 from the walker is a move, any other pen a line; a line that would
  // cross half the world joins a segment's two sides of 0° or 180° and
  // becomes a move.
  auto out = [&](double lat, double lon, int pen) {
    bool line = pen != 0;
    // lastLon 179 500 000 followed by -179 500 000 differ by 359 000 000, which exceeds 180 000
    // 000, so the line becomes a move.
    if (line && haveLast && std::abs(lon - lastLon) > double(kMicro180)) line = false;
    sink.Point(lat, lon, line);
    haveLast = true;
    lastLon = lon;
  };

  // The loop has no bound of its own; it ends on an end entry or on a failed read.
  for (std::int64_t k = 0;; ++k) {
    kx::CoastEntry e;
    if (file.entry(k, e) != kx::CoastStatus::ok) {
      error = "index entry " + std::to_string(k) + " of " + path +
              " lies past the end of the file (the index has no end entry)";
      return false;
    }
    if (kx::ends_by_type(e)) break;
    if (e.numpts == 0) continue;
    std::int64_t shift = 0;
    if (!CoastBoxInView(view, e.top, e.bot, e.left, e.right, shift)) continue;
    kx::CoastPoints pts;
    if (file.points(e, pts) != kx::CoastStatus::ok) {
      error = "segment " + std::to_string(k) + " of " + path + " has " + std::to_string(e.numpts) +
              " points from unit " + std::to_string(e.locblock) + ", outside the file";
      return false;
    }
    // boxLeft is the segment's left after the shift CoastBoxInView chose, which is what
    // CoastPointInView expects.
    const std::int64_t boxLeft = std::int64_t{e.left} + shift;
    const std::int64_t n = pts.size();
    for (std::int64_t i = 0; i < n; ++i) {
      const kx::CoastPoint pt = pts[i];
      if (!keep[static_cast<std::size_t>(pt.pencode + 32768)]) continue;
      const ViewPoint vp = CoastPointInView(view, boxLeft, pt.lat, pt.lon);
      walker.step(double(pt.lat), double(vp.lon), pt.pencode, vp.inside, out);
    }
  }
  return true;
}

void DrawCoastWalk(const std::string& path, int divisor, const TLatLonLimits& view, CoastSink& sink) {
  // Kind 0 leaves CoastFile empty, so a view without a coastline draws nothing and reports
  // nothing.
  if (path.empty()) return;
  std::string error;
  if (!WalkCoast(path, divisor, view, sink, error)) {
    Ui().Beep();
    ShowErrorText("draw_coast " + error);
  }
}

}  // namespace kg
