// The viewer's document: every piece of state of the open data, the
// reference data, the plot settings and options, the plotted points and the
// pending work, with the steps that use them without a window: the input
// scan of formats 2, 3 and 6 (the scan questions of 4 and 8..11 come
// through the seams), the grid open, the plots of the reference and the
// main data, and the redraw sequence over a hooks interface.
#pragma once

#include <cstdint>
#include <string>

#include "common/core/kdmap_state.hpp"
#include "viewer/core/plotdata.hpp"
#include "viewer/core/plotoptions.hpp"
#include "viewer/core/seams.hpp"
#include "viewer/core/viewer_state.hpp"

namespace kv {

struct ViewerDoc {
  OpenDataState Data;
  RefDataState Ref;
  PlotSettings Settings;
  PendingWork Pending;
  ViewerRun Run;
  PlotOptionsModel Options;
  PlotPointStore Points;
  LabelState Labels;
  bool CreateArmed = false;
  std::string DeleteRecCaption = "Delete Record";
};

// The program's document.
ViewerDoc& Doc();
void ResetDoc();

// ---- Input scan ---------------------------------------------------------------
// Whether `path` names a regular file (links followed) that opens for
// reading: what a file named on the command line must be to be opened.
bool InputFileReadable(const std::string& path);

// Reads st.ChosenFile of st.DataFormat once and sets the extent, the value
// range, units, factor and titles. Formats 4 and 8..11 first ask through
// Seams().ScanQuestions. Errors are shown as "ERROR in Input Data File Read"
// + NL + text after a beep; false then, and when a question was cancelled.
bool ScanDataFile(OpenDataState& st);
// The same without the error box: throws kg::MyException; false when a
// question was cancelled.
bool ScanDataFileOrThrow(OpenDataState& st);

// ---- Grid open ------------------------------------------------------------------
// The open state of a grid from its header: header, byte order, NaN value
// (× 10 for reals), titles, extent, value range, database code, units and
// parameter. Throws kg::MyException for a header the viewer cannot plot.
void GridOpenState(const kx::grid::Grd98Header& h, bool swapped, const std::string& gridName, OpenDataState& st);
// The grid open without the parameter dialog: the GRD98 header of
// st.ChosenFile read by its byte order, then GridOpenState. .asc is refused
// ("UnSupported File Type:" + name). Throws kg::MyException.
void OpenGridHeaderOnly(OpenDataState& st);

// ---- Plots ------------------------------------------------------------------------
// The reference plot (style 7, no edits) and the main plot into `raster` for
// `view` on `geo`; each reports a failure as "Plot Soundings: " + text after
// a beep, keeps what was drawn, and writes the drawn range into the options.
void PlotReferenceData(ViewerDoc& doc, const RasterView& raster, const kg::MapGeometry& geo,
                       const kg::TLatLonLimits& view);
void PlotMainData(ViewerDoc& doc, const RasterView& raster, const kg::MapGeometry& geo,
                  const kg::TLatLonLimits& view);
// After the plots: label state, delete caption, CreateArmed off.
void FinishPlots(ViewerDoc& doc);

// ---- Redraw ---------------------------------------------------------------------
class RedrawHooks {
 public:
  virtual ~RedrawHooks() = default;
  virtual void ChooseCoast() = 0;
  virtual bool Setup() = 0;  // false: no map to draw on
  virtual void Coast() = 0;
  virtual void PlotReference() = 0;
  virtual void PlotMain() = 0;
  virtual void Margins() = 0;
  virtual void Locate() = 0;
};

inline constexpr const char* kAskSaveRecord = "WAIT! Record was Changed.  Save Changes?";
inline constexpr const char* kAskAddRecord = "WAIT! New Record Not Added!  Add the Record?";
inline constexpr const char* kAskSaveFile = "WAIT! File Changes Not Saved!  Save Changes?";

// A confirmation with Yes, No and Cancel: 1 Yes, 0 No, -1 Cancel.
int AskYesNoCancel(const std::string& text);
// The record questions before a redraw or a command: false when cancelled
// or when a Yes's save failed (the item then stays enabled).
bool SettlePendingRecords(PendingWork& pending);

// The redraw: the record questions, the coastline choice, then under the
// busy cursor the setup, coastline (before points), reference and main
// plots, coastline (after grids), margins and the locate marker. False when
// cancelled before drawing.
bool RedrawSequence(RedrawHooks& hooks, ViewerDoc& doc, bool locateActive);

}  // namespace kv
