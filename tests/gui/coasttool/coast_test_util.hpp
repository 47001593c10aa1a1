// Helpers of Strandel's core tests: the expected output lines, views and a
// save into a temporary directory.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "coast_b00.hpp"
#include "coasttool/core/coastsave.hpp"
#include "fixtures.hpp"

namespace sttest {

// A VCT00 line: longitude F11.6, blank, latitude F10.6, pen in 6 columns.
inline std::string A00(double lon, double lat, int pen) {
  char b[64];
  std::snprintf(b, sizeof b, "%11.6f %10.6f%6d\n", lon, lat, pen);
  return b;
}
// An ungenerate point line: longitude F11.6, ",", latitude F10.6.
inline std::string Gen(double lon, double lat) {
  char b[64];
  std::snprintf(b, sizeof b, "%11.6f,%10.6f\n", lon, lat);
  return b;
}

// A view in degrees (kind 4).
inline kg::TLatLonLimits View(double top, double bottom, double left, double right, bool is0360 = false) {
  auto micro = [](double d) { return static_cast<std::int32_t>(d * 1e6 + (d < 0 ? -0.5 : 0.5)); };
  return kg::TLatLonLimits{4, micro(top), micro(bottom), micro(left), micro(right),
                           static_cast<std::uint8_t>(is0360 ? 1 : 0)};
}

inline const kg::TLatLonLimits kViewA = View(20, 10, 30, 40);
inline const kg::TLatLonLimits kViewB = View(10, -10, 170, 190, true);

// Writes the segments as t/"c.b00" and saves them into t/"out"; returns the
// output's bytes, or "FAILED: " and the message.
inline std::string SaveSegments(const kxfix::TempDir& t, const std::vector<kxfix::B00Segment>& segs,
                                const kg::TLatLonLimits& view, int format, int divisor,
                                const kxfix::B00Options& opt = {}) {
  kxfix::write_b00(t / "c.b00", segs, opt);
  kg::SaveCoastRequest rq;
  rq.MapCoastFile = t / "c.b00";
  rq.ViewBox = view;
  rq.MapCoastDivisor = divisor;
  rq.format = static_cast<std::uint8_t>(format);
  rq.name = t / "out";
  const kg::SaveCoastResult r = kg::SaveCoast(rq);
  if (!r.ok) return "FAILED: " + r.message;
  return kxfix::read_file(t / "out");
}

}  // namespace sttest
