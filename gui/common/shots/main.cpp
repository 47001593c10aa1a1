// korvan-gui-shots OUTDIR HELPDIR
// korvan-gui-shots --grids PREFIX GRIDFILE...
//
// Shows each window shared by the desktop programs once, offscreen or not,
// grabs it into a PNG in OUTDIR (created as needed) and prints the PNG's
// path, one per line: the message dialog in modes 0 to 3, both warnings,
// the latitude/longitude box, the help tip and the help browser on the pages
// of HELPDIR, the about box, and bare maps (frame, graticule, margins,
// labels) of the world -180..180, the world 0..360 and 10.2°-10.8° E.
//
// With --grids it shows only the grid parameter dialog: read-only, as the
// viewer shows a reference grid, for each GRIDFILE (an .asc file as an ASCII
// raster, any other as GRD98), written to PREFIX + "gridinfo-" + the file's
// name with its "." as "-" + ".png"; then with the corners, cell size,
// precision, number type and empty-cell value enabled over the saved set, as
// the grid designer shows it, to PREFIX + "gridinfo-designer.png". A file
// whose header is not accepted is reported and gives no PNG.
//
// Nothing waits for a user: dialogs are shown with show(), never exec(), and
// every question a window might ask gets its default answer (the text goes
// to standard error). Exit status 0 when every PNG was written, 1 when one
// was not, 2 on a usage error.
#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "common/core/gridinfo.hpp"
#include "common/core/latlon.hpp"
#include "common/core/mapgeometry.hpp"
#include "common/core/smallwindows.hpp"
#include "common/core/ui.hpp"
#include "common/qtui/application.hpp"
#include "common/qtui/canvas.hpp"
#include "common/qtui/gridinfo.hpp"
#include "common/qtui/imageview.hpp"
#include "common/qtui/mapdraw.hpp"
#include "common/qtui/qtui.hpp"
#include "common/qtui/smallwindows.hpp"

namespace {

namespace fs = std::filesystem;

// Answers every question with its default without showing anything, and
// writes what would have been shown to standard error.
class StderrUi final : public kg::UiServices {
 public:
  int MessageBox(kg::MsgKind, const std::string& caption, const std::string& text, unsigned buttons) override {
    std::fprintf(stderr, "korvan-gui-shots: message box \"%s\": %s\n", caption.c_str(), text.c_str());
    return kg::DefaultAnswer(buttons);
  }
  void ShowMessage(const std::string& text) override {
    std::fprintf(stderr, "korvan-gui-shots: message: %s\n", text.c_str());
  }
  bool OpenDialog(kg::FileDialogRequest&, std::string&) override { return false; }
  bool SaveDialog(kg::FileDialogRequest&, std::string&) override { return false; }
  bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
  void Beep() override {}
  void BeginBusy() override {}
  void EndBusy() override {}
};

class Shooter {
 public:
  explicit Shooter(fs::path dir) : dir_(std::move(dir)) {}

  // Shows the window, lets it lay itself out and paint, grabs it into
  // OUTDIR/name and hides it again.
  void Shoot(QWidget& w, const char* name) {
    w.show();
    w.raise();
    Settle();
    const QPixmap shot = w.grab();
    w.hide();
    Settle();
    const fs::path file = dir_ / name;
    const QString qfile = kg::QPath(file.string());
    if (shot.isNull() || !shot.save(qfile, "PNG")) {
      std::fprintf(stderr, "korvan-gui-shots: cannot write %s\n", file.c_str());
      failed_ = true;
      return;
    }
    std::printf("%s\n", file.c_str());
    std::fflush(stdout);
  }

  bool Failed() const { return failed_; }

 private:
  static void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }

  fs::path dir_;
  bool failed_ = false;
};

// A bare map as a map window shows it: the area below its speed buttons
// (here none) in the window's silver, the map image placed in it, drawn
// through the three drawing routines with nothing between setup and margins.
void ShootMap(Shooter& shooter, const kg::TLatLonLimits& view, kg::TColor back, const char* name) {
  constexpr int kWidth = 760, kHeight = 480;
  QWidget window;
  window.setWindowTitle(QStringLiteral("KORVAN Map"));
  window.setFixedSize(kWidth, kHeight);
  QPalette pal = window.palette();
  pal.setColor(QPalette::Window, kg::ToQColor(kg::clSilver));
  window.setPalette(pal);
  window.setAutoFillBackground(true);
  auto* imageMap = new kg::ImageView(&window);
  imageMap->GetCanvas().SetFont(kg::MapImageFont());
  const kg::MapLabelSize size = kg::MeasureMapLabels(kg::MapImageFont());

  kg::MapGeometry geo;
  QImage MapBitmap;
  kg::draw_draw_map_setup(geo, view, 0, kWidth, kHeight, size.MapMargin, MapBitmap, *imageMap);
  kg::DrawMapMargins(geo, MapBitmap, back, *imageMap, size.LabelTextHeight);
  shooter.Shoot(window, name);
}

// The grid parameter dialog read-only on each grid file, then with the
// designer's controls enabled over the saved set.
int ShootGridDialogs(const std::vector<std::string>& args) {
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: korvan-gui-shots --grids PREFIX GRIDFILE...\n");
    return 2;
  }
  const fs::path prefix(args[1]);
  const fs::path dir = prefix.has_parent_path() ? prefix.parent_path() : fs::path(".");
  const std::string stem = prefix.filename().string();
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir)) {
    std::fprintf(stderr, "korvan-gui-shots: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
    return 1;
  }
  Shooter shooter(dir);
  bool failed = false;
  for (std::size_t i = 2; i < args.size(); ++i) {
    kg::ResetGridInfoState();
    kg::GridInfoState& g = kg::GridInfo();
    g.GridFile = args[i];
    std::string ext = fs::path(args[i]).extension().string();
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    g.GridFormat = ext == ".asc" ? kg::GridFormatAscii : kg::GridFormatUnknown;
    if (!kg::get_info(g)) {
      std::fprintf(stderr, "korvan-gui-shots: no grid header in %s\n", args[i].c_str());
      failed = true;
      continue;
    }
    std::string name = fs::path(args[i]).filename().string();
    for (char& c : name)
      if (c == '.') c = '-';
    kg::TdialogGridInfo dlg;
    dlg.setWindowTitle(QString::fromUtf8(kg::GridInfoRefCaption));
    dlg.DisableGridInfoControls();
    shooter.Shoot(dlg, (stem + "gridinfo-" + name + ".png").c_str());
  }
  kg::ResetGridInfoState();
  kg::GridInfo().UseSavedGridInfo = true;
  kg::LoadGridInfoSettings();
  kg::TdialogGridInfo dlg;
  dlg.setWindowTitle(QStringLiteral("Grid Parameters for OUTPUT file"));
  dlg.DisableGridInfoControls();
  for (kg::GridCtl c : {kg::gcCellSize, kg::gcPrecision, kg::gcNumberType, kg::gcNaN, kg::gcLatDeg, kg::gcLatMin,
                        kg::gcLatHem, kg::gcLonDeg, kg::gcLonMin, kg::gcLonHem, kg::gcLatDeg2, kg::gcLatMin2,
                        kg::gcLatHem2, kg::gcLonDeg2, kg::gcLonMin2, kg::gcLonHem2})
    dlg.ParameterControl(c)->setEnabled(true);
  shooter.Shoot(dlg, (stem + "gridinfo-designer.png").c_str());
  return failed || shooter.Failed() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Screenshots never need a display.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  StderrUi ui;
  kg::ScopedUi scoped(ui);  // before the application, which then keeps it
  kg::Application app(argc, argv);
  app.SetTitle("KORVAN");
  kg::SetScreenshotMode(true);  // RunModal accepts without showing

  const std::vector<std::string>& args = app.Arguments();
  if (!args.empty() && args[0] == "--grids") return ShootGridDialogs(args);
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: korvan-gui-shots OUTDIR HELPDIR\n");
    return 2;
  }
  const fs::path outdir(args[0]);
  std::string helpdir = args[1];
  if (helpdir.empty() || helpdir.back() != '/') helpdir.push_back('/');
  std::error_code ec;
  fs::create_directories(outdir, ec);
  if (!fs::is_directory(outdir)) {
    std::fprintf(stderr, "korvan-gui-shots: cannot create %s: %s\n", args[0].c_str(), ec.message().c_str());
    return 1;
  }
  if (!fs::is_directory(helpdir)) {
    std::fprintf(stderr, "korvan-gui-shots: no help directory %s\n", helpdir.c_str());
    return 1;
  }

  // The windows as a program creates them, with the viewer's help pages.
  kg::CreateSmallWindows(app);
  if (!app.RunCreationSteps()) return 1;
  kg::InitHelpPages(helpdir, "cont_sd.htm", "index_sd.htm");

  Shooter shooter(outdir);

  static const char* const kMessages[4] = {
      "The search found no survey in the area.\nWiden the area or choose more data types.",
      "Save the changes made to the survey records before closing?",
      "The coastline file was not found in the COAST folder.\nBrowse for it?",
      "12 records of the survey have no depth and are not shown.\nSkip further messages of this kind?",
  };
  static const char* const kMessageShots[4] = {"mymsg_mode0.png", "mymsg_mode1.png", "mymsg_mode2.png",
                                               "mymsg_mode3.png"};
  for (int mode = 0; mode < 4; ++mode) {
    kg::MyMsgText = kMessages[mode];
    kg::MyMsgMode = static_cast<std::uint8_t>(mode);
    shooter.Shoot(*kg::dialogMyMsg, kMessageShots[mode]);
  }

  kg::WarningMode = 0;
  shooter.Shoot(*kg::dialogWarning, "warning_navigation.png");
  kg::WarningMode = 1;
  shooter.Shoot(*kg::dialogWarning, "warning_datum.png");

  kg::LatLonBoxFormat = 2;
  kg::LatLonBoxLimits = kg::TLatLonBoxLimits{54.5, 54.3, 10.2, 10.8, 0};
  shooter.Shoot(*kg::dialogLatLonBox, "latlonbox.png");

  // The help tip opens modally from dialogs; shown here without waiting.
  kg::HelpTipMode = "MODELESS";
  kg::formKorvanHelpTip->ShowHelpTip(kg::kHelpLatLonBox);
  shooter.Shoot(*kg::formKorvanHelpTip, "helptip.png");
  kg::HelpMode = "MODELESS";
  kg::formKorvanHelp->ShowHelp();
  shooter.Shoot(*kg::formKorvanHelp, "help.png");

  shooter.Shoot(*kg::aboutboxKORVAN, "about.png");

  // The base window's white margins for the first, the viewer's pale yellow
  // for the others.
  const kg::TLatLonLimits world180{2, 90000000, -90000000, -180000000, 180000000, 0};
  const kg::TLatLonLimits world360{3, 90000000, -90000000, 0, 360000000, 1};
  const kg::TLatLonLimits east10{4, 54500000, 54300000, 10200000, 10800000, 0};
  ShootMap(shooter, world180, kg::clWhite, "map_world_180.png");
  ShootMap(shooter, world360, 0xC0FFFF, "map_world_360.png");
  ShootMap(shooter, east10, 0xC0FFFF, "map_10.2-10.8E.png");

  return shooter.Failed() ? 1 : 0;
}
