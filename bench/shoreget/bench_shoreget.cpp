// kx_shoreget's extraction (dfA00) over a generated coastline file of 5
// million points, with a world polygon and a 1-degree polygon. The world
// extraction writes every point as text, so like the downloads it is set
// against reading the file plus writing as many bytes as it wrote; the
// 1-degree one writes a single segment and is set against the read alone.
#include <string>
#include <vector>

#include "bench_coast.hpp"
#include "bench_jobs.hpp"

int main(int argc, char** argv) {
  const std::string dir = kxbench::data_dir(argc, argv, "shoreget");
  kxbench::ensure_data(dir, [&] { kxbench::write_bench_coastline("bench.b00"); });
  const std::vector<std::string> world = {"6", "-89", "-179", "-89", "0", "-89", "179",
                                          "89", "179", "89", "0", "89", "-179"};
  // Around the first segment.
  const std::vector<std::string> one = {"4", "-79.8", "-179.5", "-79.8", "-178.5", "-78.8", "-178.5", "-78.8", "-179.5"};
  for (const auto* poly : {&world, &one}) {
    kxbench::Job j;
    const bool w = poly == &world;
    j.name = w ? "kx_shoreget world" : "kx_shoreget 1 degree";
    j.input = kxbench::coast_input();
    j.dir = dir;
    j.ours = {"kx_shoreget", "./", "bench.b00", "1", "./", "out.a00", "dfA00"};
    j.ours.insert(j.ours.end(), poly->begin(), poly->end());
    j.outputs = {"out.a00"};
    j.ref_kind = w ? "readwrite" : "read";
    j.ref = {"bench.b00"};
    j.note = w ? "every point written as VCT00 text; reference: cat of the coastline file plus writing as many "
                 "bytes as the output"
               : "one segment written; reference: cat of the coastline file";
    if (w) j.per = "bytes";
    kxbench::print_job(j);
  }
  return 0;
}
