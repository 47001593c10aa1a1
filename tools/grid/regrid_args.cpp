/*
 * Reads the translator's positional command line into a `RegridRun`, derives output values from
 * the header built there, traces the start-up state and drives the whole run. The arguments are: 1
 * is the byte-order word, 2 to 8 are paths and file names, 9 to 22 are header integers, 23 to 28
 * are option words, and every argument from 29 on is a database code. `regrid_main` must call
 * `get_args`, `derive_output` and `trace_start` in that order, because each reads what the
 * previous one filled in. It then runs either grid design or re-format, and ends by throwing
 * `Stop` after the success box.
 */
#include "regrid_args.hpp"

#include <bit>
#include <limits>

#include "grid/design.hpp"
#include "grid/reformat.hpp"
#include "support/fields.hpp"
#include "support/items.hpp"
#include "support/message.hpp"
#include "support/scan.hpp"
#include "support/text.hpp"

namespace kx::grid {

std::string host_order_word() {
  // The big-endian word is padded with blanks to the same 14 characters as the little-endian one.
  return std::endian::native == std::endian::little ? "boLITTLEENDIAN" : "boBIGENDIAN   ";
}

namespace {

// Maximum lengths per argument kind, measured after trailing blanks are trimmed.
constexpr std::size_t kPathField = 96, kFileField = 48, kIntField = 12, kWordField = 16, kDbField = 6,
                      kOrderField = 14;

[[noreturn]] void too_long(ToolContext& ctx, std::size_t n) {
  fail(ctx, "ARGUMENT TOO LONG: " + std::to_string(n), "KORVAN PROGRAM ERROR!");
}

// Argument n (1-based) blank-trimmed, or empty when missing; refused when
// longer than its field.
std::string arg(ToolContext& ctx, std::size_t n, std::size_t field) {
  // A missing argument gives an empty string rather than an error, so a missing path becomes "/".
  if (n > ctx.args.size()) return {};
  std::string_view a = trim_right(ctx.args[n - 1]);
  // Trailing blanks are trimmed before the length test, so they never make an argument too long.
  if (a.size() > field) too_long(ctx, n);
  return std::string(a);
}

// A directory argument with the separator after its last non-blank.
std::string path_arg(ToolContext& ctx, std::size_t n) { return arg(ctx, n, kPathField) + "/"; }

std::int32_t int_arg(ToolContext& ctx, std::size_t n) {
  std::string a = arg(ctx, n, kIntField);
  auto v = read_int(a);
  // `read_int` yields a wider value, so the range check keeps the narrowing cast from wrapping.
  if (!v || *v < std::numeric_limits<std::int32_t>::min() || *v > std::numeric_limits<std::int32_t>::max())
    fail(ctx, "ARGUMENT NOT A NUMBER: " + std::to_string(n), "KORVAN PROGRAM ERROR!");
  return static_cast<std::int32_t>(*v);
}

}  // namespace

void get_args(ToolContext& ctx, RegridRun& run) {
  if (ctx.args.empty()) fail(ctx, "PROGRAM NEEDS COMMAND LINE ARGUMENTS", "KORVAN PROGRAM ERROR!");
  // Every argument is checked against its field before anything is used.
  std::string order = arg(ctx, 1, kOrderField);
  // Any other word, including an empty one, gives "boNONE".
  if (order == "littleEndian")
    run.native_word = "boLITTLEENDIAN";
  else if (order == "bigEndian")
    run.native_word = "boBIGENDIAN   ";
  else
    run.native_word = "boNONE        ";
  run.pathi = path_arg(ctx, 2);
  run.filei = arg(ctx, 3, kFileField);
  run.patho = path_arg(ctx, 4);
  run.fileo = arg(ctx, 5, kFileField);
  run.pathinv = path_arg(ctx, 6);
  run.pathcd = path_arg(ctx, 7);
  run.cfgdir = path_arg(ctx, 8);
  Grd98Header& h = run.out;
  // The header is reset first, so the fields not taken from arguments keep their defaults.
  h = Grd98Header{};
  h.minValue = h.maxValue = 0;
  h.dataType = int_arg(ctx, 9);
  h.latDeg = int_arg(ctx, 10);
  h.latMin = int_arg(ctx, 11);
  h.latCellSize = int_arg(ctx, 12);
  h.latNumCells = int_arg(ctx, 13);
  h.lonDeg = int_arg(ctx, 14);
  h.lonMin = int_arg(ctx, 15);
  h.lonCellSize = int_arg(ctx, 16);
  h.lonNumCells = int_arg(ctx, 17);
  h.gridRadius = int_arg(ctx, 18);
  h.precision = int_arg(ctx, 19);
  h.NaNvalue = int_arg(ctx, 20);
  h.numType = int_arg(ctx, 21);
  h.waterDatum = int_arg(ctx, 22);
  std::string* words[] = {&run.dataFormat, &run.byteOrder, &run.headerStyle,
                          &run.emptyCells, &run.recordDelimiter, &run.dataExtent};
  // Each option word is fitted to 16 characters so it can be compared as a fixed-width word.
  for (std::size_t i = 0; i < 6; ++i) *words[i] = fit(arg(ctx, 23 + i, kWordField), kWordField);
  run.dbases.clear();
  // There is no upper count; each further argument adds one code of at most 6 characters.
  for (std::size_t n = 29; n <= ctx.args.size(); ++n) run.dbases.push_back(arg(ctx, n, kDbField));

  item_line(ctx.out, "in GET_ARGS Esep:", run.sep);
  item_line(ctx.out, "pathi:", run.pathi, "|");
  run.pathcd_saved = run.pathcd;
  ctx.cfgdir = run.cfgdir;
  // Tracing is chosen by an output file name starting with "DEBUG", and design mode by an input
  // file name starting with "template".
  run.trace = starts_with(run.fileo, "DEBUG");
  if (run.trace) ctx.trace.to_stream(ctx.out);
  run.design = starts_with(run.filei, "template");
}

void derive_output(RegridRun& run) {
  const Grd98Header& h = run.out;
  DegMin s = split_minutes(south_edge_min(h));
  std::int32_t east = east_edge_min(h);
  DegMin e = split_minutes(east);
  run.outlatdeg2 = s.deg;
  run.outlatmin2 = s.min;
  run.outlondeg2 = e.deg;
  run.outlonmin2 = e.min;
  run.passes180 = passes_180(east);
  run.cellsize = cell_bytes(h.numType);
  // Any `byteOrder` word other than the host's own, including one that names neither order,
  // selects the other order.
  run.out_swap = !padded_equal(run.byteOrder, host_order_word());
  ByteOrder host = std::endian::native == std::endian::little ? ByteOrder::little : ByteOrder::big;
  ByteOrder other = host == ByteOrder::little ? ByteOrder::big : ByteOrder::little;
  run.out_order = run.out_swap ? other : host;
  run.outNaN = h.NaNvalue;
  // The 16-bit copy takes the low half of `NaNvalue`, so values outside the 16-bit range wrap.
  // Both swapped copies are used only by the trace.
  std::int16_t i2 = static_cast<std::int16_t>(h.NaNvalue);
  std::int32_t i4 = h.NaNvalue;
  if (run.out_swap) {
    swap_i2(i2);
    swap_i4(i4);
  }
  run.outNaN_i2bo = i2;
  run.outNaN_i4bo = i4;
  run.local_datum = h.waterDatum == 1;
}

void trace_start(ToolContext& ctx, const RegridRun& run) {
  if (!ctx.trace.on()) return;
  std::ostream& t = *ctx.trace.stream();
  item_line(t, "Eplatform:", run.platform);
  item_line(t, "Ebyteorder:", run.native_word);
  item_line(t, "Esep:", run.sep);
  item_line(t, "pathi,filei=", run.pathi, "|", run.filei, "|");
  item_line(t, "patho,fileo=", run.patho, "|", run.fileo, "|");
  item_line(t, "pathinv=", run.pathinv, "|");
  item_line(t, "pathcd=", run.pathcd, "|");
  // The first 21 header words have names; words 22 to 32 are traced by their 1-based number.
  static const char* names[21] = {"version",     "length",      "datatype",   "latDeg",     "latMin",
                                  "latSec",      "latCellSize", "latNumCells", "lonDeg",    "lonMin",
                                  "lonSec",      "lonCellSize", "lonNumCells", "minValue",  "maxValue",
                                  "gridRadius",  "precision",   "NaNvalue",   "numType",    "waterDatum",
                                  "dataLimit"};
  auto w = run.out.words();
  for (int i = 0; i < 21; ++i) item_line(t, std::string("out ") + names[i] + "=", w[i]);
  for (int i = 21; i < 32; ++i) item_line(t, "out (" + std::to_string(i + 1) + ")=", w[i]);
  item_line(t, "out dataFormat=", run.dataFormat);
  item_line(t, "out byteOrder=", run.byteOrder);
  item_line(t, "out headerStyle=", run.headerStyle);
  item_line(t, "out emptyCells=", run.emptyCells);
  item_line(t, "out recordDelimiter=", run.recordDelimiter);
  item_line(t, "out dataExtent=", run.dataExtent);
  for (std::size_t i = 0; i < run.dbases.size(); ++i)
    item_line(t, "dbases(", static_cast<std::int64_t>(i + 1), ")=", run.dbases[i]);
  item_line(t, "outNaN=", run.outNaN);
  item_line(t, "outNaN_i2bo=", run.outNaN_i2bo);
  item_line(t, "outNaN_i4bo=", run.outNaN_i4bo);
  item_line(t, "gridMode:", run.design ? "gmDESIGNGRID" : "gmOPENGRID  ");
}

void regrid_banner(ToolContext& ctx) {
  ctx.out << " KORVAN GRID TRANSLATOR VER 4.1\n\n";
  write_banner(ctx, "KORVAN Grid Translator Program ver 4.1");
}

void regrid_main(ToolContext& ctx) {
  regrid_banner(ctx);
  RegridRun run;
  get_args(ctx, run);
  derive_output(run);
  trace_start(ctx, run);
  if (run.design)
    design_grid(ctx, run);
  else
    reformat_grid(ctx, run);
  mess_box(ctx, "Grid Sucessfully Translated!", "KORVAN GRIDDED DATABASE", "END");
  // `Stop` is thrown on success too, so the run always ends through the tool runner.
  throw Stop{};
}

}  // namespace kx::grid
