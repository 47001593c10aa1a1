// Times the downloads' record loops against a plain sequential read of the
// same file in the same run: kx_sndget over one hydrographic survey of
// 9,999,999 B93 records (140 MB) written as HYD93 text and as binary integer
// XYZ; kx_sndget over 10^6 of them shifted to NAD 27 against no shift; and
// kx_trakget over 10^6 compact MGD77 records with Carter's correction,
// written as MGD77 text.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_timing.hpp"
#include "download/sndget.hpp"
#include "download/trakget.hpp"
#include "download/records.hpp"
#include "download_files.hpp"
#include "fixtures.hpp"
#include "search_files.hpp"
#include "support/tool.hpp"

namespace {

constexpr std::int64_t kRecords = 9999999;  // the most a Search Results line can count

double download(const std::vector<std::string>& args, void (*tool)(kx::ToolContext&) = kx::sndget) {
  std::istringstream in;
  std::ostringstream out;
  kx::ToolContext ctx(args, in, out);
  auto t0 = std::chrono::steady_clock::now();
  kx::run_in_context(ctx, tool);
  double s = kxbench::seconds_since(t0);
  if (out.str().find("^END") == std::string::npos) std::printf("run failed:\n%s", out.str().c_str());
  return s;
}

}  // namespace

int main() {
  kxfix::TempDir t("bench-download");
  const std::string vol = kxfix::write_volume(t / "vol", {"HYDVYX01", "TRKVYX01"});
  const std::string cfg = t / "cfg/";
  kxfix::write_korvan_cfg(cfg, {{"HYDVYX01", vol}, {"TRKVYX01", vol}});
  const std::string soft = t / "soft/";
  kxfix::write_datum_areas(soft);
  kxfix::write_carter_tables(soft, kxfix::default_carter());
  const std::string work = kxfix::make_work_area(t / "work", "BENCH");
  kxfix::write_hyd_mgn(work + "BENCH.mgn", "BENCH", {},
                       {kxfix::hyd_survey("Q0000001", "H0000001", "0101", "big", kRecords)});

  // The survey file, written a block at a time.
  const std::string path = kxfix::write_survey_file(vol, "b93", "0101", "big     ", "");
  {
    std::ofstream f(path, std::ios::binary);
    std::vector<kxfix::B93Point> block(100000);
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

  auto args = [&](const char* key, const char* type, const char* hdatum) {
    return std::vector<std::string>{"littleEndian", "", key, work, "/dev/", "null", soft, vol, cfg, "CARTER",
                                    "Single", type, "111111111111111111111111", hdatum, "11111111", "siNEGATIVE",
                                    "duMETERS"};
  };
  kxbench::plain_read(path, kx::kB93Len);  // warm the page cache
  const double base = kxbench::plain_read(path, kx::kB93Len);
  const double a93 = download(args("BENCH", "dfA93", "XHO00"));
  const double xyi = download(args("BENCH", "dfXYI", "XHO00"));
  std::printf("plain read of %lld B93 records: %.3f s\n", static_cast<long long>(kRecords), base);
  std::printf("dfA93: %.3f s (%.1f x plain read)\n", a93, a93 / base);
  std::printf("dfXYI: %.3f s (%.1f x plain read)\n", xyi, xyi / base);

  // The first million records again, a NAD 83 survey in the Conus grid area,
  // shifted back to NAD 27 record by record.
  constexpr std::int64_t kMillion = 1000000;
  kxfix::make_work_area(t / "work", "DATUM");
  kx::MgnSurvey datum = kxfix::hyd_survey("Q0000001", "H0000001", "0101", "big", kMillion, "XHO31");
  kxfix::write_hyd_mgn(work + "DATUM.mgn", "DATUM", {}, {datum});
  std::string h = kxfix::h93_text(1);
  kxfix::set_h93_line(h, 1, 7, "XHO31");
  kxfix::set_h93_line(h, 1, 12, kxfix::h93_limits_line(41.0, 40.0, -71.0, -70.0));
  kxfix::write_file(work + "DATUM/DATUM.h93", h);
  const double plain = download(args("DATUM", "dfXYI", "XHO00"));
  kxfix::write_file(work + "DATUM/DATUM.h93", h);
  const double shifted = download(args("DATUM", "dfXYI", "XHO06"));
  std::printf("%lld B93 records to dfXYI: no shift %.3f s, XHO06 %.3f s (%.1f x)\n",
              static_cast<long long>(kMillion), plain, shifted, shifted / plain);

  // A million compact MGD77 records of travel times, corrected by Carter's tables.
  const std::string mask = "11100000000000000000";
  kxfix::make_work_area(t / "work", "TRACK");
  const std::string c77 = kxfix::write_survey_file(vol, "c77", "0101", "track001", "");
  {
    std::ofstream f(c77, std::ios::binary);
    std::vector<kxfix::C77Point> block(100000);
    for (std::int64_t done = 0; done < kMillion; done += 100000) {
      for (std::size_t i = 0; i < block.size(); ++i) {
        const std::int64_t k = done + static_cast<std::int64_t>(i);
        block[i].lat = static_cast<std::int32_t>(4000000 + k % 500000);
        block[i].lon = static_cast<std::int32_t>(-7000000 - k % 300000);
        block[i].i4[0] = 20240115;
        block[i].i4[1] = 1200000;
        block[i].i4[2] = static_cast<std::int32_t>(3000 + k % 60000);
      }
      const std::string bytes = kxfix::c77_bytes(block, mask);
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
  s.mask = mask;
  s.file = "track001";
  spec.surveys = {s};
  kxfix::write_mgn_file(work + "TRACK.mgn", spec);
  const std::size_t len = kx::C77Mask::parse(mask).record_length();
  kxbench::plain_read(c77, len);
  const double cbase = kxbench::plain_read(c77, len);
  const double a77 = download(args("TRACK", "dfA77", "XHO00"), kx::trakget);
  std::printf("plain read of %lld compact MGD77 records: %.3f s\n", static_cast<long long>(kMillion), cbase);
  std::printf("kx_trakget CARTER dfA77: %.3f s (%.1f x plain read)\n", a77, a77 / cbase);
  return 0;
}
