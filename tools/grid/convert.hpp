// Conversion and placement of grid cells, shared by grid design and grid
// re-format: the precision factor, cell -> scaled value (with its empty test
// and a rounding policy), scaled value -> output cell, the number-type checks,
// thinning steps, the running minimum and maximum, progress, and the check of
// the output option words that both modes make first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "grid/grd98.hpp"
#include "support/tool.hpp"

namespace kx::grid {

// Halves away from zero (the tools) or to the even neighbour (the desktop).
enum class Rounding { away, even };

// Precision factor output/input in single precision.
inline float precision_factor(std::int32_t out_prec, std::int32_t in_prec) noexcept {
  return static_cast<float>(out_prec) / static_cast<float>(in_prec);
}

// num/den rounded to an integer by the policy (den > 0).
std::int64_t div_round(std::int64_t num, std::int64_t den, Rounding r) noexcept;

// Scaled value of an integer cell c: nearest integer of c*out/in, computed
// exactly in integers.
std::int64_t scale_int(std::int64_t c, std::int32_t out_prec, std::int32_t in_prec, Rounding r) noexcept;

enum class CellStatus { value, empty, bad };

// Scaled value of a real cell c: empty when it is an IEEE NaN or its nearest
// integer is the empty value; else nearest integer of (c*10)*pf evaluated in
// single precision; bad when that is not finite or leaves 32 bits.
CellStatus scale_real(float c, std::int32_t in_nan, float pf, Rounding r, std::int32_t& v) noexcept;

// Where cells come from: number type, byte order, empty value and precision.
struct CellSource {
  std::int32_t numType = 2;
  ByteOrder order = ByteOrder::big;
  std::int32_t NaNvalue = 0;
  std::int32_t precision = 1;
};

// Converts rows of raw cells into scaled values of the output precision, an
// empty cell giving outNaN.
class RowConverter {
 public:
  RowConverter(const CellSource& in, std::int32_t out_prec, std::int32_t outNaN, Rounding r);
  // Cells first, first+step, ... up to last (0-based, inclusive) of a raw
  // row go to out; returns how many, or -1 when a cell cannot be converted
  // (a real that is infinite or too large, an integer that leaves 32 bits).
  std::ptrdiff_t convert(const unsigned char* raw, std::size_t first, std::size_t last, std::size_t step,
                         std::int32_t* out) const noexcept;
  // Whether any of the n cells of a raw row is empty.
  bool row_has_empty(const unsigned char* raw, std::size_t n) const noexcept;
  float pf() const noexcept { return pf_; }

 private:
  template <typename Load>
  std::ptrdiff_t convert_ints(const unsigned char* raw, std::size_t first, std::size_t last, std::size_t step,
                              std::int32_t* out, Load load) const noexcept;
  CellSource in_;
  std::int32_t out_prec_;
  std::int32_t outNaN_;
  Rounding rounding_;
  float pf_;
};

// Where cells go: number type, byte order, the scaled empty value (outNaN)
// and the empty value as written in a real cell (NaNvalue).
struct CellSink {
  std::int32_t numType = 2;
  ByteOrder order = ByteOrder::big;
  std::int32_t outNaN = 0;
  std::int32_t NaNvalue = 0;
};

// Whether a scaled value fits an output cell of the type (reals always do).
bool value_fits(std::int32_t numType, std::int64_t v) noexcept;

// Stores n scaled values as output cells: the low byte, low 16 bits or 32
// bits, or v/10 as a real, an empty value (outNaN) as NaNvalue in the cell's
// type. Returns false, writing nothing further, at the first non-empty value
// that does not fit the cell.
bool place_cells(const std::int32_t* v, std::size_t n, const CellSink& sink, unsigned char* dst) noexcept;

// n empty output cells.
void fill_empty(unsigned char* dst, std::size_t n, const CellSink& sink) noexcept;

// Number-type checks for 1- and 2-byte outputs: the input range as it stands,
// and the range scaled by pf with the design's margins.
bool unscaled_range_fits(std::int32_t numType, std::int32_t min, std::int32_t max) noexcept;
bool scaled_range_fits(std::int32_t numType, float pf, std::int32_t min, std::int32_t max) noexcept;
// The same check with nearest integers: lo and hi are min*pf and max*pf in
// single precision, rounded by the policy.
bool rounded_range_fits(std::int32_t numType, float pf, std::int32_t min, std::int32_t max, Rounding r) noexcept;

// Thinning: visited rows of a grid of `rows` rows at step `step`, and the
// rule that the last visited row is the last row.
inline std::int64_t rows_visited(std::int64_t rows, std::int64_t step) noexcept { return (rows - 1) / step + 1; }
inline bool row_count_ok(std::int64_t rows, std::int64_t step) noexcept { return (rows - 1) % step == 0; }

// Running minimum and maximum of the values written, empty ones left out.
struct MinMax {
  std::int64_t min = 0, max = 0;
  bool first_sets = false;  // the first value replaces both starting values
  bool seen = false;
  void add(std::int64_t v) noexcept {
    if (first_sets && !seen) {
      min = max = v;
    } else {
      if (v < min) min = v;
      if (v > max) max = v;
    }
    seen = true;
  }
  void add_row(const std::int32_t* v, std::size_t n, std::int32_t outNaN) noexcept {
    for (std::size_t i = 0; i < n; ++i)
      if (v[i] != outNaN) add(v[i]);
  }
};

// PROGRESS message lines: count*100 div total, sent only when it grows.
class Progress {
 public:
  void start(std::int64_t total) noexcept {
    total_ = total;
    count_ = 0;
    last_ = 0;
  }
  void advance(ToolContext& ctx, std::int64_t n = 1);

 private:
  std::int64_t total_ = 0, count_ = 0, last_ = 0;
};

// The first output option word that cannot be used, by its name
// ("dataFormat", "precision", "numType", "latCellSize", ...), or empty when
// all can: the format and precision, a GRD98 number type, positive cell sizes
// and counts, square cells for an ASCII Raster header, and an empty value the
// cell type can hold.
std::string_view bad_output_option(std::string_view dataFormat, std::string_view headerStyle,
                                   const Grd98Header& out);

// The number type in force for writing: the output numType for GRD98, else
// real at precision 10 and 4-byte integer otherwise.
std::int32_t working_type(std::string_view dataFormat, const Grd98Header& out);

}  // namespace kx::grid
