// Times kx_sndget's record loop over one hydrographic survey of 9,999,999
// B93 records (140 MB), written as HYD93 text and as binary integer XYZ,
// against a plain sequential read of the same file in the same run.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_timing.hpp"
#include "download/sndget.hpp"
#include "download/records.hpp"
#include "download_files.hpp"
#include "fixtures.hpp"
#include "support/tool.hpp"

namespace {

constexpr std::int64_t kRecords = 9999999;  // the most a Search Results line can count

double download(const std::vector<std::string>& args) {
  std::istringstream in;
  std::ostringstream out;
  kx::ToolContext ctx(args, in, out);
  auto t0 = std::chrono::steady_clock::now();
  kx::run_in_context(ctx, kx::sndget);
  double s = kxbench::seconds_since(t0);
  if (out.str().find("^END") == std::string::npos) std::printf("run failed:\n%s", out.str().c_str());
  return s;
}

}  // namespace

int main() {
  kxfix::TempDir t("bench-download");
  const std::string vol = kxfix::write_volume(t / "vol", {"HYDVYX01"});
  const std::string cfg = t / "cfg/";
  kxfix::write_korvan_cfg(cfg, {{"HYDVYX01", vol}});
  const std::string soft = t / "soft/";
  kxfix::write_datum_areas(soft);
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

  auto args = [&](const char* type) {
    return std::vector<std::string>{"littleEndian", "hydvyx", "BENCH", work, "/dev/", "null", soft, vol, cfg, "NONE",
                                    "Single", type, "111111111111111111111111", "XHO00", "11111111", "siNEGATIVE",
                                    "duMETERS"};
  };
  kxbench::plain_read(path, kx::kB93Len);  // warm the page cache
  const double base = kxbench::plain_read(path, kx::kB93Len);
  const double a93 = download(args("dfA93"));
  const double xyi = download(args("dfXYI"));
  std::printf("plain read of %lld B93 records: %.3f s\n", static_cast<long long>(kRecords), base);
  std::printf("dfA93: %.3f s (%.1f x plain read)\n", a93, a93 / base);
  std::printf("dfXYI: %.3f s (%.1f x plain read)\n", xyi, xyi / base);
  return 0;
}
