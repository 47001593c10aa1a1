// GRD98 header and rows: the input is a grid file, re-formatted by
// kx_regrid to an ASCII raster and listed by the grid file lister.
#include <sstream>

#include "grid/rastercat.hpp"
#include "grid/regrid_args.hpp"
#include "grid_scene.hpp"
#include "support/recfile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  auto& s = kxfuzz::grid_scene();
  const std::string path = kxfuzz::put("grid/in.g98", data, size);
  kxfuzz::run_body(kx::grid::regrid_main, s.reformat_args());
  std::istringstream in(path + "\n1\n9999\n");
  std::ostringstream out;
  kx::grid::list_grid(in, out, [](const std::string& p) { return kx::file_exists(p); });
  return 0;
}
