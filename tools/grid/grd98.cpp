/*
 * Converts GRD98 headers and cell runs between file bytes and in-memory values. A header goes from
 * bytes through decode_words_raw into 32 words, then set_words places them in the named fields;
 * encoding reverses this through words() and store_i32. grd98_order finds the byte order from word
 * 1, and decode_header_detect combines that with a length check. The edge helpers turn row and
 * column counts into minutes, and the cell functions convert runs of 1-, 2- or 4-byte integers or
 * 4-byte reals.
 */
#include "grd98.hpp"

namespace kx::grid {

namespace {
using Member = std::int32_t Grd98Header::*;
// Member pointers for words 1 to 21 in file order. words() and set_words both index this table, so
// its order is the file layout: moving an entry would move that field to another word in every
// file read or written.
constexpr Member kNamed[21] = {
    &Grd98Header::version,     &Grd98Header::length,      &Grd98Header::dataType,   &Grd98Header::latDeg,
    &Grd98Header::latMin,      &Grd98Header::latSec,      &Grd98Header::latCellSize, &Grd98Header::latNumCells,
    &Grd98Header::lonDeg,      &Grd98Header::lonMin,      &Grd98Header::lonSec,     &Grd98Header::lonCellSize,
    &Grd98Header::lonNumCells, &Grd98Header::minValue,    &Grd98Header::maxValue,   &Grd98Header::gridRadius,
    &Grd98Header::precision,   &Grd98Header::NaNvalue,    &Grd98Header::numType,    &Grd98Header::waterDatum,
    &Grd98Header::dataLimit};
}  // namespace

// Entries 0 to 20 come from the named fields through kNamed and entries 21 to 31 from reserved, so
// word n of the file is w[n-1].
std::array<std::int32_t, kGrd98Words> Grd98Header::words() const {
  std::array<std::int32_t, kGrd98Words> w{};
  for (int i = 0; i < 21; ++i) w[i] = this->*kNamed[i];
  for (int i = 0; i < 11; ++i) w[21 + i] = reserved[i];
  return w;
}

void Grd98Header::set_words(const std::array<std::int32_t, kGrd98Words>& w) {
  // Every field is overwritten, including version and length, so the header keeps whatever the
  // words held, even when they are not the expected constants.
  for (int i = 0; i < 21; ++i) this->*kNamed[i] = w[i];
  for (int i = 0; i < 11; ++i) reserved[i] = w[21 + i];
}

// Big-endian is tried first, so if the four bytes ever read as the version word in both orders,
// big wins.
std::optional<ByteOrder> grd98_order(const unsigned char* word1) noexcept {
  if (load_be_i32(word1) == kGrd98Version) return ByteOrder::big;
  if (load_le_i32(word1) == kGrd98Version) return ByteOrder::little;
  return std::nullopt;
}

// The caller must supply at least kGrd98HeaderBytes readable bytes; the length is not checked
// here.
std::array<std::int32_t, kGrd98Words> decode_words_raw(const unsigned char* buf, ByteOrder order) noexcept {
  std::array<std::int32_t, kGrd98Words> w{};
  for (int i = 0; i < kGrd98Words; ++i) w[i] = load_i32(buf + 4 * i, order);
  return w;
}

Grd98Header decode_header(const unsigned char* buf, ByteOrder order) noexcept {
  Grd98Header h;
  h.set_words(decode_words_raw(buf, order));
  return h;
}

void encode_header(const Grd98Header& h, ByteOrder order, unsigned char* buf) noexcept {
  auto w = h.words();
  for (int i = 0; i < kGrd98Words; ++i) store_i32(buf + 4 * i, w[i], order);
}

std::optional<Grd98Header> decode_header_detect(const unsigned char* buf, std::size_t n, ByteOrder* order) noexcept {
  // The length is checked before word 1 is looked at, so a short buffer is never read past n
  // bytes.
  if (n < kGrd98HeaderBytes) return std::nullopt;
  auto o = grd98_order(buf);
  if (!o) return std::nullopt;
  // The order is written only on success; on failure the caller's variable keeps its earlier
  // value.
  if (order) *order = *o;
  return decode_header(buf, *o);
}

std::int32_t south_edge_min(const Grd98Header& h) noexcept {
  // There are latNumCells - 1 steps of latCellSize arc-seconds from the first row to the last,
  // divided by 60 and truncated to minutes. For example, 121 rows of 30 arc-seconds give 120 * 30
  // / 60 = 60 minutes. The product is taken in 64 bits before dividing, and the result is cut back
  // to 32 bits.
  std::int64_t span = (static_cast<std::int64_t>(h.latNumCells) - 1) * h.latCellSize / 60;
  return static_cast<std::int32_t>(north_edge_min(h) - span);
}

std::int32_t east_edge_min(const Grd98Header& h) noexcept {
  std::int64_t span = (static_cast<std::int64_t>(h.lonNumCells) - 1) * h.lonCellSize / 60;
  // Same as the south edge, but the span is added, because columns run west to east.
  return static_cast<std::int32_t>(west_edge_min(h) + span);
}

namespace {
template <ByteOrder O>
void decode_ints(const unsigned char* src, std::size_t n, int numType, std::int32_t* out) noexcept {
  // The order is a template parameter, so the choice between big and little is a constant inside
  // each loop.
  constexpr bool be = O == ByteOrder::big;
  switch (numType) {
    case 1:
      // Single bytes go through signed char so that negative cells are sign-extended.
      for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<signed char>(src[i]);
      break;
    case 2:
      for (std::size_t i = 0; i < n; ++i) out[i] = be ? load_be_i16(src + 2 * i) : load_le_i16(src + 2 * i);
      break;
    // Every numType other than 1 and 2, including 4 and -4, is read as 4-byte words.
    default:
      for (std::size_t i = 0; i < n; ++i) out[i] = be ? load_be_i32(src + 4 * i) : load_le_i32(src + 4 * i);
      break;
  }
}

template <ByteOrder O>
void encode_ints(const std::int32_t* v, std::size_t n, int numType, unsigned char* dst) noexcept {
  constexpr bool be = O == ByteOrder::big;
  switch (numType) {
    case 1:
      // Only the low bits are kept, so a value outside the type's range wraps. For example, 300
      // with numType 1 is stored as the byte 44.
      for (std::size_t i = 0; i < n; ++i) dst[i] = static_cast<unsigned char>(v[i]);
      break;
    case 2:
      for (std::size_t i = 0; i < n; ++i) {
        auto u = static_cast<std::uint16_t>(v[i]);
        be ? store_be_u16(dst + 2 * i, u) : store_le_u16(dst + 2 * i, u);
      }
      break;
    default:
      for (std::size_t i = 0; i < n; ++i) {
        auto u = static_cast<std::uint32_t>(v[i]);
        be ? store_be_u32(dst + 4 * i, u) : store_le_u32(dst + 4 * i, u);
      }
      break;
  }
}
}  // namespace

void decode_cells(const unsigned char* src, std::size_t n, int numType, ByteOrder order, std::int32_t* out) noexcept {
  // Maps the order chosen at run time onto one of the two template instances.
  order == ByteOrder::big ? decode_ints<ByteOrder::big>(src, n, numType, out)
                          : decode_ints<ByteOrder::little>(src, n, numType, out);
}

void decode_cells(const unsigned char* src, std::size_t n, ByteOrder order, float* out) noexcept {
  // Reals are always 4 bytes a cell, and no numType is consulted.
  if (order == ByteOrder::big)
    for (std::size_t i = 0; i < n; ++i) out[i] = load_be_f32(src + 4 * i);
  else
    for (std::size_t i = 0; i < n; ++i) out[i] = load_le_f32(src + 4 * i);
}

void encode_cells(const std::int32_t* v, std::size_t n, int numType, ByteOrder order, unsigned char* dst) noexcept {
  order == ByteOrder::big ? encode_ints<ByteOrder::big>(v, n, numType, dst)
                          : encode_ints<ByteOrder::little>(v, n, numType, dst);
}

void encode_cells(const float* v, std::size_t n, ByteOrder order, unsigned char* dst) noexcept {
  if (order == ByteOrder::big)
    for (std::size_t i = 0; i < n; ++i) store_be_f32(dst + 4 * i, v[i]);
  else
    for (std::size_t i = 0; i < n; ++i) store_le_f32(dst + 4 * i, v[i]);
}

}  // namespace kx::grid
