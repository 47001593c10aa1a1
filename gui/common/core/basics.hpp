// The basic routines every desktop program links first: shared constants and
// directory strings, fixed character arrays, byte swapping, the
// point-in-polygon test on microdegrees, "~" expansion, writability tests and
// the drive-letter search. The file system and the process environment are
// reached through one replaceable seam, so tests can play any home
// directory, PATH or permission without touching the real ones.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/core/exception.hpp"
#include "common/core/latlon.hpp"

namespace kg {

// Line break of every multi-line message, and the line-feed character.
inline constexpr char NL[] = "\n";
inline constexpr char LF = '\n';
// The map viewer's program name (the grid translator starts it).
inline constexpr char ViewerProgramName[] = "korvan-sondview";
// The viewer's default data-type flags: two strings of twenty "1".
inline constexpr const char* DataTypeFlagsAll[2] = {"11111111111111111111", "11111111111111111111"};
// Microdegrees per degree, and the factors of the degree/minute/second texts.
inline constexpr double MicroDeg = 1000000.0;
inline constexpr std::int32_t MicroDegInt = 1000000;
inline constexpr double HundredThousand = 100000.0;
inline constexpr double Hundred = 100.0;

// Directories read from the settings file by the main window at creation:
// programs, logs, installation volume, help pages and work directory.
extern std::string PathSoftware;
extern std::string PathLogs;
extern std::string PathSetupCD;
extern std::string PathHelp;
extern std::string PathWork;

// ---- Environment seam -------------------------------------------------------

// What the settings search, "~" expansion and the writability tests ask of
// the system. Every member must be set; SystemEnvironment() gives the real
// ones, which a test copies and overrides in part.
struct Environment {
  // The process's current directory; empty when it cannot be had.
  std::function<std::string()> current_dir;
  // The home directory of the real user's password entry; nullopt when the
  // user has no entry (or it has no home directory).
  std::function<std::optional<std::string>()> passwd_home;
  // An environment variable; nullopt when unset.
  std::function<std::optional<std::string>(const char* name)> getenv;
  // The path names a regular file (symbolic links followed).
  std::function<bool(const std::string& path)> is_regular_file;
  // Anything exists at the path (symbolic links followed).
  std::function<bool(const std::string& path)> exists;
  // The effective user may write the file (directory = false: it exists and
  // is not a directory) or create files in the directory (directory = true).
  std::function<bool(const std::string& path, bool directory)> writable;
};

// The real system: getcwd, getpwuid(getuid()), getenv, stat, euidaccess.
Environment SystemEnvironment();
// The environment in use (the real one unless a test installed another).
const Environment& Env();
// Installs an environment (nullptr restores the real one); returns the old
// one. The object must outlive its use.
const Environment* SetEnvironment(const Environment* env);

// Installs an environment for a scope.
class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(const Environment& env) : old_(SetEnvironment(&env)) {}
  ~ScopedEnvironment() { SetEnvironment(old_); }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const Environment* old_;
};

// The real user's home directory: the password entry's, else $HOME; empty
// when there is neither.
std::string HomeDir();

// dir + "/" + name, with no second "/" when dir already ends in one.
std::string JoinPath(const std::string& dir, std::string_view name);

// ---- Routines ---------------------------------------------------------------

// Copies text into the fixed array and fills the rest with blanks. A text
// longer than the array raises MyException "str2charray Error, String Too
// Large:" followed by the text, leaving the array unchanged.
void str2charray(const std::string& text, std::span<char> chars);
inline void str2charray(const std::string& text, char* chars, std::size_t size) {
  str2charray(text, std::span<char>(chars, size));
}

// The array's characters without leading and trailing blanks and control
// characters (every byte up to 0x20, read unsigned, so Latin-1 letters stay).
std::string charray2str(std::span<const char> chars);
inline std::string charray2str(const char* chars, std::size_t size) {
  return charray2str(std::span<const char>(chars, size));
}

// Reverse the bytes of a value in place.
void SwapBytes2(std::int16_t& v) noexcept;
void SwapBytes4(std::int32_t& v) noexcept;

// One polygon vertex, microdegrees.
struct PolyVertex {
  std::int32_t lat;
  std::int32_t lon;
};

// Whether (lat, lon) lies inside the polygon of the first n vertices (closed
// from the last back to the first). A longitude above 180° is tested 360°
// lower. An edge counts when lat(lo) < lat <= lat(hi), so a point level with
// a vertex meets exactly one of the vertex's two edges and horizontal edges
// never count; the crossing longitude is rounded half to even.
bool InPoly(int n, const PolyVertex* polygon, std::int32_t lon, std::int32_t lat) noexcept;
inline bool InPoly(std::span<const PolyVertex> polygon, std::int32_t lon, std::int32_t lat) noexcept {
  return InPoly(static_cast<int>(polygon.size()), polygon.data(), lon, lat);
}

// A leading "~" (alone, or followed by "/") replaced by the home directory
// without its trailing "/". Any other path, and every path when there is no
// home directory, comes back unchanged ("~user/x", "/mnt/cd~1/").
std::string ExpandTilde(const std::string& path);

// The file exists and the effective user may write it; false on any failure.
bool IsFileWritable(const std::string& path);
// The directory exists and the effective user may create files in it.
bool IsDirWritable(const std::string& path);

// The first letter C…Z for which letter + ":" + dir + file exists (a relative
// name on this platform); empty when none does. An unexpected failure shows
// the box "find_drive Error" and gives empty.
std::string find_drive(const std::string& dir, const std::string& file);

}  // namespace kg
