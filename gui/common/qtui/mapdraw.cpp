/*
 * Replays the plans of MapGeometry with Qt. First, draw_draw_map_setup has the geometry lay out
 * the view, places the image control and draws the graticule plan on a fresh white bitmap through
 * a Canvas. The caller then draws the data on that bitmap. DrawMapMargins paints the four strips
 * outside the frame, hands the bitmap to the ImageView and empties MapBitmap. It then calls
 * draw_grid_labels, which writes the label plan on the displayed picture. QtTextMeasure measures
 * in the same two fonts the labels are drawn in, so the planned positions fit the drawn text.
 * Failures become error boxes instead of exceptions.
 */
#include "common/qtui/mapdraw.hpp"

#include <QFontInfo>
#include <QPoint>
#include <QString>

#include <algorithm>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "common/core/exception.hpp"
#include "common/qtui/canvas.hpp"
#include "common/qtui/imageview.hpp"
#include "common/qtui/qtui.hpp"

namespace kg {
namespace {

// Takes the view's bytes with an explicit length, so the view need not end in a NUL. The bytes are
// read as UTF-8.
QString QText(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Shows the error box of a failed drawing routine: its name (with its
// trailing blank) running straight into the failure's message.
void ReportDrawFailure(const char* routine, const char* what) noexcept {
  // The function is noexcept, so a throw from building the string or showing the box would end the
  // program. It is swallowed here instead.
  try {
    ShowErrorText(std::string(routine) + what);
  } catch (...) {
  }
}

// Sets only width and dash style for a plan segment. The colour stays whatever the caller put on
// the canvas.
void SetPen(Canvas& canvas, const MapPen& pen) {
  canvas.SetPenWidth(pen.width);
  canvas.SetPenStyle(pen.dashed ? PenStyle::Dash : PenStyle::Solid);
}

}  // namespace

QFont MapImageFont() {
  QFont f;
  f.setFamilies({QStringLiteral("Helvetica"), QStringLiteral("DejaVu Sans")});
  f.setStyleHint(QFont::SansSerif);
  f.setPixelSize(13);
  return f;
}

QFont SmallerMapFont(const QFont& font) {
  QFont f = font;
  int px = font.pixelSize();
  // pixelSize() is -1 for a font sized in points, so the size comes from the resolved font
  // instead. For example, 13 px gives a 12 px smaller font, and 1 px stays 1 because of the max.
  if (px <= 0) px = QFontInfo(font).pixelSize();  // a font sized in points
  f.setPixelSize(std::max(1, px - 1));
  f.setBold(false);
  f.setItalic(false);
  f.setUnderline(false);
  f.setStrikeOut(false);
  return f;
}

// The metrics are built from font_ and smaller_, which works only because those two members are
// declared, and so initialised, before the metrics.
QtTextMeasure::QtTextMeasure(const QFont& font)
    : font_(font), smaller_(SmallerMapFont(font)), normal_metrics_(font_), smaller_metrics_(smaller_) {}

int QtTextMeasure::Width(std::string_view text, bool smaller) const {
  return (smaller ? smaller_metrics_ : normal_metrics_).horizontalAdvance(QText(text));
}

// The text is ignored. Every string gets the line height of the chosen font.
int QtTextMeasure::Height(std::string_view, bool smaller) const {
  return (smaller ? smaller_metrics_ : normal_metrics_).height();
}

MapLabelSize MeasureMapLabels(const QFont& font) {
  const QFontMetrics fm(font);
  MapLabelSize s;
  s.LabelTextHeight = fm.height();
  s.LabelTextWidth = fm.horizontalAdvance(QStringLiteral("99N"));
  // The label band is the width of "99N" plus 20. For example, a 24 px wide "99N" gives a 44 px
  // margin.
  s.MapMargin = s.LabelTextWidth + 20;
  return s;
}

void DrawGraticulePlan(Canvas& canvas, const GraticulePlan& plan) {
  const auto& segs = plan.segments;
  std::vector<QPoint> run;
  // The loop advances i to j, the first segment that breaks the run, so each segment is drawn
  // exactly once.
  for (std::size_t i = 0; i < segs.size();) {
    // A run of joined segments of one pen (the frame) goes as one polyline,
    // so its corners are mitred instead of notched; a closed run retraces
    // its first segment to mitre the corner where it starts.
    std::size_t j = i + 1;
    while (j < segs.size() && segs[j].pen == segs[i].pen && segs[j].from == segs[j - 1].to) ++j;
    SetPen(canvas, segs[i].pen);
    // A lone segment is a plain move and line.
    if (j - i == 1) {
      canvas.MoveTo(segs[i].from.x, segs[i].from.y);
      canvas.LineTo(segs[i].to.x, segs[i].to.y);
    } else {
      run.clear();
      run.emplace_back(segs[i].from.x, segs[i].from.y);
      for (std::size_t k = i; k < j; ++k) run.emplace_back(segs[k].to.x, segs[k].to.y);
      // Worked case: frame segments A→B, B→C, C→D and D→A give the points A, B, C, D, A. Because
      // D→A ends at A, B is appended, so the polyline ends A, B and the corner at A is joined like
      // the others.
      if (segs[j - 1].to == segs[i].from) run.emplace_back(segs[i].to.x, segs[i].to.y);
      canvas.Polyline(run);
    }
    i = j;
  }
}

bool draw_draw_map_setup(MapGeometry& geo, const TLatLonLimits& view, int areaTop, int AvailWidth, int AvailHeight,
                         int MapMargin, QImage& MapBitmap, ImageView& imageMap) {
  // Cleared first so every early return, whether no map or a failure, leaves the caller an empty
  // bitmap.
  MapBitmap = QImage();
  try {
    geo.Setup(view, areaTop, AvailWidth, AvailHeight, MapMargin);
    const MapValues& v = geo.Values();
    // A layout with no inner area returns false quietly, without an error box.
    if (!v.HasMap) return false;
    // The control is placed before the bitmap exists, so it keeps its new rectangle even if the
    // allocation below fails.
    imageMap.setGeometry(v.ImageLeft, v.ImageTop, v.ImageWidth, v.ImageHeight);
    QImage bitmap(v.ImageWidth, v.ImageHeight, QImage::Format_RGB32);
    // A null image means the allocation or the size failed. The exception goes to the catch below
    // and becomes the error box.
    if (bitmap.isNull())
      throw MyException("cannot create a map bitmap of " + std::to_string(v.ImageWidth) + " x " +
                        std::to_string(v.ImageHeight) + " pixels");
    bitmap.fill(ToQColor(clWhite));  // a new image holds whatever the memory held
    {
      Canvas canvas(&bitmap);
      canvas.SetPenColor(clBlack);
      canvas.SetPenMode(PenMode::Copy);
      DrawGraticulePlan(canvas, geo.Graticule());
    }
    MapBitmap = std::move(bitmap);
    return true;
  } catch (const std::exception& e) {
    ReportDrawFailure("draw_draw_map_setup ", e.what());
  } catch (...) {
    ReportDrawFailure("draw_draw_map_setup ", "unknown failure");
  }
  // Reached only after a failure. It makes sure the caller sees an empty bitmap whichever step
  // threw.
  MapBitmap = QImage();
  return false;
}

void DrawMapMargins(const MapGeometry& geo, QImage& MapBitmap, TColor MapBackColor, ImageView& imageMap,
                    int LabelTextHeight) {
  // A throw here goes to ReportUnhandled. The labels below are still attempted, because the call
  // at the end is outside the guard.
  GuardEvent([&] {
    if (!MapBitmap.isNull()) {
      const MapValues& v = geo.Values();
      const int w = MapBitmap.width(), h = MapBitmap.height();
      const int mx = v.MapXOffset, my = v.MapYOffset;
      Canvas canvas(&MapBitmap);
      canvas.SetBrushStyle(BrushStyle::Solid);
      canvas.SetBrushColor(MapBackColor);
      // Left, top, right and bottom strips. Their inner edges are mx - 1, my - 1, w - mx + 1 and h
      // - my + 1, a pixel short of the map offsets.
      canvas.FillRect(0, 0, mx - 1, h);
      canvas.FillRect(0, 0, w, my - 1);
      canvas.FillRect(w - mx + 1, 0, w, h);
      canvas.FillRect(0, h - my + 1, w, h);
    }
    // The picture is handed over even when MapBitmap is null, so the control then shows an empty
    // picture.
    imageMap.SetPicture(MapBitmap);
    // Releases the bitmap, which only lives from the setup to this point of one redraw.
    MapBitmap = QImage();
  });
  // The labels go on the displayed picture, not on the released bitmap. draw_grid_labels skips
  // them when that picture is empty.
  draw_grid_labels(geo, imageMap, LabelTextHeight);
}

void draw_grid_labels(const MapGeometry& geo, ImageView& imageMap, int LabelTextHeight) {
  Canvas& canvas = imageMap.GetCanvas();
  // Font and brush are saved here and restored after the try, whether or not the labels were
  // drawn.
  const QFont font = canvas.Font();
  const BrushStyle brush = canvas.GetBrushStyle();
  try {
    if (!imageMap.Picture().isNull()) {
      // Built from the canvas's own font, so the plan's widths match what TextOut draws.
      const QtTextMeasure measure(font);
      const LabelPlan plan = geo.Labels(measure, LabelTextHeight);
      // Labels go on the margins as bare text, without a filled cell.
      canvas.SetBrushStyle(BrushStyle::Clear);
      // The canvas already holds the normal font. The font is switched only when a label's smaller
      // flag differs from the previous label's.
      bool smaller = false;
      for (const MapLabel& label : plan.labels) {
        if (label.smaller != smaller) {
          smaller = label.smaller;
          canvas.SetFont(smaller ? measure.Smaller() : measure.Font());
        }
        canvas.TextOut(label.x, label.y, label.text);
      }
    }
  } catch (const std::exception& e) {
    ReportDrawFailure("draw_grid_labels ", e.what());
  } catch (...) {
    ReportDrawFailure("draw_grid_labels ", "unknown failure");
  }
  canvas.SetFont(font);
  canvas.SetBrushStyle(brush);
  // Repaints even after a failure, so any labels already written appear.
  imageMap.Refresh();
}

}  // namespace kg
