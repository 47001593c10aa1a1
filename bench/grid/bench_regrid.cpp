// Times kx_regrid's re-format of an N x N 2-byte grid (N from KX_BENCH_GRID_N,
// default 15001) to ASCII Raster and to XYZ text against gdal_translate's
// AAIGrid and XYZ outputs of the same grid, then a grid design over 4 x 4 and
// 2 x 2 one-degree tiles of 3" cells on two volumes, and the lister's pass
// over the designed grid. Prints seconds, ratios, ns per cell and peak RSS.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures.hpp"
#include "grid_files.hpp"
#include "grid_volumes.hpp"

extern char** environ;

namespace {

struct Timed {
  double seconds = -1;
  long rss_kb = 0;
};

// Runs a program with its output to /dev/null (standard input from `input`).
Timed run(const std::vector<std::string>& argv, const std::string& input = "/dev/null") {
  std::vector<char*> a;
  for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
  a.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid;
  Timed t;
  if (posix_spawnp(&pid, a[0], &fa, nullptr, a.data(), environ) != 0) return t;
  int status = 0;
  struct rusage ru {};
  wait4(pid, &status, 0, &ru);
  t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  t.rss_kb = ru.ru_maxrss;
  posix_spawn_file_actions_destroy(&fa);
  return t;
}

// The test data are written by a child process of this program, so that the
// programs timed start from a small parent: a spawned child's peak RSS
// counts its parent's memory until it execs.
std::string self_exe() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

// This program's own peak RSS. A child's peak counts the parent's memory
// until it execs, so figures at or below this are the floor, not the child.
long own_rss_kb() {
  struct rusage ru {};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

// Size of a file, or -1 when it is missing: kx_regrid ends with exit status 0
// whatever happens, so a run counts only when its output is all there.
long long file_size(const std::string& path) {
  std::error_code ec;
  auto n = std::filesystem::file_size(path, ec);
  return ec ? -1 : static_cast<long long>(n);
}

bool have(const char* prog) { return std::system((std::string("command -v ") + prog + " >/dev/null 2>&1").c_str()) == 0; }

std::vector<std::string> regrid(const std::string& dir, const std::string& in, const std::string& out, int n,
                                 const char* format) {
  std::string ns = std::to_string(n);
  return {KX_REGRID, "littleEndian", dir, in, dir, out, "", "", "", "1", "27", "0", "3", ns, "-80", "0", "3", ns,
          "-1", "1", "-32768", "2", "0", format, "boBIGENDIAN", "hsGRDARCINFO", "ecKEEP", ",", "deALL"};
}

void reformat_bench(const std::string& data, int n) {
  const std::string grid = "bench" + std::to_string(n) + ".g98";
  const double cells = static_cast<double>(n) * n;
  struct statvfs vfs {};
  statvfs(data.c_str(), &vfs);
  double free_gb = static_cast<double>(vfs.f_bavail) * static_cast<double>(vfs.f_frsize) / 1e9;
  double need_gb = cells * (2 + 30) / 1e9;
  if (free_gb < need_gb) {
    std::printf("regrid_reformat: skipped, %.1f GB free, %.1f GB needed\n", free_gb, need_gb);
    return;
  }
  if (!std::filesystem::exists(data + grid)) run({self_exe(), "make-grid", data, std::to_string(n)});
  std::printf("regrid_reformat: %d x %d 2-byte cells (this program's own peak RSS %ld KiB)\n", n, n, own_rss_kb());

  const bool gdal = have("gdal_translate");
  struct Case {
    const char* format;
    const char* gdal_format;
    const char* out;
  } cases[] = {{"dfARD", "AAIGrid", "out.asc"}, {"dfXRD", "XYZ", "out.xyz"}};
  for (const Case& c : cases) {
    Timed k = run(regrid(data, grid, c.out, n, c.format));
    const long long size = file_size(data + c.out);
    std::filesystem::remove(data + c.out);
    if (size <= 0) {
      std::printf("  kx_regrid %s: FAILED, no output\n", c.format);
      continue;
    }
    std::printf("  kx_regrid %s: %.2f s, %.2f ns/cell, peak RSS %ld KiB\n", c.format, k.seconds, k.seconds * 1e9 / cells,
                k.rss_kb);
    if (!gdal) continue;
    Timed g = run({"gdal_translate", "-q", "-of", c.gdal_format, data + grid, data + "gdal." + c.out});
    std::filesystem::remove(data + "gdal." + c.out);
    std::filesystem::remove(data + "gdal." + std::string(c.out) + ".aux.xml");
    std::filesystem::remove(data + "gdal.prj");
    std::printf("  gdal_translate %s: %.2f s, peak RSS %ld KiB; ratio gdal/kx_regrid %.2f\n", c.gdal_format, g.seconds,
                g.rss_kb, g.seconds / k.seconds);
  }
}

void make_grid(const std::string& data, int n) {
  const std::string grid = "bench" + std::to_string(n) + ".g98";
  kxfix::Grd98Fixture g;
  g.spec = {.latDeg = 27, .latCell = 3, .rows = n, .lonDeg = -80, .lonCell = 3, .cols = n, .numType = 2, .nan = -32768};
  g.cells = kxfix::grid_cells(g.spec, [](int r, int c) { return static_cast<double>((r * 7 + c * 13) % 20000 - 10000); });
  kxfix::write_grd98(data + grid, g);
  kxfix::write_ehdr(data + "bench" + std::to_string(n), g);
}

void make_design(const std::string& root, int blocks) {
  kxfix::DatabaseFixture db;
  db.cell = [](std::int64_t lat, std::int64_t lon) { return static_cast<double>((lat / 3 + lon / 3) % 30000); };
  for (int i = 0; i < blocks; ++i)
    for (int j = 0; j < blocks; ++j) {
      kxfix::TileFixture t;
      t.lat = 30 - i;
      t.lon = -80 + j;
      t.volume = (i + j) % 2 ? "VOLGRD02" : "VOLGRD01";
      db.tiles.push_back(t);
    }
  kxfix::write_grid_collection(root, {db});
}

void design_bench(const std::string& data, int blocks) {
  const std::string root = data + "design" + std::to_string(blocks) + "/";
  if (!std::filesystem::exists(root + "inv/grddb1.inv")) run({self_exe(), "make-design", root, std::to_string(blocks)});
  const int n = blocks * 1200 + 1;
  const std::string ns = std::to_string(n);
  std::vector<std::string> args = {KX_REGRID, "littleEndian", "", "template", root, "area.g98", root + "inv/",
                                   root + "nomount/", root + "cfg/", "1", "30", "0", "3", ns, "-80", "0", "3", ns,
                                   "-1", "1", "-32768", "2", "0", "dfGRD", "boBIGENDIAN", "hsGRDQRSC", "ecKEEP", ",",
                                   "deALL", "grddb1"};
  std::filesystem::remove(root + "area.g98");
  Timed t = run(args);
  if (file_size(root + "area.g98") != 128 + 2LL * n * n) {
    std::printf("regrid_design %dx%d tiles: FAILED, output missing or short\n", blocks, blocks);
    return;
  }
  std::printf("regrid_design %dx%d tiles (%d x %d): %.3f s, %.2f ns/cell, peak RSS %ld KiB\n", blocks, blocks, n, n,
              t.seconds, t.seconds * 1e9 / (static_cast<double>(n) * n), t.rss_kb);
  if (blocks == 4) {
    kxfix::write_file(root + "answers", root + "area.g98\n1\n0\n");
    Timed l = run({KX_RASTERCAT}, root + "answers");
    std::printf("rastercat summary pass (%d x %d): %.3f s, peak RSS %ld KiB\n", n, n, l.seconds, l.rss_kb);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "make-grid") {
    make_grid(argv[2], std::atoi(argv[3]));
    return 0;
  }
  if (argc == 4 && std::string(argv[1]) == "make-design") {
    make_design(argv[2], std::atoi(argv[3]));
    return 0;
  }
  const std::string data = KX_BENCH_DATA;
  std::filesystem::create_directories(data);
  int n = 15001;
  if (const char* e = std::getenv("KX_BENCH_GRID_N")) n = std::atoi(e);
  if (n > 1) reformat_bench(data, n);
  design_bench(data, 4);
  design_bench(data, 2);
  return 0;
}
