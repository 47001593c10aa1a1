// The image control of the map windows: shows one QImage at its top-left
// corner, unscaled, offers a Canvas on that image, and reports mouse
// presses, moves and releases in the image's pixels.
#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

#include "common/qtui/canvas.hpp"

namespace kg {

class ImageView : public QWidget {
  Q_OBJECT
 public:
  explicit ImageView(QWidget* parent = nullptr);
  ~ImageView() override;

  // The displayed image. Drawing through GetCanvas() changes it; call
  // Refresh() to show the changes.
  const QImage& Picture() const { return image_; }
  // Shows a copy of `image` (converted to Format_RGB32).
  void SetPicture(const QImage& image);
  // Shows a new image of that size filled with one colour (a size below 1
  // gives an empty image, which shows nothing).
  void NewPicture(int width, int height, TColor fill);
  // Shows nothing.
  void ClearPicture();

  // The canvas on the displayed image.
  Canvas& GetCanvas() { return canvas_; }
  // Repaints the control (ends the canvas's painting first).
  void Refresh();

  // Mouse events in image pixels (the image's top-left is (0, 0)); moves
  // are reported with or without a button held.
  using ButtonHandler = std::function<void(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)>;
  using MoveHandler = std::function<void(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y)>;
  ButtonHandler OnMouseDown;
  MoveHandler OnMouseMove;
  ButtonHandler OnMouseUp;

  QSize sizeHint() const override;

 signals:
  void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void mouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y);
  void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void ReportButton(QMouseEvent* event, bool down);

  QImage image_;
  Canvas canvas_;
};

}  // namespace kg
