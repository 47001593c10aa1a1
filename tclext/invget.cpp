#include "invget.hpp"

#include <algorithm>

#include "search/inventory12.hpp"
#include "support/format.hpp"

namespace kx::tcl {

Layout inventory_layout(std::string_view database) noexcept {
  if (database.empty()) return Layout::unknown;
  switch (database.front()) {
    case 'a':
    case 't': return Layout::rec24;
    case 'h': return Layout::rec12;
    default: return Layout::unknown;
  }
}

std::string inventory_path(std::string_view dir, std::string_view database) {
  std::string p;
  const std::string_view code = database.substr(0, 6);
  p.reserve(dir.size() + 11);
  p.append(dir);
  p.push_back('/');
  p.append(6 - code.size(), ' ');
  p.append(code);
  p.append(".inv");
  return p;
}

std::string unknown_database(std::string_view database) {
  return "Unknown Inventory database: " + std::string(database);
}

bool survey_box_text(const Inventory& inv, Layout layout, std::string_view database, std::int64_t R,
                     std::string& out) {
  if (layout == Layout::unknown) {
    out = unknown_database(database);
    return false;
  }
  // Whole degrees in a 24-byte block (R+3); 1/100 degree in the second box
  // of a hydrographic block (R+14).
  std::int16_t edge[4];
  double div = 1.0;
  if (R < 1 || R > inv.count()) {
    out = kBoxReadFailed;
    return false;
  }
  if (layout == Layout::rec12) {
    HydBox box;
    if (!read_hyd_box(inv, R, kHydBox2, box)) {
      out = kBoxReadFailed;
      return false;
    }
    edge[0] = box.top, edge[1] = box.bot, edge[2] = box.left, edge[3] = box.right;
    div = 100.0;
  } else {
    BoundBox box;
    if (!read_boundbox(inv, R, box)) {
      out = kBoxReadFailed;
      return false;
    }
    edge[0] = box.top, edge[1] = box.bot, edge[2] = box.left, edge[3] = box.right;
  }
  out.clear();
  for (int i = 0; i < 4; ++i) {
    if (i) out.push_back(' ');
    append_cfixed(out, edge[i] / div, 8, 3);
  }
  return true;
}

namespace {

// Box edges widened to int, adjusted for a box across 180 degrees or a
// 0..360 view; full is 360 in the box's units. The comparisons with the
// view's right edge take the box edge in degrees (edge / per_degree).
struct SurveyBox {
  int top, bot, left, right;
};

void adjust_box(SurveyBox& b, const View& v, int full, double per_degree) {
  if (b.right < b.left) {
    if (v.right > b.right / per_degree && v.right > 0) {
      b.right += full;
    } else {
      b.left -= full;
    }
  } else if (v.east360()) {
    if (b.left < 0) b.left += full;
    if (b.right < 0) b.right += full;
  }
}

bool box_meets_view(const SurveyBox& b, const View& v, double per_degree) {
  return v.bot < b.top / per_degree && v.top > b.bot / per_degree && v.right > b.left / per_degree &&
         b.right / per_degree > v.left;
}

// The track of a 24-byte survey: REC24 records from R+91 on, column c of
// each record's code deciding ("1" starts a line, "2" continues it, "3" ends
// it, "9" ends the track). A line is open from its start to its end, so a
// "2" with no line open starts one and a "3" with none is passed over; a
// "1" while a line is open closes that line first.
bool track_text(const Inventory& inv, std::int64_t R, int c, const View& v, std::string& out) {
  const bool e360 = v.east360();
  const std::int64_t first = R + kBlkSegments;
  if (inv.count() >= first) out.reserve(static_cast<std::size_t>(std::min<std::int64_t>(inv.count() - first + 1, 1 << 20)) * 20);
  bool open = false;
  double plat = 0, plon = 0;
  Rec24 rec;
  for (std::int64_t n = first;; ++n) {
    const unsigned char* p = inv.record(n);
    if (!p) return false;
    decode_rec24(p, rec);
    const char code = rec.code[static_cast<std::size_t>(c)];
    if (code == '9') break;
    if (code != '1' && code != '2' && code != '3') continue;
    const double lat = rec.lat / 10000.0;
    double lon = rec.lon / 10000.0;
    if (e360 && lon < 0) lon += 360.0;
    if (code == '1' || (code == '2' && !open)) {
      if (open) out.append("} ");
      append_point(out, v, lat, lon, "{{", "} ");
      open = true;
      plat = lat;
      plon = lon;
    } else if (code == '2') {
      append_check360(out, v, lat, lon, plat, plon);
      append_point(out, v, lat, lon, "{", "} ");
      plat = lat;
      plon = lon;
    } else if (open) {  // '3'
      append_check360(out, v, lat, lon, plat, plon);
      append_point(out, v, lat, lon, "{", "}} ");
      open = false;
    }
  }
  if (open) out.push_back('}');
  return true;
}

// The polygons of a hydrographic survey: REC12 records from R+175 on, code
// 1 starting a polygon, 2 adding a vertex, 3 adding the last vertex and
// closing the polygon to its first one, 9 ending the list. As for tracks, a
// 2 with no polygon open starts one (it becomes the first vertex), a 3 with
// none is passed over, and a 1 while one is open closes it first.
bool polygon_text(const Inventory& inv, std::int64_t R, const View& v, std::string& out) {
  const bool e360 = v.east360();
  bool open = false;
  double plat = 0, plon = 0, flat = 0, flon = 0;
  Rec12Cursor cur(inv, R);
  Rec12 rec;
  for (;;) {
    if (!cur.next(rec)) return false;
    if (rec.code == 9) break;
    if (rec.code != 1 && rec.code != 2 && rec.code != 3) continue;
    const double lat = rec.lat / 10000.0;
    double lon = rec.lon / 10000.0;
    if (e360 && lon < 0) lon += 360.0;
    if (rec.code == 1 || (rec.code == 2 && !open)) {
      if (open) out.append("} ");
      append_point(out, v, lat, lon, " {{", "} ");
      open = true;
      flat = plat = lat;
      flon = plon = lon;
    } else if (rec.code == 2) {
      append_check360(out, v, lat, lon, plat, plon);
      append_point(out, v, lat, lon, " {", "} ");
      plat = lat;
      plon = lon;
    } else if (open) {  // 3
      append_check360(out, v, lat, lon, plat, plon);
      append_point(out, v, lat, lon, "{", "} ");
      append_check360(out, v, flat, flon, lat, lon);
      append_point(out, v, flat, flon, "{", "}}");
      open = false;
    }
  }
  if (open) out.push_back('}');
  return true;
}

}  // namespace

bool survey_plot_text(const PlotRequest& rq, std::string& out) {
  out.clear();
  const View& v = rq.view;
  if (!view_ok(v)) {
    out = kBadView;
    return false;
  }
  const Layout layout = inventory_layout(rq.database);
  Inventory inv;
  if (!inv.open(rq.path, record_length(layout))) {
    out = kPlotOpenFailed;
    return false;
  }
  if (layout == Layout::unknown) {
    out = unknown_database(rq.database);
    return false;
  }
  if (rq.R < 1 || rq.R > inv.count()) {
    out = kPlotReadFailed;
    return false;
  }
  if (layout == Layout::rec12) {
    HydBox hb;
    if (!read_hyd_box(inv, rq.R, kHydBox1, hb)) {
      out = kPlotReadFailed;
      return false;
    }
    SurveyBox box{hb.top, hb.bot, hb.left, hb.right};
    adjust_box(box, v, 36000, 100.0);
    if (!box_meets_view(box, v, 100.0)) return true;
    if (!polygon_text(inv, rq.R, v, out)) {
      out = kPlotReadFailed;
      return false;
    }
    return true;
  }
  if (rq.codeindex < 0 || rq.codeindex > 5) {
    out = kPlotCodeIndex;
    return false;
  }
  BoundBox bb;
  if (!read_boundbox(inv, rq.R, bb)) {
    out = kPlotReadFailed;
    return false;
  }
  SurveyBox box{bb.top, bb.bot, bb.left, bb.right};
  adjust_box(box, v, 360, 1.0);
  if (!box_meets_view(box, v, 1.0)) return true;
  if (!track_text(inv, rq.R, rq.codeindex, v, out)) {
    out = kPlotReadFailed;
    return false;
  }
  return true;
}

}  // namespace kx::tcl
