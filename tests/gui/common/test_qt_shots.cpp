// The screenshot program: run on a fixture help directory it writes one PNG
// per shared window into the build's screenshot folder, prints their paths
// and never waits for a user.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <set>
#include <string>
#include <vector>

#include "desktop_files.hpp"
#include "fixtures.hpp"
#include "qt_test_util.hpp"

namespace {

#ifdef KORVAN_GUI_SHOTS

// Result of one program run. `finished` is false only when the run timed out and was killed; then
// `exit_code` stays -1 and no output is read. `lines` holds the non-empty stdout lines, one
// written path each.
struct ShotsRun {
  bool finished = false;
  int exit_code = -1;
  std::vector<std::string> lines;
  std::string err;
};

// Runs the program offscreen; a program that waits for a user fails the
// test by timing out instead of hanging it.
ShotsRun RunShots(const QStringList& args) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(KORVAN_GUI_SHOTS), args);
  ShotsRun r;
  // Waits up to 100 seconds.
  r.finished = p.waitForFinished(100000);
  if (!r.finished) {
    // A hung program is killed and reaped before returning, so the callers' ASSERT on `finished`
    // ends the test rather than reading output from a dead process.
    p.kill();
    p.waitForFinished(5000);
    return r;
  }
  // A crash maps to -1, so a crashed program can never pass a check for exit code 0.
  r.exit_code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
  // SkipEmptyParts drops the empty piece after the final newline, so "a.png\nb.png\n" gives
  // exactly two entries.
  for (const QString& l : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) r.lines.push_back(l.toStdString());
  r.err = QString::fromLocal8Bit(p.readAllStandardError()).toStdString();
  return r;
}

// find_last_of gives npos when there is no slash, and npos + 1 wraps to 0, so a bare name comes
// back whole; "/x/out/help.png" gives "help.png".
std::string BaseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// Writes into the shared screenshot folder. Each printed path must lie under OUTDIR, load as an
// image of at least 100 by 100, and hold two colours.
TEST(GuiShots, WritesEveryWindowAsAPngThatIsNotOneFlatColour) {
  kxfix::TempDir tmp("shots");
  const std::string help = kxfix::write_help_dir(tmp / "help/", kxfix::desktop_help_pages());
  const std::string outdir = kgtest::ScreenshotDir();

  const ShotsRun r = RunShots({QString::fromStdString(outdir), QString::fromStdString(help)});
  ASSERT_TRUE(r.finished) << "korvan-gui-shots did not finish: it waited for something";
  ASSERT_EQ(r.exit_code, 0) << r.err;

  const std::set<std::string> expected = {
      "mymsg_mode0.png",   "mymsg_mode1.png",   "mymsg_mode2.png",   "mymsg_mode3.png", "warning_navigation.png",
      "warning_datum.png", "latlonbox.png",     "helptip.png",       "help.png",        "about.png",
      "map_world_180.png", "map_world_360.png", "map_10.2-10.8E.png"};
  std::set<std::string> names;
  for (const std::string& path : r.lines) {
    SCOPED_TRACE(path);
    // rfind with position 0 only matches at the start, so this is a prefix test.
    EXPECT_EQ(path.rfind(outdir, 0), 0u) << "written into OUTDIR";
    names.insert(BaseName(path));
    QImage img;
    ASSERT_TRUE(img.load(QString::fromStdString(path))) << "not a readable PNG";
    EXPECT_GE(img.width(), 100);
    EXPECT_GE(img.height(), 100);
    EXPECT_TRUE(kgtest::HasTwoColours(img)) << "one flat colour";
  }
  // The count check catches a path printed twice, which the set of names below would collapse into
  // one.
  EXPECT_EQ(r.lines.size(), expected.size());
  EXPECT_EQ(names, expected);
  // Looks for "message box" on stderr, so a window that reported an error fails the test even when
  // the exit code is 0.
  EXPECT_EQ(r.err.find("message box"), std::string::npos) << "a window reported a failure: " << r.err;
}

// The two screenshots of the same dialog in different modes differ, so each
// mode really was shown before its grab.
TEST(GuiShots, ModesOfOneDialogGiveDifferentPictures) {
  kxfix::TempDir tmp("shots");
  const std::string help = kxfix::write_help_dir(tmp / "help/", kxfix::desktop_help_pages());
  // A private output folder keeps these files apart from the shared screenshot folder the first
  // test fills.
  const std::string outdir = tmp / "out/";
  const ShotsRun r = RunShots({QString::fromStdString(outdir), QString::fromStdString(help)});
  ASSERT_TRUE(r.finished);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  auto load = [&](const char* name) { return QImage(QString::fromStdString(outdir + name)); };
  EXPECT_NE(load("mymsg_mode0.png"), load("mymsg_mode1.png"));
  EXPECT_NE(load("mymsg_mode2.png"), load("mymsg_mode3.png"));
  EXPECT_NE(load("warning_navigation.png"), load("warning_datum.png"));
  EXPECT_NE(load("map_world_180.png"), load("map_world_360.png"));
}

TEST(GuiShots, BadArgumentsEndAtOnceWithAMessage) {
  kxfix::TempDir tmp("shots");
  struct Case {
    const char* what;
    QStringList args;
    int exit_code;
    const char* message;
  };
  // Usage errors exit with 2 and a missing help directory exits with 1. No case may print a path
  // on stdout.
  const Case cases[] = {
      {"no arguments", {}, 2, "usage: korvan-gui-shots OUTDIR HELPDIR"},
      {"one argument", {QString::fromStdString(tmp / "out/")}, 2, "usage: korvan-gui-shots OUTDIR HELPDIR"},
      {"missing help directory",
       {QString::fromStdString(tmp / "out/"), QString::fromStdString(tmp / "nohelp/")},
       1,
       "no help directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ShotsRun r = RunShots(c.args);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_TRUE(r.lines.empty());
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

#else

// Without the program's path defined at build time, the suite reports a skip instead of showing no
// test at all.
TEST(GuiShots, NotBuilt) { GTEST_SKIP() << "korvan-gui-shots is not built"; }

#endif

}  // namespace
