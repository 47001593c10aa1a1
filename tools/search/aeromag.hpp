// The aeromagnetic database arovyx: 24-byte survey blocks like the trackline
// ones, grouped by project, with five parameters, a 70-square map and a
// survey detail that counts navigated miles only.
#pragma once

#include "search/trackline.hpp"

namespace kx {

extern const CriteriaDialect kAeroCriteria;

class AeromagDatabase : public TracklineDatabase {
 public:
  std::string_view code() const override { return "arovyx"; }
  std::string_view banner() const override { return "KORVAN Aeromagnetic SEARCH program Version 4.1"; }
  std::string_view trace_label() const override { return "AROVYX"; }
  MgnKind kind() const override { return MgnKind::aeromagnetic; }
  const CriteriaDialect& dialect() const override { return kAeroCriteria; }
  const CodesLayout& codes_layout() const override { return kProjectCodes; }
  std::size_t group_key_length() const override { return 4; }
  const SearchTexts& texts() const override;
  void trace_header(std::ostream& t, const Inventory& inv, const InvHeader& h) const override;
  char idenmat(std::string_view id, char sign, const std::vector<std::string>& list) const override {
    return idenmat_projects(id, sign, list, false);
  }
  bool read_head(const Inventory& inv, std::int64_t R, SurveyHead& s) const override;
  bool area_test(const SearchRun& run, const SurveyHead& s, char& verdict) const override;
  bool extra_filter(const SearchRun&, const SurveyHead&, char&) const override { return true; }
  bool detail(SearchRun& run, const SurveyHead& s, char& verdict, SurveyDetail& d) const override;
  void summary_heading(SearchRun& run) const override;
  void group_heading(SearchRun& run, const std::string& name) const override;
  void listing_line(SearchRun& run, const SurveyHead& s, const SurveyDetail& d) const override;
  std::string grand_lines(SearchRun& run, const GroupSums& g) const override;
};

// The survey detail of an aeromagnetic block: navigated miles (inside the
// polygons when there are any), parameter columns that copy them, first and
// last data record, record estimate and verdict.
struct AeroDetail {
  char verdict = 'n';
  std::array<float, 6> miles{};
  std::int64_t estimate = 0;
  std::int64_t first = 0, last = 0;
  std::int64_t records = 0;
  std::array<int, 6> digits{};
};
bool aero_detail(const Inventory& inv, std::int64_t R, const SearchAreas& areas, const std::array<int, 12>& para,
                 std::string_view type, const ParamCodes& pc, AeroDetail& out);

// The tool body of kx_magfind.
void magfind(ToolContext& ctx);

}  // namespace kx
