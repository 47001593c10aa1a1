// Inputs shared by the grid benchmarks: an N x N 2-byte GRD98 grid of 3"
// cells at 27N 80W (with an EHdr sidecar for outside readers), and a grid
// database of blocks x blocks one-degree tiles of 3" cells on two volumes.
#pragma once

#include <string>
#include <vector>

#include "fixtures.hpp"
#include "grid_files.hpp"
#include "grid_volumes.hpp"

namespace kxbench {

inline void make_grid(const std::string& dir, int n) {
  kxfix::Grd98Fixture g;
  g.spec = {.latDeg = 27, .latCell = 3, .rows = n, .lonDeg = -80, .lonCell = 3, .cols = n, .numType = 2, .nan = -32768};
  g.cells = kxfix::grid_cells(g.spec, [](int r, int c) { return static_cast<double>((r * 7 + c * 13) % 20000 - 10000); });
  kxfix::write_grd98(dir + "grid.g98", g);
  kxfix::write_ehdr(dir + "grid", g);
}

// The design database (grddb1): tiles from 30N 80W to the south-east,
// alternating between VOLGRD01 and VOLGRD02.
inline kxfix::DatabaseFixture design_database(int blocks) {
  kxfix::DatabaseFixture db;
  db.cell = [](std::int64_t lat, std::int64_t lon) { return static_cast<double>((lat / 3 + lon / 3) % 30000); };
  for (int i = 0; i < blocks; ++i)
    for (int j = 0; j < blocks; ++j) {
      kxfix::TileFixture t;
      t.lat = 30 - i;
      t.lon = -80 + j;
      t.volume = (i + j) % 2 ? "VOLGRD02" : "VOLGRD01";
      db.tiles.push_back(t);
    }
  return db;
}

inline void make_design(const std::string& root, int blocks) {
  kxfix::write_grid_collection(root, {design_database(blocks)});
}

// kx_regrid's command line re-formatting make_grid's grid (in dir) to out
// in the output format word given (dfARD, dfXRD, ...).
inline std::vector<std::string> regrid_reformat_args(const std::string& dir, const std::string& out, int n,
                                                     const char* format) {
  std::string ns = std::to_string(n);
  return {"kx_regrid", "littleEndian", dir, "grid.g98", dir, out, "", "", "", "1", "27", "0", "3", ns, "-80", "0", "3",
          ns, "-1", "1", "-32768", "2", "0", format, "boBIGENDIAN", "hsGRDARCINFO", "ecKEEP", ",", "deALL"};
}

}  // namespace kxbench
