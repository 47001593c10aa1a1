// The desktop's per-point hot loops over 10^7 survey points: the map
// transforms (LonToX and LatToY for every point of a world map) and the
// growth of per-record lat/lon boxes (UpdateLimits), each against a plain
// sum of the same mapped points (10^5 for the small inputs). All three run
// in this program:
//   bench_gui_transforms DATA_DIR                 writes the points once, prints the jobs
//   bench_gui_transforms --run transforms|limits|sum FILE
// The --run modes print a checksum so the loops cannot be optimised away.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench_jobs.hpp"
#include "common/core/latlon.hpp"
#include "common/core/mapgeometry.hpp"
#include "support/outfile.hpp"

namespace {

const std::int64_t kPoints = kxbench::sized<std::int64_t>(10000000, 100000);
constexpr std::int64_t kRecordPoints = 1000;  // points per record (one box each)

// A survey track: a random walk of small steps (up to about 0.01°) that
// starts in the western Pacific and wanders across 180°, written as native
// int32 pairs (latitude, longitude) in microdegrees.
bool write_points(const std::string& path) {
  kx::OutFile out;
  if (!out.open(path)) return false;
  std::uint64_t s = 0x9E3779B97F4A7C15ull;
  auto next = [&s] {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  };
  std::int64_t lat = 20000000, lon = 175000000;
  std::int32_t block[2048];
  int n = 0;
  for (std::int64_t i = 0; i < kPoints; ++i) {
    const std::uint64_t r = next();
    lat += static_cast<std::int64_t>(r % 20001) - 10000;
    lon += static_cast<std::int64_t>((r >> 20) % 20001) - 9990;
    if (lat > 80000000) lat = 160000000 - lat;
    if (lat < -80000000) lat = -160000000 - lat;
    if (lon > 180000000) lon -= 360000000;
    if (lon < -180000000) lon += 360000000;
    block[n++] = static_cast<std::int32_t>(lat);
    block[n++] = static_cast<std::int32_t>(lon);
    if (n == 2048 || i + 1 == kPoints) {
      out.write(std::string_view(reinterpret_cast<const char*>(block), sizeof(std::int32_t) * n));
      n = 0;
    }
  }
  return out.close();
}

// The points file mapped read-only.
struct Mapped {
  const std::int32_t* p = nullptr;
  std::int64_t points = 0;
  std::size_t bytes = 0;
  bool open(const char* path) {
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0) return false;
    struct stat st {};
    if (fstat(fd, &st) != 0 || st.st_size < 8) {
      ::close(fd);
      return false;
    }
    bytes = static_cast<std::size_t>(st.st_size);
    void* m = mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (m == MAP_FAILED) return false;
    p = static_cast<const std::int32_t*>(m);
    points = static_cast<std::int64_t>(bytes / 8);
    return true;
  }
  ~Mapped() {
    if (p) munmap(const_cast<std::int32_t*>(p), bytes);
  }
};

int run(const std::string& what, const char* path) {
  Mapped m;
  if (!m.open(path)) {
    std::fprintf(stderr, "cannot map %s: %s\n", path, std::strerror(errno));
    return 1;
  }
  const std::int32_t* p = m.p;
  const std::int64_t n = m.points;
  if (what == "sum") {
    std::int64_t a = 0, b = 0;
    for (std::int64_t i = 0; i < n; ++i) {
      a += p[2 * i];
      b += p[2 * i + 1];
    }
    std::printf("sum %" PRId64 " %" PRId64 "\n", a, b);
  } else if (what == "transforms") {
    // The whole world in a full-HD window's map area.
    kg::TLatLonLimits world;
    world.Kind = 2;
    world.Top = 90000000;
    world.Bottom = -90000000;
    world.Left = -180000000;
    world.Right = 180000000;
    kg::MapGeometry g;
    g.Setup(world, 40, 1920, 1000, 48);
    std::int64_t sx = 0, sy = 0;
    for (std::int64_t i = 0; i < n; ++i) {
      sx += g.LonToX(p[2 * i + 1]);
      sy += g.LatToY(p[2 * i]);
    }
    std::printf("pixels %" PRId64 " %" PRId64 "\n", sx, sy);
  } else if (what == "limits") {
    // One box per record of points, grown as the viewer's scan does
    // (point number 0).
    kg::TLatLonLimits box;
    kg::LimitsState st;
    std::int64_t check = 0;
    for (std::int64_t i = 0; i < n; ++i) {
      if (i % kRecordPoints == 0) {
        check += std::int64_t{box.Top} - box.Bottom + box.Right - box.Left + box.Is0360;
        box.Kind = 0;
      }
      kg::UpdateLimits(p[2 * i], p[2 * i + 1], box, 1, 0, st);
    }
    check += std::int64_t{box.Top} - box.Bottom + box.Right - box.Left + box.Is0360;
    std::printf("boxes %" PRId64 "\n", check);
  } else {
    std::fprintf(stderr, "unknown run mode %s (transforms, limits or sum)\n", what.c_str());
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--run") return run(argv[2], argv[3]);
  if (argc > 1 && std::string(argv[1]) == "--run") {
    std::fprintf(stderr, "usage: bench_gui_transforms --run transforms|limits|sum FILE\n");
    return 2;
  }
  const std::string dir = kxbench::data_dir(argc, argv, "gui_transforms");
  const std::string file = "points.bin";
  bool ok = true;
  kxbench::ensure_data(dir, [&] { ok = write_points(file); });
  if (!ok) {
    std::fprintf(stderr, "cannot write %s\n", file.c_str());
    std::filesystem::remove(dir + ".complete");
    return 1;
  }
  const struct {
    const char* name;
    const char* mode;
    const char* note;
  } jobs[] = {
      {"LonToX+LatToY", "transforms", "both transforms per point, world view; reference: a plain sum of the points"},
      {"UpdateLimits", "limits", "one box per 1000-point record; reference: a plain sum of the points"},
  };
  for (const auto& j : jobs) {
    kxbench::Job b;
    b.name = j.name;
    b.input = kxbench::thousands(kPoints) + " points";
    b.dir = dir;
    b.ours = {"bench_gui_transforms", "--run", j.mode, file};
    b.ref_kind = "command";
    b.ref = {"bench_gui_transforms", "--run", "sum", file};
    b.note = j.note;
    kxbench::print_job(b);
  }
  return 0;
}
