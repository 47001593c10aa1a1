// Search areas: the search polygons of the criteria file's POLY group in the
// shared polygon table, their area box, the WMO ten-degree squares they touch
// and the square test of a survey, and the area index (.arf) that may hand
// the walk a prepared list of survey pointers (an AREAS .are file).
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "search/inventory.hpp"
#include "search/results.hpp"
#include "support/geometry.hpp"
#include "support/scan.hpp"
#include "support/tool.hpp"

namespace kx {

constexpr int kMaxSquareList = 648;

// A box of track points, in ten-thousandths of a degree as the inventory
// keeps them (bounds included), where the search areas give the same answer
// in: a walk along a track answers its next points from it while they stay
// inside, with no arithmetic. The default box is empty.
struct TrackCell {
  std::int32_t lat_lo = 1, lat_hi = 0, lon_lo = 1, lon_hi = 0;
  bool in = false;
  bool holds(std::int32_t lat4, std::int32_t lon4) const {
    return lat4 >= lat_lo && lat4 <= lat_hi && lon4 >= lon_lo && lon4 <= lon_hi;
  }
};

// A box as the searches start it: 90, -90, -180, 180 with flag blank (the
// first point then starts it).
inline Box start_box() {
  Box b;
  b.north = 90;
  b.south = -90;
  b.west = -180;
  b.east = 180;
  b.flag = ' ';
  return b;
}

// The polygon table: per polygon its signed count then its (lat, lon) pairs.
struct SearchAreas {
  std::array<float, kPolyTableValues> table{};
  int used = 0;    // values used in the table
  int npoly = 0;
  std::array<int, 100> start{};  // index of each polygon's count in table
  std::array<float, 100> lat_min{}, lat_max{};
  // The polygons prepared for point tests once read (empty: in_poly on the
  // table); built by the criteria reader after the table is final.
  std::vector<PolySlabs> slabs;
  Box area = start_box();
  std::array<std::int16_t, kMaxSquareList + 1> squares{};
  int nsquares = 0;

  int count(int p) const { return static_cast<int>(table[static_cast<std::size_t>(start[static_cast<std::size_t>(p)])]); }
  const float* vertices(int p) const { return table.data() + start[static_cast<std::size_t>(p)] + 1; }
  // Whether the point lies in one of the polygons (tested in table order).
  // Inline: a polygon search tests every track point.
  bool inside(float lat, float lon) const {
    for (int p = 0; p < npoly; ++p) {
      const std::size_t i = static_cast<std::size_t>(p);
      // No edge of the polygon reaches outside its latitude range, so a point
      // outside that range cannot be inside.
      if (lat < lat_min[i] || lat > lat_max[i]) continue;
      if (slabs.size() == static_cast<std::size_t>(npoly) ? slabs[i].inside(lat, lon)
                                                          : in_poly(lat, lon, count(p), vertices(p)))
        return true;
    }
    return false;
  }
  // The answer for a track point given in ten-thousandths of a degree (taken
  // as float(lat4) / 10000 degrees, and so for lon4), and in cell the point's
  // box (empty when the polygons give none).
  bool inside_track_point(std::int32_t lat4, std::int32_t lon4, TrackCell& cell) const;
  // The stored vertices as Search Results vertex lines (1-based numbers).
  template <typename F>
  void for_each_vertex(F f) const {
    for (int p = 0; p < npoly; ++p) {
      const int c = count(p), n = c < 0 ? -c : c;
      for (int v = 0; v < n; ++v) f(MgnVertex{vertices(p)[2 * v], vertices(p)[2 * v + 1], p + 1, c, v + 1});
    }
  }
};

// The WMO ten-degree square of the square whose southern edge is latitude a
// and western edge longitude o (multiples of 10).
int square_number(int a, int o);

// Adds the squares of one polygon's box to the list (each once).
void tenid(const Box& box, SearchAreas& areas);

// Adds 360 to the negative longitudes of every polygon with a negative count.
void fixpoly(SearchAreas& areas);

// Where the POLY group's vertex echo goes: one line to standard output, the
// summary file and the listing file.
using EchoLine = std::function<void(std::string_view)>;

// Reads the POLY group from the criteria file (through reader, which shares
// the file with the criteria reader). False with a short reason when the group
// is refused: table overflow, a crossing polygon of over 99 vertices, a vertex
// out of range, an unreadable vertex or a group not ended.
bool ccpoly(ListReader& reader, SearchAreas& areas, const EchoLine& echo, std::string& reason);

// Whether the survey's squares (ascending) meet the search squares.
bool id10mat(const SearchAreas& areas, const BlockSquares& survey);

// An open AREAS file standing at its first pointer line.
struct AreaList {
  std::ifstream in;
  std::string name;
  bool open() const { return in.is_open(); }
  // Next pointer; false at the end of the file or an unreadable line.
  bool next(std::int64_t& pointer);
};

// Tries the area index INVPATH + code + ".arf" for the search polygons; on
// success the AREAS file is open in list. Nothing here stops the search.
// Trace lines go to trace when it is not null.
bool choose_area(const std::string& invpath, std::string_view code, std::int32_t date_sort, const SearchAreas& areas,
                 std::ostream* trace, AreaList& list);

}  // namespace kx
