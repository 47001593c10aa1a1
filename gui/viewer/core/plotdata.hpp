// The plotter: reads one data file of any format, applies the pending new
// records and edits (main data only), clips to the view, colours each value
// by the class table, draws each point in one of the point styles straight
// into an RGB32 raster and keeps the first 10000 drawn points.
//
// Point styles (x, y the point's pixel; rectangles end-exclusive, lines with
// both ends): 1 (x,y)-(x+1,y+1); 2 (x,y)-(x+2,y+2) truncated; 3 (x-1,y-1)-
// (x+2,y+2); 4 (x-1,y-1)-(x+3,y+3) truncated; 5 (x-2,y-2)-(x+3,y+3); 6 plus
// of arms 2; 7 and 9 cross of arms 2; 10 cross of arms 3, two pixels wide
// (each line pixel and the one right of it); 0 not drawn. Styles 2 and 4 use
// the truncating transforms, the others the rounding ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/core/latlon.hpp"
#include "common/core/mapgeometry.hpp"
#include "viewer/core/classtable.hpp"
#include "viewer/core/decoders.hpp"
#include "viewer/core/viewer_state.hpp"

namespace kv {

// A raw RGB32 raster: `stride` pixels per row.
struct RasterView {
  std::uint32_t* bits = nullptr;
  int width = 0, height = 0;
  int stride = 0;
};

// The points of the last redraw: reference points first, then main points.
struct PlotPointStore {
  std::vector<TPlotPoint> Points = std::vector<TPlotPoint>(kMaxPlotPoints);
  std::int32_t PlottedCount = 0;
};

struct PlotRequest {
  ReaderSpec reader;            // format, file, header, byte order, factor, parameter, separator
  std::int32_t style = 1;       // 1..5, 7 reference data
  const ClassTable* classes = nullptr;
  bool features = false;
  kg::TLatLonLimits view{};
  const kg::MapGeometry* geo = nullptr;
  const ChangeTables* changes = nullptr;  // main data: the pending changes; null for reference data
  // B93 and M93 files are drawn block by block straight from the mapped
  // file; true takes the record-by-record way every format has (same
  // pixels, points and range: kept to check the one against the other).
  bool recordByRecord = false;
};

struct PlotResult {
  std::int32_t LastRecNo = 0;
  std::uint8_t XYZDelim = 1;
  std::int32_t ValueFactor = 0;
  bool HasRange = false;          // some code-711 value was drawn
  std::int32_t RangeMin = 0, RangeMax = 0;  // whole units
  std::string Error;              // the failure's text; what was drawn stays
};

void PlotData(const PlotRequest& req, const RasterView& raster, PlotPointStore& store, PlotResult& out);

// The pixel writers, for tests and the legend.
void FillRectPixels(const RasterView& r, int left, int top, int right, int bottom, std::uint32_t px) noexcept;
void LinePixels(const RasterView& r, int x0, int y0, int x1, int y1, int width, std::uint32_t px) noexcept;
void DrawPointStyle(const RasterView& r, int style, int x, int y, std::uint32_t px) noexcept;

// The record items' state after a redraw by the number of points drawn.
struct LabelState {
  bool LabelsOn = false;      // labelSounding and editRecord enabled (hidden)
  bool CreateEnabled = false; // popupCreateRec
  std::string StatusText;
};
LabelState LabelStateFor(std::int32_t plottedCount, std::uint8_t format);

// The pending edits sorted by (Key, table position), Keys > 0 only, among
// the first EditCount entries: the index the plotter walks.
std::vector<int> SortedEditIndex(const ChangeTables& t);

}  // namespace kv
