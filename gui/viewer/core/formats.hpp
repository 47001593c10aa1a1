// Format codes of the files the viewer handles, and what follows from them:
// the code an extension gives for Open and for Open Reference Data, the XYZ
// kinds, which codes are grids, and the caption of the delete item.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// One byte names the kind of every file.
enum : std::uint8_t {
  fmtNone = 0,        // unknown
  fmtSearch = 1,      // Search Results file (.mgn)
  fmtHyd93 = 2,       // HYD93 text records (.a93)
  fmtB93 = 3,         // B93 binary records (.b93)
  fmtMgd77 = 4,       // MGD77 text records (.a77)
  fmtM93 = 6,         // M93 binary records (.m93)
  fmtXyz = 7,         // XYZ file before its kind is chosen (.xyz)
  fmtXyzText = 8,     // delimited text XYZ
  fmtXyzInt = 9,      // binary 4-byte integer XYZ
  fmtXyzF64 = 10,     // binary 8-byte real XYZ
  fmtXyzF32 = 11,     // binary 4-byte real XYZ
  fmtGrd98 = 12,      // GRD98 grid (.g98, .g03)
  fmtDensity = 13,    // data density grid in the GRD98 layout (.den)
  fmtRadius = 14,     // grid radius grid in the GRD98 layout (.rad)
  fmtAsciiGrid = 15,  // ASCII raster grid (.asc)
};

// The extension of a path in lower case, with its dot ("" without one).
std::string LowerExt(std::string_view path);
// The file name of a path without its directory.
std::string FileNameOf(std::string_view path);

// The format code of an extension (any case) for Open; 0 when unknown.
std::uint8_t FormatForOpen(std::string_view ext) noexcept;
// The same for Open Reference Data, which takes no Search Results file,
// density or radius grid; 0 when unknown.
std::uint8_t FormatForReference(std::string_view ext) noexcept;
// The XYZ kind of the format question's item 0..3 (8..11); 0 otherwise.
std::uint8_t XyzItemToFormat(int item) noexcept;

inline bool IsGrid(std::uint8_t f) noexcept { return f >= fmtGrd98 && f <= fmtAsciiGrid; }
inline bool IsXyz(std::uint8_t f) noexcept { return f >= fmtXyzText && f <= fmtXyzF32; }
// GRD98 layout: data, density and radius grids.
inline bool IsGrd98Layout(std::uint8_t f) noexcept { return f >= fmtGrd98 && f <= fmtRadius; }

// The caption of the pop-up item that deletes a record: "Set Cell to Empty"
// (12, 14, 15), "Set Cell to Land" (13), else "Delete Record".
const char* DeleteRecCaption(std::uint8_t f) noexcept;

// The file dialogs' filters ("Description (*.a *.b)"), upper-case patterns
// included so that a file named in capitals is listed.
inline constexpr const char* kOpenTitle = "Open KORVAN Data";
inline constexpr const char* kOpenRefTitle = "Locate file of Reference Data";
std::vector<std::string> OpenFilters();
std::vector<std::string> OpenRefFilters();

}  // namespace kv
