// The plot options model: default set-up, interval ladders and refusals,
// colours, the colour bar's classes and labels, and the class table.
#include <gtest/gtest.h>

#include <climits>

#include "common/core/exception.hpp"
#include "common/core/rounding.hpp"
#include "viewer/core/classtable.hpp"
#include "viewer/core/plotoptions.hpp"

namespace {

using kv::ColorStyle;
using kv::PlotOptionsModel;

// Builds a model as a newly opened data set would leave it: a data range, units code 2, a style
// name and no classes yet. SetPlotDefaults then derives everything else.
PlotOptionsModel Loaded(std::int32_t lo, std::int32_t hi, const char* style) {
  PlotOptionsModel m;
  m.OptPlotMin = lo;
  m.OptPlotMax = hi;
  m.OptUnitsKind = 2;
  m.OptStyleName = style;
  m.OptNumColors = 0;
  return m;
}

struct DefaultsCase {
  std::int32_t lo, hi;
  const char* style;
  std::int32_t interval, start, end, count;
};

TEST(PlotOptionsDefaults, Table) {
  // Each case takes a data range and a style and gives the interval, start, end and class count.
  // For -4321..-12 with All Colors, an interval of 100 gives a start of -4400 (floored), an end of
  // 0 and (0 + 4400) / 100 = 44 classes. Basic yields 11 classes of 500. A flat range (5..5) or a
  // reversed one (124..123) still gets one class of 1. For -100000..0 the count stops at 160, so
  // the end is -20000, not 0.
  const DefaultsCase cases[] = {
      {-4321, -12, "radioAllColor", 100, -4400, 0, 44},
      {-4321, -12, "radioLandSea", 100, -4400, 0, 44},
      {-4321, -12, "radioBasic", 500, -4500, -4500 + 11 * 500, 11},
      {5, 5, "radioAllColor", 1, 5, 6, 1},
      {124, 123, "radioAllColor", 1, 124, 125, 1},
      {-100000, 0, "radioAllColor", 500, -100000, -100000 + 160 * 500, 160},
  };
  for (const auto& c : cases) {
    PlotOptionsModel m = Loaded(c.lo, c.hi, c.style);
    const auto fx = m.SetPlotDefaults();
    EXPECT_TRUE(fx.errors.empty()) << c.lo << ".." << c.hi << " " << c.style;
    EXPECT_EQ(m.OptInterval, c.interval) << c.lo << ".." << c.hi << " " << c.style;
    // The spin box must mirror the chosen interval.
    EXPECT_EQ(m.SpinContour, c.interval);
    EXPECT_EQ(m.OptStart, c.start) << c.lo << ".." << c.hi << " " << c.style;
    EXPECT_EQ(m.OptEnd, c.end) << c.lo << ".." << c.hi << " " << c.style;
    EXPECT_EQ(m.OptNumColors, c.count) << c.lo << ".." << c.hi << " " << c.style;
    EXPECT_EQ(m.PixIndex, 0);
    // The checked style must be the one the name stands for.
    EXPECT_EQ(m.Checked, kv::StyleFromName(c.style));
  }
}

// With units code 0, the defaults throw instead of returning an error in the effects.
TEST(PlotOptionsDefaults, UnitsCodeZeroRefused) {
  PlotOptionsModel m = Loaded(0, 10, "radioBlue");
  m.OptUnitsKind = 0;
  try {
    m.SetPlotDefaults();
    FAIL() << "no error";
  } catch (const kg::MyException& e) {
    EXPECT_STREQ(e.what(), "Plot Options: No Data Units Type!");
  }
}

// -10950 floored to a multiple of the interval gives -11000, and the spin box must show that value
// too. For units code 2 both labels read in meters.
TEST(PlotOptionsDefaults, LabelsAndStartBeyondOldSpinRange) {
  PlotOptionsModel m = Loaded(-10950, -20, "radioBlue");
  m.SetPlotDefaults();
  EXPECT_EQ(m.OptStart, -11000);
  EXPECT_EQ(m.SpinStart, -11000);  // the old -10000 floor would have moved it
  EXPECT_EQ(m.LabelStartContour, "meters to");
  EXPECT_EQ(m.LabelMaxValue, "Max Value: -20 meters");
}

// An end hue set with the scroll bar must survive a second LandSea defaults run over a new range.
// The run is done on a copy that then replaces the model. Switching to All Colors brings back the
// end hue of 300.
TEST(PlotOptionsDefaults, LandSeaHuesSurviveANewLandSeaOpen) {
  PlotOptionsModel m = Loaded(-100, 100, "radioLandSea");
  m.SetPlotDefaults();
  EXPECT_EQ(m.OptEndHue, 175);
  m.hsbEndHueScroll(200);
  m = [&] {
    PlotOptionsModel n = m;
    n.OptPlotMin = -50;
    n.OptPlotMax = 70;
    n.OptNumColors = 0;
    n.SetPlotDefaults();
    return n;
  }();
  EXPECT_EQ(m.OptEndHue, 200);
  // An All Colors open resets them.
  m.OptStyleName = "radioAllColor";
  m.SetPlotDefaults();
  EXPECT_EQ(m.OptEndHue, 300);
}

// Typing a value one away from the current interval moves to the neighbouring rung instead of
// taking the typed value. So 10→11 gives 15, 15→14 gives 10, 100→101 gives 200 and 500→499 gives
// 250. In these cases 20 typed over 10, and 2 typed over 1, are shown as typed.
TEST(PlotOptionsInterval, Ladders) {
  struct Case {
    std::int32_t from, typed, shown;
  } cases[] = {{10, 11, 15}, {15, 14, 10}, {10, 20, 20}, {100, 101, 200}, {500, 499, 250}, {1, 2, 2}};
  for (const auto& c : cases) {
    PlotOptionsModel m = Loaded(-50, 50, "radioAllColor");
    m.SetPlotDefaults();
    m.OptInterval = c.from;
    m.SpinContour = c.from;
    m.OptStart = -50;
    m.OptEnd = 50;
    m.spineditContourChanged(c.typed);
    EXPECT_EQ(m.SpinContour, c.shown) << c.from << "->" << c.typed;
  }
}

// Changing the interval regrids the classes. With an interval of 20, the start is floored and the
// end ceiled to multiples of 20: -95..55 becomes -100..60, which gives (60 + 100) / 20 = 8
// classes. The LandSea split of 35 is truncated to 20, and the split's spin step follows the
// interval.
TEST(PlotOptionsInterval, RegridKeepsMultiplesAndTruncatesSplit) {
  PlotOptionsModel m = Loaded(-95, 55, "radioLandSea");
  m.SetPlotDefaults();
  m.OptInterval = 10;
  m.OptStart = -95;
  m.OptEnd = 55;
  m.OptSplit = 35;
  const auto fx = m.spineditContourChanged(20);
  EXPECT_TRUE(fx.errors.empty());
  EXPECT_EQ(m.OptStart, -100);
  EXPECT_EQ(m.OptEnd, 60);
  EXPECT_EQ(m.OptNumColors, 8);
  EXPECT_EQ(m.OptSplit, 20);
  EXPECT_EQ(m.SpinStep, 20);
}

// An interval of 1 over 0..200 needs too many classes. It is refused with one message and one
// beep, and the interval, spin box and class count keep their values.
TEST(PlotOptionsInterval, TooManyRefusedAndOneStepsBackToTwo) {
  PlotOptionsModel m = Loaded(0, 200, "radioAllColor");
  m.SetPlotDefaults();
  m.OptInterval = 2;
  m.SpinContour = 2;
  m.OptStart = 0;
  m.OptEnd = 200;
  m.OptNumColors = 100;
  const auto fx = m.spineditContourChanged(1);
  ASSERT_EQ(fx.errors.size(), 1u);
  EXPECT_EQ(fx.errors[0], "Contour Interval: \nStop! Too many contours required for this combination");
  EXPECT_EQ(fx.beeps, 1);
  EXPECT_EQ(m.SpinContour, 2);
  EXPECT_EQ(m.OptInterval, 2);
  EXPECT_EQ(m.OptNumColors, 100);
}

TEST(PlotOptionsInterval, InertWithoutClasses) {
  // With no classes, editing the interval changes nothing and reports nothing.
  PlotOptionsModel m;
  m.OptNumColors = 0;
  m.OptInterval = 0;
  const auto fx = m.spineditContourChanged(7);
  EXPECT_TRUE(fx.errors.empty());
  EXPECT_EQ(m.OptInterval, 0);
}

TEST(PlotOptionsRange, StartAndEndRefusals) {
  // A start of end − 161 intervals would give 161 classes and is refused with a beep. An end equal
  // to the start leaves no class and is refused the same way. A start one interval lower is
  // accepted and adds exactly one class.
  PlotOptionsModel m = Loaded(0, 100, "radioAllColor");
  m.SetPlotDefaults();  // interval 10, 0..100 (plus one), classes
  const std::int32_t start = m.OptStart, end = m.OptEnd;
  auto fx = m.spineditStartContourChanged(end - 161 * m.OptInterval);
  EXPECT_EQ(fx.beeps, 1);
  EXPECT_EQ(m.OptStart, start);
  EXPECT_EQ(m.SpinStart, start);
  fx = m.spineditEndContourChanged(start);  // no class left
  EXPECT_EQ(fx.beeps, 1);
  EXPECT_EQ(m.OptEnd, end);
  fx = m.spineditStartContourChanged(start - m.OptInterval);
  EXPECT_EQ(fx.beeps, 0);
  EXPECT_EQ(m.OptNumColors, (end - start) / m.OptInterval + 1);
}

TEST(PlotOptionsRange, BasicMovesTheOtherEnd) {
  // Basic keeps its 11 classes of 500. Setting the start moves the end to start + 5500, and
  // setting the end moves the start to end − 5500.
  PlotOptionsModel m = Loaded(-4321, -12, "radioBasic");
  m.SetPlotDefaults();
  m.spineditStartContourChanged(-4000);
  EXPECT_EQ(m.OptEnd, -4000 + 11 * 500);
  EXPECT_EQ(m.OptNumColors, 11);
  m.spineditEndContourChanged(1000);
  EXPECT_EQ(m.OptStart, 1000 - 11 * 500);
}

TEST(Colours, HsvAndBlueShade) {
  // Colours come back with red in the low byte and blue in the high byte, so red is 0x0000FF and
  // blue is 0xFF0000. BlueShade runs from cyan at 0 through pure blue at 180 to black at 360, with
  // 179 still carrying 1 in green.
  EXPECT_EQ(kv::HSVToColor(0, 0, 50), 0x7F7F7Fu);  // grey: Trunc(255.999 * 0.5) = 127
  EXPECT_EQ(kv::HSVToColor(0, 100, 100), 0x0000FFu);    // red
  EXPECT_EQ(kv::HSVToColor(60, 100, 100), 0x00FFFFu);   // yellow
  EXPECT_EQ(kv::HSVToColor(120, 100, 100), 0x00FF00u);  // green
  EXPECT_EQ(kv::HSVToColor(180, 100, 100), 0xFFFF00u);  // cyan
  EXPECT_EQ(kv::HSVToColor(240, 100, 100), 0xFF0000u);  // blue
  EXPECT_EQ(kv::HSVToColor(300, 100, 100), 0xFF00FFu);  // magenta
  // Just below 360 the red byte is full again.
  EXPECT_EQ(kv::HSVToColor(359, 100, 100) & 0xFFu, 0xFFu);
  EXPECT_EQ(kv::BlueShade(0), 0xFFFF00u);
  EXPECT_EQ(kv::BlueShade(179), 0xFF0100u);
  EXPECT_EQ(kv::BlueShade(180), 0xFF0000u);
  EXPECT_EQ(kv::BlueShade(360), 0x000000u);
}

TEST(ColourBar, BasicOrderAndLabels) {
  // In Basic, class colours are stored bottom first: class 0 holds the last basic colour, class 10
  // holds red, and the entry past the last class is black. The bar's rectangles are listed top
  // first, so rectangle 0 is red.
  PlotOptionsModel m = Loaded(-4321, -12, "radioBasic");
  m.SetPlotDefaults();
  EXPECT_EQ(m.OptColors[0], kg::clBlack);   // class 0 (bottom) is the last basic colour
  EXPECT_EQ(m.OptColors[10], kg::clRed);   // top class red
  EXPECT_EQ(m.OptColors[11], kg::clBlack);
  ASSERT_EQ(m.Bar.rects.size(), 11u);
  EXPECT_EQ(m.Bar.rects[0].color, kg::clRed);
}

TEST(ColourBar, LabelStepsAndDroppedEnds) {
  // Label counts depend on the class count: 19 classes give a label at each of the 20 bounds, 20
  // classes give 11 labels and 40 classes give 14.
  struct Case {
    int classes;
    int labels;
  } cases[] = {{19, 20}, {20, 11}, {40, 14}};
  for (const auto& c : cases) {
    PlotOptionsModel m = Loaded(0, 0, "radioAllColor");
    m.Checked = ColorStyle::AllColor;
    m.OptInterval = 10;
    m.OptStart = 0;
    m.OptEnd = 10 * c.classes;
    m.OptPlotMin = 0;
    m.OptPlotMax = m.OptEnd;
    m.OptNumColors = c.classes;
    m.update_colorbar();
    EXPECT_EQ(static_cast<int>(m.Bar.labels.size()), c.labels) << c.classes;
  }
  PlotOptionsModel m = Loaded(0, 0, "radioAllColor");
  m.Checked = ColorStyle::AllColor;
  m.OptInterval = 10;
  m.OptStart = 0;
  m.OptEnd = 50;
  m.OptNumColors = 5;
  m.OptPlotMin = 0;
  m.OptPlotMax = 60;  // data above the end: the start label (bottom) goes
  m.update_colorbar();
  ASSERT_FALSE(m.Bar.labels.empty());
  // Labels run from the bottom of the bar up.
  EXPECT_EQ(m.Bar.labels.front().text, "10");
  EXPECT_EQ(m.Bar.labels.back().text, "50");
  m.OptPlotMax = 50;
  m.OptPlotMin = -5;  // data below the start: the end label (top) goes
  m.update_colorbar();
  EXPECT_EQ(m.Bar.labels.back().text, "40");
  EXPECT_EQ(m.Bar.labels.front().text, "0");
  const auto& l = m.Bar.labels.front();
  // Labels sit at x 62, with the text centred on its tick by half the text height rounded
  // half-even.
  EXPECT_EQ(l.textX, 62);
  EXPECT_EQ(l.textY, l.tickY - kg::RoundEven32(m.TextHeight / 2.0));
}

TEST(ColourBar, LandSeaSplitPositions) {
  // Splits at the middle of the range, above it and below it must each draw one rectangle per
  // class without an error.
  for (std::int32_t split : {0, 100, -100}) {
    PlotOptionsModel m = Loaded(-50, 50, "radioLandSea");
    m.SetPlotDefaults();
    m.OptSplit = split;
    const auto fx = m.update_colorbar();
    EXPECT_TRUE(fx.errors.empty()) << split;
    EXPECT_EQ(static_cast<int>(m.Bar.rects.size()), m.OptNumColors);
  }
}

TEST(ClassTable, ClassOf) {
  // ClassOf values are ten times the settings' units: class = (value − start × 10) / (interval ×
  // 10), clamped to 0..count − 1. For example, -700 gives (−700 + 1000) / 100 = 3. -500 would be
  // class 5 and clamps to 4, while -1001 and INT32_MIN clamp to 0.
  kv::PlotSettings s;
  s.PlotStart = -100;
  s.PlotInterval = 10;
  s.PlotNumColors = 5;
  const kv::ClassTable t = kv::ClassTable::From(s);
  EXPECT_EQ(t.ClassOf(-1000), 0);
  EXPECT_EQ(t.ClassOf(-1000 + 3 * 100), 3);
  EXPECT_EQ(t.ClassOf(-1001), 0);
  EXPECT_EQ(t.ClassOf(-1000 + 5 * 100), 4);
  EXPECT_EQ(t.ClassOf(INT32_MAX), 4);
  EXPECT_EQ(t.ClassOf(INT32_MIN), 0);
}

}  // namespace
