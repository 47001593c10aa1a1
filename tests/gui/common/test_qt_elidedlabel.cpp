// The status bars' label: a long text gives way in the middle, keeping its
// start and its end (a path's folder and file name), the whole text stays
// its text and tool tip, and the label never widens its window.
#include <gtest/gtest.h>

#include <QImage>
#include <QMainWindow>
#include <QStatusBar>

#include "common/qtui/elidedlabel.hpp"

TEST(ElidedLabel, LongTextGivesWayInTheMiddle) {
  QMainWindow w;
  auto* label = new kg::ElidedLabel(&w);
  w.statusBar()->addPermanentWidget(label, 1);
  w.resize(300, 120);
  const QString path = "Translation Complete: /a/very/long/folder/name/that/goes/on/and/on/and/on/depth_grid.asc";
  label->setText(path);
  w.show();
  EXPECT_LE(w.width(), 300) << "a long status text must not widen the window";
  EXPECT_EQ(label->text(), path);
  EXPECT_EQ(label->toolTip(), path);
  const QString shown = label->shownText();
  EXPECT_LT(shown.size(), path.size());
  EXPECT_TRUE(shown.startsWith("Translation")) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(".asc")) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
  EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width());

  // A text that fits is shown whole.
  label->setText("Translating: Test Relief");
  EXPECT_EQ(label->shownText(), "Translating: Test Relief");
  // And it is painted: the label's pixels are not all the background.
  const QImage img = label->grab().toImage();
  const QRgb bg = img.pixel(img.width() - 1, 0);
  bool ink = false;
  for (int y = 0; y < img.height() && !ink; ++y)
    for (int x = 0; x < img.width() && !ink; ++x) ink = img.pixel(x, y) != bg;
  EXPECT_TRUE(ink);
}
