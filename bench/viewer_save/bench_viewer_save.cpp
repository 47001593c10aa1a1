// The viewer's "Save Changes to File" on large files: 500 edits and 500 new
// records merged into 10^7 B93 records (one new record at position 2·10^9),
// into 10^7 text XYZ lines, and 500 edited cells of a 10801 × 10801 2-byte
// GRD98 grid, each against `dd ... conv=fsync` copying the same file.
//
//   bench_viewer_save DATA_DIR          writes the inputs once, prints the jobs
//   bench_viewer_save run JOB DIR       one save (JOB b93, xyz or grid) of the
//                                       input in DIR, the backup not kept
//
// KX_BENCH_VIEWER_SAVE_N sets the number of records (and about the number of
// grid cells) for a quick run; the small inputs have 20,000.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_jobs.hpp"
#include "bench_survey.hpp"
#include "common/core/ui.hpp"
#include "download_files.hpp"
#include "grid_files.hpp"
#include "support/endian.hpp"
#include "support/format.hpp"
#include "viewer/core/filesaver.hpp"
#include "viewer/core/formats.hpp"
#include "viewer/core/viewer_state.hpp"

namespace {


std::int64_t Records() {
  const char* n = std::getenv("KX_BENCH_VIEWER_SAVE_N");
  const long long v = n ? std::atoll(n) : 0;
  return v > 0 ? v : kxbench::sized<std::int64_t>(10000000, 20000);
}
std::int32_t GridSide() {
  const std::int64_t n = Records();
  return n >= 10000000 ? 10801 : std::max<std::int32_t>(2, static_cast<std::int32_t>(std::sqrt(double(n))));
}

void write_b93(const std::string& path) { kxbench::write_survey_b93(path, Records(), [](std::int64_t) { return 711; }); }
void write_xyz(const std::string& path) { kxbench::write_survey_xyz(path, Records()); }

kxfix::Grd98Fixture grid_spec() {
  kxfix::Grd98Fixture g;
  g.spec.latDeg = 45;
  g.spec.lonDeg = -71;
  g.spec.rows = g.spec.cols = GridSide();
  g.spec.numType = 2;
  g.spec.nan = -32768;
  g.big_endian = kx::host_order() == kx::ByteOrder::big;
  g.auto_minmax = false;
  g.minValue = -9000;
  g.maxValue = 0;
  return g;
}

void write_grid(const std::string& path) {
  // The header from the fixture, then the cells row by row.
  kxfix::Grd98Fixture g = grid_spec();
  const std::int32_t side = g.spec.rows;
  g.spec.rows = g.spec.cols = 1;
  g.cells = {0};
  std::string head = kxfix::grd98_bytes(g).substr(0, 128);
  const auto words = kxfix::grd98_fixture_words(grid_spec());
  for (int w = 0; w < 32; ++w)
    kx::store_i32(reinterpret_cast<unsigned char*>(head.data()) + 4 * w, words[static_cast<std::size_t>(w)], kx::host_order());
  std::ofstream f(path, std::ios::binary);
  f.write(head.data(), static_cast<std::streamsize>(head.size()));
  std::string row(static_cast<std::size_t>(side) * 2, '\0');
  for (std::int32_t r = 0; r < side; ++r) {
    for (std::int32_t c = 0; c < side; ++c)
      kx::store_i16(reinterpret_cast<unsigned char*>(row.data()) + 2 * c,
                    static_cast<std::int16_t>(-((r * 131 + c * 17) % 9000)), kx::host_order());
    f.write(row.data(), static_cast<std::streamsize>(row.size()));
  }
}

// One save; throws on a failure to set it up.
int run(const std::string& job, const std::string& dir) {
  {
    const std::string name = job == "b93" ? "survey.b93" : job == "xyz" ? "survey.xyz" : "grid.g98";
    const std::string work = dir + "work/";
    std::filesystem::create_directories(work);
    const std::string file = work + name;
    std::filesystem::remove(file);
    std::filesystem::remove(work + (job == "grid" ? "grid.log" : "survey.log"));
    std::error_code ec;
    std::filesystem::create_hard_link(dir + name, file, ec);
    if (ec) std::filesystem::copy_file(dir + name, file);
    kv::OpenDataState st;
    st.DataFile = file;
    const std::int64_t n = Records();
    kv::ChangeTables& t = st.Changes;
    if (job == "grid") {
      const kxfix::Grd98Fixture g = grid_spec();
      st.DataFormat = kv::fmtGrd98;
      st.MainHdr.set_words(kxfix::grd98_fixture_words(g));
      st.ValueFactor = 10;
      st.NoDataValue = -32768;
      const std::int64_t cells = std::int64_t{g.spec.rows} * g.spec.cols;
      for (int i = 0; i < kv::kMaxChanges; ++i) {
        kv::TRecordChange& c = t.EditTable[static_cast<std::size_t>(i)];
        c.Key = static_cast<std::int32_t>(1 + (std::int64_t{i} * 7919) % cells);
        c.Value = -1000 - i;
        c.Code = 711;
      }
      t.EditCount = kv::kMaxChanges;
    } else {
      st.DataFormat = job == "b93" ? kv::fmtB93 : kv::fmtXyzText;
      st.MainValueFactor = job == "b93" ? -1 : 10;
      st.XYZDelim = 1;
      for (int i = 0; i < kv::kMaxChanges; ++i) {
        kv::TRecordChange& e = t.EditTable[static_cast<std::size_t>(i)];
        e = {static_cast<std::int32_t>(1 + (std::int64_t{i} * 19997) % n), "", 41000000 + i, -71000000 - i, -100 - i, 711};
        kv::TRecordChange& a = t.NewRecordTable[static_cast<std::size_t>(i)];
        a = {static_cast<std::int32_t>(1 + (std::int64_t{i} * 10007) % n), "", 42000000 + i, -72000000 - i, -200 - i, 711};
      }
      if (job == "b93") t.NewRecordTable[0].Key = 2000000000;
      t.EditCount = t.NewRecordCount = kv::kMaxChanges;
    }
    kg::ScriptedUi ui;
    ui.ExpectBox(kg::mrNo);  // the backup is not kept
    kg::ScopedUi scope(ui);
    kv::SaveEnv env;
    env.now = [] { return std::string("2026-01-01 00:00:00"); };
    if (kv::SaveChangesToFile(st, env)) return 0;
    const auto texts = ui.BoxTexts();
    throw std::runtime_error(texts.empty() ? "save failed" : texts.back());
  }
}

}  // namespace

int main(int argc, char** argv) try {
  if (argc == 4 && std::strcmp(argv[1], "run") == 0) return run(argv[2], argv[3]);
  const std::string dir = kxbench::data_dir(argc, argv, "viewer_save");
  kxbench::ensure_data(dir, [&] {
    write_b93("survey.b93");
    write_xyz("survey.xyz");
    write_grid("grid.g98");
  });
  const std::int64_t n = Records();
  const std::int32_t side = GridSide();
  struct Spec {
    const char* job;
    const char* name;
    const char* file;
    std::string input;
    std::string per;
  };
  const Spec specs[] = {
      {"b93", "Save Changes B93", "survey.b93", kxbench::thousands(n) + " B93 records", "records=" + std::to_string(n)},
      {"xyz", "Save Changes text XYZ", "survey.xyz", kxbench::thousands(n) + " XYZ lines", "records=" + std::to_string(n)},
      {"grid", "Save Changes GRD98", "grid.g98", std::to_string(side) + " x " + std::to_string(side) + " 2-byte cells",
       "cells=" + std::to_string(std::int64_t{side} * side)},
  };
  for (const Spec& s : specs) {
    kxbench::Job j;
    j.name = s.name;
    j.input = s.input;
    j.dir = dir;
    j.ours = {"bench_viewer_save", "run", s.job, "./"};
    // The saved file and its log: the bench removes them between runs, out
    // of the timing, as it removes the reference's copy; deleting a large
    // file just written is no part of a save.
    const std::string stem = std::string(s.file).substr(0, std::string(s.file).find('.'));
    j.outputs = {std::string("work/") + s.file, "work/" + stem + ".log"};
    j.ref_kind = "command";
    j.ref = {"dd", std::string("if=") + s.file, std::string("of=ref_") + s.file, "bs=1M", "conv=fsync", "status=none"};
    j.ref_outputs = {std::string("ref_") + s.file};
    j.note = "reference: dd of the file with conv=fsync; 500 edits and 500 new records (grid: 500 cells)";
    j.per = s.per;
    kxbench::print_job(j);
  }
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "bench_viewer_save: %s\n", e.what());
  return 1;
}
