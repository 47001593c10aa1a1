// kx_regrid's re-format of an N x N 2-byte GRD98 grid (N from
// KX_BENCH_GRID_N, default 15001) to ASCII Raster and to XYZ text against
// gdal_translate's AAIGrid and XYZ outputs of the same grid (read through an
// EHdr sidecar); a grid design over 4 x 4 and 2 x 2 one-degree tiles of 3"
// cells on two volumes (no reference: time per cell); and the lister's
// summary pass over the designed grid. Small inputs: a 201 x 201 grid,
// designs over 2 x 2 and 1 x 1 tiles.
#include <string>
#include <vector>

#include "bench_grid.hpp"
#include "bench_jobs.hpp"

int main(int argc, char** argv) {
  const int n = kxbench::grid_side();
  const std::string ns = std::to_string(n);
  const double cells = static_cast<double>(n) * n;
  if (n > 1) {
    const std::string dir = kxbench::data_dir(argc, argv, "grid" + ns);
    kxbench::ensure_data(dir, [&] { kxbench::make_grid(n); });
    struct Case {
      const char* format;
      const char* gdal_format;
      const char* out;
      const char* what;
    } cases[] = {{"dfARD", "AAIGrid", "out.asc", "ASCII raster"}, {"dfXRD", "XYZ", "out.xyz", "XYZ"}};
    for (const Case& c : cases) {
      kxbench::Job j;
      j.name = std::string("kx_regrid to ") + c.what;
      j.input = ns + " x " + ns + " 2-byte cells";
      j.dir = dir;
      j.ours = kxbench::regrid_reformat_args(c.out, n, c.format);
      j.outputs = {c.out};
      j.ref_kind = "command";
      const std::string gdal_out = std::string("gdal.") + c.out;
      j.ref = {"gdal_translate", "-q", "-of", c.gdal_format, "grid.g98", gdal_out};
      j.ref_outputs = {gdal_out};
      j.ref_extras = {gdal_out + ".aux.xml", "gdal.prj"};
      j.note = std::string("reference: gdal_translate -of ") + c.gdal_format;
      j.per = "cells=" + std::to_string(static_cast<long long>(cells));
      kxbench::print_job(j);
    }
  }
  for (int blocks : {kxbench::sized(4, 2), kxbench::sized(2, 1)}) {
    const std::string dir = kxbench::data_dir(argc, argv, "design" + std::to_string(blocks));
    kxbench::ensure_data(dir, [&] { kxbench::make_design(blocks); });
    const int m = blocks * 1200 + 1;
    const std::string ms = std::to_string(m);
    kxbench::Job j;
    j.name = "kx_regrid design " + std::to_string(blocks * blocks) + " tiles";
    j.input = ms + " x " + ms + " cells of 3\"";
    j.dir = dir;
    j.ours = kxbench::regrid_design_args("area.g98", blocks, "boBIGENDIAN");
    j.outputs = {"area.g98"};
    j.note = "GRD98 from tiles on two volumes; no reference";
    j.per = "cells=" + std::to_string(static_cast<long long>(m) * m);
    kxbench::print_job(j);
    if (blocks != kxbench::sized(4, 2)) continue;
    // The lister reads the grid the design wrote: a design run first.
    kxfix::write_file("answers", "area.g98\n1\n0\n");
    j = {};
    j.name = "korvan-rastercat summary";
    j.input = ms + " x " + ms + " cells";
    j.dir = dir;
    j.ours = kxbench::regrid_design_args("area.g98", blocks, "boBIGENDIAN");
    j.ours.front() = "_";
    j.ours.insert(j.ours.begin(),
                  {"bash", "-c", "\"$KX_BIN/kx_regrid\" \"$@\" >/dev/null && exec \"$KX_BIN/korvan-rastercat\" <answers"});
    j.ref_kind = "";
    j.note = "design plus the lister's pass over the grid; no reference";
    kxbench::print_job(j);
  }
  return 0;
}
