/*
 * Does the file work of a grid design for its callers. prepare_design_output creates the output,
 * writes its header and fills every cell with the empty value, then sizes the row buffers. For
 * each tile, read_tile_header and open_tile_mask check the inputs, and place_tile converts, thins,
 * masks and merges the tile's rows into place. finish_design_output then stores the extremes in
 * the header. prepare must run first, since the DesignOutput buffers, sink and MinMax it sets up
 * persist across tiles.
 */
#include "design_engine.hpp"

#include <algorithm>

#include "grid/reformat.hpp"
#include "support/items.hpp"

namespace kx::grid {

DesignResult prepare_design_output(DesignOutput& out, const std::string& path, const Grd98Header& o,
                                   ByteOrder order, bool header, const DesignEvents& events, bool per_row_empty) {
  if (!out.file.create(path, true)) return DesignResult::create_error;
  out.L = header ? static_cast<std::int64_t>(kGrd98HeaderBytes) : 0;
  if (header) {
    unsigned char hb[kGrd98HeaderBytes];
    encode_header(o, order, hb);
    if (!out.file.write_at(hb, sizeof hb, 0)) return DesignResult::header_write_error;
  }
  out.cs = cell_bytes(o.numType);
  // The grid starts full of empty cells, written in large blocks.
  out.sink = CellSink{o.numType, order, o.NaNvalue, o.NaNvalue};
  const std::size_t rowbytes = static_cast<std::size_t>(o.lonNumCells) * static_cast<std::size_t>(out.cs);
  // Example: 1000 cells of 2 bytes make 2000-byte rows, so 1048576/2000 = 524 rows per write; a
  // row wider than 1 MiB is still written one at a time. The buffer never holds more rows than the
  // grid has.
  const std::size_t rows_per_block = std::max<std::size_t>(1, (std::size_t{1} << 20) / rowbytes);
  std::vector<unsigned char> block(rowbytes *
                                   std::min<std::size_t>(rows_per_block, static_cast<std::size_t>(o.latNumCells)));
  // The block holds only empty cells, so any leading run of its rows is a valid piece of the empty
  // grid.
  fill_empty(block.data(), block.size() / static_cast<std::size_t>(out.cs), out.sink);
  std::int64_t pos = out.L;
  if (per_row_empty) {
    // One row at a time through the events, written a block at a time.
    std::size_t pending = 0;
    auto flush = [&] {
      if (pending == 0) return true;
      const bool ok = out.file.write_at(block.data(), pending * rowbytes, pos);
      pos += static_cast<std::int64_t>(pending * rowbytes);
      pending = 0;
      return ok;
    };
    for (std::int64_t r = 0; r < o.latNumCells; ++r) {
      // On cancel, the rows already counted are still written, so the file ends on a row boundary
      // before cancelled is returned.
      if (events.before_row && !events.before_row()) {
        if (!flush()) return DesignResult::write_error;
        return DesignResult::cancelled;
      }
      if (++pending == rows_per_block && !flush()) return DesignResult::write_error;
      if (events.progress) events.progress(1);
    }
    if (!flush()) return DesignResult::write_error;
  } else {
    for (std::int64_t left = o.latNumCells; left > 0;) {
      std::size_t rows = std::min<std::size_t>(rows_per_block, static_cast<std::size_t>(left));
      if (!out.file.write_at(block.data(), rows * rowbytes, pos)) return DesignResult::write_error;
      pos += static_cast<std::int64_t>(rows * rowbytes);
      left -= static_cast<std::int64_t>(rows);
    }
  }
  if (events.trace) item_line(*events.trace, "Empty Grid Done, outpos=", pos);
  // Empty values in scaled units from here on.
  if (o.numType == -4) out.sink.outNaN = o.NaNvalue * o.precision;
  out.mm = MinMax{};
  out.mm.min = 999999;
  out.mm.max = -999999;
  out.mm.first_sets = true;
  // Byte buffers allow four bytes per cell for a row of kMaxRowCells cells; read_tile_header
  // rejects longer tile rows.
  const std::size_t cells = static_cast<std::size_t>(kMaxRowCells);
  out.vals.resize(cells);
  out.placed.resize(cells * 4);
  out.existing.resize(cells * 4);
  out.raw.resize(cells * 4);
  out.radrow.resize(cells);
  out.denrow.resize(cells);
  return DesignResult::ok;
}

bool finish_design_output(DesignOutput& out, Grd98Header& o, ByteOrder order) {
  // The extremes go into o even without a header; only the rewrite is skipped when L is 0.
  o.minValue = static_cast<std::int32_t>(out.mm.min);
  o.maxValue = static_cast<std::int32_t>(out.mm.max);
  if (out.L == 0) return true;
  unsigned char hb[kGrd98HeaderBytes];
  encode_header(o, order, hb);
  return out.file.write_at(hb, sizeof hb, 0);
}

bool read_tile_header(const GridFile& tf, const std::string& path, std::int32_t latcell, std::int32_t loncell,
                      Grd98Header& h, ByteOrder& order, std::ostream* tr) {
  unsigned char hb[kGrd98HeaderBytes];
  if (!tf.read_at(hb, sizeof hb, 0)) return false;
  // The detected byte order is kept in order, and place_tile later uses it to convert the tile's
  // rows.
  auto th = decode_header_detect(hb, sizeof hb, &order);
  if (!th) return false;
  h = *th;
  if (tr) item_line(*tr, "OPEN:", path);
  // A header that disagrees with its database or its file is refused.
  const int tcb = cell_bytes(h.numType);
  const std::int64_t cells = static_cast<std::int64_t>(h.latNumCells) * h.lonNumCells;
  // Example: 601 rows by 601 columns of 2-byte cells need kGrd98HeaderBytes + 722402 bytes at
  // least.
  return !(tcb == 0 || h.precision <= 0 || h.latCellSize != latcell || h.lonCellSize != loncell || h.latMin != 0 ||
           h.lonMin != 0 || h.lonNumCells < 1 || h.lonNumCells > kMaxRowCells || h.latNumCells < 1 ||
           tf.size() < static_cast<std::int64_t>(kGrd98HeaderBytes) + cells * tcb);
}

MaskOpen open_tile_mask(GridFile& m, const std::string& path, const Grd98Header& h, std::ostream* tr) {
  const bool ok = m.open_read(path);
  if (tr) item_line(*tr, "open:", path, " ios=", ok ? 0 : 1);
  if (!ok) return MaskOpen::missing;
  const std::int64_t cells = static_cast<std::int64_t>(h.latNumCells) * h.lonNumCells;
  // Masks hold one byte per tile cell, so the file needs the header plus rows times columns bytes.
  if (m.size() < static_cast<std::int64_t>(kGrd98HeaderBytes) + cells) return MaskOpen::too_short;
  return MaskOpen::ok;
}

TileOutcome place_tile(DesignOutput& out, const Grd98Header& o, const Blocks& b, bool passes180, const TileJob& job,
                       const DesignEvents& events) {
  std::ostream* tr = events.trace;
  const Grd98Header& h = job.h;
  TileOutcome res;
  const int tcb = cell_bytes(h.numType);

  // Tile edges in whole degrees: 601 rows of 30-second cells span 600*30/3600 = 5 degrees, so
  // tsouth is tnorth-5. With passes180 a negative west edge is moved by 360 so it compares with
  // b.W and b.E.
  const std::int64_t tnorth = h.latDeg;
  const std::int64_t tsouth = tnorth - (static_cast<std::int64_t>(h.latNumCells) - 1) * h.latCellSize / 3600;
  std::int64_t twest = h.lonDeg;
  if (passes180 && twest < 0) twest += 360;
  const std::int64_t teast = twest + (static_cast<std::int64_t>(h.lonNumCells) - 1) * h.lonCellSize / 3600;

  // Rows and columns of the tile to use (1-based).
  std::int64_t firstrow = 1, lastrow = h.latNumCells, firstcol = 1, lastcol = h.lonNumCells;
  // Only tiles touching a block edge are trimmed, by the skipped and leftover counts from
  // block_edges; interior tiles use every row and column.
  if (tnorth == b.N) firstrow = b.inprowsskipped + 1;
  if (tsouth == b.S) lastrow = h.latNumCells - b.inprowsleftover;
  if (twest == b.W) firstcol = b.inpcolsskipped + 1;
  if (teast == b.E) lastcol = h.lonNumCells - b.inpcolsleftover;

  const float pf = precision_factor(o.precision, h.precision);
  if (tr) {
    item_line(*tr, "colstep:", b.colstep);
    item_line(*tr, "rowstep:", b.rowstep);
    item_line(*tr, "rowjump:", b.rowstep * h.lonNumCells * tcb);
    item_line(*tr, "precisionfactor=", pf);
    item_line(*tr, "inpstartrow,inpendrow:", firstrow, lastrow);
    item_line(*tr, "inpstartcol,inpendcol:", firstcol, lastcol);
  }
  // The tile's whole header range is tested once, before any row is read, so a number type too
  // narrow for it fails the tile as value_range.
  const bool fits = job.range == RangeCheck::rounded
                        ? rounded_range_fits(o.numType, pf, h.minValue, h.maxValue, job.rounding)
                        : scaled_range_fits(o.numType, pf, h.minValue, h.maxValue);
  if (!fits) {
    res.result = DesignResult::value_range;
    return res;
  }

  // Example: N=15, tnorth=10, 60 rows per degree and 150 skipped output rows give 5*60-149 = 151,
  // the row 2.5 degrees below an output edge at 12°30'.
  const std::int64_t outstartrow = tnorth == b.N ? 1 : (b.N - tnorth) * b.rowsPerDeg - (b.outrowsskipped - 1);
  const std::int64_t outstartcol = twest == b.W ? 1 : (twest - b.W) * b.colsPerDeg - (b.outcolsskipped - 1);
  const std::int64_t rowstride = static_cast<std::int64_t>(o.lonNumCells) * out.cs;
  std::int64_t outrow = outstartrow;
  if (tr) {
    item_line(*tr, "outstartrow,outstartcol,outpos", outstartrow, outstartcol,
              out.L + (outstartrow - 1) * rowstride + (outstartcol - 1) * out.cs);
    item_line(*tr, "do while row .le. ", h.latNumCells);
  }

  const std::int32_t outNaN = out.sink.outNaN;
  RowConverter conv(CellSource{h.numType, job.order, h.NaNvalue, h.precision}, o.precision, outNaN, job.rounding);
  const std::size_t tcols = static_cast<std::size_t>(h.lonNumCells);
  const std::int64_t traw = static_cast<std::int64_t>(tcols) * tcb;
  auto stop = [&](DesignResult r) {
    res.result = r;
    return res;
  };
  // Rows step by rowstep from 1; when lattice_fits holds, firstrow is on this path. Rows outside
  // firstrow..lastrow only count for progress, and outrow advances only for written rows.
  for (std::int64_t row = 1; row <= h.latNumCells; row += b.rowstep) {
    if (events.before_row && !events.before_row()) return stop(DesignResult::cancelled);
    res.last_row = row;
    if (row >= firstrow && row <= lastrow && firstcol <= lastcol) {
      if (!job.tile->read_at(out.raw.data(), static_cast<std::size_t>(traw),
                             static_cast<std::int64_t>(kGrd98HeaderBytes) + (row - 1) * traw))
        return stop(DesignResult::bad_tile);
      // Converts the tile row from firstcol-1 to lastcol-1 every colstep cells into vals and
      // returns their count, negative when a value does not fit.
      std::ptrdiff_t n = conv.convert(out.raw.data(), static_cast<std::size_t>(firstcol - 1),
                                      static_cast<std::size_t>(lastcol - 1), static_cast<std::size_t>(b.colstep),
                                      out.vals.data());
      if (n < 0) return stop(DesignResult::value_range);
      // Every write stays inside one row of the output's cells.
      if (outrow < 1 || outrow > o.latNumCells || outstartcol < 1 || outstartcol - 1 + n > o.lonNumCells)
        return stop(DesignResult::bad_tile);
      // A merge row is marked when the tile row has empty cells or the radius mask empties one;
      // only marked rows reread the output.
      bool marked = job.merge && conv.row_has_empty(out.raw.data(), tcols);
      const std::int64_t maskpos =
          static_cast<std::int64_t>(kGrd98HeaderBytes) + (row - 1) * static_cast<std::int64_t>(tcols);
      if (job.rad) {
        if (!job.rad->read_at(out.radrow.data(), tcols, maskpos)) return stop(DesignResult::bad_tile);
        std::size_t k = 0;
        for (std::int64_t c = firstcol - 1; c <= lastcol - 1; c += b.colstep, ++k)
          if (static_cast<signed char>(out.radrow[static_cast<std::size_t>(c)]) > job.radius_limit) {
            out.vals[k] = outNaN;
            marked = job.merge;
          }
      }
      if (job.den && (job.sea_only || job.land_only)) {
        if (!job.den->read_at(out.denrow.data(), tcols, maskpos)) return stop(DesignResult::bad_tile);
        std::size_t k = 0;
        for (std::int64_t c = firstcol - 1; c <= lastcol - 1; c += b.colstep, ++k) {
          // A density byte of -1 marks land; the cell is emptied when it lies on the unwanted
          // side.
          bool is_land = static_cast<signed char>(out.denrow[static_cast<std::size_t>(c)]) == -1;
          if ((is_land && job.sea_only) || (!is_land && job.land_only)) out.vals[k] = outNaN;
        }
      }
      const std::size_t nv = static_cast<std::size_t>(n);
      if (!place_cells(out.vals.data(), nv, out.sink, out.placed.data())) return stop(DesignResult::value_range);
      // Extremes cover this tile's values only; cells kept from earlier databases were counted
      // when they were placed.
      out.mm.add_row(out.vals.data(), nv, outNaN);
      const std::int64_t outpos = out.L + (outrow - 1) * rowstride + (outstartcol - 1) * out.cs;
      const std::size_t bytes = nv * static_cast<std::size_t>(out.cs);
      if (marked) {
        // Where this tile has no value, the earlier database's cell stays.
        if (!out.file.read_at(out.existing.data(), bytes, outpos)) return stop(DesignResult::reread_error);
        for (std::size_t k = 0; k < nv; ++k)
          if (out.vals[k] == outNaN)
            std::copy_n(out.existing.data() + k * static_cast<std::size_t>(out.cs), out.cs,
                        out.placed.data() + k * static_cast<std::size_t>(out.cs));
      }
      if (!out.file.write_at(out.placed.data(), bytes, outpos)) return stop(DesignResult::write_error);
      ++outrow;
    }
    if (events.progress) events.progress(1);
  }
  if (tr) item_line(*tr, "now minval,maxval=", out.mm.min, out.mm.max);
  if (!row_count_ok(h.latNumCells, b.rowstep)) return stop(DesignResult::row_count);
  return res;
}

}  // namespace kx::grid
