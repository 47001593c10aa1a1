// The grid header reader, the saved parameter set and the model of the grid
// parameter dialog.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/core/basics.hpp"
#include "common/core/gridinfo.hpp"
#include "common/core/settings.hpp"
#include "common/core/ui.hpp"
#include "desktop_files.hpp"
#include "fixtures.hpp"
#include "grid/grd98.hpp"
#include "grid_ascii_variants.hpp"
#include "grid_files.hpp"
#include "support/endian.hpp"

namespace {

using kg::GridInfoControls;
using kg::GridInfoState;
using kg::GridReadStatus;
using kg::ScriptedUi;

// The version word the tests expect in an accepted GRD98 header, in the saved defaults and at
// program start. The ASCII reader writes 1000000000 instead, a refused read leaves -1 and a failed
// read leaves 0.
constexpr std::int32_t V = 1000000001;

// Every test gets fresh grid variables, no settings file and a scripted UI
// that fails the test on any box it did not expect.
class GridInfoTest : public ::testing::Test {
 protected:
  // Resetting the grid state and freeing any loaded settings file first means no test sees what an
  // earlier one read or saved. on_unexpected turns any box not scripted with ExpectBox into a test
  // failure instead of a silent pass.
  void SetUp() override {
    kg::ResetGridInfoState();
    kg::FreeIniFile();
    ui_.on_unexpected = [](const std::string& what) { ADD_FAILURE() << what; };
    kg::SetAppTitle("KORVAN");
  }
  // The settings file is freed again here, so one that a test loaded is not carried into the next
  // test.
  void TearDown() override { kg::FreeIniFile(); }

  // Every helper and assertion goes through this reference to the one shared state, so the fields
  // ReadGridInfo and the dialog model write are the ones checked.
  GridInfoState& s() { return kg::GridInfo(); }

  // A GRD98 file in the other byte order by default (the host is little-endian).
  std::string grd(const kxfix::Grd98Fixture& g, const std::string& name = "g.g98") {
    const std::string p = t_ / name;
    kxfix::write_grd98(p, g);
    return p;
  }
  // The reader takes both the path and the format from the shared state, so both are set before
  // the call. Only the status is returned; headers and edges are then read back through s().
  GridReadStatus read(const std::string& path, std::uint8_t format) {
    s().GridFile = path;
    s().GridFormat = format;
    return kg::ReadGridInfo(s()).status;
  }
  // Each call rewrites the same a.asc, so a test can change the fixture and read it again.
  GridReadStatus read_ascii(const kxfix::AsciiGridFixture& a) {
    const std::string p = t_ / "a.asc";
    kxfix::write_ascii_grid(p, a);
    return read(p, kg::GridFormatAscii);
  }

  // Members are built in declaration order. ui_ is declared before scope_ so the ScopedUi that
  // takes it is installed after ui_ exists and removed before ui_ is destroyed.
  kxfix::TempDir t_{"korvan-gridinfo"};
  ScriptedUi ui_;
  kg::ScopedUi scope_{ui_};
};

// An 11 × 21 grid of 60-second cells with its north-west corner at 27°03', -80°30', in tenths
// (precision 1 as read). Each cell holds r × 10 + c, so values run from 0 to 120. With the default
// big_endian on a little-endian host the file is in the other byte order.
kxfix::Grd98Fixture tile(bool big_endian = true) {
  kxfix::Grd98Fixture g;
  g.spec.latDeg = 27;
  g.spec.latMin = 3;
  g.spec.latCell = 60;
  g.spec.rows = 11;
  g.spec.lonDeg = -80;
  g.spec.lonMin = -30;
  g.spec.lonCell = 60;
  g.spec.cols = 21;
  g.spec.precision = 1;
  g.spec.nan = -32768;
  g.cells = kxfix::grid_cells(g.spec, [](int r, int c) { return r * 10 + c; });
  g.big_endian = big_endian;
  return g;
}

// ---- Edges -------------------------------------------------------------------

TEST(GridEdges64, AgreeWithThe32BitEdgesWhereThoseDoNotOverflow) {
  // Each row gives the header fields in header order: latitude corner, lat cell seconds, row
  // count, then the same for longitude.
  struct Row {
    std::int32_t latDeg, latMin, latCell, rows, lonDeg, lonMin, lonCell, cols;
  };
  // The third row spans the whole globe: 43200 gaps of 30" are 21600', that is 360°. The last row
  // is a single cell, so its edges equal its corner.
  for (const Row& r : std::vector<Row>{{27, 3, 60, 11, -80, -30, 60, 21},
                                       {0, -30, 15, 10, 179, 0, 3600, 3},
                                       {-10, -59, 1800, 2, -180, 0, 30, 43201},
                                       {90, 0, 150, 1, 0, 0, 150, 1}}) {
    kx::grid::Grd98Header h;
    h.latDeg = r.latDeg, h.latMin = r.latMin, h.latCellSize = r.latCell, h.latNumCells = r.rows;
    h.lonDeg = r.lonDeg, h.lonMin = r.lonMin, h.lonCellSize = r.lonCell, h.lonNumCells = r.cols;
    EXPECT_EQ(kx::grid::south_edge_min64(h), kx::grid::south_edge_min(h));
    EXPECT_EQ(kx::grid::east_edge_min64(h), kx::grid::east_edge_min(h));
    EXPECT_EQ(kx::grid::north_edge_min64(h), kx::grid::north_edge_min(h));
    EXPECT_EQ(kx::grid::west_edge_min64(h), kx::grid::west_edge_min(h));
  }
  // Only these fields are set, and north_edge_min64 of this header is expected to be INT32_MAX ×
  // 60 minutes, a value no 32-bit edge can hold. INT32_MAX columns of INT32_MAX seconds likewise
  // push the east edge beyond 32 bits.
  kx::grid::Grd98Header lying;
  lying.latDeg = INT32_MAX;
  lying.lonNumCells = INT32_MAX;
  lying.lonCellSize = INT32_MAX;
  EXPECT_EQ(kx::grid::north_edge_min64(lying), std::int64_t{INT32_MAX} * 60);
  EXPECT_GT(kx::grid::east_edge_min64(lying), std::int64_t{INT32_MAX});
}

// ---- get_info: GRD98 ------------------------------------------------------------

TEST_F(GridInfoTest, ReadsAGrd98HeaderInEitherOrderWithItsEdges) {
  for (bool big : {true, false}) {
    SCOPED_TRACE(big);
    ASSERT_EQ(read(grd(tile(big)), 0), GridReadStatus::Accepted);
    // other is true when the file's byte order differs from the host's, which is exactly when the
    // reader must reverse the header words.
    const bool other = kx::host_order() != (big ? kx::ByteOrder::big : kx::ByteOrder::little);
    EXPECT_EQ(s().GridSwapped, other);
    // GridByteOrder is 2 for a reversed file and 1 for one in host order.
    EXPECT_EQ(s().GridByteOrder, other ? 2 : 1);
    EXPECT_EQ(s().GridFormat, kg::GridFormatData);
    EXPECT_EQ(s().GridHeader.version, V);
    EXPECT_EQ(s().GridHeader.latNumCells, 11);
    EXPECT_EQ(s().GridHeader.lonMin, -30);
    // South 27°03' - 10' = 26°53'; east -80°30' + 20' = -80°10'.
    EXPECT_EQ(s().GridLatDeg, 26);
    EXPECT_EQ(s().GridLatMin, 53);
    EXPECT_EQ(s().GridLonDeg, -80);
    EXPECT_EQ(s().GridLonMin, -10);
    // The east edge, -80°10', does not pass 180°, so the 0–360 flag stays off.
    EXPECT_FALSE(s().Grid0360);
    // The reader splits GridFile into a name and a directory with its trailing separator.
    EXPECT_EQ(s().GridName, "g.g98");
    EXPECT_EQ(s().GridDir, t_.path());
    // An accepted read shows no box and makes no beep.
    EXPECT_TRUE(ui_.records.empty());
  }
}

TEST_F(GridInfoTest, ByteOrderTriggerAndAcceptanceRule) {
  const bool host_big = kx::host_order() == kx::ByteOrder::big;
  struct Row {
    const char* name;
    bool other_order;
    // Each override is a pair of header word index and value. Word 1 is the version, word 2 the
    // length and word 3 the data type, as the row names show.
    std::vector<std::pair<int, std::int32_t>> overrides;
    std::uint8_t format;
    GridReadStatus status;
    bool swapped;
    // 12 is the plain-data format, 13 follows data type 2 and 14 data type -3; a refused read
    // leaves the format 0.
    std::uint8_t format_after;
  };
  const std::vector<Row> rows = {
      // Version right and length not 128: accepted as it stands.
      {"length 256, host order", false, {{2, 256}}, 0, GridReadStatus::Accepted, false, 12},
      // Reversed header with length 256: the reversal yields the version, so
      // the cells are reversed too.
      {"length 256, other order", true, {{2, 256}}, 0, GridReadStatus::Accepted, true, 12},
      // Length 128 and another version: refused, no reversal tried.
      {"version 5", false, {{1, 5}}, 0, GridReadStatus::Refused, false, 0},
      {"data type 5, format unknown", false, {{3, 5}}, 0, GridReadStatus::Refused, false, 0},
      {"data type 5, format 12 set", false, {{3, 5}}, 12, GridReadStatus::Accepted, false, 12},
      {"data type -1", true, {{3, -1}}, 0, GridReadStatus::Accepted, true, 12},
      {"density", false, {{3, 2}}, 0, GridReadStatus::Accepted, false, 13},
      {"radius", false, {{3, -3}}, 0, GridReadStatus::Accepted, false, 14},
      {"data type INT32_MIN", false, {{3, INT32_MIN}}, 0, GridReadStatus::Refused, false, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The fixture is written big-endian only when that differs from the host's order for an
    // other_order row, or matches it otherwise. On a little-endian host, other_order true gives a
    // big-endian file.
    kxfix::Grd98Fixture g = tile(r.other_order != host_big);
    g.word_overrides = r.overrides;
    ASSERT_EQ(read(grd(g), r.format), r.status);
    EXPECT_EQ(s().GridSwapped, r.swapped);
    EXPECT_EQ(s().GridByteOrder, r.swapped ? 2 : 1);
    if (r.status == GridReadStatus::Accepted) {
      EXPECT_EQ(s().GridFormat, r.format_after);
      EXPECT_EQ(s().GridHeader.version, V);
      EXPECT_EQ(s().GridHeader.latDeg, 27);
    } else {
      // A refused header is cleared to version -1 with every other word 0, which tells it apart
      // from a failed read, where all words are 0.
      auto w = s().GridHeader.words();
      EXPECT_EQ(w[0], -1);
      for (int i = 1; i < 32; ++i) EXPECT_EQ(w[static_cast<std::size_t>(i)], 0) << i;
    }
  }
}

TEST_F(GridInfoTest, ShortFilesReadMissingWordsAsZero) {
  // Lengths of 0, 6 and 100 bytes. Below 8 bytes the version word, bytes 4 to 7, is incomplete, so
  // the file is refused.
  for (std::int64_t cut : {0, 6, 100}) {
    SCOPED_TRACE(cut);
    kxfix::Grd98Fixture g = tile(false);
    g.cut_to = cut;
    const GridReadStatus st = read(grd(g), 0);
    if (cut < 8) {
      EXPECT_EQ(st, GridReadStatus::Refused);
      EXPECT_EQ(s().GridHeader.version, -1);
    } else {
      // 25 whole words hold every word the grid needs.
      ASSERT_EQ(st, GridReadStatus::Accepted);
      EXPECT_EQ(s().GridHeader.lonNumCells, 21);
      // Words past the cut are read as zero, not left from the previous read.
      EXPECT_EQ(s().GridHeader.reserved[3], 0);
    }
  }
}

// A version other than the GRD98 one is refused, with one box of plain text and no beep.
TEST_F(GridInfoTest, BoxesOfRefusalAndFailure) {
  kxfix::Grd98Fixture g = tile();
  g.word_overrides = {{1, 7}};
  s().GridFile = grd(g);
  s().GridFormat = 0;
  // ExpectBox scripts exactly one box; a second box from the same call would hit on_unexpected.
  ui_.ExpectBox();
  EXPECT_FALSE(kg::get_info());
  ASSERT_EQ(ui_.BoxTexts().size(), 1u);
  EXPECT_EQ(ui_.BoxTexts()[0], "STOP! This file does not have a GRD98 Grid Header");
  EXPECT_EQ(ui_.Beeps(), 0);

  // A file that cannot be opened is a failure. Its box starts with the routine's heading, names
  // the file and beeps once, and the header is cleared to all zeros.
  s().GridFile = t_ / "missing.g98";
  ui_.ExpectBox();
  EXPECT_FALSE(kg::get_info());
  ASSERT_EQ(ui_.BoxTexts().size(), 2u);
  EXPECT_EQ(ui_.BoxTexts()[1].rfind("ERROR in grid get_info routine\n", 0), 0u) << ui_.BoxTexts()[1];
  EXPECT_NE(ui_.BoxTexts()[1].find("missing.g98"), std::string::npos);
  EXPECT_EQ(ui_.Beeps(), 1);
  for (std::int32_t w : s().GridHeader.words()) EXPECT_EQ(w, 0);
  // Whatever busy state get_info raises is balanced again even on the failure path.
  EXPECT_EQ(ui_.busy_depth, 0);
}

TEST_F(GridInfoTest, AHeaderWhoseEdgeLeaves32BitsFails) {
  kxfix::Grd98Fixture g = tile();
  // Two header words set to INT32_MAX push an edge outside 32 bits. That is a failure, not a
  // refusal, so every header word and GridLatDeg are cleared to 0.
  g.word_overrides = {{7, INT32_MAX}, {8, INT32_MAX}};
  EXPECT_EQ(read(grd(g), 0), GridReadStatus::Failed);
  for (std::int32_t w : s().GridHeader.words()) EXPECT_EQ(w, 0);
  EXPECT_EQ(s().GridLatDeg, 0);
}

TEST_F(GridInfoTest, OnVolumeOnlyWithARegularMarkerFileAtTheVolumeRoot) {
  // The layout is root/volgrd01/griddata/file, so the volume root is two directories above the
  // grid, and the marker is looked for there.
  const std::string root = t_ / "mnt/";
  const std::string dir = root + "volgrd01/griddata/";
  kxfix::make_dirs(dir);
  const std::string path = dir + "gna27080.g98";
  kxfix::write_grd98(path, tile());
  EXPECT_EQ(read(path, 0), GridReadStatus::Accepted);
  EXPECT_FALSE(s().GridOnVolume);

  kxfix::make_dirs(root + "cdrvyx.vol");  // a directory of that name is no marker
  EXPECT_EQ(read(path, 0), GridReadStatus::Accepted);
  EXPECT_FALSE(s().GridOnVolume);

  ::rmdir((root + "cdrvyx.vol").c_str());
  kxfix::write_file(root + "cdrvyx.vol", "VOLGRD01\n");
  EXPECT_EQ(read(path, 0), GridReadStatus::Accepted);
  EXPECT_TRUE(s().GridOnVolume);
  // Refused headers keep what the volume test found.
  kxfix::Grd98Fixture bad = tile();
  bad.word_overrides = {{1, 9}};
  kxfix::write_grd98(dir + "bad.g98", bad);
  EXPECT_EQ(read(dir + "bad.g98", 0), GridReadStatus::Refused);
  EXPECT_TRUE(s().GridOnVolume);
}

TEST_F(GridInfoTest, ShortDirectoryIsNeverOnAVolumeAndRelativeNamesBecomeAbsolute) {
  // A grid directory of at most 18 characters has no volume root: cut by 18
  // it would leave "" and find a marker in the working directory.
  const std::string cwd = t_ / "work/";
  kxfix::make_dirs(cwd + "a/");
  kxfix::write_file(cwd + "cdrvyx.vol", "X\n");
  kxfix::write_grd98(cwd + "a/g.g98", tile());
  // "/tmp/" is far below 18 characters. The process id keeps the name apart from other test runs
  // sharing /tmp.
  const std::string shortPath = "/tmp/kxgi" + std::to_string(::getpid()) + ".g98";
  kxfix::write_grd98(shortPath, tile());
  const std::string old = std::filesystem::current_path().string();
  std::filesystem::current_path(cwd);
  // Both results are captured while the working directory is still changed, because the next read
  // overwrites GridOnVolume.
  const GridReadStatus shortStatus = read(shortPath, 0);
  const bool shortOnVolume = s().GridOnVolume;
  const GridReadStatus relStatus = read("a/g.g98", 0);
  // The working directory and the /tmp file are restored before any ASSERT, since a failing ASSERT
  // returns from the test and would skip this cleanup.
  std::filesystem::current_path(old);
  ::unlink(shortPath.c_str());
  ASSERT_EQ(shortStatus, GridReadStatus::Accepted);
  EXPECT_FALSE(shortOnVolume);
  ASSERT_EQ(relStatus, GridReadStatus::Accepted);
  // The relative name "a/g.g98" is made absolute against the working directory, and the directory
  // keeps its trailing separator.
  EXPECT_EQ(s().GridFile, cwd + "a/g.g98");
  EXPECT_EQ(s().GridDir, cwd + "a/");

  // A directory read as a grid is a read failure.
  EXPECT_EQ(read(t_.path(), 0), GridReadStatus::Failed);
}

// ---- get_info: ASCII raster ------------------------------------------------------

TEST_F(GridInfoTest, AsciiRasterHeaderAndNorthEdge) {
  kxfix::AsciiGridFixture a;
  // The default fixture has 2 rows and 3 columns of 1800" (0.5°) cells with values 1 to 6. yll
  // 10.5 gives the south edge 10°30'; the north corner is 10.5 + (2 − 1) × 0.5 = 11°00'.
  a.yll = "10.5";
  a.xll = "-0.5";
  ASSERT_EQ(read_ascii(a), GridReadStatus::Accepted);
  const auto& h = s().GridHeader;
  EXPECT_EQ(h.latDeg, 11);
  EXPECT_EQ(h.latMin, 0);
  EXPECT_EQ(h.latCellSize, 1800);
  EXPECT_EQ(h.lonCellSize, 1800);
  EXPECT_EQ(h.latNumCells, 2);
  EXPECT_EQ(h.lonNumCells, 3);
  EXPECT_EQ(h.lonDeg, 0);  // trunc(-0.5)
  // -0.5° keeps its sign in the minutes: 0° and -30'.
  EXPECT_EQ(h.lonMin, -30);
  EXPECT_EQ(h.version, 1000000000);
  // The length field counts the raster's header lines: 6 here with NODATA_VALUE, 5 without it.
  EXPECT_EQ(h.length, 6);
  EXPECT_EQ(h.dataType, 1);
  EXPECT_EQ(h.gridRadius, -1);
  EXPECT_EQ(h.NaNvalue, -9999);
  EXPECT_EQ(h.numType, 4);
  EXPECT_EQ(h.precision, 1);
  EXPECT_EQ(h.minValue, 1);
  EXPECT_EQ(h.maxValue, 6);
  EXPECT_EQ(s().GridFormat, kg::GridFormatAscii);
  EXPECT_EQ(s().GridLatDeg, 10);
  EXPECT_EQ(s().GridLatMin, 30);
  // East: -30' + 2 × 30' = 30'.
  EXPECT_EQ(s().GridLonDeg, 0);
  EXPECT_EQ(s().GridLonMin, 30);
  EXPECT_FALSE(s().GridSwapped);
}

TEST_F(GridInfoTest, AsciiRasterValuesRangeTypeAndEmptyCells) {
  struct Row {
    const char* name;
    std::vector<std::string> lines;
    std::string nodata;
    std::int32_t numType, precision, min, max, nan;
  };
  const std::vector<Row> rows = {
      // Whole numbers first: precision 1, rounded outward from tenths.
      {"whole", {"1 2 3", "-1.5 2.5 -9999"}, "-9999", 4, 1, -2, 3, -9999},
      {"point on first line", {"1.25 2 3", "-1.5 2.5 -9999"}, "-9999", -4, 10, -15, 30, -9999},
      // Ties go to even in tenths: 0.25 -> 2, 0.35 -> 4 (as doubles 0.35 is below).
      {"tenths ties", {"0.25 0.75 1.0", "1 1 1"}, "-9999", -4, 10, 2, 10, -9999},
      {"all empty", {"-9999 -9999 -9999", "-9999 -9999 -9999"}, "-9999", 4, 1, 999999, -999999, -9999},
      // No NODATA_VALUE: 999999, so sea level is a value.
      {"no nodata", {"0 0 0", "0 0 5"}, "", 4, 1, 0, 5, 999999},
      {"values across lines", {"1", "2 3 4", "5 6"}, "-9999", 4, 1, 1, 6, -9999},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    kxfix::AsciiGridFixture a;
    a.lines = r.lines;
    a.nodata = r.nodata;
    ASSERT_EQ(read_ascii(a), GridReadStatus::Accepted);
    const auto& h = s().GridHeader;
    EXPECT_EQ(h.numType, r.numType);
    EXPECT_EQ(h.precision, r.precision);
    EXPECT_EQ(h.minValue, r.min);
    EXPECT_EQ(h.maxValue, r.max);
    EXPECT_EQ(h.NaNvalue, r.nan);
    // 5 header lines without NODATA_VALUE, 6 with it.
    EXPECT_EQ(h.length, r.nodata.empty() ? 5 : 6);
  }
}

TEST_F(GridInfoTest, AsciiRasterCrlfAndTrailingBlanksReadAsPlainLines) {
  kxfix::AsciiGridFixture a;
  // Trailing blanks on a header value and on a data line must not change the words read.
  a.yll = "10.5  ";
  a.lines = {"1.5 2 3   ", "4 5 6"};
  ASSERT_EQ(read_ascii(a), GridReadStatus::Accepted);
  const auto plain = s().GridHeader.words();
  a.crlf = true;
  a.final_newline = false;
  ASSERT_EQ(read_ascii(a), GridReadStatus::Accepted);
  EXPECT_EQ(s().GridHeader.words(), plain);
  // The first data line has 1.5, so values are in tenths and the largest, 6, is stored as 60.
  EXPECT_EQ(s().GridHeader.maxValue, 60);
}

TEST_F(GridInfoTest, AsciiRasterRefusalsAndFailures) {
  struct Row {
    const char* name;
    kxfix::AsciiGridFixture a;
    GridReadStatus status;
    const char* message_part;
  };
  // Builds a default fixture with one change applied by f, so each row below differs from the
  // default in one thing.
  auto with = [](auto f) {
    kxfix::AsciiGridFixture a;
    f(a);
    return a;
  };
  const std::vector<Row> rows = {
      {"first line data", with([](auto& a) { a.header = false; }), GridReadStatus::Refused, ""},
      {"lower case", with([](auto& a) { a.lower_case = true; }), GridReadStatus::Refused, ""},
      {"no NCOLS", with([](auto& a) { a.with_ncols = false; }), GridReadStatus::Refused, ""},
      {"NCOLS 0", with([](auto& a) { a.ncols = "0"; }), GridReadStatus::Refused, ""},
      {"NROWS -2", with([](auto& a) { a.nrows = "-2"; }), GridReadStatus::Refused, ""},
      {"CELLSIZE 0", with([](auto& a) { a.cell = "0.0"; }), GridReadStatus::Refused, ""},
      // An unconvertible header value ends the header: XLLCORNER is missing.
      {"junk corner", with([](auto& a) { a.xll = "ten"; }), GridReadStatus::Refused, ""},
      {"too few values", with([](auto& a) { a.lines = {"1 2 3", "4 5"}; }), GridReadStatus::Failed, "5 of 6"},
      {"junk value", with([](auto& a) { a.lines = {"1 2 3", "4 x5 6"}; }), GridReadStatus::Failed, "'x5'"},
      {"nan value", with([](auto& a) { a.lines = {"1 2 3", "4 nan 6"}; }), GridReadStatus::Failed, "finite"},
      {"huge value", with([](auto& a) { a.lines = {"1 2 3", "4 1e30 6"}; }), GridReadStatus::Failed, "finite"},
      {"tenths leave 32 bits", with([](auto& a) { a.lines = {"1 2 3", "4 214748365 6"}; }),
       GridReadStatus::Failed, "finite"},
      {"nodata leaves 32 bits", with([](auto& a) { a.nodata = "3e9"; }), GridReadStatus::Failed, "Empty"},
      {"infinite corner", with([](auto& a) { a.yll = "inf"; }), GridReadStatus::Failed, "finite"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string p = t_ / "r.asc";
    kxfix::write_ascii_grid(p, r.a);
    s().GridFile = p;
    s().GridFormat = kg::GridFormatAscii;
    const kg::GridReadResult res = kg::ReadGridInfo(s());
    EXPECT_EQ(res.status, r.status) << res.message;
    EXPECT_NE(res.message.find(r.message_part), std::string::npos) << res.message;
    // Refused reads clear the header to version -1; failed reads clear it to 0.
    EXPECT_EQ(s().GridHeader.version, r.status == GridReadStatus::Refused ? -1 : 0);
  }
}

TEST_F(GridInfoTest, AsciiRasterDirectoryFailsNamingWhy) {
  const std::string dir = t_ / "dir.asc/";
  kxfix::make_dirs(dir);
  s().GridFile = dir;
  s().GridFormat = kg::GridFormatAscii;
  const kg::GridReadResult res = kg::ReadGridInfo(s());
  EXPECT_EQ(res.status, GridReadStatus::Failed);
  // The message names the path as given and says why it could not be read.
  EXPECT_NE(res.message.find("dir.asc/\". Not a regular file"), std::string::npos) << res.message;
}

TEST_F(GridInfoTest, AsciiRasterMinutesCarryAndEdgesAreWholeMinutes) {
  kxfix::AsciiGridFixture a;
  // 10.9999° is 10° + 59.994', which rounds to 60' and carries into the degrees.
  a.xll = "10.9999";  // 59.994' rounds to 60': 11°00'
  // -0.0001° is -0.006', which rounds to 0' and leaves latitude 0°.
  a.yll = "-0.0001";
  // 0.0041666667° × 3600 = 15.0000001", taken as 15 seconds.
  a.cell = "0.0041666667";  // 15"
  a.nrows = "10";
  a.ncols = "1";
  a.lines = {"1", "1", "1", "1", "1", "1", "1", "1", "1", "1"};
  ASSERT_EQ(read_ascii(a), GridReadStatus::Accepted);
  const auto& h = s().GridHeader;
  EXPECT_EQ(h.lonDeg, 11);
  EXPECT_EQ(h.lonMin, 0);
  EXPECT_EQ(h.latCellSize, 15);
  // 9 × 15" = 135" gives 2 whole minutes.
  EXPECT_EQ(h.latDeg, 0);
  EXPECT_EQ(h.latMin, 2);
}

// ---- Settings ------------------------------------------------------------------

class GridSettingsTest : public GridInfoTest {
 protected:
  // The environment is stubbed so the settings file can only be found in the test's directory: no
  // home from the password entry and no environment variables.
  void SetUp() override {
    GridInfoTest::SetUp();
    env_ = kg::SystemEnvironment();
    env_.current_dir = [this] { return t_.path(); };
    env_.passwd_home = [] { return std::optional<std::string>(); };
    env_.getenv = [](const char*) { return std::optional<std::string>(); };
    // The scoped environment is installed only after the stubs are set. A test below changes
    // env_.writable afterwards and expects OK to see the change.
    env_scope_.emplace(env_);
  }
  kg::Environment env_;
  std::optional<kg::ScopedEnvironment> env_scope_;
};

TEST_F(GridSettingsTest, WithoutSettingsFileTheDefaultsAndNoAlert) {
  // With no settings file, loading fills the saved set from built-in defaults and shows no box.
  kg::LoadGridInfoSettings();
  const auto& h = s().SavedGridHeader;
  EXPECT_EQ(h.version, V);
  EXPECT_EQ(h.length, 128);
  EXPECT_EQ(h.latCellSize, 3);
  EXPECT_EQ(h.latNumCells, 1201);
  EXPECT_EQ(h.lonNumCells, 1201);
  EXPECT_EQ(h.gridRadius, -1);
  EXPECT_EQ(h.precision, 10);
  EXPECT_EQ(h.NaNvalue, 999999);
  EXPECT_EQ(h.numType, 4);
  EXPECT_EQ(h.dataType, 0);
  // 1200 × 3" = 60': south -1°, east 1°.
  EXPECT_EQ(s().SavedLatDeg, -1);
  EXPECT_EQ(s().SavedLonDeg, 1);
  EXPECT_FALSE(s().Saved0360);
  EXPECT_TRUE(ui_.records.empty());
}

TEST_F(GridSettingsTest, ReadsStateKeysAndOkWithSaveWritesThemOnlyWhenWritable) {
  // Only these six State keys are given; every other saved field keeps its default.
  kxfix::write_ini(t_ / "korvan.ini", kxfix::IniFixture({{"State",
                                                          {{"GRD_LATDEG", "30"},
                                                           {"GRD_LATCELLSIZE", "60"},
                                                           {"GRD_LATNUMCELLS", "61"},
                                                           {"GRD_LONDEG", "179"},
                                                           {"GRD_LONCELLSIZE", "60"},
                                                           {"GRD_LONNUMCELLS", "121"}}}}));
  ASSERT_FALSE(kg::FindIniFile().empty());
  kg::LoadGridInfoSettings();
  EXPECT_EQ(s().SavedGridHeader.latDeg, 30);
  // 30°N minus 60 × 60" = 60' puts the south edge at 29°.
  EXPECT_EQ(s().SavedLatDeg, 29);
  // 179°E plus 120 × 60" = 120' gives an east edge of 181°, past 180°, so Saved0360 is set.
  EXPECT_EQ(s().SavedLonDeg, 181);
  EXPECT_TRUE(s().Saved0360);

  // Gridsmith's way: the saved set shown, edited and stored.
  s().UseSavedGridInfo = true;
  s().SaveGridInfo = true;
  GridInfoControls c;
  kg::FillGridInfoControls(s(), c);
  EXPECT_EQ(c.corner[kg::gcLonDeg2].value, 179);  // 181° E shown as 179° W
  EXPECT_EQ(c.Hem(kg::gcLonHem2).Selected(), "W");
  // Moving the top to 31° with the bottom still at 29° gives a 120' span at 1' cells, 121 rows,
  // which OK stores with the new corner.
  c.corner[kg::gcLatDeg].Set(31);
  ASSERT_TRUE(kg::GridInfoOkClick(s(), c));
  EXPECT_EQ(s().SavedGridHeader.latDeg, 31);
  EXPECT_EQ(s().SavedGridHeader.latNumCells, 121);
  const std::string text = kxfix::read_file(t_ / "korvan.ini");
  EXPECT_NE(text.find("GRD_LATDEG=31"), std::string::npos) << text;
  EXPECT_NE(text.find("GRD_LATNUMCELLS=121"), std::string::npos);
  // OK writes every saved key, including the water datum the file never had, and GRD_NUMTYPE comes
  // before GRD_WATERDATUM in the file.
  EXPECT_NE(text.find("GRD_WATERDATUM=0"), std::string::npos);
  EXPECT_LT(text.find("GRD_NUMTYPE"), text.find("GRD_WATERDATUM"));

  // A settings file the user may not write is left alone.
  env_.writable = [](const std::string&, bool) { return false; };
  c.corner[kg::gcLatDeg].Set(32);
  ASSERT_TRUE(kg::GridInfoOkClick(s(), c));
  EXPECT_EQ(kxfix::read_file(t_ / "korvan.ini"), text);
}

// ---- The dialog's model ----------------------------------------------------------

// A header as get_info would leave it, with its edges.
void set_header(GridInfoState& s, const kx::grid::Grd98Header& h) {
  s.GridHeader = h;
  kg::GridEdges e;
  ASSERT_TRUE(kg::ComputeGridEdges(h, e));
  s.GridLatDeg = e.latDeg, s.GridLatMin = e.latMin, s.GridLonDeg = e.lonDeg, s.GridLonMin = e.lonMin;
  s.Grid0360 = e.passes180;
}

// Starts from the program's start header and makes a data grid (type 1) with equal cell sizes,
// 2-byte integers with -32768 as the empty value, and min/max -125..135 in tenths (precision 10).
kx::grid::Grd98Header header(std::int32_t latDeg, std::int32_t latMin, std::int32_t lonDeg, std::int32_t lonMin,
                             std::int32_t cell, std::int32_t rows, std::int32_t cols) {
  kx::grid::Grd98Header h = kg::StartGridHeader();
  h.dataType = 1;
  h.latDeg = latDeg, h.latMin = latMin, h.lonDeg = lonDeg, h.lonMin = lonMin;
  h.latCellSize = h.lonCellSize = cell;
  h.latNumCells = rows, h.lonNumCells = cols;
  h.minValue = -125;
  h.maxValue = 135;
  h.precision = 10;
  h.NaNvalue = -32768;
  h.numType = 2;
  return h;
}

TEST_F(GridInfoTest, ProgramStartValues) {
  const GridInfoState& st = s();
  EXPECT_TRUE(st.GridFilling);
  EXPECT_EQ(st.GridCellSeconds, 3);
  EXPECT_EQ(st.GridHeader.version, V);
  EXPECT_EQ(st.GridHeader.dataType, -1);
  EXPECT_EQ(st.GridHeader.latCellSize, 30);
  EXPECT_EQ(st.GridHeader.NaNvalue, -32768);
  EXPECT_EQ(st.GridHeader.precision, 10);
  EXPECT_EQ(st.GridHeader.numType, 2);
  GridInfoControls c;
  EXPECT_EQ(c.cellSize.items.size(), 10u);  // the stored list lacks 4 and 10 minutes
  kg::ResetGridInfoControls(c);
  EXPECT_EQ(c.cellSize.items.size(), 12u);
  // Index -1 means no entry is selected, and the radius -1 means no limit.
  EXPECT_EQ(c.cellSize.index, -1);
  EXPECT_EQ(c.gridRadius.value, -1);
}

TEST_F(GridInfoTest, FillShowsCornersWithTheirHemispheres) {
  struct Row {
    std::int32_t latDeg, latMin, lonDeg, lonMin, rows, cols;
    const char *top, *left, *bottom, *right;
    std::int32_t rightDeg, rightMin;
  };
  const std::vector<Row> rows = {
      {10, 0, 20, 0, 61, 61, "N", "E", "N", "E", 21, 0},
      {0, 0, 0, 0, 61, 61, "S", "E", "S", "E", 1, 0},      // top 0 counts S; bottom -1° is S
      {0, 30, -1, 0, 31, 61, "N", "W", "N", "W", 0, 0},   // right 0° with both ≤ 0: W
      {0, -30, 0, -30, 11, 11, "S", "W", "S", "W", 0, 20},
      {-5, -10, 179, 0, 11, 121, "S", "E", "S", "W", 179, 0},  // passes 180°: 181° E shown 179° W
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.latDeg << " " << r.lonDeg);
    set_header(s(), header(r.latDeg, r.latMin, r.lonDeg, r.lonMin, 60, r.rows, r.cols));
    GridInfoControls c;
    kg::FillGridInfoControls(s(), c);
    EXPECT_EQ(c.Hem(kg::gcLatHem).Selected(), r.top);
    EXPECT_EQ(c.Hem(kg::gcLonHem).Selected(), r.left);
    EXPECT_EQ(c.Hem(kg::gcLatHem2).Selected(), r.bottom);
    EXPECT_EQ(c.Hem(kg::gcLonHem2).Selected(), r.right);
    EXPECT_EQ(c.corner[kg::gcLonDeg2].value, r.rightDeg);
    EXPECT_EQ(c.corner[kg::gcLonMin2].value, r.rightMin);
    // Corners are shown as unsigned degrees, with the hemisphere carrying the sign.
    EXPECT_EQ(c.corner[kg::gcLatDeg].value, std::abs(r.latDeg));
    // The recount from the shown corners gives the header's counts back.
    EXPECT_EQ(c.latNumCells, std::to_string(r.rows));
    EXPECT_EQ(c.lonNumCells, std::to_string(r.cols));
  }
}

TEST_F(GridInfoTest, AcceptingAGridAcross180KeepsItsEastEdge) {
  // 179°E plus 120 × 60" gives 181°E, across 180°.
  set_header(s(), header(10, 0, 179, 0, 60, 61, 121));
  ASSERT_TRUE(s().Grid0360);
  GridInfoControls c;
  kg::FillGridInfoControls(s(), c);
  ASSERT_TRUE(kg::GridInfoOkClick(s(), c));
  // 10860' is 181° × 60. OK keeps the east edge as 181° rather than turning it into -179°.
  EXPECT_EQ(s().GridLonDeg * 60 + s().GridLonMin, 10860);
  EXPECT_TRUE(s().Grid0360);
  EXPECT_EQ(s().GridHeader.lonNumCells, 121);
  // 10°N minus 60 × 60" = 60' gives the south edge 9°.
  EXPECT_EQ(s().GridLatDeg, 9);
}

TEST_F(GridInfoTest, FillCellSizesRadiusAndLists) {
  // A 150" cell is 2.5 minutes, and the radius in the header is 20.
  auto h = header(10, 0, 20, 0, 150, 11, 11);
  h.gridRadius = 20;
  h.numType = -4;
  h.waterDatum = 1;
  h.precision = 1;
  set_header(s(), h);
  GridInfoControls c;
  kg::FillGridInfoControls(s(), c);
  EXPECT_EQ(s().GridCellSeconds, 150);
  // Only sizes that are whole multiples of 150" are offered: 150, 300 and 600. 4 minutes (240") is
  // not one.
  EXPECT_EQ(c.cellSize.items, (std::vector<std::string>{"2.5 minutes", "5 minutes", "10 minutes"}));
  EXPECT_EQ(c.cellSize.Selected(), "2.5 minutes");
  // With the grid's own header the radius spin is bounded by that header's radius, 0..20.
  EXPECT_EQ(c.gridRadius.min, 0);
  EXPECT_EQ(c.gridRadius.max, 20);
  EXPECT_EQ(c.gridRadius.value, 20);
  EXPECT_EQ(c.numberType.Selected(), "4-byte floats");
  EXPECT_EQ(c.precision.Selected(), "whole meters");
  EXPECT_EQ(c.minMaxUnits, "meters");
  EXPECT_EQ(c.datum.Selected(), "Local Vertical Datum");
  EXPECT_EQ(c.minValue, "-125");
  EXPECT_EQ(c.nan, "-32768");
  // 2.5-minute cells step the minutes by 5, as the minute-step test below shows.
  EXPECT_EQ(s().MinuteStep, 5);
  EXPECT_TRUE(c.timerOn);
  // Filling ends by clearing GridFilling, which lets the change handlers and the recount run
  // again.
  EXPECT_FALSE(s().GridFilling);

  // The saved set: no radius limit; the saved set replaces GridHeader.
  s().SavedGridHeader = h;
  s().UseSavedGridInfo = true;
  s().GridCellSeconds = 60;
  GridInfoControls c2;
  kg::FillGridInfoControls(s(), c2);
  EXPECT_EQ(c2.gridRadius.min, -1);
  EXPECT_EQ(c2.gridRadius.max, 126);
  // Whole multiples of 1 minute only; 2.5 minutes is not one, so the first
  // entry is selected.
  EXPECT_EQ(c2.cellSize.items,
            (std::vector<std::string>{"1 minute", "2 minutes", "4 minutes", "5 minutes", "10 minutes"}));
  EXPECT_EQ(c2.cellSize.Selected(), "1 minute");

  // A cell size below GridCellSeconds is not selected: the first entry is.
  s().UseSavedGridInfo = false;
  set_header(s(), header(10, 0, 20, 0, 30, 11, 11));
  s().GridHeader.latCellSize = 30;
  GridInfoControls c3;
  // Fill takes the cell seconds from the header's latCellSize, so the 0 set here does not reach
  // the list.
  s().GridCellSeconds = 0;  // replaced by latCellSize anyway
  kg::FillGridInfoControls(s(), c3);
  EXPECT_EQ(c3.cellSize.Selected(), "30 seconds");
  EXPECT_EQ(c3.cellSize.items.front(), "30 seconds");

  // A disabled top-left latitude edit leaves the timer off.
  GridInfoControls c4;
  c4.enabled[kg::gcLatDeg] = false;
  kg::FillGridInfoControls(s(), c4);
  EXPECT_FALSE(c4.timerOn);
}

TEST_F(GridInfoTest, RecountRules) {
  // reset_numcells does nothing while GridFilling is set, so it is cleared first.
  s().GridFilling = false;
  struct Row {
    const char* name;
    std::int32_t ldeg, lmin;
    const char* lhem;
    std::int32_t rdeg, rmin;
    const char* rhem;
    const char* size;
    std::string cols;
  };
  const std::vector<Row> rows = {
      {"170E to 170W", 170, 0, "E", 170, 0, "W", "1 minute", "1201"},
      {"180E left is 180W", 180, 0, "E", 170, 0, "W", "1 minute", "601"},
      {"180W right is 180E", 170, 0, "E", 180, 0, "W", "1 minute", "601"},
      {"right 0 wraps", 10, 0, "E", 0, 0, "E", "1 minute", "21001"},
      {"empty span", 10, 0, "E", 10, 0, "E", "1 minute", ""},
      {"no size", 10, 0, "E", 11, 0, "E", "", ""},
      {"30 seconds", 10, 0, "W", 9, 0, "W", "30 seconds", "121"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    GridInfoControls c;
    kg::ResetGridInfoControls(c);
    // The top at 1° over the reset bottom gives a 1° span, so the row count is 3600 ÷ cell seconds
    // + 1.
    c.corner[kg::gcLatDeg].Set(1);
    c.corner[kg::gcLonDeg].Set(r.ldeg);
    c.corner[kg::gcLonMin].Set(r.lmin);
    c.Hem(kg::gcLonHem).index = std::string(r.lhem) == "W" ? 0 : 1;
    c.corner[kg::gcLonDeg2].Set(r.rdeg);
    c.corner[kg::gcLonMin2].Set(r.rmin);
    c.Hem(kg::gcLonHem2).index = std::string(r.rhem) == "W" ? 0 : 1;
    for (std::size_t i = 0; i < c.cellSize.items.size(); ++i)
      if (c.cellSize.items[i] == r.size) c.cellSize.index = static_cast<int>(i);
    kg::reset_numcells(s(), c);
    EXPECT_EQ(c.lonNumCells, r.cols);
    EXPECT_EQ(c.latNumCells, std::string(r.size).empty() ? "" : std::to_string(60 * 60 / kg::CellSizeSeconds(r.size) + 1));
  }
}

TEST_F(GridInfoTest, MinuteStepsOfTheCoarseSizes) {
  s().GridFilling = false;
  struct Row {
    const char* size;
    std::int32_t step, from, to;
  };
  // Enabled minutes are rounded down to a multiple of the step: 57 becomes 56 at step 2 and 55 at
  // step 5, 59 becomes 56 at step 4, 4 becomes 0 at step 5 and 59 becomes 50 at step 10.
  for (const Row& r : std::vector<Row>{{"2 minutes", 2, 57, 56},
                                       {"2.5 minutes", 5, 57, 55},
                                       {"4 minutes", 4, 59, 56},
                                       {"5 minutes", 5, 4, 0},
                                       {"10 minutes", 10, 59, 50},
                                       {"1 minute", 1, 57, 57}}) {
    SCOPED_TRACE(r.size);
    GridInfoControls c;
    kg::ResetGridInfoControls(c);
    c.cellSize.index = static_cast<int>(std::find(c.cellSize.items.begin(), c.cellSize.items.end(), r.size) -
                                        c.cellSize.items.begin());
    for (int m : {kg::gcLatMin, kg::gcLonMin, kg::gcLatMin2, kg::gcLonMin2}) c.corner[m].Set(r.from);
    c.enabled[kg::gcLonMin2] = false;  // a disabled corner keeps its minutes
    kg::reset_numcells(s(), c);
    EXPECT_EQ(s().MinuteStep, r.step);
    EXPECT_EQ(c.corner[kg::gcLatMin].value, r.to);
    // Both the value and the shown text are rewritten, and the spin edit's step follows
    // MinuteStep.
    EXPECT_EQ(c.corner[kg::gcLatMin].text, std::to_string(r.to));
    EXPECT_EQ(c.corner[kg::gcLonMin2].value, r.from);
    EXPECT_EQ(c.corner[kg::gcLatMin].step, r.step);
  }
  // While filling, nothing happens.
  s().GridFilling = true;
  GridInfoControls c;
  c.latNumCells = "x";
  kg::reset_numcells(s(), c);
  // While filling, even the count text is left as it was.
  EXPECT_EQ(c.latNumCells, "x");
}

TEST_F(GridInfoTest, TimerRecountsTheFirstChangedEditOncePerTick) {
  set_header(s(), header(10, 0, 20, 0, 150, 11, 11));
  GridInfoControls c;
  kg::FillGridInfoControls(s(), c);
  // First ticks note the texts shown.
  int ticks = 0;
  while (kg::TimerResetNumcellsTimer(s(), c)) ASSERT_LT(++ticks, 9);
  EXPECT_EQ(ticks, 8);
  // Setting value and text together mirrors what the form reads from a typed edit, without running
  // a handler.
  c.corner[kg::gcLatMin].value = 57;  // typed, as the form reads it
  c.corner[kg::gcLatMin].text = "57";
  c.corner[kg::gcLonMin].value = 3;
  c.corner[kg::gcLonMin].text = "3";
  ASSERT_TRUE(kg::TimerResetNumcellsTimer(s(), c));
  // The 2.5-minute cell steps by 5, so 57 snaps down to 55. The left minute's 3 snaps to 0 in the
  // same recount pass.
  EXPECT_EQ(c.corner[kg::gcLatMin].text, "55");
  EXPECT_EQ(c.corner[kg::gcLonMin].text, "0");  // recounted in the same pass
  // The snapped text is stored as the last seen text, so the next tick does not treat it as a new
  // change.
  EXPECT_EQ(s().SpinEditLastText[kg::gcLatMin], "55");
  EXPECT_EQ(c.latNumCells, "33");  // 10°55' down to 9°35': 80' / 2.5' + 1
  // The left minute is back at the text last seen: nothing more to recount.
  EXPECT_FALSE(kg::TimerResetNumcellsTimer(s(), c));
  EXPECT_TRUE(c.timerOn);

  // Leaving a corner edit stops the timer and entering starts it again, except while filling.
  kg::spineditLatLonExit(c);
  EXPECT_FALSE(c.timerOn);
  kg::spineditLatLonEnter(s(), c);
  EXPECT_TRUE(c.timerOn);
  s().GridFilling = true;
  kg::spineditLatLonExit(c);
  kg::spineditLatLonEnter(s(), c);
  EXPECT_FALSE(c.timerOn);
}

TEST_F(GridInfoTest, PrecisionAndNumberTypeHandlersWorkFromTheHeader) {
  // The standard test header: min -125, max 135, both in tenths.
  set_header(s(), header(10, 0, 20, 0, 60, 11, 11));  // -125..135 tenths
  GridInfoControls c;
  kg::FillGridInfoControls(s(), c);
  // Typed min/max texts are replaced: the handler works from the header, not from the edits.
  c.minValue = "typed";
  c.precision.index = 0;
  kg::comboboxPrecisionChange(s(), c);
  // In whole meters -12.5 shows as -12 and 13.5 as 14.
  EXPECT_EQ(c.minValue, "-12");
  EXPECT_EQ(c.maxValue, "14");
  EXPECT_EQ(c.minMaxUnits, "meters");
  c.precision.index = 1;
  kg::comboboxPrecisionChange(s(), c);
  EXPECT_EQ(c.minValue, "-125");
  EXPECT_EQ(c.minMaxUnits, "10ths of meters");

  // Once the header holds whole meters, choosing tenths multiplies by ten: -125 becomes -1250.
  s().GridHeader.precision = 1;
  kg::comboboxPrecisionChange(s(), c);
  EXPECT_EQ(c.minValue, "-1250");
  c.precision.index = 0;
  kg::comboboxPrecisionChange(s(), c);
  EXPECT_EQ(c.minValue, "-125");

  // Each integer type sets its own empty value and resets the precision to whole meters.
  for (auto [index, nan] : std::vector<std::pair<int, std::string>>{{0, "-128"}, {1, "-32768"}, {2, "999999"}}) {
    c.numberType.index = index;
    kg::comboboxNumberTypeChange(s(), c);
    EXPECT_EQ(c.nan, nan);
    EXPECT_EQ(c.precision.index, 0);
  }
  c.numberType.index = 3;
  // The float type keeps 999999, forces tenths and rescales min from the header, which now has
  // precision 1.
  kg::comboboxNumberTypeChange(s(), c);
  EXPECT_EQ(c.nan, "999999");
  EXPECT_EQ(c.precision.Selected(), "tenths of meters");
  EXPECT_EQ(c.minValue, "-1250");
  // Floats keep tenths even when whole meters are asked for.
  c.precision.index = 0;
  kg::comboboxPrecisionChange(s(), c);
  EXPECT_EQ(c.precision.index, 1);
}

TEST_F(GridInfoTest, EachOkStageReportsItsFirstFailure) {
  struct Row {
    const char* name;
    std::function<void(GridInfoControls&)> edit;
    const char* title;
    std::string message;
  };
  const std::string nl = "\n";
  // Each row breaks one check of an otherwise valid form made from the standard header: 10°N 20°E,
  // 11 × 11 cells of 60".
  const std::vector<Row> rows = {
      {"top beyond 90", [](auto& c) { c.corner[kg::gcLatDeg].Set(90), c.corner[kg::gcLatMin].Set(1); },
       "Latitude Error", "Latitudes must be between -90 and 90 degrees"},
      {"bottom above top", [](auto& c) { c.corner[kg::gcLatDeg2].Set(12); }, "Latitude Error",
       "Upper Latitude must be greater than Lower Latitude"},
      {"left beyond 180", [](auto& c) { c.corner[kg::gcLonDeg].Set(180), c.corner[kg::gcLonMin].Set(5); },
       "Longitude Error", "Longitudes must be between -180 and 180 degrees"},
      {"right left of left",
       [](auto& c) { c.corner[kg::gcLonDeg2].Set(19), c.corner[kg::gcLonMin].Set(0); }, "Longitude Error",
       "Left Longitude must be less than Right longitude"},
      {"no cell size", [](auto& c) { c.cellSize.index = -1; }, "Cell Size Error", "Please Choose Grid Cell Size"},
      {"max below min", [](auto& c) { c.maxValue = "-200"; }, "Min/Max Value Error",
       "Maximum value must be greater than Minimum" + nl + "Empty Grid?"},
      {"min not a number", [](auto& c) { c.minValue = "1.5"; }, "Min/Max Value Error",
       "'1.5' is not a valid integer value"},
      {"max beyond int32", [](auto& c) { c.maxValue = "2147483648"; }, "Min/Max Value Error",
       "'2147483648' is not a valid integer value"},
      {"no precision", [](auto& c) { c.precision.index = -1; }, "Precision Error", "Please choose Data Precision"},
      {"nan not a number", [](auto& c) { c.nan = ""; }, "Empty Grid-Cell Value ERROR",
       "'' is not a valid integer value"},
      {"1-byte too small", [](auto& c) { c.numberType.index = 0, c.maxValue = "200"; }, "Number Type ERROR!",
       "1-byte integer Number Type not large enough to" + nl + "accommodate data, as shown by Min/Max Values" + nl +
           "Valid 1-byte integers must be between -128 and 127"},
      {"2-byte too small", [](auto& c) { c.numberType.index = 1, c.minValue = "-32769"; }, "Number Type ERROR!",
       "2-byte integer Number Type not large enough to" + nl + "accommodate data, as shown by Min/Max Values" + nl +
           "Valid 2-byte integers must be between -32,768 and 32,767"},
      {"no number type", [](auto& c) { c.numberType.index = -1; }, "Number Type ERROR!",
       "Please choose Number Type for output grid values"},
      {"1-byte nan", [](auto& c) { c.numberType.index = 0, c.maxValue = "100", c.nan = "-129"; }, "Empty Grid Cell Value ERROR!",
       "Value is too large for 1-byte integer Number Type" + nl + "Valid 1-byte integers must be between -128 and 127"},
      {"2-byte nan", [](auto& c) { c.nan = "32768"; }, "Empty Grid Cell Value ERROR!",
       "Value is too large for 2-byte integer Number Type" + nl +
           "Valid 2-byte integers must be between -32,768 and 32,767"},
      {"no datum", [](auto& c) { c.datum.index = -1; }, "Water Datum ERROR!",
       "Please choose Water Datum for output grid"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The state is reset for each row so a header one row's OK might have changed cannot leak into
    // the next.
    kg::ResetGridInfoState();
    set_header(s(), header(10, 0, 20, 0, 60, 11, 11));
    GridInfoControls c;
    kg::FillGridInfoControls(s(), c);
    const auto before = s().GridHeader;
    r.edit(c);
    // A fresh scripted UI per row starts box and beep counts at zero, and it replaces the
    // fixture's UI while in scope.
    ScriptedUi ui;
    kg::ScopedUi scope(ui);
    ui.ExpectBox();
    EXPECT_FALSE(kg::GridInfoOkClick(s(), c));
    ASSERT_EQ(ui.BoxTexts().size(), 1u);
    EXPECT_EQ(ui.BoxTexts()[0], std::string(r.title) + "\n" + r.message);
    EXPECT_EQ(ui.Beeps(), 1);
    // A refused OK leaves the grid header exactly as filled.
    EXPECT_EQ(s().GridHeader, before);
  }
}

TEST_F(GridInfoTest, OkBuildsTheHeaderFromTheControls) {
  auto h = header(10, 0, -20, 0, 60, 11, 11);
  // Data type and data limit come through OK unchanged, while latSec and the reserved words are
  // cleared.
  h.dataType = 3;
  h.dataLimit = 77;
  h.latSec = 5;
  h.reserved[0] = 9;
  set_header(s(), h);
  s().GridFormat = kg::GridFormatData;
  GridInfoControls c;
  kg::FillGridInfoControls(s(), c);
  // A version of 0 is replaced by the GRD98 version when OK builds the header.
  s().GridHeader.version = 0;  // a cleared header: OK gives it the GRD98 version
  c.numberType.index = 0;  // 1-byte, within -128..127 with its empty value
  c.minValue = "-128";
  c.maxValue = "127";
  c.nan = "-128";
  ASSERT_TRUE(kg::GridInfoOkClick(s(), c));
  const auto& n = s().GridHeader;
  EXPECT_EQ(n.version, V);
  EXPECT_EQ(n.dataLimit, 77);
  EXPECT_EQ(n.latSec, 0);
  EXPECT_EQ(n.reserved[0], 0);
  EXPECT_EQ(n.numType, 1);
  EXPECT_EQ(n.NaNvalue, -128);
  EXPECT_EQ(n.lonDeg, -20);
  EXPECT_EQ(n.latNumCells, 11);
  // With data type 3, OK switches the format from data to radius.
  EXPECT_EQ(s().GridFormat, kg::GridFormatRadius);
  // 10°N minus 10 × 60" gives 9°50'. West -20° plus 10' gives -19°50', with both parts negative.
  EXPECT_EQ(s().GridLatDeg, 9);
  EXPECT_EQ(s().GridLatMin, 50);
  EXPECT_EQ(s().GridLonDeg, -19);
  EXPECT_EQ(s().GridLonMin, -50);

  // A float forces tenths; data type -1 leaves GridFormat; max = min passes.
  set_header(s(), header(10, 0, 20, 0, 60, 11, 11));
  s().GridHeader.dataType = -1;
  s().GridFormat = 0;
  GridInfoControls c2;
  kg::FillGridInfoControls(s(), c2);
  c2.numberType.index = 3;
  c2.precision.index = 0;
  // Equal min and max are accepted; only max below min is refused.
  c2.minValue = c2.maxValue = "4";
  ASSERT_TRUE(kg::GridInfoOkClick(s(), c2));
  // The float type stores tenths even though whole meters were chosen.
  EXPECT_EQ(s().GridHeader.precision, 10);
  EXPECT_EQ(s().GridHeader.numType, -4);
  // Data type -1 leaves GridFormat as it was.
  EXPECT_EQ(s().GridFormat, 0);
}

// The viewer's read-only showing: the header, the corners and the format stay
// exactly as the reader left them, for headers the controls cannot show.
TEST_F(GridInfoTest, ReadOnlyDialogLeavesTheHeaderAsRead) {
  struct Row {
    const char* name;
    std::string file;
    std::uint8_t format;
  };
  // 15" × 10 rows (edges not whole minutes), an 1800" raster, 5' cells at
  // 27°03', and 4-byte floats at precision 1.
  kxfix::AsciiGridFixture fine;
  // 15" cells over 10 rows span 135", which is not a whole number of minutes.
  fine.cell = "0.0041666667";
  fine.nrows = "10";
  fine.ncols = "1";
  fine.yll = "27.05";
  fine.lines = std::vector<std::string>(10, "3");
  kxfix::write_ascii_grid(t_ / "fine.asc", fine);
  kxfix::AsciiGridFixture coarse;
  coarse.lines = {"1 2 3", "4 5 6"};
  kxfix::write_ascii_grid(t_ / "coarse.asc", coarse);
  kxfix::Grd98Fixture five = tile();
  // 300" (5') cells while the corner stays at 27°03', where 3 is not a multiple of the 5-minute
  // step.
  five.spec.latCell = five.spec.lonCell = 300;
  five.spec.latMin = 3;
  kxfix::write_grd98(t_ / "five.g98", five);
  kxfix::Grd98Fixture flt = tile();
  flt.spec.numType = -4;
  flt.spec.precision = 1;
  flt.spec.nan = 999999;
  kxfix::write_grd98(t_ / "float.g98", flt);

  for (const Row& r : std::vector<Row>{{"15 seconds x 10 rows", t_ / "fine.asc", kg::GridFormatAscii},
                                       {"1800 seconds", t_ / "coarse.asc", kg::GridFormatAscii},
                                       {"5 minutes at 27 03", t_ / "five.g98", 0},
                                       {"float at precision 1", t_ / "float.g98", 0}}) {
    SCOPED_TRACE(r.name);
    ASSERT_EQ(read(r.file, r.format), GridReadStatus::Accepted);
    // The whole state is copied so every field the reader set can be compared after OK.
    const GridInfoState before = s();
    GridInfoControls c;
    // Disabling before filling keeps the timer off, so no recount or minute snapping can touch the
    // shown corners.
    kg::DisableGridInfoControls(c);
    kg::FillGridInfoControls(s(), c);
    EXPECT_FALSE(c.timerOn);
    EXPECT_EQ(c.latNumCells, std::to_string(before.GridHeader.latNumCells));
    EXPECT_EQ(c.corner[kg::gcLatMin].value, std::abs(before.GridHeader.latMin));
    // A cell size not in the list, such as 1800", is shown with nothing selected.
    if (kg::CellSizeSeconds(before.GridHeader.latCellSize) < 0) {
      EXPECT_EQ(c.cellSize.index, -1);
    }
    ASSERT_TRUE(kg::GridInfoOkClick(s(), c));
    EXPECT_EQ(s().GridHeader, before.GridHeader);
    EXPECT_EQ(s().GridLatDeg, before.GridLatDeg);
    EXPECT_EQ(s().GridLatMin, before.GridLatMin);
    EXPECT_EQ(s().GridLonDeg, before.GridLonDeg);
    EXPECT_EQ(s().GridLonMin, before.GridLonMin);
    EXPECT_EQ(s().Grid0360, before.Grid0360);
    EXPECT_EQ(s().GridFormat, before.GridFormat);
  }
}

TEST_F(GridInfoTest, ReadOnlyDialogStillRefusesAnEmptyGrid) {
  kxfix::AsciiGridFixture a;
  a.lines = {"-9999 -9999 -9999", "-9999 -9999 -9999"};
  ASSERT_EQ(read_ascii(a), GridReadStatus::Accepted);
  // These are the empty-grid start values, min above max, which OK refuses even with every control
  // disabled.
  EXPECT_EQ(s().GridHeader.minValue, 999999);
  EXPECT_EQ(s().GridHeader.maxValue, -999999);
  GridInfoControls c;
  kg::DisableGridInfoControls(c);
  kg::FillGridInfoControls(s(), c);
  ui_.ExpectBox();
  EXPECT_FALSE(kg::GridInfoOkClick(s(), c));
  EXPECT_EQ(ui_.BoxTexts().at(0), "Min/Max Value Error\nMaximum value must be greater than Minimum\nEmpty Grid?");
}

// The re-format's set: corners disabled, cell size, precision, number type
// and empty value enabled. A coarse output cell keeps the grid's 27°03'.
TEST_F(GridInfoTest, DisabledMinutesAreNotStepped) {
  kxfix::Grd98Fixture g = tile();
  g.spec.latMin = 3;
  ASSERT_EQ(read(grd(g), 0), GridReadStatus::Accepted);
  GridInfoControls c;
  kg::DisableGridInfoControls(c);
  // Only cell size, precision, number type and empty value are enabled again.
  for (kg::GridCtl k : {kg::gcCellSize, kg::gcPrecision, kg::gcNumberType, kg::gcNaN}) c.enabled[k] = true;
  kg::FillGridInfoControls(s(), c);
  EXPECT_FALSE(c.timerOn);
  c.cellSize.index = static_cast<int>(std::find(c.cellSize.items.begin(), c.cellSize.items.end(), "5 minutes") -
                                      c.cellSize.items.begin());
  // The 5-minute step does not reach the disabled corner minutes, so 3 stays and the corner is
  // still 27°03'.
  kg::reset_numcells(s(), c);
  EXPECT_EQ(c.corner[kg::gcLatMin].value, 3);
  ASSERT_TRUE(kg::GridInfoOkClick(s(), c));
  EXPECT_EQ(s().GridHeader.latDeg, 27);
  EXPECT_EQ(s().GridHeader.latMin, 3);
  EXPECT_EQ(s().GridHeader.latCellSize, 300);
  EXPECT_EQ(s().GridHeader.latNumCells, 3);  // 10' span / 5' + 1
}

TEST_F(GridInfoTest, OkRecountsCornersTypedWithoutATick) {
  set_header(s(), header(10, 0, 20, 0, 60, 11, 11));
  GridInfoControls c;
  kg::FillGridInfoControls(s(), c);
  // The degree is typed without any timer tick or recount, so the shown row count is still the old
  // one.
  c.corner[kg::gcLatDeg].value = 11;  // typed; no recount has run
  c.corner[kg::gcLatDeg].text = "11";
  ASSERT_TRUE(kg::GridInfoOkClick(s(), c));
  // OK recounts from the shown corners itself: 11°00' down to 9°50' is 70' at 1' cells, so 71
  // rows.
  EXPECT_EQ(s().GridHeader.latNumCells, 71);
  EXPECT_EQ(s().GridHeader.latDeg, 11);
}

}  // namespace
