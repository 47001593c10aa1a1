// Grid inputs in the fuzz scratch directory: a small GRD98 grid to re-format
// and list, and a one-tile grid database to design a grid from.
#pragma once

#include <string>
#include <vector>

#include "fixtures.hpp"
#include "fuzz_util.hpp"
#include "grid_files.hpp"
#include "grid_test_util.hpp"
#include "grid_volumes.hpp"

namespace kxfuzz {

// A 3 x 4 grid of whole-minute cells at 27N 80W with one empty cell.
inline kxfix::Grd98Fixture sample_grd98(int numType = 2, bool big_endian = true) {
  kxfix::Grd98Fixture g;
  g.spec = {.latDeg = 27, .latCell = 60, .rows = 3, .lonDeg = -80, .lonCell = 60, .cols = 4, .numType = numType,
            .precision = 1, .nan = numType == 1 ? -128 : -32768};
  g.cells = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, numType == 1 ? -128.0 : -32768.0};
  g.big_endian = big_endian;
  return g;
}

inline kxfix::DatabaseFixture sample_grid_db() {
  kxfix::DatabaseFixture db;
  db.name = "grddb1";
  db.inv.latcell = db.inv.loncell = 60;
  db.cell = [](std::int64_t lat_s, std::int64_t lon_s) { return static_cast<double>((lat_s / 60) % 97 + (lon_s / 60) % 89); };
  db.tiles = {kxfix::TileFixture{.lat = 27, .lon = -80}};
  return db;
}

struct GridScene {
  std::string dir = scratch() + "grid/";
  kxfix::GridCollection coll;
  GridScene() {
    kxfix::make_dirs(dir);
    coll = kxfix::write_grid_collection(dir + "db/", {sample_grid_db()});
  }
  // Re-format of dir/in.g98 to an ASCII raster of the same shape.
  std::vector<std::string> reformat_args() const {
    gridtest::OutWords w = gridtest::words_for(sample_grd98().spec);
    w.dataFormat = "dfARD";
    w.headerStyle = "hsGRDARCINFO";
    return gridtest::regrid_args(dir, "in.g98", dir, "out.asc", w);
  }
  // A design over the database's tile.
  std::vector<std::string> design_args() const {
    gridtest::OutWords w;
    w.latDeg = 27;
    w.lonDeg = -80;
    w.latCell = w.lonCell = 60;
    w.rows = w.cols = 61;
    return gridtest::regrid_args("", "template", dir, "design.g98", w, {"grddb1"}, coll.invdir, coll.pathcd,
                                 coll.cfgdir);
  }
};

inline GridScene& grid_scene() {
  static GridScene s;
  return s;
}

}  // namespace kxfuzz
