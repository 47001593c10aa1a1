// Explicit byte-order loads and stores. Binary files are always decoded field
// by field through these, never by reading raw structs.
#pragma once

#include <cstdint>
#include <cstring>

namespace kx {

// Big-endian: the first byte is the most significant. Each loader reads exactly its width from p,
// which must have that many bytes.
inline std::uint16_t load_be_u16(const unsigned char* p) noexcept {
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
inline std::uint16_t load_le_u16(const unsigned char* p) noexcept {
  return static_cast<std::uint16_t>((p[1] << 8) | p[0]);
}
inline std::uint32_t load_be_u32(const unsigned char* p) noexcept {
  // Each byte is widened to 32 bits before shifting; p[0] << 24 as int would overflow for bytes of
  // 128 or more.
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
inline std::uint32_t load_le_u32(const unsigned char* p) noexcept {
  return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}
// The signed loaders keep the bit pattern: bytes FF FE read big-endian give 0xFFFE, which is -2.
inline std::int16_t load_be_i16(const unsigned char* p) noexcept { return static_cast<std::int16_t>(load_be_u16(p)); }
inline std::int16_t load_le_i16(const unsigned char* p) noexcept { return static_cast<std::int16_t>(load_le_u16(p)); }
inline std::int32_t load_be_i32(const unsigned char* p) noexcept { return static_cast<std::int32_t>(load_be_u32(p)); }
inline std::int32_t load_le_i32(const unsigned char* p) noexcept { return static_cast<std::int32_t>(load_le_u32(p)); }

// memcpy moves the bits unchanged without reading one type through a pointer to another.
inline float bits_to_f32(std::uint32_t u) noexcept {
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}
inline std::uint32_t f32_to_bits(float f) noexcept {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}
inline float load_be_f32(const unsigned char* p) noexcept { return bits_to_f32(load_be_u32(p)); }
inline float load_le_f32(const unsigned char* p) noexcept { return bits_to_f32(load_le_u32(p)); }

// 8-byte reals (IEEE double) in either order.
inline std::uint64_t load_be_u64(const unsigned char* p) noexcept {
  // Big-endian puts the high word in the first four bytes; little-endian takes it from the last
  // four.
  return (std::uint64_t{load_be_u32(p)} << 32) | load_be_u32(p + 4);
}
inline std::uint64_t load_le_u64(const unsigned char* p) noexcept {
  return (std::uint64_t{load_le_u32(p + 4)} << 32) | load_le_u32(p);
}
inline double bits_to_f64(std::uint64_t u) noexcept {
  double d;
  std::memcpy(&d, &u, sizeof d);
  return d;
}
inline std::uint64_t f64_to_bits(double d) noexcept {
  std::uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return u;
}
inline double load_be_f64(const unsigned char* p) noexcept { return bits_to_f64(load_be_u64(p)); }
inline double load_le_f64(const unsigned char* p) noexcept { return bits_to_f64(load_le_u64(p)); }

// Each store writes the bytes its matching load reads: store_be_u16(p, 0x1234) writes 12 then 34.
inline void store_be_u16(unsigned char* p, std::uint16_t v) noexcept {
  p[0] = static_cast<unsigned char>(v >> 8);
  p[1] = static_cast<unsigned char>(v);
}
inline void store_le_u16(unsigned char* p, std::uint16_t v) noexcept {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
inline void store_be_u32(unsigned char* p, std::uint32_t v) noexcept {
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}
inline void store_le_u32(unsigned char* p, std::uint32_t v) noexcept {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}
inline void store_be_i16(unsigned char* p, std::int16_t v) noexcept { store_be_u16(p, static_cast<std::uint16_t>(v)); }
inline void store_le_i16(unsigned char* p, std::int16_t v) noexcept { store_le_u16(p, static_cast<std::uint16_t>(v)); }
inline void store_be_i32(unsigned char* p, std::int32_t v) noexcept { store_be_u32(p, static_cast<std::uint32_t>(v)); }
inline void store_le_i32(unsigned char* p, std::int32_t v) noexcept { store_le_u32(p, static_cast<std::uint32_t>(v)); }
inline void store_be_f32(unsigned char* p, float v) noexcept { store_be_u32(p, f32_to_bits(v)); }
inline void store_le_f32(unsigned char* p, float v) noexcept { store_le_u32(p, f32_to_bits(v)); }
inline void store_be_f64(unsigned char* p, double v) noexcept {
  // The 64-bit pattern is split into two 32-bit halves written in the order the loads expect.
  const std::uint64_t u = f64_to_bits(v);
  store_be_u32(p, static_cast<std::uint32_t>(u >> 32));
  store_be_u32(p + 4, static_cast<std::uint32_t>(u));
}
inline void store_le_f64(unsigned char* p, double v) noexcept {
  const std::uint64_t u = f64_to_bits(v);
  store_le_u32(p, static_cast<std::uint32_t>(u));
  store_le_u32(p + 4, static_cast<std::uint32_t>(u >> 32));
}

// Loads and stores in a byte order chosen at run time.
enum class ByteOrder { big, little };

// The order is chosen per call, so one reader can handle files of either order.
inline std::int16_t load_i16(const unsigned char* p, ByteOrder o) noexcept {
  return o == ByteOrder::big ? load_be_i16(p) : load_le_i16(p);
}
inline std::int32_t load_i32(const unsigned char* p, ByteOrder o) noexcept {
  return o == ByteOrder::big ? load_be_i32(p) : load_le_i32(p);
}
inline float load_f32(const unsigned char* p, ByteOrder o) noexcept {
  return o == ByteOrder::big ? load_be_f32(p) : load_le_f32(p);
}
inline double load_f64(const unsigned char* p, ByteOrder o) noexcept {
  return o == ByteOrder::big ? load_be_f64(p) : load_le_f64(p);
}
inline void store_i16(unsigned char* p, std::int16_t v, ByteOrder o) noexcept {
  // Both branches are void calls, so the conditional expression only selects which store runs.
  o == ByteOrder::big ? store_be_i16(p, v) : store_le_i16(p, v);
}
inline void store_i32(unsigned char* p, std::int32_t v, ByteOrder o) noexcept {
  o == ByteOrder::big ? store_be_i32(p, v) : store_le_i32(p, v);
}
inline void store_f32(unsigned char* p, float v, ByteOrder o) noexcept {
  o == ByteOrder::big ? store_be_f32(p, v) : store_le_f32(p, v);
}
inline void store_f64(unsigned char* p, double v, ByteOrder o) noexcept {
  o == ByteOrder::big ? store_be_f64(p, v) : store_le_f64(p, v);
}

// The byte order of the machine running the tool.
inline ByteOrder host_order() noexcept {
  // A little-endian machine stores the low byte of 1 first, so the first byte copied out is 1.
  const std::uint16_t probe = 1;
  unsigned char b;
  std::memcpy(&b, &probe, 1);
  return b == 1 ? ByteOrder::little : ByteOrder::big;
}

}  // namespace kx
