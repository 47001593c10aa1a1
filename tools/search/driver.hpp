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
#include <vector>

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

// What one selected survey adds to the sums: miles per summary column and a
// record estimate (trackline, aeromagnetic), or three counts (hydrographic).
struct SurveyDetail {
  std::array<float, 6> miles{};
  std::int64_t estimate = 0;
  std::array<std::int64_t, 3> counts{};
};

// The sums of a summary group or of the whole search. Counts are 64-bit, so
// large multibeam counts never wrap.
struct GroupSums {
  std::array<float, 6> miles{};
  std::int64_t records = 0;
  std::array<std::int64_t, 3> counts{};
  int surveys = 0;
  void add(const SurveyDetail& d) {
    for (std::size_t i = 0; i < 6; ++i) miles[i] += d.miles[i];
    records += d.estimate;
    for (std::size_t i = 0; i < 3; ++i) counts[i] += d.counts[i];
    surveys += 1;
  }
  void add(const GroupSums& o) {
    for (std::size_t i = 0; i < 6; ++i) miles[i] += o.miles[i];
    records += o.records;
    for (std::size_t i = 0; i < 3; ++i) counts[i] += o.counts[i];
    surveys += o.surveys;
  }
};

// The fixed texts and the trace lines in which the databases' searches differ.
struct SearchTexts {
  std::string_view open_fail_title = "KORVAN SETUP ERROR!";
  std::string_view version_text = "STOP! Not a Version 4 Inventory!|Inventory must be Version 4!";
  std::string_view version_title = "KORVAN Search";
  std::string_view no_data_message = "No Data with these criteria found";
  bool path_bars = true;          // "|" after the traced paths
  bool quote_inv = false;         // the inventory's traced name in quotes
  bool trace_cod = true;          // "open COD file:"
  bool trace_lsl = true;          // "open LSL file:"
  std::string_view lsl_end;       // after the listing file's traced name
  bool repeat_paths = false;      // after the listing opens, the paths again ("Work path=")
  bool trace_polygons = true;     // the search polygons after the criteria
  bool trace_mgn_header = false;  // the Search Results header line
  bool hidden_mode = true;        // BRUMOX asks for a volume directory
  bool start_with_loc1st = false; // "START SEARCHIN HEADERS" names loc1st
  bool jump_traces = true;        // "SOUR Jump", "QRSC Jump", "EOF Jump"
  bool debugx = false;            // key "DEBUGX": per-survey "START" and "param surv match=" lines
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
  virtual const SearchTexts& texts() const = 0;
  // Trace of the inventory header words.
  virtual void trace_header(std::ostream& t, const Inventory& inv, const InvHeader& h) const = 0;
  // The identifier test (SOUR, QRSC and SURV lists).
  virtual char idenmat(std::string_view id, char sign, const std::vector<std::string>& list) const = 0;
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
  // The summary heading after the criteria echo (standard output, summary
  // and listing files).
  virtual void summary_heading(SearchRun& run) const = 0;
  // A new group in the listing file under its name.
  virtual void group_heading(SearchRun& run, const std::string& name) const = 0;
  // The listing line of a selected survey.
  virtual void listing_line(SearchRun& run, const SurveyHead& s, const SurveyDetail& d) const = 0;
  // The lines that close a group.
  virtual void group_lines(SearchRun& run, const std::string& name, const GroupSums& g) const = 0;
  // The grand totals and size estimates; returns the END message text.
  virtual std::string grand_lines(SearchRun& run, const GroupSums& g) const = 0;
  // The limits line's values, after a walk that selected something or not.
  virtual void limits(const SearchRun& run, bool selected, MgnLimits& l) const = 0;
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
  std::int32_t pair_min = 20000, pair_max = 0;  // hydrographic pair values
  float megabytes = 0;                          // aeromagnetic size sum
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
