// Volume-file record readers: B93/M93 decoding with parameter mask, survey
// shift, datum hook and polygon test; compact MGD77 decoding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "download/records.hpp"
#include "download_files.hpp"

namespace {

using kx::Rec93;
using kx::Rec77;

// Gives the readers an unsigned byte view of the fixture's bytes.
const unsigned char* bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// Packs polygons into `values` as a flat list. Each polygon is its vertex count followed by
// latitude/longitude pairs, and `count` holds the number of polygons. Two four-vertex polygons
// take 9 + 9 = 18 values.
kx::SearchPolygons polygons(std::initializer_list<std::pair<int, std::vector<std::pair<float, float>>>> list) {
  kx::SearchPolygons p;
  std::size_t k = 0;
  for (const auto& [count, verts] : list) {
    p.values[k++] = static_cast<float>(count);
    for (auto [lat, lon] : verts) {
      p.values[k++] = lat;
      p.values[k++] = lon;
    }
    ++p.count;
  }
  return p;
}

// `accept` is the expected return of `read`. When a record is rejected, only `carto` is checked.
struct Get93Case {
  const char* name;
  bool m93;
  kxfix::B93Point in;  // for M93 the value is the depth in metres
  const char* params;
  kx::SurveyShift shift;
  bool accept;
  std::int32_t lat, lon, value;
  int type, carto;
};

// A code of 3711 splits into type 3 and carto 711, and -711 splits into type 0 and carto -711. An
// M93 depth of 25 m becomes 250 tenths of a metre, with carto 711. `survey_shift(3600, -7200)`
// adds 1000 to latitude and subtracts 2000 from longitude.
TEST(Reader93, DecodesSplitsCodesFiltersAndShifts) {
  const Get93Case cases[] = {
      {"sounding of type 3", false, {45500000, -70250000, 1234, 3711}, "11111111", {}, true, 45500000, -70250000, 1234, 3, 711},
      {"feature 2/123", false, {1, 2, 3, 2123}, "11111111", {}, true, 1, 2, 3, 2, 123},
      {"soundings off", false, {1, 2, 3, 711}, "01000000", {}, false, 0, 0, 0, 0, 711},
      {"features kept", false, {1, 2, 3, 2123}, "01000000", {}, true, 1, 2, 3, 2, 123},
      {"features off", false, {1, 2, 3, 123}, "10000000", {}, false, 0, 0, 0, 0, 123},
      {"m93 metres", true, {10, 20, 25, 0}, "11111111", {}, true, 10, 20, 250, 0, 711},
      {"exact round trip", false, {45500001, -70250001, 7, 711}, "11111111", {}, true, 45500001, -70250001, 7, 0, 711},
      {"survey shift 3600", false, {45500000, -70250000, 7, 711}, "11111111", kx::survey_shift(3600, -7200), true,
       45501000, -70252000, 7, 0, 711},
      {"negative code", false, {1, 2, 3, -711}, "11111111", {}, true, 1, 2, 3, 0, -711},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string b = c.m93 ? kxfix::m93_bytes({{c.in.lat, c.in.lon, static_cast<std::int16_t>(c.in.value)}})
                          : kxfix::b93_bytes({c.in});
    kx::Reader93 r;
    r.set_params(c.params);
    // No datum hook is set here, so only the survey shift moves positions.
    r.set_survey(c.shift, nullptr);
    Rec93 rec;
    EXPECT_EQ(r.read(bytes(b), c.m93, rec), c.accept);
    // `carto` is checked even for rejected records, so it must be filled in before the filter
    // decides.
    EXPECT_EQ(rec.carto, c.carto);
    if (!c.accept) continue;
    EXPECT_EQ(rec.lat, c.lat);
    EXPECT_EQ(rec.lon, c.lon);
    EXPECT_EQ(rec.value, c.value);
    EXPECT_EQ(rec.type, c.type);
  }
}

// Reading big-endian bytes as little-endian turns latitude 1 into 1 << 24, which is 16777216.
TEST(Reader93, VolumeFilesAreLittleEndianWhateverTheHost) {
  // The bytes 01 00 00 00 are latitude 1; the same record written in the
  // other order would read as 16777216.
  std::string le = kxfix::b93_bytes({{1, 2, 3, 711}});
  EXPECT_EQ(le.substr(0, 4), std::string("\x01\0\0\0", 4));
  kx::Reader93 r;
  Rec93 rec;
  ASSERT_TRUE(r.read(bytes(le), false, rec));
  EXPECT_EQ(rec.lat, 1);
  std::string be = kxfix::b93_bytes({{1, 2, 3, 711}}, kx::ByteOrder::big);
  ASSERT_TRUE(r.read(bytes(be), false, rec));
  EXPECT_EQ(rec.lat, 16777216);
}

// The first polygon is given a count of -4, and its 170..190 longitude range takes in both 175°
// and -175°. At latitude 20°, -175° lies outside both polygons.
TEST(Reader93, PolygonsAcrossTheDateLine) {
  // One polygon crossing 180° (longitudes 170..190) and a plain one.
  auto polys = polygons({{-4, {{10, 170}, {10, 190}, {-10, 190}, {-10, 170}}},
                         {4, {{50, -71}, {50, -69}, {40, -69}, {40, -71}}}});
  kx::Reader93 r;
  r.set_polygons(&polys);
  struct P {
    std::int32_t lat, lon;
    bool in;
  } pts[] = {{0, -175000000, true}, {0, 175000000, true}, {0, 160000000, false}, {45000000, -70000000, true},
             {45000000, -72000000, false}, {20000000, -175000000, false}};
  for (const auto& p : pts) {
    SCOPED_TRACE(p.lon);
    Rec93 rec;
    EXPECT_EQ(r.read(bytes(kxfix::b93_bytes({{p.lat, p.lon, 1, 711}})), false, rec), p.in);
  }
  // With no polygons, the area test is skipped and every record passes it.
  polys.count = 0;  // "Surveys " mode keeps everything
  Rec93 rec;
  EXPECT_TRUE(r.read(bytes(kxfix::b93_bytes({{20000000, -175000000, 1, 711}})), false, rec));
}

// A datum hook that moves every point 0.5° north and records what it got.
class NorthShift : public kx::PositionShifter {
 public:
  // Keeps the last position passed in, so the test can see what the reader sent to the hook.
  double got_lat = 0, got_lon = 0;
  void shift(double lat, double lon, double& slat, double& slon) override {
    got_lat = lat;
    got_lon = lon;
    slat = lat + 0.5;
    slon = lon;
  }
};

// The polygon runs from 170 to 179, and 175°E is sent to the hook as -185. The shift of 0.5° north
// shows in the output as 1000000 + 500000 = 1500000.
TEST(Reader93, DatumHookSeesWestLongitudesAndOutputsStayInRange) {
  auto polys = polygons({{4, {{10, 170}, {10, 179}, {-10, 179}, {-10, 170}}}});
  NorthShift hook;
  kx::Reader93 r;
  r.set_polygons(&polys);
  r.set_survey({}, &hook);
  Rec93 rec;
  // 175°E goes to the hook as -185 and comes back as 175, tested as 175.
  EXPECT_TRUE(r.read(bytes(kxfix::b93_bytes({{1000000, 175000000, 1, 711}})), false, rec));
  EXPECT_DOUBLE_EQ(hook.got_lon, -185.0);
  EXPECT_EQ(rec.lat, 1500000);
  EXPECT_EQ(rec.lon, 175000000);
  // A west longitude is left as it is.
  r.set_polygons(nullptr);
  EXPECT_TRUE(r.read(bytes(kxfix::b93_bytes({{1000000, -70000001, 1, 711}})), false, rec));
  EXPECT_DOUBLE_EQ(hook.got_lon, -70.000001);
  EXPECT_EQ(rec.lon, -70000001);
  // Without a hook the position is not touched beyond the survey shift.
  r.set_survey({}, nullptr);
  EXPECT_TRUE(r.read(bytes(kxfix::b93_bytes({{1000000, 175000000, 1, 711}})), false, rec));
  EXPECT_EQ(rec.lat, 1000000);
}

// Every record has 8 bytes of position. Each field present in the mask adds its own width: travel
// time alone adds 4, so 12, and travel time plus depth adds 8, so 16. Mask characters other than
// '1' count as absent.
TEST(C77Mask, RecordLengths) {
  struct {
    const char* mask;
    std::size_t len;
  } cases[] = {{"00000000000000000000", 8},  {"00110000000000000000", 16}, {"11111111111111111111", 71},
               {"00000000001110000000", 14}, {"00000000000001111000", 12}, {"00000000000000000111", 21},
               {"2020202020 020202020", 8}};
  for (const auto& c : cases) EXPECT_EQ(kx::C77Mask::parse(c.mask).record_length(), c.len) << c.mask;
}

// Counts its calls, keeps the last arguments it was given, and returns `result`.
class FixedCorrector : public kx::DepthCorrector {
 public:
  int calls = 0;
  float lat = 0, lon = 0, tt = 0;
  std::int32_t result = 1234;
  std::int32_t depth_m(float la, float lo, float t) override {
    ++calls;
    lat = la;
    lon = lo;
    tt = t;
    return result;
  }
};

// Record `b` repeats `a` but with missing values for travel time, depth, free-air and shot point.
// Each params string is a filter on which records are accepted.
TEST(Uncompact, FieldsMissingValuesAndAcceptRules) {
  // travel time, depth, gravity, free-air, position type, correction code,
  // line and shot-point number
  const std::string mask = "00110000100011000111";
  kx::C77Mask m = kx::C77Mask::parse(mask);
  kxfix::C77Point a;
  a.lat = 4550000;
  a.lon = -7025000;
  a.i4[2] = 10000;  // travel time
  a.i4[8] = 9800123;
  a.i2[1] = 55;     // diurnal, not in the mask
  a.i2[2] = -123;   // free-air
  a.chars[4] = "01";
  a.chars[5] = "L0001";
  a.chars[6] = "000123";
  kxfix::C77Point b = a;
  b.i4[2] = 999999;
  b.i4[3] = 999999;
  b.i2[2] = 9999;
  b.chars[6] = "999999";
  std::string data = kxfix::c77_bytes({a, b}, mask);
  ASSERT_EQ(data.size(), 2 * m.record_length());

  struct {
    const char* params;
    bool accept_a, accept_b;
  } cases[] = {{"11111111", true, true},  {"10000000", true, false}, {"00000010", true, false},
               {"00000001", true, false}, {"00100000", false, false}, {"00000100", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.params);
    kx::Uncompactor u;
    u.set_mask(m);
    u.set_params(c.params);
    Rec77 r;
    r.set_missing();
    // Fields are checked after every read, whether or not the record is accepted, so decoding
    // happens before the filter decides.
    EXPECT_EQ(u.read(bytes(data), r), c.accept_a);
    EXPECT_EQ(r.lat, 4550000);
    EXPECT_EQ(r.tt, 10000);
    EXPECT_EQ(r.freeair, -123);
    EXPECT_EQ(r.diurnal, 9999);  // absent from the mask: stays missing
    EXPECT_EQ(r.mag1, 999999);
    EXPECT_EQ(std::string(r.corr, 2), "01");
    EXPECT_EQ(std::string(r.shot, 6), "000123");
    // The second record starts one record length in. `r` is reused, so date and time zone still
    // hold what `set_missing` gave them, since the mask leaves them out.
    EXPECT_EQ(u.read(bytes(data) + m.record_length(), r), c.accept_b);
    EXPECT_EQ(r.diurnal, 9999);
    EXPECT_EQ(r.date, 99999999);
    EXPECT_EQ(r.tzone, 0);
  }
}

// A travel time of 10000 reaches the corrector as 1.0. The corrector's 1234 m becomes 12340 tenths
// of a metre with correction code 63. A depth already marked 63 is kept, while a depth of another
// origin is replaced.
TEST(Uncompact, CorrectorCalledOnlyForTravelTimesWithoutCarterDepth) {
  const std::string mask = "00110000000000000100";  // tt, depth, correction code
  kx::C77Mask m = kx::C77Mask::parse(mask);
  struct {
    const char* name;
    std::int32_t tt, depth;
    const char* corr;
    bool corrector;
    int calls;
    std::int32_t out_depth;
    const char* out_corr;
  } cases[] = {
      {"travel time only", 10000, 999999, "99", true, 1, 12340, "63"},
      {"carter depth kept", 10000, 5000, "63", true, 0, 5000, "63"},
      {"63 without depth", 10000, 999999, "63", true, 1, 12340, "63"},
      {"other origin replaced", 10000, 5000, "01", true, 1, 12340, "63"},
      {"no travel time", 999999, 5000, "01", true, 0, 5000, "01"},
      {"no correction asked", 10000, 999999, "99", false, 0, 999999, "99"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kxfix::C77Point p;
    p.lat = -1250000;
    p.lon = 1750000;
    p.i4[2] = c.tt;
    p.i4[3] = c.depth;
    p.chars[4] = c.corr;
    std::string data = kxfix::c77_bytes({p}, mask);
    FixedCorrector fc;
    kx::Uncompactor u;
    u.set_mask(m);
    u.set_params("01000000");
    // Without a corrector, the missing depth and code 99 stay as decoded.
    if (c.corrector) u.set_corrector(&fc);
    Rec77 r;
    r.set_missing();
    u.read(bytes(data), r);
    EXPECT_EQ(fc.calls, c.calls);
    EXPECT_EQ(r.depth, c.out_depth);
    EXPECT_EQ(std::string(r.corr, 2), c.out_corr);
    if (c.calls == 1) {
      EXPECT_FLOAT_EQ(fc.tt, 1.0f);
      EXPECT_FLOAT_EQ(fc.lat, -12.5f);
      EXPECT_FLOAT_EQ(fc.lon, 17.5f);
    }
  }
  // A failed correction (-999) leaves the record as decoded.
  kxfix::C77Point p;
  p.i4[2] = 2000;
  FixedCorrector fc;
  fc.result = -999;
  kx::Uncompactor u;
  u.set_mask(m);
  u.set_params("01000000");
  u.set_corrector(&fc);
  Rec77 r;
  r.set_missing();
  // When the corrector returns -999, the read reports false and the depth stays at 999999.
  EXPECT_FALSE(u.read(bytes(kxfix::c77_bytes({p}, mask)), r));
  EXPECT_EQ(r.depth, 999999);
}

// Each record is 12 bytes: position plus travel time. The corrector runs only once, for the point
// inside the polygon, so the area test comes before any correction.
TEST(Uncompact, PolygonTestComesFirst) {
  auto polys = polygons({{4, {{50, -71}, {50, -69}, {40, -69}, {40, -71}}}});
  const std::string mask = "00100000000000000000";
  kxfix::C77Point in, out;
  in.lat = 4500000;
  in.lon = -7000000;
  in.i4[2] = 100;
  out = in;
  out.lon = -7200000;
  std::string data = kxfix::c77_bytes({in, out}, mask);
  FixedCorrector fc;
  kx::Uncompactor u;
  u.set_mask(kx::C77Mask::parse(mask));
  u.set_params("11111111");
  u.set_polygons(&polys);
  u.set_corrector(&fc);
  Rec77 r;
  r.set_missing();
  EXPECT_TRUE(u.read(bytes(data), r));
  EXPECT_FALSE(u.read(bytes(data) + 12, r));
  EXPECT_EQ(fc.calls, 1);
}

}  // namespace

// The record encoders write exactly what the fixture writers write, in both
// byte orders, and decode back to the same fields: the viewer saves edited
// records of files in either order through them.
TEST(RecordCodecs, EncodersMatchTheFixtureBytesInBothOrders) {
  // The cases cover the extremes: minimum and maximum int16 codes, the largest int32 value, and a
  // longitude of 359999999.
  const std::vector<kxfix::B93Point> b93 = {
      {0, 0, 0, 711}, {-90000000, -180000000, 999999, 9999}, {89999999, 359999999, -123456, -32768}, {1, -1, 2147483647, 32767}};
  const std::vector<kxfix::M93Point> m93 = {{0, 0, 0}, {-45123456, 170000001, -32768}, {45123456, -170000001, 32767}};
  for (const kx::ByteOrder order : {kx::ByteOrder::little, kx::ByteOrder::big}) {
    const std::string want_b = kxfix::b93_bytes(b93, order);
    // The buffer is sized to exactly the fixture's length. Each record is encoded at `i * kB93Len`
    // so the two byte strings can be compared as a whole.
    std::string got_b(b93.size() * kx::kB93Len, '\0');
    for (std::size_t i = 0; i < b93.size(); ++i) {
      kx::Rec93 r;
      r.lat = b93[i].lat;
      r.lon = b93[i].lon;
      r.value = b93[i].value;
      r.code = b93[i].code;
      auto* p = reinterpret_cast<unsigned char*>(got_b.data()) + i * kx::kB93Len;
      kx::encode_b93(r, order, p);
      kx::Rec93 back;
      // `decode_b93` takes the bytes first and the byte order last, which is not the argument
      // order of `encode_b93`.
      kx::decode_b93(p, back, order);
      EXPECT_EQ(back.lat, r.lat);
      EXPECT_EQ(back.lon, r.lon);
      EXPECT_EQ(back.value, r.value);
      EXPECT_EQ(back.code, r.code);
    }
    EXPECT_EQ(got_b, want_b) << (order == kx::ByteOrder::big ? "big" : "little");

    const std::string want_m = kxfix::m93_bytes(m93, order);
    std::string got_m(m93.size() * kx::kM93Len, '\0');
    for (std::size_t i = 0; i < m93.size(); ++i) {
      auto* p = reinterpret_cast<unsigned char*>(got_m.data()) + i * kx::kM93Len;
      kx::encode_m93(m93[i].lat, m93[i].lon, m93[i].depth, order, p);
      kx::Rec93 back;
      kx::decode_m93(p, back, order);
      EXPECT_EQ(back.lat, m93[i].lat);
      EXPECT_EQ(back.lon, m93[i].lon);
      // An M93 depth is in metres and decodes to tenths of a metre, so -32768 comes back as
      // -327680.
      EXPECT_EQ(back.value, m93[i].depth * 10);
    }
    EXPECT_EQ(got_m, want_m) << (order == kx::ByteOrder::big ? "big" : "little");
  }
}
