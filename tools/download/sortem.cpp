/*
 * Reads a Search Results file into a SurveyTable in one forward pass: one header line gives the
 * polygon count, read_polygons fills the polygon table, then survey lines are parsed until the
 * sentinel line. Each kept survey becomes a SurveyEntry whose fields are cut to fixed widths. A
 * survey parse error, an early end of stream or a name holding '/' stops the run through fail, as
 * do a bad header, polygon line or table overflow. The last step builds `order` as a stable sort
 * of the slot numbers by volume directory, leaving `slots` in file order.
 */
#include "sortem.hpp"

#include <algorithm>

#include "search/results.hpp"
#include "support/fields.hpp"
#include "support/message.hpp"
#include "support/scan.hpp"
#include "support/text.hpp"

namespace kx {

namespace {

constexpr std::string_view kReadError = "ERROR in .mgn file read";

// Both messages use the same words, but the sndget wording keeps a space before the final
// exclamation mark.
[[noreturn]] void bad_header(ToolContext& ctx, Program prog) {
  fail(ctx, kReadError,
       prog == Program::sndget ? "CHECK RESULTS FILE DOWNLOADING PROCEDURE !"
                               : "CHECK RESULTS FILE DOWNLOADING PROCEDURE!");
}

[[noreturn]] void bad_survey(ToolContext& ctx) { fail(ctx, kReadError, "RE-RUN SEARCH!"); }

// The polygons: each one's count slot is followed by its vertex lines,
// numbered 1 up to its count without sign; the polygon ends at that line and
// every polygon must fit in the table.
void read_polygons(ToolContext& ctx, std::istream& in, Program prog, int npoly, SearchPolygons& polys) {
  // `k` is the next free index in polys.values. Each polygon takes 1 + 2*|count| values: the count
  // slot, then latitude and longitude pairs. With count -3 and slot 0, the vertices fill 1..6 and
  // the next polygon's slot is 7.
  std::string line, why;
  std::size_t k = 0;
  for (int p = 0; p < npoly; ++p) {
    const std::size_t slot = k++;
    int count = 0;
    std::size_t an = 1;
    for (std::size_t v = 1; v <= an; ++v) {
      MgnVertex x;
      if (!read_line(in, line) || !parse_mgn_vertex(line, x, why)) bad_header(ctx, prog);
      if (v == 1) {
        count = x.count;
        // The sign of count is kept in the slot, but only its magnitude sets how many vertex lines
        // follow.
        an = static_cast<std::size_t>(count < 0 ? -count : count);
        // Rejects an empty polygon, and any polygon whose count slot and pairs would run past
        // kPolyValues, before a single value is stored.
        if (an == 0 || slot + 1 + 2 * an > kPolyValues) bad_header(ctx, prog);
      }
      // Every vertex line must repeat the first line's count and carry its own 1-based number, so
      // lines that are missing, reordered or mixed up fail here.
      if (x.count != count || x.vertex != static_cast<int>(v)) bad_header(ctx, prog);
      polys.values[k++] = x.lat;
      polys.values[k++] = x.lon;
    }
    polys.values[slot] = static_cast<float>(count);
  }
  polys.count = npoly;
}

// Any name with a '/' is refused, so a name joined into a path can only add one component.
bool names_a_path(const std::string& s) { return s.find('/') != std::string::npos; }

}  // namespace

void sortem(ToolContext& ctx, std::istream& in, Program prog, OutMode mode, SurveyTable& table) {
  // Clearing all three parts lets one table be filled again without leftovers from an earlier
  // file.
  table.slots.clear();
  table.order.clear();
  table.polys = SearchPolygons{};
  table.slots.reserve(kMaxSurveys);

  std::string line, why;
  MgnHeader h;
  if (!read_line(in, line) || !parse_mgn_header(line, h, why)) bad_header(ctx, prog);
  read_polygons(ctx, in, prog, h.npoly, table.polys);

  const MgnKind kind = prog == Program::sndget ? MgnKind::hydrographic : MgnKind::trackline;
  int ordinal = 0;
  for (;;) {
    if (!read_line(in, line)) bad_survey(ctx);
    if (is_mgn_sentinel(line)) break;
    // The ordinal is counted before the "9999" skip, so line_ordinal still matches the survey's
    // block position when earlier lines were dropped.
    ++ordinal;
    MgnSurvey s;
    switch (parse_mgn_survey(line, kind, s, why)) {
      case MgnLineStatus::ok:
        break;
      case MgnLineStatus::too_wide:
        fail(ctx,
             std::string(kReadError) + "|Survey " + s.qrsc + " " + s.survey_id + " has values too wide for this file",
             prog == Program::sndget ? "CHECK RESULTS FILE DOWNLOADING PROCEDURE !"
                                     : "CHECK RESULTS FILE DOWNLOADING PROCEDURE!");
      case MgnLineStatus::bad:
        bad_survey(ctx);
    }
    // A volume directory of "9999" marks a survey on no volume: it is counted but never stored.
    if (s.voldir == "9999") continue;
    if (table.size() >= kMaxSurveys) {
      if (prog == Program::sndget)
        fail(ctx, "Sorry, this program can only download 6000 Surveys", "BREAK UP KORVAN SEARCH INTO SEVERAL SEARCHES !");
      fail(ctx, "Sorry, this program can only download 6000 Surveys|BREAK UP KORVAN SEARCH INTO SEVERAL SEARCHES !",
           "DOWNLOAD ERROR");
    }
    if (names_a_path(s.qrsc) || names_a_path(s.file) || names_a_path(s.voldir)) bad_survey(ctx);

    SurveyEntry e;
    e.voldir = fit(s.voldir, 4);
    e.qrsc = fit(s.qrsc, 8);
    e.survey_id = fit(s.survey_id, 8);
    // A blank file name falls back to the QRSC number, and the result is lower-cased either way.
    e.file = trimmed_length(s.file) == 0 ? e.qrsc : fit(s.file, 8);
    lowercase(e.file);
    e.line_ordinal = ordinal;
    if (prog == Program::sndget) {
      // The record count and shifts are 32-bit fields of the program.
      if (s.records < 0 || s.records > INT32_MAX) bad_survey(ctx);
      e.records = static_cast<std::int32_t>(s.records);
      e.lat_shift = static_cast<std::int32_t>(s.lat_shift);
      e.lon_shift = static_cast<std::int32_t>(s.lon_shift);
      e.datum = fit(s.datum, 5);
    } else {
      e.mask = fit(s.mask, 20);
      // In surveys mode every record from 1 to the record count is taken; the other modes use the
      // line's own first and last records.
      if (mode == OutMode::surveys) {
        e.first = 1;
        e.last = s.records;
      } else {
        e.first = s.first;
        e.last = s.last;
      }
    }
    table.slots.push_back(std::move(e));
  }

  const int n = table.size();
  table.order.resize(static_cast<std::size_t>(n));
  // Sorting starts from the identity order. With voldirs B, A, B the result is 1, 0, 2, and the
  // two B surveys keep their file order.
  for (int i = 0; i < n; ++i) table.order[static_cast<std::size_t>(i)] = i;
  // Stable: surveys of one volume directory keep their Search Results order.
  std::stable_sort(table.order.begin(), table.order.end(), [&](int a, int b) {
    return padded_compare(table.slots[static_cast<std::size_t>(a)].voldir, table.slots[static_cast<std::size_t>(b)].voldir) < 0;
  });
}

}  // namespace kx
