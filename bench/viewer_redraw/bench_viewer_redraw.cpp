// The map viewer's redraw over 10^7 B93 soundings (140 MB) in a 10° × 10°
// box, one record in seven a hydrographic feature:
//   plot     the plotter into a 1600 × 1000 raster, the full extent, 44 classes
//   edits    the same with 500 pending edits spread over the file
//   view360  the plotter for the 0..360 world (half the records shifted)
//   redraw   the main window's whole redraw (offscreen), start-up included
// each timed against a sequential read of the file (10^5 records for the
// small inputs).
//   bench_viewer_redraw DATA_DIR          writes the file once, prints the jobs
//   bench_viewer_redraw run MODE FILE     one run
//   bench_viewer_redraw smoke DIR         the plot mode on 10^5 records
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>


#include <QDialog>
#include <QPushButton>

#include "bench_jobs.hpp"
#include "coast_b00.hpp"
#include "common/core/kdmap_state.hpp"
#include "common/core/mapgeometry.hpp"
#include "common/core/ui.hpp"
#include "common/qtui/application.hpp"
#include "common/qtui/qtui.hpp"
#include "desktop_files.hpp"
#include "download_files.hpp"
#include "fixtures.hpp"
#include "viewer/core/formats.hpp"
#include "viewer/core/viewerdoc.hpp"
#include "viewer/ui/kdmapx.hpp"
#include "viewer/ui/plotoptions_dialog.hpp"
#include "viewer/ui/viewer_app.hpp"

namespace {

constexpr int kWidth = 1600, kHeight = 1000;

// Writes n soundings over 30..40°N, 5°W..5°E in chunks.
void WriteSoundings(const std::string& path, long n) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path);
  const long side = 3163;  // about sqrt(10^7): a raster of records
  const long chunk = 1000000;
  std::vector<kxfix::B93Point> pts;
  for (long at = 0; at < n; at += chunk) {
    pts.clear();
    for (long i = at; i < n && i < at + chunk; ++i) {
      kxfix::B93Point p;
      p.lat = static_cast<std::int32_t>(30000000 + (i / side) % side * 10000000 / side);
      p.lon = static_cast<std::int32_t>(-5000000 + i % side * 10000000 / side);
      p.value = static_cast<std::int32_t>(10 + (i * 7919) % 44000);
      p.code = static_cast<std::int16_t>(i % 7 == 6 ? 3045 : 711);
      pts.push_back(p);
    }
    const std::string bytes = kxfix::b93_bytes(pts);
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) throw std::runtime_error("short write");
  }
  std::fclose(f);
}

kv::ClassTable Classes44() {
  kv::ClassTable t;
  t.Start = -44000;
  t.Interval = 1000;
  t.Count = 44;
  for (int i = 0; i < 44; ++i) t.Pixels[static_cast<std::size_t>(i)] = 0xFF000000u | static_cast<std::uint32_t>(i * 5);
  return t;
}

// The core plotter; returns the number of points drawn.
int RunPlot(const std::string& mode, const std::string& file) {
  const bool wide = mode == "view360";
  const kg::TLatLonLimits view = wide ? kg::TLatLonLimits{4, 90000000, -90000000, 0, 360000000, 1}
                                      : kg::TLatLonLimits{1, 40000000, 30000000, -5000000, 5000000, 0};
  kg::MapGeometry geo;
  geo.Setup(view, 0, kWidth, kHeight, 0);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight, 0xFFFFFFFFu);
  kv::RasterView raster{pixels.data(), kWidth, kHeight, kWidth};
  const kv::ClassTable classes = Classes44();
  kv::ChangeTables changes;
  if (mode == "edits") {
    const long records = static_cast<long>(std::filesystem::file_size(file) / 14);
    changes.EditCount = 500;
    for (int i = 0; i < 500; ++i) {
      kv::TRecordChange& c = changes.EditTable[static_cast<std::size_t>(i)];
      c.Key = static_cast<std::int32_t>(1 + (records - 1) * i / 500);
      c.Lat = 35000000;
      c.Lon = 0;
      c.Value = -1234;
      c.Code = 711;
    }
  }
  kv::PlotRequest req;
  req.reader.format = kv::fmtB93;
  req.reader.file = file;
  req.style = 1;
  req.classes = &classes;
  req.features = true;
  req.view = view;
  req.geo = &geo;
  req.changes = &changes;
  kv::PlotPointStore store;
  kv::PlotResult out;
  kv::PlotData(req, raster, store, out);
  if (!out.Error.empty()) throw std::runtime_error(out.Error);
  return store.PlottedCount;
}

// The main window's redraw: the viewer's windows over the korvan.ini of
// the working directory (the inputs' directory, where the bench runs it),
// the file scanned, the options at their defaults, one redraw.
int RunRedraw(const std::string& file) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  kg::ScriptedUi ui;  // every question its default, nothing shown
  kg::ScopedUi scope(ui);
  int argc = 1;
  char name[] = "bench_viewer_redraw";
  char* argv[] = {name, nullptr};
  kg::Application app(argc, argv);
  kv::CreateViewerForms(app);
  kv::Seams() = kv::ViewerSeams{};
  if (!app.RunCreationSteps()) throw std::runtime_error("the viewer did not start");
  kv::OpenDataState st;
  st.ChosenFile = file;
  st.ChosenExt = ".b93";
  st.DataFormat = kv::fmtB93;
  if (!kv::ScanDataFileOrThrow(st)) throw std::runtime_error("scan cancelled");
  st.DataFile = file;
  kv::Doc().Data = st;
  kg::MapState& ms = kg::KdMap();
  ms.ViewBox = ms.OriginalViewBox = kv::ViewFromExtent(st.DataExtent);
  ms.ViewBox.Kind = ms.OriginalViewBox.Kind = kg::kViewOriginal;
  kv::formKdMapX->resize(kWidth, kHeight);
  kv::formKdMapX->show();
  const kg::ScopedModalHook ok([](QDialog& d) {
    if (&d == static_cast<QDialog*>(kv::dialogPlotOptions)) kv::dialogPlotOptions->buttonOK->click();
    return d.result();
  });
  if (!kv::formKdMapX->PlotWithOptions(kv::TformKdMapX::PlotRequestKind::Open))
    throw std::runtime_error("the redraw failed");
  return kv::Doc().Points.PlottedCount;
}

void WriteSettings(const std::string& dir) {
  kxfix::make_dirs(dir + "coast");
  kxfix::write_coast_set(dir + "coast");
  kxfix::write_ini(dir + "korvan.ini",
                   kxfix::IniFixture({{"Path", {{"COAST", dir + "coast/"}, {"WORK", dir}}}, {"General", {{"VERSION", "bench"}}}}));
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "run" && argc == 4) {
      const std::string mode = argv[2], file = argv[3];
      const int n = mode == "redraw" ? RunRedraw(file) : RunPlot(mode, file);
      std::printf("%s: %d points drawn\n", mode.c_str(), n);
      return 0;
    }
    if (first == "smoke" && argc == 3) {
      const std::string dir = std::string(argv[2]) + "/";
      kxfix::make_dirs(dir);
      WriteSoundings(dir + "smoke.b93", 100000);
      const int n = RunPlot("plot", dir + "smoke.b93");
      std::printf("plot: %d points drawn\n", n);
      return n == 100000 ? 0 : 1;  // every record lies in the full extent
    }
    const std::string dir = kxbench::data_dir(argc, argv, "viewer");
    const std::string file = "survey.b93";
    const long records = kxbench::sized(10000000L, 100000L);
    kxbench::ensure_data(dir, [&] {
      WriteSoundings(file, records);
      WriteSettings(dir);
    });
    const struct {
      const char* mode;
      const char* what;
    } modes[] = {{"plot", "plotter, full extent, 44 classes"},
                 {"edits", "plotter with 500 pending edits"},
                 {"view360", "plotter, 0..360 world"},
                 {"redraw", "main window's whole redraw, offscreen"}};
    for (const auto& m : modes) {
      kxbench::Job j;
      j.name = std::string("viewer ") + m.mode;
      j.input = kxbench::thousands(records) + " B93 records";
      j.dir = dir;
      j.ours = {"bench_viewer_redraw", "run", m.mode, file};
      j.ref_kind = "read";
      j.ref = {file};
      j.note = std::string(m.what) + " (start-up included); reference: cat of the file";
      kxbench::print_job(j);
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_viewer_redraw: %s\n", e.what());
    return 1;
  }
}
