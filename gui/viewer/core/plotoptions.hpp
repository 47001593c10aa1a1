// The plot options: contour interval, the value range the colour classes
// cover, the colour scale, the land/sea split, the point size and the
// features switch, with the colour table and the colour bar's layout. The
// dialog and the legend only mirror this model: each handler here changes
// the model and its control values and returns what to signal (beeps, error
// boxes); the widgets then show the control values and paint the bar.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/core/ui.hpp"
#include "viewer/core/viewer_state.hpp"

namespace kv {

// The four colour-scale buttons; None when no button is checked.
enum class ColorStyle : int { None = -1, Basic = 0, Blue = 1, AllColor = 2, LandSea = 3 };
const char* StyleName(ColorStyle s) noexcept;  // "radioBasic", …
ColorStyle StyleFromName(std::string_view name) noexcept;

// HSV (hue in degrees, saturation and value in percent) to a colour.
kg::TColor HSVToColor(int hue, int saturation, int value) noexcept;
// Cyan through blue to black for 0..360.
kg::TColor BlueShade(int k) noexcept;
extern const std::array<kg::TColor, 11> BasicColors;

// The default contour interval of a value range for a colour style name.
std::int32_t DefaultInterval(std::int32_t minValue, std::int32_t maxValue, std::string_view styleName) noexcept;
// The interval ladders: the value the spin snaps to when moved from
// `current` to `value` (the ladder going up differs from the one going down).
std::int32_t SnapInterval(std::int32_t value, std::int32_t current) noexcept;
// Largest multiple of step not above v, smallest not below (step > 0).
std::int64_t FloorMultiple(std::int64_t v, std::int64_t step) noexcept;
std::int64_t CeilMultiple(std::int64_t v, std::int64_t step) noexcept;

// The units text of a units code (code 1 keeps `current`); empty for 0.
std::string UnitsName(std::uint8_t kind, const std::string& current);

// The colour bar: class rectangles from the top (x 0..50, end-exclusive),
// ticks (50, y)–(53, y) and label texts with their top-left corner.
struct ColorBarRect {
  int top = 0, bottom = 0;
  kg::TColor color = 0;
};
struct ColorBarLabel {
  int tickY = 0;
  std::string text;
  int textX = 0, textY = 0;
};
struct ColorBarLayout {
  int width = 0, height = 0, textHeight = 0;
  std::vector<ColorBarRect> rects;
  std::vector<ColorBarLabel> labels;
};

// What a handler asks the window to signal, in order: beeps and error boxes.
struct OptionsEffect {
  int beeps = 0;
  std::vector<std::string> errors;
  bool ok = false;  // buttonOKClick: the dialog closes with OK
  void Merge(const OptionsEffect& o) {
    beeps += o.beeps;
    errors.insert(errors.end(), o.errors.begin(), o.errors.end());
    ok = ok || o.ok;
  }
};

inline constexpr std::int32_t kRangeSpinLimit = 215000000;  // start, end and split spins: ±this

class PlotOptionsModel {
 public:
  PlotOptionsModel();

  // ---- The unit's values --------------------------------------------------
  std::int32_t OptPlotMin = 0, OptPlotMax = 0;
  std::uint8_t OptUnitsKind = 2;
  std::string OptUnitsName;
  std::int32_t OptInterval = 0;
  std::int32_t OptStart = 0, OptEnd = 0;
  std::int32_t OptSplit = 0;
  std::int32_t OptNumColors = 0;
  std::array<kg::TColor, kMaxClasses + 1> OptColors{};
  std::int32_t OptStartHue = 0, OptEndHue = 360;
  std::int32_t OptSaturation = 75, OptLuminance = 75;
  std::string OptStyleName = "radioAllColor";
  bool OptFeaturesDefault = false;
  std::int32_t OptPixStyle = 1;
  bool OptFeatures = false;

  // ---- The controls' values -------------------------------------------------
  ColorStyle Checked = ColorStyle::None;
  std::int32_t SpinContour = 1;  // 1..500
  std::int32_t SpinStart = 0, SpinEnd = 0, SpinSplit = 0;
  std::int32_t SpinStep = 1;     // step of the start, end and split spins
  bool FeaturesEnabled = false, FeaturesChecked = false;
  std::string FeaturesCaption;
  int PixIndex = -1;             // -1..4
  bool HueEnabled = true, SatLumEnabled = true, SplitVisible = false;
  std::string StartHueText = "0", EndHueText = "360", SatText = "75", LumText = "75";
  std::string LabelRange, LabelMinValue, LabelMaxValue;
  std::string LabelContour, LabelStartContour, LabelEndContour, LegendUnits;
  // The colour bar: its size (set by the legend) and its last layout.
  int BarHeight = 2 * 14 + 3 * kMaxClasses;
  int BarWidth = 120;
  int TextHeight = 14;
  ColorBarLayout Bar;

  // ---- Handlers ---------------------------------------------------------------
  // Throws kg::MyException "Plot Options: No Data Units Type!" for units code 0.
  OptionsEffect SetPlotDefaults();
  OptionsEffect SetContours();
  void SetHueSatLum(int startHue, int endHue, int saturation, int luminance);
  OptionsEffect update_colorbar();
  // Checks a style button; a button not yet checked runs radioStyleClick.
  OptionsEffect CheckStyle(ColorStyle s);
  OptionsEffect radioStyleClick(ColorStyle s);
  OptionsEffect spineditContourChanged(std::int32_t value);
  OptionsEffect spineditStartContourChanged(std::int32_t value);
  OptionsEffect spineditEndContourChanged(std::int32_t value);
  OptionsEffect spineditSplitContourChanged(std::int32_t value);
  OptionsEffect hsbStartHueScroll(int pos);
  OptionsEffect hsbEndHueScroll(int pos);
  OptionsEffect hsbSatScroll(int pos);
  OptionsEffect hsbLumScroll(int pos);
  OptionsEffect editStartHueChange(const std::string& text);
  OptionsEffect editEndHueChange(const std::string& text);
  OptionsEffect editSatChange(const std::string& text);
  OptionsEffect editLumChange(const std::string& text);
  OptionsEffect buttonOKClick();

  // The range of what the plotter drew (whole units).
  void ShowPlotRange(std::int32_t smallest, std::int32_t largest);

 private:
  void UnitsAndLabels();
  void ContourSteps(OptionsEffect& fx);
  void RecoverInterval(OptionsEffect& fx);
};

}  // namespace kv
