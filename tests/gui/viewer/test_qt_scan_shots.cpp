// The viewer program under the screenshot switch on files that ask
// questions: an MGD77 file (its parameter), a text XYZ file (its kind, its
// parameter, units and sign) and a HYD93 file of an unknown extension (its
// format). Every question is answered without a user, the plot and each
// dialog as answered are written as PNGs into the build's screenshot folder,
// and none of them is one flat colour. Then the screenshot program's grid
// mode: the grid parameter dialog read-only on a raster and a tile, and with
// the grid designer's controls.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "coast_b00.hpp"
#include "desktop_files.hpp"
#include "fixtures.hpp"
#include "grid_ascii_variants.hpp"
#include "grid_files.hpp"
#include "qt_test_util.hpp"
#include "viewer_files.hpp"
#include "viewer_window.hpp"

namespace {

struct Case {
  const char* file;
  const char* shot;  // the program's screenshot; the dialogs' beside it
  std::vector<const char*> dialogs;
};

class ScanShots : public ::testing::Test {
 protected:
  void SetUp() override {
    kvtest::WriteDesktopFolder(dir);
    // A survey across Chesapeake Bay in each form.
    std::vector<std::string> a77, a93;
    std::vector<kxfix::XyzPoint> xyz;
    for (int i = 0; i < 40; ++i) {
      kxfix::Mgd77Rec m;
      m.lat = 3700000 + i * 2500;
      m.lon = -7650000 + i * 3000;
      m.travel = 20000 + i * 500;
      m.depth = 120 + i * 40;
      a77.push_back(kxfix::mgd77_line(m));
      kxfix::Hyd93Rec h;
      h.lat = m.lat * 10;
      h.lon = m.lon * 10;
      h.depth = m.depth;
      a93.push_back(kxfix::hyd93_line(h));
      xyz.push_back({m.lon / 1e5, m.lat / 1e5, -m.depth / 10.0});
    }
    kxfix::write_file(dir / "survey.a77", kxfix::text_file(a77));
    kxfix::write_file(dir / "survey.xyz", kxfix::xyz_text(xyz, ' '));
    kxfix::write_file(dir / "survey.dat", kxfix::text_file(a93));
  }

  // Runs the program offscreen on the file; false when it waited for a user.
  bool Run(const std::string& file, const std::string& png, std::string& err) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(QString::fromStdString(dir.path()));
    p.start(QStringLiteral(KORVAN_SONDVIEW), {QString::fromStdString("--screenshot=" + png), QString::fromStdString(file)});
    const bool finished = p.waitForFinished(100000);
    if (!finished) {
      p.kill();
      p.waitForFinished(5000);
    }
    err = QString::fromLocal8Bit(p.readAllStandardError()).toStdString();
    return finished && p.exitCode() == 0;
  }

  kxfix::TempDir dir{"viewer-scan-shots"};
};

TEST_F(ScanShots, QuestionsAnsweredAndEveryDialogKept) {
  const std::string out = kgtest::ScreenshotDir();
  const std::vector<Case> cases = {
      {"survey.a77", "scan-a77", {"datatype"}},
      {"survey.xyz", "scan-xyz", {"radiogroup", "datatype", "units"}},
      {"survey.dat", "scan-dat", {"dataformat"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<std::string> pngs = {out + c.shot + ".png"};
    for (const char* d : c.dialogs) pngs.push_back(out + c.shot + "-" + d + ".png");
    for (const std::string& p : pngs) std::remove(p.c_str());
    std::string err;
    ASSERT_TRUE(Run(c.file, pngs[0], err)) << err;
    for (const std::string& p : pngs) {
      const QImage img(QString::fromStdString(p));
      EXPECT_FALSE(img.isNull()) << p;
      EXPECT_TRUE(kgtest::HasTwoColours(img)) << p;
    }
  }
}

TEST(GridDialogShots, ReadOnlyOnEachGridAndTheDesignersSet) {
  const std::filesystem::path shots = std::filesystem::path(KORVAN_SONDVIEW).parent_path() / "korvan-gui-shots";
  if (!std::filesystem::exists(shots)) GTEST_SKIP() << shots << " not built";
  kxfix::TempDir dir("viewer-grid-shots");
  kxfix::AsciiGridFixture a;
  a.xll = "-76.5";
  a.yll = "37.0";
  kxfix::write_ascii_grid(dir / "area.asc", a);
  kxfix::Grd98Fixture g;
  g.spec = {.latDeg = 38, .latCell = 60, .rows = 3, .lonDeg = -76, .lonMin = -30, .lonCell = 60, .cols = 4};
  g.cells = kxfix::grid_cells(g.spec, [](int r, int c) { return -100 * r - c; });
  kxfix::write_grd98(dir / "area.g98", g);
  const std::string prefix = kgtest::ScreenshotDir() + "scan-";
  const std::vector<std::string> want = {prefix + "gridinfo-area-asc.png", prefix + "gridinfo-area-g98.png",
                                         prefix + "gridinfo-designer.png"};
  for (const std::string& p : want) std::remove(p.c_str());

  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  p.setProcessEnvironment(env);
  p.start(QString::fromStdString(shots.string()),
          {QStringLiteral("--grids"), QString::fromStdString(prefix), QString::fromStdString(dir / "area.asc"),
           QString::fromStdString(dir / "missing.g98"), QString::fromStdString(dir / "area.g98")});
  ASSERT_TRUE(p.waitForFinished(100000)) << "the program waited for a user";
  // The missing file is reported and fails the run; the others are written.
  EXPECT_EQ(p.exitCode(), 1);
  const std::string err = QString::fromLocal8Bit(p.readAllStandardError()).toStdString();
  EXPECT_NE(err.find("no grid header in " + (dir / "missing.g98")), std::string::npos) << err;
  std::vector<std::string> printed;
  for (const QString& l : QString::fromLocal8Bit(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    printed.push_back(l.toStdString());
  EXPECT_EQ(printed, want);
  for (const std::string& png : want) {
    const QImage img(QString::fromStdString(png));
    EXPECT_TRUE(kgtest::HasTwoColours(img)) << png;
  }
}

}  // namespace
