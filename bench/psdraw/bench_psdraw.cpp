// Times kx_psdraw over a search of 6000 trackline surveys of 1000 segments
// each with a coastline file of a million points: one frame for all surveys
// (SING), and a frame per survey (SURV) for the first 500 surveys, where
// every page redraws the coastline. Reports seconds and plot-file MB/s.
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "bench_timing.hpp"
#include "coast_b00.hpp"
#include "fixtures.hpp"
#include "inventory_writer.hpp"
#include "report/psdraw.hpp"
#include "search_files.hpp"
#include "support/tool.hpp"

namespace {

void write_search(const std::string& work, const std::string& key, const kxfix::WrittenInventory24& w,
                  std::size_t count) {
  kxfix::MgnFileSpec m;
  m.header = kxfix::mgn_header(key);
  m.header.database = "trkvyx";
  for (std::size_t i = 0; i < count && i < w.chain.size(); ++i) {
    kx::MgnSurvey s = kxfix::mgn_survey(w.chain[i].qrsc, w.chain[i].survey_id, w.pointer[i]);
    s.digits = {1, 1, 0, 0, 0, 0};
    m.surveys.push_back(s);
  }
  m.limits.area_n = 40;
  m.limits.area_s = 20;
  m.limits.area_w = -80;
  m.limits.area_e = -60;
  kxfix::write_mgn_file(work + key + ".mgn", m);
}

void run(const std::string& inv, const std::string& work, const std::string& coast, const std::string& key,
         const char* framing, const char* what) {
  std::istringstream in;
  std::ostringstream out;
  kx::ToolContext ctx({key, inv, work, coast, framing, "surv", "BATHYMETRY"}, in, out);
  const auto t0 = std::chrono::steady_clock::now();
  kx::run_in_context(ctx, kx::psdraw);
  const double s = kxbench::seconds_since(t0);
  if (out.str().find("^END") == std::string::npos) std::printf("run failed:\n%s", out.str().c_str());
  struct stat st;
  const std::string ps = work + key + "/" + key + ".ps";
  const double mb = ::stat(ps.c_str(), &st) == 0 ? st.st_size / 1e6 : 0.0;
  std::printf("psdraw: %s: %.3f s, %.1f MB plot file, %.1f MB/s\n", what, s, mb, mb / s);
  std::remove(ps.c_str());
}

}  // namespace

int main() {
  kxfix::TempDir t("bench-psdraw");
  const std::string inv = t / "inv/", coast = t / "coast/";
  kxfix::make_dirs(inv);
  kxfix::make_dirs(coast);
  const std::string work = kxfix::make_work_area(t / "work", "BENCH");
  kxfix::make_dirs(work + "SURVEYS/");
  kxfix::write_file(inv + "trkvyx.cod", "01   BENCH SOURCE\nZZ   OTHER\nZZZZ OTHER\n");

  // 6000 surveys of 1000 segments wandering over 20°x20°.
  kxfix::Inventory24Spec spec;
  spec.surveys.resize(6000);
  for (int i = 0; i < 6000; ++i) {
    kxfix::Survey24& s = spec.surveys[static_cast<std::size_t>(i)];
    char q[16];
    std::snprintf(q, sizeof q, "01%06d", i);
    s.qrsc = q;
    s.survey_id = q;
    s.segments.resize(1000);
    const double lat0 = 21 + (i % 97) * 0.18, lon0 = -79 + (i % 89) * 0.2;
    for (int k = 0; k < 1000; ++k) {
      kxfix::Seg24& g = s.segments[static_cast<std::size_t>(k)];
      g.code = k == 0 ? "110000" : "220000";
      g.lat = static_cast<std::int32_t>((lat0 + 0.0015 * k + 0.05 * std::sin(k * 0.07)) * 1e4);
      g.lon = static_cast<std::int32_t>((lon0 + 0.0015 * k + 0.05 * std::cos(k * 0.05)) * 1e4);
    }
  }
  const kxfix::WrittenInventory24 written = kxfix::write_inventory24(inv + "trkvyx.inv", spec);
  spec.surveys.clear();
  write_search(work, "BENCH", written, 6000);
  write_search(work, "SURVEYS", written, 500);

  // A million coastline points: 1000 segments, a tenth of them in the area.
  std::vector<kxfix::B00Segment> segs(1000);
  for (int s = 0; s < 1000; ++s) {
    const bool near = s % 10 == 0;
    const double lat0 = near ? 20.5 + (s % 190) * 0.1 : -70.0 + (s * 37 % 1000) * 0.14;
    const double lon0 = near ? -79.5 + (s % 170) * 0.1 : 0.0 + (s * 101 % 1000) * 0.17;
    auto& pts = segs[static_cast<std::size_t>(s)].points;
    pts.reserve(1000);
    for (int i = 0; i < 1000; ++i)
      pts.push_back(kxfix::b00_point(lat0 + 0.001 * i, lon0 + 0.2 * std::sin(i * 0.01), i == 0 ? 0 : 30030));
  }
  kxfix::write_b00(coast + "wvs1mres.b00", segs);
  kxfix::write_b00(coast + "zenfal.b00", segs);

  struct stat st;
  ::stat((inv + "trkvyx.inv").c_str(), &st);
  std::printf("psdraw: inventory %.1f MB, plain read %.3f s\n", st.st_size / 1e6,
              kxbench::plain_read(inv + "trkvyx.inv", 24));
  run(inv, work, coast, "BENCH", "SING", "SING, 6000 surveys x 1000 segments");
  run(inv, work, coast, "SURVEYS", "SURV", "SURV, 500 surveys, coastline per page");
  return 0;
}
