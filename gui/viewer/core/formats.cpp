/*
 * Maps file extensions to the viewer's one-byte format codes and derives the delete caption and
 * the file dialogs' filters from them. Paths are split at the last "/", and extensions are
 * compared in lower case. FormatForOpen checks the three kinds only Open accepts and passes
 * anything else to FormatForReference, so both share one table of data and grid extensions.
 */
#include "viewer/core/formats.hpp"

#include <cctype>

namespace kv {

std::string LowerExt(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a directory, so "a.b/file" gives "" just as "file"
  // does.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  // The dot is kept: "Data.A93" gives ".a93".
  std::string ext(path.substr(dot));
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

std::string FileNameOf(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  // "dir/b.xyz" gives "b.xyz"; a path ending in "/" gives "".
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

namespace {
std::string Lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}
}  // namespace

std::uint8_t FormatForOpen(std::string_view ext) noexcept {
  const std::string e = Lower(ext);
  if (e == ".mgn") return fmtSearch;
  if (e == ".den") return fmtDensity;
  if (e == ".rad") return fmtRadius;
  // Open therefore accepts every extension that Open Reference Data accepts.
  return FormatForReference(e);
}

std::uint8_t FormatForReference(std::string_view ext) noexcept {
  const std::string e = Lower(ext);
  if (e == ".a93") return fmtHyd93;
  if (e == ".b93") return fmtB93;
  if (e == ".a77") return fmtMgd77;
  if (e == ".m93") return fmtM93;
  if (e == ".xyz") return fmtXyz;
  if (e == ".g98" || e == ".g03") return fmtGrd98;
  if (e == ".asc") return fmtAsciiGrid;
  return fmtNone;
}

std::uint8_t XyzItemToFormat(int item) noexcept {
  // Item 2 gives 8 + 2 = 10 (fmtXyzF64). This relies on the four XYZ codes being consecutive.
  return (item >= 0 && item <= 3) ? static_cast<std::uint8_t>(fmtXyzText + item) : std::uint8_t{fmtNone};
}

const char* DeleteRecCaption(std::uint8_t f) noexcept {
  if (f == fmtGrd98 || f == fmtRadius || f == fmtAsciiGrid) return "Set Cell to Empty";
  if (f == fmtDensity) return "Set Cell to Land";
  return "Delete Record";
}

std::vector<std::string> OpenFilters() {
  return {"KORVAN Search Data (*.mgn *.MGN)",
          "KORVAN Data (*.a93 *.b93 *.a77 *.m93 *.xyz *.A93 *.B93 *.A77 *.M93 *.XYZ)",
          "KORVAN Grids (*.g98 *.g03 *.den *.rad *.asc *.G98 *.G03 *.DEN *.RAD *.ASC)", "All Files (*)"};
}

std::vector<std::string> OpenRefFilters() {
  return {"KORVAN Data (*.a93 *.b93 *.a77 *.m93 *.xyz *.A93 *.B93 *.A77 *.M93 *.XYZ)",
          "KORVAN Grids (*.g98 *.g03 *.asc *.G98 *.G03 *.ASC)", "All Files (*)"};
}

}  // namespace kv
