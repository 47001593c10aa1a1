// Seeds of the grid targets, written with the grid fixture writers.
#include "grid_scene.hpp"
#include "seeds.hpp"

namespace {

void write_seeds(const std::string& c) {
  using kxfuzz::seed;
  // The four seeds cover numType 2, 1, 4 and -4 in both byte orders, and sample_grd98 makes the
  // empty cell -128 for numType 1 and -32768 otherwise.
  seed(c, "fuzz_grd98", "int2_big", kxfix::grd98_bytes(kxfuzz::sample_grd98(2, true)));
  seed(c, "fuzz_grd98", "int1_little", kxfix::grd98_bytes(kxfuzz::sample_grd98(1, false)));
  seed(c, "fuzz_grd98", "int4_big", kxfix::grd98_bytes(kxfuzz::sample_grd98(4, true)));
  seed(c, "fuzz_grd98", "real_little", kxfix::grd98_bytes(kxfuzz::sample_grd98(-4, false)));
  // The collection goes to a temporary directory only so its inventory bytes can be read back as
  // the seed.
  kxfix::TempDir t("fuzz-seeds");
  const kxfix::GridCollection coll = kxfix::write_grid_collection(t.path(), {kxfuzz::sample_grid_db()});
  seed(c, "fuzz_grid_inventory", "one_tile", kxfuzz::slurp(coll.invdir + "grddb1.inv"));
}

kxfuzz::RegisterSeeds r(write_seeds);

}  // namespace
