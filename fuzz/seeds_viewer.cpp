// Seeds of the viewer's plot target, written with the fixture writers: one
// small file of each format behind its format and choice bytes (see
// fuzz_viewer_plot.cpp for their meaning).
#include <string>

#include "download_files.hpp"
#include "grid_files.hpp"
#include "seeds.hpp"
#include "viewer_files.hpp"

namespace {

// The index of each format in the target's table.
enum Pick : char { pHyd93, pB93, pMgd77, pM93, pXyzText, pXyzInt, pXyzF64, pXyzF32, pGrd98, pDensity, pRadius, pAscii };

std::string with(Pick p, char choice, const std::string& bytes) { return std::string{p, choice} + bytes; }

void write_seeds(const std::string& c) {
  using kxfuzz::seed;
  const std::string t = "fuzz_viewer_plot";
  seed(c, t, "b93", with(pB93, 8, kxfix::b93_bytes({{42000000, -70000000, 250, 711}, {42100000, -70100000, 40, 3045}})));
  seed(c, t, "b93_big", with(pB93, 2, kxfix::b93_bytes({{1000000, 2000000, 99, 711}}, kx::ByteOrder::big)));
  seed(c, t, "m93", with(pM93, 1, kxfix::m93_bytes({{-1000000, 170000000, 25}, {0, -179000000, 3}})));
  seed(c, t, "hyd93",
       with(pHyd93, 8,
            kxfix::text_file({kxfix::hyd93_line({"S1", 42250000, -70500000, 125, 0, 711, false}), " \t",
                              kxfix::hyd93_line({"S2", -1000000, 2000000, 40, 3, 45, true})},
                             true, false)));
  kxfix::Mgd77Rec m;
  m.lat = 4225000;
  m.lon = -7050000;
  m.travel = 10002;
  m.depth = 2500;
  m.freeair = -12;
  seed(c, t, "mgd77", with(pMgd77, 0, kxfix::text_file({kxfix::mgd77_line(m), kxfix::mgd77_line({})})));
  const std::vector<kxfix::XyzPoint> pts{{-70.5, 42.25, -12.5}, {10.0, -5.125, 3.0}};
  seed(c, t, "xyz_tab", with(pXyzText, 1, kxfix::xyz_text(pts, '\t')));
  seed(c, t, "xyz_comma", with(pXyzText, 5, kxfix::xyz_text(pts, ',')));
  seed(c, t, "xyz_int", with(pXyzInt, 2, kxfix::xyz_int_bytes(pts, kx::ByteOrder::big)));
  seed(c, t, "xyz_f64", with(pXyzF64, 1, kxfix::xyz_f64_bytes(pts)));
  seed(c, t, "xyz_f32", with(pXyzF32, 1, kxfix::xyz_f32_bytes(pts)));
  kxfix::Grd98Fixture g;
  g.spec.rows = 3;
  g.spec.cols = 4;
  g.spec.latDeg = 10;
  g.spec.latCell = g.spec.lonCell = 60;
  g.cells = {-1, -2, -32768, -4, -5, -6, -7, -8, -32768, -10, -11, -12};
  seed(c, t, "grd98", with(pGrd98, 8, kxfix::grd98_bytes(g)));
  g.spec.numType = -4;
  g.spec.nan = -99999;
  g.big_endian = false;
  seed(c, t, "grd98_real", with(pGrd98, 12, kxfix::grd98_bytes(g)));
  g.spec.dataType = 2;
  seed(c, t, "density", with(pDensity, 8, kxfix::grd98_bytes(g)));
  g.word_overrides = {{19, 3}};
  seed(c, t, "grd98_bad_type", with(pRadius, 0, kxfix::grd98_bytes(g)));
  kxfix::AsciiRaster a;
  a.cols = 2;
  a.rows = 2;
  a.values = {"-1.5", "nan", "inf", "1e40"};
  seed(c, t, "ascii", with(pAscii, 7 * 1 + 1, kxfix::ascii_raster_text(a)));
}

kxfuzz::RegisterSeeds r(write_seeds);

}  // namespace
