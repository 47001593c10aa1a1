// The Tcl extension from tclsh: a world-view fmapget walk of a generated
// coastline file of 5 million points at resfactor 1 and 13, and an fplotget
// of a 100,000-record track against a sequential read of its file (small
// inputs: 50,000 points, 1,000 records). A walk is a Tcl loop of one
// command call per polyline, which nothing plain does alike, so the walks
// show their time per point of the file and no ratio. tclsh runs in the
// inputs' directory and the script names the files relative to it.
#include <cmath>
#include <string>

#include "bench_coast.hpp"
#include "bench_jobs.hpp"
#include "fixtures.hpp"
#include "inventory_writer.hpp"

int main(int argc, char** argv) {
  const std::string dir = kxbench::data_dir(argc, argv, "tclext");
  const int records = kxbench::sized(100000, 1000);
  kxbench::ensure_data(dir, [&] {
    kxbench::write_bench_coastline("bench.b00");
    kxfix::Survey24 s;
    s.qrsc = "Q0000001";
    s.survey_id = "S1";
    s.top = 60, s.bot = -60, s.left = -170, s.right = 170;
    s.segments.resize(static_cast<std::size_t>(records));
    for (int i = 0; i < records; ++i) {
      auto& g = s.segments[static_cast<std::size_t>(i)];
      g.code = i % 500 == 0 ? "111111" : (i % 500 == 499 ? "333333" : "222222");
      g.lat = static_cast<std::int32_t>(std::lround(500000 * std::sin(i * 0.001)));
      g.lon = static_cast<std::int32_t>(-1700000 + 34 * i);
    }
    kxfix::Inventory24Spec spec;
    spec.surveys = {s};
    const auto w = kxfix::write_inventory24("trkvyx.inv", spec);
    kxfix::write_file("bench.tcl",
                      "load {" KX_TCLMODULE "}\n"
                      "proc walk {res} {\n"
                      "  set f [open bench.b00 rb]\n"
                      "  set n 0\n"
                      "  set r [fmapget $f $res 90 -90 -180 180 3600 1800 0]\n"
                      "  while {$r ne \"\"} {incr n; set r [fmapget $f $res 90 -90 -180 180 3600 1800 1]}\n"
                      "  close $f\n"
                      "  return $n\n"
                      "}\n"
                      "switch [lindex $argv 0] {\n"
                      "  walk {puts \"[walk [lindex $argv 1]] polylines\"}\n"
                      "  plot {puts \"[string length [fplotget . trkvyx " + std::to_string(w.pointer[0]) +
                          " 0 90 -90 -180 180 3600 1800]] characters\"}\n"
                      "}\n");
  });
  const std::string points = std::to_string(std::int64_t{kxbench::coast_segments()} * 1000);
  for (const char* res : {"1", "13"}) {
    kxbench::Job j;
    j.name = std::string("tcl fmapget res ") + res;
    j.input = kxbench::coast_input();
    j.dir = dir;
    j.ours = {"tclsh8.6", "bench.tcl", "walk", res};
    j.ref_kind = "";
    j.note = "world view walk in tclsh (start-up included); no reference";
    j.per = "points=" + points;
    kxbench::print_job(j);
  }
  kxbench::Job j;
  j.name = "tcl fplotget";
  j.input = kxbench::thousands(records) + " track segments";
  j.dir = dir;
  j.ours = {"tclsh8.6", "bench.tcl", "plot"};
  j.ref_kind = "read";
  j.ref = {"trkvyx.inv"};
  j.note = "one survey's track in tclsh (start-up included); reference: cat of the inventory";
  kxbench::print_job(j);
  return 0;
}
