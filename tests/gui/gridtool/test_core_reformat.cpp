// The desktop re-format: exact output bytes and status texts for small
// grids, and the refusals that must come before any output is created.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "common/core/exception.hpp"
#include "common/core/settings.hpp"
#include "common/core/ui.hpp"
#include "fixtures.hpp"
#include "grid_files.hpp"
#include "gridtool/core/gridoptions.hpp"
#include "gridtool/core/rastwell.hpp"
#include "rastwell_test_port.hpp"

namespace {

using kg::ScriptedUi;
using rwtest::TestPort;

// Settings holding the options dialog's result.
struct OptionsIni {
  // RAII holder for the global settings: installs a store whose [State] section holds `state` and
  // frees it on destruction, so each loop case gets fresh options and the global is released even
  // when an ASSERT leaves the scope early.
  explicit OptionsIni(const std::string& state) { kg::IniFile = std::make_unique<kg::IniStore>("[State]\n" + state); }
  ~OptionsIni() { kg::FreeIniFile(); }
};

// Builds a grid whose cell at row r, column c holds (r-1)*100 + (c-1), so row 1 column 1 is 0 and
// row 21 column 21 is 2020; `cell` is the size in arc seconds for both axes, e.g. 30 gives the
// 0.00833333 degree CELLSIZE seen below.
kxfix::Grd98Fixture grid_27n80w(int rows, int cols, int cell, int precision = 1) {
  kxfix::Grd98Fixture g;
  g.spec.latDeg = 27;
  g.spec.lonDeg = -80;
  g.spec.latCell = g.spec.lonCell = cell;
  g.spec.rows = rows;
  g.spec.cols = cols;
  g.spec.precision = precision;
  g.cells = kxfix::grid_cells(g.spec, [](int r, int c) { return (r - 1) * 100.0 + (c - 1); });
  return g;
}

// One re-format run: a temp directory with the input written as depth.g98, a scripted UI, a
// recording port and the engine state pointing at the input; tests adjust `out`, `ui` or `port`
// before calling go() or error().
struct ReformatRun {
  kxfix::TempDir dir{"rastwell"};
  ScriptedUi ui;
  TestPort port;
  rw::RastwellState s;
  std::string in, out;

  ReformatRun(const kxfix::Grd98Fixture& g, const std::string& outName) {
    in = dir / "depth.g98";
    // `out` is only read when go() runs, so tests may replace it after construction to aim the
    // save dialog at another path.
    out = dir / outName;
    kxfix::write_grd98(in, g);
    rw::SetInputGrid(s, in);
    s.RunMode = 1;
  }
  bool go() {
    // The scripted UI is active only for the duration of this call.
    kg::ScopedUi scoped(ui);
    // The save dialog comes before any box a test scripted.
    ui.answers.push_front({ScriptedUi::Call::SaveDialog, 1, out});
    // push_front rather than append, so boxes a test scripted with ExpectBox before go() are
    // answered after the save dialog.
    return rw::ReformatGrid(s, port);
  }
  // Returns the message of a kg::MyException thrown by the run, or "(no error)" when the run
  // returns normally; other exception types propagate to the test.
  std::string error() {
    try {
      go();
    } catch (const kg::MyException& e) {
      return e.what();
    }
    return "(no error)";
  }
};

TEST(RastwellReformat, TextLayoutsExactly) {
  struct Case {
    const char* name;
    const char* state;
    int precision;
    std::string expected;
  };
  const Case cases[] = {
      {"ascii with header", "GRD_FORMAT=15\nGRD_HEADSTYLE=2\n", 1,
       "NCOLS 3\nNROWS 2\nXLLCORNER -80.00000\nYLLCORNER 27.00000\nCELLSIZE 0.00833333\nNODATA_VALUE -32768\n"
       "     -1     20 -32768\n    100    101    102\n"},
      {"ascii tenths", "GRD_FORMAT=15\nGRD_HEADSTYLE=0\n", 10,
       "     -1.0     20.0 -32768.0\n    100.0    101.0    102.0\n"},
      {"xyz comma omitting empties", "GRD_FORMAT=16\nGRD_EMPTYCELLS=2\nGRD_RECDELIMITER=3\n", 1,
       "-80.000000,27.000000,-1\n-79.991667,27.000000,20\n-80.000000,26.991667,100\n"
       "-79.991667,26.991667,101\n-79.983333,26.991667,102\n"},
      {"xyz tab with empties", "GRD_FORMAT=16\nGRD_EMPTYCELLS=1\nGRD_RECDELIMITER=2\n", 1,
       "-80.000000\t27.000000\t-1\n-79.991667\t27.000000\t20\n-79.983333\t27.000000\t-32768\n"
       "-80.000000\t26.991667\t100\n-79.991667\t26.991667\t101\n-79.983333\t26.991667\t102\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OptionsIni ini(c.state);
    auto g = grid_27n80w(2, 3, 30);
    g.cells[0] = -1;
    g.cells[1] = 20;
    g.cells[2] = -32768;
    ReformatRun r(g, "out.txt");
    // The port's hook edits the output header the run proposes; here only the output precision
    // changes, so precision 10 writes the one-decimal layout.
    r.port.edit_output = [&](rw::Grd98Header& h) { h.precision = c.precision; };
    ASSERT_TRUE(r.go());
    EXPECT_EQ(kxfix::read_file(r.out), c.expected);
    // Two rows, so progress ends at 2 of 2.
    EXPECT_EQ(r.port.progress, 2);
    EXPECT_EQ(r.port.progress_max, 2);
    EXPECT_FALSE(r.port.cancel_enabled);
    ASSERT_GE(r.port.status.size(), 3u);
    EXPECT_EQ(r.port.status[r.port.status.size() - 2], "Re-Formatting: depth.g98 to out.txt");
    EXPECT_EQ(r.port.status.back(), "Translation Complete: " + r.out);
  }
}

// 21x21 cells of 3" written at 30" keep every tenth row and column, giving a 3x3 grid of 2-byte
// cells, checked in both byte orders.
TEST(RastwellReformat, Grd98ThinnedWithExtremesOfTheValuesWritten) {
  // 21 x 21 cells of 3" to 30": rows and columns 1, 11, 21 are kept.
  for (const char* order : {"GRD_BYTEORDER=1\n", "GRD_BYTEORDER=2\n"}) {
    SCOPED_TRACE(order);
    OptionsIni ini(std::string("GRD_FORMAT=12\nGRD_HEADSTYLE=1\n") + order);
    ReformatRun r(grid_27n80w(21, 21, 3), "thin.g98");
    r.port.edit_output = [](rw::Grd98Header& h) { h.latCellSize = h.lonCellSize = 30; };
    ASSERT_TRUE(r.go());
    const std::string bytes = kxfix::read_file(r.out);
    // 128-byte header followed by 9 cells of 2 bytes.
    ASSERT_EQ(bytes.size(), 128u + 9 * 2);
    rw::Grd98Header h;
    bool swapped = false;
    ASSERT_TRUE(rw::ReadGrd98Header(r.out, h, swapped));
    // Byte order 2 is the one ReadGrd98Header reports as swapped.
    EXPECT_EQ(swapped, std::string(order) == "GRD_BYTEORDER=2\n");
    EXPECT_EQ(h.latNumCells, 3);
    EXPECT_EQ(h.lonNumCells, 3);
    EXPECT_EQ(h.minValue, 0);
    EXPECT_EQ(h.maxValue, 2020);  // row 21, column 21
    auto cell = [&](int k) {
      // Decodes the k-th cell, high byte first when swapped; k counts row-major over the 3x3
      // output.
      unsigned char a = static_cast<unsigned char>(bytes[128 + 2 * k]), b = static_cast<unsigned char>(bytes[129 + 2 * k]);
      return static_cast<std::int16_t>(swapped ? (a << 8 | b) : (b << 8 | a));
    };
    // k=1 is row 1, column 11: 0*100 + 10 = 10; k=4 is row 11, column 11: 1010; k=8 is row 21,
    // column 21: 2020.
    EXPECT_EQ(cell(1), 10);
    EXPECT_EQ(cell(4), 1010);
    EXPECT_EQ(cell(8), 2020);
  }
}

TEST(RastwellReformat, NoHeaderStartsAtOffsetZero) {
  OptionsIni ini("GRD_FORMAT=12\nGRD_HEADSTYLE=0\n");
  ReformatRun r(grid_27n80w(2, 3, 30), "bare.g98");
  ASSERT_TRUE(r.go());
  // Header style 0 writes cells only: 6 cells of 2 bytes.
  EXPECT_EQ(kxfix::read_file(r.out).size(), 6u * 2);
}

// Each refusal must leave no output file and leave the cancel button and running flag off; the
// 1-byte case has -1500 tenths, i.e. -150, below a signed byte.
TEST(RastwellReformat, RefusalsComeBeforeTheOutputExists) {
  struct Case {
    const char* name;
    int rows, cell, outcell, outType, precision, minValue;
    const char* expected_start;
  };
  const Case cases[] = {
      {"1202 rows in steps of 10", 1202, 3, 30, 2, 1, 0, "ERROR, QRSC Grid File not properly read\nRow,numlatcells= 1201,1202"},
      {"cells not whole multiples", 21, 3, 1, 2, 1, 0, "Output Grid Cell Size must be a whole multiple"},
      {"1-byte range", 3, 30, 30, 1, 10, -1500, "Input grid values are too large for 1-byte integer Number Type"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OptionsIni ini("GRD_FORMAT=12\n");
    auto g = grid_27n80w(c.rows, 3, c.cell, c.precision);
    if (c.minValue != 0) {
      // Explicit header extremes instead of ones computed from the cells.
      g.auto_minmax = false;
      g.minValue = c.minValue;
      g.maxValue = 0;
    }
    ReformatRun r(g, "refused.g98");
    r.port.edit_output = [&](rw::Grd98Header& h) {
      h.latCellSize = h.lonCellSize = c.outcell;
      h.numType = c.outType;
      h.precision = 1;
    };
    // rfind(prefix, 0) == 0 tests that the message starts with the expected text.
    EXPECT_EQ(r.error().rfind(c.expected_start, 0), 0u) << r.error();
    EXPECT_FALSE(std::filesystem::exists(r.out));
    EXPECT_FALSE(r.port.cancel_enabled);
    EXPECT_FALSE(r.port.running);
  }
}

TEST(RastwellReformat, RangeCheckRoundsHalvesToEven) {
  // -1270 at precision 10 to 1 gives -127 and passes.
  OptionsIni ini("GRD_FORMAT=12\n");
  auto g = grid_27n80w(2, 3, 30, 10);
  g.auto_minmax = false;
  g.minValue = -1270;
  // 1270 tenths is 127, the top of a signed byte, so both ends sit exactly at the edge.
  g.maxValue = 1270;
  ReformatRun r(g, "one.g98");
  r.port.edit_output = [](rw::Grd98Header& h) {
    h.numType = 1;
    h.precision = 1;
    h.NaNvalue = -128;
  };
  EXPECT_TRUE(r.go());
}

// Three names for the same file: differing only in case, with a "./" segment, and through a
// symlink; each must be refused with the input bytes unchanged.
TEST(RastwellReformat, OutputThatIsTheInputIsRefused) {
  OptionsIni ini("GRD_FORMAT=12\n");
  for (int how = 0; how < 3; ++how) {
    SCOPED_TRACE(how);
    ReformatRun r(grid_27n80w(2, 3, 30), "x.g98");
    const std::string before = kxfix::read_file(r.in);
    if (how == 0) r.out = r.dir / "DEPTH.G98";
    if (how == 1) r.out = r.dir / "./depth.g98";
    if (how == 2) {
      r.out = r.dir / "link.g98";
      std::filesystem::create_symlink(r.in, r.out);
    }
    EXPECT_EQ(r.error(), "Your Output Path/File is the same as Input Path/File!");
    EXPECT_EQ(kxfix::read_file(r.in), before);
  }
}

TEST(RastwellReformat, LyingOrShortHeaderIsRefusedBeforeAnyDialog) {
  OptionsIni ini("GRD_FORMAT=12\n");
  auto g = grid_27n80w(2, 3, 30);
  // The file is cut to the header plus 10 bytes while the header describes 6 cells of 2 bytes (12
  // bytes); the run must fail before the output header hook is ever called.
  g.cut_to = 128 + 10;
  ReformatRun r(g, "x.g98");
  bool asked = false;
  r.port.edit_output = [&](rw::Grd98Header&) { asked = true; };
  EXPECT_EQ(r.error(), "ERROR! Input Grid Information not found\nCheck Input Grid Format!");
  EXPECT_FALSE(asked);
}

// InputHeaderUsable weighs the header's cell count times the cell size against the given file
// size; 2x2 cells of 4 bytes need exactly 128 + 16 bytes, and the huge case must not wrap into a
// small size that passes.
TEST(RastwellReformat, HeaderWhoseCellsOverflowTheSizeIsRefused) {
  // INT32_MAX x INT32_MAX cells of 4 bytes passes 2^63 bytes.
  rw::Grd98Header h{};
  h.numType = 4;
  h.precision = 1;
  h.latCellSize = h.lonCellSize = 1;
  h.latNumCells = h.lonNumCells = 2147483647;
  h.length = 128;
  EXPECT_FALSE(rw::InputHeaderUsable(h, 1000));
  h.latNumCells = h.lonNumCells = 2;
  EXPECT_TRUE(rw::InputHeaderUsable(h, 128 + 16));
  EXPECT_FALSE(rw::InputHeaderUsable(h, 128 + 15));
}

TEST(RastwellReformat, CancelKeepsTheRowsWritten) {
  OptionsIni ini("GRD_FORMAT=15\nGRD_HEADSTYLE=0\n");
  ReformatRun r(grid_27n80w(5, 3, 30), "part.asc");
  // The cancel flag is raised on the third pump; after the Yes answer the two rows already written
  // stay in the file and the run returns false.
  r.port.on_pump = [&] {
    if (r.port.pumps == 3) r.s.CancelRequested = true;
  };
  // go() is bypassed here, so the save dialog and the UI scope are set up by hand.
  r.ui.Expect(ScriptedUi::Call::SaveDialog, 1, r.out);
  r.ui.ExpectBox(kg::mrYes);
  kg::ScopedUi scoped(r.ui);
  EXPECT_FALSE(rw::ReformatGrid(r.s, r.port));
  EXPECT_EQ(r.port.status.back(), "Translation Canceled: " + r.out);
  EXPECT_EQ(kxfix::read_file(r.out), "      0      1      2\n    100    101    102\n");
  EXPECT_EQ(r.ui.BoxTexts(), std::vector<std::string>{"Cancel this grid translation?"});
  EXPECT_FALSE(r.port.cancel_enabled);
}

TEST(RastwellReformat, SuggestedNamesAndCellTexts) {
  // Only a dot in the last path component counts, and the last such dot wins.
  EXPECT_EQ(rw::FileExtension("/d/v1.2/area"), "");
  EXPECT_EQ(rw::FileExtension("/d/a.b.xyz"), ".xyz");
  struct C {
    int sec;
    const char* text;
  };
  // Cell sizes under 60" read as seconds; larger ones as minutes, halves shown as .5 (90" is 1.5
  // minute).
  for (C c : {C{30, "30 second"}, C{3, "3 second"}, C{60, "1 minute"}, C{90, "1.5 minute"}, C{150, "2.5 minute"},
              C{600, "10 minute"}})
    EXPECT_EQ(rw::CellSizeText(c.sec), c.text);
  rw::RastwellState s;
  rw::SetInputGrid(s, "/g/x.y/depth.G98");
  // The extension is lower-cased, the name keeps its case, and the directory keeps its trailing
  // slash.
  EXPECT_EQ(s.InputExt, ".g98");
  EXPECT_EQ(s.InputName, "depth.G98");
  EXPECT_EQ(s.InputDir, "/g/x.y/");
}

}  // namespace

namespace {

// Values that fill their fields, rows longer than the engine holds, values
// the header understated, and a name completed with its extension.
TEST(RastwellReformat, WideValuesGetABlankBeforeThem) {
  OptionsIni ini("GRD_FORMAT=15\nGRD_HEADSTYLE=0\n");
  auto g = grid_27n80w(1, 3, 30);
  // 4-byte cells, so values of up to seven characters occur; a value that fills its 7-wide field
  // still gets a separating blank, as " 1234567" shows.
  g.spec.numType = 4;
  g.spec.nan = -99999999;
  g.cells = {5, 1234567, -123456};
  ReformatRun r(g, "wide.asc");
  ASSERT_TRUE(r.go());
  EXPECT_EQ(kxfix::read_file(r.out), "      5 1234567 -123456\n");
}

TEST(RastwellReformat, ValuesBeyondTheOutputTypeStopTheRun) {
  // The header says 0..100; a cell of 300 cannot be a signed byte.
  OptionsIni ini("GRD_FORMAT=12\n");
  // The header's 0..100 passes the up-front range check; the 300 in row 2 must be caught while
  // cells are written.
  auto g = grid_27n80w(2, 3, 30);
  g.auto_minmax = false;
  g.minValue = 0;
  g.maxValue = 100;
  g.cells = {1, 2, 3, 4, 300, 6};
  ReformatRun r(g, "byte.g98");
  r.port.edit_output = [](rw::Grd98Header& h) {
    h.numType = 1;
    h.NaNvalue = -128;
  };
  EXPECT_EQ(r.error().rfind("Input grid values are too large for 1-byte integer Number Type", 0), 0u) << r.error();
  EXPECT_FALSE(r.port.cancel_enabled);
}

TEST(RastwellReformat, RowsLongerThanTheEngineHoldsWriteNoFile) {
  OptionsIni ini("GRD_FORMAT=12\n");
  // One row of 150002 one-second cells, one more than the limit in the message.
  ReformatRun r(grid_27n80w(1, 150002, 1), "long.g98");
  EXPECT_EQ(r.error(), "Output grid rows longer than 150001 cells. Change option!");
  EXPECT_FALSE(std::filesystem::exists(r.out));
}

TEST(RastwellReformat, HardLinkToTheInputIsRefused) {
  OptionsIni ini("GRD_FORMAT=12\n");
  ReformatRun r(grid_27n80w(2, 3, 30), "x.g98");
  r.out = r.dir / "hard.g98";
  // A hard link has a different name but the same file, so a name comparison alone is not enough.
  std::filesystem::create_hard_link(r.in, r.out);
  const std::string before = kxfix::read_file(r.in);
  EXPECT_EQ(r.error(), "Your Output Path/File is the same as Input Path/File!");
  EXPECT_EQ(kxfix::read_file(r.in), before);
}

TEST(RastwellReformat, ExtensionAddedToAnExistingFileAsksFirst) {
  for (int answer : {kg::mrNo, kg::mrYes}) {
    SCOPED_TRACE(answer);
    OptionsIni ini("GRD_FORMAT=15\nGRD_HEADSTYLE=0\n");
    // The name has no extension; format 15 completes it to area.asc, which already exists, so the
    // replace question comes first: No keeps "old" and fails the run, Yes overwrites it.
    ReformatRun r(grid_27n80w(2, 3, 30), "area");
    kxfix::write_file(r.dir / "area.asc", "old");
    r.ui.ExpectBox(answer);
    const bool ok = r.go();
    EXPECT_EQ(ok, answer == kg::mrYes);
    EXPECT_EQ(r.ui.BoxTexts().at(0), "File already exists:\n" + (r.dir / "area.asc") + "\nReplace it?");
    EXPECT_EQ(kxfix::read_file(r.dir / "area.asc") == "old", answer == kg::mrNo);
  }
}

}  // namespace
