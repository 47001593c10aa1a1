// Settings sections read whole, and the finder of mounted data volumes that
// the grid translator uses: a volume is recognised by its marker file
// cdrvyx.vol at the volume's root, whose lines start with the ids of the
// volumes the medium carries. Every marker file read teaches the settings
// file ([Path] VOL_<id>) where each listed volume lives, so the next search
// for any of them needs no question.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/core/ui.hpp"

namespace kg {

// All keys of a settings section in file order, with their values (the text
// after the first "=", cut to 56 characters). An absent section gives empty
// lists and true; false (lists emptied, no message) when there is no settings
// object. The file name is not used: the settings object is the one in use.
bool GetAllSettings(const std::string& fileName, const std::string& section, std::vector<std::string>& keys,
                    std::vector<std::string>& values) noexcept;

// How the finder asks for a volume. `ask` shows the load request and returns
// mrOk, mrCancel or mrBrowse (anything else keeps the candidate); `browse`
// shows the open dialog for the marker file. Either left empty falls back to
// the installed UiServices (a confirmation box with OK and Cancel, and its
// open dialog).
struct VolumePrompt {
  std::function<int(const std::string& text)> ask;
  std::function<bool(FileDialogRequest& req, std::string& path)> browse;
};

// The directory ("/"-ended) where the volume `volumeId` is mounted, found
// from [Path] VOL_<ID> or by asking until a marker file naming it is seen;
// empty when the user cancels or an error ends the search (the error box
// "find_korvan_cd Error:" says why). Callers test `directory`; the result is
// false only after such an error. A non-empty start directory or saved value
// lacking a final "/" gets one before the marker name is appended.
bool find_korvan_cd(const std::string& startDir, const std::string& volumeId, const std::string& volumeName,
                    std::string& directory, const VolumePrompt& prompt = {});

// The text of the load request.
std::string VolumeLoadText(const std::string& volumeName);

}  // namespace kg
