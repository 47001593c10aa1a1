/*
 * Holds the one viewer document and runs its non-window steps: the data-file scan, the grid header
 * open, the reference and main plots and the redraw. A scan first fixes the format's units and
 * value factor, asking through the seams where the format needs it, then reads every record once
 * for the value range. The grid open fills the same OpenDataState from a GRD98 header. Both plots
 * build a PlotRequest from the document and report back through ReportPlot. RedrawSequence settles
 * pending record edits before it calls the hooks in a fixed order.
 */
#include "viewer/core/viewerdoc.hpp"

#include <cmath>
#include <exception>
#include <fstream>
#include <memory>

#include "common/core/basics.hpp"
#include "common/core/exception.hpp"
#include "common/core/rounding.hpp"
#include "common/core/ui.hpp"
#include "support/recfile.hpp"
#include "viewer/core/formats.hpp"
#include "viewer/core/scanquestions.hpp"

namespace kv {

// Created on first use and shared by every caller; a seam left empty makes the steps that need it
// refuse or fail.
ViewerSeams& Seams() {
  static ViewerSeams seams;
  return seams;
}

namespace {
// The document lives behind this pointer so ResetDoc can replace it whole; a ViewerDoc& taken from
// Doc() before a reset refers to the destroyed object afterwards.
std::unique_ptr<ViewerDoc>& DocPtr() {
  static std::unique_ptr<ViewerDoc> doc = std::make_unique<ViewerDoc>();
  return doc;
}
}  // namespace

ViewerDoc& Doc() { return *DocPtr(); }
void ResetDoc() { DocPtr() = std::make_unique<ViewerDoc>(); }

// ---- Input scan ---------------------------------------------------------------

bool InputFileReadable(const std::string& path) {
  // A regular file that cannot be opened, for example one without read permission, still fails at
  // the open below; the stream closes when the function returns.
  if (!kg::Env().is_regular_file(path)) return false;
  const std::ifstream in(path, std::ios::binary);
  return in.is_open();
}

// Step order matters: the questions may change DataFormat, MGD77Param and MainValueFactor, and all
// of them feed the reader spec built in step 3.
bool ScanDataFileOrThrow(OpenDataState& st) {
  const std::string name = FileNameOf(st.ChosenFile);
  // 1. What the file holds.
  switch (st.DataFormat) {
    case fmtB93:
    case fmtM93:
    case fmtHyd93:
      st.MGD77Param = 2;
      st.DataUnitsKind = 2;
      // M93 starts at -10 and the other survey formats at -1; step 2 never applies to them, so
      // these factors reach the reader unchanged.
      st.MainValueFactor = st.DataFormat == fmtM93 ? -10 : -1;
      st.ValueName = "Depth";
      if (st.DatabaseCode.empty()) st.DatabaseCode = "hydvyx";
      // Binary survey files may come from a host of the other byte order.
      if (st.DataFormat != fmtHyd93) st.MainSwapped = DetectFileSwapped(st.DataFormat, st.ChosenFile);
      break;
    case fmtMgd77:
    case fmtXyzText:
    case fmtXyzInt:
    case fmtXyzF64:
    case fmtXyzF32:
      // With no question seam installed these formats count as unsupported; a question that is
      // answered with Cancel returns false and shows no error.
      if (!Seams().ScanQuestions) throw kg::MyException("UnSupported File Type:" + name);
      if (!Seams().ScanQuestions(st)) return false;
      break;
    default: throw kg::MyException("UnSupported File Type:" + name);
  }
  // Set after the questions because they choose MGD77Param, which fixes the no-data limit.
  if (st.DataFormat == fmtMgd77) st.NoDataValue = Mgd77NoDataLimit(st.MGD77Param);
  // 2. Opening: text and real XYZ carry tenths of their values.
  if (st.DataFormat == fmtXyzText || st.DataFormat == fmtXyzF64 || st.DataFormat == fmtXyzF32)
    st.MainValueFactor *= 10;
  // 3. Reading.
  kg::BusyCursor busy;
  ReaderSpec spec;
  spec.format = st.DataFormat;
  spec.file = st.ChosenFile;
  spec.swapped = st.MainSwapped;
  spec.valueFactor = st.MainValueFactor;
  spec.mgd77Param = st.MGD77Param;
  spec.xyzDelim = st.XYZDelim;
  RecordReader reader;
  reader.Open(spec);
  ScanTotals totals;
  // The second argument is true unless the extent's Kind is 10; the reader may settle the XYZ
  // delimiter while reading, so it is copied back afterwards.
  ScanRecords(reader, st.DataExtent.Kind != 10, st.DataExtent, totals);
  const std::int32_t lo = totals.Lo, hi = totals.Hi;
  const std::int64_t count = totals.Count;
  st.XYZDelim = reader.XYZDelim();
  // 4. Result.
  st.DataMin = static_cast<std::int32_t>(std::floor(lo / 10.0));
  st.DataMax = static_cast<std::int32_t>(std::ceil(hi / 10.0));
  // An empty file is reported as empty before the no-values check, since both cases would
  // otherwise give the same min > max.
  if (count == 0) throw kg::MyException("Input File appears to be Empty!");
  if (st.DataMin > st.DataMax) throw kg::MyException("No " + st.ValueName + " values found in Input File!");
  // For a .mgn file the titles already set are kept.
  if (st.ChosenExt != ".mgn") {
    st.PlotTitle1 = name;
    st.PlotTitle2.clear();
  }
  return true;
}

// Any std::exception from the scan becomes a beep and an error box and counts as false, the same
// result as a cancelled question.
bool ScanDataFile(OpenDataState& st) {
  try {
    return ScanDataFileOrThrow(st);
  } catch (const std::exception& e) {
    kg::Ui().Beep();
    kg::ShowErrorBox("ERROR in Input Data File Read", e.what());
    return false;
  }
}

// ---- Grid open ------------------------------------------------------------------

void GridOpenState(const kx::grid::Grd98Header& h, bool swapped, const std::string& gridName, OpenDataState& st) {
  // Header, byte order and NaN value are written before the precision check, so a header refused
  // there leaves st partly updated.
  CheckGridHeader(h);
  st.MainHdr = h;
  st.MainSwapped = swapped;
  // Real grids keep the empty value in tenths, saturated as the reader's.
  st.NoDataValue = h.numType == -4 ? static_cast<std::int32_t>(std::clamp<std::int64_t>(
                                         std::int64_t{h.NaNvalue} * 10, INT32_MIN, INT32_MAX))
                                   : h.NaNvalue;
  if (h.precision != 1 && h.precision != 10)
    throw kg::MyException(std::string("UnSupported Grid-header precision!") + kg::NL +
                          "Sondview only supports whole-units and tenths-of-units");
  st.PlotTitle1 = gridName;
  st.PlotTitle2.clear();
  // The south and east edges come from the header in minutes and are split into degrees and
  // minutes to match the north and west edges.
  const auto south = kx::grid::split_minutes(kx::grid::south_edge_min(h));
  const auto east = kx::grid::split_minutes(kx::grid::east_edge_min(h));
  auto clamp32 = [](std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
  };
  st.DataExtent = kg::TLatLonLimits{};
  st.DataExtent.Kind = 1;
  st.DataExtent.Top = clamp32(EdgeMicro(h.latDeg, h.latMin));
  st.DataExtent.Bottom = clamp32(EdgeMicro(south.deg, south.min));
  st.DataExtent.Left = clamp32(EdgeMicro(h.lonDeg, h.lonMin));
  st.DataExtent.Right = clamp32(EdgeMicro(east.deg, east.min));
  // A right edge beyond 180000000 in EdgeMicro's units marks the extent as 0..360.
  st.DataExtent.Is0360 = st.DataExtent.Right > 180000000 ? 1 : 0;
  // Adding 0.49 before rounding raises the minimum and subtracting it lowers the maximum: minValue
  // 123 at precision 10 gives 12.3 + 0.49 = 12.79 before rounding.
  st.DataMin = kg::RoundEven32(double(h.minValue) / h.precision + 0.49);
  st.DataMax = kg::RoundEven32(double(h.maxValue) / h.precision - 0.49);
  st.DatabaseCode = "grdvyx";
  if (st.DataFormat == fmtDensity) {
    st.DataUnitsKind = 7;
    st.MGD77Param = 7;
  } else if (st.DataFormat == fmtRadius) {
    st.DataUnitsKind = 8;
    st.MGD77Param = 8;
  } else {
    st.DataUnitsKind = 2;
    st.MGD77Param = 2;
  }
}

// The header is decoded in whichever byte order it carries; the grid counts as swapped when that
// order differs from the host's.
void OpenGridHeaderOnly(OpenDataState& st) {
  const std::string name = FileNameOf(st.ChosenFile);
  if (!IsGrd98Layout(st.DataFormat)) throw kg::MyException("UnSupported File Type:" + name);
  kx::RecordFile f;
  if (!f.open(st.ChosenFile, 1)) throw kg::MyException("Grid File Format not correct");
  kx::ByteOrder order = kx::ByteOrder::little;
  const auto h = kx::grid::decode_header_detect(f.data(), f.size_bytes(), &order);
  if (!h) throw kg::MyException("Grid File Format not correct");
  std::string gridName = name;
  const std::size_t dot = gridName.find_last_of('.');
  // Only the last extension is dropped: "bay.grd" becomes "bay", "a.b.grd" becomes "a.b", and a
  // name without a dot is kept whole.
  if (dot != std::string::npos) gridName.erase(dot);
  GridOpenState(*h, order != kx::host_order(), gridName, st);
}

// ---- Plots ----------------------------------------------------------------------

namespace {
// Only the main plot copies its delimiter, factor and last record number back into Data; the range
// is shown before any error, so a partial plot still reports what it drew.
void ReportPlot(ViewerDoc& doc, const PlotResult& r, bool main) {
  if (r.HasRange) doc.Options.ShowPlotRange(r.RangeMin, r.RangeMax);
  if (main) {
    doc.Data.XYZDelim = r.XYZDelim;
    doc.Data.ValueFactor = r.ValueFactor;
    doc.Data.LastRecNo = r.LastRecNo;
  }
  if (!r.Error.empty()) {
    kg::Ui().Beep();
    kg::ShowErrorText("Plot Soundings: " + r.Error);
  }
}
}  // namespace

// The class table is a local whose address goes into the request, so it must outlive the PlotData
// call; no Changes pointer is set, so edits are not drawn over reference data.
void PlotReferenceData(ViewerDoc& doc, const RasterView& raster, const kg::MapGeometry& geo,
                       const kg::TLatLonLimits& view) {
  const ClassTable classes = ClassTable::From(doc.Settings);
  PlotRequest req;
  req.reader.format = doc.Ref.RefFormat;
  req.reader.file = doc.Ref.RefFile;
  req.reader.hdr = doc.Ref.RefHdr;
  req.reader.swapped = doc.Ref.RefSwapped;
  req.reader.valueFactor = doc.Ref.RefValueFactor;
  req.reader.mgd77Param = doc.Ref.RefParam;
  req.reader.xyzDelim = 1;
  req.style = 7;
  req.classes = &classes;
  req.features = doc.Settings.PlotFeatures;
  req.view = view;
  req.geo = &geo;
  PlotResult r;
  PlotData(req, raster, doc.Points, r);
  ReportPlot(doc, r, false);
}

// Unlike the reference plot, this one passes the open data's Changes and the user's pixel style.
void PlotMainData(ViewerDoc& doc, const RasterView& raster, const kg::MapGeometry& geo,
                  const kg::TLatLonLimits& view) {
  const ClassTable classes = ClassTable::From(doc.Settings);
  PlotRequest req;
  req.reader.format = doc.Data.DataFormat;
  req.reader.file = doc.Data.DataFile;
  req.reader.hdr = doc.Data.MainHdr;
  req.reader.swapped = doc.Data.MainSwapped;
  req.reader.valueFactor = doc.Data.MainValueFactor;
  req.reader.mgd77Param = doc.Data.MGD77Param;
  req.reader.xyzDelim = doc.Data.XYZDelim;
  req.style = doc.Settings.PlotPixStyle;
  req.classes = &classes;
  req.features = doc.Settings.PlotFeatures;
  req.view = view;
  req.geo = &geo;
  req.changes = &doc.Data.Changes;
  PlotResult r;
  PlotData(req, raster, doc.Points, r);
  ReportPlot(doc, r, true);
}

void FinishPlots(ViewerDoc& doc) {
  doc.DeleteRecCaption = DeleteRecCaption(doc.Data.DataFormat);
  doc.Labels = LabelStateFor(doc.Points.PlottedCount, doc.Data.DataFormat);
  doc.CreateArmed = false;
}

// ---- Redraw -----------------------------------------------------------------------

int AskYesNoCancel(const std::string& text) {
  const int r = kg::Ui().MessageBox(kg::MsgKind::Confirmation, "", text, kg::mbYes | kg::mbNo | kg::mbCancel);
  if (r == kg::mrYes || r == kg::MyMsgYes) return 1;
  if (r == kg::mrNo) return 0;
  return -1;
}

// Saving is asked before adding; a No clears the flag without saving, and a missing or failing
// seam leaves the flag set so the question comes back next time.
bool SettlePendingRecords(PendingWork& pending) {
  if (pending.SaveRec) {
    const int a = AskYesNoCancel(kAskSaveRecord);
    if (a < 0) return false;
    if (a > 0 && !(Seams().SaveRecord && Seams().SaveRecord())) return false;
    pending.SaveRec = false;
  }
  if (pending.AddRec) {
    const int a = AskYesNoCancel(kAskAddRecord);
    if (a < 0) return false;
    if (a > 0 && !(Seams().AddRecord && Seams().AddRecord())) return false;
    pending.AddRec = false;
  }
  return true;
}

// A false Setup still returns true: nothing is drawn, but nothing was cancelled. The coastline is
// drawn once, before the plots for point data and after them for grids, and PlottedCount is
// cleared first so FinishPlots reads this redraw's count.
bool RedrawSequence(RedrawHooks& hooks, ViewerDoc& doc, bool locateActive) {
  if (!SettlePendingRecords(doc.Pending)) return false;
  hooks.ChooseCoast();
  kg::BusyCursor busy;
  if (!hooks.Setup()) return true;
  const bool grid = IsGrid(doc.Data.DataFormat);
  if (!grid) hooks.Coast();
  doc.Points.PlottedCount = 0;
  if (doc.Ref.RefOpen) hooks.PlotReference();
  hooks.PlotMain();
  FinishPlots(doc);
  if (grid) hooks.Coast();
  hooks.Margins();
  if (locateActive) hooks.Locate();
  return true;
}

}  // namespace kv
