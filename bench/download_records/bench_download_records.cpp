// The downloads' record loops: kx_sndget over one hydrographic survey of
// 9,999,999 B93 records (140 MB) written as HYD93 text and as binary B93,
// against reading the input plus writing an output of the same size;
// kx_sndget over 10^6 of them shifted to NAD 27 against the same download
// without a shift; and kx_trakget over 10^6 compact MGD77 records with
// Carter's correction, written as MGD77 text, against reading plus writing.
// Small inputs: 20,000 and 10,000 records.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench_jobs.hpp"
#include "download/records.hpp"
#include "download_files.hpp"
#include "fixtures.hpp"
#include "search_files.hpp"

namespace {

// 9,999,999 is the most a Search Results line can count.
const std::int64_t kRecords = kxbench::sized<std::int64_t>(9999999, 20000);
const std::int64_t kMillion = kxbench::sized<std::int64_t>(1000000, 10000);
const std::string kMask = "11100000000000000000";

// Writes the inputs in the working directory, with relative paths (the
// volume's mount in korvan.cfg too).
void write_inputs() {
  const std::string vol = kxfix::write_volume("vol", {"HYDVYX01", "TRKVYX01"});
  kxfix::write_korvan_cfg("cfg/", {{"HYDVYX01", vol}, {"TRKVYX01", vol}});
  const std::string soft = "soft/";
  kxfix::write_datum_areas(soft);
  kxfix::write_carter_tables(soft, kxfix::default_carter());
  const std::string work = kxfix::make_work_area("work", "BENCH");
  kxfix::make_dirs("out");
  kxfix::write_hyd_mgn(work + "BENCH.mgn", "BENCH", {},
                       {kxfix::hyd_survey("Q0000001", "H0000001", "0101", "big", kRecords)});

  // The survey file, written a block at a time.
  {
    std::ofstream f(kxfix::write_survey_file(vol, "b93", "0101", "big     ", ""), std::ios::binary);
    std::vector<kxfix::B93Point> block;
    for (std::int64_t done = 0; done < kRecords;) {
      std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(100000, kRecords - done));
      block.resize(n);
      for (std::size_t i = 0; i < n; ++i) {
        const std::int64_t k = done + static_cast<std::int64_t>(i);
        block[i] = {static_cast<std::int32_t>(40000000 + k % 1000000), static_cast<std::int32_t>(-70000000 - k % 777777),
                    static_cast<std::int32_t>(k % 100000), static_cast<std::int16_t>(k % 7 ? 711 : 2123)};
      }
      const std::string bytes = kxfix::b93_bytes(block);
      f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      done += static_cast<std::int64_t>(n);
    }
  }

  // The first million records again, a NAD 83 survey in the Conus grid area;
  // each run starts from the saved header file, as a run rewrites it.
  kxfix::make_work_area("work", "DATUM");
  kxfix::write_hyd_mgn(work + "DATUM.mgn", "DATUM", {},
                       {kxfix::hyd_survey("Q0000001", "H0000001", "0101", "big", kMillion, "XHO31")});
  std::string h = kxfix::h93_text(1);
  kxfix::set_h93_line(h, 1, 7, "XHO31");
  kxfix::set_h93_line(h, 1, 12, kxfix::h93_limits_line(41.0, 40.0, -71.0, -70.0));
  kxfix::write_file("DATUM.h93", h);

  // A million compact MGD77 records of travel times, for Carter's tables.
  kxfix::make_work_area("work", "TRACK");
  {
    std::ofstream f(kxfix::write_survey_file(vol, "c77", "0101", "track001", ""), std::ios::binary);
    std::vector<kxfix::C77Point> block(static_cast<std::size_t>(std::min<std::int64_t>(100000, kMillion)));
    for (std::int64_t done = 0; done < kMillion; done += static_cast<std::int64_t>(block.size())) {
      for (std::size_t i = 0; i < block.size(); ++i) {
        const std::int64_t k = done + static_cast<std::int64_t>(i);
        block[i].lat = static_cast<std::int32_t>(4000000 + k % 500000);
        block[i].lon = static_cast<std::int32_t>(-7000000 - k % 300000);
        block[i].i4[0] = 20240115;
        block[i].i4[1] = 1200000;
        block[i].i4[2] = static_cast<std::int32_t>(3000 + k % 60000);
      }
      const std::string bytes = kxfix::c77_bytes(block, kMask);
      f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
  }
  kxfix::MgnFileSpec spec;
  spec.kind = kx::MgnKind::trackline;
  spec.header = kxfix::mgn_header("TRACK");
  kx::MgnSurvey s = kxfix::mgn_survey("T0000001", "TRACK001", 1);
  s.records = kMillion;
  s.first = 1;
  s.last = kMillion;
  s.mask = kMask;
  s.file = "track001";
  spec.surveys = {s};
  kxfix::write_mgn_file(work + "TRACK.mgn", spec);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = kxbench::data_dir(argc, argv, "download");
  kxbench::ensure_data(dir, write_inputs);
  const std::string vol = "vol/", work = "work/", out = "out/";
  const std::string b93 = vol + "b93/0101/big     .b93", c77 = vol + "c77/0101/track001.c77";
  auto args = [&](const char* tool, const char* key, const char* name, const char* type, const char* hdatum) {
    return std::vector<std::string>{tool, "littleEndian", "", key, work, out, name, "soft/", vol, "cfg/",
                                    "CARTER", "Single", type, "111111111111111111111111", hdatum, "11111111",
                                    "siNEGATIVE", "duMETERS"};
  };
  kxbench::Job j;
  j.dir = dir;
  j.input = kxbench::thousands(kRecords) + " B93 records, " + kxbench::megabytes(kRecords * 14);
  j.ref_kind = "readwrite";
  j.ref = {b93};
  j.note = "reference: cat of the input plus writing as many bytes as the output";
  for (const char* type : {"dfA93", "dfB93"}) {
    j.name = std::string("kx_sndget ") + type;
    j.ours = args("kx_sndget", "BENCH", "big.out", type, "XHO00");
    j.outputs = {out + "big.out"};
    kxbench::print_job(j);
  }

  // The datum shift against the same download without it.
  auto restore = [&](std::vector<std::string> a) {
    a[0] = "cp DATUM.h93 " + work + "DATUM/DATUM.h93 && exec \"$KX_BIN/kx_sndget\" \"$@\"";
    a.insert(a.begin(), {"bash", "-c"});
    a.insert(a.begin() + 3, "_");
    return a;
  };
  j.name = "kx_sndget datum shift";
  j.input = kxbench::thousands(kMillion) + " B93 records to dfB93";
  j.ours = restore(args("", "DATUM", "shift.out", "dfB93", "XHO06"));
  j.outputs = {out + "shift.out"};
  j.ref_kind = "command";
  j.ref = restore(args("", "DATUM", "plain.out", "dfB93", "XHO00"));
  j.ref_outputs = {out + "plain.out"};
  j.note = "NAD 83 to NAD 27 by the grids; reference: the same download without a shift";
  kxbench::print_job(j);

  j = {};
  j.dir = dir;
  j.name = "kx_trakget CARTER dfA77";
  j.input = kxbench::thousands(kMillion) + " compact MGD77 records";
  j.ours = args("kx_trakget", "TRACK", "track.a77", "dfA77", "XHO00");
  j.outputs = {out + "track.a77"};
  j.ref_kind = "readwrite";
  j.ref = {c77};
  j.note = "reference: cat of the input plus writing as many bytes as the output";
  kxbench::print_job(j);
  return 0;
}
