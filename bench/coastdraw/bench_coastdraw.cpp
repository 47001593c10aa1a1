// The map windows' coastline drawing (draw_coast: the index walk, the view
// rules, the pen walk and the polylines on the map bitmap) over the
// benchmarks' coastline file of 5 million points, against decoding every
// entry and point of the same file. All modes run in this program:
//   bench_coastdraw DATA_DIR                          writes the file once, prints the jobs
//   bench_coastdraw --draw FILE VIEW DIVISOR REPEAT   draws REPEAT times on one bitmap
//   bench_coastdraw --decode FILE REPEAT              decodes the whole file REPEAT times
// VIEW is "top,bottom,left,right" in degrees; a right edge beyond 180° makes
// it a 0..360 view. The bitmap is laid out for a 1600 x 1000 area, with no
// window and no text, so neither widgets nor fonts are set up or timed. Each
// mode prints a checksum so its work cannot be optimised away.
#include <QImage>

#include <charconv>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "bench_coast.hpp"
#include "bench_jobs.hpp"
#include "common/core/mapgeometry.hpp"
#include "common/core/rounding.hpp"
#include "common/qtui/coastpaint.hpp"
#include "report/coastfile.hpp"

namespace {

constexpr int kAreaWidth = 1600, kAreaHeight = 1000, kMargin = 44;

bool parse_int(std::string_view s, int& v) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// "top,bottom,left,right" in degrees, rounded to whole microdegrees.
bool parse_view(const std::string& text, kg::TLatLonLimits& view) {
  double d[4];
  std::size_t at = 0;
  for (int i = 0; i < 4; ++i) {
    const std::size_t end = i < 3 ? text.find(',', at) : text.size();
    if (end == std::string::npos) return false;
    const auto r = std::from_chars(text.data() + at, text.data() + end, d[i]);
    if (r.ec != std::errc() || r.ptr != text.data() + end || d[i] < -720 || d[i] > 720) return false;
    at = end + 1;
  }
  auto micro = [](double deg) { return static_cast<std::int32_t>(kg::RoundEven(deg * 1e6)); };
  view.Kind = 4;
  view.Top = micro(d[0]);
  view.Bottom = micro(d[1]);
  view.Left = micro(d[2]);
  view.Right = micro(d[3]);
  view.Is0360 = view.Right > 180000000 ? 1 : 0;
  return view.Top > view.Bottom && view.Right > view.Left;
}

int draw(const std::string& file, const std::string& viewText, int divisor, int repeat) {
  kg::TLatLonLimits view;
  if (!parse_view(viewText, view)) {
    std::fprintf(stderr, "bad view %s (top,bottom,left,right in degrees)\n", viewText.c_str());
    return 2;
  }
  kg::MapGeometry geo;
  try {
    geo.Setup(view, 0, kAreaWidth, kAreaHeight, kMargin);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cannot lay out the view: %s\n", e.what());
    return 2;
  }
  const kg::MapValues& v = geo.Values();
  QImage bitmap(v.ImageWidth, v.ImageHeight, QImage::Format_RGB32);
  bitmap.fill(Qt::white);
  for (int r = 0; r < repeat; ++r) kg::draw_coast(geo, bitmap, file, divisor);
  std::int64_t inked = 0;
  const int width = bitmap.width(), height = bitmap.height();
  for (int y = 0; y < height; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(bitmap.constScanLine(y));
    for (int x = 0; x < width; ++x) inked += (row[x] & 0xFFFFFFu) != 0xFFFFFFu;
  }
  std::printf("drawn pixels %" PRId64 " of %dx%d\n", inked, bitmap.width(), bitmap.height());
  return 0;
}

int decode(const std::string& path, int repeat) {
  std::int64_t sum = 0, points = 0;
  for (int r = 0; r < repeat; ++r) {
    kx::CoastFile file;
    if (!file.open(path)) {
      std::fprintf(stderr, "cannot open %s\n", path.c_str());
      return 1;
    }
    for (std::int64_t k = 0;; ++k) {
      kx::CoastEntry e;
      if (file.entry(k, e) != kx::CoastStatus::ok) {
        std::fprintf(stderr, "%s: index entry %" PRId64 " lies past the end\n", path.c_str(), k);
        return 1;
      }
      if (kx::ends_by_type(e)) break;
      sum += e.top - e.bot;
      kx::CoastPoints pts;
      if (e.numpts == 0 || file.points(e, pts) != kx::CoastStatus::ok) continue;
      for (std::int64_t i = 0; i < pts.size(); ++i) {
        const kx::CoastPoint p = pts[i];
        sum += p.lat + p.lon + p.pencode;
      }
      points += pts.size();
    }
  }
  std::printf("decoded %" PRId64 " points, checksum %" PRId64 "\n", points, sum);
  return 0;
}

int usage() {
  std::fprintf(stderr,
               "usage: bench_coastdraw DATA_DIR\n"
               "       bench_coastdraw --draw FILE TOP,BOTTOM,LEFT,RIGHT DIVISOR REPEAT\n"
               "       bench_coastdraw --decode FILE REPEAT\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "--draw") {
    int divisor = 0, repeat = 0;
    if (argc != 6 || !parse_int(argv[4], divisor) || !parse_int(argv[5], repeat) || divisor < 1 || repeat < 1)
      return usage();
    return draw(argv[2], argv[3], divisor, repeat);
  }
  if (mode == "--decode") {
    int repeat = 0;
    if (argc != 4 || !parse_int(argv[3], repeat) || repeat < 1) return usage();
    return decode(argv[2], repeat);
  }
  if (!mode.empty() && mode[0] == '-') return usage();

  const std::string dir = kxbench::data_dir(argc, argv, "coastdraw");
  const std::string file = "bench.b00";
  kxbench::ensure_data(dir, [&] { kxbench::write_bench_coastline(file); });
  const struct {
    const char* name;
    const char* view;
    const char* divisor;
    const char* note;
  } jobs[] = {
      {"draw_coast world, Full", "90,-90,-180,180", "1",
       "every point drawn, 10 times; reference: every entry and point decoded 10 times"},
      {"draw_coast world, Low", "90,-90,-180,180", "11",
       "points of pen codes divisible by 11 drawn, 10 times; reference as above"},
      // Around the first segment, which no other segment's box reaches.
      {"draw_coast 2 degrees", "-78.5,-80.5,-180,-178", "1",
       "the index walked and one segment drawn, 10 times; reference as above"},
  };
  for (const auto& j : jobs) {
    kxbench::Job b;
    b.name = j.name;
    b.input = kxbench::coast_input();
    b.dir = dir;
    b.ours = {"bench_coastdraw", "--draw", file, j.view, j.divisor, "10"};
    b.ref_kind = "command";
    b.ref = {"bench_coastdraw", "--decode", file, "10"};
    b.note = j.note;
    kxbench::print_job(b);
  }
  return 0;
}
