/*
 * Turns a latitude/longitude view in microdegrees into the pixel layout of a map image and into
 * lists of lines and labels to draw. Setup checks the view, fits its aspect into the area left
 * inside the margins, and stores in v_ the image and frame sizes, the scale, the full spans, the
 * graticule steps and the first and last lines. Graticule and Labels read only v_, through the
 * coordinate transforms, so their plans follow the last Setup that returned; when that area had no
 * room for a map, both plans come back empty. MicroDegToDMS and DMSToMicroDeg convert between
 * microdegrees and degrees, minutes and hundredths of a second, which carry the value's sign.
 */
#include "common/core/mapgeometry.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "common/core/exception.hpp"
#include "support/format.hpp"

namespace kg {

namespace {

constexpr std::int64_t kMicro = 1000000;
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();

// Narrows 64-bit layout arithmetic to int32 by clamping rather than wrapping.
std::int32_t Sat32(std::int64_t v) noexcept {
  return static_cast<std::int32_t>(std::clamp(v, kInt32Min, kInt32Max));
}

// Graticule steps: the last row whose condition holds gives the degree and
// minute steps. Row 0 always holds; row 1 asks a longitude span of 125 000
// but a latitude span of 120 000.
struct StepRow {
  // full is tested against the full span of the area and the other span against the view's own
  // span, both in microdegrees; deg is in degrees and min in minutes.
  std::int64_t full, lonSpan, latSpan;
  std::int32_t deg, min;
};
// GraticuleSteps tests every row and keeps the last that holds, so the rows must stay in rising
// order.
constexpr StepRow kStepRows[] = {
    {250000, 125000, 120000, 1, 2},          {500000, 250000, 250000, 1, 5},
    {1000000, 500000, 500000, 1, 10},        {2000000, 1000000, 1000000, 1, 15},
    {6000000, 3000000, 3000000, 2, 30},      {15000000, 10000000, 10000000, 5, 60},
    {30000000, 20000000, 20000000, 10, 120}, {45000000, 30000000, 30000000, 15, 300},
    {90000000, 60000000, 60000000, 30, 600},
};

// First and last whole-step degree lines and minute ticks between lo and hi
// (microdegrees), exactly in integers: 60 x degrees is compared as
// microdegrees x 60 against minutes x 1 000 000, so an edge on a whole
// minute keeps its tick. Division truncates toward zero.
void Lines(std::int32_t lo, std::int32_t hi, std::int32_t degStep, std::int32_t minStep, std::int32_t& firstDeg,
           std::int32_t& lastDeg, std::int32_t& firstMin, std::int32_t& lastMin) {
  // f is the first multiple of degStep at or above lo. Division truncates toward zero, so f moves
  // up a step only when it lands below lo: lo 2 500 000 gives 2, then 3; lo -2 500 000 gives -2,
  // which stays. When no line falls between lo and hi, firstDeg ends up greater than lastDeg, and
  // Labels tests for that.
  const std::int64_t ds = degStep * kMicro;
  std::int64_t f = lo / ds * degStep;
  if (f * kMicro < lo) f += degStep;
  std::int64_t l = hi / ds * degStep;
  if (l * kMicro > hi) l -= degStep;
  // With lo 2 500 000 and minStep 10: lo60 is 150 000 000 and ms is 10 000 000, so fm is 150
  // minutes. 150 x 1 000 000 equals lo60, so the 2°30' tick stays.
  const std::int64_t lo60 = 60 * std::int64_t{lo}, hi60 = 60 * std::int64_t{hi}, ms = minStep * kMicro;
  std::int64_t fm = lo60 / ms * minStep;
  if (lo60 > fm * kMicro) fm += minStep;
  std::int64_t lm = hi60 / ms * minStep;
  if (hi60 < lm * kMicro) lm -= minStep;
  firstDeg = Sat32(f);
  lastDeg = Sat32(l);
  firstMin = Sat32(fm);
  lastMin = Sat32(lm);
}

std::string Number(std::int64_t v) {
  std::string s;
  kx::append_cint(s, v);
  return s;
}

// Labels hold at most four characters.
std::string Cut4(std::string s) {
  if (s.size() > 4) s.resize(4);
  return s;
}

// d can come from a 0…360 view, so a value above 180 is labelled west as 360 - d: 200 gives
// "160W".
std::string MeridianText(std::int64_t d) {
  if (d == 0) return "0";
  if (d == 180 || d == -180) return "180";
  if (d < 0) return Cut4(Number(-d) + "W");
  if (d > 180) return Cut4(Number(360 - d) + "W");
  return Cut4(Number(d) + "E");
}

std::string ParallelText(std::int64_t d) {
  if (d == 0) return "0";
  if (d < 0) return Cut4(Number(-d) + "S");
  return Cut4(Number(d) + "N");
}

std::string MinuteText(std::int64_t k) { return Number(k) + "'"; }

// Halves a pixel width with ties to even: 7 gives 4, 5 gives 2.
std::int32_t Half(double v) { return RoundEven32(v / 2.0); }

}  // namespace

// Example: full 50 000 000 and a longitude span of 40 000 000 pass every row up to the 45 000 000
// row but fail the 90 000 000 row, so the steps are 15° and 300'. A full span of 250 000 or less
// leaves 1° and 1'.
void GraticuleSteps(std::int32_t full, std::int32_t span, bool longitude, std::int32_t& degStep,
                    std::int32_t& minStep) noexcept {
  degStep = 1;
  minStep = 1;
  for (const StepRow& r : kStepRows) {
    if (full > r.full && span >= (longitude ? r.lonSpan : r.latSpan)) {
      degStep = r.deg;
      minStep = r.min;
    }
  }
}

// Every check throws before anything is stored, and v_ is only assigned at the end, so a refused
// view leaves the previous layout in place.
void MapGeometry::Setup(const TLatLonLimits& view, int areaTop, int AvailWidth, int AvailHeight, int MapMargin) {
  const std::int64_t latSpan = std::int64_t{view.Top} - view.Bottom;
  const std::int64_t lonSpan = std::int64_t{view.Right} - view.Left;
  if (latSpan <= 0)
    throw MyException("View has no latitude extent: top " + Number(view.Top) + ", bottom " + Number(view.Bottom));
  if (lonSpan <= 0)
    throw MyException("View has no longitude extent: left " + Number(view.Left) + ", right " + Number(view.Right));
  if (latSpan > kInt32Max || lonSpan > kInt32Max)
    throw MyException("View is too large: top " + Number(view.Top) + ", bottom " + Number(view.Bottom) + ", left " +
                      Number(view.Left) + ", right " + Number(view.Right));
  if (MapMargin < 0) throw MyException("Map margin is negative: " + Number(MapMargin));

  MapValues n;
  n.View = view;
  n.MapMargin = MapMargin;
  n.MapXOffset = n.MapYOffset = MapMargin;
  n.LatSpan = static_cast<std::int32_t>(latSpan);
  n.LonSpan = static_cast<std::int32_t>(lonSpan);
  const double viewAspect = static_cast<double>(lonSpan) / static_cast<double>(latSpan);

  // HasMap needs at least one pixel of width and of height inside both margins.
  const std::int64_t m2 = 2 * std::int64_t{MapMargin};
  std::int64_t availW = AvailWidth, availH = AvailHeight;
  n.HasMap = availW - m2 >= 1 && availH - m2 >= 1;
  // Without room for a map the values are computed for a 1-pixel inner area,
  // so they stay finite and the transforms never divide by zero.
  availW = std::max(availW, m2 + 1);
  availH = std::max(availH, m2 + 1);
  const std::int64_t innerW = availW - m2, innerH = availH - m2;
  const double areaAspect = static_cast<double>(innerW) / static_cast<double>(innerH);

  std::int64_t imgLeft, imgTop, imgW, imgH, frameW, frameH;
  // The view's aspect is fitted into the inner area. Example: a view 20° by 10° (aspect 2) in 800
  // x 500 with margin 50 has an inner area of 700 x 400 (aspect 1.75). It takes this branch: frame
  // 700 x 350, image 800 x 450 placed 25 below areaTop.
  if (viewAspect > areaAspect) {
    // The view is wider than the area: full width, height to the aspect.
    frameW = innerW;
    frameH = std::max<std::int64_t>(1, RoundEven32(areaAspect / viewAspect * static_cast<double>(innerH)));
    imgLeft = 0;
    imgW = availW;
    imgH = frameH + m2;
    imgTop = areaTop + static_cast<std::int64_t>(RoundEven((static_cast<double>(availH - imgH)) / 2.0));
    n.FullLonSpan = n.LonSpan;
    // The area's full latitude span scales the view's span by innerH over frameH: 400 / 350 x 10
    // 000 000 rounds to 11 428 571.
    n.FullLatSpan = RoundEven32(static_cast<double>(innerH) / static_cast<double>(frameH) * static_cast<double>(latSpan));
    // MapScale is pixels per microdegree, taken along whichever axis fills the area.
    n.MapScale = static_cast<double>(frameW) / static_cast<double>(lonSpan);
  } else {
    frameH = innerH;
    frameW = std::max<std::int64_t>(1, RoundEven32(viewAspect / areaAspect * static_cast<double>(innerW)));
    imgTop = areaTop;
    imgH = availH;
    imgW = frameW + m2;
    imgLeft = static_cast<std::int64_t>(RoundEven((static_cast<double>(availW - imgW)) / 2.0));
    n.FullLatSpan = n.LatSpan;
    n.FullLonSpan = RoundEven32(static_cast<double>(innerW) / static_cast<double>(frameW) * static_cast<double>(lonSpan));
    n.MapScale = static_cast<double>(frameH) / static_cast<double>(latSpan);
  }
  n.ImageLeft = Sat32(imgLeft);
  n.ImageTop = Sat32(imgTop);
  n.ImageWidth = Sat32(imgW);
  n.ImageHeight = Sat32(imgH);
  n.FrameWidth = Sat32(frameW);
  n.FrameHeight = Sat32(frameH);

  n.ViewTopDeg = view.Top / 1000000.0;
  n.ViewBottomDeg = view.Bottom / 1000000.0;
  n.ViewLeftDeg = view.Left / 1000000.0;
  n.ViewRightDeg = view.Right / 1000000.0;

  // The steps depend on how much of the globe the whole area would show (full span) as well as on
  // the view's own span.
  GraticuleSteps(n.FullLonSpan, n.LonSpan, true, n.LonDegStep, n.LonMinStep);
  GraticuleSteps(n.FullLatSpan, n.LatSpan, false, n.LatDegStep, n.LatMinStep);
  Lines(view.Left, view.Right, n.LonDegStep, n.LonMinStep, n.FirstLonDeg, n.LastLonDeg, n.FirstLonMin, n.LastLonMin);
  Lines(view.Bottom, view.Top, n.LatDegStep, n.LatMinStep, n.FirstLatDeg, n.LastLatDeg, n.FirstLatMin, n.LastLatMin);

  v_ = n;
}

// Segments come in this order: meridians, their minute ticks at both edges, parallels, their
// ticks, then the four frame sides. Ticks are 6 pixels long.
GraticulePlan MapGeometry::Graticule() const {
  GraticulePlan p;
  if (!v_.HasMap) return p;
  const MapValues& v = v_;
  const std::int32_t yb = LatToY(v.View.Bottom), yt = LatToY(v.View.Top);
  const std::int32_t xl = LonToX(v.View.Left), xr = LonToX(v.View.Right);
  auto seg = [&p](std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, MapPen pen) {
    p.segments.push_back({{x1, y1}, {x2, y2}, pen});
  };
  // Counting in 64 bits lets d pass LastLonDeg without overflowing, and Sat32 keeps d x 1 000 000
  // in range.
  for (std::int64_t d = v.FirstLonDeg; d <= v.LastLonDeg; d += v.LonDegStep) {
    const std::int32_t x = LonToX(Sat32(d * kMicro));
    seg(x, yb, x, yt, kGraticulePen);
  }
  for (std::int64_t m = v.FirstLonMin; m <= v.LastLonMin; m += v.LonMinStep) {
    const std::int32_t x = MinLonToX(static_cast<std::int32_t>(m));
    seg(x, yb, x, yb - 6, kGraticulePen);
    seg(x, yt, x, yt + 6, kGraticulePen);
  }
  for (std::int64_t d = v.FirstLatDeg; d <= v.LastLatDeg; d += v.LatDegStep) {
    const std::int32_t y = LatToY(Sat32(d * kMicro));
    seg(xl, y, xr, y, kGraticulePen);
  }
  for (std::int64_t m = v.FirstLatMin; m <= v.LastLatMin; m += v.LatMinStep) {
    const std::int32_t y = MinLatToY(static_cast<std::int32_t>(m));
    seg(xl, y, xl + 6, y, kGraticulePen);
    seg(xr, y, xr - 6, y, kGraticulePen);
  }
  seg(xl, yt, xr, yt, kFramePen);
  seg(xr, yt, xr, yb, kFramePen);
  seg(xr, yb, xl, yb, kFramePen);
  seg(xl, yb, xl, yt, kFramePen);
  return p;
}

// Meridian labels are centred on their line, and parallel labels on their line's height. Each
// label appears on both opposite sides of the frame, 5 or 3 pixels from it; the smaller flag marks
// the minute labels.
LabelPlan MapGeometry::Labels(const TextMeasure& measure, int LabelTextHeight) const {
  LabelPlan p;
  if (!v_.HasMap) return p;
  const MapValues& v = v_;
  auto put = [&p](std::string text, std::int64_t x, std::int64_t y, bool smaller) {
    p.labels.push_back({std::move(text), Sat32(x), Sat32(y), smaller});
  };
  const std::int64_t below = std::int64_t{v.ImageHeight} - v.MapYOffset;
  const std::int64_t rightOf = std::int64_t{v.ImageWidth} - v.MapXOffset;

  // Meridian labels, below and above the frame.
  for (std::int64_t d = v.FirstLonDeg; d <= v.LastLonDeg; d += v.LonDegStep) {
    std::string t = MeridianText(d);
    const std::int64_t x = std::int64_t{LonToX(Sat32(d * kMicro))} - Half(measure.Width(t, false));
    put(t, x, below + 5, false);
    put(std::move(t), x, std::int64_t{v.MapYOffset} - LabelTextHeight - 5, false);
  }
  // Minute labels when at most two meridians show.
  if (v.LonDegStep == 1 && std::int64_t{v.LastLonDeg} - v.FirstLonDeg <= 1) {
    const std::int64_t h = measure.Height("999", false);
    // With no whole degree line in view, one degree label is put left of the first minute tick, so
    // the minutes that follow can be read.
    if (v.LastLonDeg < v.FirstLonDeg) {
      const std::int64_t g = std::llabs(std::int64_t{v.FirstLonMin} / 60);
      std::string t = Number(g > 180 ? 360 - g : g).append(kDegreeSign);
      const std::int64_t x = std::int64_t{MinLonToX(v.FirstLonMin)} - measure.Width(t, false) - measure.Width(" X'", false);
      put(std::move(t), x, below + 3, false);
    }
    for (std::int64_t m = v.FirstLonMin; m <= v.LastLonMin; m += v.LonMinStep) {
      // k is the minute past the whole degree; 0 is skipped because a meridian label already marks
      // that line.
      const std::int64_t k = m / 60.0 > 180.0 ? std::llabs((m - 21600) % 60) : std::llabs(m % 60);
      if (k == 0) continue;
      std::string t = MinuteText(k);
      const std::int64_t x = std::int64_t{MinLonToX(static_cast<std::int32_t>(m))} - Half(measure.Width(t, true));
      put(t, x, below + 3, true);
      put(std::move(t), x, std::int64_t{v.MapYOffset} - h - 3, true);
    }
  }
  // Parallel labels, left and right of the frame.
  for (std::int64_t d = v.FirstLatDeg; d <= v.LastLatDeg; d += v.LatDegStep) {
    std::string t = ParallelText(d);
    const std::int64_t y = std::int64_t{LatToY(Sat32(d * kMicro))} - Half(LabelTextHeight);
    const std::int64_t w = measure.Width(t, false);
    put(t, std::int64_t{v.MapXOffset} - w - 3, y, false);
    put(std::move(t), rightOf + 3, y, false);
  }
  if (v.LatDegStep == 1 && std::int64_t{v.LastLatDeg} - v.FirstLatDeg <= 1) {
    const std::int32_t h = measure.Height("999", false);
    // Same case as for longitudes: with no parallel in view, the degree is labelled beside the
    // first minute tick.
    if (v.LastLatDeg < v.FirstLatDeg) {
      const std::int64_t g = std::llabs(std::int64_t{v.FirstLatMin} / 60);
      std::string t = Number(g).append(kDegreeSign);
      const std::int64_t y = std::int64_t{MinLatToY(v.FirstLatMin)} - Half(h);
      const std::int64_t x = std::int64_t{v.MapXOffset} - measure.Width(t, false) - measure.Width(" 45'", false) - 3;
      put(std::move(t), x, y, false);
    }
    for (std::int64_t m = v.FirstLatMin; m <= v.LastLatMin; m += v.LatMinStep) {
      const std::int64_t k = std::llabs(m % 60);
      if (k == 0) continue;
      std::string t = MinuteText(k);
      const std::int64_t y = std::int64_t{MinLatToY(static_cast<std::int32_t>(m))} - Half(h);
      put(t, std::int64_t{v.MapXOffset} - measure.Width(t, true) - 3, y, true);
      put(std::move(t), rightOf + 3, y, true);
    }
  }
  return p;
}

// Degrees and minutes truncate toward zero, so every part carries the value's sign. Example: -1
// 500 000 gives -1°, -30', 0. With 1 999 999: r 999 999, m 59, r2 16 666, h rounds 5 999.76 to 6
// 000, and the carries make it 2°00'00.00".
void MicroDegToDMS(std::int32_t value, std::int16_t& degrees, std::int16_t& minutes, std::int16_t& hundredths) noexcept {
  const std::int64_t v = value;
  std::int64_t d = v / kMicro;
  const std::int64_t r = v - d * kMicro;
  // One minute is 1 000 000 / 60 microdegrees, so r x 6 / 100 000 gives whole minutes.
  std::int64_t m = r * 6 / 100000;
  const double r2 = static_cast<double>(r) - RoundEven(static_cast<double>(m) * 100000.0 / 6.0);
  // 0.36 turns microdegrees into hundredths of a second (3 600 x 100 / 1 000 000).
  std::int64_t h = static_cast<std::int64_t>(RoundEven(r2 * 0.36));
  // A residue of 59.995" or more rounds to 60.00": carry it into the minutes,
  // and 60' into the degrees, away from zero as the value's sign says.
  const std::int64_t sign = v < 0 ? -1 : 1;
  if (h == 6000 * sign) {
    h = 0;
    m += sign;
  }
  if (m == 60 * sign) {
    m = 0;
    d += sign;
  }
  degrees = static_cast<std::int16_t>(d);
  minutes = static_cast<std::int16_t>(m);
  hundredths = static_cast<std::int16_t>(h);
}

void DMSToMicroDeg(std::int16_t degrees, std::int16_t minutes, std::int16_t hundredths, std::int32_t& value) noexcept {
  // A minute is 100 000 / 6 microdegrees and a hundredth of a second 100 / 36. The sum is rounded
  // to even before the degrees are added, and the total is truncated to int32, so minutes and
  // hundredths must carry the degrees' sign: 1°30' gives 1 500 000.
  const double frac = RoundEven(minutes * 100000.0 / 6.0 + hundredths * 100.0 / 36.0);
  value = Trunc32(static_cast<double>(degrees) * 1000000.0 + frac);
}

}  // namespace kg
