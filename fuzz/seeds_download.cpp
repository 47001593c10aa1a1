// Seeds of the download targets, written with the download fixture writers.
#include "download_scene.hpp"
#include "seeds.hpp"

namespace {

// The first byte of each fuzz_records seed is 0, 1 or 2, which that target takes modulo 3 to pick
// the B93, M93 or compact MGD77 path.
void write_seeds(const std::string& c) {
  using kxfuzz::seed;
  seed(c, "fuzz_records", "b93", std::string(1, '\0') + kxfix::b93_bytes(kxfuzz::sample_b93()));
  seed(c, "fuzz_records", "m93", std::string(1, '\1') + kxfix::m93_bytes(kxfuzz::sample_m93()));
  seed(c, "fuzz_records", "c77", std::string(1, '\2') + kxfix::c77_bytes(kxfuzz::sample_c77(), kxfuzz::kC77Mask));
  const kxfix::GridSpec g = kxfix::default_datum_extents()[0];
  // The two grids share the first default extent and are joined behind a 4-byte little-endian
  // length of the first, the layout split_by_length takes apart again.
  seed(c, "fuzz_datum_grids", "conus",
       kxfuzz::join_by_length(
           kxfix::datum_grid_bytes(g, [](int col, int row) { return 0.1f * static_cast<float>(col + row); }),
           kxfix::datum_grid_bytes(g, [](int col, int row) { return -0.2f * static_cast<float>(col - row); })));
  const kxfix::CarterSpec carter = kxfix::default_carter();
  seed(c, "fuzz_carter", "default",
       kxfuzz::join_by_length(kxfix::carter_area_bytes(carter), kxfix::carter_data_bytes(carter)));
  seed(c, "fuzz_hyd_headers", "two", kxfuzz::sample_h93());
}

kxfuzz::RegisterSeeds r(write_seeds);

}  // namespace
