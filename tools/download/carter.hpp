// Carter's echo-sounding correction: true depths for uncorrected depths
// (travel time at 1500 m/s) by ocean area, from two tables in the software
// directory, read whole at start.
//
// cartarea.bin (32-bit little-endian records numbered from 1): records 1-181
// are row pointers p(1)..p(181); row r covers latitudes [90-r, 91-r), its
// entries are the records p(r)+1 .. p(r+1)-1, taken in pairs (west boundary
// in whole degrees ascending from -180, area number 1-85).
// cartdata.bin: records 1-86 are area pointers q(1)..q(86); record q(a)+k-1
// is the corrected depth in metres for k x 100 m uncorrected in area a, up
// to record q(a+1)-1.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "records.hpp"

namespace kx {

constexpr std::size_t kCarterAreaMax = 181 + 180 * 721;
constexpr std::size_t kCarterDataMax = 86 + 85 * 200;

class CarterTables : public DepthCorrector {
 public:
  // Console lines (out-of-range positions, impossible areas, depths beyond
  // the table) go to out.
  explicit CarterTables(std::ostream& out) : out_(&out) {}

  // Reads both tables; false when one is missing, too large, or its pointers
  // do not describe the records it holds.
  bool open(const std::string& area_path, const std::string& data_path);

  std::int32_t depth_m(float lat, float lon, float travel_time_s) override;

  // The table row of a latitude and the western edge of the one-degree cell
  // of a longitude (exposed for tests).
  static int row_of(float lat) noexcept;
  static int column_of(float lon) noexcept;
  // The area of a cell; 0 when the row has no boundary at or west of it.
  int area_of(int row, int column) const noexcept;

 private:
  std::int32_t area_rec(std::size_t r) const { return area_[r - 1]; }
  std::int32_t data_rec(std::size_t r) const { return data_[r - 1]; }
  std::ostream* out_;
  std::vector<std::int32_t> area_, data_;
};

}  // namespace kx
