// Survey data records on the data volumes and their readers.
//
// Hydrographic surveys are B93 files (14-byte records) or M93 files (10-byte
// records, soundings only); trackline surveys are compact MGD77 files whose
// record length follows the survey's field mask. Every integer in these files
// is little-endian, whatever host reads them, so they are always decoded from
// that order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/endian.hpp"
#include "support/format.hpp"

namespace kx {

constexpr std::size_t kB93Len = 14;
constexpr std::size_t kM93Len = 10;
constexpr std::size_t kC77MaxLen = 71;
constexpr std::int32_t kNoDepth = 999999;
constexpr int kSounding = 711;  // carto code of a sounding

// Working record of the hydrographic download.
struct Rec93 {
  std::int32_t lat = 0;    // 1e-6 degree
  std::int32_t lon = 0;    // 1e-6 degree
  std::int32_t value = 0;  // depth, 0.1 m; 999999 none
  std::int16_t type = 0;
  std::int16_t carto = 0;
  std::int16_t code = 0;   // 1000 * type + carto
};

// Fills lat, lon, value and code of a B93 or M93 record (type and carto are
// split off by the reader). The data volumes are little-endian; the viewer
// also reads files written in the other order.
inline void decode_b93(const unsigned char* p, Rec93& r, ByteOrder order = ByteOrder::little) noexcept {
  r.lat = load_i32(p, order);
  r.lon = load_i32(p + 4, order);
  r.value = load_i32(p + 8, order);
  r.code = load_i16(p + 12, order);
}
inline void decode_m93(const unsigned char* p, Rec93& r, ByteOrder order = ByteOrder::little) noexcept {
  r.lat = load_i32(p, order);
  r.lon = load_i32(p + 4, order);
  r.value = static_cast<std::int32_t>(load_i16(p + 8, order)) * 10;
  r.code = kSounding;
}

// The record of r in the given byte order: B93 holds lat, lon, value (0.1 m)
// and code as they are.
inline void encode_b93(const Rec93& r, ByteOrder order, unsigned char* p) noexcept {
  store_i32(p, r.lat, order);
  store_i32(p + 4, r.lon, order);
  store_i32(p + 8, r.value, order);
  store_i16(p + 12, r.code, order);
}
// M93 holds the depth in whole metres; the caller decides how tenths become
// metres, so nothing is rounded here.
inline void encode_m93(std::int32_t lat, std::int32_t lon, std::int16_t metres, ByteOrder order,
                       unsigned char* p) noexcept {
  store_i32(p, lat, order);
  store_i32(p + 4, lon, order);
  store_i16(p + 8, metres, order);
}

// The search polygons of a Search Results file: per polygon its vertex count
// (negative when it crosses 180°, its longitudes then in 0..360) followed by
// that many latitude/longitude pairs.
constexpr std::size_t kPolyValues = 220;
struct SearchPolygons {
  std::array<float, kPolyValues> values{};
  int count = 0;  // number of polygons; 0 = no area test
  // Whether the point lies in one of the polygons (true without polygons).
  bool holds(float lat, float lon) const noexcept;
};

// The datum shift applied to every position of a survey whose shift decision
// is not "no shift". Given the unshifted position (longitude already moved
// into -360..0), it returns the shifted one, falling back to the survey's
// mid-point shift itself when the point cannot be shifted.
class PositionShifter {
 public:
  virtual ~PositionShifter() = default;
  virtual void shift(double lat, double lon, double& shifted_lat, double& shifted_lon) = 0;
};

// A survey's own position shift, in degrees, from the two values of its
// Search Results line (1/3,600,000 degree).
struct SurveyShift {
  double lat = 0;
  double lon = 0;
};
SurveyShift survey_shift(std::int32_t lat_units, std::int32_t lon_units) noexcept;

// Decodes B93/M93 records, applies the parameter mask, the survey shift, the
// datum shift hook and the polygon test.
class Reader93 {
 public:
  void set_params(std::string_view mask8) noexcept;
  void set_polygons(const SearchPolygons* polys) noexcept { polys_ = polys; }
  // Per survey: its own shift and the datum hook (nullptr: no datum shift).
  void set_survey(SurveyShift s, PositionShifter* shifter) noexcept {
    shift_ = s;
    shifter_ = shifter;
  }
  // Record bytes -> r; true when the record is accepted.
  bool read(const unsigned char* p, bool m93, Rec93& r) const;
  // Whether every B93 record is accepted and kept as it is: both kinds of
  // record wanted, no polygon, no shift of any kind.
  bool passes_b93_unchanged() const noexcept {
    return soundings_ && features_ && (polys_ == nullptr || polys_->count < 1) && shifter_ == nullptr &&
           shift_.lat == 0 && shift_.lon == 0;
  }

 private:
  bool soundings_ = true;
  bool features_ = true;
  const SearchPolygons* polys_ = nullptr;
  SurveyShift shift_;
  PositionShifter* shifter_ = nullptr;
};

// Inline: the download calls it for every record.
inline bool Reader93::read(const unsigned char* p, bool m93, Rec93& r) const {
  if (m93)
    decode_m93(p, r);
  else
    decode_b93(p, r);
  r.type = static_cast<std::int16_t>(r.code / 1000);
  r.carto = static_cast<std::int16_t>(r.code - 1000 * r.type);
  if (r.carto == kSounding ? !soundings_ : !features_) return false;

  const bool polygons = polys_ != nullptr && polys_->count >= 1;
  if (shifter_ == nullptr && shift_.lat == 0 && shift_.lon == 0) {
    // Unshifted: the degrees written back would round to the same integers.
    return !polygons || polys_->holds(static_cast<float>(r.lat / 1e6), static_cast<float>(r.lon / 1e6));
  }
  double lat = r.lat / 1e6 + shift_.lat;
  double lon = r.lon / 1e6 + shift_.lon;
  double slat = lat, slon = lon;
  if (shifter_ != nullptr) {
    if (lon > 0) lon -= 360;
    shifter_->shift(lat, lon, slat, slon);
    // An east longitude went through -360..0 for the shift; bring both the
    // tested and the written longitude back into -180..180.
    if (slon < -180) {
      lon += 360;
      slon += 360;
    }
  }
  r.lat = static_cast<std::int32_t>(nint(slat * 1e6));
  r.lon = static_cast<std::int32_t>(nint(slon * 1e6));

  return !polygons || polys_->holds(static_cast<float>(lat), static_cast<float>(lon));
}

// Working record of the trackline download.
struct Rec77 {
  std::int32_t lat, lon;  // 1e-5 degree
  std::int32_t date, time, tt, depth, mag1, mag2, resid, sensor, grav, eotvos;
  std::int16_t tzone, diurnal, freeair;
  char postype, bathtype, ressensor, navq;
  char corr[2];
  char line[5];
  char shot[6];
  // The missing values every survey starts from (time-zone correction 0).
  void set_missing() noexcept;
};

// A survey's 20-digit field mask; a digit counts as set only when it is 1.
struct C77Mask {
  std::array<bool, 20> set{};
  static C77Mask parse(std::string_view digits20) noexcept;
  std::size_t record_length() const noexcept;
};

// Depth correction of travel times: latitude, longitude (degrees) and two-way
// travel time (seconds) -> corrected depth in whole metres, or -999 when no
// correction can be made.
class DepthCorrector {
 public:
  virtual ~DepthCorrector() = default;
  virtual std::int32_t depth_m(float lat, float lon, float travel_time_s) = 0;
};

// Decodes compact MGD77 records into a Rec77 kept across a survey's records.
class Uncompactor {
 public:
  void set_params(std::string_view mask8) noexcept;
  void set_polygons(const SearchPolygons* polys) noexcept { polys_ = polys; }
  // nullptr: no correction.
  void set_corrector(DepthCorrector* c) noexcept { corrector_ = c; }
  void set_mask(const C77Mask& m) noexcept { mask_ = m; }
  // Record bytes (mask's record length) -> r; true when accepted.
  bool read(const unsigned char* p, Rec77& r) const;

 private:
  std::array<bool, 8> param_{};
  bool all_params_ = true;
  const SearchPolygons* polys_ = nullptr;
  DepthCorrector* corrector_ = nullptr;
  C77Mask mask_;
};

}  // namespace kx
