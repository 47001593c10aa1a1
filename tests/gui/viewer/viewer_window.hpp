// The viewer program in a widget test: a folder with the desktop settings,
// the coastlines and a B93 survey over Chesapeake Bay, the program started
// as main() starts it, and every modal dialog answered by a script.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPushButton>

#include <unistd.h>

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
#include "common/qtui/qtui.hpp"
#include "common/qtui/smallwindows.hpp"
#include "desktop_files.hpp"
#include "download_files.hpp"
#include "fixtures.hpp"
#include "qt_test_util.hpp"
#include "viewer/core/seams.hpp"
#include "viewer/core/viewerdoc.hpp"
#include "viewer/ui/kdmapx.hpp"
#include "viewer/ui/plotoptions_dialog.hpp"
#include "viewer/ui/viewer_app.hpp"

namespace kvtest {

using Call = kg::ScriptedUi::Call;

// Soundings over Chesapeake Bay from 1.2 m to 432.1 m deep (-4321..-12 in
// whole metres), one in seven a hydrographic feature.
inline std::vector<kxfix::B93Point> BaySoundings() {
  std::vector<kxfix::B93Point> pts;
  for (int i = 0; i < 300; ++i) {
    kxfix::B93Point p;
    p.lat = 37000000 + (i % 20) * 50000;
    p.lon = -76500000 + (i / 20) * 60000;
    p.value = 120 + (43210 - 120) * (i % 37) / 36;
    p.code = static_cast<std::int16_t>(i % 7 == 6 ? 3045 : 711);
    pts.push_back(p);
  }
  return pts;
}

// The viewer's desktop folder: the coastline set and korvan.ini naming it,
// with the map window at 760 x 560.
inline void WriteDesktopFolder(const kxfix::TempDir& dir) {
  kxfix::make_dirs(dir / "coast");
  kxfix::write_coast_set(dir / "coast");
  kxfix::write_ini(dir / "korvan.ini",
                   kxfix::IniFixture({{"Path", {{"COAST", dir / "coast/"}, {"HELP", dir / "help/"}, {"WORK", dir.path()}}},
                                      {"General", {{"VERSION", "9.9"}}},
                                      {"Position",
                                       {{"KDMAP_TOP", "20"}, {"KDMAP_LEFT", "20"}, {"KDMAP_WIDTH", "760"},
                                        {"KDMAP_HEIGHT", "560"}}}}));
}

// Every modal showing during a test goes through here: the warning is
// accepted (or answered as set, or run by the test's part), the options
// dialog runs the test's part (default: its OK button), anything else is a
// failure.
class ModalScript {
 public:
  ModalScript() : hook_([this](QDialog& d) { return Run(d); }) {}
  std::vector<std::string> titles;
  int warning = kg::mrOk;
  // The warning dialog itself, when set (instead of the `warning` answer).
  std::function<int(kg::TdialogWarning&)> warningDialog;
  std::function<int(kv::TdialogPlotOptions&)> options;
  // Any other dialog, when set.
  std::function<int(QDialog&)> other;

 private:
  int Run(QDialog& d) {
    titles.push_back(d.windowTitle().toStdString());
    if (kg::dialogWarning && &d == static_cast<QDialog*>(kg::dialogWarning))
      return warningDialog ? warningDialog(*kg::dialogWarning) : warning;
    if (kv::dialogPlotOptions && &d == static_cast<QDialog*>(kv::dialogPlotOptions)) {
      if (options) return options(*kv::dialogPlotOptions);
      kv::dialogPlotOptions->buttonOK->click();
      return d.result();
    }
    if (other) return other(d);
    ADD_FAILURE() << "unexpected dialog " << titles.back();
    return kg::mrCancel;
  }
  kg::ScopedModalHook hook_;
};

// The fixture: SetUp writes the folder and goes there, Start runs the
// program, TearDown ends it and goes back.
class ViewerWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    kv::ResetDoc();
    kv::Seams() = kv::ViewerSeams{};
    kg::ResetKdMapState();
    kg::ResetCoastState();
    kg::NavWarningAccepted = false;
    char buf[4096];
    start_ = getcwd(buf, sizeof buf) ? buf : ".";
    WriteDesktopFolder(dir);
    kxfix::write_file(dir / "bay.b93", kxfix::b93_bytes(BaySoundings()));
    kxfix::write_file(dir / "ref.b93", kxfix::b93_bytes({{37500000, -76000000, 500, 711}, {37600000, -75900000, 900, 711}}));
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
  }
  void TearDown() override {
    app_.reset();
    kv::Seams() = kv::ViewerSeams{};
    if (chdir(start_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << start_;
    kg::FreeIniFile();
  }

  // Starts the program as main() does, with the seams of the later parts
  // left out, and shows the main window (the start-up open runs here).
  // With `programSeams` the seams the program installs stay in place.
  bool Start(const std::vector<std::string>& args, bool programSeams = false) {
    args_ = {"korvan-sondview"};
    args_.insert(args_.end(), args.begin(), args.end());
    argv_.clear();
    for (std::string& a : args_) argv_.push_back(a.data());
    argv_.push_back(nullptr);
    argc_ = static_cast<int>(args_.size());
    app_ = std::make_unique<kg::Application>(argc_, argv_.data());
    app_->SetTitle("KORVAN Sondview");
    app_->SetFileArgument(kg::Application::FirstArgument);
    kv::CreateViewerForms(*app_);
    if (!programSeams) kv::Seams() = kv::ViewerSeams{};
    if (!app_->RunCreationSteps()) return false;
    kv::formKdMapX->show();
    QApplication::processEvents();
    return true;
  }

  // One case of a table: the document and the map state reset, then the
  // program started afresh; EndCase ends it with its seams.
  bool Restart(const std::vector<std::string>& args) {
    kv::ResetDoc();
    kg::ResetKdMapState();
    return Start(args);
  }
  void EndCase() {
    kv::Seams() = kv::ViewerSeams{};
    app_.reset();
  }

  // Open through the menu, the open dialog answering `path`; `boxes`
  // message boxes are expected after it.
  void OpenByMenu(const std::string& path, int boxes = 0) {
    scope.ui.Expect(Call::OpenDialog, 1, path);
    for (int i = 0; i < boxes; ++i) scope.ui.ExpectBox();
    kv::formKdMapX->menuOpen->trigger();
    QApplication::processEvents();
  }

  // A PNG of a widget, checked to exist and hold more than one colour.
  void Shot(const QImage& img, const std::string& name) {
    const std::string path = kgtest::ScreenshotDir() + name;
    ASSERT_TRUE(img.save(QString::fromStdString(path), "PNG")) << path;
    QImage back(QString::fromStdString(path));
    EXPECT_TRUE(kgtest::HasTwoColours(back)) << path;
  }

  kxfix::TempDir dir{"viewer-qt"};
  kgtest::ScriptedUiScope scope;
  std::unique_ptr<kg::Application> app_;
  std::vector<std::string> args_;
  std::vector<char*> argv_;
  int argc_ = 0;
  std::string start_;
};

}  // namespace kvtest
