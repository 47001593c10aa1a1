// korvan-rastercat: lists a GRD98 grid file for inspection. It asks for the
// file and a range of rows on its input, prints the header words with their
// labels, lists the rows asked for and ends with a summary of rows, extremes
// and empty cells.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

namespace kx::grid {

// Answers whether a path exists; the lister asks it about "c:" and "/usr/"
// to tell its platform.
using PathProbe = std::function<bool(const std::string&)>;

// Cells read per piece of a row: bounded, and a multiple of the ten cells of
// a listing line.
constexpr std::int64_t kListChunkCells = 51000;

void list_grid(std::istream& in, std::ostream& out, const PathProbe& probe);

}  // namespace kx::grid
