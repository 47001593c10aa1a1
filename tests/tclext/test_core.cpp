// The extension's Tcl-free core: canvas text, the 180-degree break, the pen
// rule, grid headers, survey boxes and tracks, and the coastline walk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "coast_b00.hpp"
#include "fixtures.hpp"
#include "gridget.hpp"
#include "grid_files.hpp"
#include "inventory12_writer.hpp"
#include "inventory_writer.hpp"
#include "invget.hpp"
#include "mapget.hpp"
#include "view.hpp"

namespace {

using kx::tcl::View;

// A view where x = 10 * (lon + 80) and y = 100 - 10 * (lat - 40).
const View kTrackView{50, 40, -80, -60, 200, 100};
// A world view where x = lon + 180 and y = 10 - lat.
const View kWorld{10, -10, -180, 180, 360, 20};

TEST(View, CanvasPositionsInCDigits) {
  std::string out;
  // Latitude is passed before longitude: lon -70 lies 5 of 15 degrees east of -75, so x = 800 * 5
  // / 15 = 266.67, and lat 45 is halfway down from 50, so y = 300. Each coordinate is eight wide
  // with two decimals.
  kx::tcl::append_xy(out, View{50, 40, -75, -60, 800, 600}, 45, -70);
  EXPECT_EQ(out, "  266.67   300.00");
  out.clear();
  // A point just past the corner gives x = y = -0.001, which prints as -0.00 with its sign kept;
  // the open and close strings wrap the pair.
  kx::tcl::append_point(out, kWorld, 10.001, -180.001, "{{", "} ");
  EXPECT_EQ(out, "{{   -0.00    -0.00} ");
  out.clear();
  // A top of 1e-300 over a span of 1e-300 makes y about -1e300, which needs more than 300 digits
  // in fixed notation.
  kx::tcl::append_xy(out, View{1e-300, 0, 0, 1, 1, 1}, 1, 0);  // fields widen, never truncate
  EXPECT_GT(out.size(), 300u);
}

TEST(View, DegenerateAndNonFiniteViewsAreRefused) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(kx::tcl::view_ok(kTrackView));
  EXPECT_TRUE(kx::tcl::view_ok(View{40, 50, -60, -80, 1, 1}));  // inverted is allowed
  // Equal top and bottom, or equal left and right, leave a span of zero to divide by.
  EXPECT_FALSE(kx::tcl::view_ok(View{40, 40, -80, -60, 1, 1}));
  EXPECT_FALSE(kx::tcl::view_ok(View{50, 40, -60, -60, 1, 1}));
  // Infinite or NaN edges are refused as well.
  EXPECT_FALSE(kx::tcl::view_ok(View{inf, 40, -80, -60, 1, 1}));
  EXPECT_FALSE(kx::tcl::view_ok(View{50, 40, -80, std::nan(""), 1, 1}));
}

TEST(Check360, BreaksOnlyBeyond300Degrees) {
  struct Case {
    double oldlon, lon;
    const char* want;
  } cases[] = {
      {-150, 150, ""},
      {150, -150, ""},
      {-150.05, 150.05, "{  -29.95    10.00}} {{  389.95    10.00} "},
      {150.05, -150.05, "{  389.95    10.00}} {{  -29.95    10.00} "},
      {179.9, -179.9, "{  360.10    10.00}} {{   -0.10    10.00} "},
      {-179.9, 179.9, "{   -0.10    10.00}} {{  360.10    10.00} "},
  };
  // A jump of more than 300 degrees closes the current line at the new point shifted by 360 toward
  // the old side, then opens a new line at the old point shifted the other way. For -150.05 to
  // 150.05 the first is 150.05 - 360, drawn at x = -29.95, and the second is -150.05 + 360, at x =
  // 389.95. A jump of exactly 300 adds nothing.
  for (const auto& c : cases) {
    std::string out;
    kx::tcl::append_check360(out, kWorld, 0, c.lon, 0, c.oldlon);
    EXPECT_EQ(out, c.want) << c.oldlon << " -> " << c.lon;
  }
}

TEST(PlotCode, PenByCodeAndTypeLetter) {
  // Pens for TYPE letters A, D, B, I, O with best pen 5 from a current -1.
  const char* letters = "ADBIO";
  const int want[8][5] = {
      {5, -1, 5, 5, -1}, {-1, 5, 5, 5, -1}, {5, 5, 5, 5, -1}, {1, -1, 1, 1, -1},
      {-1, 1, 1, 1, -1}, {1, 1, 1, 1, -1},  {-1, -1, -1, 5, 5}, {-1, -1, -1, 1, 1},
  };
  for (int c = 0; c < 8; ++c)
    for (int s = 0; s < 5; ++s) {
      int pen = -1;
      kx::tcl::raise_pen(letters[s], static_cast<char>('1' + c), pen, 5);
      EXPECT_EQ(pen, want[c][s]) << "code " << c + 1 << " type " << letters[s];
    }
  // The pen is only ever raised: 7 is above both candidate pens, so it stays.
  int pen = 7;
  kx::tcl::raise_pen('A', '1', pen, 5);
  EXPECT_EQ(pen, 7);  // a higher current pen stays
  // Code '9' sets no pen for I, so 0 stays.
  pen = 0;
  kx::tcl::raise_pen('I', '9', pen, 5);
  EXPECT_EQ(pen, 0);
}

// ---- grid headers ----------------------------------------------------------

TEST(GridHeader, WordsInEitherOrderAndRefusals) {
  kxfix::TempDir t;
  kxfix::Grd98Fixture g;
  g.spec.latDeg = -12;
  g.spec.latMin = -30;
  g.spec.rows = 2;
  g.spec.cols = 3;
  g.cells = {1, 2, 3, 4, 5, 6};
  const auto want = kxfix::grd98_fixture_words(g);
  // The same header, written in big-endian and then in little-endian order, must read back as the
  // same words, so the reader has to detect the byte order itself.
  for (bool big : {true, false}) {
    g.big_endian = big;
    kxfix::write_grd98(t / "g.g98", g);
    std::array<std::int32_t, 32> w{};
    std::string err;
    ASSERT_TRUE(kx::tcl::grid_header_words(t / "g.g98", w, err)) << err;
    EXPECT_EQ(w, want);
    // Words 3 and 4 hold the signed degrees and minutes set above, so negative values come through
    // unchanged.
    EXPECT_EQ(w[3], -12);
    EXPECT_EQ(w[4], -30);
  }
  struct Case {
    const char* name;
    std::string bytes;
    const char* want;
  };
  g.big_endian = true;
  // good is the whole big-endian file; the cases below damage it or cut it short.
  std::string good = kxfix::grd98_bytes(g);
  std::string bad_word1 = good;
  bad_word1[3] = 2;  // 1000000002: everything after still looks like a header
  kxfix::Grd98Fixture none = g;
  none.header = false;
  // A header needs all 128 bytes and an accepted first word; anything shorter or different gives
  // kGridNoHeader.
  const Case cases[] = {
      {"bad version word", bad_word1, kx::tcl::kGridNoHeader},
      {"no header", kxfix::grd98_bytes(none), kx::tcl::kGridNoHeader},
      {"empty", "", kx::tcl::kGridNoHeader},
      {"4 bytes", good.substr(0, 4), kx::tcl::kGridNoHeader},
      {"127 bytes", good.substr(0, 127), kx::tcl::kGridNoHeader},
      {"128 bytes", good.substr(0, 128), nullptr},
  };
  for (const auto& c : cases) {
    kxfix::write_file(t / "c.g98", c.bytes);
    std::array<std::int32_t, 32> w{};
    std::string err;
    const bool ok = kx::tcl::grid_header_words(t / "c.g98", w, err);
    // Success is expected only where a case names no error.
    EXPECT_EQ(ok, c.want == nullptr) << c.name;
    if (c.want) {
      EXPECT_EQ(err, c.want) << c.name;
    }
  }
  std::array<std::int32_t, 32> w{};
  std::string err;
  // A directory and a missing file both fail at opening, with kGridOpenFailed.
  EXPECT_FALSE(kx::tcl::grid_header_words(t.path(), w, err));  // a directory
  EXPECT_EQ(err, kx::tcl::kGridOpenFailed);
  EXPECT_FALSE(kx::tcl::grid_header_words(t / "missing.g98", w, err));
  EXPECT_EQ(err, kx::tcl::kGridOpenFailed);
  // A path far longer than any fixed buffer.
  std::string deep = t.path();
  while (deep.size() < 300) deep += "subdirectory_level/";
  kxfix::make_dirs(deep);
  kxfix::write_grd98(deep + "g.g98", g);
  // The header must read the same through a path longer than 300 characters.
  EXPECT_TRUE(kx::tcl::grid_header_words(deep + "g.g98", w, err)) << err;
  EXPECT_EQ(w, want);
}

// ---- survey inventories ----------------------------------------------------

TEST(Inventory, PathAndLayout) {
  // The database name is fitted to six characters, right-aligned with blanks when short and cut to
  // its first six when long, and it is joined to the directory with a slash even when the
  // directory is empty.
  EXPECT_EQ(kx::tcl::inventory_path("/d", "trkvyx"), "/d/trkvyx.inv");
  EXPECT_EQ(kx::tcl::inventory_path("/d", "hyd"), "/d/   hyd.inv");
  EXPECT_EQ(kx::tcl::inventory_path("/d", "trkvyxlong"), "/d/trkvyx.inv");
  EXPECT_EQ(kx::tcl::inventory_path("", ""), "/      .inv");
  using kx::tcl::Layout;
  // The layout follows the exact database name: trkvyx and arovyx use rec24, hydvyx uses rec12,
  // and any other name, including one that differs only in case, is unknown.
  EXPECT_EQ(kx::tcl::inventory_layout("trkvyx"), Layout::rec24);
  EXPECT_EQ(kx::tcl::inventory_layout("arovyx"), Layout::rec24);
  EXPECT_EQ(kx::tcl::inventory_layout("hydvyx"), Layout::rec12);
  EXPECT_EQ(kx::tcl::inventory_layout("Trkvyx"), Layout::unknown);  // case counts
  EXPECT_EQ(kx::tcl::inventory_layout("xyzvyx"), Layout::unknown);
  EXPECT_EQ(kx::tcl::inventory_layout(""), Layout::unknown);
}

// Builds a segment whose coordinates are stored as integer ten-thousandths of a degree, so 45
// becomes 450000; rounding instead of truncating keeps a product that lands just below a whole
// number from losing one unit.
kxfix::Seg24 seg(const char* code, double lat, double lon) {
  kxfix::Seg24 s;
  s.code = code;
  s.lat = static_cast<std::int32_t>(std::lround(lat * 10000));
  s.lon = static_cast<std::int32_t>(std::lround(lon * 10000));
  return s;
}

// Writes a trkvyx inventory holding a single survey into a temporary directory. It keeps R, the
// survey's record number, taken from the writer's first pointer, so each test can plot that survey
// with its own view and code column.
struct OneSurvey {
  kxfix::TempDir t;
  std::int64_t R = 0;
  std::string path;
  OneSurvey(std::int16_t top, std::int16_t bot, std::int16_t left, std::int16_t right,
            std::vector<kxfix::Seg24> segs, bool end_record = true) {
    kxfix::Survey24 s;
    s.qrsc = "Q0000001";
    s.survey_id = "S1";
    s.top = top;
    s.bot = bot;
    s.left = left;
    s.right = right;
    s.segments = std::move(segs);
    s.end_record = end_record;
    kxfix::Inventory24Spec spec;
    spec.surveys = {s};
    path = t / "trkvyx.inv";
    R = kxfix::write_inventory24(path, spec).pointer[0];
  }
  // r overrides R so that tests can ask for record numbers that do not exist.
  bool plot(const View& v, int column, std::string& out, std::optional<std::int64_t> r = {}) const {
    kx::tcl::PlotRequest rq;
    rq.path = path;
    rq.database = "trkvyx";
    rq.R = r.value_or(R);
    rq.codeindex = column;
    rq.view = v;
    return kx::tcl::survey_plot_text(rq, out);
  }
};

TEST(SurveyBox, WholeDegreesAndRefusals) {
  OneSurvey s(46, 45, -70, -68, {});
  kx::Inventory inv;
  ASSERT_TRUE(inv.open(s.path, 24));
  std::string out;
  ASSERT_TRUE(kx::tcl::survey_box_text(inv, kx::tcl::Layout::rec24, "trkvyx", s.R, out)) << out;
  EXPECT_EQ(out, "  46.000   45.000  -70.000  -68.000");
  // Record 0, a negative number, the record numbered count() and one far beyond the file are all
  // refused, each with kBoxReadFailed.
  for (std::int64_t r : {std::int64_t{0}, std::int64_t{-5}, inv.count(), std::int64_t{1} << 62}) {
    EXPECT_FALSE(kx::tcl::survey_box_text(inv, kx::tcl::Layout::rec24, "trkvyx", r, out)) << r;
    EXPECT_EQ(out, kx::tcl::kBoxReadFailed);
  }
  // An unknown layout reports the database name in its error text.
  EXPECT_FALSE(kx::tcl::survey_box_text(inv, kx::tcl::Layout::unknown, "xyzvyx", s.R, out));
  EXPECT_EQ(out, "Unknown Inventory database: xyzvyx");
}

// Track points of kTrackView: P1..P4 at canvas (100,50) .. (160,20).
const char* P1 = "  100.00    50.00";
const char* P2 = "  120.00    40.00";
const char* P3 = "  140.00    30.00";
const char* P4 = "  160.00    20.00";
// Wraps one canvas pair in the given opening and closing strings, the way plot output nests points
// inside lines.
std::string pt(const char* open, const char* xy, const char* close) { return std::string(open) + xy + close; }

TEST(SurveyTrack, ColumnsLinesAndEnds) {
  // Column 0 reads 1,2,3 then its end; column 3 reads 0,1,2,3 and ends at
  // the block's end record, passing the record where only column 0 is 9.
  std::vector<kxfix::Seg24> segs{seg("100000", 45, -70), seg("200100", 46, -68), seg("300200", 47, -66),
                                 seg("900300", 48, -64)};
  OneSurvey s(50, 44, -71, -63, segs);
  std::string out;
  // Code 1 opens a line, 2 adds a point, and 3 adds the last point and closes the line with "}} ",
  // so column 0 draws P1 to P3 and column 3 draws P2 to P4.
  ASSERT_TRUE(s.plot(kTrackView, 0, out)) << out;
  EXPECT_EQ(out, "{" + pt("{", P1, "} ") + pt("{", P2, "} ") + pt("{", P3, "}} "));
  ASSERT_TRUE(s.plot(kTrackView, 3, out)) << out;
  EXPECT_EQ(out, "{" + pt("{", P2, "} ") + pt("{", P3, "} ") + pt("{", P4, "}} "));
  // Missing the view is an empty result, not an error.
  ASSERT_TRUE(s.plot(View{30, 20, -80, -60, 200, 100}, 0, out));
  EXPECT_EQ(out, "");
  // Box edges are strict: a view touching the box edge misses it.
  ASSERT_TRUE(s.plot(View{44, 30, -80, -60, 200, 100}, 0, out));
  EXPECT_EQ(out, "");
}

TEST(SurveyTrack, OpenLineRules) {
  struct Case {
    const char* name;
    std::vector<const char*> codes;  // one per point P1..P4, column 0
    std::string want;
  };
  const Case cases[] = {
      {"cut after 2", {"1", "2", "9"}, "{" + pt("{", P1, "} ") + pt("{", P2, "} ") + "}"},
      {"first record ends", {"9"}, ""},
      {"2 and 3 before 1", {"3", "2", "2", "3"}, "{" + pt("{", P2, "} ") + pt("{", P3, "} ") + pt("{", P4, "}} ")},
      {"1 while open", {"1", "2", "1", "3"},
       "{" + pt("{", P1, "} ") + pt("{", P2, "} ") + "} {" + pt("{", P3, "} ") + pt("{", P4, "}} ")},
      {"other characters passed over", {"1", "0", "x", "3"}, "{" + pt("{", P1, "} ") + pt("{", P4, "}} ")},
      {"lone start", {"1"}, "{" + pt("{", P1, "} ") + "}"},
  };
  const double lat[] = {45, 46, 47, 48}, lon[] = {-70, -68, -66, -64};
  // Each case puts its codes in column 0 from P1 onward. A 2 with no line open starts one; a 3
  // with none open is skipped; a 1 while a line is open closes it with "} " and then starts a new
  // one; characters other than 1, 2, 3 and 9 are skipped; and the end record closes a line left
  // open with a lone "}".
  for (const auto& c : cases) {
    std::vector<kxfix::Seg24> segs;
    for (std::size_t i = 0; i < c.codes.size(); ++i)
      segs.push_back(seg((std::string(c.codes[i]) + "00000").c_str(), lat[i], lon[i]));
    OneSurvey s(50, 44, -71, -63, segs);
    std::string out;
    ASSERT_TRUE(s.plot(kTrackView, 0, out)) << c.name << ": " << out;
    EXPECT_EQ(out, c.want) << c.name;
  }
}

TEST(SurveyTrack, AcrossTheDateLine) {
  {
    // From 179.9 to -179.9 the line is split: the new point is first drawn shifted to 180.1 (x
    // 360.10) to end the east piece, then the west piece opens at 179.9 shifted to -180.1 (x
    // -0.10) before the real point at x 0.10.
    OneSurvey s(10, -10, 170, -170, {seg("100000", 0, 179.9), seg("300000", 0, -179.9)});
    std::string out;
    ASSERT_TRUE(s.plot(kWorld, 0, out)) << out;
    EXPECT_EQ(out, "{{  359.90    10.00} {  360.10    10.00}} {{   -0.10    10.00} {    0.10    10.00}} ");
  }
  {
    OneSurvey s(10, -10, 170, -170, {seg("100000", 0, -179.9), seg("300000", 0, 179.9)});
    std::string out;
    ASSERT_TRUE(s.plot(kWorld, 0, out)) << out;
    EXPECT_EQ(out, "{{    0.10    10.00} {   -0.10    10.00}} {{  360.10    10.00} {  359.90    10.00}} ");
  }
  {
    // A 0..360 view: -170 is drawn at 190, the box shifted the same way.
    OneSurvey s(10, -10, -175, -165, {seg("100000", 0, -170), seg("200000", 0, -168)});
    std::string out;
    // The box becomes 185..195 and meets the view; x = lon + 360 - 100 gives 90 and 92. Codes 1
    // then 2 leave the line open, so the end record closes it with a lone "}".
    ASSERT_TRUE(s.plot(View{10, -10, 100, 300, 200, 20}, 0, out)) << out;
    EXPECT_EQ(out, "{{   90.00    10.00} {   92.00    10.00} }");
  }
  {
    // A box across 180 in a view west of it: its left edge moves by -360.
    OneSurvey s(10, -10, 170, -170, {seg("100000", 0, -175), seg("300000", 0, -172)});
    std::string out;
    // Here x = lon + 200 at one unit per degree, so -175 and -172 land at 25 and 28, and the box's
    // left edge at -190 lets it meet the view.
    ASSERT_TRUE(s.plot(View{10, -10, -200, -100, 100, 20}, 0, out)) << out;
    EXPECT_EQ(out, "{{   25.00    10.00} {   28.00    10.00}} ");
  }
}

TEST(SurveyTrack, Refusals) {
  OneSurvey s(50, 44, -71, -63, {seg("100000", 45, -70)});
  std::string out;
  // Columns 0 to 5 select the six code characters; -1 and 6 are refused.
  for (int column : {-1, 6}) {
    EXPECT_FALSE(s.plot(kTrackView, column, out));
    EXPECT_EQ(out, kx::tcl::kPlotCodeIndex);
  }
  // 1 << 40 is far beyond the number of records in the file.
  for (std::int64_t r : {std::int64_t{0}, std::int64_t{-2}, std::int64_t{1} << 40}) {
    EXPECT_FALSE(s.plot(kTrackView, 0, out, r));
    EXPECT_EQ(out, kx::tcl::kPlotReadFailed);
  }
  EXPECT_FALSE(s.plot(View{50, 50, -80, -60, 200, 100}, 0, out));
  EXPECT_EQ(out, kx::tcl::kBadView);
  EXPECT_FALSE(s.plot(View{std::numeric_limits<double>::infinity(), 40, -80, -60, 200, 100}, 0, out));
  EXPECT_EQ(out, kx::tcl::kBadView);
  // A track that meets the end of the file before its end record.
  OneSurvey cut(50, 44, -71, -63, {seg("100000", 45, -70), seg("200000", 46, -68)}, false);
  EXPECT_FALSE(cut.plot(kTrackView, 0, out));
  EXPECT_EQ(out, kx::tcl::kPlotReadFailed);
  // A request for a missing file reports kPlotOpenFailed; with the real path restored, an unknown
  // database is reported by its name.
  kx::tcl::PlotRequest rq;
  rq.path = s.t / "missing.inv";
  rq.database = "trkvyx";
  rq.R = s.R;
  rq.view = kTrackView;
  EXPECT_FALSE(kx::tcl::survey_plot_text(rq, out));
  EXPECT_EQ(out, kx::tcl::kPlotOpenFailed);
  rq.path = s.path;
  rq.database = "xyzvyx";
  EXPECT_FALSE(kx::tcl::survey_plot_text(rq, out));
  EXPECT_EQ(out, "Unknown Inventory database: xyzvyx");
}

// A hydrographic inventory with one survey; vertices in degrees.
struct OneHydSurvey {
  kxfix::TempDir t;
  std::int64_t R = 0;
  std::string path;
  // Each vertex is a code with a latitude and longitude in degrees, stored as ten-thousandths; the
  // end marker is added as a raw code-9 record, so end_record false leaves the survey cut off.
  OneHydSurvey(std::array<std::int16_t, 4> box1, std::array<std::int16_t, 4> box2,
               std::vector<std::pair<int, std::pair<double, double>>> recs, bool end_record = true) {
    kxfix::Survey12 s;
    s.qrsc = "AA010001";
    s.survey_id = "H1";
    std::copy(box1.begin(), box1.end(), s.box1);
    std::copy(box2.begin(), box2.end(), s.box2);
    for (const auto& [code, ll] : recs)
      s.raw.push_back({static_cast<std::int16_t>(code), static_cast<std::int32_t>(std::lround(ll.first * 10000)),
                       static_cast<std::int32_t>(std::lround(ll.second * 10000))});
    if (end_record) s.raw.push_back({9, 0, 0});
    // The writer adds no end record of its own, because the code-9 record above, when present,
    // ends the survey.
    s.end_record = false;
    kxfix::Inventory12Spec spec;
    spec.surveys = {s};
    path = t / "hydvyx.inv";
    R = kxfix::write_inventory12(path, spec).pointer[0];
  }
  bool plot(const View& v, int column, std::string& out) const {
    kx::tcl::PlotRequest rq;
    rq.path = path;
    rq.database = "hydvyx";
    rq.R = R;
    rq.codeindex = column;
    rq.view = v;
    return kx::tcl::survey_plot_text(rq, out);
  }
};

TEST(SurveyBox, HydrographicBoxIsTheSecondInHundredths) {
  OneHydSurvey s({5000, 4400, -7100, -6300}, {4550, 4510, -6990, -6810}, {});
  kx::Inventory inv;
  ASSERT_TRUE(inv.open(s.path, 12));
  std::string out;
  ASSERT_TRUE(kx::tcl::survey_box_text(inv, kx::tcl::Layout::rec12, "hydvyx", s.R, out)) << out;
  // The second box is read in hundredths, so 4550 prints as 45.500; the first box is not used for
  // the text.
  EXPECT_EQ(out, "  45.500   45.100  -69.900  -68.100");
  // count() + 1 lies beyond the file.
  EXPECT_FALSE(kx::tcl::survey_box_text(inv, kx::tcl::Layout::rec12, "hydvyx", inv.count() + 1, out));
  EXPECT_EQ(out, kx::tcl::kBoxReadFailed);
}

TEST(SurveyPolygons, EachClosedToItsOwnFirstVertex) {
  // The first box meets the view, the second does not: the test reads the first.
  OneHydSurvey s({5000, 4400, -7100, -6300}, {1000, 900, 1000, 1100},
                 {{1, {45, -70}}, {2, {46, -68}}, {3, {47, -66}}, {1, {48, -64}}, {2, {47, -66}}, {3, {46, -68}}});
  std::string out;
  ASSERT_TRUE(s.plot(kTrackView, 7, out)) << out;  // the code index is not used
  // Code 1 writes its vertex after " {{", code 2 after " {", and code 3 writes its vertex and then
  // repeats the polygon's first vertex followed by "}}", so each triangle ends where it began.
  EXPECT_EQ(out, pt(" {{", P1, "} ") + pt(" {", P2, "} ") + pt("{", P3, "} ") + pt("{", P1, "}}") +
                     pt(" {{", P4, "} ") + pt(" {", P3, "} ") + pt("{", P2, "} ") + pt("{", P4, "}}"));
  // With the boxes swapped the first box misses the view, so nothing is drawn even though the
  // second box would meet it.
  OneHydSurvey miss({1000, 900, 1000, 1100}, {5000, 4400, -7100, -6300}, {{1, {45, -70}}, {3, {46, -68}}});
  ASSERT_TRUE(miss.plot(kTrackView, 0, out));
  EXPECT_EQ(out, "");
}

TEST(SurveyPolygons, OpenPolygonRules) {
  struct Case {
    const char* name;
    std::vector<int> codes;  // vertices P1..P4
    std::string want;
  };
  const Case cases[] = {
      {"2 first becomes the first vertex", {2, 2, 3},
       pt(" {{", P1, "} ") + pt(" {", P2, "} ") + pt("{", P3, "} ") + pt("{", P1, "}}")},
      {"3 with none open passed over", {3, 1, 3}, pt(" {{", P2, "} ") + pt("{", P3, "} ") + pt("{", P2, "}}")},
      {"cut after 2", {1, 2}, pt(" {{", P1, "} ") + pt(" {", P2, "} ") + "}"},
      {"1 while open", {1, 2, 1, 3},
       pt(" {{", P1, "} ") + pt(" {", P2, "} ") + "} " + pt(" {{", P3, "} ") + pt("{", P4, "} ") + pt("{", P3, "}}")},
      {"end first", {}, ""},
  };
  const double lat[] = {45, 46, 47, 48}, lon[] = {-70, -68, -66, -64};
  // A 2 with no polygon open opens one as a 1 would, and a 3 with none open is skipped. A 1 while
  // a polygon is open ends it with "} " without returning to its first vertex. An end record
  // closes a polygon left open with a lone "}", also without that return.
  for (const auto& c : cases) {
    std::vector<std::pair<int, std::pair<double, double>>> recs;
    for (std::size_t i = 0; i < c.codes.size(); ++i) recs.push_back({c.codes[i], {lat[i], lon[i]}});
    // The second box is all zeros; the first box is the one that meets the view.
    OneHydSurvey s({5000, 4400, -7100, -6300}, {0, 0, 0, 0}, recs);
    std::string out;
    ASSERT_TRUE(s.plot(kTrackView, 0, out)) << c.name << ": " << out;
    EXPECT_EQ(out, c.want) << c.name;
  }
  // Without an end record the read runs off the end of the file and reports kPlotReadFailed.
  OneHydSurvey cut({5000, 4400, -7100, -6300}, {0, 0, 0, 0}, {{1, {45, -70}}, {2, {46, -68}}}, false);
  std::string out;
  EXPECT_FALSE(cut.plot(kTrackView, 0, out));
  EXPECT_EQ(out, kx::tcl::kPlotReadFailed);
}

TEST(SurveyPolygons, BoxAcross180ShiftsBeyondSixteenBits) {
  // Left 100.00 E, right 10.00 W in a view whose right edge is 300: the
  // right edge becomes 35000 (350.00), which a 16-bit value cannot hold.
  OneHydSurvey s({500, -500, 10000, -1000}, {0, 0, 0, 0}, {{1, {0, 150}}, {3, {1, 160}}});
  std::string out;
  // In this view x equals the longitude and y = 10 - lat, so (0, 150) and (1, 160) land at (150,
  // 10) and (160, 9), and code 3 closes the polygon back at the first vertex.
  ASSERT_TRUE(s.plot(View{10, -10, 0, 300, 300, 20}, 0, out)) << out;
  EXPECT_EQ(out, " {{  150.00    10.00} {  160.00     9.00} {  150.00    10.00}}");
  // The box edge is divided as a real: a right edge of 99.99 meets a view
  // from 99.5 (a truncated 99 would not) and misses one from 99.995.
  OneHydSurvey edge({500, -500, 9900, 9999}, {0, 0, 0, 0}, {{1, {0, 99.9}}, {3, {0, 99.99}}});
  ASSERT_TRUE(edge.plot(View{10, -10, 99.5, 110, 100, 20}, 0, out));
  EXPECT_NE(out, "");
  ASSERT_TRUE(edge.plot(View{10, -10, 99.995, 110, 100, 20}, 0, out));
  EXPECT_EQ(out, "");
}

// ---- coastline walk --------------------------------------------------------

using kxfix::b00_point;
using kxfix::B00Segment;

// A view where x = 10 * (lon + 10) and y = 100 - 10 * lat.
const View kCoastView{10, -10, -10, 10, 200, 200};

// Formats one canvas pair the way the walk writes it: each coordinate eight wide with two
// decimals, then "} ".
std::string xy(double x, double y) {
  std::string s = "{";
  kx::append_cfixed(s, x, 8, 2);
  s.push_back(' ');
  kx::append_cfixed(s, y, 8, 2);
  return s + "} ";
}

// Writes a coastline file into a temporary directory and holds a read-only descriptor on it for
// the walk; the destructor closes the descriptor before the TempDir member is destroyed.
class CoastFd {
 public:
  CoastFd(const std::vector<B00Segment>& segs, const kxfix::B00Options& opt = {}) {
    kxfix::write_b00(t_ / "c.b00", segs, opt);
    open_path();
  }
  explicit CoastFd(const std::string& bytes) {
    kxfix::write_file(t_ / "c.b00", bytes);
    open_path();
  }
  ~CoastFd() { ::close(fd_); }
  int fd() const { return fd_; }

 private:
  void open_path() { fd_ = ::open((t_ / "c.b00").c_str(), O_RDONLY); }
  kxfix::TempDir t_;
  int fd_ = -1;
};

struct Call {
  bool ok;
  std::string text;
};
// Runs one MapWalk::next step with resolution factor res and view v. Flag 0 starts a walk from the
// beginning of the file, and any other flag continues it, as the restart test shows.
Call call(kx::tcl::MapWalk& w, int fd, int flag, int res = 1, const View& v = kCoastView) {
  Call c;
  c.ok = w.next(fd, res, v, flag, c.text);
  return c;
}

TEST(CoastWalk, LeavingAndReenteringTheView) {
  // Box 5..20 east of a view ending at 10: the point beyond the edge where
  // the line leaves, and the point before it comes back, are written.
  B00Segment s{{b00_point(0, 0, 0), b00_point(0, 5, 1), b00_point(0, 15, 1), b00_point(0, 18, 1),
                b00_point(0, 8, 1)}};
  s.left = 5000000;
  s.right = 20000000;
  CoastFd f({s});
  kx::tcl::MapWalk w;
  Call c = call(w, f.fd(), 0);
  ASSERT_TRUE(c.ok) << c.text;
  // At lat 0 the longitudes 0, 5, 15, 18 and 8 map to x = 100, 150, 250, 280 and 180; 15 is the
  // first point past the edge at x 200, and 18 is the last one before the line comes back.
  EXPECT_EQ(c.text, "{" + xy(100, 100) + xy(150, 100) + xy(250, 100) + xy(280, 100) + xy(180, 100) + "}");
  // The file holds only this segment, so the next call succeeds with empty text.
  c = call(w, f.fd(), 1);
  EXPECT_TRUE(c.ok);
  EXPECT_EQ(c.text, "");
}

TEST(CoastWalk, ResolutionFactorSkipsPointsEntirely) {
  B00Segment s{{b00_point(0, 0, 0), b00_point(1, 0, 13), b00_point(2, 0, 5), b00_point(3, 0, 26)}};
  CoastFd f({s});
  kx::tcl::MapWalk w;
  // A factor of 1 keeps all four points; 13 drops the point marked 5 and keeps the points marked
  // 13 and 26.
  EXPECT_EQ(call(w, f.fd(), 0, 1).text, "{" + xy(100, 100) + xy(100, 90) + xy(100, 80) + xy(100, 70) + "}");
  EXPECT_EQ(call(w, f.fd(), 0, 13).text, "{" + xy(100, 100) + xy(100, 90) + xy(100, 70) + "}");
  // A skipped outside point is never the point before re-entry.
  B00Segment out{{b00_point(0, 0, 0), b00_point(0, 20, 13), b00_point(0, 30, 5), b00_point(0, 5, 13)}};
  CoastFd g({out});
  // The points at lon 20 and 30 are both outside; with 30 skipped, the point at 20 (x 300) is the
  // one written before re-entry at 5 (x 150).
  EXPECT_EQ(call(w, g.fd(), 0, 13).text, "{" + xy(100, 100) + xy(300, 100) + xy(150, 100) + "}");
}

TEST(CoastWalk, LinesOneByOneAndRestarts) {
  B00Segment lone{{b00_point(0, 0, 0), b00_point(50, 50, 0), b00_point(51, 51, 1)}};  // one inside point alone
  B00Segment three{{b00_point(1, 1, 0), b00_point(2, 1, 1), b00_point(3, 3, 0), b00_point(4, 3, 1),
                    b00_point(5, 5, 0), b00_point(6, 5, 1)}};
  // Each call returns one line. The inside point that stands alone is never drawn, and each pen-0
  // point of the second segment starts a new line.
  CoastFd f({lone, three});
  const std::string l1 = "{" + xy(110, 90) + xy(110, 80) + "}";
  const std::string l2 = "{" + xy(130, 70) + xy(130, 60) + "}";
  const std::string l3 = "{" + xy(150, 50) + xy(150, 40) + "}";
  kx::tcl::MapWalk w;
  EXPECT_EQ(call(w, f.fd(), 1).text, "");  // no walk before the first flag 0
  EXPECT_EQ(call(w, f.fd(), 0).text, l1);
  EXPECT_EQ(call(w, f.fd(), 1).text, l2);
  EXPECT_EQ(call(w, f.fd(), 0).text, l1);  // restart in the middle of a segment
  EXPECT_EQ(call(w, f.fd(), 1).text, l2);
  // Any nonzero flag continues the walk, so 7 acts like 1.
  EXPECT_EQ(call(w, f.fd(), 7).text, l3);
  // After the last line, every further call succeeds with empty text.
  EXPECT_EQ(call(w, f.fd(), 1).text, "");
  EXPECT_EQ(call(w, f.fd(), 1).text, "");
}

TEST(CoastWalk, ZeroToThreeSixtyView) {
  // The longitudes -170 and -169 are moved by 360 to 190 and 191 so that they fall inside the
  // view.
  B00Segment s{{b00_point(0, -170, 0), b00_point(1, -169, 1)}};
  CoastFd f({s});
  kx::tcl::MapWalk w;
  // x = lon - 100 in a view from 100 to 200.
  EXPECT_EQ(call(w, f.fd(), 0, 1, View{10, -10, 100, 200, 100, 20}).text, "{" + xy(90, 10) + xy(91, 9) + "}");
}

TEST(CoastWalk, CorruptFirstPenDrawsNoForeignPoint) {
  // The first point of the second segment draws (pen 1) instead of starting
  // a line; the previous segment's last point must not join it.
  B00Segment a{{b00_point(0, 0, 0), b00_point(0, 1, 1), b00_point(0, 20, 0)}};
  B00Segment b{{b00_point(5, 0, 1), b00_point(6, 0, 1)}};
  CoastFd f({a, b});
  kx::tcl::MapWalk w;
  EXPECT_EQ(call(w, f.fd(), 0).text, "{" + xy(100, 100) + xy(110, 100) + "}");
  // Segment b becomes its own line, from lat 5 to lat 6; neither the point at lon 20 from segment
  // a nor any earlier point is joined in front of it.
  EXPECT_EQ(call(w, f.fd(), 1).text, "{" + xy(100, 50) + xy(100, 40) + "}");
}

TEST(CoastWalk, NothingIsReadPastTheEndEntry) {
  // An entry after the end entry meets the view and claims 2^30 points.
  B00Segment a{{b00_point(0, 0, 0), b00_point(1, 1, 1)}};
  B00Segment end{{b00_point(0, 0, 0)}};
  end.numpts = 0;
  kxfix::B00Options opt;
  opt.end_numpts = 1 << 30;
  opt.end_linetype = 1;
  CoastFd f({a, end}, opt);
  kx::tcl::MapWalk w;
  EXPECT_EQ(call(w, f.fd(), 0).text, "{" + xy(100, 100) + xy(110, 90) + "}");
  // A thousand further calls all return empty text, so the walk stopped at the end entry and did
  // not read the claimed points.
  for (int i = 0; i < 1000; ++i) {
    const Call c = call(w, f.fd(), 1);
    ASSERT_TRUE(c.ok && c.text.empty()) << i << ": " << c.text;
  }
}

TEST(CoastWalk, DamagedFilesEndTheWalkWithAnError) {
  B00Segment good{{b00_point(0, 0, 0), b00_point(1, 1, 1)}};
  struct Case {
    const char* name;
    std::string bytes;
  };
  auto with = [&](auto change) {
    B00Segment s = good;
    change(s);
    return kxfix::b00_bytes({s});
  };
  std::string no_end = kxfix::b00_bytes({good}, kxfix::B00Options{false});
  const Case cases[] = {
      {"no end entry", no_end},
      {"half an entry", kxfix::b00_bytes({good}).substr(0, 20)},
      {"negative count", with([](B00Segment& s) { s.numpts = -1; })},
      {"unit zero", with([](B00Segment& s) { s.locblock = 0; })},
      {"points past the end", with([](B00Segment& s) { s.numpts = 1000; })},
      {"huge count", with([](B00Segment& s) { s.numpts = 2147483647; })},
  };
  // Each kind of damage makes the walk report kMapReadFailed once; the next call then succeeds
  // with empty text, so the walk is ended and not left partway through the file.
  for (const auto& c : cases) {
    CoastFd f(c.bytes);
    kx::tcl::MapWalk w;
    Call r = call(w, f.fd(), 0);
    if (std::string(c.name) == "no end entry") {
      // The good segment comes first; the error follows at the missing end.
      EXPECT_TRUE(r.ok) << c.name;
      r = call(w, f.fd(), 1);
    }
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_EQ(r.text, kx::tcl::kMapReadFailed) << c.name;
    r = call(w, f.fd(), 1);
    EXPECT_TRUE(r.ok) << c.name;
    EXPECT_EQ(r.text, "") << c.name;
  }
  // A damaged entry that misses the view is passed over unchecked.
  B00Segment far{{b00_point(50, 50, 0), b00_point(51, 51, 1)}};
  far.numpts = -1;
  CoastFd f({far, good});
  kx::tcl::MapWalk w;
  // The far entry's count of -1 is never checked because its box misses the view, and the good
  // entry after it still draws.
  EXPECT_EQ(call(w, f.fd(), 0).text, "{" + xy(100, 100) + xy(110, 90) + "}");
}

TEST(CoastWalk, BadArgumentsChangeNothing) {
  B00Segment a{{b00_point(0, 0, 0), b00_point(1, 1, 1), b00_point(2, 2, 0), b00_point(3, 3, 1)}};
  CoastFd f({a});
  kx::tcl::MapWalk w;
  EXPECT_EQ(call(w, f.fd(), 0).text, "{" + xy(100, 100) + xy(110, 90) + "}");
  // A resolution factor of 0 is refused with its own error.
  Call c = call(w, f.fd(), 0, 0);
  EXPECT_FALSE(c.ok);
  EXPECT_EQ(c.text, kx::tcl::kMapBadResfactor);
  c = call(w, f.fd(), 0, 1, View{10, 10, -10, 10, 200, 200});
  EXPECT_FALSE(c.ok);
  EXPECT_EQ(c.text, kx::tcl::kBadView);
  c = call(w, f.fd(), 0, 1, View{std::numeric_limits<double>::infinity(), -10, -10, 10, 200, 200});
  EXPECT_FALSE(c.ok);
  EXPECT_EQ(c.text, kx::tcl::kBadView);
  // The refused calls left the walk where it was, so it goes on with the second line, (2,2) to
  // (3,3) at x 120 to 130.
  EXPECT_EQ(call(w, f.fd(), 1).text, "{" + xy(120, 80) + xy(130, 70) + "}");
}

TEST(CoastWalk, UnreadableDescriptorIsAnError) {
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  ASSERT_EQ(::write(p[1], "0123456789012345678901234567890123456789", 40), 40);
  kx::tcl::MapWalk w;
  // Reading from a pipe, even with 40 bytes waiting, is reported as kMapReadFailed.
  const Call c = call(w, p[0], 0);
  EXPECT_FALSE(c.ok);
  EXPECT_EQ(c.text, kx::tcl::kMapReadFailed);
  ::close(p[0]);
  ::close(p[1]);
}

}  // namespace
