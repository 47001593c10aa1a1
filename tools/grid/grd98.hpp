// The GRD98 grid file: a 128-byte header of 32 signed 32-bit words followed by
// rows of cells from north to south, all in one byte order, which the version
// word tells. This module only encodes and decodes: it keeps no tool state,
// rounds nothing and checks no table limit, so the translator, the lister and
// the later readers of grid headers can all link it. Failures are returned
// for the caller to word.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "support/endian.hpp"

namespace kx::grid {

constexpr std::int32_t kGrd98Version = 1000000001;  // 0x3B9ACA01
constexpr std::size_t kGrd98HeaderBytes = 128;
constexpr int kGrd98Words = 32;

// The header words by name; word n of the file is words()[n-1].
struct Grd98Header {
  std::int32_t version = kGrd98Version;
  std::int32_t length = 128;
  std::int32_t dataType = 1;  // 1 data, 2 density mask, 3 radius mask
  std::int32_t latDeg = 0;    // first (northernmost) row
  std::int32_t latMin = 0;    // carries the sign of the latitude
  std::int32_t latSec = 0;
  std::int32_t latCellSize = 0;  // arc-seconds
  std::int32_t latNumCells = 0;  // rows
  std::int32_t lonDeg = 0;       // first (westernmost) column
  std::int32_t lonMin = 0;
  std::int32_t lonSec = 0;
  std::int32_t lonCellSize = 0;
  std::int32_t lonNumCells = 0;  // cells per row
  std::int32_t minValue = 0;     // scaled, empty cells left out
  std::int32_t maxValue = 0;
  std::int32_t gridRadius = -1;
  std::int32_t precision = 1;  // 1 whole units, 10 tenths
  std::int32_t NaNvalue = 0;
  std::int32_t numType = 2;  // 1, 2, 4 integer bytes; -4 real
  std::int32_t waterDatum = 0;
  std::int32_t dataLimit = 0;
  std::array<std::int32_t, 11> reserved{};  // words 22-32

  // The 32 words in file order.
  std::array<std::int32_t, kGrd98Words> words() const;
  void set_words(const std::array<std::int32_t, kGrd98Words>& w);
  bool operator==(const Grd98Header&) const = default;
};

// The byte order of a GRD98 file from the first 4 bytes of its header, or
// nothing when word 1 is 1000000001 in neither order.
std::optional<ByteOrder> grd98_order(const unsigned char* word1) noexcept;

// The 32 words of a header buffer read in the given order, with no check.
std::array<std::int32_t, kGrd98Words> decode_words_raw(const unsigned char* buf, ByteOrder order) noexcept;

Grd98Header decode_header(const unsigned char* buf, ByteOrder order) noexcept;
void encode_header(const Grd98Header& h, ByteOrder order, unsigned char* buf) noexcept;

// Decodes a header from a byte buffer, detecting its order; nothing when the
// buffer is shorter than a header or word 1 is not the version word. The file
// order is stored through `order` when given.
std::optional<Grd98Header> decode_header_detect(const unsigned char* buf, std::size_t n,
                                                ByteOrder* order = nullptr) noexcept;

// Bytes per cell of a number type, 0 for a type that is none of 1, 2, 4, -4.
inline int cell_bytes(std::int32_t numType) noexcept {
  return (numType == 1 || numType == 2 || numType == 4 || numType == -4) ? (numType < 0 ? -numType : numType) : 0;
}

// Geometry in whole minutes (integer division truncating toward zero).
inline std::int32_t north_edge_min(const Grd98Header& h) noexcept { return h.latDeg * 60 + h.latMin; }
inline std::int32_t west_edge_min(const Grd98Header& h) noexcept { return h.lonDeg * 60 + h.lonMin; }
std::int32_t south_edge_min(const Grd98Header& h) noexcept;
std::int32_t east_edge_min(const Grd98Header& h) noexcept;
// The same edges in 64 bits, for readers of untrusted headers: no sum or
// product can overflow, so a lying header gives a value the caller can refuse.
inline std::int64_t north_edge_min64(const Grd98Header& h) noexcept {
  return static_cast<std::int64_t>(h.latDeg) * 60 + h.latMin;
}
inline std::int64_t west_edge_min64(const Grd98Header& h) noexcept {
  return static_cast<std::int64_t>(h.lonDeg) * 60 + h.lonMin;
}
inline std::int64_t south_edge_min64(const Grd98Header& h) noexcept {
  return north_edge_min64(h) - (static_cast<std::int64_t>(h.latNumCells) - 1) * h.latCellSize / 60;
}
inline std::int64_t east_edge_min64(const Grd98Header& h) noexcept {
  return west_edge_min64(h) + (static_cast<std::int64_t>(h.lonNumCells) - 1) * h.lonCellSize / 60;
}
struct DegMin {
  std::int32_t deg, min;
};
// Degrees and minutes of an edge: both carry the edge's sign.
inline DegMin split_minutes(std::int32_t m) noexcept { return {m / 60, m % 60}; }
// A grid passes 180° when its east edge lies beyond 10800 minutes.
inline bool passes_180(std::int32_t east_min) noexcept { return east_min > 10800; }

// Cells: n cells of the given integer number type (1, 2, 4) in the given
// order, sign-extended into 32 bits; reals come as floats. No scaling.
void decode_cells(const unsigned char* src, std::size_t n, int numType, ByteOrder order, std::int32_t* out) noexcept;
void decode_cells(const unsigned char* src, std::size_t n, ByteOrder order, float* out) noexcept;
// Stores the low 8, 16 or 32 bits of each value, or the reals.
void encode_cells(const std::int32_t* v, std::size_t n, int numType, ByteOrder order, unsigned char* dst) noexcept;
void encode_cells(const float* v, std::size_t n, ByteOrder order, unsigned char* dst) noexcept;

}  // namespace kx::grid
