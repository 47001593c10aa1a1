// The grid header command's core: the 32 header words of a GRD98 file.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kx::tcl {

inline constexpr const char* kGridUsage = "bad call: fgridget gridpathfile";
inline constexpr const char* kGridOpenFailed = "Grid File Open Failed!";
inline constexpr const char* kGridNoHeader = "Opened File does not contain QRSC Grid Header!";

// Reads the header of the grid file at path (a file name in the system's
// encoding) and gives its words in host order, whichever order the file has.
// False with the error text when the file cannot be opened (or is not a
// regular file), is shorter than a header, or has no version word.
bool grid_header_words(const std::string& path, std::array<std::int32_t, 32>& words, std::string& error);

}  // namespace kx::tcl
