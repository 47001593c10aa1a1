// The choice dialogs' models, the scan's questions and byte-order test, the
// whole input scan through the viewer's readers, and the reference questions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "common/core/exception.hpp"
#include "common/core/gridinfo.hpp"
#include "common/core/ui.hpp"
#include "download_files.hpp"
#include "fixtures.hpp"
#include "grid_ascii_variants.hpp"
#include "support/endian.hpp"
#include "viewer/core/choices.hpp"
#include "viewer/core/formats.hpp"
#include "viewer/core/scanquestions.hpp"
#include "viewer/core/seams.hpp"
#include "viewer/core/viewerdoc.hpp"
#include "scan_test_util.hpp"

namespace {

using kg::ScriptedUi;
using namespace kv;
using namespace scantest;

// ---- Choice models ----------------------------------------------------------------

class ChoiceModels : public ::testing::Test {
 protected:
  // `Choices()` is shared across tests, so it is reset first. Any UI call the test did not script
  // becomes a failure.
  void SetUp() override {
    ResetChoices();
    ui.on_unexpected = [](const std::string& w) { ADD_FAILURE() << w; };
  }
  ScriptedUi ui;
  kg::ScopedUi scope{ui};
};

// Each row lists the checked buttons and the expected format code. Rows with two buttons show the
// precedence: XYZ with A77 gives A77's 4, and GRD with M93 gives M93's 6.
TEST_F(ChoiceModels, DataFormatTestsTheButtonsInItsOwnOrder) {
  struct Row {
    std::vector<DataFormatButton> checked;
    std::uint8_t format;  // 0: refused
  };
  const std::vector<Row> rows = {
      {{}, 0},           {{dfA93}, 2}, {{dfB93}, 3},        {{dfA77}, 4},         {{dfXYZ}, 7},
      {{dfM93}, 6},      {{dfGRD}, 12}, {{dfXYZ, dfA77}, 4}, {{dfGRD, dfM93}, 6},
  };
  for (const Row& r : rows) {
    std::array<bool, dfCount> c{};
    for (DataFormatButton b : r.checked) c[b] = true;
    // The sentinel 99 shows whether the call wrote a choice: a refused row leaves it untouched.
    Choices().ChosenFormat = 99;
    if (r.format == 0) ui.ExpectBox();
    EXPECT_EQ(DataFormatOk(c), r.format != 0);
    EXPECT_EQ(Choices().ChosenFormat, r.format == 0 ? 99 : r.format);
  }
  // Only the empty row refuses, so exactly one box is shown over the whole table.
  ASSERT_EQ(ui.BoxTexts(), std::vector<std::string>{"Stop! Choose Data Format!"});
  EXPECT_EQ(ui.Of(ScriptedUi::Call::MessageBox)[0].kind, kg::MsgKind::Warning);
  EXPECT_STREQ(kDataFormatCaptions[dfM93], "KORVAN Binary XYZ Format");
}

// `ChooseUnitsOk(units, sign)` uses -1 for nothing chosen. With both missing, only the units
// message appears and the sign is never checked. Units index i is stored as i + 2 (0 gives 2, 2
// gives 4). Sign 1 is stored as 1 and sign 0 as 2. Each refusal beeps once.
TEST_F(ChoiceModels, UnitsAreCheckedBeforeTheSign) {
  ui.ExpectBox();
  Choices().ChosenUnits = 3;
  EXPECT_FALSE(ChooseUnitsOk(-1, -1));
  EXPECT_EQ(Choices().ChosenUnits, 0);
  ui.ExpectBox();
  Choices().DepthSign = 1;
  EXPECT_FALSE(ChooseUnitsOk(0, -1));
  EXPECT_EQ(Choices().ChosenUnits, 2);
  EXPECT_EQ(Choices().DepthSign, 0);
  EXPECT_EQ(ui.BoxTexts(), (std::vector<std::string>{"You Must Select Plot Units!", "You Must Select Sign for Depths!"}));
  EXPECT_EQ(ui.Beeps(), 2);
  EXPECT_TRUE(ChooseUnitsOk(2, 1));
  EXPECT_EQ(Choices().ChosenUnits, 4);
  EXPECT_EQ(Choices().DepthSign, 1);
  EXPECT_TRUE(ChooseUnitsOk(1, 0));
  EXPECT_EQ(Choices().DepthSign, 2);
}

// Each button tests one character of the mask. Only '1' enables it: '0' or '2' disables it, and so
// does a mask too short to reach its position, as "1111" shows.
TEST_F(ChoiceModels, DataTypeMaskAndChoice) {
  struct Row {
    std::string mask;
    std::array<bool, dtCount> enabled;
  };
  for (const Row& r : std::vector<Row>{
           {"11111111111111111111", {true, true, true, true, true, true}},
           {kXyzDataTypeMask, {false, true, true, true, true, true}},
           {"11111111111101111111", {true, true, true, true, true, false}},  // position 13
           {"00101010100010000000", {true, false, true, true, true, true}},
           {"1111", {true, true, false, false, false, false}},  // missing positions disable
           {"22222222222222222222", {false, false, false, false, false, false}},
       }) {
    for (int i = 0; i < dtCount; ++i)
      EXPECT_EQ(DataTypeEnabled(r.mask, static_cast<DataTypeButton>(i)), r.enabled[i]) << r.mask << " " << i;
  }
  // Only the `dtTopo` caption is changed, to show that `DataTypeOk` stores the caption it is given
  // rather than the built-in one.
  std::array<std::string, dtCount> captions;
  for (int i = 0; i < dtCount; ++i) captions[i] = kDataTypeCaptions[i];
  captions[dtTopo] = "Corrected Depth";
  ui.ExpectBox();
  EXPECT_FALSE(DataTypeOk({}, captions));
  EXPECT_EQ(ui.BoxTexts().back(), "Stop! Choose a Data Type!");
  // With two buttons checked, the stored choice is the one captioned through `dtTopo`, reported as
  // type 2.
  EXPECT_TRUE(DataTypeOk({false, true, false, false, false, true}, captions));
  EXPECT_EQ(Choices().ChosenDataType, 2);
  EXPECT_EQ(Choices().ChosenDataTypeName, "Corrected Depth");
}

TEST_F(ChoiceModels, RadioGroupLayoutAndChoice) {
  // The expected numbers fix the layout: `buttonsTop` 164 is `groupTop` 44 plus `groupHeight` 108
  // plus 12.
  const RadioLayout l = RadioGroupLayout(12, 20, 4, 28);
  EXPECT_EQ(l.groupHeight, 108);
  EXPECT_EQ(l.groupTop, 44);
  EXPECT_EQ(l.buttonsTop, 164);
  EXPECT_EQ(l.clientHeight, 20 + 108 + 28 + 60);
  ui.ExpectBox();
  // Index -1 means no option was chosen. An accepted index stores both its position and its text.
  EXPECT_FALSE(RadioGroupOk(-1, {"a", "b"}));
  EXPECT_EQ(ui.BoxTexts().back(), "Stop! Choose an Options!");
  EXPECT_TRUE(RadioGroupOk(1, {"a", "b"}));
  EXPECT_EQ(Choices().ChosenRadioIndex, 1);
  EXPECT_EQ(Choices().ChosenRadioText, "b");
  // A refused list box only beeps; it shows no box, since an unscripted box would fail the test.
  EXPECT_FALSE(ListBoxOk(false));
  EXPECT_EQ(ui.Beeps(), 1);
  EXPECT_TRUE(ListBoxOk(true));
}


// Whole units round outward: -12.3 floors to -13 and -0.1 ceils to 0. Top is the largest latitude
// and Left the smallest longitude. The plot title is the file name passed to the scan.
TEST_F(InputScan, SurveyRecordsRangeAndEdgeCases) {
  {
    // Depths of -0.1 m and -12.3 m: floor and ceiling in whole units.
    OpenDataState st;
    EXPECT_EQ(scan(kxfix::b93_bytes({{10000000, 20000000, 1, 711}, {10500000, 20500000, 123, 711}}, kHost),
                   fmtB93, st, "a.b93"),
              "");
    EXPECT_EQ(st.DataMin, -13);
    EXPECT_EQ(st.DataMax, 0);
    EXPECT_EQ(st.MainValueFactor, -1);
    EXPECT_EQ(st.ValueName, "Depth");
    EXPECT_EQ(st.DatabaseCode, "hydvyx");
    EXPECT_EQ(st.PlotTitle1, "a.b93");
    EXPECT_EQ(st.DataExtent.Top, 10500000);
    EXPECT_EQ(st.DataExtent.Left, 20000000);
  }
  {
    // Only charted features: the extent fills, no values.
    OpenDataState st;
    EXPECT_EQ(scan(kxfix::b93_bytes({{1, 2, 30, 2101}}, kHost), fmtB93, st), "No Depth values found in Input File!");
  }
  {
    OpenDataState st;
    EXPECT_EQ(scan("", fmtB93, st), "Input File appears to be Empty!");
  }
  {
    // An extent across 180°.
    OpenDataState st;
    EXPECT_EQ(scan(kxfix::b93_bytes({{0, 170000000, 10, 711}, {1000, 179000000, 10, 711}, {2000, -179000000, 10, 711}},
                                    kHost),
                   fmtB93, st),
              "");
    EXPECT_EQ(st.DataExtent.Left, 170000000);
    EXPECT_EQ(st.DataExtent.Right, 181000000);
    EXPECT_EQ(st.DataExtent.Is0360, 1);
  }
  {
    // A search's extent (kind 10) is kept.
    OpenDataState st;
    st.DataExtent = kg::TLatLonLimits{10, 5, -5, -5, 5, 0};
    EXPECT_EQ(scan(kxfix::b93_bytes({{10000000, 20000000, 10, 711}}, kHost), fmtB93, st), "");
    EXPECT_EQ(st.DataExtent.Top, 5);
  }
  {
    // A truncated last record scans as the file without it.
    OpenDataState whole, cut;
    const std::string b = kxfix::b93_bytes({{1000000, 2000000, 50, 711}, {1100000, 2100000, 70, 711}}, kHost);
    EXPECT_EQ(scan(b.substr(0, 14), fmtB93, whole), "");
    EXPECT_EQ(scan(b.substr(0, 20), fmtB93, cut), "");
    EXPECT_EQ(cut.DataMin, whole.DataMin);
    EXPECT_EQ(cut.DataExtent.Top, whole.DataExtent.Top);
  }
}

TEST_F(InputScan, Mgd77Parameters) {
  struct Row {
    int param;
    std::uint8_t units;
    std::int32_t factor, nodata;
    std::int32_t min, max;  // whole units
    const char* name;
  };
  // Two records: travel time 2 and 6 (× 0.75 half-even: 2 and 4 tenths),
  // depth 100 and 250 tenths, magnetics 500 and 510, residual -30 and 40,
  // gravity 9800000 and 9800100, free-air 120 and missing 9999.
  const std::vector<std::string> recs = {mgd77_line(4000000, -7000000, "2", 100, 500, -30, 9800000, 120),
                                         mgd77_line(4001000, -7001000, "6", 250, 510, 40, 9800100, 9999)};
  // Worked examples: depth 100 and 250 tenths with factor -1 give -10 and -25. Travel time 0.2 and
  // 0.4 negated round out to -1..0. Free-air 9999 equals its nodata, so only 12 counts.
  const std::vector<Row> rows = {
      {1, 2, -1, 999999, -1, 0, "2-way Travel Time"},
      {2, 2, -1, 999999, -25, -10, "Corrected Depth"},
      {3, 5, 1, 999999, 50, 51, "Total Field Magnetics"},
      {4, 5, 1, 99999, -3, 4, "Residual Field Magnetics"},
      {5, 6, 1, 9999999, 980000, 980010, "Observed Gravity"},
      {6, 6, 1, 9999, 12, 12, "Free Air Gravity"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.param);
    OpenDataState st;
    // Answers are consumed in order; this one answers the parameter question with OK and the row's
    // parameter.
    asker.answers = {{kg::mrOk, r.param}};
    asker.calls.clear();
    ASSERT_EQ(scan(lines(recs), fmtMgd77, st, "s.a77"), "");
    // The first question is always the parameter choice, offering Corrected Depth as the default
    // along with the full flag mask.
    EXPECT_EQ(asker.calls.at(0), std::string("type:Choose MGD77 Geophysical Parameter to Plot|Corrected Depth|") +
                                     kDataTypeFlagsAll);
    EXPECT_EQ(st.MGD77Param, r.param);
    EXPECT_EQ(st.DataUnitsKind, r.units);
    EXPECT_EQ(st.MainValueFactor, r.factor);
    EXPECT_EQ(st.NoDataValue, r.nodata);
    EXPECT_EQ(st.DataMin, r.min);
    EXPECT_EQ(st.DataMax, r.max);
    EXPECT_EQ(st.ValueName, r.name);
    EXPECT_EQ(st.DatabaseCode, "trkvyx");
  }
  // A missing travel time counts as missing before it is negated.
  OpenDataState st;
  asker.answers = {{kg::mrOk, 1}};
  EXPECT_EQ(scan(lines({mgd77_line(4000000, -7000000, "999999", 1, 1, 1, 1, 1)}), fmtMgd77, st, "m.a77"),
            "No 2-way Travel Time values found in Input File!");
  // The survey's own mask disables what it lacks.
  OpenDataState masked;
  // The survey's mask is passed into the question's text, and a cancel ends the scan with
  // "cancelled".
  masked.DataTypeFlags = "11111111111101111111";
  asker.answers = {{kg::mrCancel}};
  asker.calls.clear();
  EXPECT_EQ(scan(lines(recs), fmtMgd77, masked, "s.a77"), "cancelled");
  EXPECT_NE(asker.calls.at(0).find("|11111111111101111111"), std::string::npos);
}

TEST_F(InputScan, XyzKindsUnitsAndSigns) {
  // Points 70.5° W 42.25° N and 70° W 42° N with values 12.5 and 3.
  const std::vector<Xyz> deg = {{-70.5, 42.25, 12.5}, {-70.0, 42.0, 3.0}};
  // Integer XYZ holds micro-degrees and values already in tenths, so its factor is 1. Text and
  // real files are scaled by 10.
  const std::vector<Xyz> micro = {{-70500000, 42250000, 125}, {-70000000, 42000000, 30}};
  struct Kind {
    std::uint8_t format;
    std::string bytes;
    std::int32_t scale;  // text and reals carry tenths
  };
  const std::vector<Kind> kinds = {
      {fmtXyzText, lines({"-70.5,42.25,12.5", "-70.0,42.0,3.0"}), 10},
      {fmtXyzInt, xyz_bytes(fmtXyzInt, micro, kHost), 1},
      {fmtXyzF64, xyz_bytes(fmtXyzF64, deg, kHost), 10},
      {fmtXyzF32, xyz_bytes(fmtXyzF32, deg, kHost), 10},
  };
  struct Answerset {
    int param, units, sign;
    std::uint8_t unitsKind;
    int sgn;
  };
  // Only parameter 2 (depth) asks for units and sign. Units index u gives units kind u + 2, and
  // sign 1 negates the values (sgn -1). Parameters 3 and 6 give units kinds 5 and 6.
  const std::vector<Answerset> sets = {{2, 0, 0, 2, 1},  {2, 1, 1, 3, -1}, {2, 2, 0, 4, 1},
                                       {2, 0, 1, 2, -1}, {3, -1, -1, 5, 1}, {6, -1, -1, 6, 1}};
  for (const Kind& k : kinds) {
    for (const Answerset& a : sets) {
      SCOPED_TRACE(testing::Message() << int(k.format) << " param " << a.param << " units " << a.units << " sign "
                                      << a.sign);
      OpenDataState st;
      asker.answers = {{kg::mrOk, a.param}};
      if (a.param == 2) asker.answers.push_back({kg::mrOk, a.units, a.sign});
      asker.calls.clear();
      ASSERT_EQ(scan(k.bytes, k.format, st, "x.xyz"), "");
      EXPECT_EQ(asker.calls.at(0), std::string("type:Choose the Geophysical Parameter in this XYZ File|"
                                               "Depth / Elevation|11011111111111111111"));
      if (a.param == 2) {
        EXPECT_EQ(asker.calls.at(1), "units:Depth Units of this XYZ File");
      }
      EXPECT_EQ(st.MGD77Param, a.param);
      EXPECT_EQ(st.DataUnitsKind, a.unitsKind);
      EXPECT_EQ(st.MainValueFactor, a.sgn * k.scale);
      // Every kind is written in host order here, so none is read swapped.
      EXPECT_FALSE(st.MainSwapped);
      EXPECT_EQ(st.DataExtent.Left, -70500000);
      EXPECT_EQ(st.DataExtent.Top, 42250000);
      // 12.5 and 3, negated for positive depths, in whole units.
      EXPECT_EQ(st.DataMin, a.sgn > 0 ? 3 : -13);
      EXPECT_EQ(st.DataMax, a.sgn > 0 ? 13 : -3);
    }
  }
}

TEST_F(InputScan, ByteOrderOfBinaryFiles) {
  const std::vector<Xyz> micro = {{-70500000, 42250000, 125}};
  {
    OpenDataState st;
    asker.answers = {{kg::mrOk, 3}};
    // Integer XYZ written in the other order is detected and read correctly: the longitude is
    // intact and 12.5 rounds to 13.
    ASSERT_EQ(scan(xyz_bytes(fmtXyzInt, micro, kOther), fmtXyzInt, st), "");
    EXPECT_TRUE(st.MainSwapped);
    EXPECT_EQ(st.DataExtent.Left, -70500000);
    EXPECT_EQ(st.DataMax, 13);
  }
  {
    // Not a position in either order: refused.
    OpenDataState st;
    asker.answers = {{kg::mrOk, 3}};
    // 0x40000040 reads the same in both orders, far beyond 360°.
    EXPECT_EQ(scan(xyz_bytes(fmtXyzInt, {{1073741888, 1073741888, 1}}, kHost), fmtXyzInt, st),
              "ERROR, Cannot determine Byte-Order!");
  }
  {
    // Reals in the other order are read in it.
    OpenDataState st;
    asker.answers = {{kg::mrOk, 3}};
    ASSERT_EQ(scan(xyz_bytes(fmtXyzF64, {{-70.5, 42.25, 12.5}}, kOther), fmtXyzF64, st), "");
    EXPECT_TRUE(st.MainSwapped);
    EXPECT_EQ(st.DataExtent.Top, 42250000);
  }
  {
    // An empty file skips the test and is reported as empty.
    OpenDataState st;
    asker.answers = {{kg::mrOk, 3}};
    EXPECT_EQ(scan("", fmtXyzInt, st), "Input File appears to be Empty!");
  }
  // The test alone, for every binary format: the other order only when the
  // host's is implausible and the other plausible; never refused but for
  // integer XYZ.
  struct Row {
    const char* name;
    std::uint8_t format;
    std::string bytes;
    bool swapped;
  };
  // The rows cover several cases. Zeros, NaN, tiny values and unreadable B93 positions keep host
  // order. 359.5° read in host order stays unswapped, while 360° written in the other order is
  // still taken as plausible and swapped.
  const std::vector<Row> rows = {
      {"b93 host", fmtB93, kxfix::b93_bytes({{42000000, -70000000, 10, 711}}, kHost), false},
      {"b93 other", fmtB93, kxfix::b93_bytes({{42000000, -70000000, 10, 711}}, kOther), true},
      {"m93 other", fmtM93, kxfix::m93_bytes({{42000000, -70000000, 10}}, kOther), true},
      {"m93 host", fmtM93, kxfix::m93_bytes({{42000000, -70000000, 10}}, kHost), false},
      {"f32 other", fmtXyzF32, xyz_bytes(fmtXyzF32, {{-70.5, 42.25, 1}}, kOther), true},
      {"f64 host", fmtXyzF64, xyz_bytes(fmtXyzF64, {{-70.5, 42.25, 1}}, kHost), false},
      {"f64 nan", fmtXyzF64, xyz_bytes(fmtXyzF64, {{std::nan(""), 42.25, 1}}, kHost), false},
      {"f64 tiny", fmtXyzF64, xyz_bytes(fmtXyzF64, {{1e-9, 42.25, 1}}, kHost), false},
      {"b93 nowhere", fmtB93, kxfix::b93_bytes({{1073741888, 1073741888, 1, 711}}, kHost), false},
      {"xyz int zero", fmtXyzInt, xyz_bytes(fmtXyzInt, {{0, 0, 5}}, kOther), false},
      {"xyz int 0..360 host", fmtXyzInt, xyz_bytes(fmtXyzInt, {{359500000, 42250000, 5}}, kHost), false},
      {"xyz int 360 other", fmtXyzInt, xyz_bytes(fmtXyzInt, {{360000000, 42250000, 5}}, kOther), true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string p = t / "o.bin";
    kxfix::write_file(p, r.bytes);
    // `DetectFileSwapped` reads the file from disk, so each row's bytes are written to the path
    // first.
    EXPECT_EQ(DetectFileSwapped(r.format, p), r.swapped);
  }
}

// Each variant must scan the same with CRLF endings, with no final newline, and with blank or
// whitespace-only lines around the records.
TEST_F(InputScan, TextVariantsScanAlike) {
  struct Row {
    const char* name;
    std::uint8_t format;
    std::vector<std::string> recs;
    int param;
  };
  const std::vector<Row> rows = {
      {"hyd93", fmtHyd93, {hyd93_line(42000000, -70000000, 125, 711), hyd93_line(42100000, -70100000, 30, 711)}, 0},
      {"mgd77", fmtMgd77, {mgd77_line(4200000, -7000000, "2", 125, 1, 1, 1, 1), mgd77_line(4210000, -7010000, "2", 30, 1, 1, 1, 1)}, 2},
      {"xyz", fmtXyzText, {"-70.0 42.0 -12.5", "-70.1 42.1 -3"}, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto run = [&](const std::string& bytes) {
      OpenDataState st;
      // HYD93 asks no parameter question. Text XYZ also needs a units and sign answer, here metres
      // with sign 0.
      if (r.param) asker.answers = {{kg::mrOk, r.param}};
      if (r.format == fmtXyzText) asker.answers.push_back({kg::mrOk, 0, 0});
      EXPECT_EQ(scan(bytes, r.format, st), "");
      return std::vector<std::int32_t>{st.DataMin, st.DataMax, st.DataExtent.Top, st.DataExtent.Bottom,
                                       st.DataExtent.Left, st.DataExtent.Right};
    };
    const auto clean = run(lines(r.recs));
    // 12.5 m depth read as negative rounds down to -13.
    EXPECT_EQ(clean[0], -13);
    EXPECT_EQ(run(lines(r.recs, "\r\n")), clean);
    EXPECT_EQ(run(lines(r.recs, "\n", false)), clean);
    EXPECT_EQ(run(lines({"", r.recs[0], "  \t ", r.recs[1], ""})), clean);
  }
}

TEST_F(InputScan, BadRecordsNameTheRecord) {
  struct Row {
    const char* name;
    std::uint8_t format;
    std::string bytes;
    int param;
    const char* part;
  };
  // Removing one character leaves 36 columns, which is too short for a HYD93 record.
  std::string shortHyd = hyd93_line(1, 2, 3, 711);
  shortHyd.pop_back();  // 36 columns
  std::string blankLat = hyd93_line(1, 2, 3, 711);
  // Nine spaces overwrite the latitude field starting at offset 8.
  blankLat.replace(8, 9, 9, ' ');
  const std::vector<Row> rows = {
      {"hyd93 36 columns", fmtHyd93, lines({hyd93_line(1, 2, 3, 711), shortHyd}), 0, "2"},
      {"mgd77 119 columns", fmtMgd77, lines({mgd77_line(1, 2, "2", 3, 1, 1, 1, 1).substr(0, 119)}), 2, "1"},
      {"blank latitude", fmtHyd93, lines({blankLat}), 0, "1"},
      {"xyz junk", fmtXyzText, lines({"1 2 3", "1 x 3"}), 2, "2"},
      {"xyz nan", fmtXyzText, lines({"1 2 3", "1 2 nan"}), 2, "2"},
      {"xyz 1e30", fmtXyzText, lines({"1 2 1e30"}), 2, "1"},
      {"f64 nan", fmtXyzF64, xyz_bytes(fmtXyzF64, {{1, 2, 3}, {1, 2, std::nan("")}}, kHost), 2, "2"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    OpenDataState st;
    if (r.param) asker.answers = {{kg::mrOk, r.param}};
    if (IsXyz(r.format)) asker.answers.push_back({kg::mrOk, 0, 0});
    const std::string text = scan(r.bytes, r.format, st);
    EXPECT_NE(text, "");
    EXPECT_NE(text, "cancelled");
    // The error text must contain the failing record's number: "2" when the first record is good,
    // "1" otherwise.
    EXPECT_NE(text.find(r.part), std::string::npos) << text;
  }
}

// `DepthSign` survives in `Choices()` between scans, so this checks that a non-depth parameter
// ignores it.
TEST_F(InputScan, AStaleDepthSignNeverFlipsAnotherParameter) {
  const std::string bytes = lines({"-70 42 5", "-70.1 42.1 7"});
  OpenDataState depth;
  asker.answers = {{kg::mrOk, 2}, {kg::mrOk, 0, 1}};  // positive depths
  ASSERT_EQ(scan(bytes, fmtXyzText, depth), "");
  // -10 is the text scale 10 times the sign -1 chosen for positive depths.
  EXPECT_EQ(depth.MainValueFactor, -10);
  OpenDataState mag;
  asker.answers = {{kg::mrOk, 3}};
  ASSERT_EQ(scan(bytes, fmtXyzText, mag), "");
  EXPECT_EQ(Choices().DepthSign, 1);
  EXPECT_EQ(mag.MainValueFactor, 10);
  EXPECT_EQ(mag.DataMax, 7);
}

TEST_F(InputScan, CancelledQuestionsEndQuietly) {
  // Stage 0 cancels the parameter question and stage 1 cancels the units question. Both return
  // "cancelled" with no beep.
  for (int stage : {0, 1}) {
    OpenDataState st;
    asker.answers = {{stage == 0 ? kg::mrCancel : kg::mrOk, 2}};
    if (stage == 1) asker.answers.push_back({kg::mrCancel});
    EXPECT_EQ(scan(lines({"1 2 3"}), fmtXyzText, st), "cancelled");
    EXPECT_TRUE(ui.Of(ScriptedUi::Call::Beep).empty());
  }
  OpenDataState st;
  // Format code 5 is not one the scan reads, so it refuses with the file name in the text.
  EXPECT_EQ(scan("x", 5, st), "UnSupported File Type:data.dat");
}

TEST_F(InputScan, FormatAndXyzKindQuestions) {
  std::uint8_t f = 0;
  asker.answers = {{kg::mrOk, dfM93}};
  // The M93 button maps to format 6, the same mapping as in `DataFormatOk`. A cancel returns
  // false.
  ASSERT_TRUE(Seams().ChooseDataFormat(f));
  EXPECT_EQ(f, 6);
  asker.answers = {{kg::mrCancel}};
  EXPECT_FALSE(Seams().ChooseDataFormat(f));
  int item = -1;
  asker.answers = {{kg::mrOk, 2}};
  ASSERT_TRUE(Seams().ChooseXyzFormat(kXyzFormatPrompt, item));
  EXPECT_EQ(item, 2);
  // The recorded radio call carries the prompt, the help tag and the option count 4.
  EXPECT_EQ(asker.calls.back(), "radio:Please choose Format of XYZ file|h_filekd|4");
}

TEST_F(InputScan, ReferenceXyzFactorsAndOrder) {
  struct Row {
    int item, param, units, sign;
    std::uint8_t format;
    std::int32_t factor;
    std::uint8_t unitsKind;
  };
  // Items 0 to 3 map to formats 8 to 11. Integer XYZ (item 1) has factor 1 and the others 10,
  // negated when sign is 1. Parameter 5 asks no units question and gets units kind 6.
  const std::vector<Row> rows = {{0, 2, 0, 0, 8, 10, 2},   {1, 2, 1, 0, 9, 1, 3},  {2, 2, 0, 0, 10, 10, 2},
                                 {3, 2, 2, 0, 11, 10, 4},  {0, 2, 0, 1, 8, -10, 2}, {1, 2, 0, 1, 9, -1, 2},
                                 {2, 5, -1, -1, 10, 10, 6}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.item);
    const std::string p = t / "ref.xyz";
    std::string bytes = "-70 42 5\n";
    // Only the integer file is written in the other order, so only item 1 should come back
    // swapped.
    if (r.item == 1) bytes = xyz_bytes(fmtXyzInt, {{-70000000, 42000000, 5}}, kOther);
    if (r.item == 2) bytes = xyz_bytes(fmtXyzF64, {{-70, 42, 5}}, kHost);
    if (r.item == 3) bytes = xyz_bytes(fmtXyzF32, {{-70, 42, 5}}, kHost);
    kxfix::write_file(p, bytes);
    RefDataState ref;
    ref.RefFile = p;
    ref.RefFormat = fmtXyz;
    asker.answers = {{kg::mrOk, r.item}, {kg::mrOk, r.param}};
    if (r.param == 2) asker.answers.push_back({kg::mrOk, r.units, r.sign});
    asker.calls.clear();
    ASSERT_TRUE(Seams().RefQuestions(ref));
    EXPECT_EQ(asker.calls.at(0), "radio:Please choose Format of Reference XYZ file|h_filekd|4");
    EXPECT_EQ(ref.RefFormat, r.format);
    EXPECT_EQ(ref.RefValueFactor, r.factor);
    EXPECT_EQ(ref.RefUnitsKind, r.unitsKind);
    EXPECT_EQ(ref.RefParam, r.param);
    EXPECT_EQ(ref.RefSwapped, r.item == 1);
  }
  RefDataState mgd;
  // An MGD77 reference skips the XYZ format question and asks only for the parameter. Parameter 4
  // gives units kind 5, as in the main scan.
  mgd.RefFormat = fmtMgd77;
  asker.answers = {{kg::mrOk, 4}};
  asker.calls.clear();
  ASSERT_TRUE(Seams().RefQuestions(mgd));
  EXPECT_EQ(asker.calls.at(0), std::string("type:Choose MGD77 Geophysical Parameter to Plot|Corrected Depth|") +
                                   kDataTypeFlagsAll);
  EXPECT_EQ(mgd.RefParam, 4);
  EXPECT_EQ(mgd.RefUnitsKind, 5);
}

TEST_F(InputScan, ReferenceGridThroughTheReadOnlyDialog) {
  // The grid dialog keeps its state between uses, so it is reset before the read.
  kg::ResetGridInfoState();
  kxfix::AsciiGridFixture a;
  a.lines = {"1.5 2 3", "4 5 -9999"};
  kxfix::write_ascii_grid(t / "area.asc", a);
  RefDataState ref;
  ref.RefFile = t / "area.asc";
  ref.RefFormat = fmtAsciiGrid;
  asker.answers = {{kg::mrOk}};
  ASSERT_TRUE(Seams().RefGridInfo(ref));
  EXPECT_EQ(asker.calls.back(), "grid:Grid Parameters for Reference Data");
  EXPECT_EQ(ref.RefHdr.latNumCells, 2);
  EXPECT_EQ(ref.RefHdr.precision, 10);
  // The largest value, 5, times the precision, 10, gives 50.
  EXPECT_EQ(ref.RefHdr.maxValue, 50);
  EXPECT_EQ(ref.RefNoDataValue, -9999);
  EXPECT_FALSE(ref.RefSwapped);

  // A missing grid file shows the get_info error box and then throws, so the box must be scripted
  // before the call.
  RefDataState bad;
  bad.RefFile = t / "missing.g98";
  bad.RefFormat = fmtGrd98;
  ui.ExpectBox();
  try {
    Seams().RefGridInfo(bad);
    ADD_FAILURE() << "no exception";
  } catch (const kg::MyException& e) {
    EXPECT_STREQ(e.what(), "REF Grid File Format not correct");
  }
  // An `rfind` at position 0 checks that the box text starts with the error line.
  EXPECT_EQ(ui.BoxTexts().back().rfind("ERROR in grid get_info routine\n", 0), 0u);
}

}  // namespace
