/*
 * Reads the grid catalogue out of the settings file. The [DataBase] section lists database codes
 * and 8-character volume keys together, and LoadDatabaseList and GetDatabaseVolumes tell them
 * apart by the shape of the key. Each volume's own section maps tile ids to versions.
 * TileVolumeIndex reads every listed volume section once into one sorted vector, so each later
 * tile lookup is a binary search. MakeTileId builds the ids that are looked up, from the
 * database's prefix and a block corner. Every settings failure shows one message box that starts
 * with the same registry heading.
 */
#include "gridtool/core/catalogue.hpp"

#include <algorithm>

#include "common/core/basics.hpp"
#include "common/core/settings.hpp"
#include "common/core/ui.hpp"
#include "common/core/volumefinder.hpp"
#include "grid/inventory.hpp"
#include "support/text.hpp"

namespace rw {

using kg::NL;

namespace {

const char kRegistry[] = "KORVAN Registry Error!";

void registry_box(const std::string& text) { kg::Ui().ShowMessage(std::string(kRegistry) + NL + text); }

std::string lower(std::string s) { return kx::to_lower(std::move(s)); }

// Pads the absolute value with leading zeros to at least `digits` characters and drops the sign;
// longer values stay whole. Examples: -7 with 3 gives "007", and 1234 with 3 gives "1234".
std::string two_or_three(std::int64_t v, int digits) {
  std::string s = std::to_string(v < 0 ? -v : v);
  while (static_cast<int>(s.size()) < digits) s.insert(s.begin(), '0');
  return s;
}

// [DataBase] read whole; false after the registry message.
bool read_database_section(std::vector<std::string>& keys, std::vector<std::string>& values) {
  // Reads the whole section into parallel key and value vectors, so index i of each belongs to the
  // same line.
  if (kg::GetAllSettings(kg::IniFilePath, "DataBase", keys, values)) return true;
  registry_box(std::string("Unable to get DataBase Names") + NL + "Re-Install KORVAN CD");
  return false;
}

}  // namespace

bool LoadDatabaseList(std::vector<std::string>& codes, std::vector<std::string>& names) {
  std::vector<std::string> keys, values;
  if (!read_database_section(keys, values)) return false;
  codes.clear();
  names.clear();
  // A database code is any key of exactly six characters that starts with "GRD". Its description
  // is the value at the same index.
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (keys[i].size() == 6 && keys[i].compare(0, 3, "GRD") == 0) {
      codes.push_back(keys[i]);
      names.push_back(values[i]);
    }
  return true;
}

bool GetDatabaseVolumes(const std::string& code, std::vector<std::string>& keys, std::vector<std::string>& names) {
  std::vector<std::string> k, v;
  if (!read_database_section(k, v)) return false;
  keys.clear();
  names.clear();
  for (std::size_t i = 0; i < k.size(); ++i) {
    // Only 8-character keys are volumes. Each volume's own section names the database it belongs
    // to.
    if (k[i].size() != 8) continue;
    const std::string db = kg::GetSetting(k[i], "DATABASE", "");
    // One volume without DATABASE ends the whole walk. `keys` and `names` keep what was matched up
    // to that point.
    if (db.empty()) {
      registry_box(std::string("Unable to get main DataBase") + NL + "Re-Install KORVAN CD");
      return false;
    }
    if (db == code) {
      keys.push_back(k[i]);
      names.push_back(v[i]);
    }
  }
  return true;
}

// Rebuilds from scratch. `ids_` gets an entry for every key, even when that volume's section fails
// to read, so that `Entry::volume` indexes `ids_` and `names` in step with `keys`.
void TileVolumeIndex::Build(const std::vector<std::string>& names, const std::vector<std::string>& keys) {
  entries_.clear();
  names_ = names;
  ids_.clear();
  for (std::size_t vol = 0; vol < keys.size(); ++vol) {
    ids_.push_back(lower(keys[vol]));
    std::vector<std::string> k, v;
    if (!kg::GetAllSettings(kg::IniFilePath, keys[vol], k, v)) {
      registry_box(std::string("Unable to get Grid Volume Number") + NL + "Please Re-Install " +
                   (vol < names.size() ? names[vol] : keys[vol]));
      continue;
    }
    // Tile keys are lower-cased here and the query in Find is lower-cased too, so lookups ignore
    // case.
    for (std::size_t i = 0; i < k.size(); ++i) entries_.push_back(Entry{lower(k[i]), v[i], vol});
  }
  // Sorted by tile, earlier volumes (and earlier keys) first.
  std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.tile < b.tile; });
}

// A miss clears only `volumeId`; `version` and `volumeName` keep whatever the caller passed in.
void TileVolumeIndex::Find(const std::string& tileId, std::string& version, std::string& volumeName,
                           std::string& volumeId) const {
  volumeId.clear();
  const std::string id = lower(tileId);
  // Because the sort is stable, lower_bound lands on the entry from the earliest volume among
  // equal tiles.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const Entry& e, const std::string& t) { return e.tile < t; });
  if (it == entries_.end() || it->tile != id) return;
  version = it->version;
  // `names` may be shorter than `keys`; a volume past its end gets an empty name.
  volumeName = it->volume < names_.size() ? names_[it->volume] : std::string();
  volumeId = ids_[it->volume];
}

// Builds the whole index on every call. A caller that looks up many tiles can build one
// TileVolumeIndex and reuse it.
void FindTileVolume(const std::string& tileId, std::string& version, std::string& volumeName,
                    const std::vector<std::string>& names, const std::vector<std::string>& keys, std::string& volumeId) {
  TileVolumeIndex index;
  index.Build(names, keys);
  index.Find(tileId, version, volumeName, volumeId);
}

std::string MakeTileId(const std::string& code, std::int32_t latDeg, std::int32_t lonDeg) {
  const std::string prefix = kg::GetSetting(code, "QRSCPREFIX", "");
  if (prefix.empty()) {
    registry_box(std::string("Unable to get QRSC Prefix") + NL + "Re-Install KORVAN CD");
    return {};
  }
  // Example: prefix "xy", quadrant letter L, lat 26, lon -79 gives "xyL26079", which is exactly 8
  // characters. A longer prefix is cut off at the end by the substr below.
  std::string id = prefix + kx::grid::quadrant_letter(latDeg, lonDeg) + two_or_three(latDeg, 2) +
                   two_or_three(lonDeg, 3);
  return id.substr(0, 8);
}

}  // namespace rw
