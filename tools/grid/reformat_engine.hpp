// The row loop of a grid re-format, shared by the command-line translator
// and the desktop one: reads the visited rows of an open GRD98 input, thins
// and converts them, and writes them as GRD98 cells, ASCII Raster lines or
// Delimited XYZ lines. The callers check headers and options, create the
// output, write and rewrite the GRD98 header and word every outcome; the
// engine only reports what happened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "grid/convert.hpp"
#include "grid/grd98.hpp"
#include "grid/gridio.hpp"
#include "grid/textgrid.hpp"

namespace kx::grid {

enum class OutputLayout { grd98, ascii, xyz };

// The look of the text layouts. The defaults are the command-line
// translator's: padded header numbers, 15001 values a line, padded XYZ
// fields separated by commas.
struct TextStyle {
  bool padded_header = true;
  std::size_t per_line = kAsciiValuesPerLine;  // 0: a row is never split
  bool padded_xyz = true;
  char delimiter = ',';
};

struct ReformatJob {
  Grd98Header in;
  ByteOrder in_order = ByteOrder::big;
  std::int64_t in_first = static_cast<std::int64_t>(kGrd98HeaderBytes);  // byte offset of the first cell
  Grd98Header out;  // the output's header: geometry, precision, types, empty value
  ByteOrder out_order = ByteOrder::little;
  OutputLayout layout = OutputLayout::grd98;
  bool ascii_header = false;  // the six ASCII Raster header lines first
  bool omit_empty = false;    // XYZ: no line for an empty cell
  bool passes180 = false;     // XYZ: longitudes beyond 180° written 360° lower
  std::int32_t outNaN = 0;    // the empty value in scaled units
  Rounding rounding = Rounding::away;
  std::int32_t rowstep = 1, colstep = 1;
  TextStyle style;
  MinMax mm;  // starting extremes
};

struct ReformatEvents {
  // Before each visited row; false stops the run as cancelled.
  std::function<bool()> before_row;
  // After each visited row.
  std::function<void()> row_done;
};

enum class ReformatResult { done, read_error, value_range, write_error, cancelled };

struct ReformatOutcome {
  ReformatResult result = ReformatResult::done;
  MinMax mm;                   // extremes of the GRD98 values written
  std::int64_t rows_done = 0;  // rows written
  std::int64_t last_row = 0;   // last input row visited (1-based)
};

// Writes the output rows from byte `outpos` of `out` on. What was written
// before a stop stays in the file.
ReformatOutcome reformat_rows(const ReformatJob& job, const GridFile& in, GridFile& out, std::int64_t outpos,
                              const ReformatEvents& events = {});

// The XYZ position fields as the desktop translator writes them: latitudes
// with 6 decimals, longitudes rounded to 8 significant digits and shown with
// 6 decimals (from 100° on, 5 decimals and a "0"), from arc-seconds.
void xyz_lon_short(Fmt& out, std::int64_t arcsec);
inline void xyz_lat_short(Fmt& out, std::int64_t arcsec) { out.ratio(arcsec, 3600, 6, 0); }

}  // namespace kx::grid
