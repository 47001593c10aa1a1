// Widget tests of the small shared windows, run offscreen with scripted UI
// services: entry checks of the latitude/longitude box, the message
// dialog's buttons, the warning's accept rules, the help windows on a
// fixture help directory, and window placement.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <string>
#include <vector>

#include "common/core/smallwindows.hpp"
#include "common/qtui/application.hpp"
#include "common/qtui/qtui.hpp"
#include "common/qtui/smallwindows.hpp"
#include "desktop_files.hpp"
#include "fixtures.hpp"
#include "qt_test_util.hpp"

namespace {

using kg::ScriptedUi;

// The help directory of these tests: pages whose titles tell which one a
// browser shows.
const std::string& HelpDir() {
  // Both statics are built on the first call and live until the program exits, so every test
  // shares one help directory. Each page has its own title, so a browser's documentTitle tells
  // which page it shows. Index links to h_llbox and cont_sd links to h_howsd.
  static kxfix::TempDir dir("korvan-helpwin");
  static const std::string path = kxfix::write_help_dir(
      dir.path() + "help/",
      {
          {"index", "All Help Topics", "<p><a href=\"h_llbox.htm\">Limits</a></p>"},
          {"cont_sd", "Viewer Contents", "<p><a href=\"h_howsd.htm\">How to</a></p>"},
          {"index_sd", "Viewer Index", "<p>Index</p>"},
          {"h_llbox", "Latitude and Longitude Limits", "<p>Limits</p>"},
          {"h_dlhdtm", "Datum Transformation", "<p>Datums</p>"},
          {"h_howsd", "How to Use the Viewer", "<p>How</p>"},
      });
  return path;
}

// Records what reaches the help-tip hook.
struct HookRecorder {
  // The lambda captures `this`, so the destructor clears the hook before the recorder, and its
  // vector, go away.
  HookRecorder() {
    kg::SetHelpTipHook([this](const std::string& k) { keywords.push_back(k); });
  }
  ~HookRecorder() { kg::SetHelpTipHook(nullptr); }
  std::vector<std::string> keywords;
};

// Records modal showings instead of running them: the dialog and, for the
// help windows, the title of the page on show.
struct ModalRecorder {
  struct Showing {
    QDialog* dialog;
    QString title;
  };
  // The modal hook replaces a real modal run: it records the dialog and returns `answer` (mrCancel
  // unless given) at once, with no event loop. The title is read at the moment of showing, from
  // whichever of the two help browsers the dialog has.
  explicit ModalRecorder(int answer = kg::mrCancel)
      : hook([this, answer](QDialog& d) {
          QString title;
          if (auto* tip = qobject_cast<kg::TformKorvanHelpTip*>(&d)) title = tip->txtbrwsrHelpTip->documentTitle();
          if (auto* help = qobject_cast<kg::TformKorvanHelp*>(&d)) title = help->txtbrwsrHelp->documentTitle();
          showings.push_back({&d, title});
          return answer;
        }) {}
  std::vector<Showing> showings;
  // Declared after `showings`, so the hook is built after the vector its lambda writes to and
  // destroyed before it.
  kg::ScopedModalHook hook;
};

class SmallWindowsQt : public ::testing::Test {
 protected:
  // The globals are reset here and again in TearDown, so mode, text and limit values set by one
  // test never reach the next.
  void SetUp() override {
    kg::ResetSmallWindowVariables();
    // The message dialog takes this title as its caption; the captions test expects "KORVAN".
    kg::SetAppTitle("KORVAN");
  }
  void TearDown() override {
    kg::ResetSmallWindowVariables();
    kg::SetHelpTipHook(nullptr);
  }
  kgtest::ScriptedUiScope scripted;
  // Binds after `scripted`, which is declared first, so the reference never points at an unbuilt
  // object.
  ScriptedUi& ui = scripted.ui;
};

// ---------------------------------------------------------------------------
// Captions, sizes and fixed texts

TEST_F(SmallWindowsQt, CaptionsAndClientSizes) {
  kg::TformKorvanHelpTip tip;
  kg::TformKorvanHelp help;
  kg::TdialogMyMsg msg;
  kg::TdialogWarning warning;
  kg::TdialogLatLonBox box;
  kg::TformMyDebug debug;
  kg::TaboutboxKORVAN about;
  struct Case {
    QWidget* w;
    const char* caption;
    int width, height;  // 0: not fixed
  } cases[] = {
      {&tip, "Korvan Help Tip", 442, 492},
      {&help, "KORVAN Help System", 454, 495},
      {&msg, "KORVAN", 361, 124},
      {&warning, "KORVAN Warning", 407, 284},
      {&box, "Enter Latitude and Longitde limits", 387, 253},
      {&debug, "Debug ", 0, 0},
      {&about, "About KORVAN", 298, 280},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.w->windowTitle().toStdString(), c.caption);
    if (c.width) {
      EXPECT_EQ(c.w->size(), QSize(c.width, c.height)) << c.caption;
    }
  }
  EXPECT_TRUE(tip.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(debug.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(debug.memoDebug->isReadOnly());
  EXPECT_EQ(debug.memoDebug->lineWrapMode(), QPlainTextEdit::NoWrap);

  EXPECT_EQ(msg.LabelMessage->text().toStdString(), "Choose What");
  EXPECT_EQ(msg.buttonYes->text().toStdString(), "&Yes");
  EXPECT_EQ(msg.buttonBrowse->text().toStdString(), "&Browse...");
  EXPECT_EQ(msg.buttonSkip->text().toStdString(), "Skip Messages");
  EXPECT_EQ(warning.CheckBoxContinueWarning->text().toStdString(), "Continue to display this Warning");
  EXPECT_TRUE(warning.CheckBoxContinueWarning->isChecked());
  EXPECT_TRUE(warning.memoWarning->isReadOnly());
  EXPECT_EQ(about.labelProgramName->text().toStdString(), "KORVAN");
  EXPECT_EQ(about.labelVersion->text().toStdString(), "User Acess Software");
  EXPECT_EQ(about.Label1->text().toStdString(), "for Windows and Linux");

  // The box's edits: tags, lengths and group captions.
  struct EditCase {
    kg::TLatLonEdit* e;
    int tag, max;
    const char* group;
  } edits[] = {
      {box.editTopLat, 1, 7, "Top Latitude"},
      {box.editBottomLat, 1, 7, "Bottom Latitude"},
      {box.editLeftLon, 2, 8, "Left Longitude"},
      {box.editRightLon, 2, 8, "Right Longitude"},
  };
  for (const auto& e : edits) {
    EXPECT_EQ(e.e->Tag(), e.tag);
    EXPECT_EQ(e.e->maxLength(), e.max);
    // Each edit sits directly in the group box whose title names it.
    auto* g = qobject_cast<QGroupBox*>(e.e->parentWidget());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->title().toStdString(), e.group);
  }
  // The buttons carry their own tags: -1 for Cancel, -2 for Default and 0 for OK.
  EXPECT_EQ(box.TagOf(box.buttonCancel), -1);
  EXPECT_EQ(box.TagOf(box.buttonDefault), -2);
  EXPECT_EQ(box.TagOf(box.buttonOK), 0);
}

TEST_F(SmallWindowsQt, AboutBoxOkCloses) {
  kg::TaboutboxKORVAN about;
  about.show();
  QTest::mouseClick(about.buttonOK, Qt::LeftButton);
  EXPECT_FALSE(about.isVisible());
  EXPECT_EQ(about.result(), kg::mrOk);
}

// ---------------------------------------------------------------------------
// Latitude/longitude box

class LatLonBoxQt : public SmallWindowsQt {
 protected:
  void SetUp() override {
    SmallWindowsQt::SetUp();
    // The fields are Top, Bottom, Left, Right and the 0–360 flag. These starting limits are valid,
    // so a test only meets the errors it puts in itself.
    kg::LatLonBoxLimits = {10, -10, 20, 30, 0};
  }
  // An ASSERT inside a void helper only returns from the helper. The test goes on but is already
  // marked failed.
  void ShowBox() { ASSERT_TRUE(kgtest::ShowActive(box)); }
  // Only sets the texts and moves no focus, so no entry check runs here.
  void Fill(const char* top, const char* bottom, const char* left, const char* right) {
    box.editTopLat->setText(top);
    box.editBottomLat->setText(bottom);
    box.editLeftLon->setText(left);
    box.editRightLon->setText(right);
  }
  kg::TdialogLatLonBox box;
};

TEST_F(LatLonBoxQt, ShowFillsTheEditsAndWritesTheWrapBack) {
  // Right 200 with the 0–360 flag is shown as 200 − 360 = −160.000, and that value is also written
  // back into the global limits.
  kg::LatLonBoxLimits = {50, 40, 170, 200, 1};
  ShowBox();
  EXPECT_EQ(box.editTopLat->text(), "50.000");
  EXPECT_EQ(box.editRightLon->text(), "-160.000");
  EXPECT_EQ(kg::LatLonBoxLimits.Right, -160);
  EXPECT_EQ(QApplication::focusWidget(), box.editTopLat);
  EXPECT_TRUE(box.buttonOK->isDefault());
}

TEST_F(LatLonBoxQt, TabOutOfTopWith95ShowsTheEntryError) {
  ShowBox();
  box.editTopLat->setText("95");
  box.editTopLat->setFocus();
  // Announces one box to the scripted UI before the key press that should raise it.
  ui.ExpectBox();
  QTest::keyClick(box.editTopLat, Qt::Key_Tab);
  ASSERT_EQ(ui.BoxTexts().size(), 1u);
  EXPECT_EQ(ui.BoxTexts()[0], "entry ERROR: Latitude out of range");
  EXPECT_EQ(ui.Of(ScriptedUi::Call::MessageBox)[0].kind, kg::MsgKind::Error);
  EXPECT_EQ(ui.Beeps(), 1);
  EXPECT_EQ(QApplication::focusWidget(), box.editTopLat);
  EXPECT_TRUE(box.isVisible());

  // A good value passes on: the focus goes on to the next edit.
  box.editTopLat->setText("45");
  // No box is announced this time; the count staying at 1 shows that 45 passed the check.
  QTest::keyClick(box.editTopLat, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), box.editBottomLat);
  EXPECT_EQ(ui.BoxTexts().size(), 1u);
}

TEST_F(LatLonBoxQt, BacktabAndClickCheckTooButNeverCascade) {
  ShowBox();
  // Both edits hold bad text: leaving one must not check the other when the
  // focus is put back.
  box.editBottomLat->setText("abc");
  box.editLeftLon->setText("-500");
  box.editLeftLon->setFocus();
  ui.ExpectBox();
  // Only the edit being left is checked. The bottom edit's "abc" raises no second box when the
  // focus returns to the left edit.
  QTest::keyClick(box.editLeftLon, Qt::Key_Backtab);
  ASSERT_EQ(ui.BoxTexts().size(), 1u);
  EXPECT_EQ(ui.BoxTexts()[0], "entry ERROR: Longitude out of range");
  EXPECT_EQ(QApplication::focusWidget(), box.editLeftLon);

  // A click into another edit moves the focus with the mouse.
  ui.ExpectBox();
  // The click leaves the still-bad left edit, which raises the same error again. The focus goes
  // back to the left edit, not the clicked one, and the beep count reaches 2.
  QTest::mouseClick(box.editRightLon, Qt::LeftButton);
  ASSERT_EQ(ui.BoxTexts().size(), 2u);
  EXPECT_EQ(ui.BoxTexts()[1], "entry ERROR: Longitude out of range");
  EXPECT_EQ(QApplication::focusWidget(), box.editLeftLon);
  EXPECT_EQ(ui.Beeps(), 2);
}

// Neither button checks the bad 95; `ui.records` being empty means no box and no beep. Cancel
// closes with mrCancel. Default refills the whole world, 90/−90/−180/180, and leaves the box open,
// so it is rejected before the next case shows it again.
TEST_F(LatLonBoxQt, CancelOrDefaultClickedWith95ShowsNoBox) {
  struct Case {
    bool cancel;
  } cases[] = {{true}, {false}};
  for (const auto& c : cases) {
    ShowBox();
    box.editTopLat->setText("95");
    box.editTopLat->setFocus();
    QTest::mouseClick(c.cancel ? box.buttonCancel : box.buttonDefault, Qt::LeftButton);
    EXPECT_TRUE(ui.records.empty()) << c.cancel;
    if (c.cancel) {
      EXPECT_FALSE(box.isVisible());
      EXPECT_EQ(box.result(), kg::mrCancel);
    } else {
      EXPECT_TRUE(box.isVisible());
      EXPECT_EQ(box.editTopLat->text(), "90.000");
      EXPECT_EQ(box.editBottomLat->text(), "-90.000");
      EXPECT_EQ(box.editLeftLon->text(), "-180.000");
      EXPECT_EQ(box.editRightLon->text(), "180.000");
      box.reject();
    }
  }
}

// Return runs the OK checks, which use a "lat-lon entry" prefix unlike the tab check's "entry
// ERROR:". The focus goes to the edit at fault. In the last case top −20 is below bottom −10, so
// the ordering error lands on the top edit.
TEST_F(LatLonBoxQt, EnterRunsTheOkChecks) {
  struct Case {
    const char* top;
    const char* right;
    const char* box;
    int focus;  // edit focused after the box
  } cases[] = {
      {"95", "30", "lat-lon entry Latitude out of range", kg::EditTop},
      {"45", "99999999", "lat-lon entry Longitude out of range", kg::EditRight},
      {"45", "nan", "lat-lon entry 'nan' is not a valid floating point value", kg::EditRight},
      {"-20", "30", "lat-lon entry Top latitude must be greater than Bottom latitude!", kg::EditTop},
  };
  for (const auto& c : cases) {
    ShowBox();
    Fill(c.top, "-10", "20", c.right);
    box.editTopLat->setFocus();
    // Setting mrNone first lets the result check below prove that the failed Enter did not accept.
    box.setResult(kg::mrNone);
    ui.ExpectBox();
    QTest::keyClick(box.editTopLat, Qt::Key_Return);
    ASSERT_EQ(ui.BoxTexts().size(), 1u) << c.box;
    EXPECT_EQ(ui.BoxTexts()[0], c.box);
    EXPECT_EQ(ui.Beeps(), 1);
    EXPECT_TRUE(box.isVisible()) << c.box;
    EXPECT_EQ(box.result(), kg::mrNone);
    EXPECT_EQ(QApplication::focusWidget(), box.Edit(c.focus)) << c.box;
    ui.records.clear();
    box.reject();
  }
}

// Left 170 to right −170 crosses 180. The right limit is stored as −170 + 360 = 190 and the 0–360
// flag is set, with no box raised.
TEST_F(LatLonBoxQt, EnterAcceptsGoodLimitsAcross180) {
  ShowBox();
  Fill("10", "-10", "170", "-170");
  box.editRightLon->setFocus();
  QTest::keyClick(box.editRightLon, Qt::Key_Enter);
  EXPECT_FALSE(box.isVisible());
  EXPECT_EQ(box.result(), kg::mrOk);
  EXPECT_EQ(kg::LatLonBoxLimits.Left, 170);
  EXPECT_EQ(kg::LatLonBoxLimits.Right, 190);
  EXPECT_EQ(kg::LatLonBoxLimits.Is0360, 1);
  EXPECT_TRUE(ui.records.empty());
}

TEST_F(LatLonBoxQt, DeactivatingTheDialogChecksNothing) {
  ShowBox();
  box.editTopLat->setText("95");
  box.editTopLat->setFocus();
  // Activating another window and then the box again must run no entry check, even though the top
  // edit holds 95.
  QWidget other;
  other.resize(100, 100);
  ASSERT_TRUE(kgtest::ShowActive(other));
  ASSERT_TRUE(kgtest::ShowActive(box));
  other.hide();
  EXPECT_TRUE(ui.records.empty());  // any box would also fail as unexpected
  EXPECT_EQ(box.focusWidget(), box.editTopLat);
  box.reject();
}

TEST_F(LatLonBoxQt, F1AndHelpOpenTheBoxTopic) {
  // The tip window is built before F1 is pressed; the recorded showing must be this very window,
  // opened on the box's topic.
  kg::TformKorvanHelpTip tip;
  kg::HelpTipDir = HelpDir();
  ModalRecorder modal;
  ShowBox();
  box.editTopLat->setFocus();
  QTest::keyClick(box.editTopLat, Qt::Key_F1);
  ASSERT_EQ(modal.showings.size(), 1u);
  EXPECT_EQ(modal.showings[0].dialog, &tip);
  EXPECT_EQ(modal.showings[0].title.toStdString(), "Latitude and Longitude Limits");
  EXPECT_EQ(kg::HelpTipTopic, "h_llbox");

  // The Help button opens the same topic again, and the file is the help directory plus
  // "h_llbox.htm".
  QTest::mouseClick(box.buttonHelp, Qt::LeftButton);
  ASSERT_EQ(modal.showings.size(), 2u);
  EXPECT_EQ(kg::HelpTipFile, HelpDir() + "h_llbox.htm");
  EXPECT_TRUE(ui.records.empty());
  box.reject();
}

// ---------------------------------------------------------------------------
// Message dialog

TEST_F(SmallWindowsQt, MessageDialogButtonsPerMode) {
  // The dialog shows what the model decides for each mode (the model's own
  // table is pinned by the core tests).
  kg::TdialogMyMsg msg;
  using B = kg::MyMsgButton;
  // All seven buttons are checked in every mode, so a button wrongly shown is caught as well as
  // one wrongly hidden.
  const B all[] = {B::OK, B::Yes, B::No, B::Cancel, B::Browse, B::Skip, B::Help};
  for (int mode = 0; mode <= 3; ++mode) {
    // The expected layout comes from the model before the globals are set, so the dialog is
    // compared against the core's own answer.
    const kg::MyMsgLayout want = kg::MyMsgLayoutFor(static_cast<std::uint8_t>(mode), {});
    kg::MyMsgMode = static_cast<std::uint8_t>(mode);
    kg::MyMsgText = "Message of mode " + std::to_string(mode);
    msg.show();
    EXPECT_EQ(msg.LabelMessage->text().toStdString(), kg::MyMsgText);
    for (B b : all) {
      EXPECT_EQ(msg.ButtonOf(b)->isVisible(), want.Visible(b)) << "mode " << mode << " button " << static_cast<int>(b);
      EXPECT_EQ(msg.ButtonOf(b)->isDefault(), b == want.defaultButton)
          << "mode " << mode << " button " << static_cast<int>(b);
    }
    // Cancel sits at x 184 in mode 1 and at 136 in every other mode.
    EXPECT_EQ(msg.buttonCancel->x(), mode == 1 ? 184 : 136) << mode;

    // Each closing button's result.
    for (B b : all) {
      // Help is skipped because it closes nothing; a hidden button cannot be clicked.
      if (b == B::Help || !want.Visible(b)) continue;
      // Each click closes the dialog, so it is shown again before the next button.
      if (!msg.isVisible()) msg.show();
      QTest::mouseClick(msg.ButtonOf(b), Qt::LeftButton);
      EXPECT_FALSE(msg.isVisible());
      EXPECT_EQ(msg.result(), kg::MyMsgResult(b)) << "mode " << mode;
    }
  }
  EXPECT_TRUE(ui.records.empty());
}

TEST_F(SmallWindowsQt, MessageDialogResultsAndModeAboveThree) {
  kg::TdialogMyMsg msg;
  kg::MyMsgMode = 1;
  msg.show();
  QTest::mouseClick(msg.buttonYes, Qt::LeftButton);
  // Yes returns the dialog's own code 3, which differs from mrYes.
  EXPECT_EQ(msg.result(), 3);
  EXPECT_NE(msg.result(), kg::mrYes);

  // A mode above 3 keeps the buttons of the showing before.
  kg::MyMsgMode = 7;
  msg.show();
  EXPECT_TRUE(msg.buttonYes->isVisible());
  EXPECT_TRUE(msg.buttonNo->isVisible());
  EXPECT_FALSE(msg.buttonOK->isVisible());
  EXPECT_EQ(msg.buttonCancel->x(), 184);
  QTest::mouseClick(msg.buttonNo, Qt::LeftButton);
  EXPECT_EQ(msg.result(), kg::mrNo);

  kg::MyMsgMode = 2;
  msg.show();
  QTest::mouseClick(msg.buttonBrowse, Qt::LeftButton);
  EXPECT_EQ(msg.result(), 6682);
  kg::MyMsgMode = 3;
  msg.show();
  QTest::mouseClick(msg.buttonSkip, Qt::LeftButton);
  EXPECT_EQ(msg.result(), 8375);
}

TEST_F(SmallWindowsQt, MessageDialogEscAndCloseGiveCancel) {
  kg::TdialogMyMsg msg;
  kg::MyMsgMode = 1;
  ASSERT_TRUE(kgtest::ShowActive(msg));
  QTest::keyClick(&msg, Qt::Key_Escape);
  EXPECT_FALSE(msg.isVisible());
  EXPECT_EQ(msg.result(), 2);
  msg.show();
  // Clearing the result after the Esc run proves that the second 2 comes from close() itself.
  msg.setResult(kg::mrNone);
  msg.close();
  EXPECT_FALSE(msg.isVisible());
  EXPECT_EQ(msg.result(), 2);
}

TEST_F(SmallWindowsQt, MessageDialogHelpShowsTheIndexPage) {
  kg::TformKorvanHelpTip tip;
  kg::HelpTipDir = HelpDir();
  ModalRecorder modal;
  kg::TdialogMyMsg msg;
  kg::MyMsgMode = 0;
  ASSERT_TRUE(kgtest::ShowActive(msg));
  QTest::mouseClick(msg.buttonHelp, Qt::LeftButton);
  // F1 on the OK button opens the same index page as the Help button.
  QTest::keyClick(msg.buttonOK, Qt::Key_F1);
  ASSERT_EQ(modal.showings.size(), 2u);
  for (const auto& s : modal.showings) EXPECT_EQ(s.title.toStdString(), "All Help Topics");
  EXPECT_EQ(kg::HelpTipFile, HelpDir() + "index.htm");
  EXPECT_TRUE(msg.isVisible());  // help closes nothing
  msg.reject();
}

TEST_F(SmallWindowsQt, MessageDialogThroughARealExec) {
  kg::TdialogMyMsg msg;
  kg::MyMsgMode = 1;
  kg::MyMsgText = "Save the grid?";
  // A zero-delay timer only fires once ShowModal's event loop is running, so the click tests a
  // real modal run. Parenting the timer to the dialog ties the timer to the dialog's lifetime.
  QTimer::singleShot(0, &msg, [&msg] { msg.buttonYes->click(); });
  EXPECT_EQ(msg.ShowModal(), kg::MyMsgYes);
  EXPECT_FALSE(msg.isVisible());
  EXPECT_EQ(msg.LabelMessage->text().toStdString(), "Save the grid?");
}

// ---------------------------------------------------------------------------
// Warning dialog

TEST_F(SmallWindowsQt, WarningAcceptRules) {
  kg::TdialogWarning warning;
  for (int mode : {0, 1}) {
    for (bool checked : {true, false}) {
      // Reset per pass, so a flag set in the pass before cannot satisfy this pass's check.
      kg::ResetSmallWindowVariables();
      kg::WarningMode = static_cast<std::uint8_t>(mode);
      warning.show();
      warning.CheckBoxContinueWarning->setChecked(checked);
      QTest::mouseClick(warning.buttonAccept, Qt::LeftButton);
      EXPECT_FALSE(warning.isVisible());
      EXPECT_EQ(warning.result(), kg::mrOk);
      // Only an unchecked box silences the warning of the mode shown.
      EXPECT_EQ(kg::NavWarningAccepted, mode == 0 && !checked) << mode << checked;
      EXPECT_EQ(kg::DatumNoteAccepted, mode == 1 && !checked) << mode << checked;
    }
  }
  // Showing again clears the mode's flag.
  kg::WarningMode = 1;
  warning.show();
  EXPECT_FALSE(kg::DatumNoteAccepted);
  QTest::mouseClick(warning.buttonAbort, Qt::LeftButton);
  EXPECT_EQ(warning.result(), kg::mrAbort);
  EXPECT_FALSE(kg::DatumNoteAccepted);
}

TEST_F(SmallWindowsQt, WarningTextsAndKeywordsPerMode) {
  kg::TdialogWarning warning;
  HookRecorder hook;
  struct Case {
    int mode;
    const char* accept;
    bool help;
    const char* keyword;
    const char* memoStart;
  } cases[] = {
      {0, "Accept", false, "", "THIS DATA IS NOT TO BE USED FOR NAVIGATION\n\nAlthough XHO"},
      {1, "OK", true, "h_dlhdtm", "Note: The XHO Survey data"},
      {0, "Accept", false, "", "THIS DATA"},  // mode 0 clears the keyword again
  };
  for (const auto& c : cases) {
    hook.keywords.clear();
    kg::WarningMode = static_cast<std::uint8_t>(c.mode);
    ASSERT_TRUE(kgtest::ShowActive(warning));
    EXPECT_EQ(warning.buttonAccept->text().toStdString(), c.accept);
    EXPECT_EQ(warning.buttonAbort->text().toStdString(), "Abort");
    EXPECT_EQ(warning.buttonHelp->isVisible(), c.help);
    EXPECT_EQ(QApplication::focusWidget(), warning.buttonAbort);
    // Accept is the dialog's default once the focus leaves the buttons.
    warning.CheckBoxContinueWarning->setFocus();
    EXPECT_TRUE(warning.buttonAccept->isDefault()) << c.mode;
    EXPECT_FALSE(warning.buttonAbort->isDefault()) << c.mode;
    warning.buttonAbort->setFocus();
    EXPECT_EQ(warning.memoWarning->toPlainText().toStdString().rfind(c.memoStart, 0), 0u) << c.mode;
    // F1 always reaches the hook once. In mode 1 the Help button adds a second call with the same
    // keyword.
    QTest::keyClick(warning.buttonAbort, Qt::Key_F1);
    if (c.help) QTest::mouseClick(warning.buttonHelp, Qt::LeftButton);
    ASSERT_EQ(hook.keywords.size(), c.help ? 2u : 1u) << c.mode;
    for (const auto& k : hook.keywords) EXPECT_EQ(k, c.keyword) << c.mode;
    warning.reject();
    EXPECT_EQ(warning.result(), kg::mrCancel);
  }
}

// ---------------------------------------------------------------------------
// Help windows

TEST_F(SmallWindowsQt, HelpTipModalGoesThroughRunModal) {
  kg::TformKorvanHelpTip tip;
  kg::InitHelpPages(HelpDir(), "cont_sd.htm", "index_sd.htm");
  struct Case {
    const char* mode;
    const char* topic;
    bool modal;
    const char* title;
  } cases[] = {
      {"CLX", "h_llbox", true, "Latitude and Longitude Limits"},
      {"VCL", "", true, "All Help Topics"},
      {"MODAL", "h_dlhdtm", true, "Datum Transformation"},
      {"OTHER", "h_howsd", false, "How to Use the Viewer"},
  };
  for (const auto& c : cases) {
    // A fresh recorder per case starts the count of showings at zero.
    ModalRecorder modal;
    kg::HelpTipMode = c.mode;
    tip.ShowHelpTip(c.topic);
    ASSERT_EQ(modal.showings.size(), c.modal ? 1u : 0u) << c.mode;
    if (c.modal) {
      EXPECT_EQ(modal.showings[0].title.toStdString(), c.title);
    }
    EXPECT_EQ(tip.txtbrwsrHelpTip->documentTitle().toStdString(), c.title);
    EXPECT_FALSE(tip.isVisible());
  }
}

TEST_F(SmallWindowsQt, HelpTipThroughARealExecClosesWithCancel) {
  kg::TformKorvanHelpTip tip;
  kg::HelpTipDir = HelpDir();
  // The timer fires inside ShowHelpTip's running loop. It checks the shown page there, then clicks
  // Exit, and the closing gives mrCancel.
  QTimer::singleShot(0, &tip, [&tip] {
    EXPECT_TRUE(tip.isVisible());
    EXPECT_EQ(tip.txtbrwsrHelpTip->documentTitle().toStdString(), "Datum Transformation");
    tip.buttonExit->click();
  });
  tip.ShowHelpTip("h_dlhdtm");  // returns only once the window closes
  EXPECT_FALSE(tip.isVisible());
  EXPECT_EQ(tip.result(), kg::mrCancel);
}

TEST_F(SmallWindowsQt, ModelessTipStaysUsableBesideAModalDialog) {
  auto tip = std::make_unique<kg::TformKorvanHelpTip>();
  kg::HelpTipDir = HelpDir();
  kg::HelpTipMode = "MODELESS";
  auto owner = std::make_unique<kg::TdialogLatLonBox>();
  // An application-modal owner blocks input to other windows. The modeless tip must still answer,
  // as a window parented to that active modal dialog.
  owner->setWindowModality(Qt::ApplicationModal);
  ASSERT_TRUE(kgtest::ShowActive(*owner));
  ASSERT_EQ(QApplication::activeModalWidget(), owner.get());

  ModalRecorder modal;  // a modal showing would be recorded here
  tip->ShowHelpTip("h_llbox");
  EXPECT_TRUE(modal.showings.empty());
  EXPECT_TRUE(tip->isVisible());
  EXPECT_TRUE(tip->isWindow());
  EXPECT_EQ(tip->parentWidget(), owner.get());
  EXPECT_EQ(tip->txtbrwsrHelpTip->documentTitle().toStdString(), "Latitude and Longitude Limits");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(tip.get()));

  // Its Exit answers a click while the other dialog is modal. The click goes
  // through the window system, which drops input to blocked windows.
  QWindow* handle = tip->windowHandle();
  ASSERT_NE(handle, nullptr);
  // The Exit button's centre is mapped into the tip's own coordinates, because the click is sent
  // to the window handle rather than to the button.
  const QPoint at = tip->buttonExit->mapTo(tip.get(), tip->buttonExit->rect().center());
  QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_FALSE(tip->isVisible());
  EXPECT_TRUE(owner->isVisible());

  // Shown again, it outlives the dialog it sat on: closing that dialog makes
  // it a window of its own, still open.
  tip->ShowHelpTip("h_dlhdtm");
  EXPECT_EQ(tip->parentWidget(), owner.get());
  // Closing the owner must take the tip off it, so the tip stays open as a top-level window.
  owner->reject();
  EXPECT_EQ(tip->parentWidget(), nullptr);
  EXPECT_TRUE(tip->isVisible());
  EXPECT_EQ(tip->txtbrwsrHelpTip->documentTitle().toStdString(), "Datum Transformation");

  // Destroying the dialog while the tip sits on it leaves the tip alone.
  owner->show();
  tip->ShowHelpTip("h_llbox");
  EXPECT_EQ(tip->parentWidget(), owner.get());
  // The tip is owned by its unique_ptr. It must leave the dialog before the dialog's destruction
  // deletes its child widgets, and the null parent shows that it did.
  owner.reset();
  EXPECT_EQ(tip->parentWidget(), nullptr);
  tip->CloseHelpTip();
  EXPECT_FALSE(tip->isVisible());
  EXPECT_TRUE(ui.records.empty());
}

TEST_F(SmallWindowsQt, HelpBrowserKeepsOneWindowAndNavigates) {
  kg::TformKorvanHelp help;
  kg::InitHelpPages(HelpDir(), "cont_sd.htm", "index_sd.htm");
  ModalRecorder modal;
  auto title = [&] { return help.txtbrwsrHelp->documentTitle().toStdString(); };
  // Counts the visible top-level windows named "formKorvanHelp", to show that a second ShowHelp
  // reuses the open window.
  auto count_windows = [] {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->objectName() == "formKorvanHelp") ++n;
    return n;
  };

  help.ShowHelp();  // "CLX": modeless
  EXPECT_TRUE(help.isVisible());
  EXPECT_TRUE(modal.showings.empty());
  EXPECT_EQ(title(), "Viewer Contents");
  EXPECT_EQ(kg::HelpFile, HelpDir() + "cont_sd.htm");

  QTest::mouseClick(help.buttonIndex, Qt::LeftButton);
  EXPECT_EQ(title(), "Viewer Index");
  help.ShowHelp();  // open already: back to the contents, one window
  EXPECT_EQ(title(), "Viewer Contents");
  EXPECT_EQ(count_windows(), 1);

  // The history runs contents, index, contents, so Back gives the index and Forward gives the
  // contents again.
  QTest::mouseClick(help.buttonBack, Qt::LeftButton);
  EXPECT_EQ(title(), "Viewer Index");
  QTest::mouseClick(help.buttonForward, Qt::LeftButton);
  EXPECT_EQ(title(), "Viewer Contents");
  QTest::mouseClick(help.buttonIndex, Qt::LeftButton);
  QTest::mouseClick(help.buttonContents, Qt::LeftButton);
  EXPECT_EQ(title(), "Viewer Contents");
  QTest::mouseClick(help.buttonExit, Qt::LeftButton);
  EXPECT_FALSE(help.isVisible());

  // "VCL" and "MODAL" show it modally; an unknown mode not at all.
  for (const char* mode : {"VCL", "MODAL", "NONE"}) {
    modal.showings.clear();
    kg::HelpMode = mode;
    help.ShowHelp();
    // "NONE" stands for any unknown mode: no showing, modal or modeless.
    const bool shown = std::string(mode) != "NONE";
    ASSERT_EQ(modal.showings.size(), shown ? 1u : 0u) << mode;
    if (shown) {
      EXPECT_EQ(modal.showings[0].title.toStdString(), "Viewer Contents");
    }
    EXPECT_FALSE(help.isVisible());
  }
  EXPECT_TRUE(ui.records.empty());
}

// ---------------------------------------------------------------------------
// Placement and creation

TEST_F(SmallWindowsQt, PlacementFromTheScreen) {
  // On a 1920×1080 screen at the origin, the 442-wide tip lands at x = round(0.95·1920 − 442) =
  // 1382 and y = round(0.05·1080) = 54. The help window sits 10 pixels from the right edge and 5
  // from the top. The debug window fills the bottom-right 160×550 corner.
  const QRect g = QGuiApplication::primaryScreen()->geometry();
  kg::TformKorvanHelpTip tip;
  tip.FormCreate();
  EXPECT_EQ(tip.pos(), QPoint(g.x() + static_cast<int>(std::nearbyint(0.95 * g.width() - tip.width())),
                              g.y() + static_cast<int>(std::nearbyint(0.05 * g.height()))));
  kg::TformKorvanHelp help;
  help.FormCreate();
  EXPECT_EQ(help.pos(), QPoint(g.x() + g.width() - help.width() - 10, g.y() + 5));

  kg::TformMyDebug debug;
  debug.FormCreate();
  EXPECT_EQ(debug.size(), QSize(160, 550));
  EXPECT_EQ(debug.pos(), QPoint(g.x() + g.width() - 160, g.y() + g.height() - 550));

  QWidget w;
  // Takes the height first and then the width: 100 high and 200 wide, flush with the screen's
  // bottom-right corner.
  kg::PlaceBottomRight(&w, 100, 200);
  EXPECT_EQ(w.geometry(), QRect(g.x() + g.width() - 200, g.y() + g.height() - 100, 200, 100));
}

TEST_F(SmallWindowsQt, CreateSmallWindowsFillsTheFormVariables) {
  // QApplication keeps a reference to argc, so it is a named int that outlives `app`, and argv
  // ends with a null entry.
  int argc = 1;
  char name[] = "test_gui_qt";
  char* argv[] = {name, nullptr};
  {
    kg::Application app(argc, argv);
    // CreateSmallWindows only registers the windows; they exist once RunCreationSteps has run, and
    // the lat-lon box is the first form.
    kg::CreateSmallWindows(app);
    ASSERT_TRUE(app.RunCreationSteps());
    EXPECT_EQ(app.FirstForm(), static_cast<kg::FormBase*>(kg::dialogLatLonBox));
    ASSERT_NE(kg::formKorvanHelpTip, nullptr);
    ASSERT_NE(kg::formKorvanHelp, nullptr);
    ASSERT_NE(kg::dialogMyMsg, nullptr);
    ASSERT_NE(kg::dialogWarning, nullptr);
    ASSERT_NE(kg::aboutboxKORVAN, nullptr);
    ASSERT_NE(kg::formMyDebug, nullptr);
    // FormCreate placed the debug window.
    EXPECT_EQ(kg::formMyDebug->size(), QSize(160, 550));

    // F1 anywhere reaches the created tip window.
    kg::HelpTipDir = HelpDir();
    ModalRecorder modal;
    ASSERT_TRUE(kgtest::ShowActive(*kg::dialogLatLonBox));
    QTest::keyClick(kg::dialogLatLonBox->editTopLat, Qt::Key_F1);
    ASSERT_EQ(modal.showings.size(), 1u);
    EXPECT_EQ(modal.showings[0].dialog, kg::formKorvanHelpTip);
    EXPECT_EQ(modal.showings[0].title.toStdString(), "Latitude and Longitude Limits");
    kg::dialogLatLonBox->reject();
  }
  // Leaving the application's scope frees the windows and sets the form variables back to null.
  // The tip also takes its help-tip hook with it.
  EXPECT_EQ(kg::formKorvanHelpTip, nullptr);
  EXPECT_EQ(kg::dialogLatLonBox, nullptr);
  EXPECT_EQ(kg::dialogMyMsg, nullptr);
  EXPECT_FALSE(kg::CallHelpTipHook("h_llbox"));  // the freed tip left no hook
}

}  // namespace
