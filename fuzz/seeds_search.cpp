// Seeds of the search targets and of the Search Results target, written with
// the search fixture writers.
#include "fixtures.hpp"
#include "fuzz_util.hpp"
#include "download_files.hpp"
#include "search_scene.hpp"
#include "seeds.hpp"

namespace {

void write_seeds(const std::string& c) {
  using kxfuzz::seed;
  using kxfix::CriteriaFile;
  seed(c, "fuzz_criteria", "all", kxfuzz::criteria_all());
  seed(c, "fuzz_criteria", "poly", kxfuzz::criteria_poly());
  // This seed uses almost every criteria group, with both '+' and '-' signs. Its second polygon
  // spans longitude 170 to -170 across the 180 meridian, and its first has only three vertices.
  seed(c, "fuzz_criteria", "groups",
       CriteriaFile()
           .key("FZ000001")
           .title("SEED")
           .type("BOTH")
           .sour('+', {{"AA", "SOURCE AA", ""}, {"BB01", "", ""}})
           .qrsc('-', {"AA010002"})
           .surv('+', {"S010001", "S010002"})
           .year('+', 1980, 1999)
           .para('+', "110000000000")
           .date('+', 19900101, 20231231)
           .poly('-', {{{0, 0}, {0, 40}, {30, 40}}, {{-5, 170}, {5, -170}, {-5, -170}}})
           .end()
           .text());
  // The subs group is followed by erro and has no end, unlike the other seeds.
  seed(c, "fuzz_criteria", "subs", CriteriaFile().subs('+', "FZ000000").erro().text());

  kxfix::TempDir t("fuzz-seeds");
  kxfix::write_inventory24(t / "a.inv", kxfuzz::search_inventory24());
  seed(c, "fuzz_inventory24", "three", kxfuzz::slurp(t / "a.inv"));
  kxfix::write_inventory12(t / "h.inv", kxfuzz::search_inventory12());
  seed(c, "fuzz_inventory12", "three", kxfuzz::slurp(t / "h.inv"));

  // Area names are padded to eight characters. The BIG polygon repeats its first vertex at the
  // end, and BOX10 does not.
  kxfix::AreaSpec area{"BOX10   ", 0, {{-1, -1}, {-1, 31}, {31, 31}, {31, -1}}};
  kxfix::AreaSpec big{"BIG     ", -5, {{-60, -60}, {-60, 60}, {60, 60}, {60, -60}, {-60, -60}}};
  kxfix::write_area_index(t / "x.arf", {big, area});
  kxfix::write_areas_file(t / "x.are", area, 20240101, {2, 95, 190});
  // The area index and the areas file are joined by a single NUL byte.
  seed(c, "fuzz_area_index", "box10", kxfuzz::slurp(t / "x.arf") + std::string(1, '\0') + kxfuzz::slurp(t / "x.are"));

  seed(c, "fuzz_codes", "codes", kxfix::codes_text(kxfuzz::search_codes()));

  // Search Results of the three layouts, pointing at the scene's blocks.
  kxfix::WrittenInventory24 w24 = kxfix::write_inventory24(t / "a.inv", kxfuzz::search_inventory24());
  // The header key matches kSearchKey, which names the WORK/KEY.mgn file that fuzz_results
  // overwrites. The four vertices outline the same 9–13 by 19–23 box as criteria_poly.
  kxfix::MgnFileSpec trk;
  trk.header = kxfix::mgn_header("FZ000001", 1);
  trk.vertices = {{9, 19, 1, -4, 1}, {9, 23, 1, -4, 2}, {13, 23, 1, -4, 3}, {13, 19, 1, -4, 4}};
  // Each survey carries the block pointer the inventory writer reported for it. The inventory
  // comes from the same spec as the scene's trkvyx.inv, so the results point at blocks that file
  // holds.
  for (std::size_t i = 0; i < w24.chain.size(); ++i)
    trk.surveys.push_back(kxfix::mgn_survey(w24.chain[i].qrsc, w24.chain[i].survey_id, w24.pointer[i]));
  seed(c, "fuzz_results", "trackline", kxfix::mgn_text(trk));
  // This copies the trackline results and changes only the kind and the database name to arovyx,
  // because both inventories share one layout.
  kxfix::MgnFileSpec aero = trk;
  aero.kind = kx::MgnKind::aeromagnetic;
  aero.header.database = "arovyx";
  seed(c, "fuzz_results", "aeromagnetic", kxfix::mgn_text(aero));
  kxfix::WrittenInventory12 w12 = kxfix::write_inventory12(t / "h.inv", kxfuzz::search_inventory12());
  std::vector<kx::MgnSurvey> hyd;
  for (std::size_t i = 0; i < w12.chain.size(); ++i) {
    auto s = kxfix::hyd_survey(w12.chain[i].qrsc, w12.chain[i].survey_id, "0101", w12.chain[i].file, 4);
    // The pointer is set after hyd_survey builds the entry, taken from the 12-byte inventory
    // written just above.
    s.pointer = w12.pointer[i];
    hyd.push_back(s);
  }
  seed(c, "fuzz_results", "hydrographic",
       kxfix::hyd_mgn_text("FZ000001", {{4, {{12, 20}, {12, 22}, {10, 22}, {10, 20}}}}, hyd));
}

// Building this object at static initialization adds write_seeds to seed_writers, which main in
// seeds.cpp calls with the corpus directory.
kxfuzz::RegisterSeeds r(write_seeds);

}  // namespace
