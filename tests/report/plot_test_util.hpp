// Helpers of the track plotter's tests: plot text split into lines, track
// segments in degrees, and a one-survey inventory.
#pragma once

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "inventory_writer.hpp"

namespace plottest {

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l)) out.push_back(l);
  return out;
}

// A REC24 segment at (lat, lon) degrees with the given code characters.
inline kxfix::Seg24 seg(const char* code, double lat, double lon) {
  kxfix::Seg24 s;
  s.code = code;
  s.lat = static_cast<std::int32_t>(std::lround(lat * 1e4));
  s.lon = static_cast<std::int32_t>(std::lround(lon * 1e4));
  return s;
}

// One survey with the given segments in a fresh inventory at path; returns R.
inline std::int64_t one_survey(const std::string& path, const std::vector<kxfix::Seg24>& segs,
                               bool end_record = true) {
  kxfix::Inventory24Spec spec;
  kxfix::Survey24 s;
  s.qrsc = "01000001";
  s.survey_id = "CRUISE01";
  s.segments = segs;
  s.end_record = end_record;
  spec.surveys.push_back(s);
  return kxfix::write_inventory24(path, spec).pointer[0];
}

}  // namespace plottest
