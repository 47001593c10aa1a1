// The viewer's grid open: header through the shared reader, the read-only
// dialog, and the open state (range, no-data value, units, extent).
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "common/core/exception.hpp"
#include "common/core/gridinfo.hpp"
#include "common/core/ui.hpp"
#include "fixtures.hpp"
#include "grid_ascii_variants.hpp"
#include "grid_files.hpp"
#include "scan_test_util.hpp"
#include "viewer/core/opengrid.hpp"

namespace {

using kg::ScriptedUi;
using namespace kv;
using namespace scantest;

// Answers the read-only dialog with OK without its checks, so the open's
// own refusals are seen.
class OkAsker : public ScriptedAsker {
 public:
  // Counts the dialog showings, so a test can tell whether the open got as far as the dialog.
  int shows = 0;
  // Returns OK whatever the header holds, after checking the caption the open passes in.
  int ShowGridInfoReadOnly(const std::string& caption) override {
    ++shows;
    EXPECT_EQ(caption, "Grid Parameters");
    return kg::mrOk;
  }
};

// Member order matters here. ui is built before scope, and scope is destroyed first, so the
// scripted UI stays installed for the whole test and is removed before it is destroyed.
class ViewerGridOpen : public ::testing::Test {
 protected:
  // Grid-info state is reset before and after each test so no header or answer carries over
  // between tests. Any UI call the script did not expect becomes a test failure.
  void SetUp() override {
    kg::ResetGridInfoState();
    kg::SetAppTitle("KORVAN Sondview");
    ui.on_unexpected = [](const std::string& w) { ADD_FAILURE() << w; };
  }
  void TearDown() override { kg::ResetGridInfoState(); }

  // Builds a 2 × 2 tile at 45° N, 71° W with cells of 60. The header's minimum and maximum are
  // used as given because auto_minmax is off. Type -4 gets an empty value of -99999; other types
  // get -32768.
  kxfix::Grd98Fixture tile(std::int32_t precision, std::int32_t min, std::int32_t max, std::int32_t type = 2) {
    kxfix::Grd98Fixture g;
    g.spec.latDeg = 45;
    g.spec.lonDeg = -71;
    g.spec.rows = 2;
    g.spec.cols = 2;
    g.spec.latCell = 60;
    g.spec.lonCell = 60;
    g.spec.numType = type;
    g.spec.precision = precision;
    g.spec.nan = type == -4 ? -99999 : -32768;
    g.cells = {1, 2, 3, 4};
    g.auto_minmax = false;
    g.minValue = min;
    g.maxValue = max;
    return g;
  }
  // Writes the tile into the test's temporary directory and returns the path that the open is
  // given.
  std::string write(const kxfix::Grd98Fixture& g, const std::string& name = "bay.g98") {
    kxfix::write_grd98(t / name, g);
    return t / name;
  }
  // The open with the dialog answered OK; "" or the error text.
  std::string open(const std::string& path, std::uint8_t format, OpenDataState& st) {
    st.ChosenFile = path;
    st.DataFormat = format;
    // EXPECT_TRUE is only reached when nothing is thrown, so a refusal shows up as its text rather
    // than as a false result.
    try {
      EXPECT_TRUE(OpenGridWith(asker, st));
    } catch (const kg::MyException& e) {
      return e.what();
    }
    return "";
  }

  kxfix::TempDir t{"korvan-vgrid"};
  OkAsker asker;
  ScriptedUi ui;
  kg::ScopedUi scope{ui};
};

// Each row gives the header fields and the range, empty value and units the open must derive. With
// precision 10 the header values are tenths: -52345..1234 is -5234.5..123.4, which rounds inward
// to -5234..123. For 123..123, inward rounding would give 13..12, so 12..13 is expected instead.
// The type -4 empty value -99999 comes out as -999990, while -32768 is kept.
TEST_F(ViewerGridOpen, RangeNoDataAndUnits) {
  struct Row {
    std::int32_t precision, min, max, type;
    std::uint8_t format;
    std::int32_t dataMin, dataMax, nodata;
    std::uint8_t units;
  };
  const std::vector<Row> rows = {
      {10, -52345, 1234, 2, fmtGrd98, -5234, 123, -32768, 2},
      {10, 123, 123, 2, fmtGrd98, 12, 13, -32768, 2},  // inward rounding would cross
      {10, -5, 5, 2, fmtGrd98, 0, 0, -32768, 2},
      {1, -7, 250, 2, fmtGrd98, -7, 250, -32768, 2},
      {10, 0, 5000, -4, fmtGrd98, 0, 500, -999990, 2},
      {1, 0, 30, 2, fmtDensity, 0, 30, -32768, 7},
      {1, 0, 30, 2, fmtRadius, 0, 30, -32768, 8},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.min) + "/" + std::to_string(r.max) + "/" + std::to_string(r.precision));
    OpenDataState st;
    ASSERT_EQ(open(write(tile(r.precision, r.min, r.max, r.type)), r.format, st), "");
    EXPECT_EQ(st.DataMin, r.dataMin);
    EXPECT_EQ(st.DataMax, r.dataMax);
    EXPECT_EQ(st.NoDataValue, r.nodata);
    // Units follow the format: 2 for the grid formats, and 7 and 8 for the density and radius
    // formats. The MGD77 parameter must hold the same code.
    EXPECT_EQ(st.DataUnitsKind, r.units);
    EXPECT_EQ(st.MGD77Param, r.units);
    EXPECT_EQ(st.DatabaseCode, "grdvyx");
    EXPECT_EQ(st.PlotTitle1, "bay.g98");
    EXPECT_EQ(st.DataFile, t / "bay.g98");
    // Top and Left are the header's north-west corner in degrees × 1,000,000, so 45° becomes
    // 45000000 and -71° becomes -71000000.
    EXPECT_EQ(st.DataExtent.Kind, 1);
    EXPECT_EQ(st.DataExtent.Top, 45000000);
    EXPECT_EQ(st.DataExtent.Left, -71000000);
    EXPECT_EQ(st.DataExtent.Is0360, 0);
  }
}

// The type -4 empty value is scaled by 10 as above. -999999999 × 10 = -9999999990 lies below the
// int32 minimum, so the open must clamp to that minimum rather than wrap.
TEST_F(ViewerGridOpen, HugeRealEmptyValueSaturates) {
  kxfix::Grd98Fixture g = tile(10, 0, 5000, -4);
  g.spec.nan = -999999999;
  OpenDataState st;
  ASSERT_EQ(open(write(g), fmtGrd98, st), "");
  EXPECT_EQ(st.NoDataValue, std::numeric_limits<std::int32_t>::min());
}

// Each refusal must throw before any field of the state is written; two sentinel values check
// this. Precision 100 is refused, and so is a minimum of 10 above a maximum of 5.
TEST_F(ViewerGridOpen, RefusalsChangeNothing) {
  struct Row {
    kxfix::Grd98Fixture g;
    std::string error;
  };
  const std::vector<Row> rows = {
      {tile(100, 0, 10), "UnSupported Grid-header precision!\nSondview only supports whole-units and tenths-of-units"},
      {tile(1, 10, 5), "Maximum value must be greater than Minimum\nEmpty Grid?"},
  };
  for (const Row& r : rows) {
    OpenDataState st;
    st.PlotTitle1 = "before";
    st.DataMin = 77;
    EXPECT_EQ(open(write(r.g), fmtGrd98, st), r.error);
    EXPECT_EQ(st.PlotTitle1, "before");
    EXPECT_EQ(st.DataMin, 77);
  }
  // Not a grid: the reader's own box, then the open's text.
  kxfix::write_file(t / "junk.g98", "not a grid at all");
  // For a file that is not a grid, the reader shows exactly one message box and then the open
  // throws its own text; DataFile must stay empty.
  OpenDataState st;
  ui.ExpectBox();
  EXPECT_EQ(open(t / "junk.g98", fmtGrd98, st), "Grid File Format not correct");
  EXPECT_EQ(ui.BoxTexts().size(), 1u);
  EXPECT_TRUE(st.DataFile.empty());
}

TEST_F(ViewerGridOpen, EastPast180SetsTheFlagAndBothOrdersRead) {
  // A longitude cell of 3600 arc-seconds is one degree, so three columns from 179° end at 181°,
  // past 180°, which must set Is0360. Both byte orders are written, and MainSwapped must be set
  // exactly when the file's order differs from the host's.
  for (bool big : {true, false}) {
    kxfix::Grd98Fixture g = tile(1, 0, 10);
    g.spec.lonDeg = 179;
    g.spec.lonCell = 3600;  // a degree per column: the last column at 181°
    g.spec.cols = 3;
    g.cells = {1, 2, 3, 4, 5, 6};
    g.big_endian = big;
    OpenDataState st;
    ASSERT_EQ(open(write(g), fmtGrd98, st), "");
    EXPECT_EQ(st.DataExtent.Right, 181000000);
    EXPECT_EQ(st.DataExtent.Is0360, 1);
    EXPECT_EQ(st.MainSwapped, big != (kx::host_order() == kx::ByteOrder::big));
  }
}

TEST_F(ViewerGridOpen, CancelOfTheDialogChangesNothing) {
  // Uses the scripted asker instead of OkAsker so the dialog's cancel is exercised. A cancel
  // returns false and leaves the state as it was.
  ScriptedAsker scripted;
  scripted.answers.push_back({kg::mrCancel});
  OpenDataState st;
  st.ChosenFile = write(tile(1, 0, 10));
  st.DataFormat = fmtGrd98;
  st.PlotTitle1 = "before";
  EXPECT_FALSE(OpenGridWith(scripted, st));
  EXPECT_EQ(st.PlotTitle1, "before");
  // The asker records each call as its kind and caption, so a single entry proves the dialog was
  // shown once.
  EXPECT_EQ(scripted.calls, std::vector<std::string>{"grid:Grid Parameters"});
  // The real read-only dialog's OK passes a sound header through.
  scripted.answers.push_back({kg::mrOk});
  // The same state is reused, with ChosenFile and DataFormat still set from before the cancel.
  // With precision 1 the header maximum of 10 is taken as it stands.
  EXPECT_TRUE(OpenGridWith(scripted, st));
  EXPECT_EQ(st.DataMax, 10);
}

TEST_F(ViewerGridOpen, AsciiRasterOpens) {
  // Two rows of three cells of 0.5°, with the lower-left corner at 71° W, 44° N and -9999 in the
  // last cell.
  kxfix::AsciiGridFixture a;
  a.xll = "-71.0";
  a.yll = "44.0";
  a.cell = "0.5";
  a.lines = {"1 2 3", "4 5 -9999"};
  kxfix::write_ascii_grid(t / "bay.asc", a);
  OpenDataState st;
  ASSERT_EQ(open(t / "bay.asc", fmtAsciiGrid, st), "");
  EXPECT_EQ(st.PlotTitle1, "bay.asc");
  // Cell centres: the last row and column lie one cell in.
  EXPECT_EQ(st.DataExtent.Top, 44500000);
  // Top is 44 + (2 − 1) × 0.5 = 44.5 and Right is -71 + (3 − 1) × 0.5 = -70, both in millionths of
  // a degree.
  EXPECT_EQ(st.DataExtent.Bottom, 44000000);
  EXPECT_EQ(st.DataExtent.Left, -71000000);
  EXPECT_EQ(st.DataExtent.Right, -70000000);
  EXPECT_EQ(st.DataUnitsKind, 2);
}

}  // namespace
