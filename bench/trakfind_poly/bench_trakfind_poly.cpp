// A polygon search over a generated trackline inventory: 5,000 surveys of
// 1,000 track segments each, a 50-vertex search polygon over about a quarter
// of the tracks. Prints the search time and its ratio to a plain read.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "bench_timing.hpp"
#include "fixtures.hpp"
#include "inventory_writer.hpp"
#include "search/trackline.hpp"
#include "search_files.hpp"

int main() {
  kxfix::TempDir dir("bench-trakfind");
  const std::string inv = dir / "inv/";
  kxfix::make_dirs(inv);
  const std::string work = kxfix::make_work_area(dir / "work", "BENCH");
  kxfix::Inventory24Spec spec;
  for (int i = 0; i < 5000; ++i) {
    kxfix::Survey24 s;
    char q[16];
    std::snprintf(q, sizeof q, "%02d%06d", i / 500, i);
    s.qrsc = q;
    s.survey_id = q;
    s.records = {3000, 3000, 0, 0, 0, 0};
    s.miles = {500, 500, 0, 0, 0, 0};
    s.codes = "100000000000";
    s.squares = {1000, 1001, 1100, 1101};
    const double lat0 = (i % 20) * 1.0, lon0 = (i / 20 % 20) * 1.0;
    for (int k = 0; k < 1000; ++k) {
      const double lat = lat0 + 0.001 * k, lon = lon0 + 0.0005 * k;
      s.segments.push_back({0, "122000", 5, static_cast<std::int32_t>(lat * 10000), static_cast<std::int32_t>(lon * 10000), k + 1});
    }
    spec.surveys.push_back(s);
  }
  kxfix::write_inventory24(inv + "trkvyx.inv", spec);
  kxfix::write_codes_file(inv + "trkvyx.cod", {});
  // A 50-vertex circle of radius 5 degrees around (5, 5).
  kxfix::CriteriaFile::Polygon circle;
  for (int k = 0; k < 50; ++k) {
    const double a = 2 * M_PI * k / 50;
    circle.push_back({5 + 5 * std::sin(a), 5 + 5 * std::cos(a)});
  }
  kxfix::CriteriaFile c;
  c.key("BENCH").poly('-', {circle}).end();
  c.write(work + "BENCH.cri");

  const double plain = kxbench::plain_read(inv + "trkvyx.inv", 24);
  std::istringstream in;
  std::ostringstream out;
  kx::ToolContext ctx({"trkvyx", "BENCH", inv, work}, in, out);
  auto t0 = std::chrono::steady_clock::now();
  kx::run_in_context(ctx, kx::trakfind);
  const double t = kxbench::seconds_since(t0);
  const std::string o = out.str();
  std::printf("trakfind_poly: %.3f s (plain read %.3f s, ratio %.1f); last line: %s", t, plain, t / plain,
              o.substr(o.rfind('\n', o.size() - 2) + 1).c_str());
  return 0;
}
