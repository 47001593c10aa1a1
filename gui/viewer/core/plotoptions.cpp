/*
 * Holds the colour-class settings of the plot options dialog and keeps them consistent: the
 * plotted value range, the interval, start, end and class count, the split, hue, saturation,
 * luminance and colour style. SetPlotDefaults or SetContours derive interval, start, end and count
 * from OptPlotMin and OptPlotMax through DefaultInterval and ContourSteps. Each spin, scroll, edit
 * and radio handler then checks or clamps its value, updates the fields that depend on it and
 * rebuilds the colour bar with update_colorbar, which fills OptColors and the bar's rectangles and
 * labels. Handlers return an OptionsEffect of beeps, error texts and the ok flag for the caller to
 * act on.
 */
#include "viewer/core/plotoptions.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/core/exception.hpp"
#include "common/core/rounding.hpp"

namespace kv {

// The eleven fixed colours of the Basic style; update_colorbar takes one per class, so class i
// gets entry i, capped at entry 10.
const std::array<kg::TColor, 11> BasicColors = {0x0000FF, 0x000080, 0x008080, 0x008000, 0x808000, 0xFF0000,
                                                0x800000, 0xFF00FF, 0x800080, 0x808080, 0x000000};

const char* StyleName(ColorStyle s) noexcept {
  switch (s) {
    case ColorStyle::Basic: return "radioBasic";
    case ColorStyle::Blue: return "radioBlue";
    case ColorStyle::AllColor: return "radioAllColor";
    case ColorStyle::LandSea: return "radioLandSea";
    default: return "";
  }
}

// Inverse of StyleName; any other name gives ColorStyle::None, which SetPlotDefaults treats as
// "keep the checked style".
ColorStyle StyleFromName(std::string_view name) noexcept {
  if (name == "radioBasic") return ColorStyle::Basic;
  if (name == "radioBlue") return ColorStyle::Blue;
  if (name == "radioAllColor") return ColorStyle::AllColor;
  if (name == "radioLandSea") return ColorStyle::LandSea;
  return ColorStyle::None;
}

namespace {
// Packs red into the low byte, green into the next and blue into the third, each masked to 8 bits.
kg::TColor Rgb(int r, int g, int b) noexcept {
  return static_cast<kg::TColor>(r & 255) | static_cast<kg::TColor>(g & 255) << 8 |
         static_cast<kg::TColor>(b & 255) << 16;
}
// Maps a 0..1 fraction to 0..255; 255.999 lets 1.0 reach 255 under truncation, and 0.5 gives 127.
int Comp(double c) noexcept { return std::clamp(kg::Trunc32(255.999 * c), 0, 255); }
}  // namespace

// Hue in degrees, saturation and value in percent, by the six-sector HSV formula; zero saturation
// gives the grey of the value. Example hue 90 at 100/100: h = 1.5, sector 1, f = 0.5, so r = q =
// 0.5 → 127, g = 255, b = 0.
kg::TColor HSVToColor(int hue, int saturation, int value) noexcept {
  const double s = saturation / 100.0, v = value / 100.0;
  if (s == 0) {
    const int c = Comp(v);
    return Rgb(c, c, c);
  }
  const double h = hue / 60.0;
  const int i = kg::Trunc32(h);
  const double f = h - i;
  const double p = (1 - s) * v, q = (1 - s * f) * v, t = (1 - (1 - f) * s) * v;
  double r, g, b;
  // The double modulo keeps the sector in 0..5 for negative hues or hues of 360 and above; hue 360
  // gives i = 6, sector 0.
  switch (((i % 6) + 6) % 6) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
  }
  return Rgb(Comp(r), Comp(g), Comp(b));
}

// Below 180 green falls with full blue, from 255 at k = 0; from 180 blue alone falls to 0 at 360.
// Example k = 90: 90/180 × 255 = 127.5, rounded half-even to 128.
kg::TColor BlueShade(int k) noexcept {
  if (k < 180) return Rgb(0, std::clamp(kg::RoundEven32((180 - k) / 180.0 * 255), 0, 255), 255);
  return Rgb(0, 0, std::clamp(kg::RoundEven32((360 - k) / 180.0 * 255), 0, 255));
}

// The span is taken in 64 bits, so max − min cannot overflow, and is divided by 4 or 3 for the
// multi-colour styles before the threshold table. Example Blue with range 0..300: span 100 → 15.
std::int32_t DefaultInterval(std::int32_t minValue, std::int32_t maxValue, std::string_view styleName) noexcept {
  std::int64_t span = std::int64_t{maxValue} - minValue;
  if (styleName == "radioLandSea") span /= 4;
  else if (styleName == "radioBlue" || styleName == "radioAllColor") span /= 3;
  if (span < 18) return 1;
  if (span < 40) return 2;
  if (span < 75) return 5;
  if (span < 100) return 10;
  if (span < 225) return 15;
  if (span < 250) return 20;
  if (span < 500) return 25;
  if (span < 2000) return 100;
  if (span < 2500) return 200;
  if (span < 3000) return 250;
  return 500;
}

// Snaps to the step set 1, 2, 5, 10, 15, 20, 25, 50, 100, 200, 250, 500: upward to the next step
// when v rises above current, else down to the step at or below v. Example from 10: 11 → 15, 9 →
// 5. Each step snaps to itself.
std::int32_t SnapInterval(std::int32_t v, std::int32_t current) noexcept {
  if (v > current) {
    if (v >= 251) return 500;
    if (v >= 201) return 250;
    if (v >= 101) return 200;
    if (v >= 51) return 100;
    if (v >= 26) return 50;
    if (v >= 21) return 25;
    if (v >= 16) return 20;
    if (v >= 11) return 15;
    if (v >= 6) return 10;
    if (v >= 3) return 5;
    if (v == 2) return 2;
    return 1;
  }
  if (v >= 500) return 500;
  if (v >= 250) return 250;
  if (v >= 200) return 200;
  if (v >= 100) return 100;
  if (v >= 50) return 50;
  if (v >= 25) return 25;
  if (v >= 20) return 20;
  if (v >= 15) return 15;
  if (v >= 10) return 10;
  if (v >= 5) return 5;
  if (v >= 2) return 2;
  return 1;
}

// Integer division truncates toward zero, so a negative non-multiple needs one more step down:
// (−7, 5) → −10. step must not be 0.
std::int64_t FloorMultiple(std::int64_t v, std::int64_t step) noexcept {
  std::int64_t q = v / step;
  if (v % step != 0 && v < 0) --q;
  return q * step;
}

// Mirror of FloorMultiple: (7, 5) → 10, (−7, 5) → −5.
std::int64_t CeilMultiple(std::int64_t v, std::int64_t step) noexcept {
  std::int64_t q = v / step;
  if (v % step != 0 && v > 0) ++q;
  return q * step;
}

// Kind 1 keeps the current name; kinds outside 1..8 give an empty name.
std::string UnitsName(std::uint8_t kind, const std::string& current) {
  switch (kind) {
    case 1: return current;
    case 2: return "meters";
    case 3: return "feet";
    case 4: return "fathoms";
    case 5: return "gammas";
    case 6: return "mgals";
    case 7: return "points";
    case 8: return "cells";
    default: return {};
  }
}

namespace {
std::int32_t Clamp32(std::int64_t v) noexcept {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}
// Limits a value to what the start, end and split spin edits accept, ±kRangeSpinLimit.
std::int32_t ClampRange(std::int64_t v) noexcept {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, -kRangeSpinLimit, kRangeSpinLimit));
}
}  // namespace

PlotOptionsModel::PlotOptionsModel() { OptColors.fill(0); }

// Throws before any label changes when no units kind is set, so SetPlotDefaults and SetContours
// stop there too.
void PlotOptionsModel::UnitsAndLabels() {
  if (OptUnitsKind == 0) throw kg::MyException("Plot Options: No Data Units Type!");
  OptUnitsName = UnitsName(OptUnitsKind, OptUnitsName);
  LabelMinValue = "Min Value: " + std::to_string(OptPlotMin);
  LabelMaxValue = "Max Value: " + std::to_string(OptPlotMax) + " " + OptUnitsName;
  LabelContour = OptUnitsName;
  LabelStartContour = OptUnitsName + " to";
  LabelEndContour = OptUnitsName;
  LegendUnits = OptUnitsName;
}

void PlotOptionsModel::ShowPlotRange(std::int32_t smallest, std::int32_t largest) {
  OptPlotMin = smallest;
  OptPlotMax = largest;
  LabelMinValue = "Min Value: " + std::to_string(smallest);
  LabelMaxValue = "Max Value: " + std::to_string(largest) + " " + OptUnitsName;
}

// Steps 4 to 6 of the set-up: interval, start, end and class count, at least
// one class and at most 160.
void PlotOptionsModel::ContourSteps(OptionsEffect&) {
  const std::int32_t interval = DefaultInterval(OptPlotMin, OptPlotMax, OptStyleName);
  OptInterval = interval;
  SpinContour = interval;
  SpinStep = interval;
  const std::int64_t start = FloorMultiple(OptPlotMin, interval);
  std::int64_t end;
  std::int64_t n;
  if (Checked == ColorStyle::Basic) {
    n = 11;
    end = start + 11 * std::int64_t{interval};
  } else {
    // For every style but Basic, end is max truncated to a multiple, raised by one interval when
    // max lies above it or start is not below it. Example range 3..47, interval 5: start 0, end 45
    // → 50, 10 classes; the count is then held within 1..kMaxClasses.
    end = (std::int64_t{OptPlotMax} / interval) * interval;
    if (OptPlotMax > end || start >= end) end += interval;
    if (end <= start) end = start + interval;
    n = (end - start) / interval;
    if (n > kMaxClasses) {
      n = kMaxClasses;
      end = start + std::int64_t{kMaxClasses} * interval;
    }
    if (n < 1) {
      n = 1;
      end = start + interval;
    }
  }
  // The Opt fields keep the full int32 value while the spins are further limited, so a spin can
  // show less than its field.
  OptStart = Clamp32(start);
  OptEnd = Clamp32(end);
  OptNumColors = static_cast<std::int32_t>(n);
  SpinStart = ClampRange(OptStart);
  SpinEnd = ClampRange(OptEnd);
}

OptionsEffect PlotOptionsModel::SetPlotDefaults() {
  OptionsEffect fx;
  UnitsAndLabels();
  // Features start checked only when they are enabled and the stored default asks for them.
  FeaturesChecked = FeaturesEnabled && OptFeaturesDefault;
  const ColorStyle want = StyleFromName(OptStyleName);
  // The bar redraws before step 9 are skipped: only the state after it counts.
  if (want != ColorStyle::None && want != Checked) CheckStyle(want);
  // Interval, start, end and count come from the style chosen just above, since Basic fixes 11
  // classes.
  ContourSteps(fx);
  OptSplit = 0;
  SpinSplit = 0;
  PixIndex = 0;
  // Re-applies the style's own settings, resetting its hue, saturation and luminance, or Basic's
  // end. LandSea is left out, so a LandSea style that was already checked keeps its hues.
  if (Checked == ColorStyle::Basic || Checked == ColorStyle::Blue || Checked == ColorStyle::AllColor)
    radioStyleClick(Checked);
  fx.Merge(update_colorbar());
  return fx;
}

// Like SetPlotDefaults but keeps the style, split, hues and point style, recomputing only the
// contour steps and the bar.
OptionsEffect PlotOptionsModel::SetContours() {
  OptionsEffect fx;
  UnitsAndLabels();
  ContourSteps(fx);
  fx.Merge(update_colorbar());
  return fx;
}

void PlotOptionsModel::SetHueSatLum(int startHue, int endHue, int saturation, int luminance) {
  OptStartHue = startHue;
  OptEndHue = endHue;
  OptSaturation = saturation;
  OptLuminance = luminance;
  StartHueText = std::to_string(startHue);
  EndHueText = std::to_string(endHue);
  SatText = std::to_string(saturation);
  LumText = std::to_string(luminance);
}

// Fails with an error, and leaves the bar as it was, when the count or interval cannot make
// classes.
OptionsEffect PlotOptionsModel::update_colorbar() {
  OptionsEffect fx;
  const int N = OptNumColors;
  if (N < 1 || N > kMaxClasses || OptInterval < 1) {
    fx.errors.push_back("update_colorbar: No colour classes");
    return fx;
  }
  const int TH = TextHeight;
  ColorBarLayout bar;
  bar.width = BarWidth;
  bar.height = BarHeight;
  bar.textHeight = TH;
  // Integer division: the bar height less two text heights is shared evenly, and the rest stays
  // empty at the bottom.
  const int step = (BarHeight - 2 * TH) / N;
  const int range = OptEndHue - OptStartHue;
  // LandSea classes from the top down to the split use HSV hues, the rest blue shades. Example end
  // 100, split 0, interval 10, 20 classes: splitIndex 10, and classes 10..19 get BlueShade(36 × (i
  // − 10)). Each division runs only in the branch whose test keeps its divisor nonzero.
  const std::int64_t splitIndex = (std::int64_t{OptEnd} - OptSplit) / OptInterval;
  const ColorStyle style = Checked;
  for (int i = 0; i < N; ++i) {
    kg::TColor c;
    switch (style) {
      case ColorStyle::Basic: c = BasicColors[static_cast<std::size_t>(std::min(i, 10))]; break;
      case ColorStyle::Blue: c = BlueShade(OptStartHue + (range / N) * i); break;
      case ColorStyle::LandSea:
        if (i < splitIndex)
          c = HSVToColor(OptStartHue + static_cast<int>(range / splitIndex) * i, OptSaturation, OptLuminance);
        else
          c = BlueShade(static_cast<int>((360 / (N - splitIndex)) * (i - splitIndex)));
        break;
      default: c = HSVToColor(OptStartHue + (range / N) * i, OptSaturation, OptLuminance); break;
    }
    // Class i is drawn i steps from the top but stored at N−1−i, so the top rectangle shows the
    // highest class; entry N is black.
    OptColors[static_cast<std::size_t>(N - 1 - i)] = c;
    bar.rects.push_back({i * step + TH, (i + 1) * step + TH, c});
  }
  OptColors[static_cast<std::size_t>(N)] = kg::clBlack;
  // Boundary labels thin out every 20 classes: with 45 classes only values that are multiples of 3
  // × interval are labelled.
  const std::int64_t labelStep = std::int64_t{N / 20 + 1} * OptInterval;
  const int first = OptPlotMax > OptEnd ? N - 1 : N;
  const int last = OptPlotMin < OptStart ? 1 : 0;
  // k counts boundaries down from the top: k = 0 is OptEnd and k = N is OptEnd − N × interval.
  // first and last drop the k = N label when data lie above OptEnd, and the k = 0 label when data
  // lie below OptStart.
  for (int k = first; k >= last; --k) {
    const std::int64_t value = std::int64_t{OptEnd} - std::int64_t{OptInterval} * k;
    if (value % labelStep != 0) continue;
    const int y = step * k + TH - 1;
    bar.labels.push_back({y, std::to_string(value), 62, y - kg::RoundEven32(TH / 2.0)});
  }
  Bar = std::move(bar);
  return fx;
}

// Does nothing when the style is already checked, so its hue settings are not reset.
OptionsEffect PlotOptionsModel::CheckStyle(ColorStyle s) {
  if (s == Checked) return {};
  Checked = s;
  return radioStyleClick(s);
}

OptionsEffect PlotOptionsModel::radioStyleClick(ColorStyle s) {
  OptionsEffect fx;
  switch (s) {
    case ColorStyle::Basic:
      SplitVisible = false;
      HueEnabled = SatLumEnabled = false;
      // Basic always has 11 classes, so the end follows from start and interval.
      OptNumColors = 11;
      OptEnd = Clamp32(std::int64_t{OptStart} + 11 * std::int64_t{OptInterval});
      SpinEnd = ClampRange(OptEnd);
      break;
    case ColorStyle::LandSea:
      HueEnabled = SatLumEnabled = true;
      SplitVisible = true;
      SetHueSatLum(0, 175, 75, 75);
      break;
    case ColorStyle::Blue:
      HueEnabled = true;
      SatLumEnabled = false;
      SplitVisible = false;
      SetHueSatLum(0, 360, 75, 75);
      break;
    case ColorStyle::AllColor:
      HueEnabled = SatLumEnabled = true;
      SplitVisible = false;
      SetHueSatLum(0, 300, 75, 75);
      break;
    default: return fx;
  }
  if (OptNumColors != 0) fx.Merge(update_colorbar());
  return fx;
}

// After a rejected interval the spins return to OptInterval. When that is 2 and the spin shows 1,
// the interval is set again to 2 through spineditContourChanged, so start, end and the bar are
// recomputed.
void PlotOptionsModel::RecoverInterval(OptionsEffect& fx) {
  if (OptInterval == 2 && SpinContour == 1) {
    SpinContour = 2;
    fx.Merge(spineditContourChanged(2));
  } else {
    SpinContour = OptInterval;
    SpinStep = OptInterval;
  }
}

OptionsEffect PlotOptionsModel::spineditContourChanged(std::int32_t value) {
  OptionsEffect fx;
  if (OptNumColors == 0) return fx;
  value = std::clamp(value, 1, 500);
  SpinContour = value;
  // The snapped value is a fixed point of SnapInterval, so the recursive call goes one level only.
  // Example from 10 to 11: snapped to 15; range 0..100 then gives end 105 and 7 classes.
  const std::int32_t snapped = SnapInterval(value, OptInterval);
  if (snapped != value) {
    SpinContour = snapped;
    return spineditContourChanged(snapped);
  }
  const std::int64_t step = value;
  const std::int64_t ns = FloorMultiple(OptStart, step);
  const std::int64_t ne = Checked == ColorStyle::Basic ? ns + 11 * step : CeilMultiple(OptEnd, step);
  const std::int64_t classes = (ne - ns) / step;
  if (classes > kMaxClasses || classes < 1) {
    fx.beeps++;
    fx.errors.push_back(std::string("Contour Interval: ") + "\n" +
                        (classes < 1 ? "Stop! No contours for this combination"
                                     : "Stop! Too many contours required for this combination"));
    RecoverInterval(fx);
    return fx;
  }
  OptNumColors = static_cast<std::int32_t>(classes);
  OptInterval = value;
  OptStart = Clamp32(ns);
  OptEnd = Clamp32(ne);
  SpinStart = ClampRange(OptStart);
  SpinEnd = ClampRange(OptEnd);
  SpinStep = value;
  // The split moves toward zero to a multiple of the new interval.
  OptSplit = static_cast<std::int32_t>((std::int64_t{OptSplit} / step) * step);
  SpinSplit = ClampRange(OptSplit);
  fx.Merge(update_colorbar());
  return fx;
}

OptionsEffect PlotOptionsModel::spineditStartContourChanged(std::int32_t value) {
  OptionsEffect fx;
  value = ClampRange(value);
  SpinStart = value;
  if (value == OptStart || OptInterval < 1) return fx;
  // Truncating division, so a start that is not a multiple of the interval still counts only whole
  // classes. Basic skips the test, and its end follows the start instead.
  const std::int64_t n = (std::int64_t{OptEnd} - value) / OptInterval;
  if (Checked != ColorStyle::Basic && (n > kMaxClasses || n < 1)) {
    SpinStart = ClampRange(OptStart);
    fx.beeps++;
    return fx;
  }
  OptStart = value;
  if (Checked == ColorStyle::Basic) {
    OptEnd = Clamp32(std::int64_t{OptStart} + 11 * std::int64_t{OptInterval});
    SpinEnd = ClampRange(OptEnd);
  } else {
    OptNumColors = static_cast<std::int32_t>(n);
  }
  fx.Merge(update_colorbar());
  return fx;
}

OptionsEffect PlotOptionsModel::spineditEndContourChanged(std::int32_t value) {
  OptionsEffect fx;
  value = ClampRange(value);
  SpinEnd = value;
  if (value == OptEnd || OptInterval < 1) return fx;
  // Mirror of the start change: Basic moves its start to keep 11 classes; other styles recount and
  // refuse counts outside 1..kMaxClasses.
  const std::int64_t n = (std::int64_t{value} - OptStart) / OptInterval;
  if (Checked != ColorStyle::Basic && (n > kMaxClasses || n < 1)) {
    SpinEnd = ClampRange(OptEnd);
    fx.beeps++;
    return fx;
  }
  OptEnd = value;
  if (Checked == ColorStyle::Basic) {
    OptStart = Clamp32(std::int64_t{OptEnd} - 11 * std::int64_t{OptInterval});
    SpinStart = ClampRange(OptStart);
  } else {
    OptNumColors = static_cast<std::int32_t>(n);
  }
  fx.Merge(update_colorbar());
  return fx;
}

OptionsEffect PlotOptionsModel::spineditSplitContourChanged(std::int32_t value) {
  OptionsEffect fx;
  value = ClampRange(value);
  SpinSplit = value;
  if (value == OptSplit) return fx;
  OptSplit = value;
  if (OptNumColors != 0) fx.Merge(update_colorbar());
  return fx;
}

OptionsEffect PlotOptionsModel::hsbStartHueScroll(int pos) {
  OptionsEffect fx;
  pos = std::clamp(pos, 0, 360);
  // Keeps the start hue at least one degree below the end hue, beeping when it has to move it.
  if (pos >= OptEndHue) {
    pos = OptEndHue - 1;
    fx.beeps++;
  }
  OptStartHue = pos;
  StartHueText = std::to_string(pos);
  if (OptNumColors != 0) fx.Merge(update_colorbar());
  return fx;
}

OptionsEffect PlotOptionsModel::hsbEndHueScroll(int pos) {
  OptionsEffect fx;
  pos = std::clamp(pos, 0, 360);
  if (pos <= OptStartHue) {
    pos = OptStartHue + 1;
    fx.beeps++;
  }
  OptEndHue = pos;
  EndHueText = std::to_string(pos);
  if (OptNumColors != 0) fx.Merge(update_colorbar());
  return fx;
}

OptionsEffect PlotOptionsModel::hsbSatScroll(int pos) {
  OptionsEffect fx;
  OptSaturation = std::clamp(pos, 0, 100);
  SatText = std::to_string(OptSaturation);
  if (OptNumColors != 0) fx.Merge(update_colorbar());
  return fx;
}

OptionsEffect PlotOptionsModel::hsbLumScroll(int pos) {
  OptionsEffect fx;
  OptLuminance = std::clamp(pos, 0, 100);
  LumText = std::to_string(OptLuminance);
  if (OptNumColors != 0) fx.Merge(update_colorbar());
  return fx;
}

namespace {
// An edit's number: empty or one blank counts as 0; false when not a number.
bool EditNumber(const std::string& text, int& v) {
  if (text.empty() || text == " ") {
    v = 0;
    return true;
  }
  // Takes only the whole text as a number: an optional leading minus, no plus and no spaces, so
  // "12a" and " 5" are refused.
  const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  return ec == std::errc() && p == text.data() + text.size();
}
}  // namespace

OptionsEffect PlotOptionsModel::editStartHueChange(const std::string& text) {
  OptionsEffect fx;
  int v = 0;
  // Bad text leaves the hue as it was and puts its value back into the edit; here the start may
  // equal the end hue, unlike the scroll bar.
  if (!EditNumber(text, v) || v < 0 || v > OptEndHue) {
    fx.beeps++;
    fx.errors.push_back("Start Hue must be between 0 and End Hue!");
  } else {
    OptStartHue = v;
  }
  StartHueText = std::to_string(OptStartHue);
  if (OptNumColors != 0) fx.Merge(update_colorbar());
  return fx;
}

OptionsEffect PlotOptionsModel::editEndHueChange(const std::string& text) {
  OptionsEffect fx;
  int v = 0;
  if (!EditNumber(text, v) || v < OptStartHue || v > 360) {
    fx.beeps++;
    fx.errors.push_back("End Hue must be between Start Hue and 360!");
  } else {
    OptEndHue = v;
  }
  EndHueText = std::to_string(OptEndHue);
  if (OptNumColors != 0) fx.Merge(update_colorbar());
  return fx;
}

OptionsEffect PlotOptionsModel::editSatChange(const std::string& text) {
  OptionsEffect fx;
  int v = 0;
  if (!EditNumber(text, v) || v < 0 || v > 100) {
    fx.beeps++;
    fx.errors.push_back("Saturation must be between 0 and 100!");
  } else {
    OptSaturation = v;
  }
  SatText = std::to_string(OptSaturation);
  if (OptNumColors != 0) fx.Merge(update_colorbar());
  return fx;
}

OptionsEffect PlotOptionsModel::editLumChange(const std::string& text) {
  OptionsEffect fx;
  int v = 0;
  if (!EditNumber(text, v) || v < 0 || v > 100) {
    fx.beeps++;
    fx.errors.push_back("Luminance must be between 0 and 100!");
  } else {
    OptLuminance = v;
  }
  LumText = std::to_string(OptLuminance);
  if (OptNumColors != 0) fx.Merge(update_colorbar());
  return fx;
}

OptionsEffect PlotOptionsModel::buttonOKClick() {
  OptionsEffect fx;
  if (OptNumColors < 1 || OptNumColors > kMaxClasses) {
    fx.beeps++;
    fx.errors.push_back("Map Options: No colour classes");
    return fx;
  }
  // The point style list index counts from 0, the stored point style from 1.
  OptPixStyle = PixIndex + 1;
  OptFeatures = FeaturesChecked;
  fx.ok = true;
  return fx;
}

}  // namespace kv
