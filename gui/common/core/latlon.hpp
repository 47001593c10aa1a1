// A latitude/longitude box in microdegrees and its growth point by point
// across the 180° meridian. The viewer grows boxes once per record, so the
// growth is inline and free of allocation.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace kg {

// A box in microdegrees. Kind 0 means empty (no point yet); other values are
// chosen by the box's user. Is0360 = 1 when the longitudes are kept in
// 0 … 360 000 000 because the box crosses 180°.
struct TLatLonLimits {
  std::uint8_t Kind = 0;
  std::int32_t Top = 0;
  std::int32_t Bottom = 0;
  std::int32_t Left = 0;
  std::int32_t Right = 0;
  std::uint8_t Is0360 = 0;
};

// What the growth remembers between points of one box: the previous
// longitude and whether the points have crossed 0° and 180°. It lives beside
// the box it serves, so two boxes never share it.
struct LimitsState {
  std::int32_t OldLon = 0;
  bool CrossedZero = false;
  bool Crossed180 = false;
};

// Grows `box` by the point (lat, lon). `kind` is stored by the first point
// (box.Kind == 0 starts the box afresh); `pointNo` counts the box's points
// from 1 and gates the sign-change test (callers that pass 0 never set the
// crossing flags from it).
inline void UpdateLimits(std::int32_t lat, std::int32_t lon, TLatLonLimits& box, std::uint8_t kind,
                         std::int32_t pointNo, LimitsState& st) noexcept {
  constexpr std::int64_t k180 = 180000000, k360 = 360000000;
  if (box.Kind == 0) {
    box.Kind = kind;
    box.Top = box.Bottom = lat;
    box.Left = box.Right = lon;
    box.Is0360 = 0;
    st.OldLon = lon;
    st.CrossedZero = st.Crossed180 = false;
    return;
  }
  if (lat > box.Top) box.Top = lat;
  if (lat < box.Bottom) box.Bottom = lat;
  if (st.CrossedZero && st.Crossed180) return;

  std::int64_t x = lon;  // 64-bit: sums below may pass 2^31
  if (pointNo >= 2 && ((x < 0 && st.OldLon > 0) || (x > 0 && st.OldLon < 0))) {
    if (std::llabs(x - st.OldLon) > k180)
      st.Crossed180 = true;
    else
      st.CrossedZero = true;
    if (st.CrossedZero && st.Crossed180) {
      box.Left = -k180;
      box.Right = k180;
      box.Is0360 = 0;
      return;
    }
  }
  if (box.Is0360 == 1 && x < 0) x += k360;
  if (std::llabs(x - box.Left) > k180 && std::llabs(x - box.Right) > k180) {
    if (box.Is0360 == 1) {
      box.Left = -k180;
      box.Right = k180;
      box.Is0360 = 0;
      st.CrossedZero = st.Crossed180 = true;
      return;
    }
    if (st.CrossedZero) {
      box.Left = -k180;
      box.Right = k180;
      st.Crossed180 = true;
    } else {
      box.Is0360 = 1;
      st.Crossed180 = true;
      if (box.Left < 0) box.Left = static_cast<std::int32_t>(box.Left + k360);
      if (box.Right < 0) box.Right = static_cast<std::int32_t>(box.Right + k360);
      if (x < 0) x += k360;
    }
  }
  if (x < box.Left) box.Left = static_cast<std::int32_t>(x);
  if (x > box.Right) box.Right = static_cast<std::int32_t>(x);
  st.OldLon = static_cast<std::int32_t>(x > k180 ? x - k360 : x);
}

}  // namespace kg
