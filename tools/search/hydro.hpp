// The hydrographic database hydvyx: 12-byte survey blocks with survey
// polygons, twelve parameters, three count columns per source, and the
// 92-column Search Results survey line the downloads and viewers read.
#pragma once

#include "search/driver.hpp"
#include "search/inventory12.hpp"
#include "search/survey_polygons.hpp"

namespace kx {

extern const CriteriaDialect kHydroCriteria;

class HydroDatabase : public SearchDatabase {
 public:
  std::string_view code() const override { return "hydvyx"; }
  std::string_view banner() const override { return "KORVAN Hydrographic SEARCH program version 4.1"; }
  std::string_view trace_label() const override { return "HYDVYX"; }
  MgnKind kind() const override { return MgnKind::hydrographic; }
  std::size_t record_length() const override { return kRec12Len; }
  bool read_inv_header(const Inventory& inv, InvHeader& h) const override { return read_header12(inv, h); }
  const CriteriaDialect& dialect() const override { return kHydroCriteria; }
  const CodesLayout& codes_layout() const override { return kHydroSources; }
  const SearchTexts& texts() const override;
  void trace_header(std::ostream& t, const Inventory& inv, const InvHeader& h) const override;
  char idenmat(std::string_view id, char sign, const std::vector<std::string>& list) const override {
    return idenmat_projects(id, sign, list, true);
  }
  bool read_head(const Inventory& inv, std::int64_t R, SurveyHead& s) const override;
  bool read_years(const Inventory& inv, std::int64_t R, int& start, int& end) const override;
  bool area_test(const SearchRun& run, const SurveyHead& s, char& verdict) const override;
  bool extra_filter(const SearchRun&, const SurveyHead&, char&) const override { return true; }
  bool detail(SearchRun& run, const SurveyHead& s, char& verdict, SurveyDetail& d) const override;
  void summary_heading(SearchRun& run) const override;
  void group_heading(SearchRun& run, const std::string& name) const override;
  void listing_line(SearchRun& run, const SurveyHead& s, const SurveyDetail& d) const override;
  void group_lines(SearchRun& run, const std::string& name, const GroupSums& g) const override;
  std::string grand_lines(SearchRun& run, const GroupSums& g) const override;
  void limits(const SearchRun& run, bool selected, MgnLimits& l) const override;

 private:
  mutable SurveyPolygons polygons_;  // loaded once per survey tested, allocated once
};

// The hydrographic summary columns of a selected survey under the PARA flags:
// Navigation, Soundings, Features, and the volume directory its data are read
// from.
struct HydroColumns {
  std::array<std::int64_t, 3> counts{};
  std::string voldir;  // 4 characters, "9999" when blank
};
HydroColumns hydro_columns(const HydBlock& b, std::string_view type, const std::array<int, 12>& para,
                           const ParamCodes& pc);

// The tool body of kx_sndfind.
void sndfind(ToolContext& ctx);

}  // namespace kx
