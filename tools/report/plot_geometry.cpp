/*
 * Turns plot limits into the geometry of one frame and writes the frame, graticule, clip path and
 * legend through PsWriter. Limits from get_limits or survey_box_limits are widened before
 * make_frame, which scales the larger projected extent to 1000 units and centres the other.
 * Frame's x_real and y_real with to_plot_unit carry degree values to truncated plot units.
 * draw_frame translates to the frame corner that later coordinates, the legend's included, are
 * relative to.
 */
#include "plot_geometry.hpp"

#include <cmath>
#include <cstdlib>

#include "support/fields.hpp"

namespace kx {

namespace {

std::string two_digits(int v) {
  std::string s;
  append_iw(s, v, 2);
  return s;
}

// Largest multiple of iv not above v, and smallest not below v.
int multiple_below(float v, int iv) {
  // The cast truncates toward zero, so negative quotients round up and are corrected: v=-7.5, iv=5
  // gives -5, then -10.
  int t = static_cast<int>(v / static_cast<float>(iv)) * iv;
  if (static_cast<float>(t) > v) t -= iv;
  return t;
}
int multiple_above(float v, int iv) {
  // Likewise v=7.5, iv=5 gives 5, then 10, while v=-7.5 keeps -5.
  int t = static_cast<int>(v / static_cast<float>(iv)) * iv;
  if (static_cast<float>(t) < v) t += iv;
  return t;
}

}  // namespace

bool plot_limits_ok(const PlotLimits& l) noexcept {
  auto within = [](float v, float m) { return v >= -m && v <= m; };  // also refuses NaN
  return within(l.top, 90.0f) && within(l.bottom, 90.0f) && l.top >= l.bottom && within(l.left, 540.0f) &&
         within(l.right, 540.0f);
}

PlotLimits widen_zero_extent(PlotLimits l) {
  if (l.top == l.bottom) {
    l.top = l.top + 1.0f > 90.0f ? 90.0f : l.top + 1.0f;
    l.bottom = l.bottom - 1.0f < -90.0f ? -90.0f : l.bottom - 1.0f;
  }
  if (l.left == l.right) {
    l.left -= 1.0f;
    l.right += 1.0f;
    // Example: left=right=180 becomes 179 and 181, so the flag turns 'y'; a flag already 'y' is
    // kept.
    if (l.right > 180.0f) l.flag = 'y';
  }
  return l;
}

PlotLimits survey_box_limits(const BoundBox& b, bool hundredths) {
  const float div = hundredths ? 100.0f : 1.0f;
  PlotLimits l;
  l.top = static_cast<float>(b.top) / div;
  l.bottom = static_cast<float>(b.bot) / div;
  l.left = static_cast<float>(b.left) / div;
  l.right = static_cast<float>(b.right) / div;
  if (l.top < l.bottom) std::swap(l.top, l.bottom);
  // Example: left 170, right -170 becomes right 190 with flag 'y'.
  if (l.right < l.left) {
    l.right += 360.0f;
    l.flag = 'y';
  } else {
    l.flag = 'n';
  }
  return widen_zero_extent(l);
}

float mercator_y(float lat) noexcept {
  const float r = lat * kDegToRad;
  // Works on |lat| and restores the sign, so south mirrors north: lat 45 gives
  // ln(tan(0.3927+0.7854))≈0.881.
  const float y = std::log(std::tan(std::fabs(r) / 2.0f + kMercatorQuarter));
  return lat < 0.0f ? -y : y;
}

std::optional<int> to_plot_unit(float v) noexcept {
  if (!(v > -1000.0f && v < 10000.0f)) return std::nullopt;  // also refuses NaN
  return static_cast<int>(v);
}

std::optional<int> Frame::lon2user(float lon) const noexcept { return to_plot_unit(x_real(lon)); }
std::optional<int> Frame::lat2user(float lat) const noexcept { return to_plot_unit(y_real(lat)); }

Frame make_frame(const PlotLimits& l, char projection) {
  Frame f;
  f.lim = l;
  f.projection = projection == 'M' ? 'M' : 'C';
  const float toprad = l.top * kDegToRad;
  const float botrad = l.bottom * kDegToRad;
  f.eftrad = l.left * kDegToRad;
  f.ritrad = l.right * kDegToRad;
  if (f.projection == 'M') {
    f.toptrf = mercator_y(l.top);
    f.bottrf = mercator_y(l.bottom);
  } else {
    f.toptrf = toprad;
    f.bottrf = botrad;
  }
  const float dy = f.toptrf - f.bottrf;
  const float dx = f.ritrad - f.eftrad;
  // Square spans are the degrees the full 1000 units would cover on each axis, scaled by the
  // projected ratio; grid_intervals picks intervals from them.
  f.latspan = l.top - l.bottom;
  f.lonspan = l.right - l.left;
  // The larger projected extent fills the square and the other is centred; both must be nonzero,
  // which widening provides. Example: dx 0.2, dy 0.1 give scale 5000, ixtran 60, iytran
  // (1000-500)/2+60=310 and latsquare twice latspan.
  if (dy > dx) {
    f.scale = 1000.0f / dy;
    f.iytran = 60;
    f.ixtran = static_cast<int>((1000.0f - f.scale * dx) / 2.0f + 60.0f);
    f.latsquare = f.latspan;
    f.lonsquare = f.lonspan * dy / dx;
  } else {
    f.scale = 1000.0f / dx;
    f.ixtran = 60;
    f.iytran = static_cast<int>((1000.0f - f.scale * dy) / 2.0f + 60.0f);
    f.lonsquare = f.lonspan;
    f.latsquare = f.latspan * dx / dy;
  }
  f.iytop = static_cast<int>(dy * f.scale);
  f.ixrit = static_cast<int>(dx * f.scale);
  return f;
}

namespace {

// The frame rectangle as a new path, from the corner round to it again.
void rectangle_path(PsWriter& w, const Frame& f) {
  w.line("newpath");
  w.line("0 0 m");
  w.num_line("0 ", f.iytop, " l");
  w.xy(f.ixrit, f.iytop, " l");
  w.num_line("", f.ixrit, " 0 l");
  w.line("0 0 l");
}

}  // namespace

void write_clip_path(PsWriter& w, const Frame& f) {
  rectangle_path(w, f);
  w.line("closepath clip");
}

void draw_frame(PsWriter& w, const Frame& f, std::ostream* trace) {
  w.items("% toptrf,bottrf,eftrad,ritrad=", f.toptrf, f.bottrf, f.eftrad, f.ritrad);
  w.items("% scale=", f.scale);
  w.items("% iytop,iytran,ixtran,ixrit=", f.iytop, f.iytran, f.ixtran, f.ixrit);
  // Translate first: the rectangle, grid and everything drawn later use frame-relative units.
  w.xy(f.ixtran, f.iytran, " translate");
  rectangle_path(w, f);
  w.line("closepath");
  w.line("1.2 setlinewidth");
  w.line("stroke");
  if (trace) {
    ItemLine l(*trace, false);
    l.text("toptrf,bottrf,eftrad,ritrad=").num(f.toptrf).num(f.bottrf).num(f.eftrad).num(f.ritrad);
    l.end();
    item_line(*trace, "now call draw_grid");
  }
  // The grid goes before the clip so its labels outside the rectangle stay visible; the clip then
  // trims whatever is drawn after.
  draw_grid(w, f);
  write_clip_path(w, f);
  if (trace) item_line(*trace, "Now plot coastlines");
}

GridIntervals grid_intervals(float square_span, float span) noexcept {
  struct Row {
    float above, at_least;
    int line, tick;
  };
  static constexpr Row rows[] = {{0.25f, 0.125f, 1, 2}, {0.5f, 0.25f, 1, 5},  {1.0f, 0.5f, 1, 10},
                                 {2.0f, 1.0f, 1, 15},   {6.0f, 3.0f, 2, 30},  {15.0f, 10.0f, 5, 60},
                                 {30.0f, 20.0f, 10, 120}, {45.0f, 30.0f, 15, 300}, {90.0f, 60.0f, 30, 600}};
  GridIntervals g;
  for (const Row& r : rows)
    if (square_span > r.above && span >= r.at_least) {
      g.line = r.line;
      g.tick = r.tick;
    }
  return g;
}

void draw_grid(PsWriter& w, const Frame& f) {
  const PlotLimits& l = f.lim;
  const GridIntervals gy = grid_intervals(f.latsquare, f.latspan);
  const GridIntervals gx = grid_intervals(f.lonsquare, f.lonspan);
  // Lines run from the lowest multiple not below the bottom (or left) to the highest not above the
  // top (or right); ticks do the same in minutes. Example: bottom 10.3 with interval 2 starts at
  // 12.
  const int top_line = multiple_below(l.top, gy.line);
  const int bot_line = multiple_above(l.bottom, gy.line);
  const int left_line = multiple_above(l.left, gx.line);
  const int right_line = multiple_below(l.right, gx.line);
  const int top_tick = multiple_below(l.top * 60.0f, gy.tick);
  const int bot_tick = multiple_above(l.bottom * 60.0f, gy.tick);
  const int left_tick = multiple_above(l.left * 60.0f, gx.tick);
  const int right_tick = multiple_below(l.right * 60.0f, gx.tick);

  w.line("0.6 setlinewidth [10 8] 0 setdash");
  w.line("/Times-Roman findfont 18 scalefont setfont");
  std::string label;
  for (int lat = bot_line; lat <= top_line; lat += gy.line) {
    const std::optional<int> yy = f.lat2user(static_cast<float>(lat));
    if (!yy) continue;
    const int y = *yy;
    label = two_digits(std::abs(lat));
    label.push_back(lat < 0 ? 'S' : 'N');
    w.line("newpath");
    w.num_line("0 ", y, " m");
    w.xy(f.ixrit, y, " l");
    w.line("stroke");
    w.show_y("-40 ", y - 6, label);
    w.show_xy(f.ixrit + 8, y - 6, label);
  }
  for (int lon = left_line; lon <= right_line; lon += gx.line) {
    const std::optional<int> xx = f.lon2user(static_cast<float>(lon));
    if (!xx) continue;
    const int x = *xx;
    // Longitudes past 180 in a crossing box are labelled west: 190 becomes 170W.
    const int v = lon > 180 ? lon - 360 : lon;
    label.clear();
    append_iw(label, std::abs(v), 4);
    label.push_back(v < 0 ? 'W' : 'E');
    w.line("newpath");
    w.num_line("", x, " 0 m");
    w.xy(x, f.iytop, " l");
    w.line("stroke");
    w.show_x(x - 18, " -22", label);
    w.show_xy(x - 18, f.iytop + 10, label);
  }
  w.items("% lon tics:", left_tick, right_tick, gx.tick);

  // Minute labels are used only with 1-degree lines and at most two of them in the box.
  const bool lon_minutes = gx.line == 1 && right_line - left_line <= 1;
  // With no degree line in the box, the left tick's whole degrees are written once so the minute
  // labels have a degree beside them.
  if (lon_minutes && right_line < left_line) {
    int d = std::abs(left_tick / 60);
    if (d > 180) d = 360 - d;
    if (const std::optional<int> x = f.lon2user(static_cast<float>(left_tick) / 60.0f)) {
      std::string t;
      append_iw(t, d, 3);
      w.show_x(*x - 36, " -20", t);
    }
  }
  const bool lat_minutes = gy.line == 1 && top_line - bot_line <= 1;
  if (lat_minutes && top_line < bot_line) {
    const int d = std::abs(bot_tick / 60);
    if (const std::optional<int> y = f.lat2user(static_cast<float>(bot_tick) / 60.0f)) {
      w.show_y(" -42 ", *y - 6, two_digits(d));
    }
  }
  if (lon_minutes || lat_minutes) w.line("/Times-Roman findfont 14 scalefont setfont");

  for (int m = left_tick; m <= right_tick; m += gx.tick) {
    const std::optional<int> xx = f.lon2user(static_cast<float>(m) / 60.0f);
    if (!xx) continue;
    const int x = *xx;
    w.line("newpath");
    w.num_line("", x, " 0 m");
    w.num_line("", x, " 15 l");
    w.xy(x, f.iytop, " m");
    w.xy(x, f.iytop - 15, " l");
    w.line("stroke");
    // Minute labels skip whole degrees; abs keeps negative remainders positive.
    if (lon_minutes && m % 60 != 0) {
      const std::string mm = two_digits(std::abs(m % 60)) + "'";
      w.show_x(x - 8, " -18", mm);
      w.show_xy(x - 8, f.iytop + 6, mm);
    }
  }
  w.items("% lat tics:", bot_tick, top_tick, gy.tick);
  for (int m = bot_tick; m <= top_tick; m += gy.tick) {
    const std::optional<int> yy = f.lat2user(static_cast<float>(m) / 60.0f);
    if (!yy) continue;
    const int y = *yy;
    w.line("newpath");
    w.num_line("0 ", y, " m");
    w.num_line("15 ", y, " l");
    w.xy(f.ixrit, y, " m");
    w.xy(f.ixrit - 15, y, " l");
    w.line("stroke");
    if (lat_minutes && m % 60 != 0) {
      const std::string mm = two_digits(std::abs(m % 60)) + "'";
      w.show_y("-20 ", y - 4, mm);
      w.show_xy(f.ixrit + 6, y - 4, mm);
    }
  }
}

void write_legend(PsWriter& w, Legend& lg, std::string_view text, const Frame& f) {
  const int n = static_cast<int>(text.size());
  // Entries per row from 80 character cells: n 8 gives 8, n 15 gives 5.
  const int per_row = 80 / (n + 1);
  ++lg.column;
  if (lg.column > per_row) {
    ++lg.row;
    lg.column = 1;
  }
  if (lg.row > 15) return;
  // 15 units per character cell and 25 per row; subtracting ixtran and iytran undoes the frame
  // translate.
  const int x = 15 * (lg.column - 1) * (n + 1) - f.ixtran;
  const int y = -25 * lg.row - f.iytran;
  // Clipping is lifted so text outside the frame shows, then the frame clip is set again for what
  // follows.
  w.line("initclip");
  w.line("/Courier-Bold findfont 20 scalefont setfont");
  w.show_xy(x, y, text);
  write_clip_path(w, f);
}

bool check_area(const Inventory& inv, std::int64_t R, int column, const PlotLimits& lim) {
  TrackCursor cur(inv, R, column);
  TrackPoint pt;
  while (cur.next(pt)) {
    // Other codes than 1..3, a blank column's -1 among them, are passed over.
    if (pt.code == 9) return false;
    if (pt.code < 1 || pt.code > 3) continue;
    const float lat = static_cast<float>(pt.lat) / 10000.0f;
    float lon = static_cast<float>(pt.lon) / 10000.0f;
    // Shift as the plotter does, so positions compare with a box crossing 180.
    if (lim.flag == 'y' && lon < 0.0f) lon += 360.0f;
    if (lat >= lim.bottom && lat <= lim.top && lon >= lim.left && lon <= lim.right) return true;
  }
  return false;
}

bool get_limits(const std::string& mgn_path, bool limits_given, PlotLimits& lim, std::int64_t& count,
                std::string& why) {
  MgnReader r;
  MgnHeader h;
  // count restarts at 0 and is left partial when a later read fails.
  count = 0;
  if (!r.open(mgn_path) || !r.read_header(h) || !r.skip_polygons(h.npoly)) {
    why = r.error();
    return false;
  }
  std::string qrsc, id;
  std::int64_t pointer = 0;
  // The survey lines are walked even when limits are given, to count them and reach the limits
  // line.
  for (;;) {
    const MgnReader::Next n = r.next_survey_ref(qrsc, id, pointer);
    if (n == MgnReader::Next::sentinel) break;
    if (n == MgnReader::Next::error) {
      why = r.error();
      return false;
    }
    ++count;
  }
  if (!limits_given) {
    MgnLimits ml;
    if (!r.read_limits(ml)) {
      why = r.error();
      return false;
    }
    lim.top = ml.area_n;
    lim.bottom = ml.area_s;
    lim.left = ml.area_w;
    lim.right = ml.area_e;
    lim.flag = lim.right > 180.0f ? 'y' : 'n';
    if (!plot_limits_ok(lim)) {
      why = "limits outside the earth";
      return false;
    }
  }
  return true;
}

}  // namespace kx
