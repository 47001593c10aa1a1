// Drawing the map image: layout and graticule on the off-screen bitmap, the
// margins, the labels on the displayed image, and the error boxes.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QRect>

#include <cstdint>
#include <string>
#include <vector>

#include "common/core/exception.hpp"
#include "common/core/latlon.hpp"
#include "common/core/mapgeometry.hpp"
#include "common/qtui/canvas.hpp"
#include "common/qtui/imageview.hpp"
#include "common/qtui/mapdraw.hpp"
#include "qt_test_util.hpp"

namespace {

using kg::MapGeometry;
using kg::TColor;
using kg::TLatLonLimits;

constexpr TColor kPaleYellow = 0xC0FFFF;  // the viewer's margin colour
const TLatLonLimits kWorld{2, 90000000, -90000000, -180000000, 180000000};

TColor At(const QImage& img, int x, int y) { return kg::FromQRgb(img.pixel(x, y)); }

// One redraw through the three routines, as a map window runs it, with the
// map image's font on the displayed image.
struct Drawn {
  MapGeometry geo;
  kg::ImageView view;
  kg::MapLabelSize size;
  QImage bitmap;
  kg::GraticulePlan graticule;
  kg::LabelPlan labels;
  bool laid_out = false;
  QImage bitmap_before_margins;

  Drawn(const TLatLonLimits& box, int w, int h, TColor back) {
    view.GetCanvas().SetFont(kg::MapImageFont());
    size = kg::MeasureMapLabels(kg::MapImageFont());
    laid_out = kg::draw_draw_map_setup(geo, box, 0, w, h, size.MapMargin, bitmap, view);
    bitmap_before_margins = bitmap.copy();
    graticule = geo.Graticule();
    labels = geo.Labels(kg::QtTextMeasure(kg::MapImageFont()), size.LabelTextHeight);
    kg::DrawMapMargins(geo, bitmap, back, view, size.LabelTextHeight);
  }
};

// The pixels a label may cover: its text cell, one pixel wider on each side
// for glyphs that reach past their advance.
QRect LabelBox(const kg::MapLabel& l) {
  const QFont f = l.smaller ? kg::SmallerMapFont(kg::MapImageFont()) : kg::MapImageFont();
  const QFontMetrics fm(f);
  return QRect(l.x - 1, l.y, fm.horizontalAdvance(QString::fromStdString(l.text)) + 2, fm.height());
}

TEST(MapDrawFont, HelveticaLikeThirteenPixelsAndOneSmaller) {
  const QFont f = kg::MapImageFont();
  EXPECT_EQ(QFontInfo(f).pixelSize(), 13);
  EXPECT_EQ(QFontInfo(f).family(), QStringLiteral("DejaVu Sans"));
  QFont bold = f;
  bold.setBold(true);
  bold.setItalic(true);
  const QFont s = kg::SmallerMapFont(bold);
  EXPECT_EQ(QFontInfo(s).pixelSize(), 12);
  EXPECT_FALSE(s.bold());
  EXPECT_FALSE(s.italic());

  const kg::MapLabelSize size = kg::MeasureMapLabels(f);
  const QFontMetrics fm(f);
  EXPECT_EQ(size.LabelTextWidth, fm.horizontalAdvance(QStringLiteral("99N")));
  EXPECT_EQ(size.LabelTextHeight, fm.height());
  EXPECT_EQ(size.MapMargin, size.LabelTextWidth + 20);

  const kg::QtTextMeasure m(f);
  EXPECT_EQ(m.Width("180", false), fm.horizontalAdvance(QStringLiteral("180")));
  EXPECT_LT(m.Width("45'", true), m.Width("45'", false));
  EXPECT_LT(m.Height("999", true), m.Height("999", false));
}

TEST(MapDraw, WorldHasFrameMeridiansMarginsAndLabels) {
  kgtest::ScriptedUiScope ui;  // no box expected
  Drawn d(kWorld, 800, 520, kPaleYellow);
  ASSERT_TRUE(d.laid_out);
  const kg::MapValues& v = d.geo.Values();
  EXPECT_TRUE(d.bitmap.isNull()) << "the bitmap is released once shown";
  EXPECT_EQ(d.view.geometry(), QRect(v.ImageLeft, v.ImageTop, v.ImageWidth, v.ImageHeight));
  const QImage& img = d.view.Picture();
  ASSERT_EQ(img.size(), QSize(v.ImageWidth, v.ImageHeight));
  EXPECT_EQ(d.view.GetCanvas().Font(), kg::MapImageFont()) << "the label font is restored";

  const int xl = d.geo.LonToX(-180000000), xr = d.geo.LonToX(180000000);
  const int yt = d.geo.LatToY(90000000), yb = d.geo.LatToY(-90000000);
  EXPECT_EQ(xl, v.MapXOffset);
  EXPECT_EQ(xr, v.ImageWidth - v.MapXOffset);

  // The 2-pixel frame: the columns at LonToX(left) and LonToX(right) and
  // the rows at the top and bottom edges are solid black all along.
  for (int y = yt; y < yb; ++y) {
    ASSERT_EQ(At(img, xl, y), kg::clBlack) << "left frame, y " << y;
    ASSERT_EQ(At(img, xl - 1, y), kg::clBlack) << "left frame, y " << y;
    ASSERT_EQ(At(img, xr, y), kg::clBlack) << "right frame, y " << y;
  }
  for (int x = xl; x < xr; ++x) {
    ASSERT_EQ(At(img, x, yt), kg::clBlack) << "top frame, x " << x;
    ASSERT_EQ(At(img, x, yb), kg::clBlack) << "bottom frame, x " << x;
  }

  // The -150° meridian is a dashed line: ink over much of its length but
  // with gaps; the columns beside it are white between the parallels.
  const int xm = d.geo.LonToX(-150000000);
  int ink = 0, beside = 0;
  for (int y = yt + 8; y < yb - 8; ++y) {
    if (At(img, xm, y) == kg::clBlack) ++ink;
    if (At(img, xm + 2, y) != kg::clWhite) ++beside;
  }
  const int len = yb - yt - 16;
  EXPECT_GT(ink, len / 3);
  EXPECT_LT(ink, len);
  EXPECT_LT(beside, 8) << "only the parallels cross beside the meridian";
  // Inside a graticule cell, away from every line: the bitmap's white.
  EXPECT_EQ(At(img, d.geo.LonToX(-165000000), d.geo.LatToY(45000000)), kg::clWhite);
}

// For several views: every margin pixel (outside the frame's 2-pixel line)
// is MapBackColor unless a planned label covers it, and every planned label
// left ink in its box.
struct ViewCase {
  const char* name;
  TLatLonLimits box;
  int w, h;
  const char* must_have_label;
};

TEST(MapDraw, MarginsHoldBackColourAndLabelsInkTheirBoxes) {
  const ViewCase cases[] = {
      {"world -180..180", kWorld, 800, 520, "150W"},
      {"world 0..360", TLatLonLimits{3, 90000000, -90000000, 0, 360000000, 1}, 760, 600, "0W"},
      {"10.2..10.8 E", TLatLonLimits{4, 54300000, 54100000, 10200000, 10800000}, 700, 400, "10\xC2\xB0"},
      {"tall strip", TLatLonLimits{4, 60000000, -60000000, -5000000, 5000000}, 500, 700, "0"},
  };
  for (const ViewCase& c : cases) {
    SCOPED_TRACE(c.name);
    kgtest::ScriptedUiScope ui;
    Drawn d(c.box, c.w, c.h, kPaleYellow);
    ASSERT_TRUE(d.laid_out);
    const QImage& img = d.view.Picture();
    const kg::MapValues& v = d.geo.Values();
    const int w = img.width(), h = img.height(), mx = v.MapXOffset, my = v.MapYOffset;
    auto in_margin = [&](int x, int y) { return x < mx - 1 || y < my - 1 || x >= w - mx + 1 || y >= h - my + 1; };

    ASSERT_FALSE(d.labels.labels.empty());
    bool found = false, any_smaller = false;
    std::vector<QRect> boxes;
    for (const kg::MapLabel& l : d.labels.labels) {
      found = found || l.text == c.must_have_label;
      any_smaller = any_smaller || l.smaller;
      const QRect r = LabelBox(l);
      boxes.push_back(r);
      int label_ink = 0;
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
          if (x >= 0 && y >= 0 && x < w && y < h && in_margin(x, y) && At(img, x, y) != kPaleYellow) ++label_ink;
      EXPECT_GT(label_ink, 3) << "label \"" << l.text << "\" at " << l.x << "," << l.y;
    }
    EXPECT_TRUE(found) << "label " << c.must_have_label;
    if (std::string(c.name) == "10.2..10.8 E") {
      EXPECT_TRUE(any_smaller) << "minute labels";
    }

    int stray = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if (!in_margin(x, y) || At(img, x, y) == kPaleYellow) continue;
        bool covered = false;
        for (const QRect& r : boxes) covered = covered || r.contains(x, y);
        if (!covered && ++stray < 5) ADD_FAILURE() << "margin pixel " << x << "," << y << " is not MapBackColor";
      }
    EXPECT_EQ(stray, 0);
    // The frame's outer line sits just inside the margins.
    EXPECT_EQ(At(img, mx - 1, h / 2), kg::clBlack);
    EXPECT_EQ(At(img, w - mx, h / 2), kg::clBlack);
  }
}

TEST(MapDraw, DataDrawnBeyondTheFrameIsHiddenByTheMargins) {
  kgtest::ScriptedUiScope ui;
  MapGeometry geo;
  kg::ImageView view;
  view.GetCanvas().SetFont(kg::MapImageFont());
  const kg::MapLabelSize size = kg::MeasureMapLabels(kg::MapImageFont());
  QImage bitmap;
  ASSERT_TRUE(kg::draw_draw_map_setup(geo, TLatLonLimits{4, 40000000, 30000000, -80000000, -60000000}, 0, 600, 400,
                                      size.MapMargin, bitmap, view));
  // The program's drawing: a red block over the whole bitmap.
  bitmap.fill(QColor(255, 0, 0));
  kg::DrawMapMargins(geo, bitmap, kg::clWhite, view, size.LabelTextHeight);
  const QImage& img = view.Picture();
  const kg::MapValues& v = geo.Values();
  const int w = img.width(), h = img.height();
  // Right and bottom edges of the filled boxes are exclusive: the column
  // MapXOffset - 1 and the row MapYOffset - 1 keep the drawing.
  EXPECT_EQ(At(img, 0, 0), kg::clWhite);
  EXPECT_EQ(At(img, v.MapXOffset - 2, h / 2), kg::clWhite);
  EXPECT_EQ(At(img, v.MapXOffset - 1, h / 2), kg::clRed);
  EXPECT_EQ(At(img, w / 2, v.MapYOffset - 1), kg::clRed);
  EXPECT_EQ(At(img, w - v.MapXOffset, h / 2), kg::clRed);
  EXPECT_EQ(At(img, w - v.MapXOffset + 1, h / 2), kg::clWhite);
  EXPECT_EQ(At(img, w / 3, h - v.MapYOffset), kg::clRed);
  EXPECT_EQ(At(img, w / 3, h - v.MapYOffset + 1), kg::clWhite);
  EXPECT_EQ(At(img, w - 1, h - 1), kg::clWhite);
}

TEST(MapDraw, ZeroSpanShowsTheSetupBoxAndLeavesTheMapBlank) {
  kgtest::ScriptedUiScope ui;
  Drawn d(kWorld, 800, 520, kg::clWhite);
  ASSERT_TRUE(d.laid_out);
  const kg::MapValues before = d.geo.Values();

  const TLatLonLimits flat{4, 20000000, 20000000, 10000000, 11000000};
  std::string reason;
  try {
    MapGeometry probe;
    probe.Setup(flat, 0, 800, 520, d.size.MapMargin);
  } catch (const kg::MyException& e) {
    reason = e.what();
  }
  ASSERT_FALSE(reason.empty()) << "a zero latitude span is refused";

  ui.ui.ExpectBox(kg::mrOk);
  QImage bitmap(10, 10, QImage::Format_RGB32);  // whatever the last redraw left
  EXPECT_FALSE(kg::draw_draw_map_setup(d.geo, flat, 0, 800, 520, d.size.MapMargin, bitmap, d.view));
  const auto boxes = ui.ui.BoxTexts();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "draw_draw_map_setup " + reason);
  EXPECT_TRUE(bitmap.isNull()) << "nothing drawn";
  EXPECT_EQ(d.geo.Values().MapScale, before.MapScale);
  EXPECT_EQ(d.geo.Values().ImageHeight, before.ImageHeight);
  EXPECT_EQ(d.geo.Values().View.Top, before.View.Top);

  // The redraw goes on: the margins and labels show a blank map, no box.
  kg::DrawMapMargins(d.geo, bitmap, kg::clWhite, d.view, d.size.LabelTextHeight);
  EXPECT_TRUE(d.view.Picture().isNull());
  EXPECT_EQ(ui.ui.BoxTexts().size(), 1u);
}

TEST(MapDraw, WindowSmallerThanItsMarginsDrawsNothingAndShowsNoBox) {
  kgtest::ScriptedUiScope ui;  // any box fails the test
  MapGeometry geo;
  kg::ImageView view;
  const kg::MapLabelSize size = kg::MeasureMapLabels(kg::MapImageFont());
  QImage bitmap;
  EXPECT_FALSE(kg::draw_draw_map_setup(geo, kWorld, 0, 2 * size.MapMargin, 300, size.MapMargin, bitmap, view));
  EXPECT_TRUE(bitmap.isNull());
  kg::DrawMapMargins(geo, bitmap, kg::clWhite, view, size.LabelTextHeight);
  EXPECT_TRUE(view.Picture().isNull());
  EXPECT_TRUE(ui.ui.records.empty());
}

TEST(MapDraw, GraticuleReplayMitresTheFrameCorners) {
  QImage img(40, 40, QImage::Format_RGB32);
  img.fill(Qt::white);
  kg::GraticulePlan plan;
  const kg::MapPoint a{10, 10}, b{30, 10}, c{30, 30}, e{10, 30};
  plan.segments = {{a, b, kg::kFramePen}, {b, c, kg::kFramePen}, {c, e, kg::kFramePen}, {e, a, kg::kFramePen}};
  {
    kg::Canvas canvas(&img);
    kg::DrawGraticulePlan(canvas, plan);
  }
  // The 2-pixel line covers the pixel on each side of the corner point at
  // all four corners, the start corner included.
  for (const auto& p : {a, b, c, e})
    for (int dy : {-1, 0})
      for (int dx : {-1, 0}) EXPECT_EQ(At(img, p.x + dx, p.y + dy), kg::clBlack) << p.x + dx << "," << p.y + dy;
  EXPECT_EQ(At(img, 20, 20), kg::clWhite);
  EXPECT_EQ(At(img, 20, 12), kg::clWhite);
}

}  // namespace
