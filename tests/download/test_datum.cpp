// The datum shift through the grid areas, and the per-survey datum decisions
// of kx_sndget end to end.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "download/datum_shift.hpp"
#include "download_files.hpp"
#include "fixtures.hpp"
#include "outside_tools.hpp"
#include "support/fields.hpp"
#include "support/format.hpp"
#include "support/text.hpp"

namespace {

// Writes the default datum areas into a temporary directory and lets extra overwrite one of them
// before the grids are read. The grids are then opened through a tool context with no arguments
// and empty input.
struct Grids {
  kxfix::TempDir dir;
  std::ostringstream out;
  kx::DatumGrids grids;
  explicit Grids(const std::function<void(const std::string&)>& extra = nullptr) {
    kxfix::write_datum_areas(dir.path());
    if (extra) extra(dir.path());
    std::istringstream in;
    kx::ToolContext ctx({}, in, out);
    // Seven areas are expected, the same seven named in the out-of-bounds list below.
    EXPECT_EQ(grids.open(ctx, dir.path()), 7);
    // Opening may print, so clearing out here leaves each test only the messages of its own calls.
    out.str("");
  }
};

// The fixture's node values are linear in column and row, so the bilinear
// interpolation gives them exactly: area i (0-based) has latitude shifts
// (i + 1) + col / 16 + row / 8 and longitude shifts -(i + 1) + col / 4 - row / 32.
void analytic(int i, double x, double y, double& xs, double& ys) {
  const kxfix::GridSpec& g = kxfix::default_datum_extents()[static_cast<std::size_t>(i)];
  // col and row are 1-based node positions: a point on the grid's minimum corner gives column 1,
  // row 1.
  const double col = (x - g.xmin) / g.dx + 1, row = (y - g.ymin) / g.dy + 1;
  const double a = i + 1;
  ys = y + (a + col / 16 + row / 8) / 3600;
  // Shifts are in arc seconds, hence the division by 3600, and the longitude shift is subtracted
  // from x.
  xs = x - (-a + col / 4 - row / 32) / 3600;
}

// For each point, the forward shift must land in the expected area and match analytic to within
// 1e-5 arc second. The inverse of that result must return to the start, and a forward call through
// transf must equal to83 exactly. The last point sits just inside Conus's south-west corner.
TEST(DatumShift, ForwardIsTheInterpolationInTheFirstArea) {
  Grids g;
  kx::DatumShift s(g.grids, g.out);
  struct {
    double x, y;
    int area;
  } pts[] = {{-100.3, 35.7, 0},   {-157.9, 21.3, 1},  {-66.1, 18.2, 2}, {-170.2, 63.4, 3},
             {-170.5, 56.6, 4},   {-170.2, 57.1, 5},  {-150.0, 60.0, 6}, {-127.999, 20.001, 0}};
  for (const auto& p : pts) {
    SCOPED_TRACE(p.area);
    double xs, ys, dlos, dlas;
    int area = -1;
    // area starts at -1 so a call that never sets it cannot pass as area 0.
    ASSERT_TRUE(s.to83(p.x, p.y, xs, ys, dlos, dlas, area));
    EXPECT_EQ(area, p.area);  // the island grids come before Alaska
    double wx, wy;
    analytic(p.area, p.x, p.y, wx, wy);
    EXPECT_NEAR(xs, wx, 1e-5 / 3600);
    EXPECT_NEAR(ys, wy, 1e-5 / 3600);
    // Back again, to within 1e-9 degree.
    double bx, by, lon_shift, lat_shift;
    // A direction of -1 runs the inverse. Its reported shifts are in arc seconds: latitude as
    // output minus input, and longitude as input minus output.
    ASSERT_TRUE(s.transf(xs, ys, bx, by, lon_shift, lat_shift, -1));
    EXPECT_NEAR(bx, p.x, 1e-9);
    EXPECT_NEAR(by, p.y, 1e-9);
    EXPECT_NEAR(lat_shift, (by - ys) * 3600, 1e-9);
    EXPECT_NEAR(lon_shift, (xs - bx) * 3600, 1e-9);
    // Direction 1 is the forward shift through transf, and its result must be exactly the one to83
    // gave.
    ASSERT_TRUE(s.transf(p.x, p.y, bx, by, lon_shift, lat_shift, 1));
    EXPECT_EQ(bx, xs);
    EXPECT_NEAR(lon_shift, (p.x - xs) * 3600, 1e-9);
  }
  EXPECT_EQ(g.out.str(), "");
  double xs, ys, a, b;
  // A direction of 0 is neither forward nor inverse and fails.
  EXPECT_FALSE(s.transf(-100.3, 35.7, xs, ys, a, b, 0));
}

// Points exactly on a border count as outside. The first failure prints the point and then the
// full list of areas; later failures print only the point line.
TEST(DatumShift, BordersAreOutsideAndFailuresAreReported) {
  Grids g;
  kx::DatumShift s(g.grids, g.out);
  const std::string list =
      " It must be within one of the following grid areas;\n"
      "                         Latitude       Longitude\n"
      "     Area Name          MIN    MAX      MIN    MAX (degrees)\n"
      " 'Conus          '       20     50       68    128\n"
      " 'Hawaii         '       18     22      155    161\n"
      " 'P.R. and V.I.  '       17     19       64     68\n"
      " 'St. Laurence I.'       63     65      168    172\n"
      " 'St. George I.  '       57     57      170    171\n"
      " 'St. Paul I.    '       57     57      170    171\n"
      " 'Alaska         '       46     74      145    194\n";
  double xs, ys, dlos, dlas;
  int area;
  // -128.0 is exactly Conus's west edge.
  EXPECT_FALSE(s.to83(-128.0, 35.0, xs, ys, dlos, dlas, area));
  EXPECT_EQ(g.out.str(), " *** THE POINT IS OUT OF BOUNDS:  35.000000-128.000000\n" + list);
  g.out.str("");
  // 20.0 is the south edge and -68.0 the east edge. Both print only their point line, because the
  // list was printed already.
  EXPECT_FALSE(s.to83(-100.0, 20.0, xs, ys, dlos, dlas, area));
  EXPECT_FALSE(s.to83(-68.0, 35.0, xs, ys, dlos, dlas, area));
  EXPECT_EQ(g.out.str(),
            " *** THE POINT IS OUT OF BOUNDS:  20.000000-100.000000\n"
            " *** THE POINT IS OUT OF BOUNDS:  35.000000 -68.000000\n");
  // The mid-point search has its own once-only list.
  g.out.str("");
  std::string code, name;
  // A mid-point outside every area gives the undetermined code XHOXX with its name padded to 34
  // characters. The area list follows its line even though the point search printed it before.
  s.find_hdatum(0.0, 0.0, code, name);
  EXPECT_EQ(code, "XHOXX");
  EXPECT_EQ(name, "Undetermined Datum                ");
  EXPECT_EQ(g.out.str(), " *** MID-POINT IS OUT OF BOUNDS:   0.000000   0.000000\n" + list);
  g.out.str("");
  // A second mid-point outside the areas prints nothing at all.
  s.find_hdatum(1.0, 1.0, code, name);
  EXPECT_EQ(g.out.str(), "");
  // Inside an area, the code and name come from that area: St. Paul gives ZLMSP and a Conus point
  // gives XHO06.
  s.find_hdatum(-170.2, 57.1, code, name);
  EXPECT_EQ(code, "ZLMSP");
  EXPECT_EQ(name, "Early St. Paul Island Datums      ");
  s.find_hdatum(-100.0, 35.0, code, name);
  EXPECT_EQ(code, "XHO06");
}

TEST(DatumShift, InverseRounds) {
  // A constant shift converges in the second round; a shift whose slope is
  // one degree per degree never does; a point whose preimage lies outside
  // the grids fails at once.
  auto constant = [](const std::string& d) {
    kxfix::write_datum_area(d, "conus", kxfix::default_datum_extents()[0], [](int, int) { return 7.5f; },
                            [](int, int) { return -12.25f; });
  };
  {
    Grids g(constant);
    kx::DatumShift s(g.grids, g.out);
    double xs, ys, a, b;
    ASSERT_TRUE(s.transf(-100.0, 35.0, xs, ys, a, b, -1));
    EXPECT_EQ(s.last_rounds(), 2);
    // The inverse result is the start minus the constant shift: 12.25 and 7.5 arc seconds over
    // 3600.
    EXPECT_NEAR(xs, -100.0 - 12.25 / 3600, 1e-12);
    EXPECT_NEAR(ys, 35.0 - 7.5 / 3600, 1e-12);
  }
  auto steep = [](const std::string& d) {
    // The longitude shift falls by one degree per degree east, zero at -100:
    // the iteration swings between two points for ever.
    kxfix::write_datum_area(d, "conus", {101, 31, -150.0f, 1.0f, 20.0f, 1.0f}, [](int, int) { return 0.0f; },
                            [](int col, int) { return -3600.0f * static_cast<float>(col - 51); });
  };
  {
    Grids g(steep);
    kx::DatumShift s(g.grids, g.out);
    double xs, ys, a, b;
    EXPECT_FALSE(s.transf(-99.0, 35.0, xs, ys, a, b, -1));
    const std::string out = g.out.str();
    EXPECT_NE(out.find(" *** MAXIMUM ITERATIONS EXCEEDED!! ***\n *** CALL PROGRAMMER FOR HELP ***\n LATITUDE ="),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(" GRID AREA =Conus          \n"), std::string::npos);
    // The iteration gives up after 10 rounds and prints the point with the grid area's name.
    EXPECT_EQ(s.last_rounds(), 10);
  }
  {
    Grids g(constant);
    kx::DatumShift s(g.grids, g.out);
    double xs, ys, a, b;
    // Near the west edge the preimage lies 12.25" further west: outside.
    EXPECT_FALSE(s.transf(-128.0 + 1e-3, 35.0, xs, ys, a, b, -1));
    // The preimage estimate falls outside Conus in the second round, so the call stops there with
    // the out-of-bounds line.
    EXPECT_EQ(s.last_rounds(), 2);
    EXPECT_NE(g.out.str().find(" *** THE POINT IS OUT OF BOUNDS:"), std::string::npos);
  }
}

TEST(DatumShift, PointsJustInsideTheFarBorders) {
  // A spacing of 1/3 degree is not exact in binary: the last cell is found
  // by clamping, never past the grid.
  auto third = [](const std::string& d) {
    kxfix::write_datum_area(d, "conus", {25, 25, -100.0f, 1.0f / 3.0f, 30.0f, 1.0f / 3.0f},
                            [](int col, int row) { return static_cast<float>(col + row); },
                            [](int col, int row) { return static_cast<float>(col - row); });
  };
  Grids g(third);
  kx::DatumShift s(g.grids, g.out);
  const kx::GridArea& a = g.grids.area(0);
  // Starts at the area's maximum corner and moves both coordinates inward one representable double
  // at a time for 3000 steps, so every point is a hair inside the far borders.
  double x = a.xmax, y = a.ymax;
  for (int k = 0; k < 3000; ++k) {
    x = std::nextafter(x, -1e9);
    y = std::nextafter(y, -1e9);
    double xs, ys, dlos, dlas;
    int area;
    ASSERT_TRUE(s.to83(x, y, xs, ys, dlos, dlas, area));
    ASSERT_TRUE(std::isfinite(xs) && std::isfinite(ys));
    // Latitude shifts col + row and longitude shifts col - row give 50 and 0 at the far corner
    // node. Every point near it must get those values, finite, without reading past the last node.
    EXPECT_NEAR(dlas, 50.0, 1e-6);
    EXPECT_NEAR(dlos, 0.0, 1e-6);
  }
}

}  // namespace

// ---------------------------------------------------------------- decisions

namespace {

const std::string kBin = KX_SNDGET;
const std::string kNad83 = "North American Datum 1983         ";
const std::string kNad27 = "North American Datum 1927         ";

// One volume, the datum areas, a Search Results file of the given survey
// lines (each survey's file holds its points) and a header file with one
// block per survey line.
struct DatumRun {
  kxfix::TempDir root{"korvan-datum"};
  std::string cfgdir, vol, work, soft, outdir, key = "H1";
  std::vector<kx::MgnSurvey> surveys;
  std::string header;

  // Builds one volume with a hydrographic directory, a configuration naming it, a work area for
  // the key and the datum areas. The surveys and the header are filled in later by add.
  DatumRun() {
    cfgdir = root / "config/";
    vol = kxfix::write_volume(root / "vol", {"HYDVYX01"});
    kxfix::write_korvan_cfg(cfgdir, {{"HYDVYX01", vol}});
    work = kxfix::make_work_area(root / "work", key);
    outdir = work + key + "/";
    soft = root / "soft/";
    kxfix::write_datum_areas(soft);
  }

  // Adds a survey line with its points and its header block (line 7 code
  // and name, the original pair, line 12 limits).
  void add(const std::string& qrsc, const std::string& voldir, const std::string& datum, std::int32_t lat_shift,
           std::int32_t lon_shift, const std::string& c7, const std::string& n7,
           std::array<double, 4> limits, const std::vector<kxfix::B93Point>& pts) {
    // The survey's file name is left empty and its record count is the number of points. The
    // second name is the qrsc with its first letter replaced by S, so Q0000001 gives S0000001.
    kx::MgnSurvey s = kxfix::hyd_survey(qrsc, "S" + qrsc.substr(1), voldir, "", static_cast<std::int64_t>(pts.size()), datum);
    s.lat_shift = lat_shift;
    s.lon_shift = lon_shift;
    surveys.push_back(s);
    // Blocks are numbered from 1 in the order surveys are added.
    const int block = static_cast<int>(surveys.size());
    std::string more = kxfix::h93_text(block);
    // Only the part of the new text beyond the current header's length is appended, so lines
    // already changed in earlier blocks stay as they are.
    header += more.substr(header.size());
    kxfix::set_h93_line(header, block, 7, kx::fit(c7, 5) + kx::fit(n7, 34) + "XHO06" + kx::fit("ORIGINAL", 34) + "07");
    kxfix::set_h93_line(header, block, 12, kxfix::h93_limits_line(limits[0], limits[1], limits[2], limits[3]));
    // Voldir 9999 writes no survey file, which gives a survey on no volume.
    if (voldir != "9999") kxfix::write_survey_file(vol, "b93", voldir, kx::to_lower(qrsc), kxfix::b93_bytes(pts));
  }

  // Writes the Search Results and header files from the current surveys and header. It then runs
  // kx_sndget with the given output datum, mode and scripted answers.
  kxfix::ToolRun run(const std::string& hdatum, const std::vector<std::string>& answers = {},
                     const std::string& mode = "Surveys") {
    kxfix::write_hyd_mgn(work + key + ".mgn", key, {}, surveys);
    kxfix::write_file(outdir + key + ".h93", header);
    return kxfix::run_scripted(kBin,
                               {"littleEndian", "hydvyx", key, work, outdir, "all.a93", soft, vol, cfgdir, "NONE",
                                mode, "dfA93", std::string(24, '1'), hdatum, "11111111", "siNEGATIVE", "duMETERS"},
                               answers);
  }

  std::string line7(int block) const {
    return kxfix::read_file(outdir + key + ".h93").substr(81 * static_cast<std::size_t>(24 * (block - 1) + 6), 80);
  }
  // The header file as it should be: the original with one line 7 changed.
  std::string header_with(int block, const std::string& c, const std::string& n) const {
    std::string h = header;
    kxfix::set_h93_line(h, block, 7, kx::fit(c, 5) + kx::fit(n, 34) + "XHO06" + kx::fit("ORIGINAL", 34) + "07");
    return h;
  }
  // Positions (lat, lon) of a survey's output file.
  std::vector<std::pair<std::int64_t, std::int64_t>> positions(const std::string& qrsc) const {
    std::vector<std::pair<std::int64_t, std::int64_t>> p;
    for (const auto& l : kxfix::read_lines(outdir + qrsc + ".a93"))
      p.push_back({std::stoll(l.substr(8, 9)), std::stoll(l.substr(17, 10))});
    return p;
  }
};

// Joins the text, title and kind of the last message with ^, so one comparison checks all three.
std::string last_of(const kxfix::ToolRun& r) {
  const auto* m = r.last_message();
  return m ? m->text + "^" + m->title + "^" + m->kind : "(no message)";
}

// Counts the YESNOCANCEL messages, that is, the questions the tool asked.
int questions(const kxfix::ToolRun& r) {
  int n = 0;
  for (const auto& m : r.messages) n += m.kind == "YESNOCANCEL";
  return n;
}

// Rounds degrees to the nearest micro-degree, the unit of the output positions.
std::int64_t micro(double deg) { return kx::nint(deg * 1e6); }

// Conus mid-point 35.5N 100.25W; Hawaii 21.25N 157.75W.
const std::array<double, 4> kConus{36.0, 35.0, -100.5, -100.0};
const std::array<double, 4> kHawaii{21.5, 21.0, -158.0, -157.5};
// Limits run north, south, west, east; this box's mid-point, 0.5N 0.5W, lies in no area.
const std::array<double, 4> kNowhere{1.0, 0.0, -1.0, 0.0};

TEST(DatumDecisions, TableOfCases) {
  const kxfix::B93Point conus_pt{35500000, -100250000, 100, 711};
  double fx, fy;
  // fx and fy are the point shifted forward in the first area: the expected position whenever the
  // survey goes to NAD 83.
  analytic(0, -100.25, 35.5, fx, fy);
  struct Case {
    const char* name;
    std::string t, c7, d;
    std::int32_t shift;
    std::array<double, 4> limits;
    std::vector<std::string> answers;
    int asked;
    std::string c_after, n_after;  // empty: line 7 unchanged
    std::int64_t lat, lon;         // written position
  };
  const std::string blank;
  const Case cases[] = {
      {"blank header code, to NAD 83", "XHO31", "", "XHO06", 0, kConus, {}, 0, "XHO31", kNad83, micro(fy), micro(fx)},
      {"search code wins over the header", "XHO31", "XHO31", "XHO06", 0, kConus, {}, 0, "XHO31", kNad83, micro(fy),
       micro(fx)},
      {"already NAD 83", "XHO31", "XHO31", "XHO31", 0, kConus, {}, 0, "XHO31", "HEADER NAME", 35500000, -100250000},
      {"XHO34 stays", "XHO31", "XHO34", "XHO34", 0, kConus, {}, 0, "XHO34", "HEADER NAME", 35500000, -100250000},
      {"local datum without own shift: YES", "XHO31", "XHO03", "XHO03", 0, kConus, {"YES"}, 1, blank, blank, 35500000,
       -100250000},
      {"local datum with own shift", "XHO31", "XHO03", "XHO03", 3600, kConus, {}, 0, "XHO31", kNad83, 0, 0},
      {"local datum, mid-point nowhere: shifts dropped", "XHO31", "XHO03", "XHO03", 3600, kNowhere, {"YES"}, 1, blank,
       blank, 35500000, -100250000},
      {"undetermined datum", "XHO31", "XHOXX", "XHOXX", 0, kConus, {"maybe", "YES"}, 2, blank, blank, 35500000,
       -100250000},
      {"to NAD 27 with a local datum and own shift", "XHO06", "XHO03", "XHO03", 3600, kConus, {}, 0, "XHO06", kNad27,
       35501000, -100250000},
      {"XHO34 is any other code for NAD 27", "XHO06", "XHO34", "XHO34", 0, kConus, {}, 0, "XHO34", "HEADER NAME",
       35500000, -100250000},
      {"another output datum: no shift, line rewritten", "XHO99", "XHO31", "XHO06", 0, kConus, {}, 0, "XHO06",
       "XHO06", 35500000, -100250000},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    DatumRun d;
    d.add("Q0000001", "0101", k.d, k.shift, 0, k.c7, k.c7.empty() ? "" : "HEADER NAME", k.limits, {conus_pt});
    auto r = d.run(k.t, k.answers);
    ASSERT_EQ(r.last_message()->kind, "END") << r.output;
    EXPECT_EQ(questions(r), k.asked);
    // When a question was asked, the first message is a KORVAN STOP! question naming the survey's
    // file and second name.
    if (k.asked) {
      EXPECT_EQ(r.messages.front().title, "KORVAN STOP!");
      EXPECT_EQ(r.messages.front().text.substr(0, 26), "Survey:q0000001 S0000001|U");
    }
    // An empty code after means the header must come back byte for byte unchanged.
    const std::string want = k.c_after.empty() ? d.header : d.header_with(1, k.c_after, k.n_after);
    EXPECT_EQ(kxfix::read_file(d.outdir + d.key + ".h93"), want);
    auto p = d.positions("Q0000001");
    ASSERT_EQ(p.size(), 1u);
    // The case with the survey's own shift and a conversion to NAD 83 skips this check.
    if (k.lat != 0) {
      EXPECT_EQ(p[0].first, k.lat);
      EXPECT_EQ(p[0].second, k.lon);
    }
  }
}

TEST(DatumDecisions, ShiftBackUsesTheMidPointArea) {
  DatumRun d;
  // A survey on NAD 83 around Hawaii, shifted back to the island datum.
  d.add("Q0000001", "0101", "XHO31", 0, 0, "XHO31", kNad83, kHawaii, {{21250000, -157750000, 100, 711}});
  auto r = d.run("XHO06");
  ASSERT_EQ(r.last_message()->kind, "END") << r.output;
  EXPECT_NE(r.output.find(" All surveys transformed to North American Datum 1927         \n"), std::string::npos);
  EXPECT_EQ(d.line7(1), kx::fit("ZLMHA", 5) + kx::fit("Early Hawaiian Island Datums", 34) + "XHO06" +
                            kx::fit("ORIGINAL", 34) + "07");
  auto p = d.positions("Q0000001");
  ASSERT_EQ(p.size(), 1u);
  // Forward from the written position comes back to the original.
  double fx, fy;
  // Shifting the written position forward through Hawaii's analytic shift must come back within
  // 1.5 micro-degrees, which covers the rounding of each written value.
  analytic(1, p[0].second / 1e6, p[0].first / 1e6, fx, fy);
  EXPECT_NEAR(fx, -157.75, 1.5e-6);
  EXPECT_NEAR(fy, 21.25, 1.5e-6);
  // The written longitude must differ from the start, so a shift was really applied.
  EXPECT_NE(p[0].second, -157750000);
}

TEST(DatumDecisions, RecordsOutsideTheGridsAndEastLongitudes) {
  DatumRun d;
  // Survey limits across 180: left 172, right -170 (mid-point -179 in
  // Alaska); a record at 175E is shifted as -185 and written as 175-ish,
  // a record outside every area takes the mid-point shift.
  d.add("Q0000001", "0101", "XHO06", 0, 0, "XHO06", "NAD 27", {61.0, 59.0, 172.0, -170.0},
        {{60000000, 175000000, 100, 711}, {40000000, 10000000, 200, 711}});
  auto r = d.run("XHO31", {}, "Single");
  ASSERT_EQ(r.last_message()->kind, "END") << r.output;
  // The record at 10E is taken 360 degrees west, like the 175E record, and lies outside every
  // area.
  EXPECT_NE(r.output.find(" *** THE POINT IS OUT OF BOUNDS:  40.000000-350.000000\n"), std::string::npos);
  auto lines = kxfix::read_lines(d.outdir + "all.a93");
  ASSERT_EQ(lines.size(), 2u);
  double ex, ey;
  analytic(6, -185.0, 60.0, ex, ey);
  EXPECT_EQ(std::stoll(lines[0].substr(8, 9)), micro(ey));
  // The written longitude gets its 360 degrees back, so it stays east.
  EXPECT_EQ(std::stoll(lines[0].substr(17, 10)), micro(ex + 360));
  double mx, my;
  analytic(6, -179.0, 60.0, mx, my);
  // The outside record moves by the shift at the mid-point (-179, 60), the mid-point of the limits
  // 172 and -170 taken across 180.
  EXPECT_EQ(std::stoll(lines[1].substr(8, 9)), micro(40.0 + (my - 60.0)));
  EXPECT_EQ(std::stoll(lines[1].substr(17, 10)), micro(10.0 + (mx + 179.0)));
}

TEST(DatumDecisions, BlocksFollowTheSurveyLinesAndShiftsNeverCarryOver) {
  // The grid near the west edge of Conus shifts by 50" eastwards: a
  // mid-point there cannot be shifted back (its preimage is outside).
  DatumRun d;
  // The whole Conus grid gets 10 arc seconds of latitude shift and -50 of longitude shift, written
  // over the default before the run reads it.
  kxfix::write_datum_area(d.soft, "conus", kxfix::default_datum_extents()[0], [](int, int) { return 10.0f; },
                          [](int, int) { return -50.0f; });
  d.add("Q0000009", "9999", "XHO31", 0, 0, "XHO31", kNad83, kConus, {});
  d.add("Q0000001", "0101", "XHO31", 0, 0, "XHO31", kNad83, kConus, {{35500000, -100250000, 100, 711}});
  d.add("Q0000002", "0101", "XHO31", 0, 0, "XHO31", kNad83, {36.0, 35.0, -128.0, -127.99},
        {{35500000, -127995000, 100, 711}});
  auto r = d.run("XHO06", {"YES"});
  ASSERT_EQ(r.last_message()->kind, "END") << r.output;
  // Block 1 (the survey on no volume) untouched, block 2 rewritten, block 3
  // asked about and left.
  EXPECT_EQ(kxfix::read_file(d.outdir + d.key + ".h93"),
            d.header_with(2, "XHO06", "North American Datum 1927"));
  ASSERT_EQ(questions(r), 1);
  auto p1 = d.positions("Q0000001");
  // Shifting back takes 10 arc seconds from the latitude and 50 from the longitude.
  EXPECT_EQ(p1[0], (std::pair<std::int64_t, std::int64_t>{35500000 - micro(10.0 / 3600), -100250000 - micro(50.0 / 3600)}));
  auto p2 = d.positions("Q0000002");
  // The second survey, whose question got YES, keeps its position.
  EXPECT_EQ(p2[0], (std::pair<std::int64_t, std::int64_t>{35500000, -127995000}));
}

// Covers a local-datum survey in several ways. NO ends with no data and an empty survey file.
// CANCEL, or input that ends at the question, leaves incomplete output. A cut or damaged header
// fails the header read, and a read-only header file cannot be opened.
TEST(DatumDecisions, AnswersAndHeaderFailures) {
  auto one = [](DatumRun& d, const std::string& c7) {
    d.add("Q0000001", "0101", "XHO03", 0, 0, c7, "LOCAL", kConus, {{35500000, -100250000, 100, 711}});
  };
  {
    DatumRun d;
    one(d, "XHO03");
    auto r = d.run("XHO31", {"NO"});
    EXPECT_EQ(last_of(r), "Sorry, No Data from Search found on the KORVAN CDs^KORVAN DOWNLOAD^ERROR");
    EXPECT_EQ(kxfix::read_file(d.outdir + "Q0000001.a93"), "");
    EXPECT_EQ(r.output.find("Records Downloaded"), std::string::npos);
  }
  for (const std::vector<std::string>& answers : {std::vector<std::string>{"CANCEL"}, std::vector<std::string>{}}) {
    DatumRun d;
    one(d, "XHO03");
    auto r = d.run("XHO31", answers);
    EXPECT_EQ(last_of(r), "SORRY, Unsuccessful Download^OUTPUT FILES INCOMPLETE!^ERROR");
  }
  {
    DatumRun d;
    one(d, "XHO03");
    // Three lines are far short of a 24-line block, so reading the block ends early.
    d.header.resize(81 * 3);
    auto r = d.run("XHO31");
    EXPECT_EQ(last_of(r), kx::fit("ERROR in read(HDR  ios= -1", 200) + "^KORVAN Download STOP!^ERROR");
  }
  {
    DatumRun d;
    one(d, "XHO03");
    d.header.replace(81 * 11 + 52, 6, " 3x.00");
    auto r = d.run("XHO31");
    EXPECT_EQ(last_of(r), "ERROR in Header File Read^KORVAN DOWNLOAD ERROR!^ERROR");
  }
  // The root user ignores file modes, so the read-only case runs only for other users.
  if (::geteuid() != 0) {
    DatumRun d;
    one(d, "XHO03");
    kxfix::write_file(d.outdir + d.key + ".h93", d.header);
    ::chmod((d.outdir + d.key + ".h93").c_str(), 0444);
    kxfix::write_hyd_mgn(d.work + d.key + ".mgn", d.key, {}, d.surveys);
    auto r = kxfix::run_scripted(kBin,
                                 {"littleEndian", "hydvyx", d.key, d.work, d.outdir, "all.a93", d.soft, d.vol, d.cfgdir,
                                  "NONE", "Single", "dfA93", std::string(24, '1'), "XHO31", "11111111", "siNEGATIVE",
                                  "duMETERS"},
                                 {});
    EXPECT_EQ(last_of(r), "Unable to Open Survey Headers File^First run KORVAN Program Retrieve Headers^ERROR");
  }
}

// With the header file removed and output datum XHO00, no datum shift is made. The survey's own
// 3600 and -7200 still move the point by 1000 and -2000 micro-degrees.
TEST(DatumDecisions, NoDatumShiftStillAppliesTheSurveyShift) {
  DatumRun d;
  d.add("Q0000001", "0101", "XHO03", 3600, -7200, "XHO03", "LOCAL", kConus, {{35500000, -100250000, 100, 711}});
  ::unlink((d.outdir + d.key + ".h93").c_str());
  kxfix::write_hyd_mgn(d.work + d.key + ".mgn", d.key, {}, d.surveys);
  auto r = kxfix::run_scripted(kBin,
                               {"littleEndian", "hydvyx", d.key, d.work, d.outdir, "all.a93", d.soft, d.vol, d.cfgdir,
                                "NONE", "Single", "dfA93", std::string(24, '1'), "XHO00", "11111111", "siNEGATIVE",
                                "duMETERS"},
                               {});
  ASSERT_EQ(r.last_message()->kind, "END") << r.output;
  EXPECT_EQ(kxfix::read_file(d.outdir + "all.a93"), "S0000001 35501000-100252000   1000711\n");
}

}  // namespace

// The grids as GDAL and PROJ read them.
namespace {

// GDAL must report the default Conus grid as 31 by 31 nodes, with the origin and the 2 by 1 degree
// spacing checked here.
TEST(DatumOutside, GdalReadsTheGrids) {
  if (!kxfix::have_program("gdalinfo") || !kxfix::have_program("gdallocationinfo")) GTEST_SKIP() << "no GDAL";
  kxfix::TempDir d;
  kxfix::write_datum_areas(d.path());
  const std::string info = kxfix::shell_output("gdalinfo " + kxfix::shell_quote(d / "conus.las"));
  EXPECT_NE(info.find("Size is 31, 31"), std::string::npos) << info;
  EXPECT_NE(info.find("Origin = (-129.000000000000000,50.500000000000000)"), std::string::npos);
  EXPECT_NE(info.find("Pixel Size = (2.000000000000000,-1.000000000000000)"), std::string::npos);
  // Pixel P, line L is node (column P + 1, row NR - L).
  struct {
    const char* file;
    int p, l;
    double value;
  } nodes[] = {{"conus.las", 0, 0, 1 + 1 / 16.0 + 31 / 8.0},
               {"conus.los", 5, 30, -1 + 6 / 4.0 - 1 / 32.0},
               {"stpaul.las", 24, 4, 6 + 25 / 16.0 + 5 / 8.0}};
  for (const auto& n : nodes) {
    const std::string v = kxfix::shell_output("gdallocationinfo -valonly " + kxfix::shell_quote(d / n.file) + " " +
                                              std::to_string(n.p) + " " + std::to_string(n.l));
    EXPECT_DOUBLE_EQ(std::stod(v), n.value) << n.file;
  }
}

// Packs the Conus shift files into an NTv2 grid with GDAL, then shifts 20 points with PROJ's cct,
// forward and inverse. transf must agree with it within 1e-8 degree.
TEST(DatumOutside, ProjShiftsAlike) {
  for (const char* p : {"gdalbuildvrt", "gdal_translate", "cct"})
    if (!kxfix::have_program(p)) GTEST_SKIP() << "no " << p;
  Grids g;
  const std::string dir = g.dir.path();
  const std::string q = kxfix::shell_quote(dir);
  // The last two bands repeat the two shift files, giving the VRT the four values per node that an
  // NTv2 grid carries.
  kxfix::shell_output("cd " + q + " && gdalbuildvrt -q -separate a.vrt conus.las conus.los conus.las conus.los && "
                      "gdal_translate -q -of NTv2 a.vrt a.gsb");
  kx::DatumShift s(g.grids, g.out);
  std::string input;
  std::vector<std::pair<double, double>> pts;
  for (int i = 0; i < 20; ++i) {
    // The points run from (-125.3, 21.1) to (-70.2, 47.13), all inside Conus.
    pts.push_back({-125.3 + 2.9 * i, 21.1 + 1.37 * i});
    input += std::to_string(pts.back().first) + " " + std::to_string(pts.back().second) + " 0 0\n";
  }
  kxfix::write_file(dir + "points.txt", input);
  for (int dir_sign : {1, -1}) {
    SCOPED_TRACE(dir_sign);
    // -I makes cct run the inverse, which is matched with direction -1.
    const std::string out = kxfix::shell_output(std::string("cct ") + (dir_sign < 0 ? "-I " : "") +
                                                "-d 10 +proj=hgridshift +grids=" + dir + "a.gsb " + q + "points.txt");
    std::istringstream in(out);
    for (const auto& [x0, y0] : pts) {
      double x, y, z, t;
      ASSERT_TRUE(in >> x >> y >> z >> t) << out;
      // The points as printed (six decimals) are the ones shifted.
      const double px = std::stod(std::to_string(x0)), py = std::stod(std::to_string(y0));
      double xs, ys, a, b;
      ASSERT_TRUE(s.transf(px, py, xs, ys, a, b, dir_sign));
      EXPECT_NEAR(x, xs, 1e-8);
      EXPECT_NEAR(y, ys, 1e-8);
    }
  }
}

}  // namespace
