// korvan-rastercat: the grid file lister.
#include <iostream>

#include "grid/rastercat.hpp"
#include "support/recfile.hpp"

// Runs the lister on standard input and output, answering path probes with kx::file_exists.
int main() {
  std::ios::sync_with_stdio(false);
  kx::grid::list_grid(std::cin, std::cout, [](const std::string& p) { return kx::file_exists(p); });
  return 0;
}
