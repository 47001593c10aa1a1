// The grid translator against the command-line one on the same work: the
// N x N grid of the grid benchmark (N from KX_BENCH_GRID_N, default 15001)
// to ASCII Raster and to XYZ; the 4 x 4-tile design; and, on a 4801 x 4801
// grid, the main window's path (offscreen, event loop pumped per row)
// against the core's. Small inputs: 201 x 201 grids, a 2 x 2-tile design.
#include <string>
#include <vector>

#include "bench_grid.hpp"
#include "bench_jobs.hpp"

int main(int argc, char** argv) {
  const int n = kxbench::grid_side();
  const std::string ns = std::to_string(n);
  const double cells = static_cast<double>(n) * n;
  {
    const std::string dir = kxbench::data_dir(argc, argv, "grid" + ns);
    kxbench::ensure_data(dir, [&] { kxbench::make_grid(n); });
    struct Case {
      const char* format;
      const char* tool_format;
      const char* out;
      const char* what;
    } cases[] = {{"15", "dfARD", "rw.asc", "ASCII raster"}, {"16", "dfXRD", "rw.xyz", "XYZ"}};
    for (const Case& c : cases) {
      kxbench::Job j;
      j.name = std::string("Rastwell to ") + c.what;
      j.input = ns + " x " + ns + " 2-byte cells";
      j.dir = dir;
      j.ours = {"rastwell-bench-run", "reformat", "grid.g98", c.out, c.format};
      j.outputs = {c.out};
      j.ref_kind = "command";
      j.ref = kxbench::regrid_reformat_args(std::string("ref.") + c.out, n, c.tool_format);
      j.ref_outputs = {std::string("ref.") + c.out};
      j.note = std::string("reference: kx_regrid ") + c.tool_format + " on the same grid";
      j.per = "cells=" + std::to_string(static_cast<long long>(cells));
      kxbench::print_job(j);
    }
  }
  {
    const int blocks = kxbench::sized(4, 2);
    const std::string dir = kxbench::data_dir(argc, argv, "design" + std::to_string(blocks));
    kxbench::ensure_data(dir, [&] { kxbench::make_design(blocks); });
    const long long m = blocks * 1200 + 1;
    kxbench::Job j;
    j.name = "Rastwell design " + std::to_string(blocks * blocks) + " tiles";
    j.input = std::to_string(m) + " x " + std::to_string(m) + " cells of 3\"";
    j.dir = dir;
    j.ours = {"rastwell-bench-run", "design", "./", "rw.g98", std::to_string(blocks)};
    j.outputs = {"rw.g98"};
    j.ref_kind = "command";
    j.ref = kxbench::regrid_design_args("ref.g98", blocks, "boLITTLEENDIAN");
    j.ref_outputs = {"ref.g98"};
    j.note = "reference: kx_regrid's design of the same tiles";
    j.per = "cells=" + std::to_string(m * m);
    kxbench::print_job(j);
  }
  {
    const int side = kxbench::sized(4801, 201);
    const std::string ss = std::to_string(side);
    const std::string dir = kxbench::data_dir(argc, argv, "grid" + ss);
    kxbench::ensure_data(dir, [&] { kxbench::make_grid(side); });
    kxbench::Job j;
    j.name = "Rastwell window path";
    j.input = ss + " x " + ss + " 2-byte cells";
    j.dir = dir;
    j.ours = {"rastwell-bench-run", "reformat", "grid.g98", "win.asc", "15", "--window"};
    j.outputs = {"win.asc"};
    j.ref_kind = "command";
    j.ref = {"rastwell-bench-run", "reformat", "grid.g98", "core.asc", "15"};
    j.ref_outputs = {"core.asc"};
    j.note = "reference: the same re-format through the core alone";
    j.per = "cells=" + std::to_string(static_cast<long long>(side) * side);
    kxbench::print_job(j);
  }
  return 0;
}
