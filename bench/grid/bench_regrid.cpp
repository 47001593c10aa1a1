// kx_regrid's re-format of an N x N 2-byte GRD98 grid (N from
// KX_BENCH_GRID_N, default 15001) to ASCII Raster and to XYZ text against
// gdal_translate's AAIGrid and XYZ outputs of the same grid (read through an
// EHdr sidecar); a grid design over 4 x 4 and 2 x 2 one-degree tiles of 3"
// cells on two volumes (no reference: time per cell); and the lister's
// summary pass over the designed grid.
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_grid.hpp"
#include "bench_jobs.hpp"

using kxbench::make_design;
using kxbench::make_grid;
using kxbench::regrid_reformat_args;

int main(int argc, char** argv) {
  int n = 15001;
  if (const char* e = std::getenv("KX_BENCH_GRID_N")) n = std::atoi(e);
  const std::string ns = std::to_string(n);
  const double cells = static_cast<double>(n) * n;
  if (n > 1) {
    const std::string dir = kxbench::data_dir(argc, argv, ("grid" + ns).c_str());
    kxbench::ensure_data(dir, [&] { make_grid(dir, n); });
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
      j.ours = regrid_reformat_args(dir, c.out, n, c.format);
      j.outputs = {dir + c.out};
      j.ref_kind = "command";
      j.ref = {"gdal_translate", "-q", "-of", c.gdal_format, dir + "grid.g98", dir + "gdal." + c.out};
      j.ref_outputs = {dir + "gdal." + c.out, dir + "gdal." + c.out + ".aux.xml", dir + "gdal.prj"};
      j.note = std::string("reference: gdal_translate -of ") + c.gdal_format;
      j.per = "cells=" + std::to_string(static_cast<long long>(cells));
      kxbench::print_job(j);
    }
  }
  for (int blocks : {4, 2}) {
    const std::string root = kxbench::data_dir(argc, argv, ("design" + std::to_string(blocks)).c_str());
    kxbench::ensure_data(root, [&] { make_design(root, blocks); });
    const int m = blocks * 1200 + 1;
    const std::string ms = std::to_string(m);
    kxbench::Job j;
    j.name = "kx_regrid design " + std::to_string(blocks * blocks) + " tiles";
    j.input = ms + " x " + ms + " cells of 3\"";
    j.ours = {"kx_regrid", "littleEndian", "", "template", root, "area.g98", root + "inv/", root + "nomount/",
              root + "cfg/", "1", "30", "0", "3", ms, "-80", "0", "3", ms, "-1", "1", "-32768", "2", "0", "dfGRD",
              "boBIGENDIAN", "hsGRDQRSC", "ecKEEP", ",", "deALL", "grddb1"};
    j.outputs = {root + "area.g98"};
    j.note = "GRD98 from tiles on two volumes; no reference";
    j.per = "cells=" + std::to_string(static_cast<long long>(m) * m);
    kxbench::print_job(j);
    if (blocks != 4) continue;
    // The lister reads the grid the design wrote: a design run first.
    kxfix::write_file(root + "answers", root + "area.g98\n1\n0\n");
    j = {};
    j.name = "korvan-rastercat summary";
    j.input = ms + " x " + ms + " cells";
    j.ours = {"bash", "-c", "\"$KX_BIN/kx_regrid\" \"$@\" >/dev/null && exec \"$KX_BIN/korvan-rastercat\" <'" + root + "answers'",
              "_", "littleEndian", "", "template", root, "area.g98", root + "inv/", root + "nomount/", root + "cfg/",
              "1", "30", "0", "3", ms, "-80", "0", "3", ms, "-1", "1", "-32768", "2", "0", "dfGRD", "boBIGENDIAN",
              "hsGRDQRSC", "ecKEEP", ",", "deALL", "grddb1"};
    j.ref_kind = "";
    j.note = "design plus the lister's pass over the grid; no reference";
    kxbench::print_job(j);
  }
  return 0;
}
