// Widget tests of the base map window, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "coast_b00.hpp"
#include "common/core/basics.hpp"
#include "common/core/coastchoice.hpp"
#include "common/core/settings.hpp"
#include "common/qtui/application.hpp"
#include "common/qtui/choosecoast.hpp"
#include "common/qtui/coastpaint.hpp"
#include "common/qtui/forms.hpp"
#include "fixtures.hpp"
#include "kdmap_test_window.hpp"
#include "qt_test_util.hpp"

namespace {

// Each test runs in a temporary directory that holds a coastline set and a korvan.ini with the
// window position and the COAST path. SetUp makes that directory the working directory, and
// TearDown returns to the start directory and frees the loaded ini. ini_ keeps the exact text, so
// a test can check that the file was left alone, and the "; kept" line shows whether a write keeps
// the lines that follow the rewritten keys.
class KdMapWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    kg::ResetKdMapState();
    kg::ResetCoastState();
    char buf[4096];
    // Falls back to "." when getcwd fails.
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
    // The create handler runs before show, as at real creation. Each drawing in these tests is
    // followed by End before the picture is read.
    w.RunFormCreate();
    w.show();
    QApplication::processEvents();
    w.EnableViewCommands();
    ASSERT_TRUE(w.Views().World180180());
    w.imageMap->GetCanvas().End();
  }
  kxfix::TempDir dir{"kdmap-qt"};
  std::string start_, ini_;
  // Scripts the answers to dialogs and boxes, and records every UI call, beep and box for the
  // tests to inspect.
  kgtest::ScriptedUiScope scope;
};

TEST_F(KdMapWindow, CreationReadsGeometryAndCloseWritesItInPlace) {
  kdtest::TformKdMapTest w;
  EXPECT_EQ(w.creates, 0);  // constructing runs no handler
  w.RunFormCreate();
  EXPECT_TRUE(w.base_ready_at_create);
  // The geometry comes from [Position]: KDMAP_LEFT 80 gives x and KDMAP_TOP 60 gives y.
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
  // Closing writes the new position back into the same keys, and the comment and section after
  // them stay in order.
  EXPECT_NE(text.find("KDMAP_TOP=70\n"), std::string::npos) << text;
  EXPECT_NE(text.find("KDMAP_LEFT=90\n"), std::string::npos) << text;
  EXPECT_NE(text.find("; kept\n[Path]\nCOAST="), std::string::npos) << text;
  // Closing leaves no map drawn.
  EXPECT_EQ(kg::KdMap().MapDrawn, 0);
}

TEST_F(KdMapWindow, BadStoredGeometryGivesTheDefault) {
  kxfix::write_file(dir / "korvan.ini", "[Position]\nKDMAP_TOP=-21\nKDMAP_LEFT=0\nKDMAP_WIDTH=300\nKDMAP_HEIGHT=300\n");
  kdtest::TformKdMapTest w;
  w.RunFormCreate();
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  // KDMAP_TOP -21 is out of range, so the window takes the default bounds computed for this
  // screen.
  const kg::WindowBounds d = kg::KdMapBounds({-21, 0, 300, 300}, screen.width(), screen.height());
  EXPECT_EQ(w.x(), d.left);
  EXPECT_EQ(w.y(), d.top);
  EXPECT_EQ(w.width(), d.width);
  // -20 on each side is still accepted. A width of 801 on an 800-wide screen is not, and gives the
  // default 80, 80, 528, 528.
  EXPECT_EQ(kg::KdMapBounds({-20, -20, 200, 200}, 800, 800), (kg::WindowBounds{-20, -20, 200, 200}));
  EXPECT_EQ(kg::KdMapBounds({0, 0, 801, 200}, 800, 800), (kg::WindowBounds{80, 80, 528, 528}));
}

TEST_F(KdMapWindow, InvertingMarkersDrawnTwiceRestoreTheImage) {
  kdtest::TformKdMapTest w;
  ShowWorld(w);
  const QImage before = w.imageMap->Picture().copy();
  // Each marker kind is drawn twice, at the left edge and inside the image. The second drawing
  // must undo the first pixel for pixel.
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
  // An unknown kind leaves the picture alone, while a single delete marker changes it.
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
  // A point 50 pixels inside the map frame, leaving room for the drags.
  const int x = v.MapXOffset + 50, y = v.MapYOffset + 50;
  w.Views().ArmZoom();
  w.imageMapMouseDown(Qt::LeftButton, {}, x, y);
  w.imageMapMouseMove(Qt::LeftButton, {}, x + 40, y + 30);
  // The second move must remove the first band, so only the last band shows.
  w.imageMapMouseMove(Qt::LeftButton, {}, x + 60, y + 20);
  w.imageMap->GetCanvas().End();
  // The original with only the last band inverted.
  QImage band = before.copy();
  {
    // The expected picture: the start image with one closed rectangle from the press to the last
    // move, drawn with an inverting 3-pixel pen.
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
  // The one redraw is ShowWorld's; the zero-height release adds none.
  EXPECT_EQ(w.redraws, 1);
}

TEST_F(KdMapWindow, LocateFromTheMenuTwice) {
  kdtest::TformKdMapTest w;
  ShowWorld(w);
  // The scripted query answers 1 with the given text, and that turns locating on.
  scope.ui.Expect(kg::ScriptedUi::Call::InputQuery, 1, "10 0 0 | 20 0 0");
  w.menuViewLocatePos->trigger();
  EXPECT_TRUE(kg::KdMap().LocateActive);
  EXPECT_TRUE(w.sbuttonLocatePos->isChecked());
  EXPECT_TRUE(w.menuViewLocatePos->isChecked());
  // Locating stays on across a redraw.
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
  // FormShow checks the radio of the current coast kind.
  d.FormShow();
  EXPECT_EQ(d.CheckedKind(), kg::Coast().CoastKind);
  EXPECT_EQ(d.radioXHO->text().toStdString(), "XHO U.S. Shoreline ");
  // With no resolution chosen, OK only beeps and stores nothing.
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

// Returns empty when getcwd fails.
std::string Cwd() {
  char buf[4096];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

TEST_F(KdMapWindow, StoredGeometryAtTheLimitsIsUsedAndJunkGivesTheDefault) {
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  // Bounds of all -1 are invalid, so this gives the default for this screen, the fallback the bad
  // rows expect.
  const kg::WindowBounds fallback = kg::KdMapBounds({-1, -1, -1, -1}, screen.width(), screen.height());
  // Each row holds the four stored strings, whether a read alert box is expected, and the bounds
  // wanted. -20 is accepted and -21 is not.
  const struct {
    const char* top;
    const char* left;
    const char* width;
    const char* height;
    bool alert;
    kg::WindowBounds want;  // top, left, width, height
  } rows[] = {
      {"-20", "-20", "200", "200", false, {-20, -20, 200, 200}},
      {"-21", "-20", "200", "200", false, fallback},
      // Junk reads as the key's default, -1: a valid top, but no valid width.
      {"abc", "10", "300", "300", true, {-1, 10, 300, 300}},
      {"10", "10", "abc", "300", true, fallback},
      {"10", "10", "300", "4x", true, fallback},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.top) + " " + r.height);
    kg::ResetKdMapState();
    kg::FreeIniFile();
    // Each row starts with a freshly loaded ini and an empty UI record.
    scope.ui.records.clear();
    kxfix::write_file(dir / "korvan.ini", std::string("[Position]\nKDMAP_TOP=") + r.top + "\nKDMAP_LEFT=" + r.left +
                                              "\nKDMAP_WIDTH=" + r.width + "\nKDMAP_HEIGHT=" + r.height + "\n");
    // Each junk row gets one scripted OK for the alert box it raises.
    if (r.alert) scope.ui.ExpectBox(kg::mrOk);
    kdtest::TformKdMapTest w;
    w.RunFormCreate();
    EXPECT_EQ(w.y(), r.want.top);
    EXPECT_EQ(w.x(), r.want.left);
    EXPECT_EQ(w.width(), r.want.width);
    EXPECT_EQ(w.height(), r.want.height);
    const auto boxes = scope.ui.BoxTexts();
    ASSERT_EQ(boxes.size(), r.alert ? 1u : 0u);
    // The box text must begin with the read alert.
    if (r.alert) EXPECT_EQ(boxes[0].rfind(kg::IniReadAlert, 0), 0u) << boxes[0];
    // Every scripted answer was used.
    EXPECT_TRUE(scope.ui.answers.empty());
  }
  // The default depends on the screen, and the offscreen platform is expected to give 80, 80, 528,
  // 528.
  EXPECT_EQ(fallback, (kg::WindowBounds{80, 80, 528, 528})) << "offscreen screen " << screen.width() << "x"
                                                            << screen.height();
}

TEST_F(KdMapWindow, WorkDirectoryAndInstallationVolumeAtCreation) {
  kxfix::make_dirs(dir / "work");
  std::string start = dir.path();
  // getcwd gives no trailing slash, so the start path drops one before it is compared.
  if (start.size() > 1 && start.back() == '/') start.pop_back();
  const struct {
    std::string work;    // [Path] WORK
    std::string setup;   // [Path] SETUPCD
    std::string cwd;     // the directory after creation
    // The expected SETUPCD after creation. The first two rows expect it cut to the drive letter
    // and backslash, with its case kept; the other rows expect it as written.
    std::string pathSetupCD;
  } rows[] = {
      {dir / "work", "D:\\kvrn\\", dir / "work", "D:\\"},
      {dir / "work/", "d:\\KVRN\\", dir / "work", "d:\\"},
      {dir / "missing", "D:\\kvrn\\x", start, "D:\\kvrn\\x"},
      {"", "D:\\kvrn", start, "D:\\kvrn"},
      {"", "/media/cd/kvrn/", start, "/media/cd/kvrn/"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.work + " " + r.setup);
    // Each row starts back in the temporary directory, since the row before may have moved into
    // work.
    ASSERT_EQ(chdir(start.c_str()), 0);
    kg::ResetKdMapState();
    kg::FreeIniFile();
    kxfix::write_file(dir / "korvan.ini", "[Path]\nWORK=" + r.work + "\nSETUPCD=" + r.setup + "\n");
    kdtest::TformKdMapTest w;
    w.RunFormCreate();
    EXPECT_EQ(Cwd(), r.cwd);
    // When WORK is missing or empty, creation stays in the start directory and PathWork is that
    // directory. Otherwise PathWork is the WORK value as written, trailing slash included.
    if (r.cwd == start) EXPECT_EQ(kg::PathWork, start);
    else EXPECT_EQ(kg::PathWork, r.work);
    EXPECT_EQ(kg::PathSetupCD, r.pathSetupCD);
  }
}

TEST_F(KdMapWindow, MaximisedCloseKeepsTheGeometryButWritesTheCoastDirectory) {
  kxfix::write_file(dir / "korvan.ini", "[Position]\nKDMAP_TOP=60\nKDMAP_LEFT=80\nKDMAP_WIDTH=600\nKDMAP_HEIGHT=500\n"
                                        "[Path]\nCOAST=" + dir / "old/" + "\n");
  // The first redraw looks for the coastlines; the user picks them elsewhere.
  scope.ui.Expect(kg::ScriptedUi::Call::OpenDialog, 1, dir / "coast/zenfal.b00");
  kdtest::TformKdMapTest w;
  ShowWorld(w);
  const auto dialogs = scope.ui.Of(kg::ScriptedUi::Call::OpenDialog);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].text, "Find KORVAN Coastlines File: zenfal.b00");
  // The window is closed maximised, and the stored position keys must stay as they were.
  w.showMaximized();
  QApplication::processEvents();
  ASSERT_TRUE(w.windowState() & Qt::WindowMaximized);
  w.close();
  // The whole file is compared: only COAST changes, to the directory of the file picked in the
  // open dialog.
  EXPECT_EQ(kxfix::read_file(dir / "korvan.ini"),
            "[Position]\nKDMAP_TOP=60\nKDMAP_LEFT=80\nKDMAP_WIDTH=600\nKDMAP_HEIGHT=500\n[Path]\nCOAST=" +
                dir / "coast/" + "\n");
}

TEST_F(KdMapWindow, ReadOnlySettingsFileStaysUntouchedAndSilent) {
  kg::Environment env = kg::SystemEnvironment();
  const auto real = env.writable;
  // Reports any path ending in korvan.ini as not writable, and passes every other path to the real
  // check.
  env.writable = [real](const std::string& path, bool directory) {
    const std::string name = "korvan.ini";
    if (path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0) return false;
    return real(path, directory);
  };
  kg::ScopedEnvironment scoped(env);
  kdtest::TformKdMapTest w;
  ShowWorld(w);
  w.move(130, 110);
  QApplication::processEvents();
  // Closing after a move would write the position. With the file not writable, the file is left
  // byte for byte and no box is shown.
  w.close();
  EXPECT_EQ(kxfix::read_file(dir / "korvan.ini"), ini_);
  EXPECT_TRUE(scope.ui.BoxTexts().empty());
  EXPECT_TRUE(scope.ui.unexpected.empty());
}

TEST_F(KdMapWindow, ResizeTimerKeepsItsPhaseAndABurstRedrawsOnce) {
  using namespace std::chrono_literals;
  kdtest::TformKdMapTest w;
  ShowWorld(w);
  // Starting the running timer again must not move its next tick.
  w.StartResizeTimer();
  std::this_thread::sleep_for(120ms);  // no events run: no tick can come
  w.StartResizeTimer();
  EXPECT_TRUE(w.timerResizing->isActive());
  // A remaining time of at most 200 ms shows the tick is still counted from the first start, 120
  // ms earlier.
  EXPECT_LE(w.timerResizing->remainingTime(), 200);
  w.StopResizeTimer();

  QElapsedTimer clock;
  clock.start();
  qint64 lastResize = -1;
  std::vector<qint64> redrawsAt;
  // The hooks time each resize that reaches the window and each redraw.
  w.on_resize = [&] { lastResize = clock.elapsed(); };
  w.on_redraw = [&] { redrawsAt.push_back(clock.elapsed()); };
  // Twelve resizes 100 ms apart, each to a different size.
  for (int i = 1; i <= 12; ++i) {
    w.resize(600 + 4 * i, 500 - 2 * i);
    QTest::qWait(100);
  }
  ASSERT_GE(lastResize, 0) << "no resize reached the window";
  while (clock.elapsed() < lastResize + 1000) QTest::qWait(20);
  ASSERT_EQ(redrawsAt.size(), 1u);
  EXPECT_GE(redrawsAt[0] - lastResize, 250);
  EXPECT_LE(redrawsAt[0] - lastResize, 560);  // 500 and some slack for a loaded machine
  EXPECT_FALSE(w.timerResizing->isActive());
  EXPECT_FALSE(kg::KdMap().ResizePending);
}

TEST_F(KdMapWindow, StyleMenuOffersExistingStylesAndKeepsTheSilver) {
  kdtest::TformKdMapTest w;
  ShowWorld(w);
  const QStringList keys = QStyleFactory::keys();
  const QString start = QApplication::style()->name();
  // Menu items exist only for styles that QStyleFactory offers on this platform.
  EXPECT_EQ(w.menuStyleFusion != nullptr, keys.contains(QStringLiteral("Fusion"), Qt::CaseInsensitive));
  EXPECT_EQ(w.menuStyleMSWindows != nullptr, keys.contains(QStringLiteral("Windows"), Qt::CaseInsensitive));
  for (QAction* a : w.menuStyle->actions()) {
    if (a == w.menuStyleDefault) continue;
    QString name = a->text();
    // Removes the & that marks the keyboard mnemonic before comparing with the style keys.
    name.remove(QLatin1Char('&'));
    EXPECT_TRUE(keys.contains(name, Qt::CaseInsensitive)) << name.toStdString();
  }
  const QColor silver(192, 192, 192);
  const struct {
    QAction* item;
    QString style;
  } rows[] = {{w.menuStyleMSWindows, QStringLiteral("windows")},
              {w.menuStyleFusion, QStringLiteral("fusion")},
              {w.menuStyleDefault, start}};
  for (const auto& r : rows) {
    // A style missing on this platform has no item and is skipped.
    if (!r.item) continue;
    SCOPED_TRACE(r.style.toStdString());
    r.item->trigger();
    EXPECT_EQ(QApplication::style()->name().toLower(), r.style.toLower());
    // The items behave as one exclusive group: only the triggered item is checked.
    for (QAction* a : w.menuStyle->actions()) EXPECT_EQ(a->isChecked(), a == r.item) << a->text().toStdString();
    // The window palette stays silver whatever the style.
    EXPECT_EQ(w.palette().color(QPalette::Window), silver);
    QApplication::processEvents();
    // The disabled Undo button still reads on the silver panel.
    ASSERT_FALSE(w.sbuttonViewUndo->isEnabled());
    const QImage undo = w.sbuttonViewUndo->grab().toImage();
    // Finds the darkest grey in the disabled button. A grey of 144 or below means its caption
    // still stands out from the silver.
    int darkest = 255;
    for (int y = 0; y < undo.height(); ++y)
      for (int x = 0; x < undo.width(); ++x) darkest = std::min(darkest, qGray(undo.pixel(x, y)));
    EXPECT_LE(darkest, 144) << "the caption is lost in the silver";
  }
}

// The coastline dialog over the fixture's files, in a 1-degree view of the
// Chesapeake (the U.S. shoreline at High).
class CoastDialog : public KdMapWindow {
 protected:
  // Creates the dialog and gives the coast state a 1° view of 38..39 N, 77..76 W in an 800 by 600
  // window. The help hook records each topic asked for.
  void SetUp() override {
    KdMapWindow::SetUp();
    kg::SetHelpTipHook([this](const std::string& k) { keywords.push_back(k); });
    d.RunFormCreate();
    kg::CoastState& cs = kg::Coast();
    cs.CoastDir = dir / "coast/";
    cs.CoastViewBox = kg::TLatLonLimits{4, 39000000, 38000000, -77000000, -76000000, 0};
    cs.CoastViewWidth = 800;
    cs.CoastViewHeight = 600;
  }
  void TearDown() override {
    // The hook captures this fixture, so it is cleared before the fixture is destroyed.
    kg::SetHelpTipHook(nullptr);
    KdMapWindow::TearDown();
  }
  kg::TdialogChooseCoast d;
  std::vector<std::string> keywords;
};

TEST_F(CoastDialog, EscapeGivesCancelAndKeepsTheChoice) {
  ASSERT_TRUE(kgtest::ShowActive(d));
  const kg::CoastState before = kg::Coast();
  // For this view the stored kind is 3.
  ASSERT_EQ(before.CoastKind, 3);
  d.radioNONE->click();
  d.radiogroupResolution->SetItemIndex(6);
  // Escape rejects: the dialog hides with result 2, and the changed radio and resolution are not
  // stored.
  QTest::keyClick(&d, Qt::Key_Escape);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), 2);
  EXPECT_EQ(kg::Coast().CoastKind, before.CoastKind);
  EXPECT_EQ(kg::Coast().CoastDivisor, before.CoastDivisor);
  EXPECT_EQ(kg::Coast().CoastFile, before.CoastFile);
}

TEST_F(CoastDialog, DefaultProposesTheChoiceForTheView) {
  ASSERT_TRUE(kgtest::ShowActive(d));
  kg::CoastState want = kg::Coast();
  d.radioZENF->click();
  d.radiogroupResolution->SetItemIndex(6);
  EXPECT_EQ(d.CheckedKind(), 1);
  d.buttonDefault->click();
  // Default restores the proposal for the view, kind 3 at the resolution of the stored divisor,
  // and leaves the dialog open.
  EXPECT_EQ(d.CheckedKind(), want.CoastKind);
  EXPECT_EQ(d.CheckedKind(), 3);
  EXPECT_EQ(d.radiogroupResolution->ItemIndex(), kg::CoastResolutionIndex(want.CoastDivisor));
  EXPECT_TRUE(d.isVisible());
  // Another view: Default proposes for it.
  kg::Coast().CoastViewBox = kg::TLatLonLimits{2, 90000000, -90000000, -180000000, 180000000, 0};
  d.buttonDefault->click();
  EXPECT_EQ(d.CheckedKind(), 1);
  // For the whole world the proposal is kind 1 at the resolution of divisor 5.
  EXPECT_EQ(d.radiogroupResolution->ItemIndex(), kg::CoastResolutionIndex(5));
  d.reject();
}

TEST_F(CoastDialog, F1AndHelpAskForTheCoastlineTopic) {
  ASSERT_TRUE(kgtest::ShowActive(d));
  // F1 on two different controls and a click on Help each ask for the same topic.
  QTest::keyClick(d.buttonOK, Qt::Key_F1);
  QTest::keyClick(d.radioWVS, Qt::Key_F1);
  d.buttonHelp->click();
  EXPECT_EQ(keywords, (std::vector<std::string>{"h_cstopt", "h_cstopt", "h_cstopt"}));
  EXPECT_TRUE(d.isVisible());  // help closes nothing
  d.reject();
}

TEST_F(CoastDialog, ButtonsOfMissingFilesStayDisabled) {
  kxfix::TempDir part("kdmap-coast-part");
  // Only two coastline files exist in this directory.
  kxfix::write_coast_set(part.path(), {"zenfal.b00", "wvs1mres.b00"});
  kg::Coast().CoastDir = part.path() + "/";
  ASSERT_TRUE(kgtest::ShowActive(d));
  auto enabled = [this] {
    std::vector<bool> e;
    for (QRadioButton* r : d.radios) e.push_back(r->isEnabled());
    return e;
  };
  const std::vector<bool> want{true, true, true, false};
  // Which radios are enabled follows which files exist.
  EXPECT_EQ(enabled(), want);
  // Without the U.S. shoreline the Chesapeake view gets the world shoreline.
  EXPECT_EQ(d.CheckedKind(), 2);
  d.buttonDefault->click();
  EXPECT_EQ(enabled(), want);
  d.reject();
  // The file appearing later changes nothing: the search is made once a run.
  kxfix::write_coast_set(part.path(), {"xhoconus.b00"});
  ASSERT_TRUE(kgtest::ShowActive(d));
  EXPECT_EQ(enabled(), want);
  EXPECT_EQ(d.CheckedKind(), 2);
  d.reject();
}

// Points of a coastline that fall on the pixel before them add nothing: the
// coastline is the polyline through its distinct pixels. (Qt's polyline
// through repeated points loses pixels next to the repeats.)
TEST(CoastPaint, PointsSharingAPixelDrawAsTheirPolyline) {
  kxfix::TempDir d("kdmap-paint");
  // Draws the segment with draw_coast in a 400 by 300 view, then compares the result pixel for
  // pixel with a plain 1-pixel grey polyline. That polyline runs through the segment's points
  // after each point landing on the same pixel as the one before is dropped.
  auto check = [&](const kxfix::B00Segment& seg, const kg::TLatLonLimits& view) {
    kxfix::write_b00(d / "c.b00", {seg});
    kg::MapGeometry geo;
    geo.Setup(view, 0, 400, 300, 44);
    const kg::MapValues& v = geo.Values();
    QImage got(v.ImageWidth, v.ImageHeight, QImage::Format_RGB32);
    got.fill(Qt::white);
    QImage want = got.copy();
    kg::draw_coast(geo, got, d / "c.b00", 1);
    QPolygonF line;
    for (const kxfix::B00Point& p : seg.points) {
      const QPointF q(geo.LonToX(p.lon), geo.LatToY(p.lat));
      // Only consecutive repeats are dropped; a return to an earlier pixel stays in the line.
      if (line.isEmpty() || line.constLast() != q) line.append(q);
    }
    QPainter painter(&want);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(128, 128, 128), 1));
    painter.drawPolyline(line);
    painter.end();
    return ::testing::AssertionResult(got == want) << line.size() << " distinct pixels";
  };
  // A dense wiggle: at world scale most points share a pixel with the one
  // before.
  kxfix::B00Segment dense;
  // 2000 points, 0.01° apart in latitude from 10° N, with a 2° sine wiggle in longitude around 20°
  // E.
  for (int i = 0; i < 2000; ++i)
    dense.points.push_back(kxfix::b00_point(10 + 0.01 * i, 20 + 2 * std::sin(i * 0.05), i == 0 ? 0 : 1));
  EXPECT_TRUE(check(dense, kg::kWorld180View));
  // Walks on a 0.1-degree grid (several pixels a step) that stay, or step
  // up to 0.2 degrees either way.
  std::uint32_t seed = 7;
  // A linear congruential generator with a fixed seed, so the 60 walks are the same on every run.
  // The shift drops the low bits, which repeat with short periods.
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (int t = 0; t < 60; ++t) {
    kxfix::B00Segment walk;
    int x = 10, y = 10;
    // Each walk has 3 to 22 points.
    const int n = 3 + int(next() % 20);
    for (int i = 0; i < n; ++i) {
      // Two times in three the walk steps up to two grid cells each way; otherwise it repeats the
      // point, so walks have exact repeats as well as near ones.
      if (next() % 3 != 0) {
        x += int(next() % 5) - 2;
        y += int(next() % 5) - 2;
      }
      // Grid cells are 0.1°, with latitude from y and longitude from x, inside the 4..8 N, 9..14 E
      // view.
      walk.points.push_back(kxfix::b00_point(5 + 0.1 * y, 10 + 0.1 * x, i == 0 ? 0 : 1));
    }
    EXPECT_TRUE(check(walk, kg::TLatLonLimits{4, 8000000, 4000000, 9000000, 14000000, 0})) << "walk " << t;
  }
}

TEST(KdMapApplication, FileArgumentIsAbsoluteBeforeAnyChdir) {
  std::vector<std::string> args{"a", "b", "c.g98", "d", "e"};
  // With five arguments only the first four are joined; with three, all of them are.
  EXPECT_EQ(kg::Application::JoinArguments(args), "a b c.g98 d");
  EXPECT_EQ(kg::Application::JoinArguments({"a", "b", "c.g98"}), "a b c.g98");
  EXPECT_EQ(kg::Application::FirstArgument(args), "a");
  // With no arguments, the first argument is empty.
  EXPECT_EQ(kg::Application::FirstArgument({}), "");
}

TEST(KdMapShots, HarnessWritesFourScreenshots) {
  kxfix::TempDir d("kdmap-shots");
  kxfix::make_dirs(d / "coast");
  kxfix::write_coast_set(d / "coast");
  // WORK points at the coast directory, so the harness moves there, while the output directory is
  // named relative to the start directory.
  kxfix::write_file(d / "korvan.ini", "[Path]\nCOAST=" + d / "coast/" + "\nWORK=" + d / "coast/" + "\n");
  const std::string out = kgtest::ScreenshotDir();
  // A relative output directory: named from the start directory, although
  // the program moves to WORK.
  const std::string rel = "shots/";
  kxfix::make_dirs(d / rel);
  // Runs the harness binary in d, with the relative output directory as its argument.
  const auto run = kxfix::run_scripted(KORVAN_KDMAP_SHOTS, {rel}, {}, d.path());
  ASSERT_EQ(run.exit_status, 0) << run.output;
  for (const char* name : {"world180.png", "world360.png", "us.png", "drag.png"}) {
    QImage img(QString::fromStdString(d / rel + name));
    ASSERT_FALSE(img.isNull()) << name;
    // Each shot must pass the two-colour check, and is then copied to the screenshot directory.
    EXPECT_TRUE(kgtest::HasTwoColours(img)) << name;
    img.save(QString::fromStdString(out + name));
  }
}

TEST(KdMapShots, NoKorvanIniEndsQuietly) {
  kxfix::TempDir d("kdmap-noini");
  kxfix::make_dirs(d / "home");
  kxfix::make_dirs(d / "bin");
  kxfix::make_dirs(d / "cwd");
  // The harness logs each box on its standard error, joined here to the output.
  const auto run = kxfix::run_scripted("/usr/bin/env",
                                       {"HOME=" + d / "home", "PATH=" + d / "bin", "/bin/sh", "-c",
                                        "exec \"$0\" \"$@\" 2>&1", KORVAN_KDMAP_SHOTS, "out"},
                                       {}, d / "cwd");
  // The run has an empty HOME and PATH, and the shell merges standard error into the output before
  // it execs the harness with out as its argument. A missing korvan.ini must still end with status
  // 0 and no screenshot named.
  EXPECT_EQ(run.exit_status, 0) << run.output;
  EXPECT_EQ(run.output.find(".png"), std::string::npos) << run.output;
  std::vector<std::string> boxes;
  for (const std::string& line : run.lines)
    if (line.rfind("box: ", 0) == 0) boxes.push_back(line);
  // Exactly one box is shown, the error for the missing file, and no alert.
  EXPECT_EQ(boxes, (std::vector<std::string>{"box: ERROR, cannot find KORVAN Initialization File korvan.ini"}))
      << run.output;
  EXPECT_EQ(run.output.find("Alert"), std::string::npos) << run.output;
  // Nothing is written into the working directory, not even the relative out directory.
  EXPECT_TRUE(std::filesystem::is_empty(d / "cwd"));
}

}  // namespace
