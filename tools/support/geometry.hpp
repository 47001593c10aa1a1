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

// A polygon prepared for many point tests: its edges grouped by latitude slab
// (between consecutive distinct vertex latitudes), so that a point meets only
// the few edges spanning its latitude instead of all of them. inside() gives
// exactly in_poly's answer: the same edges cross, by the same arithmetic.
// The vertices are copied; later changes to them are not seen.
class PolySlabs {
 public:
  PolySlabs() = default;
  PolySlabs(int count, const float* vertices);
  bool inside(float lat, float lon) const {
    // Outside the vertex latitudes (or not a number) no edge can cross.
    if (cuts_.size() < 2 || !(lat > cuts_.front() && lat <= cuts_.back())) return false;
    float x = lon;
    if (count_ < 1 && lon < 0.0f) x = lon + 360.0f;
    if (count_ >= 1 && lon > 180.0f) x = lon - 360.0f;
    const std::size_t k = slab_of(lat);
    bool in = false;
    for (std::uint32_t i = first_[k]; i < first_[k + 1]; ++i) {
      const Edge& e = edges_[i];
      // A vertical edge has an infinite step, so xc is its longitude.
      const float xc = e.lonlo + (lat - e.latlo) / e.step;
      if (xc < x) in = !in;
    }
    return in;
  }

 private:
  // The edge from its lower end; step is (lathi - latlo) / (lonhi - lonlo),
  // the divisor in_poly computes for every point, or infinity when the edge
  // is vertical.
  struct Edge {
    float latlo, lonlo, step;
  };
  static constexpr std::size_t kBuckets = 256;
  // The slab k with cuts_[k] < lat <= cuts_[k + 1], for lat inside the cuts:
  // an equal-width latitude bucket gives a nearby slab, then the cuts decide.
  std::size_t slab_of(float lat) const {
    const float t = (lat - cuts_.front()) * bucket_scale_;
    std::size_t k = hint_[t < static_cast<float>(kBuckets - 1) ? static_cast<std::size_t>(t) : kBuckets - 1];
    while (lat > cuts_[k + 1]) ++k;
    while (lat <= cuts_[k]) --k;
    return k;
  }
  int count_ = 0;
  std::vector<float> cuts_;           // distinct vertex latitudes, ascending
  std::vector<std::uint32_t> first_;  // slab k's edges: edges_[first_[k]] .. edges_[first_[k + 1]]
  std::vector<Edge> edges_;
  float bucket_scale_ = 0;            // buckets per degree of latitude
  std::vector<std::uint32_t> hint_;   // a slab near each bucket's start
};

}  // namespace kx
