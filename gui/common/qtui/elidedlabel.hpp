// A one-line label for status bars: when its text is wider than the label,
// the middle of the text gives way to "…" so both ends stay readable (a
// file path keeps its folder's start and its file name); the whole text is
// its tool tip. text() is always the whole text.
#pragma once

#include <QLabel>

namespace kg {

class ElidedLabel : public QLabel {
  Q_OBJECT
 public:
  explicit ElidedLabel(QWidget* parent = nullptr);
  void setText(const QString& text);
  // The text as drawn at the label's present width.
  QString shownText() const;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace kg
