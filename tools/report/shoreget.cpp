/*
 * Extracts the coastline points lying inside a command-line polygon and writes them to a file in
 * the requested format. get_args checks the arguments, and make_polygon finds the polygon's box
 * and moves it past 180° when needed. save_coast then walks each coastline entry whose box meets
 * that box, tests its points against a prepared polygon and writes them through a block buffer.
 * Both files are closed before the run ends by throwing Stop.
 */
#include "shoreget.hpp"

#include <string>
#include <string_view>

#include "coastfile.hpp"
#include "support/fields.hpp"
#include "support/geometry.hpp"
#include "support/items.hpp"
#include "support/message.hpp"
#include "support/outfile.hpp"
#include "support/scan.hpp"

namespace kx {

namespace {

// Vertices are stored as latitude, longitude pairs, so vert holds 220 values.
constexpr int kMaxVertices = 110;
constexpr std::string_view kBadPolygon = "ERROR, Bad Polygon on Command Line!";

// The command line, checked.
struct ShoreArgs {
  std::string coastdir, coastfile, outdir, outname, format;
  int factor = 0;  // first two characters of its argument, 0 when not a number
  int nvert = 0;
  float vert[2 * kMaxVertices] = {};  // latitude, longitude of each vertex
};

std::string_view head(std::string_view s, std::size_t n) { return s.substr(0, n); }

ShoreArgs get_args(ToolContext& ctx) {
  const auto& a = ctx.args;
  if (a.size() < 13) fail(ctx, "ERROR, TOO FEW Command Line Arguments!", "KORVAN");
  ShoreArgs r;
  r.coastdir = trim(a[0]);
  r.coastfile = trim(a[1]);
  const std::string factor_arg(trim(a[2]));
  r.outdir = trim(a[3]);
  r.outname = trim(a[4]);
  // Format word: the first 5 characters, trailing blanks removed.
  r.format = trim_right(head(trim(a[5]), 5));
  item_line(ctx.out, "in get_args, FILEO=", fit(r.outname, 48), "|");

  const std::string_view narg = trim(a[6]);
  // The vertex count is read from its first 3 characters and must be 3..110.
  const auto n = narg.empty() ? std::nullopt : read_int(head(narg, 3));
  if (!n || *n < 3 || *n > kMaxVertices)
    fail(ctx, std::string(kBadPolygon) + "|Need 3 to 110 Vertices", "KORVAN");
  r.nvert = static_cast<int>(*n);
  // 7 + 2n arguments are needed, e.g. 15 for 4 vertices; the earlier check of 13 covers 3
  // vertices.
  if (a.size() < 7 + 2 * static_cast<std::size_t>(r.nvert))
    fail(ctx, "ERROR, TOO FEW Command Line Arguments!", "KORVAN");
  for (int i = 0; i < 2 * r.nvert; ++i) {
    const std::string_view v = trim(a[7 + static_cast<std::size_t>(i)]);
    const auto x = v.empty() ? std::nullopt : read_real(head(v, 8), 0);
    if (!x) fail(ctx, std::string(kBadPolygon) + "|Bad Vertex: " + std::string(v), "KORVAN");
    r.vert[i] = static_cast<float>(*x);
  }

  const auto format = coast_format(r.format);
  const auto f = factor_arg.empty() ? std::nullopt : read_int(head(factor_arg, 2));
  r.factor = f ? static_cast<int>(*f) : 0;
  // Only the gen format needs a nonzero factor. An unknown format fails the gen test and is
  // refused on the next line.
  if (format == CoastFormat::gen && r.factor == 0)
    fail(ctx, "ERROR, Bad Resolution Factor: " + factor_arg, "KORVAN");
  if (!format) fail(ctx, "Error, Bad format type:" + r.format, "KORVAN PROGRAM ERROR!");
  return r;
}

void trace_args(std::ostream& os, const ShoreArgs& r) {
  item_line(os, "Start Coastline Extractor program");
  item_line(os, "COAST file=", r.coastdir, r.coastfile);
  item_line(os, "COAST resfactor=", r.factor);
  item_line(os, "out file=", r.outdir, r.outname);
  item_line(os, "out format=", r.format);
  item_line(os, "polypts=", r.nvert);
  for (int i = 0; i < r.nvert; ++i) item_line(os, r.vert[2 * i], r.vert[2 * i + 1]);
}

// The open run: files, polygon and the output block the lines are written
// straight into.
struct ShoreRun {
  ShoreRun(ToolContext& c, ShoreArgs& a) : ctx(c), args(a) {}
  ToolContext& ctx;
  ShoreArgs& args;
  CoastFile coast;
  OutFile out;
  // Declared after out, so the block is built once out exists.
  CoastBlock<OutFile> block{out};
  Box limits;
  int count = 0;  // signed vertex count: negative when the polygon crosses 180°

  // Writes what is in the block and closes the output, so an error stop
  // keeps every line made so far; false when the output could not be written.
  bool close_output() {
    block.flush();
    return out.close();
  }
  [[noreturn]] void fail_write() {
    fail(ctx, "Error, could not write output file:" + args.outdir + args.outname, "Permissions?");
  }
  [[noreturn]] void fail_header() {
    // Closing first keeps the lines already written when the header read fails.
    close_output();
    fail(ctx, "Error in Header read of coastlines file", "KORVAN SETUP ERROR!");
  }
};

void make_polygon(ShoreRun& run) {
  ShoreArgs& a = run.args;
  run.limits.clear();
  // Each vertex widens the box, passing its 1-based index.
  for (int i = 0; i < a.nvert; ++i) update_limits(a.vert[2 * i], a.vert[2 * i + 1], run.limits, i + 1);
  run.count = a.nvert;
  // Flag 'y' moves negative longitudes up by 360, e.g. -170 becomes 190. A negative count then
  // tells PolySlabs the polygon is shifted.
  if (run.limits.flag == 'y') {
    for (int i = 0; i < a.nvert; ++i)
      if (a.vert[2 * i + 1] < 0.0f) a.vert[2 * i + 1] += 360.0f;
    run.count = -a.nvert;
  }
}

void save_coast(ShoreRun& run, CoastFormat format) {
  // Format a00 always uses resolution 1; other formats use the command-line factor.
  const int r = format == CoastFormat::a00 ? 1 : run.args.factor;
  item_line(run.ctx.out, "Enter save_coast,res,polypts=", r, run.count);
  const bool shift = run.limits.flag == 'y';
  const Box& box = run.limits;
  CoastWriter writer(format);
  CoastWalkerMicro walker;
  // Every point of the file inside the search box meets the polygon test,
  // so the polygon is prepared once (same answers as in_poly). Neighbouring
  // points mostly share their answer: the cell of the last point tested
  // answers the points after it that fall in it.
  const PolySlabs polygon(run.count, run.args.vert);
  PolyCell cell;
  bool cell_in = false;
  auto inside = [&](double lat, double lon) {
    const float y = static_cast<float>(lat), x = static_cast<float>(lon);
    const float sx = polygon.shifted(x);
    // A point inside the cached cell (above its lower edges, up to its upper edges) reuses the
    // last answer without a polygon test.
    if (y > cell.lat_lo && y <= cell.lat_hi && sx > cell.x_lo && sx <= cell.x_hi) return cell_in;
    cell_in = polygon.inside(y, x, cell);
    return cell_in;
  };
  auto emit = [&](std::int64_t lat, std::int64_t& lon, int pen) { run.block.put(writer, lat, lon, pen); };

  CoastEntry e;
  for (std::int64_t k = 0;; ++k) {
    // A failed entry read is reported as a header error.
    if (run.coast.entry(k, e) != CoastStatus::ok) run.fail_header();
    if (ends_by_count(e)) break;
    // Entry bounds are in millionths of a degree, e.g. 12345678 becomes 12.345678.
    const float top = static_cast<float>(e.top / 1e6);
    const float bot = static_cast<float>(e.bot / 1e6);
    float left = static_cast<float>(e.left / 1e6);
    float right = static_cast<float>(e.right / 1e6);
    // With the polygon shifted, an entry whose left edge is negative moves both edges by 360 to
    // stay comparable.
    if (shift && left < 0.0f) {
      left += 360.0f;
      right += 360.0f;
    }
    // The inequalities are strict, so an entry box that only touches the polygon's box is skipped.
    if (!(bot < box.north && top > box.south && right > box.west && left < box.east)) continue;
    CoastPoints pts;
    if (run.coast.points(e, pts) != CoastStatus::ok) run.fail_header();
    walk_segment_micro(pts, r, shift, walker, inside, emit);
  }
  run.block.finish(writer);
}

}  // namespace

void shoreget(ToolContext& ctx) {
  write_banner(ctx, "KORVAN Coastline Program Version 4.1");
  ShoreArgs args = get_args(ctx);
  // get_args has already stopped the run on an unknown format, so the optional holds a value.
  const CoastFormat format = *coast_format(args.format);
  // An output name starting with DEBUG turns on trace lines on ctx.out.
  const bool trace = starts_with(args.outname, "DEBUG");
  if (trace) trace_args(ctx.out, args);

  ShoreRun run(ctx, args);
  if (trace) item_line(ctx.out, "open coastlines file:", args.coastdir, args.coastfile);
  if (!run.coast.open(args.coastdir + args.coastfile))
    fail(ctx, "Sorry, I did not find the Coastline File", "KORVAN SETUP ERROR!");
  if (!run.out.open(args.outdir + args.outname))
    fail(ctx, "Sorry, I could not open output file:" + args.outdir + args.outname, "Permissions?");
  if (trace) item_line(ctx.out, "open output file:", args.outdir, args.outname);

  make_polygon(run);
  save_coast(run, format);
  run.coast.close();
  if (!run.close_output()) run.fail_write();

  std::string done = "Coaslines saved in file " + args.outdir + args.outname;
  // The message is cut to 120 characters before display.
  if (done.size() > 120) done.resize(120);
  mess_box(ctx, trim_right(done), "KORVAN COAST PROGRAM COMPLETE!", "END");
  throw Stop{};
}

}  // namespace kx
