/*
 * Builds and parses the fixed-column lines of Search Results files and reads a whole file in order
 * through MgnReader. The writers append one line each to a Fmt, and format_mgn_survey finds
 * numeric overflow by looking for asterisks in the text it has just formatted. Each parser takes
 * fields by column, returns false with a short reason, and resets or fills only the fields its
 * layout owns. MgnReader's calls must follow the file order: read_header, then read_polygons or
 * skip_polygons, then next_survey or next_survey_ref until the sentinel, then read_limits. The
 * MgnKind, taken from the header unless set_kind was called first, decides the survey and limits
 * layouts.
 */
#include "search/results.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "support/fields.hpp"
#include "support/scan.hpp"

namespace kx {

// The switch covers all three kinds, and the return after it gives the trackline code for a value
// outside the enumeration.
std::string_view mgn_database_code(MgnKind k) noexcept {
  switch (k) {
    case MgnKind::trackline: return "trkvyx";
    case MgnKind::aeromagnetic: return "arovyx";
    case MgnKind::hydrographic: return "hydvyx";
  }
  return "trkvyx";
}

// Tries the three codes in turn with padded_equal, and k is left unchanged when none matches.
bool mgn_kind_of(std::string_view code, MgnKind& k) noexcept {
  for (MgnKind c : {MgnKind::trackline, MgnKind::aeromagnetic, MgnKind::hydrographic})
    if (padded_equal(code, mgn_database_code(c))) {
      k = c;
      return true;
    }
  return false;
}

// ---------------------------------------------------------------- writers

void format_mgn_header(Fmt& f, const MgnHeader& h) {
  // Widths add up to the 70-column header: 24+1+8+3+1 = 37, twelve one-digit flags reach 49, then
  // 1+8 = 58, 1+4 = 63 and 1+6 = 70.
  f.A(h.title, 24).X(1).A(h.key, 8).I(h.npoly, 3).X(1);
  for (int p : h.para) f.I(p, 1);
  f.X(1).I(h.date, 8).X(1).A(h.type, 4).X(1).A(h.database, 6);
}

void format_mgn_vertex(Fmt& f, const MgnVertex& v) {
  // The numeric fields fill columns 1-24 (7+8+3+3+3), and the fixed row of dots follows them.
  f.F(v.lat, 7, 3).F(v.lon, 8, 3).I(v.poly, 3).I(v.count, 3).I(v.vertex, 3);
  f.lit("........................................................");
}

namespace {
bool has_stars(std::string_view s) { return s.find('*') != std::string_view::npos; }
}  // namespace

// start records where this line begins in f, so the column offsets below stay right even when f
// already holds text.
bool format_mgn_survey(Fmt& f, MgnKind k, const MgnSurvey& s) {
  const std::size_t start = f.size();
  f.A(s.qrsc, 8).X(1).A(s.survey_id, 8).I(s.pointer, 7).I(s.records, 7);
  if (k == MgnKind::hydrographic) {
    const std::size_t num_end = f.size();
    f.X(1).A(s.voldir, 4).X(1).A(s.file, 8);
    const std::size_t box_from = f.size();
    f.I(s.top, 5).I(s.bot, 5).I(s.left, 6).I(s.right, 6).I(s.pair1, 5).I(s.pair2, 5).I(s.lat_shift, 5)
        .I(s.lon_shift, 5);
    const std::size_t box_to = f.size();
    f.A(s.datum, 5);
    std::string_view v = f.view();
    // Only numeric fields are checked: columns 18 to the end of the pointer and count, and the
    // box-to-shift run at columns 46-87. The QRSC, id, voldir, file and datum are text and cannot
    // overflow into asterisks.
    return !has_stars(v.substr(start + 17, num_end - start - 17)) && !has_stars(v.substr(box_from, box_to - box_from));
  }
  // Columns 18-45 hold pointer, records, first and last; voldir comes at 47-50, the mask or 20
  // blanks at 52-71, the file at 73-80 and the digits at 81-86.
  f.I(s.first, 7).I(s.last, 7);
  const std::size_t num_end = f.size();
  f.X(1).A(s.voldir, 4).X(1);
  if (k == MgnKind::aeromagnetic)
    f.X(20);
  else
    f.A(s.mask, 20);
  f.X(1).A(s.file, 8);
  for (int d : s.digits) f.I(d, 1);
  std::string_view v = f.view();
  // The last six characters are the summary digits, which are one column wide each and so show an
  // asterisk on any value that does not fit.
  return !has_stars(v.substr(start + 17, num_end - start - 17)) && !has_stars(v.substr(f.size() - 6));
}

void format_mgn_limits(Fmt& f, MgnKind k, const MgnLimits& l) {
  f.F(l.area_n, 7, 3).F(l.area_s, 7, 3).F(l.area_w, 8, 3).F(l.area_e, 8, 3);
  f.I(l.pair_min, 5).I(l.pair_max, 5);
  // Data north and south carry three decimals for hydrographic files and two for the others; west
  // and east always carry three.
  const int nd = k == MgnKind::hydrographic ? 3 : 2;
  f.F(l.data_n, 7, nd).F(l.data_s, 7, nd).F(l.data_w, 8, 3).F(l.data_e, 8, 3);
  // The summask is written only for trackline files with has_mask set, as a blank at column 71 and
  // then columns 72-91.
  if (k == MgnKind::trackline && l.has_mask) f.X(1).A(l.summask, 20);
}

std::string mgn_too_wide_text(std::string_view qrsc, std::string_view survey_id) {
  std::string t = "Survey ";
  t.append(qrsc).append(" ").append(survey_id).append(" has values too wide for the Search Results line");
  return t;
}

// ---------------------------------------------------------------- readers

namespace {

// A blank field is not treated as stars: at least one non-blank character must remain after trim,
// and all of them must be '*'.
bool all_stars(std::string_view f) {
  std::string_view t = trim(f);
  return !t.empty() && t.find_first_not_of('*') == std::string_view::npos;
}

// An integer field of columns a..b; missing columns read as blanks.
bool int_field(std::string_view line, std::size_t a, std::size_t b, std::int64_t& v) {
  auto r = read_int(columns(line, a, b));
  if (!r) return false;
  v = *r;
  return true;
}
bool int_field(std::string_view line, std::size_t a, std::size_t b, int& v) {
  std::int64_t w;
  // Values outside plus or minus 2147483647 are refused, including -2147483648, and v is left
  // unchanged on failure.
  if (!int_field(line, a, b, w) || w < -2147483647 || w > 2147483647) return false;
  v = static_cast<int>(w);
  return true;
}
bool real_field(std::string_view line, std::size_t a, std::size_t b, int d, float& v) {
  // d is passed on as the decimal count of the field, and a result that is NaN or infinite is
  // refused as well as an unreadable one.
  auto r = read_real(columns(line, a, b), d);
  if (!r || !std::isfinite(*r)) return false;
  v = static_cast<float>(*r);
  return true;
}
std::string col(std::string_view line, std::size_t a, std::size_t b) { return columns_padded(line, a, b); }

}  // namespace

bool parse_mgn_header(std::string_view line, MgnHeader& h, std::string& why) {
  // Only columns 1-36 must be present; the later fields are read through columns and col, so a
  // line cut short after the polygon count gives blank flags and text rather than a failure.
  if (line.size() < 36) {
    why = "header line too short";
    return false;
  }
  h.title = col(line, 1, 24);
  h.key = col(line, 26, 33);
  if (!int_field(line, 34, 36, h.npoly) || h.npoly < 0) {
    why = "unreadable polygon count in columns 34-36";
    return false;
  }
  for (std::size_t i = 0; i < 12; ++i) {
    std::string_view c = columns(line, 38 + i, 38 + i);
    // A blank or missing flag column reads as 0; any other character gives its offset from '0', so
    // 'A' gives 17 and is refused by the range check.
    h.para[i] = (c.empty() || c[0] == ' ') ? 0 : c[0] - '0';
    if (h.para[i] < 0 || h.para[i] > 9) {
      why = "unreadable PARA flags in columns 38-49";
      return false;
    }
  }
  std::int64_t d = 0;
  if (!int_field(line, 51, 58, d)) {
    why = "unreadable search date in columns 51-58";
    return false;
  }
  h.date = static_cast<std::int32_t>(d);
  h.type = col(line, 60, 63);
  h.database = col(line, 65, 70);
  return true;
}

bool parse_mgn_vertex(std::string_view line, MgnVertex& v, std::string& why) {
  // Only the 24 numeric columns are required; the dots after them are not checked.
  if (line.size() < 24) {
    why = "polygon vertex line too short";
    return false;
  }
  if (!real_field(line, 1, 7, 3, v.lat) || !real_field(line, 8, 15, 3, v.lon)) {
    why = "unreadable polygon vertex position";
    return false;
  }
  if (!int_field(line, 16, 18, v.poly) || !int_field(line, 19, 21, v.count) || !int_field(line, 22, 24, v.vertex)) {
    why = "unreadable polygon vertex numbers in columns 16-24";
    return false;
  }
  return true;
}

// Only columns 1-8 are compared, not the whole kMgnSentinel text.
bool is_mgn_sentinel(std::string_view line) noexcept { return columns(line, 1, 8) == "99999999"; }

bool parse_mgn_survey_ref(std::string_view line, std::string& qrsc, std::string& survey_id,
                          std::int64_t& pointer, std::string& why) {
  // QRSC and id are taken before the length check, so a caller can still name the survey when the
  // line is refused.
  qrsc = col(line, 1, 8);
  survey_id = col(line, 10, 17);
  if (line.size() < 24) {
    why = "survey line too short";
    return false;
  }
  // Asterisks are tested before the number is parsed, so an overflowed pointer gives the too-wide
  // text instead of an unreadable-number reason.
  if (all_stars(columns(line, 18, 24))) {
    why = mgn_too_wide_text(qrsc, survey_id);
    return false;
  }
  // The pointer must be a record number of at least 1, so 0 and negative values are refused.
  if (!int_field(line, 18, 24, pointer) || pointer < 1) {
    why = "unreadable survey pointer in columns 18-24";
    return false;
  }
  return true;
}

MgnLineStatus parse_mgn_survey(std::string_view line, MgnKind k, MgnSurvey& s, std::string& why) {
  if (!parse_mgn_survey_ref(line, s.qrsc, s.survey_id, s.pointer, why))
    return all_stars(columns(line, 18, 24)) ? MgnLineStatus::too_wide : MgnLineStatus::bad;
  const std::size_t need = k == MgnKind::hydrographic ? kMgnSurveyLenHyd : kMgnSurveyLen24;
  if (line.size() < need) {
    why = "survey line shorter than " + std::to_string(need) + " columns";
    return MgnLineStatus::bad;
  }
  // Each entry pairs a column range with the field it fills, so one loop parses either layout;
  // nine slots fit the hydrographic case, the largest.
  struct F { std::size_t a, b; std::int64_t* v; };
  F nums[9];
  std::size_t nn = 0;
  if (k == MgnKind::hydrographic) {
    nn = 9;
    F h[9] = {{25, 31, &s.records}, {46, 50, &s.top}, {51, 55, &s.bot}, {56, 61, &s.left}, {62, 67, &s.right},
            {68, 72, &s.pair1}, {73, 77, &s.pair2}, {78, 82, &s.lat_shift}, {83, 87, &s.lon_shift}};
    std::copy(h, h + 9, nums);
    s.voldir = col(line, 33, 36);
    s.file = col(line, 38, 45);
    s.datum = col(line, 88, 92);
    // The mask and the first and last records belong to the other layouts, so they are reset here
    // rather than kept from a previously parsed line.
    s.mask.clear();
    s.first = s.last = 0;
  } else {
    nn = 3;
    nums[0] = {25, 31, &s.records};
    nums[1] = {32, 38, &s.first};
    nums[2] = {39, 45, &s.last};
    s.voldir = col(line, 47, 50);
    s.mask = k == MgnKind::aeromagnetic ? std::string() : col(line, 52, 71);
    s.file = col(line, 73, 80);
    // The datum exists only in hydrographic lines and is cleared for the other kinds.
    s.datum.clear();
  }
  bool wide = false;
  for (std::size_t i = 0; i < nn; ++i) {
    const F& f = nums[i];
    std::string_view c = columns(line, f.a, f.b);
    // A starred field reads as 0 and the loop goes on, so an unreadable field later in the line
    // still gives bad, which takes precedence over too_wide.
    if (all_stars(c)) {
      wide = true;
      *f.v = 0;
      continue;
    }
    if (!int_field(line, f.a, f.b, *f.v)) {
      why = "unreadable number in columns " + std::to_string(f.a) + "-" + std::to_string(f.b) + " of the survey line";
      return MgnLineStatus::bad;
    }
  }
  if (k != MgnKind::hydrographic) {
    for (std::size_t i = 0; i < 6; ++i) {
      // Columns 81-86 are always present here, because the length check above required 86 columns
      // for these kinds.
      char c = line[80 + i];
      if (c == '*') {
        wide = true;
        s.digits[i] = 0;
      } else if (c == ' ' || (c >= '0' && c <= '9')) {
        s.digits[i] = c == ' ' ? 0 : c - '0';
      } else {
        why = "unreadable summary digits in columns 81-86";
        return MgnLineStatus::bad;
      }
    }
  }
  if (wide) {
    why = mgn_too_wide_text(s.qrsc, s.survey_id);
    return MgnLineStatus::too_wide;
  }
  return MgnLineStatus::ok;
}

bool parse_mgn_limits(std::string_view line, MgnKind k, MgnLimits& l, std::string& why) {
  const int nd = k == MgnKind::hydrographic ? 3 : 2;
  if (line.size() < 70) {
    why = "limits line too short";
    return false;
  }
  if (!real_field(line, 1, 7, 3, l.area_n) || !real_field(line, 8, 14, 3, l.area_s) ||
      !real_field(line, 15, 22, 3, l.area_w) || !real_field(line, 23, 30, 3, l.area_e) ||
      !int_field(line, 31, 35, l.pair_min) || !int_field(line, 36, 40, l.pair_max) ||
      !real_field(line, 41, 47, nd, l.data_n) || !real_field(line, 48, 54, nd, l.data_s) ||
      !real_field(line, 55, 62, 3, l.data_w) || !real_field(line, 63, 70, 3, l.data_e)) {
    why = "unreadable number in the limits line";
    return false;
  }
  // A line longer than 71 columns marks a trackline mask; col pads columns 72-91 when the line
  // ends earlier, and a 70-column line gives no mask.
  l.has_mask = k == MgnKind::trackline && line.size() > 71;
  l.summask = l.has_mask ? col(line, 72, 91) : std::string();
  return true;
}

// ---------------------------------------------------------------- MgnReader

bool MgnReader::open(const std::string& path) {
  // Every piece of state is reset, and the stream is closed and cleared, so one reader can be
  // reopened after an earlier file failed or reached its end.
  path_ = path;
  lineno_ = 0;
  error_.clear();
  in_.close();
  in_.clear();
  in_.open(path, std::ios::binary);
  if (!in_) error_ = "Cannot open Search Results file " + path;
  return static_cast<bool>(in_);
}

bool MgnReader::fail(std::string_view why) {
  // Always returns false, so callers can write return fail(...); the message names the path and
  // the current line number.
  error_ = "Search Results file " + path_ + " line " + std::to_string(lineno_) + ": ";
  error_.append(why);
  return false;
}

bool MgnReader::get(std::string_view what) {
  // The line number is advanced even when no line comes, so an early end is reported at the number
  // of the line that was expected.
  if (!read_line(in_, line_)) {
    ++lineno_;
    return fail(std::string("file ends before the ") + std::string(what));
  }
  ++lineno_;
  return true;
}

bool MgnReader::read_header(MgnHeader& h) {
  if (!get("header line")) return false;
  std::string why;
  if (!parse_mgn_header(line_, h, why)) return fail(why);
  // The header's code sets the kind only when set_kind was not called; an unknown code leaves the
  // current kind, which is trackline by default.
  if (!kind_set_) mgn_kind_of(h.database, kind_);
  return true;
}

// The table holds per polygon its count and then lat, lon pairs; one polygon of count 4 gives nine
// values: 4, lat1, lon1, and so on to lon4.
bool MgnReader::read_polygons(int npoly, std::vector<MgnVertex>& vertices, std::vector<float>& table) {
  vertices.clear();
  table.clear();
  std::string why;
  for (int p = 1; p <= npoly; ++p) {
    int count = 0;
    for (int v = 1;; ++v) {
      if (!get("polygon vertex lines")) return false;
      MgnVertex x;
      if (!parse_mgn_vertex(line_, x, why)) return fail(why);
      if (v == 1) {
        count = x.count;
        // The first line fixes the polygon's count, which must be nonzero and within -99..999; a
        // negative count still means abs(count) vertices.
        if (count == 0 || count < -99 || count > 999) return fail("bad polygon vertex count");
        table.push_back(static_cast<float>(count));
      }
      if (x.count != count || x.vertex != v) return fail("polygon vertex lines out of order");
      // The 2 is the pair about to be added and the 3 is the spare room the header keeps; with 216
      // values already stored, 216+2+3 = 221 exceeds 220 and the read fails.
      if (table.size() + 2 + 3 > static_cast<std::size_t>(kPolyTableValues)) return fail("too many polygon vertices");
      table.push_back(x.lat);
      table.push_back(x.lon);
      vertices.push_back(x);
      // A polygon ends at the vertex whose number equals the count without its sign; every line
      // must repeat the count and the vertex numbers must run 1, 2, 3 and so on.
      if (v == (count < 0 ? -count : count)) break;
    }
  }
  return true;
}

bool MgnReader::skip_polygons(int npoly) {
  std::string why;
  for (int p = 1; p <= npoly; ++p) {
    // Unlike read_polygons, this does no order or count check: it only waits for the end line and
    // gives up after more than a thousand lines within one polygon.
    for (long guard = 0;; ++guard) {
      if (!get("polygon vertex lines")) return false;
      MgnVertex x;
      if (!parse_mgn_vertex(line_, x, why)) return fail(why);
      if (x.vertex == (x.count < 0 ? -x.count : x.count)) break;
      if (guard > 1000) return fail("polygon vertex lines never end");
    }
  }
  return true;
}

MgnReader::Next MgnReader::next_survey(MgnSurvey& s) {
  if (!get("sentinel line")) return Next::error;
  // The sentinel is tested before parsing, so its line is never read as a survey.
  if (is_mgn_sentinel(line_)) return Next::sentinel;
  std::string why;
  // A too_wide line counts as an error here too; why names the survey in that case.
  if (parse_mgn_survey(line_, kind_, s, why) != MgnLineStatus::ok) {
    fail(why);
    return Next::error;
  }
  return Next::survey;
}

MgnReader::Next MgnReader::next_survey_ref(std::string& qrsc, std::string& survey_id, std::int64_t& pointer) {
  if (!get("sentinel line")) return Next::error;
  if (is_mgn_sentinel(line_)) return Next::sentinel;
  std::string why;
  if (!parse_mgn_survey_ref(line_, qrsc, survey_id, pointer, why)) {
    fail(why);
    return Next::error;
  }
  return Next::survey;
}

bool MgnReader::read_limits(MgnLimits& l) {
  if (!get("limits line")) return false;
  std::string why;
  if (!parse_mgn_limits(line_, kind_, l, why)) return fail(why);
  return true;
}

}  // namespace kx
