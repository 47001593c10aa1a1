// The Search Results file (all three database layouts, chosen by its own
// header line) through the header lister and the track plotter: the input is
// WORK/KEY.mgn.
#include "fuzz_util.hpp"
#include "report/hdrlist.hpp"
#include "report/psdraw.hpp"
#include "search_scene.hpp"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  auto& s = kxfuzz::search_scene();
  kxfuzz::put("work/" + std::string(kxfuzz::kSearchKey) + ".mgn", data, size);
  const std::string key = kxfuzz::kSearchKey;
  kxfuzz::run_body(kx::hdrlist, {key, s.inv, s.work, "FILE"});
  kxfuzz::run_body(kx::hdrlist, {key, s.inv, s.work, "LIST"});
  kxfuzz::run_body(kx::psdraw, {key, s.inv, s.work, kxfuzz::scratch() + "nocoast/", "SOUR", "mono", "BATHYMETRY"});
  return 0;
}
