/*
 * Reformats one grid file into another. Before creating the output it checks the output options,
 * the input header (through get_header) and the fit between the two grids. It then writes a
 * provisional GRD98 header when one is wanted and hands the rows to reformat_rows. At the end it
 * rewrites the header with the extremes actually written. Every refusal goes through fail, and an
 * output that cannot be created throws Stop.
 */
#include "reformat.hpp"

#include <filesystem>
#include <string>
#include <vector>

#include "grid/convert.hpp"
#include "grid/gridio.hpp"
#include "grid/reformat_engine.hpp"
#include "grid/textgrid.hpp"
#include "support/fields.hpp"
#include "support/items.hpp"
#include "support/message.hpp"

namespace kx::grid {

namespace {

// Blank-padded to w characters, never cut.
std::string pad_to(std::string s, std::size_t w) {
  // Shorter strings are blank-padded to w; longer ones are kept whole.
  if (s.size() < w) s.resize(w, ' ');
  return s;
}

[[noreturn]] void number_type_error(ToolContext& ctx, const std::string& filei) {
  fail(ctx, filei + " input values too large for Number Type. Change option!", "GRID OPTIONS ERROR!");
}

[[noreturn]] void write_error(ToolContext& ctx) {
  fail(ctx, "ERROR in OUT Data write", "OUTPUT GRID FILE ERROR!");
}

}  // namespace

InputGrid get_header(ToolContext& ctx, const RegridRun& run) {
  {
    ItemLine l(ctx.out, false);
    l.text("sub get_header(").text(fit(run.filei, 48)).text(" ").text(run.pathi).text(" ");
    l.text(std::string(14, ' ')).text(" dfGRD");
  }
  const std::string path = run.pathi + run.filei;
  GridFile f;
  if (!f.open_read(path)) fail(ctx, "UNABLE TO OPEN:" + pad_to(path, 112), "KORVAN ERROR!");
  item_line(ctx.out, "opened:", path);
  unsigned char buf[kGrd98HeaderBytes];
  if (!f.read_at(buf, sizeof buf, 0)) fail(ctx, "ERROR in read Header for " + pad_to(path, 112), "GRID FILE ERROR!");
  InputGrid in;
  // The detected byte order is stored straight into the returned InputGrid.
  auto h = decode_header_detect(buf, sizeof buf, &in.order);
  const std::string bad = "Unable to translate Input Grid Header" + pad_to(path, 112);
  if (!h) fail(ctx, bad, "GRID FILE ERROR!");
  in.header = *h;
  in.file_size = f.size();
  const Grd98Header& g = in.header;
  // A header that cannot describe its file is refused before any row is read.
  const int cb = cell_bytes(g.numType);
  // Sizes and counts must be positive, the cell type known, the precision 1 or 10 and the row
  // width at most kMaxRowCells. The file must also hold the header plus every cell, computed in 64
  // bits: 100 rows of 200 two-byte cells need at least 128 + 40000 = 40128 bytes. An unknown size
  // of -1 is always refused.
  if (g.latCellSize <= 0 || g.lonCellSize <= 0 || g.latNumCells <= 0 || g.lonNumCells <= 0 || cb == 0 ||
      (g.precision != 1 && g.precision != 10) || g.lonNumCells > kMaxRowCells ||
      in.file_size < static_cast<std::int64_t>(kGrd98HeaderBytes) +
                         static_cast<std::int64_t>(g.latNumCells) * g.lonNumCells * cb)
    fail(ctx, bad, "GRID FILE ERROR!");
  return in;
}

void reformat_grid(ToolContext& ctx, RegridRun& run) {
  Grd98Header& out = run.out;
  std::ostream* tr = ctx.trace.stream();
  // The output options are refused before the input is even opened.
  std::string_view badopt = bad_output_option(run.dataFormat, run.headerStyle, out);
  if (!badopt.empty()) fail(ctx, "Bad Output Grid option: " + std::string(badopt), "GRID OPTIONS ERROR!");
  const bool grd = padded_equal(run.dataFormat, "dfGRD");
  const bool ard = padded_equal(run.dataFormat, "dfARD");
  const std::int32_t wtype = working_type(run.dataFormat, out);
  std::int32_t outNaN = out.NaNvalue;
  // For a real working type the NaN word is scaled by precision, so -9999 at precision 10 becomes
  // -99990.
  if (wtype == -4) outNaN = out.NaNvalue * out.precision;  // checked to fit with the options
  if (tr) item_line(*tr, "gmOPENGRID outNaN=", outNaN);

  InputGrid in = get_header(ctx, run);
  const Grd98Header& ih = in.header;
  const std::string inpath = run.pathi + run.filei;
  const std::string outpath = run.patho + run.fileo;
  mess_box(ctx, "ReFormatting: " + run.filei + " to " + run.fileo, "KORVAN STATUS", "STATUS");

  // The output must be the input thinned by whole steps.
  auto misfit = [&](const char* word) {
    fail(ctx, std::string("Output Grid does not fit Input Grid: ") + word, "GRID OPTIONS ERROR!");
  };
  // get_header has already refused input cell sizes of zero or less, so these divisions are
  // defined. An input of 30 arc-seconds and an output of 90 give a step of 3.
  if (out.latCellSize % ih.latCellSize != 0) misfit("latCellSize");
  if (out.lonCellSize % ih.lonCellSize != 0) misfit("lonCellSize");
  const std::int32_t rowstep = out.latCellSize / ih.latCellSize;
  const std::int32_t colstep = out.lonCellSize / ih.lonCellSize;
  if (!row_count_ok(ih.latNumCells, rowstep))
    fail(ctx, "QRSC Grid File not properly read, Error in Row Count", "KORVAN PROGRAM ERROR!");
  // The output counts must equal the rows and columns the steps actually visit.
  if (out.latNumCells != rows_visited(ih.latNumCells, rowstep)) misfit("latNumCells");
  if (out.lonNumCells != rows_visited(ih.lonNumCells, colstep)) misfit("lonNumCells");

  const float pf = precision_factor(out.precision, ih.precision);
  // Both the raw and the scaled extremes of the input must fit the output type, and this is
  // checked before the output file is truncated.
  if (!unscaled_range_fits(out.numType, ih.minValue, ih.maxValue) ||
      !scaled_range_fits(out.numType, pf, ih.minValue, ih.maxValue))
    number_type_error(ctx, run.filei);

  std::error_code ec;
  // create truncates, so without this check naming the input as the output would empty it before
  // it is read. Errors reported through ec count as different files.
  if (std::filesystem::exists(outpath, ec) && std::filesystem::equivalent(outpath, inpath, ec))
    fail(ctx, "Output file is the Input file: " + outpath, "KORVAN ERROR!");

  GridFile of;
  if (!of.create(outpath)) {
    mess_box(ctx, "UNABLE TO OPEN:" + run.patho + fit(run.fileo, 48), "KORVAN ERROR!", "ERROR");
    item_line(ctx.out, "*** UNABLE TO OPEN:", outpath);
    throw Stop{};
  }
  const bool grd_header = grd && padded_equal(run.headerStyle, "hsGRDQRSC");
  std::int64_t outpos = 0;
  // The provisional header puts the first row at offset 128 and is rewritten once the true
  // extremes are known.
  if (grd_header) {
    unsigned char hb[kGrd98HeaderBytes];
    encode_header(out, run.out_order, hb);
    if (!of.write_at(hb, sizeof hb, 0)) fail(ctx, "ERROR in OUT Header write", "OUTPUT GRID FILE ERROR!");
    outpos = kGrd98HeaderBytes;
  }
  GridFile inf;
  // The GridFile used by get_header was closed when it returned, so the input is opened again
  // here.
  if (!inf.open_read(inpath))
    fail(ctx, "Database ERR, Cannot Open " + run.pathi + fit(run.filei, 48), "KORVAN ERROR, CONTACT QRSC!");
  if (tr) {
    item_line(*tr, "numrowstodo:", out.latNumCells);
    item_line(*tr, "OPEN:", inpath);
    item_line(*tr, "colstep:", colstep);
    item_line(*tr, "rowstep:", rowstep);
    // The bytes of input skipped per output row: rowstep rows of lonNumCells cells each.
    item_line(*tr, "rowjump:", static_cast<std::int64_t>(rowstep) * ih.lonNumCells * cell_bytes(ih.numType));
    item_line(*tr, "precisionfactor=", pf);
  }

  ReformatJob job;
  job.in = ih;
  job.in_order = in.order;
  job.out = out;
  job.out_order = run.out_order;
  job.layout = grd ? OutputLayout::grd98 : ard ? OutputLayout::ascii : OutputLayout::xyz;
  job.ascii_header = ard && padded_equal(run.headerStyle, "hsGRDARCINFO");
  job.omit_empty = padded_equal(run.emptyCells, "ecEXCLUDE");
  job.passes180 = run.passes180;
  job.outNaN = outNaN;
  job.rounding = Rounding::away;
  job.rowstep = rowstep;
  job.colstep = colstep;
  // The running extremes start from the input header's extremes, scaled to the output precision
  // and rounded away from zero.
  job.mm.min = scale_int(ih.minValue, out.precision, ih.precision, job.rounding);
  job.mm.max = scale_int(ih.maxValue, out.precision, ih.precision, job.rounding);
  Progress progress;
  progress.start(out.latNumCells);
  ReformatEvents events;
  events.row_done = [&] { progress.advance(ctx); };
  const ReformatOutcome res = reformat_rows(job, inf, of, outpos, events);
  // Every failing case ends in a noreturn call, so none falls into the next. A cancelled run still
  // rewrites the header and closes like a finished one.
  switch (res.result) {
    case ReformatResult::read_error: fail(ctx, "ERROR in read Data for " + inpath, "GRID FILE ERROR!");
    case ReformatResult::value_range: number_type_error(ctx, run.filei);
    case ReformatResult::write_error: write_error(ctx);
    case ReformatResult::done:
    case ReformatResult::cancelled: break;
  }
  const MinMax& mm = res.mm;
  inf.close();
  if (tr) item_line(*tr, "now minval,maxval=", mm.min, mm.max);

  // The 64-bit extremes are cut to the header's 32-bit words.
  out.minValue = static_cast<std::int32_t>(mm.min);
  out.maxValue = static_cast<std::int32_t>(mm.max);
  item_line(ctx.out, "final minval,maxval=", mm.min, mm.max);
  if (grd_header) {
    unsigned char hb[kGrd98HeaderBytes];
    encode_header(out, run.out_order, hb);
    if (!of.write_at(hb, sizeof hb, 0)) fail(ctx, "ERROR in OUT Header write", "OUTPUT GRID FILE ERROR!");
  }
  // A failing close is reported as a write error.
  if (!of.close()) write_error(ctx);
}

}  // namespace kx::grid
