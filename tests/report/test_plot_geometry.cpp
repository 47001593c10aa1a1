// Plot geometry: frames and projections, plot units, graticule, legend,
// frame limits and the area test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures.hpp"
#include "inventory_writer.hpp"
#include "plot_test_util.hpp"
#include "report/plot_geometry.hpp"
#include "search/codes.hpp"
#include "search_files.hpp"

namespace {

using kx::Frame;
using kx::PlotLimits;

using plottest::lines_of;
using plottest::one_survey;
using plottest::seg;

// Whether want appears in got in this order (other lines may come between).
::testing::AssertionResult in_order(const std::vector<std::string>& got, const std::vector<std::string>& want) {
  // Greedy scan: i moves past each match, so a wanted line that repeats needs a second occurrence
  // later in got.
  std::size_t i = 0;
  for (const std::string& w : want) {
    while (i < got.size() && got[i] != w) ++i;
    if (i == got.size()) return ::testing::AssertionFailure() << "missing or out of order: [" << w << "]";
    ++i;
  }
  return ::testing::AssertionSuccess();
}

TEST(PlotGeometry, DegreeFactorIsSinglePrecisionPiOver180) {
  // Both forms pin the constant to the single-precision rounding of pi/180, not to a double value.
  EXPECT_EQ(kx::kDegToRad, 0x1.1df46ap-6f);
  EXPECT_EQ(kx::kDegToRad, static_cast<float>(3.14159265358979323846 / 180.0));
}

TEST(PlotGeometry, FrameValuesTable) {
  struct Case {
    PlotLimits l;
    char proj;
    float scale;
    int ixtran, iytran, ixrit, iytop;
  };
  // Scale is 1000 over the larger span in radians: 20° = 0.3490659 gives 2864.79. The shorter side
  // is centred after the 60 margin: a height of 500 gives iytran 60 + 250 = 310, and the Mercator
  // height of 611 gives 60 + 194 = 254.
  const Case cases[] = {
      // 180° crossing frame: the height truncates to 999, not 1000.
      {{10, -10, 170, 190, 'y'}, 'C', 2864.788f, 60, 60, 1000, 999},
      {{40, 30, -80, -60, 'n'}, 'C', 2864.79f, 60, 310, 1000, 500},
      {{40, 30, -80, -60, 'n'}, 'M', 2864.79f, 60, 254, 1000, 611},
      // Taller than wide: centred horizontally.
      {{40, 20, -80, -70, 'n'}, 'C', 2864.79f, 310, 60, 499, 1000},
      {{41, 40, -72, -70, 'n'}, 'C', 28647.855f, 60, 310, 999, 499},
  };
  for (const Case& c : cases) {
    const Frame f = kx::make_frame(c.l, c.proj);
    SCOPED_TRACE(std::to_string(c.l.top) + " " + std::to_string(c.l.bottom) + " " + c.proj);
    EXPECT_NEAR(f.scale, c.scale, 0.002f);
    EXPECT_EQ(f.ixtran, c.ixtran);
    EXPECT_EQ(f.iytran, c.iytran);
    EXPECT_EQ(f.ixrit, c.ixrit);
    EXPECT_EQ(f.iytop, c.iytop);
  }
  // Mercator is chosen within 80° of the equator only.
  EXPECT_EQ(kx::make_frame({80, -80, 0, 10, 'n'}).projection, 'M');
  EXPECT_EQ(kx::make_frame({80.5f, 70, 0, 10, 'n'}).projection, 'C');
  EXPECT_EQ(kx::make_frame({10, -81, 0, 10, 'n'}).projection_name(), "Cylindrical Equidis");
}

TEST(PlotGeometry, SquareSpansOfAOneByTwoFrame) {
  const Frame f = kx::make_frame({41, 40, -72, -70, 'n'}, 'C');
  // Both square sides take the larger span, here the 2° of longitude.
  EXPECT_FLOAT_EQ(f.latsquare, 2.0f);
  EXPECT_FLOAT_EQ(f.lonsquare, 2.0f);
  // The row "above 1, at least 0.5" applies; "above 2, at least 1" does not.
  const kx::GridIntervals g = kx::grid_intervals(f.latsquare, f.latspan);
  EXPECT_EQ(g.line, 1);
  EXPECT_EQ(g.tick, 10);
  struct Row {
    float sq, span;
    int line, tick;
  };
  for (const Row& r : std::vector<Row>{{0.2f, 0.2f, 1, 1},   {0.3f, 0.1f, 1, 1},   {0.3f, 0.2f, 1, 2},
                                       {2.5f, 1.0f, 1, 15},  {40, 25, 10, 120},    {360, 360, 30, 600},
                                       {100, 20, 10, 120}}) {
    const kx::GridIntervals gi = kx::grid_intervals(r.sq, r.span);
    EXPECT_EQ(gi.line, r.line) << r.sq << " " << r.span;
    EXPECT_EQ(gi.tick, r.tick) << r.sq << " " << r.span;
  }
}

TEST(PlotGeometry, PlotUnitsTruncateAndRefuseOutOfRange) {
  // Truncation is toward zero; values from -999 to 9999 are accepted, and NaN, infinities and
  // anything further out give an empty result.
  EXPECT_EQ(kx::to_plot_unit(-0.9f), 0);
  EXPECT_EQ(kx::to_plot_unit(-999.9f), -999);
  EXPECT_FALSE(kx::to_plot_unit(-1000.0f));
  EXPECT_EQ(kx::to_plot_unit(9999.99f), 9999);
  EXPECT_FALSE(kx::to_plot_unit(10000.0f));
  EXPECT_FALSE(kx::to_plot_unit(std::nanf("")));
  EXPECT_FALSE(kx::to_plot_unit(INFINITY));
  EXPECT_FALSE(kx::to_plot_unit(3e9f));

  // The pole has no Mercator ordinate.
  const Frame m = kx::make_frame({40, 30, -80, -60, 'n'}, 'M');
  // The Mercator ordinate is infinite at either pole, so no plot unit exists there.
  EXPECT_FALSE(m.lat2user(90.0f));
  EXPECT_FALSE(m.lat2user(-90.0f));
  EXPECT_TRUE(m.lat2user(35.0f));
  // A frame of a millionth of a degree: a point 10° away is far out of range.
  const Frame tiny = kx::make_frame({10.000001f, 10.0f, 20.0f, 20.000001f, 'n'}, 'C');
  EXPECT_FALSE(tiny.lon2user(30.0f));
  EXPECT_FALSE(tiny.lat2user(-10.0f));
}

TEST(PlotGeometry, MercatorIsSymmetricAboutTheEquator) {
  const Frame f = kx::make_frame({40, -40, 0, 100, 'n'}, 'M');
  EXPECT_EQ(kx::mercator_y(30.0f), -kx::mercator_y(-30.0f));
  EXPECT_NEAR(f.y_real(30.0f) - f.y_real(0.0f), f.y_real(0.0f) - f.y_real(-30.0f), 0.01f);
  // Truncation toward zero may take one unit on either side.
  EXPECT_NEAR(*f.lat2user(30.0f) - *f.lat2user(0.0f), *f.lat2user(0.0f) - *f.lat2user(-30.0f), 1);
}

TEST(PlotGeometry, MercatorAgreesWithGmtOnASphere) {
  // The test is skipped rather than failed when gmt is absent.
  if (std::system("command -v gmt >/dev/null 2>&1") != 0) GTEST_SKIP() << "gmt is not installed";
  kxfix::TempDir dir("psdraw-gmt");
  const Frame f = kx::make_frame({40, 30, -80, -60, 'n'}, 'M');
  std::vector<float> lats;
  std::string pts = "-80 30\n-60 30\n";
  for (float lat = 30.0f; lat <= 40.0f; lat += 0.5f) {
    lats.push_back(lat);
    pts += "-70 " + std::to_string(lat) + "\n";
  }
  kxfix::write_file(dir / "pts.txt", pts);
  const std::string cmd = "cd " + dir.path() +
                          " && gmt mapproject pts.txt -R-80/-60/30/40 -JM20c -C -F --PROJ_ELLIPSOID=Sphere > out.txt";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::vector<std::string> out = kxfix::read_lines(dir / "out.txt");
  ASSERT_EQ(out.size(), lats.size() + 2);
  double x0, y0, x1, y1;
  ASSERT_EQ(std::sscanf(out[0].c_str(), "%lf %lf", &x0, &y0), 2);
  ASSERT_EQ(std::sscanf(out[1].c_str(), "%lf %lf", &x1, &y1), 2);
  for (std::size_t i = 0; i < lats.size(); ++i) {
    double x, y;
    ASSERT_EQ(std::sscanf(out[i + 2].c_str(), "%lf %lf", &x, &y), 2);
    // The first two output points are the frame's bottom corners, so dividing by gmt's width and
    // multiplying by ixrit puts gmt's y into plot units; the tolerance of 1 allows for truncation.
    const double want = (y - y0) / (x1 - x0) * f.ixrit;
    EXPECT_NEAR(*f.lat2user(lats[i]), want, 1.0) << lats[i];
  }
}

TEST(PlotGeometry, ZeroExtentsAreWidenedAndSurveyBoxesPutInOrder) {
  // Equal edges widen by 1° each way; at the pole only the bottom moves, and a right edge pushed
  // past 180 sets the flag to 'y'.
  PlotLimits p = kx::widen_zero_extent({20, 20, 30, 30, 'n'});
  EXPECT_EQ(p.top, 21);
  EXPECT_EQ(p.bottom, 19);
  EXPECT_EQ(p.left, 29);
  EXPECT_EQ(p.right, 31);
  p = kx::widen_zero_extent({90, 90, 180, 180, 'n'});
  EXPECT_EQ(p.top, 90);
  EXPECT_EQ(p.bottom, 89);
  EXPECT_EQ(p.right, 181);
  EXPECT_EQ(p.flag, 'y');

  struct Case {
    kx::BoundBox box;
    bool hundredths;
    PlotLimits want;
  };
  // A left edge above the right edge adds 360 to the right edge; equal edges are widened instead.
  // In hundredths, each value is divided by 100.
  const Case cases[] = {
      {{30, 20, -80, -70, 0, 0}, false, {30, 20, -80, -70, 'n'}},
      {{20, 30, -80, -70, 0, 0}, false, {30, 20, -80, -70, 'n'}},    // top below bottom: swapped
      {{10, -10, 170, -170, 0, 0}, false, {10, -10, 170, 190, 'y'}}, // crosses 180°
      {{10, -10, 50, 50, 0, 0}, false, {10, -10, 49, 51, 'n'}},      // equal edges: no 360° frame
      {{5, 5, 7, 7, 0, 0}, false, {6, 4, 6, 8, 'n'}},                // a point box
      {{2550, 2500, -8000, -7950, 0, 0}, true, {25.5f, 25, -80, -79.5f, 'n'}},
  };
  for (const Case& c : cases) {
    const PlotLimits l = kx::survey_box_limits(c.box, c.hundredths);
    EXPECT_EQ(l.top, c.want.top);
    EXPECT_EQ(l.bottom, c.want.bottom);
    EXPECT_EQ(l.left, c.want.left);
    EXPECT_EQ(l.right, c.want.right);
    EXPECT_EQ(l.flag, c.want.flag);
    // Whatever box comes in, the resulting frame must have a positive size and keep at least the
    // 60-unit margin.
    const Frame f = kx::make_frame(l);
    EXPECT_GT(f.iytop, 0);
    EXPECT_GT(f.ixrit, 0);
    EXPECT_GE(f.iytran, 60);
  }
}

TEST(PlotGeometry, GridOfAOneByTwoDegreeFrame) {
  kx::PsWriter w;
  kx::draw_grid(w, kx::make_frame({41, 40, -72, -70, 'n'}, 'C'));
  const auto got = lines_of(w.buffer());
  // The tic comments give ranges in minutes of arc: -72 * 60 = -4320 to -70 * 60 = -4200 in steps
  // of 10, and 40 * 60 = 2400 to 41 * 60 = 2460.
  EXPECT_TRUE(in_order(got, {"0.6 setlinewidth [10 8] 0 setdash", "/Times-Roman findfont 18 scalefont setfont",
                             "newpath", "0    0 m", " 999    0 l", "stroke", "-40   -6 m (40N) show",
                             "1007   -6 m (40N) show", "0  499 m", " 999  499 l", "-40  493 m (41N) show",
                             "1007  493 m (41N) show", "   0 0 m", "   0  499 l", " -18 -22 m (  72W) show",
                             " -18  509 m (  72W) show", " 499 0 m", " 481 -22 m (  71W) show", " 999 0 m",
                             " 981  509 m (  70W) show", " % lon tics: -4320 -4200 10",
                             "/Times-Roman findfont 14 scalefont setfont", "  83 0 m", "  83 15 l", "  83  499 m",
                             "  83  484 l", "stroke", " % lat tics: 2400 2460 10", "0   83 m", "15   83 l",
                             " 999   83 m", " 984   83 l", "-20   79 m (10') show", "1005   79 m (10') show"}));
  // Longitude minutes are off (two degree lines apart), so no longitude minute label.
  for (const std::string& l : got) EXPECT_EQ(l.find("-18 m"), std::string::npos) << l;
  EXPECT_EQ(std::count(got.begin(), got.end(), "stroke"), 2 + 3 + 13 + 7);
}

TEST(PlotGeometry, GridOfATwoTenthsSquareLabelsMinutes) {
  kx::PsWriter w;
  kx::draw_grid(w, kx::make_frame({40.3f, 40.1f, -70.4f, -70.2f, 'n'}, 'C'));
  const auto got = lines_of(w.buffer());
  // No whole degree inside: no graticule line, the degree under the first tick.
  for (const std::string& l : got) {
    EXPECT_EQ(l.find("N) show"), std::string::npos) << l;
    EXPECT_EQ(l.find("W) show"), std::string::npos) << l;
  }
  // 0.2° is 12 minutes, and steps of 1 give 13 ticks: -70.4 * 60 = -4224 to -4212.
  EXPECT_TRUE(in_order(got, {" % lon tics: -4224 -4212 1", " -36 -20 m ( 70) show", " -42   -6 m (40) show",
                             "/Times-Roman findfont 14 scalefont setfont", "newpath", "   0 0 m",
                             "  -8 -18 m (24') show", "  -8 1005 m (24') show", " % lat tics: 2406 2418 1",
                             "-20   -4 m ( 6') show", "1005   -4 m ( 6') show"}));
  int minute_labels = 0;
  for (const std::string& l : got)
    if (l.find("') show") != std::string::npos) ++minute_labels;
  // 13 minute labels on each of two sides, for both longitude and latitude.
  EXPECT_EQ(minute_labels, 2 * 13 + 2 * 13);
}

TEST(PlotGeometry, GridAcross180LabelsEastAndWest) {
  kx::PsWriter w;
  kx::draw_grid(w, kx::make_frame({10, -10, 170, 190, 'y'}, 'C'));
  // Longitudes past 180 are labelled west: 185 becomes 175W and 190 becomes 170W, while the tics
  // run 170 * 60 to 190 * 60 in whole degrees.
  EXPECT_TRUE(in_order(lines_of(w.buffer()),
                       {"-40   -6 m (10S) show", "-40  493 m ( 0N) show", "1008  993 m (10N) show",
                        " -18 -22 m ( 170E) show", " 482 -22 m ( 180E) show", " 732 -22 m ( 175W) show",
                        " 982 1009 m ( 170W) show", " % lon tics: 10200 11400 60", " % lat tics: -600 600 60"}));
}

TEST(PlotGeometry, LegendRowsAndColumns) {
  const Frame f = kx::make_frame({40, 30, -80, -60, 'n'}, 'C');
  struct Case {
    std::string text;
    int written;  // of 130 entries
    std::string first, ninth;
  };
  const Case cases[] = {{"ID000001", 120, " -60 -335 m (ID000001) show", " -60 -360 m (ID000001) show"},
                        {"NAME(A)\\B      ", 75, " -60 -335 m (NAME\\(A\\)\\\\B      ) show",
                         " 660 -360 m (NAME\\(A\\)\\\\B      ) show"}};
  for (const Case& c : cases) {
    kx::PsWriter w;
    kx::Legend lg;
    int shown = 0;
    std::vector<std::string> shows;
    for (int i = 0; i < 130; ++i) {
      const std::size_t before = w.buffer().size();
      kx::write_legend(w, lg, c.text, f);
      // An entry counts as written only when it added text; entries beyond the room under the
      // frame add none.
      if (w.buffer().size() > before) ++shown;
    }
    EXPECT_EQ(shown, c.written) << c.text;
    for (const std::string& l : lines_of(w.buffer()))
      if (l.find(" show") != std::string::npos) shows.push_back(l);
    ASSERT_GE(shows.size(), 9u);
    EXPECT_EQ(shows[0], c.first);
    EXPECT_EQ(shows[8], c.ninth);
    // After the legend, the clip is reset to the frame rectangle of 1000 by 500.
    EXPECT_TRUE(in_order(lines_of(w.buffer()), {"initclip", "/Courier-Bold findfont 20 scalefont setfont", c.first,
                                                "newpath", "0 0 m", "0  500 l", "1000  500 l", "1000 0 l", "0 0 l",
                                                "closepath clip"}));
  }
}

TEST(PlotGeometry, ShowTextsAreEscaped) {
  std::string s;
  kx::append_ps_string(s, std::string("A(B)\\C\x01\xe9", 8));
  // Parentheses and backslashes get a backslash, and bytes outside printable ASCII become three
  // octal digits: 0xe9 = 233 = \351.
  EXPECT_EQ(s, "A\\(B\\)\\\\C\\001\\351");
  s.clear();
  kx::append_iw(s, 12345, 4);
  kx::append_iw(s, -999, 4);
  kx::append_iw(s, 7, 4);
  // Numbers wider than the field become asterisks; shorter ones are right-aligned with blanks.
  EXPECT_EQ(s, "****-999   7");
}

TEST(PlotGeometry, AreaTestTable) {
  kxfix::TempDir dir("psdraw-area");
  const PlotLimits lim{40, 30, -80, -60, 'n'};
  struct Case {
    std::vector<kxfix::Seg24> segs;
    int column;
    bool end_record;
    PlotLimits lim;
    bool want;
    const char* what;
  };
  const Case cases[] = {
      {{seg("122222", 50, -70), seg("222222", 40, -60)}, 2, true, lim, true, "corner on the bounds"},
      {{seg("122222", 50, -70), seg("222222", 40.0001, -70)}, 2, true, lim, false, "just outside"},
      {{seg("122222", 35, -70), seg("222222", 50, -70)}, 1, true, lim, true, "only a line start inside"},
      {{seg("400000", 35, -70), seg("500000", 35, -70), seg("0 0000", 35, -70)}, 1, true, lim, false,
       "codes 4, 5, blank never count"},
      {{seg("922222", 50, -70), seg("222222", 35, -70)}, 1, true, lim, false, "9 ends with no"},
      {{seg("222222", 50, -70), seg("222222", 55, -70)}, 1, false, lim, false, "end of file"},
      {{seg("122222", 0, -175)}, 1, true, {10, -10, 170, 190, 'y'}, true, "negative longitude shifted"},
  };
  for (const Case& c : cases) {
    const std::string path = dir / "trkvyx.inv";
    // The value one_survey returns is handed to check_area together with the column under test.
    const std::int64_t R = one_survey(path, c.segs, c.end_record);
    kx::Inventory inv;
    ASSERT_TRUE(inv.open(path, kx::kRec24Len));
    EXPECT_EQ(kx::check_area(inv, R, c.column, c.lim), c.want) << c.what;
  }
}

TEST(PlotGeometry, LimitsAndCountFromTheSearchResults) {
  kxfix::TempDir dir("psdraw-limits");
  kxfix::MgnFileSpec spec;
  spec.header = kxfix::mgn_header("DEMO", 1);
  for (int v = 1; v <= 3; ++v) {
    kx::MgnVertex x;
    x.lat = 30 + v;
    x.lon = -70;
    x.poly = 1;
    x.count = -3;
    x.vertex = v;
    spec.vertices.push_back(x);
  }
  spec.surveys = {kxfix::mgn_survey("01000001", "A", 2), kxfix::mgn_survey("01000002", "B", 200)};
  spec.limits.area_n = 40;
  spec.limits.area_s = 30;
  spec.limits.area_w = 170;
  spec.limits.area_e = 190;
  kxfix::write_mgn_file(dir / "DEMO.mgn", spec);
  PlotLimits l;
  std::int64_t n = 0;
  std::string why;
  ASSERT_TRUE(kx::get_limits(dir / "DEMO.mgn", false, l, n, why)) << why;
  // n counts the two surveys listed, not the vertices.
  EXPECT_EQ(n, 2);
  EXPECT_EQ(l.top, 40);
  EXPECT_EQ(l.right, 190);
  EXPECT_EQ(l.flag, 'y');
  // Limits given on the command line stay.
  PlotLimits given{5, 1, 2, 3, 'n'};
  // With the flag true, the limits passed in are kept and not overwritten by the file's.
  ASSERT_TRUE(kx::get_limits(dir / "DEMO.mgn", true, given, n, why));
  EXPECT_EQ(given.top, 5);

  spec.sentinel = false;
  spec.limits_line = false;
  kxfix::write_mgn_file(dir / "BAD.mgn", spec);
  // A file without the sentinel and the limits line makes get_limits fail and fill why.
  EXPECT_FALSE(kx::get_limits(dir / "BAD.mgn", false, l, n, why));
}

TEST(PlotGeometry, CodesSectionsAsThePlotterReadsThem) {
  kxfix::TempDir dir("psdraw-codes");
  struct Case {
    std::string text, qrsc, source, platform;
  };
  const Case cases[] = {
      {"01   SOURCE ONE\n02   SOURCE TWO\nZZ   OTHERS\n0101 SHIP A\n0201 SHIP B\nZZZZ OTHER SHIPS\n", "02010001",
       "SOURCE TWO     ", "SHIP B         "},
      {"01   SOURCE ONE\nZZ   OTHERS\n0101 SHIP A\nZZZZ OTHER SHIPS\n", "03990001", "OTHERS         ",
       "OTHER SHIPS    "},
      // No "ZZ": the first 4-character line begins the second section.
      {"01   SOURCE ONE\n0101 SHIP A\n0301 SHIP C\n", "03010001", "03             ", "SHIP C         "},
      // No second section at all.
      {"01   SOURCE ONE\nZZ   OTHERS\n", "01010001", "SOURCE ONE     ", "0101           "},
      {"01   SOURCE ONE\n", "02010001", "02             ", "0201           "},
  };
  for (const Case& c : cases) {
    kxfix::write_file(dir / "x.cod", c.text);
    kx::CodesFile f;
    ASSERT_TRUE(f.open(dir / "x.cod"));
    std::size_t s2 = 0;
    // source_name sets s2, which project_name_from then uses to search the second section. The
    // first two characters of the code pick the source and the first four the platform; a miss
    // falls back to the ZZ or ZZZZ line, or, with none, to the code padded to 15 characters.
    EXPECT_EQ(f.source_name(c.qrsc, s2), c.source) << c.text;
    EXPECT_EQ(f.project_name_from(s2, c.qrsc), c.platform) << c.text;
  }
}

}  // namespace
