// Seeds of the coastline and Tcl extension targets, written with the
// coastline, inventory and grid fixture writers.
#include "coast_b00.hpp"
#include "fixtures.hpp"
#include "fuzz_util.hpp"
#include "grid_files.hpp"
#include "search_scene.hpp"
#include "seeds.hpp"

namespace {

std::vector<kxfix::B00Segment> sample_coast() {
  using kxfix::b00_point;
  // The second segment steps in longitude from 170 to -175 and back to 179, so it crosses the 180
  // meridian twice.
  return {kxfix::B00Segment{{b00_point(15, -35, 0), b00_point(15.5, -29.5, 5), b00_point(16.1, -28.6, 3),
                             b00_point(17, -27, 300), b00_point(19, -15, 10)}},
          kxfix::B00Segment{{b00_point(40, 170, 0), b00_point(41, -175, 5), b00_point(42, 179, 30030)}}};
}

void write_seeds(const std::string& c) {
  using kxfuzz::seed;
  const std::string b00 = kxfix::b00_bytes(sample_coast());
  // The a00 and gen seeds differ only in the two bytes appended after the coastline data.
  seed(c, "fuzz_coastline", "a00", b00 + std::string("\0\0", 2));
  seed(c, "fuzz_coastline", "gen", b00 + std::string("\1\1", 2));
  kxfix::B00Options swapped;
  // This takes the byte order the host does not use, so the swapped seed's numbers are stored the
  // other way round.
  swapped.order = kx::host_order() == kx::ByteOrder::little ? kx::ByteOrder::big : kx::ByteOrder::little;
  seed(c, "fuzz_coastline", "swapped", kxfix::b00_bytes(sample_coast(), swapped));

  kxfix::TempDir t("fuzz-seeds");
  // In fuzz_tclext the first byte 0 picks the map walk, and the second gives resfactor 1 + 1 % 5 =
  // 2 with the world view, or for 0x81 (top bit set) 1 + 129 % 5 = 5 with the east view.
  seed(c, "fuzz_tclext", "map_world", std::string("\0\1", 2) + b00);
  seed(c, "fuzz_tclext", "map_east", std::string("\0\x81", 2) + b00);
  const auto w24 = kxfix::write_inventory24(t / "a.inv", kxfuzz::search_inventory24());
  // The first survey's block pointer goes in as a char, so only its low 8 bits survive as the R
  // the target reads from the second byte.
  seed(c, "fuzz_tclext", "inv24",
       std::string(1, '\1') + static_cast<char>(w24.pointer[0]) + kxfuzz::slurp(t / "a.inv"));
  const auto w12 = kxfix::write_inventory12(t / "h.inv", kxfuzz::search_inventory12());
  seed(c, "fuzz_tclext", "inv12",
       std::string(1, '\2') + static_cast<char>(w12.pointer[0]) + kxfuzz::slurp(t / "h.inv"));
  kxfix::Grd98Fixture g;
  g.spec = {.latDeg = 27, .latCell = 60, .rows = 2, .lonDeg = -80, .lonCell = 60, .cols = 2, .numType = 2};
  g.cells = {1, 2, 3, 4};
  // A first byte of 3 reaches the grid header reader (3 % 4 = 3), and that path never reads the
  // second byte.
  seed(c, "fuzz_tclext", "grid", std::string("\3\0", 2) + kxfix::grd98_bytes(g));
}

kxfuzz::RegisterSeeds r(write_seeds);

}  // namespace
