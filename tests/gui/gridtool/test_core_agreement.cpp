// The command-line translator and the desktop one design the same grid from
// one collection (two databases on two volumes, real and integer tiles):
// every cell agrees except the planted halves, where each program's rounding
// rule (away from zero, to the even neighbour) decides.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "common/core/basics.hpp"
#include "common/core/settings.hpp"
#include "common/core/ui.hpp"
#include "fixtures.hpp"
#include "grid/grd98.hpp"
#include "grid_catalogue.hpp"
#include "grid_test_util.hpp"
#include "gridtool/core/gridsmith.hpp"
#include "rastwell_test_port.hpp"

namespace {

constexpr std::int64_t kTop = 28 * 3600, kWest = -81 * 3600, kSplit = -80 * 3600;

// Database 1: real cells in whole units, a quarter added on every third
// column (10k + 2.5 once scaled). Database 2: integer tenths, -12.5 units
// planted on every fourth column.
std::int64_t k_of(std::int64_t lat_s) { return lat_s / 30 % 20; }
bool tie1(std::int64_t lon_s) { return lon_s / 30 % 3 == 0; }
bool tie2(std::int64_t lon_s) { return lon_s / 30 % 4 == 0; }
double cell1(std::int64_t lat_s, std::int64_t lon_s) { return static_cast<double>(k_of(lat_s)) + (tie1(lon_s) ? 0.25 : 0); }
double cell2(std::int64_t lat_s, std::int64_t lon_s) {
  return static_cast<double>(k_of(lat_s) * 10 - (tie2(lon_s) ? 125 : 0));
}

// The value each rule predicts for an output cell.
std::int32_t predicted(std::int64_t lat_s, std::int64_t lon_s, bool even) {
  const double v = lon_s >= kSplit ? cell2(lat_s, lon_s) / 10 : cell1(lat_s, lon_s) * 10;
  return static_cast<std::int32_t>(even ? std::nearbyint(v) : std::round(v));
}

std::vector<std::int32_t> cells_of(const std::string& path) {
  const std::string bytes = kxfix::read_file(path);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  kx::ByteOrder order;
  auto h = kx::grid::decode_header_detect(p, bytes.size(), &order);
  if (!h) return {};
  const std::size_t n = static_cast<std::size_t>(h->latNumCells) * static_cast<std::size_t>(h->lonNumCells);
  if (bytes.size() < 128 + n * 2) return {};
  std::vector<std::int32_t> out(n);
  kx::grid::decode_cells(p + 128, n, h->numType, order, out.data());
  return out;
}

TEST(Agreement, DesignsDifferOnlyWhereTheRoundingRulesDo) {
  kxfix::TempDir dir("rastwell-agree");
  kxfix::DatabaseFixture db1;
  db1.name = "grddb1";
  db1.inv.dbname = "Real Relief";
  db1.inv.latcell = db1.inv.loncell = 30;
  db1.numType = -4;
  db1.precision = 1;
  db1.cell = cell1;
  db1.tiles = {{.lat = 28, .lon = -81, .volume = "VOLGRD01"}};
  kxfix::DatabaseFixture db2;
  db2.name = "grddb2";
  db2.inv.dbname = "Tenths Relief";
  db2.inv.prefix = "gx";
  db2.inv.latcell = db2.inv.loncell = 30;
  db2.precision = 10;
  db2.cell = cell2;
  db2.tiles = {{.lat = 28, .lon = -80, .volume = "VOLGRD02"}};
  const auto coll = kxfix::write_grid_collection(dir / "root/", {db1, db2}, {}, " V10");

  // The command-line translator.
  gridtest::OutWords w;
  w.latDeg = 28;
  w.lonDeg = -81;
  w.latCell = w.lonCell = 30;
  w.rows = 121;
  w.cols = 241;
  const auto r = gridtest::run_regrid(gridtest::regrid_args("", "template", dir / "", "tool.g98", w,
                                                            {"grddb1", "grddb2"}, coll.invdir, coll.pathcd,
                                                            coll.cfgdir),
                                       "OK\nOK\n");  // each database misses the other's block
  const auto tool = cells_of(dir / "tool.g98");
  ASSERT_EQ(tool.size(), 121u * 241u) << r.output;
  ASSERT_EQ(gridtest::last_text(r), "Grid Sucessfully Translated!^KORVAN GRIDDED DATABASE^END") << r.output;

  // The desktop translator, from the catalogue of the same collection, the
  // volumes already known to the settings.
  kxfix::IniFixture ini(std::vector<kxfix::IniFixture::Section>{
      {"Path", {{"VOL_VOLGRD01", coll.mounts.at("VOLGRD01")}, {"VOL_VOLGRD02", coll.mounts.at("VOLGRD02")}}},
      {"State", {{"GRD_FORMAT", "12"}}}});
  kxfix::write_grid_catalogue(dir / "korvan.ini", {db1, db2}, ini);
  kg::IniFile = std::make_unique<kg::IniStore>(kxfix::read_file(dir / "korvan.ini"));
  kg::IniFilePath = dir / "korvan.ini";
  rwtest::TestPort port;
  rw::RastwellState s;
  s.DatabaseCodes = {"GRDDB1", "GRDDB2"};
  s.DatabaseNames = {"Real Relief", "Tenths Relief"};
  port.chosen = {0, 1};
  port.area = rwtest::design_header(28, -81, 30, 121, 241);
  kg::ScriptedUi ui;
  kg::ScopedUi scoped(ui);
  ui.Expect(kg::ScriptedUi::Call::SaveDialog, 1, dir / "desk.g98");
  const bool ok = rw::DesignCustomGrid(s, port);
  EXPECT_EQ(port.notes.size(), 2u);
  kg::FreeIniFile();
  ASSERT_TRUE(ok) << (ui.records.empty() ? "" : ui.records.back().text);
  const auto desk = cells_of(dir / "desk.g98");
  ASSERT_EQ(desk.size(), tool.size());

  std::int64_t ties = 0, wrong_tool = 0, wrong_desk = 0;
  for (std::int64_t row = 0; row < 121; ++row)
    for (std::int64_t col = 0; col < 241; ++col) {
      const std::int64_t lat_s = kTop - row * 30, lon_s = kWest + col * 30;
      const std::size_t i = static_cast<std::size_t>(row * 241 + col);
      if (tool[i] != predicted(lat_s, lon_s, false)) ++wrong_tool;
      if (desk[i] != predicted(lat_s, lon_s, true)) ++wrong_desk;
      if (tool[i] != desk[i]) {
        ++ties;
        EXPECT_EQ(std::abs(tool[i] - desk[i]), 1);
      }
    }
  EXPECT_EQ(wrong_tool, 0);
  EXPECT_EQ(wrong_desk, 0);
  EXPECT_GT(ties, 1000);  // the planted halves really were met
}

}  // namespace
