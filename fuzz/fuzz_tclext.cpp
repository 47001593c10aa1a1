// The Tcl commands' file inputs through the extension's Tcl-free core. The
// first byte picks the reader: the coastline walk (fmapget), a 24-byte or
// 12-byte inventory's survey box and track (fboxget, fplotget), or a grid
// header (fgridget). For the inventories the second byte is the survey's
// block pointer; the rest is the file.
#include <fcntl.h>
#include <unistd.h>

#include <array>

#include "fuzz_util.hpp"
#include "gridget.hpp"
#include "invget.hpp"
#include "mapget.hpp"
#include "search/inventory.hpp"
#include "view.hpp"

namespace {

const kx::tcl::View kWorld{90, -90, -180, 180, 360, 180};
const kx::tcl::View kEast{60, 30, 100, 250, 300, 60};

void map_walk(const std::string& path, int resfactor, const kx::tcl::View& v) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return;
  kx::tcl::MapWalk w;
  std::string out;
  for (int i = 0; i < 100000; ++i) {
    if (!w.next(fd, resfactor, v, i, out) || (i > 0 && out.empty())) break;
  }
  ::close(fd);
}

void inventory(const std::string& path, const char* database, std::int64_t R) {
  const kx::tcl::Layout layout = kx::tcl::inventory_layout(database);
  kx::Inventory inv;
  std::string out;
  if (inv.open(path, kx::tcl::record_length(layout))) kx::tcl::survey_box_text(inv, layout, database, R, out);
  for (int column : {0, 3}) {
    kx::tcl::PlotRequest rq;
    rq.path = path;
    rq.database = database;
    rq.R = R;
    rq.codeindex = column;
    rq.view = column == 0 ? kWorld : kEast;
    kx::tcl::survey_plot_text(rq, out);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string path = kxfuzz::put("tcl.in", data + 2, size - 2);
  switch (data[0] % 4) {
    case 0:
      map_walk(path, 1 + data[1] % 5, (data[1] & 0x80) ? kEast : kWorld);
      break;
    case 1:
      inventory(path, "trkvyx", data[1]);
      break;
    case 2:
      inventory(path, "hydvyx", data[1]);
      break;
    default: {
      std::array<std::int32_t, 32> words{};
      std::string error;
      kx::tcl::grid_header_words(path, words, error);
      break;
    }
  }
  return 0;
}
