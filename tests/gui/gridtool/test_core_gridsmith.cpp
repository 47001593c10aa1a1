// The Gridsmith over a small collection of 30-second tiles on two volumes:
// the cells it writes, the volumes it asks for and learns, its progress,
// the refusals that come before any file, and its cancels.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "common/core/basics.hpp"
#include "common/core/exception.hpp"
#include "common/core/settings.hpp"
#include "common/core/smallwindows.hpp"
#include "common/core/ui.hpp"
#include "fixtures.hpp"
#include "grid/grd98.hpp"
#include "grid_catalogue.hpp"
#include "gridtool/core/gridsmith.hpp"
#include "rastwell_test_port.hpp"

namespace {

using kg::ScriptedUi;
using rwtest::TestPort;

// Cells a function of position, so the expected design is computed apart.
double relief(std::int64_t lat_s, std::int64_t lon_s) { return (lat_s / 30 % 200) * 100 + (lon_s / 30 % 100); }

// Builds a database of 30-second cells valued by relief(), with one-degree tiles at 28N 81W
// (GRD01A01, V09) and 28N 80W (GRD01A02, V10).
kxfix::DatabaseFixture relief_db(const std::string& name, const std::string& description) {
  kxfix::DatabaseFixture db;
  db.name = name;
  db.inv.dbname = description;
  db.inv.latcell = db.inv.loncell = 30;
  db.cell = relief;
  db.tiles = {{.lat = 28, .lon = -81, .volume = "GRD01A01", .version = "V09"},
              {.lat = 28, .lon = -80, .volume = "GRD01A02", .version = "V10"}};
  return db;
}

// A whole Gridsmith run in a temporary directory. The constructor writes the collection and its
// catalogue, loads them plus a [State] section as the global settings, and points PathSetupCD at
// the first volume's mount so that answering OK finds it. The destructor clears both globals so
// the next test starts empty.
struct Design {
  kxfix::TempDir dir{"gridsmith"};
  kxfix::GridCollection coll;
  ScriptedUi ui;
  TestPort port;
  rw::RastwellState s;
  std::string out;

  // The state text is appended after a "[State]" header; the default GRD_FORMAT=12 writes GRD98
  // directly, with no reformatting step.
  explicit Design(std::vector<kxfix::DatabaseFixture> dbs = {relief_db("grddb1", "Test Relief")},
                  const std::string& state = "GRD_FORMAT=12\n") {
    coll = kxfix::write_grid_collection(dir / "root/", dbs, {}, " V10");
    kxfix::IniFixture ini;
    kxfix::write_grid_catalogue(dir / "korvan.ini", dbs, ini);
    kg::IniFile = std::make_unique<kg::IniStore>(kxfix::read_file(dir / "korvan.ini") + "[State]\n" + state);
    kg::IniFilePath = dir / "korvan.ini";
    kg::PathSetupCD = coll.mounts["GRD01A01"];
    for (std::size_t i = 0; i < dbs.size(); ++i) {
      s.DatabaseCodes.push_back(kxfix::catalogue_code(dbs[i]));
      s.DatabaseNames.push_back(dbs[i].inv.dbname);
    }
    port.chosen = {0};
    // 60-second cells, 61 x 121 from 28N 81W: both tiles of the database.
    port.area = rwtest::design_header(28, -81, 60, 61, 121);
    // The first test expects the finished design's dataType to be 1, so the run replaces this
    // value.
    port.area.dataType = -1;
    // The first volume is in place (OK); the second is browsed to.
    port.ask = [this](const std::string& text) {
      asked.push_back(text);
      return asked.size() == 1 ? kg::mrOk : kg::mrBrowse;
    };
    port.browse = [this](kg::FileDialogRequest&, std::string& path) {
      path = coll.mounts["GRD01A02"] + "cdrvyx.vol";
      return true;
    };
    out = dir / "area.g98";
  }
  ~Design() {
    kg::FreeIniFile();
    kg::PathSetupCD.clear();
  }
  // The save answer is pushed to the front so it is consumed before any boxes a test has scripted
  // with ExpectBox; the run's own result is returned.
  bool go(const std::string& name = {}) {
    kg::ScopedUi scoped(ui);
    // The save dialog comes before any box a test scripted.
    ui.answers.push_front({ScriptedUi::Call::SaveDialog, 1, name.empty() ? out : name});
    return rw::DesignCustomGrid(s, port);
  }
  // Returns the MyException text, or "no error" when go() throws nothing; go()'s boolean result is
  // dropped.
  std::string error(const std::string& name = {}) {
    try {
      go(name);
    } catch (const kg::MyException& e) {
      return e.what();
    }
    return "no error";
  }
  // Filled only while a run is in progress by the lambdas capturing this, so declaring it after
  // the constructor is harmless.
  std::vector<std::string> asked;
};

// Reads the 2-byte cell at row r, column c of a row-major body that follows a header of length
// bytes. For example, r=1, c=2, cols=121 reads offset 128 + 123*2 = 374.
std::int16_t cell_at(const std::string& bytes, std::int64_t length, std::int64_t cols, std::int64_t r, std::int64_t c) {
  std::int16_t v;
  std::memcpy(&v, bytes.data() + length + (r * cols + c) * 2, 2);
  return v;
}

TEST(Gridsmith, TwoVolumesGiveTheCellsOfThePosition) {
  Design d;
  ASSERT_TRUE(d.go());
  EXPECT_TRUE(d.ui.unexpected.empty());
  EXPECT_EQ(d.s.IntermediateFile, d.out);
  EXPECT_EQ(d.s.DesignHeader.dataType, 1);
  // One question per volume; the second, found by browsing, is learned.
  EXPECT_EQ(d.asked.size(), 2u);
  EXPECT_EQ(kg::GetSetting("Path", "VOL_GRD01A02", ""), d.coll.mounts["GRD01A02"]);
  ASSERT_EQ(d.port.setups.size(), 1u);
  EXPECT_EQ(d.port.setups[0].cellSeconds, 30);
  EXPECT_FALSE(d.port.setups[0].radiusEnabled);
  EXPECT_EQ(d.port.warnings, 0);
  // The bar ends exactly on its maximum: two tiles of 61 output rows.
  EXPECT_EQ(d.port.progress_max, 2 * 61);
  EXPECT_EQ(d.port.progress, 2 * 61);
  EXPECT_EQ(d.port.status.back(), "Translation Complete: " + d.out);
  EXPECT_FALSE(d.port.cancel_enabled);

  const std::string bytes = kxfix::read_file(d.out);
  // 128 header bytes + 61*121 cells * 2 bytes = 14890 bytes.
  ASSERT_EQ(bytes.size(), 128u + 61u * 121u * 2u);
  kx::ByteOrder order;
  auto h = kx::grid::decode_header_detect(reinterpret_cast<const unsigned char*>(bytes.data()), 128, &order);
  ASSERT_TRUE(h);
  std::int64_t min = 1 << 30, max = -(1 << 30), wrong = 0;
  for (int r = 0; r < 61; ++r)
    for (int c = 0; c < 121; ++c) {
      // Row r lies r*60 seconds south of 28N and column c lies c*60 seconds east of 81W, so the
      // expected value is relief() at the cell's own corner.
      const auto want = static_cast<std::int64_t>(relief(28 * 3600 - r * 60, -81 * 3600 + c * 60));
      if (cell_at(bytes, 128, 121, r, c) != want) ++wrong;
      min = std::min(min, want);
      max = std::max(max, want);
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(h->minValue, min);
  EXPECT_EQ(h->maxValue, max);
}

// With PathSetupCD pointing nowhere the first volume is not found, and the prompt is cancelled.
// The output file still exists at full size with its last cell empty (-32768), and the progress
// never moved.
TEST(Gridsmith, CancelAtTheVolumePromptKeepsTheEmptyRows) {
  Design d;
  kg::PathSetupCD = d.dir / "nowhere/";
  d.port.ask = [](const std::string&) { return kg::mrCancel; };
  EXPECT_FALSE(d.go());
  EXPECT_EQ(d.port.status.back(), "Translation Canceled: " + d.out);
  EXPECT_EQ(d.port.progress, 0);
  const std::string bytes = kxfix::read_file(d.out);
  ASSERT_EQ(bytes.size(), 128u + 61u * 121u * 2u);
  EXPECT_EQ(cell_at(bytes, 128, 121, 60, 120), -32768);
}

TEST(Gridsmith, CancelDuringTheRowsAsksAndStops) {
  Design d;
  int pumps = 0;
  // The 100th pump raises CancelRequested, as the Cancel button would; the run then asks for
  // confirmation, and the scripted Yes ends it with the controls reset.
  d.port.on_pump = [&] {
    if (++pumps == 100) d.s.CancelRequested = true;
  };
  d.ui.ExpectBox(kg::mrYes);  // "Cancel this grid translation?"
  EXPECT_FALSE(d.go());
  EXPECT_EQ(d.ui.BoxTexts().back(), "Cancel this grid translation?");
  EXPECT_EQ(d.port.status.back(), "Translation Canceled: " + d.out);
  EXPECT_FALSE(d.port.cancel_enabled);
  EXPECT_FALSE(d.port.running);
}

// Choices refused before any file is created.
TEST(Gridsmith, RefusalsComeBeforeAnyFile) {
  struct Case {
    const char* what;
    std::vector<int> cells;  // LATCELLSIZE of the databases chosen, in order
    std::string name;        // output name
    std::string state;
    const char* message;     // error text, or "" for a STOP box
  };
  // Every case uses an area of 13 x 13 cells of 300 seconds. The first mixes 150- and 120-second
  // databases and gets a STOP box. The second throws an error naming database index 1. The third's
  // text output takes the .g98 name that the intermediate would get.
  const std::vector<Case> cases = {
      {"2-minute after 2.5-minute", {150, 120}, "area.g98", "GRD_FORMAT=12\n", ""},
      {"150, 180, 120: no cell size fits all", {150, 180, 120}, "area.g98", "GRD_FORMAT=12\n",
       "Output grid cells do not fit the Relief 1 tiles. Change option!"},
      {"a text output named as its intermediate", {30}, "x.g98", "GRD_FORMAT=15\n",
       "Output file x.g98 is the intermediate grid name. Change output name!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<kxfix::DatabaseFixture> dbs;
    for (std::size_t i = 0; i < c.cells.size(); ++i) {
      auto db = relief_db("grddb" + std::to_string(i), "Relief " + std::to_string(i));
      db.inv.latcell = db.inv.loncell = c.cells[i];
      // Only the first tile is kept, since no case reads any cells.
      db.tiles.resize(1);
      dbs.push_back(db);
    }
    Design d(dbs, c.state);
    d.port.chosen.clear();
    for (std::size_t i = 0; i < dbs.size(); ++i) d.port.chosen.push_back(static_cast<int>(i));
    d.port.area.latCellSize = d.port.area.lonCellSize = 300;
    d.port.area.latNumCells = 13;
    d.port.area.lonNumCells = 13;
    const std::string name = d.dir / c.name;
    if (*c.message) {
      EXPECT_EQ(d.error(name), c.message);
    } else {
      EXPECT_FALSE(d.go(name));
      EXPECT_EQ(d.ui.Of(ScriptedUi::Call::ShowMessage).at(0).text,
                "STOP! Cannot combine 2.5 minute grids with 2 minute grids!");
      EXPECT_EQ(d.port.status.back(), "Gridsmith Canceled");
    }
    // Neither the output nor the intermediate name exists, which shows that every refusal happened
    // before any file was created.
    EXPECT_FALSE(std::filesystem::exists(name));
    EXPECT_FALSE(std::filesystem::exists(d.dir / "x.g98"));
  }
}

// With a text format, the intermediate is the output name with .g98. The existing file is
// reported, and answering No cancels the run, leaving the old content untouched.
TEST(Gridsmith, ExistingIntermediateIsReplacedOnlyOnYes) {
  Design d({relief_db("grddb1", "Test Relief")}, "GRD_FORMAT=15\nGRD_HEADSTYLE=2\n");
  kxfix::write_file(d.dir / "area.g98", "keep me");
  d.ui.ExpectBox(kg::mrNo);
  EXPECT_FALSE(d.go(d.dir / "area.asc"));
  EXPECT_EQ(d.ui.BoxTexts().back(), "File already exists:\n" + (d.dir / "area.g98") +
                                        "\nReplace it with the Intermediate GRD98 File?");
  EXPECT_EQ(d.port.status.back(), "Gridsmith Canceled");
  EXPECT_EQ(kxfix::read_file(d.dir / "area.g98"), "keep me");
}

// Both databases share the description "Relief" and differ only in code, cell size and volumes.
// Choosing index 1 must give GRDDB2 and its 60-second cells.
TEST(Gridsmith, DuplicateDescriptionsKeepTheirCodes) {
  auto a = relief_db("grddb1", "Relief");
  auto b = relief_db("grddb2", "Relief");
  b.inv.latcell = b.inv.loncell = 60;
  b.inv.prefix = "gx";
  for (auto& t : b.tiles) t.volume = t.volume == "GRD01A01" ? "GRD02A01" : "GRD02A02";
  Design d({a, b});
  d.port.chosen = {1};
  d.port.ask = [&](const std::string&) { return kg::mrBrowse; };
  // Answers the second database's first volume while asked is empty and its second volume
  // afterwards, recording each path.
  d.port.browse = [&](kg::FileDialogRequest&, std::string& path) {
    path = d.coll.mounts[d.asked.empty() ? "GRD02A01" : "GRD02A02"] + "cdrvyx.vol";
    d.asked.push_back(path);
    return true;
  };
  ASSERT_TRUE(d.go());
  EXPECT_EQ(d.s.ChosenCodes, std::vector<std::string>{"GRDDB2"});
  EXPECT_EQ(d.port.setups.at(0).cellSeconds, 60);
}

TEST(Gridsmith, MissingTilesAreNotedWithTheirCorners) {
  Design d;
  // One block further west than the tiles: 82W..80W, the 82W block unlisted.
  d.port.area.lonDeg = -82;
  d.port.area.lonNumCells = 121;
  d.port.note_answers = {kg::mrCancel};
  EXPECT_FALSE(d.go());
  ASSERT_EQ(d.port.notes.size(), 1u);
  EXPECT_EQ(d.port.notes[0], "Note:\nNo Test Relief data for:\nlat/lon  28,-82 degrees  to  27,-81  degrees");
  EXPECT_EQ(d.port.status.back(), "Translation Canceled: " + d.out);
}

// At 40N no block is listed. Skip on the first note silences the later blocks' notes, so only one
// note is recorded although 181 columns span three blocks.
TEST(Gridsmith, SkipMessagesSilencesTheNotesAndNoDataEndsFalse) {
  Design d;
  d.port.area.latDeg = 40;  // no tile listed anywhere
  d.port.area.lonNumCells = 181;
  d.port.note_answers = {kg::mrSkip};
  d.ui.ExpectBox(kg::mrOk);  // "Sorry, No ..."
  d.ui.ExpectBox(kg::mrOk);  // no data found
  EXPECT_FALSE(d.go());
  EXPECT_EQ(d.port.notes.size(), 1u);
  const auto texts = d.ui.BoxTexts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "Sorry, No Test Relief data for your custom grid");
  EXPECT_EQ(texts[1].substr(0, 45), "NO KORVAN grid data found for your Gridsmith.");
  EXPECT_EQ(d.port.status.back(), "Translation Complete: NO INPUT GRID DATA FOUND!");
}

TEST(Gridsmith, CoastalDatabaseBringsTheWarningAndItsControls) {
  auto db = relief_db("grdsfm", "Coastal Relief");
  Design d({db});
  kg::NavWarningAccepted = false;
  d.port.warning_ok = false;
  EXPECT_FALSE(d.go());
  EXPECT_EQ(d.port.warnings, 1);
  EXPECT_EQ(d.port.closes, 1);  // not accepted: the program ends
  EXPECT_TRUE(d.port.setups.empty());
  EXPECT_FALSE(std::filesystem::exists(d.out));
  // Clears any answers left over from the declined run so they cannot feed the next one.
  d.ui.answers.clear();

  // Accepted (the dialog records it): the radius and land/sea are offered.
  d.port.NavWarning();
  kg::NavWarningAccepted = true;
  d.port.warning_ok = true;
  ASSERT_TRUE(d.go());
  EXPECT_EQ(d.port.warnings, 2);  // not asked again
  ASSERT_EQ(d.port.setups.size(), 1u);
  EXPECT_TRUE(d.port.setups[0].radiusEnabled);
  EXPECT_TRUE(d.port.options_land_sea.back());
  kg::NavWarningAccepted = false;
}

// The name is saved without an extension and becomes area.asc for format 15. Answering No to
// keeping the intermediate deletes area.g98, and the progress ends at 0.
TEST(Gridsmith, TextOutputIsReformattedAndTheIntermediateDeletedOnNo) {
  Design d({relief_db("grddb1", "Test Relief")}, "GRD_FORMAT=15\nGRD_HEADSTYLE=2\n");
  kg::ScopedUi scoped(d.ui);
  d.ui.Expect(ScriptedUi::Call::SaveDialog, 1, d.dir / "area");
  d.ui.ExpectBox(kg::mrNo);  // keep the intermediate?
  d.ui.ExpectBox(kg::mrNo);  // view?
  rw::GridsmithCommand(d.s, d.port, nullptr);
  EXPECT_TRUE(d.ui.unexpected.empty());
  EXPECT_EQ(d.s.OutputFile, d.dir / "area.asc");
  const auto texts = d.ui.BoxTexts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0],
            "Grid Translation Complete.\nSave Intermediate GRD98 Formatted File area.g98?\n\n(Binary GRD98 files are "
            "very efficient, and can be\nopened for re-formatting, and viewed in Sondview)");
  EXPECT_EQ(texts[1], "Grid Successfully Translated!\nSaved in File: " + d.s.OutputFile +
                          "\n\nView grid with KORVAN Program Sondview?");
  EXPECT_FALSE(std::filesystem::exists(d.dir / "area.g98"));
  const std::string text = kxfix::read_file(d.dir / "area.asc");
  EXPECT_EQ(text.substr(0, 19), "NCOLS 121\nNROWS 61\n");
  EXPECT_EQ(d.port.progress, 0);
}

}  // namespace

namespace {

// A coastal tile of 2401 columns with a radius mask and a density mask:
// mask rows as long as the tile's, cells beyond the radius limit emptied,
// land cells left out of a sea-only design.
TEST(Gridsmith, WideMaskedTileOfTheCoastalDatabase) {
  auto db = relief_db("grdsfm", "Coastal Relief");
  // Blocks of 2 degrees with 3-second longitude cells: 2*3600/3 = 2400 columns, plus one for the
  // closing edge, giving 2401.
  db.inv.blocksize = 2;
  db.inv.latcell = 60;
  db.inv.loncell = 3;
  const std::int64_t east_part = -82 * 3600 + 3600;  // the eastern half of the tile
  // Blocks of 2 degrees lie on even degrees: the tile 28N 82W to 26N 80W.
  db.tiles = {{.lat = 28, .lon = -82, .volume = "GRD01A01",
               .radius = [&](std::int64_t, std::int64_t lon) { return lon >= east_part ? 9 : 1; },
               .density = [](std::int64_t lat, std::int64_t) { return lat == 27 * 3600 ? -1 : 0; }}};
  Design d({db}, "GRD_FORMAT=12\nGRD_DATAEXTENT=2\n");
  // Accepted beforehand so the warning is skipped; it is reset before the assertion so a failure
  // cannot leave it set for later tests.
  kg::NavWarningAccepted = true;
  d.port.area = rwtest::design_header(28, -82, 60, 121, 2401);
  d.port.area.lonCellSize = 3;
  d.port.area.gridRadius = 5;
  const bool ok = d.go();
  kg::NavWarningAccepted = false;
  ASSERT_TRUE(ok) << (d.port.status.empty() ? "" : d.port.status.back()) << " / "
                  << (d.ui.records.empty() ? "" : d.ui.records.back().text);
  const std::string bytes = kxfix::read_file(d.out);
  ASSERT_EQ(bytes.size(), 128u + 121u * 2401u * 2u);
  std::int64_t wrong = 0;
  for (int r = 0; r < 121; ++r)
    for (int c = 0; c < 2401; ++c) {
      const std::int64_t lat = 28 * 3600 - r * 60, lon = -82 * 3600 + c * 3;
      // Column 1200 is -82*3600 + 3600 = east_part, so columns 1200 to 2400 are empty; row 60 is
      // 27N, the masked row.
      const bool empty = lon >= east_part || lat == 27 * 3600;
      const std::int64_t want = empty ? -32768 : static_cast<std::int64_t>(relief(lat, lon));
      if (cell_at(bytes, 128, 2401, r, c) != want) ++wrong;
    }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
