/*
 * Out-of-line parts of the survey record readers: the polygon area test over its packed table, the
 * conversion of a survey's own shift to degrees, the parameter masks, the missing-value start of a
 * trackline record, the compact MGD77 record length, and the uncompactor. The uncompactor decodes
 * only the fields the survey's 20-digit mask holds, accepts a record by the 8-digit parameter
 * mask, and may put a depth corrected from travel time in place of the recorded one.
 */
#include "records.hpp"

#include <cmath>
#include <cstring>

#include "support/endian.hpp"
#include "support/format.hpp"
#include "support/geometry.hpp"

namespace kx {

// The table is packed with no index: at k sits a polygon's vertex count n, rounded to an integer,
// then 2|n| values. For polygons of 4 and 3 vertices the second starts at k = 9 and ends at 16.
// The signed n goes to in_poly so a polygon crossing 180° is tested as such.
bool SearchPolygons::holds(float lat, float lon) const noexcept {
  // No polygons means no area test, so every point passes.
  if (count < 1) return true;
  std::size_t k = 0;
  for (int i = 0; i < count; ++i) {
    if (k >= values.size()) break;
    int n = static_cast<int>(nint(values[k]));
    std::size_t an = static_cast<std::size_t>(n < 0 ? -n : n);
    // The table was checked when it was filled; never look past it anyway.
    if (k + 1 + 2 * an > values.size()) break;
    if (in_poly(lat, lon, n, values.data() + k + 1)) return true;
    k += 2 * an + 1;
  }
  return false;
}

SurveyShift survey_shift(std::int32_t lat_units, std::int32_t lon_units) noexcept {
  SurveyShift s;
  if (lat_units != 0 || lon_units != 0) {
    // 3,600,000 units make one degree: 1,800,000 gives 0.5°.
    s.lat = lat_units / 3600000.0;
    s.lon = lon_units / 3600000.0;
  }
  return s;
}

void Reader93::set_params(std::string_view mask8) noexcept {
  // Only a '1' sets a flag; an empty or one-character mask leaves the missing kinds off.
  soundings_ = !mask8.empty() && mask8[0] == '1';
  features_ = mask8.size() > 1 && mask8[1] == '1';
}

void Rec77::set_missing() noexcept {
  lat = lon = 0;
  // These missing values are the same ones read() compares against when it decides whether a field
  // counts towards acceptance.
  date = 99999999;
  time = 9999999;
  tt = 999999;
  depth = 999999;
  mag1 = 999999;
  mag2 = 999999;
  resid = 99999;
  sensor = 99999;
  grav = 9999999;
  eotvos = 99999;
  tzone = 0;
  diurnal = 9999;
  freeair = 9999;
  postype = bathtype = ressensor = navq = '9';
  std::memset(corr, '9', sizeof corr);
  std::memset(line, '9', sizeof line);
  std::memset(shot, '9', sizeof shot);
}

C77Mask C77Mask::parse(std::string_view d) noexcept {
  C77Mask m;
  // Digits past the end of d count as unset.
  for (std::size_t i = 0; i < m.set.size(); ++i) m.set[i] = i < d.size() && d[i] == '1';
  return m;
}

std::size_t C77Mask::record_length() const noexcept {
  // Latitude and longitude always take 8 bytes; with all 20 digits set the length is 8 + 40 + 6 +
  // 4 + 2 + 5 + 6 = 71, kC77MaxLen.
  static constexpr std::size_t width[20] = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 2, 2, 2, 1, 1, 1, 1, 2, 5, 6};
  std::size_t n = 8;
  for (std::size_t i = 0; i < set.size(); ++i)
    if (set[i]) n += width[i];
  return n;
}

void Uncompactor::set_params(std::string_view mask8) noexcept {
  // With all eight parameters wanted, every record inside the polygons is accepted.
  all_params_ = mask8.substr(0, 8) == "11111111";
  for (std::size_t i = 0; i < param_.size(); ++i) param_[i] = i < mask8.size() && mask8[i] == '1';
}

// A field whose digit is unset keeps its value from the previous record, since r lives across a
// survey's records; only corr and depth are reset here for each record.
bool Uncompactor::read(const unsigned char* p, Rec77& r) const {
  r.corr[0] = r.corr[1] = '9';
  r.depth = kNoDepth;
  r.lat = load_le_i32(p);
  r.lon = load_le_i32(p + 4);
  const float flat = static_cast<float>(r.lat) / 1e5f;
  const float flon = static_cast<float>(r.lon) / 1e5f;
  // The area test comes before any other field is decoded, on degrees from 1e-5 units.
  if (polys_ != nullptr && polys_->count > 0 && !polys_->holds(flat, flon)) return false;

  bool accept = all_params_;
  // Fields follow latitude and longitude in digit order, so the calls below must stay in that
  // order and match record_length's widths.
  std::size_t o = 8;
  const auto& s = mask_.set;
  auto i4 = [&](int digit, std::int32_t& f) {
    if (!s[static_cast<std::size_t>(digit - 1)]) return false;
    f = load_le_i32(p + o);
    o += 4;
    return true;
  };
  auto i2 = [&](int digit, std::int16_t& f) {
    if (!s[static_cast<std::size_t>(digit - 1)]) return false;
    f = load_le_i16(p + o);
    o += 2;
    return true;
  };
  auto chars = [&](int digit, char* f, std::size_t n) {
    if (!s[static_cast<std::size_t>(digit - 1)]) return false;
    std::memcpy(f, p + o, n);
    o += n;
    return true;
  };
  // A record is accepted once any wanted parameter has a value other than its missing one.
  auto counts = [&](int pos, bool present) {
    if (present && param_[static_cast<std::size_t>(pos - 1)]) accept = true;
  };
  i4(1, r.date);
  i4(2, r.time);
  if (i4(3, r.tt)) counts(1, r.tt != 999999);
  if (i4(4, r.depth)) counts(2, r.depth != 999999);
  if (i4(5, r.mag1)) counts(3, r.mag1 != 999999);
  if (i4(6, r.mag2)) counts(4, r.mag2 != 999999);
  if (i4(7, r.resid)) counts(5, r.resid != 99999);
  i4(8, r.sensor);
  if (i4(9, r.grav)) counts(6, r.grav != 9999999);
  i4(10, r.eotvos);
  i2(11, r.tzone);
  i2(12, r.diurnal);
  if (i2(13, r.freeair)) counts(7, r.freeair != 9999);
  chars(14, &r.postype, 1);
  chars(15, &r.bathtype, 1);
  chars(16, &r.ressensor, 1);
  chars(17, &r.navq, 1);
  chars(18, r.corr, 2);
  chars(19, r.line, 5);
  if (chars(20, r.shot, 6)) counts(8, std::memcmp(r.shot, "999999", 6) != 0);

  // A depth already marked with correction code 63 is kept and not computed again.
  const bool carter_depth = r.corr[0] == '6' && r.corr[1] == '3' && r.depth != kNoDepth;
  if (corrector_ != nullptr && r.tt != 999999 && !carter_depth) {
    std::int32_t m = corrector_->depth_m(flat, flon, static_cast<float>(r.tt) / 1e4f);
    // A table depth that would not fit the record's depth field (tenths of
    // a metre, below the 999999 "no depth" value) is not taken.
    if (m > 0 && m < 99999) {
      // The table gives whole metres and the record holds tenths: 4321 m becomes 43210. The -999
      // "no correction" answer fails m > 0.
      r.depth = m * 10;
      r.corr[0] = '6';
      r.corr[1] = '3';
      if (param_[1]) accept = true;
    }
  }
  return accept;
}

}  // namespace kx
