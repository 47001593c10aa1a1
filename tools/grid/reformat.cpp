#include "reformat.hpp"

#include <filesystem>
#include <string>
#include <vector>

#include "grid/convert.hpp"
#include "grid/gridio.hpp"
#include "grid/textgrid.hpp"
#include "support/fields.hpp"
#include "support/items.hpp"
#include "support/message.hpp"

namespace kx::grid {

namespace {

// Blank-padded to w characters, never cut.
std::string pad_to(std::string s, std::size_t w) {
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
  auto h = decode_header_detect(buf, sizeof buf, &in.order);
  const std::string bad = "Unable to translate Input Grid Header" + pad_to(path, 112);
  if (!h) fail(ctx, bad, "GRID FILE ERROR!");
  in.header = *h;
  in.file_size = f.size();
  const Grd98Header& g = in.header;
  // A header that cannot describe its file is refused before any row is read.
  const int cb = cell_bytes(g.numType);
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
  std::string_view badopt = bad_output_option(run.dataFormat, run.headerStyle, out);
  if (!badopt.empty()) fail(ctx, "Bad Output Grid option: " + std::string(badopt), "GRID OPTIONS ERROR!");
  const bool grd = padded_equal(run.dataFormat, "dfGRD");
  const bool ard = padded_equal(run.dataFormat, "dfARD");
  const std::int32_t wtype = working_type(run.dataFormat, out);
  std::int32_t outNaN = out.NaNvalue;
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
  if (out.latCellSize % ih.latCellSize != 0) misfit("latCellSize");
  if (out.lonCellSize % ih.lonCellSize != 0) misfit("lonCellSize");
  const std::int32_t rowstep = out.latCellSize / ih.latCellSize;
  const std::int32_t colstep = out.lonCellSize / ih.lonCellSize;
  if (!row_count_ok(ih.latNumCells, rowstep))
    fail(ctx, "QRSC Grid File not properly read, Error in Row Count", "KORVAN PROGRAM ERROR!");
  if (out.latNumCells != rows_visited(ih.latNumCells, rowstep)) misfit("latNumCells");
  if (out.lonNumCells != rows_visited(ih.lonNumCells, colstep)) misfit("lonNumCells");

  const float pf = precision_factor(out.precision, ih.precision);
  if (!unscaled_range_fits(out.numType, ih.minValue, ih.maxValue) ||
      !scaled_range_fits(out.numType, pf, ih.minValue, ih.maxValue))
    number_type_error(ctx, run.filei);

  std::error_code ec;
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
  if (grd_header) {
    unsigned char hb[kGrd98HeaderBytes];
    encode_header(out, run.out_order, hb);
    if (!of.write_at(hb, sizeof hb, 0)) fail(ctx, "ERROR in OUT Header write", "OUTPUT GRID FILE ERROR!");
    outpos = kGrd98HeaderBytes;
  }
  Fmt text;
  text.reserve(std::size_t{1} << 21);
  if (ard && padded_equal(run.headerStyle, "hsGRDARCINFO")) ascii_header(text, out);
  const std::size_t kPiece = std::size_t{1} << 20;
  auto flush_text = [&](bool force) {
    if (text.size() == 0 || (!force && text.size() < kPiece)) return;
    if (!of.write_at(text.view().data(), text.size(), outpos)) write_error(ctx);
    outpos += static_cast<std::int64_t>(text.size());
    text.clear();
  };

  GridFile inf;
  if (!inf.open_read(inpath))
    fail(ctx, "Database ERR, Cannot Open " + run.pathi + fit(run.filei, 48), "KORVAN ERROR, CONTACT QRSC!");
  if (tr) {
    item_line(*tr, "numrowstodo:", out.latNumCells);
    item_line(*tr, "OPEN:", inpath);
    item_line(*tr, "colstep:", colstep);
    item_line(*tr, "rowstep:", rowstep);
    item_line(*tr, "rowjump:", static_cast<std::int64_t>(rowstep) * ih.lonNumCells * cell_bytes(ih.numType));
    item_line(*tr, "precisionfactor=", pf);
  }

  const Rounding rounding = Rounding::away;
  RowConverter conv(CellSource{ih.numType, in.order, ih.NaNvalue, ih.precision}, out.precision, outNaN, rounding);
  const CellSink sink{out.numType, run.out_order, outNaN, out.NaNvalue};
  MinMax mm;
  mm.min = scale_int(ih.minValue, out.precision, ih.precision, rounding);
  mm.max = scale_int(ih.maxValue, out.precision, ih.precision, rounding);

  const std::size_t incols = static_cast<std::size_t>(ih.lonNumCells);
  const std::size_t outcols = static_cast<std::size_t>(out.lonNumCells);
  const int icb = cell_bytes(ih.numType);
  std::vector<unsigned char> raw(incols * static_cast<std::size_t>(icb));
  std::vector<std::int32_t> vals(outcols);
  const bool tenths = out.precision == 10;
  const bool text_values = out.precision == 1 || out.precision == 10;
  const bool exclude = padded_equal(run.emptyCells, "ecEXCLUDE");

  // XYZ positions: the output corner stepped by the input cells, each
  // longitude formatted once per column and each latitude once per row.
  std::vector<char> lonText;
  std::vector<std::uint32_t> lonAt;
  if (!grd && !ard) {
    Fmt f;
    const std::int64_t west = static_cast<std::int64_t>(west_edge_min(out)) * 60;
    lonAt.reserve(outcols + 1);
    for (std::size_t k = 0; k < outcols; ++k) {
      std::int64_t s = west + static_cast<std::int64_t>(k) * colstep * ih.lonCellSize;
      if (run.passes180 && s > 180 * 3600) s -= 360 * 3600;
      lonAt.push_back(static_cast<std::uint32_t>(f.size()));
      xyz_lon(f, s);
      f.ch(',');
    }
    lonAt.push_back(static_cast<std::uint32_t>(f.size()));
    lonText.assign(f.view().begin(), f.view().end());
  }
  const std::int64_t north = static_cast<std::int64_t>(north_edge_min(out)) * 60;

  BlockWriter bin(of, outpos);
  std::vector<unsigned char> placed(grd ? outcols * static_cast<std::size_t>(cell_bytes(out.numType)) : 0);
  Progress progress;
  progress.start(out.latNumCells);
  const std::int64_t rowbytes = static_cast<std::int64_t>(incols) * icb;
  Fmt lat;
  for (std::int64_t row = 0; row < ih.latNumCells; row += rowstep) {
    if (!inf.read_at(raw.data(), raw.size(), static_cast<std::int64_t>(kGrd98HeaderBytes) + row * rowbytes))
      fail(ctx, "ERROR in read Data for " + inpath, "GRID FILE ERROR!");
    std::ptrdiff_t n = conv.convert(raw.data(), 0, incols - 1, static_cast<std::size_t>(colstep), vals.data());
    if (n < 0) number_type_error(ctx, run.filei);
    const std::size_t nv = static_cast<std::size_t>(n);
    if (grd) {
      if (!place_cells(vals.data(), nv, sink, bin.grow(placed.size()))) number_type_error(ctx, run.filei);
      mm.add_row(vals.data(), nv, outNaN);
      if (!bin.maybe_flush()) write_error(ctx);
    } else if (ard) {
      if (text_values) ascii_row(text, vals.data(), nv, tenths);
      flush_text(false);
    } else if (text_values) {
      lat.clear();
      xyz_lat(lat, north - row * ih.latCellSize);
      lat.ch(',');
      for (std::size_t k = 0; k < nv; ++k) {
        if (exclude && vals[k] == outNaN) continue;
        text.lit(std::string_view(lonText.data() + lonAt[k], lonAt[k + 1] - lonAt[k])).lit(lat.view());
        xyz_value(text, vals[k], tenths);
        text.ch('\n');
      }
      flush_text(false);
    }
    progress.advance(ctx);
  }
  if (grd) {
    if (!bin.flush()) write_error(ctx);
  } else {
    flush_text(true);
  }
  inf.close();
  if (tr) item_line(*tr, "now minval,maxval=", mm.min, mm.max);

  out.minValue = static_cast<std::int32_t>(mm.min);
  out.maxValue = static_cast<std::int32_t>(mm.max);
  item_line(ctx.out, "final minval,maxval=", mm.min, mm.max);
  if (grd_header) {
    unsigned char hb[kGrd98HeaderBytes];
    encode_header(out, run.out_order, hb);
    if (!of.write_at(hb, sizeof hb, 0)) fail(ctx, "ERROR in OUT Header write", "OUTPUT GRID FILE ERROR!");
  }
  if (!of.close()) write_error(ctx);
}

}  // namespace kx::grid
