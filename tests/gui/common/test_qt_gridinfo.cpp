// The grid parameter dialog's widgets: filling runs no handler, user choices
// do, the corner recount timer, OK with typed text, the callers' sets of
// enabled controls, help and screenshots.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

#include "common/core/gridinfo.hpp"
#include "common/core/settings.hpp"
#include "common/qtui/forms.hpp"
#include "common/qtui/gridinfo.hpp"
#include "common/qtui/qtui.hpp"
#include "fixtures.hpp"
#include "grid_ascii_variants.hpp"
#include "grid_files.hpp"
#include "qt_test_util.hpp"

namespace {

// Each test starts from reset grid-info state and no ini file, with a help hook that collects
// asked keywords and a scripted UI so any box answers without blocking.
class GridInfoQt : public ::testing::Test {
 protected:
  void SetUp() override {
    kg::ResetGridInfoState();
    kg::FreeIniFile();
    kg::SetAppTitle("KORVAN");
    // The hook captures this, so TearDown must clear it; otherwise a later F1 would push into the
    // vector of a destroyed fixture.
    kg::SetHelpTipHook([this](const std::string& k) { keywords.push_back(k); });
  }
  void TearDown() override {
    kg::SetHelpTipHook(nullptr);
    kg::ResetGridInfoState();
  }

  // A 2-byte GRD98 tile, 27°03' N 80°30' W, 11 × 21 cells of 1 minute.
  std::string tile_file(std::int32_t cell = 60) {
    kxfix::Grd98Fixture g;
    // The cell argument is used for both axes, so tile_file(30) gives 30-second cells in both
    // directions.
    g.spec = {27, 3, cell, 11, -80, -30, cell, 21, 2, 1, -32768, -1, 0, 1};
    // Each value is built from its row and column, so the values grow along both axes.
    g.cells = kxfix::grid_cells(g.spec, [](int r, int c) { return r * 10 + c; });
    const std::string p = t_ / "tile.g98";
    kxfix::write_grd98(p, g);
    return p;
  }
  // Fills the global state that get_info reads; an ASSERT failure here returns only from this
  // helper, and the calling test goes on.
  void read(const std::string& path, std::uint8_t format) {
    kg::GridInfo().GridFile = path;
    kg::GridInfo().GridFormat = format;
    ASSERT_TRUE(kg::get_info());
  }

  // Members initialise in declaration order, so scripted is built before ui binds a reference to
  // its member.
  kxfix::TempDir t_{"korvan-gridinfo-qt"};
  kgtest::ScriptedUiScope scripted;
  kg::ScriptedUi& ui = scripted.ui;
  std::vector<std::string> keywords;
};

// The size is the form's fixed client size, and the cell-size list is refilled on show, so its
// count changes between construction and showing.
TEST_F(GridInfoQt, CaptionSizeAndHelp) {
  kg::TdialogGridInfo dlg;
  EXPECT_EQ(dlg.windowTitle().toStdString(), "Grid Parameters");
  EXPECT_EQ(dlg.ClientWidth(), 629);
  EXPECT_EQ(dlg.ClientHeight(), 393);
  EXPECT_EQ(dlg.comboboxCellSize->count(), 10);  // the stored list
  ASSERT_TRUE(kgtest::ShowActive(dlg));
  // Refilled on show with the sizes that are whole multiples of the start
  // header's 30".
  EXPECT_EQ(dlg.comboboxCellSize->count(), 7);
  EXPECT_EQ(dlg.comboboxCellSize->currentText().toStdString(), "30 seconds");
  QTest::keyClick(dlg.spineditLatDeg, Qt::Key_F1);
  QTest::mouseClick(dlg.buttonHelp, Qt::LeftButton);
  // F1 on a spinner and the Help button ask for the same keyword, and asking for help leaves the
  // dialog open.
  EXPECT_EQ(keywords, (std::vector<std::string>{"h_grdpar", "h_grdpar"}));
  EXPECT_TRUE(dlg.isVisible());
}

TEST_F(GridInfoQt, EscCloseAndOkResults) {
  read(tile_file(), 0);
  kg::TdialogGridInfo dlg;
  ASSERT_TRUE(kgtest::ShowActive(dlg));
  QTest::keyClick(&dlg, Qt::Key_Escape);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.result(), kg::mrCancel);
  dlg.show();
  // Clearing the result first shows that close itself turns a none result into a cancel rather
  // than keeping the earlier one.
  dlg.setResult(kg::mrNone);
  dlg.close();
  EXPECT_EQ(dlg.result(), kg::mrCancel);
  ASSERT_TRUE(kgtest::ShowActive(dlg));
  QTest::mouseClick(dlg.buttonOK, Qt::LeftButton);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.result(), kg::mrOk);
}

TEST_F(GridInfoQt, FillingRunsNoHandlerAndAUserChoiceDoes) {
  read(tile_file(), 0);
  kg::TdialogGridInfo dlg;
  ASSERT_TRUE(kgtest::ShowActive(dlg));
  // A fill that ran the number-type handler would show -32768's successor.
  EXPECT_EQ(dlg.comboboxNumberType->currentText().toStdString(), "2-byte integers");
  EXPECT_EQ(dlg.editNaN->text().toStdString(), "-32768");
  EXPECT_EQ(dlg.comboboxPrecision->currentText().toStdString(), "whole meters");
  EXPECT_EQ(dlg.editMinValue->text().toStdString(), "11");
  EXPECT_EQ(dlg.editLatNumCells->text().toStdString(), "11");
  EXPECT_EQ(dlg.editLonNumCells->text().toStdString(), "21");
  EXPECT_EQ(dlg.comboBoxLonHem->currentText().toStdString(), "W");
  EXPECT_EQ(dlg.spineditLonDeg->value(), 80);
  // The second latitude edge lies 10 one-minute steps below the 27°03' corner: 27*60+3 - 10 = 1613
  // minutes, which is 26°53'.
  EXPECT_EQ(dlg.spineditLatMin2->value(), 53);

  dlg.comboboxNumberType->setFocus();
  // A key press with focus is a user choice, so the number-type handler runs and sets the empty
  // value to suit 4-byte integers.
  QTest::keyClick(dlg.comboboxNumberType, Qt::Key_Down);
  EXPECT_EQ(dlg.comboboxNumberType->currentText().toStdString(), "4-byte integers");
  EXPECT_EQ(dlg.editNaN->text().toStdString(), "999999");
  QTest::keyClick(dlg.comboboxNumberType, Qt::Key_Down);
  // The second step changes the precision too, and the minimum is rescaled from whole meters to
  // tenths: 11 becomes 110.
  EXPECT_EQ(dlg.comboboxPrecision->currentText().toStdString(), "tenths of meters");
  EXPECT_EQ(dlg.labelMinMaxUnits->text().toStdString(), "10ths of meters");
  EXPECT_EQ(dlg.editMinValue->text().toStdString(), "110");

  // A cell-size choice recounts.
  dlg.comboboxCellSize->setFocus();
  // Moving from 1 minute to the next listed size recounts the cells and moves the corner minutes
  // onto a whole multiple of the new size; the minutes spinner then steps by it.
  QTest::keyClick(dlg.comboboxCellSize, Qt::Key_Down);
  EXPECT_EQ(dlg.comboboxCellSize->currentText().toStdString(), "2 minutes");
  EXPECT_EQ(dlg.editLatNumCells->text().toStdString(), "6");
  EXPECT_EQ(dlg.spineditLatMin->value(), 2);  // stepped to 2 minutes
  EXPECT_EQ(dlg.spineditLatMin->singleStep(), 2);
}

TEST_F(GridInfoQt, TypedMinutesAreSteppedByTheTimer) {
  read(tile_file(30), 0);  // 30" cells: 2.5 minutes is offered
  kg::TdialogGridInfo dlg;
  ASSERT_TRUE(kgtest::ShowActive(dlg));
  const int index = dlg.comboboxCellSize->findText(QStringLiteral("2.5 minutes"));
  ASSERT_GE(index, 0);
  dlg.comboboxCellSize->setCurrentIndex(index);
  // reset_numcells only starts the timer; the recount happens on its tick.
  dlg.reset_numcells();
  EXPECT_TRUE(dlg.TimerResetNumcells->isActive());
  // Calling the tick handler directly recounts without waiting on the event loop.
  for (int i = 0; i < 8; ++i) dlg.TimerResetNumcellsTimer();  // note the texts shown

  dlg.spineditLatMin->setFocus();
  dlg.spineditLatMin->selectAll();
  // Typing goes through unchanged; only the tick snaps 57 to 55, the nearest lower value on the
  // 2.5-minute grid that is a whole minute.
  QTest::keyClicks(dlg.spineditLatMin, "57");
  EXPECT_EQ(dlg.spineditLatMin->cleanText().toStdString(), "57");  // nothing snapped at the "5"
  dlg.TimerResetNumcellsTimer();
  EXPECT_EQ(dlg.spineditLatMin->value(), 55);
  EXPECT_EQ(dlg.spineditLatMin->cleanText().toStdString(), "55");

  // And once on the real timer.
  dlg.spineditLatMin2->setFocus();
  dlg.spineditLatMin2->selectAll();
  QTest::keyClicks(dlg.spineditLatMin2, "14");
  ASSERT_TRUE(dlg.TimerResetNumcells->isActive());
  // The wait outlasts the timer's interval, so the real timer fires and snaps 14 to 10.
  QTest::qWait(600);
  EXPECT_EQ(dlg.spineditLatMin2->cleanText().toStdString(), "10");
  // With corners 27°55' and 26°10' and 150-second cells: (1675 - 1570) * 60 / 150 + 1 = 43 cells.
  EXPECT_EQ(dlg.editLatNumCells->text().toStdString(), std::to_string((27 * 60 + 55 - (26 * 60 + 10)) * 60 / 150 + 1));
}

TEST_F(GridInfoQt, MnemonicOkCountsTheTypedCorner) {
  read(tile_file(), 0);
  kg::TdialogGridInfo dlg;
  ASSERT_TRUE(kgtest::ShowActive(dlg));
  dlg.spineditLatDeg->setFocus();
  dlg.spineditLatDeg->selectAll();
  QTest::keyClicks(dlg.spineditLatDeg, "28");
  // With the timer stopped, the new count can only come from the OK handler reading the typed
  // corner.
  dlg.TimerResetNumcells->stop();  // no tick may recount first
  // Alt+O reaches OK through its mnemonic; the dialog may close later, hence the wait that retries
  // up to its timeout.
  QTest::keyClick(&dlg, Qt::Key_O, Qt::AltModifier);
  QTRY_VERIFY_WITH_TIMEOUT(!dlg.isVisible(), 2000);
  EXPECT_EQ(dlg.result(), kg::mrOk);
  const auto& h = kg::GridInfo().GridHeader;
  EXPECT_EQ(h.latDeg, 28);
  // The new top corner 28°03' against the unchanged 26°53' edge gives 1683 - 1613 + 1 = 71
  // one-minute cells.
  EXPECT_EQ(h.latNumCells, 28 * 60 + 3 - (26 * 60 + 53) + 1);
}

// The viewer's read-only dialog shows an ASCII grid's parameters, keeps the recount timer off, and
// on OK still runs its checks without writing anything back into the global state.
TEST_F(GridInfoQt, ReadOnlyShowingChangesNothingAndOkStillChecks) {
  kxfix::AsciiGridFixture a;
  a.cell = "0.0041666667";  // 15": edges that are not whole minutes
  a.ncols = "2";
  a.nrows = "10";
  a.yll = "27.05";
  a.lines = std::vector<std::string>(10, "3.5 -2");
  kxfix::write_ascii_grid(t_ / "fine.asc", a);
  read(t_ / "fine.asc", kg::GridFormatAscii);
  // A copy of the whole state, taken before the dialog, to compare with afterwards.
  const kg::GridInfoState before = kg::GridInfo();

  kg::TdialogGridInfo dlg;
  dlg.setWindowTitle(QString::fromUtf8(kg::GridInfoRefCaption));
  dlg.DisableGridInfoControls();
  std::string shown;
  // The hook takes the place of the modal run: it shows the dialog, records what it displays,
  // clicks OK and returns the result that ShowModal then returns.
  kg::ScopedModalHook hook([&](QDialog& d) {
    d.show();
    shown = static_cast<kg::TdialogGridInfo&>(d).comboboxCellSize->currentText().toStdString();
    EXPECT_FALSE(static_cast<kg::TdialogGridInfo&>(d).TimerResetNumcells->isActive());
    QTest::mouseClick(static_cast<kg::TdialogGridInfo&>(d).buttonOK, Qt::LeftButton);
    return d.result();
  });
  EXPECT_EQ(dlg.ShowModal(), kg::mrOk);
  EXPECT_EQ(shown, "15 seconds");
  EXPECT_EQ(dlg.editLatNumCells->text().toStdString(), "10");
  EXPECT_EQ(kg::GridInfo().GridHeader, before.GridHeader);
  EXPECT_EQ(kg::GridInfo().GridLatMin, before.GridLatMin);
  EXPECT_EQ(kg::GridInfo().GridFormat, before.GridFormat);
}

TEST_F(GridInfoQt, CallersSetsOfEnabledControls) {
  read(tile_file(), 0);
  kg::TdialogGridInfo dlg;
  // The viewer: nothing enabled.
  dlg.DisableGridInfoControls();
  // gcCount bounds the control enum, and ParameterControl maps each value to its widget, so this
  // checks every parameter control.
  for (int i = 0; i < kg::gcCount; ++i) EXPECT_FALSE(dlg.ParameterControl(static_cast<kg::GridCtl>(i))->isEnabled());
  EXPECT_TRUE(dlg.ReadControls().ReadOnly());

  // The re-format: cell size, precision, number type and empty value.
  for (QWidget* w : std::vector<QWidget*>{dlg.comboboxCellSize, dlg.comboboxPrecision, dlg.comboboxNumberType,
                                          dlg.editNaN})
    w->setEnabled(true);
  ASSERT_TRUE(kgtest::ShowActive(dlg));
  // The recount timer does not start on show while the corner controls are disabled; compare the
  // designer case below, where it does.
  EXPECT_FALSE(dlg.TimerResetNumcells->isActive());
  dlg.comboboxCellSize->setCurrentIndex(dlg.comboboxCellSize->findText(QStringLiteral("5 minutes")));
  dlg.reset_numcells();
  // 3 minutes is no multiple of 5, but with the corners disabled the recount leaves the grid's
  // corner as it is.
  EXPECT_EQ(dlg.spineditLatMin->value(), 3);  // the grid's own corner stays
  QTest::mouseClick(dlg.buttonOK, Qt::LeftButton);
  EXPECT_EQ(dlg.result(), kg::mrOk);
  EXPECT_EQ(kg::GridInfo().GridHeader.latMin, 3);
  // 5 minutes is stored as 300 seconds.
  EXPECT_EQ(kg::GridInfo().GridHeader.latCellSize, 300);

  // The designer: corners too, with the saved set.
  kg::GridInfo().UseSavedGridInfo = true;
  // With UseSavedGridInfo set, LoadGridInfoSettings fills the dialog from the saved set rather
  // than from a read file.
  kg::GridInfo().GridCellSeconds = 3;
  kg::LoadGridInfoSettings();
  dlg.DisableGridInfoControls();
  // The loop relies on the corner controls lying contiguously from gcLatDeg to gcLonHem2 in the
  // enum.
  for (int i = kg::gcLatDeg; i <= kg::gcLonHem2; ++i) dlg.ParameterControl(static_cast<kg::GridCtl>(i))->setEnabled(true);
  for (QWidget* w : std::vector<QWidget*>{dlg.comboboxCellSize, dlg.comboboxPrecision, dlg.comboboxNumberType,
                                          dlg.editNaN})
    w->setEnabled(true);
  ASSERT_TRUE(kgtest::ShowActive(dlg));
  EXPECT_TRUE(dlg.TimerResetNumcells->isActive());
  EXPECT_EQ(dlg.editLatNumCells->text().toStdString(), "1201");
  EXPECT_EQ(dlg.comboboxNumberType->currentText().toStdString(), "4-byte integers");
  QTest::mouseClick(dlg.buttonCancel, Qt::LeftButton);
  EXPECT_EQ(dlg.result(), kg::mrCancel);
}

TEST_F(GridInfoQt, AFailedStageKeepsTheDialogOpen) {
  read(tile_file(), 0);
  kg::TdialogGridInfo dlg;
  ASSERT_TRUE(kgtest::ShowActive(dlg));
  dlg.editMaxValue->setText(QStringLiteral("-5"));
  // One box answer is queued so the error box is expected rather than recorded as unexpected.
  ui.ExpectBox();
  QTest::mouseClick(dlg.buttonOK, Qt::LeftButton);
  // The failed min/max check shows its box, beeps once and leaves the dialog open for correction.
  EXPECT_TRUE(dlg.isVisible());
  ASSERT_EQ(ui.BoxTexts().size(), 1u);
  EXPECT_EQ(ui.BoxTexts()[0], "Min/Max Value Error\nMaximum value must be greater than Minimum\nEmpty Grid?");
  EXPECT_EQ(ui.Beeps(), 1);
}

// Three setups are captured: a read ASCII raster and a tile in the viewer's read-only form, and
// the designer, which has no file and starts from the saved settings.
TEST_F(GridInfoQt, Screenshots) {
  const std::string dir = kgtest::ScreenshotDir();
  struct Shot {
    const char* name;
    std::string file;
    std::uint8_t format;
    bool designer;
  };
  kxfix::AsciiGridFixture a;
  a.cell = "0.5";
  kxfix::write_ascii_grid(t_ / "r.asc", a);
  for (const Shot& s : std::vector<Shot>{{"gridinfo-raster.png", t_ / "r.asc", kg::GridFormatAscii, false},
                                         {"gridinfo-tile.png", tile_file(), 0, false},
                                         {"gridinfo-designer.png", "", 0, true}}) {
    SCOPED_TRACE(s.name);
    // The state is reset for each shot, so settings from one setup never leak into the next.
    kg::ResetGridInfoState();
    kg::TdialogGridInfo dlg;
    if (s.designer) {
      kg::GridInfo().UseSavedGridInfo = true;
      kg::LoadGridInfoSettings();
      dlg.setWindowTitle(QStringLiteral("Grid Parameters for OUTPUT file"));
      dlg.DisableGridInfoControls();
      for (int i = kg::gcLatDeg; i <= kg::gcLonHem2; ++i)
        dlg.ParameterControl(static_cast<kg::GridCtl>(i))->setEnabled(true);
      for (QWidget* w : std::vector<QWidget*>{dlg.comboboxCellSize, dlg.comboboxPrecision, dlg.comboboxNumberType,
                                              dlg.editNaN})
        w->setEnabled(true);
    } else {
      read(s.file, s.format);
      dlg.setWindowTitle(QString::fromUtf8(kg::GridInfoRefCaption));
      dlg.DisableGridInfoControls();
    }
    ASSERT_TRUE(kgtest::ShowActive(dlg));
    const QImage img = dlg.grab().toImage();
    // Checks that the capture is not a single flat colour, as it would be if nothing had been
    // painted.
    EXPECT_TRUE(kgtest::HasTwoColours(img));
    ASSERT_TRUE(img.save(QString::fromStdString(dir + s.name)));
    // Closes with a cancel before the dialog is destroyed at the end of the iteration.
    dlg.done(kg::mrCancel);
  }
}

}  // namespace
