/*
 * Opens a grid file, checks that it is at least one GRD98 header long, and decodes the header
 * words in the byte order found.
 */
#include "gridget.hpp"

#include "grid/grd98.hpp"
#include "support/recfile.hpp"

namespace kx::tcl {

bool grid_header_words(const std::string& path, std::array<std::int32_t, 32>& words, std::string& error) {
  RecordFile f;
  if (!f.open(path, 1)) {
    error = kGridOpenFailed;
    return false;
  }
  if (f.size_bytes() < grid::kGrd98HeaderBytes) {
    error = kGridNoHeader;
    return false;
  }
  // A file whose byte order cannot be found counts as having no header.
  const auto order = grid::grd98_order(f.data());
  if (!order) {
    error = kGridNoHeader;
    return false;
  }
  words = grid::decode_words_raw(f.data(), *order);
  return true;
}

}  // namespace kx::tcl
