// Carter's-tables depth correction.
#include <gtest/gtest.h>

#include <sstream>

#include "download/carter.hpp"
#include "download_files.hpp"
#include "fixtures.hpp"
#include "require.hpp"

namespace {

// Writes the given table spec into a temporary directory and opens both files, stopping the test
// if open fails. out is declared before t because t is built with a reference to it, and members
// are built in declaration order.
struct Tables {
  kxfix::TempDir dir;
  std::ostringstream out;
  kx::CarterTables t{out};
  explicit Tables(const kxfix::CarterSpec& spec = kxfix::default_carter()) {
    kxfix::write_carter_tables(dir.path(), spec);
    kxfix::require(t.open(dir / "cartarea.bin", dir / "cartdata.bin"), "cannot open the Carter tables");
  }
};

TEST(Carter, RowsAndColumns) {
  struct {
    float lat;
    int row;
  } rows[] = {{0.5f, 90}, {-0.5f, 91}, {-0.005f, 91}, {-1.0f, 91}, {-1.005f, 92}, {1.0f, 89},
              {89.5f, 1}, {-90.0f, 180}, {-89.999f, 180}, {0.0f, 90}};
  for (const auto& r : rows) EXPECT_EQ(kx::CarterTables::row_of(r.lat), r.row) << r.lat;
  struct {
    float lon;
    int col;
  } cols[] = {{-0.5f, -1}, {-1.0f, -1}, {-10.005f, -11}, {180.5f, -180}, {-180.5f, 179}, {179.9f, 179},
              {-180.0f, -180}, {539.5f, 179}, {-539.5f, -180}, {0.0f, 0}};
  for (const auto& c : cols) EXPECT_EQ(kx::CarterTables::column_of(c.lon), c.col) << c.lon;
}

// The last argument is scaled by 750 m: 1.0 gives 750 m before correction and 0.2 gives 150 m.
// Below 200 m the value comes back uncorrected, and each failure returns -999 with one line on
// out.
TEST(Carter, DepthsByArea) {
  Tables t;
  // Row 90 (0-1N): -180 area 6, 0 area 46, 90 area 13. Row 91: 7, 47, 14.
  struct {
    const char* name;
    float lat, lon, tt;
    std::int32_t depth;
    const char* line;
  } cases[] = {
      {"interpolated 750 m", 0.5f, -0.5f, 1.0f, 756, ""},
      {"east of 0", 0.5f, 0.5f, 1.0f, 796, ""},
      {"south of the equator", -0.005f, 0.5f, 1.0f, 797, ""},
      {"south of -1", -1.005f, 95.0f, 1.0f, 765, ""},  // row 92: area 15
      {"150 m is not looked up", 0.5f, -0.5f, 0.2f, 150, ""},
      {"199.5 m rounds to 200 and is looked up", 0.5f, -0.5f, 0.266f, 206, ""},
      {"north pole", 90.0f, 1000.0f, 1.0f, 751, ""},
      {"largest tabulated depth", 0.5f, -0.5f, 8.0f, 6006, ""},
      {"beyond the table", 0.5f, -0.5f, 8.0013333f, -999, " OBSERVED DEPTH GREATER THAN TABLE MAX, = 6001\n"},
      {"latitude out of range", 90.5f, 0.0f, 1.0f, -999, " ERROR lat out of range, lat= 90.5\n"},
      {"latitude out of range south", -90.5f, 0.0f, 1.0f, -999, " ERROR lat out of range, lat= -90.5\n"},
      {"longitude out of range", 0.5f, 540.5f, 1.0f, -999, " ERROR lon out of range, lon= 540.5\n"},
      {"longitude far out", 0.5f, 600.0f, 0.1f, -999, " ERROR lon out of range, lon= 600\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // out is emptied before each call so the comparison sees only that call's line; an empty
    // expected line means the call printed nothing.
    t.out.str("");
    EXPECT_EQ(t.t.depth_m(c.lat, c.lon, c.tt), c.depth);
    EXPECT_EQ(t.out.str(), c.line);
  }
}

// Each lookup that ends at an unusable area returns -999 and prints the area number it found.
TEST(Carter, OddTables) {
  kxfix::CarterSpec s = kxfix::default_carter();
  s.rows[89] = {{-100, 86}};          // row 90: starts east of -180, then an impossible area
  s.depths[5] = {100, 300, 250, 400};  // area 6 falls between 200 and 300 m
  // Row 91 holds area 6 alone, so the last call, at -0.5 latitude, reads the altered depths.
  s.rows[90] = {{-180, 6}};
  Tables t(s);
  t.out.str("");
  // At -150 the point lies west of the row's first entry at -100, so no area is found and 0 is
  // reported.
  EXPECT_EQ(t.t.depth_m(0.5f, -150.0f, 1.0f), -999);
  EXPECT_EQ(t.out.str(), " ERROR impossible carter area is  0\n");
  t.out.str("");
  EXPECT_EQ(t.t.depth_m(0.5f, -50.0f, 1.0f), -999);
  EXPECT_EQ(t.out.str(), " ERROR impossible carter area is  86\n");
  // 250 m between 300 and 250: 300 + (-50 x 50 + 50) / 100, truncated toward zero.
  EXPECT_EQ(t.t.depth_m(-0.5f, 10.0f, 250.0f / 750.0f), 276);
}

// Each case damages one pointer record of otherwise good tables, or drops the data file, and open
// must return false.
TEST(Carter, UnusableTablesAreRefused) {
  const kxfix::CarterSpec good = kxfix::default_carter();
  const std::string area = kxfix::carter_area_bytes(good), data = kxfix::carter_data_bytes(good);
  // Overwrites the 1-based record r, which is four little-endian bytes at offset 4 x (r - 1);
  // record 1 is bytes 0 to 3.
  auto with_record = [](std::string s, std::size_t r, std::int32_t v) {
    unsigned char b[4];
    kx::store_le_i32(b, v);
    s.replace(4 * (r - 1), 4, reinterpret_cast<const char*>(b), 4);
    return s;
  };
  struct {
    const char* name;
    std::string area, data;
  } cases[] = {
      {"first row pointer inside the pointers", with_record(area, 1, 180), data},
      {"odd span", with_record(area, 2, 187), data},
      {"rows beyond the file", with_record(area, 181, 100000), data},
      {"short area file", area.substr(0, 4 * 100), data},
      {"first area pointer inside the pointers", area, with_record(data, 1, 86)},
      {"falling area pointers", area, with_record(data, 3, 90)},
      {"areas beyond the file", area, with_record(data, 86, 100000)},
      {"missing data file", area, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kxfix::TempDir d;
    kxfix::write_file(d / "cartarea.bin", c.area);
    // With empty data no data file is written, which gives the missing-file case.
    if (!c.data.empty()) kxfix::write_file(d / "cartdata.bin", c.data);
    std::ostringstream out;
    kx::CarterTables t(out);
    EXPECT_FALSE(t.open(d / "cartarea.bin", d / "cartdata.bin"));
  }
}

}  // namespace
