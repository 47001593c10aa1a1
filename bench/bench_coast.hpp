// The benchmarks' coastline file: 5000 segments of 1000 points each (50 for
// the small inputs), scattered over the globe, with pen codes cycling
// through the resolutions. The first segment starts at 80S 179W, apart from
// all others.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "bench_jobs.hpp"
#include "coast_b00.hpp"

namespace kxbench {

inline int coast_segments() { return sized(5000, 50); }

// The input column of a job over the file.
inline std::string coast_input() { return thousands(std::int64_t{coast_segments()} * 1000) + " coastline points"; }

inline void write_bench_coastline(const std::string& path) {
  const int n = coast_segments();
  std::vector<kxfix::B00Segment> segs(static_cast<std::size_t>(n));
  const int pens[] = {1, 2, 3, 5, 7, 11, 13, 30030, 10, 15};
  for (int s = 0; s < n; ++s) {
    const double lat0 = -80.0 + 160.0 * ((s * 37) % n) / n;
    const double lon0 = -179.0 + 358.0 * ((s * 101) % n) / n;
    auto& pts = segs[static_cast<std::size_t>(s)].points;
    pts.reserve(1000);
    for (int i = 0; i < 1000; ++i)
      pts.push_back(kxfix::b00_point(lat0 + 0.001 * i, lon0 + 0.3 * std::sin(i * 0.01), i == 0 ? 0 : pens[i % 10]));
  }
  kxfix::write_b00(path, segs);
}

}  // namespace kxbench
