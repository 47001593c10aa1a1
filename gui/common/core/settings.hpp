// The program's settings file korvan.ini: found once at start, held in one
// in-memory store, read and written through routines that report their own
// failures (read alert "KORVAN Init File Alert!", write alert "KORVAN
// Registry Alert! ") and never throw. Nothing reaches the file until
// UpdateIniFile, which re-reads it and writes back only the values this
// program stored, so two programs sharing the file keep each other's keys.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/core/inistore.hpp"

namespace kg {

// Headings of the read and the write alert (the latter with its blank).
inline constexpr char IniReadAlert[] = "KORVAN Init File Alert!";
inline constexpr char IniWriteAlert[] = "KORVAN Registry Alert! ";

// The settings object (absent until FindIniFile found a file), the file name
// searched for, and the full path of the file found (empty when none).
extern std::unique_ptr<IniStore> IniFile;
inline constexpr char IniFileName[] = "korvan.ini";
extern std::string IniFilePath;

// Looks for korvan.ini in the current directory, then as korvan/korvan.ini
// under the home directory, then along PATH (relative and empty entries taken
// from the current directory); only a regular file counts. Loads it into
// IniFile, sets IniFilePath and returns the path; returns empty and creates
// nothing when there is none (or it cannot be read: the read alert says why).
std::string FindIniFile() noexcept;

// The stored value; the default when there is no settings object or the key
// is absent.
std::string GetSetting(const std::string& section, const std::string& key, const std::string& def) noexcept;
// The stored value as a decimal int32 (blanks around it and a sign allowed).
// An absent or empty value gives the default quietly; any other text the
// read alert and the default.
std::int32_t GetSettingInt(const std::string& section, const std::string& key, std::int32_t def) noexcept;
// Store a value in the settings object (an integer as decimal text): true on
// success. A section, key or value that cannot be one line of the file gets
// the write alert and false; with no settings object, false quietly.
bool SaveSetting(const std::string& section, const std::string& key, const std::string& value) noexcept;
bool SaveSettingInt(const std::string& section, const std::string& key, std::int32_t value) noexcept;

// Writes the settings to IniFilePath when it is writable (silently nothing
// otherwise, and nothing without a settings object): the file is read again,
// the values stored since the last write are applied to it, and the result
// replaces it atomically. A failure shows the write alert with its reason and
// leaves the old file whole. True when the file was written.
bool UpdateIniFile() noexcept;

// Drops the settings object and clears IniFilePath; later reads give their
// defaults and writes fail quietly.
void FreeIniFile() noexcept;

}  // namespace kg
