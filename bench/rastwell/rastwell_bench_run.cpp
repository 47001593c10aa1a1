// rastwell-bench-run: the grid translator's work without a person.
//   rastwell-bench-run reformat IN OUT FORMAT [--window]
//     re-formats IN (GRD98) to OUT with the input's cells; FORMAT 12, 15
//     or 16. With --window the run goes through the main window offscreen
//     (menu command, real dialogs answered at once, status line, progress
//     bar, the event loop pumped per row); without, through the core alone.
//   rastwell-bench-run design ROOT OUT BLOCKS
//     designs BLOCKS x BLOCKS tiles of the benchmark database under ROOT
//     (3" cells from 30N 80W) into OUT (GRD98), volumes already known.
// Exit status 0 on success.
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "bench_grid.hpp"
#include "common/core/settings.hpp"
#include "common/core/ui.hpp"
#include "common/qtui/application.hpp"
#include "common/qtui/qtui.hpp"
#include "grid_catalogue.hpp"
#include "gridtool/core/gridsmith.hpp"
#include "gridtool/ui/rastwell_forms.hpp"

namespace {

// The run port of the core path: no window, nothing shown.
struct QuietPort : rw::RunPort {
  rw::DesignArea area;
  void SetStatus(const std::string&) override {}
  void SetProgressMax(std::int64_t) override {}
  void SetProgress(std::int64_t) override {}
  void StepProgress(std::int64_t) override {}
  void EnableCancel(bool) override {}
  void Pump() override {}
  void SetRunning(bool) override {}
  bool GetInfo(const std::string& path, rw::Grd98Header& h, bool& swapped, int& format) override {
    format = 12;
    return rw::ReadGrd98Header(path, h, swapped);
  }
  bool OutputGridDialog(rw::RastwellState&, rw::Grd98Header&) override { return true; }
  bool OptionsDialog(bool, int) override { return true; }
  bool ChooseDatabases(const rw::RastwellState&, std::vector<int>& chosen) override {
    chosen = {0};
    return true;
  }
  bool DesignGridDialog(const rw::DesignDialogSetup&, rw::DesignArea& a) override {
    a = area;
    return true;
  }
};

std::string options(const std::string& format) {
  return "[State]\nGRD_FORMAT=" + format + "\nGRD_HEADSTYLE=" + (format == "15" ? "2" : "1") + "\n";
}

int reformat(const std::string& in, const std::string& out, const std::string& format, bool window, int argc,
             char** argv) {
  kg::ScriptedUi ui;
  ui.Expect(kg::ScriptedUi::Call::SaveDialog, 1, out);
  kg::ScopedUi scoped(ui);
  if (!window) {
    kg::IniFile = std::make_unique<kg::IniStore>(options(format));
    QuietPort port;
    rw::RastwellState s;
    rw::SetInputGrid(s, in);
    s.RunMode = 1;
    const bool ok = rw::ReformatGrid(s, port);
    kg::FreeIniFile();
    return ok ? 0 : 1;
  }
  ui.Expect(kg::ScriptedUi::Call::OpenDialog, 1, in);
  ui.answers.push_back(ui.answers.front());  // the save dialog comes second
  ui.answers.pop_front();
  ui.ExpectBox(kg::mrNo);  // no viewer
  // Offscreen unless the caller names a display platform.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int qargc = 1;
  char* qargv[] = {argv[0], nullptr};
  (void)argc;
  kg::Application app(qargc, qargv);
  app.SetTitle(rw::kRastwellTitle);
  rw::CreateRastwellForms(app);
  kg::IniFile = std::make_unique<kg::IniStore>(options(format) + "[DataBase]\nGRDTST=Bench\n");
  kg::SetModalHook([](QDialog& d) {
    d.done(kg::mrOk);
    return static_cast<int>(kg::mrOk);
  });
  bool ok = false;
  rw::formRastwellslator->show();
  QCoreApplication::processEvents();
  rw::formRastwellslator->menuFileItemClick(rw::TformRastwellslator::FileItem::Open);
  ok = rw::formRastwellslator->statusLine->text().startsWith("Translation Complete");
  return ok ? 0 : 1;
}

int design(const std::string& root, const std::string& out, int blocks) {
  const kxfix::DatabaseFixture db = kxbench::design_database(blocks);
  kxfix::IniFixture ini(std::vector<kxfix::IniFixture::Section>{
      {"Path", {{"VOL_VOLGRD01", root + "vol/VOLGRD01/"}, {"VOL_VOLGRD02", root + "vol/VOLGRD02/"}}},
      {"State", {{"GRD_FORMAT", "12"}}}});
  kxfix::add_grid_catalogue(ini, {db});
  kg::IniFile = std::make_unique<kg::IniStore>(ini.text());
  kg::ScriptedUi ui;
  ui.Expect(kg::ScriptedUi::Call::SaveDialog, 1, out);
  kg::ScopedUi scoped(ui);
  QuietPort port;
  port.area.header.latDeg = 30;
  port.area.header.lonDeg = -80;
  port.area.header.latCellSize = port.area.header.lonCellSize = 3;
  port.area.header.latNumCells = port.area.header.lonNumCells = blocks * 1200 + 1;
  port.area.header.numType = 2;
  port.area.header.precision = 1;
  port.area.header.NaNvalue = -32768;
  port.area.header.gridRadius = -1;
  port.area = rw::DesignAreaFromHeader(port.area.header);
  rw::RastwellState s;
  s.DatabaseCodes = {kxfix::catalogue_code(db)};
  s.DatabaseNames = {db.inv.dbname};
  const bool ok = rw::DesignCustomGrid(s, port);
  kg::FreeIniFile();
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc >= 5 && std::strcmp(argv[1], "reformat") == 0)
      return reformat(argv[2], argv[3], argv[4], argc > 5 && std::strcmp(argv[5], "--window") == 0, argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "design") == 0) return design(argv[2], argv[3], std::atoi(argv[4]));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "rastwell-bench-run: %s\n", e.what());
    return 1;
  }
  std::fprintf(stderr, "usage: rastwell-bench-run reformat IN OUT FORMAT [--window] | design ROOT OUT BLOCKS\n");
  return 2;
}
