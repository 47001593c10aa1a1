// Latitude/longitude boxes grown point by point across the 180° meridian, and
// the point-in-polygon test. Reals are single precision, as the tools compute.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kx {

// A box with its flag: ' ' empty (the next point starts it), 'n' longitudes in
// -180..180, 'y' longitudes in 0..360 (the box crosses 180°). Each box carries
// its own crossing state, so boxes grown in turn from different points do not
// disturb each other.
struct Box {
  float north = 0, south = 0, west = 0, east = 0;
  char flag = ' ';
  float oldlon = 0;   // previous point's longitude, -180..180
  bool xzero = false; // crossed 0° since the box started
  bool x180 = false;  // crossed 180° since the box started

  void clear() { *this = Box{}; }
};

// Grows the box by the point (lat, lon); npt is the number of the point in its
// sequence, 1 for the first.
void update_limits(float lat, float lon, Box& box, int npt);

// Whether (lat, lon) lies inside the polygon of |count| vertices given as
// latitude/longitude pairs (vertices[2i], vertices[2i+1]); a negative count
// means the polygon's longitudes are kept in 0..360.
bool in_poly(float lat, float lon, int count, const float* vertices);

// A part of the plane around a point where a polygon's answer is the same:
// latitudes in (lat_lo, lat_hi], longitudes as the polygon test takes them
// (shifted into 0..360 for a polygon kept in 0..360, into -180..180 for the
// others) in (x_lo, x_hi]. A walk along a track can take the answer of its
// next points from it while they stay inside. The default cell is empty.
struct PolyCell {
  float lat_lo = 0, lat_hi = 0, x_lo = 0, x_hi = 0;
};

// A polygon prepared for many point tests: its edges grouped by latitude slab
// (between consecutive distinct vertex latitudes), so that a point meets only
// the few edges spanning its latitude instead of all of them. inside() gives
// exactly in_poly's answer: the same edges cross, by the same arithmetic.
// The vertices are copied; later changes to them are not seen.
//
// Most points need no crossing computed at all. The crossing longitude of an
// edge, computed as in_poly computes it, never decreases (or never increases)
// as the latitude rises, because each rounded step of the formula keeps the
// order of its inputs. So over a slab it lies between its values at the
// slab's two cut latitudes, and a point at or left of that range cannot see
// the crossing, a point right of it always does. Each edge keeps that range
// per slab, each slab the range of all its edges and the parity of their
// number, and the polygon the range of all slabs. Between the ranges of a
// slab's edges the answer is the same, which gives the cells.
class PolySlabs {
 public:
  PolySlabs() = default;
  PolySlabs(int count, const float* vertices);
  bool inside(float lat, float lon) const {
    // Outside the vertex latitudes (or not a number) no edge can cross.
    if (!(lat > lat_lo_ && lat <= lat_hi_)) return false;
    if (plain_) return in_poly(lat, lon, count_, plain_vertices_.data());
    const float x = shifted(lon);
    // Left of every crossing (or not a number): none is counted.
    if (!(x > x_lo_)) return false;
    // Right of every crossing, every slab's crossings come in pairs.
    if (x > x_hi_ && !any_odd_) return false;
    return crosses_odd(lat, x, nullptr);
  }
  // The same answer, and the point's cell: empty when the point lies within
  // the longitude range of an edge that spans its latitude, when a vertex is
  // not a finite number, or when lat or lon is not a number.
  bool inside(float lat, float lon, PolyCell& cell) const;
  // The longitude as the test takes it.
  float shifted(float lon) const {
    float x = lon;
    if (count_ < 1 && lon < 0.0f) x = lon + 360.0f;
    if (count_ >= 1 && lon > 180.0f) x = lon - 360.0f;
    return x;
  }

 private:
  // The edge from its lower end; step is (lathi - latlo) / (lonhi - lonlo),
  // the divisor in_poly computes for every point, or infinity when the edge
  // is vertical. x_lo..x_hi holds every crossing of the edge in its slab.
  struct Edge {
    float latlo, lonlo, step;
    float x_lo, x_hi;
  };
  // A slab's edges are edges_[first] .. edges_[end - 1]; x_lo..x_hi holds all
  // their crossings (empty when there are none) and odd tells whether they
  // are an odd number.
  struct Slab {
    std::uint32_t first = 0, end = 0;
    bool odd = false;
    float x_lo = 0, x_hi = 0;
  };
  // Whether an odd number of the edges spanning lat cross left of x, for lat
  // inside the cuts; with cell, the point's cell too. Out of line: only
  // points inside the polygon's box get here, and the tests before stay small
  // enough to inline.
  bool crosses_odd(float lat, float x, PolyCell* cell) const;
  // The crossing longitude of edge e at latitude lat, as in_poly computes it
  // (a vertical edge's infinite step gives its longitude).
  static float crossing(const Edge& e, float lat) { return e.lonlo + (lat - e.latlo) / e.step; }
  static constexpr std::size_t kBuckets = 256;
  // The slab k with cuts_[k] < lat <= cuts_[k + 1], for lat inside the cuts:
  // an equal-width latitude bucket gives a nearby slab, then the cuts decide.
  std::size_t slab_of(float lat) const {
    const float t = (lat - lat_lo_) * bucket_scale_;
    std::size_t k = hint_[t < static_cast<float>(kBuckets - 1) ? static_cast<std::size_t>(t) : kBuckets - 1];
    // A bucket mostly holds at most one cut: one step without a branch, the
    // loop for the rest.
    k += lat > cuts_[k + 1];
    while (lat > cuts_[k + 1]) ++k;
    while (lat <= cuts_[k]) --k;
    return k;
  }
  int count_ = 0;
  // No latitude passes lat_lo_ < lat <= lat_hi_ until the slabs are built.
  float lat_lo_ = 0, lat_hi_ = 0;
  float x_lo_ = 0, x_hi_ = 0;         // all crossings of all slabs
  bool any_odd_ = false;              // some slab has an odd number of edges
  std::vector<float> cuts_;           // distinct vertex latitudes, ascending
  std::vector<Slab> slabs_;
  std::vector<Edge> edges_;
  float bucket_scale_ = 0;            // buckets per degree of latitude
  std::vector<std::uint32_t> hint_;   // a slab near each bucket's start
  // A vertex that is not a finite number orders nothing: such a polygon is
  // tested by in_poly itself on a copy of its vertices.
  bool plain_ = false;
  std::vector<float> plain_vertices_;
};

}  // namespace kx
