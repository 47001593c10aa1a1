// The module loaded into an interpreter of this process: registration, the
// Tcl layer's argument handling and messages, channels, the walk shared by
// interpreters, and the shape of every polyline result.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <tcl.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "coast_b00.hpp"
#include "fixtures.hpp"
#include "inventory_writer.hpp"

namespace {

// Owns one interpreter with the module already loaded and the helper proc polylines_ok defined,
// and deletes it on destruction; every test builds its own, so no state carries over except what
// lives in the module itself.
struct Interp {
  Tcl_Interp* ip;
  Interp() : ip(Tcl_CreateInterp()) {
    Tcl_Init(ip);
    // The braces keep a module path containing spaces as a single word for the load command.
    const std::string cmd = std::string("load {") + KX_TCLMODULE + "}";
    // EXPECT rather than ASSERT: a failed load is reported with Tcl's message, but construction
    // still goes on to define the helper proc.
    EXPECT_EQ(Tcl_Eval(ip, cmd.c_str()), TCL_OK) << Tcl_GetStringResult(ip);
    // Checks that a text is a strict list of polylines, each a non-empty
    // list of points of two doubles.
    Tcl_Eval(ip, R"(proc polylines_ok {r} {
      if {![string is list -strict $r]} {return 0}
      foreach line $r {
        if {![string is list -strict $line] || [llength $line] == 0} {return 0}
        foreach p $line {
          if {![string is list -strict $p] || [llength $p] != 2} {return 0}
          foreach v $p {if {![string is double -strict $v]} {return 0}}
        }
      }
      return 1
    })");
  }
  ~Interp() { Tcl_DeleteInterp(ip); }
  // Evaluates a script: the code and the result.
  std::pair<int, std::string> eval(const std::string& script) {
    // The result text is read straight after the evaluation, before any later evaluation can
    // replace it.
    const int code = Tcl_Eval(ip, script.c_str());
    return {code, Tcl_GetStringResult(ip)};
  }
  // Records a failure naming the script and its result when the code is not TCL_OK, and still
  // returns the text so the caller can compare it.
  std::string ok(const std::string& script) {
    auto [code, text] = eval(script);
    EXPECT_EQ(code, TCL_OK) << script << ": " << text;
    return text;
  }
  // The mirror of ok for scripts that must fail; the returned text is the error message.
  std::string err(const std::string& script) {
    auto [code, text] = eval(script);
    EXPECT_EQ(code, TCL_ERROR) << script << ": " << text;
    return text;
  }
  // Sets the variable in the interpreter's current frame, so later scripts can read it as $var.
  void set(const std::string& var, const std::string& value) { Tcl_SetVar(ip, var.c_str(), value.c_str(), 0); }
};

TEST(Module, RegistersTheCommandsAndThePackage) {
  Interp t;
  // lsort makes the comparison independent of the order in which info commands lists the commands.
  EXPECT_EQ(t.ok("lsort [info commands f*get]"), "fboxget fgridget fmapget fplotget");
  EXPECT_EQ(t.ok("package present Korvantcl"), "4.1");
  // RTLD_NOLOAD only returns a handle because Interp t has already loaded the module; it loads no
  // second copy.
  void* h = dlopen(KX_TCLMODULE, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(h, nullptr);
  auto swapalong = reinterpret_cast<void (*)(void*)>(dlsym(h, "swapalong"));
  auto plot_code = reinterpret_cast<void (*)(char, char, int*, int)>(dlsym(h, "plot_code"));
  auto check360 = reinterpret_cast<void (*)(Tcl_Interp*, double, double, double, double, double, double, double,
                                            double, int, int)>(dlsym(h, "check360"));
  ASSERT_TRUE(swapalong && plot_code && check360);
  // The module's symbol table is checked directly: the helpers above resolve by their plain C
  // names, while the mangled name does not.
  EXPECT_EQ(dlsym(h, "_ZN2kx4tcl10view_okERKNS0_4ViewE"), nullptr);  // the C++ core stays hidden
  unsigned char w[4] = {0x3B, 0x9A, 0xCA, 0x01};
  // The test checks the end bytes: after the call the first and last bytes have traded places.
  swapalong(w);
  EXPECT_EQ(w[0], 0x01);
  EXPECT_EQ(w[3], 0x3B);
  // pen starts at -1, so the check below shows that the call wrote it.
  int pen = -1;
  plot_code('B', '2', &pen, 4);
  EXPECT_EQ(pen, 4);
  // The result is seeded with "x": the expected text below shows that check360 appends to the
  // result rather than replacing it.
  Tcl_SetResult(t.ip, const_cast<char*>("x"), TCL_STATIC);
  // The two longitudes lie on either side of the ±180 seam; the expected text closes one polyline
  // at 360.10 and opens the next at -0.10.
  check360(t.ip, 0, -179.9, 0, 179.9, 10, -10, -180, 180, 360, 20);
  EXPECT_EQ(std::string(Tcl_GetStringResult(t.ip)), "x{  360.10    10.00}} {{   -0.10    10.00} ");
  // Balances the reference taken by dlopen, leaving the module loaded for the interpreter.
  dlclose(h);
}

TEST(Module, ArgumentCountsAndConversions) {
  Interp t;
  EXPECT_EQ(t.err("fgridget"), "bad call: fgridget gridpathfile");
  EXPECT_EQ(t.err("fgridget a b"), "bad call: fgridget gridpathfile");
  EXPECT_EQ(t.err("fmapget a 1 2 3 4 5 6 7"),
            "Wrong Number of Arguments fmapget file, resfactor, top, bot, left, right, width, height, flag");
  EXPECT_EQ(t.err("fboxget a b"), "fboxget database INVPATH <offset to calc box for>");
  EXPECT_EQ(t.err("fplotget a b c"),
            "Wrong # of Args!\nFplotget <Invpath> <database> <mgn-offset> <code index> <top> <bot> <left> <right> "
            "<width> <height>");
  // Only the channel name is bad here, so the lookup error is reported before any number is read.
  EXPECT_EQ(t.err("fmapget nochan 1 1 0 0 1 1 1 0"), "can not find channel named \"nochan\"");
  EXPECT_EQ(t.err("fmapget stdin x 1 0 0 1 1 1 0"), "expected integer but got \"x\"");
  EXPECT_EQ(t.err("fmapget stdin 1 1 0 0 y 1 1 0"), "expected floating-point number but got \"y\"");
  EXPECT_EQ(t.err("fmapget stdin 1 1 0 0 nan 1 1 0"), "floating point value is Not a Number");
  // stdout exists but is write-only, so the check on the reading mode fires.
  EXPECT_EQ(t.err("fmapget stdout 1 1 0 0 1 1 1 0"), "\"stdout\" wasn't opened for reading");
  EXPECT_EQ(t.err("fmapget stdin 0 1 0 0 1 1 1 0"), "fmapget resfactor must be 1 or more");
  // inf converts as a double, so the rejection comes from the view check and not from conversion.
  EXPECT_EQ(t.err("fmapget stdin 1 inf 0 0 1 1 1 0"),
            "Bad view: top must differ from bot and left from right, all finite");
  // fplotget reports its own message for a bad offset, while fboxget evaluates its offset as an
  // expression.
  EXPECT_EQ(t.err("fplotget /nowhere trkvyx 1+ 0 1 0 0 1 1 1"), "An error occurred in receiving the offset number");
  EXPECT_EQ(t.err("fplotget /nowhere trkvyx 1 x 1 0 0 1 1 1"), "An error occurred for getting code index");
  EXPECT_EQ(t.err("fplotget /nowhere trkvyx 1 0 1 0 0 1 1 y"), "expected integer but got \"y\"");
  // Every argument converts here, so the failure comes from opening the inventory under /nowhere.
  EXPECT_EQ(t.err("fplotget /nowhere trkvyx 1 0 1 0 0 1 1 1"), "An error occurred opening the inventory file");
  EXPECT_EQ(t.err("fboxget trkvyx /nowhere 1"), "Inventory File Open Failed!");
}

TEST(Module, BoxesThroughTcl) {
  Interp t;
  kxfix::TempDir d;
  kxfix::Survey24 s;
  s.qrsc = "Q1";
  s.survey_id = "S1";
  s.top = 46;
  s.bot = 45;
  s.left = -70;
  s.right = -68;
  kxfix::Inventory24Spec spec;
  spec.surveys = {s};
  const auto w = kxfix::write_inventory24(d / "trkvyx.inv", spec);
  // A second database with the same contents means the error on the last line comes from the
  // database name, not from a missing file.
  kxfix::write_file(d / "xyzvyx.inv", kxfix::read_file(d / "trkvyx.inv"));
  t.set("dir", d.path());
  // R is the record pointer of the only survey written.
  t.set("R", std::to_string(w.pointer[0]));
  EXPECT_EQ(t.ok("fboxget trkvyx $dir $R"), "  46.000   45.000  -70.000  -68.000");
  // The offset is evaluated as an expression, so {$R - 1 + 1} finds the same box.
  EXPECT_EQ(t.ok("fboxget trkvyx $dir {$R - 1 + 1}"), "  46.000   45.000  -70.000  -68.000");
  EXPECT_EQ(t.err("fboxget trkvyx $dir 0"), "Inventory File Read Failed!");
  EXPECT_EQ(t.err("fboxget trkvyx $dir -5"), "Inventory File Read Failed!");
  EXPECT_EQ(t.err("fboxget trkvyx $dir 100000"), "Inventory File Read Failed!");
  // The expression parser's own error passes through as the result.
  EXPECT_EQ(t.err("fboxget trkvyx $dir {1 +}").substr(0, 15), "missing operand");
  EXPECT_EQ(t.err("fboxget xyzvyx $dir $R"), "Unknown Inventory database: xyzvyx");
}

TEST(Module, WalkIsSharedByInterpreters) {
  kxfix::TempDir d;
  using kxfix::b00_point;
  kxfix::B00Segment s{{b00_point(0, 0, 0), b00_point(1, 1, 1), b00_point(2, 2, 0), b00_point(3, 3, 1)}};
  kxfix::write_b00(d / "c.b00", {s});
  Interp a, b;
  // Each interpreter opens its own channel on the same file.
  a.set("p", d / "c.b00");
  b.set("p", d / "c.b00");
  a.ok("set f [open $p]");
  b.ok("set f [open $p]");
  const std::string first = a.ok("fmapget $f 1 10 -10 -10 10 200 200 0");
  // The view is 20 units across 200 pixels, 10 pixels per unit with y growing downward: point
  // (1,1) lands at 110, 90; the pen-0 third point starts the next polyline.
  EXPECT_EQ(first, "{{  100.00   100.00} {  110.00    90.00} }");
  // Flag 1 in interpreter b continues from where a's first call stopped, so the walk state is held
  // in the module, not per interpreter or channel.
  EXPECT_EQ(b.ok("fmapget $f 1 10 -10 -10 10 200 200 1"), "{{  120.00    80.00} {  130.00    70.00} }");
  // The walk is already exhausted by b, so a's continuation returns the empty string.
  EXPECT_EQ(a.ok("fmapget $f 1 10 -10 -10 10 200 200 1"), "");
  a.ok("close $f");
  b.ok("close $f");
}

// Random code sequences and random segments: every result is a strict list
// of polylines of points of two doubles.
TEST(Module, EveryResultIsAListOfPolylines) {
  Interp t;
  kxfix::TempDir d;
  std::mt19937 rng(20240611);
  t.set("dir", d.path());
  // rng() % 9 picks one of these nine characters, and each segment repeats it six times.
  const char codes[] = "1231239x0";
  int tracks = 0;  // results that are not empty: the checks below must see some
  for (int round = 0; round < 100; ++round) {
    kxfix::Inventory24Spec spec;
    for (int k = 0; k < 100; ++k) {
      kxfix::Survey24 s;
      s.qrsc = "Q" + std::to_string(1000 + k);
      s.survey_id = "S1";
      s.top = 20;
      s.bot = -20;
      // left 170 and right -170 make each survey box cross the ±180 seam.
      s.left = 170;
      s.right = -170;
      const int n = 1 + static_cast<int>(rng() % 12);
      for (int i = 0; i < n; ++i) {
        kxfix::Seg24 g;
        g.code.assign(6, codes[rng() % 9]);
        g.lat = static_cast<std::int32_t>(rng() % 400000) - 200000;
        g.lon = static_cast<std::int32_t>(rng() % 400000) + (rng() % 2 ? 1600000 : -1800000);
        s.segments.push_back(g);
      }
      spec.surveys.push_back(s);
    }
    const auto w = kxfix::write_inventory24(d / "trkvyx.inv", spec);
    for (std::int32_t R : w.pointer) {
      t.set("R", std::to_string(R));
      const std::string r = t.ok("set r [fplotget $dir trkvyx $R 0 30 -30 -180 180 360 60]");
      // An empty result passes as no track; any other result must be a strict list of polylines.
      ASSERT_EQ(t.ok("expr {$r eq {} || [polylines_ok $r]}"), "1") << r;
      tracks += !r.empty();
    }
  }
  EXPECT_GT(tracks, 0);
  int coast_lines = 0;
  using kxfix::b00_point;
  for (int round = 0; round < 200; ++round) {
    std::vector<kxfix::B00Segment> segs;
    for (int k = 0; k < 3; ++k) {
      kxfix::B00Segment s;
      const int n = 1 + static_cast<int>(rng() % 40);
      for (int i = 0; i < n; ++i) {
        // Pens other than 0, 1 and 2 are also drawn; the first point of each segment always gets
        // pen 0.
        const int pens[] = {0, 1, 2, 13, 30030, 5};
        // Coordinates run from -20 to 19.9, so some points fall outside the -10..10 view.
        s.points.push_back(b00_point(static_cast<double>(rng() % 400) / 10 - 20,
                                     static_cast<double>(rng() % 400) / 10 - 20, i == 0 ? 0 : pens[rng() % 6]));
      }
      segs.push_back(s);
    }
    kxfix::write_b00(d / "c.b00", segs);
    t.set("p", d / "c.b00");
    // A resfactor from 1 to 13, drawn anew each round.
    const std::string res = std::to_string(1 + rng() % 13);
    t.ok("set f [open $p]; set all {}; set r [fmapget $f " + res + " 10 -10 -10 10 200 200 0]");
    int lines = 0;
    while (t.ok("set r") != "") {
      // One polyline per call: a list holding one list of points.
      ASSERT_EQ(t.ok("expr {[llength $r] == 1 && [polylines_ok $r]}"), "1") << t.ok("set r");
      // Caps a walk that never ends at 200 calls so the test fails instead of hanging.
      ASSERT_LT(++lines, 200);
      t.ok("set r [fmapget $f " + res + " 10 -10 -10 10 200 200 1]");
    }
    coast_lines += lines;
    t.ok("close $f");
  }
  EXPECT_GT(coast_lines, 0);
}

}  // namespace

int main(int argc, char** argv) {
  // Called before any interpreter is created so that Tcl_Init in each Interp can locate Tcl's
  // script library.
  Tcl_FindExecutable(argv[0]);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
