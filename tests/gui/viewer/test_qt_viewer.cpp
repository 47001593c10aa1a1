// Widget tests of the viewer program, offscreen: the start with and without
// a file, the not-for-navigation warning, the open's questions and menus,
// the messages of files refused without the later parts and of bad ones
// refused with them, the search picker kept by Next and reset by Close,
// reference data, the unsaved-changes questions of Close, Exit and the
// window's close, the plot options dialog, and screenshots for a person to
// look at (<build>/screenshots/viewer/).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "coast_b00.hpp"
#include "common/core/coastchoice.hpp"
#include "common/core/kdmap_state.hpp"
#include "common/core/settings.hpp"
#include "common/core/smallwindows.hpp"
#include "common/qtui/application.hpp"
#include "common/qtui/forms.hpp"
#include "common/qtui/smallwindows.hpp"
#include "desktop_files.hpp"
#include "download_files.hpp"
#include "fixtures.hpp"
#include "grid_files.hpp"
#include "qt_test_util.hpp"
#include "viewer_window.hpp"
#include "search_files.hpp"
#include "viewer/core/editmodel.hpp"
#include "viewer/core/formats.hpp"
#include "viewer/core/viewerdoc.hpp"
#include "viewer/ui/choice_dialogs.hpp"
#include "viewer/ui/kdmapx.hpp"
#include "viewer/ui/mgnpick.hpp"
#include "viewer/ui/plotoptions_dialog.hpp"
#include "viewer/ui/viewer_app.hpp"

namespace {

using Call = kg::ScriptedUi::Call;
using kvtest::BaySoundings;
using kvtest::ModalScript;

// Shows the options dialog as a user sees it and clicks OK at the end.
int ShowAndOk(kv::TdialogPlotOptions& d, const std::function<void(kv::TdialogPlotOptions&)>& body) {
  EXPECT_TRUE(kgtest::ShowActive(d));
  body(d);
  QApplication::processEvents();
  d.buttonOK->click();
  return d.result();
}

// Types a value into a spin edit and presses Enter.
void TypeInto(QSpinBox* spin, const QString& text) {
  spin->setFocus();
  spin->selectAll();
  QTest::keyClicks(spin, text);
  QTest::keyClick(spin, Qt::Key_Enter);
  QApplication::processEvents();
}

class Viewer : public kvtest::ViewerWindow {
 protected:
  std::string Caption() const { return kv::formKdMapX->windowTitle().toStdString(); }

  // The menus of the no-data state.
  void ExpectNoDataMenus() const {
    kv::TformKdMapX& w = *kv::formKdMapX;
    EXPECT_TRUE(w.menuOpen->isEnabled());
    for (QAction* a : {w.menuClose, w.menuNext, w.menuOpenRef, w.menuCloseRef, w.menuMapOptions, w.menuRefreshPlot})
      EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
  }
  // The menus after an open of data that takes a reference.
  void ExpectPlottedMenus() const {
    kv::TformKdMapX& w = *kv::formKdMapX;
    EXPECT_FALSE(w.menuOpen->isEnabled());
    for (QAction* a : {w.menuClose, w.menuOpenRef, w.menuMapOptions, w.menuRefreshPlot, w.menuViewWorld180180})
      EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    EXPECT_FALSE(w.menuCloseRef->isEnabled());
    EXPECT_FALSE(w.menuNext->isEnabled());
  }

  // A trackline search S1234567 with the surveys Q0000012 SURVEY01 and
  // Q0000013 SURVEY02, its Search Results file in a work area under the
  // test's folder; the work area ("/"-terminated).
  std::string WriteSearch(kxfix::MgnFileSpec& spec) {
    const std::string work = kxfix::make_work_area(dir.path(), "S1234567");
    spec.header = kxfix::mgn_header("S1234567", 0);
    spec.surveys.push_back(kxfix::mgn_survey("Q0000012", "SURVEY01", 10));
    spec.surveys.push_back(kxfix::mgn_survey("Q0000013", "SURVEY02", 20));
    spec.limits.has_mask = true;
    kxfix::write_mgn_file(work + "S1234567.mgn", spec);
    return work;
  }

  // Answers of the search's dialogs: the picker's rows are recorded in
  // `shownLists` and `pick` chooses a row from them (-1 cancels); the list
  // of found files takes its only line.
  static std::function<int(QDialog&)> SearchAnswers(std::vector<std::vector<std::string>>& shownLists,
                                                    std::function<int(const std::vector<std::string>&)> pick) {
    return [&shownLists, pick](QDialog& d) -> int {
      if (&d == static_cast<QDialog*>(kv::dialogMGNPick)) {
        kv::TdialogMGNPick& p = *kv::dialogMGNPick;
        EXPECT_TRUE(kgtest::ShowActive(d));
        EXPECT_EQ(d.windowTitle().toStdString(), "Choose Search Data to Plot");
        std::vector<std::string> rows;
        for (int i = 0; i < p.listboxMGN->count(); ++i) rows.push_back(p.listboxMGN->item(i)->text().toStdString());
        shownLists.push_back(rows);
        const int row = pick(rows);
        if (row < 0 || row >= p.listboxMGN->count()) return kg::mrCancel;
        p.listboxMGN->item(row)->setSelected(true);
        p.buttonOK->click();
        return d.result();
      }
      if (&d == static_cast<QDialog*>(kv::dialogMyListBox)) {
        EXPECT_TRUE(kgtest::ShowActive(d));
        if (kv::dialogMyListBox->listboxThings->count() != 1) return kg::mrCancel;
        kv::dialogMyListBox->listboxThings->item(0)->setSelected(true);
        kv::dialogMyListBox->buttonOK->click();
        return d.result();
      }
      ADD_FAILURE() << "unexpected dialog " << d.windowTitle().toStdString();
      return kg::mrCancel;
    };
  }

  // The main window with the legend to its right.
  QImage WindowAndLegend() {
    QApplication::processEvents();
    const QImage w = kv::formKdMapX->grab().toImage();
    const QImage l = kv::formLegend->grab().toImage();
    QImage out(w.width() + l.width(), std::max(w.height(), l.height()), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, w);
    p.drawImage(w.width(), 0, l);
    return out;
  }
};

// A file argument that names no readable file (nothing there, or a folder,
// whatever its extension) ends the program with the fatal message, before
// the warning or any question.
TEST_F(Viewer, AMissingFileArgumentIsFatal) {
  kxfix::make_dirs(dir / "folder");
  kxfix::make_dirs(dir / "survey.b93");
  for (const char* arg : {"nothere.b93", "folder", "survey.b93"}) {
    SCOPED_TRACE(arg);
    ModalScript modal;
    scope.ui.records.clear();
    scope.ui.ExpectBox();
    EXPECT_FALSE(Start({arg}));
    ASSERT_TRUE(app_->Terminated());
    EXPECT_EQ(scope.ui.BoxTexts(),
              (std::vector<std::string>{std::string("SONDVIEW FATAL ERROR!\nUnable to open Input file:") + arg}));
    EXPECT_EQ(app_->Run(), 0);  // ends without a loop
    EXPECT_TRUE(modal.titles.empty());
    app_.reset();
  }
}

TEST_F(Viewer, AFileArgumentOpensAfterTheWarningAndTheOptions) {
  ModalScript modal;
  ASSERT_TRUE(Start({"bay.b93"}));
  EXPECT_TRUE(scope.ui.Of(Call::OpenDialog).empty());  // no open dialog
  ASSERT_EQ(modal.titles.size(), 2u);
  EXPECT_EQ(modal.titles[1], "Plot Data Parameters");
  EXPECT_EQ(Caption(), "KORVAN Sondview Corrected Depth: bay.b93  ");
  ExpectPlottedMenus();
  EXPECT_TRUE(kv::formLegend->isVisible());
  // Speed buttons keep their short captions and hints through the enabling;
  // the menu keeps the item's text.
  kv::TformKdMapX& w = *kv::formKdMapX;
  struct Button {
    QToolButton* button;
    const char *caption, *hint;
  } buttons[] = {{w.sbuttonOpen, "Open", "Open"},
                 {w.sbuttonClose, "Close", "Close"},
                 {w.sbuttonNext, "Next", "Next Plot"},
                 {w.sbuttonMapOptions, "Options", "Change Plot Parameters"},
                 {w.sbuttonRefreshPlot, "Refresh", "Refresh Plot"}};
  for (const Button& b : buttons) {
    EXPECT_EQ(b.button->text().toStdString(), b.caption);
    EXPECT_EQ(b.button->toolTip().toStdString(), b.hint);
  }
  EXPECT_EQ(w.menuMapOptions->text().toStdString(), "&Plot Parameters...");
  const kv::PlotOptionsModel& m = kv::Doc().Options;
  EXPECT_EQ(m.OptStyleName, "radioBlue");
  EXPECT_TRUE(m.FeaturesChecked);
  // Shades of Blue, 44 classes from -4400 to 0 in whole metres.
  EXPECT_EQ(kv::Doc().Settings.PlotStart, -4400);
  EXPECT_EQ(kv::Doc().Settings.PlotEnd, 0);
  EXPECT_EQ(kv::Doc().Settings.PlotNumColors, 44);
  EXPECT_GT(kv::Doc().Points.PlottedCount, 250);  // features drawn too
  EXPECT_EQ(scope.ui.Beeps(), 0);
  Shot(WindowAndLegend(), "plot-b93-legend-44.png");
}

TEST_F(Viewer, OptionsClosedWithoutOkLeavesNoData) {
  ModalScript modal;
  modal.options = [](kv::TdialogPlotOptions&) { return int(kg::mrCancel); };
  ASSERT_TRUE(Start({"bay.b93"}));
  ExpectNoDataMenus();
  EXPECT_EQ(scope.ui.Beeps(), 1);
  EXPECT_FALSE(kv::formLegend->isVisible());
  EXPECT_EQ(Caption(), "KORVAN Sondview");
}

// The not-for-navigation warning at each Open shows its box cleared. Accept
// with the box left clear silences it for the rest of the run; Accept with
// the box checked again brings it back at the next Open, cleared again.
TEST_F(Viewer, TheNavigationWarningAcceptedWithItsBoxClearIsNotShownAgain) {
  for (bool keepShowing : {false, true}) {
    SCOPED_TRACE(keepShowing);
    kv::ResetDoc();
    kg::ResetKdMapState();
    kg::NavWarningAccepted = false;
    ModalScript modal;
    std::vector<bool> checkedAtShow;
    modal.warningDialog = [&](kg::TdialogWarning& d) {
      d.show();
      QApplication::processEvents();
      checkedAtShow.push_back(d.CheckBoxContinueWarning->isChecked());
      if (keepShowing) d.CheckBoxContinueWarning->setChecked(true);
      QTest::mouseClick(d.buttonAccept, Qt::LeftButton);
      if (d.isVisible()) d.hide();
      return d.result();
    };
    ASSERT_TRUE(Start({}));
    EXPECT_TRUE(checkedAtShow.empty());  // no file argument: nothing opens at start
    for (int open = 0; open < 3; ++open) {
      OpenByMenu(dir / "bay.b93");
      ExpectPlottedMenus();
      kv::formKdMapX->menuClose->trigger();
      QApplication::processEvents();
    }
    EXPECT_EQ(checkedAtShow, std::vector<bool>(keepShowing ? 3 : 1, false));
    EXPECT_EQ(kg::NavWarningAccepted, !keepShowing);
    EXPECT_TRUE(scope.ui.BoxTexts().empty());
    app_.reset();
  }
}

TEST_F(Viewer, WithoutTheLaterPartsUnreadFilesAreRefusedWithTheirMessages) {
  kxfix::write_file(dir / "notes.txt", "text\n");
  kxfix::write_file(dir / "S1.MGN", "search\n");
  kxfix::write_file(dir / "m.a77", std::string(120, ' ') + "\n");
  kxfix::write_file(dir / "r.asc", "ncols 1\n");
  struct Case {
    const char* file;
    const char* box;
    int beeps;
  } cases[] = {
      {"notes.txt", "Sorry, This is not a KORVAN Sondview File", 1},
      {"S1.MGN", "Data Plot ERROR\nUnSupported File Type:S1.MGN", 1},
      {"m.a77", "ERROR in Input Data File Read\nUnSupported File Type:m.a77", 1},
      {"r.asc", "Data Plot ERROR\nUnSupported File Type:r.asc", 1},
  };
  ModalScript modal;
  ASSERT_TRUE(Start({}));
  for (const auto& c : cases) {
    scope.ui.records.clear();
    OpenByMenu(dir / c.file, 1);
    EXPECT_EQ(scope.ui.BoxTexts(), std::vector<std::string>{c.box}) << c.file;
    EXPECT_EQ(scope.ui.Beeps(), c.beeps) << c.file;
    ExpectNoDataMenus();
    EXPECT_EQ(kv::Doc().Data.DataFormat, 0) << c.file;  // nothing committed
  }
  for (const auto& r : scope.ui.Of(Call::OpenDialog)) EXPECT_EQ(r.text, "Open KORVAN Data");
}

// The program itself reads Search Results files and ASCII rasters: a bad
// one is refused with the reader's own reason, not as an unknown type, and
// nothing is committed.
TEST_F(Viewer, TheProgramReadsSearchFilesAndRastersAndRefusesBadOnes) {
  kxfix::write_file(dir / "S1.MGN", "search\n");
  kxfix::write_file(dir / "r.asc", "ncols 1\n");
  struct Case {
    const char* file;
    std::vector<std::string> boxes;
  } cases[] = {
      {"S1.MGN", {"Data Plot ERROR\nSearch Results file " + (dir / "S1.MGN") + " line 1: header line too short"}},
      {"r.asc", {"STOP! This file does not have a GRD98 Grid Header", "Data Plot ERROR\nGrid File Format not correct"}},
  };
  ModalScript modal;
  ASSERT_TRUE(Start({}, true));
  for (const auto& c : cases) {
    scope.ui.records.clear();
    OpenByMenu(dir / c.file, static_cast<int>(c.boxes.size()));
    EXPECT_EQ(scope.ui.BoxTexts(), c.boxes) << c.file;
    ExpectNoDataMenus();
    EXPECT_EQ(kv::Doc().Data.DataFormat, 0) << c.file;
  }
  // Read before any dialog: neither the picker nor the grid dialog showed.
  for (const std::string& t : modal.titles) {
    EXPECT_NE(t, "Choose Search Data to Plot");
    EXPECT_NE(t, "Grid Parameters");
  }
}

// Record editing on the map: a click labels the sounding and sets the menu
// items, typing (not filling) enables Save Record Changes, the saved record
// goes to the file with Save Changes to File, which keeps the backup on Yes,
// writes the corrections log and redraws from the saved file.
TEST_F(Viewer, AClickLabelsASoundingAndAnEditIsSavedToTheFileAndLog) {
  ModalScript modal;
  ASSERT_TRUE(Start({"bay.b93"}, true));
  kv::TformKdMapX& w = *kv::formKdMapX;
  // The map's context menu is the record menu, position formats last.
  EXPECT_EQ(w.popupKdMap, w.popupMap);
  const QList<QAction*> items = w.popupMap->actions();
  ASSERT_FALSE(items.isEmpty());
  EXPECT_EQ(items.front(), w.popupEditRec);
  EXPECT_EQ(items.back(), w.popupDD);
  EXPECT_EQ(w.popupDMS->text().toStdString(), "Show Deg, Min, Sec");
  ASSERT_TRUE(kv::Doc().Labels.LabelsOn);
  ASSERT_GT(kv::Doc().Points.PlottedCount, 0);
  EXPECT_TRUE(w.popupCreateRec->isEnabled());
  // The first point drawn wins the click at its pixel.
  const kv::TPlotPoint p = kv::Doc().Points.Points[0];
  ASSERT_GT(p.RecNo, 0);
  const std::vector<kxfix::B93Point> pts = BaySoundings();
  const kxfix::B93Point& rec = pts[static_cast<std::size_t>(p.RecNo - 1)];

  w.imageMapMouseDown(Qt::LeftButton, Qt::NoModifier, p.X, p.Y);
  QApplication::processEvents();
  char depth[32];
  std::snprintf(depth, sizeof depth, "-%d.%d meters", rec.value / 10, rec.value % 10);
  EXPECT_TRUE(w.labelSounding->isVisible());
  EXPECT_EQ(w.labelSounding->text().toStdString(), " rec# " + std::to_string(p.RecNo) + "\n" + depth);
  EXPECT_FALSE(w.editRecord->isVisible());
  EXPECT_TRUE(w.popupEditRec->isEnabled());
  EXPECT_TRUE(w.popupDeleteRec->isEnabled());
  EXPECT_TRUE(w.popupHideLabel->isEnabled());
  EXPECT_FALSE(w.popupUndoRec->isEnabled());
  EXPECT_FALSE(w.popupSaveRec->isEnabled());
  EXPECT_FALSE(w.popupCreateRec->isEnabled());
  EXPECT_EQ(w.statusbarHint->text().toStdString(), kv::kHintRightClickEdit);
  // The label sits right of the clicked pixel.
  EXPECT_EQ(w.labelSounding->x(), w.imageMap->x() + p.X + 5);

  w.popupEditRec->trigger();
  QApplication::processEvents();
  ASSERT_TRUE(w.editRecord->isVisible());
  EXPECT_FALSE(w.popupSaveRec->isEnabled());  // filled, not typed
  EXPECT_LT(w.editRecord->y(), w.labelSounding->y());
  std::string text = w.editRecord->text().toStdString();
  const std::string oldDepth = std::string(depth).substr(0, std::string(depth).find(' '));
  const std::size_t at = text.find(" | " + oldDepth + " | ");
  ASSERT_NE(at, std::string::npos) << text;
  text.replace(at + 3, oldDepth.size(), "-55.5");
  w.editRecord->setFocus();
  w.editRecord->selectAll();
  QTest::keyClicks(w.editRecord, QString::fromStdString(text));
  EXPECT_TRUE(w.popupSaveRec->isEnabled());
  Shot(w.grab().toImage(), "edit-label-and-field.png");

  w.popupSaveRec->trigger();
  QApplication::processEvents();
  EXPECT_FALSE(w.labelSounding->isVisible());
  EXPECT_FALSE(w.editRecord->isVisible());
  EXPECT_EQ(kv::Doc().Data.Changes.EditCount, 1);
  EXPECT_TRUE(w.popupSaveFileChanges->isEnabled());

  scope.ui.records.clear();
  scope.ui.ExpectBox(kg::mrYes);                // keep the original data
  scope.ui.Expect(Call::ShowMessage, kg::mrOk);  // where it is
  w.popupSaveFileChanges->trigger();
  QApplication::processEvents();
  std::vector<kxfix::B93Point> edited = pts;
  edited[static_cast<std::size_t>(p.RecNo - 1)].value = 555;
  EXPECT_EQ(kxfix::read_file(dir / "bay.b93"), kxfix::b93_bytes(edited));
  EXPECT_EQ(kxfix::read_file(dir / "bay_1.b93"), kxfix::b93_bytes(pts));
  const std::string log = kxfix::read_file(dir / "bay.log");
  // Not opened through a search pick: no survey names the log.
  EXPECT_EQ(log.substr(0, log.find('\n')), "Corrections for File:   bay.b93   ID:  ") << log;
  char entry[96];
  std::snprintf(entry, sizeof entry, "NEW: %.6f %.6f 55.5 0 711\n", rec.lat / 1e6, rec.lon / 1e6);
  EXPECT_NE(log.find(entry), std::string::npos) << log;
  EXPECT_EQ(kv::Doc().Data.Changes.EditCount, 0);
  EXPECT_FALSE(w.popupSaveFileChanges->isEnabled());
  // Redrawn from the saved file: the label is gone and clicks label again.
  EXPECT_FALSE(w.labelSounding->isVisible());
  EXPECT_TRUE(kv::Doc().Labels.LabelsOn);
  w.imageMapMouseDown(Qt::LeftButton, Qt::NoModifier, p.X, p.Y);
  EXPECT_NE(w.labelSounding->text().toStdString().find("-55.5 meters"), std::string::npos);
}

// The label drags with the edit field above it; Create Record arms a hand
// cursor, the next click offers the new record's fields, and Add leaves the
// record pending with its marker on the map.
TEST_F(Viewer, TheLabelDragsAndACreatedRecordIsAdded) {
  ModalScript modal;
  ASSERT_TRUE(Start({"bay.b93"}, true));
  kv::TformKdMapX& w = *kv::formKdMapX;
  const kv::TPlotPoint p = kv::Doc().Points.Points[0];
  w.imageMapMouseDown(Qt::LeftButton, Qt::NoModifier, p.X, p.Y);
  w.popupEditRec->trigger();
  QApplication::processEvents();
  ASSERT_TRUE(w.editRecord->isVisible());
  const QPoint label = w.labelSounding->pos();
  QTest::mousePress(w.labelSounding, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  QTest::mouseMove(w.labelSounding, QPoint(22, 12));
  QTest::mouseRelease(w.labelSounding, Qt::LeftButton, Qt::NoModifier, QPoint(22, 12));
  EXPECT_EQ(w.labelSounding->pos(), label + QPoint(20, 10));
  EXPECT_EQ(w.editRecord->x(), w.labelSounding->x());
  EXPECT_EQ(w.editRecord->y(), w.labelSounding->y() - w.editRecord->height() - 4);
  EXPECT_FALSE(w.LabelDragging);

  w.popupHideLabel->trigger();
  EXPECT_FALSE(w.labelSounding->isVisible());
  ASSERT_TRUE(w.popupCreateRec->isEnabled());
  w.popupCreateRec->trigger();
  EXPECT_EQ(w.imageMap->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(w.statusbarHint->text().toStdString(), kv::kHintClickNewPosition);
  // An empty spot left of every sounding.
  const int x = 3, y = p.Y;
  const QImage before = w.imageMap->Picture();
  w.imageMapMouseDown(Qt::LeftButton, Qt::NoModifier, x, y);
  QApplication::processEvents();
  EXPECT_EQ(w.labelSounding->text().toStdString(), "Create New Record\nby editing fields!");
  EXPECT_TRUE(w.editRecord->isVisible());
  EXPECT_FALSE(w.editRecord->text().isEmpty());
  EXPECT_TRUE(w.popupAddRec->isEnabled());
  EXPECT_FALSE(w.popupEditRec->isEnabled());
  EXPECT_FALSE(w.popupCreateRec->isEnabled());
  EXPECT_NE(w.imageMap->cursor().shape(), Qt::PointingHandCursor);
  // The depth is left for the user; typed, it does not ask for Save Record.
  std::string text = w.editRecord->text().toStdString();
  const std::size_t blank = text.find(" |     | ");
  ASSERT_NE(blank, std::string::npos) << text;
  text.replace(blank, 9, " | -33.3 | ");
  w.editRecord->setFocus();
  w.editRecord->selectAll();
  QTest::keyClicks(w.editRecord, QString::fromStdString(text + " | EOF"));
  EXPECT_FALSE(w.popupSaveRec->isEnabled());
  Shot(w.grab().toImage(), "edit-new-record.png");

  w.popupAddRec->trigger();
  QApplication::processEvents();
  EXPECT_EQ(kv::Doc().Data.Changes.NewRecordCount, 1);
  EXPECT_FALSE(w.labelSounding->isVisible());
  EXPECT_FALSE(w.popupAddRec->isEnabled());
  EXPECT_TRUE(w.popupCreateRec->isEnabled());
  EXPECT_TRUE(w.popupSaveFileChanges->isEnabled());
  // The "add" marker stays where the record goes.
  EXPECT_NE(w.imageMap->Picture(), before);
  const kv::TRecordChange& added = kv::Doc().Data.Changes.NewRecordTable[0];
  EXPECT_EQ(added.Key, kv::Doc().Data.LastRecNo + 1);
  EXPECT_EQ(added.Value, -333);
  Shot(w.grab().toImage(), "edit-add-marker.png");
}

// A Search Results file opens the picker; the first survey's file found in
// the search's directory is plotted. Next shows the list kept from the
// first reading, even when the file has changed meanwhile.
TEST_F(Viewer, ASearchFileOpensThroughThePickerAndNextShowsTheKeptList) {
  kxfix::MgnFileSpec spec;
  const std::string work = WriteSearch(spec);
  kxfix::write_file(work + "S1234567/Q0000012.b93", kxfix::b93_bytes(BaySoundings()));
  ModalScript modal;
  std::vector<std::vector<std::string>> shownLists;
  bool pickerOk = true;
  // The first survey, or Cancel.
  modal.other = SearchAnswers(shownLists, [&](const std::vector<std::string>&) { return pickerOk ? 2 : -1; });
  ASSERT_TRUE(Start({}, true));
  OpenByMenu(work + "S1234567.mgn");
  ASSERT_EQ(shownLists.size(), 1u);
  ASSERT_EQ(shownLists[0].size(), 4u);
  EXPECT_EQ(shownLists[0][0].rfind("ALL S1234567 DATA", 0), 0u) << shownLists[0][0];
  EXPECT_EQ(shownLists[0][2].rfind("Q0000012", 0), 0u) << shownLists[0][2];
  EXPECT_EQ(kv::Doc().Data.ChosenFile, work + "S1234567/Q0000012.b93");
  EXPECT_EQ(kv::Doc().Data.SurveyQrscNumber, "Q0000012");
  EXPECT_EQ(kv::Doc().Data.SurveyIdent, "SURVEY01");
  EXPECT_GT(kv::Doc().Points.PlottedCount, 250);
  EXPECT_TRUE(kv::formKdMapX->menuNext->isEnabled());
  EXPECT_TRUE(scope.ui.BoxTexts().empty());

  kxfix::write_file(work + "S1234567.mgn", "changed\n");
  pickerOk = false;
  kv::formKdMapX->menuNext->trigger();
  QApplication::processEvents();
  ASSERT_EQ(shownLists.size(), 2u);
  EXPECT_EQ(shownLists[1], shownLists[0]);
  EXPECT_TRUE(scope.ui.BoxTexts().empty());
}

// Close empties the picker as its own Close button does, so the next Open
// reads the Search Results file again: a survey added meanwhile is listed
// last, and picking that line plots the new survey's data.
TEST_F(Viewer, CloseResetsThePickerAndTheNextOpenRereadsTheSearchFile) {
  kxfix::MgnFileSpec spec;
  const std::string work = WriteSearch(spec);
  const std::vector<kxfix::B93Point> bay = BaySoundings();
  kxfix::write_file(work + "S1234567/Q0000012.b93", kxfix::b93_bytes(bay));
  kxfix::write_file(work + "S1234567/Q0000013.b93", kxfix::b93_bytes({bay.begin(), bay.begin() + 40}));
  kxfix::write_file(work + "S1234567/Q0000014.b93", kxfix::b93_bytes({bay.begin() + 40, bay.begin() + 100}));
  ModalScript modal;
  std::vector<std::vector<std::string>> shownLists;
  // The last survey.
  modal.other = SearchAnswers(shownLists, [](const std::vector<std::string>& rows) {
    return rows.size() < 3 ? -1 : static_cast<int>(rows.size()) - 1;
  });
  ASSERT_TRUE(Start({}, true));
  OpenByMenu(work + "S1234567.mgn");
  ASSERT_EQ(shownLists.size(), 1u);
  ASSERT_EQ(shownLists[0].size(), 4u);
  EXPECT_EQ(kv::Doc().Data.ChosenFile, work + "S1234567/Q0000013.b93");
  EXPECT_EQ(kv::Doc().Points.PlottedCount, 40);

  kv::formKdMapX->menuClose->trigger();
  QApplication::processEvents();
  ExpectNoDataMenus();
  const kv::SearchPicker& picker = kv::Picker();
  EXPECT_TRUE(picker.Lines.empty());
  EXPECT_EQ(kv::dialogMGNPick->listboxMGN->count(), 0);
  EXPECT_EQ(picker.SearchPickerPath, "");
  EXPECT_FALSE(picker.SearchPickerLoaded);

  spec.surveys.push_back(kxfix::mgn_survey("Q0000014", "SURVEY03", 30));
  kxfix::write_mgn_file(work + "S1234567.mgn", spec);
  OpenByMenu(work + "S1234567.mgn");
  ASSERT_EQ(shownLists.size(), 2u);
  ASSERT_EQ(shownLists[1].size(), 5u);
  EXPECT_EQ(shownLists[1][4].rfind("Q0000014 SURVEY03", 0), 0u) << shownLists[1][4];
  EXPECT_EQ(kv::Doc().Data.ChosenFile, work + "S1234567/Q0000014.b93");
  EXPECT_EQ(kv::Doc().Data.SurveyQrscNumber, "Q0000014");
  EXPECT_EQ(kv::Doc().Data.SurveyIdent, "SURVEY03");
  EXPECT_EQ(kv::Doc().Points.PlottedCount, 60);
  EXPECT_TRUE(scope.ui.BoxTexts().empty());
}

TEST_F(Viewer, ReferenceDataOverSoundings) {
  ModalScript modal;
  ASSERT_TRUE(Start({"bay.b93"}));
  kv::TformKdMapX& w = *kv::formKdMapX;
  scope.ui.Expect(Call::OpenDialog, 1, dir / "ref.b93");
  w.menuOpenRef->trigger();
  EXPECT_EQ(Caption(), "KORVAN Sondview Corrected Depth: bay.b93    Reference Data: ref.b93");
  EXPECT_FALSE(w.menuOpenRef->isEnabled());
  EXPECT_TRUE(w.menuCloseRef->isEnabled());
  // Reference points come first, with record number 0.
  EXPECT_EQ(kv::Doc().Points.Points[0].RecNo, 0);
  EXPECT_EQ(kv::Doc().Points.Points[1].RecNo, 0);
  EXPECT_EQ(kv::Doc().Points.Points[2].RecNo, 1);
  w.menuCloseRef->trigger();
  EXPECT_EQ(Caption(), "KORVAN Sondview Corrected Depth: bay.b93  ");
  EXPECT_TRUE(w.menuOpenRef->isEnabled());
  EXPECT_FALSE(w.menuCloseRef->isEnabled());
  EXPECT_EQ(kv::Doc().Points.Points[0].RecNo, 1);
  EXPECT_EQ(modal.titles.size(), 2u);  // plain redraws: no options dialog
}

// Reference survey files written on a host of the other byte order are
// recognised and drawn where the same points in this host's order are.
TEST_F(Viewer, ReferenceDataInTheOtherByteOrder) {
  const std::vector<kxfix::B93Point> ref = {{37500000, -76000000, 500, 711}, {37600000, -75900000, 900, 711}};
  kxfix::write_file(dir / "ref_be.b93", kxfix::b93_bytes(ref, kx::ByteOrder::big));
  ModalScript modal;
  ASSERT_TRUE(Start({"bay.b93"}));
  kv::TformKdMapX& w = *kv::formKdMapX;
  std::vector<std::pair<int, int>> at;
  for (const char* file : {"ref.b93", "ref_be.b93"}) {
    scope.ui.Expect(Call::OpenDialog, 1, dir / file);
    w.menuOpenRef->trigger();
    EXPECT_EQ(kv::Doc().Ref.RefSwapped, std::string(file) == "ref_be.b93") << file;
    ASSERT_GE(kv::Doc().Points.Points.size(), 2u) << file;
    EXPECT_EQ(kv::Doc().Points.Points[1].RecNo, 0) << file;  // both reference points drawn
    at.emplace_back(kv::Doc().Points.Points[1].X, kv::Doc().Points.Points[1].Y);
    w.menuCloseRef->trigger();
  }
  EXPECT_EQ(at[0], at[1]);
}

// Unsaved file changes: Close, Exit and the window's close ask; a Yes whose
// save fails and Cancel keep everything, No goes on.
TEST_F(Viewer, UnsavedChangesAreAskedAboutByCloseExitAndTheWindowClose) {
  enum class Via { Close, Exit, Window };
  struct Case {
    Via via;
    int answer;
    bool saveOk;
    bool goesOn;
    int saves;
  } cases[] = {
      {Via::Close, kg::mrYes, false, false, 1}, {Via::Close, kg::mrNo, true, true, 0},
      {Via::Close, kg::mrCancel, true, false, 0}, {Via::Close, kg::mrYes, true, true, 1},
      {Via::Exit, kg::mrYes, false, false, 1},  {Via::Exit, kg::mrCancel, true, false, 0},
      {Via::Exit, kg::mrNo, true, true, 0},     {Via::Window, kg::mrYes, false, false, 1},
      {Via::Window, kg::mrCancel, true, false, 0}, {Via::Window, kg::mrYes, true, true, 1},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(n++);
    ModalScript modal;
    ASSERT_TRUE(Restart({"bay.b93"}));
    kv::TformKdMapX& w = *kv::formKdMapX;
    int saves = 0;
    kv::Seams().SaveChangesToFile = [&] {
      ++saves;
      return c.saveOk;
    };
    kv::Doc().Pending.SaveFileChanges = true;
    w.SyncPendingItems();
    scope.ui.records.clear();
    scope.ui.ExpectBox(c.answer);
    switch (c.via) {
      case Via::Close: w.menuClose->trigger(); break;
      case Via::Exit: w.menuExit->trigger(); break;
      case Via::Window: w.close(); break;
    }
    QApplication::processEvents();
    EXPECT_EQ(scope.ui.BoxTexts(), std::vector<std::string>{kv::kAskSaveFile});
    EXPECT_EQ(saves, c.saves);
    const bool settled = c.goesOn;
    EXPECT_EQ(kv::Doc().Pending.SaveFileChanges, !settled && !(c.answer == kg::mrNo));
    EXPECT_EQ(w.popupSaveFileChanges->isEnabled(), kv::Doc().Pending.SaveFileChanges);
    if (c.via == Via::Close) {
      EXPECT_EQ(w.menuOpen->isEnabled(), c.goesOn);
      EXPECT_EQ(w.menuClose->isEnabled(), !c.goesOn);
    } else {
      EXPECT_EQ(w.isVisible(), !c.goesOn);
    }
    EndCase();
  }
}

// Closing the window by its frame asks about a changed record and an unadded
// new record before the file question, as Exit does; Cancel at any of them
// keeps the window and the pending work.
TEST_F(Viewer, TheWindowCloseAsksAboutPendingRecordsFirst) {
  struct Case {
    bool saveRec, addRec, fileChanges;
    std::vector<int> answers;
    std::vector<std::string> asked;
    bool closes;
    int recordSaves;
  };
  const std::vector<Case> cases = {
      {true, false, false, {kg::mrCancel}, {kv::kAskSaveRecord}, false, 0},
      {true, true, false, {kg::mrNo, kg::mrCancel}, {kv::kAskSaveRecord, kv::kAskAddRecord}, false, 0},
      {true, true, false, {kg::mrNo, kg::mrNo}, {kv::kAskSaveRecord, kv::kAskAddRecord}, true, 0},
      {true, false, true, {kg::mrYes, kg::mrCancel}, {kv::kAskSaveRecord, kv::kAskSaveFile}, false, 1},
      {false, true, true, {kg::mrNo, kg::mrNo}, {kv::kAskAddRecord, kv::kAskSaveFile}, true, 0},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(n++);
    ModalScript modal;
    ASSERT_TRUE(Restart({"bay.b93"}));
    kv::TformKdMapX& w = *kv::formKdMapX;
    int recordSaves = 0;
    kv::Seams().SaveRecord = [&] {
      ++recordSaves;
      return true;
    };
    kv::Doc().Pending.SaveRec = c.saveRec;
    kv::Doc().Pending.AddRec = c.addRec;
    kv::Doc().Pending.SaveFileChanges = c.fileChanges;
    w.SyncPendingItems();
    scope.ui.records.clear();
    for (int a : c.answers) scope.ui.ExpectBox(a);
    w.close();
    QApplication::processEvents();
    EXPECT_EQ(scope.ui.BoxTexts(), c.asked);
    EXPECT_EQ(w.isVisible(), !c.closes);
    EXPECT_EQ(recordSaves, c.recordSaves);
    if (!c.closes && c.answers.front() == kg::mrCancel) {
      EXPECT_EQ(kv::Doc().Pending.SaveRec, c.saveRec);
      EXPECT_EQ(w.popupSaveRec->isEnabled(), c.saveRec);
    }
    EndCase();
  }
}

TEST_F(Viewer, AViewCommandCancelledAtTheRecordQuestionKeepsTheView) {
  ModalScript modal;
  ASSERT_TRUE(Start({"bay.b93"}));
  kv::TformKdMapX& w = *kv::formKdMapX;
  int saves = 0;
  kv::Seams().SaveRecord = [&] {
    ++saves;
    return false;
  };
  const kg::TLatLonLimits before = kg::KdMap().ViewBox;
  for (int answer : {int(kg::mrCancel), int(kg::mrYes)}) {
    kv::Doc().Pending.SaveRec = true;
    w.SyncPendingItems();
    scope.ui.records.clear();
    scope.ui.ExpectBox(answer);
    w.menuViewWorld180180->trigger();
    QApplication::processEvents();
    EXPECT_EQ(scope.ui.BoxTexts(), std::vector<std::string>{kv::kAskSaveRecord});
    const kg::TLatLonLimits& v = kg::KdMap().ViewBox;
    EXPECT_EQ(v.Top, before.Top) << answer;
    EXPECT_EQ(v.Left, before.Left);
    EXPECT_EQ(v.Right, before.Right);
    EXPECT_EQ(v.Kind, before.Kind);
    EXPECT_TRUE(kv::Doc().Pending.SaveRec);
    EXPECT_TRUE(w.popupSaveRec->isEnabled());
  }
  EXPECT_EQ(saves, 1);
  // Answered No, the view changes.
  scope.ui.ExpectBox(kg::mrNo);
  w.menuViewWorld180180->trigger();
  EXPECT_EQ(kg::KdMap().ViewBox.Right, 180000000);
  EXPECT_FALSE(kv::Doc().Pending.SaveRec);
}

TEST_F(Viewer, OptionsDialogSpinsHelpAndPointSize) {
  ModalScript modal;
  std::string help;
  bool ran = false;
  modal.options = [&](kv::TdialogPlotOptions& d) {
    return ShowAndOk(d, [&](kv::TdialogPlotOptions& dd) {
      ran = true;
      kv::PlotOptionsModel& m = dd.Model();
      kg::SetHelpTipHook([&](const std::string& k) { help = k; });
      QTest::keyClick(dd.spineditContour, Qt::Key_F1);
      // The start −11000 is taken at the default interval.
      ASSERT_LE(11000 / m.OptInterval, 160);
      TypeInto(dd.spineditStartContour, "-11000");
      EXPECT_EQ(dd.spineditStartContour->value(), -11000);
      EXPECT_EQ(m.OptStart, -11000);
      // From an interval of 10 (over 1000 m), typing 11 snaps to 15.
      TypeInto(dd.spineditStartContour, "-1000");
      ASSERT_EQ(m.OptStart, -1000);
      dd.Apply(m.spineditContourChanged(10));
      ASSERT_EQ(dd.spineditContour->value(), 10);
      TypeInto(dd.spineditContour, "11");
      EXPECT_EQ(dd.spineditContour->value(), 15);
      EXPECT_EQ(m.OptInterval, 15);
      if (QRadioButton* b = dd.radiogroupPixPer->Button(3)) b->click();
    });
  };
  ASSERT_TRUE(Start({"bay.b93"}));
  EXPECT_TRUE(ran);
  EXPECT_EQ(help, "h_sdopt");
  EXPECT_EQ(kv::Doc().Settings.PlotPixStyle, 4);
  EXPECT_EQ(kv::Doc().Settings.PlotInterval, 15);
  EXPECT_EQ(scope.ui.Beeps(), 0);
}

TEST_F(Viewer, LandSeaHuesSurviveANewLandSeaOpen) {
  kxfix::Grd98Fixture g;
  g.spec.latDeg = 38;
  g.spec.lonDeg = -77;
  g.spec.latCell = g.spec.lonCell = 60;
  g.spec.rows = 20;
  g.spec.cols = 30;
  g.cells = kxfix::grid_cells(g.spec, [](int r, int c) { return (r + c) % 9 == 0 ? -32768.0 : -40.0 * r + 25.0 * c; });
  kxfix::write_grd98(dir / "g.g98", g);
  ModalScript modal;
  int shown = 0;
  modal.options = [&](kv::TdialogPlotOptions& d) {
    return ShowAndOk(d, [&](kv::TdialogPlotOptions& dd) {
      EXPECT_EQ(dd.Model().OptStyleName, "radioLandSea");
      if (shown++ == 0) {
        dd.editStartHue->setFocus();
        dd.editStartHue->selectAll();
        QTest::keyClicks(dd.editStartHue, "30");
        EXPECT_EQ(dd.Model().OptStartHue, 30);
        dd.chkbxFeatures->setChecked(true);
      } else {
        EXPECT_EQ(dd.Model().OptStartHue, 30);
        EXPECT_EQ(dd.hsbStartHue->value(), 30);
        EXPECT_EQ(dd.editStartHue->text().toStdString(), "30");
      }
    });
  };
  ASSERT_TRUE(Start({"g.g98"}));
  EXPECT_EQ(kv::Doc().Data.DataFormat, kv::fmtGrd98);
  EXPECT_TRUE(kv::Doc().Settings.PlotFeatures);
  Shot(WindowAndLegend(), "plot-g98-nan-cells.png");
  kv::formKdMapX->menuClose->trigger();
  OpenByMenu(dir / "g.g98");
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(scope.ui.Beeps(), 0);
}

TEST_F(Viewer, ScreenshotsOfViewsDialogAndLegends) {
  // Soundings either side of 180°, seen in the 0..360 world.
  std::vector<kxfix::B93Point> pts;
  for (int i = 0; i < 200; ++i)
    pts.push_back({-10000000 + (i % 20) * 1000000, (i < 100 ? 170000000 : -179000000) + (i % 10) * 900000,
                   100 + 400 * (i % 50), 711});
  kxfix::write_file(dir / "dateline.b93", kxfix::b93_bytes(pts));
  std::vector<kxfix::B93Point> deep;
  for (int i = 0; i < 161; ++i) deep.push_back({37000000 + i * 5000, -76000000, i * 6250, 711});
  kxfix::write_file(dir / "deep.b93", kxfix::b93_bytes(deep));

  ModalScript modal;
  const char* styles[] = {"basic", "blue", "allcolor", "landsea"};
  modal.options = [&](kv::TdialogPlotOptions& d) {
    return ShowAndOk(d, [&](kv::TdialogPlotOptions& dd) {
      for (int i = 0; i < 4; ++i) {
        if (QRadioButton* b = dd.groupStyle->Button(i)) b->click();
        QApplication::processEvents();
        Shot(dd.grab().toImage(), std::string("dialog-") + styles[i] + ".png");
      }
      dd.groupStyle->Button(1)->click();
    });
  };
  ASSERT_TRUE(Start({"dateline.b93"}));
  kv::formKdMapX->menuViewWorld0360->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(kg::KdMap().ViewBox.Is0360);
  EXPECT_GE(kv::Doc().Points.PlottedCount, 200);
  Shot(kv::formKdMapX->grab().toImage(), "plot-0360-across-180.png");

  modal.options = nullptr;
  kv::formKdMapX->menuClose->trigger();
  OpenByMenu(dir / "deep.b93");
  EXPECT_EQ(kv::Doc().Settings.PlotNumColors, 160);
  Shot(kv::formLegend->grab().toImage(), "legend-160.png");
}

// A Search Results open through a stand-in picker whose data are B93 in the
// other byte order: the order the picker's scan found stays (no reset after
// the open), and reference data may be opened over it.
TEST_F(Viewer, ASearchOpenKeepsTheByteOrderAndAllowsReferenceData) {
  const kx::ByteOrder other = kx::host_order() == kx::ByteOrder::little ? kx::ByteOrder::big : kx::ByteOrder::little;
  kxfix::write_file(dir / "other.b93", kxfix::b93_bytes(BaySoundings(), other));
  kxfix::write_file(dir / "S1.MGN", "search results\n");
  int picks = 0;
  ModalScript modal;
  ASSERT_TRUE(Start({}));
  kv::Seams().OpenSearchResult = [&](kv::OpenDataState& st, kv::ViewerRun&) {
    ++picks;
    st.ChosenFile = st.DataFile = dir / "other.b93";
    st.DataFormat = kv::fmtB93;
    st.MainSwapped = true;
    return kv::ScanDataFileOrThrow(st);
  };
  OpenByMenu(dir / "S1.MGN");
  EXPECT_EQ(picks, 1);
  EXPECT_TRUE(kv::Doc().Data.MainSwapped);
  EXPECT_EQ(kv::Doc().Data.DataMin, -4321);
  EXPECT_GT(kv::Doc().Points.PlottedCount, 250);
  EXPECT_EQ(kv::Doc().Run.SearchFile, dir / "S1.MGN");
  EXPECT_TRUE(kv::formKdMapX->menuOpenRef->isEnabled());
  EXPECT_FALSE(kv::formKdMapX->menuCloseRef->isEnabled());
  EXPECT_TRUE(scope.ui.BoxTexts().empty());
}

TEST_F(Viewer, WithoutAUserTheOptionsTakeTheirOkAnswer) {
  kg::SetScreenshotMode(true);
  const bool started = Start({"bay.b93"});
  kg::SetScreenshotMode(false);
  ASSERT_TRUE(started);
  EXPECT_EQ(Caption(), "KORVAN Sondview Corrected Depth: bay.b93  ");
  EXPECT_TRUE(kv::Doc().Settings.PlotFeatures);  // "Plot Hydro Features" as checked
  EXPECT_EQ(kv::Doc().Settings.PlotPixStyle, kv::Doc().Options.PixIndex + 1);
}

// The program itself under the screenshot switch: it opens its file
// argument, answers every question with its default, writes the PNG and
// ends without waiting for a user.
TEST_F(Viewer, TheProgramWritesAScreenshotOfItsFileArgument) {
  const std::string png = dir / "shot.png";
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(QString::fromStdString(dir.path()));
  p.start(QStringLiteral(KORVAN_SONDVIEW),
          {QString::fromStdString("--screenshot=" + png), QStringLiteral("bay.b93")});
  const bool finished = p.waitForFinished(100000);
  if (!finished) p.kill();
  ASSERT_TRUE(finished) << "the viewer waited for a user";
  EXPECT_EQ(p.exitCode(), 0) << QString::fromLocal8Bit(p.readAllStandardError()).toStdString();
  const QImage img(QString::fromStdString(png));
  EXPECT_TRUE(kgtest::HasTwoColours(img)) << png;
}

}  // namespace
