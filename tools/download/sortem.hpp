// Reading a Search Results file into the download's survey table and search
// polygons, and sorting the surveys by volume directory so that each volume
// is asked for once per run of surveys on it.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "args.hpp"
#include "outputs.hpp"
#include "records.hpp"
#include "support/tool.hpp"

namespace kx {

// At most this many surveys are downloaded in one run.
constexpr int kMaxSurveys = 6000;

struct SurveyEntry {
  std::string voldir;     // 4 characters
  std::string qrsc;       // 8
  std::string survey_id;  // 8
  std::string file;       // 8, lower case; the QRSC number when the line has none
  // hydrographic
  std::int32_t records = 0;
  std::int32_t lat_shift = 0, lon_shift = 0;  // 1/3,600,000 degree
  std::string datum;                          // 5
  // trackline
  std::string mask;  // 20
  std::int64_t first = 0, last = 0;
  // 1-based position among all survey lines of the file, lines of surveys on
  // no volume included: it addresses the survey's block in the header file.
  int line_ordinal = 0;
};

struct SurveyTable {
  std::vector<SurveyEntry> slots;  // kept surveys in file order
  std::vector<int> order;          // slot numbers (0-based) in processing order
  SearchPolygons polys;
  int size() const noexcept { return static_cast<int>(slots.size()); }
  const SurveyEntry& sorted(int i) const { return slots[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])]; }
};

// Reads the whole file from its first line (the hydrographic or trackline
// survey layout by program) and sorts the table. A malformed file, more than
// 6000 surveys, or a survey line naming a path outside its directory sends
// the ERROR line and stops the run.
void sortem(ToolContext& ctx, std::istream& in, Program prog, OutMode mode, SurveyTable& table);

}  // namespace kx
