/*
 * Runs the row loop of a re-format. Each visited input row is read from `in_first + row *
 * rowbytes`, and `RowConverter` thins it by `colstep` and converts it to the output precision and
 * empty value. The row then goes one of three ways: GRD98 cells are packed into a `BlockWriter`,
 * or ASCII Raster lines or XYZ lines are built in a text buffer that is written out in 1 MiB
 * pieces. XYZ longitude fields are formatted once before the loop and sliced out per cell. The
 * `finish` lambda decides whether buffered output is still written, and turns any pending write
 * failure into `write_error`.
 */
#include "reformat_engine.hpp"

#include <string_view>
#include <vector>

namespace kx::grid {

// A magnitude below 360000 arc-seconds (100°) gets six decimals. From 100° on, the value gets five
// decimals and then a literal '0', so six digits still follow the point.
void xyz_lon_short(Fmt& out, std::int64_t arcsec) {
  const std::int64_t mag = arcsec < 0 ? -arcsec : arcsec;
  if (mag < 100 * 3600) {
    out.ratio(arcsec, 3600, 6, 0);
  } else {
    out.ratio(arcsec, 3600, 5, 0).ch('0');
  }
}

ReformatOutcome reformat_rows(const ReformatJob& job, const GridFile& in, GridFile& out, std::int64_t outpos,
                              const ReformatEvents& events) {
  const Grd98Header& ih = job.in;
  const Grd98Header& oh = job.out;
  ReformatOutcome res;
  // Extremes continue from the job's starting values, and only the GRD98 branch adds to them.
  res.mm = job.mm;

  const bool grd = job.layout == OutputLayout::grd98;
  const bool ard = job.layout == OutputLayout::ascii;
  const bool tenths = oh.precision == 10;
  // The ASCII and XYZ branches write values only when precision is 1 or 10.
  const bool text_values = oh.precision == 1 || oh.precision == 10;
  const TextStyle& st = job.style;

  Fmt text;
  // Reserving twice the flush piece lets a buffer just under 1 MiB take another row without
  // regrowing.
  text.reserve(std::size_t{1} << 21);
  if (ard && job.ascii_header) ascii_header(text, oh, st.padded_header);
  const std::size_t kPiece = std::size_t{1} << 20;
  bool write_ok = true;
  // An unforced call writes only once 1 MiB has gathered. `outpos` advances even when the write
  // fails; the failure is kept in `write_ok` and checked after each row.
  auto flush_text = [&](bool force) {
    if (text.size() == 0 || (!force && text.size() < kPiece)) return;
    if (!out.write_at(text.view().data(), text.size(), outpos)) write_ok = false;
    outpos += static_cast<std::int64_t>(text.size());
    text.clear();
  };

  RowConverter conv(CellSource{ih.numType, job.in_order, ih.NaNvalue, ih.precision}, oh.precision, job.outNaN,
                    job.rounding);
  const CellSink sink{oh.numType, job.out_order, job.outNaN, oh.NaNvalue};
  const std::size_t incols = static_cast<std::size_t>(ih.lonNumCells);
  const int icb = cell_bytes(ih.numType);
  const std::size_t outcols = static_cast<std::size_t>(rows_visited(ih.lonNumCells, job.colstep));
  std::vector<unsigned char> raw(incols * static_cast<std::size_t>(icb));
  std::vector<std::int32_t> vals(outcols);
  // Zero for the text layouts, where `bin` gets no cells.
  const std::size_t placed_bytes = grd ? outcols * static_cast<std::size_t>(cell_bytes(oh.numType)) : 0;

  // XYZ positions: each longitude formatted once per column, each latitude
  // once per row, the delimiter after both.
  std::vector<char> lonText;
  std::vector<std::uint32_t> lonAt;
  if (job.layout == OutputLayout::xyz) {
    Fmt f;
    // The west edge is given in minutes; times 60 gives arc-seconds.
    const std::int64_t west = static_cast<std::int64_t>(west_edge_min(oh)) * 60;
    lonAt.reserve(outcols + 1);
    for (std::size_t k = 0; k < outcols; ++k) {
      // Column k lies `k * colstep` input cells east of the west edge. For example, with colstep
      // 2, 30-second cells and k 3, it lies west + 180.
      std::int64_t s = west + static_cast<std::int64_t>(k) * job.colstep * ih.lonCellSize;
      // For example, 181° (651600 arc-seconds) becomes -644400, which is -179°.
      if (job.passes180 && s > 180 * 3600) s -= 360 * 3600;
      lonAt.push_back(static_cast<std::uint32_t>(f.size()));
      st.padded_xyz ? xyz_lon(f, s) : xyz_lon_short(f, s);
      f.ch(st.delimiter);
    }
    // The extra end offset lets column k's text be the range from `lonAt[k]` to `lonAt[k+1]`,
    // delimiter included.
    lonAt.push_back(static_cast<std::uint32_t>(f.size()));
    lonText.assign(f.view().begin(), f.view().end());
  }
  const std::int64_t north = static_cast<std::int64_t>(north_edge_min(oh)) * 60;

  BlockWriter bin(out, outpos);
  const std::int64_t rowbytes = static_cast<std::int64_t>(incols) * icb;
  Fmt lat;
  // A finished or cancelled run keeps every row converted so far; after a
  // failure the buffered rows are dropped.
  auto finish = [&](ReformatResult r) {
    // A `read_error` or `value_range` stop drops what is still buffered; pieces already written
    // stay in the file.
    if (r == ReformatResult::done || r == ReformatResult::cancelled) {
      if (grd) {
        if (!bin.flush()) write_ok = false;
      } else {
        flush_text(true);
      }
      if (!write_ok) r = ReformatResult::write_error;
    }
    res.result = r;
    return res;
  };
  for (std::int64_t row = 0; row < ih.latNumCells; row += job.rowstep) {
    if (events.before_row && !events.before_row()) return finish(ReformatResult::cancelled);
    // `last_row` is set before the read, so after a stop it names the failing row (1-based).
    // `rows_done` counts only rows that completed.
    res.last_row = row + 1;
    if (!in.read_at(raw.data(), raw.size(), job.in_first + row * rowbytes)) return finish(ReformatResult::read_error);
    const std::ptrdiff_t n =
        conv.convert(raw.data(), 0, incols - 1, static_cast<std::size_t>(job.colstep), vals.data());
    if (n < 0) return finish(ReformatResult::value_range);
    const std::size_t nv = static_cast<std::size_t>(n);
    if (grd) {
      if (!place_cells(vals.data(), nv, sink, bin.grow(placed_bytes))) return finish(ReformatResult::value_range);
      res.mm.add_row(vals.data(), nv, job.outNaN);
      if (!bin.maybe_flush()) return finish(ReformatResult::write_error);
    } else if (ard) {
      if (text_values) ascii_row(text, vals.data(), nv, tenths, st.per_line);
      flush_text(false);
    } else if (text_values) {
      lat.clear();
      // Rows run from north to south. For example, row 2 with 30-second cells lies at north - 60.
      const std::int64_t s = north - row * ih.latCellSize;
      st.padded_xyz ? xyz_lat(lat, s) : xyz_lat_short(lat, s);
      lat.ch(st.delimiter);
      for (std::size_t k = 0; k < nv; ++k) {
        // Emptiness is tested on the converted value against `outNaN`.
        if (job.omit_empty && vals[k] == job.outNaN) continue;
        text.lit(std::string_view(lonText.data() + lonAt[k], lonAt[k + 1] - lonAt[k])).lit(lat.view());
        if (st.padded_xyz) {
          xyz_value(text, vals[k], tenths);
        } else {
          tenths ? text.tenths(vals[k], 0) : text.Iwide(vals[k], 0);
        }
        text.ch('\n');
      }
      flush_text(false);
    }
    // `flush_text` may have cleared `write_ok` during this row.
    if (!write_ok) return finish(ReformatResult::write_error);
    ++res.rows_done;
    if (events.row_done) events.row_done();
  }
  return finish(ReformatResult::done);
}

}  // namespace kx::grid
