// The trackline database trkvyx: 24-byte survey blocks with track segments,
// nine parameters, summary by source, and the survey detail that follows a
// survey's track through the search polygons.
#pragma once

#include "search/driver.hpp"

namespace kx {

class TracklineDatabase : public SearchDatabase {
 public:
  std::string_view code() const override { return "trkvyx"; }
  std::string_view banner() const override { return "KORVAN Trackline SEARCH program Version 4.1"; }
  std::string_view trace_label() const override { return "TRKVYX"; }
  MgnKind kind() const override { return MgnKind::trackline; }
  std::size_t record_length() const override { return kRec24Len; }
  bool read_inv_header(const Inventory& inv, InvHeader& h) const override { return read_header24(inv, h); }
  const CriteriaDialect& dialect() const override { return kTrackCriteria; }
  const CodesLayout& codes_layout() const override { return kTrackSources; }
  const SearchTexts& texts() const override;
  void trace_header(std::ostream& t, const Inventory& inv, const InvHeader& h) const override;
  char idenmat(std::string_view id, char sign, const std::vector<std::string>& list) const override {
    return kx::idenmat(id, sign, list);
  }
  bool read_head(const Inventory& inv, std::int64_t R, SurveyHead& s) const override;
  bool read_years(const Inventory& inv, std::int64_t R, int& start, int& end) const override;
  bool area_test(const SearchRun& run, const SurveyHead& s, char& verdict) const override;
  bool extra_filter(const SearchRun& run, const SurveyHead& s, char& verdict) const override;
  bool detail(SearchRun& run, const SurveyHead& s, char& verdict, SurveyDetail& d) const override;
  void summary_heading(SearchRun& run) const override;
  void group_heading(SearchRun& run, const std::string& name) const override;
  void listing_line(SearchRun& run, const SurveyHead& s, const SurveyDetail& d) const override;
  void group_lines(SearchRun& run, const std::string& name, const GroupSums& g) const override;
  std::string grand_lines(SearchRun& run, const GroupSums& g) const override;
  void limits(const SearchRun& run, bool selected, MgnLimits& l) const override;

 protected:
  // The grand totals and the size line "mb text" (mb below 0.11 becomes
  // floor); with out_blanks two empty lines follow the totals on standard
  // output. Returns the END text.
  std::string grand_and_size(SearchRun& run, const GroupSums& g, float mb, float floor, std::string_view text,
                             bool out_blanks) const;
};

// The miles of a 24-byte block's track inside the search polygons: for each
// segment point inside one of them its dist is added to column 1 and to the
// columns whose code character is '2' or '3'; first and last are the data
// record numbers where the track enters the polygons first and leaves them
// last. A list without its end record ends at the end of the file.
void track_miles_inside(const Inventory& inv, std::int64_t R, const SearchAreas& areas, std::array<float, 6>& miles,
                        std::int64_t& first, std::int64_t& last);

// Grows the data box by a whole-degree box record, corner (top, left) then
// (bot, right), with its trace lines.
void grow_data_box(SearchRun& run, const BoundBox& bb);

// The survey detail of a 24-byte block: miles per summary column (inside the
// polygons when there are any), first and last data record inside, the
// verdict and the record estimate. Pure computation over the inventory.
struct TrackDetail {
  char verdict = 'n';
  std::array<float, 6> miles{};
  std::int64_t estimate = 0;
  std::int64_t first = 0, last = 0;
  std::array<int, 6> digits{};
};
bool track_detail(const Inventory& inv, std::int64_t R, const SearchAreas& areas, const std::array<int, 12>& para,
                  std::string_view type, const ParamCodes& pc, int sumcol, TrackDetail& out);

// Whether a volume directory passes the hidden filter: two characters when
// the filter's characters 3-4 are blank, else four.
bool voldir_matches(std::string_view voldir, std::string_view filter);

// The tool body of kx_trakfind.
void trakfind(ToolContext& ctx);

}  // namespace kx
