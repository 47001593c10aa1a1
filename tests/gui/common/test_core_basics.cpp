// The basic routines: constants, "~" expansion, fixed character arrays, byte
// swapping, writability, the drive search, box growth and the
// point-in-polygon test.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/core/basics.hpp"
#include "common/core/ui.hpp"
#include "fixtures.hpp"
#include "outside_tools.hpp"

namespace {

using kg::Environment;
using kg::PolyVertex;
using kg::TLatLonLimits;

// The real environment with the home directory taken from the given
// password entry and $HOME (nullopt: none).
Environment env_with_home(std::optional<std::string> passwd, std::optional<std::string> home) {
  // Starts from the real environment so every seam other than the two home sources behaves as on
  // the machine running the test.
  Environment e = kg::SystemEnvironment();
  e.passwd_home = [passwd] { return passwd; };
  // The original getenv is copied out before it is replaced; the new lambda calls this copy, so
  // looking up any name other than HOME does not recurse into itself.
  auto real = e.getenv;
  e.getenv = [home, real](const char* name) -> std::optional<std::string> {
    if (std::strcmp(name, "HOME") == 0) return home;
    return real(name);
  };
  return e;
}

// Pins the shared constants to their literal values, so a changed constant shows up here rather
// than as a subtle error elsewhere.
TEST(Basics, ConstantsHaveTheirValues) {
  EXPECT_STREQ(kg::NL, "\n");
  EXPECT_EQ(kg::LF, '\n');
  EXPECT_STREQ(kg::ViewerProgramName, "korvan-sondview");
  // Every entry of DataTypeFlagsAll must be exactly twenty '1' characters.
  for (const char* f : kg::DataTypeFlagsAll) EXPECT_EQ(std::string(f), std::string(20, '1'));
  EXPECT_EQ(kg::MicroDeg, 1000000.0);
  EXPECT_EQ(kg::MicroDegInt, 1000000);
  EXPECT_EQ(kg::HundredThousand, 100000.0);
  EXPECT_EQ(kg::Hundred, 100.0);
}

TEST(Basics, ExpandTildeOnlyAtTheStart) {
  struct Case {
    const char* path;
    std::optional<std::string> passwd, home;
    const char* want;
  };
  // An empty optional stands for "this source gives no home directory".
  const std::optional<std::string> none;
  const Case cases[] = {
      {"~", "/home/ann/", none, "/home/ann"},
      {"~/", "/home/ann/", none, "/home/ann/"},
      {"~/kvrn/work/", "/home/ann", none, "/home/ann/kvrn/work/"},
      // A "~" elsewhere is part of a name, not the home directory.
      {"/mnt/cd~1/", "/home/ann", none, "/mnt/cd~1/"},
      {"a~/b", "/home/ann", none, "a~/b"},
      {"~ann/x", "/home/ann", none, "~ann/x"},
      {"/plain/path/", "/home/ann", none, "/plain/path/"},
      {"", "/home/ann", none, ""},
      // No password entry: $HOME; neither: unchanged.
      {"~/x", none, "/home/env", "/home/env/x"},
      {"~/x", none, none, "~/x"},
      {"~/x", "", "", "~/x"},
      // The root as home.
      {"~/x", "/", none, "/x"},
      {"~", "/", none, "/"},
  };
  // Each case installs its own environment; e is declared before the scope, so it is destroyed
  // after the scope and outlives it.
  for (const Case& c : cases) {
    const Environment e = env_with_home(c.passwd, c.home);
    kg::ScopedEnvironment scope(e);
    // Worked example: "~" with home "/home/ann/" gives "/home/ann", so a bare tilde drops the
    // home's trailing slash, while "~" with home "/" still gives "/". A home of "" in both sources
    // counts as no home, so the path stays unchanged.
    EXPECT_EQ(kg::ExpandTilde(c.path), c.want) << c.path << " home " << c.passwd.value_or("(none)");
  }
}

TEST(Basics, FixedCharacterArrays) {
  struct Case {
    std::string text;
    std::size_t size;
    std::string array;  // the array afterwards ("" when too large)
  };
  const Case cases[] = {
      {"abc", 5, "abc  "},
      {"abcde", 5, "abcde"},  // exactly as long: no blank added
      {"", 3, "   "},
      {"\xe9t\xe9", 4, "\xe9t\xe9 "},
      {"abcdef", 5, ""},
      {"x", 0, ""},
  };
  for (const Case& c : cases) {
    // The array is filled with 'z' first, so any byte the call writes, or leaves unwritten, can be
    // seen afterwards.
    std::vector<char> arr(c.size, 'z');
    // An empty expected array with non-empty text marks the overflow cases ("abcdef" into 5, "x"
    // into 0). The case of "" into 3 expects "   " and so takes the normal path.
    if (c.array.empty() && !c.text.empty()) {
      try {
        kg::str2charray(c.text, arr.data(), arr.size());
        ADD_FAILURE() << "no exception for " << c.text;
      } catch (const kg::MyException& e) {
        // The message is the fixed prefix with the offending text appended, for example
        // "str2charray Error, String Too Large:abcdef".
        EXPECT_EQ(std::string(e.what()), "str2charray Error, String Too Large:" + c.text);
      }
      // On overflow nothing may be written: the array must still be all 'z'.
      EXPECT_EQ(std::string(arr.begin(), arr.end()), std::string(c.size, 'z')) << "array changed";
      continue;
    }
    // The vector overload pads the text with blanks up to the array's size; text exactly as long
    // as the array gets no padding.
    kg::str2charray(c.text, arr);
    EXPECT_EQ(std::string(arr.begin(), arr.end()), c.array) << c.text;
    // Reading back trims the padding blanks, so "abc  " returns to "abc" and "   " returns to "".
    EXPECT_EQ(kg::charray2str(arr.data(), arr.size()), c.text);
  }

  struct Back {
    std::string array;
    std::string want;
  };
  const Back backs[] = {
      {"  ab  ", "ab"},
      {std::string("ab\0\0\0", 5), "ab"},  // NUL padding
      {"\t\x01x y\x1f ", "x y"},           // inner blank kept, control bytes trimmed
      {"\xe9t\xe9  ", "\xe9t\xe9"},        // 0xE9 read unsigned: a letter, kept
      {" \xa0", "\xa0"},
      {std::string("\0 \0", 3), ""},
      {"", ""},
  };
  // Leading and trailing blanks, NULs and control bytes are trimmed, and inner blanks are kept.
  // Bytes at or above 0x80, such as 0xE9 and 0xA0 here, count as text and survive.
  for (const Back& b : backs) EXPECT_EQ(kg::charray2str(std::span<const char>(b.array)), b.want);
}

TEST(Basics, SwapBytes) {
  std::int16_t a = 0x1234;
  kg::SwapBytes2(a);
  EXPECT_EQ(a, 0x3412);
  // In two's complement -2 is 0xFFFE. Swapped it becomes 0xFEFF, which is negative as int16, so
  // the next check compares it as uint16.
  std::int16_t b = -2;  // 0xFFFE
  kg::SwapBytes2(b);
  EXPECT_EQ(static_cast<std::uint16_t>(b), 0xFEFFu);
  std::int32_t c = 0x12345678;
  kg::SwapBytes4(c);
  EXPECT_EQ(c, 0x78563412);
  // A second swap must restore the original value.
  kg::SwapBytes4(c);
  EXPECT_EQ(c, 0x12345678);
}

TEST(Basics, WritabilityOfFilesAndDirectories) {
  kxfix::TempDir t;
  kxfix::write_file(t / "f", "x");
  EXPECT_TRUE(kg::IsFileWritable(t / "f"));
  EXPECT_FALSE(kg::IsFileWritable(t / "missing"));
  // A directory is never a writable file, and a file is never a writable directory (the
  // IsDirWritable check on t / "f" below).
  EXPECT_FALSE(kg::IsFileWritable(t.path()));  // a directory is no file
  EXPECT_FALSE(kg::IsFileWritable(""));
  EXPECT_TRUE(kg::IsDirWritable(t.path()));
  EXPECT_FALSE(kg::IsDirWritable(t / "f"));
  EXPECT_FALSE(kg::IsDirWritable(t / "missing/"));

  // The check goes through the seam; a failing check is false, never thrown.
  Environment e = kg::SystemEnvironment();
  // The writable seam throws here; both checks must swallow the exception and report false.
  e.writable = [](const std::string&, bool) -> bool { throw std::runtime_error("no check"); };
  {
    kg::ScopedEnvironment scope(e);
    EXPECT_FALSE(kg::IsFileWritable(t / "f"));
    EXPECT_FALSE(kg::IsDirWritable(t.path()));
  }

  // Under root, mode bits do not deny writing, so the read-only checks below would fail. The
  // expectations above still count before the skip.
  if (::geteuid() == 0) GTEST_SKIP() << "root may write whatever the mode bits say";
  ::chmod((t / "f").c_str(), 0444);
  // The file has just been made read-only (0444).
  EXPECT_FALSE(kg::IsFileWritable(t / "f"));
  ::mkdir((t / "ro").c_str(), 0555);
  // The directory was created with mode 0555, with no write bit.
  EXPECT_FALSE(kg::IsDirWritable(t / "ro"));
}

// Runs f with the process in directory dir, then goes back.
template <class F>
void in_directory(const std::string& dir, F f) {
  // The directory to return to is captured before moving.
  const std::string back = kg::SystemEnvironment().current_dir();
  // An ASSERT here leaves only in_directory, not the test; if the move fails, f is not run.
  ASSERT_EQ(::chdir(dir.c_str()), 0);
  f();
  // Runs even if f stopped at an ASSERT of its own, since that only leaves the lambda.
  ASSERT_EQ(::chdir(back.c_str()), 0);
}

// On POSIX, a file named literally "E:\kvrn\zenfal.b00" in the current directory stands for that
// path on drive E. find_drive builds the letter, ":", the directory and the name, and looks for
// such names relative to the current directory.
TEST(Basics, FindDriveTestsLetterNamesInOrder) {
  kxfix::TempDir t;
  in_directory(t.path(), [&] {
    EXPECT_EQ(kg::find_drive("\\kvrn\\", "zenfal.b00"), "");
    // With only E present, E is found.
    kxfix::write_file(t / "E:\\kvrn\\zenfal.b00", "x");
    EXPECT_EQ(kg::find_drive("\\kvrn\\", "zenfal.b00"), "E");
    kxfix::write_file(t / "C:\\kvrn\\zenfal.b00", "x");
    EXPECT_EQ(kg::find_drive("\\kvrn\\", "zenfal.b00"), "C");
    EXPECT_EQ(kg::find_drive("\\kvrn\\", "wvs1mres.b00"), "");
    kxfix::write_file(t / "Z:x", "x");
    EXPECT_EQ(kg::find_drive("", "x"), "Z");
    kxfix::write_file(t / "B:x2", "x");
    // Letters are tried from C upward: C wins once both C and E exist, Z is still reached, and B
    // is never tried.
    EXPECT_EQ(kg::find_drive("", "x2"), "");  // B is not searched
  });

  // An unexpected failure: the box, then empty.
  kg::ScriptedUi ui;
  // Scripted UI for the rest of the test; exactly one message box is expected.
  kg::ScopedUi uscope(ui);
  ui.ExpectBox();
  Environment e = kg::SystemEnvironment();
  // A throwing exists seam stands for an unexpected failure during the search.
  e.exists = [](const std::string&) -> bool { throw std::runtime_error("drive table unreadable"); };
  kg::ScopedEnvironment escope(e);
  EXPECT_EQ(kg::find_drive("\\kvrn\\", "zenfal.b00"), "");
  // find_drive catches the failure, shows one box of "find_drive Error" and the message on a new
  // line, and returns "".
  ASSERT_EQ(ui.BoxTexts().size(), 1u);
  EXPECT_EQ(ui.BoxTexts()[0], "find_drive Error\ndrive table unreadable");
  // No UI call outside the script happened.
  EXPECT_TRUE(ui.unexpected.empty());
}

TEST(Basics, HomeDirPrefersThePasswordEntry) {
  {
    const Environment e = env_with_home("/pw/home", "/env/home");
    kg::ScopedEnvironment scope(e);
    EXPECT_EQ(kg::HomeDir(), "/pw/home");
  }
  {
    const Environment e = env_with_home(std::nullopt, "/env/home");
    kg::ScopedEnvironment scope(e);
    EXPECT_EQ(kg::HomeDir(), "/env/home");
  }
  EXPECT_EQ(kg::JoinPath("/a", "b"), "/a/b");
  EXPECT_EQ(kg::JoinPath("/a/", "b"), "/a/b");
  // JoinPath puts a single "/" between its parts, even when the first part already ends in one or
  // is empty.
  EXPECT_EQ(kg::JoinPath("", "b"), "/b");
}

// ---- UpdateLimits -------------------------------------------------------------

struct Step {
  // The point fed to UpdateLimits, in degrees, and the point number passed with it.
  double lat, lon;
  int point_no;
  // The box after the point (degrees) and the state's flags.
  double top, bottom, left, right;
  int is0360;
  bool crossed_zero, crossed_180;
};

// Rounds rather than truncates, so a product that lands a hair below the whole micro-degree still
// gives that whole number, matching the box's stored values.
std::int32_t micro(double deg) { return static_cast<std::int32_t>(std::llround(deg * 1e6)); }

// The box and state are passed by value, default-built unless given. Every call uses Kind 4, and
// the box must keep Kind 4 after each point.
void run_steps(const char* name, const std::vector<Step>& steps, TLatLonLimits box = {}, kg::LimitsState st = {}) {
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    // Argument order is latitude then longitude, both in micro-degrees.
    kg::UpdateLimits(micro(s.lat), micro(s.lon), box, 4, s.point_no, st);
    // The trace names the step, so a failure reports which point broke the expectation.
    SCOPED_TRACE(std::string(name) + " after point " + std::to_string(i + 1));
    EXPECT_EQ(box.Kind, 4);
    EXPECT_EQ(box.Top, micro(s.top));
    EXPECT_EQ(box.Bottom, micro(s.bottom));
    EXPECT_EQ(box.Left, micro(s.left));
    EXPECT_EQ(box.Right, micro(s.right));
    EXPECT_EQ(box.Is0360, s.is0360);
    EXPECT_EQ(st.CrossedZero, s.crossed_zero);
    EXPECT_EQ(st.Crossed180, s.crossed_180);
  }
}

TEST(UpdateLimits, AcrossTheDateLine) {
  // Worked example: after 179°, the point -179° is stored as 181° (−179 + 360), Is0360 becomes 1
  // and Crossed180 is set. The next point, -170°, then extends Right to 190°.
  run_steps("170..-170", {
                             {10, 170, 1, 10, 10, 170, 170, 0, false, false},
                             {11, 179, 2, 11, 10, 170, 179, 0, false, false},
                             {9, -179, 3, 11, 9, 170, 181, 1, false, true},
                             {12, -170, 4, 12, 9, 170, 190, 1, false, true},
                         });
}

// Passing from 10° to -10° moves Left to -10° and sets CrossedZero only; the box stays in ±180°.
TEST(UpdateLimits, AcrossZero) {
  run_steps("10..-10", {
                           {1, 10, 1, 1, 1, 10, 10, 0, false, false},
                           {-1, -10, 2, 1, -1, -10, 10, 0, true, false},
                       });
}

// Once both flags are set, at 170° after -170°, the box becomes -180..180 and no longer widens.
TEST(UpdateLimits, AcrossBothMeridiansSpansTheWorld) {
  run_steps("both", {
                        {0, 10, 1, 0, 0, 10, 10, 0, false, false},
                        {1, -10, 2, 1, 0, -10, 10, 0, true, false},
                        {2, -170, 3, 2, 0, -170, 10, 0, true, false},
                        {3, 170, 4, 3, 0, -180, 180, 0, true, true},
                        // Later points move only the latitudes.
                        {-5, 50, 5, 3, -5, -180, 180, 0, true, true},
                        {7, -120, 6, 7, -5, -180, 180, 0, true, true},
                    });
}

TEST(UpdateLimits, ShortWayRoundIsKeptAsItGrows) {
  // 170° then -170° arrive after a start at 5° and 10°: the box grows west to
  // -170° rather than across 180°.
  run_steps("5,10,170,-170", {
                                 {0, 5, 1, 0, 0, 5, 5, 0, false, false},
                                 {0, 10, 2, 0, 0, 5, 10, 0, false, false},
                                 {0, 170, 3, 0, 0, 5, 170, 0, false, false},
                                 {0, -170, 4, 0, 0, -170, 170, 0, false, true},
                             });
}

TEST(UpdateLimits, PointNumberZeroNeverSetsCrossings) {
  // As the scan passes it: the sign changes set no flag, so the box of the
  // crossing sequence is grown by the distance tests alone.
  run_steps("scan 170..-170", {
                                  {10, 170, 0, 10, 10, 170, 170, 0, false, false},
                                  {10, 179, 0, 10, 10, 170, 179, 0, false, false},
                                  {10, -179, 0, 10, 10, 170, 181, 1, false, true},
                                  {10, -170, 0, 10, 10, 170, 190, 1, false, true},
                              });
  // Without flags the same sequence never gives a world box: 170° after -170° only moves Right,
  // giving -170..170.
  run_steps("scan both", {
                             {0, 10, 0, 0, 0, 10, 10, 0, false, false},
                             {0, -10, 0, 0, 0, -10, 10, 0, false, false},
                             {0, -170, 0, 0, 0, -170, 10, 0, false, false},
                             {0, 170, 0, 0, 0, -170, 170, 0, false, false},
                         });
}

TEST(UpdateLimits, KindZeroRestartsTheBox) {
  TLatLonLimits box;
  kg::LimitsState st;
  kg::UpdateLimits(micro(0), micro(10), box, 4, 1, st);
  kg::UpdateLimits(micro(0), micro(-10), box, 4, 2, st);
  kg::UpdateLimits(micro(0), micro(-170), box, 4, 3, st);
  kg::UpdateLimits(micro(0), micro(170), box, 4, 4, st);
  // The state now has both flags set, the world-spanning case.
  ASSERT_TRUE(st.CrossedZero && st.Crossed180);
  // Kind 0 makes the next call start a fresh box from its point. The expected false flags after
  // point 1 show that the crossings are cleared too.
  box.Kind = 0;
  run_steps("restart", {
                           {20, 30, 1, 20, 20, 30, 30, 0, false, false},
                           {21, 40, 2, 21, 20, 30, 40, 0, false, false},
                       },
            box, st);
}

// ---- InPoly ---------------------------------------------------------------------

std::vector<PolyVertex> poly_deg(const std::vector<std::pair<double, double>>& v) {
  // Converts (latitude, longitude) pairs in degrees into micro-degree vertices, keeping the order
  // given.
  std::vector<PolyVertex> p;
  for (auto [lat, lon] : v) p.push_back({micro(lat), micro(lon)});
  return p;
}

// The area in which the U.S. shoreline is offered.
const std::vector<std::pair<double, double>> kUSPolygon = {
    {47.07, -66.62}, {44.46, -66.62}, {42.97, -69.96}, {41.61, -69.53}, {39.93, -73.74}, {36.95, -75.54},
    {35.03, -75.29}, {30.68, -81.11}, {26.70, -80.00}, {24.60, -80.20}, {24.40, -82.40}, {29.20, -83.78},
    {28.70, -89.72}, {29.20, -94.00}, {24.97, -96.97}, {32.42, -115.05}, {32.42, -118.52}, {33.91, -121.00},
    {40.24, -125.27}, {48.68, -124.96}, {49.12, -121.31}, {49.43, -85.45}};

TEST(InPoly, Table) {
  const auto square = poly_deg({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  const auto us = poly_deg(kUSPolygon);
  const auto diamond = poly_deg({{0, 10}, {10, 20}, {0, 30}, {-10, 20}});
  // A box just east of -180°, used to test longitudes written above 180°.
  const auto dateline = poly_deg({{0, -175}, {0, -165}, {10, -165}, {10, -175}});
  // A step: a horizontal edge half way up.
  const auto step = poly_deg({{0, 0}, {0, 10}, {5, 10}, {5, 5}, {10, 5}, {10, 0}});
  struct Case {
    const char* what;
    const std::vector<PolyVertex>* poly;
    double lat, lon;
    bool inside;
  };
  const Case cases[] = {
      {"square centre", &square, 5, 5, true},
      {"square north of it", &square, 15, 5, false},
      {"square west of it", &square, 5, -1, false},
      {"square east of it", &square, 5, 11, false},
      // Half-open in latitude: the top edge is in, the bottom edge out.
      {"square top edge", &square, 10, 5, true},
      {"square bottom edge", &square, 0, 5, false},
      {"square right of its top", &square, 10, 15, false},
      {"Chesapeake Bay", &us, 37.5, -76.2, true},
      {"off the Chesapeake", &us, 37.5, -74.0, false},
      {"San Diego", &us, 32.7, -117.2, true},
      {"off San Diego", &us, 32.7, -119.5, false},
      {"Baja California", &us, 32.0, -117.0, false},
      // Level with a vertex: its two edges count once between them.
      {"level with vertex 19", &us, 40.24, -100.0, true},
      {"level with vertex 19, west of it", &us, 40.24, -126.0, false},
      {"diamond level with two vertices", &diamond, 0, 25, true},
      {"diamond left of it", &diamond, 0, 5, false},
      {"diamond top vertex", &diamond, 10, 20, false},
      // Longitudes above 180° are tested 360° lower.
      {"190 tests -170", &dateline, 5, 190, true},
      {"-170 itself", &dateline, 5, -170, true},
      {"170 stays 170", &dateline, 5, 170, false},
      {"step on its horizontal edge", &step, 5, 7, true},
      {"step below it", &step, 5, 3, true},
      {"step above the notch", &step, 7, 7, false},
      {"step in the upper part", &step, 7, 3, true},
  };
  // InPoly takes the vertex count, the vertices, then longitude before latitude, the reverse of
  // UpdateLimits' order.
  for (const Case& c : cases)
    EXPECT_EQ(kg::InPoly(static_cast<int>(c.poly->size()), c.poly->data(), micro(c.lon), micro(c.lat)), c.inside)
        << c.what;
  // Degenerate polygons are empty.
  EXPECT_FALSE(kg::InPoly(0, square.data(), micro(5), micro(5)));
  // A negative count counts as degenerate, as does a null vertex pointer.
  EXPECT_FALSE(kg::InPoly(-4, square.data(), micro(5), micro(5)));
  EXPECT_FALSE(kg::InPoly(4, nullptr, micro(5), micro(5)));
  // The span overload takes the count from the span itself.
  EXPECT_TRUE(kg::InPoly(std::span<const PolyVertex>(square), micro(5), micro(5)));
}

TEST(InPoly, ExtremeCoordinatesDoNotOverflow) {
  const auto wide = poly_deg({{-90, -180}, {-90, 180}, {90, 180}, {90, -180}});
  EXPECT_TRUE(kg::InPoly(4, wide.data(), 0, 0));
  EXPECT_TRUE(kg::InPoly(4, wide.data(), micro(179.999999), micro(89.999999)));
  // INT32_MIN as a longitude lies on the west edge's side and counts as outside.
  EXPECT_FALSE(kg::InPoly(4, wide.data(), INT32_MIN, 0));
  // Vertices are {lat, lon}: one edge runs from the lowest latitude to the highest, moving only
  // one unit in longitude.
  const PolyVertex sliver[] = {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MIN + 1}, {INT32_MAX, INT32_MAX}};
  // A near-vertical edge spanning the whole int32 range: the crossing is
  // computed without overflow (the sanitizers would stop here).
  EXPECT_FALSE(kg::InPoly(3, sliver, INT32_MIN, 0));
  EXPECT_TRUE(kg::InPoly(3, sliver, 0, 0));
}

// Planar distance, in degrees, from the point to segment a–b. The projection onto the segment is
// clamped to its end points.
double segment_distance(double lat, double lon, PolyVertex a, PolyVertex b) {
  const double ax = a.lon / 1e6, ay = a.lat / 1e6, bx = b.lon / 1e6, by = b.lat / 1e6;
  const double dx = bx - ax, dy = by - ay;
  double u = ((lon - ax) * dx + (lat - ay) * dy) / (dx * dx + dy * dy);
  u = u < 0 ? 0 : u > 1 ? 1 : u;
  return std::hypot(ax + u * dx - lon, ay + u * dy - lat);
}

// The gmt select program serves as an independent reference for the same point-in-polygon
// question.
TEST(InPoly, AgreesWithGmtSelect) {
  if (!kxfix::have_program("gmt")) GTEST_SKIP() << "gmt is not installed";
  kxfix::TempDir t;
  const auto us = poly_deg(kUSPolygon);
  std::string poly, pts;
  char line[96];
  // gmt reads longitude first, so each vertex is written as "lon lat" with six decimals, the same
  // precision as the micro-degrees.
  for (const PolyVertex& v : us) {
    std::snprintf(line, sizeof line, "%.6f %.6f\n", v.lon / 1e6, v.lat / 1e6);
    poly += line;
  }
  // Points over the polygon's box, none within 1e-4° of an edge or level
  // with a vertex, numbered in a third column that gmt passes through.
  std::vector<PolyVertex> points;
  // A fixed seed makes every run test the same 1000 points.
  unsigned seed = 2024;
  auto rnd = [&seed] {
    seed = seed * 1103515245u + 12345u;
    // Yields values from 0 to 0.999999 in steps of one millionth.
    return (seed >> 8) % 1000000 / 1000000.0;
  };
  while (points.size() < 1000) {
    // Latitudes 23°–51° and longitudes -128°–-64° cover the polygon's box with a margin. Rounding
    // to six decimals makes the text given to gmt and the micro() values the same point.
    const double lat = std::round((23.0 + 28.0 * rnd()) * 1e6) / 1e6;
    const double lon = std::round((-128.0 + 64.0 * rnd()) * 1e6) / 1e6;
    bool near = false;
    for (std::size_t i = 0; i < us.size() && !near; ++i) {
      // Points near an edge, or level with a vertex's latitude, are dropped, because there the
      // half-open edge rules of the two implementations may differ.
      near = segment_distance(lat, lon, us[i], us[(i + 1) % us.size()]) < 1e-4 ||
             std::fabs(lat - us[i].lat / 1e6) < 1e-4;
    }
    if (near) continue;
    // The third column is the point's index, taken before push_back, so it equals k in the loop
    // that compares the results.
    std::snprintf(line, sizeof line, "%.6f %.6f %zu\n", lon, lat, points.size());
    pts += line;
    points.push_back({micro(lat), micro(lon)});
  }
  kxfix::write_file(t / "poly.txt", poly);
  kxfix::write_file(t / "pts.txt", pts);
  // The shell runs in the temporary directory, so the files are named without their path.
  const std::string cmd = "cd " + kxfix::shell_quote(t.path()) + " && gmt select pts.txt -Fpoly.txt -fc > in.txt";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  // Points that gmt omitted from in.txt stay false, meaning outside.
  std::vector<bool> gmt_in(points.size(), false);
  for (const std::string& l : kxfix::read_lines(t / "in.txt")) {
    std::istringstream s(l);
    double lon, lat;
    std::size_t k;
    // Lines that fail to parse, or whose index is out of range, are ignored.
    if (s >> lon >> lat >> k && k < gmt_in.size()) gmt_in[k] = true;
  }
  int inside = 0;
  for (std::size_t k = 0; k < points.size(); ++k) {
    const bool ours = kg::InPoly(static_cast<int>(us.size()), us.data(), points[k].lon, points[k].lat);
    inside += ours;
    EXPECT_EQ(ours, gmt_in[k]) << "point " << points[k].lat << " " << points[k].lon;
  }
  // Bounds on the count inside catch an InPoly that answers all-in or all-out yet would still
  // agree with a gmt run that failed silently.
  EXPECT_GT(inside, 200);
  EXPECT_LT(inside, 800);
}

}  // namespace
