// Coastlines on a plot frame: the file choice and the pen rules of drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "coast_b00.hpp"
#include "fixtures.hpp"
#include "report/plot_coast.hpp"
#include "support/message.hpp"

namespace {

using kxfix::b00_point;
using kxfix::B00Segment;

const kx::PlotLimits kLim{40, 30, -80, -60, 'n'};

struct Drawn {
  std::string ops;                  // S stroke, N newpath, m move, l line
  std::vector<std::pair<int, int>> at;  // the points of m and l, in order
  std::string out;                  // standard output of the run
  std::string text;                 // the plot text
  bool stopped = false;
};

Drawn draw(const std::vector<B00Segment>& segs, int factor = 1, const kx::PlotLimits& lim = kLim,
           char proj = 'C', const std::string& answers = "") {
  kxfix::TempDir dir("psdraw-coast");
  kxfix::write_b00(dir / "wvs1mres.b00", segs);
  std::istringstream in(answers);
  std::ostringstream out;
  kx::ToolContext ctx({}, in, out);
  kx::PsWriter w;
  Drawn d;
  d.stopped = true;
  kx::run_in_context(ctx, [&](kx::ToolContext& c) {
    kx::CoastPlotter cp;
    std::string name = "wvs1mres.b00";
    cp.plot(c, w, kx::make_frame(lim, proj), dir.path(), name, factor);
    d.stopped = false;
  });
  d.out = out.str();
  d.text = w.buffer();
  std::istringstream lines(d.text);
  std::string l;
  while (std::getline(lines, l)) {
    if (l == "stroke") d.ops += 'S';
    else if (l == "newpath") d.ops += 'N';
    else if (l.size() == 11 && (l.substr(9) == " m" || l.substr(9) == " l")) {
      d.ops += l[10];
      d.at.emplace_back(std::stoi(l.substr(0, 4)), std::stoi(l.substr(5, 4)));
    }
  }
  return d;
}

kxfix::B00Point in_pt(int pen, double dlat = 0) { return b00_point(35 + dlat, -70, pen); }
kxfix::B00Point out_pt(int pen, double dlat = 0) { return b00_point(45 + dlat, -70, pen); }

TEST(PlotCoast, PenRulesTable) {
  struct Case {
    std::vector<kxfix::B00Point> pts;
    std::string ops;  // without the segment's and the final stroke
    const char* what;
  };
  const Case cases[] = {
      {{in_pt(0)}, "SNm", "inside, code 0: a new line"},
      {{in_pt(5)}, "SNml", "inside, code 5, no previous point: move to the point itself"},
      {{out_pt(0), in_pt(5)}, "SNml", "outside then inside: move to the previous point, line"},
      {{in_pt(0), in_pt(5, 1)}, "SNml", "p = 0: no new line"},
      {{in_pt(0), in_pt(5, 1), in_pt(7, 2)}, "SNmll", "p > 0: lines go on"},
      {{in_pt(0), out_pt(5)}, "SNml", "exit after p = 0 draws to the outside point"},
      {{in_pt(0), out_pt(5), out_pt(5, 1)}, "SNml", "p = -30030: the next outside point draws nothing"},
      {{in_pt(0), out_pt(5), in_pt(5, 1)}, "SNmll", "p = -30030: back inside with a line, no move"},
      {{in_pt(5), out_pt(0)}, "SNml", "outside with code 0 draws nothing"},
  };
  for (const Case& c : cases) {
    const Drawn d = draw({B00Segment(c.pts)});
    EXPECT_EQ(d.ops, c.ops + "SS") << c.what;
  }
  // A segment wholly outside is not even walked: only the closing stroke.
  EXPECT_EQ(draw({B00Segment({out_pt(5), out_pt(5, 1)})}).ops, "S");
  // The move of an entry goes to the previous (outside) point.
  const Drawn d = draw({B00Segment({b00_point(35, -85, 0), b00_point(35, -75, 5)})});
  ASSERT_EQ(d.at.size(), 2u);
  EXPECT_EQ(d.at[0].first, -250);
  EXPECT_EQ(d.at[1].first, 250);
  EXPECT_EQ(d.at[0].second, d.at[1].second);
}

TEST(PlotCoast, CommentsAroundTheCoastline) {
  const Drawn d = draw({B00Segment({in_pt(0)})}, 3);
  EXPECT_NE(d.text.find(" % plot limits tber: 40 30 -80 -60\n"), std::string::npos);
  EXPECT_NE(d.text.find(" % Start coastlines, resfactor= 3\n"), std::string::npos);
  EXPECT_NE(d.text.find("stroke\n % End coastlines\n"), std::string::npos);
}

TEST(PlotCoast, SegmentsAreChosenByStrictBoxAndPointsByDivisor) {
  // A segment whose box only touches the frame (bottom at the frame's top) is skipped.
  B00Segment touching({b00_point(40, -70, 0), b00_point(41, -69, 5)});
  EXPECT_EQ(draw({touching}).ops, "S");
  // Points exactly on the limits are inside.
  B00Segment edge({b00_point(30, -80, 0), b00_point(40, -60, 6)});
  EXPECT_EQ(draw({edge}).ops, "SNmlSS");
  // Divisor 2 keeps pens 0, 2, 6 and drops 3.
  B00Segment mixed({in_pt(0), in_pt(3, 1), in_pt(2, 2), in_pt(6, 3)});
  EXPECT_EQ(draw({mixed}, 2).ops, "SNmllSS");
  EXPECT_EQ(draw({mixed}, 1).ops, "SNmlllSS");
  // A frame across 180°: a box left of 0 moves by 360° and is drawn.
  B00Segment west({b00_point(0, -175, 0), b00_point(1, -174, 5)});
  const kx::PlotLimits wide{10, -10, 170, 190, 'y'};
  const Drawn d = draw({west}, 1, wide);
  EXPECT_EQ(d.ops, "SNmlSS");
  // Cylindrical, 20 deg square: scale 1000 / 0.3490659 = 2864.79, and 185E
  // lies 15 deg = 0.2617994 right of the left edge: x = 750.
  EXPECT_EQ(d.at[0].first, 750);
}

TEST(PlotCoast, StateCarriesAcrossSegments) {
  // The first segment ends outside; the second begins inside with a drawing
  // code: the move goes to the last point of the first segment.
  B00Segment a({in_pt(0), b00_point(35, -85, 0)});
  B00Segment b({b00_point(35, -75, 5)});
  const Drawn d = draw({a, b});
  EXPECT_EQ(d.ops, "SNmS" "SNmlS" "S");
  ASSERT_EQ(d.at.size(), 3u);
  EXPECT_EQ(d.at[1].first, -250);
  EXPECT_EQ(d.at[2].first, 250);
  // A segment that begins inside with a drawing code after one that ended
  // inside continues without a move in the state, but the stroke between
  // them left no current point, so the line starts with a move.
  B00Segment c({in_pt(0), in_pt(5, 1)});
  B00Segment e({in_pt(5, 2)});
  EXPECT_EQ(draw({c, e}).ops, "SNmlS" "mS" "S");
}

TEST(PlotCoast, LongSegmentsAreDrawnWhole) {
  std::vector<kxfix::B00Point> pts;
  pts.push_back(b00_point(31, -79, 0));
  for (int i = 1; i < 70000; ++i) pts.push_back(b00_point(31 + i * 1e-4, -79 + i * 1e-4, 1));
  const Drawn d = draw({B00Segment(pts)});
  EXPECT_EQ(std::count(d.ops.begin(), d.ops.end(), 'l'), 69999);
}

TEST(PlotCoast, EntriesAndExitsFarOutsideMoveAlongTheirSegment) {
  const kx::PlotLimits small{40.2f, 40.0f, -70.2f, -70.0f, 'n'};
  const kx::Frame f = kx::make_frame(small, 'C');
  // In at the centre, out 5° east and 5° north, back in from 5° south.
  B00Segment s({b00_point(40.1, -70.1, 0), b00_point(45.1, -65.1, 5), b00_point(35.1, -70.1, 0),
                b00_point(40.15, -70.1, 5)});
  const Drawn d = draw({s}, 1, small);
  ASSERT_EQ(d.ops, "SNmlSNmlSS");
  const double cx = f.x_real(-70.1f), cy = f.y_real(40.1f);
  // The exit stays on the line from the centre toward (45.1, -65.1), inside the range.
  const auto [ex, ey] = d.at[1];
  EXPECT_LE(std::max(ex, ey), 9999);
  const double dx = f.x_real(-65.1f) - cx, dy = f.y_real(45.1f) - cy;
  EXPECT_NEAR((ex - cx) * dy - (ey - cy) * dx, 0.0, std::hypot(dx, dy) * 1.0);
  // The entry comes from straight below, clipped at -999.
  EXPECT_EQ(d.at[2].first, d.at[3].first);
  EXPECT_NEAR(d.at[2].second, -999, 1);
}

TEST(PlotCoast, UnprojectablePointsNearThePole) {
  // A Mercator frame reaching 80°: a point at the pole has no ordinate.
  const kx::PlotLimits north{80, 70, 0, 10, 'n'};
  B00Segment s({b00_point(90, 5, 0), b00_point(75, 5, 5), b00_point(90, 6, 5)});
  const Drawn d = draw({s}, 1, north, 'M');
  // The entry starts at the inside point; the exit draws nothing.
  EXPECT_EQ(d.ops, "SNmlSS");
  ASSERT_EQ(d.at.size(), 2u);
  EXPECT_EQ(d.at[0], d.at[1]);
}

TEST(PlotCoast, DamagedFilesStopWithTheHeaderError) {
  B00Segment ok({in_pt(0), in_pt(5, 1)});
  std::vector<std::vector<B00Segment>> files;
  B00Segment neg = ok;
  neg.numpts = -3;
  B00Segment zero_loc = ok;
  zero_loc.locblock = 0;
  B00Segment past = ok;
  past.numpts = 100000;
  for (const B00Segment& s : {neg, zero_loc, past}) {
    const Drawn d = draw({s});
    EXPECT_TRUE(d.stopped);
    EXPECT_EQ(d.out, "Error in Header read of coastlines file^KORVAN SETUP ERROR!^ERROR\n");
  }
  // An index without its end entry.
  kxfix::TempDir dir("psdraw-noend");
  kxfix::B00Options opt;
  opt.end_entry = false;
  kxfix::write_b00(dir / "cut.b00", {ok}, opt);
  // Cut the points off too, so the walk runs into the end of the file.
  std::string bytes = kxfix::read_file(dir / "cut.b00");
  kxfix::write_file(dir / "cut.b00", bytes.substr(0, 40));
  std::istringstream in;
  std::ostringstream out;
  kx::ToolContext ctx({}, in, out);
  kx::PsWriter w;
  kx::run_in_context(ctx, [&](kx::ToolContext& c) {
    kx::CoastPlotter cp;
    std::string name = "cut.b00";
    cp.plot(c, w, kx::make_frame(kLim, 'C'), dir.path(), name, 1);
  });
  EXPECT_EQ(out.str(), "Error in Header read of coastlines file^KORVAN SETUP ERROR!^ERROR\n");
}

TEST(PlotCoast, OneOpenPerNameAndTheOpenFailureQuestion) {
  kxfix::TempDir dir("psdraw-open");
  kxfix::write_b00(dir / "a.b00", {B00Segment({in_pt(0)})});
  kxfix::write_b00(dir / "b.b00", {B00Segment({in_pt(0)})});
  kxfix::make_dirs(dir / "adir.b00");
  const kx::Frame f = kx::make_frame(kLim, 'C');
  {
    std::istringstream in;
    std::ostringstream out;
    kx::ToolContext ctx({}, in, out);
    kx::PsWriter w;
    kx::CoastPlotter cp;
    for (const char* n : {"a.b00", "a.b00", "a.b00", "b.b00", "b.b00", "a.b00"}) {
      std::string name = n;
      cp.plot(ctx, w, f, dir.path(), name, 1);
      EXPECT_EQ(name, n);
    }
    EXPECT_EQ(cp.opens(), 3);
    EXPECT_EQ(cp.coast_old(), "a.b00");
    EXPECT_EQ(out.str(), "");
  }
  struct Case {
    std::string name, answers;
    bool stopped;
    std::string out;
  };
  const std::string q = "Sorry, could not open coastlines file^KORVAN ERROR!^OKCANCEL\n";
  const Case cases[] = {
      {"missing.b00", "OK\n", false, q},
      {"missing.b00", "IGNORE\n", false, q},
      {"", "OK\n", false, q},
      {"adir.b00", "OK\n", false, q},
      {"missing.b00", "CANCEL\n", true, q},
      {"missing.b00", "", true, q + "No answer received: input ended^KORVAN ERROR!^ERROR\n"},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.answers);
    std::ostringstream out;
    kx::ToolContext ctx({}, in, out);
    kx::PsWriter w;
    kx::CoastPlotter cp;
    std::string name = c.name;
    bool stopped = true;
    kx::run_in_context(ctx, [&](kx::ToolContext& cc) {
      cp.plot(cc, w, f, dir.path(), name, 1);
      stopped = false;
    });
    EXPECT_EQ(stopped, c.stopped) << c.name << c.answers;
    EXPECT_EQ(out.str(), c.out) << c.name << c.answers;
    if (!c.stopped) {
      EXPECT_EQ(name, "NONE");
      EXPECT_EQ(cp.coast_old(), "xxxxxxxx.xxx");
      EXPECT_EQ(w.buffer().find("Start coastlines"), std::string::npos);
    }
  }
}

TEST(PlotCoast, ChoiceTable) {
  kxfix::TempDir all("psdraw-all"), world("psdraw-world"), zen("psdraw-zen"), none("psdraw-none");
  for (const char* n : {"zenfal.b00", "wvs1mres.b00", "xhoconus.b00"}) kxfix::write_file(all / n, "x");
  for (const char* n : {"zenfal.b00", "wvs1mres.b00"}) kxfix::write_file(world / n, "x");
  kxfix::write_file(zen / "zenfal.b00", "x");
  struct Case {
    kx::PlotLimits l;
    const kxfix::TempDir* dir;
    std::string file;
    int factor, span;
  };
  const Case cases[] = {
      {{40, 35, -100, -95, 'n'}, &all, "xhoconus.b00", 1, 5},     // 5° in the US
      {{40, 35, -100, -95, 'n'}, &world, "wvs1mres.b00", 1, 5},   // no US file
      {{45, 25, -100, -80, 'n'}, &all, "xhoconus.b00", 2, 20},    // above 15
      {{45, 25, -100, -80, 'n'}, &world, "wvs1mres.b00", 2, 20},
      {{40, 28, -100, -88, 'n'}, &world, "wvs1mres.b00", 1, 12},  // above 10
      {{50, 45, -100, -95, 'n'}, &all, "wvs1mres.b00", 1, 5},     // top above 49.3
      {{33, 30, -120, -110, 'n'}, &all, "wvs1mres.b00", 1, 10},   // across -117 below 32.5
      {{10, 5, 20, 25, 'n'}, &all, "wvs1mres.b00", 1, 5},         // far from the US
      {{80, -80, -180, 180, 'n'}, &all, "zenfal.b00", 5, 360},
      {{80, -80, -100, 100, 'n'}, &all, "zenfal.b00", 2, 200},
      {{40, 39.5f, 10, 10.5f, 'n'}, &zen, "zenfal.b00", 1, 140},  // 1 grows to 140
      {{40, 39.5f, 10, 10.5f, 'n'}, &none, "NONE", 1, 473},       // and on to NONE
  };
  for (const Case& c : cases) {
    const kx::CoastChoice ch = kx::choose_coast(c.l, c.dir->path());
    EXPECT_EQ(ch.file, c.file) << c.l.top << " " << c.l.left << " " << c.dir->path();
    if (ch.file != "NONE") {
      EXPECT_EQ(ch.factor, c.factor) << c.l.top << " " << c.l.left;
    }
    EXPECT_EQ(ch.span, c.span) << c.l.top << " " << c.l.left;
  }
}

}  // namespace
