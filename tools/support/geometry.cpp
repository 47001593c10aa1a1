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

bool PolySlabs::inside(float lat, float lon, PolyCell& cell) const {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  cell = PolyCell{};
  if (!(lat > lat_lo_ && lat <= lat_hi_)) {
    // Below or above all edges (a latitude that is not a number has no cell).
    if (lat <= lat_lo_) cell = {-kInf, lat_lo_, -kInf, kInf};
    if (lat > lat_hi_) cell = {lat_hi_, kInf, -kInf, kInf};
    return false;
  }
  if (plain_) return in_poly(lat, lon, count_, plain_vertices_.data());
  const float x = shifted(lon);
  if (!(x > x_lo_)) {
    if (x <= x_lo_) cell = {lat_lo_, lat_hi_, -kInf, x_lo_};
    return false;
  }
  if (x > x_hi_ && !any_odd_) {
    cell = {lat_lo_, lat_hi_, x_hi_, kInf};
    return false;
  }
  return crosses_odd(lat, x, &cell);
}

bool PolySlabs::crosses_odd(float lat, float x, PolyCell* cell) const {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const std::size_t k = slab_of(lat);
  const Slab& s = slabs_[k];
  if (!(x > s.x_lo)) {
    if (cell) *cell = {cuts_[k], cuts_[k + 1], -kInf, s.x_lo};
    return false;
  }
  if (x > s.x_hi) {
    if (cell) *cell = {cuts_[k], cuts_[k + 1], s.x_hi, kInf};
    return s.odd;
  }
  // The cell reaches from the nearest range wholly left of x to the nearest
  // one at or right of it; a point within a range has no cell.
  bool in = false, within = false;
  float left = -kInf, right = kInf;
  const Edge* const end = edges_.data() + s.end;
  for (const Edge* e = edges_.data() + s.first; e != end; ++e) {
    // Without a branch for the common cases: a point inside a polygon has
    // edges on both sides, so which side an edge lies on is no pattern.
    const bool past = x > e->x_hi, before = !(x > e->x_lo);
    in ^= past;
    left = past ? std::max(left, e->x_hi) : left;
    right = before ? std::min(right, e->x_lo) : right;
    if (!past && !before) {
      within = true;
      in ^= crossing(*e, lat) < x;
    }
  }
  if (cell) *cell = within ? PolyCell{} : PolyCell{cuts_[k], cuts_[k + 1], left, right};
  return in;
}

PolySlabs::PolySlabs(int count, const float* v) : count_(count) {
  struct Span {
    float latlo, lonlo, lathi, lonhi;
  };
  const int n = count < 0 ? -count : count;
  for (int i = 0; i < 2 * n; ++i)
    if (!std::isfinite(v[i])) {
      plain_ = true;
      plain_vertices_.assign(v, v + 2 * n);
      lat_lo_ = -std::numeric_limits<float>::infinity();
      lat_hi_ = std::numeric_limits<float>::infinity();
      return;
    }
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
  if (cuts_.size() < 2) return;
  constexpr float kInf = std::numeric_limits<float>::infinity();
  x_lo_ = kInf;
  x_hi_ = -kInf;
  // Slab k holds the latitudes in (cuts_[k], cuts_[k + 1]]. A point there
  // meets an edge's condition latlo < lat <= lathi exactly when the edge
  // spans the whole slab, as its ends are vertex latitudes.
  for (std::size_t k = 0; k + 1 < cuts_.size(); ++k) {
    Slab s;
    s.first = static_cast<std::uint32_t>(edges_.size());
    s.x_lo = kInf;
    s.x_hi = -kInf;
    for (const Span& sp : all)
      if (sp.latlo <= cuts_[k] && sp.lathi >= cuts_[k + 1]) {
        Edge e;
        e.latlo = sp.latlo;
        e.lonlo = sp.lonlo;
        e.step = sp.lonhi == sp.lonlo ? kInf : (sp.lathi - sp.latlo) / (sp.lonhi - sp.lonlo);
        // The crossings at the slab's ends bound all crossings inside it.
        const float a = crossing(e, cuts_[k]), b = crossing(e, cuts_[k + 1]);
        e.x_lo = std::min(a, b);
        e.x_hi = std::max(a, b);
        s.x_lo = std::min(s.x_lo, e.x_lo);
        s.x_hi = std::max(s.x_hi, e.x_hi);
        edges_.push_back(e);
      }
    s.end = static_cast<std::uint32_t>(edges_.size());
    s.odd = (s.end - s.first) % 2 == 1;
    any_odd_ = any_odd_ || s.odd;
    x_lo_ = std::min(x_lo_, s.x_lo);
    x_hi_ = std::max(x_hi_, s.x_hi);
    slabs_.push_back(s);
  }
  lat_lo_ = cuts_.front();
  lat_hi_ = cuts_.back();
  bucket_scale_ = static_cast<float>(kBuckets) / (lat_hi_ - lat_lo_);
  const std::size_t last_slab = slabs_.size() - 1;
  for (std::size_t b = 0; b < kBuckets; ++b) {
    const float at = lat_lo_ + static_cast<float>(b) / bucket_scale_;
    const std::size_t above = static_cast<std::size_t>(std::upper_bound(cuts_.begin(), cuts_.end(), at) - cuts_.begin());
    hint_.push_back(static_cast<std::uint32_t>(above == 0 ? 0 : std::min(above - 1, last_slab)));
  }
}

}  // namespace kx
