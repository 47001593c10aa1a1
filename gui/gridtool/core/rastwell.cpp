/*
 * Path helpers, output option intake, the save dialog and the re-format run of the grid
 * translator. ReformatGrid takes its input in one of two ways. With RunMode 1 it reads a chosen
 * grid's header and asks for the output through RunPort's dialogs; otherwise the design's header,
 * byte order and format describe the input. It then checks cell-size multiples, row length and
 * value range before creating the output, and hands the rows to the engine's reformat_rows with
 * callbacks for cancel and progress. RunningScope spans the whole run, so the menus and Cancel
 * come back on success, cancel or exception.
 */
#include "gridtool/core/rastwell.hpp"

#include <filesystem>
#include <system_error>

#include "common/core/basics.hpp"
#include "common/core/exception.hpp"
#include "common/core/ui.hpp"
#include "grid/convert.hpp"
#include "grid/gridio.hpp"
#include "grid/reformat.hpp"
#include "grid/reformat_engine.hpp"
#include "gridtool/core/gridoptions.hpp"
#include "support/text.hpp"

namespace rw {

using namespace kx::grid;
using kg::MyException;
using kg::NL;

// Only '/' counts as a separator, and a path without one is returned whole: "a/b.g98" gives
// "b.g98".
std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Keeps the trailing slash, so DirectoryOf plus FileNameOf rebuilds the path; empty when there is
// no slash.
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Searching only the file name keeps a dot in a directory from counting; the dot is kept:
// "d.x/grid.g98" gives ".g98", "d.x/grid" gives "".
std::string FileExtension(const std::string& path) {
  const std::string name = FileNameOf(path);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

void SetInputGrid(RastwellState& s, const std::string& path) {
  s.InputGrid = path;
  s.InputName = FileNameOf(path);
  s.InputDir = DirectoryOf(path);
  // Lower case so ReformatGrid can compare it with OutputExt without regard to case.
  s.InputExt = kx::to_lower(FileExtension(path));
}

// Examples: 30 gives "30 second"; 90 gives "1", then remainder 30 yields digit 300/60 = 5 with
// nothing left, so "1.5 minute"; 20 gives "0" and repeating 3s cut at six, "0.333333 minute".
std::string CellSizeText(std::int32_t sec) {
  if (sec < 60) return std::to_string(sec) + " second";
  // Minutes in the shortest decimal: sec/60 has at most two decimals... it
  // is sec/60 exactly, written from integers.
  std::string text = std::to_string(sec / 60);
  std::int32_t rem = sec % 60;
  if (rem != 0) {
    text.push_back('.');
    // rem/60 as a decimal fraction, up to 6 digits, trailing zeros dropped.
    std::int64_t num = rem;
    // Long division of rem by 60: each pass emits one digit and keeps the remainder, stopping
    // early when it reaches zero.
    for (int i = 0; i < 6 && num != 0; ++i) {
      num *= 10;
      text.push_back(static_cast<char>('0' + num / 60));
      num %= 60;
    }
  }
  return text + " minute";
}

// Reads only the fixed-size header at offset 0. `header` and `swapped` are assigned only on
// success; swapped means the detected order differs from the host's.
bool ReadGrd98Header(const std::string& path, Grd98Header& header, bool& swapped) {
  GridFile f;
  if (!f.open_read(path)) return false;
  unsigned char buf[kGrd98HeaderBytes];
  if (!f.read_at(buf, sizeof buf, 0)) return false;
  kx::ByteOrder order;
  auto h = decode_header_detect(buf, sizeof buf, &order);
  if (!h) return false;
  header = *h;
  swapped = order != kx::host_order();
  return true;
}

// Example: with 2-byte cells, a 100 by 200 grid needs room/2 of at least 20000, that is 40000
// bytes after the header.
bool InputHeaderUsable(const Grd98Header& h, std::int64_t fileSize) {
  const int cb = cell_bytes(h.numType);
  if (cb == 0 || (h.precision != 1 && h.precision != 10)) return false;
  if (h.latCellSize <= 0 || h.lonCellSize <= 0 || h.latNumCells <= 0 || h.lonNumCells <= 0) return false;
  // The header length must cover at least the fixed header and be whole cells, so the data starts
  // on a cell boundary.
  if (h.length < static_cast<std::int32_t>(kGrd98HeaderBytes) || h.length % cb != 0) return false;
  // Divided, not multiplied: cells times bytes per cell can pass 2^63.
  const std::int64_t room = fileSize - h.length;
  return room >= 0 && room / cb >= static_cast<std::int64_t>(h.latNumCells) * h.lonNumCells;
}

// Any numType other than 1 gets the 2-byte text.
std::string RangeText(std::int32_t numType, bool design) {
  if (numType == 1)
    return std::string("Input grid values are too large for 1-byte integer Number Type") + NL +
           "Valid 1-byte integers must be between -128 and 127" + NL +
           (design ? "Re-run using 2-byte or 4-byte integers for Output Grid"
                   : "Re-run using 2-byte integers for Output Grid");
  return std::string("Input grid values are too large for 2-byte integer Number Type") + NL +
         "Valid 2-byte integers must be between -32,768 and 32,767" + NL +
         "Re-run using 4-byte integers for Output Grid";
}

std::string TranslatedQuestion(const RastwellState& s, bool open) {
  return std::string("Grid Successfully Translated!") + NL + "Saved in File: " + s.OutputFile + NL + NL +
         (open ? "View with KORVAN Program Sondview?" : "View grid with KORVAN Program Sondview?");
}

// A null starter and a starter returning false both end in the same message.
void StartViewer(const RastwellState& s, ProgramStarter start) {
  const std::string program = kg::PathSoftware + kg::ViewerProgramName;
  if (!start || !start(program, {s.OutputFile}))
    kg::Ui().ShowMessage("Sorry, Unable to run " + kg::PathSoftware + kg::ViewerProgramName);
}

namespace {

const char kInfoNotFound[] = "ERROR! Input Grid Information not found";

// Both a header the reader refuses and one InputHeaderUsable rejects end here.
[[noreturn]] void info_not_found() { throw MyException(std::string(kInfoNotFound) + NL + "Check Input Grid Format!"); }

std::string upper(std::string s) { return kx::to_upper(std::move(s)); }

// The error_code overload turns an unreadable path into false instead of an exception.
bool exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

}  // namespace

// Any format other than ARD or XRD falls back to GRD98. HeaderStyle 0 means no header, 1 a GRD98
// header and 2 an ASCII header. EmptyCells comes from the options only for XYZ and is reset to 1
// otherwise.
void TakeOutputOptions(RastwellState& s, bool design) {
  const GridOptions o = LoadGridOptions();
  s.OutputFormat = o.format == kFormatARD || o.format == kFormatXRD ? o.format : kFormatGRD;
  s.OutputSwapped = false;
  s.EmptyCells = 1;
  s.Delimiter = DelimiterChar(o.delimiter);
  if (s.OutputFormat == kFormatGRD) {
    s.OutputExt = ".g98";
    s.HeaderStyle = o.headStyle == 0 ? 0 : 1;
    s.OutputSwapped = o.byteOrder == 2;
  } else if (s.OutputFormat == kFormatARD) {
    s.OutputExt = ".asc";
    s.HeaderStyle = o.headStyle == 0 ? 0 : 2;
  } else {
    s.OutputExt = ".xyz";
    s.HeaderStyle = 0;
    s.EmptyCells = o.emptyCells;
  }
  // A design keeps the chosen byte order even for ASCII or XYZ output, since its intermediate grid
  // is GRD98.
  if (design) s.OutputSwapped = o.byteOrder == 2;
}

std::string SaveTitle(const RastwellState& s) {
  // Uses DesignHeader's latitude cell size, so the output header must be set before the save
  // dialog.
  const std::string cell = CellSizeText(s.DesignHeader.latCellSize);
  switch (s.OutputFormat) {
    case kFormatARD: return "Save " + cell + " ASCII Raster Grid As:";
    case kFormatXRD: return "Save " + cell + " Delimited lon,lat,depth Grid As:";
    default: return "Save " + cell + " KORVAN GRD98 Grid As:";
  }
}

std::string SaveFilter(int format) {
  switch (format) {
    case kFormatARD: return "ASCII Raster Grid (*.asc)";
    case kFormatXRD: return "Delimited XYZ Grid (*.xyz)";
    default: return "GRD98 Grid (*.g98)";
  }
}

bool ChooseOutputFile(RastwellState& s, RunPort& port, kg::FileDialogRequest& req) {
  req.caption = SaveTitle(s);
  req.filters = {SaveFilter(s.OutputFormat)};
  req.default_suffix = s.OutputExt;
  std::string path;
  if (!kg::Ui().SaveDialog(req, path)) return false;
  // Restore follows the accepted dialog; a cancel returns false with OutputFile unchanged.
  port.Restore();
  // The extension is added only when the chosen name has none, and the overwrite question is asked
  // again for the longer name.
  if (FileExtension(path).empty()) {
    path += s.OutputExt;
    // The dialog asked about the name without the extension.
    if (exists(path) &&
        kg::Ui().MessageBox(kg::MsgKind::Confirmation, "",
                            std::string("File already exists:") + NL + path + NL + "Replace it?",
                            kg::mbYes | kg::mbNo) != kg::mrYes)
      return false;
  }
  s.OutputFile = path;
  s.OutputName = FileNameOf(path);
  return true;
}

// outer_ is true only when no run is active, so a nested scope changes neither Running nor the
// menus.
RunningScope::RunningScope(RastwellState& s, RunPort& p) : s_(s), p_(p), outer_(!s.Running) {
  if (!outer_) return;
  s_.Running = true;
  p_.SetRunning(true);
}

RunningScope::~RunningScope() {
  // Cancel is disabled on every exit, nested scopes included.
  p_.EnableCancel(false);
  if (!outer_) return;
  s_.Running = false;
  p_.SetRunning(false);
}

DesignArea DesignAreaFromHeader(const Grd98Header& h) {
  DesignArea a;
  a.header = h;
  const DegMin south = split_minutes(south_edge_min(h));
  const std::int32_t east = east_edge_min(h);
  const DegMin e = split_minutes(east);
  a.latDeg2 = south.deg;
  a.latMin2 = south.min;
  a.lonDeg2 = e.deg;
  a.lonMin2 = e.min;
  // The flag is set when the east edge passes 180.
  a.grid0360 = passes_180(east);
  return a;
}

bool ReformatGrid(RastwellState& s, RunPort& port) {
  RunningScope running(s, port);
  if (s.RunMode == 1) {
    int format = 0;
    if (!port.GetInfo(s.InputGrid, s.InputHeader, s.InputSwapped, format)) info_not_found();
    s.InputFormat = format;
    std::error_code ec;
    const auto size = std::filesystem::file_size(s.InputGrid, ec);
    // A file-size error and an unusable header both give the same message.
    if (ec || !InputHeaderUsable(s.InputHeader, static_cast<std::int64_t>(size))) info_not_found();

    Grd98Header out = s.InputHeader;
    if (!port.OutputGridDialog(s, out)) {
      port.SetStatus("Translation Canceled");
      return false;
    }
    s.DesignHeader = out;
    if (!port.OptionsDialog(false, -1)) {
      port.SetStatus("Re-Formatting Canceled");
      return false;
    }
    TakeOutputOptions(s, false);

    kg::FileDialogRequest req;
    req.directory = s.InputDir;
    // A name is suggested only when the extension changes: "depth.g98" to ASCII gives "depth.asc".
    if (s.OutputExt != s.InputExt) {
      const std::string name = s.InputName;
      const std::size_t dot = name.rfind('.');
      req.file_name = (dot == std::string::npos ? name : name.substr(0, dot)) + s.OutputExt;
    }
    if (!ChooseOutputFile(s, port, req)) return false;
    // A case-blind text match; the equivalence test below catches other spellings of an existing
    // file.
    if (upper(s.OutputFile) == upper(s.InputGrid))
      throw MyException("Your Output Path/File is the same as Input Path/File!");
  } else {
    // After a design, the design header, byte order and GRD98 format describe the input.
    s.InputHeader = s.DesignHeader;
    s.InputFormat = kFormatGRD;
    s.InputSwapped = s.OutputSwapped;
  }
  {
    std::error_code ec;
    // equivalent is tried only when the output exists, and its error code is ignored.
    if (exists(s.OutputFile) && std::filesystem::equivalent(s.OutputFile, s.InputGrid, ec))
      throw MyException("Your Output Path/File is the same as Input Path/File!");
  }

  const Grd98Header& ih = s.InputHeader;
  Grd98Header& oh = s.DesignHeader;
  // Every check that needs no output comes before the output is created.
  if (oh.latCellSize <= 0 || oh.lonCellSize <= 0 || oh.latCellSize % ih.latCellSize != 0 ||
      oh.lonCellSize % ih.lonCellSize != 0)
    throw MyException("Output Grid Cell Size must be a whole multiple of the Input Grid Cell Size!");
  const std::int32_t rowstep = oh.latCellSize / ih.latCellSize;
  const std::int32_t colstep = oh.lonCellSize / ih.lonCellSize;
  oh.latNumCells = static_cast<std::int32_t>(rows_visited(ih.latNumCells, rowstep));
  oh.lonNumCells = static_cast<std::int32_t>(rows_visited(ih.lonNumCells, colstep));
  if (oh.lonNumCells > kMaxRowCells) throw MyException("Output grid rows longer than 150001 cells. Change option!");
  if (!row_count_ok(ih.latNumCells, rowstep)) {
    // The reported row is the last input row visited: 4 output rows at step 3 give 1 + 3*3 = 10.
    const std::int64_t last = 1 + (static_cast<std::int64_t>(oh.latNumCells) - 1) * rowstep;
    throw MyException(std::string("ERROR, QRSC Grid File not properly read") + NL + "Row,numlatcells= " +
                      std::to_string(last) + "," + std::to_string(ih.latNumCells));
  }
  const bool grd = s.OutputFormat == kFormatGRD;
  // GRD98 keeps the header's number type; ASCII and XYZ are checked as type 4, or -4 when the
  // output precision is 10.
  const std::int32_t wtype = grd ? oh.numType : (oh.precision == 10 ? -4 : 4);
  const float pf = precision_factor(oh.precision, ih.precision);
  // Checked against the input's min and max scaled by the precision factor, before the output file
  // exists, so a refused range leaves no file.
  if (!rounded_range_fits(wtype, pf, ih.minValue, ih.maxValue, Rounding::even)) throw MyException(RangeText(wtype, false));

  GridFile in;
  if (!in.open_read(s.InputGrid)) throw MyException("ERROR reading " + s.InputGrid);
  GridFile out;
  if (!out.create(s.OutputFile)) throw MyException("Unable to create " + s.OutputFile);
  // Swapped means the order opposite to the host's.
  const kx::ByteOrder out_order =
      s.OutputSwapped ? (kx::host_order() == kx::ByteOrder::little ? kx::ByteOrder::big : kx::ByteOrder::little)
                      : kx::host_order();
  std::int64_t outpos = 0;
  if (grd) {
    // Style 1 writes the header now and data follows it; otherwise data starts at offset 0 and
    // length 0 records the absence of a header.
    if (s.HeaderStyle == 1) {
      oh.length = static_cast<std::int32_t>(kGrd98HeaderBytes);
      unsigned char hb[kGrd98HeaderBytes];
      encode_header(oh, out_order, hb);
      if (!out.write_at(hb, sizeof hb, 0)) throw MyException("ERROR writing " + s.OutputFile);
      outpos = kGrd98HeaderBytes;
    } else {
      oh.length = 0;
    }
  }

  port.SetStatus("Setting up Custom Grid");
  port.SetProgress(0);
  port.SetProgressMax(oh.latNumCells);
  port.EnableCancel(true);
  // Clears a stale click so the first row does not ask.
  s.CancelRequested = false;
  std::int32_t outNaN = oh.NaNvalue;
  // For type -4 the empty value is scaled: -9999 at precision 10 is written as -99990.
  if (wtype == -4) outNaN = oh.NaNvalue * oh.precision;
  port.SetStatus("Re-Formatting: " + s.InputName + " to " + s.OutputName);

  ReformatJob job;
  job.in = ih;
  job.in_order = s.InputSwapped ? (kx::host_order() == kx::ByteOrder::little ? kx::ByteOrder::big : kx::ByteOrder::little)
                                : kx::host_order();
  // Input data starts after the input's header length.
  job.in_first = ih.length;
  job.out = oh;
  job.out_order = out_order;
  job.layout = grd ? OutputLayout::grd98 : s.OutputFormat == kFormatARD ? OutputLayout::ascii : OutputLayout::xyz;
  job.ascii_header = s.OutputFormat == kFormatARD && s.HeaderStyle == 2;
  job.omit_empty = s.OutputFormat == kFormatXRD && s.EmptyCells == 2;
  job.passes180 = s.Grid0360 || passes_180(east_edge_min(oh));
  job.outNaN = outNaN;
  job.rounding = Rounding::even;
  job.rowstep = rowstep;
  job.colstep = colstep;
  job.style.padded_header = false;
  job.style.per_line = 0;
  job.style.padded_xyz = false;
  job.style.delimiter = s.Delimiter;
  // Min and max start at 999999 and -999999.
  job.mm.min = 999999;
  job.mm.max = -999999;
  job.mm.first_sets = true;
  ReformatEvents ev;
  // Runs before each row: pumps events and, after a Cancel click, asks once; Yes returns false and
  // stops the rows, No resumes.
  ev.before_row = [&]() -> bool {
    port.Pump();
    if (!s.CancelRequested) return true;
    s.CancelRequested = false;
    return kg::Ui().MessageBox(kg::MsgKind::Confirmation, "", "Cancel this grid translation?", kg::mbYes | kg::mbNo) !=
           kg::mrYes;
  };
  ev.row_done = [&] { port.StepProgress(1); };
  const ReformatOutcome r = reformat_rows(job, in, out, outpos, ev);
  switch (r.result) {
    case ReformatResult::cancelled:
      port.SetStatus("Translation Canceled: " + s.OutputFile);
      return false;
    case ReformatResult::read_error: throw MyException("ERROR reading " + s.InputGrid);
    // Only a 1-byte write gets the 1-byte text; every other type gets the 2-byte one.
    case ReformatResult::value_range: throw MyException(RangeText(wtype == 1 ? 1 : 2, false));
    case ReformatResult::write_error: throw MyException("ERROR writing " + s.OutputFile);
    case ReformatResult::done: break;
  }
  // The header takes the min and max of the values written, and is rewritten in place only when
  // one was written.
  if (grd) {
    oh.minValue = static_cast<std::int32_t>(r.mm.min);
    oh.maxValue = static_cast<std::int32_t>(r.mm.max);
    if (oh.length != 0) {
      unsigned char hb[kGrd98HeaderBytes];
      encode_header(oh, out_order, hb);
      if (!out.write_at(hb, sizeof hb, 0)) throw MyException("ERROR writing " + s.OutputFile);
    }
  }
  // A failing close is reported as a write error, so no success status is shown.
  if (!out.close()) throw MyException("ERROR writing " + s.OutputFile);
  port.SetStatus("Translation Complete: " + s.OutputFile);
  return true;
}

}  // namespace rw
