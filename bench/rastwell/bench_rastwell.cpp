// The grid translator against the command-line one on the same work: the
// N x N grid of the grid benchmark (N from KX_BENCH_GRID_N, default 15001)
// to ASCII Raster and to XYZ; the 4 x 4-tile design; and, on a 4801 x 4801
// grid, the main window's path (offscreen, event loop pumped per row)
// against the core's.
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_grid.hpp"
#include "bench_jobs.hpp"

using kxbench::regrid_reformat_args;

int main(int argc, char** argv) {
  int n = 15001;
  if (const char* e = std::getenv("KX_BENCH_GRID_N")) n = std::atoi(e);
  const std::string ns = std::to_string(n);
  const double cells = static_cast<double>(n) * n;
  {
    const std::string dir = kxbench::data_dir(argc, argv, ("grid" + ns).c_str());
    kxbench::ensure_data(dir, [&] { kxbench::make_grid(dir, n); });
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
      j.ours = {"rastwell-bench-run", "reformat", dir + "grid.g98", dir + c.out, c.format};
      j.outputs = {dir + c.out};
      j.ref_kind = "command";
      j.ref = regrid_reformat_args(dir, std::string("ref.") + c.out, n, c.tool_format);
      j.ref_outputs = {dir + "ref." + c.out};
      j.note = std::string("reference: kx_regrid ") + c.tool_format + " on the same grid";
      j.per = "cells=" + std::to_string(static_cast<long long>(cells));
      kxbench::print_job(j);
    }
  }
  {
    const std::string root = kxbench::data_dir(argc, argv, "design4");
    kxbench::ensure_data(root, [&] { kxbench::make_design(root, 4); });
    const std::string ms = std::to_string(4 * 1200 + 1);
    kxbench::Job j;
    j.name = "Rastwell design 16 tiles";
    j.input = ms + " x " + ms + " cells of 3\"";
    j.ours = {"rastwell-bench-run", "design", root, root + "rw.g98", "4"};
    j.outputs = {root + "rw.g98"};
    j.ref_kind = "command";
    j.ref = {"kx_regrid", "littleEndian", "", "template", root, "ref.g98", root + "inv/", root + "nomount/",
             root + "cfg/", "1", "30", "0", "3", ms, "-80", "0", "3", ms, "-1", "1", "-32768", "2", "0", "dfGRD",
             "boLITTLEENDIAN", "hsGRDQRSC", "ecKEEP", ",", "deALL", "grddb1"};
    j.ref_outputs = {root + "ref.g98"};
    j.note = "reference: kx_regrid's design of the same tiles";
    j.per = "cells=" + std::to_string(4801LL * 4801LL);
    kxbench::print_job(j);
  }
  {
    const std::string dir = kxbench::data_dir(argc, argv, "grid4801");
    kxbench::ensure_data(dir, [&] { kxbench::make_grid(dir, 4801); });
    kxbench::Job j;
    j.name = "Rastwell window path";
    j.input = "4801 x 4801 2-byte cells";
    j.ours = {"rastwell-bench-run", "reformat", dir + "grid.g98", dir + "win.asc", "15", "--window"};
    j.outputs = {dir + "win.asc"};
    j.ref_kind = "command";
    j.ref = {"rastwell-bench-run", "reformat", dir + "grid.g98", dir + "core.asc", "15"};
    j.ref_outputs = {dir + "core.asc"};
    j.note = "reference: the same re-format through the core alone";
    j.per = "cells=" + std::to_string(4801LL * 4801LL);
    kxbench::print_job(j);
  }
  return 0;
}
