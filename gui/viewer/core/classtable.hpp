// The colour classes the plotter uses: start and interval in tenths, 1..160
// classes and their pixel colours (0xFFRRGGBB, as an RGB32 image stores them).
#pragma once

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

#include "common/core/ui.hpp"
#include "viewer/core/viewer_state.hpp"

namespace kv {

// $00BBGGRR to an RGB32 pixel.
inline std::uint32_t PixelOf(kg::TColor c) noexcept {
  return 0xFF000000u | (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
}

struct ClassTable {
  std::int64_t Start = 0;     // tenths
  std::int64_t Interval = 10; // tenths, > 0
  std::int32_t Count = 1;     // 1..160
  std::array<std::uint32_t, kMaxClasses> Pixels{};

  // The class of a value in tenths: (value - start) / interval truncated
  // toward zero, kept in 0..Count-1.
  std::int32_t ClassOf(std::int32_t value) const noexcept {
    const std::int64_t d = std::int64_t{value} - Start;
    // The same quotient by a 32-bit division when the operands fit (the
    // common case, and several times faster than the 64-bit one).
    const std::int64_t k = d >= INT32_MIN && d <= INT32_MAX && Interval <= INT32_MAX
                               ? std::int64_t{static_cast<std::int32_t>(d) / static_cast<std::int32_t>(Interval)}
                               : d / Interval;
    if (k < 0) return 0;
    if (k > Count - 1) return Count - 1;
    return static_cast<std::int32_t>(k);
  }

  // From the plot settings (interval and start in whole units).
  static ClassTable From(const PlotSettings& s) noexcept {
    ClassTable t;
    t.Start = std::int64_t{s.PlotStart} * 10;
    t.Interval = std::max<std::int64_t>(1, std::int64_t{s.PlotInterval} * 10);
    t.Count = std::clamp<std::int32_t>(s.PlotNumColors, 1, kMaxClasses);
    for (int i = 0; i < t.Count; ++i) t.Pixels[static_cast<std::size_t>(i)] = PixelOf(s.PlotColors[static_cast<std::size_t>(i)]);
    return t;
  }
};

}  // namespace kv
