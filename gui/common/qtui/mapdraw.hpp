// Drawing the map image of the map windows: the layout, the graticule and
// the frame on a fresh off-screen bitmap, the margins around the frame, and
// the graticule labels on the displayed image. The geometry (MapGeometry)
// plans every line and label; these routines replay the plans with Qt.
//
// A redraw of a map window runs, in this order:
//   draw_draw_map_setup(geo, ViewBox, areaTop, availW, availH, MapMargin, MapBitmap, imageMap);
//   ... the data and the coastline, drawn on MapBitmap through geo's transforms ...
//   DrawMapMargins(geo, MapBitmap, MapBackColor, imageMap, LabelTextHeight);  // ends with the labels
// MapBitmap exists from the setup to the margins of the same redraw; the
// displayed image then holds the map, and markers go on it afterwards.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>

#include <string_view>

#include "common/core/latlon.hpp"
#include "common/core/mapgeometry.hpp"
#include "common/core/ui.hpp"

namespace kg {

class Canvas;
class ImageView;

// The map image's font: a Helvetica-like sans serif of 13 pixels (DejaVu
// Sans where no Helvetica is installed).
QFont MapImageFont();

// `font` one pixel size smaller and plain: the font of the minute labels.
QFont SmallerMapFont(const QFont& font);

// Text measured in a font and in that font one size smaller, for the label
// plan of MapGeometry. Widths are horizontal advances, heights the font's
// line height (as Canvas::TextWidth and TextHeight give them).
class QtTextMeasure final : public TextMeasure {
 public:
  explicit QtTextMeasure(const QFont& font);
  int Width(std::string_view text, bool smaller) const override;
  int Height(std::string_view text, bool smaller) const override;

  const QFont& Font() const { return font_; }
  const QFont& Smaller() const { return smaller_; }

 private:
  QFont font_, smaller_;
  QFontMetrics normal_metrics_, smaller_metrics_;
};

// The sizes of the label text "99N" in the map image's font, measured once
// when a map window is created, and the label band around the frame.
struct MapLabelSize {
  int LabelTextHeight = 0;
  int LabelTextWidth = 0;
  int MapMargin = 20;  // LabelTextWidth + 20
};
MapLabelSize MeasureMapLabels(const QFont& font);

// Lays out the map for `view` in the available area (top `areaTop`, left 0,
// AvailWidth x AvailHeight) with MapMargin pixels of label band, places
// `imageMap` on the map image's rectangle, and makes MapBitmap a new bitmap
// of the image's size (Format_RGB32, white) holding the graticule (1-pixel
// dashed black lines and ticks) and the frame (2-pixel solid black).
// Returns true when a map was laid out. A failure (a view with no extent)
// shows the error box "draw_draw_map_setup " followed by its message and
// returns false; the geometry keeps its previous values and MapBitmap stays
// empty. An available area that leaves no inner pixel draws nothing and
// shows no box (false, MapBitmap empty). Never throws.
bool draw_draw_map_setup(MapGeometry& geo, const TLatLonLimits& view, int areaTop, int AvailWidth, int AvailHeight,
                         int MapMargin, QImage& MapBitmap, ImageView& imageMap);

// Fills the four margins of MapBitmap outside the frame with MapBackColor
// (hiding whatever the drawing put there), shows the bitmap in `imageMap`,
// releases it (MapBitmap becomes empty) and writes the labels
// (draw_grid_labels). Never throws.
void DrawMapMargins(const MapGeometry& geo, QImage& MapBitmap, TColor MapBackColor, ImageView& imageMap,
                    int LabelTextHeight);

// Writes the graticule labels on the displayed image of `imageMap` in its
// canvas's current font (the minute labels one size smaller), leaving the
// canvas's font and brush as they were, and repaints the control. A failure
// shows the error box "draw_grid_labels " followed by its message. Never
// throws.
void draw_grid_labels(const MapGeometry& geo, ImageView& imageMap, int LabelTextHeight);

// Replays a graticule plan on a canvas (pen colour as set on the canvas).
void DrawGraticulePlan(Canvas& canvas, const GraticulePlan& plan);

}  // namespace kg
