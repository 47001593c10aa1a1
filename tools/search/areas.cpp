/*
 * Reads the POLY group's polygons into the flat table and records for each polygon its latitude
 * range and the ten-degree squares of its box. It then prepares slabs, the per-polygon structures
 * that answer point tests. Track points are tested against the polygons, and each answer comes
 * with a box of points that share it. The file also matches survey squares and looks for an area
 * index whose .are pointer list covers the polygons. ccpoly has to finish before any test. tenid
 * fills the square list per polygon, and fixpoly shifts the polygons that cross 180 before the
 * slabs are built from the final table. inside_track_point uses the slabs only when there is one
 * per polygon.
 */
#include "search/areas.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "support/fields.hpp"
#include "support/format.hpp"
#include "support/items.hpp"

namespace kx {

// Quadrants are numbered from 1000, 3000, 5000 and 7000. For example, (20, 30) gives 1000+200+3 =
// 1203, (-20, 30) gives 3000+100+3 = 3103, (-20, -30) gives 5000+100+2 = 5102 and (10, -30) gives
// 7000+100+2 = 7102.
int square_number(int a, int o) {
  if (a >= 0 && o >= 0) return 1000 + 10 * a + o / 10;
  if (a <= -10 && o >= 0) return 3000 - 10 * (a + 10) + o / 10;
  if (a <= -10) return 5000 - 10 * (a + 10) - (o + 10) / 10;
  return 7000 + 10 * a - (o + 10) / 10;
}

namespace {
int round_up10(float v) {
  return v >= 0 ? 10 * static_cast<int>(v / 10.0f + 0.9999f) : 10 * static_cast<int>(v / 10.0f - 0.0001f);
}
// Rounds down: 23.5 gives 20, and -23.5 gives 10 * int(-3.3499) = -30.
int round_down10(float v) {
  return v >= 0 ? 10 * static_cast<int>(v / 10.0f + 0.0001f) : 10 * static_cast<int>(v / 10.0f - 0.9999f);
}
}  // namespace

void tenid(const Box& box, SearchAreas& s) {
  int top = round_up10(box.north), bottom = round_down10(box.south);
  int left = round_down10(box.west), right = round_up10(box.east);
  if (box.flag == 'y' && right > 180) right -= 360;
  if (bottom < -90) bottom = -90;
  if (top > 90) top = 90;
  // This counts the ten-degree columns, going eastward modulo 360. For example, left 170 and right
  // -170 give (-340 mod 360) / 10 = 2, so the columns are 170 and -180. A difference of 0 means
  // the full circle, which is 36 columns.
  int k = (((right - left) % 360) + 360) % 360 / 10;
  if (k == 0) k = 36;
  for (int i = 0; i < k; ++i) {
    int o = left + 10 * i;
    o = ((o + 180) % 360 + 360) % 360 - 180;  // into -180..170
    for (int a = bottom; a < top; a += 10) {
      const std::int16_t n = static_cast<std::int16_t>(square_number(a, o));
      bool have = false;
      for (int j = 0; j < s.nsquares && !have; ++j) have = s.squares[static_cast<std::size_t>(j)] == n;
      // Duplicates are found by a linear search. Once the list holds kMaxSquareList squares,
      // further squares are dropped.
      if (!have && s.nsquares < kMaxSquareList) s.squares[static_cast<std::size_t>(s.nsquares++)] = n;
    }
  }
}

void fixpoly(SearchAreas& s) {
  for (int p = 0; p < s.npoly; ++p) {
    const int c = s.count(p);
    if (c >= 0) continue;
    float* v = s.table.data() + s.start[static_cast<std::size_t>(p)] + 1;
    for (int i = 0; i < -c; ++i)
      if (v[2 * i + 1] < 0) v[2 * i + 1] += 360.0f;
  }
}

bool ccpoly(ListReader& reader, SearchAreas& s, const EchoLine& echo, std::string& reason) {
  s.npoly = 0;
  s.used = 0;
  s.area.flag = ' ';
  s.slabs.clear();
  Fmt f;
  for (;;) {
    // Each polygon's echo, including the empty one that ends the group, starts with a blank line.
    echo("");
    const int at = s.used;
    int n = 0;
    Box pbox = start_box();
    for (;;) {
      double lat = 0, lon = 0;
      ListReader::Status st = reader.next(lat);
      if (st == ListReader::Status::ok) st = reader.next(lon);
      if (st == ListReader::Status::end) {
        reason = "POLY group not ended";
        return false;
      }
      if (st == ListReader::Status::bad) {
        reason = "Unreadable polygon vertex";
        return false;
      }
      reader.skip_line();
      // A latitude over 98 ends the polygon, and its longitude is not checked.
      if (lat > 98) break;
      if (lat < -90 || lon < -180 || lon > 360) {
        reason = "Polygon vertex out of range";
        return false;
      }
      // Room for this vertex and 3 more values (a box is checked at its end).
      if (at + 1 + 2 * (n + 1) + 3 > kPolyTableValues) {
        reason = "Too many polygon vertices";
        return false;
      }
      f.clear().lit("  ").F(lat, 7, 3).F(lon, 8, 3);
      echo(f.view());
      ++n;
      const float la = static_cast<float>(lat), lo = static_cast<float>(lon);
      update_limits(la, lo, pbox, n);
      update_limits(la, lo, s.area, n);
      // Vertex n (1-based) goes at at+2n-1 and at+2n, just after the count slot at index at.
      s.table[static_cast<std::size_t>(at + 2 * n - 1)] = la;
      s.table[static_cast<std::size_t>(at + 2 * n)] = lo;
    }
    if (n == 0) break;
    // Two vertices are opposite corners of a box and are stored as its four corners.
    const int stored = n == 2 ? 4 : n;
    // start holds 100 entries, and the count is checked before each new polygon, so at most 99
    // polygons are kept.
    if (at + 1 + 2 * stored + 3 > kPolyTableValues || s.npoly >= 99) {
      reason = "Too many polygon vertices";
      return false;
    }
    const bool crosses = pbox.flag == 'y';
    if (crosses && stored > 99) {
      reason = "Polygon across 180 has over 99 vertices";
      return false;
    }
    // The squares come from this polygon's own box, whose flag 'y' also marks a crossing of 180.
    tenid(pbox, s);
    float* v = s.table.data() + at + 1;
    if (n == 2) {
      const float lat1 = v[0], lon1 = v[1], lat2 = v[2], lon2 = v[3];
      const float box[8] = {lat1, lon1, lat1, lon2, lat2, lon2, lat2, lon1};
      std::copy(box, box + 8, v);
    }
    // A polygon that does not cross 180 keeps its longitudes in -180..180.
    if (!crosses)
      for (int i = 0; i < stored; ++i)
        if (v[2 * i + 1] > 180.0f) v[2 * i + 1] -= 360.0f;
    s.table[static_cast<std::size_t>(at)] = static_cast<float>(crosses ? -stored : stored);
    s.start[static_cast<std::size_t>(s.npoly)] = at;
    // This latitude range lets SearchAreas::inside skip the polygon without testing edges.
    float lo = v[0], hi = v[0];
    for (int i = 1; i < stored; ++i) {
      lo = std::min(lo, v[2 * i]);
      hi = std::max(hi, v[2 * i]);
    }
    s.lat_min[static_cast<std::size_t>(s.npoly)] = lo;
    s.lat_max[static_cast<std::size_t>(s.npoly)] = hi;
    ++s.npoly;
    s.used = at + 1 + 2 * stored;
  }
  // The shift must happen before the slabs are built, because the slabs copy the final vertices.
  fixpoly(s);
  for (int p = 0; p < s.npoly; ++p) s.slabs.emplace_back(s.count(p), s.vertices(p));
  return true;
}

namespace {

// Integers of at most 24 bits, which a float holds exactly: the track point
// boxes keep to them, so that float(i) / 10000 is one correctly rounded
// division of i.
constexpr std::int64_t kExactInt = (std::int64_t{1} << 24) - 1;

// Narrows lo..hi to integers i whose degrees float(i) / 10000, shifted as
// the polygon test shifts them (s is 0, 360 or -360, added in single
// precision), lie in (a, b]. The range may keep fewer of them, never another:
// the shifted degrees never decrease as i grows, so a bound that passes the
// test itself holds for every integer beyond it.
void keep_between(float a, float b, float s, std::int64_t& lo, std::int64_t& hi) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  auto degrees = [s](std::int64_t i) { return static_cast<float>(i) / 10000.0f + s; };
  auto whole = [](double v) { return std::clamp(v, -2.0 * kExactInt, 2.0 * kExactInt); };
  // An empty or reversed interval, or one with a NaN bound, empties the range by setting lo above
  // hi.
  if (!(a < b)) {
    lo = 1;
    hi = 0;
    return;
  }
  // A first guess in double precision, then steps to a bound that passes.
  constexpr int kSteps = 8;
  if (a > -kInf) {
    // Clamping keeps the double guess within int64 range for very large bounds. Up to kSteps
    // increments then move lo to a value that passes. If none passes, the range is emptied, which
    // only drops points.
    lo = std::max(lo, static_cast<std::int64_t>(std::ceil(whole((static_cast<double>(a) - s) * 10000.0))));
    for (int k = 0; k < kSteps && lo <= hi && !(degrees(lo) > a); ++k) ++lo;
    if (lo <= hi && !(degrees(lo) > a)) hi = lo - 1;
  }
  if (b < kInf) {
    // This is the same step for the upper bound: a guess, then up to kSteps decrements, and the
    // range empties if hi still fails.
    hi = std::min(hi, static_cast<std::int64_t>(std::floor(whole((static_cast<double>(b) - s) * 10000.0))));
    for (int k = 0; k < kSteps && lo <= hi && !(degrees(hi) <= b); ++k) --hi;
    if (lo <= hi && !(degrees(hi) <= b)) lo = hi + 1;
  }
}

}  // namespace

bool SearchAreas::inside_track_point(std::int32_t lat4, std::int32_t lon4, TrackCell& cell) const {
  const float lat = static_cast<float>(lat4) / 10000.0f, lon = static_cast<float>(lon4) / 10000.0f;
  cell = TrackCell{};
  // Without a slab for every polygon there is no cell to derive, so the answer comes from the
  // plain test and the cell stays empty.
  if (slabs.size() != static_cast<std::size_t>(npoly)) return inside(lat, lon);
  std::int64_t lat_lo = -kExactInt, lat_hi = kExactInt, lon_lo = -kExactInt, lon_hi = kExactInt;
  bool in = false;
  // The loop stops at the first polygon that holds the point, because its cell already fixes the
  // answer. For a point outside all of them, every polygon narrows the box.
  for (int p = 0; p < npoly && !in; ++p) {
    const PolySlabs& poly = slabs[static_cast<std::size_t>(p)];
    PolyCell c;
    in = poly.inside(lat, lon, c);
    keep_between(c.lat_lo, c.lat_hi, 0.0f, lat_lo, lat_hi);
    // The polygon test shifts the longitude on one side of a meridian (see
    // PolySlabs::shifted); the box keeps to the point's side.
    float shift = 0.0f;
    // In a crossing polygon, a negative longitude is shifted by 360 (for example, -179.5 becomes
    // 180.5), so the box stays on the point's side of 0. Otherwise, longitudes past 180 are
    // shifted by -360.
    if (count(p) < 1) {
      if (lon4 < 0) {
        shift = 360.0f;
        lon_hi = std::min<std::int64_t>(lon_hi, -1);
      } else {
        lon_lo = std::max<std::int64_t>(lon_lo, 0);
      }
    } else if (lon4 > 1800000) {
      shift = -360.0f;
      lon_lo = std::max<std::int64_t>(lon_lo, 1800001);
    } else {
      lon_hi = std::min<std::int64_t>(lon_hi, 1800000);
    }
    keep_between(c.x_lo, c.x_hi, shift, lon_lo, lon_hi);
  }
  // When any narrowing leaves a range empty, the cell stays empty and the next point must be
  // tested afresh.
  if (lat_lo <= lat_hi && lon_lo <= lon_hi) {
    cell.lat_lo = static_cast<std::int32_t>(lat_lo);
    cell.lat_hi = static_cast<std::int32_t>(lat_hi);
    cell.lon_lo = static_cast<std::int32_t>(lon_lo);
    cell.lon_hi = static_cast<std::int32_t>(lon_hi);
    cell.in = in;
  }
  return in;
}

bool id10mat(const SearchAreas& s, const BlockSquares& survey) {
  const int n = survey.count();
  for (int i = 0; i < s.nsquares; ++i) {
    const int q = s.squares[static_cast<std::size_t>(i)];
    for (int j = 0; j < n; ++j) {
      const int t = survey.square[static_cast<std::size_t>(j)];
      if (t == q) return true;
      // The survey squares are ascending, so the scan for q stops at the first larger square. The
      // search squares are in list order and are each scanned in turn.
      if (t > q) break;
    }
  }
  return false;
}

bool AreaList::next(std::int64_t& pointer) {
  std::string line;
  if (!read_line(in, line)) return false;
  // The pointer comes from columns 1-7, and a line that does not parse there ends the list.
  auto v = read_int(columns(line, 1, 7));
  if (!v) return false;
  pointer = *v;
  return true;
}

bool choose_area(const std::string& invpath, std::string_view code, std::int32_t date_sort, const SearchAreas& s,
                 std::ostream* trace, AreaList& list) {
  // Each area in the .arf file is a line with its name in columns 1-8 and its signed count in
  // 18-20, followed by that many vertex lines. The areas are tried in file order. Reaching the end
  // of the file without a match, or hitting any unreadable field, gives false.
  std::ifstream arf(join_trimmed({invpath, code}) + ".arf");
  if (!arf) return false;
  std::string line;
  std::array<float, 62> poly{};
  for (;;) {
    if (!read_line(arf, line)) return false;
    const std::string name = columns_padded(line, 1, 8);
    auto cnt = read_int(columns(line, 18, 20));
    if (!cnt) return false;
    const int count = static_cast<int>(*cnt);
    if (trace) item_line(*trace, name, count, " arf!");
    const int n = count < 0 ? -count : count;
    // The vertex buffer holds 31 pairs, so a larger area ends the whole lookup rather than
    // skipping that area.
    if (n > 31) {
      if (trace) item_line(*trace, "Area polygon over 31 vertices, no area mode");
      return false;
    }
    for (int i = 0; i < n; ++i) {
      if (!read_line(arf, line)) return false;
      auto la = read_real(columns(line, 1, 7), 3);
      auto lo = read_real(columns(line, 8, 15), 3);
      if (!la || !lo) return false;
      poly[static_cast<std::size_t>(2 * i)] = static_cast<float>(*la);
      poly[static_cast<std::size_t>(2 * i + 1)] = static_cast<float>(*lo);
    }
    // An area is taken only when every vertex of every search polygon lies inside it. Edges are
    // not tested, and an area without vertices never matches.
    bool all_in = n > 0;
    for (int p = 0; p < s.npoly && all_in; ++p) {
      const int c = s.count(p), m = c < 0 ? -c : c;
      for (int v = 0; v < m && all_in; ++v)
        all_in = in_poly(s.vertices(p)[2 * v], s.vertices(p)[2 * v + 1], count, poly.data());
    }
    if (!all_in) continue;
    if (trace) item_line(*trace, " ARF! ARF!");
    list.name = name;
    list.in.open(join_trimmed({invpath}) + name + ".are");
    if (!list.in) {
      if (trace) item_line(*trace, "ERROR, unable to open ", name, ".are, ios=", 1);
      return false;
    }
    auto give_up = [&]() {
      list.in.close();
      return false;
    };
    if (!read_line(list.in, line)) {
      if (trace) item_line(*trace, "ERROR in reading .are poly line");
      return give_up();
    }
    auto date = read_int(columns(line, 10, 17));
    auto acnt = read_int(columns(line, 18, 20));
    if (!date || !acnt) {
      if (trace) item_line(*trace, "ERROR in reading .are poly line");
      return give_up();
    }
    // An .are file dated differently from the inventory's date_sort is not used.
    if (*date != date_sort) {
      if (trace) item_line(*trace, "SORRY, No use .are file, inv,are dates:", date_sort, *date);
      return give_up();
    }
    // This skips the .are file's own polygon lines, so the list stands at its first pointer line
    // as AreaList requires.
    const std::int64_t m = *acnt < 0 ? -*acnt : *acnt;
    for (std::int64_t i = 0; i < m; ++i)
      if (!read_line(list.in, line)) return give_up();
    if (trace) item_line(*trace, "Use AREAS file:", name, ".are!!!");
    return true;
  }
}

}  // namespace kx
