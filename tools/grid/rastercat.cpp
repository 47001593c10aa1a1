/*
 * Lists a GRD98 file interactively. Lister reads answers line by line from in_ and writes
 * everything to out_. run asks for the platform when the probe finds neither path, then asks for
 * the file and the row range, reads and checks the header and prints its words. list_rows then
 * walks every row in bounded chunks, counting extremes and empty cells, but prints only the rows
 * asked for. Every stopping point throws Done, which list_grid catches so the output is still
 * flushed.
 */
#include "rastercat.hpp"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <limits>
#include <istream>
#include <ostream>
#include <vector>

#include "grid/grd98.hpp"
#include "grid/gridio.hpp"
#include "support/fields.hpp"
#include "support/format.hpp"
#include "support/items.hpp"
#include "support/scan.hpp"
#include "support/text.hpp"

namespace kx::grid {

namespace {

struct Done {};  // ends the listing after its last line

// A whole real as a 64-bit count, held at the type's ends when it lies beyond
// them (a real cell may hold any finite value).
std::int64_t saturated_i64(double v) noexcept {
  // 2^63 as a double. Converting a double at or beyond it to int64 is undefined, so such values
  // are pinned to the type's ends.
  constexpr double kLimit = 9223372036854775807.0;  // 2^63
  if (v >= kLimit) return std::numeric_limits<std::int64_t>::max();
  if (v <= -kLimit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

// Labels for words 1 to 21; the eleven reserved words are printed without labels.
constexpr const char* kLabels[21] = {
    " 01  version 1,000,000,001",
    " 02  length",
    " 03  dataType  1=data  2=data-density  3=grid-radius",
    " 04  latDeg",
    " 05  latMin",
    " 06  latSec",
    " 07  latCellSize",
    " 08  latNumCells",
    " 09  lonDeg",
    " 10  lonMin",
    " 11  lonSec",
    " 12  lonCellSize",
    " 13  lonNumCells",
    " 14  minValue",
    " 15  maxValue",
    " 16  gridRadius",
    " 17  precision   1=whole units  10=tenths of units",
    " 18  NaNvalue",
    " 19  numType 1=int*1 2=int*2 4=int*4 -4=real*4",
    " 20  waterDatum 0=Mean Sea Level 1=Local Datum",
    " 21  dataLimit Maximum cell value",
};

class Lister {
 public:
  Lister(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

  [[noreturn]] void rerun() {
    // Reached when the input runs out or the platform answer is not recognised.
    item_line(out_, "ERROR re-run");
    throw Done{};
  }
  std::string answer() {
    std::string line;
    if (!read_line(in_, line)) rerun();
    return line;
  }
  std::int64_t row_answer(const char* prompt) {
    for (;;) {
      item_line(out_, prompt);
      out_.flush();
      std::string a = answer();
      // Lines that are blank or do not read as an integer are asked again; only the end of the
      // input stops the loop, through rerun.
      auto v = read_int(trim(a));
      if (v && !trim(a).empty()) return *v;
    }
  }
  void run(const PathProbe& probe);

 private:
  void list_rows(const GridFile& f, const std::string& path, const char* swap, const Grd98Header& h, ByteOrder order,
                 std::int64_t first, std::int64_t last);
  std::istream& in_;
  std::ostream& out_;
};

void Lister::run(const PathProbe& probe) {
  for (const char* l : {"stdin:", "enter file-in", "Enter start row to print", "Enter end row to print",
                        "   -----------------"})
    item_line(out_, l);
  out_ << "\n";
  // The platform is asked only when neither path exists; the answer is checked by its first letter
  // and otherwise unused.
  if (!probe("c:") && !probe("/usr/")) {
    item_line(out_, "Enter Platform (Unix or Windows) =>");
    out_.flush();
    std::string p = answer();
    char c = p.empty() ? ' ' : p[0];
    if (c != 'W' && c != 'w' && c != 'U' && c != 'u') rerun();
  }
  GridFile f;
  std::string path;
  // The path is asked again after each failed open.
  for (;;) {
    item_line(out_, "enter path-file =>");
    out_.flush();
    path = std::string(trim_right(answer()));
    if (f.open_read(path)) break;
    item_line(out_, "*** UNABLE TO OPEN:", path);
  }
  const std::int64_t first = row_answer("Enter start row to print ->");
  const std::int64_t last = row_answer("Enter end row to print ->");

  unsigned char hb[kGrd98HeaderBytes];
  // errno is cleared so that a short read with no error set, such as end of file, prints -1.
  errno = 0;
  if (!f.read_at(hb, sizeof hb, 0)) {
    item_line(out_, "ERROR in Header read, ios=", errno ? errno : -1);
    throw Done{};
  }
  const ByteOrder host = host_order();
  const ByteOrder other = host == ByteOrder::big ? ByteOrder::little : ByteOrder::big;
  auto order = grd98_order(hb);
  if (!order) {
    out_ << "\n";
    // A bad version word is shown as read in the non-host order.
    item_line(out_, "ERROR, Bad Version:", load_i32(hb, other));
    throw Done{};
  }
  // "y" when the file's byte order differs from the host's.
  const char* swap = *order == host ? "n" : "y";
  item_line(out_, "Swap Bytes = ", swap);
  const Grd98Header h = decode_header(hb, *order);
  item_line(out_, "nan=", h.NaNvalue);
  item_line(out_, "numbertype=", h.numType);
  item_line(out_, "number rows,cols=", h.latNumCells, h.lonNumCells);
  item_line(out_, "Head:");
  const auto w = h.words();
  for (int i = 0; i < 21; ++i) item_line(out_, w[static_cast<std::size_t>(i)], kLabels[i]);
  Fmt line;
  for (int i = 21; i < 32; ++i) {
    line.clear().I(w[static_cast<std::size_t>(i)], 12).ch('\n');
    out_ << line.view();
  }
  list_rows(f, path, swap, h, *order, first, last);
}

void Lister::list_rows(const GridFile& f, const std::string& path, const char* swap, const Grd98Header& h, ByteOrder order,
                       std::int64_t first, std::int64_t last) {
  // cell_bytes gives 0 for an unknown numType, and a negative column count is treated as zero
  // columns.
  const int cb = cell_bytes(h.numType);
  const std::int64_t cols = h.lonNumCells > 0 ? h.lonNumCells : 0;
  // Rows of an unknown cell type, or of no columns, are counted without being
  // read; a row count that even one byte a row could not hold in the file is
  // refused rather than walked over nothing.
  if ((cb == 0 || cols == 0) && h.latNumCells > f.size() - static_cast<std::int64_t>(kGrd98HeaderBytes)) {
    if (cb == 0) item_line(out_, "ERROR, Bad numType:", h.numType);
    else item_line(out_, "ERROR, Bad lonNumCells:", h.lonNumCells);
    throw Done{};
  }
  // A row is read in chunks of at most kListChunkCells cells. The buffers allow 4 bytes a cell, so
  // any cell type fits.
  const std::int64_t chunk = cols < kListChunkCells ? cols : kListChunkCells;
  std::vector<unsigned char> raw(static_cast<std::size_t>(chunk) * 4);
  std::vector<std::int32_t> ints(static_cast<std::size_t>(chunk));
  std::vector<float> reals(static_cast<std::size_t>(chunk));
  std::int64_t pos = kGrd98HeaderBytes, rows = 0, empties = 0;
  std::int64_t mn = 9999999, mx = -9999999;
  // mn and mx keep their starting values only when no cell has a value; otherwise the first value
  // replaces both.
  bool seen = false;
  auto value = [&](std::int64_t v) {
    if (!seen || v < mn) mn = v;
    if (!seen || v > mx) mx = v;
    seen = true;
  };
  // Real cells equal to the NaN word as a float, or not finite, count as empty.
  const float nanf = static_cast<float>(h.NaNvalue);
  Fmt text;
  for (std::int64_t r = 1; r <= h.latNumCells; ++r) {
    const bool print = r >= first && r <= last;
    // With an unknown type no cells are read, and rows are only counted.
    for (std::int64_t c0 = 0; cb != 0 && c0 < cols; c0 += chunk) {
      const std::int64_t n = cols - c0 < chunk ? cols - c0 : chunk;
      errno = 0;
      if (!f.read_at(raw.data(), static_cast<std::size_t>(n * cb), pos)) {
        item_line(out_, "ERROR in data read, ios=", errno ? errno : -1);
        throw Done{};
      }
      pos += n * cb;
      // Printed once a row, at rows 1, 101, 201 and so on.
      if (c0 == 0 && (r == 1 || (r - 1) % 100 == 0)) item_line(out_, "Row:", r);
      const std::size_t un = static_cast<std::size_t>(n);
      if (h.numType == -4) {
        decode_cells(raw.data(), un, order, reals.data());
        for (std::size_t i = 0; i < un; ++i) {
          if (reals[i] == nanf || !std::isfinite(reals[i])) ++empties;
          else value(saturated_i64(std::trunc(static_cast<double>(reals[i]))));
        }
      } else {
        decode_cells(raw.data(), un, h.numType, order, ints.data());
        for (std::size_t i = 0; i < un; ++i) {
          if (ints[i] == h.NaNvalue) ++empties;
          else value(ints[i]);
        }
      }
      if (!print) continue;
      text.clear();
      // Ten cells per printed line. For 1- and 2-byte types each line starts with the 1-based
      // column of its first cell, and since the chunk size is a multiple of ten, numbering carries
      // across chunks: the first line of the second chunk shows 51001.
      for (std::size_t i = 0; i < un; i += 10) {
        const std::size_t m = un - i < 10 ? un - i : 10;
        if (h.numType == 1 || h.numType == 2) {
          const int fw = h.numType == 1 ? 4 : 6;
          text.lit(" ->").I(c0 + static_cast<std::int64_t>(i) + 1, 4).ch(':');
          for (std::size_t k = 0; k < m; ++k) text.I(ints[i + k], fw);
        } else if (h.numType == 4) {
          for (std::size_t k = 0; k < m; ++k) text.I(ints[i + k], 8);
        } else {
          for (std::size_t k = 0; k < m; ++k) text.F(reals[i + k], 8, 1);
        }
        text.ch('\n');
      }
      out_ << text.view();
    }
    // For an unknown type this is the only row marker.
    if (cb == 0 && (r == 1 || (r - 1) % 100 == 0)) item_line(out_, "Row:", r);
    ++rows;
  }
  item_line(out_, "END-O-FILE:", path);
  item_line(out_, "Needed Swap = ", swap);
  // The point count is every cell, empty cells included.
  item_line(out_, "rows,cols,points:", rows, cols, rows * cols);
  item_line(out_, "Min,Max:", mn, mx);
  item_line(out_, "Number of NaN's:", empties);
}

}  // namespace

void list_grid(std::istream& in, std::ostream& out, const PathProbe& probe) {
  Lister l(in, out);
  try {
    l.run(probe);
  } catch (const Done&) {
  }
  out.flush();
}

}  // namespace kx::grid
