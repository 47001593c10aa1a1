/*
 * Implements the search hooks for the 12-byte hydrographic inventory, which sndfind hands to
 * run_search through one static HydroDatabase. read_head and read_years give the walk each
 * survey's chain pointers, codes and years, area_test sets the polygon verdict, and detail reads
 * the full block to fill the survey's three count columns and write its survey line. While doing
 * so, detail widens run.pair_min, run.pair_max and run.data_box, which limits reports afterwards.
 * The heading, listing, group and grand-total methods write fixed-width rows to ctx.out, lss and
 * lsl, and their column widths are kept equal to the two rule lengths.
 */
#include "search/hydro.hpp"

#include "support/fields.hpp"
#include "support/items.hpp"

namespace kx {

// Built once during static initialization by an immediately invoked lambda, and returned by
// reference from dialect().
const CriteriaDialect kHydroCriteria = [] {
  CriteriaDialect d;
  d.nparams = 10;
  d.para_names = {" Bathymetry Soundings", "", "", "", "", "", "", " Multibeam Bathymetry", "",
                  " Hydrographic Features", "", ""};
  d.open_label = "Open:";
  d.trace_groups = false;
  d.trace_sour = false;
  d.subs_title = "WIERD ERROR!";
  d.incl_echo = " searching for all data including data not at QRSC";
  d.sour_name_last = 41;
  d.sour_second_name = false;
  return d;
}();

const SearchTexts& HydroDatabase::texts() const {
  // A function-local static, so it is built on the first call and every later call returns the
  // same object.
  static const SearchTexts t = [] {
    SearchTexts x;
    x.open_fail_title = "SETUP ERROR!";
    x.version_text = "STOP! Not a Version 4.0 Inventory!";
    x.version_title = "Inventory must be Version 4.0!";
    x.no_data_message = "No data with these criteria found";
    x.path_bars = false;
    x.lsl_end = "|";
    x.repeat_paths = true;
    x.trace_polygons = false;
    x.hidden_mode = false;
    x.start_with_loc1st = true;
    return x;
  }();
  return t;
}

void HydroDatabase::trace_header(std::ostream& t, const Inventory&, const InvHeader& h) const {
  item_line(t, "loceof=", h.loceof, " loc1st=", h.loc1st, " date_sort=", h.date_sort, " inv_version=", h.inv_ver);
}

// Reads only the block head. On a failed read it returns false and leaves s untouched. next_source
// is always set to 0, and the parameter flags are decoded once here into s.pc for later use by
// detail.
bool HydroDatabase::read_head(const Inventory& inv, std::int64_t R, SurveyHead& s) const {
  HydBlock b;
  if (!read_hyd_head(inv, R, b)) return false;
  s.R = R;
  s.head.next_survey = b.next_survey;
  s.head.next_project = b.next_project;
  s.head.next_source = 0;
  s.head.date_added = b.date_added;
  s.ids.qrsc = b.qrsc;
  s.ids.survey_id = b.survey_id;
  s.codes.codes = b.codes;
  s.pc = decode_codes(b.codes);
  return true;
}

// Reads the full block rather than the head. If that read fails, start and end keep their previous
// values.
bool HydroDatabase::read_years(const Inventory& inv, std::int64_t R, int& start, int& end) const {
  HydBlock b;
  if (!read_hyd_block(inv, R, b)) return false;
  start = b.start_year;
  end = b.end_year;
  return true;
}

// Passes the incoming verdict to polymat and stores its result. It always returns true, so a
// survey is rejected only through the verdict.
bool HydroDatabase::area_test(const SearchRun& run, const SurveyHead& s, char& verdict) const {
  verdict = polymat(verdict, run.inv, s.R, run.crit.areas, polygons_);
  return true;
}

// Example: with para[0]=0, para[7]=1 and codes giving digits 0, 7 and 9, take nav 500, soundings
// 900, mb 2000 and features 30. Digit 0 is cleared, so 900 is never used. Multibeam sets {2030,
// 2000, _} and features makes {2030, 2000, 30}, with voldir taken from mb_voldir.
HydroColumns hydro_columns(const HydBlock& b, std::string_view type, const std::array<int, 12>& para,
                           const ParamCodes& pc) {
  std::array<int, 12> digit = param_pp_hydro(type, pc);
  HydroColumns c;
  c.counts = {b.nav_count, 0, 0};
  // Multibeam asked without soundings: the soundings digit goes.
  if (para[0] == 0 && para[7] == 1) digit[0] = 0;
  if (digit[0] != 0) c.counts[1] = b.soundings;
  // With no multibeam requested, the multibeam digit is cleared even when the survey's codes carry
  // it.
  if (para[7] == 0) digit[7] = 0;
  // Multibeam counts come last and win.
  if (digit[7] != 0) {
    // Widened to 64 bits before the addition, so the sum is taken in 64 bits.
    c.counts[0] = static_cast<std::int64_t>(b.mb_soundings) + b.features;
    c.counts[1] = b.mb_soundings;
  }
  if (digit[9] != 0) c.counts[2] = b.features;
  const std::string_view v = digit[7] != 0 ? b.mb_voldir : b.voldir;
  // A blank directory becomes "9999"; any other value is fitted to 4 characters.
  c.voldir = trim(v).empty() ? std::string("9999") : fit(v, 4);
  return c;
}

bool HydroDatabase::detail(SearchRun& run, const SurveyHead& s, char& verdict, SurveyDetail& d) const {
  const Criteria& c = run.crit;
  HydBlock b;
  if (!read_hyd_block(run.inv, s.R, b)) return false;
  // These are running extremes over every survey that reaches detail; limits reports them only for
  // a selected run.
  if (b.pair1 < run.pair_min) run.pair_min = b.pair1;
  if (b.pair2 > run.pair_max) run.pair_max = b.pair2;
  const HydroColumns cols = hydro_columns(b, c.type, c.para, s.pc);
  // Boxes: the data box from boundbox 2; without polygons the area box from
  // boundbox 1 (each box keeps its own crossing state).
  update_limits(static_cast<float>(b.box2.top) / 100.0f, static_cast<float>(b.box2.left) / 100.0f, run.data_box, 1);
  update_limits(static_cast<float>(b.box2.bot) / 100.0f, static_cast<float>(b.box2.right) / 100.0f, run.data_box, 2);
  // The criteria's area box is widened by each survey's boundbox 1 only when the search has no
  // polygons.
  if (c.areas.npoly == 0) {
    Box& a = run.crit.areas.area;
    update_limits(static_cast<float>(b.box1.top) / 100.0f, static_cast<float>(b.box1.left) / 100.0f, a, 1);
    update_limits(static_cast<float>(b.box1.bot) / 100.0f, static_cast<float>(b.box1.right) / 100.0f, a, 2);
  }
  MgnSurvey line;
  line.qrsc = std::string(b.qrsc);
  line.survey_id = std::string(b.survey_id);
  line.pointer = s.R;
  line.records = cols.counts[0];
  line.voldir = cols.voldir;
  line.file = std::string(b.file);
  line.top = b.box1.top;
  line.bot = b.box1.bot;
  line.left = b.box1.left;
  // A box across 180° carries its right edge past 180.
  line.right = b.box1.right < b.box1.left ? b.box1.right + 36000 : b.box1.right;
  line.pair1 = b.pair1;
  line.pair2 = b.pair2;
  line.lat_shift = b.lat_shift;
  line.lon_shift = b.lon_shift;
  line.datum = trim(b.datum).empty() ? std::string("XHO06") : std::string(b.datum);
  // The survey line is written even when it does not fit; too_wide only records the survey's QRSC
  // number and id.
  const bool fits = format_mgn_survey(run.fmt.clear(), MgnKind::hydrographic, line);
  run.mgn.line(run.fmt.view());
  if (!fits) run.too_wide(b.qrsc, b.survey_id);
  d.counts = cols.counts;
  // Every survey whose block can be read is accepted here.
  verdict = 'y';
  return true;
}

namespace {
// Rule widths: 65 characters for the summary rows and 63 for the listing rows.
const std::string kRuleOut = "  " + std::string(63, '-');
const std::string kRuleLsl = " " + std::string(62, '-');

// Writes the three count columns at 14 characters each, 42 in all.
void three(Fmt& f, const GroupSums& g) {
  for (std::int64_t v : g.counts) f.I(v, 14);
}
}  // namespace

void HydroDatabase::summary_heading(SearchRun& r) const {
  const std::string title = std::string(25, ' ') + "Hydrographic Data Summary";
  // The blank line and the title go to all three outputs, but the column heading and rule go only
  // to out and lss; lsl gets its heading per group from group_heading.
  for (const char* l : {"", title.c_str()}) {
    r.ctx.out << l << '\n';
    r.lss.line(l);
    r.lsl.line(l);
  }
  for (const std::string& l :
       {std::string(), std::string("  Source        Surveys    Navigation     Soundings      Features"), kRuleOut}) {
    r.ctx.out << l << '\n';
    r.lss.line(l);
  }
}

void HydroDatabase::group_heading(SearchRun& r, const std::string& name) const {
  r.lsl.line("");
  r.lsl.line(std::string(32, ' ') + name);
  r.lsl.line("");
  r.lsl.line(" QRSC-Num  Survey        Navigation     Soundings      Features");
  r.lsl.line(kRuleLsl);
}

void HydroDatabase::listing_line(SearchRun& r, const SurveyHead& s, const SurveyDetail& d) const {
  Fmt& f = r.fmt;
  // Width: 1+8+2+8+2 = 21, plus 42 for the counts, gives 63, the length of kRuleLsl.
  f.clear().X(1).A(s.ids.qrsc, 8).X(2).A(s.ids.survey_id, 8).X(2);
  for (std::int64_t v : d.counts) f.I(v, 14);
  r.lsl.line(f.view());
}

void HydroDatabase::group_lines(SearchRun& r, const std::string& name, const GroupSums& g) const {
  Fmt& f = r.fmt;
  // Width: 2+15+6+42 = 65, the length of kRuleOut. This row goes to out and lss, while lsl gets a
  // rule and a Totals row.
  f.clear().X(2).A(name, 15).I(g.surveys, 6);
  three(f, g);
  r.ctx.out << f.view() << '\n';
  r.lss.line(f.view());
  r.lsl.line(kRuleLsl);
  f.clear().lit(" Totals").X(6).I(g.surveys, 6).X(2);
  three(f, g);
  r.lsl.line(f.view());
}

std::string HydroDatabase::grand_lines(SearchRun& r, const GroupSums& g) const {
  Fmt& f = r.fmt;
  f.clear().lit("  Grand Totals    ").I(g.surveys, 5);
  three(f, g);
  for (const std::string& l : {kRuleOut, f.str(), std::string(), std::string()}) {
    r.ctx.out << l << '\n';
    r.lss.line(l);
  }
  f.clear().lit(" Grand Totals ").I(g.surveys, 5).X(2);
  three(f, g);
  for (const std::string& l : {std::string(), kRuleLsl, f.str(), std::string(), std::string()}) r.lsl.line(l);
  // Sizes from the grand Navigation sum, in single precision (never a 32-bit
  // product, which would overflow).
  const float n = static_cast<float>(g.counts[0]);
  float standard = n * 38.0f / 1000000.0f, binary = n * 14.0f / 1000000.0f;
  // Example: 1000 gives 0.038, raised to the floor of 0.11.
  if (standard < 0.11f) standard = 0.11f;
  if (binary < 0.11f) binary = 0.11f;
  f.clear().F(standard, 6, 1).lit(" Megabytes needed to store standard HYD93 data from this SEARCH");
  const std::string l1 = f.str();
  f.clear().F(binary, 6, 1).lit(" Megabytes needed to store binary HYD93 data from this SEARCH");
  const std::string l2 = f.str();
  // The size lines go to lsl and lss only; ctx.out gets the sizes through the returned
  // '|'-separated string instead.
  for (TextOut* o : {&r.lsl, &r.lss}) {
    o->line(l1);
    o->line(l2);
  }
  f.clear().lit("KORVAN Search Complete!|").F(standard, 6, 1).lit(" MB needed for standard HYD93 data|");
  f.F(binary, 6, 1).lit(" MB needed for binary HYD93 data");
  return f.str();
}

void HydroDatabase::limits(const SearchRun& r, bool selected, MgnLimits& l) const {
  const Box& a = r.crit.areas.area;
  l.area_n = a.north; l.area_s = a.south; l.area_w = a.west; l.area_e = a.east;
  // Both ends of the pair range are reported as 0 unless the run selected surveys, while the area
  // and data boxes are always copied.
  l.pair_min = selected ? r.pair_min : 0;
  l.pair_max = selected ? r.pair_max : 0;
  const Box& d = r.data_box;
  l.data_n = d.north; l.data_s = d.south; l.data_w = d.west; l.data_e = d.east;
}

void sndfind(ToolContext& ctx) {
  // Built on the first call and reused afterwards, so its mutable polygons_ keeps its storage
  // across calls.
  static const HydroDatabase db;
  run_search(db, ctx);
}

}  // namespace kx
