/*
 * Converts grid cells between precisions and number types and checks the output options. Integer
 * cells are scaled exactly in 64-bit arithmetic, and real cells are multiplied by 10 and then by
 * the precision factor in single precision. Both are rounded by the Rounding policy. RowConverter
 * turns raw rows into scaled 32-bit values in which empty cells become outNaN. place_cells and
 * fill_empty then encode those values into output cells. The range checks, bad_output_option and
 * working_type decide beforehand whether the chosen output type can hold the data. Progress turns
 * a running count into percent messages.
 */
#include "convert.hpp"

#include <cmath>
#include <limits>

#include "support/fields.hpp"
#include "support/format.hpp"
#include "support/message.hpp"

namespace kx::grid {

// C++ division truncates toward zero, so q is rounded toward the sign of num only when the
// remainder decides it. Ties: with num = -5 and den = 2, q = -2 and the tie goes to -3 under away
// but stays -2 under even. With 7/4, twice = 6 > 4 gives 2.
std::int64_t div_round(std::int64_t num, std::int64_t den, Rounding r) noexcept {
  std::int64_t q = num / den;
  std::int64_t rem = num % den;
  if (rem == 0) return q;
  std::int64_t twice = 2 * (rem < 0 ? -rem : rem);
  int dir = num < 0 ? -1 : 1;
  if (twice > den) return q + dir;
  if (twice < den) return q;
  if (r == Rounding::away) return q + dir;
  return (q % 2 == 0) ? q : q + dir;
}

// An output precision that is a multiple of the input's is an exact multiplication. Otherwise
// c*out/in is rounded: 25 from precision 10 to 1 is a tie, giving 3 (away) or 2 (even).
std::int64_t scale_int(std::int64_t c, std::int32_t out_prec, std::int32_t in_prec, Rounding r) noexcept {
  if (out_prec == in_prec) return c;
  if (out_prec % in_prec == 0) return c * (out_prec / in_prec);
  return div_round(c * out_prec, in_prec, r);
}

namespace {
// 2^31 is exactly representable as a float while 2^31 - 1 is not, so the upper bound is tested
// exclusively.
constexpr float kInt32Lo = -2147483648.0f;
constexpr float kInt32Hi = 2147483648.0f;

// std::round rounds halves away from zero; std::nearbyint uses the current rounding mode, which by
// default is to-nearest-even.
inline std::int64_t nearest(float x, Rounding r) noexcept {
  return r == Rounding::away ? static_cast<std::int64_t>(std::round(x))
                             : static_cast<std::int64_t>(std::nearbyint(x));
}
}  // namespace

CellStatus scale_real(float c, std::int32_t in_nan, float pf, Rounding r, std::int32_t& v) noexcept {
  if (std::isnan(c)) return CellStatus::empty;
  // The empty test is done only for finite values below 4e9 in magnitude, so the conversion to an
  // integer stays defined. A cell whose nearest integer equals the input empty value counts as
  // empty.
  if (std::isfinite(c) && std::fabs(c) < 4.0e9f && nearest(c, r) == in_nan) return CellStatus::empty;
  // The two single-precision multiplications stay in this order, because the rounding depends on
  // it. c = 1.25 with pf = 1 gives 12.5, which becomes 13 under away and 12 under even.
  float t = c * 10.0f;
  float s = t * pf;
  // The range is checked on the float before any integer conversion, so infinities and
  // out-of-range products never reach it.
  if (!std::isfinite(s) || s < kInt32Lo || s >= kInt32Hi) return CellStatus::bad;
  std::int64_t n = nearest(s, r);
  if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
    return CellStatus::bad;
  v = static_cast<std::int32_t>(n);
  return CellStatus::value;
}

RowConverter::RowConverter(const CellSource& in, std::int32_t out_prec, std::int32_t outNaN, Rounding r)
    : in_(in), out_prec_(out_prec), outNaN_(outNaN), rounding_(r), pf_(precision_factor(out_prec, in.precision)) {}

template <typename Load>
std::ptrdiff_t RowConverter::convert_ints(const unsigned char* raw, std::size_t first, std::size_t last,
                                          std::size_t step, std::int32_t* out, Load load) const noexcept {
  constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
  const std::int32_t nan = in_.NaNvalue;
  std::ptrdiff_t k = 0;
  // Three paths: equal precisions copy the cell, a multiple precision multiplies in 64 bits, and
  // any other ratio uses scale_int. Empty input cells always become outNaN. On -1, cells before
  // the failing one are already in out.
  if (out_prec_ == in_.precision) {
    for (std::size_t i = first; i <= last; i += step) {
      std::int32_t c = load(raw, i);
      out[k++] = c == nan ? outNaN_ : c;
    }
  } else if (out_prec_ % in_.precision == 0) {
    const std::int64_t m = out_prec_ / in_.precision;
    for (std::size_t i = first; i <= last; i += step) {
      std::int32_t c = load(raw, i);
      std::int64_t s = static_cast<std::int64_t>(c) * m;
      if (c == nan) s = outNaN_;
      else if (s < lo || s > hi) return -1;
      out[k++] = static_cast<std::int32_t>(s);
    }
  } else {
    for (std::size_t i = first; i <= last; i += step) {
      std::int32_t c = load(raw, i);
      std::int64_t s = c == nan ? outNaN_ : scale_int(c, out_prec_, in_.precision, rounding_);
      if (s < lo || s > hi) return -1;
      out[k++] = static_cast<std::int32_t>(s);
    }
  }
  return k;
}

std::ptrdiff_t RowConverter::convert(const unsigned char* raw, std::size_t first, std::size_t last,
                                     std::size_t step, std::int32_t* out) const noexcept {
  // A zero step or an empty range converts nothing. A numType with no case returns -1.
  if (step == 0 || last < first) return 0;
  const bool be = in_.order == ByteOrder::big;
  switch (in_.numType) {
    case 1:
      return convert_ints(raw, first, last, step, out,
                          [](const unsigned char* p, std::size_t i) -> std::int32_t { return static_cast<signed char>(p[i]); });
    case 2:
      return be ? convert_ints(raw, first, last, step, out,
                               [](const unsigned char* p, std::size_t i) -> std::int32_t { return load_be_i16(p + 2 * i); })
                : convert_ints(raw, first, last, step, out,
                               [](const unsigned char* p, std::size_t i) -> std::int32_t { return load_le_i16(p + 2 * i); });
    case 4:
      return be ? convert_ints(raw, first, last, step, out,
                               [](const unsigned char* p, std::size_t i) { return load_be_i32(p + 4 * i); })
                : convert_ints(raw, first, last, step, out,
                               [](const unsigned char* p, std::size_t i) { return load_le_i32(p + 4 * i); });
    case -4: {
      std::ptrdiff_t k = 0;
      for (std::size_t i = first; i <= last; i += step) {
        float c = be ? load_be_f32(raw + 4 * i) : load_le_f32(raw + 4 * i);
        std::int32_t v = 0;
        switch (scale_real(c, in_.NaNvalue, pf_, rounding_, v)) {
          case CellStatus::empty: v = outNaN_; break;
          case CellStatus::bad: return -1;
          case CellStatus::value: break;
        }
        out[k++] = v;
      }
      return k;
    }
    default:
      return -1;
  }
}

bool RowConverter::row_has_empty(const unsigned char* raw, std::size_t n) const noexcept {
  if (in_.numType == -4) {
    for (std::size_t i = 0; i < n; ++i) {
      float c = load_f32(raw + 4 * i, in_.order);
      std::int32_t v;
      // A factor of 1.0 is passed only to reach scale_real's empty test, which is decided before
      // the factor is used.
      if (scale_real(c, in_.NaNvalue, 1.0f, rounding_, v) == CellStatus::empty) return true;
    }
    return false;
  }
  // Integer rows are decoded 256 cells at a time into a stack buffer. The raw values are compared
  // with the input empty value before any scaling.
  std::int32_t buf[256];
  for (std::size_t i = 0; i < n; i += 256) {
    std::size_t m = n - i < 256 ? n - i : 256;
    decode_cells(raw + i * static_cast<std::size_t>(cell_bytes(in_.numType)), m, in_.numType, in_.order, buf);
    for (std::size_t j = 0; j < m; ++j)
      if (buf[j] == in_.NaNvalue) return true;
  }
  return false;
}

bool value_fits(std::int32_t numType, std::int64_t v) noexcept {
  switch (numType) {
    case 1: return v >= -128 && v <= 127;
    case 2: return v >= -32768 && v <= 32767;
    default: return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
  }
}

bool place_cells(const std::int32_t* v, std::size_t n, const CellSink& sink, unsigned char* dst) noexcept {
  const bool be = sink.order == ByteOrder::big;
  switch (sink.numType) {
    case 1:
      for (std::size_t i = 0; i < n; ++i) {
        // outNaN is exempt from the range check and is stored truncated like any other value.
        // bad_output_option makes sure a GRD98 empty value fits the type. Cells before a failing
        // one are already written.
        if (v[i] != sink.outNaN && (v[i] < -128 || v[i] > 127)) return false;
        dst[i] = static_cast<unsigned char>(v[i]);
      }
      return true;
    case 2:
      for (std::size_t i = 0; i < n; ++i) {
        if (v[i] != sink.outNaN && (v[i] < -32768 || v[i] > 32767)) return false;
        auto u = static_cast<std::uint16_t>(v[i]);
        be ? store_be_u16(dst + 2 * i, u) : store_le_u16(dst + 2 * i, u);
      }
      return true;
    case -4: {
      const float empty = static_cast<float>(sink.NaNvalue);
      for (std::size_t i = 0; i < n; ++i) {
        // Scaled values are tenths here, so dividing by 10 restores the real value; outNaN is
        // replaced by the real empty value.
        float f = v[i] == sink.outNaN ? empty : static_cast<float>(v[i]) / 10.0f;
        be ? store_be_f32(dst + 4 * i, f) : store_le_f32(dst + 4 * i, f);
      }
      return true;
    }
    default:
      // Every other type is written as 4-byte integers, with outNaN stored unchanged.
      encode_cells(v, n, 4, sink.order, dst);
      return true;
  }
}

void fill_empty(unsigned char* dst, std::size_t n, const CellSink& sink) noexcept {
  // The empty cell is encoded once into `one` and its cb bytes are copied into each of the n
  // cells.
  const int cb = cell_bytes(sink.numType);
  unsigned char one[4];
  if (sink.numType == -4)
    store_f32(one, static_cast<float>(sink.NaNvalue), sink.order);
  else
    encode_cells(&sink.NaNvalue, 1, sink.numType, sink.order, one);
  for (std::size_t i = 0; i < n; ++i)
    for (int b = 0; b < cb; ++b) dst[i * static_cast<std::size_t>(cb) + static_cast<std::size_t>(b)] = one[b];
}

bool unscaled_range_fits(std::int32_t numType, std::int32_t min, std::int32_t max) noexcept {
  if (numType == 1) return !(min < -128 || max > 127);
  if (numType == 2) return !(min < -32768 || max > 32767);
  return true;
}

bool scaled_range_fits(std::int32_t numType, float pf, std::int32_t min, std::int32_t max) noexcept {
  if (numType != 1 && numType != 2) return true;
  float pmin = pf * static_cast<float>(min);
  float pmax = pf * static_cast<float>(max);
  // The margins are asymmetric: a positive minimum gets +0.01 and a negative one -0.91 before
  // truncation, and the maximum the reverse. pmax = 127.1 becomes 128.01 and truncates to 128,
  // which fails a 1-byte type.
  double lo = std::trunc(pmin >= 0.0f ? pmin + 0.01f : pmin - 0.91f);
  double hi = std::trunc(pmax >= 0.0f ? pmax + 0.91f : pmax - 0.01f);
  if (numType == 1) return !(lo < -128 || hi > 127);
  return !(lo < -32768 || hi > 32767);
}

bool rounded_range_fits(std::int32_t numType, float pf, std::int32_t min, std::int32_t max, Rounding r) noexcept {
  if (numType != 1 && numType != 2) return true;
  const float pmin = static_cast<float>(min) * pf;
  const float pmax = static_cast<float>(max) * pf;
  // Unlike scaled_range_fits, these bounds use the same rounding as the cell conversion.
  const double lo = r == Rounding::away ? std::round(pmin) : std::nearbyint(pmin);
  const double hi = r == Rounding::away ? std::round(pmax) : std::nearbyint(pmax);
  if (numType == 1) return !(lo < -128 || hi > 127);
  return !(lo < -32768 || hi > 32767);
}

void Progress::advance(ToolContext& ctx, std::int64_t n) {
  count_ += n;
  // With no total no message is sent. Messages go out only when the integer percent rises, so 0%
  // is never sent; with a total of 300, the fourth advance sends 1.
  if (total_ <= 0) return;
  std::int64_t pct = count_ * 100 / total_;
  if (pct > last_) {
    last_ = pct;
    Fmt f;
    f.I(pct, 3);
    mess_box(ctx, f.view(), "KORVAN PROGRESS REPORT!", "PROGRESS");
  }
}

std::int32_t working_type(std::string_view dataFormat, const Grd98Header& out) {
  // GRD98 output writes its own number type; every other format works in reals at precision 10 and
  // 4-byte integers otherwise.
  if (padded_equal(dataFormat, "dfGRD")) return out.numType;
  return out.precision == 10 ? -4 : 4;
}

std::string_view bad_output_option(std::string_view dataFormat, std::string_view headerStyle,
                                   const Grd98Header& out) {
  // The checks run in a fixed order and the first failure is returned, so a bad format hides any
  // later problem.
  const bool grd = padded_equal(dataFormat, "dfGRD");
  const bool ard = padded_equal(dataFormat, "dfARD");
  if (!grd && !ard && !padded_equal(dataFormat, "dfXRD")) return "dataFormat";
  if (out.precision != 1 && out.precision != 10) return "precision";
  if (grd && cell_bytes(out.numType) == 0) return "numType";
  if (out.latCellSize <= 0) return "latCellSize";
  if (out.latNumCells <= 0) return "latNumCells";
  if (out.lonCellSize <= 0) return "lonCellSize";
  if (out.lonNumCells <= 0) return "lonNumCells";
  // An ASCII Raster file with an ARC/INFO-style header has one cell size, so its cells must be
  // square.
  if (ard && padded_equal(headerStyle, "hsGRDARCINFO") && out.lonCellSize != out.latCellSize) return "lonCellSize";
  const std::int64_t nan = out.NaNvalue;
  if (grd) {
    if (out.numType == 1 && (nan < -128 || nan > 127)) return "NaNvalue";
    if (out.numType == 2 && (nan < -32768 || nan > 32767)) return "NaNvalue";
    // A real cell holds every integer in ±2^24 exactly, so a real empty value must lie within that
    // range.
    if (out.numType == -4 && (nan < -16777216 || nan > 16777216)) return "NaNvalue";
  }
  // The empty value in scaled units must itself be a 32-bit value.
  if (working_type(dataFormat, out) == -4 && !value_fits(4, nan * out.precision)) return "NaNvalue";
  return {};
}

}  // namespace kx::grid
