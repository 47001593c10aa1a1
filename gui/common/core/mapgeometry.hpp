// Geometry of the map image: where the image sits in the window, the one
// scale (pixels per microdegree, both axes: a plate carrée map) and the
// pixel <-> microdegree transforms that every drawing and mouse handler uses,
// the graticule steps, and the graticule and label plans that the drawing
// code replays on a canvas. Also the degree/minute/hundredth-of-second split.
//
// Rounding is to the nearest integer with halves to even; every "/" is real
// division; results in pixels or microdegrees are computed in double and
// saturated to int32, so a far-off point in a deep zoom never overflows.
//
// Typical use, once per redraw:
//   geo.Setup(view, areaTop, availWidth, availHeight, mapMargin);  // may throw MyException
//   if (geo.Values().HasMap) {
//     GraticulePlan g = geo.Graticule();          // frame, meridians, parallels, ticks
//     ... draw the data through LonToX / LatToY ...
//     LabelPlan l = geo.Labels(measure, labelTextHeight);
//   }
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/core/latlon.hpp"
#include "common/core/rounding.hpp"

namespace kg {

// Every value the layout sets. Positions in microdegrees, pixels as int32.
struct MapValues {
  // False before the first Setup and when the inner area (the available area
  // less the margins) is below 1 pixel on a side: then nothing is drawn and
  // the plans are empty. The values below are still finite (computed as if
  // the inner area were 1 pixel), so the transforms stay usable, but the
  // image rectangle then need not fit the window and is not to be drawn.
  bool HasMap = false;

  // The map image's rectangle in the window's client area.
  std::int32_t ImageLeft = 0, ImageTop = 0, ImageWidth = 0, ImageHeight = 0;
  // The frame inside the image: the view's extent in pixels (at least 1).
  std::int32_t FrameWidth = 1, FrameHeight = 1;

  std::int32_t MapMargin = 0;
  std::int32_t MapXOffset = 0, MapYOffset = 0;  // the view's left and top edges in the image
  double MapScale = 1.0;                         // pixels per microdegree; always > 0

  std::int32_t LatSpan = 1, LonSpan = 1;          // top - bottom, right - left
  std::int32_t FullLatSpan = 1, FullLonSpan = 1;  // spans the whole inner area shows (clamped to int32)
  double ViewTopDeg = 0, ViewBottomDeg = 0, ViewLeftDeg = 0, ViewRightDeg = 0;

  std::int32_t LonDegStep = 1, LonMinStep = 1, LatDegStep = 1, LatMinStep = 1;
  // First and last whole-step degree lines and tick positions (in minutes of
  // arc) inside the view. Last < First when there is none.
  std::int32_t FirstLonDeg = 0, LastLonDeg = -1, FirstLatDeg = 0, LastLatDeg = -1;
  std::int32_t FirstLonMin = 0, LastLonMin = -1, FirstLatMin = 0, LastLatMin = -1;

  TLatLonLimits View;  // copy of the view laid out
};

// ---- Plans ---------------------------------------------------------------
// A plan is what one redraw puts on the canvas, in drawing order, in the map
// image's pixel coordinates. The drawing code replays it as is.

struct MapPoint {
  std::int32_t x = 0, y = 0;
  bool operator==(const MapPoint&) const = default;
};

// Pen of a segment: width in pixels, dashed or solid.
struct MapPen {
  std::int32_t width = 1;
  bool dashed = true;
  bool operator==(const MapPen&) const = default;
};
inline constexpr MapPen kGraticulePen{1, true};  // meridians, parallels, minute ticks
inline constexpr MapPen kFramePen{2, false};     // the map frame

// A straight line from `from` to `to` (as MoveTo(from), LineTo(to)).
struct MapSegment {
  MapPoint from, to;
  MapPen pen;
  bool operator==(const MapSegment&) const = default;
};

// The graticule, in order: meridians, longitude ticks (bottom then top edge
// for each tick), parallels, latitude ticks (left then right edge), then the
// frame as four segments (left,top)->(right,top)->(right,bottom)->
// (left,bottom)->(left,top), each starting where the one before ends, so
// they may be drawn as one closed polyline with kFramePen. Empty when there
// is no map.
struct GraticulePlan {
  std::vector<MapSegment> segments;
};

// One text, written with its top-left corner at (x, y) (TextOut's origin),
// in the image's label font or, when `smaller`, in that font one pixel size
// smaller and plain.
struct MapLabel {
  std::string text;
  std::int32_t x = 0, y = 0;
  bool smaller = false;
  bool operator==(const MapLabel&) const = default;
};

// The graticule labels, in order: meridian labels (below then above the
// frame for each), the longitude degree label and minute labels when at most
// two meridians show, parallel labels (left then right), the latitude degree
// and minute labels likewise. Empty when there is no map.
struct LabelPlan {
  std::vector<MapLabel> labels;
};

// Measures text in the image's label font (`smaller`: one size smaller).
struct TextMeasure {
  virtual ~TextMeasure() = default;
  virtual int Width(std::string_view text, bool smaller) const = 0;
  virtual int Height(std::string_view text, bool smaller) const = 0;
};

// The degree sign (U+00B0) in UTF-8.
inline constexpr std::string_view kDegreeSign = "\xC2\xB0";

// ---- The geometry -------------------------------------------------------

class MapGeometry {
 public:
  // Lays out the map image for `view` in the available area whose top is
  // `areaTop` (left 0) and whose size is AvailWidth x AvailHeight, with a
  // band of MapMargin pixels around the frame for the labels, and sets every
  // value of MapValues. Throws MyException when a span of the view is zero or
  // negative (or beyond int32) or MapMargin is negative, leaving the previous
  // values. An inner area below 1 pixel gives HasMap = false, no exception.
  void Setup(const TLatLonLimits& view, int areaTop, int AvailWidth, int AvailHeight, int MapMargin);

  const MapValues& Values() const noexcept { return v_; }

  // The graticule and the frame (empty without a map).
  GraticulePlan Graticule() const;
  // The labels, measured through `measure`; LabelTextHeight is the height of
  // "99N" in the label font (empty without a map).
  LabelPlan Labels(const TextMeasure& measure, int LabelTextHeight) const;

  // ---- Transforms (x, y pixels in the map image; lat, lon microdegrees) ----
  // Longitudes handed in are in the view's representation: with Is0360 = 1 a
  // negative longitude gets 360 000 000 added by the caller first.

  std::int32_t LonToX(std::int32_t lon) const noexcept {
    return Pixel(v_.MapXOffset, kg::RoundEven((double(lon) - double(v_.View.Left)) * v_.MapScale));
  }
  std::int32_t LatToY(std::int32_t lat) const noexcept {
    return Pixel(v_.MapYOffset, kg::RoundEven((double(v_.View.Top) - double(lat)) * v_.MapScale));
  }
  // The same, truncating toward zero instead of rounding (grid cells).
  std::int32_t LonToXTrunc(std::int32_t lon) const noexcept {
    return Pixel(v_.MapXOffset, std::trunc((double(lon) - double(v_.View.Left)) * v_.MapScale));
  }
  std::int32_t LatToYTrunc(std::int32_t lat) const noexcept {
    return Pixel(v_.MapYOffset, std::trunc((double(v_.View.Top) - double(lat)) * v_.MapScale));
  }
  // m in minutes of arc.
  std::int32_t MinLonToX(std::int32_t m) const noexcept {
    return Pixel(v_.MapXOffset, kg::RoundEven((m / 60.0 - v_.ViewLeftDeg) * 1000000.0 * v_.MapScale));
  }
  std::int32_t MinLatToY(std::int32_t m) const noexcept {
    return Pixel(v_.MapYOffset, kg::RoundEven((v_.ViewTopDeg - m / 60.0) * 1000000.0 * v_.MapScale));
  }
  // Longitude under pixel column x, brought into -180° … 180°.
  std::int32_t XToLon(std::int32_t x) const noexcept {
    double lon = double(v_.View.Left) + kg::RoundEven((double(x) - v_.MapXOffset) / v_.MapScale);
    if (lon > 180000000.0) lon -= 360000000.0;
    return kg::Trunc32(lon);
  }
  // The same without bringing it into -180° … 180°.
  std::int32_t XToLonNoWrap(std::int32_t x) const noexcept {
    return kg::Trunc32(double(v_.View.Left) + kg::RoundEven((double(x) - v_.MapXOffset) / v_.MapScale));
  }
  std::int32_t YToLat(std::int32_t y) const noexcept {
    return kg::Trunc32(double(v_.View.Top) - kg::RoundEven((double(y) - v_.MapYOffset) / v_.MapScale));
  }
  // Degrees, unrounded.
  double XToLonDeg(std::int32_t x) const noexcept {
    double d = ((double(x) - v_.MapXOffset) / v_.MapScale + double(v_.View.Left)) / 1000000.0;
    return d > 180.0 ? d - 360.0 : d;
  }
  double YToLatDeg(std::int32_t y) const noexcept {
    return (double(v_.View.Top) - (double(y) - v_.MapYOffset) / v_.MapScale) / 1000000.0;
  }

 private:
  // offset + a whole number of pixels, saturated to int32.
  static std::int32_t Pixel(std::int32_t offset, double whole) noexcept {
    return kg::Trunc32(whole + double(offset));
  }

  MapValues v_;
};

// Graticule steps for one axis: meridians or parallels every `degStep`
// degrees and ticks every `minStep` minutes, from the span the whole inner
// area would show (`full`) and the view's span, both in microdegrees.
void GraticuleSteps(std::int32_t full, std::int32_t span, bool longitude, std::int32_t& degStep,
                    std::int32_t& minStep) noexcept;

// Splits microdegrees into degrees, minutes and hundredths of seconds, each
// carrying the value's sign (-1 500 000 gives -1, -30, 0). Hundredths that
// round up to 60" carry into the minutes, and 60' into the degrees, so
// 999 999 gives 1, 0, 0.
void MicroDegToDMS(std::int32_t value, std::int16_t& degrees, std::int16_t& minutes, std::int16_t& hundredths) noexcept;

// Degrees, minutes and hundredths of seconds back to microdegrees (saturated
// to int32).
void DMSToMicroDeg(std::int16_t degrees, std::int16_t minutes, std::int16_t hundredths, std::int32_t& value) noexcept;

}  // namespace kg
