#include "search/survey_polygons.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "search/areas.hpp"
#include "support/geometry.hpp"

namespace kx {

SurveyPolygons::SurveyPolygons()
    : values_(static_cast<std::size_t>(3 * kMaxSurveyVertices)), start_(static_cast<std::size_t>(kMaxSurveyVertices)) {}

int SurveyPolygons::load(const Inventory& inv, std::int64_t R) {
  npoly_ = 0;
  nvert_ = 0;
  stop_ = Stop::complete;
  HydBlock b;
  if (!read_hyd_block(inv, R, b)) {
    stop_ = Stop::end_of_file;
    return 0;
  }
  const int wanted = b.polygon_count < 0 ? 0 : b.polygon_count;

  std::size_t used = 0;
  Rec12Cursor cur(inv, R);
  Rec12 rec;
  for (int p = 0; p < wanted && stop_ == Stop::complete; ++p) {
    // The count slot first, the pairs after it; a polygon that gets no
    // vertex gives its slot back.
    const std::size_t slot = used++;
    int k = 0;
    float first_lon = 0;
    bool crosses = false, closed = false;
    while (!closed) {
      if (nvert_ == kMaxSurveyVertices) {
        stop_ = Stop::limit;
        break;
      }
      if (!cur.next(rec)) {
        stop_ = Stop::end_of_file;
        break;
      }
      if (rec.code != 1 && rec.code != 2 && rec.code != 3) {
        stop_ = rec.code == 9 ? Stop::end_record : Stop::bad_code;
        break;
      }
      const float lat = static_cast<float>(rec.lat) / 10000.0f;
      const float lon = static_cast<float>(rec.lon) / 10000.0f;
      values_[used++] = lat;
      values_[used++] = lon;
      if (k == 0)
        first_lon = lon;
      else if (std::fabs(lon - first_lon) >= 180.0f)
        crosses = true;
      ++k;
      ++nvert_;
      closed = rec.code == 3;
    }
    if (k == 0) {
      used = slot;
      break;
    }
    if (crosses) {
      // Kept in 0..360, as the search polygons that cross 180° are.
      for (int i = 0; i < k; ++i) {
        float& lon = values_[slot + 2 + 2 * static_cast<std::size_t>(i)];
        if (lon < 0.0f) lon += 360.0f;
      }
    }
    values_[slot] = static_cast<float>(crosses ? -k : k);
    start_[static_cast<std::size_t>(npoly_++)] = static_cast<int>(slot);
  }
  return npoly_;
}

// ---- The meeting test ---------------------------------------------------------

namespace {

// A polygon as the edge test sees it: vertices as (lat, lon) pairs, longitudes
// moved by shift.
struct PolyView {
  int n = 0;
  const float* v = nullptr;
  double shift = 0;
  double lat(int i) const { return static_cast<double>(v[2 * i]); }
  double lon(int i) const { return static_cast<double>(v[2 * i + 1]) + shift; }
};

struct Extent {
  double south, north, west, east;
};

Extent extent_of(const PolyView& p) {
  Extent e{p.lat(0), p.lat(0), p.lon(0), p.lon(0)};
  for (int i = 1; i < p.n; ++i) {
    e.south = std::min(e.south, p.lat(i));
    e.north = std::max(e.north, p.lat(i));
    e.west = std::min(e.west, p.lon(i));
    e.east = std::max(e.east, p.lon(i));
  }
  return e;
}

bool disjoint(const Extent& a, const Extent& b) {
  return a.north < b.south || b.north < a.south || a.east < b.west || b.east < a.west;
}

int orientation(double ax, double ay, double bx, double by, double cx, double cy) {
  const double d = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
  return d > 0 ? 1 : (d < 0 ? -1 : 0);
}

// Whether segments a-b and c-d cross at a point inside both: the ends of each
// lie strictly on opposite sides of the other. Touching or collinear
// segments do not cross.
bool proper_crossing(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
  const int o1 = orientation(ax, ay, bx, by, cx, cy);
  const int o2 = orientation(ax, ay, bx, by, dx, dy);
  if (o1 == 0 || o2 == 0 || o1 == o2) return false;
  const int o3 = orientation(cx, cy, dx, dy, ax, ay);
  const int o4 = orientation(cx, cy, dx, dy, bx, by);
  return o3 != 0 && o4 != 0 && o3 != o4;
}

// Whether an edge of a (closing edge included) properly crosses an edge of b.
// The extents of the two polygons must overlap for any crossing, and of an
// edge and the other polygon likewise; these tests only skip pairs that
// cannot cross.
bool edges_cross(const PolyView& a, const PolyView& b) {
  if (a.n < 2 || b.n < 2) return false;
  const Extent ea = extent_of(a), eb = extent_of(b);
  if (disjoint(ea, eb)) return false;
  for (int i = 0; i < a.n; ++i) {
    const int i2 = i + 1 < a.n ? i + 1 : 0;
    const double ax = a.lon(i), ay = a.lat(i), bx = a.lon(i2), by = a.lat(i2);
    const Extent edge{std::min(ay, by), std::max(ay, by), std::min(ax, bx), std::max(ax, bx)};
    if (disjoint(edge, eb)) continue;
    for (int j = 0; j < b.n; ++j) {
      const int j2 = j + 1 < b.n ? j + 1 : 0;
      if (proper_crossing(ax, ay, bx, by, b.lon(j), b.lat(j), b.lon(j2), b.lat(j2))) return true;
    }
  }
  return false;
}

}  // namespace

bool polygons_meet(const SurveyPolygons& survey, const SearchAreas& search) {
  const int ns = survey.npoly(), nq = search.npoly;
  // A vertex of a survey polygon inside a search polygon.
  for (int s = 0; s < ns; ++s) {
    const int n = std::abs(survey.count(s));
    const float* v = survey.vertices(s);
    for (int i = 0; i < n; ++i)
      if (search.inside(v[2 * i], v[2 * i + 1])) return true;
  }
  // A vertex of a search polygon inside a survey polygon.
  for (int q = 0; q < nq; ++q) {
    const int n = std::abs(search.count(q));
    const float* v = search.vertices(q);
    for (int i = 0; i < n; ++i)
      for (int s = 0; s < ns; ++s)
        if (in_poly(v[2 * i], v[2 * i + 1], survey.count(s), survey.vertices(s))) return true;
  }
  // Polygons that cross with no vertex inside the other. A polygon kept in
  // 0..360 meets one kept in -180..180 either as that one stands or moved
  // east by 360 as a whole (moving single vertices would break its edges).
  for (int s = 0; s < ns; ++s) {
    const int cs = survey.count(s);
    for (int q = 0; q < nq; ++q) {
      const int cq = search.count(q);
      PolyView a{std::abs(cs), survey.vertices(s), 0};
      PolyView b{std::abs(cq), search.vertices(q), 0};
      if (edges_cross(a, b)) return true;
      if ((cs < 0) != (cq < 0)) {
        (cs < 0 ? b : a).shift = 360.0;
        if (edges_cross(a, b)) return true;
      }
    }
  }
  return false;
}

char polymat(char verdict, const Inventory& inv, std::int64_t R, const SearchAreas& search, SurveyPolygons& work) {
  work.load(inv, R);
  return polygons_meet(work, search) ? verdict : 'n';
}

}  // namespace kx
