// The coastline choice, the file search and the coastline walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "coast_b00.hpp"
#include "common/core/coastchoice.hpp"
#include "common/core/coastdraw.hpp"
#include "common/core/settings.hpp"
#include "common/core/ui.hpp"
#include "fixtures.hpp"
#include "outside_tools.hpp"

namespace {

using kg::TLatLonLimits;
using Call = kg::ScriptedUi::Call;
// Microdegrees per degree. Every coordinate the coast code takes is an integer count of millionths
// of a degree. The tables below are written in degrees and scaled by this.
constexpr std::int32_t M = 1000000;

// Rounds each edge to the nearest microdegree rather than truncating, so a value such as 33.4,
// which a double holds only approximately, still lands on 33 400 000. The kind 4 and the last
// field (1 for the views written in the 0..360 form) are passed through as given.
TLatLonLimits View(double top, double bottom, double left, double right, std::uint8_t is0360 = 0) {
  return TLatLonLimits{4, std::int32_t(std::lround(top * M)), std::int32_t(std::lround(bottom * M)),
                       std::int32_t(std::lround(left * M)), std::int32_t(std::lround(right * M)), is0360};
}

// Each test starts from reset coast state and an ini store holding only an empty [Path] section,
// so a COAST entry found later can only have been written by the code under test. Any UI call that
// a test did not script fails it.
class CoastTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kg::ResetCoastState();
    kg::IniFile = std::make_unique<kg::IniStore>("[Path]\n");
    ui.on_unexpected = [](const std::string& m) { ADD_FAILURE() << m; };
  }
  // Frees the store the test used, including one that a test swapped in.
  void TearDown() override { kg::FreeIniFile(); }
  // A fresh temporary directory for each test, into which the coast files are written.
  kxfix::TempDir dir{"kdmap-coast"};
  kg::ScriptedUi ui;
  kg::ScopedUi scoped{ui};
};

// ---- Chooser ------------------------------------------------------------------

TEST_F(CoastTest, ChooserTable) {
  // Each view is paired with a window size in pixels, because the chooser weighs the view's span
  // against that size. The two world rows differ only in width.
  struct ViewRow {
    const char* name;
    TLatLonLimits view;
    int width, height;
  };
  const ViewRow views[] = {
      {"Chesapeake 2x1", View(39, 38, -77, -75), 800, 600},
      {"San Diego", View(33.4, 32.4, -118, -116), 800, 600},
      {"top 49.5", View(49.5, 47.5, -124, -122), 800, 600},
      {"world 800", View(90, -90, -180, 180), 800, 600},
      {"world 400", View(90, -90, -180, 180), 400, 600},
      {"0.5 deg non-US", View(50.5, 50, 0, 0.5), 800, 600},
      {"0..360 across 117W", View(33, 31, 240, 245, 1), 800, 600},
      {"0..360 US", View(39, 38, 283, 285, 1), 800, 600},
  };
  // Each file set is written into its own temporary directory, and each set lacks at most one of
  // the three files.
  struct FileRow {
    const char* name;
    std::vector<std::string> files;
  };
  const FileRow files[] = {
      {"all", {"zenfal.b00", "wvs1mres.b00", "xhoconus.b00"}},
      {"no xho", {"zenfal.b00", "wvs1mres.b00"}},
      {"no wvs", {"zenfal.b00", "xhoconus.b00"}},
  };
  // Expected kind and divisor, [view][files].
  const int want[8][3][2] = {
      {{3, 2}, {2, 1}, {3, 2}},    // Chesapeake: no xho -> kind 2 with divisor 1 (the algorithm's)
      {{2, 1}, {2, 1}, {1, 1}},    // San Diego spans 117 W south of 32.5 N
      {{2, 1}, {2, 1}, {1, 1}},    // top 49.5 N is never US
      {{1, 5}, {1, 5}, {1, 5}},    // s = 360 000 000
      {{1, 11}, {1, 11}, {1, 11}}, // s = 720 000 000
      {{2, 1}, {2, 1}, {1, 1}},    // s = 500 000
      {{2, 1}, {2, 1}, {1, 1}},    // s = 5 000 000 is not above 5 000 000; spans 117 W south of 32.5 N: not US
      {{3, 2}, {2, 1}, {3, 2}},    // a US view in the 0..360 form
  };
  // Each view starts from reset state and a fresh CoastDialogCreate, so no earlier choice or
  // failed search carries over. Where a set lacks the file a view would use, the expected kind
  // falls back. Chesapeake drops from 3 to 2 without xhoconus.b00, and the non-US views drop from
  // 2 to 1 without wvs1mres.b00.
  for (int f = 0; f < 3; ++f) {
    kxfix::TempDir d("kdmap-set");
    kxfix::write_coast_set(d.path(), files[f].files);
    for (int v = 0; v < 8; ++v) {
      SCOPED_TRACE(std::string(files[f].name) + " / " + views[v].name);
      kg::ResetCoastState();
      kg::CoastState& cs = kg::Coast();
      kg::CoastDialogCreate(cs);
      cs.CoastDir = d.path();
      cs.CoastViewBox = views[v].view;
      cs.CoastViewWidth = views[v].width;
      cs.CoastViewHeight = views[v].height;
      // The file and title must follow from the kind alone, the file being its name appended to
      // CoastDir.
      ASSERT_TRUE(kg::ChooseCoastForView(cs));
      EXPECT_EQ(cs.CoastKind, want[v][f][0]);
      EXPECT_EQ(cs.CoastDivisor, want[v][f][1]);
      EXPECT_EQ(cs.CoastFile, d.path() + kg::CoastFileNameOf(cs.CoastKind));
      EXPECT_EQ(cs.CoastTitle, kg::CoastTitleOf(cs.CoastKind));
    }
  }
  // Every chosen file lay in CoastDir, so none of the 24 choices may have shown a box or dialog.
  EXPECT_TRUE(ui.records.empty());
}

TEST(CoastChoice, SizeIsSixtyFourBitAndRoundsHalfEven) {
  // The expected sizes fit the larger of span × 800 / width and span × 600 / height. The whole
  // world at 800 × 600 gives 360 000 000 × 800 / 800 against 180 000 000 × 600 / 600, so 360 000
  // 000. Halving the width to 400 doubles the first term to 720 000 000.
  EXPECT_EQ(kg::CoastViewSize(View(90, -90, -180, 180), 800, 600), 360000000);
  EXPECT_EQ(kg::CoastViewSize(View(90, -90, -180, 180), 400, 600), 720000000);
  // With both sizes taken as 1, the width term is 360 000 000 × 800 = 288 000 000 000, beyond what
  // 32 bits hold.
  EXPECT_EQ(kg::CoastViewSize(View(90, -90, -180, 180), 0, 0), 288000000000LL);  // sizes below 1 count as 1
  // h >= w: by height. 3 µdeg * 600 / 400 = 4.5 -> 4.
  EXPECT_EQ(kg::CoastViewSize(TLatLonLimits{4, 3, 0, 0, 3, 0}, 800, 400), 4);
  // Both spans are 5 µdeg here. The width term gives 5 × 800 / 800 = 5, and the height term gives
  // 5 × 600 / 400 = 7.5, which rounds to the even 8, just as 4.5 above rounds to the even 4.
  EXPECT_EQ(kg::CoastViewSize(TLatLonLimits{4, 5, 0, 0, 5, 0}, 800, 400), 8);  // 7.5 -> 8
}

TEST(CoastChoice, UsPolygonCornersAreExact) {
  // The corners are compared as integers, so the table must hold exact microdegree values.
  EXPECT_EQ(kg::USShorePolygon[0].lat, 47070000);
  EXPECT_EQ(kg::USShorePolygon[0].lon, -66620000);
  EXPECT_EQ(kg::USShorePolygon[21].lat, 49430000);
  EXPECT_EQ(kg::USShorePolygon[21].lon, -85450000);
}

// Only wvs1mres.b00 exists, so the search reaches the open dialog, which the script cancels.
TEST_F(CoastTest, NoZenfalAndCancelGivesNoCoastline) {
  kxfix::write_coast_set(dir.path(), {"wvs1mres.b00"});
  kg::CoastState& cs = kg::Coast();
  kg::CoastDialogCreate(cs);
  cs.CoastDir = dir.path();
  // One open dialog, answered with 0 as a cancel.
  ui.Expect(Call::OpenDialog, 0);
  EXPECT_FALSE(kg::ChooseCoastForView(cs));
  EXPECT_EQ(cs.CoastKind, 0);
  EXPECT_EQ(cs.CoastFile, "");
  // None of entries 1 to 3 of RadioEnabled stays set after the failed search.
  EXPECT_FALSE(cs.RadioEnabled[1] || cs.RadioEnabled[2] || cs.RadioEnabled[3]);
  // Later calls search no more and choose nothing.
  EXPECT_TRUE(kg::ChooseCoastForView(cs));
  EXPECT_EQ(cs.CoastKind, 0);
  EXPECT_EQ(cs.CoastFile, "");
  // The count covers both calls, so the second call must not have opened a dialog again.
  EXPECT_EQ(ui.Of(Call::OpenDialog).size(), 1u);
}

// ---- FindCoastFile ----------------------------------------------------------------

TEST_F(CoastTest, FindAsksUntilTheRightNameAndSavesTheDirectory) {
  // CoastDir names a directory that does not exist, so the file is not where it is looked for and
  // the search turns to the open dialog.
  kxfix::make_dirs(dir / "coast");
  kxfix::write_coast_set(dir / "coast", {"zenfal.b00"});
  kxfix::write_file(dir / "coast/other.b00", "x");
  kg::CoastState& cs = kg::Coast();
  cs.CoastDir = dir / "nowhere/";
  // The first answer names a file with the wrong name, which the search must reject before asking
  // again. Only the second answer, zenfal.b00 itself, ends the search.
  ui.Expect(Call::OpenDialog, 1, dir / "coast/other.b00");
  ui.Expect(Call::OpenDialog, 1, dir / "coast/zenfal.b00");
  ASSERT_TRUE(kg::FindCoastFile(cs, "zenfal.b00"));
  // The chosen file's directory, with a trailing slash, becomes CoastDir and is saved as [Path]
  // COAST.
  EXPECT_EQ(cs.CoastDir, dir / "coast/");
  EXPECT_EQ(kg::GetSetting("Path", "COAST", ""), dir / "coast/");
  const auto opens = ui.Of(Call::OpenDialog);
  ASSERT_EQ(opens.size(), 2u);
  EXPECT_EQ(opens[0].caption, "Find KORVAN Coastlines File: zenfal.b00");
}

TEST_F(CoastTest, FindComparesDirectoriesExactly) {
  kxfix::make_dirs(dir / "coast");
  kxfix::write_coast_set(dir / "coast", {"zenfal.b00"});
  kg::CoastState& cs = kg::Coast();
  cs.CoastDir = dir / "Coast/";  // differs only in case: not the same directory here
  ui.Expect(Call::OpenDialog, 1, dir / "coast/zenfal.b00");
  ASSERT_TRUE(kg::FindCoastFile(cs, "zenfal.b00"));
  EXPECT_EQ(cs.CoastDir, dir / "coast/");
  EXPECT_EQ(kg::GetSetting("Path", "COAST", ""), dir / "coast/");
  // Found where it is looked for: nothing asked, nothing saved.
  kg::IniFile = std::make_unique<kg::IniStore>("[Path]\n");
  // The "none" default returned below shows that the COAST key is absent from the fresh store.
  ASSERT_TRUE(kg::FindCoastFile(cs, "zenfal.b00"));
  EXPECT_EQ(kg::GetSetting("Path", "COAST", "none"), "none");
}

// The temporary directory holds no zenfal.b00, so the search asks. A cancel returns false and
// leaves CoastDir as it was.
TEST_F(CoastTest, FindCancelGivesFalse) {
  kg::CoastState& cs = kg::Coast();
  cs.CoastDir = dir.path();
  ui.Expect(Call::OpenDialog, 0);
  EXPECT_FALSE(kg::FindCoastFile(cs, "zenfal.b00"));
  EXPECT_EQ(cs.CoastDir, dir.path());
}

TEST_F(CoastTest, InstallationVolumeAsksToLoadItFirst) {
  // CoastDialogCreate reads both paths: SETUPCD is cut to the root of its drive, COAST is kept
  // whole, and the kind afterwards must be 4.
  kg::IniFile = std::make_unique<kg::IniStore>("[Path]\nSETUPCD=D:\\kvrn\\\nCOAST=D:\\kvrn\\\n");
  kg::CoastState& cs = kg::Coast();
  kg::CoastDialogCreate(cs);
  EXPECT_EQ(cs.CoastSetupCD, "D:\\");
  EXPECT_EQ(cs.CoastDir, "D:\\kvrn\\");
  EXPECT_EQ(cs.CoastKind, 4);
  // The file is absent from D:\kvrn\, so the search first shows one warning with OK and Cancel
  // asking for the setup volume. Cancel goes on to the open dialog, which is also cancelled.
  ui.ExpectBox(kg::mrCancel);
  ui.Expect(Call::OpenDialog, 0);
  EXPECT_FALSE(kg::FindCoastFile(cs, "zenfal.b00"));
  const auto boxes = ui.Of(Call::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            "KORVAN Coastlines Not Found!\nPlease Load KORVAN SETUP CD Version 4.x\nPress Cancel to find with Open "
            "Dialog.");
  EXPECT_EQ(boxes[0].kind, kg::MsgKind::Warning);
  EXPECT_EQ(boxes[0].buttons, unsigned(kg::mbOK | kg::mbCancel));
}

TEST(CoastChoice, SetupCDCut) {
  EXPECT_EQ(kg::SetupCDPath("E:\\KVRN\\"), "E:\\");
  EXPECT_EQ(kg::SetupCDPath("E:\\kvrn"), "E:\\kvrn");
  EXPECT_EQ(kg::SetupCDPath("/mnt/cd/"), "/mnt/cd/");
  EXPECT_EQ(kg::SetupCDPath("EE:\\kvrn\\"), "EE:\\kvrn\\");
}

// ---- View-rectangle rules --------------------------------------------------------------

TEST(CoastViewRect, BoxesAndPoints) {
  // wide1 runs past 360 and wide2 starts below 0, although both are flagged as the 0..360 form.
  const TLatLonLimits w180 = View(90, -90, -180, 180);
  const TLatLonLimits w360 = View(90, -90, 0, 360, 1);
  const TLatLonLimits wide1 = View(60, -60, 100, 410, 1);
  const TLatLonLimits wide2 = View(60, -60, -10, 340, 1);
  struct BoxCase {
    const char* name;
    TLatLonLimits view;
    double top, bottom, left, right;
    bool shown;
    double shiftDeg;
  };
  // A box that only touches the view's top, bottom or right edge is not shown. A shown box reports
  // how far it moves to be drawn: in 100..410 both 20..40 and -100..-90 move 360°, to 380..400 and
  // 260..270. In -10..340, -8..-2 is shown where it is, while -15..-12 is shown neither there nor
  // at 345..348.
  const BoxCase boxes[] = {
      {"west in -180..180", w180, 10, 0, -100, -90, true, 0},
      {"west in 0..360 moves east", w360, 10, 0, -100, -90, true, 360},
      {"east in 0..360", w360, 10, 0, 20, 40, true, 0},
      {"on the top edge", View(10, 0, 0, 20), 12, 10, 5, 6, false, 0},
      {"on the bottom edge", View(10, 0, 0, 20), 0, -2, 5, 6, false, 0},
      {"on the right edge", View(10, 0, 0, 20), 5, 4, 20, 22, false, 0},
      {"east of 0 in 100..410", wide1, 10, 0, 20, 40, true, 360},
      {"west of 0 in 100..410 (plain shift)", wide1, 10, 0, -100, -90, true, 360},
      {"-8..-2 in -10..340", wide2, 10, 0, -8, -2, true, 0},
      {"-15..-12 in -10..340", wide2, 10, 0, -15, -12, false, 0},
      {"345..350 form in -10..340", wide2, 10, 0, -15, -11, false, 0},
      {"0..360 is not wide: 20..40 in 100..300", View(60, -60, 100, 300, 1), 10, 0, 20, 40, false, 0},
  };
  for (const BoxCase& c : boxes) {
    SCOPED_TRACE(c.name);
    // Preset to -1, so a shown box whose shift was never written fails the comparison.
    std::int64_t shift = -1;
    const bool shown = kg::CoastBoxInView(c.view, std::int32_t(c.top * M), std::int32_t(c.bottom * M),
                                          std::int32_t(c.left * M), std::int32_t(c.right * M), shift);
    EXPECT_EQ(shown, c.shown);
    if (shown) {
      EXPECT_EQ(shift, std::int64_t(c.shiftDeg * M));
    }
  }
  struct PointCase {
    const char* name;
    TLatLonLimits view;
    double boxLeft, lat, lon;
    bool inside;
    double drawn;
  };
  // Each row gives the box's drawn left edge, which decides whether the point moves by 360°. In
  // the 0..360 world, -100 is drawn at 260 for a box starting at 260 but stays at -100 for one
  // starting at 100. A point on the view's edge counts as inside, unlike a box that only touches
  // it. The last row shows -10 tried at 350, which is outside, then kept at -10, inside -10..340.
  const PointCase points[] = {
      {"edge inclusive", View(10, 0, 0, 20), 0, 10, 20, true, 20},
      {"outside", View(10, 0, 0, 20), 0, 11, 5, false, 5},
      {"west point of a shifted box", w360, 260, 5, -100, true, 260},
      {"0 of a shifted box", w360, 200, 5, 0, true, 360},
      {"west point, box not shifted past 180", w360, 100, 5, -100, false, -100},
      {"east point stays", w360, 260, 5, 100, true, 100},
      {"100..410: 30 drawn at 390", wide1, 380, 5, 30, true, 390},
      {"100..410: 55 outside at 415", wide1, 380, 5, 55, false, 415},
      {"-10..340: -5 drawn at -5", wide2, -8, 5, -5, true, -5},
      {"-10..340: 345 drawn at -15? no, outside nearest", wide2, -8, 5, -15, false, -15},
      {"-10..340: -10 of a box past 180 is 350, outside, then -10", wide2, 300, 5, -10, true, -10},
  };
  for (const PointCase& c : points) {
    SCOPED_TRACE(c.name);
    const kg::ViewPoint p =
        kg::CoastPointInView(c.view, std::int64_t(c.boxLeft * M), std::int32_t(c.lat * M), std::int32_t(c.lon * M));
    EXPECT_EQ(p.inside, c.inside);
    EXPECT_EQ(p.lon, std::int64_t(c.drawn * M));
  }
}

// ---- draw_coast on a recording sink ---------------------------------------------------

struct Rec {
  double lat, lon;
  bool line;
  bool operator==(const Rec&) const = default;
};

class RecordingSink : public kg::CoastSink {
 public:
  // The walk passes microdegrees. Dividing by M lets the tables be written in degrees.
  void Point(double lat, double lon, bool line) override { recs.push_back({lat / M, lon / M, line}); }
  std::vector<Rec> recs;
  int Lines() const { return int(std::count_if(recs.begin(), recs.end(), [](const Rec& r) { return r.line; })); }
};

// Builds one segment from (lat, lon, pen) triples in degrees.
kxfix::B00Segment Seg(std::initializer_list<std::tuple<double, double, int>> pts) {
  kxfix::B00Segment s;
  for (auto [lat, lon, pen] : pts) s.points.push_back(kxfix::b00_point(lat, lon, pen));
  return s;
}

class DrawCoastTest : public CoastTest {
 protected:
  // Each call rewrites c.b00 in the test's directory, so every case walks only its own segments.
  std::vector<Rec> Walk(const std::vector<kxfix::B00Segment>& segs, const TLatLonLimits& view, int divisor = 1,
                        const kxfix::B00Options& opt = {}) {
    const std::string path = dir / "c.b00";
    kxfix::write_b00(path, segs, opt);
    RecordingSink sink;
    kg::DrawCoastWalk(path, divisor, view, sink);
    return sink.recs;
  }
};

TEST_F(DrawCoastTest, CasesTable) {
  const TLatLonLimits v = View(10, 0, 0, 20);
  struct Case {
    const char* name;
    std::vector<kxfix::B00Segment> segs;
    TLatLonLimits view;
    int divisor;
    std::vector<Rec> want;
  };
  // Outside points are kept only next to inside ones. In "enter and leave", -5 is dropped, -2 is
  // the move into the view and 25 the line out of it. Then 30 is a move because 15, inside, comes
  // next. The same holds across segments: 30 opens the second segment as a move before 3.
  std::vector<Case> cases = {
      {"a segment touching the top edge is skipped",
       {Seg({{10, 5, 0}, {12, 6, 1}})}, v, 1, {}},
      {"edge points are inside",
       {Seg({{10, 0, 0}, {0, 20, 1}})}, v, 1, {{10, 0, false}, {0, 20, true}}},
      {"enter and leave",
       {Seg({{5, -5, 0}, {5, -2, 1}, {5, 5, 1}, {5, 25, 1}, {5, 30, 1}, {5, 15, 1}})}, v, 1,
       {{5, -2, false}, {5, 5, true}, {5, 25, true}, {5, 30, false}, {5, 15, true}}},
      {"divisor filters before the walk",
       {Seg({{5, 1, 0}, {5, 2, 3}, {5, 3, 2}, {5, 4, 30030}})}, v, 2,
       {{5, 1, false}, {5, 3, true}, {5, 4, true}}},
      {"western segment in a 0..360 view",
       {Seg({{5, -100, 0}, {6, -99, 1}})}, View(10, 0, 250, 270, 1), 1, {{5, 260, false}, {6, 261, true}}},
      {"state carries across segments",
       {Seg({{5, 1, 0}, {5, 2, 1}}), Seg({{5, 30, 0}, {5, 3, 1}})}, v, 1,
       {{5, 1, false}, {5, 2, true}, {5, 30, false}, {5, 3, true}}},
      {"no points, line type 0, mid-index",
       {Seg({{5, 1, 0}, {5, 2, 1}}), [] { kxfix::B00Segment s; s.linetype = 0; return s; }(), Seg({{5, 3, 1}})}, v, 1,
       {{5, 1, false}, {5, 2, true}, {5, 3, true}}},
      {"wrap at 180 in -180..180 moves",
       {Seg({{5, 178, 0}, {5, 179.5, 1}, {5, -179.5, 1}, {5, -178, 1}})}, View(10, 0, -180, 180), 1,
       {{5, 178, false}, {5, 179.5, true}, {5, -179.5, false}, {5, -178, true}}},
      {"wrap at 0 in 0..360 moves",
       {Seg({{5, -2, 0}, {5, -1, 1}, {5, 1, 1}, {5, 2, 1}})}, View(10, 0, 0, 360, 1), 1,
       {{5, 358, false}, {5, 359, true}, {5, 1, false}, {5, 2, true}}},
      {"20..40 E drawn at 380..400 in 100..410",
       {Seg({{5, 20, 0}, {5, 30, 1}, {5, 40, 1}})}, View(60, -60, 100, 410, 1), 1,
       {{5, 380, false}, {5, 390, true}, {5, 400, true}}},
      {"-8..-2 drawn and -15..-12 not in -10..340",
       {Seg({{5, -15, 0}, {5, -12, 1}}), Seg({{5, -8, 0}, {5, -2, 1}})}, View(60, -60, -10, 340, 1), 1,
       {{5, -8, false}, {5, -2, true}}},
  };
  // A pen of 0 gives a move. In "no points" the third segment opens with pen 1 and so continues
  // the line from 2, past the empty segment. With divisor 2 the point at 2°, pen 3, is dropped
  // before the walk. A jump across 180° in the -180..180 view, or across 0° in the 0..360 view,
  // restarts with a move.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = Walk(c.segs, c.view, c.divisor);
    ASSERT_EQ(got.size(), c.want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      // The records come back as doubles divided by M, so they are compared field by field within
      // 1e-9°.
      EXPECT_NEAR(got[i].lat, c.want[i].lat, 1e-9) << i;
      EXPECT_NEAR(got[i].lon, c.want[i].lon, 1e-9) << i;
      EXPECT_EQ(got[i].line, c.want[i].line) << i;
    }
  }
  // None of these well-formed files may raise a box or a beep.
  EXPECT_TRUE(ui.records.empty());
}

TEST_F(DrawCoastTest, LongSegmentDrawnWhole) {
  kxfix::B00Segment s;
  // Every point lies inside the view, so all 70 000 must come back, the last at 69 999 × 0.0002 =
  // 13.9998°.
  for (int i = 0; i < 70000; ++i) s.points.push_back(kxfix::b00_point(5, i * 0.0002, i == 0 ? 0 : 1));
  const auto got = Walk({s}, View(10, 0, 0, 20));
  ASSERT_EQ(got.size(), 70000u);
  EXPECT_NEAR(got.back().lon, 69999 * 0.0002, 1e-6);
}

TEST_F(DrawCoastTest, ResolutionKeepsExactlyThePenCodesItDivides) {
  // Pen codes over the whole 16-bit range, negative ones included (as a
  // file of the other byte order reads). Not -1: the walk takes a state of
  // -1 for "outside" and starts the next line afresh.
  const int pens[] = {-32768, -30030, -22, -7, -3, 1, 2, 7, 11, 13, 22, 30030, 32767};
  // The first point, pen 0, sits at 0.5°. The pens follow at 1°, 2° and so on, so each kept
  // longitude names its pen.
  kxfix::B00Segment s;
  s.points.push_back(kxfix::b00_point(5, 0.5, 0));
  for (std::size_t i = 0; i < std::size(pens); ++i) s.points.push_back(kxfix::b00_point(5, 1.0 + double(i), pens[i]));
  // A point is kept when its pen divides evenly by the divisor, negative pens included. Divisor 7
  // keeps -30030, -7, 7, 30030 and 32767 (7 × 4681); divisor 30030 keeps only -30030 and 30030.
  for (int divisor : {1, 2, 7, 11, 13, 30030}) {
    SCOPED_TRACE(divisor);
    std::vector<double> want{0.5};
    for (std::size_t i = 0; i < std::size(pens); ++i)
      if (pens[i] % divisor == 0) want.push_back(1.0 + double(i));
    std::vector<double> got;
    for (const Rec& r : Walk({s}, View(10, 0, 0, 20), divisor)) got.push_back(r.lon);
    if (want.size() == 1) want.clear();  // a lone start draws nothing
    EXPECT_EQ(got, want);
  }
}

// Each damaged index must give exactly one box that starts with "draw_coast " and contains the
// case's phrase, plus exactly one beep.
TEST_F(DrawCoastTest, DamagedFilesGiveOneBoxAndOneBeep) {
  const TLatLonLimits v = View(10, 0, 0, 20);
  auto seg = [] { return Seg({{5, 1, 0}, {5, 2, 1}}); };
  struct Case {
    const char* name;
    std::vector<kxfix::B00Segment> segs;
    kxfix::B00Options opt;
    const char* text;
  };
  // The options shape the index end: either no end entry at all after the segments, or an end
  // entry with end_numpts set to 7.
  kxfix::B00Options noEnd;
  noEnd.end_entry = false;
  kxfix::B00Options endOnlyType;
  endOnlyType.end_numpts = 7;
  auto with = [&](auto f) {
    auto s = seg();
    f(s);
    return s;
  };
  const Case cases[] = {
      {"no end entry", {seg()}, noEnd, "lies past the end of the file"},
      {"numpts -1", {with([](auto& s) { s.numpts = -1; })}, {}, "outside the file"},
      {"locblock 0", {with([](auto& s) { s.locblock = 0; })}, {}, "outside the file"},
      {"points past the end", {with([](auto& s) { s.numpts = 500; })}, {}, "outside the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Records are cleared and one box is scripted in each round, so the box and beep counts cover
    // this walk only.
    ui.records.clear();
    ui.ExpectBox();
    Walk(c.segs, v, 1, c.opt);
    ASSERT_EQ(ui.BoxTexts().size(), 1u);
    // rfind from position 0 returns 0 only when the text begins with the prefix.
    EXPECT_EQ(ui.BoxTexts()[0].rfind("draw_coast ", 0), 0u);
    EXPECT_NE(ui.BoxTexts()[0].find(c.text), std::string::npos) << ui.BoxTexts()[0];
    EXPECT_EQ(ui.Beeps(), 1);
  }
  // An end entry with only its line type set still ends the index.
  ui.records.clear();
  // Both points are drawn and no UI call is made, so that end entry still ends the index.
  EXPECT_EQ(Walk({seg()}, v, 1, endOnlyType).size(), 2u);
  EXPECT_TRUE(ui.records.empty());
}

TEST_F(DrawCoastTest, MissingFileAndEmptyName) {
  RecordingSink sink;
  // An empty name returns without a box or a beep, since none is scripted.
  kg::DrawCoastWalk("", 1, View(10, 0, 0, 20), sink);
  EXPECT_TRUE(ui.records.empty());
  ui.ExpectBox();
  kg::DrawCoastWalk(dir / "none.b00", 1, View(10, 0, 0, 20), sink);
  ASSERT_EQ(ui.BoxTexts().size(), 1u);
  // A file that cannot be opened gives exactly this text, one beep and no points.
  EXPECT_EQ(ui.BoxTexts()[0], "draw_coast cannot open coastline file " + dir / "none.b00");
  EXPECT_EQ(ui.Beeps(), 1);
  EXPECT_TRUE(sink.recs.empty());
}

TEST_F(DrawCoastTest, BigEndianFileNeitherCrashesNorLoops) {
  kxfix::B00Options big;
  // Writes the file in the byte order opposite to the host's, so every count and offset reads
  // swapped.
  big.order = kx::host_order() == kx::ByteOrder::little ? kx::ByteOrder::big : kx::ByteOrder::little;
  std::vector<kxfix::B00Segment> segs;
  for (int k = 0; k < 20; ++k) segs.push_back(Seg({{5, 1, 0}, {5, 2, 300 + k}, {-80, 170, 1}}));
  ui.on_unexpected = nullptr;  // a box or none, as the swapped index falls
  Walk(segs, View(90, -90, -180, 180), 1, big);
  EXPECT_LE(ui.BoxTexts().size(), 1u);
  // Whatever the swapped index yields, there is at most one box, and one beep for each box.
  EXPECT_EQ(ui.Beeps(), int(ui.BoxTexts().size()));
  // Swapped counts and units point far past the end: refused, never read.
  segs.resize(1);
  big.end_entry = false;
  Walk(segs, View(90, -90, -180, 180), 1, big);
  EXPECT_EQ(ui.Beeps(), int(ui.BoxTexts().size()));
}

// ---- Cross-check with GMT's own selection --------------------------------------------------

TEST_F(DrawCoastTest, GmtSelectAgrees) {
  // The test is skipped where the gmt program is missing.
  if (!kxfix::have_program("gmt")) GTEST_SKIP() << "gmt is not installed";
  // Points around 180°, each at least 1e-4° off the view's edges.
  std::vector<kxfix::B00Segment> segs;
  unsigned seed = 777;
  // A fixed-seed generator gives the same points on every run; each draw is a multiple of 1e-5 in
  // [0, 1).
  auto rnd = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % 100000 / 100000.0;
  };
  auto off_edge = [](double v, double a, double b) { return std::fabs(v - a) >= 1e-4 && std::fabs(v - b) >= 1e-4; };
  // Ten segments of 40 points, with lat in -14..14 and lon in 165..195, so points fall both inside
  // and outside the view -10..10, 170..190.
  for (int s = 0; s < 10; ++s) {
    kxfix::B00Segment seg;
    for (int k = 0; k < 40; ++k) {
      double lat, lon;
      // Points within 1e-4° of an edge are drawn again, so no point lies where the two selections
      // might treat the edge differently.
      do {
        lat = -14 + 28 * rnd();
        lon = 165 + 30 * rnd();
      } while (!off_edge(lat, -10, 10) || !off_edge(lon, 170, 190));
      // Longitudes past 180 are stored in the -180..180 form, so the walk has to move them into
      // the 0..360 view.
      if (lon > 180) lon -= 360;
      // Rounded to 1e-4° so that the keys below, also in units of 1e-4°, match exactly on both
      // sides.
      seg.points.push_back(kxfix::b00_point(std::round(lat * 1e4) / 1e4, std::round(lon * 1e4) / 1e4, k == 0 ? 0 : 1));
    }
    segs.push_back(seg);
  }
  const std::string path = dir / "g.b00";
  kxfix::write_b00(path, segs);
  RecordingSink sink;
  // 170..190 in the 0..360 form, straddling 180°.
  kg::DrawCoastWalk(path, 1, View(10, -10, 170, 190, 1), sink);
  ASSERT_TRUE(ui.records.empty());

  std::ostringstream pts;
  pts.setf(std::ios::fixed);
  pts.precision(6);
  // GMT reads longitude first. Six decimals carry each microdegree value unchanged.
  for (const auto& s : segs)
    for (const auto& p : s.points) pts << p.lon / 1e6 << ' ' << p.lat / 1e6 << '\n';
  kxfix::write_file(dir / "pts.txt", pts.str());
  // gmt select prints the points inside 170..190, -10..10 as "lon lat" lines; -fg marks the input
  // as geographic.
  const std::string out = kxfix::shell_output("gmt select " + dir / "pts.txt" + " -R170/190/-10/10 -fg");
  // Both sides are reduced to a key in units of 1e-4° with longitude in the -180..180 form, so
  // 185° drawn and -175° from GMT compare equal.
  auto key = [](double lat, double lon) {
    if (lon > 180) lon -= 360;
    return std::make_pair(std::lround(lat * 1e4), std::lround(lon * 1e4));
  };
  std::set<std::pair<long, long>> gmt;
  std::istringstream in(out);
  double lon, lat;
  while (in >> lon >> lat) gmt.insert(key(lat, lon));
  ASSERT_FALSE(gmt.empty());
  std::set<std::pair<long, long>> drawn;
  for (const Rec& r : sink.recs) drawn.insert(key(r.lat, r.lon));
  // Every point that GMT selects must have been drawn.
  for (const auto& g : gmt) EXPECT_TRUE(drawn.count(g)) << g.first << " " << g.second;
  // Every other drawn vertex is an outside neighbour, in file order, of a selected point.
  std::vector<std::pair<long, long>> order;
  for (const auto& s : segs)
    for (const auto& p : s.points) order.push_back(key(p.lat / 1e6, p.lon / 1e6));
  std::set<std::pair<long, long>> neighbours;
  // Neighbours are taken across segment boundaries too, since the walk's state carries from one
  // segment to the next.
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (!gmt.count(order[i])) continue;
    if (i > 0) neighbours.insert(order[i - 1]);
    if (i + 1 < order.size()) neighbours.insert(order[i + 1]);
  }
  for (const auto& d : drawn) {
    if (gmt.count(d)) continue;
    EXPECT_TRUE(neighbours.count(d)) << d.first << " " << d.second;
  }
}

}  // namespace
