// Strandel's small decisions (save name, replace question, status line,
// format choice) and its Plot and redraw sequences over recording hooks and
// the base window's view machine.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "coasttool/core/coastsave.hpp"
#include "coasttool/core/strandel.hpp"
#include "common/core/kdmap_view.hpp"
#include "common/core/smallwindows.hpp"
#include "common/core/ui.hpp"
#include "fixtures.hpp"

namespace {

// An extension is added only when the typed path has no dot anywhere, so the rows with dots keep
// their text for both formats.
TEST(StrandelNames, ChosenSaveName) {
  struct Row {
    const char* chosen;
    const char* a00;
    const char* gen;
  } rows[] = {
      {"coast", "coast.a00", "coast.gen"},
      {"/d/coast", "/d/coast.a00", "/d/coast.gen"},
      {"/d.x/coast", "/d.x/coast", "/d.x/coast"},  // a dot anywhere in the path: kept as typed
      {"coast.", "coast.", "coast."},
      {"c.txt", "c.txt", "c.txt"},
  };
  // Each typed name is checked against both formats.
  for (const Row& r : rows) {
    EXPECT_EQ(kg::ChosenSaveName(r.chosen, kg::kFormatVct00), r.a00) << r.chosen;
    EXPECT_EQ(kg::ChosenSaveName(r.chosen, kg::kFormatUngenerate), r.gen) << r.chosen;
  }
  // Each filter string names the same extension that ChosenSaveName adds for that format.
  EXPECT_EQ(kg::SaveFilterOf(kg::kFormatVct00), "VCT00 ASCII Format (*.a00)");
  EXPECT_EQ(kg::SaveFilterOf(kg::kFormatUngenerate), "ArcInfo Ungenerate File (*.gen)");
}

// The question is about the file that will be written, not the typed name.
TEST(StrandelNames, ReplaceQuestionAsksAboutTheFinalName) {
  kxfix::TempDir t("strandel-names");
  struct Row {
    const char* existing;
    bool due;
  } rows[] = {{"coast.a00", true}, {"coast", false}, {nullptr, false}};
  // A fresh directory per row. The question is due only when coast.a00 exists; an existing file
  // named just "coast" does not count.
  for (const Row& r : rows) {
    kxfix::TempDir d("strandel-q");
    if (r.existing) kxfix::write_file(d / r.existing, "x");
    const std::string final_name = kg::ChosenSaveName(d / "coast", kg::kFormatVct00);
    EXPECT_EQ(kg::ReplaceQuestionDue(final_name), r.due) << (r.existing ? r.existing : "none");
  }
  // The name is inserted as given, followed by a line break and the question.
  EXPECT_EQ(kg::ReplaceQuestionText("/w/coast.a00"), "/w/coast.a00 already exists.\nDo you want to replace it?");
}

TEST(StrandelStatus, TitleAndResolution) {
  // Kinds 0 to 4; kinds 0 and 4 give the same "No Coastline" title.
  const char* titles[] = {"No Coastline", "Zenfals World Coastline", "World Vector Shoreline", "XHO U.S. Coastline",
                          "No Coastline"};
  struct Div {
    int d;
    const char* suffix;
  } divs[] = {{1, "  Full Resolution"}, {5, "  Medium Resolution"}, {13, "  Crude Resolution"}, {4, ""}};
  for (int kind = 0; kind <= 4; ++kind)
    for (const Div& d : divs)
      EXPECT_EQ(kg::CoastStatusText(kind, d.d), std::string(titles[kind]) + d.suffix) << kind << " " << d.d;
  // Divisors 2, 3, 7 and 11 are checked for one kind each: High, Medium-High, Medium-Low and Low.
  EXPECT_EQ(kg::CoastStatusText(3, 2), "XHO U.S. Coastline  High Resolution");
  EXPECT_EQ(kg::CoastStatusText(2, 3), "World Vector Shoreline  Medium-High Resolution");
  EXPECT_EQ(kg::CoastStatusText(1, 7), "Zenfals World Coastline  Medium-Low Resolution");
  EXPECT_EQ(kg::CoastStatusText(1, 11), "Zenfals World Coastline  Low Resolution");
}

// Index 0 gives format 14 and index 1 gives 15. Any other index returns false and leaves the
// passed value at 77.
TEST(StrandelFormat, ModelOk) {
  struct Row {
    int index;
    bool ok;
    std::uint8_t format;
  } rows[] = {{-1, false, 77}, {0, true, 14}, {1, true, 15}, {2, false, 77}};
  for (const Row& r : rows) {
    std::uint8_t f = 77;
    EXPECT_EQ((kg::ChooseFormatModel{r.index}.Ok(f)), r.ok) << r.index;
    EXPECT_EQ(f, r.format) << r.index;
  }
  // The default index is -1, which by the table above does not pass Ok.
  EXPECT_EQ(kg::ChooseFormatModel{}.ItemIndex, -1);
}

// ---- Plot and redraw over recording hooks --------------------------------------

const std::string kXho = "/c/xhoconus.b00";

// Records each hook call in order as text. RedrawMap runs the real RedrawSequence, so Plot and a
// resize drive the same draw hooks the tests inspect.
class Recorder : public kg::StrandelHooks, public kg::KdMapHost {
 public:
  // views is declared after st and so is built after it; geo is set up for the starting view once
  // all members exist.
  Recorder() : views(st, *this) { geo.Setup(st.ViewBox, 0, 800, 600, 44); }

  // StrandelHooks
  int ShowWarning() override {
    // Returns the answer the row chose for the warning.
    calls.push_back("warning");
    return warning;
  }
  // Zoom goes through the real view machine, which may call back into these hooks.
  void ZoomDialog() override { views.ZoomDialog(); }
  void EnableMapCommands() override {
    calls.push_back("enable");
    enabled = true;
  }
  int WindowWidth() const override { return 900; }
  int WindowHeight() const override { return 700; }
  int ShowCoastDialog() override {
    calls.push_back("coastdialog");
    // The coastline state must be filled from the current view and from the window size given by
    // WindowWidth and WindowHeight before the dialog shows.
    EXPECT_EQ(cs.CoastViewBox.Top, st.ViewBox.Top);
    EXPECT_EQ(cs.CoastViewWidth, 900);
    EXPECT_EQ(cs.CoastViewHeight, 700);
    // With no dialog function set, the dialog counts as cancelled.
    return coast ? coast(cs) : kg::mrCancel;
  }
  void ShowHint(const std::string& text) override { hints.push_back(text); }
  bool DrawSetup() override {
    calls.push_back("setup");
    // Records the scripted UI's busy depth during drawing; tests expect 1, so drawing runs inside
    // one busy scope.
    busy_in_draw = ui.busy_depth;
    return true;
  }
  // The file and divisor show which coastline was actually drawn.
  void DrawCoast() override { calls.push_back("coast:" + st.MapCoastFile + ":" + std::to_string(st.MapCoastDivisor)); }
  void DrawMargins() override { calls.push_back("margins"); }
  void DrawLocate() override { calls.push_back("locate"); }
  void Repaint() override { calls.push_back("repaint"); }

  // KdMapHost
  bool RedrawMap() override { return kg::RedrawSequence(*this, st, cs, MapCoastKind); }
  void ShowViewMarks(const kg::ViewMarks&) override {}
  void SetUndoEnabled(bool) override {}
  void ShowPosition(const std::string&) override {}
  void SetMapCursor(kg::MapCursor) override {}
  // The resize timer is only a flag; Resize below runs its ticks by hand.
  bool ResizeTimerActive() const override { return timer; }
  void StartResizeTimer() override { timer = true; }
  void StopResizeTimer() override { timer = false; }
  bool IsMinimised() const override { return false; }
  bool AskLatLonBox() override {
    calls.push_back("latlon");
    // A refused box leaves the global limits unchanged.
    if (!latlon_ok) return false;
    // Accepting copies the row's box into the global limits, from which Plot takes the new view.
    kg::LatLonBoxLimits = latlon;
    return true;
  }
  void InvertBand(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
  void InvertLocateMarker(std::int32_t, std::int32_t) override {}
  const kg::MapGeometry& Geometry() const override { return geo; }

  // Plot runs the shared sequence with this recorder as its hooks.
  void Plot() { kg::PlotSequence(*this, st); }
  void Resize() {
    // A resize starts the timer; the two ticks that follow stand for its expiry and the quiet
    // redraw.
    views.FormResize();
    views.TimerTick();  // the resize's own tick
    views.TimerTick();  // quiet: the redraw
  }

  kg::ScriptedUi ui;
  // Makes `ui` the active UI for the recorder's lifetime; it is declared after `ui`, so it is
  // destroyed before it.
  kg::ScopedUi scope{ui};
  kg::MapState st;
  kg::CoastState cs;
  kg::KdMapViews views;
  kg::MapGeometry geo;
  // Filled through RedrawSequence; the tests read 3 after the proposal is drawn.
  std::uint8_t MapCoastKind = 0;
  int warning = kg::mrOk;
  bool latlon_ok = true;
  // The Chesapeake box in degrees; after a Plot the view holds them times one million, for example
  // 39.5 as 39500000.
  kg::TLatLonBoxLimits latlon{39.5, 36.5, -77.5, -75.5, 0};
  // The coastline dialog: its showing proposes a choice (as the shared
  // dialog does for every view) and the user answers.
  std::function<int(kg::CoastState&)> coast = [](kg::CoastState& c) {
    // Kind 3 at divisor 2, which the status line names "XHO U.S. Coastline  High Resolution".
    c.CoastKind = 3;
    c.CoastFile = kXho;
    c.CoastDivisor = 2;
    return int(kg::mrOk);
  };
  std::vector<std::string> calls, hints;
  bool enabled = false;
  bool timer = false;
  // Stays -1 unless DrawSetup runs.
  int busy_in_draw = -1;
};

class PlotSequence : public ::testing::Test {
 protected:
  // The warning flags are globals; resetting them before and after keeps one test's answers out of
  // the next.
  void SetUp() override { kg::ResetSmallWindowVariables(); }
  void TearDown() override { kg::ResetSmallWindowVariables(); }
};

TEST_F(PlotSequence, AnswersDecideHowFarPlotGoes) {
  using V = std::vector<std::string>;
  // The coastline DrawCoast records when the proposed choice is drawn.
  const std::string drawn = "coast:" + kXho + ":2";
  struct Row {
    const char* name;
    int warning;
    bool latlon;
    int coast;
    V calls;
    V hints;
    // The expected MapDrawn value afterwards; 0 means nothing was drawn.
    std::uint8_t drawn;
  } rows[] = {
      {"warning declined", kg::mrCancel, true, kg::mrOk, {"warning"}, {}, 0},
      {"warning closed", kg::mrAbort, true, kg::mrOk, {"warning"}, {}, 0},
      {"latitude/longitude box cancelled", kg::mrOk, false, kg::mrOk, {"warning", "latlon"}, {kg::kHintDialog, ""}, 0},
      {"coastline dialog cancelled",
       kg::mrOk,
       true,
       kg::mrCancel,
       {"warning", "latlon", "coastdialog"},
       {kg::kHintDialog, "", "Choose Coastline and Resolution", " "},
       0},
      {"all accepted",
       kg::mrOk,
       true,
       kg::mrOk,
       {"warning", "latlon", "coastdialog", "setup", drawn, "margins", "repaint", "enable"},
       {kg::kHintDialog, "", "Choose Coastline and Resolution", " ", "XHO U.S. Coastline  High Resolution"},
       4},
  };
  // Globals are reset and a new recorder is built for each row.
  for (const Row& r : rows) {
    kg::ResetSmallWindowVariables();
    Recorder rec;
    rec.warning = r.warning;
    rec.latlon_ok = r.latlon;
    const int answer = r.coast;
    // The wrapper still lets the dialog write its proposal into the coastline state, then returns
    // the row's answer, so a cancel with a proposal in place is covered.
    auto propose = rec.coast;
    rec.coast = [propose, answer](kg::CoastState& c) {
      propose(c);
      return answer;
    };
    rec.Plot();
    EXPECT_EQ(rec.calls, r.calls) << r.name;
    EXPECT_EQ(rec.hints, r.hints) << r.name;
    EXPECT_EQ(rec.st.MapDrawn, r.drawn) << r.name;
    EXPECT_EQ(rec.enabled, r.drawn != 0) << r.name;
    // Every row that showed the warning leaves the mode at 0.
    EXPECT_EQ(kg::WarningMode, 0) << r.name;
    if (r.drawn) {
      EXPECT_EQ(rec.st.ViewBox.Top, 39500000);
      EXPECT_EQ(rec.st.ViewBox.Left, -77500000);
      EXPECT_EQ(rec.st.MapCoastFile, kXho);
      EXPECT_EQ(rec.MapCoastKind, 3);
      // Drawing happened inside exactly one busy scope.
      EXPECT_EQ(rec.busy_in_draw, 1);
    } else {
      // The previous view is still the starting world view.
      EXPECT_EQ(rec.st.ViewBox.Kind, kg::kViewWorld180) << r.name;  // the previous view stays
      EXPECT_TRUE(rec.st.MapCoastFile.empty()) << r.name;
    }
    // The busy depth is back to 0 on every path, cancelled or not.
    EXPECT_EQ(rec.ui.busy_depth, 0) << r.name;
  }
}

TEST_F(PlotSequence, WarningOnlyWhileNotAccepted) {
  Recorder rec;
  // An accepted warning skips the warning question, so Plot starts with the box.
  kg::NavWarningAccepted = true;
  kg::WarningMode = 1;
  rec.Plot();
  ASSERT_FALSE(rec.calls.empty());
  EXPECT_EQ(rec.calls.front(), "latlon");
  EXPECT_EQ(kg::WarningMode, 1);  // untouched when no warning is shown
}

// After a first map, a later Plot cancelled anywhere still enables the map
// commands, and the map drawn stays.
TEST_F(PlotSequence, LaterCancelledPlotKeepsTheMapAndEnables) {
  Recorder rec;
  rec.Plot();
  ASSERT_EQ(rec.st.MapDrawn, 4);
  // The second Plot is refused at the box, after a map exists.
  rec.enabled = false;
  rec.calls.clear();
  rec.latlon_ok = false;
  rec.Plot();
  // The warning shows again because the first Plot never set it accepted; enable follows even
  // though nothing new was drawn.
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"warning", "latlon", "enable"}));
  EXPECT_TRUE(rec.enabled);
  EXPECT_EQ(rec.st.ViewBox.Top, 39500000);
}

TEST_F(PlotSequence, LocateMarkerIsRedrawn) {
  Recorder rec;
  // An active locate marker adds "locate" between margins and repaint.
  rec.st.LocateActive = true;
  rec.Plot();
  const std::vector<std::string> want = {"warning", "latlon", "coastdialog", "setup", "coast:" + kXho + ":2",
                                         "margins", "locate", "repaint", "enable"};
  EXPECT_EQ(rec.calls, want);
}

TEST_F(PlotSequence, ResizeRedrawsWithoutTheDialog) {
  Recorder rec;
  rec.Plot();
  rec.calls.clear();
  rec.hints.clear();
  rec.Resize();
  // A resize redraws the coastline last drawn without asking the warning, the box or the coastline
  // dialog.
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"setup", "coast:" + kXho + ":2", "margins", "repaint"}));
  // The redraw clears the status with a blank and then writes the coastline title again.
  EXPECT_EQ(rec.hints, (std::vector<std::string>{" ", "XHO U.S. Coastline  High Resolution"}));
  // The quiet tick clears the pending resize.
  EXPECT_FALSE(rec.st.ResizePending);
}

// The dialog's showing proposes another coastline for the new view; the
// user cancels. The resize that follows draws the coastline last drawn.
TEST_F(PlotSequence, CancelledProposalIsNotTakenByTheResize) {
  Recorder rec;
  rec.Plot();
  // This dialog proposes another coastline and then cancels; the proposal must not reach the map
  // state.
  rec.coast = [](kg::CoastState& c) {
    c.CoastKind = 1;
    c.CoastFile = "/c/zenfal.b00";
    c.CoastDivisor = 13;
    return int(kg::mrCancel);
  };
  // Switching to the world view shows the dialog, which cancels, so the switch returns false.
  EXPECT_FALSE(rec.views.World180180());
  rec.calls.clear();
  rec.hints.clear();
  rec.Resize();
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"setup", "coast:" + kXho + ":2", "margins", "repaint"}));
  EXPECT_EQ(rec.hints.back(), "XHO U.S. Coastline  High Resolution");
  // The kind stays 3 from the first Plot.
  EXPECT_EQ(rec.MapCoastKind, 3);
  EXPECT_EQ(rec.st.ViewBox.Top, 39500000);
}

}  // namespace
