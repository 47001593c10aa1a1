/*
 * Loads both Carter tables whole and checks their pointer records so that later lookups stay
 * inside the vectors. depth_m turns a position into a table row and a one-degree column, scans
 * that row's boundary pairs for the ocean area, and interpolates the corrected depth from that
 * area's list. Records are numbered from 1 through area_rec and data_rec.
 */
#include "carter.hpp"

#include <cmath>

#include "support/endian.hpp"
#include "support/format.hpp"
#include "support/items.hpp"
#include "support/recfile.hpp"

namespace kx {

namespace {

// All 32-bit records of a table, little-endian; false when missing, shorter
// than min or longer than max records.
bool read_table(const std::string& path, std::size_t min, std::size_t max, std::vector<std::int32_t>& v) {
  RecordFile f;
  if (!f.open(path, 4)) return false;
  const auto n = static_cast<std::size_t>(f.count());
  // The minimum ensures that every pointer record read by open exists.
  if (n < min || n > max) return false;
  v.resize(n);
  for (std::size_t r = 0; r < n; ++r) v[r] = load_le_i32(f.record(static_cast<std::int64_t>(r) + 1));
  return true;
}

}  // namespace

bool CarterTables::open(const std::string& area_path, const std::string& data_path) {
  area_.clear();
  data_.clear();
  if (!read_table(area_path, 181, kCarterAreaMax, area_) || !read_table(data_path, 86, kCarterDataMax, data_))
    return false;
  // Row pointers: entries come in pairs after each pointer, inside the file.
  if (area_rec(1) < 181) return false;
  for (std::size_t r = 1; r <= 180; ++r) {
    // Example: p(1)=181 and p(2)=186 give entries 182..185, a span of 4, that is two pairs; an odd
    // or negative span fails.
    const std::int64_t span = std::int64_t{area_rec(r + 1)} - area_rec(r) - 1;
    if (span < 0 || span % 2 != 0) return false;
  }
  if (std::int64_t{area_rec(181)} - 1 > static_cast<std::int64_t>(area_.size())) return false;
  // Area pointers: lists without gaps, inside the file.
  if (data_rec(1) < 87) return false;
  for (std::size_t a = 1; a <= 85; ++a)
    if (data_rec(a + 1) < data_rec(a)) return false;
  if (std::int64_t{data_rec(86)} - 1 > static_cast<std::int64_t>(data_.size())) return false;
  return true;
}

// lat 45.5 gives row 45 and lat -89.5 gives row 180; lat 90 would give row 0, which is why depth_m
// handles it apart.
int CarterTables::row_of(float lat) noexcept { return 90 - static_cast<int>(std::floor(lat)); }

// Folds the floored longitude into -180..179, so 190.2 gives -170 and 540 gives -180.
int CarterTables::column_of(float lon) noexcept {
  int l = static_cast<int>(std::floor(lon));
  while (l < -180) l += 360;
  while (l > 179) l -= 360;
  return l;
}

int CarterTables::area_of(int row, int column) const noexcept {
  const auto r = static_cast<std::size_t>(row);
  int area = 0;
  // The pairs ascend by west boundary, so the last boundary at or west of the column wins; with
  // pairs (-180,5) and (-20,7), column -30 gives 5 and column -20 gives 7.
  for (std::size_t e = static_cast<std::size_t>(area_rec(r)) + 1; e + 1 < static_cast<std::size_t>(area_rec(r + 1));
       e += 2) {
    if (area_rec(e) > column) break;
    area = area_rec(e + 1);
  }
  return area;
}

std::int32_t CarterTables::depth_m(float lat, float lon, float tt) {
  int area;
  // Written as a negated range test so that NaN also fails.
  if (!(lat >= -90.0f && lat <= 90.0f)) {
    item_line(*out_, "ERROR lat out of range, lat=", lat);
    return -999;
  }
  if (lat == 90.0f) {
    area = 1;
  } else {
    if (!(lon >= -540.0f && lon <= 540.0f)) {
      item_line(*out_, "ERROR lon out of range, lon=", lon);
      return -999;
    }
    area = area_of(row_of(lat), column_of(lon));
  }
  if (area < 1 || area > 85) {
    item_line(*out_, "ERROR impossible carter area is ", area);
    return -999;
  }
  // Uncorrected depth in whole metres: a travel time of 1.0 s gives 750 m.
  const auto m = static_cast<std::int32_t>(nint(750.0f * tt));
  if (m < 200) return m;
  const std::int64_t k = m / 100;
  const std::int64_t qa = data_rec(static_cast<std::size_t>(area));
  const std::int64_t qb = data_rec(static_cast<std::size_t>(area) + 1);
  // Interpolates between the records for k×100 and (k+1)×100 m, rounding to nearest; m=750 with
  // d1=702 and d2=803 gives 702 + (101*50+50)/100 = 753.
  if (qa + k < qb) {
    const std::int32_t d1 = data_rec(static_cast<std::size_t>(qa + k - 1));
    const std::int32_t d2 = data_rec(static_cast<std::size_t>(qa + k));
    return static_cast<std::int32_t>(d1 + ((std::int64_t{d2} - d1) * (m - 100 * k) + 50) / 100);
  }
  // Exactly the last tabulated hundred has no upper neighbour and is returned directly.
  if (qa + k == qb && m % 100 == 0) return data_rec(static_cast<std::size_t>(qa + k - 1));
  item_line(*out_, "OBSERVED DEPTH GREATER THAN TABLE MAX, =", m);
  return -999;
}

}  // namespace kx
