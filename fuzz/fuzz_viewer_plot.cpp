// Any file through the map viewer's readers: the input scan of HYD93, B93
// and M93 files and the plotter of every format into a small raster. The
// first input byte picks the format, the second the MGD77 parameter (and,
// for ASCII rasters, the rows and columns of the header the open would
// give); the rest is the file. Bad input must end in an error text, never a
// crash, an endless loop or a read or write outside a buffer; the plotter
// keeps at most its fixed number of points.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/core/exception.hpp"
#include "common/core/mapgeometry.hpp"
#include "fuzz_util.hpp"
#include "grid/grd98.hpp"
#include "support/recfile.hpp"
#include "viewer/core/formats.hpp"
#include "viewer/core/viewerdoc.hpp"

namespace {

constexpr std::uint8_t kFormats[] = {kv::fmtHyd93,  kv::fmtB93,     kv::fmtMgd77,   kv::fmtM93,
                                     kv::fmtXyzText, kv::fmtXyzInt, kv::fmtXyzF64, kv::fmtXyzF32,
                                     kv::fmtGrd98,   kv::fmtDensity, kv::fmtRadius, kv::fmtAsciiGrid};

bool Scanned(std::uint8_t f) { return f == kv::fmtHyd93 || f == kv::fmtB93 || f == kv::fmtM93; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t format = kFormats[data[0] % sizeof kFormats];
  const std::uint8_t choice = data[1];
  const std::string file = kxfuzz::put("plot.dat", data + 2, size - 2);

  kv::ReaderSpec spec;
  spec.format = format;
  spec.file = file;
  spec.mgd77Param = static_cast<std::uint8_t>(1 + choice % 6);
  spec.valueFactor = choice & 1 ? 10 : -1;
  spec.swapped = (choice & 2) != 0;
  kg::TLatLonLimits view{1, 90000000, -90000000, -180000000, 180000000, 0};

  if (Scanned(format)) {
    kv::OpenDataState st;
    st.ChosenFile = file;
    st.DataFormat = format;
    try {
      if (kv::ScanDataFileOrThrow(st)) {
        view = kv::ViewFromExtent(st.DataExtent);
        spec.valueFactor = st.MainValueFactor;
      }
    } catch (const kg::MyException&) {
    }
  } else if (format == kv::fmtAsciiGrid) {
    spec.hdr.length = 6;
    spec.hdr.latDeg = 10;
    spec.hdr.latCellSize = spec.hdr.lonCellSize = 60;
    spec.hdr.latNumCells = 1 + choice % 7;
    spec.hdr.lonNumCells = 1 + choice / 7 % 9;
    spec.hdr.numType = choice & 1 ? 4 : -4;
    spec.hdr.NaNvalue = -9999;
  } else if (kv::IsGrid(format)) {
    kx::RecordFile rf;
    if (!rf.open(file, 1)) return 0;
    kx::ByteOrder order = kx::ByteOrder::little;
    const auto h = kx::grid::decode_header_detect(rf.data(), rf.size_bytes(), &order);
    if (!h) return 0;
    spec.hdr = *h;
    spec.swapped = order != kx::host_order();
  }
  if (choice & 4) view = kg::TLatLonLimits{4, 90000000, -90000000, 100000000, 410000000, 1};

  kg::MapGeometry geo;
  try {
    geo.Setup(view, 0, 64, 48, 0);
  } catch (const kg::MyException&) {
    return 0;
  }
  std::vector<std::uint32_t> pixels(64 * 48, 0xFFFFFFFFu);
  const kv::RasterView raster{pixels.data(), 64, 48, 64};
  kv::ClassTable classes;
  classes.Start = -1000;
  classes.Interval = 100;
  classes.Count = 20;
  kv::ChangeTables changes;
  changes.EditCount = 2;
  changes.EditTable[0] = kv::TRecordChange{2, "", 0, 0, -10, 711};
  changes.EditTable[1] = kv::TRecordChange{1, "", 0, 0, -10, 10711};
  changes.NewRecordCount = 1;
  changes.NewRecordTable[0] = kv::TRecordChange{1, "", 100, 100, -5, 711};

  kv::PlotRequest req;
  req.reader = spec;
  req.style = 1 + choice / 8 % 5;
  req.classes = &classes;
  req.features = (choice & 8) != 0;
  req.view = view;
  req.geo = &geo;
  req.changes = &changes;
  kv::PlotPointStore store;
  kv::PlotResult out;
  kv::PlotData(req, raster, store, out);
  if (store.PlottedCount < 0 || store.Points.size() != static_cast<std::size_t>(kv::kMaxPlotPoints)) std::abort();
  if (out.HasRange && out.RangeMin > out.RangeMax) std::abort();
  return 0;
}
