// The grid databases, their volumes and tiles as the settings file lists
// them: [DataBase] (codes "GRD" + 3 characters with their descriptions, and
// 8-character volume ids with their names), one section per database (tile
// geometry and tile-id prefix) and one per volume (its database and the
// versions of the tiles it holds).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rw {

// Codes and descriptions of every grid database, in the section's order.
// False (after the registry message) when [DataBase] cannot be read.
bool LoadDatabaseList(std::vector<std::string>& codes, std::vector<std::string>& names);

// The volumes of a database, in the section's order. A volume without
// DATABASE stops the walk with the registry message (the volumes found so
// far are kept) and gives false.
bool GetDatabaseVolumes(const std::string& code, std::vector<std::string>& keys, std::vector<std::string>& names);

// The first volume (in the order of `keys`) whose section lists the tile id
// (compared in lower case): its version, name and lower-cased id. No volume
// holds it: volumeId empty. Each volume's section is read once per index.
class TileVolumeIndex {
 public:
  void Build(const std::vector<std::string>& names, const std::vector<std::string>& keys);
  void Find(const std::string& tileId, std::string& version, std::string& volumeName, std::string& volumeId) const;

 private:
  struct Entry {
    std::string tile, version;
    std::size_t volume;
  };
  std::vector<Entry> entries_;  // sorted by tile, first match per tile kept
  std::vector<std::string> names_, ids_;
};

void FindTileVolume(const std::string& tileId, std::string& version, std::string& volumeName,
                    const std::vector<std::string>& names, const std::vector<std::string>& keys, std::string& volumeId);

// The tile id of a block corner: [code] QRSCPREFIX as stored, the quadrant
// letter, |lat| in 2 and |lon| in 3 digits, cut to 8 characters; empty
// (after the registry message) when the database has no prefix.
std::string MakeTileId(const std::string& code, std::int32_t latDeg, std::int32_t lonDeg);

}  // namespace rw
