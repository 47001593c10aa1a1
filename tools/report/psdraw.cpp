/*
 * Runs the PostScript plotting tool. It checks the command line, reads the results header, the
 * codes file and the inventory, then walks each survey reference in the results file. A survey is
 * drawn with draw_track when its chosen parameter digit is set and, where required, when its track
 * meets the area. A new page carrying titles, frame, coastline and pen legend starts whenever the
 * framing asks for one. All text goes through PsWriter into a temporary file. That file is renamed
 * to KEY.ps only after the trailer is written and the file is closed, and the run then ends by
 * throwing Stop.
 */
#include "psdraw.hpp"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "headers.hpp"
#include "plot_coast.hpp"
#include "search/codes.hpp"
#include "search/results.hpp"
#include "support/fields.hpp"
#include "support/format.hpp"
#include "support/items.hpp"
#include "support/message.hpp"
#include "support/outfile.hpp"
#include "support/scan.hpp"

namespace kx {

namespace {

constexpr std::string_view kTitle = "KORVAN Plot";
// Path elements allowed before draw_track strokes the path and starts a new one, writing a "stack
// full" comment line.
constexpr int kMaxElements = 989;

// Page grouping: sing opens a single page, sour and plat open a new page when the first 2 or 4
// characters of the survey id change, and surv and slim open one page per survey. Slim frames each
// page on that survey's own box.
enum class Framing { sing, sour, plat, surv, slim };
// Pen changes: mono keeps pen01. sour and plat take the next pen when the source or platform
// changes, and surv takes it for every drawn survey; each change adds a legend entry.
enum class Colour { mono, sour, plat, surv };

struct PlotArgs {
  std::string key;   // trimmed, at most 8 characters
  std::string key8;  // blank-padded to 8
  std::string invdir, work, coastdir, subdir;
  std::string framing_word, colour_word;
  Framing framing = Framing::sing;
  Colour colour = Colour::mono;
  std::string parameter;  // 12 characters
  PlotLimits lim;
  // Set only with 11 arguments; lim then holds the checked top, bottom, left and right.
  bool limits_given = false;  // zero_in
};

// Trims the argument, cuts it to w characters and fits it to w columns, so " SOUR " becomes "SOUR"
// and compares exactly with the tables below.
std::string arg_field(const std::string& a, std::size_t w) { return fit(trim(a).substr(0, w), w); }

// Reads, in order: key, inventory dir, work dir, coast dir, framing, colour and parameter, then
// optionally top, bottom, left and right. Each bad value stops the run through fail.
PlotArgs get_args(ToolContext& ctx) {
  const std::size_t n = ctx.args.size();
  if (n != 7 && n != 11)
    fail(ctx, "ERROR, Wrong Number of Command Line Arguments!", "MUST HAVE EITHER 7 OR 11 ARGUMENTS!");
  PlotArgs a;
  a.key = std::string(trim_right(trim(ctx.args[0]).substr(0, 8)));
  a.key8 = fit(a.key, 8);
  a.invdir = std::string(trim(ctx.args[1]));
  a.work = std::string(trim(ctx.args[2]));
  a.coastdir = std::string(trim(ctx.args[3]));
  a.framing_word = arg_field(ctx.args[4], 4);
  a.colour_word = arg_field(ctx.args[5], 4);
  a.parameter = arg_field(ctx.args[6], 12);
  // Survey subdirectory of the work directory: work + key + "/".
  a.subdir = join_trimmed({a.work, a.key, "/"});
  if (a.key.empty()) fail(ctx, "ERROR, EMPTY KEY!", "Go BACK and fill in Search Key field!");

  static constexpr std::pair<std::string_view, Framing> framings[] = {
      {"SING", Framing::sing}, {"SOUR", Framing::sour}, {"PLAT", Framing::plat},
      {"SURV", Framing::surv}, {"SLIM", Framing::slim}};
  static constexpr std::pair<std::string_view, Colour> colours[] = {
      {"mono", Colour::mono}, {"sour", Colour::sour}, {"plat", Colour::plat}, {"surv", Colour::surv}};
  bool known = false;
  // The match is exact and case-sensitive, so framing words must be upper case and colour words
  // lower case; "sing" is rejected.
  for (const auto& [w, f] : framings)
    if (a.framing_word == w) known = true, a.framing = f;
  if (!known) fail(ctx, "ERROR, Bad Plot Option:" + std::string(trim_right(a.framing_word)), kTitle);
  known = false;
  for (const auto& [w, c] : colours)
    if (a.colour_word == w) known = true, a.colour = c;
  if (!known) fail(ctx, "ERROR, Bad Plot Option:" + std::string(trim_right(a.colour_word)), kTitle);

  if (n == 11) {
    // Each limit is read from at most its first 7, 7, 8 or 8 characters. An unreadable value is
    // stored as 0 but marks the whole set bad.
    const std::size_t widths[4] = {7, 7, 8, 8};
    float v[4];
    bool ok = true;
    for (int i = 0; i < 4; ++i) {
      const std::optional<double> r = read_real(trim(ctx.args[7 + i]).substr(0, widths[i]));
      if (!r) ok = false;
      v[i] = r ? static_cast<float>(*r) : 0.0f;
    }
    // Top below bottom is refused here; plot_limits_ok checks the set as a whole.
    if (!ok || v[0] < v[1] || !plot_limits_ok(PlotLimits{v[0], v[1], v[2], v[3]}))
      fail(ctx,
           "ERROR, Bad Plot Limits:" + std::string(trim(ctx.args[7])) + " " + std::string(trim(ctx.args[8])) + " " +
               std::string(trim(ctx.args[9])) + " " + std::string(trim(ctx.args[10])),
           kTitle);
    a.lim.top = v[0];
    a.lim.bottom = v[1];
    a.lim.left = v[2];
    a.lim.right = v[3];
    // A window across 180°, e.g. left 170 and right -170, becomes 170..190. Flag 'y' then makes
    // draw_track add 360 to negative longitudes.
    if (a.lim.right < a.lim.left) a.lim.right += 360.0f;
    a.lim.flag = a.lim.right > 180.0f ? 'y' : 'n';
    a.limits_given = true;
  }
  return a;
}

// Line printed to the user for the chosen framing; the empty return after the switch is only
// reached with a value outside the enum.
std::string_view framing_line(Framing f) {
  switch (f) {
    case Framing::sing: return "Single Plot of all Surveys";
    case Framing::sour: return "Separate Plots by Source";
    case Framing::plat: return "Separate Plots by Platform";
    case Framing::surv: return "Separate Plots by Survey";
    case Framing::slim: return "Separate Survey Plots";
  }
  return {};
}

std::string_view colour_line(Colour c) {
  switch (c) {
    case Colour::mono: return "Monochrome Plot";
    case Colour::sour: return "Color code by Source";
    case Colour::plat: return "Color code by Platform";
    case Colour::surv: return "Color code by Survey";
  }
  return {};
}

// The track column of a parameter name; 0 for a name the plotter does not know.
int parameter_index(std::string_view p) {
  // Names are compared blank-padded. The aeromagnetic names reuse columns 2 to 6, so TOTAL-FIELD
  // and BATHYMETRY both select digit 2.
  static constexpr std::pair<std::string_view, int> names[] = {
      {"NAVIGATION", 1}, {"BATHYMETRY", 2},  {"MAGNETICS", 3}, {"GRAVITY", 4},   {"SEISMICS", 5},
      {"SSCAN/REFR", 6}, {"TOTAL-FIELD", 2}, {"XYZ-COMP", 3},  {"DHZ-COMP", 4},  {"RES-FIELD", 5},
      {"RADIOMETRICS", 6}};
  for (const auto& [n, k] : names)
    if (padded_equal(p, n)) return k;
  return 0;
}

// The parameter list of a survey frame: 60 columns, names at fixed columns.
std::string parameter_list(HeaderFormat format, const std::array<int, 6>& flags) {
  // Each entry tests flags[flag-1] and writes its name at a 1-based column. Flag 1 has no name.
  // Example: track flags {1,2,0,1,0,0} give "bathymetry" at column 1 and "gravity" at column 24.
  struct Place {
    int flag;
    std::size_t col;
    std::string_view name;
  };
  static constexpr Place track[] = {
      {2, 1, "bathymetry"}, {3, 13, "magnetics"}, {4, 24, "gravity"}, {5, 33, "seismics"}, {6, 43, "sidescan/refrac"}};
  static constexpr Place aero[] = {
      {2, 1, "total-field"}, {3, 14, "xyz-comp"}, {4, 24, "dhz-comp"}, {5, 34, "res-field"}, {6, 45, "radiometrics"}};
  static constexpr Place hydro[] = {{2, 1, "bathymetry"}, {3, 13, "features"}};
  std::string s(60, ' ');
  const auto place = [&](const auto& table) {
    for (const Place& p : table)
      if (flags[static_cast<std::size_t>(p.flag - 1)] != 0) s.replace(p.col - 1, p.name.size(), p.name);
  };
  if (format == HeaderFormat::aro88) place(aero);
  else if (format == HeaderFormat::hyd93) place(hydro);
  else place(track);
  return s;
}

// Removes the plot file's temporary name on every stop before the rename.
struct TempFile {
  // An empty path disables removal.
  std::string path;
  // Set only after a successful rename, so the finished plot file is kept.
  bool keep = false;
  ~TempFile() {
    if (!keep && !path.empty()) std::remove(path.c_str());
  }
};

// Writes the frame's limits as a PostScript comment: top and bottom in 7.3 fields, left and right
// in 8.3 fields, then the 180° flag.
void limits_line(PsWriter& w, const PlotLimits& l) {
  Fmt f;
  f.lit("% PLOTTING LIMITS:").F(l.top, 7, 3).F(l.bottom, 7, 3).F(l.left, 8, 3).F(l.right, 8, 3).ch(' ').ch(l.flag);
  w.line(f.view());
}

// Two-digit name matching the prolog's definitions, e.g. 7 gives "pen07" and 14 gives "pen14";
// only 0..99 produce two digits.
std::string pen_name(int pen) {
  std::string s = "pen";
  s.push_back(static_cast<char>('0' + pen / 10));
  s.push_back(static_cast<char>('0' + pen % 10));
  return s;
}

// Writes the DSC header with the page count deferred to the trailer, the m and l aliases that
// every drawing line uses, and the procedures pen00..pen14. Each pen line is fitted to 50 columns.
void write_prolog(PsWriter& w) {
  static constexpr std::string_view pens[] = {
      "/pen00 {0.6 0.6 0.6 setrgbcolor} def % gray",     "/pen01 {0.0 0.0 0.0 setrgbcolor} def % black",
      "/pen02 {1.0 0.0 0.0 setrgbcolor} def % red",      "/pen03 {0.0 1.0 0.0 setrgbcolor} def % green",
      "/pen04 {0.0 0.0 0.9 setrgbcolor} def % blue",     "/pen05 {1.0 0.0 1.0 setrgbcolor} def % purple",
      "/pen06 {1.0 0.5 0.0 setrgbcolor} def % orange",   "/pen07 {0.0 1.0 1.0 setrgbcolor} def % cyan",
      "/pen08 {0.3 0.3 0.3 setrgbcolor} def % dkgray",   "/pen09 {0.5 0.0 0.0 setrgbcolor} def % dkred",
      "/pen10 {0.0 0.5 0.0 setrgbcolor} def % dkgreen",  "/pen11 {0.0 0.0 0.4 setrgbcolor} def % dkblue",
      "/pen12 {0.5 0.0 0.5 setrgbcolor} def % dkpurple", "/pen13 {0.6 0.3 0.0 setrgbcolor} def % dkorange",
      "/pen14 {0.0 0.5 0.5 setrgbcolor} def % dkcyan"};
  for (std::string_view l : {"%!PS-Adobe-3.0", "%%BoundingBox: 0 0 612 792", "%%Pages: (atend)", "%%EndComments",
                             "%%BeginSetup", "/inch {72 mul} def", "/m /moveto load def", "/l /lineto load def"})
    w.line(l);
  for (std::string_view p : pens) w.line(fit(p, 50));
  w.line("%%EndSetup");
}

// A count in at least m digits right-aligned in w columns, widening past w.
std::string count_text(std::int64_t v, int w, int m) {
  Fmt f;
  std::string digits = std::to_string(v);
  if (static_cast<int>(digits.size()) > w) return digits;
  f.I(v, w, m);
  return f.str();
}

}  // namespace

// count holds the path elements since the last stroke. drawing tells whether the previous point
// was placed, so a continuing code draws from it. remembered holds the last placed longitude for
// the jump test.
void draw_track(PsWriter& w, const Frame& f, const Inventory& inv, std::int64_t R, int column) {
  w.line("newpath");
  int count = 0;
  bool drawing = false;
  float remembered = 0;
  // Longitudes are in 1e-4 degree, so 3600000 adds 360° to negative longitudes when the frame
  // crosses 180°.
  const bool shift = f.lim.flag == 'y';
  const auto stack_full = [&w] {
    w.line("%..stack full start new stack !!!");
    w.line("stroke");
    w.line("newpath");
  };
  // One point with its code: the search for a first drawable point, or the
  // drawing from the current one.
  const auto step = [&](const TrackPoint& p) {
    std::int32_t ilon = p.lon;
    if (shift && ilon < 0) ilon += 3600000;
    const float lat = static_cast<float>(p.lat) / 10000.0f;
    const float lon = static_cast<float>(ilon) / 10000.0f;
    // A point outside the frame breaks the line, so the next drawable point starts with a moveto.
    const std::optional<int> y = f.lat2user(lat), x = f.lon2user(lon);
    if (!x || !y) {
      drawing = false;
      return;
    }
    // The first point after a break is always a moveto. It is counted before it is written, so a
    // full path is stroked first.
    if (!drawing) {
      if (++count > kMaxElements) {
        stack_full();
        count = 0;
      }
      w.xy(*x, *y, " m");
      remembered = lon;
      drawing = true;
      return;
    }
    const int c = p.code;
    // Codes 2, 3 and 8 continue the line (8 is what the outline closing step passes), code 1
    // strokes and starts a new line, and any other code only updates remembered.
    if (c == 2 || c == 3 || c == 8) {
      const float diff = lon - remembered;
      // Example without shift: remembered 179.5 and lon -179.5 give diff -359. A line then goes to
      // lon + 360 = 180.5 at the new y, followed by a moveto to the point itself.
      if (diff < -350.0f || diff > 350.0f) {
        const std::optional<int> x2 = f.lon2user(diff < -350.0f ? lon + 360.0f : lon - 360.0f);
        if (!x2) {
          drawing = false;
          return;
        }
        w.xy(*x2, *y, " l");
        w.xy(*x, *y, " m");
        count += 2;
      } else {
        w.xy(*x, *y, " l");
        count += 1;
      }
      // After the restart the current point is moved to again, so the next line continues from it.
      if (count > kMaxElements) {
        stack_full();
        w.xy(*x, *y, " m");
        count = 0;
      }
    } else if (c == 1) {
      w.line("stroke");
      w.line("newpath");
      w.xy(*x, *y, " m");
      count = 0;
    }
    remembered = lon;
  };
  TrackCursor cur(inv, R, column);
  TrackPoint pt, first;
  bool has_first = false;
  while (cur.next(pt)) {
    // Code 9 ends the survey's points.
    if (pt.code == 9) break;
    // Keeps the last line start so an outline can close back to it.
    if (pt.code == 1) {
      first = pt;
      has_first = true;
    }
    step(pt);
    // An outline closes back to its first vertex after its last one.
    if (cur.outline() && pt.code == 3 && has_first) step({8, first.lat, first.lon});
  }
  // Strokes whatever the last path still holds.
  w.line("stroke");
}

void psdraw(ToolContext& ctx) {
  write_banner(ctx, "KORVAN Postscript Plotting Program Version 4.1");
  const PlotArgs a = get_args(ctx);
  ctx.trace.select_by_key(a.key8, a.work, ctx.out);
  std::ostream* trace = ctx.trace.stream();
  // run goes to get_limits together with limits_given. What it holds afterwards is used by every
  // frame and area test.
  PlotLimits run = a.lim;
  if (trace) {
    item_line(*trace, "Sstart KORVAN plotting program");
    item_line(*trace, "skey=", a.key8);
    item_line(*trace, "inv path=", a.invdir);
    item_line(*trace, "work path=", a.work);
    item_line(*trace, "coast path=", a.coastdir);
    item_line(*trace, "searchdata path=", a.subdir);
    item_line(*trace, "framing=", a.framing_word);
    item_line(*trace, "parameter=", a.parameter);
    item_line(*trace, "color=", a.colour_word);
    item_line(*trace, "zero_in=", a.limits_given ? "y" : "n");
    ItemLine l(*trace, false);
    // These are still the command-line values, because get_limits has not run yet.
    l.text("tber=").num(run.top).num(run.bottom).num(run.left).num(run.right).text(std::string(1, run.flag));
  }

  // Search Results file, codes file and inventory.
  const std::string mgn_path = join_trimmed({a.work, a.key, ".mgn"});
  MgnReader mgn;
  if (!mgn.open(mgn_path)) fail(ctx, "Sorry, I did not find the [Key].mgn fileNo Find:" + mgn_path, kTitle);
  MgnHeader h;
  if (!mgn.read_header(h)) fail(ctx, "ERROR in .mgn file read", "CHECK RESULTS FILE DOWNLOADING PROCEDURE!");
  mess_box(ctx, "Postscript Plots for key " + a.key8, kTitle, "HEADER");
  item_line(ctx.out, framing_line(a.framing));
  item_line(ctx.out, colour_line(a.colour));
  item_line(ctx.out, "Plot parameter: ", a.parameter);

  HeaderFormat format;
  // The database name fixes the header format. The format decides the parameter names, where the
  // flags come from and the header block length.
  if (!header_format_of(h.database, format))
    fail(ctx, "ERROR, IMPOSSIBLE DATABASE IS " + std::string(trim_right(h.database)), "NOTIFY QRSC!");
  const bool aeromagnetic = format == HeaderFormat::aro88;
  const bool hydrographic = format == HeaderFormat::hyd93;
  // Offset of the last record that must exist for a survey: R..R+174 for hydrographic surveys,
  // R..R+90 for others.
  const std::int64_t block_last = hydrographic ? 174 : 90;
  const std::string codes_path = join_trimmed({a.invdir, h.database, ".cod"});
  CodesFile codes;
  if (!codes.open(codes_path)) fail(ctx, "NO-FIND Codes:" + codes_path, "KORVAN SETUP ERROR!");
  Inventory inv;
  InvHeader ih;
  // Every failing case stops through fail, so no case falls into the next.
  switch (open_search_inventory(a.invdir, h.database, format, inv, ih)) {
    case InvOpen::ok: break;
    case InvOpen::missing: fail(ctx, "Sorry, I could not open the Inventory", "KORVAN SETUP ERROR!");
    case InvOpen::bad_version:
      fail(ctx, "STOP! Not a Version 4.0 Inventory!|Inventory must be Version 4.0!", kTitle);
    case InvOpen::not_sorted: fail(ctx, "Sorry, Inventory not sorted", "RUN SRTINV!");
  }

  // Survey count and limits.
  std::int64_t total = 0;
  std::string why;
  // get_limits also counts the surveys in total, which the progress percentage divides by.
  if (!get_limits(mgn_path, a.limits_given, run, total, why)) fail(ctx, "ERROR in .mgn file read", "KORVAN FILE I/O ERROR!");
  // Under slim each page is framed on its own survey's box, so the common limits are not printed.
  if (a.framing != Framing::slim) {
    ctx.out << "\n PLOTTING LIMITS\n";
    Fmt f;
    f.X(20).F(run.top, 7, 3).ch('\n').X(12).F(run.left, 8, 3).X(6).F(run.right, 8, 3).ch('\n');
    f.X(20).F(run.bottom, 7, 3).ch('\n');
    ctx.out << f.view();
  }
  // Polygons follow the header in the results file; skipping them puts the reader at the first
  // survey reference.
  if (!mgn.skip_polygons(h.npoly)) fail(ctx, "ERROR in .mgn file read", "KORVAN FILE I/O ERROR!");

  // The plot file, under a temporary name until it is complete.
  const std::string final_path = join_trimmed({a.subdir, a.key, ".ps"});
  // The process id in the temporary name keeps runs with the same key apart. The final name
  // appears only through the rename at the end.
  TempFile temp{join_trimmed({a.subdir, a.key, ".ps.part", std::to_string(::getpid())})};
  OutFile out;
  if (!out.open(temp.path)) {
    // Cleared so TempFile does not remove a file this run failed to open.
    temp.path.clear();
    fail(ctx, "Sorry, Unable to open [Key].ps file|CONTACT QRSC!", kTitle);
  }
  PsWriter w(&out);
  write_prolog(w);

  const std::string title24 = fit(h.title, 24);
  // Key prefixes: NOCOAST draws no coastline, and COAST asks the user for the coastline file at
  // each choice.
  const bool nocoast = starts_with(a.key8, "NOCOAST");
  const bool coast_prompt = starts_with(a.key8, "COAST");
  // All of these carry across surveys. column keeps its last value when the parameter name is
  // unknown, and pen is the pen last set.
  int page = 0, pen = 0, column = 1, last_percent = 0;
  // Blank codes make the first drawn survey count as a change of source and platform.
  std::string src_code = "  ", plat_code = "    ";
  // A blank name means a coastline is chosen at the next frame. Otherwise the chosen one is reused
  // until slim clears it.
  std::string coast_name(12, ' ');
  int coast_factor = 1;
  Legend legend;
  Frame frame;
  CoastPlotter coast;
  std::int64_t begun = 0;
  std::string qrsc, id;
  std::int64_t R = 0;
  Fmt pct;

  for (;;) {
    const MgnReader::Next next = mgn.next_survey_ref(qrsc, id, R);
    if (next == MgnReader::Next::sentinel) break;
    if (next == MgnReader::Next::error) fail(ctx, "ERROR in .mgn file read", "KORVAN FILE I/O ERROR!");
    std::array<int, 6> digits{};
    // Flags come from columns 81..86 of the reference line: a blank gives 0, a digit gives its
    // value, and anything else stops the run. Hydrographic surveys skip this loop and get their
    // flags below.
    for (std::size_t i = 0; i < 6 && !hydrographic; ++i) {
      const std::string_view c = columns(mgn.line(), 81 + i, 81 + i);
      if (c.empty() || c[0] == ' ') continue;
      if (c[0] < '0' || c[0] > '9') fail(ctx, "ERROR in .mgn file read", "KORVAN FILE I/O ERROR!");
      digits[i] = c[0] - '0';
    }
    const std::string qrsc8 = fit(qrsc, 8), id8 = fit(id, 8);

    ++begun;
    // Example: total 40 and begun 10 give 25. Only a rise sends a progress message, and a total of
    // 0 reports 100.
    const int percent = total > 0 ? static_cast<int>(100 * begun / total) : 100;
    if (percent > last_percent) {
      last_percent = percent;
      pct.clear().I(percent, 3);
      mess_box(ctx, pct.view(), "KORVAN Download Progress!", "PROGRESS");
    }
    // Written before the skip tests, so skipped surveys leave this comment line in the file too.
    w.line("%.....begin survey....." + qrsc8 + " " + id8);
    // The survey's block must lie inside the inventory, and its ids must match the results file.
    if (R < 1 || !inv.has_records(R, R + block_last))
      fail(ctx, "ERROR, Survey pointer outside Inventory:" + std::string(trim(qrsc8)) + " " + std::to_string(R), kTitle);
    std::string_view inv_qrsc, inv_id;
    if (!survey_ids(inv, R, inv_qrsc, inv_id))
      fail(ctx, "ERROR, Survey pointer outside Inventory:" + std::string(trim(qrsc8)) + " " + std::to_string(R), kTitle);
    if (!padded_equal(qrsc8, inv_qrsc) || !padded_equal(id8, inv_id))
      fail(ctx,
           trim_right("MIS-MATCH IDS!|" + qrsc8 + " " + std::string(inv_qrsc) + " " + id8 + " " + std::string(inv_id)),
           kTitle);

    // Names from the codes file.
    std::size_t section2 = 0;
    // Aeromagnetic surveys get a blank 15-character source name, and section2 then stays 0 for the
    // platform lookup.
    const std::string source_name = aeromagnetic ? std::string(15, ' ') : codes.source_name(qrsc8, section2);
    const std::string plat_name = codes.project_name_from(section2, qrsc8);

    // Dates from header line 4.
    std::string dates(17, ' ');
    const std::string_view header = survey_header(inv, R);
    // Hydrographic surveys take two 4-character fields from columns 59..62 and 63..66 of the third
    // header line. Others take columns 1..8 and 41..48 of the fourth line.
    if (!header.empty() && hydrographic) {
      const std::string_view l3 = survey_header_line(header, 2);
      dates.replace(0, 4, l3.substr(58, 4));
      dates.replace(5, 4, l3.substr(62, 4));
    } else if (!header.empty()) {
      const std::string_view l4 = survey_header_line(header, 3);
      dates.replace(0, 8, l4.substr(0, 8));
      dates.replace(9, 8, l4.substr(40, 8));
    }
    // Under slim each survey's frame chooses its coastline afresh.
    if (a.framing == Framing::slim) coast_name.assign(12, ' ');

    // Parameter column and the area test. Hydrographic surveys draw their
    // outline; their flags come from the block's parameter codes.
    if (hydrographic) {
      // Hydrographic surveys always draw column 1. Their flags are navigation 1, bathymetry 2 when
      // code 0 is not '0', and features 2 when code 9 is not '0'.
      HydBlock hb;
      read_hyd_head(inv, R, hb);
      column = 1;
      digits = {1, hb.codes.size() > 0 && hb.codes[0] != '0' ? 2 : 0, hb.codes.size() > 9 && hb.codes[9] != '0' ? 2 : 0,
                0, 0, 0};
    } else if (const int k = parameter_index(a.parameter); k != 0) {
      // An unknown parameter name leaves column at its previous value.
      column = k;
    }
    const int digit = digits[static_cast<std::size_t>(column - 1)];
    // A survey without the chosen parameter is skipped; src_code and plat_code keep their earlier
    // values.
    if (digit == 0) continue;
    // Digits 2 and 4 draw the column-1 track, and any other digit draws the parameter's own
    // column.
    const int track_column = (digit == 2 || digit == 4) ? 1 : column;
    // The area test runs only with given limits, and only when colouring or per-survey framing is
    // in effect.
    if (a.limits_given && (a.colour != Colour::mono || a.framing == Framing::surv) &&
        !check_area(inv, R, track_column, run))
      continue;

    // A new frame?
    bool new_frame = page == 0 || a.framing == Framing::surv || a.framing == Framing::slim;
    // A change in the first 4 (plat) or 2 (sour) characters of the survey id opens a page.
    if (a.framing == Framing::plat && qrsc8.compare(0, 4, plat_code) != 0) new_frame = true;
    if (a.framing == Framing::sour && qrsc8.compare(0, 2, src_code) != 0) new_frame = true;
    if (new_frame) {
      // showpage closes the previous page before the next one is described.
      if (page > 0) w.line("showpage");
      ++page;
      // Both the label and the ordinal are the page number, e.g. "   1    1".
      w.line("%%Page: " + count_text(page, 4, 1) + " " + count_text(page, 4, 1));
      w.line("% translate to lower left of plotting area (7.8 X 7.8 square)");
      // With the .5 scale, title y 1104 lands at 198 + 552 = 750 points on the 792-point page.
      w.line("0.36 inch 2.75 inch translate");
      w.line(".5 .5 scale");
      if (trace) item_line(*trace, "PLOT FRAME #", page);
      legend.reset();
      PlotLimits flim = run;
      // Slim hydrographic surveys are framed on their first box record, other slim surveys on
      // their bound box, and all other framings on run, passed through widen_zero_extent.
      if (a.framing == Framing::slim && hydrographic) {
        HydBox hb;
        read_hyd_box(inv, R, kHydBox1, hb);
        flim = survey_box_limits(BoundBox{hb.top, hb.bot, hb.left, hb.right, 0, 0}, true);
      } else if (a.framing == Framing::slim) {
        BoundBox box;
        read_boundbox(inv, R, box);
        flim = survey_box_limits(box, false);
      } else {
        flim = widen_zero_extent(flim);
      }
      limits_line(w, flim);
      frame = make_frame(flim);

      w.line("pen01");
      w.line("/Times-Roman findfont 30 scalefont setfont");
      w.show("0 1104 m ", "KEY " + a.key8);
      w.show("300 1104 m ", title24);
      w.show("900 1104 m ", a.parameter);
      w.line("/Times-Roman findfont 16 scalefont setfont");
      w.show("0 5 m ", frame.projection_name());
      if (a.framing == Framing::surv || a.framing == Framing::slim) {
        w.line("/Times-Roman findfont 22 scalefont setfont");
        w.show("184 0 m ", source_name);
        w.show("430 0 m ", plat_name);
        w.show("668 0 m ", dates);
        w.show("886 0 m ", qrsc8);
        w.show("1020 0 m ", id8);
        // The parameter list is written rotated 90° upward at x 1120, and the rotation is undone
        // afterwards.
        w.line("1120 72 m 90 rotate");
        w.show("", parameter_list(format, digits));
        w.line("-90 rotate");
      } else if (a.framing == Framing::sour) {
        w.line("/Times-Roman findfont 26 scalefont setfont");
        w.show("820 0 m ", qrsc8.substr(0, 2));
        w.show("880 0 m ", source_name);
      } else if (a.framing == Framing::plat) {
        w.line("/Times-Roman findfont 26 scalefont setfont");
        w.show("580 0 m ", source_name);
        w.show("880 0 m ", plat_name);
      }
      draw_frame(w, frame, trace);
      // When tracing, the limits comment is repeated after the frame drawing.
      if (trace) limits_line(w, flim);

      // A coastline is chosen only while the name is blank: at the first frame, or at every frame
      // under slim.
      if (trim(coast_name).empty()) {
        const CoastChoice choice = choose_coast(flim, a.coastdir);
        coast_name = fit(choice.file, 12);
        coast_factor = choice.factor;
        // NOCOAST overrides the automatic choice, and the COAST prompt overrides both with the
        // first 12 characters of the answer.
        if (nocoast) coast_name = fit("NONE", 12);
        if (coast_prompt) {
          ctx.out << "\n NONE\n zenfal.b00\n wvs1mres.b00\n xhoconus.b00\n Enter Coast =>\n";
          ctx.out.flush();
          std::string answer;
          if (!read_line(ctx.in, answer)) fail(ctx, "No answer received: input ended", kTitle);
          coast_name = fit(std::string_view(answer).substr(0, 12), 12);
        }
        if (trace) item_line(*trace, "start Coastline file:", coast_name, choice.span, coast_factor);
      }
      w.line("%.....start coastlines:" + coast_name);
      w.line("pen00");
      w.line("[] 0 setdash 1.2 setlinewidth");
      // The name "NONE" skips coastline drawing.
      if (trim(coast_name) != "NONE") {
        coast.plot(ctx, w, frame, a.coastdir, coast_name, coast_factor);
        coast_name = fit(coast_name, 12);
      }
      // Track line width is set after the coastline by format. Mono sets pen01 once per page
      // because its pen never changes.
      if (format == HeaderFormat::mgd77) w.line("[] 0 setdash 0.6 setlinewidth");
      if (hydrographic) w.line("[] 0 setdash 2.0 setlinewidth");
      if (a.colour == Colour::mono) w.line("pen01");
      // Reset so the first legend entry of each page uses pen01.
      pen = 0;
    }

    // Pen and legend.
    w.line("%.....start tracks for....." + qrsc8 + " " + id8);
    // surv makes an entry for every drawn survey. plat and sour make one on a new page or when the
    // platform or source changes.
    std::string_view entry;
    if (a.colour == Colour::surv) entry = id8;
    else if (a.colour == Colour::plat && (new_frame || qrsc8.compare(0, 4, plat_code) != 0)) entry = plat_name;
    else if (a.colour == Colour::sour && (new_frame || qrsc8.compare(0, 2, src_code) != 0)) entry = source_name;
    if (!entry.empty()) {
      // Pens cycle 1..14 and wrap from 14 to 1; pen00 (gray) is left for coastlines.
      pen = pen >= 14 ? 1 : pen + 1;
      w.line(pen_name(pen));
      write_legend(w, legend, entry, frame);
    }

    draw_track(w, frame, inv, R, track_column);
    // Updated only for drawn surveys, so change tests compare against the last drawn survey.
    src_code = qrsc8.substr(0, 2);
    plat_code = qrsc8.substr(0, 4);
  }

  // Trailer, and the file under its own name.
  w.line("showpage");
  w.line("%%Trailer");
  // Fills in the page count that the prolog deferred with "(atend)".
  w.line("%%Pages: " + count_text(page, 4, 1));
  w.line("%%EOF");
  w.flush();
  mgn.close();
  // The rename happens only after the closed file reports success.
  if (!out.close() || std::rename(temp.path.c_str(), final_path.c_str()) != 0)
    fail(ctx, "Sorry, Unable to write [Key].ps file|CONTACT QRSC!", kTitle);
  // After the rename the temporary name no longer refers to the plot, so it must not be removed.
  temp.keep = true;
  mess_box(ctx,
           "POSTSCRIPT PLOT PROGRAM COMPLETE!|Plot File: " + a.key + ".ps (" + count_text(page, 3, 2) + " Frames)",
           kTitle, "END");
  // Throwing Stop is the tool's normal end.
  throw Stop{};
}

}  // namespace kx
