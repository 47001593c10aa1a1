#include "textgrid.hpp"

namespace kx::grid {

void ascii_header(Fmt& out, const Grd98Header& h) {
  out.lit("NCOLS ").Iwide(h.lonNumCells, 4).ch('\n');
  out.lit("NROWS ").Iwide(h.latNumCells, 4).ch('\n');
  out.lit("XLLCORNER ").ratio(west_edge_min(h), 60, 5, 10).ch('\n');
  out.lit("YLLCORNER ").ratio(south_edge_min(h), 60, 5, 9).ch('\n');
  out.lit("CELLSIZE ").ratio(h.latCellSize, 3600, 8, 10).ch('\n');
  out.lit("NODATA_VALUE ").Iwide(h.NaNvalue, 7).ch('\n');
}

namespace {
// Characters of v written as an integer (tenths: with its point and decimal).
int written_length(std::int64_t v, bool tenths) {
  std::uint64_t u = v < 0 ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  if (tenths) u /= 10;
  int len = v < 0 ? 2 : 1;
  while (u >= 10) {
    u /= 10;
    ++len;
  }
  return tenths ? len + 2 : len;
}
}  // namespace

void ascii_row(Fmt& out, const std::int32_t* v, std::size_t n, bool tenths) {
  const int w = tenths ? 9 : 7;
  out.reserve(n * static_cast<std::size_t>(w + 1) + n / kAsciiValuesPerLine + 2);
  std::size_t on_line = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // A value that fills its field is set apart by a blank.
    if (written_length(v[i], tenths) >= w) out.ch(' ');
    tenths ? out.tenths(v[i], w) : out.Iwide(v[i], w);
    if (++on_line == kAsciiValuesPerLine) {
      out.ch('\n');
      on_line = 0;
    }
  }
  if (on_line != 0 || n == 0) out.ch('\n');
}

}  // namespace kx::grid
