/*
 * Builds a custom output grid from the tiles of one or more grid databases. design_grid runs a
 * Designer, which first checks the options and has the engine write an empty intermediate GRD98
 * grid. Then, for each database, it reads the inventory, derives block edges with block_edges,
 * checks them with lattice_fits, looks up each block's tile and volume, sorts the tiles by volume
 * and hands each tile, with its masks, to place_tile. At the end the header gets the extremes, the
 * file is closed and, for any other format, reformat_grid converts the intermediate file.
 */
#include "design.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "grid/convert.hpp"
#include "grid/design_engine.hpp"
#include "grid/gridio.hpp"
#include "grid/inventory.hpp"
#include "grid/reformat.hpp"
#include "support/fields.hpp"
#include "support/format.hpp"
#include "support/items.hpp"
#include "support/message.hpp"
#include "support/recfile.hpp"
#include "support/volume.hpp"

namespace kx::grid {

// div with the rule of the block edges: truncating toward zero.
inline std::int64_t tdiv(std::int64_t a, std::int64_t b) { return a / b; }
// The remainder takes the sign of a, so with bs=5 trem(-7,5) is -2; the edge rules below test its
// sign together with the minutes.
inline std::int64_t trem(std::int64_t a, std::int64_t b) { return a % b; }

// Rounds the output's corners outward to block boundaries: N up, S down, W west, E east. Example
// with bs=5: latDeg 12 and latMin 30 give 10 with remainder 2+30>0, so N=15, while latDeg 10 and
// latMin 0 keep N=10. Truncation already moves negative degrees north or east, so for negative
// values only S and W take the extra step, e.g. outlatdeg2 -7 gives -5 and then -10.
Blocks block_edges(const RegridRun& run, const GridDatabase& db) {
  const Grd98Header& o = run.out;
  const std::int64_t bs = db.blocksize;
  Blocks b;
  b.N = tdiv(o.latDeg, bs) * bs;
  if (o.latDeg >= 0 && trem(o.latDeg, bs) + o.latMin > 0) b.N += bs;
  b.S = tdiv(run.outlatdeg2, bs) * bs;
  if (run.outlatdeg2 <= 0 && trem(run.outlatdeg2, bs) + run.outlatmin2 < 0) b.S -= bs;
  b.W = tdiv(o.lonDeg, bs) * bs;
  if (o.lonDeg <= 0 && trem(o.lonDeg, bs) + o.lonMin < 0) b.W -= bs;
  b.E = tdiv(run.outlondeg2, bs) * bs;
  if (b.E >= 0 && trem(run.outlondeg2, bs) + run.outlonmin2 > 0) b.E += bs;
  // Cell sizes are in arc seconds: 60-second output cells give 60 rows per degree and, with bs=5,
  // outrowsperblock 5*60+1 = 301, both edge rows counted.
  b.rowsPerDeg = 3600 / o.latCellSize;
  b.colsPerDeg = 3600 / o.lonCellSize;
  b.outrowsperblock = bs * 3600 / o.latCellSize + 1;
  // Thinning steps: how many database cells one output cell spans, e.g. 60-second output over
  // 30-second tiles uses every 2nd row and column.
  b.rowstep = o.latCellSize / db.latcellsize;
  b.colstep = o.lonCellSize / db.loncellsize;
  // Corners in arc seconds. The skipped counts measure from the block edges in to the output's
  // edges, in database cells for input and output cells for output. Example: N=15 and a north edge
  // at 12°30' give 54000-45000 = 9000 s, that is 300 skipped 30-second input rows or 150 skipped
  // 60-second output rows.
  const std::int64_t north_s = static_cast<std::int64_t>(o.latDeg) * 3600 + o.latMin * 60;
  const std::int64_t west_s = static_cast<std::int64_t>(o.lonDeg) * 3600 + o.lonMin * 60;
  const std::int64_t south_s = static_cast<std::int64_t>(run.outlatdeg2) * 3600 + run.outlatmin2 * 60;
  const std::int64_t east_s = static_cast<std::int64_t>(run.outlondeg2) * 3600 + run.outlonmin2 * 60;
  b.inprowsskipped = (b.N * 3600 - north_s) / db.latcellsize;
  b.inpcolsskipped = (west_s - b.W * 3600) / db.loncellsize;
  b.inprowsleftover = (south_s - b.S * 3600) / db.latcellsize;
  b.inpcolsleftover = (b.E * 3600 - east_s) / db.loncellsize;
  b.outrowsskipped = (b.N * 3600 - north_s) / o.latCellSize;
  b.outcolsskipped = (west_s - b.W * 3600) / o.lonCellSize;
  return b;
}

// The last test makes inprowsskipped and inpcolsskipped whole multiples of rowstep and colstep, so
// place_tile, stepping from row 1, lands on the first wanted row and column.
bool lattice_fits(const RegridRun& run, const GridDatabase& db, const Blocks& b) {
  const Grd98Header& o = run.out;
  if (db.blocksize <= 0 || db.latcellsize <= 0 || db.loncellsize <= 0) return false;
  if (o.latCellSize % db.latcellsize != 0 || o.lonCellSize % db.loncellsize != 0) return false;
  if (3600 % o.latCellSize != 0 || 3600 % o.lonCellSize != 0) return false;
  const std::int64_t north_s = static_cast<std::int64_t>(o.latDeg) * 3600 + o.latMin * 60;
  const std::int64_t west_s = static_cast<std::int64_t>(o.lonDeg) * 3600 + o.lonMin * 60;
  return (b.N * 3600 - north_s) % o.latCellSize == 0 && (west_s - b.W * 3600) % o.lonCellSize == 0;
}

namespace {

constexpr const char* kOptions = "GRID OPTIONS ERROR!";

struct FoundTile {
  std::string file;   // tile id + extension
  std::string volid;  // lower case, 8 characters
};

// The intermediate GRD98 name: fileo itself for GRD98 output, else fileo up
// to its first "." followed by ".g98".
std::string intermediate_name(const RegridRun& run) {
  // Example: out.asc gives out.g98, and a name with no dot gets .g98 appended to the whole name.
  if (padded_equal(run.dataFormat, "dfGRD")) return run.fileo;
  return run.fileo.substr(0, run.fileo.find('.')) + ".g98";
}

// Holds the state of one design across all databases. silenced_ (Ignore pressed on a missing-tile
// note) lasts for every later database, opened_ records that some tile file was found, and
// any_local_ that some tile header had waterDatum 1.
class Designer {
 public:
  Designer(ToolContext& ctx, RegridRun& run) : ctx_(ctx), run_(run), tr_(ctx.trace.stream()) {}
  void run();

 private:
  void prepare_output();
  void database(std::size_t d, const std::string& name);
  void tile(std::size_t d, const FoundTile& t, const Blocks& b, std::string& mount, std::string& lastvol);
  [[noreturn]] void header_error(const std::string& path) {
    fail(ctx_, "ERROR in read Header for " + path, "GRID FILE ERROR!");
  }

  ToolContext& ctx_;
  RegridRun& run_;
  std::ostream* tr_;
  std::string fileg98_;
  DesignOutput out_;
  GridDatabase db_;
  Progress progress_;
  bool silenced_ = false, opened_ = false, any_local_ = false;
};

void Designer::prepare_output() {
  Grd98Header& o = run_.out;
  // The intermediate is always written as GRD98 QRSC first, so the options must suit that layout
  // as well as the requested one.
  for (auto bad : {bad_output_option(run_.dataFormat, run_.headerStyle, o), bad_output_option("dfGRD", "hsGRDQRSC", o)})
    if (!bad.empty()) fail(ctx_, "Bad Output Grid option: " + std::string(bad), kOptions);
  fileg98_ = intermediate_name(run_);
  // For other formats the intermediate stays beside fileo as reformat_grid's input, so the two
  // names must differ.
  if (!padded_equal(run_.dataFormat, "dfGRD") && run_.fileo == fileg98_)
    fail(ctx_, "Output file " + run_.fileo + " is the intermediate grid name. Change output name!", kOptions);
  if (o.lonNumCells > kMaxRowCells) fail(ctx_, "Output grid rows longer than 150001 cells. Change option!", kOptions);
  if (tr_) item_line(*tr_, "fileg98:", fileg98_);

  const std::string path = run_.patho + fileg98_;
  const bool header = !(padded_equal(run_.dataFormat, "dfGRD") && padded_equal(run_.headerStyle, "hsNONE"));
  DesignEvents ev;
  ev.trace = tr_;
  switch (prepare_design_output(out_, path, o, run_.out_order, header, ev)) {
    case DesignResult::create_error:
      // Failure to create the file ends the run by throwing Stop, after a message box and an
      // output line.
      mess_box(ctx_, "UNABLE TO OPEN:" + run_.patho + fit(fileg98_, 48), "KORVAN ERROR!", "ERROR");
      item_line(ctx_.out, "*** UNABLE TO OPEN:", path);
      throw Stop{};
    case DesignResult::header_write_error: fail(ctx_, "ERROR in OUT Header write", "OUTPUT GRID FILE ERROR!");
    case DesignResult::ok: break;
    default: fail(ctx_, "ERROR in OUT Data write", "OUTPUT GRID FILE ERROR!");
  }
}

void Designer::run() {
  prepare_output();
  for (std::size_t d = 0; d < run_.dbases.size(); ++d) database(d + 1, run_.dbases[d]);

  Grd98Header& o = run_.out;
  // Local datums were asked for but no tile had them: the user is told, and the header is set to 0
  // before finish_design_output writes it.
  if (o.waterDatum == 1 && !any_local_) {
    Answer a;
    mess_box(ctx_, "NOTE: No Local water datums were available for this grid", "KORVAN SHOREFELL MODEL", "OK", a);
    o.waterDatum = 0;
  }
  item_line(ctx_.out, "Final minval,maxval=", out_.mm.min, out_.mm.max);
  // The header is rewritten only after all databases, so it carries the extremes of every tile
  // placed.
  if (!finish_design_output(out_, o, run_.out_order)) fail(ctx_, "ERROR in OUT Header write", "OUTPUT GRID FILE ERROR!");
  if (!out_.file.close()) fail(ctx_, "ERROR in OUT Data write", "OUTPUT GRID FILE ERROR!");
  if (!out_.mm.seen || !opened_)
    fail(ctx_, "NO QRSC grid data was found for your custom grid!", "KORVAN SHOREFELL MODEL");
  if (padded_equal(run_.dataFormat, "dfGRD")) return;
  run_.pathi = run_.patho;
  run_.filei = fileg98_;
  reformat_grid(ctx_, run_);
}

void Designer::database(std::size_t d, const std::string& name) {
  read_inventory(ctx_, run_.pathinv, name, db_);
  const std::string dbname(trim(db_.dbname));
  if (tr_) {
    item_line(*tr_, "dbname=", db_.dbname);
    item_line(*tr_, "blocksize=", db_.blocksize);
    item_line(*tr_, "dblatcellsize=", db_.latcellsize);
    item_line(*tr_, "dbloncellsize=", db_.loncellsize);
    item_line(*tr_, "dbqrscprefix=", db_.prefix);
    item_line(*tr_, "numgrids=", static_cast<std::int64_t>(db_.grids.size()));
    for (std::size_t i = 0; i < db_.grids.size() && i < 3; ++i) item_line(*tr_, db_.grids[i].id, db_.grids[i].volume);
  }
  const Blocks b = block_edges(run_, db_);
  if (!lattice_fits(run_, db_, b))
    fail(ctx_, "Output grid cells do not fit the " + dbname + " tiles. Change option!", kOptions);
  if (tr_) {
    item_line(*tr_, "outlatdeg2,outlatmin2:", run_.outlatdeg2, run_.outlatmin2);
    item_line(*tr_, "outlondeg2,outlonmin2:", run_.outlondeg2, run_.outlonmin2);
    item_line(*tr_, "inprowsskipped,inpcolsskipped=", b.inprowsskipped, b.inpcolsskipped);
    item_line(*tr_, "inprowsleftover,inpcolsleftover=", b.inprowsleftover, b.inpcolsleftover);
    item_line(*tr_, "outrowsskipped,outcolsskipped=", b.outrowsskipped, b.outcolsskipped);
  }

  std::vector<FoundTile> found;
  // Blocks run north to south, then west to east, each named by its north and west edge. With
  // passes180 a block at 185 is looked up as -175.
  for (std::int64_t blat = b.N; blat > b.S; blat -= db_.blocksize) {
    for (std::int64_t blon = b.W; blon < b.E; blon += db_.blocksize) {
      std::int64_t clon = blon;
      if (run_.passes180 && blon > 179) clon -= 360;
      std::string id = get_qrscid(static_cast<std::int32_t>(blat), static_cast<std::int32_t>(clon), db_.prefix);
      if (tr_) item_line(*tr_, "did call get_qrscid ->", id);
      auto vr = get_volumeid(ctx_, db_, id);
      // A missing tile is only a note: OK skips it, Cancel stops the run, Ignore silences all
      // later notes.
      if (!vr) {
        if (silenced_) continue;
        Fmt f;
        f.lit("NOTE: No ").lit(dbname).lit(" Grid File for:").I(blat, 4).I(blon, 5);
        f.lit("|Press Ignore to skip these messages");
        Answer a;
        mess_box(ctx_, f.view(), "KORVAN", "OKCANCELIGNORE", a);
        if (a.is("CANCEL")) fail(ctx_, "Grid Translator Stopped by User", "KORVAN");
        if (a.is("IGNORE")) silenced_ = true;
        continue;
      }
      if (tr_) item_line(*tr_, "got qrscid,volid:", id, vr->volid);
      if (found.size() >= kMaxDbTiles)
        fail(ctx_, "Custom grid needs more than 500 " + dbname + " tiles. Make it smaller!", kOptions);
      found.push_back({tile_file_name(id, vr->version), vr->volid});
    }
  }
  // Grouping by volume loads each volume once in tile; the stable sort keeps the north-to-south,
  // west-to-east order within each volume.
  std::stable_sort(found.begin(), found.end(), [](const FoundTile& x, const FoundTile& y) { return x.volid < y.volid; });
  if (tr_) {
    item_line(*tr_, "numblksfound:", static_cast<std::int64_t>(found.size()));
    item_line(*tr_, "outrowsperblock:", b.outrowsperblock);
  }
  // Progress is counted in output rows, outrowsperblock per tile; skipped tiles advance it in one
  // step, placed tiles row by row.
  progress_.start(static_cast<std::int64_t>(found.size()) * b.outrowsperblock);
  mess_box(ctx_, "Processing:" + dbname, "KORVAN STATUS", "STATUS");
  std::string mount, lastvol;
  for (const FoundTile& t : found) tile(d, t, b, mount, lastvol);
}

// Places one tile or skips it. Skips for lack of data advance progress by a whole block; a missing
// file or the gna26079 case returns without advancing.
void Designer::tile(std::size_t d, const FoundTile& t, const Blocks& b, std::string& mount, std::string& lastvol) {
  const Grd98Header& o = run_.out;
  const std::string dbname(trim(db_.dbname));
  const std::string tile_id = t.file.substr(0, 8);
  if (t.volid != lastvol) {
    // The volume is loaded from the saved CD path only when volid changes, and mount then serves
    // every path of this volume's tiles.
    mount = run_.pathcd_saved;
    load_cd(ctx_, t.volid, dbname, mount);
    lastvol = t.volid;
  }
  // The tile: the local-datum copy first when the output asks for it.
  std::string dir;
  bool exists = false;
  if (o.waterDatum == 1) {
    dir = volume_path(mount, t.volid, "grids_ds", "");
    exists = file_exists(dir + t.file);
    if (tr_) item_line(*tr_, "inquire:", dir + t.file);
  }
  if (!exists) {
    dir = volume_path(mount, t.volid, "griddata", "");
    exists = file_exists(dir + t.file);
    if (tr_) item_line(*tr_, "inquire:", dir + t.file);
  }
  if (!exists) {
    Answer a;
    mess_box(ctx_, "ERROR: Unable to find " + dir + fit(t.file, 48) + "|Permissions?", "KORVAN", "OKCANCEL", a);
    if (a.is("CANCEL")) fail(ctx_, "Grid Translator Stopped by User", "KORVAN");
    return;
  }
  const std::string path = dir + t.file;
  if (tr_) item_line(*tr_, "foundgrid:", path);
  // Set as soon as a tile file exists, even when the tile later places nothing.
  opened_ = true;
  GridFile tf;
  if (!tf.open_read(path)) fail(ctx_, "Database ERR, Cannot Open " + dir + fit(t.file, 48), "KORVAN ERROR, CONTACT QRSC!");
  TileJob job;
  job.tile = &tf;
  if (!read_tile_header(tf, path, db_.latcellsize, db_.loncellsize, job.h, job.order, tr_)) header_error(path);
  const Grd98Header& h = job.h;
  if (h.waterDatum == 1) any_local_ = true;

  // Masks.
  auto open_mask = [&](GridFile& m, const char* sub, const std::string& name) {
    const std::string mp = volume_path(mount, t.volid, sub, name);
    const MaskOpen r = open_tile_mask(m, mp, h, tr_);
    if (r == MaskOpen::too_short) header_error(mp);
    return r == MaskOpen::ok;
  };
  GridFile rad, den;
  std::string extent = "deALL ";
  // gridRadius -1 means no radius masking. Without a radius mask, a tile whose maxValue is at most
  // 0 is skipped; other tiles go on unmasked.
  if (o.gridRadius != -1) {
    if (open_mask(rad, "gridrads", radius_mask_name(tile_id))) {
      job.rad = &rad;
      job.radius_limit = static_cast<std::int16_t>(static_cast<std::uint32_t>(o.gridRadius) & 0xFFFF);
    } else if (h.maxValue <= 0) {
      progress_.advance(ctx_, b.outrowsperblock);
      return;
    }
  }
  // Without a density mask a tile is dropped whole when its maxValue alone shows it holds nothing
  // of the asked extent: at most 0 for land, above 0 for sea. Other tiles keep extent deALL and
  // are not filtered.
  if (!padded_equal(run_.dataExtent, "deALL")) {
    if (open_mask(den, "griddens", density_mask_name(tile_id))) {
      job.den = &den;
      extent = fit(run_.dataExtent, 6);
    } else if (tile_id == "gna26079") {
      return;
    } else if ((h.maxValue <= 0 && starts_with(run_.dataExtent, "deLAND")) ||
               (h.maxValue > 0 && starts_with(run_.dataExtent, "deSEA "))) {
      progress_.advance(ctx_, b.outrowsperblock);
      return;
    }
  }
  job.sea_only = extent == "deSEA ";
  job.land_only = extent == "deLAND";
  job.merge = d > 1;
  job.rounding = Rounding::away;
  job.range = RangeCheck::scaled_margins;

  DesignEvents ev;
  ev.trace = tr_;
  ev.progress = [this](std::int64_t n) { progress_.advance(ctx_, n); };
  const TileOutcome r = place_tile(out_, o, b, run_.passes180, job, ev);
  // reread_error and write_error share one message; every other outcome, bad_tile included, is
  // reported as a header error for the tile.
  switch (r.result) {
    case DesignResult::ok: break;
    case DesignResult::value_range:
      fail(ctx_, t.file + " input values too large for Number Type. Change option!", kOptions);
    case DesignResult::row_count:
      fail(ctx_, "QRSC Grid File not properly read, Error in Row Count", "KORVAN PROGRAM ERROR!");
    case DesignResult::reread_error:
    case DesignResult::write_error: fail(ctx_, "ERROR in OUT Data write", "OUTPUT GRID FILE ERROR!");
    default: header_error(path);
  }
}

}  // namespace

void design_grid(ToolContext& ctx, RegridRun& run) {
  Designer d(ctx, run);
  d.run();
}

}  // namespace kx::grid
