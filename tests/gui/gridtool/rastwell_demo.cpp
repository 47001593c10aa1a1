// rastwell-demo DESKTOP OUTDIR [SCREENS]: the grid translator played offscreen over
// the demo collection. With a copy of DESKTOP/korvan.ini in OUTDIR (the
// design's area stored as the grid dialog's saved set) it runs the
// Gridsmith across both grid volumes (the first found with OK, the second
// by browsing to its marker file): 61 x 61 cells of 60" from 27 30'N
// 80 30'W, written as area.asc keeping area.g98; then it opens area.g98 and
// writes it as Delimited XYZ, answering Yes to the viewer. Every dialog is
// answered by the modal hook, as a user would click. Prints one line per
// output, learned volume key, viewer argument and screenshot (PNGs in
// SCREENS, by default OUTDIR/screens/).
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/core/settings.hpp"
#include "common/core/smallwindows.hpp"
#include "common/qtui/application.hpp"
#include "common/qtui/gridinfo.hpp"
#include "common/qtui/qtui.hpp"
#include "common/qtui/smallwindows.hpp"
#include "fixtures.hpp"
#include "grid_catalogue.hpp"
#include "gridtool/ui/rastwell_forms.hpp"

namespace {

std::string g_out, g_desktop, g_screens;
std::vector<std::string> g_lines;
int g_prompts = 0;
bool g_failed = false;
bool g_open_run = false;

void shot(QWidget& w, const std::string& name) {
  const std::string path = g_screens + name;
  if (w.grab().save(QString::fromStdString(path))) g_lines.push_back("screenshot " + path);
}

int answer(QDialog& dlg) {
  dlg.show();
  QCoreApplication::processEvents();
  if (&dlg == rw::dialogDualListBox) {
    rw::dialogDualListBox->IncAllBtnClick();
    shot(dlg, "chooser.png");
    rw::dialogDualListBox->buttonOKClick();
  } else if (&dlg == kg::dialogGridInfo) {
    shot(dlg, g_open_run ? "grid_reformat.png" : "grid_design.png");
    kg::dialogGridInfo->buttonOKClick();
  } else if (&dlg == rw::dialogGridOptions) {
    (g_open_run ? rw::dialogGridOptions->radioFormatXRD : rw::dialogGridOptions->radioFormatARD)->setChecked(true);
    if (!g_open_run) rw::dialogGridOptions->radioIncludeHeader->setChecked(true);
    shot(dlg, g_open_run ? "options_xyz.png" : "options_ascii.png");
    rw::dialogGridOptions->buttonOKClick();
  } else if (&dlg == kg::dialogMyMsg) {
    ++g_prompts;
    if (g_prompts > 4) {
      // A volume the answers cannot find is asked for again and again:
      // give up instead of answering for ever.
      std::fprintf(stderr, "rastwell-demo: the volume prompt came back %d times; cancelled\n", g_prompts);
      g_failed = true;
      kg::dialogMyMsg->buttonCancel->click();
      return dlg.result();
    }
    shot(dlg, "volume_prompt_" + std::to_string(g_prompts) + ".png");
    // The first volume is in place; the second is found by browsing.
    (g_prompts == 1 ? kg::dialogMyMsg->buttonOK : kg::dialogMyMsg->buttonBrowse)->click();
  } else if (auto* fd = qobject_cast<QFileDialog*>(&dlg)) {
    std::string file;
    if (fd->acceptMode() == QFileDialog::AcceptOpen)
      file = g_open_run ? g_out + "area.g98" : g_desktop + "../grids/vol/VOLGRD02/cdrvyx.vol";
    else
      file = g_out + (g_open_run ? "area.xyz" : "area.asc");
    // The name typed into the dialog's name field, as a user would.
    const std::filesystem::path fp(file);
    fd->setDirectory(QString::fromStdString(fp.parent_path().string()));
    if (auto* edit = fd->findChild<QLineEdit*>("fileNameEdit"))
      edit->setText(QString::fromStdString(fp.filename().string()));
    else
      fd->selectFile(QString::fromStdString(file));
    static_cast<QDialog*>(fd)->accept();
    if (std::getenv("RASTWELL_DEMO_DEBUG"))
      std::fprintf(stderr, "file dialog %s -> %d %s\n", file.c_str(), fd->result(),
                   fd->selectedFiles().join(",").toStdString().c_str());
  } else if (auto* mb = qobject_cast<QMessageBox*>(&dlg)) {
    const std::string text = mb->text().toStdString();
    // Keep the intermediate grid; view only the second output.
    const bool yes = text.find("Save Intermediate") != std::string::npos ||
                     (g_open_run && text.find("View with") != std::string::npos);
    for (QAbstractButton* b : mb->buttons())
      if (mb->buttonRole(b) == (yes ? QMessageBox::YesRole : QMessageBox::NoRole) ||
          (!yes && mb->buttonRole(b) == QMessageBox::AcceptRole && mb->buttons().size() == 1)) {
        b->click();
        break;
      }
    if (mb->isVisible()) {
      g_lines.push_back("unanswered box: " + text);
      mb->done(yes ? kg::mrYes : kg::mrNo);
    }
  } else {
    g_lines.push_back("unexpected dialog: " + dlg.windowTitle().toStdString());
    dlg.done(kg::mrCancel);
  }
  if (dlg.isVisible()) dlg.hide();
  return dlg.result();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: rastwell-demo DESKTOP OUTDIR [SCREENS]\n");
    return 2;
  }
  g_desktop = argv[1];
  g_out = argv[2];
  if (g_desktop.back() != '/') g_desktop.push_back('/');
  if (g_out.back() != '/') g_out.push_back('/');
  g_screens = argc == 4 ? argv[3] : g_out + "screens/";
  if (g_screens.back() != '/') g_screens.push_back('/');
  kxfix::make_dirs(g_out);
  kxfix::make_dirs(g_screens);
  // The settings: the demo's, with the design's area as the saved set.
  kxfix::write_file(g_out + "korvan.ini", kxfix::read_file(g_desktop + "korvan.ini") +
                                               "[State]\nGRD_LATDEG=27\nGRD_LATMIN=30\nGRD_LATCELLSIZE=60\n"
                                               "GRD_LATNUMCELLS=61\nGRD_LONDEG=-80\nGRD_LONMIN=-30\n"
                                               "GRD_LONCELLSIZE=60\nGRD_LONNUMCELLS=61\nGRD_GRIDRADIUS=-1\n"
                                               "GRD_PRECISION=1\nGRD_NANVALUE=-32768\nGRD_NUMTYPE=2\n"
                                               "GRD_WATERDATUM=0\n");
  std::filesystem::current_path(g_out);
  const std::string argv_file = g_out + "viewer-argv";
  std::filesystem::remove(argv_file);
  setenv(kxfix::kFakeViewerOutVar, argv_file.c_str(), 1);

  int qargc = 1;
  char* qargv[] = {argv[0], nullptr};
  kg::Application app(qargc, qargv);
  app.SetTitle(rw::kRastwellTitle);
  rw::CreateRastwellForms(app);
  kg::SetModalHook(answer);
  QTimer::singleShot(200, [] {
    rw::TformRastwellslator& w = *rw::formRastwellslator;
    w.menuFileItemClick(rw::TformRastwellslator::FileItem::Gridsmith);
    g_lines.push_back("status: " + w.statusLine->text().toStdString());
    g_open_run = true;
    w.menuFileItemClick(rw::TformRastwellslator::FileItem::Open);
    g_lines.push_back("status: " + w.statusLine->text().toStdString());
    shot(w, "main_done.png");
    for (const char* key : {"VOL_VOLGRD01", "VOL_VOLGRD02"})
      g_lines.push_back(std::string("learned ") + key + "=" + kg::GetSetting("Path", key, ""));
    w.close();
  });
  const int rc = app.Run();
  for (const char* name : {"area.g98", "area.asc", "area.xyz"}) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(g_out + name, ec);
    g_lines.push_back("output " + g_out + name + (ec ? " missing" : " " + std::to_string(size) + " bytes"));
  }
  for (int i = 0; i < 200 && kxfix::read_fake_viewer_args(argv_file).empty(); ++i) QThread::msleep(10);
  for (const std::string& a : kxfix::read_fake_viewer_args(argv_file)) g_lines.push_back("viewer argument " + a);
  for (const std::string& l : g_lines) std::printf("%s\n", l.c_str());
  return g_failed && rc == 0 ? 1 : rc;
}
