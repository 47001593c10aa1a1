/*
 * Runs the custom-grid design and the open and command-line entry points. Gridsmith::run calls
 * choose, which runs the dialogs for databases, area, options and output name and checks all
 * geometry before any file exists. empty_grid then writes an empty intermediate grid. database
 * lists each chosen database's tiles through the catalogue, and tile places each one, with later
 * databases merging over earlier ones. User cancels return false with a status line, and errors
 * are thrown as MyException. GridsmithCommand then reformats the intermediate grid when the chosen
 * format is not GRD, and may start the viewer.
 */
#include "gridtool/core/gridsmith.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <tuple>
#include <vector>

#include "common/core/basics.hpp"
#include "common/core/exception.hpp"
#include "common/core/settings.hpp"
#include "common/core/smallwindows.hpp"
#include "common/core/ui.hpp"
#include "common/core/volumefinder.hpp"
#include "grid/design.hpp"
#include "grid/design_engine.hpp"
#include "grid/reformat.hpp"
#include "gridtool/core/catalogue.hpp"
#include "gridtool/core/gridoptions.hpp"

namespace rw {

using namespace kx::grid;
using kg::MyException;
using kg::NL;

// For GRD output the output file is itself the intermediate grid. For any other format, the
// extension FileExtension reports is cut off and ".g98" is appended.
std::string IntermediateName(const std::string& outputFile, int outputFormat) {
  if (outputFormat == kFormatGRD) return outputFile;
  const std::string ext = FileExtension(outputFile);
  return outputFile.substr(0, outputFile.size() - ext.size()) + ".g98";
}

namespace {

bool file_exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// Equal strings always match. Otherwise both paths must exist and name the same file, so a file
// not yet created never matches a differently spelled path.
bool same_file(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code ec;
  return std::filesystem::exists(a, ec) && std::filesystem::exists(b, ec) && std::filesystem::equivalent(a, b, ec);
}

// One chosen database and its tile geometry.
struct ChosenDb {
  std::string code, name;
  GridDatabase geo;
};

// A found tile, kept as fields and ordered as the joined text "volume id,
// tile file, volume name" would sort (the id and file have fixed widths).
struct FoundTile {
  std::string volid, file, tileid, volname;
  // Compares volume, then file, then volume name, and leaves tileid out. Sorting by this groups
  // tiles by volume, so tile() locates a new volume only when the volume id changes.
  bool operator<(const FoundTile& o) const {
    return std::tie(volid, file, volname) < std::tie(o.volid, o.file, o.volname);
  }
};

kx::ByteOrder other(kx::ByteOrder o) { return o == kx::ByteOrder::little ? kx::ByteOrder::big : kx::ByteOrder::little; }

class Gridsmith {
 public:
  Gridsmith(RastwellState& s, RunPort& port) : s_(s), port_(port) {}
  bool run();

 private:
  bool choose();
  bool empty_grid();
  // false: the design stops (its status is set).
  bool database(std::size_t d);
  bool tile(std::size_t d, const FoundTile& t, const Blocks& b, std::string& lastvol);
  bool cancel_question();
  // Resets the progress bar and sets the status, returning false so callers can return it
  // directly.
  bool cancelled() {
    port_.SetProgress(0);
    port_.SetStatus("Translation Canceled: " + s_.OutputFile);
    return false;
  }
  // An output name starting with "DEBUG" turns on message boxes that show the volume list and each
  // tile lookup.
  bool debug() const { return s_.OutputName.compare(0, 5, "DEBUG") == 0; }

  RastwellState& s_;
  RunPort& port_;
  std::vector<ChosenDb> dbs_;
  DesignArea area_;
  RegridRun run_;
  kx::ByteOrder order_ = kx::ByteOrder::little;
  int extent_ = 1;
  bool local_datum_ = false;
  std::string voldir_;
  DesignOutput out_;
  // `silenced_` is set once the user picks Skip on a missing-tile note. `reached_` means some tile
  // got as far as place_tile. `any_local_` means some tile header had waterDatum 1.
  bool silenced_ = false, reached_ = false, any_local_ = false;
  DesignEvents events_;
};

// Called before each row. It returns true to continue, and false only when a pending cancel
// request is confirmed with Yes. The request flag is cleared either way, so a "No" lets the run go
// on until the next request.
bool Gridsmith::cancel_question() {
  port_.Pump();
  if (!s_.CancelRequested) return true;
  s_.CancelRequested = false;
  return kg::Ui().MessageBox(kg::MsgKind::Confirmation, "", "Cancel this grid translation?", kg::mbYes | kg::mbNo) !=
         kg::mrYes;
}

bool Gridsmith::choose() {
  // A1-A2: the databases, in the order chosen; each item carries its index.
  voldir_ = kg::PathSetupCD;
  s_.ChosenCodes.clear();
  s_.ChosenNames.clear();
  std::vector<int> chosen;
  if (!port_.ChooseDatabases(s_, chosen) || chosen.empty()) {
    port_.SetStatus("Gridsmith Canceled");
    return false;
  }
  bool special = false, global = false;
  for (int i : chosen) {
    // Out-of-range indices are skipped silently. If every index is skipped, the check below
    // cancels the run.
    if (i < 0 || static_cast<std::size_t>(i) >= s_.DatabaseCodes.size()) continue;
    s_.ChosenCodes.push_back(s_.DatabaseCodes[static_cast<std::size_t>(i)]);
    s_.ChosenNames.push_back(static_cast<std::size_t>(i) < s_.DatabaseNames.size()
                                 ? s_.DatabaseNames[static_cast<std::size_t>(i)]
                                 : std::string());
    const std::string& code = s_.ChosenCodes.back();
    // `special` makes the navigation warning apply; `global` enables the datum choice in the
    // design dialog.
    if (code == kCoastalDatabase || code == kGlobalDatabase) special = true;
    if (code == kGlobalDatabase) global = true;
  }
  if (s_.ChosenCodes.empty()) {
    port_.SetStatus("Gridsmith Canceled");
    return false;
  }
  const bool coastal_alone = s_.ChosenCodes.size() == 1 && s_.ChosenCodes[0] == kCoastalDatabase;

  // A3: tile geometry; 2-minute and 2.5-minute tiles never mix.
  dbs_.clear();
  std::int32_t largest = 0;
  for (std::size_t i = 0; i < s_.ChosenCodes.size(); ++i) {
    ChosenDb db;
    db.code = s_.ChosenCodes[i];
    db.name = s_.ChosenNames[i];
    db.geo.dbname = db.name;
    db.geo.blocksize = kg::GetSettingInt(db.code, "BLOCKSIZE", 0);
    db.geo.latcellsize = kg::GetSettingInt(db.code, "LATCELLSIZE", 0);
    db.geo.loncellsize = kg::GetSettingInt(db.code, "LONCELLSIZE", 0);
    // Any zero or negative geometry value in a database's section stops the run with an exception.
    if (db.geo.blocksize <= 0 || db.geo.latcellsize <= 0 || db.geo.loncellsize <= 0)
      throw MyException(std::string("KORVAN Registry Error!") + NL + "Unable to get Grid Info" + NL + "Re-Install " +
                        db.name);
    // Each database is compared with the largest latitude cell size chosen before it. For example,
    // 120 followed by 150 stops, and so does 150 followed by 120.
    if ((db.geo.latcellsize == 120 && largest == 150) || (db.geo.latcellsize == 150 && largest == 120)) {
      kg::Ui().ShowMessage("STOP! Cannot combine 2.5 minute grids with 2 minute grids!");
      port_.SetStatus("Gridsmith Canceled");
      return false;
    }
    largest = std::max(largest, db.geo.latcellsize);
    dbs_.push_back(db);
  }

  // A4: the not-for-navigation warning, until accepted in this run.
  if (special && !kg::NavWarningAccepted && !port_.NavWarning()) {
    port_.CloseMain();
    return false;
  }

  // A5: area and cells.
  DesignDialogSetup setup;
  setup.radiusEnabled = coastal_alone;
  setup.datumEnabled = global;
  setup.cellSeconds = largest;
  if (!port_.DesignGridDialog(setup, area_)) {
    port_.SetStatus("Translation Canceled");
    return false;
  }
  s_.DesignHeader = area_.header;
  // A radius of -1 switches off the radius masks in tile(), so they are used only when the coastal
  // database is chosen alone.
  s_.DesignHeader.dataType = 1;
  s_.Grid0360 = area_.grid0360;
  // A request for local water datums. run() checks it again once every tile has been placed.
  local_datum_ = s_.DesignHeader.waterDatum == 1;
  if (!coastal_alone) s_.DesignHeader.gridRadius = -1;

  // Everything the output's geometry decides is checked before any file.
  Grd98Header& o = s_.DesignHeader;
  // The output needs positive cell sizes and counts, a known number type, and a precision of 1 or
  // 10.
  if (o.latCellSize <= 0 || o.lonCellSize <= 0 || o.latNumCells <= 0 || o.lonNumCells <= 0 ||
      cell_bytes(o.numType) == 0 || (o.precision != 1 && o.precision != 10))
    throw MyException(std::string("ERROR! Input Grid Information not found") + NL + "Check Input Grid Format!");
  if (o.lonNumCells > kMaxRowCells) throw MyException("Output grid rows longer than 150001 cells. Change option!");
  run_ = RegridRun{};
  run_.out = o;
  run_.outlatdeg2 = area_.latDeg2;
  run_.outlatmin2 = area_.latMin2;
  run_.outlondeg2 = area_.lonDeg2;
  run_.outlonmin2 = area_.lonMin2;
  run_.passes180 = area_.grid0360;
  // Every chosen database's tile lattice must line up with the output cells before anything is
  // written.
  for (const ChosenDb& db : dbs_)
    if (!lattice_fits(run_, db.geo, block_edges(run_, db.geo)))
      throw MyException("Output grid cells do not fit the " + db.name + " tiles. Change option!");

  // A6: output options. The land/sea group is offered for the coastal
  // database alone and then shows the extent it holds (the stored one, or
  // the last chosen); otherwise it is disabled at "All Cells".
  if (!port_.OptionsDialog(coastal_alone, coastal_alone ? kLandSeaKept : 0)) {
    port_.SetStatus("Translation Canceled");
    return false;
  }
  TakeOutputOptions(s_, true);
  // An extent other than 1 is possible only for the coastal database alone. Otherwise tile() never
  // opens density masks.
  extent_ = coastal_alone ? LoadGridOptions().dataExtent : 1;
  // The output byte order is the host's own, or the opposite one when the swapped option is set.
  order_ = s_.OutputSwapped ? other(kx::host_order()) : kx::host_order();

  // A7: the output's name and the intermediate grid's.
  kg::FileDialogRequest req;
  if (!ChooseOutputFile(s_, port_, req)) return false;
  s_.OutputExt = FileExtension(s_.OutputFile);
  s_.IntermediateFile = IntermediateName(s_.OutputFile, s_.OutputFormat);
  if (s_.OutputFormat != kFormatGRD) {
    // Writing the intermediate grid would overwrite the chosen output, so this case is refused.
    if (same_file(s_.OutputFile, s_.IntermediateFile))
      throw MyException("Output file " + s_.OutputName + " is the intermediate grid name. Change output name!");
    if (std::filesystem::exists(s_.IntermediateFile) &&
        kg::Ui().MessageBox(kg::MsgKind::Confirmation, "",
                            std::string("File already exists:") + NL + s_.IntermediateFile + NL +
                                "Replace it with the Intermediate GRD98 File?",
                            kg::mbYes | kg::mbNo) != kg::mrYes) {
      port_.SetStatus("Gridsmith Canceled");
      return false;
    }
  }
  return true;
}

bool Gridsmith::empty_grid() {
  Grd98Header& o = s_.DesignHeader;
  // Only GRD output with header style 0 is written without a header. Every other intermediate grid
  // gets the full header.
  const bool header = !(s_.OutputFormat == kFormatGRD && s_.HeaderStyle == 0);
  o.length = header ? static_cast<std::int32_t>(kGrd98HeaderBytes) : 0;
  port_.SetStatus("Setting up Custom Grid");
  port_.SetProgress(0);
  // Progress counts the output rows that prepare_design_output writes.
  port_.SetProgressMax(o.latNumCells);
  port_.EnableCancel(true);
  s_.CancelRequested = false;
  DesignEvents ev;
  ev.before_row = [this] { return cancel_question(); };
  ev.progress = [this](std::int64_t n) { port_.StepProgress(n); };
  switch (prepare_design_output(out_, s_.IntermediateFile, o, order_, header, ev, true)) {
    case DesignResult::ok: return true;
    case DesignResult::cancelled: return cancelled();
    case DesignResult::create_error: throw MyException("Unable to create " + s_.IntermediateFile);
    default: throw MyException("ERROR writing " + s_.IntermediateFile);
  }
}

bool Gridsmith::run() {
  if (!choose()) return false;
  if (!empty_grid()) return false;
  // Tile placement uses the same cancel and progress hooks as empty_grid, kept in a member so
  // every tile shares them.
  events_.before_row = [this] { return cancel_question(); };
  events_.progress = [this](std::int64_t n) { port_.StepProgress(n); };
  // Databases are placed in the order chosen. database(0) writes, and the later ones merge over
  // it.
  for (std::size_t d = 0; d < dbs_.size(); ++d)
    if (!database(d)) return false;

  Grd98Header& o = s_.DesignHeader;
  // If local datums were requested but no tile carried one, the user is told and the header's
  // datum is set back to 0 before it is written.
  if (local_datum_ && !any_local_) {
    kg::Ui().ShowMessage("Note: No Local water datums were available for your grid");
    o.waterDatum = 0;
  }
  if (!finish_design_output(out_, o, order_) || !out_.file.close())
    throw MyException("ERROR writing " + s_.IntermediateFile);
  // If the output's `mm.seen` flag is unset or no tile reached placement, the run reports that no
  // data was found and returns false. The intermediate file stays on disk.
  if (!out_.mm.seen || !reached_) {
    kg::Ui().MessageBox(kg::MsgKind::Error, "",
                        std::string("NO KORVAN grid data found for your Gridsmith.") + NL +
                            "Check your grid area limits and options carefully." + NL + NL +
                            "Note that each KORVAN Grid CD Volume must be installed separately.",
                        kg::mbOK);
    port_.SetProgress(0);
    port_.SetStatus("Translation Complete: NO INPUT GRID DATA FOUND!");
    return false;
  }
  port_.SetStatus("Translation Complete: " + s_.OutputFile);
  return true;
}

bool Gridsmith::database(std::size_t d) {
  const ChosenDb& db = dbs_[d];
  // The result is ignored. After a registry failure, whatever volume list was gathered (possibly
  // empty) is used.
  GetDatabaseVolumes(db.code, s_.VolumeKeys, s_.VolumeNames);
  if (debug()) {
    std::string text = "Volumes:";
    for (const std::string& k : s_.VolumeKeys) text += NL + k;
    kg::Ui().ShowMessage(text);
  }
  port_.SetStatus("Translating: " + db.name);
  const Blocks b = block_edges(run_, db.geo);
  port_.SetProgress(0);

  // The tile list: every block of the area, looked up in the catalogue.
  TileVolumeIndex index;
  index.Build(s_.VolumeNames, s_.VolumeKeys);
  std::vector<FoundTile> found;
  const std::int64_t bs = db.geo.blocksize;
  // Blocks are walked from the north edge southwards and from the west edge eastwards, in steps of
  // the block size; the S and E edges themselves are excluded.
  for (std::int64_t blat = b.N; blat > b.S; blat -= bs) {
    for (std::int64_t blon = b.W; blon < b.E; blon += bs) {
      // On a 0-360 grid, block longitudes of 180 or more are mapped back for the tile id. For
      // example, 200 becomes -160.
      const std::int64_t clon = s_.Grid0360 && blon >= 180 ? blon - 360 : blon;
      const std::string id = MakeTileId(db.code, static_cast<std::int32_t>(blat), static_cast<std::int32_t>(clon));
      std::string version, volname, volid;
      // An empty id means the database has no prefix. That block is then treated like any tile no
      // volume holds.
      if (!id.empty()) index.Find(id, version, volname, volid);
      if (debug())
        kg::Ui().ShowMessage(std::string("qrscid,volversion,volname,volid:") + NL + id + NL + version + NL + volname +
                             NL + volid);
      if (!volid.empty()) {
        FoundTile t;
        t.volid = volid;
        t.tileid = id;
        // Tiles whose version is "V1.0" use the .g03 file; every other version uses .g98.
        t.file = id + (version == "V1.0" ? ".g03" : ".g98");
        t.volname = volname;
        if (debug()) kg::Ui().ShowMessage("inpFile:" + t.file);
        found.push_back(std::move(t));
        continue;
      }
      // `silenced_` is a member, so once the user picks Skip, notes stay off for the rest of the
      // run, including later databases.
      if (silenced_) continue;
      const std::string note = std::string("Note:") + NL + "No " + db.name + " data for:" + NL + "lat/lon  " +
                               std::to_string(blat) + "," + std::to_string(clon) + " degrees  to  " +
                               std::to_string(blat - bs) + "," + std::to_string(clon + bs) + "  degrees";
      const int a = port_.TileNote(note);
      if (a == kg::mrCancel) return cancelled();
      if (a == kg::mrSkip) silenced_ = true;
    }
  }
  std::sort(found.begin(), found.end());
  // If none of the area's tiles are found, OK moves on to the next database and Cancel ends the
  // run.
  if (found.empty()) {
    if (kg::Ui().MessageBox(kg::MsgKind::Information, "", "Sorry, No " + db.name + " data for your custom grid",
                            kg::mbOK | kg::mbCancel) == kg::mrCancel)
      return cancelled();
    return true;
  }
  port_.SetProgress(0);
  // Each tile counts as one block's worth of output rows. A skipped tile steps the progress bar by
  // the same amount.
  port_.SetProgressMax(static_cast<std::int64_t>(found.size()) * b.outrowsperblock);
  std::string lastvol;
  for (const FoundTile& t : found)
    if (!tile(d, t, b, lastvol)) return false;
  return true;
}

bool Gridsmith::tile(std::size_t d, const FoundTile& t, const Blocks& b, std::string& lastvol) {
  const Grd98Header& o = s_.DesignHeader;
  // A volume is located only when the volume id changes. `lastvol` is local to database(), so each
  // database starts with a new search.
  if (t.volid != lastvol) {
    std::string dir;
    kg::find_korvan_cd(voldir_, t.volid, t.volname, dir, port_.VolumePrompt());
    if (dir.empty()) return cancelled();
    voldir_ = dir;
    lastvol = t.volid;
  }
  auto on_volume = [&](const char* sub, const std::string& file) { return voldir_ + t.volid + "/" + sub + "/" + file; };
  const std::string datapath = on_volume("griddata", t.file);
  std::string path;
  // When local datums are requested, the grids_ds copy of the tile is preferred if it exists;
  // otherwise the griddata copy is used.
  if (local_datum_ && file_exists(on_volume("grids_ds", t.file)))
    path = on_volume("grids_ds", t.file);
  else if (file_exists(datapath))
    path = datapath;
  auto skip = [&] {
    port_.StepProgress(b.outrowsperblock);
    return true;
  };
  // If neither file exists, OK skips the tile, while Cancel disables the cancel button and ends
  // the run.
  if (path.empty()) {
    if (kg::Ui().MessageBox(kg::MsgKind::Information, "",
                            "ERROR: Unable to Open " + datapath + NL + "Please Contact QRSC",
                            kg::mbOK | kg::mbCancel) == kg::mrCancel) {
      port_.EnableCancel(false);
      return cancelled();
    }
    return skip();
  }

  const std::string bad_tile = "ERROR in Grid Tile File: ";
  GridFile tf;
  if (!tf.open_read(path)) throw MyException("ERROR reading " + path);
  TileJob job;
  job.tile = &tf;
  // The tile's header is read and checked against the database's cell sizes; the tile's byte order
  // comes back in `job.order`.
  if (!read_tile_header(tf, path, dbs_[d].geo.latcellsize, dbs_[d].geo.loncellsize, job.h, job.order))
    throw MyException(bad_tile + path);
  const Grd98Header& h = job.h;
  if (h.waterDatum == 1) any_local_ = true;

  GridFile rad, den;
  // Radius masks are used only when a radius was kept, which happens only for the coastal database
  // alone.
  if (o.gridRadius != -1) {
    const std::string mp = on_volume("gridrads", radius_mask_name(t.tileid));
    switch (open_tile_mask(rad, mp, h)) {
      case MaskOpen::ok:
        job.rad = &rad;
        // The limit is the low byte of gridRadius, reinterpreted as a signed char.
        job.radius_limit = static_cast<signed char>(static_cast<std::uint8_t>(o.gridRadius & 0xFF));
        break;
      case MaskOpen::too_short: throw MyException(bad_tile + mp);
      case MaskOpen::missing:
        // If the radius mask is missing, a tile with maxValue of 0 or less is skipped, and any
        // other tile is placed without a mask.
        if (h.maxValue <= 0) return skip();
        break;
    }
  }
  if (extent_ != 1) {
    const std::string mp = on_volume("griddens", density_mask_name(t.tileid));
    switch (open_tile_mask(den, mp, h)) {
      case MaskOpen::ok:
        job.den = &den;
        job.sea_only = extent_ == 2;
        job.land_only = extent_ == 3;
        break;
      case MaskOpen::too_short: throw MyException(bad_tile + mp);
      case MaskOpen::missing:
        // If its density mask is missing, this one tile id is always skipped.
        if (t.tileid == "gna26079") return skip();
        // With no density mask, land-only skips tiles whose maxValue is 0 or less, and sea-only
        // skips tiles whose maxValue is above 0. Other tiles are placed whole.
        if ((h.maxValue <= 0 && extent_ == 3) || (h.maxValue > 0 && extent_ == 2)) return skip();
        break;
    }
  }
  reached_ = true;
  // The first chosen database writes its cells; every later one merges over what is already there.
  job.merge = d > 0;
  job.rounding = Rounding::even;
  job.range = RangeCheck::rounded;
  const TileOutcome r = place_tile(out_, o, b, s_.Grid0360, job, events_);
  switch (r.result) {
    case DesignResult::ok: return true;
    // place_tile reports a cancel when the before_row hook returned false.
    case DesignResult::cancelled: port_.SetStatus("Translation Canceled: " + s_.OutputFile); return false;
    case DesignResult::value_range: throw MyException(RangeText(o.numType == 1 ? 1 : 2, true));
    case DesignResult::row_count:
      throw MyException(std::string("ERROR, QRSC Grid File not properly read") + NL + "Row,numlatcells= " +
                        std::to_string(r.last_row) + "," + std::to_string(h.latNumCells));
    case DesignResult::reread_error: throw MyException("Re-Read ERROR:" + s_.OutputFile);
    case DesignResult::write_error: throw MyException("ERROR writing " + s_.IntermediateFile);
    default: throw MyException(bad_tile + path);
  }
}

bool ask_yes(const std::string& text) {
  return kg::Ui().MessageBox(kg::MsgKind::Confirmation, "", text, kg::mbYes | kg::mbNo) == kg::mrYes;
}

}  // namespace

// Keeps a RunningScope alive for the whole design run.
bool DesignCustomGrid(RastwellState& s, RunPort& port) {
  RunningScope running(s, port);
  Gridsmith g(s, port);
  return g.run();
}

// Opens an existing grid, reformats it in run mode 1, and offers to start the viewer on the
// result.
void OpenCommand(RastwellState& s, RunPort& port, ProgramStarter start) {
  port.SetStatus("Open KORVAN GRD98 Grid");
  kg::FileDialogRequest req;
  req.caption = "Open GRD98 Grid File";
  req.filters = {"KORVAN Grid Files (*.g98 *.g03)"};
  std::string path;
  if (!kg::Ui().OpenDialog(req, path)) {
    port.SetStatus("Open Grid Canceled");
    return;
  }
  SetInputGrid(s, path);
  s.RunMode = 1;
  if (ReformatGrid(s, port) && ask_yes(TranslatedQuestion(s, true))) StartViewer(s, start);
}

void GridsmithCommand(RastwellState& s, RunPort& port, ProgramStarter start) {
  port.SetStatus("Gridsmith");
  s.InputGrid.clear();
  s.RunMode = 2;
  if (!DesignCustomGrid(s, port)) return;
  // For any format other than GRD, the intermediate grid becomes the input to ReformatGrid, with
  // the designed header, GRD format and the output's byte order. Afterwards the user may keep or
  // delete the intermediate file.
  if (s.OutputFormat != kFormatGRD) {
    SetInputGrid(s, s.IntermediateFile);
    s.InputHeader = s.DesignHeader;
    s.InputFormat = kFormatGRD;
    s.InputSwapped = s.OutputSwapped;
    if (!ReformatGrid(s, port)) return;
    if (!ask_yes(std::string("Grid Translation Complete.") + NL + "Save Intermediate GRD98 Formatted File " +
                 s.InputName + "?" + NL + NL + "(Binary GRD98 files are very efficient, and can be" + NL +
                 "opened for re-formatting, and viewed in Sondview)")) {
      std::error_code ec;
      std::filesystem::remove(s.IntermediateFile, ec);
    }
  }
  // For GRD output, the intermediate grid is already the final file, so only the viewer is
  // offered.
  if (ask_yes(TranslatedQuestion(s, false))) StartViewer(s, start);
  port.SetProgress(0);
}

bool CommandLineRun(RastwellState& s, RunPort& port, ProgramStarter start) {
  Grd98Header h;
  bool swapped = false;
  int format = 0;
  if (!port.GetInfo(s.InputGrid, h, swapped, format))
    throw MyException(std::string("ERROR! Input Grid Information not found") + NL + "Check Input Grid Format!");
  // An input with dataType -1 runs the custom design instead of a reformat, and returns true. The
  // reformat path always returns false.
  if (h.dataType == -1) {
    GridsmithCommand(s, port, start);
    return true;
  }
  port.Minimize();
  s.RunMode = 1;
  if (ReformatGrid(s, port)) {
    port.Minimize();
    if (ask_yes(TranslatedQuestion(s, false))) StartViewer(s, start);
  }
  return false;
}

}  // namespace rw
