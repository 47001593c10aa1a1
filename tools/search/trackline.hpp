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
  bool read_head(const Inventory& inv, std::int64_t R, SurveyHead& s) const override;
  bool read_years(const Inventory& inv, std::int64_t R, int& start, int& end) const override;
  bool area_test(const SearchRun& run, const SurveyHead& s, char& verdict) const override;
  bool extra_filter(const SearchRun& run, const SurveyHead& s, char& verdict) const override;
  bool detail(SearchRun& run, const SurveyHead& s, char& verdict, SurveyDetail& d) const override;
  std::string_view megabyte_text() const override {
    return " Megabytes needed to store standard MGD77 data from this SEARCH";
  }
};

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
