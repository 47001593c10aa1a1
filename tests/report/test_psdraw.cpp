// kx_psdraw: tracks, the driver over a search of five surveys, failures and
// checks of the plot files with ghostscript.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "coast_b00.hpp"
#include "demo_search.hpp"
#include "fixtures.hpp"
#include "inventory12_writer.hpp"
#include "inventory_writer.hpp"
#include "plot_test_util.hpp"
#include "report/psdraw.hpp"
#include "require.hpp"
#include "search_files.hpp"
#include "support/fields.hpp"
#include "support/tool.hpp"

namespace {

using plottest::lines_of;
using plottest::seg;

// ---------------------------------------------------------------- tracks

struct Track {
  // Holds one letter for each line of the writer's buffer, so ops.size() equals lines.size() and
  // position i names the operator of lines[i].
  std::string ops;  // m, l, S stroke, N newpath, F stack full
  std::vector<std::string> lines;
};

// Writes the segments as one survey into a temporary inventory and opens it with record length
// kRec24Len. It then runs draw_track on the survey at position R and reduces the PostScript to
// letters. column chooses which character of each segment's code draw_track reads. end_record
// decides whether the helper closes the survey with its own record; the table's last case passes
// false so that only the end of the file ends the survey.
Track track(const std::vector<kxfix::Seg24>& segs, const kx::Frame& f, int column = 1, bool end_record = true) {
  kxfix::TempDir dir("psdraw-track");
  const std::int64_t R = plottest::one_survey(dir / "trkvyx.inv", segs, end_record);
  kx::Inventory inv;
  kxfix::require(inv.open(dir / "trkvyx.inv", kx::kRec24Len), "cannot open the inventory");
  kx::PsWriter w;
  // Everything draw_track emits goes into w's buffer, not to a file, so the test reads the exact
  // lines back.
  kx::draw_track(w, f, inv, R, column);
  Track t;
  t.lines = lines_of(w.buffer());
  // Every line other than the three fixed ones is a coordinate command such as " 646  699 l", so
  // its last character is the operator m or l.
  for (const std::string& l : t.lines) {
    if (l == "stroke") t.ops += 'S';
    else if (l == "newpath") t.ops += 'N';
    else if (l == "%..stack full start new stack !!!") t.ops += 'F';
    else t.ops += l.back();
  }
  return t;
}

// Covers 30–40N and 80–60W with the 180° flag 'n'. Most table cases use it, and a latitude such as
// -60 falls outside it and counts as out of range.
const kx::Frame kFrame = kx::make_frame({40, 30, -80, -60, 'n'}, 'C');

TEST(PsdrawTracks, CodeSequencesTable) {
  // Spans the whole globe. A jump from 179 to -179 is drawn as a line to the copy at 181, which
  // lies just past the right edge, as the check below the table shows.
  const kx::Frame wide = kx::make_frame({10, -10, -180, 180, 'n'}, 'C');
  // Runs from 170 to 190 with flag 'y', so a western longitude is shifted by 360: -175 is drawn at
  // 185.
  const kx::Frame cross = kx::make_frame({10, -10, 170, 190, 'y'}, 'C');
  // A frame whose range holds a point 326° right of its left edge but not
  // that point's copy 360° to the left.
  const kx::Frame narrow = kx::make_frame({10, -10, -147, -114, 'n'}, 'C');
  // f is a pointer so the table can share the frames declared above without copying them.
  struct Case {
    std::vector<kxfix::Seg24> segs;
    const kx::Frame* f;
    bool end_record;
    std::string ops;
    const char* what;
  };
  // The expected strings are adjacent literals, which the compiler joins, and the breaks only mark
  // where a move or a new path begins. Trace of the second case: 35N and 36N give "Nml", -60 is
  // out of range and emits nothing, 37N starts again with "m", 38N adds "l", and the end strokes.
  // In "another code still sets the remembered longitude", code 5 at -179 draws nothing, but -178
  // then counts as a step from -179, so no jump is drawn.
  const Case cases[] = {
      {{seg("1", 35, -70), seg("2", 36, -69), seg("2", 37, -68)}, &kFrame, true, "Nmll" "S", "a plain track"},
      {{seg("1", 35, -70), seg("2", 36, -69), seg("2", -60, -69), seg("2", 37, -68), seg("2", 38, -67)}, &kFrame,
       true, "Nml" "ml" "S", "a point out of range restarts with a move"},
      {{seg("1", 35, -70), seg("2", 36, -69), seg("1", 37, -68), seg("3", 38, -67)}, &kFrame, true, "Nml" "SNm" "l" "S",
       "code 1 restarts the path"},
      {{seg("1", 35, -70), seg("0", 36, -69), seg("4", 36, -69), seg("5", 36, -69), seg("6", 36, -69),
        seg("7", 36, -69), seg(" ", 36, -69), seg("A", 36, -69), seg("8", 37, -68)},
       &kFrame, true, "Nml" "S", "codes 0, 4-7, blank and letters draw nothing"},
      {{seg("1", 0, 179), seg("2", 0, -179)}, &wide, true, "Nmlm" "S", "a jump west draws to the copy, moves back"},
      {{seg("1", 0, -179), seg("2", 0, 179)}, &wide, true, "Nmlm" "S", "a jump east likewise"},
      {{seg("1", 0, 179), seg("5", 0, -179), seg("2", 0, -178)}, &wide, true, "Nml" "S",
       "another code still sets the remembered longitude"},
      {{seg("1", 0, -179.5), seg("2", 0, 179), seg("2", 0, 178)}, &narrow, true, "Nm" "m" "S",
       "a copy out of range returns to the search"},
      {{seg("1", 0, 175), seg("2", 0, -175)}, &cross, true, "Nml" "S", "a frame across 180: longitudes shifted"},
      {{seg("1", 35, -70), seg("2", 36, -69), seg("9", 37, -68), seg("2", 38, -67)}, &kFrame, true, "Nml" "S",
       "9 ends the survey"},
      {{seg("1", 35, -70), seg("2", 36, -69)}, &kFrame, false, "Nml" "S", "end of file ends the survey"},
  };
  // c.what is streamed into the failure message, so a broken row names itself.
  for (const Case& c : cases) EXPECT_EQ(track(c.segs, *c.f, 1, c.end_record).ops, c.ops) << c.what;

  // The copy beyond the frame's edge and the point itself.
  const Track t = track({seg("1", 0, 179), seg("2", 0, -179)}, wide);
  const int y = *wide.lat2user(0);
  // The expected lines come from a fresh PsWriter, so the test shares draw_track's number format
  // instead of hard-coding coordinates.
  kx::PsWriter w;
  w.xy(*wide.lon2user(181), y, " l");
  w.xy(*wide.lon2user(-179), y, " m");
  // lines[0] is newpath and lines[1] the move at 179. lines[2] is the line to the copy at 181, and
  // lines[3] is the move back to -179 on the frame's own side.
  EXPECT_EQ(t.lines[2] + "\n" + t.lines[3] + "\n", w.buffer());
  // The shifted longitude: -175 drawn at 185.
  const Track s = track({seg("1", 0, 175), seg("2", 0, -175)}, cross);
  kx::PsWriter w2;
  w2.xy(*cross.lon2user(185), *cross.lat2user(0), " l");
  // Only lines[2] is compared: the first line after the move must already use the shifted
  // longitude 185.
  EXPECT_EQ(s.lines[2] + "\n", w2.buffer());
}

TEST(PsdrawTracks, ColumnDigitChoosesTheCode) {
  // Column 2 reads the second character of each code.
  const Track t = track({seg("11", 35, -70), seg("20", 36, -69), seg("22", 37, -68)}, kFrame, 2);
  EXPECT_EQ(t.ops, "Nml" "S");
}

TEST(PsdrawTracks, LongPathsRestartAfter989Elements) {
  // 995 points step 0.005° in latitude and 0.01° in longitude, ending at 35.47N 69.56W, so every
  // point stays inside kFrame and only the element count can break the path.
  std::vector<kxfix::Seg24> segs{seg("1", 30.5, -79.5)};
  for (int i = 1; i < 995; ++i) segs.push_back(seg("2", 30.5 + i * 0.005, -79.5 + i * 0.01));
  const Track t = track(segs, kFrame);
  // The move counts as element 1; the 989th line makes 990.
  const std::string want = "Nm" + std::string(989, 'l') + "FSNm" + std::string(5, 'l') + "S";
  // The move and 989 lines fill 990 elements, then come the stack comment, stroke and newpath. The
  // new path opens with a move, and the 5 remaining points become lines, so 995 points give 996
  // coordinate lines.
  EXPECT_EQ(t.ops, want);
  // In the search for a first point, the move after the stack comment is not counted.
  std::vector<kxfix::Seg24> many;
  for (int i = 0; i < 995; ++i) {
    // Each pair is an in-range code-1 point, which gives a move, followed by a point out of range,
    // which sends draw_track back to looking for a first point.
    many.push_back(seg("1", 31, -79));
    many.push_back(seg("2", -60, -79));  // out of range: back to the search
  }
  const Track u = track(many, kFrame);
  EXPECT_EQ(std::count(u.ops.begin(), u.ops.end(), 'F'), 1);
  // 993 characters are the newpath, 989 moves and the three letters F, S and N.
  EXPECT_EQ(u.ops.substr(0, 993), "N" + std::string(989, 'm') + "FSN");
}

// ---------------------------------------------------------------- driver

// A search of five trackline surveys: sources 01 (platforms 0101, 0102) and
// 02, one survey without bathymetry, one crossing 180°; names with "(" and
// a backslash.
struct Scene {
  // Every path of the scene lies under this directory, so each Scene is independent of the others.
  kxfix::TempDir dir{"psdraw-scene"};
  // write_scene sets these. inv and coast end in "/" and work is used the same way, so file names
  // are appended directly, as in sc.inv + "trkvyx.cod".
  std::string inv, work, coast;
  // Names the .mgn file and the plot's subdirectory. Tests set it before write_scene; NOCOAST1,
  // COASTAL1 and COASTX lead psdraw to different coastline handling, as the coast tests show.
  std::string key = "DEMO";
};

// Builds one trackline survey with its bounding box in whole degrees and a fixed-width header that
// carries the dates shown in survey frames.
kxfix::Survey24 survey(const std::string& qrsc, const std::string& id, std::vector<kxfix::Seg24> segs,
                       std::int16_t top, std::int16_t bot, std::int16_t left, std::int16_t right) {
  kxfix::Survey24 s;
  s.qrsc = qrsc;
  s.survey_id = id;
  s.segments = std::move(segs);
  s.top = top;
  s.bot = bot;
  s.left = left;
  s.right = right;
  // Each replace swaps in exactly as many characters as it removes, so the header stays 1920 long.
  // For example, "HEADER " plus 5 characters of the id fills the 12. Every id used here has at
  // least 5 characters.
  std::string header(1920, ' ');
  header.replace(240, 8, "19900101");
  header.replace(280, 8, "19900131");
  header.replace(0, 12, "HEADER " + id.substr(0, 5));
  s.header = header;
  return s;
}

// digits[i], when given, overrides the parameter digits of the i-th survey in written.chain order.
// two_copies_of_coast also writes the coastline as zenfal.b00 for the prompt tests.
void write_scene(Scene& sc, const std::vector<std::array<int, 6>>& digits = {}, bool two_copies_of_coast = true) {
  sc.inv = sc.dir / "inv/";
  sc.coast = sc.dir / "coast/";
  kxfix::make_dirs(sc.inv);
  kxfix::make_dirs(sc.coast);
  sc.work = kxfix::make_work_area(sc.dir / "work", sc.key);
  // Two-character lines name sources and four-character lines name platforms. The "(" and the
  // backslash test escaping in PostScript strings: "SOURCE A(B)" must come out as (SOURCE A\(B\)
  // ).
  kxfix::write_file(sc.inv + "trkvyx.cod",
                    "01   SOURCE A(B)\n02   SOURCE \\B\nZZ   OTHER SOURCES\n0101 SHIP ONE\n0102 SHIP (TWO)\n"
                    "0201 SHIP THREE\nZZZZ OTHER SHIPS\n");
  kxfix::Inventory24Spec spec;
  // The first two digits of each qrsc pick a source and the first four a platform from the codes
  // file: 01020001 is source 01 on platform 0102. CROSS180 has left 175 and right -177, so its box
  // spans 180°.
  spec.surveys = {
      survey("01010001", "CRUISE01", {seg("120000", 31, -78), seg("200000", 35, -70), seg("220000", 39, -62)}, 39,
             31, -78, -62),
      survey("01010002", "NOBATHY", {seg("100000", 32, -75), seg("200000", 33, -74)}, 33, 32, -75, -74),
      survey("01020001", "CRUISE02", {seg("122222", 38, -79), seg("222222", 32, -61)}, 38, 32, -79, -61),
      survey("02010001", "CRUISE03", {seg("122222", 36, -76), seg("222222", 36, -64)}, 36, 36, -76, -64),
      survey("02010002", "CROSS180", {seg("122222", 0, 175), seg("222222", 2, 179), seg("222222", 4, -177)}, 4, 0,
             175, -177),
  };
  // chain and pointer run in parallel. Each .mgn entry pairs a survey's qrsc and id with its
  // position in the inventory, and the failure tests corrupt these fields.
  const kxfix::WrittenInventory24 written = kxfix::write_inventory24(sc.inv + "trkvyx.inv", spec);
  kxfix::MgnFileSpec m;
  m.header = kxfix::mgn_header(sc.key);
  m.header.title = "PLOT TEST";
  m.header.database = "trkvyx";
  for (std::size_t i = 0; i < written.chain.size(); ++i) {
    kx::MgnSurvey s = kxfix::mgn_survey(written.chain[i].qrsc, written.chain[i].survey_id, written.pointer[i]);
    s.digits = {1, 1, 1, 0, 0, 0};
    // NOBATHY keeps only the first digit set, which is why every BATHYMETRY run begins five
    // surveys but plots four.
    if (kx::trim(written.chain[i].survey_id) == "NOBATHY") s.digits = {1, 0, 0, 0, 0, 0};
    if (i < digits.size()) s.digits = digits[i];
    m.surveys.push_back(s);
  }
  m.limits.area_n = 40;
  m.limits.area_s = 30;
  m.limits.area_w = -80;
  m.limits.area_e = -60;
  kxfix::write_mgn_file(sc.work + sc.key + ".mgn", m);
  // One coastline along 34N from 85W to 65W and then south to 30.5N. The pixel test expects gray
  // on it at 34N 73W.
  const std::vector<kxfix::B00Segment> coast = {
      kxfix::B00Segment({kxfix::b00_point(34, -85, 0), kxfix::b00_point(34, -65, 30030),
                         kxfix::b00_point(30.5, -65, 30030)})};
  kxfix::write_b00(sc.coast + "wvs1mres.b00", coast);
  // Only wvs1mres.b00 is written without the flag.
  if (two_copies_of_coast) kxfix::write_b00(sc.coast + "zenfal.b00", coast);
}

struct PlotRun {
  std::string out, ps;
  std::vector<std::string> ps_lines;
  // True when the key's plot file exists after the run. A file left by an earlier run in the same
  // Scene also counts, which is why some tests remove it before checking for false.
  bool has_ps = false;
};

// Runs psdraw in-process with the seven positional arguments plus extra; four limits give the
// 11-argument form. input is the standard input that answers the prompts, and key, when set,
// overrides sc.key for the arguments and the plot path.
PlotRun run_psdraw(const Scene& sc, std::vector<std::string> extra, const std::string& framing, const std::string& colour,
               const std::string& parameter = "BATHYMETRY", const std::string& input = "", const std::string& key = "") {
  std::vector<std::string> args = {key.empty() ? sc.key : key, sc.inv, sc.work, sc.coast, framing, colour, parameter};
  args.insert(args.end(), extra.begin(), extra.end());
  std::istringstream in(input);
  std::ostringstream out;
  kx::ToolContext ctx(args, in, out);
  kx::run_in_context(ctx, kx::psdraw);
  PlotRun r;
  r.out = out.str();
  const std::string k = key.empty() ? sc.key : key;
  // The plot file lives in a subdirectory named after the key, as <work><key>/<key>.ps.
  const std::string ps = sc.work + k + "/" + k + ".ps";
  struct stat st;
  r.has_ps = ::stat(ps.c_str(), &st) == 0;
  if (r.has_ps) {
    r.ps = kxfix::read_file(ps);
    r.ps_lines = lines_of(r.ps);
  }
  return r;
}

// Per page: the pen lines after the coastline and the legend texts.
struct Page {
  // pens holds the track pens selected after a page's coastline; legend holds the strings of its
  // legend texts from the opening parenthesis on.
  std::vector<std::string> pens, legend;
};
// "%%Page:" starts a page and clears tracks, so the "pen01" the frame header sets before the
// coastline is never counted. pen00 is skipped because it is the coastline's gray. A legend text
// is the line right after the 20-point Courier-Bold font line.
std::vector<Page> pages_of(const std::vector<std::string>& lines) {
  std::vector<Page> pages;
  bool tracks = false, legend_next = false;
  for (const std::string& l : lines) {
    if (l.rfind("%%Page:", 0) == 0) {
      pages.emplace_back();
      tracks = false;
    } else if (l.rfind("%.....start coastlines:", 0) == 0) {
      tracks = true;
    } else if (!pages.empty() && tracks && l.size() == 5 && l.rfind("pen", 0) == 0 && l != "pen00") {
      pages.back().pens.push_back(l);
    } else if (l == "/Courier-Bold findfont 20 scalefont setfont") {
      legend_next = true;
    } else if (legend_next && !pages.empty()) {
      pages.back().legend.push_back(l.substr(l.find('(')));
      legend_next = false;
    }
  }
  return pages;
}

TEST(Psdraw, FramingAndColourTable) {
  Scene sc;
  write_scene(sc);
  struct Case {
    std::string framing, colour;
    std::vector<std::vector<std::string>> pens, legend;  // per page
  };
  // Names are padded to 15 characters before escaping: "SOURCE A(B)" is 11 plus 4 blanks, and
  // "SOURCE \B" is 9 plus 6. Each "(", ")" and backslash then gains a backslash.
  const std::string a = "(SOURCE A\\(B\\)    ) show", b = "(SOURCE \\\\B      ) show";
  // SOUR makes one page per source and PLAT one per platform (0101, 0102, 0201). SURV makes four
  // pages because NOBATHY lacks the parameter. With SING every colour group shares one page, so
  // "sour" gives pen01 and pen02 there. With a framing as fine as the colour, each page needs only
  // pen01.
  const Case cases[] = {
      {"SING", "mono", {{"pen01"}}, {{}}},
      {"SOUR", "sour", {{"pen01"}, {"pen01"}}, {{a}, {b}}},
      {"PLAT", "plat", {{"pen01"}, {"pen01"}, {"pen01"}},
       {{"(SHIP ONE       ) show"}, {"(SHIP \\(TWO\\)     ) show"}, {"(SHIP THREE     ) show"}}},
      {"SURV", "surv", {{"pen01"}, {"pen01"}, {"pen01"}, {"pen01"}},
       {{"(CRUISE01) show"}, {"(CRUISE02) show"}, {"(CRUISE03) show"}, {"(CROSS180) show"}}},
      {"SLIM", "sour", {{"pen01"}, {"pen01"}, {"pen01"}, {"pen01"}}, {{a}, {a}, {b}, {b}}},
      {"PLAT", "sour", {{"pen01"}, {"pen01"}, {"pen01"}}, {{a}, {a}, {b}}},
      {"SING", "sour", {{"pen01", "pen02"}}, {{a, b}}},
      {"SING", "surv", {{"pen01", "pen02", "pen03", "pen04"}},
       {{"(CRUISE01) show", "(CRUISE02) show", "(CRUISE03) show", "(CROSS180) show"}}},
  };
  for (const Case& c : cases) {
    const PlotRun r = run_psdraw(sc, {}, c.framing, c.colour);
    SCOPED_TRACE(c.framing + " " + c.colour);
    ASSERT_TRUE(r.has_ps) << r.out;
    const std::vector<Page> pages = pages_of(r.ps_lines);
    ASSERT_EQ(pages.size(), c.pens.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
      EXPECT_EQ(pages[i].pens, c.pens[i]) << "page " << i + 1;
      EXPECT_EQ(pages[i].legend, c.legend[i]) << "page " << i + 1;
    }
    // The count is zero-padded to two digits in four columns, so 2 frames read "( 02 Frames)". A
    // single-digit n fits this literal "( 0" prefix, and AThousandFrames shows "(1000 Frames)".
    // Each run must also open all five surveys with a begin-survey comment, including NOBATHY,
    // which draws nothing.
    const std::string n = std::to_string(pages.size());
    EXPECT_NE(r.out.find("POSTSCRIPT PLOT PROGRAM COMPLETE!|Plot File: DEMO.ps ( 0" + n + " Frames)^KORVAN Plot^END\n"),
              std::string::npos)
        << r.out;
    // Every survey line begins, skipped ones too.
    EXPECT_EQ(std::count_if(r.ps_lines.begin(), r.ps_lines.end(),
                            [](const std::string& l) { return l.rfind("%.....begin survey.....", 0) == 0; }),
              5);
  }
}

TEST(Psdraw, SourceFramingStandardOutputAndPlotFile) {
  Scene sc;
  write_scene(sc);
  const PlotRun r = run_psdraw(sc, {}, "SOUR", "sour");
  // The five progress lines step by 20, which is 100 divided by the scene's five surveys. "Plot
  // parameter:" pads the name to 12 characters.
  EXPECT_EQ(r.out,
            "                    KORVAN Postscript Plotting Program Version 4.1\n\n"
            " Separate Plots by Source\n"
            " Color code by Source\n"
            " Plot parameter: BATHYMETRY  \n"
            "\n PLOTTING LIMITS\n"
            "                     40.000\n"
            "             -80.000       -60.000\n"
            "                     30.000\n"
            " 20^KORVAN Download Progress!^PROGRESS\n"
            " 40^KORVAN Download Progress!^PROGRESS\n"
            " 60^KORVAN Download Progress!^PROGRESS\n"
            " 80^KORVAN Download Progress!^PROGRESS\n"
            "100^KORVAN Download Progress!^PROGRESS\n"
            "POSTSCRIPT PLOT PROGRAM COMPLETE!|Plot File: DEMO.ps ( 02 Frames)^KORVAN Plot^END\n");
  // KX_DUMP_GOLDEN=dir/ writes the plot file the run gave there, for review
  // before it replaces the stored one by hand.
  if (const char* dump = std::getenv("KX_DUMP_GOLDEN")) kxfix::write_file(std::string(dump) + "psdraw_sour.ps", r.ps);
  // Values of the stored file worked out by hand (Mercator, limits 40N 30N
  // 80W 60W, the quarter turn stored as 0.7854), lines 41-43 and 339:
  //   toptrf = ln tan(0.7854 + 20 deg) = 0.7629143, bottrf = ln tan(0.7854 + 15 deg) = 0.5493103;
  //   scale = 1000 / (20 deg = 0.3490659 rad) = 2864.79, so iytop = int(0.213604 * 2864.79) = 611
  //   and iytran = int((1000 - 611.93) / 2 + 60) = 254;
  //   CRUISE02 starts at 38N 79W: x = 1 deg = 0.0174533 * 2864.79 = 50,
  //   y = (ln tan(0.7854 + 19 deg) - 0.5493103) * 2864.79 = (0.7179927 - 0.5493103) * 2864.79 = 483.
  const std::string golden = kxfix::read_file(std::string(KX_PSDRAW_GOLDEN));
  EXPECT_EQ(r.ps, golden);
}

TEST(Psdraw, PlotFileFrameLines) {
  Scene sc;
  write_scene(sc);
  const PlotRun r = run_psdraw(sc, {}, "SOUR", "mono");
  const std::vector<std::string>& l = r.ps_lines;
  // The first nine lines are fixed. The ninth defines pen00, the gray used for coastlines, padded
  // by kx::fit to 50 characters.
  const std::vector<std::string> head = {"%!PS-Adobe-3.0", "%%BoundingBox: 0 0 612 792", "%%Pages: (atend)",
                                         "%%EndComments", "%%BeginSetup", "/inch {72 mul} def",
                                         "/m /moveto load def", "/l /lineto load def",
                                         kx::fit("/pen00 {0.6 0.6 0.6 setrgbcolor} def % gray", 50)};
  ASSERT_GT(l.size(), head.size());
  for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(l[i], head[i]);
  for (std::size_t i = 8; i < 23; ++i) EXPECT_EQ(l[i].size(), 50u) << l[i];
  EXPECT_EQ(l[23], "%%EndSetup");
  // The first survey's begin comment comes before "%%Page:", so a page starts only once a survey
  // is found to plot.
  EXPECT_EQ(l[24], "%.....begin survey.....01010001 CRUISE01");
  const std::vector<std::string> frame = {
      "%%Page:    1    1", "% translate to lower left of plotting area (7.8 X 7.8 square)",
      "0.36 inch 2.75 inch translate", ".5 .5 scale", "% PLOTTING LIMITS: 40.000 30.000 -80.000 -60.000 n", "pen01",
      "/Times-Roman findfont 30 scalefont setfont", "0 1104 m (KEY DEMO    ) show",
      "300 1104 m (PLOT TEST               ) show", "900 1104 m (BATHYMETRY  ) show",
      "/Times-Roman findfont 16 scalefont setfont", "0 5 m (Mercator projection) show",
      "/Times-Roman findfont 26 scalefont setfont", "820 0 m (01) show", "880 0 m (SOURCE A\\(B\\)    ) show"};
  // The frame opens with the translate and half scale to the plotting square, the limits, and the
  // key, title and parameter at the top. The bottom shows the projection name and then the colour
  // code and name of the page's group.
  for (std::size_t i = 0; i < frame.size(); ++i) EXPECT_EQ(l[25 + i], frame[i]);
  EXPECT_EQ(l[40].rfind(" % toptrf,bottrf,eftrad,ritrad=", 0), 0u);
  // 254 is the iytran worked out in the previous test's comment.
  EXPECT_EQ(l[43], "  60  254 translate");
  // Returns the index of the first equal line, or l.size() when there is none.
  const auto at = [&](const std::string& s) { return std::find(l.begin(), l.end(), s) - l.begin(); };
  // The clip path must be set before the coastline so that the coastline is cut at the frame.
  EXPECT_LT(at("closepath clip"), at("%.....start coastlines:wvs1mres.b00"));
  // The coastline is drawn in gray at width 1.2. Width 0.6 and pen01 are restored before the first
  // track, as the following checks require.
  EXPECT_EQ(l[at("%.....start coastlines:wvs1mres.b00") + 1], "pen00");
  EXPECT_EQ(l[at("%.....start coastlines:wvs1mres.b00") + 2], "[] 0 setdash 1.2 setlinewidth");
  EXPECT_EQ(l[at(" % End coastlines") + 1], "[] 0 setdash 0.6 setlinewidth");
  EXPECT_EQ(l[at(" % End coastlines") + 2], "pen01");
  EXPECT_EQ(l[at(" % End coastlines") + 3], "%.....start tracks for.....01010001 CRUISE01");
  EXPECT_EQ(l[at(" % End coastlines") + 4], "newpath");
  const std::vector<std::string> tail(l.end() - 4, l.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"showpage", "%%Trailer", "%%Pages:    2", "%%EOF"}));
  // SOUR gives two pages here, so there are exactly two showpage lines and the trailer reports 2.
  EXPECT_EQ(std::count(l.begin(), l.end(), "showpage"), 2);
}

TEST(Psdraw, SurveyFramesShowNamesDatesAndParameters) {
  Scene sc;
  write_scene(sc);
  const PlotRun r = run_psdraw(sc, {}, "SURV", "mono");
  const std::vector<std::string> want = {"/Times-Roman findfont 22 scalefont setfont",
                                         "184 0 m (SOURCE A\\(B\\)    ) show",
                                         "430 0 m (SHIP ONE       ) show",
                                         "668 0 m (19900101 19900131) show",
                                         "886 0 m (01010001) show",
                                         "1020 0 m (CRUISE01) show",
                                         "1120 72 m 90 rotate",
                                         "(bathymetry  magnetics                                       ) show",
                                         "-90 rotate"};
  // std::search demands these nine lines in this order with nothing between them: group names, the
  // header dates, qrsc and id across the bottom, then the parameters present written rotated up
  // the right edge.
  const auto it = std::search(r.ps_lines.begin(), r.ps_lines.end(), want.begin(), want.end());
  EXPECT_NE(it, r.ps_lines.end());
}

TEST(Psdraw, EdgeCases) {
  {
    // Every survey lacks the parameter: prolog and trailer, no page.
    Scene sc;
    write_scene(sc);
    const PlotRun r = run_psdraw(sc, {}, "SING", "mono", "GRAVITY");
    // No page starts, yet the file still gets its prolog and a trailer with a single showpage and
    // "%%Pages:    0".
    EXPECT_EQ(pages_of(r.ps_lines).size(), 0u);
    EXPECT_NE(r.out.find("Plot File: DEMO.ps ( 00 Frames)^KORVAN Plot^END"), std::string::npos) << r.out;
    EXPECT_NE(r.ps.find("%%EndSetup\n"), std::string::npos);
    EXPECT_NE(r.ps.find("showpage\n%%Trailer\n%%Pages:    0\n%%EOF\n"), std::string::npos);
  }
  {
    // Limits across 180°: the right longitude becomes 190 and the flag 'y';
    // with colour the area test keeps only the survey inside.
    Scene sc;
    write_scene(sc);
    // The right limit -170 is lower than the left 170, so it is read as 190 and the flag becomes
    // 'y'. The standard output prints the moved value.
    const PlotRun r = run_psdraw(sc, {"10", "-10", "170", "-170"}, "SING", "surv");
    EXPECT_NE(r.out.find("             170.000       190.000\n"), std::string::npos) << r.out;
    EXPECT_NE(std::find(r.ps_lines.begin(), r.ps_lines.end(),
                        "% PLOTTING LIMITS: 10.000-10.000 170.000 190.000 y"),
              r.ps_lines.end());
    const std::vector<Page> pages = pages_of(r.ps_lines);
    ASSERT_EQ(pages.size(), 1u);
    // The coordinate check after this drops the fraction (646.7 gives 646) and prints x in four
    // columns and y in five.
    EXPECT_EQ(pages[0].legend, std::vector<std::string>{"(CROSS180) show"});
    // -177 is drawn at 183. Mercator: the height 2 ln tan(0.7854 + 5 deg) =
    // 0.3508591 exceeds the width 20 deg = 0.3490659, so the scale is
    // 1000 / 0.3508591 = 2850.15; x = 13 deg = 0.2268928 * 2850.15 = 646.7,
    // y = (ln tan(0.7854 + 2 deg) + 0.1754296) * 2850.15 = (0.0698736 + 0.1754296) * 2850.15 = 699.2.
    EXPECT_NE(r.ps.find("\n 646  699 l\n"), std::string::npos);
  }
  {
    // Digit 2 for the parameter draws the navigation (column 1).
    Scene sc;
    // Only the first chain entry, CRUISE01, changes. Its codes in column 1 are 1, 2 and 2, so the
    // expected track is a move and two lines.
    write_scene(sc, {{1, 2, 0, 0, 0, 0}});
    const PlotRun r = run_psdraw(sc, {}, "SURV", "mono");
    const std::vector<Page> pages = pages_of(r.ps_lines);
    EXPECT_EQ(pages.size(), 4u);
    const auto first = std::find(r.ps_lines.begin(), r.ps_lines.end(), "%.....start tracks for.....01010001 CRUISE01");
    ASSERT_NE(first, r.ps_lines.end());
    EXPECT_EQ(*(first + 1), "newpath");
    EXPECT_EQ((first + 2)->back(), 'm');
    EXPECT_EQ((first + 3)->back(), 'l');
    EXPECT_EQ((first + 4)->back(), 'l');
    EXPECT_EQ(*(first + 5), "stroke");
  }
}

TEST(Psdraw, CoastKeysAndThePrompt) {
  Scene sc;
  sc.key = "NOCOAST1";
  write_scene(sc);
  PlotRun r = run_psdraw(sc, {}, "SING", "mono");
  // The name in the comment is padded to 12 characters: "NONE" plus 8 blanks, "zenfal.b00" plus 2.
  EXPECT_NE(std::find(r.ps_lines.begin(), r.ps_lines.end(), "%.....start coastlines:NONE        "), r.ps_lines.end());
  EXPECT_EQ(r.ps.find("Start coastlines, resfactor"), std::string::npos);

  Scene sp;
  sp.key = "COASTAL1";
  write_scene(sp);
  // The answer ends in "\r\n", so the carriage return must not become part of the file name.
  r = run_psdraw(sp, {}, "SOUR", "mono", "BATHYMETRY", "zenfal.b00\r\n");
  // The menu lists its choices whatever the coast directory holds; xhoconus.b00 is never written
  // here.
  EXPECT_NE(r.out.find("\n\n NONE\n zenfal.b00\n wvs1mres.b00\n xhoconus.b00\n Enter Coast =>\n"), std::string::npos)
      << r.out;
  // Asked once: the name stays for the second frame.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '>'), 1);
  // Each of the two SOUR frames draws with the name given at the one prompt.
  EXPECT_EQ(std::count(r.ps_lines.begin(), r.ps_lines.end(), "%.....start coastlines:zenfal.b00  "), 2);
  // End of input at the prompt.
  std::remove((sp.work + "COASTAL1/COASTAL1.ps").c_str());
  // The earlier plot file was removed just before this call, so has_ps can only be true if this
  // run writes one.
  r = run_psdraw(sp, {}, "SOUR", "mono", "BATHYMETRY", "");
  EXPECT_EQ(lines_of(r.out).back(), "No answer received: input ended^KORVAN Plot^ERROR");
  EXPECT_FALSE(r.has_ps);
  // SLIM asks at every frame.
  r = run_psdraw(sp, {}, "SLIM", "mono", "BATHYMETRY", "zenfal.b00\nzenfal.b00\nNONE\nwvs1mres.b00\n");
  // Only "Enter Coast =>" contains '>', so the count equals the number of prompts. SLIM asks once
  // for each of its four frames and takes the four answers in order.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '>'), 4);
  EXPECT_NE(r.out.find("( 04 Frames)"), std::string::npos);
}

TEST(Psdraw, MissingCoastlineQuestion) {
  Scene sc;
  sc.key = "COASTX";
  write_scene(sc);
  const std::string q = "Sorry, could not open coastlines file^KORVAN ERROR!^OKCANCEL";
  // The first answer names a coastline that does not exist, which brings up the OK/CANCEL
  // question. CANCEL ends the run with no plot file.
  PlotRun r = run_psdraw(sc, {}, "SOUR", "mono", "BATHYMETRY", "missing.b00\nCANCEL\n");
  EXPECT_EQ(lines_of(r.out).back(), q);
  EXPECT_FALSE(r.has_ps);
  // Any other answer plots on without a coastline, and asks no more.
  r = run_psdraw(sc, {}, "SOUR", "mono", "BATHYMETRY", "missing.b00\nOK\n");
  EXPECT_TRUE(r.has_ps);
  EXPECT_NE(r.out.find("( 02 Frames)"), std::string::npos) << r.out;
  EXPECT_EQ(r.ps.find("Start coastlines, resfactor"), std::string::npos);
  // A blank name, and the end of input at the question.
  r = run_psdraw(sc, {}, "SOUR", "mono", "BATHYMETRY", "\nIGNORE\n");
  EXPECT_TRUE(r.has_ps);
  // Removed so that the next run's has_ps reflects only that run.
  std::remove((sc.work + "COASTX/COASTX.ps").c_str());
  r = run_psdraw(sc, {}, "SOUR", "mono", "BATHYMETRY", "missing.b00\n");
  // The input ends right after the file name, so no answer to the question arrives.
  EXPECT_EQ(lines_of(r.out).back(), "No answer received: input ended^KORVAN ERROR!^ERROR");
  EXPECT_FALSE(r.has_ps);
}

// ---------------------------------------------------------------- failures through the binary

bool no_part_files(const std::string& dir) {
  // grep -q exits 0 when some name contains "part", so the function is true only when none does. A
  // missing directory also gives true, because ls then prints nothing.
  return std::system(("ls " + dir + " 2>/dev/null | grep -q part").c_str()) != 0;
}

// Runs the built binary rather than the in-process call, so the exit status is real. Every error
// ends with status 0 and is reported only in the last output line. Each case gets a fresh scene,
// and afterwards neither DEMO.ps nor any file with "part" in its name may remain.
TEST(Psdraw, FailuresThroughTheBinary) {
  struct Case {
    std::string what;
    std::function<void(Scene&)> damage;
    std::vector<std::string> args;  // replaces the standard arguments when not empty
    std::string last;
  };
  const auto std_args = [](const Scene& s) {
    return std::vector<std::string>{s.key, s.inv, s.work, s.coast, "SOUR", "sour", "BATHYMETRY"};
  };
  // The first six cases replace the arguments and fail before any file is read. The rest damage
  // one file of a standard scene, and their messages name what psdraw found wrong.
  const std::vector<Case> cases = {
      {"argument count", nullptr, {"A", "B"},
       "ERROR, Wrong Number of Command Line Arguments!^MUST HAVE EITHER 7 OR 11 ARGUMENTS!^ERROR"},
      {"empty key", nullptr, {" ", "i/", "w/", "c/", "SING", "mono", "NAVIGATION"},
       "ERROR, EMPTY KEY!^Go BACK and fill in Search Key field!^ERROR"},
      {"framing", nullptr, {"K", "i/", "w/", "c/", "SINK", "mono", "NAVIGATION"},
       "ERROR, Bad Plot Option:SINK^KORVAN Plot^ERROR"},
      {"colour", nullptr, {"K", "i/", "w/", "c/", "SING", "MONO", "NAVIGATION"},
       "ERROR, Bad Plot Option:MONO^KORVAN Plot^ERROR"},
      {"limits", nullptr, {"K", "i/", "w/", "c/", "SING", "mono", "NAVIGATION", "1x", "0", "0", "1"},
       "ERROR, Bad Plot Limits:1x 0 0 1^KORVAN Plot^ERROR"},
      {"top below bottom", nullptr, {"K", "i/", "w/", "c/", "SING", "mono", "NAVIGATION", "-5", "5", "0", "1"},
       "ERROR, Bad Plot Limits:-5 5 0 1^KORVAN Plot^ERROR"},
      {"no mgn", [](Scene& s) { std::remove((s.work + "DEMO.mgn").c_str()); }, {}, ""},
      {"empty mgn", [](Scene& s) { kxfix::write_file(s.work + "DEMO.mgn", ""); }, {},
       "ERROR in .mgn file read^CHECK RESULTS FILE DOWNLOADING PROCEDURE!^ERROR"},
      {"database",
       [](Scene& s) {
         std::string t = kxfix::read_file(s.work + "DEMO.mgn");
         // The message echoes the six characters written at this offset.
         t.replace(64, 6, "xyzvyx");
         kxfix::write_file(s.work + "DEMO.mgn", t);
       },
       {}, "ERROR, IMPOSSIBLE DATABASE IS xyzvyx^NOTIFY QRSC!^ERROR"},
      {"codes", [](Scene& s) { std::remove((s.inv + "trkvyx.cod").c_str()); }, {}, ""},
      {"inventory", [](Scene& s) { std::remove((s.inv + "trkvyx.inv").c_str()); }, {},
       "Sorry, I could not open the Inventory^KORVAN SETUP ERROR!^ERROR"},
      {"version",
       [](Scene& s) {
         std::string t = kxfix::read_file(s.inv + "trkvyx.inv");
         // One byte of the inventory's start is overwritten, which psdraw reports as a version
         // mismatch.
         t[15] = 41;
         kxfix::write_file(s.inv + "trkvyx.inv", t);
       },
       {}, "STOP! Not a Version 4.0 Inventory!|Inventory must be Version 4.0!^KORVAN Plot^ERROR"},
      {"not sorted",
       [](Scene& s) {
         std::string t = kxfix::read_file(s.inv + "trkvyx.inv");
         // Four zero bytes at offset 4 are enough for psdraw to reject the inventory as unsorted.
         t.replace(4, 4, std::string(4, '\0'));
         kxfix::write_file(s.inv + "trkvyx.inv", t);
       },
       {}, "Sorry, Inventory not sorted^RUN SRTINV!^ERROR"},
      {"no sentinel",
       [](Scene& s) {
         std::string t = kxfix::read_file(s.work + "DEMO.mgn");
         // Cuts the file at the first "99999999", dropping that line and all after it. Without a
         // match, find returns npos and substr keeps the whole file.
         t = t.substr(0, t.find("99999999"));
         kxfix::write_file(s.work + "DEMO.mgn", t);
       },
       {}, "ERROR in .mgn file read^KORVAN FILE I/O ERROR!^ERROR"},
      {"bad digit",
       [](Scene& s) {
         std::string t = kxfix::read_file(s.work + "DEMO.mgn");
         t[71 + 80] = 'x';  // column 81 of the first survey line
         kxfix::write_file(s.work + "DEMO.mgn", t);
       },
       {}, "ERROR in .mgn file read^KORVAN FILE I/O ERROR!^ERROR"},
      {"pointer outside",
       [](Scene& s) {
         std::string t = kxfix::read_file(s.work + "DEMO.mgn");
         // The message quotes the qrsc and the seven characters written here.
         t.replace(71 + 17, 7, "9999999");
         kxfix::write_file(s.work + "DEMO.mgn", t);
       },
       {}, "ERROR, Survey pointer outside Inventory:01010001 9999999^KORVAN Plot^ERROR"},
      {"mismatch",
       [](Scene& s) {
         std::string t = kxfix::read_file(s.work + "DEMO.mgn");
         // The 8-character id field of the first survey line is replaced. The message prints both
         // qrsc values and both ids.
         t.replace(71 + 9, 8, "OTHER   ");
         kxfix::write_file(s.work + "DEMO.mgn", t);
       },
       {}, "MIS-MATCH IDS!|01010001 01010001 OTHER    CRUISE01^KORVAN Plot^ERROR"},
      {"plot file cannot be made", [](Scene& s) { kxfix::remove_tree(s.work + "DEMO"); }, {},
       "Sorry, Unable to open [Key].ps file|CONTACT QRSC!^KORVAN Plot^ERROR"},
  };
  for (const Case& c : cases) {
    Scene sc;
    write_scene(sc);
    if (c.damage) c.damage(sc);
    const kxfix::ToolRun run = kxfix::run_scripted(KX_PSDRAW, c.args.empty() ? std_args(sc) : c.args, {});
    SCOPED_TRACE(c.what);
    EXPECT_EQ(run.exit_status, 0);
    ASSERT_FALSE(run.lines.empty());
    std::string last = c.last;
    if (c.what == "no mgn")
      last = "Sorry, I did not find the [Key].mgn fileNo Find:" + sc.work + "DEMO.mgn^KORVAN Plot^ERROR";
    if (c.what == "codes") last = "NO-FIND Codes:" + sc.inv + "trkvyx.cod^KORVAN SETUP ERROR!^ERROR";
    EXPECT_EQ(run.lines.back(), last);
    struct stat st;
    EXPECT_NE(::stat((sc.work + "DEMO/DEMO.ps").c_str(), &st), 0);
    EXPECT_TRUE(no_part_files(sc.work + "DEMO/"));
  }
}

TEST(Psdraw, AnEarlierPlotStaysUntilTheNewOneIsComplete) {
  Scene sc;
  sc.key = "COASTX";
  write_scene(sc);
  kxfix::write_file(sc.work + "COASTX/COASTX.ps", "old");
  const PlotRun c = run_psdraw(sc, {}, "SOUR", "mono", "BATHYMETRY", "missing.b00\nCANCEL\n");
  EXPECT_EQ(c.ps, "old");
  EXPECT_TRUE(no_part_files(sc.work + "COASTX/"));
  // Answering with an existing coastline completes the run, and the new file replaces "old"
  // entirely.
  const PlotRun d = run_psdraw(sc, {}, "SOUR", "mono", "BATHYMETRY", "wvs1mres.b00\n");
  EXPECT_EQ(d.ps.rfind("%!PS-Adobe-3.0", 0), 0u);
}

// ---------------------------------------------------------------- other databases

TEST(Psdraw, HydrographicOutlines) {
  kxfix::TempDir dir("psdraw-hyd");
  const std::string inv = dir / "inv/", coast = dir / "coast/";
  kxfix::make_dirs(inv);
  kxfix::make_dirs(coast);
  const std::string work = kxfix::make_work_area(dir / "work", "HYD");
  // Only the first section: the platform names fall back to the codes.
  kxfix::write_file(inv + "hydvyx.cod", "01   HYDRO (SRC)\nZZ   OTHER\n");
  kxfix::Inventory12Spec spec;
  kxfix::Survey12 a;
  a.qrsc = "01010001";
  a.survey_id = "H0001";
  a.codes = "100000000100";
  // box1 is in 1/100 degree: 3600 and 3400 are 36N and 34N, and the SLIM limits checked below are
  // these values divided by 100. The polygon's corners are the same box scaled by 100 again.
  a.box1[0] = 3600, a.box1[1] = 3400, a.box1[2] = -7600, a.box1[3] = -7400;
  a.polygons = {{{340000, -760000}, {360000, -760000}, {360000, -740000}, {340000, -740000}}};
  std::string header(1920, ' ');
  // The dates at offset 218 appear in the legend as "1990 1995".
  header.replace(160 + 58, 8, "19901995");
  a.header = header;
  kxfix::Survey12 b = a;
  b.qrsc = "01010002";
  b.survey_id = "H0002";
  // The two surveys differ only in their codes, which gives the two parameter lines checked below.
  b.codes = " 00000000000";  // a blank flag counts as set
  spec.surveys = {a, b};
  const kxfix::WrittenInventory12 written = kxfix::write_inventory12(inv + "hydvyx.inv", spec);
  kxfix::MgnFileSpec m;
  m.kind = kx::MgnKind::hydrographic;
  m.header = kxfix::mgn_header("HYD");
  m.header.database = "hydvyx";
  for (std::size_t i = 0; i < written.chain.size(); ++i) {
    kx::MgnSurvey sv = kxfix::mgn_survey(written.chain[i].qrsc, written.chain[i].survey_id, written.pointer[i]);
    sv.lat_shift = -12;  // columns 78-82 and 83-87: parts of them lie in 81-86
    sv.lon_shift = -456;
    m.surveys.push_back(sv);
  }
  m.limits.area_n = 37;
  m.limits.area_s = 33;
  m.limits.area_w = -77;
  m.limits.area_e = -73;
  kxfix::write_mgn_file(work + "HYD.mgn", m);
  const std::string mgn = kxfix::read_file(work + "HYD.mgn");
  // Confirms both shifts landed side by side in five-column fields before psdraw reads them.
  ASSERT_NE(mgn.find("  -12 -456"), std::string::npos);

  std::istringstream in;
  std::ostringstream out;
  kx::ToolContext ctx({"HYD", inv, work, coast, "SURV", "mono", "BATHYMETRY"}, in, out);
  kx::run_in_context(ctx, kx::psdraw);
  ASSERT_NE(out.str().find("( 02 Frames)^KORVAN Plot^END"), std::string::npos) << out.str();
  const std::vector<std::string> l = lines_of(kxfix::read_file(work + "HYD/HYD.ps"));
  const auto has = [&](const std::string& x) { return std::find(l.begin(), l.end(), x) != l.end(); };
  // Outlines are drawn at width 2.0.
  EXPECT_TRUE(has("[] 0 setdash 2.0 setlinewidth"));
  EXPECT_TRUE(has("184 0 m (HYDRO \\(SRC\\)    ) show"));
  EXPECT_TRUE(has("430 0 m (0101           ) show"));
  EXPECT_TRUE(has("668 0 m (1990 1995        ) show"));
  EXPECT_TRUE(has("(bathymetry  features                                        ) show"));
  EXPECT_TRUE(has("(bathymetry                                                  ) show"));
  // The outline: a move to the first vertex, lines to the others and back.
  const auto t = std::find(l.begin(), l.end(), "%.....start tracks for.....01010001 H0001   ");
  ASSERT_NE(t, l.end());
  // Guarantees t[7] exists before it is read.
  ASSERT_GT(l.end() - t, 8);
  EXPECT_EQ(*(t + 1), "newpath");
  EXPECT_EQ(t[2].back(), 'm');
  for (int i = 3; i <= 6; ++i) EXPECT_EQ(t[i].back(), 'l') << t[i];
  // The first nine characters are the x and y fields, so the last line ends at the first vertex
  // and closes the outline: four corners give one move and four lines.
  EXPECT_EQ(t[6].substr(0, 9), t[2].substr(0, 9));
  EXPECT_EQ(t[7], "stroke");

  // SLIM frames take the survey's box in 1/100 degree.
  std::ostringstream out2;
  // in is still empty, which is enough here: HYD is a key that never reaches a coastline prompt in
  // these runs.
  kx::ToolContext ctx2({"HYD", inv, work, coast, "SLIM", "mono", "BATHYMETRY"}, in, out2);
  kx::run_in_context(ctx2, kx::psdraw);
  // Index 29 is the limits line, at the same place as frame[4] in PlotFileFrameLines.
  EXPECT_TRUE(lines_of(kxfix::read_file(work + "HYD/HYD.ps"))[25 + 4] ==
              "% PLOTTING LIMITS: 36.000 34.000 -76.000 -74.000 n");
  // ghostscript is optional, so the render check runs only when gs is on the PATH.
  if (std::system("command -v gs >/dev/null 2>&1") == 0) {
    EXPECT_EQ(std::system(("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage " + work + "HYD/HYD.ps").c_str()), 0);
  }
}

TEST(Psdraw, AeromagneticProjectsOnly) {
  kxfix::TempDir dir("psdraw-aro");
  const std::string inv = dir / "inv/", coast = dir / "coast/";
  kxfix::make_dirs(inv);
  kxfix::make_dirs(coast);
  const std::string work = kxfix::make_work_area(dir / "work", "ARO");
  // Only a platform line exists, so the source name prints as 15 blanks.
  kxfix::write_file(inv + "arovyx.cod", "0101 PROJECT ONE\nZZZZ OTHER PROJECTS\n");
  kxfix::Inventory24Spec spec;
  kxfix::Survey24 s;
  s.qrsc = "01010001";
  s.survey_id = "AERO01";
  s.segments = {seg("110000", 35, -70), seg("220000", 36, -69)};
  spec.surveys = {s};
  const kxfix::WrittenInventory24 written = kxfix::write_inventory24(inv + "arovyx.inv", spec);
  kxfix::MgnFileSpec m;
  m.kind = kx::MgnKind::aeromagnetic;
  m.header = kxfix::mgn_header("ARO");
  m.header.database = "arovyx";
  kx::MgnSurvey sv = kxfix::mgn_survey(written.chain[0].qrsc, written.chain[0].survey_id, written.pointer[0]);
  // The first and last digits are set, which gives the "total-field ... radiometrics" parameter
  // line.
  sv.digits = {1, 1, 0, 0, 0, 1};
  m.surveys = {sv};
  m.limits.area_n = 40;
  m.limits.area_s = 30;
  m.limits.area_w = -80;
  m.limits.area_e = -60;
  kxfix::write_mgn_file(work + "ARO.mgn", m);
  std::istringstream in;
  std::ostringstream out;
  kx::ToolContext ctx({"ARO", inv, work, coast, "SURV", "plat", "TOTAL-FIELD"}, in, out);
  kx::run_in_context(ctx, kx::psdraw);
  ASSERT_NE(out.str().find("( 01 Frames)^KORVAN Plot^END"), std::string::npos) << out.str();
  const std::vector<std::string> l = lines_of(kxfix::read_file(work + "ARO/ARO.ps"));
  const auto has = [&](const std::string& x) { return std::find(l.begin(), l.end(), x) != l.end(); };
  EXPECT_TRUE(has("184 0 m (               ) show"));
  EXPECT_TRUE(has("430 0 m (PROJECT ONE    ) show"));
  EXPECT_TRUE(has("(total-field                                 radiometrics    ) show"));
  // Width 0.6 is never set, so this run never emits the reset that follows the coastline in the
  // trackline scenes.
  EXPECT_FALSE(has("[] 0 setdash 0.6 setlinewidth"));
  const auto t = std::find(l.begin(), l.end(), "%.....start coastlines:NONE        ");
  ASSERT_NE(t, l.end());
  // Two lines after the NONE coastline comment, tracks start and pen01 is selected after the start
  // comment, not before it as in the trackline scenes.
  EXPECT_EQ(*(t + 3), "%.....start tracks for.....01010001 AERO01  ");
  EXPECT_EQ(*(t + 4), "pen01");
}

// ---------------------------------------------------------------- end to end

TEST(Psdraw, SearchThenPlot) {
  kxfix::TempDir dir("psdraw-e2e");
  const std::string inv = dir / "inv/", coast = dir / "coast/";
  kxfix::make_dirs(inv);
  kxfix::make_dirs(coast);
  const std::string work = kxfix::make_work_area(dir / "work", "DEMO");
  kxfix::write_demo_trackline(inv, work, "DEMO");
  kxfix::write_demo_coastline(coast);
  // The search binary writes DEMO.mgn into work, which is the file psdraw then reads.
  const kxfix::ToolRun search = kxfix::run_scripted(KX_TRAKFIND, {"trkvyx", "DEMO", inv, work}, {});
  ASSERT_TRUE(search.last_message() && search.last_message()->kind == "END") << search.output;
  const kxfix::ToolRun plot =
      kxfix::run_scripted(KX_PSDRAW, {"DEMO", inv, work, coast, "SOUR", "sour", "BATHYMETRY"}, {});
  ASSERT_TRUE(plot.last_message() != nullptr) << plot.output;
  EXPECT_EQ(plot.last_message()->kind, "END") << plot.output;
  EXPECT_EQ(plot.last_message()->text.rfind("POSTSCRIPT PLOT PROGRAM COMPLETE!|Plot File: DEMO.ps (", 0), 0u);
  const std::string ps = kxfix::read_file(work + "DEMO/DEMO.ps");
  // More than 100 lines shows that real tracks and coastlines were drawn, not just the prolog.
  EXPECT_GT(std::count(ps.begin(), ps.end(), '\n'), 100);
  if (std::system("command -v gs >/dev/null 2>&1") == 0) {
    EXPECT_EQ(std::system(("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage " + work + "DEMO/DEMO.ps").c_str()), 0);
  }
  // A trace to the work directory.
  kxfix::make_dirs(work + "DEBUG1/");
  // DEBUG1 reuses the search results under a new key. Its subdirectory was made above because the
  // plot file is written there.
  std::system(("cp " + work + "DEMO.mgn " + work + "DEBUG1.mgn").c_str());
  const kxfix::ToolRun traced =
      kxfix::run_scripted(KX_PSDRAW, {"DEBUG1", inv, work, coast, "SING", "mono", "BATHYMETRY"}, {});
  EXPECT_EQ(traced.last_message()->kind, "END") << traced.output;
  // The trace file sits in the work directory beside the .mgn and records the key, each frame and
  // the coastline file.
  const std::string chk = kxfix::read_file(work + "DEBUG1.chk");
  EXPECT_EQ(chk.rfind(" Sstart KORVAN plotting program\n skey=DEBUG1  \n", 0), 0u) << chk;
  EXPECT_NE(chk.find(" PLOT FRAME # 1\n"), std::string::npos) << chk;
  EXPECT_NE(chk.find(" start Coastline file:"), std::string::npos) << chk;
}

// ---------------------------------------------------------------- counts

TEST(Psdraw, AThousandFrames) {
  kxfix::TempDir dir("psdraw-many");
  const std::string inv = dir / "inv/", coast = dir / "coast/";
  kxfix::make_dirs(inv);
  kxfix::make_dirs(coast);
  const std::string work = kxfix::make_work_area(dir / "work", "NOCOAST");
  kxfix::write_file(inv + "trkvyx.cod", "01   SOURCE\nZZ   OTHER\nZZZZ OTHER\n");
  kxfix::Inventory24Spec spec;
  for (int i = 0; i < 1000; ++i) {
    kxfix::Survey24 s;
    char q[16];
    // Ids 01010000 to 01010999 all share source 01 and platform 0101, so only SURV framing splits
    // them into 1000 pages.
    std::snprintf(q, sizeof q, "0101%04d", i);
    s.qrsc = q;
    s.survey_id = q;
    s.segments = {seg("1", 35, -70), seg("2", 36, -69)};
    spec.surveys.push_back(s);
  }
  const kxfix::WrittenInventory24 written = kxfix::write_inventory24(inv + "trkvyx.inv", spec);
  kxfix::MgnFileSpec m;
  m.header = kxfix::mgn_header("NOCOAST");
  m.header.database = "trkvyx";
  for (std::size_t i = 0; i < written.chain.size(); ++i)
    m.surveys.push_back(kxfix::mgn_survey(written.chain[i].qrsc, written.chain[i].survey_id, written.pointer[i]));
  m.limits.area_n = 40;
  m.limits.area_s = 30;
  m.limits.area_w = -80;
  m.limits.area_e = -60;
  kxfix::write_mgn_file(work + "NOCOAST.mgn", m);
  const kxfix::ToolRun run =
      kxfix::run_scripted(KX_PSDRAW, {"NOCOAST", inv, work, coast, "SURV", "mono", "NAVIGATION"}, {});
  EXPECT_EQ(run.lines.back(), "POSTSCRIPT PLOT PROGRAM COMPLETE!|Plot File: NOCOAST.ps (1000 Frames)^KORVAN Plot^END");
  const std::string ps = kxfix::read_file(work + "NOCOAST/NOCOAST.ps");
  // Page numbers take five columns, so 999 is preceded by two blanks and 1000 by one.
  EXPECT_NE(ps.find("%%Page:  999  999\n"), std::string::npos);
  EXPECT_NE(ps.find("%%Page: 1000 1000\n"), std::string::npos);
  EXPECT_NE(ps.find("%%Pages: 1000\n%%EOF\n"), std::string::npos);
}

// ---------------------------------------------------------------- ghostscript

bool have_gs() { return std::system("command -v gs >/dev/null 2>&1") == 0; }

std::string sh(const std::string& cmd) {
  std::string out;
  // Reads the command's whole standard output; a failed popen gives an empty string, and the exit
  // status is dropped.
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

// Checks one plot file: it renders without a word on stderr, every page lies
// on the letter page, and the page counts agree.
void check_with_gs(const std::string& ps, int pages) {
  const std::string q = "'" + ps + "'";
  // Standard error is merged into the output, so any warning ghostscript prints makes the result
  // non-empty.
  EXPECT_EQ(sh("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage " + q + " 2>&1"), "") << ps;
  const std::vector<std::string> boxes = lines_of(sh("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox " + q + " 2>&1"));
  int seen = 0;
  for (const std::string& b : boxes) {
    if (b.rfind("%%BoundingBox:", 0) != 0) continue;
    ++seen;
    int x0, y0, x1, y1;
    // "%%%%" in the format matches the literal "%%" of the line.
    ASSERT_EQ(std::sscanf(b.c_str(), "%%%%BoundingBox: %d %d %d %d", &x0, &y0, &x1, &y1), 4) << b;
    EXPECT_GE(x0, 0);
    EXPECT_GE(y0, 0);
    EXPECT_LE(x1, 612);
    EXPECT_LE(y1, 792);
  }
  // A file with no pages still ends with one showpage, so the bbox device reports one box; hence
  // at least 1.
  EXPECT_EQ(seen, std::max(pages, 1)) << ps;
}

// The colour of pixel (col, row) of a letter page rendered at 72 dpi.
struct Rgb {
  int r, g, b;
};
// Parses the PPM header as four whitespace-separated tokens (magic, width, height, maxval) and
// skips "#" comment lines. The single whitespace after maxval is consumed, so pos is then at the
// first pixel. Each pixel is 3 bytes: on a 612-wide page, column 10 of row 2 starts 3 × (2 × 612 +
// 10) = 3702 bytes in.
Rgb pixel(const std::string& ppm, int col, int row) {
  std::size_t pos = 0;
  int fields = 0, w = 0;
  std::string tok;
  while (fields < 4 && pos < ppm.size()) {
    if (ppm[pos] == '#') {
      pos = ppm.find('\n', pos) + 1;
      continue;
    }
    if (std::isspace(static_cast<unsigned char>(ppm[pos]))) {
      if (!tok.empty()) {
        if (fields == 1) w = std::stoi(tok);
        ++fields;
        tok.clear();
      }
      ++pos;
      continue;
    }
    tok.push_back(ppm[pos++]);
  }
  const std::size_t at = pos + 3 * (static_cast<std::size_t>(row) * w + col);
  // A position past the data gives -1 in all three channels instead of reading out of range.
  if (at + 2 >= ppm.size()) return {-1, -1, -1};
  return {static_cast<unsigned char>(ppm[at]), static_cast<unsigned char>(ppm[at + 1]),
          static_cast<unsigned char>(ppm[at + 2])};
}

TEST(PsdrawGhostscript, PlotFilesRenderCleanly) {
  if (!have_gs()) GTEST_SKIP() << "ghostscript is not installed";
  Scene sc;
  write_scene(sc);
  const std::string ps = sc.work + "DEMO/DEMO.ps";
  struct Case {
    std::string framing, colour, parameter;
    std::vector<std::string> extra;
    int pages;
  };
  // Zero pages for GRAVITY and one for the 180° limits match the cases of the earlier tests.
  const Case cases[] = {{"SING", "mono", "BATHYMETRY", {}, 1},      {"SOUR", "sour", "BATHYMETRY", {}, 2},
                        {"PLAT", "plat", "BATHYMETRY", {}, 3},      {"SURV", "surv", "BATHYMETRY", {}, 4},
                        {"SLIM", "sour", "BATHYMETRY", {}, 4},      {"SING", "mono", "GRAVITY", {}, 0},
                        {"SING", "surv", "NAVIGATION", {"10", "-10", "170", "-170"}, 1}};
  for (const Case& c : cases) {
    const PlotRun r = run_psdraw(sc, c.extra, c.framing, c.colour, c.parameter);
    SCOPED_TRACE(c.framing + " " + c.colour);
    ASSERT_TRUE(r.has_ps);
    EXPECT_EQ(static_cast<int>(pages_of(r.ps_lines).size()), c.pages);
    check_with_gs(ps, c.pages);
  }
  // The escaped names come out as the codes file holds them.
  run_psdraw(sc, {}, "SOUR", "sour");
  // txtwrite extracts the text as drawn, so the backslash escapes must come out undone.
  const std::string text = sh("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=txtwrite -sOutputFile=- '" + ps + "'");
  EXPECT_NE(text.find("SOURCE A(B)"), std::string::npos) << text;
  EXPECT_NE(text.find("SOURCE \\B"), std::string::npos) << text;
}

TEST(PsdrawGhostscript, PixelProbes) {
  if (!have_gs()) GTEST_SKIP() << "ghostscript is not installed";
  Scene sc;
  write_scene(sc);
  // Page 1 of colour by source: source A is drawn in pen01 (black).
  const PlotRun r = run_psdraw(sc, {}, "SING", "sour");
  const std::string ps = sc.work + "DEMO/DEMO.ps";
  // Renders at 72 dpi on a fixed letter page, so one pixel is one point of the 612 × 792 page.
  const std::string ppm =
      sh("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r72 -sPAPERSIZE=letter -dFIXEDMEDIA -sOutputFile=- '" + ps +
         "'");
  ASSERT_FALSE(ppm.empty());
  const kx::Frame f = kx::make_frame({40, 30, -80, -60, 'n'});
  const auto probe = [&](float lat, float lon) {
    const int x = *f.lon2user(lon), y = *f.lat2user(lat);
    // The plot translates by 0.36 inch = 25.92 points and 2.75 inch = 198 points and scales by .5,
    // so device x is 25.92 + (ixtran + x) / 2. PPM rows count down from the top, hence 792 minus
    // the height.
    const int col = static_cast<int>(std::floor(25.92 + 0.5 * (f.ixtran + x)));
    const int row = static_cast<int>(792 - (198 + 0.5 * (f.iytran + y)));
    // The darkest pixel within one pixel of the point.
    Rgb best{999, 999, 999};
    // Taking the darkest of a 3 × 3 block allows for a one-pixel rounding difference between this
    // arithmetic and ghostscript's.
    for (int dc = -1; dc <= 1; ++dc)
      for (int dr = -1; dr <= 1; ++dr) {
        const Rgb p = pixel(ppm, col + dc, row + dr);
        if (p.r + p.g + p.b < best.r + best.g + best.b) best = p;
      }
    return best;
  };
  // Source 02's first survey (CRUISE03) runs along 36°N in pen02 (red);
  // the probes keep clear of the graticule's whole 5° lines.
  const Rgb red = probe(36, -67);
  EXPECT_GT(red.r, 200);
  EXPECT_LT(red.g, 60);
  // The coastline along 34°N is gray.
  const Rgb gray = probe(34, -73);
  // pen00 is 0.6 gray, and 0.6 × 255 = 153 in each channel.
  EXPECT_NEAR(gray.r, 153, 30);
  EXPECT_NEAR(gray.g, gray.r, 10);
  // Nothing drawn far from every track and the coastline: white.
  const Rgb white = probe(39.5f, -79);
  // Pure white sums to 3 × 255 = 765.
  EXPECT_EQ(white.r + white.g + white.b, 3 * 255);
  (void)r;
}

}  // namespace
