// A small search collection in the fuzz scratch directory, written once per
// process: 24-byte and 12-byte inventories with codes files, a work area and a
// criteria file. Each search target replaces one of these files with the fuzz
// input and runs the search tools on it.
#pragma once

#include <string>
#include <vector>

#include "fixtures.hpp"
#include "fuzz_util.hpp"
#include "inventory12_writer.hpp"
#include "inventory_writer.hpp"
#include "search_files.hpp"
#include "survey_headers.hpp"

namespace kxfuzz {

inline const char* const kSearchKey = "FZ000001";

// Surveys of the trackline inventory: two sources, segments and squares.
inline kxfix::Inventory24Spec search_inventory24() {
  kxfix::Inventory24Spec spec;
  int n = 0;
  for (const char* q : {"AA010001", "AA010002", "BB010001"}) {
    kxfix::Survey24 s;
    s.qrsc = q;
    s.survey_id = std::string("S") + (q + 2);
    s.records = {1000, 800, 0, 0, 0, 0};
    s.miles = {200, 150, 0, 0, 0, 0};
    s.codes = "110000000000";
    s.file = std::string("f") + (q + 1);
    s.top = 12; s.bot = 10; s.left = 20; s.right = 22;
    s.squares = {1002, static_cast<std::int16_t>(1003 + n)};
    s.header = kxfix::survey_header_text(q);
    s.segments = {kxfix::Seg24{19900101, "222222", 10, 100000 + 1000 * n, 200000, 0},
                  kxfix::Seg24{19900102, "122222", 20, 110000, 210000 + 1000 * n, 0}};
    spec.surveys.push_back(s);
    ++n;
  }
  return spec;
}

inline kxfix::Inventory12Spec search_inventory12() {
  kxfix::Inventory12Spec spec;
  int n = 0;
  for (const char* q : {"AA010001", "AA020001", "CC010001"}) {
    kxfix::Survey12 s;
    s.qrsc = q;
    s.survey_id = std::string("H") + (q + 2);
    s.file = std::string("h") + (q + 1);
    s.codes = "100000000000";
    s.nav_count = 10 + n;
    s.soundings = 100 + n;
    s.box1[0] = 1200; s.box1[1] = 1000; s.box1[2] = 2000; s.box1[3] = 2200;
    s.datum = "XHO06";
    s.header = kxfix::survey_header_text(q);
    s.polygons = {{{100000, 200000}, {120000, 200000}, {120000, 220000 + 100 * n}, {100000, 200000}}};
    spec.surveys.push_back(s);
    ++n;
  }
  return spec;
}

inline kxfix::CodesSpec search_codes() {
  kxfix::CodesSpec c;
  c.sources = {{"AA", "SOURCE AA"}, {"BB", "SOURCE BB"}, {"CC", "SOURCE CC"}};
  c.projects = {{"AA01", "PROJECT AA01"}, {"BB01", "PROJECT BB01"}};
  return c;
}

// Criteria: everything, and a polygon around the surveys.
inline std::string criteria_all() { return kxfix::CriteriaFile().end().text(); }
inline std::string criteria_poly() {
  return kxfix::CriteriaFile()
      .title("FUZZ")
      .poly('+', {{{9, 19}, {13, 19}, {13, 23}, {9, 23}}})
      .year('+', 1980, 2000)
      .end()
      .text();
}

struct SearchScene {
  std::string inv = scratch() + "inv/";
  std::string work;
  kxfix::WrittenInventory24 w24;
  kxfix::WrittenInventory12 w12;

  SearchScene() {
    kxfix::make_dirs(inv);
    work = kxfix::make_work_area(scratch() + "work", kSearchKey);
    write_inventories();
  }
  void write_inventories() {
    w24 = kxfix::write_inventory24(inv + "trkvyx.inv", search_inventory24());
    kxfix::write_inventory24(inv + "arovyx.inv", search_inventory24());
    w12 = kxfix::write_inventory12(inv + "hydvyx.inv", search_inventory12());
    for (const char* db : {"trkvyx", "arovyx", "hydvyx"}) kxfix::write_codes_file(inv + db + ".cod", search_codes());
  }
  std::string criteria_path() const { return work + kSearchKey + ".cri"; }
  std::string mgn_path() const { return work + std::string(kSearchKey) + ".mgn"; }
  std::vector<std::string> args(const char* db) const { return {db, kSearchKey, inv, work}; }
};

inline SearchScene& search_scene() {
  static SearchScene s;
  return s;
}

}  // namespace kxfuzz
