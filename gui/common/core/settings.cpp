#include "common/core/settings.hpp"

#include <charconv>
#include <exception>
#include <limits>

#include "common/core/basics.hpp"
#include "common/core/ui.hpp"
#include "support/outfile.hpp"

namespace kg {

std::unique_ptr<IniStore> IniFile;
std::string IniFilePath;

namespace {

// Runs a settings access; an exception becomes the alert with its text.
template <class F>
bool guarded(const char* heading, F&& f) noexcept {
  try {
    f();
    return true;
  } catch (const std::exception& e) {
    try {
      ShowErrorBox(heading, e.what());
    } catch (...) {
    }
  } catch (...) {
    try {
      ShowErrorBox(heading, "unknown failure");
    } catch (...) {
    }
  }
  return false;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The candidate along PATH: the first directory holding a regular korvan.ini;
// relative and empty entries are taken from the start directory, so the
// path found stays right after the program changes directory.
std::string search_path(const Environment& env, const std::string& cwd) {
  const auto path = env.getenv("PATH");
  if (!path) return std::string();
  std::size_t at = 0;
  for (;;) {
    const std::size_t colon = path->find(':', at);
    const std::string entry = path->substr(at, colon == std::string::npos ? std::string::npos : colon - at);
    std::string dir;
    if (!entry.empty() && entry[0] == '/')
      dir = entry;
    else if (!cwd.empty())
      dir = entry.empty() ? cwd : JoinPath(cwd, entry);
    if (!dir.empty()) {
      std::string c = JoinPath(dir, IniFileName);
      if (env.is_regular_file(c)) return c;
    }
    if (colon == std::string::npos) return std::string();
    at = colon + 1;
  }
}

}  // namespace

std::string FindIniFile() noexcept {
  std::string found;
  guarded(IniReadAlert, [&] {
    const Environment& env = Env();
    const std::string cwd = env.current_dir();
    std::string cand;
    if (!cwd.empty()) {
      std::string c = JoinPath(cwd, IniFileName);
      if (env.is_regular_file(c)) cand = c;
    }
    if (cand.empty()) {
      const std::string home = HomeDir();
      if (!home.empty()) {
        std::string c = JoinPath(home, "korvan/korvan.ini");
        if (env.is_regular_file(c)) cand = c;
      }
    }
    if (cand.empty()) cand = search_path(env, cwd);
    if (cand.empty()) return;
    auto store = std::make_unique<IniStore>();
    std::string err;
    if (!store->LoadFile(cand, err)) {
      ShowErrorBox(IniReadAlert, err);
      return;
    }
    IniFile = std::move(store);
    IniFilePath = cand;
    found = cand;
  });
  return found;
}

std::string GetSetting(const std::string& section, const std::string& key, const std::string& def) noexcept {
  std::string r;
  const bool ok = guarded(IniReadAlert, [&] {
    auto v = IniFile ? IniFile->Get(section, key) : std::nullopt;
    r = v ? std::move(*v) : def;
  });
  if (!ok) {
    try {
      r = def;
    } catch (...) {
    }
  }
  return r;
}

std::int32_t GetSettingInt(const std::string& section, const std::string& key, std::int32_t def) noexcept {
  std::int32_t r = def;
  guarded(IniReadAlert, [&] {
    if (!IniFile) return;
    const auto v = IniFile->Get(section, key);
    if (!v) return;
    std::size_t b = 0, e = v->size();
    while (b < e && is_blank((*v)[b])) ++b;
    while (e > b && is_blank((*v)[e - 1])) --e;
    if (b == e) return;  // an empty value counts as absent
    // from_chars takes no "+"; a "-" it reads itself, so the int32 range
    // holds on both sides.
    const char* first = v->data() + b;
    const char* last = v->data() + e;
    if (*first == '+' && last - first > 1 && first[1] != '-') ++first;
    std::int32_t n = 0;
    const auto res = std::from_chars(first, last, n, 10);
    if (res.ec != std::errc() || res.ptr != last) {
      ShowErrorBox(IniReadAlert, "[" + section + "] " + key + ": '" + *v + "' is not a valid integer value");
      return;
    }
    r = n;
  });
  return r;
}

bool SaveSetting(const std::string& section, const std::string& key, const std::string& value) noexcept {
  bool stored = false;
  guarded(IniWriteAlert, [&] {
    if (!IniFile) return;
    const std::string why = IniStore::CheckEntry(section, key, value);
    if (!why.empty()) {
      ShowErrorBox(IniWriteAlert, "Cannot store [" + section + "] " + key + ": " + why);
      return;
    }
    IniFile->Set(section, key, value);
    stored = true;
  });
  return stored;
}

bool SaveSettingInt(const std::string& section, const std::string& key, std::int32_t value) noexcept {
  char buf[16];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  try {
    return SaveSetting(section, key, std::string(buf, res.ptr));
  } catch (...) {
    return false;
  }
}

bool UpdateIniFile() noexcept {
  bool written = false;
  guarded(IniWriteAlert, [&] {
    if (!IniFile || !IsFileWritable(IniFilePath)) return;
    // Another program may have written the file since it was read: start
    // from what is there now and apply only the values stored here. When it
    // cannot be read again, the object as it stands is written.
    IniStore merged;
    std::string err;
    const bool reread = merged.LoadFile(IniFilePath, err);
    if (reread)
      for (const IniStore::Change& c : IniFile->Changes()) merged.Set(c.section, c.key, c.value);
    const IniStore& out = reread ? merged : *IniFile;
    std::string why;
    if (!kx::write_file_atomic(IniFilePath, out.Text(), why)) {
      ShowErrorBox(IniWriteAlert, why);
      return;
    }
    if (reread) *IniFile = std::move(merged);
    IniFile->ClearChanges();
    written = true;
  });
  return written;
}

void FreeIniFile() noexcept {
  IniFile.reset();
  IniFilePath.clear();
}

}  // namespace kg
