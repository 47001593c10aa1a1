/*
 * Tests the custom-grid design path of the regrid tool end to end. Fixture databases of tiles are
 * written to a temporary directory, and the tool is run over an output area. The GRD98 file it
 * writes is read back and compared cell by cell with the relief function that generated the tiles.
 * BlockGeometry calls the block-edge arithmetic directly. The other tests cover tiles across
 * volumes and byte orders, radius and density masks, missing tiles and their prompts, the merge of
 * two databases, text output through an intermediate grid, refusals, and volume prompts with local
 * datums.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "grid/design.hpp"
#include "grid/grd98.hpp"
#include "grid_test_util.hpp"
#include "grid_volumes.hpp"
#include "support/endian.hpp"
#include "support/fields.hpp"

using gridtest::OutWords;
using gridtest::regrid_args;
using gridtest::run_regrid;

namespace {

// The last message of a run that finishes without error; tests compare gridtest::last_text against
// it.
const std::string kEnd = "Grid Sucessfully Translated!^KORVAN GRIDDED DATABASE^END";

// Cell values as a function of position (minutes), distinct over the test areas.
double relief(std::int64_t lat_s, std::int64_t lon_s) {
  // Arguments are seconds (callers pass degrees times 3600), so dividing by 60 gives whole
  // minutes. Example: 27 degrees is 1620 minutes, and 1620 % 97 = 68 gives 6800. -80 degrees is
  // -4800 minutes, and C++ % keeps the sign, giving -83. The value is 6717.
  return static_cast<double>(((lat_s / 60) % 97) * 100 + ((lon_s / 60) % 89));
}

// A database with 60-second cells in both directions whose cell values come from relief; each test
// supplies the tiles.
kxfix::DatabaseFixture minute_db(const std::string& name = "grddb1") {
  kxfix::DatabaseFixture db;
  db.name = name;
  db.inv.latcell = db.inv.loncell = 60;
  db.cell = relief;
  return db;
}

// A decoded output file: its header, plus integer cells or real cells depending on the header's
// numType.
struct Out {
  kx::grid::Grd98Header h;
  std::vector<std::int32_t> cells;
  std::vector<float> reals;
};

// Detects the byte order from the header. It expects the file to be exactly 128 header bytes plus
// rows*cols cells of cell_bytes(numType) each. On an undecodable header or a short file it returns
// with the cell vectors left empty.
Out read_out(const std::string& path) {
  std::string b = kxfix::read_file(path);
  auto* p = reinterpret_cast<const unsigned char*>(b.data());
  kx::ByteOrder o{};
  Out r;
  auto h = kx::grid::decode_header_detect(p, b.size(), &o);
  if (!h) return r;
  r.h = *h;
  std::size_t n = static_cast<std::size_t>(h->latNumCells) * static_cast<std::size_t>(h->lonNumCells);
  EXPECT_EQ(b.size(), 128 + n * static_cast<std::size_t>(kx::grid::cell_bytes(h->numType)));
  if (b.size() < 128 + n * static_cast<std::size_t>(kx::grid::cell_bytes(h->numType))) return r;
  // numType -4 cells are decoded as floats; every other numType goes through the integer decoder,
  // which takes the width from numType.
  if (h->numType == -4) {
    r.reals.resize(n);
    kx::grid::decode_cells(p + 128, n, o, r.reals.data());
  } else {
    r.cells.resize(n);
    kx::grid::decode_cells(p + 128, n, h->numType, o, r.cells.data());
  }
  return r;
}

// A design run passes an empty string and "template" where a re-format passes its input directory
// and file. It also passes the collection's inventory, mount and config directories so the named
// databases can be found.
std::vector<std::string> design_args(const kxfix::GridCollection& c, const std::string& out, const std::string& fileo,
                                     const OutWords& w, const std::vector<std::string>& dbs) {
  return regrid_args("", "template", out, fileo, w, dbs, c.invdir, c.pathcd, c.cfgdir);
}

// A square area whose north-west corner is given in degrees and minutes, with the same cell size
// in seconds and the same count of n rows and n columns.
OutWords area(int latDeg, int latMin, int lonDeg, int lonMin, int cell, int n) {
  OutWords w;
  w.latDeg = latDeg;
  w.latMin = latMin;
  w.lonDeg = lonDeg;
  w.lonMin = lonMin;
  w.latCell = w.lonCell = cell;
  w.rows = w.cols = n;
  return w;
}

TEST(Design, BlockGeometry) {
  struct C {
    int latDeg, latMin, lonDeg, lonMin, cell, n, bs;
    std::int64_t N, S, W, E, inprowsskipped, inpcolsskipped, inprowsleftover, inpcolsleftover;
  };
  // Each row holds an area corner, cell size, cell count and database block size, then the
  // expected block edges in degrees and the input rows and columns skipped and left over. Row 4:
  // the corner is -10°30', -20°30' with 31 one-minute cells, so the area spans down to -11° and
  // east to -20°. With 5-degree blocks the edges are -10/-15 and -25/-20. That skips 30 rows and
  // 270 columns and leaves 240 rows over. The last row crosses 180, so E is 181.
  const C cases[] = {
      {27, 0, -80, 0, 60, 61, 1, 27, 26, -80, -79, 0, 0, 0, 0},
      {26, 30, -80, 0, 60, 61, 1, 27, 25, -80, -79, 30, 0, 30, 0},
      {0, 0, 0, 0, 60, 61, 1, 0, -1, 0, 1, 0, 0, 0, 0},
      {-10, -30, -20, -30, 60, 31, 5, -10, -15, -25, -20, 30, 270, 240, 0},
      {1, 0, 179, 0, 60, 121, 1, 1, -1, 179, 181, 0, 0, 0, 0},
  };
  for (const C& c : cases) {
    kx::grid::RegridRun run;
    OutWords w = area(c.latDeg, c.latMin, c.lonDeg, c.lonMin, c.cell, c.n);
    // The output words are set directly on the run, as the command line would set them, and
    // derive_output is applied before block_edges reads the run.
    run.out.latDeg = w.latDeg;
    run.out.latMin = w.latMin;
    run.out.lonDeg = w.lonDeg;
    run.out.lonMin = w.lonMin;
    run.out.latCellSize = run.out.lonCellSize = c.cell;
    run.out.latNumCells = run.out.lonNumCells = c.n;
    run.byteOrder = "boBIGENDIAN";
    kx::grid::derive_output(run);
    kx::grid::GridDatabase db;
    db.blocksize = c.bs;
    db.latcellsize = db.loncellsize = 60;
    auto b = kx::grid::block_edges(run, db);
    EXPECT_EQ(b.N, c.N) << c.latDeg;
    EXPECT_EQ(b.S, c.S) << c.latDeg;
    EXPECT_EQ(b.W, c.W) << c.latDeg;
    EXPECT_EQ(b.E, c.E) << c.latDeg;
    EXPECT_EQ(b.inprowsskipped, c.inprowsskipped) << c.latDeg;
    EXPECT_EQ(b.inpcolsskipped, c.inpcolsskipped) << c.latDeg;
    EXPECT_EQ(b.inprowsleftover, c.inprowsleftover) << c.latDeg;
    EXPECT_EQ(b.inpcolsleftover, c.inpcolsleftover) << c.latDeg;
    // Every case must also sit on the 60-second database lattice.
    EXPECT_TRUE(kx::grid::lattice_fits(run, db, b));
  }
}

// A sub-area across four tiles on two volumes, one tile little-endian, in
// several cell types, thinned or not; compared cell by cell.
TEST(Design, PlacesAcrossFourTiles) {
  struct V {
    int cell, n, numType, precision;
    const char* order;
  };
  // Each variant covers 3600 seconds each way: 60 s × 60 steps gives 61 nodes, 300 × 12 gives 13,
  // and 120 × 30 gives 31. Because the corner is at 27°30', -80°30', the area crosses the tile
  // corners at 27° and -80°.
  const V variants[] = {{60, 61, 2, 1, "boBIGENDIAN"}, {300, 13, 4, 1, "boLITTLEENDIAN"}, {60, 61, -4, 10, "boBIGENDIAN"},
                        {120, 31, 4, 10, "boLITTLEENDIAN"}};
  kxfix::TempDir d("grid-design");
  auto db = minute_db();
  // The second and third tiles sit on VOLGRD02. The second has version V10, so its file is named
  // .g03 rather than .g98. The third is stored little-endian.
  db.tiles = {{.lat = 28, .lon = -81}, {.lat = 28, .lon = -80, .volume = "VOLGRD02", .version = "V10"},
              {.lat = 27, .lon = -81, .volume = "VOLGRD02", .big_endian = false}, {.lat = 27, .lon = -80}};
  auto c = kxfix::write_grid_collection(d.path(), {db});
  for (const V& v : variants) {
    SCOPED_TRACE(v.cell);
    OutWords w = area(27, 30, -80, -30, v.cell, v.n);
    w.numType = v.numType;
    w.precision = v.precision;
    w.byteOrder = v.order;
    auto r = run_regrid(design_args(c, d.path(), "area.g98", w, {"grddb1"}));
    ASSERT_EQ(gridtest::last_text(r), kEnd) << r.output;
    Out o = read_out(d / "area.g98");
    ASSERT_EQ(o.h.latNumCells, v.n);
    for (int row = 0; row < v.n; ++row)
      for (int col = 0; col < v.n; ++col) {
        // Node position in seconds: the corner 27°30' is 99000 s, and each row steps south and
        // each column east by one cell.
        std::int64_t lat = (27 * 60 + 30) * 60 - static_cast<std::int64_t>(row) * v.cell;
        std::int64_t lon = (-80 * 60 - 30) * 60 + static_cast<std::int64_t>(col) * v.cell;
        // Integer cells hold the value times precision. Real cells are expected to hold that
        // scaled value divided by ten, so the precision-10 real variant gives back relief itself.
        double want = relief(lat, lon) * v.precision;
        std::size_t k = static_cast<std::size_t>(row * v.n + col);
        if (v.numType == -4)
          ASSERT_EQ(o.reals[k], static_cast<float>(want) / 10.0f) << row << " " << col;
        else
          ASSERT_EQ(o.cells[k], want) << row << " " << col;
      }
  }
}

TEST(Design, MasksAndMissingTiles) {
  kxfix::TempDir d("grid-design");
  auto db = minute_db();
  // Density -1 from -79°30' eastward, which is column 30 and up of the 61 one-minute columns.
  auto land_east = [](std::int64_t, std::int64_t lon) { return lon >= -80 * 3600 + 1800 ? -1 : 0; };
  // The radius byte is 6 from 26°30' northward, which is rows 0 to 30, and 5 south of it. Against
  // an output radius of 5, only the southern rows survive.
  db.tiles = {{.lat = 27, .lon = -80, .radius = [](std::int64_t lat, std::int64_t) { return lat >= 26 * 3600 + 1800 ? 6 : 5; },
               .density = land_east}};
  auto c = kxfix::write_grid_collection(d.path(), {db});
  OutWords w = area(27, 0, -80, 0, 60, 61);
  w.radius = 5;
  // deALL keeps land and sea cells, deSEA empties the land columns, and deLAND empties the sea
  // columns.
  for (const char* extent : {"deALL", "deSEA", "deLAND"}) {
    SCOPED_TRACE(extent);
    w.extent = extent;
    auto r = run_regrid(design_args(c, d.path(), "area.g98", w, {"grddb1"}));
    ASSERT_EQ(gridtest::last_text(r), kEnd) << r.output;
    Out o = read_out(d / "area.g98");
    // The requested radius is written into the output header.
    EXPECT_EQ(o.h.gridRadius, 5);
    for (int row = 0; row < 61; ++row)
      for (int col = 0; col < 61; ++col) {
        bool radius_empty = row <= 30;  // byte 6 > 5
        bool land = col >= 30;
        bool empty = radius_empty || (std::string(extent) == "deSEA" && land) ||
                     (std::string(extent) == "deLAND" && !land);
        std::int32_t got = o.cells[static_cast<std::size_t>(row * 61 + col)];
        // Emptied cells read back as -32768.
        if (empty)
          ASSERT_EQ(got, -32768) << row << " " << col;
        else
          ASSERT_EQ(got, relief(27 * 3600 - row * 60, -80 * 3600 + col * 60)) << row << " " << col;
      }
  }
}

// Which tiles land when masks are missing, and the notes of missing tiles.
TEST(Design, MissingMaskRulesAndNotes) {
  kxfix::TempDir d("grid-design");
  auto db = minute_db();
  auto sea = [](std::int64_t, std::int64_t) { return -50.0; };
  db.tiles = {{.lat = 27, .lon = -80},                 // land, no masks
              {.lat = 27, .lon = -79, .cell = sea},    // all water (maxValue <= 0), no masks
              {.lat = 26, .lon = -80, .listed = false},
              {.lat = 26, .lon = -79, .on_volume = false}};
  auto c = kxfix::write_grid_collection(d.path(), {db});
  // 121 one-minute cells each way cover two degrees, so the area touches all four tiles.
  OutWords w = area(27, 0, -80, 0, 60, 121);
  // answers are fed one per line to the prompts in order. land_tile and sea_tile say whether the
  // north-west and north-east corner cells are filled. last is the expected final message.
  struct C {
    int radius;
    const char* extent;
    std::vector<std::string> answers;
    bool land_tile, sea_tile;
    std::string last;
  };
  // With no masks on either tile, radius -1 with deALL places both. Radius 5 drops the all-water
  // tile. deSEA keeps only the water tile, and deLAND keeps only the land tile. A CANCEL at the
  // first prompt or the second stops the run.
  const C cases[] = {
      {-1, "deALL", {"OK", "OK"}, true, true, kEnd},
      {5, "deALL", {"OK", "OK"}, true, false, kEnd},
      {-1, "deSEA", {"IGNORE", "OK"}, false, true, kEnd},
      {-1, "deLAND", {"OK", "OK"}, true, false, kEnd},
      {-1, "deALL", {"CANCEL"}, false, false, "Grid Translator Stopped by User^KORVAN^ERROR"},
      {-1, "deALL", {"OK", "CANCEL"}, false, false, "Grid Translator Stopped by User^KORVAN^ERROR"},
  };
  for (const C& k : cases) {
    SCOPED_TRACE(std::string(k.extent) + " " + std::to_string(k.radius));
    w.radius = k.radius;
    w.extent = k.extent;
    std::string answers;
    for (const auto& a : k.answers) answers += a + "\n";
    auto r = run_regrid(design_args(c, d.path(), "area.g98", w, {"grddb1"}), answers);
    EXPECT_EQ(gridtest::last_text(r), k.last) << r.output;
    // Every case first meets the note about the unlisted tile at 26, -80, with OK, CANCEL and
    // IGNORE as its choices.
    ASSERT_GE(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].text, "NOTE: No Test Relief Grid File for:  26  -80|Press Ignore to skip these messages");
    EXPECT_EQ(r.messages[0].kind, "OKCANCELIGNORE");
    // Stopped runs write no output worth checking.
    if (k.last != kEnd) continue;
    // The absent tile file is asked about after the note.
    bool asked = false;
    // asked is overwritten on each OKCANCEL message, so the last one decides. It must name the
    // absent tile file under VOLGRD01's mount, padded to 48 characters.
    for (const auto& m : r.messages)
      if (m.kind == "OKCANCEL")
        asked = m.text == "ERROR: Unable to find " + c.mounts["VOLGRD01"] + "volgrd01/griddata/" +
                              kx::fit("gna26079.g98", 48) + "|Permissions?";
    EXPECT_TRUE(asked);
    Out o = read_out(d / "area.g98");
    // cells[0] is the north-west corner in the land tile; cells[120] is the north-east corner,
    // which the all-water tile supplies.
    EXPECT_EQ(o.cells[0] != -32768, k.land_tile);
    EXPECT_EQ(o.cells[120] != -32768, k.sea_tile);
    // The south-west corner, row 120 and column 0, is expected empty in every completed case.
    EXPECT_EQ(o.cells[static_cast<std::size_t>(120 * 121)], -32768);
  }
}

// Two databases over one block, row by row: a row with a tile-empty cell or
// a radius-emptied cell keeps the first database's values where the second
// has none; a row emptied only by density is written as placed.
TEST(Design, MergeOfTwoDatabases) {
  kxfix::TempDir d("grid-design");
  auto db1 = minute_db("grddb1");
  db1.cell = [](std::int64_t, std::int64_t) { return 1.0; };
  db1.tiles = {{.lat = 27, .lon = -80}};
  auto db2 = minute_db("grddb2");
  db2.inv.dbname = "Second";
  // Row 2 (from the top) has one tile-empty cell; row 3 radius-emptied cells;
  // row 4 density-emptied cells; other rows are full.
  const std::int64_t top = 27 * 3600;
  db2.cell = [top](std::int64_t lat, std::int64_t lon) {
    // lat top-60 is row 1 and lon -80°+3600 s is column 60, so only that one cell is tile-empty in
    // database 2.
    return (lat == top - 60 && lon == -80 * 3600 + 60 * 60) ? -32768.0 : 2.0;
  };
  // Radius 9 on row 2 and density -1 on row 3, both for the first ten columns (west of -80°+600
  // s). With radius 5 and deSEA, both sets are emptied in database 2's placement.
  db2.tiles = {{.lat = 27, .lon = -80, .volume = "VOLGRD02",
                .radius = [top](std::int64_t lat, std::int64_t lon) { return lat == top - 120 && lon < -80 * 3600 + 600 ? 9 : 0; },
                .density = [top](std::int64_t lat, std::int64_t lon) { return lat == top - 180 && lon < -80 * 3600 + 600 ? -1 : 0; }}};
  // Database 1 is all sea, so deSEA keeps every value 1.
  db1.tiles[0].density = [](std::int64_t, std::int64_t) { return 0; };
  auto c = kxfix::write_grid_collection(d.path(), {db1, db2});
  OutWords w = area(27, 0, -80, 0, 60, 61);
  w.radius = 5;
  w.extent = "deSEA";
  auto r = run_regrid(design_args(c, d.path(), "area.g98", w, {"grddb1", "grddb2"}));
  ASSERT_EQ(gridtest::last_text(r), kEnd) << r.output;
  Out o = read_out(d / "area.g98");
  auto cell = [&](int row, int col) { return o.cells[static_cast<std::size_t>(row * 61 + col)]; };
  EXPECT_EQ(cell(0, 0), 2);
  EXPECT_EQ(cell(1, 60), 1);   // tile-empty cell keeps database 1
  EXPECT_EQ(cell(1, 0), 2);
  EXPECT_EQ(cell(2, 0), 1);    // radius-emptied row keeps database 1
  EXPECT_EQ(cell(2, 20), 2);
  EXPECT_EQ(cell(3, 0), -32768);  // density-emptied: written as placed
  EXPECT_EQ(cell(3, 20), 2);
  // The header's extremes span both databases' values and leave out the -32768 empties.
  EXPECT_EQ(o.h.minValue, 1);
  EXPECT_EQ(o.h.maxValue, 2);
}

TEST(Design, TextOutputGoesThroughIntermediate) {
  kxfix::TempDir d("grid-design");
  auto db = minute_db();
  db.tiles = {{.lat = 27, .lon = -80}};
  auto c = kxfix::write_grid_collection(d.path(), {db});
  // 7 × 7 cells of 600 s, written as ARC/INFO ASCII text.
  OutWords w = area(27, 0, -80, 0, 600, 7);
  w.dataFormat = "dfARD";
  w.headerStyle = "hsGRDARCINFO";
  for (const char* name : {"area.asc", "a.b.asc"}) {
    auto r = run_regrid(design_args(c, d.path(), name, w, {"grddb1"}));
    ASSERT_EQ(gridtest::last_text(r), kEnd) << r.output;
    int ends = 0;
    for (const auto& m : r.messages) ends += m.kind == "END";
    EXPECT_EQ(ends, 1);
    // The intermediate GRD98 takes the output name up to its first dot, so "a.b.asc" goes through
    // "a.g98".
    std::string g98 = std::string(name) == "area.asc" ? "area.g98" : "a.g98";
    EXPECT_TRUE(std::filesystem::exists(d / g98));
    auto lines = kxfix::read_lines(d / name);
    // Six header lines, then one line per row.
    ASSERT_EQ(lines.size(), 6u + 7u);
    EXPECT_EQ(lines[0], "NCOLS    7");
  }
  // An output named like its own intermediate is refused.
  auto r = run_regrid(design_args(c, d.path(), "area.g98", w, {"grddb1"}));
  EXPECT_EQ(gridtest::last_text(r),
            "Output file area.g98 is the intermediate grid name. Change output name!^GRID OPTIONS ERROR!^ERROR");
}

TEST(Design, Refusals) {
  struct C {
    const char* name;
    std::function<void(kxfix::DatabaseFixture&, OutWords&)> edit;
    std::string last;
  };
  // %T% is replaced below with the tile's full path on VOLGRD01.
  const std::string hdr = "ERROR in read Header for %T%^GRID FILE ERROR!^ERROR";
  const C cases[] = {
      {"bad version", [](auto& db, auto&) { db.tiles[0].word_overrides = {{1, 7}}; }, hdr},
      {"corner off", [](auto& db, auto&) { db.tiles[0].word_overrides = {{5, 30}}; }, hdr},
      {"short tile", [](auto& db, auto&) { db.tiles[0].cut_to = 1000; }, hdr},
      {"row count", [](auto& db, OutWords& w) { db.tiles[0].extra_rows = 1; w.latCell = w.lonCell = 180; w.rows = w.cols = 21; },
       "QRSC Grid File not properly read, Error in Row Count^KORVAN PROGRAM ERROR!^ERROR"},
      {"rowstep 0", [](auto&, OutWords& w) { w.latCell = w.lonCell = 30; w.rows = w.cols = 121; },
       "Output grid cells do not fit the Test Relief tiles. Change option!^GRID OPTIONS ERROR!^ERROR"},
      {"corner off lattice", [](auto&, OutWords& w) { w.latCell = w.lonCell = 600; w.rows = w.cols = 6; w.latMin = 55; },
       "Output grid cells do not fit the Test Relief tiles. Change option!^GRID OPTIONS ERROR!^ERROR"},
      {"number type", [](auto& db, OutWords& w) { w.numType = 1; w.nan = -128; db.nan = -128; db.cell = [](auto, auto) { return -150.0; }; },
       "gna27080.g98 input values too large for Number Type. Change option!^GRID OPTIONS ERROR!^ERROR"},
      {"wrapped value", [](auto& db, OutWords& w) {
         w.numType = 1; w.nan = -128; db.nan = -128; db.tiles[0].word_overrides = {{14, 0}, {15, 0}}; db.cell = [](auto, auto) { return 300.0; }; },
       "gna27080.g98 input values too large for Number Type. Change option!^GRID OPTIONS ERROR!^ERROR"},
      {"no database", [](auto&, OutWords&) {}, "NO QRSC grid data was found for your custom grid!^KORVAN SHOREFELL MODEL^ERROR"},
  };
  for (const C& k : cases) {
    SCOPED_TRACE(k.name);
    kxfix::TempDir d("grid-design");
    auto db = minute_db();
    db.tiles = {{.lat = 27, .lon = -80}};
    OutWords w = area(27, 0, -80, 0, 60, 61);
    k.edit(db, w);
    auto c = kxfix::write_grid_collection(d.path(), {db});
    std::vector<std::string> dbs = {"grddb1"};
    // "no database" runs with no database names at all.
    if (std::string(k.name) == "no database") dbs.clear();
    // A longer file already at the output path must not leave trailing bytes behind.
    kxfix::write_file(d / "area.g98", std::string(200000, 'x'));  // a longer earlier file
    auto r = run_regrid(design_args(c, d.path(), "area.g98", w, dbs));
    std::string want = k.last;
    auto p = want.find("%T%");
    if (p != std::string::npos) want.replace(p, 3, c.mounts["VOLGRD01"] + "volgrd01/griddata/gna27080.g98");
    EXPECT_EQ(gridtest::last_text(r), want) << r.output;
    // The output exists at exactly its size, header intact.
    std::size_t cs = static_cast<std::size_t>(kx::grid::cell_bytes(w.numType));
    // Even on refusal the output is exactly 128 + rows*cols*cell_bytes. For the number type case
    // that is 128 + 61*61*1.
    EXPECT_EQ(std::filesystem::file_size(d / "area.g98"), 128 + static_cast<std::size_t>(w.rows * w.cols) * cs);
  }
}

TEST(Design, VolumeAskedOnceAndLocalDatum) {
  kxfix::TempDir d("grid-design");
  auto db = minute_db();
  db.tiles = {{.lat = 27, .lon = -80, .volume = "VOLGRD02", .local_copy = true},
              {.lat = 27, .lon = -79, .volume = "VOLGRD02"}};
  // Two tiles on VOLGRD02. The run's only answer is that volume's mount path, and exactly one
  // INPUT prompt is expected for both tiles.
  auto c = kxfix::write_grid_collection(d.path(), {db}, {"VOLGRD02"});
  OutWords w = area(27, 0, -80, 0, 60, 121);
  // 121 columns by 61 rows span both tiles of one degree each.
  w.cols = 121;
  w.rows = 61;
  w.waterDatum = 1;
  auto r = run_regrid(design_args(c, d.path(), "area.g98", w, {"grddb1"}), c.mounts["VOLGRD02"] + "\n");
  ASSERT_EQ(gridtest::last_text(r), kEnd) << r.output;
  int inputs = 0;
  for (const auto& m : r.messages) inputs += m.kind == "INPUT";
  EXPECT_EQ(inputs, 1);
  Out o = read_out(d / "area.g98");
  EXPECT_EQ(o.cells[0], relief(27 * 3600, -80 * 3600) + 1000);  // from grids_ds
  EXPECT_EQ(o.cells[120], relief(27 * 3600, -78 * 3600));       // griddata fallback
  EXPECT_EQ(o.h.waterDatum, 1);
  // Without any local tile the output's datum becomes 0 after a note.
  auto db2 = minute_db();
  db2.tiles = {{.lat = 27, .lon = -80}};
  kxfix::TempDir d2("grid-design");
  auto c2 = kxfix::write_grid_collection(d2.path(), {db2});
  w.cols = 61;
  r = run_regrid(design_args(c2, d2.path(), "area.g98", w, {"grddb1"}), "OK\n");
  ASSERT_EQ(gridtest::last_text(r), kEnd) << r.output;
  // The datum note is answered "OK" and comes just before the final message.
  EXPECT_EQ(r.messages[r.messages.size() - 2].text, "NOTE: No Local water datums were available for this grid");
  EXPECT_EQ(read_out(d2 / "area.g98").h.waterDatum, 0);
}

}  // namespace
