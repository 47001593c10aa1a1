#include "search/trackline.hpp"

#include <cmath>

#include "support/fields.hpp"
#include "support/items.hpp"

namespace kx {

bool TracklineDatabase::read_head(const Inventory& inv, std::int64_t R, SurveyHead& s) const {
  s.R = R;
  if (!read_block_head(inv, R, s.head) || !read_block_ids(inv, R, s.ids) || !read_block_codes(inv, R, s.codes))
    return false;
  s.pc = decode_codes(s.codes.codes.substr(0, 9));
  return true;
}

bool TracklineDatabase::read_years(const Inventory& inv, std::int64_t R, int& start, int& end) const {
  BoundBox b;
  if (!read_boundbox(inv, R, b)) return false;
  start = b.start_year;
  end = b.end_year;
  return true;
}

bool TracklineDatabase::area_test(const SearchRun& run, const SurveyHead& s, char& verdict) const {
  BlockSquares sq;
  if (!read_block_squares(run.inv, s.R, sq)) return false;
  verdict = id10mat(run.crit.areas, sq) ? 'y' : 'n';
  return true;
}

bool voldir_matches(std::string_view voldir, std::string_view filter) {
  const std::string f = fit(filter, 4), v = fit(voldir, 4);
  const std::size_t n = f.substr(2, 2) == "  " ? 2 : 4;
  return v.compare(0, n, f, 0, n) == 0;
}

bool TracklineDatabase::extra_filter(const SearchRun& run, const SurveyHead& s, char& verdict) const {
  if (run.voldir_filter == "    ") return true;
  verdict = voldir_matches(s.codes.voldir, run.voldir_filter) ? 'y' : 'n';
  return true;
}

bool track_detail(const Inventory& inv, std::int64_t R, const SearchAreas& areas, const std::array<int, 12>& para,
                  std::string_view type, const ParamCodes& pc, int sumcol, TrackDetail& o) {
  o.verdict = 'n';
  o.digits = param_pp(type, para, pc);
  BlockColumns cols;
  if (!read_block_columns(inv, R, cols)) return false;
  o.first = o.last = 0;
  if (areas.npoly > 0) {
    o.miles.fill(0.0f);
    bool inside = false, first_point = true;
    std::int64_t last_out_pad = 0;
    Rec24Cursor cur(inv, R);
    Rec24 g;
    while (cur.next(g)) {
      const float lat = static_cast<float>(g.lat) / 10000.0f, lon = static_cast<float>(g.lon) / 10000.0f;
      if (areas.inside(lat, lon)) {
        const float d = static_cast<float>(g.dist) / 10.0f;
        o.miles[0] += d;
        for (std::size_t c = 1; c < 6; ++c)
          if (g.code[c] == '2' || g.code[c] == '3') o.miles[c] += d;
        if (o.first == 0) o.first = first_point ? g.pad : last_out_pad;
        o.last = g.pad;
        inside = true;
      } else {
        if (inside) o.last = g.pad;
        last_out_pad = g.pad;
        inside = false;
      }
      first_point = false;
    }
  } else {
    for (std::size_t c = 0; c < 6; ++c) o.miles[c] = static_cast<float>(cols.miles[c]);
  }
  for (std::size_t c = 1; c < 6; ++c) {
    if (o.digits[c] == 0) o.miles[c] = 0.0f;
    else if (o.digits[c] == 2 || o.digits[c] == 4) o.miles[c] = o.miles[0];
  }
  if (areas.npoly > 0) {
    if (o.miles[0] < 1.0f) return true;
    bool any = false;
    for (std::size_t c = 1; c < 6 && !any; ++c) {
      if (o.miles[c] < 1.0f) continue;
      for (int p : kColumnParams[c - 1]) any = any || para[static_cast<std::size_t>(p - 1)] == 1;
    }
    if (!any) return true;
  }
  // Record estimate: the summary column's miles at the records per mile of
  // that column, or of navigation when that column has no records or miles.
  std::size_t c = static_cast<std::size_t>(sumcol - 1);
  if (cols.records[c] == 0 || cols.miles[c] == 0) c = 0;
  if (cols.miles[c] == 0) {
    o.estimate = cols.records[0];
  } else {
    const float q = static_cast<float>(cols.records[c]) / static_cast<float>(cols.miles[c]);
    float e = o.miles[static_cast<std::size_t>(sumcol - 1)] * q + 0.1f;
    if (!(e < 2147483647.0f)) e = 2147483647.0f;
    if (e < -2147483648.0f) e = -2147483648.0f;
    o.estimate = static_cast<std::int64_t>(e);
  }
  if (o.first < 1) o.first = 1;
  if (o.last == 0) o.last = cols.records[0];
  o.verdict = 'y';
  return true;
}

bool TracklineDatabase::detail(SearchRun& run, const SurveyHead& s, char& verdict, SurveyDetail& d) const {
  const Criteria& c = run.crit;
  TrackDetail t;
  if (!track_detail(run.inv, s.R, c.areas, c.para, c.type, s.pc, run.sumcol, t)) return false;
  verdict = t.verdict;
  if (t.verdict != 'y') return true;
  BoundBox bb;
  std::string_view mask;
  if (!read_boundbox(run.inv, s.R, bb) || !read_field_mask(run.inv, s.R, mask)) return false;
  BlockColumns cols;
  if (!read_block_columns(run.inv, s.R, cols)) return false;
  MgnSurvey line;
  line.qrsc = std::string(s.ids.qrsc);
  line.survey_id = std::string(s.ids.survey_id);
  line.pointer = s.R;
  line.records = cols.records[0];
  line.first = t.first;
  line.last = t.last;
  line.voldir = s.codes.voldir == "    " ? std::string("9999") : std::string(s.codes.voldir);
  line.mask = std::string(mask);
  line.file = std::string(s.codes.file);
  line.digits = t.digits;
  bool fits = format_mgn_survey(run.fmt.clear(), MgnKind::trackline, line);
  run.mgn.line(run.fmt.view());
  // The data box shows whole degrees as F7.2 and F8.3.
  for (int v : {bb.top, bb.bot, bb.left, bb.right})
    if (v >= 10000 || v <= -1000) fits = false;
  if (!fits) run.too_wide(s.ids.qrsc, s.ids.survey_id);
  Box& b = run.data_box;
  std::ostream* tr = run.trace();
  if (tr) item_line(*tr, static_cast<int>(bb.top), static_cast<int>(bb.left), b.north, b.south, b.west, b.east,
                    std::string(1, b.flag), "1");
  update_limits(bb.top, bb.left, b, 1);
  if (tr) item_line(*tr, static_cast<int>(bb.bot), static_cast<int>(bb.right), b.north, b.south, b.west, b.east,
                    std::string(1, b.flag), "2");
  update_limits(bb.bot, bb.right, b, 2);
  for (std::size_t i = 0; i < 20 && i < mask.size(); ++i)
    if (mask[i] == '1') run.summask[i] = '1';
  d.miles = t.miles;
  d.estimate = t.estimate;
  return true;
}

void trakfind(ToolContext& ctx) {
  static const TracklineDatabase db;
  run_search(db, ctx);
}

}  // namespace kx
