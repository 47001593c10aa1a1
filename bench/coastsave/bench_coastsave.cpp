// Strandel's save (the core, no Qt) over the benchmarks' coastline file of 5
// million points, against kx_shoreget on the same rectangle timed in the
// same run: the whole world as VCT00 (every point written, the same writer,
// an integer rectangle test in place of the polygon test) and a 2-degree
// rectangle as ungenerate at Medium resolution (start-up and the index walk).
//
//   bench_coastsave DATA_DIR       writes the input once, prints the jobs
//   bench_coastsave --save COAST F D TOP BOTTOM LEFT RIGHT OUT
//                                  one save of the view (degrees; a right
//                                  edge past 180 makes a 0..360 view);
//                                  exits 1 with the message on failure
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_coast.hpp"
#include "bench_jobs.hpp"
#include "coasttool/core/coastsave.hpp"

namespace {

bool Number(const char* s, double& v) {
  const char* end = s + std::strlen(s);
  const auto r = std::from_chars(s, end, v);
  return r.ec == std::errc() && r.ptr == end && std::isfinite(v) && std::fabs(v) <= 720;
}

std::int32_t Micro(double deg) { return static_cast<std::int32_t>(std::llround(deg * 1e6)); }

int SaveOnce(int argc, char** argv) {
  if (argc != 10) {
    std::fprintf(stderr, "usage: bench_coastsave --save COAST F D TOP BOTTOM LEFT RIGHT OUT\n");
    return 2;
  }
  double f = 0, d = 0, top = 0, bottom = 0, left = 0, right = 0;
  if (!Number(argv[3], f) || !Number(argv[4], d) || !Number(argv[5], top) || !Number(argv[6], bottom) ||
      !Number(argv[7], left) || !Number(argv[8], right)) {
    std::fprintf(stderr, "bench_coastsave: bad number among the arguments\n");
    return 2;
  }
  kg::SaveCoastRequest rq;
  rq.MapCoastFile = argv[2];
  rq.format = static_cast<std::uint8_t>(f);
  rq.MapCoastDivisor = static_cast<int>(d);
  rq.ViewBox = kg::TLatLonLimits{4, Micro(top), Micro(bottom), Micro(left), Micro(right),
                                 static_cast<std::uint8_t>(right > 180 ? 1 : 0)};
  rq.name = argv[9];
  const kg::SaveCoastResult r = kg::SaveCoast(rq);
  if (!r.ok) {
    std::fprintf(stderr, "save_coast %s\n", r.message.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--save") == 0) return SaveOnce(argc, argv);
  const std::string dir = kxbench::data_dir(argc, argv, "coastsave");
  kxbench::ensure_data(dir, [&] { kxbench::write_bench_coastline("bench.b00"); });

  kxbench::Job world;
  world.name = "Strandel save world";
  world.input = kxbench::coast_input();
  world.dir = dir;
  world.ours = {"bench_coastsave", "--save", "bench.b00", "14", "1", "89", "-89", "-179", "179", "out.a00"};
  world.outputs = {"out.a00"};
  world.ref_kind = "command";
  // kx_shoreget's six-vertex world polygon of bench/shoreget.
  world.ref = {"kx_shoreget", "./", "bench.b00", "1", "./", "ref.a00", "dfA00", "6", "-89", "-179", "-89", "0",
               "-89", "179", "89", "179", "89", "0", "89", "-179"};
  world.ref_outputs = {"ref.a00"};
  world.note = "every point as VCT00; reference: kx_shoreget on the world polygon";
  world.per = "bytes";
  kxbench::print_job(world);

  // Around the first segment (-80..-79 S near -179 W).
  kxbench::Job small;
  small.name = "Strandel save 2 degrees";
  small.input = kxbench::coast_input();
  small.dir = dir;
  small.ours = {"bench_coastsave", "--save", "bench.b00", "15", "5", "-78.5", "-80.5", "-179.5", "-177.5", "out.gen"};
  small.outputs = {"out.gen"};
  small.ref_kind = "command";
  small.ref = {"kx_shoreget", "./", "bench.b00", "5", "./", "ref.gen", "dfGEN", "4", "-78.5", "-179.5", "-78.5",
               "-177.5", "-80.5", "-177.5", "-80.5", "-179.5"};
  small.ref_outputs = {"ref.gen"};
  small.note = "one segment as ungenerate at Medium; reference: kx_shoreget on the same rectangle";
  kxbench::print_job(small);
  return 0;
}
