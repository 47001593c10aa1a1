// Writes a small seed corpus for every fuzz target, made with the same
// fixture writers the tests use: korvan-fuzz-seeds CORPUS_DIR
#include <filesystem>
#include <iostream>
#include <string>

#include "fixtures.hpp"
#include "seeds.hpp"

namespace kxfuzz {

void seed(const std::string& corpus, const std::string& target, const std::string& name, const std::string& bytes) {
  std::filesystem::create_directories(corpus + "/" + target);
  kxfix::write_file(corpus + "/" + target + "/" + name, bytes);
}

}  // namespace kxfuzz

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: korvan-fuzz-seeds CORPUS_DIR\n";
    return 2;
  }
  std::string c = argv[1];
  using kxfuzz::seed;
  std::string cfg = kxfix::korvan_cfg_line({"TRKVYX01", "/tmp/x"}) + "\n";
  seed(c, "fuzz_volume", "hit", cfg + std::string(1, '\0') + "TRKVYX01\n");
  seed(c, "fuzz_volume", "unquoted", kxfix::korvan_cfg_line({"TRKVYX01", "/tmp/x", false}) + "\n");
  seed(c, "fuzz_scan", "numbers", "  12.5, -3 4e2\n 7 x 1.5D-1\n");
  for (auto* fn : kxfuzz::seed_writers()) fn(c);
  return 0;
}
