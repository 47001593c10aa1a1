// The horizontal datum grid areas: per area a latitude-shift grid (.las) and
// a longitude-shift grid (.los) in the software directory, opened once per
// download run and kept open to its end.
//
// Grid file (host byte order): record length L = 4 (NC + 1). Record 1 holds
// the identification (56 characters), the program name (8), NC, NR, NZ
// (32-bit integers at bytes 64, 68, 72) and XMIN, DX, YMIN, DY, ANGLE (32-bit
// reals at 76..95). Grid row j (1 = south, at YMIN) is record j + 1: one word
// that is skipped, then NC shifts in arc seconds, column 1 at XMIN.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/recfile.hpp"
#include "support/tool.hpp"

namespace kx {

constexpr int kDatumAreaCount = 7;
// Widest grid row the shift keeps in its fixed row buffer.
constexpr int kMaxGridColumns = 4096;
constexpr std::size_t kGridHeaderBytes = 96;

struct DatumAreaName {
  std::string_view base;        // file base, e.g. "conus"
  std::string_view area;        // area name, 15 characters
  std::string_view datum_code;  // original datum code
  std::string_view datum_name;  // original datum name, 34 characters
};
// The seven areas in table order.
const std::array<DatumAreaName, kDatumAreaCount>& datum_area_names() noexcept;

// The header of one grid file.
struct GridHeader {
  std::int32_t nc = 0, nr = 0, nz = 0;
  float xmin = 0, dx = 0, ymin = 0, dy = 0, angle = 0;
};

// Decodes the header of a grid file's bytes; false when they are too short
// for it.
bool decode_grid_header(const unsigned char* p, std::size_t size, GridHeader& h) noexcept;

// One opened area: its extents (longitudes east-positive, degrees) and files.
struct GridArea {
  const DatumAreaName* names = nullptr;
  GridHeader header;
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0, dx = 0, dy = 0;
  int nc = 0, nr = 0;
  RecordFile las, los;  // records of 4 (NC + 1) bytes; row j is record j + 1
};

class DatumGrids {
 public:
  // Opens every area of the software directory, in table order. An area whose
  // files are missing, short or inconsistent is not opened: the console block
  // naming its two files is written instead. Returns the number opened.
  int open(ToolContext& ctx, std::string_view software_dir);
  int count() const noexcept { return count_; }
  const GridArea& area(int i) const { return areas_[static_cast<std::size_t>(i)]; }

 private:
  std::array<GridArea, kDatumAreaCount> areas_;
  int count_ = 0;
};

// Whether the two files of an area can be used; fills the area when they can.
bool open_grid_area(const std::string& las_path, const std::string& los_path, GridArea& a);

}  // namespace kx
