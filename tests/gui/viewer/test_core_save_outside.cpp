// Saved files read back by public tools: GMT reads the records of a saved
// B93 file, GDAL the values of a saved ASCII raster with empty cells beside
// others. Skipped when the tools are not installed.
#include <gtest/gtest.h>

#include <string>

#include "common/core/ui.hpp"
#include "download_files.hpp"
#include "fixtures.hpp"
#include "grid_ascii_variants.hpp"
#include "outside_tools.hpp"
#include "support/endian.hpp"
#include "viewer/core/filesaver.hpp"
#include "viewer/core/formats.hpp"

namespace {

using namespace kv;

// Each test gets a fresh temporary directory, a save environment and a scripted UI. Members are
// built in declaration order and destroyed in reverse, so `scope` installs `ui` only after `ui`
// exists and removes it before `ui` is destroyed.
class SavedOutside : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock is pinned so that anything the save takes from the time is the same on every run.
    env.now = [] { return std::string("2026-12-12 10:20:30"); };
  }
  // Saves with the backup dropped.
  void save(OpenDataState& st) {
    // The scripted answer must be queued before the save, because the save asks its question
    // during `SaveChangesToFile`.
    ui.ExpectBox(kg::mrNo);
    ASSERT_TRUE(SaveChangesToFile(st, env));
  }
  kxfix::TempDir t{"korvan-saveout"};
  SaveEnv env;
  kg::ScriptedUi ui;
  kg::ScopedUi scope{ui};
};

TEST_F(SavedOutside, GmtReadsTheB93Records) {
  if (!kxfix::have_program("gmt")) GTEST_SKIP() << "gmt not installed";
  // The file is written in host order, so GMT is told big-endian with `+b` only on a big-endian
  // host.
  const bool big = kx::host_order() == kx::ByteOrder::big;
  kxfix::write_file(t / "a.b93", kxfix::b93_bytes({{45000001, -70000001, 100, 711}, {45000002, -70000002, 200, 1089}},
                                                  kx::host_order()));
  OpenDataState st;
  st.DataFile = t / "a.b93";
  st.DataFormat = fmtB93;
  TRecordChange c;
  c.Key = 2;
  c.Lat = 46000000;
  c.Lon = -71000000;
  c.Value = -1234;
  c.Code = 2098;
  st.Changes.EditTable[0] = c;
  st.Changes.EditCount = 1;
  save(st);
  // GMT reads each record as three 4-byte ints and one 2-byte short. The edit with Key 2 replaces
  // the second record, and its value -1234 reads back as 1234, the negation. Stderr is merged so
  // that any GMT error shows in the failed comparison.
  const std::string out = kxfix::shell_output("gmt convert -bi3i,1h" + std::string(big ? "+b " : " ") +
                                              kxfix::shell_quote(t / "a.b93") + " 2>&1");
  EXPECT_EQ(out, "45000001\t-70000001\t100\t711\n46000000\t-71000000\t1234\t2098\n");
}

// Values are saved in tenths, so Value 1000 becomes 100 and -9999990 becomes -999999, the nodata
// value. That leaves 5 of the 6 cells valid (83.33 percent), with a minimum of 1 and a maximum of
// 100.
TEST_F(SavedOutside, GdalReadsTheRasterWithEmptyCells) {
  if (!kxfix::have_program("gdalinfo")) GTEST_SKIP() << "gdalinfo not installed";
  kxfix::AsciiGridFixture a;
  a.nodata = "-999999";
  a.lines = {"1 2 3", "4 5 6"};
  kxfix::write_file(t / "r.asc", kxfix::ascii_grid_text(a));
  OpenDataState st;
  st.DataFile = t / "r.asc";
  st.DataFormat = fmtAsciiGrid;
  // The header is set to match the fixture's 3 columns and 2 rows because the test does not scan
  // the file first.
  st.MainHdr.numType = 4;
  st.MainHdr.lonNumCells = 3;
  st.MainHdr.latNumCells = 2;
  TRecordChange empty;
  empty.Key = 2;
  empty.Value = -9999990;
  empty.Code = 10711;
  TRecordChange high = empty;
  high.Key = 5;
  high.Value = 1000;
  high.Code = 711;
  st.Changes.EditTable[0] = empty;
  st.Changes.EditTable[1] = high;
  st.Changes.EditCount = 2;
  save(st);
  const std::string json = kxfix::shell_output("gdalinfo -stats -json " + kxfix::shell_quote(t / "r.asc") + " 2>&1");
  EXPECT_NE(json.find("\"noDataValue\":-999999"), std::string::npos) << json;
  EXPECT_NE(json.find("\"minimum\":1.0"), std::string::npos) << json;
  EXPECT_NE(json.find("\"maximum\":100.0"), std::string::npos) << json;
  EXPECT_NE(json.find("\"STATISTICS_VALID_PERCENT\":\"83.33"), std::string::npos) << json;
}

}  // namespace
