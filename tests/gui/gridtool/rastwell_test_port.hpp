// A run port for the core tests: records status texts and progress, answers
// the dialogs from fields, and runs a hook at each pump (to click Cancel).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gridtool/core/rastwell.hpp"

namespace rwtest {

// An output header for a design: 2-byte whole metres, empty -32768, no
// radius; the corner, cell size and counts given.
inline rw::Grd98Header design_header(int latDeg, int lonDeg, int cell, int rows, int cols) {
  rw::Grd98Header h;
  h.latDeg = latDeg;
  h.lonDeg = lonDeg;
  h.latCellSize = h.lonCellSize = cell;
  h.latNumCells = rows;
  h.lonNumCells = cols;
  h.numType = 2;
  h.precision = 1;
  h.NaNvalue = -32768;
  h.gridRadius = -1;
  return h;
}

struct TestPort : rw::RunPort {
  std::vector<std::string> status;
  std::int64_t progress = 0, progress_max = 0, pumps = 0;
  bool cancel_enabled = false, running = false;
  std::vector<bool> running_changes;
  std::function<void()> on_pump;
  // Dialog answers.
  bool grid_ok = true;
  std::function<void(rw::Grd98Header&)> edit_output;
  bool options_ok = true;

  void SetStatus(const std::string& t) override { status.push_back(t); }
  void SetProgressMax(std::int64_t m) override { progress_max = m; }
  void SetProgress(std::int64_t v) override { progress = v; }
  void StepProgress(std::int64_t n) override {
    if (progress + n <= progress_max) progress += n;
  }
  void EnableCancel(bool on) override { cancel_enabled = on; }
  void Pump() override {
    ++pumps;
    if (on_pump) on_pump();
  }
  void SetRunning(bool on) override {
    running = on;
    running_changes.push_back(on);
  }
  bool GetInfo(const std::string& path, rw::Grd98Header& h, bool& swapped, int& format) override {
    format = 12;
    return rw::ReadGrd98Header(path, h, swapped);
  }
  bool OutputGridDialog(rw::RastwellState&, rw::Grd98Header& h) override {
    if (edit_output) edit_output(h);
    return grid_ok;
  }
  bool OptionsDialog(bool landSeaEnabled, int) override {
    options_land_sea.push_back(landSeaEnabled);
    return options_ok;
  }

  // Design answers: the databases chosen (indexes), the warning, the area
  // (a header whose edges the dialog would compute), the notes, the volume
  // questions.
  std::vector<int> chosen;
  bool chooser_ok = true, warning_ok = true, area_ok = true;
  rw::Grd98Header area;
  std::vector<rw::DesignDialogSetup> setups;
  std::vector<bool> options_land_sea;
  std::vector<std::string> notes;
  std::vector<int> note_answers;  // consumed in order; OK when none left
  std::function<int(const std::string&)> ask;
  std::function<bool(kg::FileDialogRequest&, std::string&)> browse;
  int warnings = 0, closes = 0;

  bool ChooseDatabases(const rw::RastwellState&, std::vector<int>& c) override {
    c = chosen;
    return chooser_ok;
  }
  bool NavWarning() override {
    ++warnings;
    return warning_ok;
  }
  bool DesignGridDialog(const rw::DesignDialogSetup& setup, rw::DesignArea& a) override {
    setups.push_back(setup);
    a = rw::DesignAreaFromHeader(area);
    return area_ok;
  }
  int TileNote(const std::string& text) override {
    notes.push_back(text);
    if (note_answers.empty()) return 1;
    const int a = note_answers.front();
    note_answers.erase(note_answers.begin());
    return a;
  }
  kg::VolumePrompt VolumePrompt() override { return kg::VolumePrompt{ask, browse}; }
  void CloseMain() override { ++closes; }
};

}  // namespace rwtest
