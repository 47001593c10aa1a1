// Grid database inventories and tiles: the text inventory of a database (its
// name, block size, cell sizes, tile-id prefix and the tiles with their
// volumes), the tile id of a block, the lookup of a tile's volume, and where
// a tile and its masks lie on a mounted volume.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/tool.hpp"

namespace kx::grid {

constexpr std::size_t kMaxDbTiles = 500;

struct TileEntry {
  std::string id;      // 12 characters, blank-padded
  std::string volume;  // 12 characters: volume id (1-8), version (10-12)
};

// One database's inventory. Values stay from one database to the next; only
// the tile table is emptied before each read.
struct GridDatabase {
  std::string dbname;  // 38 characters
  std::int32_t blocksize = 0, latcellsize = 0, loncellsize = 0;
  std::string prefix = "  ";
  std::vector<TileEntry> grids;
  std::array<bool, 5> seen{};  // the five value keys, over the whole run
};

// Reads pathinv + name + ".inv" into db; stops with an ERROR line when the
// file cannot be opened, a line has no key or a bad value, the table
// overflows, or one of the value keys was never set.
void read_inventory(ToolContext& ctx, const std::string& pathinv, std::string_view name, GridDatabase& db);

// The quadrant letter of a block corner: a north-west, b north-east, c
// south-east, d south-west (a corner on the equator counts as south).
char quadrant_letter(std::int32_t latDeg, std::int32_t lonDeg) noexcept;

// The tile id of the block whose north-west corner is (latDeg, lonDeg).
std::string get_qrscid(std::int32_t latDeg, std::int32_t lonDeg, std::string_view prefix);

struct VolumeRef {
  std::string volid;    // 8 characters, lower case
  std::string version;  // 3 characters
  std::string name;     // database name + " Vol. " + characters 7-8 of the id
};

// The first table entry with the tile id (compared over 12 padded
// characters); writes the "matched:" line. Nothing when not listed.
std::optional<VolumeRef> get_volumeid(ToolContext& ctx, const GridDatabase& db, std::string_view tile_id);

// The tile's file name: id + ".g03" for version "V10", else id + ".g98".
std::string tile_file_name(std::string_view tile_id, std::string_view version);
// mount + volid + "/" + dir + "/" + file, dir being griddata, grids_ds,
// gridrads or griddens.
std::string volume_path(std::string_view mount, std::string_view volid, std::string_view dir, std::string_view file);
inline std::string radius_mask_name(std::string_view tile_id) { return std::string(tile_id.substr(0, 8)) + ".rad"; }
inline std::string density_mask_name(std::string_view tile_id) { return std::string(tile_id.substr(0, 8)) + ".den"; }

}  // namespace kx::grid
