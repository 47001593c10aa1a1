#include "common/qtui/canvas.hpp"

#include <QPen>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "common/qtui/qtui.hpp"

namespace kg {

Canvas::Canvas(QImage* image) : image_(image) {}

Canvas::~Canvas() { End(); }

void Canvas::SetImage(QImage* image) {
  End();
  image_ = image;
}

void Canvas::End() {
  if (painter_) {
    painter_->end();
    painter_.reset();
  }
  dirty_ = true;
}

QPainter* Canvas::P() {
  if (!painter_) {
    if (!image_ || image_->isNull()) return nullptr;
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(image_)) {
      painter_.reset();
      return nullptr;
    }
    painter_->setRenderHint(QPainter::Antialiasing, false);
    dirty_ = true;
  }
  if (dirty_) ApplyState();
  return painter_.get();
}

void Canvas::ApplyState() {
  QPen pen(ToQColor(pen_color_));
  pen.setWidth(pen_width_ <= 1 ? 0 : pen_width_);  // 0: the one-pixel cosmetic pen
  pen.setStyle(pen_style_ == PenStyle::Solid ? Qt::SolidLine : pen_style_ == PenStyle::Dash ? Qt::DashLine : Qt::NoPen);
  // A flat cap leaves a line's end pixel out, so joined lines meet without
  // drawing the joint twice (which an invert pen would undo).
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  painter_->setPen(pen);
  if (brush_style_ == BrushStyle::Solid)
    painter_->setBrush(ToQColor(brush_color_));
  else
    painter_->setBrush(Qt::NoBrush);
  painter_->setFont(font_);
  painter_->setCompositionMode(pen_mode_ == PenMode::Invert ? QPainter::RasterOp_NotDestination
                                                            : QPainter::CompositionMode_SourceOver);
  dirty_ = false;
}

void Canvas::SetPenColor(TColor c) {
  if (c != pen_color_) pen_color_ = c, dirty_ = true;
}
void Canvas::SetPenWidth(int w) {
  w = std::max(w, 1);
  if (w != pen_width_) pen_width_ = w, dirty_ = true;
}
void Canvas::SetPenStyle(PenStyle s) {
  if (s != pen_style_) pen_style_ = s, dirty_ = true;
}
void Canvas::SetPenMode(PenMode m) {
  if (m != pen_mode_) pen_mode_ = m, dirty_ = true;
}
void Canvas::SetBrushColor(TColor c) {
  if (c != brush_color_) brush_color_ = c, dirty_ = true;
}
void Canvas::SetBrushStyle(BrushStyle s) {
  if (s != brush_style_) brush_style_ = s, dirty_ = true;
}
void Canvas::SetFont(const QFont& f) {
  font_ = f;
  metrics_.reset();
  dirty_ = true;
}
void Canvas::SetFontColor(TColor c) { font_color_ = c; }

void Canvas::MoveTo(int x, int y) { pen_pos_ = QPoint(x, y); }

void Canvas::LineTo(int x, int y) {
  const QPoint to(x, y);
  QPainter* p = pen_style_ != PenStyle::Clear ? P() : nullptr;
  if (p) {
    const long long dx = static_cast<long long>(x) - pen_pos_.x(), dy = static_cast<long long>(y) - pen_pos_.y();
    const bool backward = std::llabs(dx) >= std::llabs(dy) ? dx < 0 : dy < 0;
    // Lines far longer than any image (from coordinates that saturated)
    // are left to Qt, which clips them; their ends lie off the image.
    const bool short_line = std::max(std::llabs(dx), std::llabs(dy)) <= 65536;
    if (backward && short_line && pen_style_ == PenStyle::Solid && pen_width_ <= 1) {
      // Qt draws a thin line from its left (or top) end and leaves out the
      // other end, so a line drawn right to left or upwards would lose its
      // first pixel and keep the end point. Every line here keeps its first
      // pixel and leaves out its end: such lines are stepped pixel by pixel.
      BackwardLine(p, pen_pos_, to);
    } else {
      p->drawLine(pen_pos_, to);
    }
  }
  pen_pos_ = to;
}

void Canvas::BackwardLine(QPainter* p, QPoint from, QPoint to) {
  const int dx = std::abs(to.x() - from.x()), dy = std::abs(to.y() - from.y());
  const int sx = to.x() < from.x() ? -1 : 1, sy = to.y() < from.y() ? -1 : 1;
  const int n = std::max(dx, dy);  // pixels drawn: the end one left out
  std::vector<QPoint> pts;
  pts.reserve(static_cast<std::size_t>(n));
  int x = from.x(), y = from.y();
  int err = (dx >= dy ? dx : dy) / 2;
  for (int i = 0; i < n; ++i) {
    pts.emplace_back(x, y);
    if (dx >= dy) {
      x += sx;
      err -= dy;
      if (err < 0) y += sy, err += dx;
    } else {
      y += sy;
      err -= dx;
      if (err < 0) x += sx, err += dy;
    }
  }
  p->drawPoints(pts.data(), static_cast<int>(pts.size()));
}

void Canvas::Polyline(const QPoint* points, int count) {
  if (!points || count <= 0) return;
  if (QPainter* p = P(); p && pen_style_ != PenStyle::Clear && count > 1) {
    p->save();
    p->setBrush(Qt::NoBrush);
    p->drawPolyline(points, count);
    p->restore();
  }
  pen_pos_ = points[count - 1];
}

void Canvas::FillBox(const QRect& r, TColor c) {
  if (r.isEmpty()) return;
  QPainter* p = P();
  if (!p) return;
  p->fillRect(r, ToQColor(c));
}

void Canvas::Rectangle(int left, int top, int right, int bottom) {
  if (right <= left || bottom <= top) return;
  if (!P()) return;
  const int w = right - left, h = bottom - top;
  // The outline lies inside the box; the fill covers what it leaves, so no
  // pixel is drawn twice (an invert pen would undo it).
  int inset = 0;
  if (pen_style_ == PenStyle::Solid) {
    const int pw = std::min({pen_width_, (w + 1) / 2, (h + 1) / 2});
    FillBox(QRect(left, top, w, pw), pen_color_);
    FillBox(QRect(left, bottom - pw, w, pw), pen_color_);
    FillBox(QRect(left, top + pw, pw, h - 2 * pw), pen_color_);
    FillBox(QRect(right - pw, top + pw, pw, h - 2 * pw), pen_color_);
    inset = pw;
  } else if (pen_style_ == PenStyle::Dash) {
    QPainter* p = P();
    p->save();
    p->setBrush(Qt::NoBrush);
    p->drawRect(QRect(left, top, w - 1, h - 1));  // a stroked QRect covers width + 1 pixels
    p->restore();
    inset = 1;
  }
  if (brush_style_ == BrushStyle::Solid)
    FillBox(QRect(left + inset, top + inset, w - 2 * inset, h - 2 * inset), brush_color_);
}

void Canvas::Ellipse(int left, int top, int right, int bottom) {
  if (right <= left || bottom <= top) return;
  QPainter* p = P();
  if (!p) return;
  p->drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
}

void Canvas::FillRect(int left, int top, int right, int bottom) {
  if (right <= left || bottom <= top || brush_style_ != BrushStyle::Solid) return;
  FillBox(QRect(left, top, right - left, bottom - top), brush_color_);
}

void Canvas::TextOut(int x, int y, const std::string& text) {
  QPainter* p = P();
  if (!p || text.empty()) return;
  if (!metrics_) metrics_.emplace(font_);
  const QString s = QStr(text);
  if (brush_style_ == BrushStyle::Solid) FillBox(QRect(x, y, metrics_->horizontalAdvance(s), metrics_->height()), brush_color_);
  p->save();
  p->setPen(ToQColor(font_color_));
  p->drawText(x, y + metrics_->ascent(), s);
  p->restore();
}

int Canvas::TextWidth(const std::string& text) const {
  if (!metrics_) metrics_.emplace(font_);
  return metrics_->horizontalAdvance(QStr(text));
}

int Canvas::TextHeight(const std::string&) const {
  if (!metrics_) metrics_.emplace(font_);
  return metrics_->height();
}

void Canvas::Draw(int x, int y, const QImage& image) {
  QPainter* p = P();
  if (!p || image.isNull()) return;
  p->save();
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->drawImage(QPoint(x, y), image);
  p->restore();
}

void Canvas::SetPixel(int x, int y, TColor c) {
  if (!image_ || x < 0 || y < 0 || x >= image_->width() || y >= image_->height()) return;
  if (image_->depth() != 32) {  // not the canvas's usual format: through the painter
    FillBox(QRect(x, y, 1, 1), c);
    return;
  }
  // Direct store: the raster painter draws straight into the same memory,
  // so the two can be mixed, unless the image shares its data with a copy
  // (writing would then detach it from the painter's buffer).
  if (painter_ && !image_->isDetached()) End();
  auto* line = reinterpret_cast<QRgb*>(image_->scanLine(y));
  if (pen_mode_ == PenMode::Invert)
    line[x] = 0xFF000000u | (~line[x] & 0x00FFFFFFu);
  else
    line[x] = 0xFF000000u | (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
}

TColor Canvas::Pixel(int x, int y) const {
  if (!image_ || x < 0 || y < 0 || x >= image_->width() || y >= image_->height()) return clBlack;
  return FromQRgb(image_->pixel(x, y));
}

}  // namespace kg
