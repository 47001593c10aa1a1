// Rounding of the desktop programs: to the nearest integer with halves going
// to the even neighbour (the default rounding mode), and integer division
// truncating toward zero (C++'s own). The tools round halves away from zero
// instead (kx::nint); the two must not be mixed.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace kg {

// Nearest integer, halves to even, as a double (no range limit).
inline double RoundEven(double v) noexcept { return std::nearbyint(v); }

// Nearest integer, halves to even, saturated to int32 (NaN gives 0), so a
// far-off coordinate in a deep zoom or a degenerate value never overflows.
inline std::int32_t RoundEven32(double v) noexcept {
  double r = std::nearbyint(v);
  if (!(r == r)) return 0;
  if (r >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (r <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(r);
}

// Truncation toward zero, saturated to int32 (NaN gives 0).
inline std::int32_t Trunc32(double v) noexcept {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

}  // namespace kg
