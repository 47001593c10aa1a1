/*
 * Shows one image at the widget's top-left without scaling and reports mouse events in that
 * image's pixel coordinates, both to optional callbacks and to Qt signals. The canvas_ member
 * draws straight onto image_. Each method that replaces, shows or repaints the image calls
 * canvas_.End() first, so no painting through the canvas stays open while the image changes or is
 * read. After that it calls update(), and Qt later repaints through paintEvent.
 */
#include "common/qtui/imageview.hpp"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

#include <cmath>

#include "common/qtui/qtui.hpp"

namespace kg {
namespace {

// Event positions are fractional on scaled screens; a pixel holds the
// points from its left/top edge up to the next one.
int pixel_of(double v) { return static_cast<int>(std::floor(v)); }

}  // namespace

ImageView::ImageView(QWidget* parent) : QWidget(parent), canvas_(&image_) {
  setMouseTracking(true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

ImageView::~ImageView() { canvas_.End(); }

// copy() gives a deep copy even when the format already matches, so the shown image never shares
// data with the caller's.
void ImageView::SetPicture(const QImage& image) {
  canvas_.End();
  image_ = image.format() == QImage::Format_RGB32 ? image.copy() : image.convertToFormat(QImage::Format_RGB32);
  update();
}

void ImageView::NewPicture(int width, int height, TColor fill) {
  canvas_.End();
  // For example, NewPicture(0, 50, c) gives a null image, and sizeHint() then falls back to
  // 100x100.
  if (width < 1 || height < 1) {
    image_ = QImage();
  } else {
    image_ = QImage(width, height, QImage::Format_RGB32);
    image_.fill(ToQColor(fill));  // a new QImage holds whatever the memory held
  }
  update();
}

void ImageView::ClearPicture() {
  canvas_.End();
  image_ = QImage();
  update();
}

void ImageView::Refresh() {
  canvas_.End();
  update();
}

QSize ImageView::sizeHint() const { return image_.isNull() ? QSize(100, 100) : image_.size(); }

void ImageView::paintEvent(QPaintEvent* event) {
  canvas_.End();
  QPainter p(this);
  const QRect area = event->rect();
  // Only the damaged rectangle is copied, at the same coordinates, because the image sits at the
  // widget's origin.
  if (!image_.isNull()) p.drawImage(area.topLeft(), image_, area);
  // Beyond the image: the control's background.
  const QRegion rest = QRegion(area).subtracted(QRegion(image_.rect()));
  // For example, a 300x200 widget showing a 200x100 image gets an L-shaped rest that is filled
  // with the window colour; when the image is null, the whole area is filled.
  for (const QRect& r : rest) p.fillRect(r, palette().window());
}

void ImageView::ReportButton(QMouseEvent* event, bool down) {
  // pixel_of floors rather than truncates, so a press at x = -0.5 maps to pixel -1, not 0.
  const int x = pixel_of(event->position().x()), y = pixel_of(event->position().y());
  const auto button = event->button();
  const auto mods = event->modifiers();
  const ButtonHandler& handler = down ? OnMouseDown : OnMouseUp;
  // The callback runs first and the signal is emitted after it, both with the same converted
  // pixel.
  GuardEvent([&] {
    if (handler) handler(button, mods, x, y);
  });
  if (down)
    emit mouseDown(button, mods, x, y);
  else
    emit mouseUp(button, mods, x, y);
}

void ImageView::mousePressEvent(QMouseEvent* event) { ReportButton(event, true); }

void ImageView::mouseReleaseEvent(QMouseEvent* event) { ReportButton(event, false); }

void ImageView::mouseMoveEvent(QMouseEvent* event) {
  const int x = pixel_of(event->position().x()), y = pixel_of(event->position().y());
  // A move carries no single changed button, so the set of buttons held is reported instead.
  const auto buttons = event->buttons();
  const auto mods = event->modifiers();
  GuardEvent([&] {
    if (OnMouseMove) OnMouseMove(buttons, mods, x, y);
  });
  emit mouseMove(buttons, mods, x, y);
}

}  // namespace kg
