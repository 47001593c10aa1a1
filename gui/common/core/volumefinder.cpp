/*
 * Finds the directory of a named volume by the marker file at its root, trying first the path
 * saved under [Path] VOL_<id>. When that fails it loops on a prompt: OK rechecks the start
 * directory, Cancel ends with an empty directory, and Browse lets a file dialog point at a marker
 * file. A candidate is accepted once it holds a regular marker file with a line starting with the
 * id, and reading that file saves a path setting for every volume the file lists. GetAllSettings
 * separately reads one settings section with its values cut short.
 */
#include "common/core/volumefinder.hpp"

#include <fstream>
#include <stdexcept>

#include "common/core/basics.hpp"
#include "common/core/settings.hpp"
#include "support/scan.hpp"
#include "support/text.hpp"
#include "support/volume.hpp"

namespace kg {

namespace {

// Values longer than this are cut to their first 56 characters by GetAllSettings.
constexpr std::size_t kValueChars = 56;
constexpr std::size_t kMarkerLine = 12;
constexpr std::size_t kIdChars = 8;
// The marker file's name at a volume's root.
constexpr char VolumeMarkerName[] = "cdrvyx.vol";

// An empty string stays empty, so a missing saved setting still tests as empty afterwards.
std::string with_slash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir.push_back('/');
  return dir;
}

// Lowercases ASCII letters only, enough to compare the chosen file's name with the lowercase
// marker name.
std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Only a regular file is a marker: a directory of that name is not.
bool marker_at(const std::string& dir) { return Env().is_regular_file(dir + VolumeMarkerName); }

// Reads the marker file in dir: every line of exactly 12 characters teaches
// [Path] VOL_<its first 8 characters> = dir; true when a line starts with id.
bool learn_marker(const std::string& dir, const std::string& id) {
  const std::string path = dir + VolumeMarkerName;
  std::ifstream in(path, std::ios::binary);
  // Thrown errors reach find_korvan_cd's handlers, which show them in an error box.
  if (!in) throw std::runtime_error("Unable to read " + path);
  bool found = false;
  std::string line;
  while (kx::read_line(in, line)) {
    // A line "ABCDEFGH1234" saves VOL_ABCDEFGH = dir; a line of another length saves nothing but
    // can still match the id below.
    if (line.size() == kMarkerLine) SaveSetting("Path", "VOL_" + line.substr(0, kIdChars), dir);
    if (line.size() >= kIdChars && line.compare(0, kIdChars, id) == 0) found = true;
  }
  if (in.bad()) throw std::runtime_error("Error reading " + path);
  UpdateIniFile();
  return found;
}

}  // namespace

// The file name is not used; without IniFile both lists come back empty with false.
bool GetAllSettings(const std::string& /*fileName*/, const std::string& section, std::vector<std::string>& keys,
                    std::vector<std::string>& values) noexcept {
  keys.clear();
  values.clear();
  try {
    if (!IniFile) return false;
    for (auto& [k, v] : IniFile->SectionValues(section)) {
      keys.push_back(k);
      values.push_back(v.size() > kValueChars ? v.substr(0, kValueChars) : v);
    }
    return true;
  } catch (...) {
    // Both lists are cleared again so a failure never leaves a partial section.
    keys.clear();
    values.clear();
    return false;
  }
}

std::string VolumeLoadText(const std::string& volumeName) {
  return "Please load " + volumeName + NL + NL + "(Use Browse to locate CD files with Dialog)";
}

bool find_korvan_cd(const std::string& startDir, const std::string& volumeId, const std::string& volumeName,
                    std::string& directory, const VolumePrompt& prompt) {
  // Cleared first, so every return except a successful find leaves directory empty.
  directory.clear();
  try {
    const std::string start = with_slash(startDir);
    const std::string id = kx::to_upper(volumeId);
    std::string candidate = start;
    const std::string saved = with_slash(GetSetting("Path", "VOL_" + id, ""));
    if (!saved.empty()) {
      // A saved directory that still passes is taken without rereading its marker; otherwise it
      // stays the candidate after the first prompt.
      if (marker_at(saved) && kx::marker_names(saved, id)) {
        directory = saved;
        return true;
      }
      candidate = saved;
    }
    for (;;) {
      const std::string text = VolumeLoadText(volumeName);
      // The default box offers only OK and Cancel, so mrBrowse (6682) can only come from
      // prompt.ask.
      const int r = prompt.ask ? prompt.ask(text)
                               : Ui().MessageBox(MsgKind::Confirmation, "", text, mbOK | mbCancel);
      if (r == mrOk) {
        candidate = start;
      } else if (r == mrCancel) {
        directory.clear();
        // Cancel returns true with an empty directory, unlike a failure, which returns false.
        return true;
      } else if (r == mrBrowse) {
        FileDialogRequest req;
        req.caption = "Find KORVAN " + volumeName + " file: " + VolumeMarkerName;
        req.directory = start;
        req.file_name = VolumeMarkerName;
        req.filters = {"KORVAN CD/DVD Volume files (*.vol)"};
        std::string path;
        const bool chosen = prompt.browse ? prompt.browse(req, path) : Ui().OpenDialog(req, path);
        if (chosen) {
          const std::size_t slash = path.rfind('/');
          const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
          // "CDRVYX.VOL" matches too; any other name leaves the candidate as it was.
          if (lower(name) == VolumeMarkerName)
            candidate = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
        }
      }
      // Any other answer, or a failed browse, rechecks the same candidate on the next loop.
      if (marker_at(candidate) && learn_marker(candidate, id)) {
        directory = candidate;
        return true;
      }
    }
  } catch (const std::exception& e) {
    directory.clear();
    ShowErrorBox("find_korvan_cd Error:", e.what());
  } catch (...) {
    directory.clear();
    ShowErrorBox("find_korvan_cd Error:", "unknown failure");
  }
  return false;
}

}  // namespace kg
