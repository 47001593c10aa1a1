/*
 * Reads a database inventory, a text file of "set" lines cut by fixed columns, into a
 * GridDatabase, which get_volumeid then searches by tile id. get_qrscid builds a tile id from a
 * block's corner degrees and quadrant letter. tile_file_name and volume_path turn a matched tile
 * and volume into a file path. Any bad inventory line ends the run through fail.
 */
#include "inventory.hpp"

#include <fstream>

#include "support/fields.hpp"
#include "support/format.hpp"
#include "support/items.hpp"
#include "support/message.hpp"
#include "support/scan.hpp"
#include "support/text.hpp"

namespace kx::grid {

namespace {
// Each line is fitted to this many characters before any columns are taken from it.
constexpr std::size_t kInvLine = 80;
constexpr const char* kTitle = "KORVAN INV FILE ERROR!";
// Same order as db.seen, whose indices the final missing-key check walks.
constexpr std::string_view kKeys[5] = {"set _databasename", "set _blocksize", "set _latcellsize",
                                       "set _loncellsize", "set _qrscprefix"};
}  // namespace

void read_inventory(ToolContext& ctx, const std::string& pathinv, std::string_view name, GridDatabase& db) {
  const std::string path = pathinv + std::string(trim_right(name)) + ".inv";
  std::ifstream f(path);
  if (!f) fail(ctx, "UNABLE TO OPEN:" + path, kTitle);
  db.grids.clear();
  std::string raw;
  while (read_line(f, raw)) {
    const std::string line = fit(raw, kInvLine);
    auto bad = [&] { fail(ctx, "INV BAD VALUE:" + line, kTitle); };
    auto size_at = [&](std::size_t a, std::size_t b) {
      auto v = read_int(columns(line, a, b));
      // Sizes must read as integers from 1 to 1000000; anything else, including a blank field,
      // stops the run.
      if (!v || *v <= 0 || *v > 1000000) bad();
      return static_cast<std::int32_t>(*v);
    };
    if (starts_with(line, kKeys[0])) {
      // The name is taken from columns 20 to 57, and a closing quote in its last non-blank column
      // is blanked.
      std::string n = columns_padded(line, 20, 57);
      std::size_t last = trimmed_length(n);
      if (last > 0 && n[last - 1] == '"') n[last - 1] = ' ';
      db.dbname = n;
      db.seen[0] = true;
    } else if (starts_with(line, kKeys[1])) {
      db.blocksize = size_at(16, 18);
      db.seen[1] = true;
    } else if (starts_with(line, kKeys[2])) {
      db.latcellsize = size_at(18, 20);
      db.seen[2] = true;
    } else if (starts_with(line, kKeys[3])) {
      db.loncellsize = size_at(18, 20);
      db.seen[3] = true;
    } else if (starts_with(line, kKeys[4])) {
      db.prefix = columns_padded(line, 17, 18);
      db.seen[4] = true;
    } else if (starts_with(line, "set _grids")) {
      // A tile line gives the id from columns 12 to 19 and the volume from columns 22 to 33. The
      // line is refused if the id is blank or the volume's first eight characters are blank. At
      // most kMaxDbTiles tiles are accepted.
      TileEntry t{columns_padded(line, 12, 19), columns_padded(line, 22, 33)};
      if (trimmed_length(t.id) == 0 || trimmed_length(t.volume.substr(0, 8)) == 0) bad();
      if (db.grids.size() >= kMaxDbTiles) fail(ctx, "INV TOO MANY GRIDS:" + line, kTitle);
      t.id.resize(12, ' ');
      db.grids.push_back(std::move(t));
    } else {
      fail(ctx, "INV UNKNOWN:" + line, kTitle);
    }
  }
  // db.seen is never reset here, so a key set by an earlier inventory in the same run still counts
  // as set.
  for (std::size_t k = 0; k < 5; ++k)
    if (!db.seen[k]) fail(ctx, "INV MISSING:" + std::string(kKeys[k]), kTitle);
}

char quadrant_letter(std::int32_t latDeg, std::int32_t lonDeg) noexcept {
  // Latitude 0 counts as south, while longitude 0 counts as east. For example, (-5, 120) gives 'c'
  // and (10, -3) gives 'a'.
  return latDeg > 0 ? (lonDeg >= 0 ? 'b' : 'a') : (lonDeg >= 0 ? 'c' : 'd');
}

std::string get_qrscid(std::int32_t latDeg, std::int32_t lonDeg, std::string_view prefix) {
  const char letter = quadrant_letter(latDeg, lonDeg);
  Fmt f;
  // Degrees are written without sign, in fields of 2 and then 3, so the hemisphere is carried only
  // by the letter.
  f.A(prefix, 2).ch(letter).I(latDeg < 0 ? -static_cast<std::int64_t>(latDeg) : latDeg, 2, 2);
  f.I(lonDeg < 0 ? -static_cast<std::int64_t>(lonDeg) : lonDeg, 3, 3);
  return f.str();
}

std::optional<VolumeRef> get_volumeid(ToolContext& ctx, const GridDatabase& db, std::string_view tile_id) {
  // A linear search in which the first match wins; later entries with the same id are never
  // reached.
  for (const TileEntry& t : db.grids) {
    if (!padded_equal(fit(tile_id, 12), t.id)) continue;
    VolumeRef r;
    // Volume characters 1 to 8 give the id, 10 to 12 the version, and 7 to 8 the volume number in
    // the name.
    r.volid = to_lower(t.volume.substr(0, 8));
    r.version = t.volume.substr(9, 3);
    r.name = std::string(trim(db.dbname)) + " Vol. " + t.volume.substr(6, 2);
    item_line(ctx.out, "matched:", fit(tile_id, 12), t.id, t.volume);
    return r;
  }
  return std::nullopt;
}

std::string tile_file_name(std::string_view tile_id, std::string_view version) {
  // Only the exact string "V10" selects ".g03"; any other version, blank included, gives ".g98".
  return std::string(trim_right(tile_id)) + (version == "V10" ? ".g03" : ".g98");
}

std::string volume_path(std::string_view mount, std::string_view volid, std::string_view dir,
                        std::string_view file) {
  std::string p(mount);
  // Only volid and file are right-trimmed. mount and dir are used exactly as given, so mount must
  // already end with its separator.
  p.append(trim_right(volid)).append("/").append(dir).append("/").append(trim_right(file));
  return p;
}

}  // namespace kx::grid
