// The input scan, further: binary survey files in either byte order, values
// that leave 32 bits, the grid header reader over the re-format's own
// outputs in both byte orders and as an ASCII raster, and the scan and the
// grid header reader checked against outside tools (gmt, gdalinfo).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "../../grid/grid_test_util.hpp"
#include "common/core/exception.hpp"
#include "common/core/gridinfo.hpp"
#include "download_files.hpp"
#include "fixtures.hpp"
#include "grid_ascii_variants.hpp"
#include "grid_files.hpp"
#include "outside_tools.hpp"
#include "scan_test_util.hpp"
#include "viewer/core/decoders.hpp"

namespace {

using namespace scantest;
using kxfix::have_program;
using kxfix::shell_output;
using kxfix::shell_quote;

// Fixture for further scan cases; `Result` gathers the scan's range, extent and swap flag into one
// value.
class ScanMore : public InputScan {
 protected:
  // The defaulted `==` compares all seven fields, so one `EXPECT_EQ` can check a whole scan
  // outcome.
  struct Result {
    std::int32_t min, max, top, bottom, left, right;
    bool swapped;
    bool operator==(const Result&) const = default;
  };
  // Copies the scan's outputs out of an `OpenDataState` in the field order of `Result`.
  static Result ResultOf(const OpenDataState& st) {
    return {st.DataMin,           st.DataMax,         st.DataExtent.Top, st.DataExtent.Bottom,
            st.DataExtent.Left,   st.DataExtent.Right, st.MainSwapped};
  }
};

// ---- Byte order of B93 and M93 main opens ------------------------------------------

TEST_F(ScanMore, BinarySurveyFilesOpenInEitherByteOrder) {
  // Each point holds latitude then longitude in microdegrees, as the expected extent shows: Top
  // and Bottom come from the first field and Left and Right from the second. B93 values are tenths
  // (125 reads as -12.5 m); M93 values are whole units.
  const std::vector<kxfix::B93Point> b93 = {{42000000, -70000000, 125, 711}, {42500000, -70250000, 3, 711}};
  const std::vector<kxfix::M93Point> m93 = {{42000000, -70000000, 12}, {42500000, -70250000, 3}};
  struct Row {
    const char* name;
    std::uint8_t format;
    std::string bytes;
    bool swapped;
  };
  // The "partial last record" rows append fewer bytes than a record after the last full one. The
  // extent, range and detected byte order must match the rows without them.
  const std::vector<Row> rows = {
      {"b93 host", fmtB93, kxfix::b93_bytes(b93, kHost), false},
      {"b93 other", fmtB93, kxfix::b93_bytes(b93, kOther), true},
      {"b93 other, partial last record", fmtB93, kxfix::b93_bytes(b93, kOther) + std::string(9, '\x7f'), true},
      {"m93 host", fmtM93, kxfix::m93_bytes(m93, kHost), false},
      {"m93 other", fmtM93, kxfix::m93_bytes(m93, kOther), true},
      {"m93 other, partial last record", fmtM93, kxfix::m93_bytes(m93, kOther) + std::string(7, '\x01'), true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    OpenDataState st;
    // `scan` returns its error text, so an empty string means the file was accepted.
    ASSERT_EQ(scan(r.bytes, r.format, st), "");
    // Only data written in the order opposite the host's should be flagged as swapped.
    EXPECT_EQ(st.MainSwapped, r.swapped);
    EXPECT_EQ(st.DataExtent.Top, 42500000);
    EXPECT_EQ(st.DataExtent.Bottom, 42000000);
    EXPECT_EQ(st.DataExtent.Left, -70250000);
    EXPECT_EQ(st.DataExtent.Right, -70000000);
    if (r.format == fmtB93) {
      // Traced: 125 and 3 become -12.5 and -0.3; the least is floored to -13 and the greatest is
      // ceiled to 0.
      EXPECT_EQ(st.DataMin, -13);  // -12.5 m and -0.3 m: floor and ceiling
      EXPECT_EQ(st.DataMax, 0);
    } else {
      EXPECT_EQ(st.DataMin, -12);  // whole metres × -10 in tenths
      EXPECT_EQ(st.DataMax, -3);
    }
  }
  // An empty binary file reaches the scan's own message.
  OpenDataState st;
  // Thirteen zero bytes are reported with the same message as a file with no bytes at all.
  EXPECT_EQ(scan("", fmtB93, st), "Input File appears to be Empty!");
  EXPECT_EQ(scan(std::string(13, '\0'), fmtB93, st), "Input File appears to be Empty!");
}

// ---- Values outside 32 bits -----------------------------------------------------------

TEST_F(ScanMore, ValuesBeyond32BitsNameTheRecord) {
  // INT32_MIN held as a double, so it can be given as a z value to `xyz_bytes`.
  constexpr double kMin32 = std::numeric_limits<std::int32_t>::min();
  struct Row {
    const char* name;
    std::uint8_t format;
    std::string bytes;
    std::vector<Answer> answers;
    const char* error;  // "" accepted
  };
  // Each row scripts the asker's answers; the third value of the second answer picks negative (0)
  // or positive (1) depths. Only the positive case makes the decoder negate INT32_MIN, which
  // overflows.
  const std::vector<Row> rows = {
      // Positive depths negate the factor: INT32_MIN × -1 cannot be held.
      {"xyz int INT32_MIN, positive depths", fmtXyzInt,
       xyz_bytes(fmtXyzInt, {{-70000000, 42000000, 5}, {-70000000, 42000000, kMin32}}, kHost),
       {{kg::mrOk, 2}, {kg::mrOk, 0, 1}},
       "Conversion error in record 2"},
      {"xyz int INT32_MIN, negative depths", fmtXyzInt,
       xyz_bytes(fmtXyzInt, {{-70000000, 42000000, 5}, {-70000000, 42000000, kMin32}}, kHost),
       {{kg::mrOk, 2}, {kg::mrOk, 0, 0}},
       ""},
      {"mgd77 9-digit longitude", fmtMgd77,
       lines({mgd77_line(4200000, -7000000, "2", 125, 1, 1, 1, 1),
              mgd77_line(4200000, 999999999, "2", 125, 1, 1, 1, 1)}),
       {{kg::mrOk, 2}},
       "Conversion error in record 2: '999999999'"},
      {"mgd77 -9-digit longitude", fmtMgd77, lines({mgd77_line(4200000, -99999999, "2", 125, 1, 1, 1, 1)}),
       {{kg::mrOk, 2}},
       ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    OpenDataState st;
    asker.answers.assign(r.answers.begin(), r.answers.end());
    const std::string text = scan(r.bytes, r.format, st);
    // An empty `error` means the row must be accepted.
    if (*r.error == '\0') {
      EXPECT_EQ(text, "");
    } else {
      // `rfind(prefix, 0) == 0` checks that the message starts with the expected text; any detail
      // after it may vary.
      EXPECT_EQ(text.rfind(r.error, 0), 0u) << text;
    }
  }
  // The decoder alone: the record number given is the one named.
  unsigned char b[12];
  kx::store_i32(b, 0, kHost);
  kx::store_i32(b + 4, 0, kHost);
  kx::store_i32(b + 8, std::numeric_limits<std::int32_t>::min(), kHost);
  WorkRec w;
  try {
    // With factor -1, INT32_MIN × -1 cannot be held in 32 bits, so the decoder throws. The message
    // names record 7, the number passed in, not a count of its own.
    DecodeXyzInt(b, kHost, -1, w, 7);
    ADD_FAILURE() << "no error";
  } catch (const kg::MyException& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Conversion error in record 7", 0), 0u) << e.what();
  }
  // Factor 1 leaves INT32_MIN as it is, so no error is raised.
  DecodeXyzInt(b, kHost, 1, w, 7);
  EXPECT_EQ(w.Value, std::numeric_limits<std::int32_t>::min());
  kx::store_i32(b + 8, std::numeric_limits<std::int32_t>::max(), kHost);
  // INT32_MAX × -1 is -INT32_MAX, which fits, so the decode succeeds.
  DecodeXyzInt(b, kHost, -1, w, 8);
  EXPECT_EQ(w.Value, -std::numeric_limits<std::int32_t>::max());
}

// ---- The grid header reader over the re-format's outputs --------------------------------

const std::string kTranslated = "Grid Sucessfully Translated!^KORVAN GRIDDED DATABASE^END";

// Grid header facts that must agree across output formats: counts, cell sizes, the northwest
// corner, the southeast corner and the value range.
struct GridFacts {
  std::int32_t rows, cols, latCell, lonCell, latDeg, latMin, lonDeg, lonMin;
  std::int32_t southDeg, southMin, eastDeg, eastMin, minValue, maxValue;
  bool operator==(const GridFacts&) const = default;
};
// Lets gtest print a readable `GridFacts` when two of them differ.
std::ostream& operator<<(std::ostream& os, const GridFacts& f) {
  return os << f.rows << "x" << f.cols << " cells " << f.latCell << "/" << f.lonCell << " NW " << f.latDeg << ":"
            << f.latMin << " " << f.lonDeg << ":" << f.lonMin << " SE " << f.southDeg << ":" << f.southMin << " "
            << f.eastDeg << ":" << f.eastMin << " range " << f.minValue << ".." << f.maxValue;
}

// Counts, cell sizes, the northwest corner and the range come from the header read; the southeast
// corner comes from the reader's derived `GridLat`/`GridLon` fields.
GridFacts FactsOf(const kg::GridInfoState& g) {
  const auto& h = g.GridHeader;
  return {h.latNumCells, h.lonNumCells, h.latCellSize, h.lonCellSize, h.latDeg, h.latMin, h.lonDeg,
          h.lonMin,      g.GridLatDeg,  g.GridLatMin,  g.GridLonDeg,  g.GridLonMin, h.minValue, h.maxValue};
}

// Writes one GRD98 input, re-formats it to big-endian, little-endian and ASCII raster outputs,
// reads each header back and expects identical facts.
TEST(GridInfoRoundTrip, ReformatOutputsReadAlike) {
  kxfix::TempDir d("korvan-scan-rt");
  kxfix::Grd98Fixture in;
  in.spec = {.latDeg = 27, .latMin = 3, .latCell = 60, .rows = 4, .lonDeg = -80, .lonMin = -10, .lonCell = 60,
             .cols = 5, .numType = 2, .precision = 10, .nan = -32768};
  // Cell (2,3) holds the no-data value -32768 and is left out of the range. The expected range in
  // `want` is 100 - 5*37 = -85 and 400 - 37 = 363, the values at r=1,c=5 and r=4,c=1.
  in.cells = kxfix::grid_cells(in.spec, [](int r, int c) { return r == 2 && c == 3 ? -32768 : r * 100 - c * 37; });
  kxfix::write_grd98(d / "in.g98", in);
  struct Out {
    const char* file;
    const char* format;
    const char* order;
    const char* style;
    std::uint8_t gridFormat;
    bool swapped;
  };
  // A binary output is swapped exactly when its byte order differs from the host's. The ASCII
  // raster is never swapped.
  const bool hostBig = kx::host_order() == kx::ByteOrder::big;
  const std::vector<Out> outs = {
      {"big.g98", "dfGRD", "boBIGENDIAN", "hsGRDQRSC", kg::GridFormatData, !hostBig},
      {"little.g98", "dfGRD", "boLITTLEENDIAN", "hsGRDQRSC", kg::GridFormatData, hostBig},
      {"area.asc", "dfARD", "boBIGENDIAN", "hsGRDARCINFO", kg::GridFormatAscii, false},
  };
  std::vector<GridFacts> facts;
  for (const Out& o : outs) {
    SCOPED_TRACE(o.file);
    // `words_for` derives the re-format's settings from the input spec; only format, byte order
    // and header style change per output.
    gridtest::OutWords w = gridtest::words_for(in.spec);
    w.dataFormat = o.format;
    w.byteOrder = o.order;
    w.headerStyle = o.style;
    const auto r = gridtest::run_regrid(gridtest::regrid_args(d.path(), "in.g98", d.path(), o.file, w));
    // `kTranslated` is the re-format's closing text on success; any other text means no usable
    // output.
    ASSERT_EQ(gridtest::last_text(r), kTranslated) << r.output;
    // The reader's state is global, so it is reset before each read to keep the previous output's
    // values from carrying over.
    kg::ResetGridInfoState();
    kg::GridInfoState& g = kg::GridInfo();
    g.GridFile = d / o.file;
    g.GridFormat = o.gridFormat;
    const kg::GridReadResult res = kg::ReadGridInfo(g);
    ASSERT_EQ(res.status, kg::GridReadStatus::Accepted) << res.message;
    EXPECT_EQ(g.GridSwapped, o.swapped);
    facts.push_back(FactsOf(g));
  }
  // The southeast corner lies (rows-1) and (cols-1) cells from the northwest one. 27:3 less 3
  // cells gives 27:0, and -80:-10 plus 4 cells gives -80:-6, so each 60-unit cell spans one
  // minute.
  const GridFacts want{4, 5, 60, 60, 27, 3, -80, -10, 27, 0, -80, -6, 100 - 5 * 37, 400 - 37};
  EXPECT_EQ(facts[0], want);
  EXPECT_EQ(facts[1], want);
  EXPECT_EQ(facts[2], want);
}

// ---- Outside checks ----------------------------------------------------------------

std::vector<double> Numbers(const std::string& text) {
  // Reads whitespace-separated numbers and stops at the first token that is not a number.
  std::vector<double> v;
  std::istringstream in(text);
  double x;
  while (in >> x) v.push_back(x);
  return v;
}

// Checks the scan's extent and range against `gmt info` on the same file, for text, f64, f32 and
// integer XYZ.
TEST_F(ScanMore, ExtentAndRangeAgreeWithGmtInfo) {
  if (!have_program("gmt")) GTEST_SKIP() << "gmt not installed";
  // Depths of a survey south of Cape Cod, negative down (tenths where the
  // format holds integers).
  const std::vector<Xyz> deg = {{-70.25, 41.5, -12.5}, {-69.75, 41.125, -3}, {-70.5, 41.25, -101.25}};
  std::vector<Xyz> tenths;
  // Integer XYZ stores microdegrees and tenths, so the degree and metre points are scaled by 1e6
  // and 10.
  for (const Xyz& p : deg) tenths.push_back({p.x * 1e6, p.y * 1e6, p.z * 10});
  std::string text;
  for (const Xyz& p : deg) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.6f %.6f %.2f\n", p.x, p.y, p.z);
    text += buf;
  }
  struct Row {
    const char* name;
    std::uint8_t format;
    std::string bytes;
    std::string gmtFlags;
  };
  // `-bi` reads binary input in host order by default; `+b` marks big-endian input, so it is
  // needed only on a little-endian host.
  const std::string be = kx::host_order() == kx::ByteOrder::big ? "" : "+b";
  const std::vector<Row> rows = {
      {"text", fmtXyzText, text, ""},
      {"f64 big-endian", fmtXyzF64, xyz_bytes(fmtXyzF64, deg, kx::ByteOrder::big), "-bi3d" + be},
      {"f32 host", fmtXyzF32, xyz_bytes(fmtXyzF32, deg, kHost), "-bi3f"},
      {"int big-endian", fmtXyzInt, xyz_bytes(fmtXyzInt, tenths, kx::ByteOrder::big), "-bi3i" + be},
  };
  for (const Row& r : rows) {
    for (int sign : {0, 1}) {  // negative, positive depths
      SCOPED_TRACE(std::string(r.name) + (sign ? " positive" : " negative"));
      OpenDataState st;
      // The second answer's third value sets the depth sign, matching `sign` (0 negative, 1
      // positive).
      asker.answers = {{kg::mrOk, 2}, {kg::mrOk, 0, sign}};
      ASSERT_EQ(scan(r.bytes, r.format, st, "survey.xyz"), "");
      // `gmt info -C` prints xmin xmax ymin ymax zmin zmax as six bare numbers.
      const auto g = Numbers(shell_output("gmt info -C " + r.gmtFlags + " " + shell_quote(st.ChosenFile)));
      ASSERT_EQ(g.size(), 6u);
      // Integer XYZ holds microdegrees and tenths.
      const double micro = r.format == fmtXyzInt ? 1 : 1e6;
      const double z = r.format == fmtXyzInt ? 0.1 : 1;
      EXPECT_EQ(st.DataExtent.Left, std::llround(g[0] * micro));
      EXPECT_EQ(st.DataExtent.Right, std::llround(g[1] * micro));
      EXPECT_EQ(st.DataExtent.Bottom, std::llround(g[2] * micro));
      EXPECT_EQ(st.DataExtent.Top, std::llround(g[3] * micro));
      // The range in whole units after the sign: floor of the least, ceiling
      // of the greatest.
      const double lo = sign ? -g[5] * z : g[4] * z;
      const double hi = sign ? -g[4] * z : g[5] * z;
      EXPECT_EQ(st.DataMin, static_cast<std::int32_t>(std::floor(lo)));
      EXPECT_EQ(st.DataMax, static_cast<std::int32_t>(std::ceil(hi)));
    }
  }
}

// The number after the first "key": of gdalinfo's JSON, or NaN; `nth` picks
// a later number of an array ("size": [cols, rows]).
double JsonNumber(const std::string& json, const std::string& key, int nth = 0) {
  // Finds the first quoted key, then its colon, and reads numbers one at a time with `strtod`,
  // skipping spaces, newlines, `[` and `,` before each. For `"size": [4, 3]`, `nth` 1 gives 3. It
  // returns NaN when the key, the colon or a number is absent.
  std::size_t at = json.find("\"" + key + "\"");
  if (at == std::string::npos) return std::nan("");
  at = json.find(':', at);
  if (at == std::string::npos) return std::nan("");
  const char* p = json.c_str() + at + 1;
  for (int i = 0;; ++i) {
    while (*p == ' ' || *p == '\n' || *p == '[' || *p == ',') ++p;
    char* end = nullptr;
    const double v = std::strtod(p, &end);
    if (end == p) return std::nan("");
    if (i == nth) return v;
    p = end;
  }
}

// Writes ASCII rasters and checks the grid header reader's size and range against gdalinfo's
// statistics.
TEST(GridInfoOutside, AsciiRastersAgreeWithGdalinfo) {
  if (!have_program("gdalinfo")) GTEST_SKIP() << "gdal-bin not installed";
  kxfix::TempDir d("korvan-scan-gdal");
  struct Row {
    const char* name;
    kxfix::AsciiGridFixture a;
  };
  kxfix::AsciiGridFixture tenths;
  tenths.ncols = "4";
  tenths.nrows = "3";
  // -9999 cells are left out of the statistics, so the range is -8.5..12.25.
  tenths.lines = {"1.5 -2.25 3 -9999", "4 5.5 6 7", "-9999 -8.5 0 12.25"};
  kxfix::AsciiGridFixture whole;
  // With NODATA 0, the zero cells are left out, so the range is -40..60.
  whole.nodata = "0";
  whole.lines = {"10 0 30", "-40 50 60"};
  // The same grid as `tenths` with CRLF line ends; it must read the same.
  kxfix::AsciiGridFixture crlf = tenths;
  crlf.crlf = true;
  const std::vector<Row> rows = {{"tenths", tenths}, {"whole, NODATA 0", whole}, {"crlf", crlf}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string path = d / "area.asc";
    kxfix::write_ascii_grid(path, r.a);
    kg::ResetGridInfoState();
    kg::GridInfoState& g = kg::GridInfo();
    g.GridFile = path;
    g.GridFormat = kg::GridFormatAscii;
    const kg::GridReadResult res = kg::ReadGridInfo(g);
    ASSERT_EQ(res.status, kg::GridReadStatus::Accepted) << res.message;
    const std::string json =
        shell_output("gdalinfo --config GDAL_PAM_ENABLED NO -stats -json " + shell_quote(path) + " 2>/dev/null");
    // gdalinfo's `size` is [columns, rows], so index 0 is compared with the longitude count.
    EXPECT_EQ(g.GridHeader.lonNumCells, JsonNumber(json, "size", 0)) << json;
    EXPECT_EQ(g.GridHeader.latNumCells, JsonNumber(json, "size", 1));
    // At precision 10 the header holds tenths, rounded half-even (12.25 → 122).
    const double scale = g.GridHeader.precision == 10 ? 10.0 : 1.0;
    EXPECT_EQ(g.GridHeader.minValue, std::nearbyint(JsonNumber(json, "minimum") * scale));
    EXPECT_EQ(g.GridHeader.maxValue, std::nearbyint(JsonNumber(json, "maximum") * scale));
  }
}

}  // namespace
