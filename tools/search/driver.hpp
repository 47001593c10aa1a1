// The frame every inventory search runs in: command line, trace, inventory,
// codes, output files, criteria, the walk over the inventory (by chain,
// previous-search list or area list) with its jumps and progress, the
// source-group sums, and both ends of the walk. What differs between the
// databases comes from a SearchDatabase.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "search/codes.hpp"
#include "search/criteria.hpp"
#include "search/inventory.hpp"
#include "search/results.hpp"
#include "search/selection.hpp"
#include "support/format.hpp"
#include "support/geometry.hpp"
#include "support/tool.hpp"

namespace kx {

// A text output file whose every failure is remembered, so a search never
// announces a file that did not reach the disk.
class TextOut {
 public:
  bool open(const std::string& path);
  void line(std::string_view s) {
    buf_.append(s);
    buf_.push_back('\n');
    if (buf_.size() >= (1u << 16)) flush();
  }
  bool flush();
  bool close();
  const std::string& path() const { return path_; }
  bool is_open() const { return os_.is_open(); }

 private:
  std::ofstream os_;
  std::string path_, buf_;
  bool ok_ = true;
};

// What one selected survey adds to the sums.
struct SurveyDetail {
  std::array<float, 6> miles{};
  std::int64_t estimate = 0;
};

// The head of a visited survey block.
struct SurveyHead {
  std::int64_t R = 0;
  BlockHead head;
  BlockIds ids;
  BlockCodes codes;
  ParamCodes pc{};
};

struct SearchRun;

class SearchDatabase {
 public:
  virtual ~SearchDatabase() = default;
  virtual std::string_view code() const = 0;         // database code, e.g. "trkvyx"
  virtual std::string_view banner() const = 0;
  virtual std::string_view trace_label() const = 0;  // "TRKVYX"
  virtual MgnKind kind() const = 0;
  virtual std::size_t record_length() const = 0;
  virtual bool read_inv_header(const Inventory& inv, InvHeader& h) const = 0;
  virtual const CriteriaDialect& dialect() const = 0;
  virtual const CodesLayout& codes_layout() const = 0;
  // Characters of the QRSC number that name a summary group.
  virtual std::size_t group_key_length() const { return 2; }
  // Reads the survey's head (pointers, date added, ids, parameter codes).
  virtual bool read_head(const Inventory& inv, std::int64_t R, SurveyHead& s) const = 0;
  virtual bool read_years(const Inventory& inv, std::int64_t R, int& start, int& end) const = 0;
  // The area test before the survey detail ('y'/'n'); false on a damaged block.
  virtual bool area_test(const SearchRun& run, const SurveyHead& s, char& verdict) const = 0;
  // Extra filter (trackline: the hidden volume-directory filter).
  virtual bool extra_filter(const SearchRun& run, const SurveyHead& s, char& verdict) const = 0;
  // The survey detail: decides, writes the Search Results line and widens the
  // data box and summask; false on a damaged block.
  virtual bool detail(SearchRun& run, const SurveyHead& s, char& verdict, SurveyDetail& d) const = 0;
  // The megabyte line's text after the number.
  virtual std::string_view megabyte_text() const = 0;
};

// The state of one search.
struct SearchRun {
  ToolContext& ctx;
  const SearchDatabase& db;
  SearchArgs args;
  Criteria crit;
  Inventory inv;
  InvHeader hdr;
  CodesFile codes;
  TextOut lsl, lss, mgn;
  std::string mgn_final, mgn_temp;
  Box data_box;
  std::string summask = std::string(20, '0');
  int sumcol = 1;                  // 1..5
  std::string sumname = "recs";
  std::string voldir_filter = "    ";
  bool area_mode = false;
  AreaList area_list;
  Fmt fmt;                         // reused line buffer
  std::ostream* trace() const { return ctx.trace.stream(); }
  // Damaged inventory: the ERROR line and a stop.
  [[noreturn]] void damaged(std::int64_t R);
  // Sends a DIAGNOSTIC for a survey whose line holds asterisks.
  void too_wide(std::string_view qrsc, std::string_view survey_id);
  SearchRun(ToolContext& c, const SearchDatabase& d);
};

// Runs a whole search on the context's arguments; always ends by a Stop.
void run_search(const SearchDatabase& db, ToolContext& ctx);

}  // namespace kx
