// Helpers of the grid tests: running the translator in-process, the command
// line of a re-format, and reading grids back through the fixture's layout.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "fixtures.hpp"
#include "grid_files.hpp"
#include "grid/regrid_args.hpp"
#include "support/tool.hpp"

namespace gridtest {

// Runs regrid_main inside this process, with answers as its standard input, and captures what it
// writes; exit_status is set to 0 because there is no process exit to read.
inline kxfix::ToolRun run_regrid(const std::vector<std::string>& args, const std::string& answers = "") {
  std::istringstream in(answers);
  std::ostringstream out;
  // The callback hands the context a fixed clock value, so repeated runs see the same one.
  kx::ToolContext ctx(args, in, out, [] { return 20240101; });
  kx::run_in_context(ctx, kx::grid::regrid_main);
  auto r = kxfix::split_output(out.str());
  r.exit_status = 0;
  return r;
}

// Output description words 9-28 of the command line.
struct OutWords {
  // The fields appear in the order regrid_args emits them; the defaults describe a one-cell grid
  // at precision 1 with numType 2.
  int dataType = 1, latDeg = 0, latMin = 0, latCell = 3, rows = 1, lonDeg = 0, lonMin = 0, lonCell = 3, cols = 1;
  int radius = -1, precision = 1, nan = -32768, numType = 2, waterDatum = 0;
  std::string dataFormat = "dfGRD", byteOrder = "boBIGENDIAN", headerStyle = "hsGRDQRSC", emptyCells = "ecKEEP",
              delim = ",", extent = "deALL";
};

// The output words that describe the grid s as it is (a plain copy).
inline OutWords words_for(const kxfix::Grd98Spec& s) {
  // Geometry, precision, empty value and number type come from s; the format, byte order, header
  // style and remaining words keep their defaults.
  OutWords w;
  w.latDeg = s.latDeg;
  w.latMin = s.latMin;
  w.latCell = s.latCell;
  w.rows = s.rows;
  w.lonDeg = s.lonDeg;
  w.lonMin = s.lonMin;
  w.lonCell = s.lonCell;
  w.cols = s.cols;
  w.precision = s.precision;
  w.nan = s.nan;
  w.numType = s.numType;
  return w;
}

inline std::vector<std::string> regrid_args(const std::string& pathi, const std::string& filei,
                                            const std::string& patho, const std::string& fileo, const OutWords& w,
                                            const std::vector<std::string>& dbs = {},
                                            const std::string& pathinv = "", const std::string& pathcd = "",
                                            const std::string& cfg = "", const std::string& endian = "littleEndian") {
  // The eight leading words; the inventory, cell-data and config paths default to empty.
  std::vector<std::string> a = {endian, pathi, filei, patho, fileo, pathinv, pathcd, cfg};
  // The 14 numbers fill words 9-22 and the six strings fill words 23-28; database names follow
  // after word 28.
  for (int v : {w.dataType, w.latDeg, w.latMin, w.latCell, w.rows, w.lonDeg, w.lonMin, w.lonCell, w.cols, w.radius,
                w.precision, w.nan, w.numType, w.waterDatum})
    a.push_back(std::to_string(v));
  for (const auto& s : {w.dataFormat, w.byteOrder, w.headerStyle, w.emptyCells, w.delim, w.extent}) a.push_back(s);
  for (const auto& d : dbs) a.push_back(d);
  return a;
}

inline std::string last_text(const kxfix::ToolRun& r) {
  auto* m = r.last_message();
  return m ? m->text + "^" + m->title + "^" + m->kind : std::string("<none>");
}

}  // namespace gridtest
