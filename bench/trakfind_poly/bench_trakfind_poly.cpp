// Searches of a large trackline inventory: 1,000 surveys of 1,000 track
// segments each (over a million 24-byte records, about 24 MB), searched with
// no restriction and with a 50-vertex polygon over about a quarter of the
// tracks. The reference is one sequential read of the inventory. Small
// inputs: 20 surveys.
#include <cmath>
#include <cstdio>

#include "bench_jobs.hpp"
#include "fixtures.hpp"
#include "inventory_writer.hpp"
#include "search_files.hpp"

namespace {

const int kSurveys = kxbench::sized(1000, 20);

void write_inputs() {
  const std::string inv = "inv/";
  kxfix::make_dirs(inv);
  kxfix::Inventory24Spec spec;
  for (int i = 0; i < kSurveys; ++i) {
    kxfix::Survey24 s;
    char q[32];
    std::snprintf(q, sizeof q, "%02d%06d", i * 10 / kSurveys, i);  // ten sources
    s.qrsc = q;
    s.survey_id = q;
    s.records = {3000, 3000, 0, 0, 0, 0};
    s.miles = {500, 500, 0, 0, 0, 0};
    s.codes = "100000000000";
    s.squares = {1000, 1001, 1100, 1101};
    const double lat0 = (i % 20) * 1.0, lon0 = (i / 20 % 20) * 1.0;
    for (int k = 0; k < 1000; ++k) {
      const double lat = lat0 + 0.001 * k, lon = lon0 + 0.0005 * k;
      s.segments.push_back(
          {0, "122000", 5, static_cast<std::int32_t>(lat * 10000), static_cast<std::int32_t>(lon * 10000), k + 1});
    }
    spec.surveys.push_back(s);
  }
  kxfix::write_inventory24(inv + "trkvyx.inv", spec);
  kxfix::write_codes_file(inv + "trkvyx.cod", {});
  const std::string work = kxfix::make_work_area("work/", "ALL");
  kxfix::make_work_area("work/", "POLY");
  kxfix::CriteriaFile all;
  all.key("ALL").end();
  all.write(work + "ALL.cri");
  // A 50-vertex circle of radius 5 degrees around (5, 5).
  kxfix::CriteriaFile::Polygon circle;
  for (int k = 0; k < 50; ++k) {
    const double a = 2 * M_PI * k / 50;
    circle.push_back({5 + 5 * std::sin(a), 5 + 5 * std::cos(a)});
  }
  kxfix::CriteriaFile c;
  c.key("POLY").poly('-', {circle}).end();
  c.write(work + "POLY.cri");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = kxbench::data_dir(argc, argv, "trakfind");
  kxbench::ensure_data(dir, write_inputs);
  const std::string inv = "inv/", work = "work/";
  for (const char* key : {"ALL", "POLY"}) {
    kxbench::Job j;
    j.name = std::string("kx_trakfind ") + (key[0] == 'A' ? "all" : "polygon");
    j.input = kxbench::thousands(std::int64_t{kSurveys} * 1000) + " segments, " +
              kxbench::megabytes(std::int64_t{kSurveys} * 1000 * 24);
    j.dir = dir;
    j.ours = {"kx_trakfind", "trkvyx", key, inv, work};
    j.outputs = {work + key + ".mgn"};
    j.ref_kind = "read";
    j.ref = {inv + "trkvyx.inv"};
    j.note = key[0] == 'A' ? "reference: cat of the inventory" : "50-vertex polygon; reference: cat of the inventory";
    kxbench::print_job(j);
  }
  return 0;
}
