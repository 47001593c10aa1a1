// The settings-file catalogue of grid databases, volumes and tiles, read
// from a catalogue written from the same fixtures as the volumes.
#include <gtest/gtest.h>

#include <memory>

#include "common/core/settings.hpp"
#include "common/core/ui.hpp"
#include "fixtures.hpp"
#include "grid_catalogue.hpp"
#include "gridtool/core/catalogue.hpp"

namespace {

using kg::ScriptedUi;

// Installs an IniStore built from the given text as the global settings for the object's lifetime
// and frees it in the destructor, so each test reads only its own catalogue and leaves no settings
// behind.
struct Loaded {
  explicit Loaded(const std::string& text) { kg::IniFile = std::make_unique<kg::IniStore>(text); }
  ~Loaded() { kg::FreeIniFile(); }
};

// Two fixtures: the first has two tiles on two volumes, with versions V09 and V10; the second has
// one tile and the prefix "gx". The tests below read the same facts back from the catalogue.
std::vector<kxfix::DatabaseFixture> two_databases() {
  kxfix::DatabaseFixture a;
  a.name = "grddb1";
  a.inv.dbname = "Test Relief";
  a.tiles = {{.lat = 28, .lon = -81, .volume = "GRD01A01", .version = "V09"},
             {.lat = 28, .lon = -80, .volume = "GRD01A02", .version = "V10"}};
  kxfix::DatabaseFixture b;
  b.name = "grddb2";
  b.inv.dbname = "Coarse Relief";
  b.inv.prefix = "gx";
  b.tiles = {{.lat = 28, .lon = -81, .volume = "GRD02A01", .version = "V09"}};
  return {a, b};
}

TEST(Catalogue, DatabasesVolumesAndTiles) {
  kxfix::IniFixture ini;
  kxfix::add_grid_catalogue(ini, two_databases());
  // Keys that are no database code: too short, and "grd" in lower case.
  ini.lines.insert(ini.lines.begin() + 1, {"GRDX=short key", "grdabc=lower case"});
  Loaded l(ini.text());
  ScriptedUi ui;
  kg::ScopedUi scoped(ui);
  std::vector<std::string> codes, names;
  ASSERT_TRUE(rw::LoadDatabaseList(codes, names));
  EXPECT_EQ(codes, (std::vector<std::string>{"GRDDB1", "GRDDB2"}));
  EXPECT_EQ(names, (std::vector<std::string>{"Test Relief", "Coarse Relief"}));

  std::vector<std::string> keys, vnames;
  ASSERT_TRUE(rw::GetDatabaseVolumes("GRDDB1", keys, vnames));
  EXPECT_EQ(keys, (std::vector<std::string>{"GRD01A01", "GRD01A02"}));
  EXPECT_EQ(vnames, (std::vector<std::string>{"Test Relief Vol. 01", "Test Relief Vol. 02"}));

  // The two expectations differ in the third letter, so the id depends on the signs of latitude
  // and longitude as well as on the digits.
  EXPECT_EQ(rw::MakeTileId("GRDDB1", 28, -80), "gna28080");
  EXPECT_EQ(rw::MakeTileId("GRDDB1", -5, 7), "gnc05007");
  std::string version, vname, volid;
  // The id is given in upper case here but still matches the listed tile, and the volume id comes
  // back in lower case.
  rw::FindTileVolume("GNA28080", version, vname, vnames, keys, volid);
  EXPECT_EQ(volid, "grd01a02");
  EXPECT_EQ(version, "V1.0");  // "V10" is listed as "V1.0": the same .g03 file
  EXPECT_EQ(vname, "Test Relief Vol. 02");
  rw::FindTileVolume("gna28081", version, vname, vnames, keys, volid);
  EXPECT_EQ(version, "V09");
  EXPECT_EQ(volid, "grd01a01");
  // A tile that is not listed leaves volid empty, and no message is shown either way.
  rw::FindTileVolume("gna29081", version, vname, vnames, keys, volid);
  EXPECT_EQ(volid, "");
  EXPECT_TRUE(ui.records.empty());
}

// GRD01A02 has no section of its own and GRDDB1 has no prefix. Each failing call shows one
// message, recorded in call order: the volume lookup first, then the tile id.
TEST(Catalogue, RegistryFaults) {
  Loaded l("[DataBase]\nGRDDB1=Test Relief\nGRD01A01=Vol 1\nGRD01A02=Vol 2\n[GRD01A01]\nDATABASE=GRDDB1\n[GRDDB1]\nBLOCKSIZE=1\n");
  ScriptedUi ui;
  kg::ScopedUi scoped(ui);
  std::vector<std::string> keys, names;
  EXPECT_FALSE(rw::GetDatabaseVolumes("GRDDB1", keys, names));
  EXPECT_EQ(keys, std::vector<std::string>{"GRD01A01"});  // kept up to the faulty volume
  EXPECT_EQ(rw::MakeTileId("GRDDB1", 28, -80), "");
  ASSERT_EQ(ui.Of(ScriptedUi::Call::ShowMessage).size(), 2u);
  EXPECT_EQ(ui.Of(ScriptedUi::Call::ShowMessage)[0].text,
            "KORVAN Registry Error!\nUnable to get main DataBase\nRe-Install KORVAN CD");
  EXPECT_EQ(ui.Of(ScriptedUi::Call::ShowMessage)[1].text,
            "KORVAN Registry Error!\nUnable to get QRSC Prefix\nRe-Install KORVAN CD");
}

}  // namespace
