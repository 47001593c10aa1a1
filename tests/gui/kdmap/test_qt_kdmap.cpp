// Widget tests of the base map window, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <unistd.h>

#include "coast_b00.hpp"
#include "common/core/coastchoice.hpp"
#include "common/core/settings.hpp"
#include "common/qtui/application.hpp"
#include "common/qtui/choosecoast.hpp"
#include "fixtures.hpp"
#include "kdmap_test_window.hpp"
#include "qt_test_util.hpp"

namespace {

class KdMapWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    kg::ResetKdMapState();
    kg::ResetCoastState();
    char buf[4096];
    start_ = getcwd(buf, sizeof buf) ? buf : ".";
    kxfix::make_dirs(dir / "coast");
    kxfix::write_coast_set(dir / "coast");
    ini_ = "[Position]\nKDMAP_TOP=60\nKDMAP_LEFT=80\nKDMAP_WIDTH=600\nKDMAP_HEIGHT=500\n; kept\n[Path]\nCOAST=" +
           dir / "coast/" + "\n";
    kxfix::write_file(dir / "korvan.ini", ini_);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
  }
  void TearDown() override {
    if (chdir(start_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << start_;
    kg::FreeIniFile();
  }
  // A created, shown window with the world drawn.
  void ShowWorld(kdtest::TformKdMapTest& w) {
    w.RunFormCreate();
    w.show();
    QApplication::processEvents();
    w.EnableViewCommands();
    ASSERT_TRUE(w.Views().World180180());
    w.imageMap->GetCanvas().End();
  }
  kxfix::TempDir dir{"kdmap-qt"};
  std::string start_, ini_;
  kgtest::ScriptedUiScope scope;
};

TEST_F(KdMapWindow, CreationReadsGeometryAndCloseWritesItInPlace) {
  kdtest::TformKdMapTest w;
  EXPECT_EQ(w.creates, 0);  // constructing runs no handler
  w.RunFormCreate();
  EXPECT_TRUE(w.base_ready_at_create);
  EXPECT_EQ(w.x(), 80);
  EXPECT_EQ(w.y(), 60);
  EXPECT_EQ(w.width(), 600);
  EXPECT_EQ(w.height(), 500);
  EXPECT_FALSE(w.menuViewUndo->isEnabled());
  EXPECT_FALSE(w.sbuttonZoom->isEnabled());
  w.show();
  w.move(90, 70);
  QApplication::processEvents();
  w.close();
  const std::string text = kxfix::read_file(dir / "korvan.ini");
  EXPECT_NE(text.find("KDMAP_TOP=70\n"), std::string::npos) << text;
  EXPECT_NE(text.find("KDMAP_LEFT=90\n"), std::string::npos) << text;
  EXPECT_NE(text.find("; kept\n[Path]\nCOAST="), std::string::npos) << text;
  EXPECT_EQ(kg::KdMap().MapDrawn, 0);
}

TEST_F(KdMapWindow, BadStoredGeometryGivesTheDefault) {
  kxfix::write_file(dir / "korvan.ini", "[Position]\nKDMAP_TOP=-21\nKDMAP_LEFT=0\nKDMAP_WIDTH=300\nKDMAP_HEIGHT=300\n");
  kdtest::TformKdMapTest w;
  w.RunFormCreate();
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  const kg::WindowBounds d = kg::KdMapBounds({-21, 0, 300, 300}, screen.width(), screen.height());
  EXPECT_EQ(w.x(), d.left);
  EXPECT_EQ(w.y(), d.top);
  EXPECT_EQ(w.width(), d.width);
  EXPECT_EQ(kg::KdMapBounds({-20, -20, 200, 200}, 800, 800), (kg::WindowBounds{-20, -20, 200, 200}));
  EXPECT_EQ(kg::KdMapBounds({0, 0, 801, 200}, 800, 800), (kg::WindowBounds{80, 80, 528, 528}));
}

TEST_F(KdMapWindow, InvertingMarkersDrawnTwiceRestoreTheImage) {
  kdtest::TformKdMapTest w;
  ShowWorld(w);
  const QImage before = w.imageMap->Picture().copy();
  for (const char* kind : {"mark", "highlight", "add", "edited", "locate"}) {
    for (int x : {0, 200}) {
      w.DrawMarker(x, 5, kind);
      w.imageMap->GetCanvas().End();
      EXPECT_NE(w.imageMap->Picture(), before) << kind;
      w.DrawMarker(x, 5, kind);
      w.imageMap->GetCanvas().End();
      EXPECT_EQ(w.imageMap->Picture(), before) << kind << " at " << x;
    }
  }
  w.DrawMarker(100, 100, "nothing");
  w.imageMap->GetCanvas().End();
  EXPECT_EQ(w.imageMap->Picture(), before);
  w.DrawMarker(100, 100, "delete");
  w.imageMap->GetCanvas().End();
  EXPECT_NE(w.imageMap->Picture(), before);
}

TEST_F(KdMapWindow, BandPressMoveMoveAndReleaseInPlace) {
  kdtest::TformKdMapTest w;
  ShowWorld(w);
  const QImage before = w.imageMap->Picture().copy();
  const auto& v = w.Geometry().Values();
  const int x = v.MapXOffset + 50, y = v.MapYOffset + 50;
  w.Views().ArmZoom();
  w.imageMapMouseDown(Qt::LeftButton, {}, x, y);
  w.imageMapMouseMove(Qt::LeftButton, {}, x + 40, y + 30);
  w.imageMapMouseMove(Qt::LeftButton, {}, x + 60, y + 20);
  w.imageMap->GetCanvas().End();
  // The original with only the last band inverted.
  QImage band = before.copy();
  {
    kg::Canvas c(&band);
    c.SetPenMode(kg::PenMode::Invert);
    c.SetPenWidth(3);
    const QPoint pts[5] = {{x, y}, {x + 60, y}, {x + 60, y + 20}, {x, y + 20}, {x, y}};
    c.Polyline(pts, 5);
  }
  EXPECT_EQ(w.imageMap->Picture(), band);
  w.imageMapMouseUp(Qt::LeftButton, {}, x + 60, y);  // no height: nothing, still armed
  w.imageMap->GetCanvas().End();
  EXPECT_EQ(w.imageMap->Picture(), before);
  EXPECT_TRUE(kg::KdMap().ZoomBoxArmed);
  EXPECT_EQ(w.redraws, 1);
}

TEST_F(KdMapWindow, LocateFromTheMenuTwice) {
  kdtest::TformKdMapTest w;
  ShowWorld(w);
  scope.ui.Expect(kg::ScriptedUi::Call::InputQuery, 1, "10 0 0 | 20 0 0");
  w.menuViewLocatePos->trigger();
  EXPECT_TRUE(kg::KdMap().LocateActive);
  EXPECT_TRUE(w.sbuttonLocatePos->isChecked());
  EXPECT_TRUE(w.menuViewLocatePos->isChecked());
  ASSERT_TRUE(w.Views().Redraw());
  EXPECT_TRUE(kg::KdMap().LocateActive);
  w.menuViewLocatePos->trigger();
  EXPECT_FALSE(kg::KdMap().LocateActive);
  EXPECT_FALSE(w.sbuttonLocatePos->isChecked());
  // Cancel leaves the button up.
  scope.ui.Expect(kg::ScriptedUi::Call::InputQuery, 0);
  w.sbuttonLocatePos->click();
  EXPECT_FALSE(w.sbuttonLocatePos->isChecked());
}

TEST_F(KdMapWindow, CoastDialogOkNeedsBothChoices) {
  kg::TdialogChooseCoast d;
  d.RunFormCreate();
  kg::Coast().CoastDir = dir / "coast/";
  d.FormShow();
  EXPECT_EQ(d.CheckedKind(), kg::Coast().CoastKind);
  EXPECT_EQ(d.radioXHO->text().toStdString(), "XHO U.S. Shoreline ");
  d.radiogroupResolution->SetItemIndex(-1);
  d.buttonOK->click();
  EXPECT_EQ(scope.ui.Beeps(), 1);
  d.radiogroupResolution->SetItemIndex(2);
  d.radioWVS->click();
  d.buttonOK->click();
  EXPECT_EQ(d.result(), kg::mrOk);
  EXPECT_EQ(kg::Coast().CoastKind, 2);
  EXPECT_EQ(kg::Coast().CoastDivisor, 3);
}

TEST(KdMapApplication, FileArgumentIsAbsoluteBeforeAnyChdir) {
  std::vector<std::string> args{"a", "b", "c.g98", "d", "e"};
  EXPECT_EQ(kg::Application::JoinArguments(args), "a b c.g98 d");
  EXPECT_EQ(kg::Application::JoinArguments({"a", "b", "c.g98"}), "a b c.g98");
  EXPECT_EQ(kg::Application::FirstArgument(args), "a");
  EXPECT_EQ(kg::Application::FirstArgument({}), "");
}

TEST(KdMapShots, HarnessWritesFourScreenshots) {
  kxfix::TempDir d("kdmap-shots");
  kxfix::make_dirs(d / "coast");
  kxfix::write_coast_set(d / "coast");
  kxfix::write_file(d / "korvan.ini", "[Path]\nCOAST=" + d / "coast/" + "\nWORK=" + d / "coast/" + "\n");
  const std::string out = kgtest::ScreenshotDir();
  // A relative output directory: named from the start directory, although
  // the program moves to WORK.
  const std::string rel = "shots/";
  kxfix::make_dirs(d / rel);
  const auto run = kxfix::run_scripted(KORVAN_KDMAP_SHOTS, {rel}, {}, d.path());
  ASSERT_EQ(run.exit_status, 0) << run.output;
  for (const char* name : {"world180.png", "world360.png", "us.png", "drag.png"}) {
    QImage img(QString::fromStdString(d / rel + name));
    ASSERT_FALSE(img.isNull()) << name;
    EXPECT_TRUE(kgtest::HasTwoColours(img)) << name;
    img.save(QString::fromStdString(out + name));
  }
}

TEST(KdMapShots, NoKorvanIniEndsQuietly) {
  kxfix::TempDir d("kdmap-noini");
  kxfix::make_dirs(d / "home");
  kxfix::make_dirs(d / "bin");
  kxfix::make_dirs(d / "cwd");
  const auto run = kxfix::run_scripted(
      "/usr/bin/env", {"HOME=" + d / "home", "PATH=" + d / "bin", KORVAN_KDMAP_SHOTS, "out"}, {}, d / "cwd");
  EXPECT_EQ(run.exit_status, 0) << run.output;
  EXPECT_EQ(run.output.find(".png"), std::string::npos) << run.output;
}

}  // namespace
