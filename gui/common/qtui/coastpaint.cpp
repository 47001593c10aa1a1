#include "common/qtui/coastpaint.hpp"

#include <QPainter>
#include <QPen>
#include <QPolygonF>

#include "common/core/coastdraw.hpp"
#include "common/core/rounding.hpp"
#include "common/qtui/canvas.hpp"

namespace kg {

namespace {

// Turns the walk's moves and lines into polylines: a move ends the run
// being built and starts another.
class PainterSink final : public CoastSink {
 public:
  PainterSink(const MapGeometry& geo, QPainter& painter) : painter_(painter) {
    const MapValues& v = geo.Values();
    scale_ = v.MapScale;
    x0_ = v.MapXOffset;
    y0_ = v.MapYOffset;
    left_ = v.View.Left;
    top_ = v.View.Top;
    run_.reserve(4096);
  }
  ~PainterSink() override { Flush(); }

  void Point(double lat, double lon, bool line) override {
    const QPointF p(x0_ + RoundEven((lon - left_) * scale_), y0_ + RoundEven((top_ - lat) * scale_));
    if (!line) {
      Flush();
    } else if (!run_.isEmpty() && run_.constLast() == p) {
      // A line to the pixel the run is on draws nothing new, and in a
      // small-scale view most points of a detailed coastline share their
      // pixel with the one before. Left in, such a repeat even makes Qt's
      // polyline lose a pixel next to it.
      return;
    }
    run_.append(p);
  }

  void Flush() {
    if (run_.size() > 1) painter_.drawPolyline(run_);
    run_.clear();  // keeps its storage
  }

 private:
  QPainter& painter_;
  QPolygonF run_;
  double scale_ = 1, x0_ = 0, y0_ = 0, left_ = 0, top_ = 0;
};

}  // namespace

void draw_coast(const MapGeometry& geo, QImage& MapBitmap, const std::string& file, int divisor) {
  if (file.empty() || MapBitmap.isNull()) return;
  QPainter painter(&MapBitmap);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  QPen pen(ToQColor(clGray));
  pen.setWidth(1);
  pen.setStyle(Qt::SolidLine);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  PainterSink sink(geo, painter);
  DrawCoastWalk(file, divisor, geo.Values().View, sink);
}

}  // namespace kg
