// The Gridsmith: a custom GRD98 grid designed from the tiles of one or more
// grid databases on the data volumes, and the File menu's commands that
// run it and the re-format. The tile geometry, masks, placement and merge
// are the grid engine's (shared with the command-line translator); the
// choices, the catalogue of the settings file, the volume finder and every
// text are this program's.
#pragma once

#include <string>

#include "gridtool/core/rastwell.hpp"

namespace rw {

// The database codes with their own rules.
inline constexpr char kCoastalDatabase[] = "GRDSFM";
inline constexpr char kGlobalDatabase[] = "GRDGLB";

// Runs a design (RunMode 2). True when the intermediate grid was written and
// holds data; then OutputFormat, OutputFile, IntermediateFile, DesignHeader,
// OutputSwapped, HeaderStyle and EmptyCells are set. Errors are raised as
// kg::MyException with their text; a cancel or a refused choice gives false
// with its status text. An output name starting with "DEBUG" shows the
// volume list and every block's lookup.
bool DesignCustomGrid(RastwellState& s, RunPort& port);

// The File menu's commands as the window runs them; the viewer is started
// through `start`. Errors are raised (the window words them).
void OpenCommand(RastwellState& s, RunPort& port, ProgramStarter start);
void GridsmithCommand(RastwellState& s, RunPort& port, ProgramStarter start);
// The run of a grid named on the command line (InputGrid set): a design
// template starts the Gridsmith and gives true (the window stays); any
// other grid is re-formatted and gives false (the window closes).
bool CommandLineRun(RastwellState& s, RunPort& port, ProgramStarter start);

// The intermediate GRD98 name of an output: the output itself for GRD98,
// else the output less the extension of its file name, plus ".g98".
std::string IntermediateName(const std::string& outputFile, int outputFormat);

}  // namespace rw
