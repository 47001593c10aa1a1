// Strandel as a person would use it, for people to look at: plots Chesapeake
// Bay from the U.S. shoreline at High resolution and the South Pacific across
// 180° from the world coastline, saves the bay as bay.a00 and bay.gen through
// Save As, and writes strandel-*.png of the two maps and the format dialog.
//
//   strandel-shots OUTDIR [COASTDIR]
//
// Without COASTDIR the three fixture coastlines are written to OUTDIR/coast/.
// A korvan.ini ([Path] COAST, HELP and WORK = OUTDIR) and help pages are
// written into OUTDIR, where the program runs. Every question is answered
// by a script; one it did not expect is reported and fails the run. Every
// path written is printed; the exit status is non-zero when a picture or a
// file is missing or a picture is all one colour.
#include <QApplication>
#include <QImage>
#include <QPixmap>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "coast_b00.hpp"
#include "coasttool/ui/kdmapx.hpp"
#include "common/core/ui.hpp"
#include "common/qtui/application.hpp"
#include "desktop_files.hpp"
#include "fixtures.hpp"
#include "strandel_driver.hpp"

namespace {

bool OneColour(const QImage& img) {
  if (img.isNull()) return true;
  const QRgb first = img.pixel(0, 0);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixel(x, y) != first) return false;
  return true;
}

bool Shot(QWidget& w, const std::string& path) {
  sttest::StrandelScript::Settle();
  const QImage img = w.grab().toImage();
  if (OneColour(img)) {
    std::fprintf(stderr, "%s: the picture is empty or all one colour\n", path.c_str());
    return false;
  }
  if (!img.save(QString::fromStdString(path), "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("%s\n", path.c_str());
  return true;
}

bool Written(const std::string& path) {
  const std::string bytes = kxfix::read_file(path);
  if (bytes.empty()) {
    std::fprintf(stderr, "missing or empty: %s\n", path.c_str());
    return false;
  }
  std::printf("%s\n", path.c_str());
  return true;
}

std::string Absolute(std::string dir) {
  if (dir.empty()) dir = ".";
  if (dir.front() != '/') {
    char buf[4096];
    if (getcwd(buf, sizeof buf)) dir = std::string(buf) + "/" + dir;
  }
  if (dir.back() != '/') dir += '/';
  return dir;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: strandel-shots OUTDIR [COASTDIR]\n");
    return 2;
  }
  const std::string out = Absolute(argv[1]);
  kxfix::make_dirs(out);
  std::string coast;
  if (argc == 3) {
    coast = Absolute(argv[2]);
  } else {
    coast = out + "coast/";
    kxfix::make_dirs(coast);
    kxfix::write_coast_set(coast);
  }
  const std::string help = kxfix::write_help_dir(out + "help", kxfix::desktop_help_pages());
  kxfix::write_ini(out + "korvan.ini", kxfix::IniFixture({{"General", {{"VERSION", "4.1"}}},
                                                          {"Path", {{"COAST", coast}, {"HELP", help}, {"WORK", out}}}}));
  if (chdir(out.c_str()) != 0) {
    std::fprintf(stderr, "cannot enter %s\n", out.c_str());
    return 1;
  }

  kg::ScriptedUi ui;
  bool ok = true;
  ui.on_unexpected = [&ok](const std::string& what) {
    std::fprintf(stderr, "unexpected question: %s\n", what.c_str());
    ok = false;
  };
  kg::SetUi(&ui);
  int qargc = 1;
  kg::Application app(qargc, argv);
  app.SetTitle(kg::kStrandelTitle);
  kg::CreateStrandelForms(app);
  if (!app.RunCreationSteps()) {
    std::fprintf(stderr, "the program ended at its start\n");
    return 1;
  }

  sttest::StrandelScript script;
  kg::ScopedModalHook hook(script.Hook());
  kg::TformKdMapX& w = *kg::formKdMapX;
  w.resize(900, 700);
  w.show();
  sttest::StrandelScript::Settle();

  // Chesapeake Bay, U.S. shoreline at High resolution.
  script.warnings.push_back({});
  script.latlon.push_back({"39.5", "36.5", "-77.5", "-75.5"});
  script.coast.push_back({3, 1});
  w.FileItemClick(kg::TformKdMapX::FileCommand::Plot);
  ok = Shot(w, out + "strandel-chesapeake.png") && ok;

  // Save As, VCT00 (the note: the map is at High resolution) and ungenerate.
  bool format_shot = false;
  script.on_shown = [&](QDialog& d) {
    if (!format_shot && qobject_cast<kg::TdialogChooseFormat*>(&d)) {
      d.adjustSize();
      format_shot = true;
      ok = Shot(d, out + "strandel-format.png") && ok;
    }
  };
  for (int item : {0, 1}) {
    script.formats.push_back(item);
    ::unlink((out + (item == 0 ? "bay.a00" : "bay.gen")).c_str());
    // The full name with its extension: a "." anywhere in the output path
    // (a folder such as /tmp/run.X1) would keep a bare "bay" as typed.
    ui.Expect(kg::ScriptedUi::Call::SaveDialog, 1, out + (item == 0 ? "bay.a00" : "bay.gen"));
    ui.ExpectBox(kg::mrOk);  // "Coastline file saved as"
    w.FileItemClick(kg::TformKdMapX::FileCommand::SaveAs);
  }
  ok = Written(out + "bay.a00") && ok;
  ok = Written(out + "bay.gen") && ok;
  script.on_shown = nullptr;

  // The Pacific across 180° (the fixture world's island chain lies at
  // 15..18 S), world coastline at Full resolution.
  script.latlon.push_back({"0", "-20", "170", "-170"});
  script.coast.push_back({1, 0});
  w.FileItemClick(kg::TformKdMapX::FileCommand::Plot);
  ok = Shot(w, out + "strandel-pacific.png") && ok;

  for (const std::string& u : script.unexpected) {
    std::fprintf(stderr, "unexpected dialog: %s\n", u.c_str());
    ok = false;
  }
  for (const auto& r : ui.records)
    if (r.call == kg::ScriptedUi::Call::MessageBox || r.call == kg::ScriptedUi::Call::ShowMessage)
      std::fprintf(stderr, "box: %s\n", r.text.c_str());
  if (!ui.answers.empty()) {
    std::fprintf(stderr, "%zu scripted answers were not asked for\n", ui.answers.size());
    ok = false;
  }
  w.close();
  kg::SetUi(nullptr);
  return ok ? 0 : 1;
}
