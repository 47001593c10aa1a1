// Drawing on an off-screen image with the desktop programs' conventions:
// TColor colours (red in the low byte), a pen with a copy or invert mode, a
// brush that fills or not, text placed by its top-left corner, rectangles
// and ellipses whose right and bottom edges are exclusive.
//
// One QPainter stays open on the image while calls follow each other (the
// viewer draws millions of points through one canvas); End() closes it and
// must be called before the image is replaced or resized elsewhere. Reading
// the image's pixels is safe at any time.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPoint>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/core/ui.hpp"

namespace kg {

// $00BBGGRR to QColor and back.
inline QColor ToQColor(TColor c) {
  return QColor(static_cast<int>(c & 255u), static_cast<int>((c >> 8) & 255u), static_cast<int>((c >> 16) & 255u));
}
inline TColor FromQColor(const QColor& c) {
  return static_cast<TColor>(c.red()) | static_cast<TColor>(c.green()) << 8 | static_cast<TColor>(c.blue()) << 16;
}
// The colour of a pixel as read from a QImage (0xAARRGGBB).
inline TColor FromQRgb(QRgb p) { return static_cast<TColor>(qRed(p)) | qGreen(p) << 8 | qBlue(p) << 16; }

enum class PenStyle { Solid, Dash, Clear };
// Copy draws the pen's colour; Invert turns every pixel drawn to its
// complement, so drawing the same figure twice restores the image.
enum class PenMode { Copy, Invert };
enum class BrushStyle { Solid, Clear };

class Canvas {
 public:
  // A canvas on `image` (Format_RGB32; may be null: drawing then does nothing).
  explicit Canvas(QImage* image = nullptr);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // Closes any open painter and draws on another image from now on.
  void SetImage(QImage* image);
  QImage* Image() const { return image_; }
  // Closes the painter (pending drawing is already in the image).
  void End();

  // Pen (lines, outlines). Width 0 counts as 1.
  void SetPenColor(TColor c);
  TColor PenColor() const { return pen_color_; }
  void SetPenWidth(int w);
  int PenWidth() const { return pen_width_; }
  void SetPenStyle(PenStyle s);
  PenStyle GetPenStyle() const { return pen_style_; }
  void SetPenMode(PenMode m);
  PenMode GetPenMode() const { return pen_mode_; }

  // Brush (fills: Rectangle, Ellipse, FillRect, the text cell).
  void SetBrushColor(TColor c);
  TColor BrushColor() const { return brush_color_; }
  void SetBrushStyle(BrushStyle s);
  BrushStyle GetBrushStyle() const { return brush_style_; }

  // Font and its colour (text is drawn in the font's colour, not the pen's).
  void SetFont(const QFont& f);
  const QFont& Font() const { return font_; }
  void SetFontColor(TColor c);
  TColor FontColor() const { return font_color_; }

  // The pen position: LineTo draws from it to (x, y), the end pixel
  // excluded, and moves it there.
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  QPoint PenPos() const { return pen_pos_; }
  // Lines through the points in order; the pen ends at the last point.
  void Polyline(const QPoint* points, int count);
  void Polyline(const std::vector<QPoint>& points) { Polyline(points.data(), static_cast<int>(points.size())); }

  // Figures in the box left..right-1, top..bottom-1: the outline in the pen
  // (not with a clear pen), the inside in the brush (not with a clear brush).
  void Rectangle(int left, int top, int right, int bottom);
  void Ellipse(int left, int top, int right, int bottom);
  // Fills the box with the brush, no outline.
  void FillRect(int left, int top, int right, int bottom);

  // Text with its cell's top-left corner at (x, y); with a solid brush the
  // cell (TextWidth × TextHeight) is filled first. Texts are UTF-8.
  void TextOut(int x, int y, const std::string& text);
  int TextWidth(const std::string& text) const;
  int TextHeight(const std::string& text) const;

  // Copies an image with its top-left corner at (x, y).
  void Draw(int x, int y, const QImage& image);

  // One pixel, in the pen mode (Invert complements it). Outside the image
  // nothing happens; reading outside gives clBlack.
  void SetPixel(int x, int y, TColor c);
  TColor Pixel(int x, int y) const;

 private:
  // A thin solid line drawn against Qt's left-to-right order, pixel by pixel.
  static void BackwardLine(QPainter* p, QPoint from, QPoint to);
  QPainter* P();  // the open painter, or null without an image
  void ApplyState();
  void FillBox(const QRect& r, TColor c);

  QImage* image_ = nullptr;
  std::unique_ptr<QPainter> painter_;
  bool dirty_ = true;

  TColor pen_color_ = clBlack;
  int pen_width_ = 1;
  PenStyle pen_style_ = PenStyle::Solid;
  PenMode pen_mode_ = PenMode::Copy;
  TColor brush_color_ = clWhite;
  BrushStyle brush_style_ = BrushStyle::Solid;
  QFont font_;
  TColor font_color_ = clBlack;
  QPoint pen_pos_{0, 0};
  mutable std::optional<QFontMetrics> metrics_;
};

}  // namespace kg
