// kx_psdraw of a search with 6000 surveys of 100 track segments each, ten
// sources, one page per source over the sample coastline (small inputs:
// 60 surveys). No reference: seconds and the size of the PostScript file.
#include <cmath>
#include <cstdio>
#include <sstream>

#include "bench_jobs.hpp"
#include "coast_b00.hpp"
#include "fixtures.hpp"
#include "inventory_writer.hpp"
#include "search/trackline.hpp"
#include "search_files.hpp"
#include "support/tool.hpp"

namespace {

// Sixty surveys instead of 6000 for the small inputs; the count also sets how surveys split into
// sources below.
const int kSurveys = kxbench::sized(6000, 60);

void write_inputs() {
  const std::string inv = "inv/";
  kxfix::make_dirs(inv);
  kxfix::make_dirs("coast/");
  kxfix::write_demo_coastline("coast/");
  kxfix::Inventory24Spec spec;
  for (int i = 0; i < kSurveys; ++i) {
    kxfix::Survey24 s;
    char q[32];
    // For example, with 6000 surveys, i = 4500 gives source 07 and the code "07004500"; each
    // source holds a run of consecutive surveys.
    std::snprintf(q, sizeof q, "%02d%06d", i * 10 / kSurveys, i);  // ten sources
    s.qrsc = q;
    s.survey_id = q;
    s.records = {100, 100, 0, 0, 0, 0};
    s.miles = {50, 50, 0, 0, 0, 0};
    s.codes = "120000000000";
    // Origins step 0.15° in latitude over 60 rows, then 0.1° in longitude every 60 surveys; i = 61
    // gives 30.15N, 79.9W.
    const double lat0 = 30 + (i % 60) * 0.15, lon0 = -80 + (i / 60 % 100) * 0.1;
    for (int k = 0; k < 100; ++k) {
      // Over k = 0..99 a track spans 0.198° of latitude and 0.297° of longitude plus a sine wiggle
      // of at most 0.01°, stored truncated to ten-thousandths of a degree.
      const double lat = lat0 + 0.002 * k, lon = lon0 + 0.003 * k + 0.01 * std::sin(k * 0.2);
      s.segments.push_back(
          {0, "122000", 5, static_cast<std::int32_t>(lat * 10000), static_cast<std::int32_t>(lon * 10000), k + 1});
    }
    // The whole-degree box is rounded outward, and its margins of 0.2° and 0.4° cover the track's
    // full extent.
    s.top = static_cast<std::int16_t>(std::ceil(lat0 + 0.2));
    s.bot = static_cast<std::int16_t>(std::floor(lat0));
    s.left = static_cast<std::int16_t>(std::floor(lon0));
    s.right = static_cast<std::int16_t>(std::ceil(lon0 + 0.4));
    spec.surveys.push_back(s);
  }
  kxfix::write_inventory24(inv + "trkvyx.inv", spec);
  kxfix::write_codes_file(inv + "trkvyx.cod", {});
  const std::string work = kxfix::make_work_area("work/", "PLOT");
  kxfix::CriteriaFile all;
  all.key("PLOT").title("BENCH PLOT").end();
  all.write(work + "PLOT.cri");
  // The search that the plot draws.
  std::istringstream in;
  std::ostringstream out;
  // The search runs in this process on the PLOT criteria; a missing "^END" in its output is only
  // reported on stderr, and the function still returns.
  kx::ToolContext ctx({"trkvyx", "PLOT", inv, work}, in, out);
  kx::run_in_context(ctx, kx::trakfind);
  if (out.str().find("^END") == std::string::npos) std::fprintf(stderr, "search failed:\n%s", out.str().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = kxbench::data_dir(argc, argv, "psdraw");
  kxbench::ensure_data(dir, write_inputs);
  kxbench::Job j;
  j.name = "kx_psdraw";
  j.input = std::to_string(kSurveys) + " surveys, " + kxbench::thousands(std::int64_t{kSurveys} * 100) + " segments";
  j.dir = dir;
  j.ours = {"kx_psdraw", "PLOT", "inv/", "work/", "coast/", "SOUR", "sour", "BATHYMETRY"};
  j.outputs = {"work/PLOT/PLOT.ps"};
  j.note = "one page per source; no reference";
  j.per = "bytes";
  kxbench::print_job(j);
  return 0;
}
