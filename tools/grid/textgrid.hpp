// The two text layouts of a grid: the ASCII Raster Grid (optional six header
// lines, then one line per row) and the Delimited XYZ Grid (one
// "lon,lat,value" line per cell). Everything is built from integers: values
// in whole units or tenths, positions in minutes or arc-seconds, so no
// rounding of binary reals enters the text. Numbers longer than their field
// widen it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "grid/grd98.hpp"
#include "support/format.hpp"

namespace kx::grid {

// Values per ASCII Raster line; a longer row goes on in further lines.
constexpr std::size_t kAsciiValuesPerLine = 15001;

// The six header lines (NCOLS ... NODATA_VALUE) of the grid h describes;
// unpadded, every number is written as long as it is.
void ascii_header(Fmt& out, const Grd98Header& h, bool padded = true);

// The field of one raster value: I7 in units, F9.1 of v/10 in tenths.
constexpr int ascii_width(bool tenths) noexcept { return tenths ? 9 : 7; }

// One raster value in its field. A value that fills or overflows the field
// gets one blank before it, so neighbouring values never run together: in
// units from 1000000 (seven digits) and from -100000 (sign and six), in
// tenths from 10000000 ("1000000.0") and from -1000000 ("-100000.0").
inline void ascii_value(Fmt& out, std::int32_t v, bool tenths) {
  const std::int32_t fills_up = tenths ? 10000000 : 1000000;
  const std::int32_t fills_down = tenths ? -1000000 : -100000;
  if (v >= fills_up || v <= fills_down) out.ch(' ');
  tenths ? out.tenths(v, 9) : out.Iwide(v, 7);
}

// The data lines of one row, each value by ascii_value.
// A line holds per_line values; 0 keeps the whole row on one line.
void ascii_row(Fmt& out, const std::int32_t* v, std::size_t n, bool tenths,
               std::size_t per_line = kAsciiValuesPerLine);

// XYZ fields: longitude F11.6 and latitude F10.6 from arc-seconds, the value
// as I5 (units) or F7.1 of v/10 (tenths).
inline void xyz_lon(Fmt& out, std::int64_t arcsec) { out.ratio(arcsec, 3600, 6, 11); }
inline void xyz_lat(Fmt& out, std::int64_t arcsec) { out.ratio(arcsec, 3600, 6, 10); }
inline void xyz_value(Fmt& out, std::int64_t v, bool tenths) { tenths ? out.tenths(v, 7) : out.Iwide(v, 5); }

}  // namespace kx::grid
