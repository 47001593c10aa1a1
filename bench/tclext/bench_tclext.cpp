// Times the Tcl extension from a Tcl interpreter: a world-view fmapget walk
// of a generated coastline file of 5 million points at resfactor 1 and 13,
// and an fplotget of a 100,000-record track, each against a plain read of
// the same file in the same run.
#include <tcl.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_coast.hpp"
#include "bench_timing.hpp"
#include "coast_b00.hpp"
#include "fixtures.hpp"
#include "inventory_writer.hpp"

namespace {

double timed(Tcl_Interp* ip, const std::string& script, std::string& result) {
  auto t0 = std::chrono::steady_clock::now();
  const int code = Tcl_Eval(ip, script.c_str());
  const double s = kxbench::seconds_since(t0);
  result = Tcl_GetStringResult(ip);
  if (code != TCL_OK) std::printf("failed: %s\n", result.c_str());
  return s;
}

}  // namespace

int main(int, char** argv) {
  Tcl_FindExecutable(argv[0]);
  Tcl_Interp* ip = Tcl_CreateInterp();
  if (Tcl_Eval(ip, "load {" KX_TCLMODULE "}") != TCL_OK) {
    std::printf("load failed: %s\n", Tcl_GetStringResult(ip));
    return 1;
  }
  kxfix::TempDir t("bench-tclext");
  kxbench::write_bench_coastline(t / "bench.b00");

  kxfix::Survey24 s;
  s.qrsc = "Q0000001";
  s.survey_id = "S1";
  s.top = 60, s.bot = -60, s.left = -170, s.right = 170;
  s.segments.resize(100000);
  for (int i = 0; i < 100000; ++i) {
    auto& g = s.segments[static_cast<std::size_t>(i)];
    g.code = i % 500 == 0 ? "111111" : (i % 500 == 499 ? "333333" : "222222");
    g.lat = static_cast<std::int32_t>(std::lround(500000 * std::sin(i * 0.001)));
    g.lon = static_cast<std::int32_t>(-1700000 + 34 * i);
  }
  kxfix::Inventory24Spec spec;
  spec.surveys = {s};
  const auto w = kxfix::write_inventory24(t / "trkvyx.inv", spec);

  Tcl_SetVar(ip, "p", (t / "bench.b00").c_str(), 0);
  Tcl_SetVar(ip, "dir", t.path().c_str(), 0);
  Tcl_SetVar(ip, "R", std::to_string(w.pointer[0]).c_str(), 0);
  Tcl_Eval(ip, R"(proc walk {res} {
    set f [open $::p rb]
    set n 0
    set r [fmapget $f $res 90 -90 -180 180 3600 1800 0]
    while {$r ne ""} {incr n; set r [fmapget $f $res 90 -90 -180 180 3600 1800 1]}
    close $f
    return $n
  })");

  std::string r1, r13, rp;
  const double read_c = kxbench::plain_read(t / "bench.b00", 10);
  const double w1 = timed(ip, "walk 1", r1);
  const double w13 = timed(ip, "walk 13", r13);
  const double read_c2 = kxbench::plain_read(t / "bench.b00", 10);
  const double read_i = kxbench::plain_read(t / "trkvyx.inv", 24);
  const double pl = timed(ip, "string length [fplotget $dir trkvyx $R 0 90 -90 -180 180 3600 1800]", rp);
  const double read_i2 = kxbench::plain_read(t / "trkvyx.inv", 24);
  const double base_c = std::min(read_c, read_c2), base_i = std::min(read_i, read_i2);
  std::printf("tclext: coastline 5e6 points, plain read %.3f s\n", base_c);
  std::printf("  fmapget world, resfactor 1:  %.3f s, %s polylines, %.1f x plain read\n", w1, r1.c_str(),
              w1 / base_c);
  std::printf("  fmapget world, resfactor 13: %.3f s, %s polylines, %.1f x plain read\n", w13, r13.c_str(),
              w13 / base_c);
  std::printf("tclext: track of 1e5 records, plain read %.4f s\n", base_i);
  std::printf("  fplotget: %.4f s, %s characters, %.1f x plain read\n", pl, rp.c_str(), pl / base_i);
  Tcl_DeleteInterp(ip);
  return 0;
}
