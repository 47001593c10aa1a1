#include "geometry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kx {

void update_limits(float lat, float lon, Box& b, int npt) {
  float L = lon;
  if (L > 180.0f) L = L - 360.0f;
  if (L == 180.0f && npt > 1 && b.oldlon < 0.0f) L = -180.0f;

  if (b.flag == ' ') {
    b.north = b.south = lat;
    b.west = b.east = L;
    b.flag = 'n';
    b.oldlon = L;
    b.xzero = b.x180 = false;
    return;
  }
  if (lat > b.north) b.north = lat;
  if (lat < b.south) b.south = lat;
  if (b.xzero && b.x180) return;

  if (npt > 1 && L * b.oldlon < 0.0f) {
    if (std::fabs(L - b.oldlon) > 180.0f)
      b.x180 = true;
    else
      b.xzero = true;
    if (b.xzero && b.x180) {
      b.west = -180.0f;
      b.east = 180.0f;
      b.flag = 'n';
      return;
    }
    // The step from the previous point crossed 180°, so the box must hold
    // that meridian: keep it in 0..360 from here on. Without this, a point
    // less than 180° from the box's far side would stretch the box the long
    // way round and leave the crossing outside it.
    if (b.x180 && b.flag == 'n') {
      b.flag = 'y';
      if (b.west < 0.0f) b.west += 360.0f;
      if (b.east < 0.0f) b.east += 360.0f;
    }
  }
  if (b.flag == 'y' && L < 0.0f) L = L + 360.0f;

  if (std::fabs(L - b.west) > 180.0f && std::fabs(L - b.east) > 180.0f) {
    if (b.flag == 'y') {
      b.west = -180.0f;
      b.east = 180.0f;
      b.flag = 'n';
      b.xzero = b.x180 = true;
      return;
    }
    if (b.xzero) {
      b.west = -180.0f;
      b.east = 180.0f;
      b.flag = 'n';
      b.x180 = true;
      return;
    }
    b.flag = 'y';
    b.x180 = true;
    if (b.west < 0.0f) b.west += 360.0f;
    if (b.east < 0.0f) b.east += 360.0f;
    if (L < 0.0f) L += 360.0f;
  }
  if (L < b.west) b.west = L;
  if (L > b.east) b.east = L;
  if (b.flag == 'n' && b.west < 0.0f && b.east > 0.0f) b.xzero = true;
  b.oldlon = L > 180.0f ? L - 360.0f : L;
}

bool in_poly(float lat, float lon, int count, const float* v) {
  float x = lon;
  if (count < 1 && lon < 0.0f) x = lon + 360.0f;
  if (count >= 1 && lon > 180.0f) x = lon - 360.0f;
  int n = count < 0 ? -count : count;
  // Count the crossings left of the point; only their parity matters, so no
  // list of crossings is kept and no polygon can overflow one.
  bool inside = false;
  for (int i = 0; i < n; ++i) {
    int j = i + 1 < n ? i + 1 : 0;
    float lati = v[2 * i], loni = v[2 * i + 1];
    float latj = v[2 * j], lonj = v[2 * j + 1];
    if (std::fabs(lati - latj) <= 0.0005f) continue;
    float latlo, lonlo, lathi, lonhi;
    if (lati < latj) {
      latlo = lati; lonlo = loni; lathi = latj; lonhi = lonj;
    } else {
      latlo = latj; lonlo = lonj; lathi = lati; lonhi = loni;
    }
    if (latlo < lat && lat <= lathi) {
      float xc;
      if (lonhi == lonlo)
        xc = lonhi;
      else
        xc = lonlo + (lat - latlo) / ((lathi - latlo) / (lonhi - lonlo));
      if (xc < x) inside = !inside;
    }
  }
  return inside;
}

PolySlabs::PolySlabs(int count, const float* v) : count_(count) {
  struct Span {
    float latlo, lonlo, lathi, lonhi;
  };
  const int n = count < 0 ? -count : count;
  std::vector<Span> all;
  for (int i = 0; i < n; ++i) {
    const int j = i + 1 < n ? i + 1 : 0;
    const float lati = v[2 * i], loni = v[2 * i + 1];
    const float latj = v[2 * j], lonj = v[2 * j + 1];
    cuts_.push_back(lati);
    // Edges in_poly skips never cross.
    if (std::fabs(lati - latj) <= 0.0005f) continue;
    all.push_back(lati < latj ? Span{lati, loni, latj, lonj} : Span{latj, lonj, lati, loni});
  }
  std::sort(cuts_.begin(), cuts_.end());
  cuts_.erase(std::unique(cuts_.begin(), cuts_.end()), cuts_.end());
  // Slab k holds the latitudes in (cuts_[k], cuts_[k + 1]]. A point there
  // meets an edge's condition latlo < lat <= lathi exactly when the edge
  // spans the whole slab, as its ends are vertex latitudes.
  first_.push_back(0);
  for (std::size_t k = 0; k + 1 < cuts_.size(); ++k) {
    for (const Span& e : all)
      if (e.latlo <= cuts_[k] && e.lathi >= cuts_[k + 1]) {
        const float step = e.lonhi == e.lonlo ? std::numeric_limits<float>::infinity()
                                              : (e.lathi - e.latlo) / (e.lonhi - e.lonlo);
        edges_.push_back(Edge{e.latlo, e.lonlo, step});
      }
    first_.push_back(static_cast<std::uint32_t>(edges_.size()));
  }
  if (cuts_.size() < 2) return;
  const float lat0 = cuts_.front();
  bucket_scale_ = static_cast<float>(kBuckets) / (cuts_.back() - lat0);
  const std::size_t last_slab = cuts_.size() - 2;
  for (std::size_t b = 0; b < kBuckets; ++b) {
    const float at = lat0 + static_cast<float>(b) / bucket_scale_;
    const std::size_t above = static_cast<std::size_t>(std::upper_bound(cuts_.begin(), cuts_.end(), at) - cuts_.begin());
    hint_.push_back(static_cast<std::uint32_t>(above == 0 ? 0 : std::min(above - 1, last_slab)));
  }
}

}  // namespace kx
