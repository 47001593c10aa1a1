// Starting another program in the background, and the volume finder's
// questions shown with the shared message dialog and Qt's open dialog.
#pragma once

#include <string>
#include <vector>

#include "common/core/volumefinder.hpp"

namespace kg {

// Starts `program` detached with exactly these arguments, without a shell:
// no character of a name is interpreted. A program name without "/" is
// looked up along PATH. False when the program cannot be started; a program
// that starts and then fails is not seen.
bool RunProgram(const std::string& program, const std::vector<std::string>& arguments);

// The finder's questions through dialogMyMsg in mode 2 (OK, Cancel, Browse)
// and the layer's open dialog. Without the message dialog (not created) a
// confirmation box asks instead.
VolumePrompt DialogVolumePrompt();

}  // namespace kg
