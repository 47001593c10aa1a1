// Seed writers of the fuzz corpus: each area registers a function that writes
// the seeds of its targets.
#pragma once

#include <string>
#include <vector>

namespace kxfuzz {

void seed(const std::string& corpus, const std::string& target, const std::string& name, const std::string& bytes);

using SeedWriter = void (*)(const std::string& corpus);
inline std::vector<SeedWriter>& seed_writers() {
  static std::vector<SeedWriter> w;
  return w;
}
struct RegisterSeeds {
  explicit RegisterSeeds(SeedWriter w) { seed_writers().push_back(w); }
};

}  // namespace kxfuzz
