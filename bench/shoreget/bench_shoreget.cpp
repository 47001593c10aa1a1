// Times kx_shoreget's extraction (dfA00) over a generated coastline file of
// 5 million points, with a world polygon and a 1-degree polygon, against a
// plain sequential read of the same file in the same run.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "bench_coast.hpp"
#include "coast_b00.hpp"
#include "fixtures.hpp"
#include "report/shoreget.hpp"
#include "support/tool.hpp"

namespace {

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double plain_read(const std::string& path) {
  auto t0 = std::chrono::steady_clock::now();
  int fd = ::open(path.c_str(), O_RDONLY);
  std::vector<unsigned char> buf(1 << 20);
  unsigned long sum = 0;
  for (;;) {
    ssize_t n = ::read(fd, buf.data(), buf.size());
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; i += 10) sum += buf[static_cast<std::size_t>(i)];
  }
  ::close(fd);
  if (sum == 1) std::puts("");
  return seconds_since(t0);
}

double extract(const std::string& dir, const std::vector<std::string>& poly) {
  std::vector<std::string> args{dir, "bench.b00", "1", "/dev/", "null", "dfA00"};
  args.insert(args.end(), poly.begin(), poly.end());
  std::istringstream in;
  std::ostringstream out;
  kx::ToolContext ctx(args, in, out);
  auto t0 = std::chrono::steady_clock::now();
  kx::run_in_context(ctx, kx::shoreget);
  double s = seconds_since(t0);
  if (out.str().find("^END") == std::string::npos) std::printf("run failed:\n%s", out.str().c_str());
  return s;
}

}  // namespace

int main() {
  kxfix::TempDir t("bench-shoreget");
  kxbench::write_bench_coastline(t / "bench.b00");

  const std::vector<std::string> world = {"6", "-89", "-179", "-89", "0", "-89", "179",
                                          "89", "179", "89", "0", "89", "-179"};
  // Around the first segment.
  const std::vector<std::string> one = {"4", "-79.8", "-179.5", "-79.8", "-178.5", "-78.8", "-178.5", "-78.8", "-179.5"};
  const double read_s = plain_read(t / "bench.b00");
  const double world_s = extract(t.path(), world);
  const double one_s = extract(t.path(), one);
  const double read2_s = plain_read(t / "bench.b00");
  const double base = std::min(read_s, read2_s);
  std::printf("shoreget: 5e6 points, plain read %.3f s\n", base);
  std::printf("shoreget: world polygon dfA00 %.3f s (%.1f x read)\n", world_s, world_s / base);
  std::printf("shoreget: 1-degree polygon dfA00 %.3f s (%.1f x read)\n", one_s, one_s / base);
  return 0;
}
