/*
 * Writes the ASCII Raster text: the six header lines from a GRD98 header, and each row's values,
 * starting a new line after every `per_line` values.
 */
#include "textgrid.hpp"

namespace kx::grid {

void ascii_header(Fmt& out, const Grd98Header& h, bool padded) {
  auto w = [padded](int width) { return padded ? width : 0; };
  out.lit("NCOLS ").Iwide(h.lonNumCells, w(4)).ch('\n');
  out.lit("NROWS ").Iwide(h.latNumCells, w(4)).ch('\n');
  out.lit("XLLCORNER ").ratio(west_edge_min(h), 60, 5, w(10)).ch('\n');
  out.lit("YLLCORNER ").ratio(south_edge_min(h), 60, 5, w(9)).ch('\n');
  out.lit("CELLSIZE ").ratio(h.latCellSize, 3600, 8, w(10)).ch('\n');
  out.lit("NODATA_VALUE ").Iwide(h.NaNvalue, w(7)).ch('\n');
}

void ascii_row(Fmt& out, const std::int32_t* v, std::size_t n, bool tenths, std::size_t per_line) {
  // With `n + 1` the counter can never reach the limit, so the row stays on one line.
  if (per_line == 0) per_line = n + 1;
  // Reserves each value's field plus a possible blank, one newline per full line and 2 spare
  // bytes.
  out.reserve(n * static_cast<std::size_t>(ascii_width(tenths) + 1) + n / per_line + 2);
  std::size_t on_line = 0;
  for (std::size_t i = 0; i < n; ++i) {
    ascii_value(out, v[i], tenths);
    if (++on_line == per_line) {
      out.ch('\n');
      on_line = 0;
    }
  }
  // A closing newline is added unless the last line just ended; an empty row still gets one empty
  // line.
  if (on_line != 0 || n == 0) out.ch('\n');
}

}  // namespace kx::grid
