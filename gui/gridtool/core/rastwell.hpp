// The grid translator's state and its re-format: one GRD98 grid written
// again as a GRD98 grid, an ASCII Raster Grid or a Delimited XYZ Grid, with
// coarser cells, another precision, number type or byte order. The window
// and its dialogs are reached through RunPort, the questions through the
// installed UiServices, so the whole run is testable without a display.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/core/volumefinder.hpp"
#include "grid/grd98.hpp"

namespace rw {

using kx::grid::Grd98Header;

// Program state (one copy, owned by the main window's unit).
struct RastwellState {
  std::string InputGrid, InputName, InputDir, InputExt;
  Grd98Header InputHeader;
  int InputFormat = 0;
  bool InputSwapped = false;
  int RunMode = 0;  // 1 re-format of a chosen grid, 2 after a design
  int OutputFormat = 0;
  std::string OutputFile, OutputName, OutputExt;
  std::string IntermediateFile;
  Grd98Header DesignHeader;
  bool OutputSwapped = false;
  int HeaderStyle = 0;
  int EmptyCells = 1;
  char Delimiter = ',';
  bool Grid0360 = false;  // the output passes 180°
  bool CancelRequested = false;
  bool Running = false;

  std::vector<std::string> DatabaseCodes, DatabaseNames, ChosenCodes, ChosenNames, VolumeKeys, VolumeNames;
};

// Sets InputGrid, InputName, InputDir and InputExt (lower case) from a path.
void SetInputGrid(RastwellState& s, const std::string& path);
// The extension of a path's file name from its last "." (empty when the
// name has none); the directory's dots never count.
std::string FileExtension(const std::string& path);
std::string FileNameOf(const std::string& path);
std::string DirectoryOf(const std::string& path);
// "30 second", "1.5 minute", "10 minute".
std::string CellSizeText(std::int32_t latCellSize);

// The grid parameter dialog's answer for a design: the output header, the
// south-east edges (degrees and minutes, the minutes carrying the edge's
// sign; the east edge above 180 when the grid passes 180) and that flag.
struct DesignArea {
  Grd98Header header;
  std::int32_t latDeg2 = 0, latMin2 = 0, lonDeg2 = 0, lonMin2 = 0;
  bool grid0360 = false;
};
// The edges of a header as the dialog computes them.
DesignArea DesignAreaFromHeader(const Grd98Header& h);

// How the design's grid parameter dialog is set up.
struct DesignDialogSetup {
  bool radiusEnabled = false;  // the coastal database alone
  bool datumEnabled = false;   // the global database among those chosen
  std::int32_t cellSeconds = 0;  // the largest tile cell height chosen
};

// What the re-format and the design need of the window and its dialogs.
class RunPort {
 public:
  virtual ~RunPort() = default;
  virtual void SetStatus(const std::string& text) = 0;
  virtual void SetProgressMax(std::int64_t max) = 0;
  virtual void SetProgress(std::int64_t value) = 0;
  virtual void StepProgress(std::int64_t n) = 0;
  virtual void EnableCancel(bool on) = 0;
  // Lets the event loop run once (a click on Cancel sets CancelRequested).
  virtual void Pump() = 0;
  // The run starts or ends: menus off or on.
  virtual void SetRunning(bool on) = 0;
  virtual void Minimize() {}
  virtual void Restore() {}

  // The input header of a grid (the grid parameter reader, which shows its
  // own box on failure). False when it cannot be read.
  virtual bool GetInfo(const std::string& path, Grd98Header& header, bool& swapped, int& format) = 0;
  // The grid parameter dialog for the output: the header in, the chosen one
  // out. RunMode 1 offers cell size, precision, number type and empty value.
  virtual bool OutputGridDialog(RastwellState& s, Grd98Header& header) = 0;
  // The options dialog (its results go to the settings); landSeaItem -1
  // shows no choice, kLandSeaKept keeps the group's item (item 0 when it
  // shows none).
  virtual bool OptionsDialog(bool landSeaEnabled, int landSeaItem) = 0;

  // The design's dialogs. The chooser gives the indexes (into
  // DatabaseCodes/DatabaseNames) of the databases chosen, in order.
  virtual bool ChooseDatabases(const RastwellState&, std::vector<int>& chosen) {
    chosen.clear();
    return false;
  }
  // The not-for-navigation warning (a fresh dialog each time); true when it
  // was accepted (it sets kg::NavWarningAccepted when its box is unchecked).
  virtual bool NavWarning() { return false; }
  virtual bool DesignGridDialog(const DesignDialogSetup&, DesignArea&) { return false; }
  // The missing-tile note (OK, Cancel, Skip Messages): mrOk, mrCancel or mrSkip.
  virtual int TileNote(const std::string&) { return 1; }
  // The volume finder's questions.
  virtual kg::VolumePrompt VolumePrompt() { return {}; }
  // The main window closes (ending the program).
  virtual void CloseMain() {}
};

// Sets the running state for a run's life: menus off and, on leaving
// (success, cancel or error), Cancel disabled and the menus back. Nested
// scopes leave the state to the outermost.
class RunningScope {
 public:
  RunningScope(RastwellState& s, RunPort& p);
  ~RunningScope();
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;

 private:
  RastwellState& s_;
  RunPort& p_;
  bool outer_;
};

// Reads a GRD98 header in either byte order (no box); false when the file
// cannot be read or is no GRD98 grid.
bool ReadGrd98Header(const std::string& path, Grd98Header& header, bool& swapped);
// Whether a header can describe its file (number type, precision, cells,
// header length in whole cells, the file long enough).
bool InputHeaderUsable(const Grd98Header& h, std::int64_t fileSize);

// The options dialog's result (from the settings) into the state: format,
// extension, header style, empty cells, delimiter and byte order (a design
// writes its intermediate grid in the chosen order whatever the format).
void TakeOutputOptions(RastwellState& s, bool design);
// The save dialog's title and filter for the output format.
std::string SaveTitle(const RastwellState& s);
std::string SaveFilter(int format);
// The save dialog with the output's title, filter and default suffix: sets
// OutputFile (with OutputExt added to a name without extension, asking
// first when that file exists) and OutputName; false when cancelled.
bool ChooseOutputFile(RastwellState& s, RunPort& port, kg::FileDialogRequest& req);

// The re-format. Errors are raised as kg::MyException with their text; the
// run's state (Cancel, menus) is restored whatever happens.
bool ReformatGrid(RastwellState& s, RunPort& port);

// The texts of the range checks (1- and 2-byte outputs); `design` selects
// the design's wording of the 1-byte text.
std::string RangeText(std::int32_t numType, bool design);

// Starts the viewer on OutputFile; "Sorry, Unable to run ..." when it cannot.
// The starter is the program runner (RunProgram in the Qt layer).
using ProgramStarter = bool (*)(const std::string& program, const std::vector<std::string>& args);
void StartViewer(const RastwellState& s, ProgramStarter start);

// The question after a translation; `open` selects the Open command's wording.
std::string TranslatedQuestion(const RastwellState& s, bool open);

}  // namespace rw
