/*
 * Implements the trackline database's hooks for the shared search driver: reading a survey's head,
 * years and area squares, an optional volume-directory filter, the per-survey detail, and the
 * summary, listing and grand-total text. detail does most of the work: track_detail computes miles
 * per summary column and a record estimate, following the track through the search polygons with
 * track_miles_inside when there are any, else taking the block's column totals. On a 'y' verdict
 * detail writes the survey's MGN line, grows run.data_box and merges the field mask into
 * run.summask, which limits later reports. summary_heading may set run.sumcol and run.sumname,
 * which the estimate and the headings read.
 */
#include "search/trackline.hpp"

#include <cmath>

#include "support/fields.hpp"
#include "support/items.hpp"

namespace kx {

// Any failed read returns false and leaves s partly filled. Only the first nine code characters
// are decoded, one per trackline parameter.
bool TracklineDatabase::read_head(const Inventory& inv, std::int64_t R, SurveyHead& s) const {
  s.R = R;
  if (!read_block_head(inv, R, s.head) || !read_block_ids(inv, R, s.ids) || !read_block_codes(inv, R, s.codes))
    return false;
  s.pc = decode_codes(s.codes.codes.substr(0, 9));
  return true;
}

// The years come from the block's bound-box record; start and end stay untouched when it cannot be
// read.
bool TracklineDatabase::read_years(const Inventory& inv, std::int64_t R, int& start, int& end) const {
  BoundBox b;
  if (!read_boundbox(inv, R, b)) return false;
  start = b.start_year;
  end = b.end_year;
  return true;
}

// Returns false only when the block's squares cannot be read; otherwise the verdict is 'y' when
// id10mat reports a match between the run's areas and those squares.
bool TracklineDatabase::area_test(const SearchRun& run, const SurveyHead& s, char& verdict) const {
  BlockSquares sq;
  if (!read_block_squares(run.inv, s.R, sq)) return false;
  verdict = id10mat(run.crit.areas, sq) ? 'y' : 'n';
  return true;
}

// Both sides go through fit to width 4 first. Example: filter "AB  " compares two characters, so
// voldir "ABCD" passes; filter "ABCD" needs all four to match.
bool voldir_matches(std::string_view voldir, std::string_view filter) {
  const std::string f = fit(filter, 4), v = fit(voldir, 4);
  const std::size_t n = f.substr(2, 2) == "  " ? 2 : 4;
  return v.compare(0, n, f, 0, n) == 0;
}

bool TracklineDatabase::extra_filter(const SearchRun& run, const SurveyHead& s, char& verdict) const {
  // An all-blank filter means no filter: the verdict is left as it is.
  if (run.voldir_filter == "    ") return true;
  verdict = voldir_matches(s.codes.voldir, run.voldir_filter) ? 'y' : 'n';
  return true;
}

void track_miles_inside(const Inventory& inv, std::int64_t R, const SearchAreas& areas, std::array<float, 6>& miles,
                        std::int64_t& first, std::int64_t& last) {
  // Kept in locals through the walk, so that no store to the caller's
  // variables stands between one segment and the next.
  std::array<float, 6> m{};
  // in_first 0 means the track has not entered yet. last_out_pad keeps the record of the latest
  // point outside, so an entry is dated from the point just before it, taking in the segment that
  // crosses in.
  std::int64_t in_first = 0, in_last = 0, last_out_pad = 0;
  bool inside = false, first_point = true;
  // Consecutive points of a track mostly fall in the same box, where the
  // answer is known.
  TrackCell cell;
  for_each_segment24(inv, R, [&](Rec24View g) {
    const std::int32_t pad = g.pad(), lat4 = g.lat(), lon4 = g.lon();
    // cell remembers the box of the last point tested; only a point outside it goes to
    // inside_track_point, which refreshes cell.
    if (cell.holds(lat4, lon4) ? cell.in : areas.inside_track_point(lat4, lon4, cell)) {
      // dist is in tenths of a mile: 125 adds 12.5 miles.
      const float d = static_cast<float>(g.dist()) / 10.0f;
      const std::string_view code = g.code();
      m[0] += d;
      // Code characters 1-5 flag summary columns 2-6; column 1 counts every inside mile.
      for (std::size_t c = 1; c < 6; ++c)
        if (code[c] == '2' || code[c] == '3') m[c] += d;
      if (in_first == 0) in_first = first_point ? pad : last_out_pad;
      in_last = pad;
      inside = true;
    } else {
      // On leaving, last moves on to the first point outside, so the crossing segment is covered.
      if (inside) in_last = pad;
      last_out_pad = pad;
      inside = false;
    }
    first_point = false;
  });
  // Results are written to the caller only once the walk is over.
  miles = m;
  first = in_first;
  last = in_last;
}

bool track_detail(const Inventory& inv, std::int64_t R, const SearchAreas& areas, const std::array<int, 12>& para,
                  std::string_view type, const ParamCodes& pc, int sumcol, TrackDetail& o) {
  // Set first, so every early return (a failed read, too few miles) leaves 'n'.
  o.verdict = 'n';
  o.digits = param_pp(type, para, pc);
  BlockColumns cols;
  if (!read_block_columns(inv, R, cols)) return false;
  o.first = o.last = 0;
  if (areas.npoly > 0) {
    track_miles_inside(inv, R, areas, o.miles, o.first, o.last);
  } else {
    for (std::size_t c = 0; c < 6; ++c) o.miles[c] = static_cast<float>(cols.miles[c]);
  }
  // Digit 0 empties a column; digits 2 and 4 give it the navigation miles of column 1; other
  // digits keep the miles counted for it.
  for (std::size_t c = 1; c < 6; ++c) {
    if (o.digits[c] == 0) o.miles[c] = 0.0f;
    else if (o.digits[c] == 2 || o.digits[c] == 4) o.miles[c] = o.miles[0];
  }
  if (areas.npoly > 0) {
    // With polygons, a survey needs at least one mile inside, and some column with at least one
    // mile must be fed by a parameter flagged 1 in para.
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
  // sumcol must be 1 to 6. Example: sumcol 3 with 500 records over 250 miles gives 2 records a
  // mile; 40 miles inside give 40 * 2 + 0.1 = 80.1, stored as 80.
  if (cols.records[c] == 0 || cols.miles[c] == 0) c = 0;
  if (cols.miles[c] == 0) {
    o.estimate = cols.records[0];
  } else {
    const float q = static_cast<float>(cols.records[c]) / static_cast<float>(cols.miles[c]);
    float e = o.miles[static_cast<std::size_t>(sumcol - 1)] * q + 0.1f;
    // Clamped into the 32-bit range before the conversion; the negated test also catches NaN.
    if (!(e < 2147483647.0f)) e = 2147483647.0f;
    if (e < -2147483648.0f) e = -2147483648.0f;
    o.estimate = static_cast<std::int64_t>(e);
  }
  // A track never seen entering starts at record 1, and one never seen leaving ends at the block's
  // total record count.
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
  // A failing survey is not an error: true with no output.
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
  // A blank volume directory is written as "9999".
  line.voldir = s.codes.voldir == "    " ? std::string("9999") : std::string(s.codes.voldir);
  line.mask = std::string(mask);
  line.file = std::string(s.codes.file);
  line.digits = t.digits;
  bool fits = format_mgn_survey(run.fmt.clear(), MgnKind::trackline, line);
  run.mgn.line(run.fmt.view());
  // The data box shows whole degrees as F7.2 and F8.3.
  for (int v : {bb.top, bb.bot, bb.left, bb.right})
    if (v >= 10000 || v <= -1000) fits = false;
  // The line has already been written; a too-wide survey is only reported.
  if (!fits) run.too_wide(s.ids.qrsc, s.ids.survey_id);
  grow_data_box(run, bb);
  // Only '1' characters are merged, so summask gathers every field present in any selected survey,
  // over the first 20 positions.
  for (std::size_t i = 0; i < 20 && i < mask.size(); ++i)
    if (mask[i] == '1') run.summask[i] = '1';
  d.miles = t.miles;
  d.estimate = t.estimate;
  return true;
}

void grow_data_box(SearchRun& run, const BoundBox& bb) {
  Box& b = run.data_box;
  std::ostream* tr = run.trace();
  // Each trace line shows the box before that corner is applied.
  if (tr) item_line(*tr, static_cast<int>(bb.top), static_cast<int>(bb.left), b.north, b.south, b.west, b.east,
                    std::string(1, b.flag), "1");
  update_limits(bb.top, bb.left, b, 1);
  if (tr) item_line(*tr, static_cast<int>(bb.bot), static_cast<int>(bb.right), b.north, b.south, b.west, b.east,
                    std::string(1, b.flag), "2");
  update_limits(bb.bot, bb.right, b, 2);
}

const SearchTexts& TracklineDatabase::texts() const {
  // One default text set, built once and shared by every call.
  static const SearchTexts t;
  return t;
}

void TracklineDatabase::trace_header(std::ostream& t, const Inventory&, const InvHeader& h) const {
  item_line(t, "loceof=", h.loceof, " loc1st=", h.loc1st, " inv_ver=", h.inv_ver, " date_sort=", h.date_sort);
}

namespace {

constexpr std::string_view kRule =
    "--------------------------------------------------------------------------------";

// Listing and summary lines use different widths, given by the caller; miles are rounded to whole
// numbers.
void track_sums(Fmt& f, int wcount, int w6, int wrec, const GroupSums& s) {
  f.I(s.surveys, wcount);
  for (std::size_t i = 0; i < 5; ++i) f.I(nint(s.miles[i]), 9);
  f.I(nint(s.miles[5]), w6).I(s.records, wrec);
}

}  // namespace

void TracklineDatabase::summary_heading(SearchRun& r) const {
  const Criteria& c = r.crit;
  const std::string title = std::string(25, ' ') + "Geophysical data summary in nautical miles";
  for (const char* l : {"", title.c_str()}) {
    r.ctx.out << l << '\n';
    r.lss.line(l);
    r.lsl.line(l);
  }
  // Summary column.
  if (!padded_equal(c.type, "ANAL")) {
    // The summary column is chosen only when TYPE is not "ANAL" and exactly one of parameters 1,
    // 2, 3 and 9 is flagged. Example: only para[1] is 1, so which is 1, sumcol 3, name "mag ".
    // Otherwise sumcol and sumname keep the values they had.
    const int flags[4] = {c.para[0], c.para[1], c.para[2], c.para[8]};
    int ones = 0, which = 0;
    for (int i = 0; i < 4; ++i)
      if (flags[i] == 1) {
        ++ones;
        which = i;
      }
    if (ones == 1) {
      static const char* names[4] = {"bath", "mag ", "grav", "s-pt"};
      r.sumcol = 2 + which;
      r.sumname = names[which];
    }
  }
  const std::string head = " Source     Surveys      Nav     Bath      Mag     Grav     Seis ss/ref dig " + r.sumname;
  r.lss.line("");
  r.lss.line(head);
  r.lss.line(kRule);
  r.ctx.out << "\n " << head << '\n' << kRule << '\n';
}

void TracklineDatabase::group_heading(SearchRun& r, const std::string& name) const {
  r.lsl.line("");
  r.lsl.line(std::string(32, ' ') + name);
  r.lsl.line("QRSC-Num  Survey       Nav     Bath      Mag     Grav Seismics  ss/ref  dig " + r.sumname);
  r.lsl.line(kRule);
}

void TracklineDatabase::listing_line(SearchRun& r, const SurveyHead& s, const SurveyDetail& d) const {
  Fmt& f = r.fmt;
  f.clear().A(s.ids.qrsc, 8).X(1).A(s.ids.survey_id, 8);
  for (std::size_t i = 0; i < 5; ++i) f.I(nint(d.miles[i]), 9);
  f.I(nint(d.miles[5]), 8).I(d.estimate, 10);
  r.lsl.line(f.view());
}

void TracklineDatabase::group_lines(SearchRun& r, const std::string& name, const GroupSums& g) const {
  Fmt& f = r.fmt;
  // The summary line goes to the summary file and to standard output; the listing gets the same
  // sums as its totals line.
  track_sums(f.clear().A(name, 15), 4, 7, 9, g);
  r.lss.line(f.view());
  r.ctx.out << ' ' << f.view() << '\n';
  r.lsl.line(kRule);
  track_sums(f.clear().lit("totals").X(6), 5, 8, 10, g);
  r.lsl.line(f.view());
}

std::string TracklineDatabase::grand_lines(SearchRun& r, const GroupSums& g) const {
  // Megabytes: 64-bit record product, then single precision.
  const float mb = static_cast<float>(g.records * 121) / 1000000.0f;
  return grand_and_size(r, g, mb, 0.101f, " Megabytes needed to store standard MGD77 data from this SEARCH", false);
}

std::string TracklineDatabase::grand_and_size(SearchRun& r, const GroupSums& g, float mb, float floor,
                                              std::string_view text, bool out_blanks) const {
  Fmt& f = r.fmt;
  track_sums(f.clear().lit("Grand Totals  "), 5, 7, 9, g);
  r.lss.line(kRule);
  r.lss.line(f.view());
  r.ctx.out << kRule << '\n' << ' ' << f.view() << '\n';
  if (out_blanks) r.ctx.out << "\n\n";
  track_sums(f.clear().lit("Grand Totals"), 5, 8, 10, g);
  r.lsl.line("");
  r.lsl.line(kRule);
  r.lsl.line(f.view());
  // A size under 0.11 is shown as floor.
  if (mb < 0.11f) mb = floor;
  f.clear().F(mb, 6, 1).lit(text);
  const std::string mbline = f.str();
  for (TextOut* o : {&r.lsl, &r.lss}) {
    o->line("");
    o->line("");
    o->line(mbline);
  }
  return "KORVAN Search Complete!|" + mbline;
}

void TracklineDatabase::limits(const SearchRun& r, bool selected, MgnLimits& l) const {
  const Box& area = r.crit.areas.area;
  if (!selected) {
    l.area_n = area.north; l.area_s = area.south; l.area_w = area.west; l.area_e = area.east;
    return;
  }
  // Without polygons, the selected area is the box of the data found.
  const Box& b = r.crit.areas.npoly == 0 ? r.data_box : area;
  l.area_n = b.north; l.area_s = b.south; l.area_w = b.west; l.area_e = b.east;
  l.data_n = r.data_box.north; l.data_s = r.data_box.south;
  l.data_w = r.data_box.west; l.data_e = r.data_box.east;
  l.has_mask = true;
  l.summask = r.summask;
}

void trakfind(ToolContext& ctx) {
  // One database object, built once and shared by every call.
  static const TracklineDatabase db;
  run_search(db, ctx);
}

}  // namespace kx
