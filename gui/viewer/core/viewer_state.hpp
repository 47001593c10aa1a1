// The viewer's state: the open data (what the readers found and the plot
// needs), the reference data, the plot settings copied from the options
// dialog, the pending record changes and the pending-work flags, and the
// pure rules that read them (reference agreement, titles, caption, the
// features check box by format, the view of an extent).
//
// Open and Next build a fresh OpenDataState and commit it only when the
// reader succeeded, so a cancelled or failed open leaves the plotted data,
// its state and its pending edits as they were.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/core/latlon.hpp"
#include "common/core/ui.hpp"
#include "grid/grd98.hpp"

namespace kv {

inline constexpr int kMaxChanges = 500;        // entries of each change table
inline constexpr int kMaxPlotPoints = 10000;   // points kept for labels and editing
inline constexpr int kMaxClasses = 160;        // colour classes

// One plotted point: survey id (HYD93, MGD77), record number (from 1; grids:
// the cell number; 0 for reference data; negative for a pending new record,
// minus its insert position), position, pixel, value in tenths and code.
struct TPlotPoint {
  std::string Label;
  std::int32_t RecNo = 0;
  std::int32_t Lat = 0, Lon = 0;
  std::int16_t X = 0, Y = 0;
  std::int32_t Value = 0;
  std::int16_t Code = 0;
};

// One pending change. Key: the record (cell) number an edit applies to, or
// the record a new record is inserted before; 0 = undone.
struct TRecordChange {
  std::int32_t Key = 0;
  std::string Label;
  std::int32_t Lat = 0, Lon = 0;
  std::int32_t Value = 0;
  std::int16_t Code = 0;
};

struct ChangeTables {
  std::array<TRecordChange, kMaxChanges> EditTable{};
  std::array<TRecordChange, kMaxChanges> NewRecordTable{};
  std::int32_t EditCount = 0, EditUndoneCount = 0;
  std::int32_t NewRecordCount = 0, NewUndoneCount = 0;
  std::int32_t PendingEdits() const noexcept { return EditCount - EditUndoneCount; }
  std::int32_t PendingNew() const noexcept { return NewRecordCount - NewUndoneCount; }
  void Reset() noexcept { *this = ChangeTables{}; }
};

inline constexpr const char* kDataTypeFlagsAll = "11111111111111111111";

// What is known of the plotted data. Default-constructed is the state of no
// data.
struct OpenDataState {
  std::string ChosenFile, ChosenExt;  // the file chosen by the open and its lower-case extension
  std::string DataFile;               // path of the plotted file
  std::uint8_t DataFormat = 0;
  std::string DatabaseCode;           // "hydvyx", "trkvyx", "grdvyx" or empty
  std::string PlotTitle1, PlotTitle2;
  kg::TLatLonLimits DataExtent{};
  std::int32_t DataMin = 0, DataMax = 0;  // whole units
  std::uint8_t DataUnitsKind = 0;     // 2 m, 3 ft, 4 fathoms, 5 gammas, 6 mgal, 7 points, 8 cells
  std::uint8_t MGD77Param = 0;        // 1 travel time … 6 free-air, 7 density, 8 radius
  std::string DataTypeFlags = kDataTypeFlagsAll;
  kx::grid::Grd98Header MainHdr{};
  bool MainSwapped = false;           // the file is in the other byte order than the host's
  std::int32_t MainValueFactor = 0;   // signed factor from a stored value to tenths
  std::string ValueName;              // "Depth" or the chosen parameter's caption
  std::int32_t NoDataValue = 0;       // missing-value limit (MGD77) or the grid's NaN value
  std::uint8_t XYZDelim = 1;          // text XYZ: 1 blanks, 2 tab, 3 comma
  std::int32_t ValueFactor = 0;       // the factor the last plot of the main data used
  std::int32_t LastRecNo = 0;         // the last record number of the last plot
  std::string ParamTitle;
  std::string SurveyQrscNumber, SurveyIdent;  // at most 8 characters each
  ChangeTables Changes;
};

// The reference data; a fresh one at every reference open.
struct RefDataState {
  bool RefOpen = false;
  std::string RefFile, RefName, RefExt;
  std::uint8_t RefFormat = 0, RefParam = 0, RefUnitsKind = 0;
  kx::grid::Grd98Header RefHdr{};
  bool RefSwapped = false;
  std::int32_t RefNoDataValue = 0;
  std::int32_t RefValueFactor = 0;
  std::string RefCaption;  // "  Reference Data: " + RefName, or empty
};

// Plot settings copied from the options dialog after OK.
struct PlotSettings {
  std::int32_t PlotNumColors = 0;
  std::int32_t PlotInterval = 0;  // whole units
  std::int32_t PlotStart = 0, PlotEnd = 0;
  std::int32_t PlotPixStyle = 1;  // 1..5
  bool PlotFeatures = false;
  std::array<kg::TColor, kMaxClasses + 1> PlotColors{};
  std::uint8_t PlotUnitsKind = 2;
  std::string UnitsLabel;  // at most 7 characters
};

// Unsaved work whose items the pop-up menu enables: an edited record not yet
// saved, a created record not yet added, changes not yet saved to the file.
struct PendingWork {
  bool SaveRec = false;
  bool AddRec = false;
  bool SaveFileChanges = false;
};

// What lives for the whole run.
struct ViewerRun {
  std::string InputFileName;  // the command-line file until the open that uses it
  std::string SearchFile;     // last Search Results file opened
  std::string SearchKey;
};

// ---- Pure rules ---------------------------------------------------------

// Reference data agrees with the plotted data when the units match and the
// parameter is the same, travel time and depth counting as one.
bool ReferenceAgrees(std::uint8_t mainParam, std::uint8_t mainUnits, std::uint8_t refParam,
                     std::uint8_t refUnits) noexcept;

// The caption's parameter title by MGD77Param; other values give `previous`.
std::string ParamTitleFor(std::uint8_t param, const std::string& databaseCode, const std::string& previous);

// "KORVAN Sondview " + title + ": " + t1 + "  " + t2 + refCaption.
std::string ViewerCaption(const std::string& paramTitle, const std::string& t1, const std::string& t2,
                          const std::string& refCaption);

// The options dialog's features check box and colour scale by format.
struct FeatureOptions {
  bool enabled = false;
  std::string caption;
  bool initial = false;
  std::string style;  // "radioBasic", "radioBlue", "radioAllColor" or "radioLandSea"
};
FeatureOptions FeaturesFor(std::uint8_t format, std::uint8_t mgd77Param);

// The options dialog's range label by format.
std::string RangeLabelFor(std::uint8_t format, const std::string& t1, const std::string& t2);

// The view of a data extent: a zero span (one record, row or column) is
// widened to 0.01° about its centre, latitudes kept within ±90°.
kg::TLatLonLimits ViewFromExtent(const kg::TLatLonLimits& extent) noexcept;

// The first 8 characters of a text.
std::string First8(const std::string& s);

}  // namespace kv
