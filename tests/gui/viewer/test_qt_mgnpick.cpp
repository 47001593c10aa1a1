// The Search Results picker as a widget: captions, the viewer's hidden
// controls, help, the OK rule on no selection and the blank line, a pick by
// the list, the double-click on the empty viewport, and a screenshot.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

#include "common/core/ui.hpp"
#include "common/qtui/forms.hpp"
#include "fixtures.hpp"
#include "qt_test_util.hpp"
#include "search_files.hpp"
#include "viewer/core/searchpick.hpp"
#include "viewer/ui/mgnpick.hpp"

namespace {

using namespace kv;

// Each test starts from an empty picker that points at a fresh Search Results file of fifteen
// surveys, and collects every help keyword the dialog asks for in `keywords`.
class MgnPickQt : public ::testing::Test {
 protected:
  void SetUp() override {
    // The picker is shared state, so it is emptied first and each test reads its own file rather
    // than a list kept from an earlier test.
    Picker().Close();
    kg::SetAppTitle("KORVAN Sondview");
    kg::SetHelpTipHook([this](const std::string& k) { keywords.push_back(k); });
    kxfix::MgnFileSpec spec;
    spec.header = kxfix::mgn_header("S1234567", 0);
    for (int i = 1; i <= 15; ++i) {
      char q[32], id[32];
      // For i = 1..15 the survey numbers run from Q0000012 to Q0000026; for example, i = 2 gives
      // Q0000013, the survey picked from row 3 in OkNeedsAChoice.
      std::snprintf(q, sizeof q, "Q%07d", 11 + i);
      std::snprintf(id, sizeof id, "SURVEY%02d", i);
      spec.surveys.push_back(kxfix::mgn_survey(q, id, i * 10));
    }
    spec.limits.has_mask = true;
    spec.limits.summask = "11110000000000000000";
    kxfix::write_mgn_file(t / "S1234567.mgn", spec);
    Picker().SearchPickerPath = t / "S1234567.mgn";
  }
  void TearDown() override {
    // The hook's lambda captures this, so it is cleared before the fixture and its `keywords` are
    // destroyed.
    kg::SetHelpTipHook(nullptr);
    Picker().Close();
  }
  kxfix::TempDir t{"korvan-mgnqt"};
  kgtest::ScriptedUiScope scripted;
  kg::ScriptedUi& ui = scripted.ui;
  std::vector<std::string> keywords;
};

TEST_F(MgnPickQt, ViewerSetupAndHelp) {
  TdialogMGNPick d;
  EXPECT_EQ(d.windowTitle().toStdString(), "Choose Search Survey");
  d.SetUpForViewer();
  EXPECT_EQ(d.windowTitle().toStdString(), "Choose Search Data to Plot");
  ASSERT_TRUE(kgtest::ShowActive(d));
  for (QWidget* w : {static_cast<QWidget*>(d.buttonInputMGN), static_cast<QWidget*>(d.buttonClear),
                     static_cast<QWidget*>(d.buttonClose), static_cast<QWidget*>(d.buttonAddLine),
                     static_cast<QWidget*>(d.labelMGN)})
    EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
  EXPECT_TRUE(d.buttonOK->isVisible());
  // The 17 rows are the ALL line, a blank line and the fifteen surveys.
  EXPECT_EQ(d.listboxMGN->count(), 17);
  EXPECT_EQ(d.listboxMGN->item(0)->text().left(19).toStdString(), "ALL S1234567 DATA  ");
  EXPECT_EQ(Picker().ListWidth, 150);
  // At least 88 fixed-pitch columns are visible.
  const QFontMetrics fm(d.listboxMGN->font());
  EXPECT_GE(d.listboxMGN->viewport()->width(), fm.horizontalAdvance(QString(88, QLatin1Char('M'))));
  QTest::keyClick(d.listboxMGN, Qt::Key_F1);
  QTest::mouseClick(d.buttonHelp, Qt::LeftButton);
  // F1 on the list and the Help button both ask for the same keyword.
  EXPECT_EQ(keywords, (std::vector<std::string>{"h_mgnpik", "h_mgnpik"}));
  const QImage shot = d.grab().toImage();
  EXPECT_TRUE(kgtest::HasTwoColours(shot));
  EXPECT_TRUE(shot.save(QString::fromStdString(kgtest::ScreenshotDir() + "picker-15-surveys.png"), "PNG"));
  d.done(kg::mrCancel);
}

TEST_F(MgnPickQt, OkNeedsAChoice) {
  TdialogMGNPick d;
  ASSERT_TRUE(kgtest::ShowActive(d));
  // The result is reset to mrNone, so an mrOk seen later can only come from the final OK click.
  d.setResult(kg::mrNone);
  QTest::mouseClick(d.buttonOK, Qt::LeftButton);  // nothing selected
  d.listboxMGN->item(1)->setSelected(true);       // the blank line
  QTest::mouseClick(d.buttonOK, Qt::LeftButton);
  // A double-click below the last line selects nothing new: the OK rule.
  d.listboxMGN->clearSelection();
  QTest::mouseDClick(d.listboxMGN->viewport(), Qt::LeftButton, {}, QPoint(5, d.listboxMGN->viewport()->height() - 2));
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(d.result(), kg::mrNone);
  // There are three refusals: OK with nothing selected, OK on the blank line, and the double-click
  // below the last row. Each one beeps and shows the message.
  EXPECT_EQ(ui.Beeps(), 3);
  const auto msgs = ui.Of(kg::ScriptedUi::Call::ShowMessage);
  ASSERT_EQ(msgs.size(), 3u);
  EXPECT_EQ(msgs[0].text, "Please select All Search Data or a Single Survey");
  // Row 3 is the second survey, after row 0 (ALL), row 1 (blank) and row 2 (Q0000012). The label
  // follows the selection before OK is pressed.
  d.listboxMGN->item(3)->setSelected(true);
  EXPECT_EQ(d.labelMGN->text().left(8).toStdString(), "Q0000013");
  QTest::mouseClick(d.buttonOK, Qt::LeftButton);
  EXPECT_EQ(d.result(), kg::mrOk);
  EXPECT_EQ(Picker().PickedSurvey.QrscNumber, "Q0000013");
  // With a single survey picked, the survey takes that row's number while the search part stays
  // "ALL".
  EXPECT_EQ(Picker().PickedSearch.QrscNumber, "ALL");
}

}  // namespace
