// Widget tests of Strandel's main window and format dialog, offscreen, with
// every question answered by a script.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "coast_b00.hpp"
#include "coasttool/core/coastsave.hpp"
#include "coasttool/ui/chooseformat.hpp"
#include "coasttool/ui/kdmapx.hpp"
#include "common/core/coastchoice.hpp"
#include "common/core/settings.hpp"
#include "common/core/smallwindows.hpp"
#include "common/qtui/canvas.hpp"
#include "common/qtui/choosecoast.hpp"
#include "common/qtui/smallwindows.hpp"
#include "desktop_files.hpp"
#include "fixtures.hpp"
#include "qt_test_util.hpp"
#include "strandel_driver.hpp"

namespace {

using Call = kg::ScriptedUi::Call;

// Scripted services that also keep each save dialog's request.
class SaveUi : public kg::ScriptedUi {
 public:
  // Copies the request before the scripted base answers, so tests can check caption, filters and
  // name later.
  bool SaveDialog(kg::FileDialogRequest& req, std::string& path) override {
    requests.push_back(req);
    return kg::ScriptedUi::SaveDialog(req, path);
  }
  std::vector<kg::FileDialogRequest> requests;
};

// The main window counting its redraws.
class CountingWindow : public kg::TformKdMapX {
 public:
  // Counts every redraw, including those the resize timer starts.
  bool RedrawMap() override {
    ++redraws;
    return kg::TformKdMapX::RedrawMap();
  }
  int redraws = 0;
};

class Strandel : public ::testing::Test {
 protected:
  // Resets the global map, coastline and small-window state, the output format and the title, so
  // each test starts from the program's startup state.
  void SetUp() override {
    kg::ResetKdMapState();
    kg::ResetCoastState();
    kg::ResetSmallWindowVariables();
    kg::CoastOutputFormat = 0;
    kg::SetAppTitle(kg::kStrandelTitle);
    char buf[4096];
    // The starting directory is kept so TearDown can return to it after the chdir below.
    start_ = getcwd(buf, sizeof buf) ? buf : ".";
    kxfix::make_dirs(dir / "coast");
    kxfix::write_coast_set(dir / "coast");
    help_ = kxfix::write_help_dir(dir / "help", kxfix::desktop_help_pages());
    // The ini names the coast directory with a trailing slash, the help directory and the working
    // directory, all inside the temporary directory.
    kxfix::write_ini(dir / "korvan.ini",
                     kxfix::IniFixture({{"General", {{"VERSION", "4.1"}}},
                                        {"Path", {{"COAST", dir / "coast/"}, {"HELP", help_}, {"WORK", dir.path()}}}}));
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    // Any UI call the test did not queue fails the test.
    ui.on_unexpected = [](const std::string& what) { ADD_FAILURE() << what; };
    // Records each help key asked for, so F1 and Help buttons can be checked without opening help.
    kg::SetHelpTipHook([this](const std::string& k) { help_asked.push_back(k); });

    // Each form is created and stored in its global pointer; RunFormCreate runs on all six only
    // after every pointer is set.
    w = std::make_unique<CountingWindow>();
    kg::formKdMapX = w.get();
    coast = std::make_unique<kg::TdialogChooseCoast>();
    kg::dialogChooseCoast = coast.get();
    latlon = std::make_unique<kg::TdialogLatLonBox>();
    kg::dialogLatLonBox = latlon.get();
    about = std::make_unique<kg::TaboutboxKORVAN>();
    kg::aboutboxKORVAN = about.get();
    warning = std::make_unique<kg::TdialogWarning>();
    kg::dialogWarning = warning.get();
    format = std::make_unique<kg::TdialogChooseFormat>();
    kg::dialogChooseFormat = format.get();
    for (kg::FormBase* f : std::initializer_list<kg::FormBase*>{w.get(), coast.get(), latlon.get(), about.get(),
                                                                warning.get(), format.get()})
      f->RunFormCreate();
  }
  void TearDown() override {
    // The help hook captures `this`, so it is cleared first.
    kg::SetHelpTipHook(nullptr);
    // The window is destroyed before the globals are cleared; the dialogs are destroyed later with
    // the fixture's members.
    w.reset();
    kg::formKdMapX = nullptr;
    kg::dialogChooseCoast = nullptr;
    kg::dialogLatLonBox = nullptr;
    kg::aboutboxKORVAN = nullptr;
    kg::dialogWarning = nullptr;
    kg::dialogChooseFormat = nullptr;
    // Returns to the starting directory before the ini file is freed.
    if (chdir(start_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << start_;
    kg::FreeIniFile();
  }
  // 900 by 700 matches the size the core recorder reports; Settle lets the show finish.
  void Show() {
    w->resize(900, 700);
    w->show();
    sttest::StrandelScript::Settle();
  }
  // Plot of Chesapeake Bay at the U.S. shoreline, High resolution.
  void PlotBay(bool warning_shown = true, bool keep_warning = false) {
    // Each warning entry holds whether it is accepted and whether its box stays checked; checked
    // makes the warning show at the next Plot.
    if (warning_shown) script.warnings.push_back({true, keep_warning});
    script.latlon.push_back({"39.5", "36.5", "-77.5", "-75.5"});
    // The script's coastline answer; the status then reads XHO at High resolution with divisor 2.
    script.coast.push_back({3, 1});
    // Runs the warning, box and coastline questions in order, each answered from the script's
    // queues.
    w->FileItemClick(kg::TformKdMapX::FileCommand::Plot);
  }
  // The status bar text, which holds the coastline title after a draw.
  std::string Status() const { return w->statusbarHint->text().toStdString(); }

  // Declared first, so the temporary directory outlives every object below it.
  kxfix::TempDir dir{"strandel-qt"};
  std::string start_, help_;
  SaveUi ui;
  // Declared after `ui`, so it is destroyed first.
  kg::ScopedUi ui_scope{ui};
  sttest::StrandelScript script;
  // Routes modal dialogs to the script for the fixture's lifetime.
  kg::ScopedModalHook hook{script.Hook()};
  std::vector<std::string> help_asked;
  std::unique_ptr<CountingWindow> w;
  std::unique_ptr<kg::TdialogChooseCoast> coast;
  std::unique_ptr<kg::TdialogLatLonBox> latlon;
  std::unique_ptr<kg::TaboutboxKORVAN> about;
  std::unique_ptr<kg::TdialogWarning> warning;
  std::unique_ptr<kg::TdialogChooseFormat> format;
};

// Separators appear as "-" so menu layouts compare as plain lists.
std::vector<std::string> MenuTexts(QMenu* m) {
  std::vector<std::string> r;
  for (QAction* a : m->actions()) r.push_back(a->isSeparator() ? "-" : a->text().toStdString());
  return r;
}

TEST_F(Strandel, StartShowsTheProgramWithNoMap) {
  EXPECT_EQ(w->windowTitle().toStdString(), "KORVAN Coastline Extractor");
  EXPECT_TRUE(w->menuFile->menuAction()->isVisible());
  EXPECT_TRUE(w->menuHelp->menuAction()->isVisible());
  // Plot, Save As and Exit, separated.
  EXPECT_EQ(MenuTexts(w->menuFile), (std::vector<std::string>{"&Plot", "-", "&Save As...", "-", "E&xit"}));
  EXPECT_EQ(MenuTexts(w->menuHelp),
            (std::vector<std::string>{"Coastline Extractor &Help", "&About Coastline Extractor"}));
  EXPECT_EQ(w->sbuttonPlot->defaultAction(), w->menuPlot);
  EXPECT_EQ(w->sbuttonSaveAs->defaultAction(), w->menuSaveAs);
  // The about box gets its caption only at the window's first showing.
  EXPECT_NE(about->windowTitle().toStdString(), kg::kStrandelAboutCaption);  // not before the first showing

  Show();
  // Before any map: Save As and every view command are disabled, and only Plot is enabled.
  EXPECT_FALSE(w->menuSaveAs->isEnabled());
  EXPECT_FALSE(w->sbuttonSaveAs->isEnabled());
  EXPECT_TRUE(w->sbuttonPlot->isEnabled());
  for (QToolButton* b : {w->sbuttonZoom, w->sbuttonZoomOut, w->sbuttonMovePlot, w->sbuttonLocatePos, w->sbuttonViewUndo})
    EXPECT_FALSE(b->isEnabled());
  for (QAction* a : {w->menuViewWorld180180, w->menuViewWorld0360, w->menuViewOriginal, w->menuViewMovePlot,
                     w->menuViewLocatePos, w->menuViewUndo})
    EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
  EXPECT_FALSE(w->menuViewZoom->isEnabled());
  // The disabled icon must differ from the normal one, or a disabled button would look enabled.
  const QPixmap normal = w->menuSaveAs->icon().pixmap(20, 20, QIcon::Normal);
  const QPixmap disabled = w->menuSaveAs->icon().pixmap(20, 20, QIcon::Disabled);
  EXPECT_NE(normal.toImage(), disabled.toImage());

  EXPECT_EQ(about->windowTitle().toStdString(), "About KORVAN Coastline Extractor");
  EXPECT_EQ(about->labelProgramName->text().toStdString(), "KORVAN Coastline Extractor");
  EXPECT_EQ(about->labelVersion->text().toStdString(), "Version 4.1");
  // Read with the low byte as red, 0xFFFFC0 is the colour 192, 255, 255 that the map pixel shows
  // after a Plot.
  EXPECT_EQ(kg::KdMap().MapBackColor, 0xFFFFC0u);
  EXPECT_EQ(kg::KdMap().PositionFormat, 2);
  // Help paths are the ini's help directory plus this program's page names.
  EXPECT_EQ(kg::HelpContentsPath, help_ + "cont_ce.htm");
  EXPECT_EQ(kg::HelpIndexPath, help_ + "index_ce.htm");
  EXPECT_EQ(kg::HelpTipFile, help_ + "cont_ce.htm");
  EXPECT_EQ(kg::HelpMode, "CLX");
  EXPECT_EQ(kg::HelpTipMode, "CLX");

  // Only the first showing sets them.
  about->labelVersion->setText("changed");
  w->hide();
  w->show();
  sttest::StrandelScript::Settle();
  EXPECT_EQ(about->labelVersion->text().toStdString(), "changed");
  // Showing the window asks no questions.
  EXPECT_TRUE(script.shown.empty());
}

TEST_F(Strandel, PlotDrawsTheBayAndEnablesTheMapCommands) {
  Show();
  PlotBay();
  // The first Plot shows all three questions in order.
  EXPECT_EQ(script.shown, (std::vector<std::string>{"warning", "latlon", "coast"}));
  EXPECT_EQ(Status(), "XHO U.S. Coastline  High Resolution");
  // A box view counts as kViewOther, with the divisor set to 2 for High.
  EXPECT_EQ(kg::KdMap().MapDrawn, kg::kViewOther);
  EXPECT_EQ(kg::KdMap().MapCoastDivisor, 2);
  EXPECT_EQ(w->MapCoastKind, 3);
  EXPECT_TRUE(w->menuSaveAs->isEnabled());
  EXPECT_TRUE(w->sbuttonSaveAs->isEnabled());
  EXPECT_TRUE(w->sbuttonZoom->isEnabled());
  EXPECT_TRUE(w->menuViewOriginal->isEnabled());
  EXPECT_TRUE(w->menuViewLocatePos->isEnabled());
  // No busy cursor is left after drawing.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // The canvas is ended before its picture is read.
  w->imageMap->GetCanvas().End();
  const QImage img = w->imageMap->Picture();
  ASSERT_FALSE(img.isNull());
  // A corner pixel shows the map's back colour.
  EXPECT_EQ(img.pixelColor(1, 1), QColor(192, 255, 255));

  // Accepted with the box unchecked: no warning at the next Plot.
  script.shown.clear();
  // The first warning was accepted with the box unchecked, so no warning is queued or shown now.
  PlotBay(false);
  EXPECT_EQ(script.shown, (std::vector<std::string>{"latlon", "coast"}));
  EXPECT_TRUE(script.unexpected.empty());
}

TEST_F(Strandel, CheckedWarningShowsAgain) {
  Show();
  PlotBay(true, true);
  script.shown.clear();
  // Kept checked, the warning shows again at the next Plot.
  PlotBay(true);
  EXPECT_EQ(script.shown, (std::vector<std::string>{"warning", "latlon", "coast"}));
  EXPECT_TRUE(script.unexpected.empty());
}

TEST_F(Strandel, FirstPlotCancelledAnywhereEnablesNothing) {
  struct Row {
    const char* name;
    bool accept;
    bool latlon;
    int coast_kind;
    std::vector<std::string> shown;
  } rows[] = {
      {"warning aborted", false, true, 3, {"warning"}},
      {"box cancelled", true, false, 3, {"warning", "latlon"}},
      {"coastline cancelled", true, true, -1, {"warning", "latlon", "coast"}},
  };
  Show();
  for (const Row& r : rows) {
    // Each row starts with the warning unaccepted and an empty script.
    kg::NavWarningAccepted = false;
    script = {};
    script.warnings.push_back({r.accept, false});
    // Four empty strings, and no coastline answer queued, make up the row where the box is not
    // accepted.
    if (r.accept) script.latlon.push_back(r.latlon ? std::array<std::string, 4>{"39.5", "36.5", "-77.5", "-75.5"}
                                                   : std::array<std::string, 4>{});
    // Kind -1 stands for a cancelled coastline dialog.
    if (r.accept && r.latlon) script.coast.push_back({r.coast_kind, 1});
    w->FileItemClick(kg::TformKdMapX::FileCommand::Plot);
    EXPECT_EQ(script.shown, r.shown) << r.name;
    EXPECT_EQ(kg::KdMap().MapDrawn, 0) << r.name;
    EXPECT_FALSE(w->menuSaveAs->isEnabled()) << r.name;
    EXPECT_FALSE(w->sbuttonZoom->isEnabled()) << r.name;
    EXPECT_TRUE(script.unexpected.empty()) << r.name;
  }
  EXPECT_EQ(w->redraws, 1);  // only the coastline dialog's redraw began
  // The status stays a single blank after every cancelled Plot.
  EXPECT_EQ(Status(), " ");
}

TEST_F(Strandel, ResizeAfterAMapRedrawsOnceWithoutTheDialog) {
  Show();
  PlotBay();
  ASSERT_EQ(w->redraws, 1);
  script.shown.clear();
  // Two quick resizes within the timer's wait must give one redraw, not two.
  w->resize(800, 600);
  w->resize(820, 640);
  // Long enough for the resize timer to fire.
  QTest::qWait(900);
  EXPECT_EQ(w->redraws, 2);
  EXPECT_TRUE(script.shown.empty());
  EXPECT_EQ(Status(), "XHO U.S. Coastline  High Resolution");
}

TEST_F(Strandel, FormatDialog) {
  // The dialog's own widgets are driven directly inside the modal hook.
  auto& f = *format;
  int pass = 0;
  // This hook replaces the script's for the test and counts the dialog's showings.
  kg::ScopedModalHook own([&](QDialog& d) {
    d.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
    ++pass;
    if (pass == 1) {
      // OK with no format: one warning and the dialog stays.
      f.buttonOK->click();
      EXPECT_TRUE(d.isVisible());
      // F1 and the Help button each ask for the same help key.
      QTest::keyClick(&d, Qt::Key_F1);
      f.buttonHelp->click();
      f.radiogroupFormat->SetItemIndex(1);
      // Return acts as OK, now with Ungenerate chosen, and ends the first showing.
      QTest::keyClick(&d, Qt::Key_Return);  // Enter is OK
    } else if (pass == 2) {
      // The second showing starts with the earlier choice.
      EXPECT_EQ(f.radiogroupFormat->ItemIndex(), 1);  // the choice stays
      f.radiogroupFormat->SetItemIndex(0);
      // Escape cancels, so choosing VCT00 just before it must not change the format.
      QTest::keyClick(&d, Qt::Key_Escape);
    }
    return d.result();
  });
  // Answers the one "Stop!" warning.
  ui.ExpectBox(kg::mrOk);
  EXPECT_EQ(f.ShowModal(), kg::mrOk);
  EXPECT_EQ(kg::CoastOutputFormat, kg::kFormatUngenerate);
  ASSERT_EQ(ui.BoxTexts(), std::vector<std::string>{"Stop! Choose Output Format!"});
  EXPECT_EQ(ui.records[0].kind, kg::MsgKind::Warning);
  EXPECT_EQ(ui.records[0].buttons, unsigned(kg::mbOK));
  // One key from F1 and one from the Help button.
  EXPECT_EQ(help_asked, (std::vector<std::string>{"h_cstfmt", "h_cstfmt"}));
  EXPECT_EQ(f.ShowModal(), kg::mrCancel);
  EXPECT_EQ(kg::CoastOutputFormat, kg::kFormatUngenerate);  // Esc changes no format
  EXPECT_EQ(f.windowTitle().toStdString(), "Output Coastline File Format");
  EXPECT_EQ(f.radiogroupFormat->title().toStdString(), "Choose Format");
  EXPECT_EQ(f.radiogroupFormat->Items(),
            (std::vector<std::string>{"KORVAN VCT00 ASCII Vector Format", "ARC/INFO Ungenerate Format"}));
}

TEST_F(Strandel, SaveAsWritesTheFinalNameAndAsksAboutIt) {
  Show();
  PlotBay();
  const std::string name = dir / "coast.a00";

  // "coast" becomes coast.a00; the map is at High, so the VCT00 note first.
  script.formats.push_back(0);
  // The save dialog answers the name without an extension.
  ui.Expect(Call::SaveDialog, 1, dir / "coast");
  ui.ExpectBox(kg::mrOk);
  w->FileItemClick(kg::TformKdMapX::FileCommand::SaveAs);
  ASSERT_EQ(ui.requests.size(), 1u);
  EXPECT_EQ(ui.requests[0].caption, "Save As");
  EXPECT_EQ(ui.requests[0].filters, std::vector<std::string>{"VCT00 ASCII Format (*.a00)"});
  // No name is preset, and the save dialog itself does not confirm overwriting, since the program
  // asks its own question about the final name.
  EXPECT_TRUE(ui.requests[0].file_name.empty());
  EXPECT_FALSE(ui.requests[0].confirm_overwrite);
  const auto notes = ui.Of(Call::ShowMessage);
  ASSERT_EQ(notes.size(), 1u);
  // The note shows because the map is at High and VCT00 writes every point.
  EXPECT_EQ(notes[0].text, "VCT00 Format causes all resolutions (all points) to be output");
  const auto boxes = ui.Of(Call::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Coastline file saved as\n" + name);
  EXPECT_EQ(boxes[0].kind, kg::MsgKind::Information);
  const std::string written = kxfix::read_file(name);
  // Larger than 1000 bytes: the bay's coastline was written, not an empty file.
  EXPECT_GT(written.size(), 1000u);

  // Again: the question names coast.a00; No opens the save dialog again,
  // whose Cancel writes nothing.
  ui.records.clear();
  // A small file at the final name makes the replace question due.
  kxfix::write_file(name, "kept\n");
  script.formats.push_back(0);
  ui.Expect(Call::SaveDialog, 1, dir / "coast");
  // No goes back to the save dialog, whose second answer (0) is a cancel.
  ui.ExpectBox(kg::mrNo);
  ui.Expect(Call::SaveDialog, 0);
  w->FileItemClick(kg::TformKdMapX::FileCommand::SaveAs);
  ASSERT_EQ(ui.BoxTexts(), std::vector<std::string>{name + " already exists.\nDo you want to replace it?"});
  // The question box is the second record, after the first save dialog.
  EXPECT_EQ(ui.records[1].buttons, unsigned(kg::mbYes | kg::mbNo));
  EXPECT_EQ(ui.Of(Call::SaveDialog).size(), 2u);
  EXPECT_EQ(kxfix::read_file(name), "kept\n");
  // Nothing was written, so the VCT00 note was not shown either.
  EXPECT_TRUE(ui.Of(Call::ShowMessage).empty());

  // Ungenerate at High: no note; Yes replaces.
  ui.records.clear();
  kxfix::write_file(dir / "coast.gen", "kept\n");
  // Answer 1 picks Ungenerate.
  script.formats.push_back(1);
  ui.Expect(Call::SaveDialog, 1, dir / "coast");
  // Yes to the replace question, then OK to the success box.
  ui.ExpectBox(kg::mrYes);
  ui.ExpectBox(kg::mrOk);
  w->FileItemClick(kg::TformKdMapX::FileCommand::SaveAs);
  EXPECT_TRUE(ui.Of(Call::ShowMessage).empty());
  EXPECT_EQ(ui.requests.back().filters, std::vector<std::string>{"ArcInfo Ungenerate File (*.gen)"});
  // The new file starts with "1" on its own line, so "kept" was replaced.
  EXPECT_EQ(kxfix::read_file(dir / "coast.gen").rfind("1\n", 0), 0u);
  EXPECT_EQ(ui.BoxTexts().back(), "Coastline file saved as\n" + dir / "coast.gen");
  EXPECT_TRUE(script.unexpected.empty());
  // Every queued answer was used.
  EXPECT_TRUE(ui.answers.empty());
}

TEST_F(Strandel, FailedSaveShowsOneErrorAndNoSuccess) {
  Show();
  PlotBay();
  // The map now names a coastline that does not exist, so the save fails on opening it.
  kg::KdMap().MapCoastFile = dir / "gone.b00";
  script.formats.push_back(1);
  ui.Expect(Call::SaveDialog, 1, dir / "out");
  ui.ExpectBox(kg::mrOk);
  w->FileItemClick(kg::TformKdMapX::FileCommand::SaveAs);
  const auto boxes = ui.Of(Call::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].kind, kg::MsgKind::Error);
  // The error box puts "save_coast" and a blank before the core's failure message.
  EXPECT_EQ(boxes[0].text, "save_coast Cannot open coastline file: " + dir / "gone.b00" + " (No such file or directory)");
  struct stat st {};
  // The failed save left no output file at the final name.
  EXPECT_NE(::stat((dir / "out.gen").c_str(), &st), 0);
}

TEST_F(Strandel, F1AsksForTheProgramsHelpAndExitStoresThePosition) {
  // The window must be shown and active for F1 to reach it.
  ASSERT_TRUE(kgtest::ShowActive(*w));
  QTest::keyClick(w.get(), Qt::Key_F1);
  // The main window asks for its own help key.
  EXPECT_EQ(help_asked, std::vector<std::string>{"h_howgt"});
  // Moved so there is a position for Exit to store.
  w->move(70, 50);
  sttest::StrandelScript::Settle();
  w->FileItemClick(kg::TformKdMapX::FileCommand::Exit);
  EXPECT_FALSE(w->isVisible());
  // Exit wrote a Position section with the window's left edge to the ini file.
  const std::string ini = kxfix::read_file(dir / "korvan.ini");
  EXPECT_NE(ini.find("[Position]"), std::string::npos) << ini;
  EXPECT_NE(ini.find("KDMAP_LEFT="), std::string::npos) << ini;
}

}  // namespace
