/*
 * Opens the datum grid areas for a run. A fixed table of seven areas gives each area its file base
 * and its original datum. Each area's two grid files are checked and then kept open with a record
 * length of one grid row. The areas that open are packed, in table order, at the front of the
 * array. Later code reads node values through these open record files and uses the extents worked
 * out here.
 */
#include "datum_grids.hpp"

#include <cmath>
#include <ostream>

#include "support/endian.hpp"
#include "support/fields.hpp"

namespace kx {

const std::array<DatumAreaName, kDatumAreaCount>& datum_area_names() noexcept {
  static const std::array<DatumAreaName, kDatumAreaCount> names = {{
      {"conus", "Conus          ", "XHO06", "North American Datum 1927         "},
      {"hawaii", "Hawaii         ", "ZLMHA", "Early Hawaiian Island Datums      "},
      {"prvi", "P.R. and V.I.  ", "ZLMPR", "Early Puerto Rico Island Datums   "},
      {"stlrnc", "St. Laurence I.", "ZLMSL", "Early St. Laurence Island Datums  "},
      {"stgeorge", "St. George I.  ", "ZLMSG", "Early St. George Island Datums    "},
      {"stpaul", "St. Paul I.    ", "ZLMSP", "Early St. Paul Island Datums      "},
      {"alaska", "Alaska         ", "ZLMAL", "Early Alaska Datums               "},
  }};
  return names;
}

// Fields are read in host byte order at fixed offsets, and the identification and program name
// before byte 64 are not decoded. Only the size is checked here, so usable() is what judges the
// values.
bool decode_grid_header(const unsigned char* p, std::size_t size, GridHeader& h) noexcept {
  if (p == nullptr || size < kGridHeaderBytes) return false;
  const ByteOrder o = host_order();
  h.nc = load_i32(p + 64, o);
  h.nr = load_i32(p + 68, o);
  h.nz = load_i32(p + 72, o);
  h.xmin = load_f32(p + 76, o);
  h.dx = load_f32(p + 80, o);
  h.ymin = load_f32(p + 84, o);
  h.dy = load_f32(p + 88, o);
  h.angle = load_f32(p + 92, o);
  return true;
}

namespace {

// A header the shift can trust: a grid of at least 2 x 2 nodes that fits the
// row buffer, with finite origin and non-zero finite spacing.
bool usable(const GridHeader& h) {
  // The column cap keeps one row inside the fixed row buffer, and a zero dx or dy would make fgrid
  // divide by zero.
  return h.nc >= 2 && h.nr >= 2 && h.nc <= kMaxGridColumns && std::isfinite(h.xmin) && std::isfinite(h.ymin) &&
         std::isfinite(h.dx) && std::isfinite(h.dy) && h.dx != 0 && h.dy != 0;
}

// Opens one grid file with its row length; false when it is missing, its
// header is unusable, or it is shorter than its rows.
bool open_grid(const std::string& path, RecordFile& f, GridHeader& h) {
  // The file is first opened with record length 1 so that the header bytes can be read before the
  // row length is known.
  if (!f.open(path, 1)) return false;
  if (!decode_grid_header(f.data(), f.size_bytes(), h) || !usable(h)) {
    f.close();
    return false;
  }
  // A row record holds one skipped word plus NC shifts of 4 bytes each, and the file must hold the
  // header record plus NR rows. For example, NC 3 and NR 2 give len 16 and need 48.
  const std::size_t len = 4 * (static_cast<std::size_t>(h.nc) + 1);
  const std::size_t need = len * (static_cast<std::size_t>(h.nr) + 1);
  if (f.size_bytes() < need || !f.open(path, len)) {
    f.close();
    return false;
  }
  return true;
}

}  // namespace

bool open_grid_area(const std::string& las_path, const std::string& los_path, GridArea& a) {
  GridHeader hlas, hlos;
  // Both grids must share size, origin and spacing, because one cell position indexes both files.
  // On any mismatch both files are closed and the area stays unopened.
  if (!open_grid(las_path, a.las, hlas) || !open_grid(los_path, a.los, hlos) || hlas.nc != hlos.nc ||
      hlas.nr != hlos.nr || hlas.xmin != hlos.xmin || hlas.dx != hlos.dx || hlas.ymin != hlos.ymin ||
      hlas.dy != hlos.dy) {
    a.las.close();
    a.los.close();
    return false;
  }
  a.header = hlas;
  a.nc = hlas.nc;
  a.nr = hlas.nr;
  a.xmin = hlas.xmin;
  a.ymin = hlas.ymin;
  // Each extent is the position of the last node. For example, xmin -130, dx 0.25 and nc 5 give
  // xmax -129.
  a.xmax = a.xmin + (a.nc - 1) * static_cast<double>(hlas.dx);
  a.ymax = a.ymin + (a.nr - 1) * static_cast<double>(hlas.dy);
  a.dx = std::fabs(static_cast<double>(hlas.dx));
  a.dy = std::fabs(static_cast<double>(hlas.dy));
  return true;
}

int DatumGrids::open(ToolContext& ctx, std::string_view software_dir) {
  count_ = 0;
  const std::string dir(trim_right(software_dir));
  for (const DatumAreaName& n : datum_area_names()) {
    const std::string las = dir + std::string(n.base) + ".las";
    const std::string los = dir + std::string(n.base) + ".los";
    // A failed area is not counted, so the next area reuses the same slot. area(i) is therefore
    // the i-th opened area, not table entry i, and names keeps the link back to the table.
    GridArea& a = areas_[static_cast<std::size_t>(count_)];
    if (open_grid_area(las, los, a)) {
      a.names = &n;
      ++count_;
      continue;
    }
    std::ostream& o = ctx.out;
    o << "\n"
      << "      *********** ERROR ***********\n"
      << "      The default horizontal datum grid files\n"
      << "      " << las << "\n"
      << "      " << los << "\n"
      << "      do not exist or are corrupt!\n"
      << "      ********RE-INSTALL KORVAN************\n"
      << "\n";
  }
  ctx.out.flush();
  return count_;
}

}  // namespace kx
