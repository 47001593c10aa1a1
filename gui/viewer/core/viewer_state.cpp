/*
 * Pure rules over the viewer's state: whether reference data matches the plotted data, the
 * parameter title and window caption, the options dialog's features check box and range label by
 * format, and the widening of a degenerate extent. Each result depends only on its arguments.
 */
#include "viewer/core/viewer_state.hpp"

#include <algorithm>

#include "viewer/core/formats.hpp"

namespace kv {

bool ReferenceAgrees(std::uint8_t mainParam, std::uint8_t mainUnits, std::uint8_t refParam,
                     std::uint8_t refUnits) noexcept {
  // Units are compared first. Parameters 1 and 2 stand in for each other; for example, main 1 with
  // reference 2 in the same units agrees, while 3 with 4 does not.
  if (refUnits != mainUnits) return false;
  if (mainParam == 1 || mainParam == 2) return refParam == 1 || refParam == 2;
  return refParam == mainParam;
}

std::string ParamTitleFor(std::uint8_t param, const std::string& databaseCode, const std::string& previous) {
  switch (param) {
    case 1: return "Uncorrected Depth";
    case 2:
      // A prefix test: "trk" or "hyd" codes give "Corrected Depth"; any other code, including an
      // empty one, gives "Topography".
      return (databaseCode.rfind("trk", 0) == 0 || databaseCode.rfind("hyd", 0) == 0) ? "Corrected Depth"
                                                                                     : "Topography";
    case 3: return "Total Field Magnetics";
    case 4: return "Residual Field Magnetics";
    case 5: return "Observed Gravity";
    case 6: return "Free Air Gravity";
    default: return previous;
  }
}

std::string ViewerCaption(const std::string& paramTitle, const std::string& t1, const std::string& t2,
                          const std::string& refCaption) {
  return "KORVAN Sondview " + paramTitle + ": " + t1 + "  " + t2 + refCaption;
}

FeatureOptions FeaturesFor(std::uint8_t format, std::uint8_t mgd77Param) {
  switch (format) {
    case fmtHyd93:
    // Only the HYD93 formats start with the check box set.
    case fmtB93: return {true, "Plot Hydro Features", true, "radioBlue"};
    case fmtMgd77: return {true, "Plot No-Data Values", false, "radioAllColor"};
    case fmtM93: return {false, "", false, "radioBlue"};
    case fmtXyzText:
    case fmtXyzInt:
    case fmtXyzF64:
    case fmtXyzF32: return {false, "", false, mgd77Param == 2 ? "radioLandSea" : "radioAllColor"};
    case fmtGrd98:
    case fmtAsciiGrid: return {true, "Show NaN Cells", false, "radioLandSea"};
    case fmtDensity: return {true, "Show Land (NaN) Cells", false, "radioAllColor"};
    default: return {false, "", false, "radioAllColor"};
  }
}

std::string RangeLabelFor(std::uint8_t format, const std::string& t1, const std::string& t2) {
  switch (format) {
    case fmtGrd98:
    case fmtAsciiGrid: return "Grid: " + t1;
    case fmtDensity: return "Data Density: " + t1;
    case fmtRadius: return "Grid Radius: " + t1;
    default: return t1 + " " + t2;
  }
}

kg::TLatLonLimits ViewFromExtent(const kg::TLatLonLimits& extent) noexcept {
  constexpr std::int64_t kHalf = 5000;  // 0.005° either side of the centre
  kg::TLatLonLimits v = extent;
  // Spans are taken in 64 bits, so extreme limits cannot overflow; an inverted span is widened
  // like a zero one.
  if (std::int64_t{v.Top} - v.Bottom <= 0) {
    std::int64_t c = (std::int64_t{v.Top} + v.Bottom) / 2;
    // Example: Top and Bottom both 89,999,000 give a centre clamped to 89,995,000, so Top becomes
    // 90,000,000 and Bottom 89,990,000.
    c = std::clamp<std::int64_t>(c, -90000000 + kHalf, 90000000 - kHalf);
    v.Top = static_cast<std::int32_t>(c + kHalf);
    v.Bottom = static_cast<std::int32_t>(c - kHalf);
  }
  if (std::int64_t{v.Right} - v.Left <= 0) {
    // Longitudes are not clamped.
    const std::int64_t c = (std::int64_t{v.Right} + v.Left) / 2;
    v.Left = static_cast<std::int32_t>(c - kHalf);
    v.Right = static_cast<std::int32_t>(c + kHalf);
  }
  return v;
}

// A shorter text is returned whole.
std::string First8(const std::string& s) { return s.substr(0, std::min<std::size_t>(8, s.size())); }

}  // namespace kv
