/*
 * Tests the help, message-dialog, warning and latitude/longitude box logic, which keeps its state
 * in global variables. Each test resets those variables before and after it runs, so nothing
 * carries over between tests. Dialogs go to a scripted UI that records boxes and beeps. Most
 * checks compare both a function's return value and the globals it writes. The lat/lon tests
 * follow one box from showing, where the limits are formatted into four texts and Right is
 * wrapped, to OK, where the texts are converted, checked and stored back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/core/smallwindows.hpp"
#include "common/core/ui.hpp"

namespace {

using kg::ScriptedUi;

// Every test starts from the variables' initial values, with scripted
// services that record the boxes and beeps.
class SmallWindows : public ::testing::Test {
 protected:
  // ui and its scope are members, so they are built before SetUp and torn down after TearDown; the
  // scope goes first, being declared later.
  void SetUp() override {
    kg::ResetSmallWindowVariables();
    // The title becomes the caption of the boxes the lat/lon tests check.
    kg::SetAppTitle("KORVAN");
  }
  void TearDown() override { kg::ResetSmallWindowVariables(); }
  ScriptedUi ui;
  kg::ScopedUi scope{ui};
};

// ---------------------------------------------------------------------------
// Help

TEST_F(SmallWindows, HelpVariablesStartAtTheirInitialValues) {
  // Before InitHelpPages, the help paths are bare page names with no directory. Both modes start
  // as "CLX", and the lat/lon defaults span the whole world with Is0360 off.
  EXPECT_EQ(kg::HelpTipDir, "");
  EXPECT_EQ(kg::HelpTipTopic, "contents.htm");
  EXPECT_EQ(kg::HelpTipFile, "contents.htm");
  EXPECT_EQ(kg::HelpTipMode, "CLX");
  EXPECT_EQ(kg::HelpDir, "");
  EXPECT_EQ(kg::HelpContentsName, "contents.htm");
  EXPECT_EQ(kg::HelpContentsPath, "contents.htm");
  EXPECT_EQ(kg::HelpIndexPath, "index.htm");
  EXPECT_EQ(kg::HelpFile, "contents.htm");
  EXPECT_EQ(kg::HelpMode, "CLX");
  EXPECT_EQ(kg::MyMsgMode, 0);
  EXPECT_EQ(kg::WarningMode, 0);
  EXPECT_FALSE(kg::NavWarningAccepted);
  EXPECT_FALSE(kg::DatumNoteAccepted);
  EXPECT_EQ(kg::LatLonBoxFormat, 2);
  EXPECT_EQ(kg::LatLonBoxDefaults.Top, 90);
  EXPECT_EQ(kg::LatLonBoxDefaults.Bottom, -90);
  EXPECT_EQ(kg::LatLonBoxDefaults.Left, -180);
  EXPECT_EQ(kg::LatLonBoxDefaults.Right, 180);
  EXPECT_EQ(kg::LatLonBoxDefaults.Is0360, 0);
}

TEST_F(SmallWindows, InitHelpPagesFillsBothWindows) {
  // Both modes are set to something else first, to show that InitHelpPages puts both back to
  // "CLX".
  kg::HelpMode = "VCL";
  kg::HelpTipMode = "MODELESS";
  // Each path is the directory string joined directly to the page name. The tip window gets the
  // same directory and contents page as the browser.
  kg::InitHelpPages("/opt/kv/help/", "cont_gt.htm", "index_gt.htm");
  EXPECT_EQ(kg::HelpDir, "/opt/kv/help/");
  EXPECT_EQ(kg::HelpContentsName, "cont_gt.htm");
  EXPECT_EQ(kg::HelpContentsPath, "/opt/kv/help/cont_gt.htm");
  EXPECT_EQ(kg::HelpFile, "/opt/kv/help/cont_gt.htm");
  EXPECT_EQ(kg::HelpIndexPath, "/opt/kv/help/index_gt.htm");
  EXPECT_EQ(kg::HelpMode, "CLX");
  EXPECT_EQ(kg::HelpTipDir, "/opt/kv/help/");
  EXPECT_EQ(kg::HelpTipTopic, "cont_gt.htm");
  EXPECT_EQ(kg::HelpTipFile, "/opt/kv/help/cont_gt.htm");
  EXPECT_EQ(kg::HelpTipMode, "CLX");

  // The directory is taken as given: nothing adds a separator.
  kg::InitHelpPages("/opt/kv/help", "cont_sd.htm", "index_sd.htm");
  EXPECT_EQ(kg::HelpContentsPath, "/opt/kv/helpcont_sd.htm");
}

TEST_F(SmallWindows, HelpTipTopicGivesThePagePath) {
  // SetHelpTipTopic builds HelpTipDir + topic + ".htm", stores it and returns it; for example,
  // "h_llbox" gives "/h/h_llbox.htm".
  kg::HelpTipDir = "/h/";
  struct Case {
    std::string topic, wantTopic, wantFile;
  } cases[] = {
      {"h_llbox", "h_llbox", "/h/h_llbox.htm"},
      {"", "index", "/h/index.htm"},  // an empty keyword shows the index page
      {"h_dlhdtm", "h_dlhdtm", "/h/h_dlhdtm.htm"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kg::SetHelpTipTopic(c.topic), c.wantFile) << c.topic;
    EXPECT_EQ(kg::HelpTipTopic, c.wantTopic);
    EXPECT_EQ(kg::HelpTipFile, c.wantFile);
  }
  // SetHelpContentsPage copies HelpContentsPath into HelpFile, replacing whatever page was there,
  // and returns it.
  kg::HelpContentsPath = "/h/cont_ce.htm";
  kg::HelpFile = "/h/other.htm";
  EXPECT_EQ(kg::SetHelpContentsPage(), "/h/cont_ce.htm");
  EXPECT_EQ(kg::HelpFile, "/h/cont_ce.htm");
}

TEST_F(SmallWindows, ShowDecisionsPerMode) {
  using kg::HelpShow;
  struct Case {
    const char* mode;
    HelpShow tip, help;
  } cases[] = {
      // "CLX" is modal for the tip but modeless for the browser, on purpose.
      {"CLX", HelpShow::Modal, HelpShow::Modeless},
      {"VCL", HelpShow::Modal, HelpShow::Modal},
      {"MODAL", HelpShow::Modal, HelpShow::Modal},
      {"MODELESS", HelpShow::Modeless, HelpShow::Modeless},
      {"", HelpShow::NotShown, HelpShow::NotShown},
      {"clx", HelpShow::NotShown, HelpShow::NotShown},
      {"NONE", HelpShow::NotShown, HelpShow::NotShown},
  };
  // Only the exact upper-case names are recognised; any other string, lower-case "clx" included,
  // gives NotShown for both windows.
  for (const auto& c : cases) {
    EXPECT_EQ(kg::HelpTipShowMode(c.mode), c.tip) << c.mode;
    EXPECT_EQ(kg::HelpShowMode(c.mode), c.help) << c.mode;
  }
}

TEST_F(SmallWindows, WindowPlacesFromTheScreen) {
  // 0.05 × 810 = 40.5 rounds to the even 40; 0.95 × 1000 − 442 = 508.
  auto tip = kg::HelpTipPlace(1000, 810, 442);
  EXPECT_EQ(tip.top, 40);
  EXPECT_EQ(tip.left, 508);
  // 0.05 × 830 = 41.5 gives 42; 0.95 × 810 − 442 = 327.5 gives 328.
  tip = kg::HelpTipPlace(810, 830, 442);
  EXPECT_EQ(tip.top, 42);
  EXPECT_EQ(tip.left, 328);
  // The help window's place depends only on the screen width and its own width. The debug window
  // is placed from the screen size and its fixed height and width.
  auto help = kg::HelpPlace(800, 454);
  EXPECT_EQ(help.top, 5);
  EXPECT_EQ(help.left, 336);
  auto br = kg::BottomRightPlace(800, 600, kg::kDebugHeight, kg::kDebugWidth);
  EXPECT_EQ(br.top, 50);
  EXPECT_EQ(br.left, 640);
}

// ---------------------------------------------------------------------------
// Message dialog

TEST_F(SmallWindows, MessageDialogButtonsPerMode) {
  using B = kg::MyMsgButton;
  // For each mode: the set of visible buttons, the Cancel button's left coordinate and the default
  // button.
  struct Case {
    int mode;
    std::vector<B> shown;
    int cancelLeft;
    B def;
  } cases[] = {
      {0, {B::OK, B::Cancel, B::Help}, 136, B::OK},
      {1, {B::Yes, B::No, B::Cancel, B::Help}, 184, B::Yes},
      {2, {B::OK, B::Cancel, B::Browse}, 136, B::OK},
      {3, {B::OK, B::Cancel, B::Skip}, 136, B::OK},
  };
  // Every button is checked, so a mode also fails if it shows one button too many.
  const B all[] = {B::OK, B::Yes, B::No, B::Cancel, B::Browse, B::Skip, B::Help};
  for (const auto& c : cases) {
    // Start from a layout unlike the mode's, so nothing is inherited.
    kg::MyMsgLayout prev = kg::MyMsgLayoutFor(c.mode == 1 ? 3 : 1, {});
    kg::MyMsgLayout l = kg::MyMsgLayoutFor(static_cast<std::uint8_t>(c.mode), prev);
    for (B b : all) {
      bool want = std::find(c.shown.begin(), c.shown.end(), b) != c.shown.end();
      EXPECT_EQ(l.Visible(b), want) << "mode " << c.mode << " button " << static_cast<int>(b);
    }
    // cancelLeft is 184 only in mode 1, the one mode that shows four buttons.
    EXPECT_EQ(l.cancelLeft, c.cancelLeft) << c.mode;
    EXPECT_EQ(l.defaultButton, c.def) << c.mode;
  }
}

// Any mode above 3 returns the previous layout unchanged: the buttons, the Cancel position and the
// default all carry over.
TEST_F(SmallWindows, MessageDialogModeAboveThreeKeepsThePreviousButtons) {
  using B = kg::MyMsgButton;
  kg::MyMsgLayout yesNo = kg::MyMsgLayoutFor(1, {});
  for (int mode : {4, 9, 255}) {
    kg::MyMsgLayout l = kg::MyMsgLayoutFor(static_cast<std::uint8_t>(mode), yesNo);
    EXPECT_TRUE(l.Visible(B::Yes)) << mode;
    EXPECT_TRUE(l.Visible(B::No));
    EXPECT_FALSE(l.Visible(B::OK));
    EXPECT_EQ(l.cancelLeft, 184);
    EXPECT_EQ(l.defaultButton, B::Yes);
  }
  // Chaining shows that the kept layout is whichever one is passed in: after mode 3, mode 7 keeps
  // Skip and Cancel at 136.
  kg::MyMsgLayout skip = kg::MyMsgLayoutFor(3, yesNo);
  kg::MyMsgLayout kept = kg::MyMsgLayoutFor(7, skip);
  EXPECT_TRUE(kept.Visible(B::Skip));
  EXPECT_EQ(kept.cancelLeft, 136);
}

TEST_F(SmallWindows, MessageDialogResults) {
  using B = kg::MyMsgButton;
  // Each button's result number is pinned here, so changing one changes what the dialog returns.
  EXPECT_EQ(kg::MyMsgResult(B::OK), 1);
  EXPECT_EQ(kg::MyMsgResult(B::Yes), 3);  // its own value, not the platform's Yes
  EXPECT_NE(kg::MyMsgResult(B::Yes), kg::mrYes);
  EXPECT_EQ(kg::MyMsgResult(B::No), kg::mrNo);
  EXPECT_EQ(kg::MyMsgResult(B::Cancel), 2);
  EXPECT_EQ(kg::MyMsgResult(B::Browse), 6682);
  EXPECT_EQ(kg::MyMsgResult(B::Skip), 8375);
}

// ---------------------------------------------------------------------------
// Warning dialog

TEST_F(SmallWindows, WarningTextsCaptionsAndKeywords) {
  // The texts are compared in full, so any change to the wording, line breaks included, fails
  // here.
  const std::string navigation =
      "THIS DATA IS NOT TO BE USED FOR NAVIGATION\n"
      "\n"
      "Although XHO data are of high quality and useful for planning\n"
      "and modeling purposes, as an historical data set these data do\n"
      "not necessarily reflect current conditions, nor do they depict\n"
      "data which is on a nautical chart.\n"
      "\n"
      "For navigation please refer to the XHO nautical chart series.";
  const std::string datum =
      "Note: The XHO Survey data on the CD are based on various specific Horizontal Datums. "
      "Converting your surveys to a common Horizontal Datum can resolve positional descrepencies. "
      "But be aware that there are limitations in Horizontal Daum Transformations. "
      "Press Help for specific Information about KORVAN Datum Transformation.";
  struct Case {
    int mode;
    // memo refers to one of the two strings above, which outlive the table.
    const std::string& memo;
    const char* accept;
    bool help;
    const char* keyword;
  } cases[] = {
      {0, navigation, "Accept", false, ""},
      {1, datum, "OK", true, "h_dlhdtm"},
      {0, navigation, "Accept", false, ""},  // mode 0 clears the keyword again
  };
  // One view serves all cases, so the third case checks that mode 0 overwrites the help visibility
  // and keyword mode 1 left behind.
  kg::WarningView v;
  for (const auto& c : cases) {
    // Both flags are set before each show, to see which of them the show clears.
    kg::NavWarningAccepted = true;
    kg::DatumNoteAccepted = true;
    kg::WarningMode = static_cast<std::uint8_t>(c.mode);
    ASSERT_TRUE(kg::WarningPrepareShow(v));
    EXPECT_EQ(v.memo, c.memo);
    EXPECT_EQ(kg::WarningText(static_cast<std::uint8_t>(c.mode)), c.memo);
    EXPECT_EQ(v.acceptCaption, c.accept);
    EXPECT_EQ(v.abortCaption, "Abort");
    EXPECT_EQ(v.helpVisible, c.help);
    EXPECT_EQ(v.keyword, c.keyword);
    // Showing clears the mode's own flag only.
    EXPECT_EQ(kg::NavWarningAccepted, c.mode != 0);
    EXPECT_EQ(kg::DatumNoteAccepted, c.mode != 1);
  }

  // A mode without a text leaves the view and the flags alone.
  kg::NavWarningAccepted = true;
  // Mode 2 has no text: WarningPrepareShow returns false and leaves the view, including the memo
  // from the last case, untouched.
  kg::WarningMode = 2;
  v.keyword = "kept";
  EXPECT_FALSE(kg::WarningPrepareShow(v));
  EXPECT_EQ(v.keyword, "kept");
  EXPECT_EQ(v.memo, navigation);
  EXPECT_TRUE(kg::NavWarningAccepted);
  EXPECT_EQ(std::string(kg::kWarningCaption), "KORVAN Warning");
}

// WarningAccept always returns mrOk. When the box is unchecked, it marks the current mode's
// warning as accepted, so WarningWanted turns false for that mode only.
TEST_F(SmallWindows, WarningAcceptRules) {
  struct Case {
    int mode;
    bool checked;
    bool nav, datum;  // flags after accepting
  } cases[] = {
      {0, true, false, false},  // still checked: the warning comes again
      {0, false, true, false},
      {1, true, false, false},
      {1, false, false, true},
  };
  for (const auto& c : cases) {
    // Reset per case, because each accept can leave a flag set.
    kg::ResetSmallWindowVariables();
    kg::WarningMode = static_cast<std::uint8_t>(c.mode);
    kg::WarningView v;
    ASSERT_TRUE(kg::WarningPrepareShow(v));
    EXPECT_EQ(kg::WarningAccept(c.checked), kg::mrOk);
    EXPECT_EQ(kg::NavWarningAccepted, c.nav) << c.mode << c.checked;
    EXPECT_EQ(kg::DatumNoteAccepted, c.datum) << c.mode << c.checked;
    EXPECT_EQ(kg::WarningWanted(0), !c.nav);
    EXPECT_EQ(kg::WarningWanted(1), !c.datum);
  }
}

// ---------------------------------------------------------------------------
// Latitude/longitude box

TEST_F(SmallWindows, LatLonValueFormats) {
  struct Case {
    double v;
    int format;
    const char* want;
  } cases[] = {
      {10.5, 1, "10"},  // halves to even
      {11.5, 1, "12"},
      {-10.5, 1, "-10"},
      {-0.4, 1, "0"},
      {89.9996, 1, "90"},
      {-180, 1, "-180"},
      {10.5, 2, "10.500"},
      {-160, 2, "-160.000"},
      {0.0005, 2, "0.001"},  // C's correctly rounded %.3f: 0.0005 is just above
      {0.0015, 2, "0.002"},
      {-89.99949, 2, "-89.999"},
      {90, 2, "90.000"},
  };
  for (const auto& c : cases) {
    // s starts as "old", so every success must overwrite it.
    std::string s = "old";
    ASSERT_TRUE(kg::FormatLatLonValue(c.v, static_cast<std::uint8_t>(c.format), s));
    EXPECT_EQ(s, c.want) << c.v << " format " << c.format;
  }
  std::string s = "kept";
  // Formats 0 and 3 are refused and leave the string as it was.
  EXPECT_FALSE(kg::FormatLatLonValue(1.0, 0, s));
  EXPECT_FALSE(kg::FormatLatLonValue(1.0, 3, s));
  EXPECT_EQ(s, "kept");
}

TEST_F(SmallWindows, LatLonEntryConversion) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"45", true, 45},        {"-45.25", true, -45.25}, {"+12.5", true, 12.5}, {" 7 ", true, 7},
      {".5", true, 0.5},       {"5.", true, 5},          {"1e1", true, 10},     {"-2.5E-1", true, -0.25},
      {"1e-400", true, 0},     {"0", true, 0},
      {"", false, 0},          {" ", false, 0},          {"abc", false, 0},     {"nan", false, 0},
      {"NaN", false, 0},       {"inf", false, 0},        {"-inf", false, 0},    {"infinity", false, 0},
      {"0x10", false, 0},      {"0x1p3", false, 0},      {"1e400", false, 0},   {"1,5", false, 0},
      {"1 2", false, 0},       {"--1", false, 0},        {"+-1", false, 0},     {".", false, 0},
      {"1e", false, 0},        {"1e+", false, 0},        {"e5", false, 0},      {"12a", false, 0},
  };
  for (const auto& c : cases) {
    // v starts at -999, so a refusal can be seen to leave it unchanged.
    double v = -999;
    std::string msg;
    EXPECT_EQ(kg::ConvertLatLonEntry(c.text, v, msg), c.ok) << "'" << c.text << "'";
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
      EXPECT_TRUE(msg.empty());
    } else {
      // The message quotes the entry as typed, for example "'1,5' is not a valid floating point
      // value".
      EXPECT_EQ(msg, std::string("'") + c.text + "' is not a valid floating point value");
      EXPECT_EQ(v, -999) << c.text;
    }
  }
}

TEST_F(SmallWindows, LatLonRangeChecksPerTag) {
  struct Case {
    int tag;
    const char* text;
    const char* msg;  // empty: passes
  } cases[] = {
      {1, "90", ""},
      {1, "-90", ""},
      {1, "90.001", "Latitude out of range"},
      {1, "95", "Latitude out of range"},
      {1, "-95", "Latitude out of range"},
      {2, "180", ""},
      {2, "-180", ""},
      {2, "95", ""},
      {2, "180.0001", "Longitude out of range"},
      {2, "-500", "Longitude out of range"},
      {2, "99999999", "Longitude out of range"},
      {1, "x", "'x' is not a valid floating point value"},
  };
  for (const auto& c : cases) {
    double v = 0;
    std::string msg;
    bool ok = kg::CheckLatLonEntry(c.tag, c.text, v, msg);
    EXPECT_EQ(ok, std::string(c.msg).empty()) << c.tag << " " << c.text;
    EXPECT_EQ(msg, c.msg) << c.tag << " " << c.text;
  }
  // The Top and Bottom edits carry the latitude tag; Left and Right carry the longitude tag.
  EXPECT_EQ(kg::LatLonEditTag(kg::EditTop), kg::kTagLatitude);
  EXPECT_EQ(kg::LatLonEditTag(kg::EditBottom), kg::kTagLatitude);
  EXPECT_EQ(kg::LatLonEditTag(kg::EditLeft), kg::kTagLongitude);
  EXPECT_EQ(kg::LatLonEditTag(kg::EditRight), kg::kTagLongitude);
}

TEST_F(SmallWindows, LatLonEditExitShowsTheEntryError) {
  struct Case {
    int tag;
    const char* text;
    int receivingTag;
    const char* box;  // empty: passes silently
  } cases[] = {
      {1, "95", 1, "entry ERROR: Latitude out of range"},
      {1, "95", 2, "entry ERROR: Latitude out of range"},
      {1, "95", 0, "entry ERROR: Latitude out of range"},  // OK and Help carry tag 0
      {2, "200", 1, "entry ERROR: Longitude out of range"},
      {2, "abc", 2, "entry ERROR: 'abc' is not a valid floating point value"},
      {1, "95", kg::kTagCancel, ""},  // going to Cancel or Default checks nothing
      {2, "abc", kg::kTagDefault, ""},
      {1, "45.5", 2, ""},
  };
  for (const auto& c : cases) {
    // A fresh scripted UI per case keeps each record list to that case's own beep and box.
    ScriptedUi u;
    kg::ScopedUi s(u);
    bool want_ok = std::string(c.box).empty();
    if (!want_ok) u.ExpectBox();
    EXPECT_EQ(kg::LatLonBoxEditExit(c.tag, c.text, c.receivingTag), want_ok) << c.text << " " << c.receivingTag;
    if (want_ok) {
      EXPECT_TRUE(u.records.empty());
    } else {
      ASSERT_EQ(u.BoxTexts().size(), 1u);
      EXPECT_EQ(u.BoxTexts()[0], c.box);
      auto box = u.Of(ScriptedUi::Call::MessageBox)[0];
      EXPECT_EQ(box.kind, kg::MsgKind::Error);
      EXPECT_EQ(box.caption, "KORVAN");
      EXPECT_EQ(u.Beeps(), 1);
      EXPECT_EQ(u.records.front().call, ScriptedUi::Call::Beep);  // the beep comes first
    }
    EXPECT_TRUE(u.unexpected.empty());
  }
}

TEST_F(SmallWindows, LatLonShowWritesTheWrapBack) {
  // Right 200 is past 180, so showing rewrites it to 200 - 360 = -160 in LatLonBoxLimits itself.
  // Defaults.Right 250 becomes -110 the same way.
  kg::LatLonBoxLimits = {10, -10, 170, 200, 1};
  kg::LatLonBoxDefaults = {80, -80, 100, 250, 0};
  kg::LatLonTexts t;
  ASSERT_TRUE(kg::LatLonBoxPrepareShow(t));
  EXPECT_EQ(t[0], "10.000");
  EXPECT_EQ(t[1], "-10.000");
  EXPECT_EQ(t[2], "170.000");
  EXPECT_EQ(t[3], "-160.000");
  EXPECT_EQ(kg::LatLonBoxLimits.Right, -160);  // in the variable itself
  EXPECT_EQ(kg::LatLonBoxDefaults.Right, -110);
  ASSERT_TRUE(kg::LatLonBoxDefaultTexts(t));
  EXPECT_EQ(t[0], "80.000");
  EXPECT_EQ(t[3], "-110.000");

  // Exactly 180 stays; whole degrees in format 1.
  kg::LatLonBoxFormat = 1;
  // Halves go to even: 10.5 gives "10", -0.5 gives "0" and -179.5 gives "-180".
  kg::LatLonBoxLimits = {10.5, -0.5, -179.5, 180, 0};
  ASSERT_TRUE(kg::LatLonBoxPrepareShow(t));
  EXPECT_EQ(t[0], "10");
  EXPECT_EQ(t[1], "0");
  EXPECT_EQ(t[2], "-180");
  EXPECT_EQ(t[3], "180");
  EXPECT_EQ(kg::LatLonBoxLimits.Right, 180);

  // Another format leaves the edits as they are, but the wrap still happens.
  kg::LatLonBoxFormat = 0;
  kg::LatLonBoxLimits.Right = 190;
  kg::LatLonTexts keep{"a", "b", "c", "d"};
  // With format 0, PrepareShow returns false and leaves the texts alone, yet Right 190 is still
  // wrapped to -170.
  EXPECT_FALSE(kg::LatLonBoxPrepareShow(keep));
  EXPECT_EQ(keep[3], "d");
  EXPECT_EQ(kg::LatLonBoxLimits.Right, -170);
}

TEST_F(SmallWindows, LatLonOkPath) {
  struct Case {
    kg::LatLonTexts texts;
    const char* box;  // empty: accepted
    int focus;
    double right;
    int is0360;
  } cases[] = {
      {{"10", "-10", "20", "30"}, "", -1, 30, 0},
      {{"10", "-10", "170", "-170"}, "", -1, 190, 1},
      {{"90", "-90", "-180", "180"}, "", -1, 180, 0},
      {{"10", "-10", "30", "30"}, "", -1, 390, 1},  // equal: the whole world from 30
      // The range checks run on every edit first, so Enter cannot skip them.
      {{"95", "-10", "20", "30"}, "lat-lon entry Latitude out of range", kg::EditTop, 0, 0},
      {{"10", "-95", "20", "30"}, "lat-lon entry Latitude out of range", kg::EditBottom, 0, 0},
      {{"10", "-10", "-500", "30"}, "lat-lon entry Longitude out of range", kg::EditLeft, 0, 0},
      {{"10", "-10", "20", "99999999"}, "lat-lon entry Longitude out of range", kg::EditRight, 0, 0},
      {{"10", "-10", "20", "nan"}, "lat-lon entry 'nan' is not a valid floating point value", kg::EditRight, 0, 0},
      {{"inf", "-10", "20", "30"}, "lat-lon entry 'inf' is not a valid floating point value", kg::EditTop, 0, 0},
      // The first failing edit wins.
      {{"10", "-95", "-500", "x"}, "lat-lon entry Latitude out of range", kg::EditBottom, 0, 0},
      // Left 180, Right -180 wraps onto Left: no width.
      {{"10", "-10", "180", "-180"}, "lat-lon entry Left and Right longitudes must differ!", -1, 180, 1},
      {{"10", "10", "20", "30"}, "lat-lon entry Top latitude must be greater than Bottom latitude!", -1, 30, 0},
      {{"-10", "10", "20", "30"}, "lat-lon entry Top latitude must be greater than Bottom latitude!", -1, 30, 0},
  };
  for (const auto& c : cases) {
    ScriptedUi u;
    kg::ScopedUi s(u);
    // The limits start at values no entry uses, so the checks below can tell whether OK stored
    // anything.
    kg::LatLonBoxLimits = {1, 2, 3, 4, 7};
    bool want_ok = std::string(c.box).empty();
    if (!want_ok) u.ExpectBox();
    kg::LatLonOkResult r = kg::LatLonBoxOk(c.texts);
    std::string label = c.texts[0] + "," + c.texts[1] + "," + c.texts[2] + "," + c.texts[3];
    EXPECT_EQ(r.ok, want_ok) << label;
    EXPECT_EQ(r.focusEdit, c.focus) << label;
    EXPECT_TRUE(u.unexpected.empty()) << label;
    if (want_ok) {
      EXPECT_TRUE(u.records.empty()) << label;
    } else {
      ASSERT_EQ(u.BoxTexts().size(), 1u) << label;
      EXPECT_EQ(u.BoxTexts()[0], c.box);
      EXPECT_EQ(u.Beeps(), 1);
    }
    // A negative focus means no single edit is blamed. In that case the conversion has already
    // run, and the fields hold the converted entries even when the order check refuses them.
    if (c.focus >= 0) {
      // An entry failure changes nothing.
      EXPECT_EQ(kg::LatLonBoxLimits.Top, 1) << label;
      EXPECT_EQ(kg::LatLonBoxLimits.Right, 4) << label;
      EXPECT_EQ(kg::LatLonBoxLimits.Is0360, 7) << label;
    } else {
      // Accepted, or refused after the conversion: the fields hold the entries.
      EXPECT_EQ(kg::LatLonBoxLimits.Right, c.right) << label;
      EXPECT_EQ(kg::LatLonBoxLimits.Is0360, c.is0360) << label;
    }
  }
}

TEST_F(SmallWindows, LatLonRoundTripThroughShowAndOk) {
  // Right 200 shows -160 and stays -160; OK on the shown texts takes it
  // past 180 again.
  kg::LatLonBoxLimits = {50.25, 40.125, 170, 200, 1};
  kg::LatLonTexts t;
  ASSERT_TRUE(kg::LatLonBoxPrepareShow(t));
  EXPECT_EQ(kg::LatLonBoxLimits.Right, -160);
  // OK reads back the shown "170.000" and "-160.000". Since -160 is not greater than 170, Right
  // becomes 200 with Is0360 set, and Top and Bottom survive because three decimals show them
  // exactly.
  ASSERT_TRUE(kg::LatLonBoxOk(t).ok);
  EXPECT_EQ(kg::LatLonBoxLimits.Top, 50.25);
  EXPECT_EQ(kg::LatLonBoxLimits.Bottom, 40.125);
  EXPECT_EQ(kg::LatLonBoxLimits.Left, 170);
  EXPECT_EQ(kg::LatLonBoxLimits.Right, 200);
  EXPECT_EQ(kg::LatLonBoxLimits.Is0360, 1);
  // The whole round trip shows no box and sounds no beep.
  EXPECT_TRUE(ui.records.empty());
}

}  // namespace
