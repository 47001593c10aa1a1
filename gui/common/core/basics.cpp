/*
 * Defines the shared directory strings, the real system environment and the routines built on it.
 * SystemEnvironment wraps getcwd, getpwuid, getenv, stat and euidaccess in lambdas. Env() returns
 * whatever SetEnvironment last installed, or else a real environment built once on first use.
 * HomeDir, ExpandTilde, the writability tests and find_drive reach the system only through Env(),
 * so one installed test environment changes all of them together. The other routines stand alone:
 * fixed-array text conversion, byte swapping and the crossing-count polygon test.
 */
#include "common/core/basics.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

#include "common/core/rounding.hpp"
#include "common/core/ui.hpp"
#include "support/text.hpp"

namespace kg {

std::string PathSoftware;
std::string PathLogs;
std::string PathSetupCD;
std::string PathHelp;
std::string PathWork;

// ---- Environment seam -------------------------------------------------------

Environment SystemEnvironment() {
  Environment e;
  e.current_dir = [] {
    // getcwd fails with ERANGE when the path does not fit, so the buffer doubles from 4096 bytes
    // until it fits. Once the buffer passes 1 MiB, or on any other error, the result is empty.
    std::vector<char> buf(4096);
    for (;;) {
      if (::getcwd(buf.data(), buf.size()) != nullptr) return std::string(buf.data());
      if (errno != ERANGE || buf.size() > (1u << 20)) return std::string();
      buf.resize(buf.size() * 2);
    }
  };
  e.passwd_home = []() -> std::optional<std::string> {
    // getpwuid may find no entry (a container's arbitrary uid): no home.
    const struct passwd* pw = ::getpwuid(::getuid());
    if (pw == nullptr || pw->pw_dir == nullptr || pw->pw_dir[0] == '\0') return std::nullopt;
    return std::string(pw->pw_dir);
  };
  e.getenv = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    if (v == nullptr) return std::nullopt;
    return std::string(v);
  };
  e.is_regular_file = [](const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  };
  e.exists = [](const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
  };
  e.writable = [](const std::string& path, bool directory) {
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
    // A directory asked about as a file, or a file asked about as a directory, is refused before
    // permissions are looked at.
    if (directory != S_ISDIR(st.st_mode)) return false;
    // Creating a file in a directory needs search permission as well.
    return ::euidaccess(path.c_str(), directory ? (W_OK | X_OK) : W_OK) == 0;
  };
  return e;
}

namespace {

const Environment& system_env() {
  // A function-local static is built once, on first use, and is initialised thread-safely by the
  // language.
  static const Environment env = SystemEnvironment();
  return env;
}

// nullptr selects the real environment. The pointer is not owned; the caller of SetEnvironment
// keeps the object alive.
const Environment* g_env = nullptr;

}  // namespace

const Environment& Env() { return g_env != nullptr ? *g_env : system_env(); }

const Environment* SetEnvironment(const Environment* env) {
  const Environment* old = g_env;
  g_env = env;
  return old;
}

std::string HomeDir() {
  const Environment& e = Env();
  // The password entry wins over $HOME, and an empty value from either source counts as absent.
  if (auto h = e.passwd_home(); h && !h->empty()) return *h;
  if (auto h = e.getenv("HOME"); h && !h->empty()) return *h;
  return std::string();
}

std::string JoinPath(const std::string& dir, std::string_view name) {
  std::string r = dir;
  // An empty dir still gets the "/", so JoinPath("", "x") gives "/x".
  if (r.empty() || r.back() != '/') r.push_back('/');
  r.append(name);
  return r;
}

// ---- Routines ---------------------------------------------------------------

void str2charray(const std::string& text, std::span<char> chars) {
  // The check runs before any write, so the array keeps its old contents when the exception is
  // thrown.
  if (text.size() > chars.size()) throw MyException("str2charray Error, String Too Large:" + text);
  // For example, "AB" into 4 characters gives 'A','B',' ',' '. No terminating NUL is written.
  for (std::size_t k = 0; k < chars.size(); ++k) chars[k] = k < text.size() ? text[k] : ' ';
}

std::string charray2str(std::span<const char> chars) {
  // The unsigned cast keeps bytes 0x80 to 0xFF from reading as negative, so they are not trimmed.
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  std::size_t b = 0, e = chars.size();
  while (b < e && blank(chars[b])) ++b;
  while (e > b && blank(chars[e - 1])) --e;
  return std::string(chars.data() + b, e - b);
}

void SwapBytes2(std::int16_t& v) noexcept { kx::swap_i2(v); }
void SwapBytes4(std::int32_t& v) noexcept { kx::swap_i4(v); }

// Counts the edges that the point's latitude crosses west of the point; an odd count means inside.
bool InPoly(int n, const PolyVertex* poly, std::int32_t lon_in, std::int32_t lat) noexcept {
  if (poly == nullptr || n < 1) return false;
  // 64-bit throughout: differences of microdegrees may pass 2^31.
  std::int64_t lon = lon_in;
  // There is only one wrap and the vertices are left as they are: 270 000 000 is tested as -90 000
  // 000.
  if (lon > 180000000) lon -= 360000000;
  bool inside = false;
  for (int i = 0; i < n; ++i) {
    // j wraps to 0, so the last vertex joins the first.
    const int j = i + 1 == n ? 0 : i + 1;
    const PolyVertex& a = poly[i];
    const PolyVertex& b = poly[j];
    const PolyVertex& lo = a.lat <= b.lat ? a : b;
    const PolyVertex& hi = a.lat <= b.lat ? b : a;
    // Half-open in latitude: a horizontal edge never passes this test.
    if (!(lo.lat < lat && lat <= hi.lat)) continue;
    std::int64_t x;
    if (hi.lon == lo.lon) {
      x = lo.lon;
    } else {
      const double slope = (static_cast<double>(hi.lat) - lo.lat) / (static_cast<double>(hi.lon) - lo.lon);
      // Worked example: lo = (lat 0, lon 0), hi = (lat 10, lon 20), lat = 5 gives slope 0.5 and x
      // = 0 + 5 / 0.5 = 10.
      x = lo.lon + static_cast<std::int64_t>(RoundEven((static_cast<double>(lat) - lo.lat) / slope));
    }
    // The comparison is strict, so a crossing exactly at the point's longitude does not toggle.
    if (x < lon) inside = !inside;
  }
  return inside;
}

std::string ExpandTilde(const std::string& path) {
  // "~x" and "~user/x" fail the second test and come back unchanged.
  if (path.empty() || path[0] != '~' || (path.size() > 1 && path[1] != '/')) return path;
  std::string home = HomeDir();
  if (home.empty()) return path;
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  // With home "/home/a/", "~/x" gives "/home/a/x". With home "/", "~" alone yields an empty
  // string, which becomes "/".
  if (home == "/") home.clear();  // "~/x" under "/" is "/x"
  std::string r = home + path.substr(1);
  return r.empty() ? std::string("/") : r;
}

bool IsFileWritable(const std::string& path) {
  // Calling an empty std::function throws bad_function_call; it is caught here along with anything
  // else.
  try {
    return Env().writable(path, false);
  } catch (...) {
    return false;
  }
}

bool IsDirWritable(const std::string& path) {
  try {
    return Env().writable(path, true);
  } catch (...) {
    return false;
  }
}

std::string find_drive(const std::string& dir, const std::string& file) {
  try {
    // The 24 letters are tried in order and the first hit wins; a letter whose exists throws stops
    // the search.
    for (char letter = 'C'; letter <= 'Z'; ++letter) {
      std::string name(1, letter);
      if (Env().exists(name + ":" + dir + file)) return name;
    }
  } catch (const std::exception& e) {
    ShowErrorBox("find_drive Error", e.what());
  } catch (...) {
    ShowErrorBox("find_drive Error", "unknown failure");
  }
  return std::string();
}

}  // namespace kg
