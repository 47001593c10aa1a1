// The map viewer's one pass over an input file: the input scan of 10^7 B93
// records (140 MB) against a plain read of the file, the scan of a
// 10^7-line text XYZ file against `gmt info -C`, and the grid header reader
// over a 5001 × 5001 ASCII raster (every value read) against
// `gdalinfo -stats` (small inputs: 10^5 records, a 201 × 201 raster).
//
//   bench_viewer_scan DATA_DIR          writes the inputs once, prints the jobs
//   bench_viewer_scan --run KIND FILE   one scan (KIND b93, xyz or asc) with
//                                       scripted answers; prints its result
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "bench_jobs.hpp"
#include "bench_survey.hpp"
#include "common/core/gridinfo.hpp"
#include "download_files.hpp"
#include "grid/textgrid.hpp"
#include "support/endian.hpp"
#include "support/format.hpp"
#include "viewer/core/choices.hpp"
#include "viewer/core/formats.hpp"
#include "viewer/core/scanquestions.hpp"
#include "viewer/core/viewer_state.hpp"
#include "viewer/core/viewerdoc.hpp"

namespace {

// The same count sizes both survey files, and each of their jobs reports its rate per record of
// it.
const std::int64_t kRecords = kxbench::sized<std::int64_t>(10000000, 100000);
const std::int32_t kRasterSide = kxbench::sized(5001, 201);

void write_b93(const std::string& path) {
  // Keys that are multiples of seven get code 2123 and the rest 711, so keys 0, 7 and 14 give 2123
  // and key 1 gives 711.
  kxbench::write_survey_b93(path, kRecords, [](std::int64_t k) { return k % 7 ? 711 : 2123; });
}
void write_xyz(const std::string& path) { kxbench::write_survey_xyz(path, kRecords); }

// Writes the ASCII header, then each row. A row is formatted into the buffer, written out and the
// buffer is cleared, so the buffer never holds more than one row.
void write_asc(const std::string& path) {
  kx::grid::Grd98Header h{};
  h.latDeg = 42;
  h.latCellSize = h.lonCellSize = 3;
  h.latNumCells = h.lonNumCells = kRasterSide;
  h.lonDeg = -71;
  h.NaNvalue = -32768;
  std::ofstream f(path, std::ios::binary);
  kx::Fmt out;
  kx::grid::ascii_header(out, h);
  std::vector<std::int32_t> row(kRasterSide);
  for (std::int32_t r = 0; r < kRasterSide; ++r) {
    for (std::int32_t c = 0; c < kRasterSide; ++c)
      row[static_cast<std::size_t>(c)] = (r * 7 + c) % 997 == 0 ? -327680 : -((r * 131 + c * 17) % 60000);
    kx::grid::ascii_row(out, row.data(), row.size(), true);
    f.write(out.view().data(), static_cast<std::streamsize>(out.size()));
    // Without this clear the next write would repeat every earlier row.
    out.clear();
  }
}

// Answers the scan's questions of a text XYZ file through the dialogs' own
// OK rules: depth, metres, depths negative.
class DepthAnswers final : public kv::ChoiceAsker {
 public:
  // This question, the radio group and the read-only grid info are all answered Cancel.
  int ShowDataFormat() override { return kg::mrCancel; }
  int ShowDataType(const std::string&, const std::string& depthCaption) override {
    // Only the topography box is checked, and its caption becomes the depth caption the scan
    // passes in. The dialog's own OK rule then decides whether this answer is OK or Cancel.
    std::array<bool, kv::dtCount> checked{};
    checked[kv::dtTopo] = true;
    std::array<std::string, kv::dtCount> captions;
    for (int i = 0; i < kv::dtCount; ++i) captions[static_cast<std::size_t>(i)] = kv::kDataTypeCaptions[static_cast<std::size_t>(i)];
    captions[kv::dtTopo] = depthCaption;
    return kv::DataTypeOk(checked, captions) ? kg::mrOk : kg::mrCancel;
  }
  // Answers the units question with choice 0, 0, again through the dialog's own OK rule.
  int ShowChooseUnits(const std::string&) override { return kv::ChooseUnitsOk(0, 0) ? kg::mrOk : kg::mrCancel; }
  int ShowRadioGroup(const std::string&, const std::vector<std::string>&, const std::string&) override {
    return kg::mrCancel;
  }
  int ShowGridInfoReadOnly(const std::string&) override { return kg::mrCancel; }
};

// The asc kind uses the grid header reader on the shared grid info state. The other kinds go
// through the data scan. Every failure returns a nonzero code, and an unknown kind returns 2.
int run(const std::string& kind, const std::string& file) {
  try {
    if (kind == "asc") {
      kg::GridInfoState& g = kg::GridInfo();
      g.GridFile = file;
      g.GridFormat = kg::GridFormatAscii;
      // Only an Accepted status counts as success. For any other status the reader's message is
      // printed.
      const kg::GridReadResult r = kg::ReadGridInfo(g);
      if (r.status != kg::GridReadStatus::Accepted) {
        std::fprintf(stderr, "bench_viewer_scan: %s not accepted: %s\n", file.c_str(), r.message.c_str());
        return 1;
      }
      const auto& h = g.GridHeader;
      std::printf("%d x %d cells, range %d..%d\n", h.latNumCells, h.lonNumCells, h.minValue, h.maxValue);
      return 0;
    }
    DepthAnswers answers;
    // Installed before the scan so that its questions reach these answers. The answers object
    // stays alive until run returns.
    kv::InstallScanSeams(answers);
    kv::OpenDataState st;
    st.ChosenFile = file;
    st.ChosenExt = kv::LowerExt(file);
    if (kind == "b93") st.DataFormat = kv::fmtB93;
    else if (kind == "xyz") st.DataFormat = kv::fmtXyzText;
    else {
      std::fprintf(stderr, "bench_viewer_scan: unknown kind %s\n", kind.c_str());
      return 2;
    }
    // A scan that returns false gives 1, and so does any exception, caught below.
    if (!kv::ScanDataFileOrThrow(st)) return 1;
    std::printf("extent %d..%d, %d..%d; range %d..%d\n", st.DataExtent.Bottom, st.DataExtent.Top,
                st.DataExtent.Left, st.DataExtent.Right, st.DataMin, st.DataMax);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_viewer_scan: %s\n", e.what());
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Only exactly three arguments after the program name, the first being --run, select a single
  // run. Anything else is taken as the data-directory form.
  if (argc == 4 && std::strcmp(argv[1], "--run") == 0) return run(argv[2], argv[3]);
  const std::string dir = kxbench::data_dir(argc, argv, "viewer_scan");
  const std::string b93 = "survey.b93", xyz = "survey.xyz", asc = "area.asc";
  kxbench::ensure_data(dir, [&] {
    write_b93(b93);
    write_xyz(xyz);
    write_asc(asc);
  });
  // One text is shared by the two survey jobs.
  const std::string records = "records=" + std::to_string(kRecords);
  kxbench::Job j;
  j.name = "ScanDataFile B93";
  // Each B93 record takes 14 bytes, so 10^7 records come to 140 MB.
  j.input = kxbench::thousands(kRecords) + " B93 records, " + kxbench::megabytes(kRecords * 14);
  j.dir = dir;
  j.ours = {"bench_viewer_scan", "--run", "b93", b93};
  j.ref_kind = "read";
  j.ref = {b93};
  j.note = "reference: cat of the file";
  j.per = records;
  kxbench::print_job(j);

  // Resets every field so that nothing from the previous job carries into this one.
  j = {};
  j.name = "ScanDataFile text XYZ";
  j.input = kxbench::thousands(kRecords) + " XYZ lines";
  j.dir = dir;
  j.ours = {"bench_viewer_scan", "--run", "xyz", xyz};
  j.ref_kind = "command";
  j.ref = {"gmt", "info", "-C", xyz};
  j.note = "reference: gmt info -C on the file";
  j.per = records;
  kxbench::print_job(j);

  j = {};
  j.name = "get_info ASCII raster";
  j.input = std::to_string(kRasterSide) + " x " + std::to_string(kRasterSide) + " cells";
  j.dir = dir;
  j.ours = {"bench_viewer_scan", "--run", "asc", asc};
  j.ref_kind = "command";
  // Turning PAM off stops gdalinfo from writing an auxiliary statistics file next to the raster.
  j.ref = {"gdalinfo", "--config", "GDAL_PAM_ENABLED", "NO", "-stats", asc};
  j.note = "reference: gdalinfo -stats on the file";
  // The cell count is worked out in 64 bits; 5001 × 5001 gives 25,010,001.
  j.per = "cells=" + std::to_string(std::int64_t{kRasterSide} * kRasterSide);
  kxbench::print_job(j);
  return 0;
}
