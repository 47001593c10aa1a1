/*
 * Chooses a coastline file and resolution factor for a frame's limits and draws that file's
 * segments as PostScript paths clipped to the frame. choose_coast settles whether the box counts
 * as the contiguous United States and derives a whole-degree span. It then walks coast_for_span's
 * table, growing the span until a file in the directory answers. CoastPlotter::plot keeps the file
 * open across frames and walks its entries in order, carrying pen state and the last point between
 * points and segments so lines crossing the frame edge are cut where they leave plot range.
 */
#include "plot_coast.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

#include "support/fields.hpp"
#include "support/format.hpp"
#include "support/geometry.hpp"
#include "support/message.hpp"
#include "support/recfile.hpp"

namespace kx {

namespace {

// The contiguous United States as 22 latitude/longitude pairs.
constexpr float kPolyUs[] = {47.07f, -66.62f,  44.46f, -66.62f,  42.97f, -69.96f,  41.61f, -69.53f,
                             39.93f, -73.74f,  36.95f, -75.54f,  35.03f, -75.29f,  30.68f, -81.11f,
                             26.7f,  -80.0f,   24.6f,  -80.2f,   24.4f,  -82.4f,   29.2f,  -83.78f,
                             28.7f,  -89.72f,  29.2f,  -94.0f,   24.97f, -96.97f,  32.42f, -115.05f,
                             32.42f, -118.52f, 33.91f, -121.0f,  40.24f, -125.27f, 48.68f, -124.96f,
                             49.12f, -121.31f, 49.43f, -85.45f};
// Pair count handed to in_poly with kPolyUs; it has to match the array, whose pairs give latitude
// before longitude as box_in_us passes them.
constexpr int kNumpUs = 22;

// True only for an existing regular file, so a directory bearing a coastline file's name does not
// count as present.
bool regular_file(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The plot point on the line from a (in range) toward b: b itself when in
// range, else the point where the line leaves [-999, 9999] on either axis,
// so what is drawn inside the frame stays the same. False when b cannot be
// projected at all.
bool toward(float ax, float ay, float bx, float by, int& x, int& y) {
  if (!std::isfinite(bx) || !std::isfinite(by)) return false;
  const std::optional<int> xi = to_plot_unit(bx), yi = to_plot_unit(by);
  if (xi && yi) {
    x = *xi;
    y = *yi;
    return true;
  }
  // t is the fraction of the way from a to b where the line first crosses a bound; each axis may
  // only lower it, so the earlier exit wins. Example: a=(100,500), b=(100,12000) gives
  // t=(9999-500)/(12000-500)≈0.826 and the point (100,9999).
  double t = 1.0;
  const auto limit = [&t](double a, double b) {
    if (b < -999.0) t = std::min(t, (-999.0 - a) / (b - a));
    else if (b > 9999.0) t = std::min(t, (9999.0 - a) / (b - a));
  };
  limit(ax, bx);
  limit(ay, by);
  const double px = ax + t * (static_cast<double>(bx) - ax);
  const double py = ay + t * (static_cast<double>(by) - ay);
  x = static_cast<int>(std::clamp(px, -999.0, 9999.0));
  y = static_cast<int>(std::clamp(py, -999.0, 9999.0));
  return true;
}

[[noreturn]] void fail_header(ToolContext& ctx) {
  fail(ctx, "Error in Header read of coastlines file", "KORVAN SETUP ERROR!");
}

}  // namespace

CoastChoice coast_for_span(int span, bool us) {
  CoastChoice c;
  c.span = span;
  // Beyond 361 degrees only the name changes, so factor stays 1. Example: span 40 gives
  // wvs1mres.b00 factor 3; span 12 gives xhoconus.b00 factor 2 in the US, else wvs1mres.b00 factor
  // 1.
  if (span > 361) c.file = "NONE";
  else if (span > 350) c = {"zenfal.b00", 5, span};
  else if (span > 250) c = {"zenfal.b00", 3, span};
  else if (span > 150) c = {"zenfal.b00", 2, span};
  else if (span > 120) c = {"zenfal.b00", 1, span};
  else if (span > 90) c = {"wvs1mres.b00", 7, span};
  else if (span > 60) c = {"wvs1mres.b00", 5, span};
  else if (span > 30) c = {"wvs1mres.b00", 3, span};
  else if (span > 15) c = us ? CoastChoice{"xhoconus.b00", 2, span} : CoastChoice{"wvs1mres.b00", 2, span};
  else if (span > 10) c = us ? CoastChoice{"xhoconus.b00", 2, span} : CoastChoice{"wvs1mres.b00", 1, span};
  else c = us ? CoastChoice{"xhoconus.b00", 1, span} : CoastChoice{"wvs1mres.b00", 1, span};
  return c;
}

bool box_in_us(const PlotLimits& l) {
  const float corners[4][2] = {{l.top, l.left}, {l.top, l.right}, {l.bottom, l.right}, {l.bottom, l.left}};
  // One corner inside the polygon is enough; a box enclosing the polygon with all four corners
  // outside gives false.
  for (const auto& c : corners)
    if (in_poly(c[0], c[1], kNumpUs, kPolyUs)) return true;
  return false;
}

CoastChoice choose_coast(const PlotLimits& l, const std::string& coastdir) {
  bool us = regular_file(join_trimmed({coastdir, "xhoconus.b00"})) && box_in_us(l);
  // The US shoreline is dropped when the box reaches north of 49.3 or south of 24.3 degrees, or
  // straddles longitude -117 while reaching south of 32.5, whatever the corner test said.
  if (l.top > 49.3f || l.bottom < 24.3f || (l.right > -117.0f && l.left < -117.0f && l.bottom < 32.5f)) us = false;
  int span = std::max(static_cast<int>(l.top - l.bottom), static_cast<int>(l.right - l.left));
  if (span < 1) span = 1;
  // Each pass grows the span by half, rounded by nint, so coarser files are tried until one exists
  // or the span passes 361. Example: span 100 asks for wvs1mres.b00; without it, 150 asks for
  // zenfal.b00 with factor 1.
  for (;;) {
    CoastChoice c = coast_for_span(span, us);
    if (c.file == "NONE" || regular_file(join_trimmed({coastdir, c.file}))) return c;
    span = static_cast<int>(nint(static_cast<double>(span) * 1.5));
  }
}

bool CoastPlotter::open(const std::string& path) {
  file_.close();
  if (!regular_file(path)) return false;
  return file_.open(path);
}

void CoastPlotter::plot(ToolContext& ctx, PsWriter& w, const Frame& f, const std::string& coastdir,
                        std::string& name, int r) {
  const PlotLimits& l = f.lim;
  w.items("% plot limits tber:", l.top, l.bottom, l.left, l.right);
  const std::string_view want = trim(name);
  // Reopen only for a name other than the last one tried; opens_ counts every attempt, failed ones
  // included.
  if (!has_old_ || want != old_) {
    ++opens_;
    if (want.empty() || !open(join_trimmed({coastdir, want}))) {
      w.flush();
      Answer a;
      mess_box(ctx, "Sorry, could not open coastlines file", "KORVAN ERROR!", "OKCANCEL", a);
      if (a.is("CANCEL")) throw Stop{};
      name = "NONE";
      // A name no real request is expected to match, so the next call tries to open again.
      old_ = "xxxxxxxx.xxx";
      has_old_ = true;
      return;
    }
    old_ = std::string(want);
    has_old_ = true;
  }
  w.items("% Start coastlines, resfactor=", r);
  if (r < 1) r = 1;

  // p is -1 while the last point was outside or none was drawn, 0 after a move, else the pen code
  // of the last point drawn inside; prev_x/prev_y carry the last point's real plot position across
  // entries.
  int p = -1;
  bool has_prev = false;
  float prev_x = 0, prev_y = 0;
  // Whether the path has a current point: a line drawn after the stroke that
  // ends a segment must start with a move instead.
  bool pen_down = true;
  const bool shift = l.flag == 'y';
  int x = 0, y = 0;
  for (std::int64_t k = 0;; ++k) {
    CoastEntry e;
    if (file_.entry(k, e) != CoastStatus::ok) fail_header(ctx);
    if (ends_by_count(e)) break;
    CoastPoints pts;
    if (file_.points(e, pts) != CoastStatus::ok) fail_header(ctx);
    const float etop = static_cast<float>(e.top) / 1.0e6f;
    const float ebot = static_cast<float>(e.bot) / 1.0e6f;
    float eleft = static_cast<float>(e.left) / 1.0e6f;
    float eright = static_cast<float>(e.right) / 1.0e6f;
    if (shift && eleft < 0.0f) {
      eleft += 360.0f;
      eright += 360.0f;
    }
    // The strict comparisons also skip an entry whose box only touches an edge of the limits.
    if (!(ebot < l.top && etop > l.bottom && eright > l.left && eleft < l.right)) continue;
    const std::int64_t n = pts.size();
    for (std::int64_t i = 0; i < n; ++i) {
      const CoastPoint pt = pts[i];
      if (!pen_in_resolution(pt.pencode, r)) continue;
      const float lat = static_cast<float>(pt.lat) / 1.0e6f;
      float lon = static_cast<float>(pt.lon) / 1.0e6f;
      if (shift && lon < 0.0f) lon += 360.0f;
      const float px = f.x_real(lon), py = f.y_real(lat);
      const std::optional<int> xi = to_plot_unit(px), yi = to_plot_unit(py);
      const bool inside = lat >= l.bottom && lat <= l.top && lon >= l.left && lon <= l.right && xi && yi;
      const int c = pt.pencode;
      if (inside) {
        if (c == 0) {
          w.line("stroke");
          w.line("newpath");
          w.xy(*xi, *yi, " m");
          pen_down = true;
          p = 0;
        } else {
          // Coming in from outside: start at the previous point, or where the line back toward it
          // leaves plot range, so the stretch outside the limits is drawn and left to the clip
          // path; with no previous point the move goes to this point.
          if (p == -1) {
            w.line("stroke");
            w.line("newpath");
            if (!has_prev || !toward(px, py, prev_x, prev_y, x, y)) {
              x = *xi;
              y = *yi;
            }
            w.xy(x, y, " m");
            pen_down = true;
          }
          // After an entry's closing stroke the path has no current point, so the point becomes a
          // move.
          w.xy(*xi, *yi, pen_down ? " l" : " m");
          pen_down = true;
          p = c;
        }
      } else if (c != 0 && p >= 0) {
        // Leaving the limits: the line from the last point drawn, which lies in range because it
        // was inside, is carried to where it leaves plot range.
        if (has_prev && toward(prev_x, prev_y, px, py, x, y)) {
          w.xy(x, y, pen_down ? " l" : " m");
          pen_down = true;
        }
        p = -kCoastAllPen;
      } else {
        p = -1;
      }
      prev_x = px;
      prev_y = py;
      has_prev = true;
    }
    // Each entry ends its own path, so the next one starts with a move.
    w.line("stroke");
    pen_down = false;
  }
  w.line("stroke");
  w.items("% End coastlines");
}

}  // namespace kx
