// Map geometry: layout and scale, graticule steps and first/last lines, the
// pixel <-> microdegree transforms, the graticule and label plans and the
// degree/minute/second split.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "common/core/exception.hpp"
#include "common/core/mapgeometry.hpp"

namespace {

using kg::MapGeometry;
using kg::TLatLonLimits;

constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();

TLatLonLimits Box(std::int32_t top, std::int32_t bottom, std::int32_t left, std::int32_t right,
                  std::uint8_t is0360 = 0) {
  TLatLonLimits b;
  b.Kind = 4;
  b.Top = top;
  b.Bottom = bottom;
  b.Left = left;
  b.Right = right;
  b.Is0360 = is0360;
  return b;
}

// Width 7 px per character (5 in the smaller font), height 13 (11).
struct FixedMeasure : kg::TextMeasure {
  static int Chars(std::string_view s) {
    int n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;  // UTF-8 code points
    return n;
  }
  int Width(std::string_view s, bool smaller) const override { return Chars(s) * (smaller ? 5 : 7); }
  int Height(std::string_view, bool smaller) const override { return smaller ? 11 : 13; }
};

MapGeometry Laid(const TLatLonLimits& view, int availW, int availH, int margin = 50, int areaTop = 0) {
  MapGeometry g;
  g.Setup(view, areaTop, availW, availH, margin);
  return g;
}

// ---- Layout --------------------------------------------------------------

struct LayoutCase {
  const char* what;
  TLatLonLimits view;
  int areaTop, availW, availH, margin;
  bool hasMap;
  int left, top, width, height;
  int frameW, frameH;
  std::int32_t fullLat, fullLon;
};

TEST(MapLayout, Table) {
  const LayoutCase cases[] = {
      // 10° x 5° in 600 x 400 inner pixels: wider than the area (2 > 1.5).
      {"wide view", Box(5000000, 0, 0, 10000000), 30, 700, 500, 50, true, 0, 80, 700, 400, 600, 300, 6666667,
       10000000},
      // 5° x 10°: taller, so full height and centred width.
      {"tall view", Box(10000000, 0, 0, 5000000), 30, 700, 500, 50, true, 200, 30, 300, 500, 200, 400, 10000000,
       15000000},
      // Centring of an odd remainder rounds half to even: 50.5 -> 50, 51.5 -> 52, 200.5 -> 200.
      {"centre 50.5", Box(5000000, 0, 0, 10000000), 0, 700, 501, 50, true, 0, 50, 700, 400, 600, 300, 6683333,
       10000000},
      {"centre 51.5", Box(5000000, 0, 0, 10000000), 0, 700, 503, 50, true, 0, 52, 700, 400, 600, 300, 6716667,
       10000000},
      {"centre 200.5", Box(10000000, 0, 0, 5000000), 0, 701, 500, 50, true, 200, 0, 300, 500, 200, 400, 10000000,
       15025000},
      // 360° x 0.2°: the frame height rounds to 0 and counts as 1 pixel.
      {"strip", Box(100000, -100000, -180000000, 180000000), 0, 800, 600, 50, true, 0, 250, 800, 101, 700, 1,
       100000000, 360000000},
      // The world in a tall narrow window: the full latitude span is clamped.
      {"tall narrow", Box(90000000, -90000000, -180000000, 180000000), 0, 150, 1000, 20, true, 0, 452, 150, 95, 110,
       55, kMax32, 360000000},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    MapGeometry g;
    g.Setup(c.view, c.areaTop, c.availW, c.availH, c.margin);
    const kg::MapValues& v = g.Values();
    EXPECT_EQ(v.HasMap, c.hasMap);
    EXPECT_EQ(v.ImageLeft, c.left);
    EXPECT_EQ(v.ImageTop, c.top);
    EXPECT_EQ(v.ImageWidth, c.width);
    EXPECT_EQ(v.ImageHeight, c.height);
    EXPECT_EQ(v.FrameWidth, c.frameW);
    EXPECT_EQ(v.FrameHeight, c.frameH);
    EXPECT_EQ(v.FullLatSpan, c.fullLat);
    EXPECT_EQ(v.FullLonSpan, c.fullLon);
    EXPECT_EQ(v.MapXOffset, c.margin);
    EXPECT_EQ(v.MapYOffset, c.margin);
    EXPECT_EQ(v.LatSpan, c.view.Top - c.view.Bottom);
    EXPECT_EQ(v.LonSpan, c.view.Right - c.view.Left);
    // One scale for both axes: frame pixels over the span of the side that fills the area.
    const bool wide = c.width == c.availW && c.left == 0 && c.frameW == c.availW - 2 * c.margin;
    const double scale = wide ? double(c.frameW) / (c.view.Right - c.view.Left)
                              : double(c.frameH) / (c.view.Top - c.view.Bottom);
    EXPECT_EQ(v.MapScale, scale);
    EXPECT_EQ(v.View.Top, c.view.Top);
    EXPECT_EQ(v.View.Left, c.view.Left);
    EXPECT_DOUBLE_EQ(v.ViewTopDeg, c.view.Top / 1e6);
    EXPECT_DOUBLE_EQ(v.ViewBottomDeg, c.view.Bottom / 1e6);
    EXPECT_DOUBLE_EQ(v.ViewLeftDeg, c.view.Left / 1e6);
    EXPECT_DOUBLE_EQ(v.ViewRightDeg, c.view.Right / 1e6);
  }
}

TEST(MapLayout, SpecExampleScaleIsSixHundredOverTenMillion) {
  MapGeometry g = Laid(Box(5000000, 0, 0, 10000000), 700, 500);
  EXPECT_EQ(g.Values().MapScale, 600.0 / 10000000.0);
  EXPECT_EQ(g.LonToX(10000000), 650);
  EXPECT_EQ(g.LatToY(0), 350);
}

TEST(MapLayout, ZeroOrNegativeSpanThrowsAndKeepsPreviousValues) {
  MapGeometry g = Laid(Box(5000000, 0, 0, 10000000), 700, 500);
  const kg::MapValues before = g.Values();
  const TLatLonLimits bad[] = {
      Box(1000, 1000, 0, 10000000),                     // zero latitude span
      Box(5000000, 0, 10000000, 10000000),              // zero longitude span
      Box(0, 5000000, 0, 10000000),                     // top below bottom
      Box(5000000, 0, 10000000, 0),                     // right left of left
      Box(kMax32, kMin32, 0, 10000000),                 // beyond int32
  };
  for (const TLatLonLimits& b : bad) {
    EXPECT_THROW(g.Setup(b, 0, 900, 900, 40), kg::MyException);
    EXPECT_EQ(g.Values().ImageHeight, before.ImageHeight);
    EXPECT_EQ(g.Values().MapScale, before.MapScale);
    EXPECT_EQ(g.Values().MapMargin, before.MapMargin);
    EXPECT_EQ(g.Values().View.Top, before.View.Top);
    EXPECT_EQ(g.Values().FirstLonDeg, before.FirstLonDeg);
    EXPECT_TRUE(g.Values().HasMap);
  }
  try {
    g.Setup(Box(1000, 1000, 0, 10000000), 0, 900, 900, 40);
  } catch (const kg::MyException& e) {
    EXPECT_NE(std::string(e.what()).find("latitude"), std::string::npos) << e.what();
  }
}

TEST(MapLayout, WindowUnderItsMarginsHasNothingToDrawButStaysFinite) {
  // Inner sizes of -1 and 0 on either side, then a tiny positive one.
  struct Case {
    int w, h;
    bool hasMap;
  } cases[] = {{99, 500, false}, {500, 100, false}, {100, 100, false}, {0, 0, false}, {-5, -5, false}, {101, 101, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    MapGeometry g;
    EXPECT_NO_THROW(g.Setup(Box(5000000, 0, 0, 10000000), 0, c.w, c.h, 50));
    const kg::MapValues& v = g.Values();
    EXPECT_EQ(v.HasMap, c.hasMap);
    EXPECT_GT(v.MapScale, 0.0);
    EXPECT_TRUE(std::isfinite(v.MapScale));
    EXPECT_GE(v.FrameWidth, 1);
    EXPECT_GE(v.FrameHeight, 1);
    // The mouse transforms still answer without dividing by zero.
    EXPECT_EQ(g.XToLonNoWrap(v.MapXOffset), 0);
    EXPECT_EQ(g.YToLat(v.MapYOffset), 5000000);
    EXPECT_EQ(g.Graticule().segments.empty(), !c.hasMap);
    EXPECT_EQ(g.Labels(FixedMeasure{}, 13).labels.empty(), !c.hasMap);
  }
}

TEST(MapLayout, NothingToDrawBeforeFirstSetup) {
  MapGeometry g;
  EXPECT_FALSE(g.Values().HasMap);
  EXPECT_TRUE(g.Graticule().segments.empty());
  EXPECT_EQ(g.XToLon(100), 100);  // scale 1, no division by zero
}

// ---- Steps and first/last lines ----------------------------------------

TEST(GraticuleSteps, RowsLastHoldingWins) {
  struct Case {
    std::int32_t full, span;
    bool lon;
    std::int32_t deg, min;
  } cases[] = {
      {300000, 122000, true, 1, 1},     // longitude row 1 asks 125 000
      {300000, 122000, false, 1, 2},    // latitude row 1 asks 120 000
      {300000, 125000, true, 1, 2},     {250000, 200000, true, 1, 1},  // full must exceed 250 000
      {500001, 250000, false, 1, 5},    {1000001, 500000, true, 1, 10},
      {2000001, 1000000, true, 1, 15},  {6000001, 3000000, true, 2, 30},
      {15000001, 10000000, true, 5, 60}, {30000001, 20000000, true, 10, 120},
      {45000001, 30000000, true, 15, 300}, {90000001, 60000000, true, 30, 600},
      {kMax32, 60000000, false, 30, 600},  // a clamped full span still reaches the top row
      {kMax32, 100, false, 1, 1},          {-5, 180000000, false, 1, 1},
      {90000000, 90000000, true, 15, 300},  // full not above 90 000 000
  };
  for (const auto& c : cases) {
    std::int32_t d = 0, m = 0;
    kg::GraticuleSteps(c.full, c.span, c.lon, d, m);
    EXPECT_EQ(d, c.deg) << c.full << " " << c.span << " " << c.lon;
    EXPECT_EQ(m, c.min) << c.full << " " << c.span << " " << c.lon;
  }
}

TEST(GraticuleSteps, FromLayoutPerAxis) {
  // Span 122 000 on both axes; the full span of 300 000 lands on one axis.
  const TLatLonLimits v = Box(122000, 0, 0, 122000);
  MapGeometry wideArea = Laid(v, 300 + 100, 122 + 100);  // full longitude 300 000
  EXPECT_EQ(wideArea.Values().FullLonSpan, 300000);
  EXPECT_EQ(wideArea.Values().LonMinStep, 1);
  MapGeometry tallArea = Laid(v, 122 + 100, 300 + 100);  // full latitude 300 000
  EXPECT_EQ(tallArea.Values().FullLatSpan, 300000);
  EXPECT_EQ(tallArea.Values().LatMinStep, 2);
}

struct LinesCase {
  const char* what;
  TLatLonLimits view;
  int availW, availH;
  std::int32_t lonDeg, lonMin, firstLonDeg, lastLonDeg, firstLonMin, lastLonMin;
  std::int32_t latDeg, latMin, firstLatDeg, lastLatDeg, firstLatMin, lastLatMin;
};

TEST(GraticuleLines, Table) {
  const LinesCase cases[] = {
      {"world", Box(90000000, -90000000, -180000000, 180000000), 800, 500, 30, 600, -180, 180, -10800, 10800, 30, 600,
       -90, 90, -5400, 5400},
      {"world 0-360", Box(90000000, -90000000, 0, 360000000, 1), 800, 500, 30, 600, 0, 360, 0, 21600, 30, 600, -90,
       90, -5400, 5400},
      // No meridian inside: first 11, last 10; ticks from 615'.
      {"10.2-10.8 E", Box(50400000, 50100000, 10200000, 10800000), 700, 500, 1, 5, 11, 10, 615, 645, 1, 2, 51, 50,
       3006, 3024},
      {"10.8-10.2 W", Box(-50100000, -50400000, -10800000, -10200000), 700, 500, 1, 5, -10, -11, -645, -615, 1, 2, -50,
       -51, -3024, -3006},
      // Edges on whole minutes keep their ticks (each of these edges misses
      // one when 60 x degrees is taken in floating point).
      {"edges 117'-123'", Box(4250000, 4150000, 1950000, 2050000), 500, 500, 1, 1, 2, 2, 117, 123, 1, 1, 5, 4, 249,
       255},
      {"edges -123'--117'", Box(-4150000, -4250000, -2050000, -1950000), 500, 500, 1, 1, -2, -2, -123, -117, 1, 1, -4,
       -5, -255, -249},
      // Edges on whole degrees: both lines inside.
      {"whole degrees", Box(2000000, 1000000, -1000000, 0), 500, 500, 1, 5, -1, 0, -60, 0, 1, 5, 1, 2, 60, 120},
  };
  for (const LinesCase& c : cases) {
    SCOPED_TRACE(c.what);
    MapGeometry g = Laid(c.view, c.availW, c.availH);
    const kg::MapValues& v = g.Values();
    EXPECT_EQ(v.LonDegStep, c.lonDeg);
    EXPECT_EQ(v.LonMinStep, c.lonMin);
    EXPECT_EQ(v.FirstLonDeg, c.firstLonDeg);
    EXPECT_EQ(v.LastLonDeg, c.lastLonDeg);
    EXPECT_EQ(v.FirstLonMin, c.firstLonMin);
    EXPECT_EQ(v.LastLonMin, c.lastLonMin);
    EXPECT_EQ(v.LatDegStep, c.latDeg);
    EXPECT_EQ(v.LatMinStep, c.latMin);
    EXPECT_EQ(v.FirstLatDeg, c.firstLatDeg);
    EXPECT_EQ(v.LastLatDeg, c.lastLatDeg);
    EXPECT_EQ(v.FirstLatMin, c.firstLatMin);
    EXPECT_EQ(v.LastLatMin, c.lastLatMin);
  }
}

// ---- Transforms ----------------------------------------------------------

TEST(MapTransforms, ExactTableWithTies) {
  // 600 frame pixels over 614 400 µdeg: MapScale = 1/1024 exactly, so
  // (lon - left) / 1024 lands on halves where the table says. The odd
  // offset tells rounding before adding it from rounding after.
  MapGeometry g = Laid(Box(300000, 0, 0, 614400), 702, 502, 51);
  ASSERT_EQ(g.Values().MapScale, 1.0 / 1024.0);
  const std::int32_t M = 51, top = 300000;
  struct Case {
    std::int32_t lon, x, xTrunc;
  } lons[] = {
      {0, M, M},           {512, M + 0, M},        {1536, M + 2, M + 1},  {2560, M + 2, M + 2},
      {3584, M + 4, M + 3}, {-512, M + 0, M},      {-717, M - 1, M},      // left of the view: -0.7 px
      {-1536, M - 2, M - 1}, {-2560, M - 2, M - 2}, {614400, M + 600, M + 600},
  };
  for (const auto& c : lons) {
    EXPECT_EQ(g.LonToX(c.lon), c.x) << c.lon;
    EXPECT_EQ(g.LonToXTrunc(c.lon), c.xTrunc) << c.lon;
    // The same offsets on the latitude axis, measured down from the top.
    EXPECT_EQ(g.LatToY(top - c.lon), c.x) << c.lon;
    EXPECT_EQ(g.LatToYTrunc(top - c.lon), c.xTrunc) << c.lon;
  }
  // Minutes: m / 60 degrees from the left edge, times 10^6 / 1024.
  EXPECT_EQ(g.MinLonToX(0), M);
  EXPECT_EQ(g.MinLonToX(1), M + 16);    // 16.28
  EXPECT_EQ(g.MinLonToX(30), M + 488);  // 488.28
  EXPECT_EQ(g.MinLonToX(-1), M - 16);
  EXPECT_EQ(g.MinLatToY(18), M);  // 0.3° = the top edge
  EXPECT_EQ(g.MinLatToY(17), M + 16);
  EXPECT_EQ(g.MinLatToY(0), M + 293);  // 292.97
}

TEST(MapTransforms, PixelToMicroDegreesWithTies) {
  // 600 frame pixels over 300 µdeg: two pixels per microdegree. Odd edges
  // tell rounding before adding them from rounding after.
  MapGeometry g = Laid(Box(1151, 1001, 7001, 7301), 700, 500);
  ASSERT_EQ(g.Values().MapScale, 2.0);
  const std::int32_t M = 50;
  struct Case {
    std::int32_t dx, dLon;  // pixels from the offset, microdegrees (half-even of dx / 2)
  } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {5, 2}, {7, 4}, {-1, 0}, {-3, -2}, {-5, -2}, {600, 300}};
  for (const auto& c : cases) {
    EXPECT_EQ(g.XToLon(M + c.dx), 7001 + c.dLon) << c.dx;
    EXPECT_EQ(g.XToLonNoWrap(M + c.dx), 7001 + c.dLon) << c.dx;
    EXPECT_EQ(g.YToLat(M + c.dx), 1151 - c.dLon) << c.dx;
    EXPECT_DOUBLE_EQ(g.XToLonDeg(M + c.dx), (c.dx / 2.0 + 7001) / 1e6) << c.dx;
    EXPECT_DOUBLE_EQ(g.YToLatDeg(M + c.dx), (1151 - c.dx / 2.0) / 1e6) << c.dx;
  }
}

TEST(MapTransforms, WrapOfZeroTo360View) {
  // 720 x 360 frame pixels for the world 0…360: two pixels per degree.
  MapGeometry g = Laid(Box(90000000, -90000000, 0, 360000000, 1), 820, 460);
  ASSERT_EQ(g.Values().FrameWidth, 720);
  const std::int32_t M = 50;
  EXPECT_EQ(g.LonToX(210000000), M + 420);
  EXPECT_EQ(g.XToLon(M + 420), -150000000);
  EXPECT_EQ(g.XToLonNoWrap(M + 420), 210000000);
  EXPECT_NEAR(g.XToLonDeg(M + 420), -150.0, 1e-9);
  EXPECT_EQ(g.XToLon(M + 360), 180000000);  // exactly 180 stays
  EXPECT_NEAR(g.XToLonDeg(M + 360), 180.0, 1e-9);
  EXPECT_EQ(g.XToLon(M + 720), 0);
  EXPECT_EQ(g.XToLon(M + 100), 50000000);
  EXPECT_EQ(g.YToLat(M + 180), 0);
}

TEST(MapTransforms, SweepRoundTripsWithinHalfAPixel) {
  const TLatLonLimits views[] = {Box(90000000, -90000000, -180000000, 180000000),
                                 Box(50400000, 50100000, 10200000, 10800000), Box(1150, 1000, 7000, 7300)};
  for (const TLatLonLimits& view : views) {
    MapGeometry g = Laid(view, 1037, 611, 37);
    const double s = g.Values().MapScale;
    const double tol = 0.5 / s + 0.5;  // half a pixel, plus the rounding to whole microdegrees
    const std::int64_t lonStep = std::max<std::int64_t>(1, (std::int64_t{view.Right} - view.Left) / 997);
    for (std::int64_t lon = view.Left; lon <= view.Right; lon += lonStep) {
      const std::int32_t x = g.LonToX(static_cast<std::int32_t>(lon));
      ASSERT_LE(std::fabs(double(g.XToLonNoWrap(x)) - double(lon)), tol) << lon;
      ASSERT_LE(std::fabs(g.XToLonDeg(x) * 1e6 - double(lon)), 0.5 / s + 1e-6) << lon;
    }
    const std::int64_t latStep = std::max<std::int64_t>(1, (std::int64_t{view.Top} - view.Bottom) / 991);
    for (std::int64_t lat = view.Bottom; lat <= view.Top; lat += latStep) {
      const std::int32_t y = g.LatToY(static_cast<std::int32_t>(lat));
      ASSERT_LE(std::fabs(double(g.YToLat(y)) - double(lat)), tol) << lat;
      ASSERT_LE(std::fabs(g.YToLatDeg(y) * 1e6 - double(lat)), 0.5 / s + 1e-6) << lat;
    }
  }
}

TEST(MapTransforms, SaturateFarOffPointsInDeepZoom) {
  MapGeometry deep = Laid(Box(1150, 1000, 7000, 7300), 700, 500);  // 2 px per µdeg
  EXPECT_EQ(deep.LonToX(2000000000), kMax32);
  EXPECT_EQ(deep.LonToX(-2000000000), kMin32);
  EXPECT_EQ(deep.LatToY(-2000000000), kMax32);
  EXPECT_EQ(deep.LatToYTrunc(2000000000), kMin32);
  EXPECT_EQ(deep.LonToXTrunc(kMax32), kMax32);
  EXPECT_EQ(deep.MinLonToX(kMin32), kMin32);
  EXPECT_EQ(deep.MinLatToY(kMin32), kMax32);
  MapGeometry world = Laid(Box(90000000, -90000000, -180000000, 180000000), 300, 200, 10);
  EXPECT_EQ(world.XToLonNoWrap(kMax32), kMax32);
  EXPECT_EQ(world.XToLonNoWrap(kMin32), kMin32);
  EXPECT_EQ(world.YToLat(kMin32), kMax32);
  EXPECT_EQ(world.YToLat(kMax32), kMin32);
}

// ---- Graticule plan -------------------------------------------------------

TEST(GraticulePlan, TenByFiveDegrees) {
  MapGeometry g = Laid(Box(5000000, 0, 0, 10000000), 700, 500);
  const kg::MapValues& v = g.Values();
  ASSERT_EQ(v.LonDegStep, 2);
  ASSERT_EQ(v.LonMinStep, 30);
  ASSERT_EQ(v.LatDegStep, 2);
  ASSERT_EQ(v.LatMinStep, 30);
  const auto& s = g.Graticule().segments;
  // 6 meridians, 21 longitude ticks x 2, 3 parallels, 11 latitude ticks x 2, 4 frame sides.
  ASSERT_EQ(s.size(), 6u + 42u + 3u + 22u + 4u);
  const std::int32_t L = 50, R = 650, T = 50, B = 350;
  using S = kg::MapSegment;
  const auto dash = kg::kGraticulePen;
  EXPECT_EQ(s[0], (S{{L, B}, {L, T}, dash}));
  EXPECT_EQ(s[1], (S{{L + 120, B}, {L + 120, T}, dash}));  // 2° at 60 px per degree
  EXPECT_EQ(s[5], (S{{R, B}, {R, T}, dash}));
  EXPECT_EQ(s[6], (S{{L, B}, {L, B - 6}, dash}));          // first tick, bottom edge
  EXPECT_EQ(s[7], (S{{L, T}, {L, T + 6}, dash}));          // and top edge
  EXPECT_EQ(s[8], (S{{L + 30, B}, {L + 30, B - 6}, dash}));  // 30' later
  EXPECT_EQ(s[48], (S{{L, B}, {R, B}, dash}));             // parallel at 0
  EXPECT_EQ(s[49], (S{{L, B - 120}, {R, B - 120}, dash}));
  EXPECT_EQ(s[51], (S{{L, B}, {L + 6, B}, dash}));         // latitude tick, left
  EXPECT_EQ(s[52], (S{{R, B}, {R - 6, B}, dash}));         // and right
  const auto frame = kg::kFramePen;
  EXPECT_EQ(frame.width, 2);
  EXPECT_FALSE(frame.dashed);
  EXPECT_EQ(s[73], (S{{L, T}, {R, T}, frame}));
  EXPECT_EQ(s[74], (S{{R, T}, {R, B}, frame}));
  EXPECT_EQ(s[75], (S{{R, B}, {L, B}, frame}));
  EXPECT_EQ(s[76], (S{{L, B}, {L, T}, frame}));
}

TEST(GraticulePlan, DegenerateWindowsKeepThePlanSmall) {
  // Without the clamp of the full spans these fell to 1' ticks across the
  // whole world: tens of thousands of segments.
  const struct {
    TLatLonLimits view;
    int w, h, margin;
  } cases[] = {
      {Box(90000000, -90000000, -180000000, 180000000), 150, 1000, 20},
      {Box(90000000, -90000000, -180000000, 180000000), 1000, 150, 20},
      {Box(100000, -100000, -180000000, 180000000), 800, 600, 50},
      {Box(90000000, -90000000, 179999000, 180000000), 800, 600, 50},
  };
  for (const auto& c : cases) {
    MapGeometry g = Laid(c.view, c.w, c.h, c.margin);
    EXPECT_TRUE(g.Values().HasMap);
    EXPECT_LT(g.Graticule().segments.size(), 400u) << c.w << "x" << c.h;
    EXPECT_LT(g.Labels(FixedMeasure{}, 13).labels.size(), 400u) << c.w << "x" << c.h;
  }
  MapGeometry tall = Laid(cases[0].view, 150, 1000, 20);
  EXPECT_EQ(tall.Values().LatDegStep, 30);
  EXPECT_EQ(tall.Values().LatMinStep, 600);
}

// ---- Label plans ----------------------------------------------------------

std::vector<std::string> Texts(const kg::LabelPlan& p, bool smaller, std::size_t every = 1) {
  std::vector<std::string> t;
  std::size_t i = 0;
  for (const auto& l : p.labels)
    if (l.smaller == smaller && i++ % every == 0) t.push_back(l.text);
  return t;
}

TEST(LabelPlan, WorldMeridiansAndParallels) {
  FixedMeasure fm;
  MapGeometry g = Laid(Box(90000000, -90000000, -180000000, 180000000), 800, 500);
  const kg::MapValues& v = g.Values();
  kg::LabelPlan p = g.Labels(fm, 13);
  // Each meridian label below then above the frame; each parallel left then right.
  const std::vector<std::string> want = {"180", "150W", "120W", "90W", "60W", "30W", "0",   "30E", "60E",
                                         "90E", "120E", "150E", "180", "90S", "60S", "30S", "0",   "30N",
                                         "60N", "90N"};
  EXPECT_EQ(Texts(p, false, 2), want);
  EXPECT_TRUE(Texts(p, true).empty());
  ASSERT_EQ(p.labels.size(), 2 * want.size());
  // 150W: 4 characters of 7 px, so half a width of 14.
  const kg::MapLabel& w150 = p.labels[2];
  EXPECT_EQ(w150.text, "150W");
  EXPECT_EQ(w150.x, g.LonToX(-150000000) - 14);
  EXPECT_EQ(w150.y, v.ImageHeight - v.MapYOffset + 5);
  EXPECT_EQ(p.labels[3].y, v.MapYOffset - 13 - 5);
  // "0": width 7, half 3.5 rounds to 4.
  EXPECT_EQ(p.labels[12].text, "0");
  EXPECT_EQ(p.labels[12].x, g.LonToX(0) - 4);
  // "90S": left of the frame and right of it, centred on the parallel (13 / 2 = 6.5 -> 6).
  const kg::MapLabel& s90 = p.labels[26];
  EXPECT_EQ(s90.text, "90S");
  EXPECT_EQ(s90.x, v.MapXOffset - 21 - 3);
  EXPECT_EQ(s90.y, g.LatToY(-90000000) - 6);
  EXPECT_EQ(p.labels[27].x, v.ImageWidth - v.MapXOffset + 3);
  EXPECT_EQ(p.labels[27].y, s90.y);
}

TEST(LabelPlan, WorldZeroTo360) {
  MapGeometry g = Laid(Box(90000000, -90000000, 0, 360000000, 1), 800, 500);
  const std::vector<std::string> want = {"0",   "30E",  "60E",  "90E", "120E", "150E", "180",
                                         "150W", "120W", "90W", "60W", "30W",  "0W"};
  std::vector<std::string> got = Texts(g.Labels(FixedMeasure{}, 13), false, 2);
  got.resize(want.size());
  EXPECT_EQ(got, want);
}

TEST(LabelPlan, NoMeridianGivesDegreeAndMinuteLabels) {
  FixedMeasure fm;
  MapGeometry g = Laid(Box(50400000, 50100000, 10200000, 10800000), 700, 500);
  const kg::MapValues& v = g.Values();
  ASSERT_EQ(v.FirstLonMin, 615);
  kg::LabelPlan p = g.Labels(fm, 13);
  // Longitude: "10°" once at the bottom, left of the first tick, then 15'…45'
  // below and above; latitude: "50°" once, then 6'…24' left and right.
  const std::vector<std::string> normal = {"10\xC2\xB0", "50\xC2\xB0"};
  EXPECT_EQ(Texts(p, false), normal);
  const std::vector<std::string> lonMin = {"15'", "20'", "25'", "30'", "35'", "40'", "45'"};
  const std::vector<std::string> latMin = {"6'", "8'", "10'", "12'", "14'", "16'", "18'", "20'", "22'", "24'"};
  std::vector<std::string> want;
  for (const auto& t : lonMin) want.insert(want.end(), {t, t});
  for (const auto& t : latMin) want.insert(want.end(), {t, t});
  EXPECT_EQ(Texts(p, true), want);

  const kg::MapLabel& deg = p.labels[0];
  // 3 characters (the degree sign is one) and " X'" of 3: 21 + 21.
  EXPECT_EQ(deg.x, g.MinLonToX(615) - 21 - 21);
  EXPECT_EQ(deg.y, v.ImageHeight - v.MapYOffset + 3);
  const kg::MapLabel& m15 = p.labels[1];
  EXPECT_EQ(m15.x, g.MinLonToX(615) - 8);  // 15 px / 2 = 7.5 -> 8
  EXPECT_EQ(m15.y, v.ImageHeight - v.MapYOffset + 3);
  EXPECT_EQ(p.labels[2].y, v.MapYOffset - 13 - 3);
  const kg::MapLabel& lat = p.labels[15];
  EXPECT_EQ(lat.text, "50\xC2\xB0");
  EXPECT_EQ(lat.y, g.MinLatToY(3006) - 6);
  EXPECT_EQ(lat.x, v.MapXOffset - 21 - 28 - 3);  // " 45'" is 4 characters
  const kg::MapLabel& m6 = p.labels[16];
  EXPECT_EQ(m6.text, "6'");
  EXPECT_EQ(m6.x, v.MapXOffset - 10 - 3);
  EXPECT_EQ(m6.y, g.MinLatToY(3006) - 6);
  EXPECT_EQ(p.labels[17].x, v.ImageWidth - v.MapXOffset + 3);
}

TEST(LabelPlan, MinutesPast180CountFromTheOtherSide) {
  // 180.2°…180.8° in a 0…360 view: the degree label reads 180°, the
  // minutes are counted from 360° (10815' gives 45').
  MapGeometry g = Laid(Box(50400000, 50100000, 180200000, 180800000, 1), 700, 500);
  std::vector<std::string> t = Texts(g.Labels(FixedMeasure{}, 13), true, 2);
  t.resize(7);
  const std::vector<std::string> want = {"45'", "40'", "35'", "30'", "25'", "20'", "15'"};
  EXPECT_EQ(t, want);
  EXPECT_EQ(Texts(g.Labels(FixedMeasure{}, 13), false)[0], "180\xC2\xB0");
  // 190.2°…190.8°: 190 is shown as 170°.
  MapGeometry h = Laid(Box(50400000, 50100000, 190200000, 190800000, 1), 700, 500);
  EXPECT_EQ(Texts(h.Labels(FixedMeasure{}, 13), false)[0], "170\xC2\xB0");
}

TEST(LabelPlan, EquatorAndSouth) {
  MapGeometry eq = Laid(Box(2000000, -2000000, 0, 8000000), 700, 500);
  ASSERT_EQ(eq.Values().LonDegStep, 2);
  ASSERT_EQ(eq.Values().LatDegStep, 1);
  EXPECT_EQ(Texts(eq.Labels(FixedMeasure{}, 13), false, 2),
            (std::vector<std::string>{"0", "2E", "4E", "6E", "8E", "2S", "1S", "0", "1N", "2N"}));
  // Minute ticks but no degree labels for minutes here: five parallels.
  EXPECT_TRUE(Texts(eq.Labels(FixedMeasure{}, 13), true).empty());
}

// ---- Degrees, minutes, hundredths ----------------------------------------

TEST(DMS, Table) {
  struct Case {
    std::int32_t value;
    std::int16_t d, m, h;
    std::int32_t back;
  } cases[] = {
      {12512345, 12, 30, 4444, 12512344},
      {-1500000, -1, -30, 0, -1500000},
      {0, 0, 0, 0, 0},
      {16665, 0, 0, 5999, 16664},     // 59.99"
      {16666, 0, 1, 0, 16667},        // 59.9976" rounds to 60.00": carried into the minutes
      {-16666, 0, -1, 0, -16667},
      {999999, 1, 0, 0, 1000000},     // 0° 59' 59.9964": carried twice
      {-999999, -1, 0, 0, -1000000},
      {59999999, 60, 0, 0, 60000000},
      {-179999999, -180, 0, 0, -180000000},
      {10500000, 10, 30, 0, 10500000},
      {359999999, 360, 0, 0, 360000000},
  };
  for (const auto& c : cases) {
    std::int16_t d = 99, m = 99, h = 99;
    kg::MicroDegToDMS(c.value, d, m, h);
    EXPECT_EQ(d, c.d) << c.value;
    EXPECT_EQ(m, c.m) << c.value;
    EXPECT_EQ(h, c.h) << c.value;
    std::int32_t back = 0;
    kg::DMSToMicroDeg(d, m, h, back);
    EXPECT_EQ(back, c.back) << c.value;
  }
  std::int32_t v = 0;
  kg::DMSToMicroDeg(0, 59, 6000, v);  // the uncarried form still converts
  EXPECT_EQ(v, 1000000);
  kg::DMSToMicroDeg(32767, 0, 0, v);  // beyond int32: saturated
  EXPECT_EQ(v, kMax32);
}

// A hundredth of a second is 2.78 µdeg, so splitting and joining again can
// move a value by up to half of that plus the rounding of the minutes to
// whole microdegrees: 2 µdeg at most (the spec's own example moves by 1).
// Joining and splitting again gives back every canonical triple exactly.
TEST(DMS, SweepRoundTripsAndKeepsRanges) {
  for (std::int32_t value = -2000000; value <= 2000000; value += 7) {
    std::int16_t d, m, h;
    kg::MicroDegToDMS(value, d, m, h);
    ASSERT_LT(std::abs(m), 60) << value;
    ASSERT_LT(std::abs(h), 6000) << value;
    // Every part carries the value's sign (or is zero).
    ASSERT_TRUE(value >= 0 ? (d >= 0 && m >= 0 && h >= 0) : (d <= 0 && m <= 0 && h <= 0)) << value;
    std::int32_t back;
    kg::DMSToMicroDeg(d, m, h, back);
    ASSERT_LE(std::abs(back - value), 2) << value;
  }
  for (int sign : {1, -1})
    for (int d = 0; d <= 2; ++d)
      for (int m = 0; m < 60; ++m)
        for (int h = 0; h < 6000; h += 7) {
          const auto sd = static_cast<std::int16_t>(sign * d), sm = static_cast<std::int16_t>(sign * m),
                     sh = static_cast<std::int16_t>(sign * h);
          std::int32_t v;
          kg::DMSToMicroDeg(sd, sm, sh, v);
          std::int16_t d2, m2, h2;
          kg::MicroDegToDMS(v, d2, m2, h2);
          ASSERT_EQ(d2, sd) << v;
          ASSERT_EQ(m2, sm) << v;
          ASSERT_EQ(h2, sh) << v;
        }
}

}  // namespace
