// The grid parameters shared by the viewer and the grid front end: the
// program's one set of grid variables (GridInfo()), the grid header reader
// get_info for GRD98 files and ASCII raster grids, the saved parameter set
// kept in [State] of korvan.ini, and the model of the grid parameter dialog
// (its controls as plain values, the fill, the cell recount, the handlers and
// the checks of OK). The Qt dialog (common/qtui/gridinfo.hpp) copies its
// widgets into a GridInfoControls, runs one of these functions and copies the
// controls back, so every decision is made here, free of the toolkit.
//
// Callers exchange everything through GridInfo():
//   1. set GridFile and GridFormat (15 ASCII raster, 12 or 0 GRD98), and as
//      needed GridCellSeconds, SaveGridInfo and UseSavedGridInfo;
//   2. get_info() when there is a file; on false stop with your own message;
//   3. set the dialog's caption, DisableGridInfoControls(), enable the
//      controls the user may change;
//   4. show it modally; on OK read GridHeader, the corner variables,
//      Grid0360 and GridFormat (and GridSwapped, GridByteOrder, GridOnVolume
//      from get_info). With every control disabled the dialog only shows the
//      header: OK checks it and leaves every variable as get_info left it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "grid/grd98.hpp"

namespace kg {

using kx::grid::Grd98Header;

// Grid formats of GridFormat.
inline constexpr std::uint8_t GridFormatUnknown = 0;
inline constexpr std::uint8_t GridFormatData = 12;     // GRD98 data grid
inline constexpr std::uint8_t GridFormatDensity = 13;  // GRD98 data-density grid
inline constexpr std::uint8_t GridFormatRadius = 14;   // GRD98 grid-radius grid
inline constexpr std::uint8_t GridFormatAscii = 15;    // ASCII raster grid

// Version word of a header built from an ASCII raster grid.
inline constexpr std::int32_t AsciiGridVersion = 1000000000;

// Texts of the reader and the dialog.
inline constexpr char GridStopText[] = "STOP! This file does not have a GRD98 Grid Header";
inline constexpr char GridReadErrorHeading[] = "ERROR in grid get_info routine";
inline constexpr char GridInfoCaption[] = "Grid Parameters";
inline constexpr char GridInfoRefCaption[] = "Grid Parameters for Reference Data";
inline constexpr char GridInfoHelpKeyword[] = "h_grdpar";
// The volume marker file whose presence marks a data volume's root.
inline constexpr char GridVolumeMarker[] = "cdrvyx.vol";

// The header every program starts with, before any get_info.
Grd98Header StartGridHeader();
// A header of 32 zero words.
Grd98Header ZeroGridHeader();

// The grid variables of one program (alive for the program's life).
struct GridInfoState {
  std::string GridFile;  // in: the grid file (made absolute by get_info)
  std::string GridDir;   // out: directory of GridFile with its trailing "/"
  std::string GridName;  // out: file name of GridFile
  std::uint8_t GridFormat = GridFormatUnknown;
  Grd98Header GridHeader = StartGridHeader();
  // South and east edges in degrees and minutes, the minutes carrying the
  // sign; the east edge lies above 180° when the grid passes 180°.
  std::int32_t GridLatDeg = 0, GridLatMin = 0, GridLonDeg = 0, GridLonMin = 0;
  bool Grid0360 = false;
  std::uint8_t GridByteOrder = 1;  // 1 host order, 2 the other order
  bool GridSwapped = false;        // the header was byte-reversed; so are the cells
  bool GridOnVolume = false;       // the grid lies on a mounted data volume
  bool SaveGridInfo = false;       // OK stores the accepted set in [State]
  bool UseSavedGridInfo = false;   // the dialog shows the saved set
  std::int32_t GridCellSeconds = 3;
  // The saved set: read from [State] when the dialog is created, replaced
  // by OK with SaveGridInfo.
  Grd98Header SavedGridHeader = StartGridHeader();
  std::int32_t SavedLatDeg = 0, SavedLatMin = 0, SavedLonDeg = 0, SavedLonMin = 0;
  bool Saved0360 = false;
  // The dialog is filling its controls or recounting: handlers do nothing.
  bool GridFilling = true;
  std::int32_t MinuteStep = 1;
  std::array<std::string, 8> SpinEditLastText{};
};

// The program's grid variables, and their start values again (tests).
GridInfoState& GridInfo();
void ResetGridInfoState();

// Reverses the byte order of each of the 32 words.
void SwapGrd98Header(Grd98Header& header) noexcept;
// GridHeader all zero, the four corner variables 0, Grid0360, GridSwapped
// and GridOnVolume false.
void ClearGridInfo(GridInfoState& s = GridInfo());

// The south and east edges of a header in minutes (64 bits), split into
// degrees and minutes that carry the edge's sign; false when the degrees
// leave 32 bits.
struct GridEdges {
  std::int32_t latDeg = 0, latMin = 0, lonDeg = 0, lonMin = 0;
  bool passes180 = false;
};
bool ComputeGridEdges(const Grd98Header& h, GridEdges& out) noexcept;

// ---- get_info ---------------------------------------------------------------

enum class GridReadStatus { Accepted, Refused, Failed };
struct GridReadResult {
  GridReadStatus status = GridReadStatus::Failed;
  std::string message;  // the failure's text (Failed only)
};

// Reads the header of GridFile into the variables without showing anything.
// Accepted: the header and the edges are set. Refused (not a grid of the
// kind): GridHeader all zero but version -1. Failed (unreadable file, a
// value that does not convert or does not fit): GridHeader all zero.
GridReadResult ReadGridInfo(GridInfoState& s = GridInfo());
// ReadGridInfo with its boxes: a refusal shows the STOP box, a failure a
// beep and the error box "ERROR in grid get_info routine" with its text.
// True when a header was accepted. Shows the busy cursor meanwhile.
bool get_info(GridInfoState& s = GridInfo());

// The ASCII raster header as read, before the cells.
struct AsciiGridHeader {
  bool hasCols = false, hasRows = false, hasX = false, hasY = false, hasCell = false, hasNoData = false;
  std::int32_t cols = 0, rows = 0;
  double x = 0, y = 0, cell = 0, nodata = 999999;
  std::int64_t lines = 0;        // header lines before the first data line
  std::size_t dataOffset = 0;    // byte offset of the first data line
  bool firstLineHasPoint = false;  // the first data line holds a "."
};
// Reads header lines from text (recognised keywords in upper case at column
// 1, values from fixed columns; a CR and trailing blanks ignored) up to the
// first line that is none of them.
AsciiGridHeader ParseAsciiGridHeader(std::string_view text);

// Whitespace-separated numbers of an ASCII raster's data (blanks, tabs, CR
// and LF separate). Next() gives false at the end; a token that is not a
// whole number sets `bad` with the token.
class RasterValueReader {
 public:
  explicit RasterValueReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}
  bool Next(double& value);
  bool Bad() const { return bad_; }
  const std::string& BadToken() const { return bad_token_; }

 private:
  const char* p_;
  const char* end_;
  bool bad_ = false;
  std::string bad_token_;
};

// ---- Settings ---------------------------------------------------------------

// The [State] keys of the saved set, in the order they are written.
inline constexpr const char* GridStateSection = "State";
// The saved set from [State] (defaults where absent), with its edges.
void LoadGridInfoSettings(GridInfoState& s = GridInfo());
// Writes the thirteen keys from SavedGridHeader, then the settings file.
void SaveGridInfoSettings(const GridInfoState& s = GridInfo());

// ---- The dialog's model -------------------------------------------------------

// The 22 parameter controls; the eight corner spin edits come first, in the
// order the recount timer visits them.
enum GridCtl : int {
  gcLatDeg, gcLatMin, gcLonDeg, gcLonMin, gcLatDeg2, gcLatMin2, gcLonDeg2, gcLonMin2,
  gcLatHem, gcLonHem, gcLatHem2, gcLonHem2,
  gcCellSize, gcLatNumCells, gcLonNumCells, gcGridRadius, gcMinValue, gcMaxValue,
  gcPrecision, gcNumberType, gcNaN, gcDatum,
  gcCount
};

// The twelve cell sizes (list text and arc-seconds).
struct GridCellSizeEntry {
  const char* text;
  std::int32_t seconds;
};
extern const std::array<GridCellSizeEntry, 12> GridCellSizes;
// The seconds of a list text, -1 for none.
std::int32_t CellSizeSeconds(std::string_view text);
// The seconds when they are one of the twelve sizes, else -1.
std::int32_t CellSizeSeconds(std::int32_t seconds);

inline constexpr const char* PrecisionItems[2] = {"whole meters", "tenths of meters"};
inline constexpr const char* NumberTypeItems[4] = {"1-byte integers", "2-byte integers", "4-byte integers",
                                                  "4-byte floats"};
inline constexpr const char* DatumItems[2] = {"Mean Sea Level", "Local Vertical Datum"};

struct GridSpinValue {
  std::int32_t value = 0, min = 0, max = 0, step = 1;
  std::string text = "0";  // the text shown (typed text until it is committed)
  // Sets the value clamped to the range, and its text.
  void Set(std::int32_t v);
};
struct GridComboValue {
  std::vector<std::string> items;
  int index = -1;  // -1 none selected
  std::string Selected() const { return index >= 0 && index < static_cast<int>(items.size()) ? items[index] : ""; }
};

// What the dialog's controls show.
struct GridInfoControls {
  std::array<GridSpinValue, 8> corner;  // by GridCtl gcLatDeg..gcLonMin2
  std::array<GridComboValue, 4> hem;    // top, left, bottom, right
  GridComboValue cellSize, precision, numberType, datum;
  std::string latNumCells, lonNumCells, minValue, maxValue, nan;
  GridSpinValue gridRadius;
  std::string minMaxUnits = "meters";
  std::array<bool, gcCount> enabled;
  bool timerOn = false;

  // The controls as the form is created: all enabled, lists filled.
  GridInfoControls();
  bool Enabled(GridCtl c) const { return enabled[c]; }
  // Every parameter control disabled: the dialog only shows a header.
  bool ReadOnly() const;
  GridSpinValue& Corner(GridCtl c) { return corner[c]; }
  GridComboValue& Hem(GridCtl c) { return hem[c - gcLatHem]; }
};

// Disables the 22 parameter controls.
void DisableGridInfoControls(GridInfoControls& c);
// The corner spin edits 0, lists on their first entry, cell sizes refilled
// with none selected, counts empty, minimum and maximum "0", radius -1 in
// -1..126, precision, number type and datum unselected, empty-cell value empty.
void ResetGridInfoControls(GridInfoControls& c);
// FormShow: fills the controls from GridHeader (or the saved set), then
// recounts and switches the timer (see the header comment for read-only).
void FillGridInfoControls(GridInfoState& s, GridInfoControls& c);
// Recounts rows and columns from the corners and the cell size, stepping
// the enabled minute edits to the cell size's minute step.
void reset_numcells(GridInfoState& s, GridInfoControls& c);

// Handlers.
void comboboxPrecisionChange(GridInfoState& s, GridInfoControls& c);
void comboboxNumberTypeChange(GridInfoState& s, GridInfoControls& c);
void spineditLatLonEnter(const GridInfoState& s, GridInfoControls& c);
void spineditLatLonExit(GridInfoControls& c);
void spineditLatLonChanged(GridInfoState& s, GridInfoControls& c);
// One tick of the recount timer: the first corner edit whose text changed
// since the last tick is recounted. True when one was.
bool TimerResetNumcellsTimer(GridInfoState& s, GridInfoControls& c);

// The checks of OK: the first failing stage's title and text, or success
// with the variables updated (and the saved set stored with SaveGridInfo).
struct GridOkResult {
  bool ok = false;
  std::string title, message;
};
GridOkResult CheckGridInfoOk(GridInfoState& s, GridInfoControls& c);
// OK as the button runs it once the help tip is closed and typed corner
// texts are committed: recount (unless read-only), check, and on a failure a
// beep and the error box of the stage. True when the dialog closes with OK.
bool GridInfoOkClick(GridInfoState& s, GridInfoControls& c);

// The integer an edit holds (blanks around it allowed), or the conversion's
// message.
bool GridEditInt(const std::string& text, std::int32_t& v, std::string& message);

}  // namespace kg
