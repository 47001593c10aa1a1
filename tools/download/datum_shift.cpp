/*
 * Shifts positions between datums using the open grid areas. fgrid finds a point's cell, and intrp
 * interpolates the .las and .los shifts bilinearly, caching the coefficients of the last cell.
 * to83 applies the forward shift in the first area that holds the point. transf either runs to83
 * directly or inverts it by iteration. find_hdatum uses the same area search to name the original
 * datum. Each kind of out-of-bounds message lists the areas only once per object.
 */
#include "datum_shift.hpp"

#include <cmath>
#include <ostream>

#include "support/endian.hpp"
#include "support/fields.hpp"
#include "support/format.hpp"
#include "support/items.hpp"

namespace kx {

namespace {

// The inverse iteration stops once both coordinates of the forward image lie within this many
// degrees of the target.
constexpr double kTolerance = 1e-9;  // degrees
constexpr int kMaxRounds = 9;

// Node (col, row), both 1-based, of a grid file; row r is record r + 1.
double node(const RecordFile& f, int row, int col) {
  // Row r is record r + 1 because record 1 is the header. The offset 4 col skips the leading word,
  // so column 1 starts at byte 4.
  const unsigned char* rec = f.record(row + 1);
  return load_f32(rec + 4 * static_cast<std::size_t>(col), host_order());
}

}  // namespace

bool DatumShift::fgrid(double x, double y, const GridArea& a, Cell& c) noexcept {
  // The strict comparisons leave border points outside, so any accepted point has nodes on both
  // sides of it.
  if (!(x < a.xmax && x > a.xmin && y < a.ymax && y > a.ymin)) return false;
  // For example, xmin -130, dx 0.25 and x -129.6 give xgrid 2.6, jcol 2 and, in intrp, u 0.6.
  c.xgrid = (x - a.xmin) / a.dx + 1;
  c.ygrid = (y - a.ymin) / a.dy + 1;
  c.jcol = static_cast<int>(c.xgrid);
  c.irow = static_cast<int>(c.ygrid);
  // Rounding can put a point just inside the far border on the last node;
  // its cell is the last one, so no row or column past the grid is read.
  if (c.jcol > a.nc - 1) c.jcol = a.nc - 1;
  if (c.irow > a.nr - 1) c.irow = a.nr - 1;
  return true;
}

void DatumShift::intrp(int area, const Cell& c, double& dlas, double& dlos) {
  // Coefficients are reloaded only when the cell or the area changes, so consecutive points in one
  // cell reuse them. iareal_ starts at -1, which forces the first load.
  if (c.irow != irowl_ || c.jcol != jcoll_ || area != iareal_) {
    const GridArea& a = grids_.area(area);
    auto coeff = [&](const RecordFile& f, double& ay, double& bee, double& cee, double& dee) {
      const double t1 = node(f, c.irow, c.jcol), t3 = node(f, c.irow, c.jcol + 1);
      const double t2 = node(f, c.irow + 1, c.jcol), t4 = node(f, c.irow + 1, c.jcol + 1);
      ay = t1;
      bee = t3 - t1;
      cee = t2 - t1;
      // t1, t3, t2 and t4 are the lower-left, lower-right, upper-left and upper-right nodes. For
      // example, t1 1, t3 2, t2 3 and t4 5 at u = v = 0.5 give 1 + 0.5 + 1 + 0.25 = 2.75, the mean
      // of the four nodes.
      dee = t4 - t3 - t2 + t1;
    };
    coeff(a.las, ay1_, bee1_, cee1_, dee1_);
    coeff(a.los, ay2_, bee2_, cee2_, dee2_);
    irowl_ = c.irow;
    jcoll_ = c.jcol;
    iareal_ = area;
  }
  const double u = c.xgrid - c.jcol, v = c.ygrid - c.irow;
  dlas = ay1_ + bee1_ * u + cee1_ * v + dee1_ * u * v;
  dlos = ay2_ + bee2_ * u + cee2_ * v + dee2_ * u * v;
}

void DatumShift::area_list() {
  std::ostream& o = *out_;
  o << " It must be within one of the following grid areas;\n"
    << std::string(25, ' ') << "Latitude" << std::string(7, ' ') << "Longitude\n"
    << "     Area Name     " << "     MIN    MAX      MIN    MAX (degrees)\n";
  Fmt f;
  for (int i = 0; i < grids_.count(); ++i) {
    const GridArea& a = grids_.area(i);
    f.clear().X(1).lit("'").A(a.names->area, 15).lit("'");
    f.X(2).I(nint(a.ymin), 7).I(nint(a.ymax), 7).X(2).I(nint(-a.xmax), 7).I(nint(-a.xmin), 7);
    o << f.view() << "\n";
  }
}

bool DatumShift::to83(double x, double y, double& xs, double& ys, double& dlos, double& dlas, int& area) {
  for (int i = 0; i < grids_.count(); ++i) {
    Cell c;
    if (!fgrid(x, y, grids_.area(i), c)) continue;
    intrp(i, c, dlas, dlos);
    // Shifts are in arc seconds. The latitude shift is added, and the longitude shift is
    // subtracted because dlos is west-positive.
    ys = y + dlas / 3600;
    xs = x - dlos / 3600;
    area = i;
    return true;
  }
  Fmt f;
  f.lit(" *** THE POINT IS OUT OF BOUNDS:").F(y, 11, 6).F(x, 11, 6);
  *out_ << f.view() << "\n";
  // Only the first point that fails lists the areas; later failures print just their own line.
  if (!listed_by_shift_) {
    listed_by_shift_ = true;
    area_list();
  }
  return false;
}

bool DatumShift::transf(double x, double y, double& xs, double& ys, double& lon_shift, double& lat_shift,
                        int direction) {
  double dlos = 0, dlas = 0;
  int area = 0;
  if (direction == 1) {
    if (!to83(x, y, xs, ys, dlos, dlas, area)) return false;
  } else if (direction == -1) {
    double xt = x, yt = y;
    // Each round shifts the current guess forward and moves it by the miss. A coordinate within
    // tolerance is frozen, and rounds_ stays readable through last_rounds().
    for (rounds_ = 1;; ++rounds_) {
      if (rounds_ > kMaxRounds) {
        item_line(*out_, "*** MAXIMUM ITERATIONS EXCEEDED!! ***");
        item_line(*out_, "*** CALL PROGRAMMER FOR HELP ***");
        item_line(*out_, "LATITUDE =", yt, " LONGITUDE =", xt);
        item_line(*out_, "GRID AREA =", grids_.area(area).names->area);
        return false;
      }
      double xd, yd;
      // A point whose preimage leaves the grids cannot be shifted back.
      if (!to83(xt, yt, xd, yd, dlos, dlas, area)) return false;
      const double xdif = x - xd, ydif = y - yd;
      const bool xdone = std::fabs(xdif) <= kTolerance, ydone = std::fabs(ydif) <= kTolerance;
      if (xdone && ydone) break;
      if (rounds_ == 1) {
        // The forward shift subtracts DLOS from the longitude, so the first
        // guess adds it.
        if (!xdone) xt = x + dlos / 3600;
        if (!ydone) yt = y - dlas / 3600;
      } else {
        // For example, target x -100 and a forward image xd -99.9999 move xt down by 0.0001.
        if (!xdone) xt = xt - (xd - x);
        if (!ydone) yt = yt - (yd - y);
      }
    }
    xs = xt;
    ys = yt;
  } else {
    return false;
  }
  // The shifts are reported in arc seconds measured from the input point, so they come out in the
  // forward sense for direction 1 and the reverse sense for direction -1.
  lat_shift = (ys - y) * 3600;
  lon_shift = (x - xs) * 3600;
  return true;
}

void DatumShift::find_hdatum(double x, double y, std::string& code, std::string& name) {
  for (int i = 0; i < grids_.count(); ++i) {
    Cell c;
    if (!fgrid(x, y, grids_.area(i), c)) continue;
    code = std::string(grids_.area(i).names->datum_code);
    name = std::string(grids_.area(i).names->datum_name);
    return;
  }
  // When no area holds the mid-point, the result is the undetermined pair, with the name padded to
  // 34 characters.
  code = "XHOXX";
  name = fit("Undetermined Datum", 34);
  if (!listed_by_datum_) {
    listed_by_datum_ = true;
    Fmt f;
    f.lit(" *** MID-POINT IS OUT OF BOUNDS:").F(y, 11, 6).F(x, 11, 6);
    *out_ << f.view() << "\n";
    area_list();
  }
}

}  // namespace kx
