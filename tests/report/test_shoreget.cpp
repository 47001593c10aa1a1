/*
 * Drives the shoreget coastline extractor end to end. Each test writes a B00 coastline fixture
 * into a temporary directory and runs the tool with these positional arguments: coast directory,
 * coast file, resolution factor, output directory, output file, format, and then the polygon
 * vertices. It then compares the output file and the printed messages against exact expectations.
 * Runs go either in process through kx::shoreget or through the KX_SHOREGET executable, and both
 * report the last message as text^title^kind on the final output line. dfA00 writes longitude,
 * latitude and pen columns, while dfGEN writes numbered segments closed by END lines and keeps
 * only points whose pen is a multiple of the factor.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "coast_b00.hpp"
#include "fixtures.hpp"
#include "run_tool.hpp"
#include "report/shoreget.hpp"
#include "support/tool.hpp"

namespace {

using kxfix::b00_point;
using kxfix::B00Segment;
using Args = std::vector<std::string>;

// Runs the tool's entry function inside the test process; a failed run comes back with exit status
// -1, as CommandLineAndFileFailures checks.
kxfix::ToolRun run_in_process(const Args& args) { return kxtest::run_in_process(kx::shoreget, args); }

// Runs the built executable; its exit status is 0 even when the run ends with an ERROR message.
kxfix::ToolRun run_binary(const Args& args) { return kxfix::run_scripted(KX_SHOREGET, args, {}); }

// The polygon lat 10..20, lon -30..-20 as command-line vertices.
const Args kSquare = {"4", "10", "-30", "10", "-20", "20", "-20", "20", "-30"};

// Builds the argument list in the tool's order: coast directory, coast file, factor, output
// directory, output file, format, then the vertex count and lat/lon pairs. TempDir::path() ends
// with a slash, because the tool joins directory and name by plain concatenation, for example path
// + "out.a00".
Args shore_args(const kxfix::TempDir& t, const std::string& factor, const std::string& out,
                const std::string& format, const Args& poly = kSquare, const std::string& coast = "c.b00") {
  Args a{t.path(), coast, factor, t.path(), out, format};
  a.insert(a.end(), poly.begin(), poly.end());
  return a;
}

// A segment that enters and leaves the square, one that starts inside, one
// far away and one whose box only touches the square's east edge.
std::vector<B00Segment> sample_segments() {
  return {
      B00Segment{{b00_point(15, -35, 0), b00_point(15.5, -29.5, 5), b00_point(16.123456, -28.654321, 3),
                  b00_point(17, -27, 300), b00_point(18, -25, 7), b00_point(19, -15, 10),
                  b00_point(19.5, -12, 5)}},
      B00Segment{{b00_point(12, -22, 0), b00_point(12.5, -21.5, 1), b00_point(13, -21, 15),
                  b00_point(11, -10, 30030)}},
      B00Segment{{b00_point(40, -25, 0), b00_point(41, -24, 5)}},
      B00Segment{{b00_point(12, -20, 0), b00_point(14, -20, 5), b00_point(15, -15, 5)}},
  };
}

// Expected dfA00 output for sample_segments with any factor. The first segment keeps the outside
// point before it enters and the first point after it leaves, and that point's stored pen of 10 is
// written as 30030. The third and fourth segments write nothing.
const char* const kA00 =
    " -35.000000  15.000000     0\n"
    " -29.500000  15.500000     5\n"
    " -28.654321  16.123456     3\n"
    " -27.000000  17.000000   300\n"
    " -25.000000  18.000000     7\n"
    " -15.000000  19.000000 30030\n"
    " -22.000000  12.000000     0\n"
    " -21.500000  12.500000     1\n"
    " -21.000000  13.000000    15\n"
    " -10.000000  11.000000 30030\n";

// Expected dfGEN output with factor 5. Only pens that are multiples of 5 remain (0, 5, 300, 30030,
// 15), so pens 3, 7 and 1 drop out. Each segment gets a number line and an END, and one more END
// closes the file.
const char* const kGen5 =
    " 1\n"
    " -35.000000, 15.000000\n"
    " -29.500000, 15.500000\n"
    " -27.000000, 17.000000\n"
    " -15.000000, 19.000000\n"
    "END\n"
    " 2\n"
    " -22.000000, 12.000000\n"
    " -21.000000, 13.000000\n"
    " -10.000000, 11.000000\n"
    "END\n"
    "END\n";

// Checks that the run finished normally: the last message has kind END, the save text with the
// full output path, and the completion title.
void expect_end(const kxfix::ToolRun& r, const std::string& path) {
  ASSERT_NE(r.last_message(), nullptr) << r.output;
  EXPECT_EQ(r.last_message()->kind, "END") << r.output;
  EXPECT_EQ(r.last_message()->text, "Coaslines saved in file " + path);
  EXPECT_EQ(r.last_message()->title, "KORVAN COAST PROGRAM COMPLETE!");
}

TEST(Shoreget, GoldenOutputsOfOneFixture) {
  kxfix::TempDir t;
  kxfix::write_b00(t / "c.b00", sample_segments());

  auto a = run_in_process(shore_args(t, "5", "out.a00", "dfA00"));
  expect_end(a, t / "out.a00");
  EXPECT_EQ(kxfix::read_file(t / "out.a00"), kA00);
  // In dfA00 mode the save_coast line reports a resolution of 1, whatever factor was given.
  EXPECT_NE(a.output.find(" Enter save_coast,res,polypts= 1 4\n"), std::string::npos) << a.output;

  auto g5 = run_in_process(shore_args(t, "5", "out5.gen", "dfGEN"));
  expect_end(g5, t / "out5.gen");
  EXPECT_EQ(kxfix::read_file(t / "out5.gen"), kGen5);
  EXPECT_NE(g5.output.find(" Enter save_coast,res,polypts= 5 4\n"), std::string::npos);

  // With divisor 1 the ungenerate points are the VCT00 coordinates, and a
  // segment opens at every pen-0 line.
  auto g1 = run_in_process(shore_args(t, "1", "out1.gen", "dfGEN"));
  expect_end(g1, t / "out1.gen");
  std::vector<std::string> gen_points, a00_points;
  int numbers = 0, starts = 0;
  for (const auto& l : kxfix::read_lines(t / "out1.gen")) {
    if (l == "END") continue;
    if (l.find(',') == std::string::npos) {
      EXPECT_EQ(l, " " + std::to_string(++numbers));
      continue;
    }
    // Drops the comma at index 11, so " -35.000000, 15.000000" becomes the same 21 characters that
    // the A00 line yields below.
    gen_points.push_back(l.substr(0, 11) + l.substr(12));
  }
  // From each A00 line, keeps characters 0 to 10 and 12 to 21 (longitude and latitude) and counts
  // lines whose pen column, from index 22, is 0. Each such start must match one numbered GEN
  // segment.
  for (const auto& l : kxfix::read_lines(t / "out.a00")) {
    a00_points.push_back(l.substr(0, 11) + l.substr(12, 10));
    if (l.substr(22) == "     0") ++starts;
  }
  EXPECT_EQ(gen_points, a00_points);
  EXPECT_EQ(numbers, starts);
}

TEST(Shoreget, FactorIsReadFromItsFirstTwoCharactersAndIgnoredForVct00) {
  kxfix::TempDir t;
  kxfix::write_b00(t / "c.b00", sample_segments());
  auto r = run_in_process(shore_args(t, "17", "o.gen", "dfGEN"));  // no pen but 0 is a multiple of 17
  expect_end(r, t / "o.gen");
  // Every segment is reduced to its pen-0 point and none is written, which leaves the same two END
  // lines as an empty result.
  EXPECT_EQ(kxfix::read_file(t / "o.gen"), "END\nEND\n");
  r = run_in_process(shore_args(t, "171", "o.gen", "dfGEN"));  // "171" reads 17
  EXPECT_NE(r.output.find("polypts= 17 4\n"), std::string::npos);
  EXPECT_EQ(kxfix::read_file(t / "o.gen"), "END\nEND\n");
  // Factor 0 is rejected for dfGEN (see CommandLineAndFileFailures), but here it is accepted and
  // gives the same lines as factor 5.
  r = run_in_process(shore_args(t, "0", "z.a00", "dfA00"));
  expect_end(r, t / "z.a00");
  EXPECT_EQ(kxfix::read_file(t / "z.a00"), kA00);
}

TEST(Shoreget, EmptyResults) {
  kxfix::TempDir t;
  kxfix::write_b00(t / "c.b00", sample_segments());
  // A triangle far from every sample point, so no segment is written.
  const Args far = {"3", "-60", "100", "-60", "110", "-50", "105"};
  auto r = run_in_process(shore_args(t, "1", "e.gen", "dfGEN", far));
  expect_end(r, t / "e.gen");
  EXPECT_EQ(kxfix::read_file(t / "e.gen"), "END\nEND\n");
  r = run_in_process(shore_args(t, "1", "e.a00", "dfA00", far));
  expect_end(r, t / "e.a00");
  // An empty dfA00 result is an empty file, whereas dfGEN still writes END twice.
  EXPECT_EQ(kxfix::read_file(t / "e.a00"), "");
}

TEST(Shoreget, ExactStandardOutput) {
  kxfix::TempDir t;
  kxfix::write_b00(t / "c.b00", sample_segments());
  auto r = run_in_process(shore_args(t, "5", "out.a00", "dfA00"));
  // Without a DEBUG prefix on the output name, only four things are printed: the banner, the
  // padded get_args line, the save_coast line and the closing text^title^kind line.
  EXPECT_EQ(r.output, std::string(20, ' ') + "KORVAN Coastline Program Version 4.1\n\n" +
                          " in get_args, FILEO=out.a00                                         |\n"
                          " Enter save_coast,res,polypts= 1 4\n"
                          "Coaslines saved in file " + t.path() + "out.a00^KORVAN COAST PROGRAM COMPLETE!^END\n");

  // An output name starting with DEBUG turns on the trace, which echoes each argument and each
  // vertex in short form such as -30.5 and 20.25.
  r = run_in_process(shore_args(t, "5", "DEBUG.gen", "dfGEN", {"3", "10", "-30.5", "10", "-20", "20.25", "-25"}));
  EXPECT_EQ(r.output, std::string(20, ' ') + "KORVAN Coastline Program Version 4.1\n\n" +
                          " in get_args, FILEO=DEBUG.gen                                       |\n"
                          " Start Coastline Extractor program\n"
                          " COAST file=" + t.path() + "c.b00\n"
                          " COAST resfactor= 5\n"
                          " out file=" + t.path() + "DEBUG.gen\n"
                          " out format=dfGEN\n"
                          " polypts= 3\n"
                          "  10 -30.5\n"
                          "  10 -20\n"
                          "  20.25 -25\n"
                          " open coastlines file:" + t.path() + "c.b00\n"
                          " open output file:" + t.path() + "DEBUG.gen\n"
                          " Enter save_coast,res,polypts= 5 3\n"
                          "Coaslines saved in file " + t.path() + "DEBUG.gen^KORVAN COAST PROGRAM COMPLETE!^END\n");
}

TEST(Shoreget, ArgumentsAreReadFromTheirFirstCharacters) {
  kxfix::TempDir t;
  kxfix::write_b00(t / "c.b00", sample_segments());
  // factor "130" reads 13, n "0034" reads 3 from "003", a vertex reads its
  // first 8 characters, and a vertex without a point is whole degrees.
  auto r = run_in_process(
      shore_args(t, "130", "DEBUGx.gen", "dfGEN", {"0034", "10.123456", "-30", "10", "-20.9876543", "20", "-25"}));
  expect_end(r, t / "DEBUGx.gen");
  EXPECT_NE(r.output.find(" COAST resfactor= 13\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(" polypts= 3\n  10.12345 -30\n  10 -20.9876\n  20 -25\n"), std::string::npos) << r.output;
}

TEST(Shoreget, EndTextIsCutAt120Characters) {
  kxfix::TempDir t;
  kxfix::write_b00(t / "c.b00", sample_segments());
  // Pads the directory to 100 characters plus a slash, which assumes the temp path is shorter than
  // that. The save text is then 24 + 101 + 5 = 130 characters and must be cut to 120.
  std::string dir = t.path() + std::string(100 - t.path().size(), 'd') + "/";
  kxfix::make_dirs(dir);
  Args a{t.path(), "c.b00", "5", dir, "x.gen", "dfGEN"};
  a.insert(a.end(), kSquare.begin(), kSquare.end());
  auto r = run_in_process(a);
  ASSERT_NE(r.last_message(), nullptr);
  EXPECT_EQ(r.last_message()->text, ("Coaslines saved in file " + dir + "x.gen").substr(0, 120));
  // Only the message is cut; the file is still written at the full path.
  EXPECT_EQ(kxfix::read_file(dir + "x.gen"), kGen5);
}

TEST(Shoreget, PolygonAcross180) {
  kxfix::TempDir t;
  kxfix::write_b00(t / "c.b00", {B00Segment{{b00_point(0, 175, 0), b00_point(1, -180, 5),
                                             b00_point(2, -175, 5), b00_point(3, -165, 5),
                                             b00_point(4, -160, 5)}}});
  // The vertices run from longitude 170 eastward across 180 to -170, and for this polygon the
  // save_coast line reports the count as -4.
  const Args poly = {"4", "10", "170", "10", "-170", "-10", "-170", "-10", "170"};
  auto r = run_in_process(shore_args(t, "5", "x.a00", "dfA00", poly));
  expect_end(r, t / "x.a00");
  EXPECT_NE(r.output.find(" Enter save_coast,res,polypts= 1 -4\n"), std::string::npos);
  // The point stored at -180 is written as 180. The point at -165 is the first one past the
  // polygon and gets pen 30030, and -160 is dropped.
  EXPECT_EQ(kxfix::read_file(t / "x.a00"),
            " 175.000000   0.000000     0\n"
            " 180.000000   1.000000     5\n"
            "-175.000000   2.000000     5\n"
            "-165.000000   3.000000 30030\n");
}

TEST(Shoreget, BoxTestIsStrictAndComesBeforeTheRead) {
  kxfix::TempDir t;
  // The only segment touches the square at longitude -20 with points on the
  // edge; another far away claims points past the end of the file.
  B00Segment touching{{b00_point(12, -20, 0), b00_point(14, -20, 5), b00_point(15, -10, 5)}};
  B00Segment far{{b00_point(50, 50, 0), b00_point(51, 51, 5)}};
  // Reading this segment's points would fail like the damaged entries below. The clean END shows
  // its points are never read, because its box misses the square.
  far.locblock = 1000000;
  kxfix::write_b00(t / "c.b00", {touching, far});
  auto r = run_in_process(shore_args(t, "1", "x.a00", "dfA00"));
  expect_end(r, t / "x.a00");
  EXPECT_EQ(kxfix::read_file(t / "x.a00"), "");
}

TEST(Shoreget, TheIndexEndsAtCountZeroOnly) {
  kxfix::TempDir t;
  B00Segment a{{b00_point(15, -25, 0), b00_point(16, -24, 5)}};
  B00Segment b{{b00_point(17, -23, 0), b00_point(18, -22, 5)}};
  // An entry with count 0 and line type 0 ends the walk.
  kxfix::B00Options o;
  // Gives the fixture's closing index entry line type 0 as well as count 0.
  o.end_linetype = 0;
  kxfix::write_b00(t / "c.b00", {a}, o);
  auto r = run_in_process(shore_args(t, "1", "x.gen", "dfGEN"));
  expect_end(r, t / "x.gen");
  EXPECT_EQ(kxfix::read_file(t / "x.gen"), " 1\n -25.000000, 15.000000\n -24.000000, 16.000000\nEND\nEND\n");
  // An entry with line type -1 but 2 points does not.
  a.linetype = -1;
  // Only segment a carries line type -1, and b still appears in the output, so the walk went past
  // a.
  kxfix::write_b00(t / "c.b00", {a, b});
  r = run_in_process(shore_args(t, "1", "x.gen", "dfGEN"));
  expect_end(r, t / "x.gen");
  EXPECT_EQ(kxfix::read_file(t / "x.gen"),
            " 1\n -25.000000, 15.000000\n -24.000000, 16.000000\nEND\n"
            " 2\n -23.000000, 17.000000\n -22.000000, 18.000000\nEND\nEND\n");
}

TEST(Shoreget, LongSegmentIsExtractedWhole) {
  kxfix::TempDir t;
  B00Segment s;
  for (int i = 0; i < 70000; ++i) {
    // Outside for the first 40000 points, then inside.
    double lat = i < 40000 ? 5.0 : 10.5 + (i - 40000) * 1e-4;
    s.points.push_back(b00_point(lat, -25, i == 0 ? 0 : 5));
  }
  kxfix::write_b00(t / "c.b00", {s});
  auto r = run_in_process(shore_args(t, "1", "x.a00", "dfA00"));
  expect_end(r, t / "x.a00");
  auto lines = kxfix::read_lines(t / "x.a00");
  ASSERT_EQ(lines.size(), 30001u);  // the last outside point, then every inside one
  // The last outside point is written with pen 0 although it was stored with pen 5, because it
  // opens the extracted run. The segment ends inside, so no line gets 30030.
  EXPECT_EQ(lines.front(), " -25.000000   5.000000     0");
  EXPECT_EQ(lines.back(), " -25.000000  13.499900     5");
  // The output spans several write blocks: every line whole and in order.
  std::string want = " -25.000000   5.000000     0\n";
  // Expected latitudes step in integer millionths from 10500000 to 13499900, so the text carries
  // no floating-point rounding; this gives the 30000 lines after the first.
  for (int lat = 10500000; lat < 13500000; lat += 100) {
    char line[40];
    std::snprintf(line, sizeof line, " -25.000000 %3d.%06d     5\n", lat / 1000000, lat % 1000000);
    want += line;
  }
  EXPECT_EQ(kxfix::read_file(t / "x.a00"), want);
}

TEST(Shoreget, SawtoothPolygonOf110Vertices) {
  kxfix::TempDir t;
  // A base edge, then 108 vertices alternating between latitudes 10 and 1:
  // the parallel at latitude 5 crosses 108 edges. Points under the 54 peaks
  // are inside, points over the valleys outside.
  Args poly{"110"};
  auto v = [&](double lat, double lon) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", lat);
    poly.push_back(b);
    std::snprintf(b, sizeof b, "%.2f", lon);
    poly.push_back(b);
  };
  v(0, 0);
  v(0, 55);
  // Even i gives a peak at latitude 10 and odd i a valley at latitude 1, at longitude 54.75 -
  // 0.5*i. So i=0 sits at 54.75 and i=107 at 1.25, and the polygon then closes back to (0, 0).
  for (int i = 0; i < 108; ++i) v(i % 2 == 0 ? 10 : 1, 54.75 - 0.5 * i);
  // One count followed by 110 latitude/longitude pairs.
  ASSERT_EQ(poly.size(), 221u);
  B00Segment s;
  // Starts at longitude 60, east of the base edge's end at 55, so it is the outside point before
  // entry and keeps pen 0.
  s.points.push_back(b00_point(5, 60, 0));
  for (int k = 0; k < 54; ++k) {
    s.points.push_back(b00_point(5, 54.75 - k, 5));  // under peak k
    s.points.push_back(b00_point(5, 54.25 - k, 5));  // over the valley after it
  }
  kxfix::write_b00(t / "c.b00", {s});
  auto r = run_in_process(shore_args(t, "1", "x.a00", "dfA00", poly));
  expect_end(r, t / "x.a00");
  auto lines = kxfix::read_lines(t / "x.a00");
  // The start point plus one line per peak point and per valley point. Each valley point leaves
  // the polygon and gets 30030, and the next peak point re-enters with its own pen 5 rather than
  // 0.
  ASSERT_EQ(lines.size(), 1u + 54 * 2);
  EXPECT_EQ(lines[0], "  60.000000   5.000000     0");
  for (int k = 0; k < 54; ++k) {
    char want[64];
    std::snprintf(want, sizeof want, "%11.6f   5.000000     5", 54.75 - k);
    EXPECT_EQ(lines[1 + 2 * k], want);
    std::snprintf(want, sizeof want, "%11.6f   5.000000 30030", 54.25 - k);
    EXPECT_EQ(lines[2 + 2 * k], want);
  }
}

// One expected failure: its arguments, the message text and title, and the output file that the
// failed run must not have created.
struct FailCase {
  const char* name;
  Args args;  // relative to the temp dir: "@" is replaced by its path
  std::string text, title;
  const char* file;  // output that must not exist, or nullptr
};

// Replaces every '@' with dir. The search resumes after the inserted text, so an '@' inside dir
// itself is not expanded again.
Args expand(const Args& in, const std::string& dir) {
  Args a;
  for (auto s : in) {
    for (auto at = s.find('@'); at != std::string::npos; at = s.find('@', at + dir.size()))
      s.replace(at, 1, dir);
    a.push_back(s);
  }
  return a;
}

TEST(Shoreget, CommandLineAndFileFailures) {
  const Args sq = kSquare;
  auto with = [&](Args head, const Args& poly) {
    head.insert(head.end(), poly.begin(), poly.end());
    return head;
  };
  // The first two cases have a vertex count that needs more numbers than are given: n=3 needs 6
  // but gets 5, and n=5 needs 10 but gets 6. The bad vertex message names 2E, not the later 3x.
  // The missing directory case has no file to check.
  const std::vector<FailCase> cases = {
      {"twelve arguments", with({"@", "c.b00", "1", "@", "o.gen", "dfGEN"}, {"3", "1", "1", "2", "2", "3"}),
       "ERROR, TOO FEW Command Line Arguments!", "KORVAN", "o.gen"},
      {"n=5 with 13 arguments", with({"@", "c.b00", "1", "@", "o.gen", "dfGEN"}, {"5", "1", "1", "2", "2", "3", "3"}),
       "ERROR, TOO FEW Command Line Arguments!", "KORVAN", "o.gen"},
      {"n=111", with({"@", "c.b00", "1", "@", "o.gen", "dfGEN"}, {"111", "1", "1", "2", "2", "3", "3"}),
       "ERROR, Bad Polygon on Command Line!|Need 3 to 110 Vertices", "KORVAN", "o.gen"},
      {"n=2", with({"@", "c.b00", "1", "@", "o.gen", "dfGEN"}, {"2", "1", "1", "2", "2", "3", "3"}),
       "ERROR, Bad Polygon on Command Line!|Need 3 to 110 Vertices", "KORVAN", "o.gen"},
      {"n not a number", with({"@", "c.b00", "1", "@", "o.gen", "dfGEN"}, {"four", "1", "1", "2", "2", "3", "3"}),
       "ERROR, Bad Polygon on Command Line!|Need 3 to 110 Vertices", "KORVAN", "o.gen"},
      {"bad vertex", with({"@", "c.b00", "1", "@", "o.gen", "dfGEN"}, {"3", "1", "1", "2", "2E", "3", "3x"}),
       "ERROR, Bad Polygon on Command Line!|Bad Vertex: 2E", "KORVAN", "o.gen"},
      {"factor 0", with({"@", "c.b00", "0", "@", "o.gen", "dfGEN"}, sq), "ERROR, Bad Resolution Factor: 0", "KORVAN",
       "o.gen"},
      {"factor x", with({"@", "c.b00", "x", "@", "o.gen", "dfGEN"}, sq), "ERROR, Bad Resolution Factor: x", "KORVAN",
       "o.gen"},
      {"bad format", with({"@", "c.b00", "1", "@", "o.xyz", "dfXYZ"}, sq), "Error, Bad format type:dfXYZ",
       "KORVAN PROGRAM ERROR!", "o.xyz"},
      {"coastline missing", with({"@", "none.b00", "1", "@", "o.gen", "dfGEN"}, sq),
       "Sorry, I did not find the Coastline File", "KORVAN SETUP ERROR!", "o.gen"},
      {"output directory missing", with({"@", "c.b00", "1", "@nodir/", "o.gen", "dfGEN"}, sq),
       "Sorry, I could not open output file:@nodir/o.gen", "Permissions?", nullptr},
  };
  for (const auto& c : cases) {
    // Each case runs both in process and as the executable, and the expected messages are the same
    // for both.
    for (bool binary : {false, true}) {
      kxfix::TempDir t;
      kxfix::write_b00(t / "c.b00", sample_segments());
      auto r = binary ? run_binary(expand(c.args, t.path())) : run_in_process(expand(c.args, t.path()));
      EXPECT_EQ(r.exit_status, binary ? 0 : -1) << c.name;
      ASSERT_NE(r.last_message(), nullptr) << c.name;
      EXPECT_EQ(r.last_message()->kind, "ERROR") << c.name << r.output;
      EXPECT_EQ(r.last_message()->text, expand({c.text}, t.path())[0]) << c.name;
      EXPECT_EQ(r.last_message()->title, c.title) << c.name;
      // The final output line joins text, title and kind with ^.
      EXPECT_EQ(r.lines.back(), r.last_message()->text + "^" + c.title + "^ERROR") << c.name;
      if (c.file) {
        EXPECT_FALSE(std::filesystem::exists(t / c.file)) << c.name;
      }
    }
  }
}

TEST(Shoreget, DamagedIndexEntries) {
  B00Segment good{{b00_point(15, -25, 0), b00_point(16, -24, 5)}};
  struct Case {
    const char* name;
    std::vector<B00Segment> segs;
    bool end_entry;
  };
  B00Segment neg = good, zero = good, past = good;
  neg.numpts = -1;
  zero.locblock = 0;
  past.numpts = 3;  // one point more than the file holds
  // Each damaged entry follows a good one, or the end entry is left out. A negative count,
  // locblock 0 and points past the end of the file all give the same header read error.
  const Case cases[] = {
      {"no end entry", {good}, false},
      {"negative count", {good, neg}, true},
      {"unit zero", {good, zero}, true},
      {"points past the end", {good, past}, true},
  };
  for (const auto& c : cases) {
    for (bool binary : {false, true}) {
      kxfix::TempDir t;
      kxfix::B00Options o;
      o.end_entry = c.end_entry;
      kxfix::write_b00(t / "c.b00", c.segs, o);
      const Args a = shore_args(t, "1", "x.gen", "dfGEN");
      auto r = binary ? run_binary(a) : run_in_process(a);
      ASSERT_NE(r.last_message(), nullptr) << c.name;
      EXPECT_EQ(r.last_message()->kind, "ERROR") << c.name;
      // All four damages report the same text, so the message does not tell which check failed.
      // The good segment stays in the file without its closing END lines.
      EXPECT_EQ(r.last_message()->text, "Error in Header read of coastlines file") << c.name;
      EXPECT_EQ(r.last_message()->title, "KORVAN SETUP ERROR!") << c.name;
      if (binary) {
        EXPECT_EQ(r.exit_status, 0);
      }
      // What was extracted before the damaged entry stays in the file.
      EXPECT_EQ(kxfix::read_file(t / "x.gen"), " 1\n -25.000000, 15.000000\n -24.000000, 16.000000\n") << c.name;
    }
  }
}

TEST(Shoreget, OutputThatCannotBeWritten) {
  // /dev/full accepts opens but fails every write, so the test is skipped where it is missing or
  // not writable.
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  for (bool binary : {false, true}) {
    kxfix::TempDir t;
    kxfix::write_b00(t / "c.b00", sample_segments());
    // The output name is a symlink to /dev/full, so opening the output succeeds and only writing
    // fails.
    ASSERT_EQ(::symlink("/dev/full", (t / "full.gen").c_str()), 0);
    const Args a = shore_args(t, "1", "full.gen", "dfGEN");
    auto r = binary ? run_binary(a) : run_in_process(a);
    ASSERT_NE(r.last_message(), nullptr);
    EXPECT_EQ(r.last_message()->kind, "ERROR");
    EXPECT_EQ(r.last_message()->text, "Error, could not write output file:" + t.path() + "full.gen");
    EXPECT_EQ(r.last_message()->title, "Permissions?");
    // A failed write must not be followed by the success line.
    EXPECT_EQ(r.output.find("^END"), std::string::npos);
  }
}

TEST(Shoreget, BinaryRunSucceeds) {
  kxfix::TempDir t;
  kxfix::write_b00(t / "c.b00", sample_segments());
  // The same fixture and factor as the golden dfGEN run, this time through the executable.
  auto r = run_binary(shore_args(t, "5", "out.gen", "dfGEN"));
  EXPECT_EQ(r.exit_status, 0);
  expect_end(r, t / "out.gen");
  EXPECT_EQ(kxfix::read_file(t / "out.gen"), kGen5);
}

}  // namespace
