// Download output writers: text lines per type, style and program, binary
// records byte by byte, description lines and write failures.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "download/outputs.hpp"
#include "fixtures.hpp"
#include "support/endian.hpp"

namespace {

using kx::OutType;
using kx::Program;

// `ctx` is declared after `in` and `out`, so both streams are constructed before the context that
// refers to them.
struct Ctx {
  std::istringstream in;
  std::ostringstream out;
  kx::ToolContext ctx{{}, in, out};
};

// By default all 24 output fields are on, the sign is negative and the unit is metres. The unit
// strings are blank-padded to ten characters, as in `"duMETERS  "`.
kx::OutputSpec spec(Program p, OutType t, std::string fields = std::string(24, '1'),
                    std::string sign = "siNEGATIVE", std::string units = "duMETERS  ") {
  kx::OutputSpec s;
  s.prog = p;
  s.type = t;
  s.fields = fields;
  s.xyzsign = sign;
  s.xyzunits = units;
  return s;
}

// The combined code is built as `type * 1000 + carto`, so type 2 with carto 123 gives 2123.
// Positions are in millionths of a degree (45500000 is 45.5°), and the value is in tenths of a
// metre.
kx::Rec93 rec93(std::int32_t lat = 45500000, std::int32_t lon = -70250000, std::int32_t value = 1234,
                std::int16_t type = 0, std::int16_t carto = 711) {
  kx::Rec93 r;
  r.lat = lat;
  r.lon = lon;
  r.value = value;
  r.type = type;
  r.carto = carto;
  r.code = static_cast<std::int16_t>(type * 1000 + carto);
  return r;
}

// Starts from `set_missing`, so every field not set here keeps its missing marker. Positions are
// in hundred-thousandths of a degree, and 999999 marks a missing travel time.
kx::Rec77 rec77(std::int32_t depth = 1234, std::int32_t tt = 999999) {
  kx::Rec77 r;
  r.set_missing();
  r.lat = 4550000;
  r.lon = -7025000;
  r.depth = depth;
  r.tt = tt;
  return r;
}

TEST(Writers, HydrographicTextLines) {
  // The truncated lines use explicit signs and zero padding, while standard lines use spaces. A
  // value of 1000000 does not fit the six-character depth field and prints as asterisks. In MGD77
  // text, 45500005 rounds half away from zero to 4550001, and -70250005 rounds to -7025001.
  struct {
    const char* name;
    OutType type;
    std::string fields;
    kx::Rec93 r;
    std::string line;
  } cases[] = {
      {"a93 standard", OutType::A93, std::string(24, '1'), rec93(), "H0000001 45500000 -70250000  12340711"},
      {"a93 truncated 1-5", OutType::A93, "111110" + std::string(18, '1'), rec93(), "H0000001+45500000-070250000  12340"},
      {"a93 truncated positions", OutType::A93, "011001" + std::string(18, '0'), rec93(3, 4, 5, 2, 123),
       "+00000003+000000004123"},
      {"a93 depth too wide", OutType::A93, std::string(24, '1'), rec93(1, 2, 1000000), "H0000001        1         2******0711"},
      {"a77 standard", OutType::A77, std::string(24, '1'), rec93(),
       "5H0000001+99999999999999999+4550000-070250009999999  1234999999999999999+999999+9999+999999999999+99999+"
       "9999999999999999"},
      {"a77 rounding half away", OutType::A77, "000001100" + std::string(15, '0'), rec93(45500005, -70250005),
       "+4550001-07025001"},
      {"a77 without record type", OutType::A77, "0" + std::string(23, '1'), rec93(),
       "H0000001+99999999999999999+4550000-070250009999999  1234999999999999999+999999+9999+999999999999+99999+"
       "9999999999999999"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ctx t;
    kx::RecordWriter w(t.ctx, spec(Program::sndget, c.type, c.fields));
    // The output type chooses which line builder is under test. Both take the survey identifier as
    // the record's label.
    std::string got(c.type == OutType::A93 ? w.a93_line(c.r, "H0000001") : w.a77_line(c.r, "H0000001"));
    EXPECT_EQ(got, c.line);
  }
  Ctx t;
  // An MGD77 line has a fixed width of 120 characters, whichever fields it carries.
  kx::RecordWriter w(t.ctx, spec(Program::sndget, OutType::A77));
  EXPECT_EQ(w.a77_line(rec93(), "H0000001").size(), 120u);
}

TEST(Writers, TracklineTextLines) {
  Ctx t;
  kx::RecordWriter std93(t.ctx, spec(Program::trakget, OutType::A93));
  EXPECT_EQ(std::string(std93.a93_line(rec77(), "T0000001")), "T0000001+45500000-070250000  12340711");
  // Depth from the travel time at 1500 m/s, rounded for text.
  EXPECT_EQ(std::string(std93.a93_line(rec77(999999, 13333), "T0000001")), "T0000001+45500000-070250000 100000711");
  // With only fields 5 and 6 on, the line is the one-digit type followed by the three-digit carto
  // code: "0" then "711".
  kx::RecordWriter tr93(t.ctx, spec(Program::trakget, OutType::A93, "000011" + std::string(18, '0')));
  EXPECT_EQ(std::string(tr93.a93_line(rec77(), "T0000001")), "0711");

  kx::RecordWriter std77(t.ctx, spec(Program::trakget, OutType::A77));
  kx::Rec77 r = rec77();
  // A time zone of -5 prints as "-05" at the front of the MGD77 line.
  r.tzone = -5;
  std::string line(std77.a77_line(r, "T0000001"));
  EXPECT_EQ(line,
            "5T0000001-05999999999999999+4550000-070250009999999001234999999999999999+999999+9999+999999999999+99999+"
            "9999999999999999");
  EXPECT_EQ(line.size(), 120u);
  // Only the selected fields are printed, one after another with no separators.
  kx::RecordWriter tr77(t.ctx, spec(Program::trakget, OutType::A77, "001000000100000000001000"));
  EXPECT_EQ(std::string(tr77.a77_line(r, "T0000001")), "-05001234+9999");
}

// Sounding output prints longitude and latitude with six decimals and trackline output with five.
// In both, z has one decimal.
TEST(Writers, XyzTextLine) {
  Ctx t;
  kx::RecordWriter snd(t.ctx, spec(Program::sndget, OutType::XYA));
  std::string line(snd.xya_line(-123.456789, -12.345678, -12345.6f));
  EXPECT_EQ(line, "-123.456789 -12.345678 -12345.6");
  EXPECT_EQ(line.size(), 31u);
  EXPECT_EQ(std::string(snd.xya_line(-70.25, 45.5, -123.4f)), "-70.250000 45.500000 -123.4");
  kx::RecordWriter trk(t.ctx, spec(Program::trakget, OutType::XYA));
  EXPECT_EQ(std::string(trk.xya_line(-123.45678, -12.34567, -12345.6f)), "-123.45678 -12.34567 -12345.6");
}

// Writes records into a file and returns its bytes and the count of records
// the writer said it wrote.
template <typename Rec>
std::pair<std::string, int> write_all(const kx::OutputSpec& s, const std::vector<Rec>& recs) {
  kxfix::TempDir d;
  Ctx t;
  kx::RecordWriter w(t.ctx, s);
  kx::OutputFile f;
  // `/` on a `TempDir` gives a file path inside the temporary directory.
  EXPECT_TRUE(f.open(d / "out"));
  int n = 0;
  // Only calls that return true are counted, so the count shows which records the writer skipped.
  for (const auto& r : recs) n += w.write(f, r, "H0000001") ? 1 : 0;
  // `close` is called before the file is read back. The empty output stream afterwards shows that
  // no message was printed during the run.
  w.close(f, "H0000001");
  EXPECT_EQ(t.out.str(), "");
  return {kxfix::read_file(d / "out"), n};
}

std::int32_t i32_at(const std::string& s, std::size_t off) {
  return kx::load_le_i32(reinterpret_cast<const unsigned char*>(s.data()) + off);
}
float f32_at(const std::string& s, std::size_t off) {
  return kx::load_le_f32(reinterpret_cast<const unsigned char*>(s.data()) + off);
}
double f64_at(const std::string& s, std::size_t off) {
  // Builds the double from two little-endian 32-bit halves, low half first. The bits are then
  // copied into a `double` with `memcpy`.
  std::uint64_t u = kx::load_le_u32(reinterpret_cast<const unsigned char*>(s.data()) + off) |
                    (std::uint64_t{kx::load_le_u32(reinterpret_cast<const unsigned char*>(s.data()) + off + 4)} << 32);
  double d;
  std::memcpy(&d, &u, 8);
  return d;
}

TEST(Writers, HydrographicRecordsAndCounts) {
  // The expected bytes below are little-endian, so this test requires a little-endian host.
  ASSERT_EQ(kx::host_order(), kx::ByteOrder::little);
  std::vector<kx::Rec93> recs = {rec93(), rec93(1, 2, 999999, 2, 123), rec93(-12345678, -123456789, 123456)};

  // Each HYD93 binary record is 14 bytes: latitude, longitude and value as int32, then the code as
  // int16. Three records make 42 bytes. The second record is lat 1, lon 2, value 999999 (0x0F423F)
  // and code 2123 (0x084B).
  auto [b93, nb] = write_all(spec(Program::sndget, OutType::B93), recs);
  EXPECT_EQ(nb, 3);
  ASSERT_EQ(b93.size(), 42u);
  EXPECT_EQ(b93.substr(14, 14), std::string("\x01\0\0\0\x02\0\0\0\x3f\x42\x0f\0\x4b\x08", 14));

  // Each MGD77 line is 120 characters plus a newline.
  auto [a77, na] = write_all(spec(Program::sndget, OutType::A77), recs);
  EXPECT_EQ(na, 2);  // the feature is not an MGD77 record
  EXPECT_EQ(a77.size(), 2 * 121u);

  // Each XYZ integer record is 12 bytes: longitude, latitude, then z. The value 999999 means no
  // depth, so the second record is dropped. The negative sign gives z = -1234.
  auto [xyi, ni] = write_all(spec(Program::sndget, OutType::XYI), recs);
  EXPECT_EQ(ni, 2);  // no depth, no record
  ASSERT_EQ(xyi.size(), 24u);
  EXPECT_EQ(i32_at(xyi, 0), -70250000);
  EXPECT_EQ(i32_at(xyi, 4), 45500000);
  EXPECT_EQ(i32_at(xyi, 8), -1234);
  EXPECT_EQ(i32_at(xyi, 20), -123456);

  // A blank sign string gives a positive factor. The depth factor for feet is 0.328083992 per
  // tenth of a metre, so z is 1234 × that factor, stored as a double.
  auto [xyd, nd] = write_all(spec(Program::sndget, OutType::XYD, std::string(24, '1'), "          ", "duFEET    "), recs);
  EXPECT_EQ(nd, 2);
  ASSERT_EQ(xyd.size(), 48u);
  EXPECT_EQ(f64_at(xyd, 0), -70250000 / 1e6);
  EXPECT_EQ(f64_at(xyd, 8), 45.5);
  EXPECT_EQ(f64_at(xyd, 16), static_cast<double>(1234.0f * 0.328083992f));

  // An unknown unit string gives a factor of ±1, here +1 because the sign is blank, so z is the
  // raw value.
  auto [xys, ns] = write_all(spec(Program::sndget, OutType::XYS, std::string(24, '1'), "          ", "duXX      "), recs);
  EXPECT_EQ(ns, 2);
  ASSERT_EQ(xys.size(), 24u);
  EXPECT_EQ(f32_at(xys, 12), static_cast<float>(-123456789 / 1e6));
  EXPECT_EQ(f32_at(xys, 20), 123456.0f);  // unknown unit: z in 0.1 m

  // In fathoms, 1234 × 0.0546806641 ≈ 67.475, which prints as 67.5. In the same way, 123456 gives
  // about 6750.65, which prints as 6750.7.
  auto [xya, nx] = write_all(spec(Program::sndget, OutType::XYA, std::string(24, '1'), "          ", "duFATHOMS "), recs);
  EXPECT_EQ(nx, 2);
  EXPECT_EQ(xya, "-70.250000 45.500000 67.5\n-123.456789 -12.345678 6750.7\n");
}

// The first record has no depth but does have a travel time. The second has a depth of 2000 and no
// travel time.
TEST(Writers, TracklineRecords) {
  std::vector<kx::Rec77> recs = {rec77(999999, 13333), rec77(2000)};
  auto [b93, nb] = write_all(spec(Program::trakget, OutType::B93), recs);
  EXPECT_EQ(nb, 2);
  ASSERT_EQ(b93.size(), 28u);
  EXPECT_EQ(i32_at(b93, 0), 45500000);
  EXPECT_EQ(i32_at(b93, 4), -70250000);
  // 13333 × 0.75 = 9999.75 tenths of a metre. The binary record truncates this to 9999, while the
  // text line rounds it to 10000.
  EXPECT_EQ(i32_at(b93, 8), 9999);  // truncated, unlike the text's 10000
  EXPECT_EQ(i32_at(b93, 22), 2000);

  // z: the first of positions 9, 10, 13, 15, 19, 21; the sign applies to
  // travel times and depths only.
  kx::Rec77 g = rec77();
  // These values only come into play when a case selects gravity (position 19) or residual
  // (position 15) as z.
  g.grav = 9801234;
  g.resid = -345;
  struct {
    std::string fields;
    const char* text;
  } cases[] = {
      {"000000001100000000000000", "-70.25000 45.50000 -1000.0\n"},
      {"000000000100000000000000", "-70.25000 45.50000 -200.0\n-70.25000 45.50000 -123.4\n"},
      {"000000000000000000100000", "-70.25000 45.50000 980123.4\n"},
      {"000000000000001000000000", "-70.25000 45.50000 -34.5\n"},
      {"000000000000000000001000", ""},
  };
  // `g` is added only after the binary check, so it does not change the record count above.
  // Records that lack the chosen z field produce no line.
  recs.push_back(g);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields);
    // In the first case, travel time is chosen over depth. 13333 × -0.075 = -999.975 m, which
    // prints as -1000.0, and the two records without a travel time produce nothing.
    auto [xya, n] = write_all(spec(Program::trakget, OutType::XYA, c.fields), recs);
    EXPECT_EQ(xya, c.text);
  }
}

TEST(Writers, DescriptionLines) {
  struct {
    Program prog;
    OutType type;
    std::string fields;
    const char* line;
  } cases[] = {
      {Program::sndget, OutType::A93, std::string(24, '1'), " Standard HYD93 Format\n"},
      {Program::sndget, OutType::A93, "0" + std::string(23, '1'), " Truncated HYD93 Format\n"},
      {Program::sndget, OutType::A77, std::string(24, '1'), " Standard MGD77 Format\n"},
      {Program::sndget, OutType::A77, std::string(23, '1') + "0", " Truncated MGD77 Format\n"},
      {Program::sndget, OutType::B93, std::string(24, '0'), " Binary HYD93 Format\n"},
      {Program::sndget, OutType::XYA, std::string(24, '1'),
       " Space delimited ASCII xyz Format: lon, lat, ',        'Corrected Depth in METERS  \n"},
      {Program::sndget, OutType::XYI, std::string(24, '1'),
       " KORVAN Binary Integer Format XYZ03: lon, lat, ',    'Corrected Depth in METERS  \n"},
      {Program::sndget, OutType::XYD, std::string(24, '1'),
       " Binary 8-byte Float xyz Format: lon, lat, ',        'Corrected Depth in METERS  \n"},
      {Program::sndget, OutType::XYS, std::string(24, '1'),
       " Binary 4-byte Float xyz Format: lon, lat, ',        'Corrected Depth in METERS  \n"},
      {Program::trakget, OutType::XYA, std::string(24, '1'), " Space delimited XYZ Format: lon, lat, uncorrected depth in METERS  \n"},
      {Program::trakget, OutType::XYI, "000000000100000000000000", " KORVAN Binary Integer Format XYZ03: lon, lat, corrected depth in METERS  \n"},
      {Program::trakget, OutType::XYD, "000000000000100000000000", " Binary 8-byte Float xyz Format: lon, lat, total field in gammas\n"},
      {Program::trakget, OutType::XYS, "000000000000001000000000", " Binary 4-byte Float xyz Format: lon, lat, residual field in gammas\n"},
      {Program::trakget, OutType::XYS, "000000000000000000100000", " Binary 4-byte Float xyz Format: lon, lat, observed gravity in mgals\n"},
      {Program::trakget, OutType::XYS, "000000000000000000001000", " Binary 4-byte Float xyz Format: lon, lat, free air in mgals\n"},
  };
  // Each case gets a fresh context, so the output holds only that case's description line. For
  // trakget, the z field named in the line follows the first selected position.
  for (const auto& c : cases) {
    Ctx t;
    kx::write_description(t.ctx, spec(c.prog, c.type, c.fields));
    EXPECT_EQ(t.out.str(), c.line);
  }
}

TEST(Writers, FactorsAreTheSinglePrecisionUnits) {
  // The factors are compared exactly as floats. Metres give 0.1 per tenth of a metre, with the
  // sign string choosing the sign.
  EXPECT_EQ(spec(Program::sndget, OutType::XYA, "", "siNEGATIVE", "duMETERS  ").depth_factor(), -0.100000001f);
  EXPECT_EQ(spec(Program::sndget, OutType::XYA, "", "siPOSITIVE", "duFATHOMS ").depth_factor(), 0.0546806641f);
  EXPECT_EQ(spec(Program::sndget, OutType::XYA, "", "", "duFEET    ").depth_factor(), 0.328083992f);
  EXPECT_EQ(spec(Program::sndget, OutType::XYA, "", "siNEGATIVE", "other").depth_factor(), -1.0f);
  // The travel-time factors scale the same way as the depth factors. Fathoms give 0.0410104990 /
  // 0.075 = 0.0546806641 / 0.1, and feet give 0.246062994 / 0.075 = 0.328083992 / 0.1.
  EXPECT_EQ(spec(Program::trakget, OutType::XYA, "", "siNEGATIVE", "duMETERS  ").travel_time_factor(), -0.0750000030f);
  EXPECT_EQ(spec(Program::trakget, OutType::XYA, "", "", "duFATHOMS ").travel_time_factor(), 0.0410104990f);
  EXPECT_EQ(spec(Program::trakget, OutType::XYA, "", "", "duFEET    ").travel_time_factor(), 0.246062994f);
}

// `/dev/full` fails every write with ENOSPC, which is error 28 here. The message depends on the
// program, the output type and whether all fields are on. Only the end of the output is compared.
TEST(Writers, FailedWritesStopWithTheTypesMessage) {
  struct {
    Program prog;
    OutType type;
    std::string fields;
    const char* last;
  } cases[] = {
      {Program::sndget, OutType::A93, std::string(24, '1'), ".a93 WRITE ERROR ios=  28^KORVAN DOWNLOAD ERROR^ERROR\n"},
      {Program::sndget, OutType::A93, std::string(5, '1'), ".a93 Write ERROR^Error in writing to HYDVYX Output file !^ERROR\n"},
      {Program::sndget, OutType::A77, std::string(24, '1'), ".a77 WRITE ERROR^Error in writing to HYDVYX Output file !^ERROR\n"},
      {Program::sndget, OutType::A77, std::string(5, '1'), ".a77 Write ERROR^Error in writing to HYDVYX Output file !^ERROR\n"},
      {Program::sndget, OutType::B93, "", ".b93 WRITE ERROR| Survey=H0000001 I/O Error=  28 rec=      1^KORVAN DOWNLOAD ERROR^ERROR\n"},
      {Program::sndget, OutType::XYA, "", ".xyz WRITE ERROR ios=  28^KORVAN DOWNLOAD ERROR^ERROR\n"},
      {Program::sndget, OutType::XYI, "", ".xyz WRITE ERROR ios=  28^KORVAN DOWNLOAD ERROR^ERROR\n"},
      {Program::sndget, OutType::XYD, "", ".xyz WRITE ERROR ios=  28^KORVAN DOWNLOAD ERROR^ERROR\n"},
      {Program::sndget, OutType::XYS, "", ".xyz WRITE ERROR ios=  28^KORVAN DOWNLOAD ERROR^ERROR\n"},
      {Program::trakget, OutType::A93, std::string(24, '1'),
       ".a93 WRITE ERROR| Survey=H0000001 I/O Error=  28^KORVAN DOWNLOAD ERROR^ERROR\n"},
      {Program::trakget, OutType::A93, std::string(5, '1'), ".a93 Write ERROR^Error in writing to TRKVYX Output file !^ERROR\n"},
      {Program::trakget, OutType::A77, std::string(24, '1'), ".a77 WRITE ERROR^Error in writing to TRKVYX Output file !^ERROR\n"},
      {Program::trakget, OutType::B93, "", ".b93 WRITE ERROR^Error in writing to Output file !^ERROR\n"},
      {Program::trakget, OutType::XYA, "000000000100000000000000", ".xyz WRITE ERROR ios=  28^KORVAN DOWNLOAD ERROR^ERROR\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.last);
    Ctx t;
    // The writer is expected to stop the run inside `close`, so reaching `ADD_FAILURE` means no
    // stop happened.
    kx::run_in_context(t.ctx, [&](kx::ToolContext& ctx) {
      kx::RecordWriter w(ctx, spec(c.prog, c.type, c.fields));
      kx::OutputFile f;
      ASSERT_TRUE(f.open("/dev/full"));
      if (c.prog == Program::sndget)
        w.write(f, rec93(), "H0000001");
      else
        w.write(f, rec77(), "H0000001");
      w.close(f, "H0000001");
      ADD_FAILURE() << "the close should have failed";
    });
    const std::string out = t.out.str();
    ASSERT_GE(out.size(), std::strlen(c.last));
    EXPECT_EQ(out.substr(out.size() - std::strlen(c.last)), c.last);
  }
}

// Records are gathered in memory and go out a block at a time: a failing
// write shows when a block goes out, mid-run, and stops the run with the
// record number reached then (not only at the close).
TEST(Writers, AFailedBlockStopsTheRunBeforeTheClose) {
  Ctx t;
  // `tried` is declared outside the lambda, so it keeps the number of the record being written
  // when the run stopped.
  std::int64_t tried = 0;
  kx::run_in_context(t.ctx, [&](kx::ToolContext& ctx) {
    kx::RecordWriter w(ctx, spec(Program::sndget, OutType::B93, ""));
    kx::OutputFile f;
    ASSERT_TRUE(f.open("/dev/full"));
    for (tried = 1; tried <= 1000000; ++tried) w.write(f, rec93(), "H0000001");
    ADD_FAILURE() << "a million records went to /dev/full";
  });
  // The stop must come after the first record and long before a million. This shows that a block
  // write failed mid-run, not the first write and not the close.
  EXPECT_GT(tried, 1);
  EXPECT_LT(tried, 1000000);
  char rec[16];
  // `%7lld` right-aligns the count to seven characters, matching "rec=      1" in the message.
  std::snprintf(rec, sizeof rec, "%7lld", static_cast<long long>(tried));
  const std::string last = std::string(".b93 WRITE ERROR| Survey=H0000001 I/O Error=  28 rec=") + rec +
                           "^KORVAN DOWNLOAD ERROR^ERROR\n";
  const std::string out = t.out.str();
  ASSERT_GE(out.size(), last.size());
  EXPECT_EQ(out.substr(out.size() - last.size()), last);
}

// What was gathered reaches the file when the output goes, so a run that
// stops keeps every record written before it.
TEST(Writers, GatheredRecordsReachTheFileWhenTheOutputGoes) {
  kxfix::TempDir d;
  Ctx t;
  {
    // Neither `close` is called here. The writer and the file simply go out of scope at the
    // closing brace.
    kx::RecordWriter w(t.ctx, spec(Program::sndget, OutType::B93, ""));
    kx::OutputFile f;
    ASSERT_TRUE(f.open(d / "out"));
    for (int i = 0; i < 3; ++i) w.write(f, rec93(), "H0000001");
  }
  // All three records reach the file even without a `close`.
  EXPECT_EQ(kxfix::read_file(d / "out").size(), 3 * kx::kB93Len);
}

}  // namespace
