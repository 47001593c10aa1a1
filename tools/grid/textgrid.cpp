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
  const int w = tenths ? 9 : 7;
  // A value that fills its field is set apart by a blank: in units from
  // 1000000 (seven digits) and from -100000 (sign and six), in tenths from
  // 10000000 ("1000000.0") and from -1000000 ("-100000.0").
  const std::int32_t fills_up = tenths ? 10000000 : 1000000;
  const std::int32_t fills_down = tenths ? -1000000 : -100000;
  if (per_line == 0) per_line = n + 1;
  out.reserve(n * static_cast<std::size_t>(w + 1) + n / per_line + 2);
  std::size_t on_line = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (v[i] >= fills_up || v[i] <= fills_down) out.ch(' ');
    tenths ? out.tenths(v[i], w) : out.Iwide(v[i], w);
    if (++on_line == per_line) {
      out.ch('\n');
      on_line = 0;
    }
  }
  if (on_line != 0 || n == 0) out.ch('\n');
}

}  // namespace kx::grid
