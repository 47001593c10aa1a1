/*
 * Reads coast-file entries and point runs from a file held in memory, and writes points as A00 or
 * GEN text. `entry()` bounds-checks `k * kCoastEntryLen` and decodes the entry's packed fields.
 * `points()` locates the entry's point run from its 1-based block number. `CoastWriter` formats
 * each point into `fmt_`, then appends it to a string or copies it to a raw buffer. In GEN, each
 * pen-0 point opens a numbered segment, and `finish()` closes the last segment and the file.
 */
#include "coastfile.hpp"

#include <charconv>
#include <cstring>

namespace kx {

CoastEntry decode_coast_entry(const unsigned char* p, ByteOrder o) noexcept {
  CoastEntry e;
  // The fields are packed without alignment: 4, 4, 2, 4, 4, 2, 4, 4, 2, 4, 4 and 2 bytes, 40 in
  // all.
  e.locblock = load_i32(p, o);
  e.numpts = load_i32(p + 4, o);
  e.linetype = load_i16(p + 8, o);
  e.blocknum = load_i32(p + 10, o);
  e.unused1 = load_i32(p + 14, o);
  e.unused2 = load_i16(p + 18, o);
  e.top = load_i32(p + 20, o);
  e.left = load_i32(p + 24, o);
  e.unused3 = load_i16(p + 28, o);
  e.bot = load_i32(p + 30, o);
  e.right = load_i32(p + 34, o);
  e.unused4 = load_i16(p + 38, o);
  return e;
}

CoastStatus CoastFile::entry(std::int64_t k, CoastEntry& e) const noexcept {
  if (k < 0) return CoastStatus::entry_unreadable;
  const auto size = static_cast<std::uint64_t>(file_.size_bytes());
  const std::uint64_t at = static_cast<std::uint64_t>(k) * kCoastEntryLen;
  // Comparing `size - at` rather than `at + len` avoids unsigned overflow. A negative `k` is
  // refused before the cast.
  if (at > size || size - at < kCoastEntryLen) return CoastStatus::entry_unreadable;
  e = decode_coast_entry(file_.data() + at, order_);
  return CoastStatus::ok;
}

CoastStatus coast_points_extent(const CoastEntry& e, std::uint64_t file_size, std::uint64_t& at,
                                std::uint64_t& len) noexcept {
  if (e.numpts < 0 || e.locblock < 1) return CoastStatus::points_outside;
  // Block numbers are 1-based. For example, `locblock` 3 starts at `2 * kCoastUnitLen`. A zero
  // `numpts` gives an empty run, accepted while `at` is within the file.
  at = (static_cast<std::uint64_t>(e.locblock) - 1) * kCoastUnitLen;
  len = static_cast<std::uint64_t>(e.numpts) * kCoastUnitLen;
  if (at > file_size || file_size - at < len) return CoastStatus::points_outside;
  return CoastStatus::ok;
}

CoastStatus CoastFile::points(const CoastEntry& e, CoastPoints& pts) const noexcept {
  std::uint64_t at = 0, len = 0;
  const CoastStatus st = coast_points_extent(e, static_cast<std::uint64_t>(file_.size_bytes()), at, len);
  if (st != CoastStatus::ok) return st;
  pts = CoastPoints(file_.data() + at, e.numpts, order_);
  return CoastStatus::ok;
}

std::string_view resolution_name(int divisor) noexcept {
  for (const auto& r : kCoastResolutions)
    if (r.divisor == divisor) return r.name;
  // An unknown divisor gives an empty view, as does an unknown file in `coast_file_title`.
  return {};
}

std::string_view coast_file_title(std::string_view file) noexcept {
  for (const auto& f : kCoastFiles)
    if (f.file == file) return f.title;
  return {};
}

std::optional<CoastFormat> coast_format(std::string_view code) noexcept {
  if (code == "dfA00") return CoastFormat::a00;
  if (code == "dfGEN") return CoastFormat::gen;
  return std::nullopt;
}

namespace coast_detail {

namespace {

constexpr std::uint64_t int_part_word(int v, bool neg) {
  // The digits are right-aligned in columns 0 to 3, '.' sits in column 4 and the sign goes just
  // left of the first digit. For example, -42 gives " -42.". `c[0]` ends in the low byte of the
  // word.
  char c[5] = {' ', ' ', ' ', ' ', '.'};
  int i = 3;
  do {
    c[i--] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  if (neg) c[i] = '-';  // v < 1000 leaves at least one column free
  std::uint64_t w = 0;
  for (int k = 4; k >= 0; --k) w = (w << 8) | static_cast<unsigned char>(c[k]);
  return w;
}

constexpr IntPartTable make_int_parts() {
  IntPartTable t{};
  // Entry v serves non-negative parts and entry `1000 + v` the negated ones.
  for (int v = 0; v < 1000; ++v) {
    t.w[v] = int_part_word(v, false);
    t.w[1000 + v] = int_part_word(v, true);
  }
  return t;
}

}  // namespace

constinit const IntPartTable kIntParts = make_int_parts();

}  // namespace coast_detail

char* CoastWriter::open_segment(char* p) {
  ++segments_;
  // Each segment after the first first closes the previous one with "END".
  if (segments_ != 1) {
    std::memcpy(p, "END\n", 4);
    p += 4;
  }
  if (number_blank_) *p++ = ' ';
  // The head buffer of 24 bytes holds at most 4 + 1 + 11 + 1 = 17 characters.
  p = std::to_chars(p, p + 11, segments_).ptr;
  *p++ = '\n';
  return p;
}

void CoastWriter::format_point(double lat, double lon, int pen) {
  fmt_.clear();
  if (format_ == CoastFormat::a00) {
    fmt_.F(lon, 11, 6).X(1).F(lat, 10, 6).I(pen, 6).ch('\n');
  } else {
    // Only a pen-0 point opens a GEN segment; A00 instead writes the pen on every line.
    if (pen == 0) {
      char head[24];
      fmt_.lit(std::string_view(head, static_cast<std::size_t>(open_segment(head) - head)));
    }
    fmt_.F(lon, 11, 6).ch(',').F(lat, 10, 6).ch('\n');
  }
}

void CoastWriter::point(std::string& out, double lat, double& lon, int pen) {
  // The caller's longitude is changed in place. For example, 190 becomes -170.
  if (lon > 180.0) lon -= 360.0;
  format_point(lat, lon, pen);
  out.append(fmt_.view());
}

char* CoastWriter::put_any(char* p, std::int64_t lat, std::int64_t lon, int pen) {
  // Coordinates arrive in millionths of a degree, and there is no 180° wrap here. The buffer at
  // `p` must have room for the whole formatted line.
  format_point(static_cast<double>(lat) / 1e6, static_cast<double>(lon) / 1e6, pen);
  std::memcpy(p, fmt_.view().data(), fmt_.size());
  return p + fmt_.size();
}

void CoastWriter::finish(std::string& out) {
  // GEN ends with one "END" for the last segment and one for the file; A00 needs no trailer.
  if (format_ == CoastFormat::gen) out.append("END\nEND\n");
}

}  // namespace kx
