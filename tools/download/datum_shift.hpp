// Horizontal datum shift between NAD 27 (or an early island datum) and NAD 83
// by bilinear interpolation in the datum grid areas: forward directly, back
// by iteration. Positions are in degrees, longitudes east-positive (callers
// move east longitudes into -360..0 first); shifts are in arc seconds.
#pragma once

#include <string>

#include "datum_grids.hpp"
#include "support/tool.hpp"

namespace kx {

class DatumShift {
 public:
  // Console lines (points out of bounds, no convergence) go to out.
  DatumShift(const DatumGrids& grids, std::ostream& out) : grids_(grids), out_(&out) {}

  // Where a point falls in an area: fractional grid position and 1-based
  // cell; false when it is outside (the border is outside).
  struct Cell {
    double xgrid = 0, ygrid = 0;
    int irow = 0, jcol = 0;
  };
  static bool fgrid(double x, double y, const GridArea& a, Cell& c) noexcept;

  // Forward shift of one point in the first area holding it; false (with
  // the out-of-bounds line) when none does. dlos, dlas: the interpolated
  // longitude (west-positive) and latitude shifts.
  bool to83(double x, double y, double& xs, double& ys, double& dlos, double& dlas, int& area);

  // direction 1: forward; -1: back by iteration (at most nine rounds);
  // other: nothing (false). lon_shift = (x - shifted x) * 3600, lat_shift =
  // (shifted y - y) * 3600.
  bool transf(double x, double y, double& xs, double& ys, double& lon_shift, double& lat_shift, int direction);

  // The original datum code (5) and name (34) of the first area holding the
  // point; "XHOXX", "Undetermined Datum" when none does.
  void find_hdatum(double x, double y, std::string& code, std::string& name);

  // Rounds made by the last inverse shift (for tests).
  int last_rounds() const noexcept { return rounds_; }

 private:
  void intrp(int area, const Cell& c, double& dlas, double& dlos);
  void area_list();
  const DatumGrids& grids_;
  std::ostream* out_;
  // The last cell interpolated and its coefficients (.las, then .los).
  int irowl_ = 0, jcoll_ = 0, iareal_ = -1;
  double ay1_ = 0, bee1_ = 0, cee1_ = 0, dee1_ = 0;
  double ay2_ = 0, bee2_ = 0, cee2_ = 0, dee2_ = 0;
  bool listed_by_shift_ = false, listed_by_datum_ = false;
  int rounds_ = 0;
};

}  // namespace kx
