// The grid database inventory (grddb1.inv): the input replaces it and
// kx_regrid designs a grid over the database's tile.
#include "grid/regrid_args.hpp"
#include "grid_scene.hpp"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  auto& s = kxfuzz::grid_scene();
  kxfix::write_file(s.coll.invdir + "grddb1.inv", std::string_view(reinterpret_cast<const char*>(data), size));
  kxfuzz::run_body(kx::grid::regrid_main, s.design_args(), s.coll.cfgdir);
  return 0;
}
