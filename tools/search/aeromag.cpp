/*
 * Supplies the aeromagnetic database's part of the shared trackline search: its criteria wording,
 * message texts, head reading, ten-degree-square area test, per-survey detail, and summary and
 * listing layout. run_search calls these overrides while it walks the inventory. detail uses
 * aero_detail to decide the verdict, then writes the survey's Search Results line and widens the
 * data box. Each listing_line adds to the megabyte total in the run, and grand_lines reports that
 * total, so it has to come after the listing lines.
 */
#include "search/aeromag.hpp"

#include "support/endian.hpp"
#include "support/fields.hpp"
#include "support/items.hpp"

namespace kx {

// Five parameter names are filled in and the rest of the twelve slots stay blank, matching
// nparams.
const CriteriaDialect kAeroCriteria = [] {
  CriteriaDialect d;
  d.nparams = 5;
  d.para_names = {" Total Field Magnetics", " x,y,z components", " d,h,z components", " Residual Field Magnetics",
                  " Radiometrics", "", "", "", "", "", "", ""};
  d.trace_sour = false;
  d.incl_echo = " searching for all data including data not at QRSC";
  d.sour_include = " INCLUDE PROJECTS:";
  d.sour_exclude = " EXCLUDE PROJECTS:";
  d.sour_name_last = 20;
  d.sour_second_name = false;
  return d;
}();

// The texts are built once, on the first call, and every later call shares them.
const SearchTexts& AeromagDatabase::texts() const {
  static const SearchTexts t = [] {
    SearchTexts x;
    x.open_fail_title = "SETUP ERROR!";
    x.version_text = "STOP! Not a Version 4.0 Inventory!";
    x.version_title = "Inventory must be Version 4.0!";
    x.no_data_message = "No data with these criteria found";
    x.path_bars = false;
    x.quote_inv = true;
    x.trace_cod = false;
    x.trace_lsl = false;
    x.trace_polygons = false;
    x.trace_mgn_header = true;
    x.hidden_mode = false;
    x.jump_traces = false;
    x.debugx = true;
    return x;
  }();
  return t;
}

void AeromagDatabase::trace_header(std::ostream& t, const Inventory& inv, const InvHeader& h) const {
  item_line(t, "loceof=", h.loceof, " loc1st=", h.loc1st, " date_sort=", h.date_sort);
  // When record 1 is missing, only the header line is traced. Otherwise its first 20 bytes are
  // traced as five big-endian 32-bit integers.
  if (const unsigned char* p = inv.record(1))
    item_line(t, "INV:", load_be_i32(p), load_be_i32(p + 4), load_be_i32(p + 8), load_be_i32(p + 12),
              load_be_i32(p + 16));
}

bool AeromagDatabase::read_head(const Inventory& inv, std::int64_t R, SurveyHead& s) const {
  s.R = R;
  // The reads stop at the first block that fails, and the survey is then reported as unreadable.
  if (!read_block_head(inv, R, s.head) || !read_block_ids(inv, R, s.ids) || !read_block_codes(inv, R, s.codes))
    return false;
  s.pc = decode_codes(s.codes.codes.substr(0, 5));
  return true;
}

// Returns false only when the squares block cannot be read. Otherwise the verdict is 'y' when any
// survey square equals a search square.
bool AeromagDatabase::area_test(const SearchRun& run, const SurveyHead& s, char& verdict) const {
  BlockSquares sq;
  if (!read_block_squares_aero(run.inv, s.R, sq)) return false;
  verdict = id10mat(run.crit.areas, sq) ? 'y' : 'n';
  return true;
}

// The verdict starts as 'n', so every early return of true rejects the survey. A false return
// means its ids block could not be read.
bool aero_detail(const Inventory& inv, std::int64_t R, const SearchAreas& areas, const std::array<int, 12>& para,
                 std::string_view type, const ParamCodes& pc, AeroDetail& o) {
  o.verdict = 'n';
  o.digits = param_pp_aero(type, pc);
  BlockIds ids;
  if (!read_block_ids(inv, R, ids)) return false;
  o.records = ids.records1;
  o.first = o.last = 0;
  o.miles.fill(0.0f);
  if (areas.npoly > 0)
    track_miles_inside(inv, R, areas, o.miles, o.first, o.last);
  else
    o.miles[0] = static_cast<float>(ids.miles1);
  // Parameter columns: digit 2 or 4 copies the navigated miles, any other none.
  for (std::size_t c = 1; c < 6; ++c) o.miles[c] = (o.digits[c] == 2 || o.digits[c] == 4) ? o.miles[0] : 0.0f;
  // With polygons, a survey needs at least one navigated mile inside them, and a selected
  // parameter (para[k] of 1, column k+1) with a mile or more. For example, 0.6 miles inside
  // rejects it.
  if (areas.npoly > 0) {
    if (o.miles[0] < 1.0f) return true;
    bool any = false;
    for (std::size_t k = 0; k < 5 && !any; ++k) any = para[k] == 1 && o.miles[k + 1] >= 1.0f;
    if (!any) return true;
  }
  // Record estimate: the survey's records per mile at the navigated miles; a
  // survey without miles gives its record count.
  if (ids.miles1 == 0) {
    o.estimate = ids.records1;
  } else {
    // Example: 5000 records over 250 miles gives q = 20, and 30 miles inside gives e = 600.1, so
    // the estimate is 600. The clamps keep e in int32 range, and the negated test also catches
    // NaN.
    const float q = static_cast<float>(ids.records1) / static_cast<float>(ids.miles1);
    float e = o.miles[0] * q + 0.1f;
    if (!(e < 2147483647.0f)) e = 2147483647.0f;
    if (e < -2147483648.0f) e = -2147483648.0f;
    o.estimate = static_cast<std::int64_t>(e);
  }
  // Without polygons, first and last are still 0, so the range becomes all records from 1 to
  // records1.
  if (o.first < 1) o.first = 1;
  if (o.last == 0) o.last = ids.records1;
  o.verdict = 'y';
  return true;
}

bool AeromagDatabase::detail(SearchRun& run, const SurveyHead& s, char& verdict, SurveyDetail& d) const {
  const Criteria& c = run.crit;
  if (std::ostream* t = run.trace())
    item_line(*t, "start recs " + std::string(s.ids.qrsc) + " " + std::string(s.ids.survey_id) + " lochead=", s.R);
  AeroDetail a;
  if (!aero_detail(run.inv, s.R, c.areas, c.para, c.type, s.pc, a)) return false;
  verdict = a.verdict;
  // Only accepted surveys go on to the bounding box, the survey line and the sums.
  if (a.verdict != 'y') return true;
  BoundBox bb;
  if (!read_boundbox(run.inv, s.R, bb)) return false;
  MgnSurvey line;
  line.qrsc = std::string(s.ids.qrsc);
  line.survey_id = std::string(s.ids.survey_id);
  line.pointer = s.R;
  line.records = a.records;
  line.first = a.first;
  line.last = a.last;
  // A blank four-character volume directory is written as "9999".
  line.voldir = s.codes.voldir == "    " ? std::string("9999") : std::string(s.codes.voldir);
  line.file = std::string(s.codes.file);
  line.digits = a.digits;
  // The line is written even when it does not fit, and the overflow is reported after the box
  // check.
  bool fits = format_mgn_survey(run.fmt.clear(), MgnKind::aeromagnetic, line);
  run.mgn.line(run.fmt.view());
  // The data box shows whole degrees as F7.2 and F8.3.
  for (int v : {bb.top, bb.bot, bb.left, bb.right})
    if (v >= 10000 || v <= -1000) fits = false;
  if (!fits) run.too_wide(s.ids.qrsc, s.ids.survey_id);
  // This runs for every accepted survey, including one reported as too wide.
  grow_data_box(run, bb);
  d.miles = a.miles;
  d.estimate = a.estimate;
  return true;
}

namespace {
constexpr std::string_view kRule80 =
    "--------------------------------------------------------------------------------";
}  // namespace

// The blank line and the title go to all three outputs. The column heading and rule go only to
// standard output (after a space) and to the summary file, because the listing file gets them per
// group from group_heading.
void AeromagDatabase::summary_heading(SearchRun& r) const {
  const std::string title = std::string(25, ' ') + "Geophysical data summary in nautical miles";
  for (const char* l : {"", title.c_str()}) {
    r.ctx.out << l << '\n';
    r.lss.line(l);
    r.lsl.line(l);
  }
  const std::string head = "Project ID  Surveys      Nav  Tot Fld    x,y,z   d,h,z   Res Fld  Radio dig recs";
  r.ctx.out << ' ' << head << '\n' << kRule80 << '\n';
  r.lss.line(head);
  r.lss.line(kRule80);
}

void AeromagDatabase::group_heading(SearchRun& r, const std::string& name) const {
  r.lsl.line("");
  r.lsl.line(std::string(32, ' ') + name);
  r.lsl.line("QRSC-Num  Survey       Nav  Tot Fld    x,y,z    d,h,z  Res Fld   Radio  dig recs");
  r.lsl.line(kRule80);
}

void AeromagDatabase::listing_line(SearchRun& r, const SurveyHead& s, const SurveyDetail& d) const {
  TracklineDatabase::listing_line(r, s, d);
  // Each estimated record counts as 100 bytes. For example, an estimate of 600 adds 0.06
  // megabytes.
  r.megabytes += 100.0f * static_cast<float>(d.estimate) / 1000000.0f;
}

std::string AeromagDatabase::grand_lines(SearchRun& r, const GroupSums& g) const {
  return grand_and_size(r, g, r.megabytes, 0.11f, " Megabytes needed to store ASCII AEROMAG data from this SEARCH",
                        true);
}

void magfind(ToolContext& ctx) {
  // The database object is built on the first call and has no per-run state; the run state lives
  // in the SearchRun inside run_search.
  static const AeromagDatabase db;
  run_search(db, ctx);
}

}  // namespace kx
