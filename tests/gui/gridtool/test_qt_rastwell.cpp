// Widget tests of the grid translator's windows: the chooser's moves, the
// options dialog's toggles and stored values, and a re-format run through
// the main window with its real dialogs answered by the modal hook.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

#include <QThread>
#include <QStatusBar>
#include <QTimer>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include "common/core/basics.hpp"
#include "common/core/gridinfo.hpp"
#include "common/core/inistore.hpp"
#include "common/core/smallwindows.hpp"
#include "common/core/volumefinder.hpp"
#include "common/qtui/smallwindows.hpp"
#include "common/core/settings.hpp"
#include "common/core/ui.hpp"
#include "common/qtui/gridinfo.hpp"
#include "common/qtui/qtui.hpp"
#include "common/qtui/radiogroup.hpp"
#include "common/qtui/runprogram.hpp"
#include "fixtures.hpp"
#include "support/endian.hpp"
#include "qt_test_util.hpp"
#include "grid_catalogue.hpp"
#include "grid_files.hpp"
#include "gridtool/core/catalogue.hpp"
#include "gridtool/ui/rastwell_forms.hpp"

namespace {

using kg::ScriptedUi;

struct Ini {
  explicit Ini(const std::string& text) { kg::IniFile = std::make_unique<kg::IniStore>(text); }
  ~Ini() { kg::FreeIniFile(); }
};

// A modal hook for a scope.
struct Hook {
  kg::ModalHook old;
  explicit Hook(kg::ModalHook h) : old(kg::SetModalHook(std::move(h))) {}
  ~Hook() { kg::SetModalHook(std::move(old)); }
};

// A grid of 30" cells at 27N 80W whose cells hold row*100 + column.
kxfix::Grd98Fixture small_grid(int rows = 2, int cols = 3) {
  kxfix::Grd98Fixture g;
  g.spec.latDeg = 27;
  g.spec.lonDeg = -80;
  g.spec.latCell = g.spec.lonCell = 30;
  g.spec.rows = rows;
  g.spec.cols = cols;
  g.cells = kxfix::grid_cells(g.spec, [](int r, int c) { return (r - 1) * 100.0 + (c - 1); });
  return g;
}

std::vector<std::string> texts(const QListWidget* w) {
  std::vector<std::string> out;
  for (int i = 0; i < w->count(); ++i) out.push_back(w->item(i)->text().toStdString());
  return out;
}

TEST(RastwellChooser, ShiftSelectedItemsArriveInReverseAndReturnSorted) {
  rw::TdialogDualListBox d;
  d.SetSourceNames({"C", "A", "B"});
  EXPECT_EQ(texts(d.listboxSource), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_FALSE(d.ExcludeBtn->isEnabled());
  d.listboxSource->item(1)->setSelected(true);
  d.listboxSource->item(2)->setSelected(true);
  d.IncludeBtn->click();
  EXPECT_EQ(texts(d.listboxDest), (std::vector<std::string>{"C", "B"}));
  EXPECT_EQ(d.Chosen(), (std::vector<int>{0, 2}));  // each item keeps its database index
  EXPECT_TRUE(d.ExcludeBtn->isEnabled());
  d.listboxDest->clearSelection();
  d.listboxDest->item(1)->setSelected(true);
  d.ExcludeBtn->click();
  EXPECT_EQ(texts(d.listboxSource), (std::vector<std::string>{"A", "B"}));
  d.IncAllBtn->click();
  d.ExAllBtn->click();
  EXPECT_EQ(texts(d.listboxSource), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_TRUE(d.IncludeBtn->isEnabled() && d.IncAllBtn->isEnabled());
  EXPECT_FALSE(d.ExcludeBtn->isEnabled() || d.ExAllBtn->isEnabled());

  ScriptedUi ui;
  kg::ScopedUi scoped(ui);
  d.buttonOK->click();  // nothing chosen: the dialog stays
  EXPECT_EQ(ui.Beeps(), 1);
  EXPECT_EQ(ui.Of(ScriptedUi::Call::ShowMessage).at(0).text, "STOP! Please Choose at least one item!");
}

TEST(RastwellOptions, FormatTogglesAndStoredValues) {
  Ini ini("[State]\nGRD_FORMAT=12\nGRD_RECDELIMITER=3\n");
  rw::TdialogGridOptions d;
  d.RunFormCreate();
  EXPECT_TRUE(d.radioFormatGRD->isChecked());
  EXPECT_TRUE(d.radiogroupByteOrder->isEnabled());
  EXPECT_FALSE(d.radiogroupDelimiter->isEnabled());

  d.radioFormatXRD->setChecked(true);
  EXPECT_EQ(d.radioIncludeHeader->text().toStdString(), "Include Empty Grid Cells");
  EXPECT_EQ(d.radioNoHeader->text().toStdString(), "Omit Empty Grid Cells");
  EXPECT_TRUE(d.radioNoHeader->isChecked());
  EXPECT_TRUE(d.radiogroupDelimiter->isEnabled());
  EXPECT_FALSE(d.radiogroupByteOrder->isEnabled());
  EXPECT_EQ(d.radiogroupDelimiter->ItemIndex(), 2);

  d.radioFormatARD->setChecked(true);
  EXPECT_EQ(d.radioIncludeHeader->text().toStdString(), "ArcInfo/ArcView Header");
  d.radioNoHeader->setChecked(true);
  d.buttonOKClick();
  EXPECT_EQ(kg::GetSettingInt("State", "GRD_FORMAT", 0), 15);
  EXPECT_EQ(kg::GetSettingInt("State", "GRD_HEADSTYLE", -1), 0);
}

TEST(RastwellOptions, AStoredFormatOfNoButtonChecksNoneAndOkBeeps) {
  Ini ini("[State]\nGRD_FORMAT=13\n");
  rw::TdialogGridOptions d;
  d.RunFormCreate();
  EXPECT_FALSE(d.radioFormatGRD->isChecked() || d.radioFormatARD->isChecked() || d.radioFormatXRD->isChecked());
  ScriptedUi ui;
  kg::ScopedUi scoped(ui);
  d.buttonOKClick();
  EXPECT_EQ(ui.Beeps(), 1);
  EXPECT_EQ(ui.Of(ScriptedUi::Call::ShowMessage).at(0).text, "Please choose an Output Grid Format!");
}

// The main window and the dialogs it uses, as the program creates them.
struct Program {
  Program() {
    rw::formRastwellslator = new rw::TformRastwellslator();
    rw::dialogGridOptions = new rw::TdialogGridOptions();
    kg::dialogGridInfo = new kg::TdialogGridInfo();
    // The main window's own start (settings file, directories) is the
    // start tests' business; the dialogs read the settings in place.
    rw::dialogGridOptions->RunFormCreate();
    kg::dialogGridInfo->RunFormCreate();
  }
  ~Program() {
    delete kg::dialogGridInfo;
    kg::dialogGridInfo = nullptr;
    delete rw::dialogGridOptions;
    rw::dialogGridOptions = nullptr;
    delete rw::formRastwellslator;
    rw::formRastwellslator = nullptr;
  }
};

TEST(RastwellWindow, OpenReformatsToAsciiThroughTheRealDialogs) {
  kxfix::TempDir dir("rastwell-qt");
  Ini ini("[State]\nGRD_FORMAT=12\n");
  const std::string in = dir / "depth.g98";
  kxfix::write_grd98(in, small_grid());

  Program p;
  rw::TformRastwellslator& w = *rw::formRastwellslator;
  std::vector<std::string> shown;
  bool menus_off_during_run = false;
  Hook hook([&](QDialog& dlg) {
    shown.push_back(dlg.windowTitle().toStdString());
    if (&dlg == rw::dialogGridOptions) {
      menus_off_during_run = !w.menuOpen->isEnabled() && !w.menuDesign->isEnabled() && !w.menuExit->isEnabled();
      rw::dialogGridOptions->FormShow();
      rw::dialogGridOptions->radioFormatARD->setChecked(true);
      rw::dialogGridOptions->buttonOKClick();
      return dlg.result();
    }
    dlg.done(kg::mrOk);
    return static_cast<int>(kg::mrOk);
  });
  ScriptedUi ui;
  kg::ScopedUi scoped(ui);
  ui.Expect(ScriptedUi::Call::OpenDialog, 1, in);
  ui.Expect(ScriptedUi::Call::SaveDialog, 1, dir / "depth");
  ui.ExpectBox(kg::mrNo);  // view the grid?
  w.menuFileItemClick(rw::TformRastwellslator::FileItem::Open);
  EXPECT_TRUE(ui.unexpected.empty()) << (ui.unexpected.empty() ? "" : ui.unexpected[0]);
  EXPECT_EQ(shown, (std::vector<std::string>{"Grid Parameters for OUTPUT file", "Grid Options"}));
  EXPECT_TRUE(menus_off_during_run);
  EXPECT_TRUE(w.menuOpen->isEnabled());
  EXPECT_FALSE(w.buttonCancel->isEnabled());
  EXPECT_EQ(w.statusLine->text().toStdString(), "Translation Complete: " + (dir / "depth.asc"));
  EXPECT_EQ(w.pbarTranslate->value(), 2);
  EXPECT_EQ(kxfix::read_file(dir / "depth.asc"),
            "NCOLS 3\nNROWS 2\nXLLCORNER -80.00000\nYLLCORNER 27.00000\nCELLSIZE 0.00833333\nNODATA_VALUE -32768\n"
            "      0      1      2\n    100    101    102\n");
  EXPECT_EQ(ui.BoxTexts().back(), "Grid Successfully Translated!\nSaved in File: " + (dir / "depth.asc") +
                                      "\n\nView with KORVAN Program Sondview?");
}

TEST(RastwellWindow, CancelDuringTheRowsLeavesThePartialOutput) {
  kxfix::TempDir dir("rastwell-qt");
  Ini ini("[State]\nGRD_FORMAT=16\nGRD_RECDELIMITER=3\nGRD_EMPTYCELLS=1\n");
  const std::string in = dir / "depth.g98";
  kxfix::write_grd98(in, small_grid(5, 2));
  Program p;
  rw::TformRastwellslator& w = *rw::formRastwellslator;
  Hook hook([&](QDialog& dlg) {
    dlg.done(kg::mrOk);
    return static_cast<int>(kg::mrOk);
  });
  // Cancel is clicked while the second row is written.
  int boxes = 0;
  ScriptedUi ui;
  ui.on_unexpected = [](const std::string&) {};
  kg::ScopedUi scoped(ui);
  ui.Expect(ScriptedUi::Call::OpenDialog, 1, in);
  ui.Expect(ScriptedUi::Call::SaveDialog, 1, dir / "depth.xyz");
  ui.ExpectBox(kg::mrYes);  // "Cancel this grid translation?"
  QObject::connect(w.pbarTranslate, &QProgressBar::valueChanged, [&](int v) {
    if (v == 2 && boxes++ == 0) w.buttonCancel->click();
  });
  w.menuFileItemClick(rw::TformRastwellslator::FileItem::Open);
  EXPECT_EQ(ui.BoxTexts().at(0), "Cancel this grid translation?");
  EXPECT_EQ(w.statusLine->text().toStdString(), "Translation Canceled: " + (dir / "depth.xyz"));
  const std::string text = kxfix::read_file(dir / "depth.xyz");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);  // two rows of two cells
  EXPECT_FALSE(w.buttonCancel->isEnabled());
  EXPECT_TRUE(w.menuOpen->isEnabled());
}

// The viewer gets the output name as one argument, whatever it holds; no
// shell ever reads it.
TEST(RastwellViewer, NamesArriveIntactWithoutAShell) {
  kxfix::TempDir dir("rastwell-viewer");
  const std::string software = kxfix::write_fake_viewer(dir / "bin");
  const std::string record = dir / "argv";
  setenv(kxfix::kFakeViewerOutVar, record.c_str(), 1);
  const std::string pwned = dir / "pwned";
  const std::vector<std::string> names = {
      dir / "two  blanks.asc", dir / "quote\"d.xyz", "$(touch " + pwned + ")", "`touch " + pwned + "`", "-l",
      dir / "amp&.g98"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::filesystem::remove(record);
    rw::RastwellState s;
    s.OutputFile = name;
    kg::PathSoftware = software;
    ScriptedUi ui;
    kg::ScopedUi scoped(ui);
    rw::StartViewer(s, &kg::RunProgram);
    EXPECT_TRUE(ui.records.empty());
    std::vector<std::string> args;
    for (int i = 0; i < 500 && args.empty(); ++i) {
      QThread::msleep(10);
      args = kxfix::read_fake_viewer_args(record);
    }
    EXPECT_EQ(args, std::vector<std::string>{name});
  }
  EXPECT_FALSE(std::filesystem::exists(pwned));

  // A missing program: the message names where it was looked for.
  kg::PathSoftware = dir / "nowhere/";
  ScriptedUi ui;
  kg::ScopedUi scoped(ui);
  rw::RastwellState s;
  s.OutputFile = dir / "area.asc";
  rw::StartViewer(s, &kg::RunProgram);
  ASSERT_EQ(ui.Of(ScriptedUi::Call::ShowMessage).size(), 1u);
  EXPECT_EQ(ui.Of(ScriptedUi::Call::ShowMessage)[0].text,
            "Sorry, Unable to run " + (dir / "nowhere/") + "korvan-sondview");
  kg::PathSoftware.clear();
  unsetenv(kxfix::kFakeViewerOutVar);
}

}  // namespace

namespace {

// The program run in this process: its own directory as the start and home
// directory, the arguments given, the windows created as main() creates
// them. The previous directory and environment come back after.
struct ProgramRun {
  kxfix::TempDir dir{"rastwell-start"};
  std::filesystem::path old_cwd = std::filesystem::current_path();
  std::string old_home = std::getenv("HOME") ? std::getenv("HOME") : "";
  std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ScriptedUi ui;
  std::vector<std::string> shown;  // captions of the dialogs shown modally
  std::string input_grid;          // the window's InputGrid when the loop ended
  std::string status;              // its status line then
  bool closed = false;
  std::function<void(QDialog&)> on_dialog;  // before a dialog is answered

  ProgramRun() {
    std::filesystem::current_path(dir.path());
    setenv("HOME", dir.path().c_str(), 1);
    setenv("PATH", (dir / "nobin").c_str(), 1);
  }
  ~ProgramRun() {
    std::filesystem::current_path(old_cwd);
    setenv("HOME", old_home.c_str(), 1);
    setenv("PATH", old_path.c_str(), 1);
    kg::FreeIniFile();
  }
  int run(std::vector<std::string> args) {
    kg::ScopedUi scoped(ui);
    Hook hook([this](QDialog& dlg) {
      shown.push_back(dlg.windowTitle().toStdString());
      if (on_dialog) on_dialog(dlg);
      dlg.done(kg::mrOk);
      return static_cast<int>(kg::mrOk);
    });
    args.insert(args.begin(), "Rastwell");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(args.size());
    kg::Application app(argc, argv.data());
    app.SetTitle(rw::kRastwellTitle);
    app.SetFileArgument([](const std::vector<std::string>& a) { return kg::Application::JoinArguments(a, 4); });
    rw::CreateRastwellForms(app);
    const int rc = app.Run();
    if (rw::formRastwellslator) {
      input_grid = rw::formRastwellslator->state.InputGrid;
      status = rw::formRastwellslator->statusLine->text().toStdString();
      closed = !rw::formRastwellslator->isVisible();
    }
    return rc;
  }
};

TEST(RastwellStart, WithoutSettingsFileTheProgramEnds) {
  ProgramRun p;
  p.run({});
  ASSERT_EQ(p.ui.Of(ScriptedUi::Call::ShowMessage).size(), 1u);
  EXPECT_EQ(p.ui.Of(ScriptedUi::Call::ShowMessage)[0].text,
            "ERROR, cannot find KORVAN Initialization File korvan.ini");
}

TEST(RastwellStart, FatalStartsCloseTheWindow) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string ini;
    std::string box;
  };
  const std::vector<Case> cases = {
      {"missing grid", {"nothere.g98"}, "[DataBase]\nGRDTST=Test Relief\n",
       "GRID TRANSLATOR FATAL ERROR!\nUnable to find Grid file:nothere.g98"},
      {"no database", {}, "[DataBase]\nGRD01A01=Volume\n",
       "FATAL ERROR in Grid Translator\nUnable to Retrieve Grid Database Info\nRe-Install KORVAN CD(s)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun p;
    kxfix::write_file(p.dir / "korvan.ini", c.ini);
    p.ui.ExpectBox(kg::mrOk);
    p.run(c.args);
    EXPECT_EQ(p.ui.BoxTexts(), std::vector<std::string>{c.box});
    EXPECT_TRUE(p.closed);
  }
}

TEST(RastwellStart, CommandLineGridIsTranslatedViewedAndTheWindowCloses) {
  ProgramRun p;
  const std::string software = kxfix::write_fake_viewer(p.dir / "bin");
  kxfix::write_file(p.dir / "korvan.ini", "[Path]\nSOFTWARE=" + software +
                                              "\n[DataBase]\nGRDTST=Test Relief\n[State]\nGRD_FORMAT=15\n"
                                              "GRD_HEADSTYLE=2\n");
  kxfix::write_grd98(p.dir / "a b c.g98", small_grid());
  const std::string record = p.dir / "argv";
  setenv(kxfix::kFakeViewerOutVar, record.c_str(), 1);
  p.ui.Expect(ScriptedUi::Call::SaveDialog, 1, p.dir / "a b c.asc");
  p.ui.ExpectBox(kg::mrYes);  // view it
  p.run({"a", "b", "c.g98"});  // a path split at its blanks
  EXPECT_TRUE(p.ui.unexpected.empty()) << (p.ui.unexpected.empty() ? "" : p.ui.unexpected[0]);
  EXPECT_EQ(p.input_grid, p.dir / "a b c.g98");  // joined and made absolute
  EXPECT_EQ(p.shown, (std::vector<std::string>{"Grid Parameters for OUTPUT file", "Grid Options"}));
  EXPECT_EQ(kxfix::read_file(p.dir / "a b c.asc").substr(0, 16), "NCOLS 3\nNROWS 2\n");
  EXPECT_EQ(p.ui.BoxTexts().back(), "Grid Successfully Translated!\nSaved in File: " + (p.dir / "a b c.asc") +
                                        "\n\nView grid with KORVAN Program Sondview?");
  EXPECT_TRUE(p.closed);
  std::vector<std::string> args;
  for (int i = 0; i < 500 && args.empty(); ++i) {
    QThread::msleep(10);
    args = kxfix::read_fake_viewer_args(record);
  }
  EXPECT_EQ(args, std::vector<std::string>{p.dir / "a b c.asc"});
  unsetenv(kxfix::kFakeViewerOutVar);
}

}  // namespace

namespace {

TEST(RastwellStart, ADesignTemplateStartsTheGridsmithAndTheWindowStays) {
  ProgramRun p;
  kxfix::write_file(p.dir / "korvan.ini", "[DataBase]\nGRDTST=Test Relief\n");
  auto g = small_grid();
  g.word_overrides = {{3, -1}};  // dataType -1: a design template
  kxfix::write_grd98(p.dir / "template.g98", g);
  bool visible_at_chooser = false;
  p.on_dialog = [&](QDialog& dlg) {
    if (&dlg != rw::dialogDualListBox) return;
    visible_at_chooser = rw::formRastwellslator->isVisible();
    // Nothing chosen: the Gridsmith ends; then the user closes the window.
    QTimer::singleShot(0, rw::formRastwellslator, [] { rw::formRastwellslator->close(); });
  };
  p.run({"template.g98"});
  EXPECT_EQ(p.shown, std::vector<std::string>{"Choose Grid Database(s) to use"});
  EXPECT_TRUE(visible_at_chooser);
  EXPECT_EQ(p.status, "Gridsmith Canceled");
}

TEST(RastwellWindow, CloseDuringARunAsksToCancelThenCloses) {
  kxfix::TempDir dir("rastwell-qt");
  Ini ini("[DataBase]\nGRDTST=Test Relief\n[State]\nGRD_FORMAT=12\n");
  const std::string in = dir / "depth.g98";
  kxfix::write_grd98(in, small_grid(6, 3));
  Program p;
  rw::TformRastwellslator& w = *rw::formRastwellslator;
  w.show();
  QCoreApplication::processEvents();  // the first showing's set-up
  Hook hook([&](QDialog& dlg) {
    dlg.done(kg::mrOk);
    return static_cast<int>(kg::mrOk);
  });
  ScriptedUi ui;
  kg::ScopedUi scoped(ui);
  ui.Expect(ScriptedUi::Call::OpenDialog, 1, in);
  ui.Expect(ScriptedUi::Call::SaveDialog, 1, dir / "out.g98");
  ui.ExpectBox(kg::mrYes);  // "Cancel this grid translation?"
  bool menus_off = false, still_open = false;
  QObject::connect(w.pbarTranslate, &QProgressBar::valueChanged, &w, [&](int v) {
    if (v != 2) return;
    menus_off = !w.menuOpen->isEnabled() && !w.menuDesign->isEnabled() && !w.menuExit->isEnabled();
    w.close();  // the title bar's close while rows are written
    still_open = w.isVisible();
  });
  w.menuFileItemClick(rw::TformRastwellslator::FileItem::Open);
  EXPECT_TRUE(menus_off);
  EXPECT_TRUE(still_open);  // the run went on to its question
  EXPECT_EQ(ui.BoxTexts().at(0), "Cancel this grid translation?");
  EXPECT_EQ(w.statusLine->text().toStdString(), "Translation Canceled: " + (dir / "out.g98"));
  EXPECT_FALSE(w.isVisible());
}

TEST(RastwellWindow, StatusLineHelpKeywordsAndWidth) {
  Program p;
  rw::TformRastwellslator& w = *rw::formRastwellslator;
  w.SetStatus("Translating: Test Relief");
  w.statusBar()->showMessage("a menu's hover text");
  EXPECT_EQ(w.statusLine->text().toStdString(), "Translating: Test Relief");
  EXPECT_EQ(w.HelpKeyword(), "h_howgt");
  EXPECT_EQ(rw::dialogGridOptions->HelpKeyword(), "h_grdopt");
  rw::TdialogDualListBox chooser;
  EXPECT_EQ(chooser.HelpKeyword(), "h_grddbd");
  // Dialogs are top-level: a minimised main window does not hide them.
  EXPECT_EQ(rw::dialogGridOptions->parentWidget(), nullptr);
  EXPECT_EQ(chooser.parentWidget(), nullptr);
  // The progress bar ignores steps above its maximum.
  w.SetProgressMax(3);
  w.SetProgress(0);
  for (int i = 0; i < 5; ++i) w.StepProgress(1);
  EXPECT_EQ(w.pbarTranslate->value(), 3);
}

// Screenshots for a person to look at; each must show something.
TEST(RastwellShots, WindowsAndDialogs) {
  const std::string dir = kgtest::ScreenshotDir();
  Ini ini("[State]\nGRD_FORMAT=12\n");
  Program p;
  auto save = [&](QWidget& wdg, const std::string& name) {
    wdg.show();
    QCoreApplication::processEvents();
    const QImage img = wdg.grab().toImage();
    EXPECT_TRUE(kgtest::HasTwoColours(img)) << name;
    EXPECT_TRUE(img.save(QString::fromStdString(dir + name))) << name;
    wdg.hide();
  };
  rw::TformRastwellslator& w = *rw::formRastwellslator;
  w.FormShow();
  w.SetStatus("Ready");
  save(w, "rastwell_idle.png");
  w.SetProgressMax(1201);
  w.SetProgress(480);
  w.EnableCancel(true);
  w.SetStatus("Re-Formatting: bay.g98 to bay.asc");
  save(w, "rastwell_running.png");
  for (auto [button, name] : {std::pair{rw::dialogGridOptions->radioFormatGRD, "options_grd98.png"},
                              std::pair{rw::dialogGridOptions->radioFormatARD, "options_ascii.png"},
                              std::pair{rw::dialogGridOptions->radioFormatXRD, "options_xyz.png"}}) {
    rw::dialogGridOptions->show();  // its showing checks the last confirmed format
    button->setChecked(true);
    save(*rw::dialogGridOptions, name);
  }
  rw::TdialogDualListBox chooser;
  chooser.setWindowTitle("Choose Grid Database(s) to use");
  chooser.labelSource->setText("Available Grid Databases");
  chooser.labelDest->setText("Grid Databases to Use (as ordered)");
  chooser.SetSourceNames({"Coastal Relief", "Global Relief", "Test Relief"});
  chooser.listboxSource->item(2)->setSelected(true);
  chooser.IncludeBtnClick();
  save(chooser, "chooser.png");
  kg::TdialogMyMsg msg;
  kg::MyMsgText = kg::VolumeLoadText("Test Relief Vol. 02");
  kg::MyMsgMode = 2;
  msg.FormShow();
  save(msg, "volume_prompt.png");
  kg::MyMsgText = "Note:\nNo Test Relief data for:\nlat/lon  28,-82 degrees  to  27,-81  degrees";
  kg::MyMsgMode = 3;
  msg.FormShow();
  save(msg, "missing_tile_note.png");
  kg::GridInfoState& gi = kg::GridInfo();
  gi.UseSavedGridInfo = true;
  kg::dialogGridInfo->setWindowTitle("Grid Parameters for OUTPUT file");
  kg::dialogGridInfo->DisableGridInfoControls();
  for (kg::GridCtl c : {kg::gcCellSize, kg::gcPrecision, kg::gcNumberType, kg::gcNaN, kg::gcLatDeg, kg::gcLatMin,
                        kg::gcLonDeg, kg::gcLonMin, kg::gcLatDeg2, kg::gcLatMin2, kg::gcLonDeg2, kg::gcLonMin2,
                        kg::gcLatHem, kg::gcLonHem, kg::gcLatHem2, kg::gcLonHem2})
    kg::dialogGridInfo->ParameterControl(c)->setEnabled(true);
  kg::dialogGridInfo->FormShow();
  save(*kg::dialogGridInfo, "grid_dialog_design.png");
  gi.UseSavedGridInfo = false;
}

}  // namespace

namespace {

// A coastal tile of 60" cells at 28N 81W; its density mask marks the
// western five minutes (columns 0-4 of a design from 81W) as land.
constexpr std::int64_t kTileNorth = 28 * 3600, kTileWest = -81 * 3600;
double coastal_depth(std::int64_t lat_s, std::int64_t lon_s) {
  return -static_cast<double>((kTileNorth - lat_s) / 60 * 100 + (lon_s - kTileWest) / 60 + 1);
}
bool coastal_land(std::int64_t lon_s) { return lon_s < kTileWest + 300; }

// The cells of an 11 x 11 design of 2-byte little-endian cells after its
// 128-byte header, or a note of what is wrong with the file.
std::vector<std::int32_t> design_cells(const std::string& path, std::string& fault) {
  const std::string bytes = kxfix::read_file(path);
  std::vector<std::int32_t> cells;
  if (bytes.size() != 128u + 11u * 11u * 2u) {
    fault = path + ": " + std::to_string(bytes.size()) + " bytes";
    return cells;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t at = 128; at < bytes.size(); at += 2) cells.push_back(kx::load_le_i16(p + at));
  return cells;
}

// The design's cells as an extent leaves them: 1 all, 2 sea only, 3 land only.
std::vector<std::int32_t> expected_cells(int extent) {
  std::vector<std::int32_t> cells;
  for (int r = 0; r < 11; ++r)
    for (int c = 0; c < 11; ++c) {
      const std::int64_t lat = kTileNorth - r * 60, lon = kTileWest + c * 60;
      const bool empty = (extent == 2 && coastal_land(lon)) || (extent == 3 && !coastal_land(lon));
      cells.push_back(empty ? -32768 : static_cast<std::int32_t>(coastal_depth(lat, lon)));
    }
  return cells;
}

// Designs of the coastal database alone through the window and its real
// dialogs, with "Sea Cells Only" kept in korvan.ini: the land/sea group
// shows it, OK keeps it in the file, the next design in the same window
// shows it again, and each grid is masked as the group said. A re-format
// shows the group without a choice and keeps the stored extent; the design
// after it starts from "All Cells".
TEST(RastwellGridsmith, TheStoredLandSeaExtentIsShownKeptAndMasksTheGrid) {
  kxfix::TempDir dir("rastwell-landsea");
  kxfix::DatabaseFixture db;
  db.name = "grdsfm";
  db.inv.dbname = "Coastal Relief";
  db.inv.latcell = db.inv.loncell = 60;
  db.cell = coastal_depth;
  db.tiles = {{.lat = 28, .lon = -81, .volume = "GRD01A01",
               .density = [](std::int64_t, std::int64_t lon) { return coastal_land(lon) ? -1 : 0; }}};
  const kxfix::GridCollection coll = kxfix::write_grid_collection(dir / "root/", {db}, {}, " V10");
  const std::string ini_path = dir / "korvan.ini";
  kxfix::IniFixture base;
  base.section("Path").key("VOL_GRD01A01", coll.mounts.at("GRD01A01"));
  // The design's area (11 x 11 cells of 60" from 28N 81W) as the grid
  // dialog's saved set, GRD98 output, sea cells only.
  base.section("State");
  for (const auto& [k, v] : std::vector<std::pair<const char*, const char*>>{
           {"GRD_LATDEG", "28"}, {"GRD_LATMIN", "0"}, {"GRD_LATCELLSIZE", "60"}, {"GRD_LATNUMCELLS", "11"},
           {"GRD_LONDEG", "-81"}, {"GRD_LONMIN", "0"}, {"GRD_LONCELLSIZE", "60"}, {"GRD_LONNUMCELLS", "11"},
           {"GRD_GRIDRADIUS", "-1"}, {"GRD_PRECISION", "1"}, {"GRD_NANVALUE", "-32768"}, {"GRD_NUMTYPE", "2"},
           {"GRD_WATERDATUM", "0"}, {"GRD_FORMAT", "12"}, {"GRD_HEADSTYLE", "1"}, {"GRD_DATAEXTENT", "2"}})
    base.key(k, v);
  kxfix::write_grid_catalogue(ini_path, {db}, base);
  // What this test sets up for the program is undone however it ends.
  struct Restore {
    ~Restore() {
      delete rw::dialogDualListBox;
      rw::dialogDualListBox = nullptr;
      kg::NavWarningAccepted = false;
      kg::FreeIniFile();
      kg::IniFilePath.clear();
    }
  } restore;
  kg::IniFile = std::make_unique<kg::IniStore>();
  std::string err;
  ASSERT_TRUE(kg::IniFile->LoadFile(ini_path, err)) << err;
  kg::IniFilePath = ini_path;
  auto stored_extent = [&] {
    return kg::IniStore(kxfix::read_file(ini_path)).Get("State", "GRD_DATAEXTENT").value_or("absent");
  };
  kg::NavWarningAccepted = true;  // accepted earlier in this run

  Program p;
  rw::dialogDualListBox = new rw::TdialogDualListBox();
  rw::TformRastwellslator& w = *rw::formRastwellslator;
  ASSERT_TRUE(rw::LoadDatabaseList(w.state.DatabaseCodes, w.state.DatabaseNames));
  rw::dialogDualListBox->SetSourceNames(w.state.DatabaseNames);

  struct Shown {
    int item;
    bool enabled;
  };
  std::vector<Shown> shown;
  int choose = -1;  // the item the user clicks in the land/sea group, -1: none
  Hook hook([&](QDialog& dlg) {
    dlg.show();
    QCoreApplication::processEvents();
    if (&dlg == rw::dialogDualListBox) {
      rw::dialogDualListBox->IncAllBtnClick();
      rw::dialogDualListBox->buttonOKClick();
    } else if (&dlg == kg::dialogGridInfo) {
      kg::dialogGridInfo->buttonOKClick();
    } else if (&dlg == rw::dialogGridOptions) {
      kg::RadioGroup& group = *rw::dialogGridOptions->radiogroupLandSea;
      shown.push_back({group.ItemIndex(), group.isEnabled()});
      if (shown.size() == 1) {
        const QImage img = dlg.grab().toImage();
        EXPECT_TRUE(img.save(QString::fromStdString(kgtest::ScreenshotDir() + "options_coastal_sea.png")));
      }
      if (choose >= 0) group.Button(choose)->click();
      rw::dialogGridOptions->buttonOKClick();
    } else {
      ADD_FAILURE() << "unexpected dialog " << dlg.windowTitle().toStdString();
      dlg.done(kg::mrCancel);
    }
    if (dlg.isVisible()) dlg.hide();
    return dlg.result();
  });
  ScriptedUi ui;
  kg::ScopedUi scoped(ui);
  auto design = [&](const std::string& name) {
    ui.Expect(ScriptedUi::Call::SaveDialog, 1, dir / name);
    ui.ExpectBox(kg::mrNo);  // view the grid?
    w.menuFileItemClick(rw::TformRastwellslator::FileItem::Gridsmith);
    EXPECT_EQ(w.statusLine->text().toStdString(), "Translation Complete: " + (dir / name));
  };
  std::string fault;

  // The stored extent is shown and kept; land cells are left out.
  design("sea.g98");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].item, 1);  // "Sea Cells Only"
  EXPECT_TRUE(shown[0].enabled);
  EXPECT_EQ(stored_extent(), "2");
  EXPECT_EQ(design_cells(dir / "sea.g98", fault), expected_cells(2)) << fault;

  // The next design shows it again; the user turns to land cells only.
  choose = 2;
  design("land.g98");
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].item, 1);
  EXPECT_TRUE(shown[1].enabled);
  EXPECT_EQ(stored_extent(), "3");
  EXPECT_EQ(design_cells(dir / "land.g98", fault), expected_cells(3)) << fault;

  // A re-format: the group shows no choice and the stored extent stays.
  choose = -1;
  ui.Expect(ScriptedUi::Call::OpenDialog, 1, dir / "land.g98");
  ui.Expect(ScriptedUi::Call::SaveDialog, 1, dir / "copy.g98");
  ui.ExpectBox(kg::mrNo);  // view it?
  w.menuFileItemClick(rw::TformRastwellslator::FileItem::Open);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[2].item, -1);
  EXPECT_FALSE(shown[2].enabled);
  EXPECT_EQ(stored_extent(), "3");

  // The design after it gets "All Cells": the whole tile's cells.
  design("all.g98");
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[3].item, 0);
  EXPECT_TRUE(shown[3].enabled);
  EXPECT_EQ(stored_extent(), "1");
  EXPECT_EQ(design_cells(dir / "all.g98", fault), expected_cells(1)) << fault;
  EXPECT_TRUE(ui.unexpected.empty()) << (ui.unexpected.empty() ? "" : ui.unexpected[0]);
}

}  // namespace
