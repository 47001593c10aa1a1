// The survey files the viewer benchmarks read: record k of a band off New
// England, its value in tenths, written in blocks so that 10^7 records need
// no more memory than one block.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "download_files.hpp"
#include "support/endian.hpp"
#include "support/format.hpp"

namespace kxbench {

inline constexpr std::int64_t kSurveyBlock = 100000;

inline std::int32_t survey_lat(std::int64_t k) { return static_cast<std::int32_t>(40000000 + k % 1000003); }
inline std::int32_t survey_lon(std::int64_t k) { return static_cast<std::int32_t>(-70000000 - k % 777777); }
inline std::int32_t survey_value(std::int64_t k) { return static_cast<std::int32_t>(k % 100000); }

// n B93 records in the host's order; code(k) gives record k's code.
template <class Code>
void write_survey_b93(const std::string& path, std::int64_t n, Code code) {
  std::ofstream f(path, std::ios::binary);
  std::vector<kxfix::B93Point> block;
  for (std::int64_t done = 0; done < n; done += kSurveyBlock) {
    block.resize(static_cast<std::size_t>(std::min(kSurveyBlock, n - done)));
    for (std::size_t i = 0; i < block.size(); ++i) {
      const std::int64_t k = done + static_cast<std::int64_t>(i);
      block[i] = {survey_lat(k), survey_lon(k), survey_value(k), static_cast<std::int16_t>(code(k))};
    }
    const std::string bytes = kxfix::b93_bytes(block, kx::host_order());
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
}

// The same n points as text XYZ lines: longitude, latitude, then the value
// as a negative depth in metres with one decimal.
inline void write_survey_xyz(const std::string& path, std::int64_t n) {
  std::ofstream f(path, std::ios::binary);
  kx::Fmt out;
  for (std::int64_t done = 0; done < n; done += kSurveyBlock) {
    out.clear();
    for (std::int64_t k = done; k < std::min(done + kSurveyBlock, n); ++k)
      out.ratio(survey_lon(k), 1000000, 6, 11).A(" ").ratio(survey_lat(k), 1000000, 6, 10).A(" ")
          .tenths(-survey_value(k), 8)
          .A("\n");
    f.write(out.view().data(), static_cast<std::streamsize>(out.size()));
  }
}

}  // namespace kxbench
