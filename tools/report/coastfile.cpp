#include "coastfile.hpp"

#include <charconv>

namespace kx {

CoastEntry decode_coast_entry(const unsigned char* p, ByteOrder o) noexcept {
  CoastEntry e;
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
  if (at > size || size - at < kCoastEntryLen) return CoastStatus::entry_unreadable;
  e = decode_coast_entry(file_.data() + at, order_);
  return CoastStatus::ok;
}

CoastStatus coast_points_extent(const CoastEntry& e, std::uint64_t file_size, std::uint64_t& at,
                                std::uint64_t& len) noexcept {
  if (e.numpts < 0 || e.locblock < 1) return CoastStatus::points_outside;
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

void CoastWriter::point(std::string& out, double lat, double& lon, int pen) {
  if (lon > 180.0) lon -= 360.0;
  fmt_.clear();
  if (format_ == CoastFormat::a00) {
    fmt_.F(lon, 11, 6).X(1).F(lat, 10, 6).I(pen, 6).ch('\n');
  } else {
    if (pen == 0) {
      ++segments_;
      if (segments_ != 1) fmt_.lit("END\n");
      if (number_blank_) fmt_.ch(' ');
      char num[16];
      auto r = std::to_chars(num, num + sizeof num, segments_);
      fmt_.lit(std::string_view(num, static_cast<std::size_t>(r.ptr - num))).ch('\n');
    }
    fmt_.F(lon, 11, 6).ch(',').F(lat, 10, 6).ch('\n');
  }
  out.append(fmt_.view());
}

void CoastWriter::finish(std::string& out) {
  if (format_ == CoastFormat::gen) out.append("END\nEND\n");
}

}  // namespace kx
