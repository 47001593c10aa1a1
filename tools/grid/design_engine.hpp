// The shared part of a grid design, used by the command-line translator and
// the desktop one: the empty output grid, the checks of a tile's header, the
// opening of its masks, and the placement of one tile's rows into the
// output (conversion, thinning, masking and the merge with earlier
// databases). Tile lists, volume finding, file lookup and every text stay
// with the callers; the engine reports typed outcomes for them to word.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "grid/convert.hpp"
#include "grid/design.hpp"
#include "grid/grd98.hpp"
#include "grid/gridio.hpp"

namespace kx::grid {

enum class DesignResult { ok, create_error, header_write_error, write_error, bad_tile, value_range, reread_error, row_count, cancelled };

struct DesignEvents {
  // Before each output row of the empty grid and each visited tile row;
  // false stops the run as cancelled.
  std::function<bool()> before_row;
  // Progress in rows (empty-grid rows only when per_row_empty is set).
  std::function<void(std::int64_t rows)> progress;
  std::ostream* trace = nullptr;
};

// The output grid under construction.
struct DesignOutput {
  GridFile file;
  std::int64_t L = 0;  // offset of the first cell
  int cs = 0;          // bytes per cell
  CellSink sink;       // outNaN in scaled units once the empty grid is written
  MinMax mm;           // of the values placed
  std::vector<std::int32_t> vals;
  std::vector<unsigned char> placed, existing, raw, radrow, denrow;
};

// Creates `path` new (readable, for the merge), writes the header when
// `header` (in `order`) and latNumCells rows of empty cells in 1 MiB pieces,
// then sets the scaled empty value, the extremes (999999, -999999, the first
// value replacing both) and the row buffers. With `per_row_empty` the events
// run once per empty row (before_row, then progress 1).
DesignResult prepare_design_output(DesignOutput& out, const std::string& path, const Grd98Header& o,
                                   ByteOrder order, bool header, const DesignEvents& events = {},
                                   bool per_row_empty = false);

// Rewrites the header with the extremes placed (when the output has one).
bool finish_design_output(DesignOutput& out, Grd98Header& o, ByteOrder order);

// Reads and checks a tile's header: GRD98 in either order, a known number
// type, a positive precision, the database's cell sizes, whole-degree
// corner, at least one row and one column, rows of at most 150001 cells and
// a file long enough for its cells. Writes the "OPEN:" trace line.
bool read_tile_header(const GridFile& tile, const std::string& path, std::int32_t latcell, std::int32_t loncell,
                      Grd98Header& h, ByteOrder& order, std::ostream* trace = nullptr);

enum class MaskOpen { missing, ok, too_short };
// Opens a mask of the tile (one byte per cell after a 128-byte header).
MaskOpen open_tile_mask(GridFile& mask, const std::string& path, const Grd98Header& tile,
                        std::ostream* trace = nullptr);

// How a tile's value range is checked against a 1- or 2-byte output.
enum class RangeCheck { scaled_margins, rounded };

struct TileJob {
  const GridFile* tile = nullptr;
  Grd98Header h;
  ByteOrder order = ByteOrder::big;
  const GridFile* rad = nullptr;  // radius mask, null when none
  int radius_limit = -1;          // a radius byte above it empties the cell
  const GridFile* den = nullptr;  // density mask, null when none
  bool sea_only = false, land_only = false;
  bool merge = false;  // a later database: marked rows keep earlier cells where this one is empty
  Rounding rounding = Rounding::away;
  RangeCheck range = RangeCheck::scaled_margins;
};

struct TileOutcome {
  DesignResult result = DesignResult::ok;
  std::int64_t last_row = 0;  // last visited row (1-based)
};

// Places one tile's rows into the output: edges, rows and columns to use,
// the range check, then for each visited row (events before it, progress 1
// after it) the conversion, masks, placement and merge; finally the check
// that the last visited row is the tile's last.
TileOutcome place_tile(DesignOutput& out, const Grd98Header& o, const Blocks& b, bool passes180, const TileJob& job,
                       const DesignEvents& events = {});

}  // namespace kx::grid
