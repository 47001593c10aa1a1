// Inputs shared by the grid benchmarks, written in the working directory
// (the inputs' area, see ensure_data): an N x N 2-byte GRD98 grid of 3"
// cells at 27N 80W (with an EHdr sidecar for outside readers), and a grid
// database of blocks x blocks one-degree tiles of 3" cells on two volumes;
// and the command lines of kx_regrid over them, run in that directory.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "bench_jobs.hpp"
#include "fixtures.hpp"
#include "grid_files.hpp"
#include "grid_volumes.hpp"

namespace kxbench {

// The side of the re-formatted grid: KX_BENCH_GRID_N, else 15001 (201 for
// the small inputs).
inline int grid_side() {
  if (const char* e = std::getenv("KX_BENCH_GRID_N")) return std::atoi(e);
  return sized(15001, 201);
}

inline void make_grid(int n) {
  kxfix::Grd98Fixture g;
  g.spec = {.latDeg = 27, .latCell = 3, .rows = n, .lonDeg = -80, .lonCell = 3, .cols = n, .numType = 2, .nan = -32768};
  g.cells = kxfix::grid_cells(g.spec, [](int r, int c) { return static_cast<double>((r * 7 + c * 13) % 20000 - 10000); });
  kxfix::write_grd98("grid.g98", g);
  kxfix::write_ehdr("grid", g);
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

// The database with its inventory, volumes and korvan.cfg (mounts relative
// to the working directory).
inline void make_design(int blocks) { kxfix::write_grid_collection("", {design_database(blocks)}); }

// kx_regrid's command line re-formatting make_grid's grid to out in the
// output format word given (dfARD, dfXRD, ...).
inline std::vector<std::string> regrid_reformat_args(const std::string& out, int n, const char* format) {
  std::string ns = std::to_string(n);
  return {"kx_regrid", "littleEndian", "./", "grid.g98", "./", out, "", "", "", "1", "27", "0", "3", ns, "-80", "0", "3",
          ns, "-1", "1", "-32768", "2", "0", format, "boBIGENDIAN", "hsGRDARCINFO", "ecKEEP", ",", "deALL"};
}

// kx_regrid's command line designing the whole of make_design's database
// (blocks x blocks tiles) into out as GRD98 in the byte order word given.
inline std::vector<std::string> regrid_design_args(const std::string& out, int blocks, const char* order) {
  const std::string ms = std::to_string(blocks * 1200 + 1);
  return {"kx_regrid", "littleEndian", "", "template", "./", out, "inv/", "nomount/", "cfg/", "1", "30", "0", "3", ms,
          "-80", "0", "3", ms, "-1", "1", "-32768", "2", "0", "dfGRD", order, "hsGRDQRSC", "ecKEEP", ",", "deALL",
          "grddb1"};
}

}  // namespace kxbench
