// Latitude/longitude boxes grown point by point across the 180° meridian, and
// the point-in-polygon test. Reals are single precision, as the tools compute.
#pragma once

#include <cstddef>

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

}  // namespace kx
