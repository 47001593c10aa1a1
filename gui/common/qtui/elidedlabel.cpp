#include "common/qtui/elidedlabel.hpp"

#include <QPainter>
#include <QStyle>

namespace kg {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
}

void ElidedLabel::setText(const QString& text) {
  QLabel::setText(text);
  setToolTip(text);
}

QString ElidedLabel::shownText() const {
  return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

// Any width will do: the text gives way instead of widening the window.
QSize ElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = contentsRect();
  style()->drawItemText(&p, r, static_cast<int>(alignment()), palette(), isEnabled(), shownText(), foregroundRole());
}

}  // namespace kg
