// The locate marker: parsing the answer, the default texts and the marker's
// place in both longitude forms.
#include <gtest/gtest.h>

#include "common/core/kdmap_view.hpp"
#include "common/core/mapgeometry.hpp"
#include "common/core/ui.hpp"
#include "kdmap_test_host.hpp"

namespace {

using kg::TLatLonLimits;

// DMSToMicroDeg takes its third part in hundredths of a second. The table writes 36.00 seconds as
// Dms(-30, -15, -3600).
std::int32_t Dms(int d, int m, int h) {
  std::int32_t v = 0;
  kg::DMSToMicroDeg(static_cast<std::int16_t>(d), static_cast<std::int16_t>(m), static_cast<std::int16_t>(h), v);
  return v;
}

// Fields are split on single blanks, so a double blank yields an empty field, and a missing "|"
// leaves the longitude empty. Latitudes past ±90° and longitudes of -180.5 or 360.000001 are
// rejected, but 359.9999995 rounds to exactly 360 and is kept. Oversized degrees, minutes or
// seconds are reported as the whole coordinate out of range, not as a field error.
TEST(KdMapLocateParse, Table) {
  struct Case {
    const char* text;
    int format;
    bool ok;
    std::int32_t lat, lon;
    const char* error;
  };
  const Case cases[] = {
      {"12.5 | -30.25", 1, true, 12500000, -30250000, ""},
      {"  -0.0000005|359.9999995  ", 1, true, 0, 360000000, ""},  // halves to even
      {"12 30 0.00 | -30 15 0", 2, true, 12500000, -30250000, ""},
      {"-12 30 0.00  |  -30 15 36.00", 2, true, Dms(-12, -30, 0), Dms(-30, -15, -3600), ""},
      {"-0 30 0.00  |  -0 6 0.00", 2, true, -500000, -100000, ""},
      {"0 30 0.00|0 0 0", 2, true, 500000, 0, ""},
      {"0 0 0.125 | 0 0 0.135", 2, true, Dms(0, 0, 12), Dms(0, 0, 14), ""},
      {"12 30|0 0 0", 2, false, 0, 0, "'12 30' is not degrees, minutes and seconds separated by blanks"},
      {"12  30 0|0 0 0", 2, false, 0, 0, "'' is not a valid integer value"},
      {"abc 0 0|0 0 0", 2, false, 0, 0, "'abc' is not a valid integer value"},
      {"1 2 x|0 0 0", 2, false, 0, 0, "'x' is not a valid floating point value"},
      {"12.5", 1, false, 0, 0, "'' is not a valid floating point value"},
      {"nan|0", 1, false, 0, 0, "'nan' is not a valid floating point value"},
      {"1,5|0", 1, false, 0, 0, "'1,5' is not a valid floating point value"},
      {"90.000001|0", 1, false, 0, 0, "Latitude out of range"},
      {"-91 0 0|0 0 0", 2, false, 0, 0, "Latitude out of range"},
      {"0|360.000001", 1, false, 0, 0, "Longitude out of range"},
      {"0|-180.5", 1, false, 0, 0, "Longitude out of range"},
      {"40000 0 0|0 0 0", 2, false, 0, 0, "Latitude out of range"},
      {"0 0 0|10 99999 0", 2, false, 0, 0, "Longitude out of range"},
      {"0 0 0|10 0 400000", 2, false, 0, 0, "Longitude out of range"},
      {"1e300|0", 1, false, 0, 0, "Latitude out of range"},
      {"0|359.5", 1, true, 0, 359500000, ""},
  };
  // A minus on the degrees applies to minutes and seconds too, so "-12 30" gives Dms(-12, -30, 0),
  // and "-0 30" keeps its sign as -500 000. Hundredths round half to even: 0.125 s gives 12 and
  // 0.135 s gives 14.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Preset to 7 because the coordinates are checked only on success; on failure only the message
    // is compared.
    std::int32_t lat = 7, lon = 7;
    std::string error;
    const bool ok = kg::ParseLocateText(c.text, static_cast<std::uint8_t>(c.format), lat, lon, error);
    EXPECT_EQ(ok, c.ok);
    if (c.ok) {
      EXPECT_EQ(lat, c.lat);
      EXPECT_EQ(lon, c.lon);
    } else {
      EXPECT_EQ(error, c.error);
    }
  }
}

// The texts put two blanks either side of "|". The centre is Bottom + (Top - Bottom) / 2 in
// integers, so Top 10 and Bottom -1 000 001 give -499 996 µdeg, printed as -0.499996 and as -0 29
// 59.99.
TEST(KdMapLocateDefault, CentresWithTheirSigns) {
  struct Case {
    TLatLonLimits view;
    const char* dms;
    const char* decimal;
  };
  const Case cases[] = {
      {{4, 0, -1000000, -200000, 0, 0}, "-0 30 0.00  |  -0 6 0.00", "-0.500000  |  -0.100000"},
      {{4, 10, -1000001, 0, 3, 0}, "-0 29 59.99  |  0 0 0.00", "-0.499996  |  0.000001"},
      {{4, 30000000, 10000000, 170000000, 250000000, 1}, "20 0 0.00  |  210 0 0.00", "20.000000  |  210.000000"},
      {{4, 1000000, -4000000, -75500000, -75000000, 0}, "-1 30 0.00  |  -75 15 0.00",
       "-1.500000  |  -75.250000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kg::LocateDefaultText(c.view, 2), c.dms);
    EXPECT_EQ(kg::LocateDefaultText(c.view, 1), c.decimal);
    // The default parses back to the centre (to the hundredth of a second).
    std::int32_t lat = 0, lon = 0;
    std::string error;
    ASSERT_TRUE(kg::ParseLocateText(c.dms, 2, lat, lon, error)) << error;
    const std::int32_t clat = c.view.Bottom + (c.view.Top - c.view.Bottom) / 2;
    const std::int32_t clon = c.view.Left + (c.view.Right - c.view.Left) / 2;
    // A hundredth of a second is 1/360 000° ≈ 2.8 µdeg, so 3 µdeg covers the rounding.
    EXPECT_NEAR(lat, clat, 3);
    EXPECT_NEAR(lon, clon, 3);
  }
}

// Longitude moves by 360° into the view's form: -150° reads as 210° in a 0..360 view, and 210° as
// -150° in a -180..180 view. Values already in that form stay as they are.
TEST(KdMapLocateDefault, LongitudeFollowsTheView) {
  const TLatLonLimits v360{4, 10, -10, 100000000, 300000000, 1};
  const TLatLonLimits v180{4, 10, -10, -100000000, 100000000, 0};
  EXPECT_EQ(kg::LocateLonInView(v360, -150000000), 210000000);
  EXPECT_EQ(kg::LocateLonInView(v360, 150000000), 150000000);
  EXPECT_EQ(kg::LocateLonInView(v180, 210000000), -150000000);
  EXPECT_EQ(kg::LocateLonInView(v180, -150000000), -150000000);
}

using KdMapLocate = kdtest::MachineTest;

// For each view and both formats, accepting the offered default must put the marker within a pixel
// of the map frame's centre. State is reset and the view drawn anew each time, so the query offers
// that view's default.
TEST_F(KdMapLocate, AcceptedDefaultLandsOnTheCentre) {
  const TLatLonLimits views_[] = {{4, 0, -1000000, -200000, 0, 0},
                                  {4, 30000000, 10000000, 170000000, 250000000, 1},
                                  {4, 30000000, 10000000, -170000000, -110000000, 0}};
  for (const TLatLonLimits& v : views_) {
    for (std::uint8_t format : {std::uint8_t{1}, std::uint8_t{2}}) {
      kg::ResetKdMapState();
      host.markers.clear();
      Drawn(v);
      st.PositionFormat = format;
      ui_.Expect(kg::ScriptedUi::Call::InputQuery, 1, kg::LocateDefaultText(v, format));
      ASSERT_TRUE(views.LocatePosition(kg::LocateSender::MenuItem));
      ASSERT_EQ(host.markers.size(), 1u);
      const auto& mv = host.geo.Values();
      EXPECT_NEAR(host.markers[0].x0, mv.MapXOffset + mv.FrameWidth / 2.0, 1.0);
      EXPECT_NEAR(host.markers[0].y0, mv.MapYOffset + mv.FrameHeight / 2.0, 1.0);
      EXPECT_TRUE(st.LocateActive);
    }
  }
  // Format 1 runs first, so the first prompt is the decimal one and the second the DMS one.
  const auto q = ui_.Of(kg::ScriptedUi::Call::InputQuery);
  ASSERT_FALSE(q.empty());
  EXPECT_EQ(q[0].caption, "Locate a Postion on Map");
  EXPECT_EQ(q[0].text, "Enter lat,lon as dd.dddddd | ddd.dddddd");
  EXPECT_EQ(q[1].text, "Enter lat,lon as dd mm ss.ss | ddd mm ss.ss");
}

// Only the menu item asks a question; the window redraw and the button reuse the stored position.
TEST_F(KdMapLocate, MenuTogglesWindowRedraws) {
  Drawn(TLatLonLimits{4, 10000000, -10000000, -20000000, 20000000, 0});
  ui_.Expect(kg::ScriptedUi::Call::InputQuery, 1, "5 0 0 | 10 0 0");
  ASSERT_TRUE(views.LocatePosition(kg::LocateSender::MenuItem));
  EXPECT_TRUE(st.LocateActive);
  EXPECT_EQ(st.LocateLat, 5000000);
  // A redraw draws it again and leaves it on; no question.
  ASSERT_TRUE(views.LocatePosition(kg::LocateSender::Window));
  EXPECT_TRUE(st.LocateActive);
  // The button: off, drawn once more (erasing).
  ASSERT_TRUE(views.LocatePosition(kg::LocateSender::SpeedButton));
  EXPECT_FALSE(st.LocateActive);
  ASSERT_EQ(host.markers.size(), 3u);
  // The button's draw lands where the menu's first draw did, inverting that marker a second time.
  EXPECT_EQ(host.markers[0], host.markers[2]);
  EXPECT_EQ(ui_.Of(kg::ScriptedUi::Call::InputQuery).size(), 1u);
}

// A cancel and then a latitude of 95° both return false. The box joins "Locate Pointer Error:" to
// the parser's message, and LocateActive, LocateLat (preset to 1) and the markers stay as they
// were.
TEST_F(KdMapLocate, CancelAndErrorsChangeNothing) {
  Drawn(TLatLonLimits{4, 10000000, -10000000, -20000000, 20000000, 0});
  st.LocateLat = 1;
  ui_.Expect(kg::ScriptedUi::Call::InputQuery, 0);
  EXPECT_FALSE(views.LocatePosition(kg::LocateSender::MenuItem));
  ui_.Expect(kg::ScriptedUi::Call::InputQuery, 1, "95 0 0 | 0 0 0");
  ui_.ExpectBox();
  EXPECT_FALSE(views.LocatePosition(kg::LocateSender::MenuItem));
  EXPECT_FALSE(st.LocateActive);
  EXPECT_EQ(st.LocateLat, 1);
  EXPECT_TRUE(host.markers.empty());
  ASSERT_EQ(ui_.BoxTexts().size(), 1u);
  EXPECT_EQ(ui_.BoxTexts()[0], "Locate Pointer Error:Latitude out of range");
}

}  // namespace
