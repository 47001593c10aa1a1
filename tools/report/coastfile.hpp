// The coastline file (.b00) and the two coastline text outputs (VCT00 .a00
// and ungenerate .gen).
//
// A coastline file is a sequence of 10-byte units. It begins with an index of
// 40-byte entries, one per segment (a polyline), and the segments' points
// follow; all integers are in the reading host's byte order. The index ends
// with an entry whose point count is 0 and whose line type is -1: the batch
// tools stop at the count, the desktop programs at the line type, so each
// caller picks its own rule. Nothing in this module stops a tool: failures
// come back as statuses for the caller to report in its own words.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "support/endian.hpp"
#include "support/format.hpp"
#include "support/recfile.hpp"

namespace kx {

constexpr std::size_t kCoastUnitLen = 10;
constexpr std::size_t kCoastEntryLen = 40;
// The pen code of every resolution: the product of all divisors.
constexpr int kCoastAllPen = 30030;

// One index entry. The box is in microdegrees; the fields marked unused are
// decoded for completeness and interpreted by nobody.
struct CoastEntry {
  std::int32_t locblock = 0;  // unit (from 1) of the segment's first point
  std::int32_t numpts = 0;    // points of the segment; 0 ends the index
  std::int16_t linetype = 0;  // -1 ends the index
  std::int32_t blocknum = 0;
  std::int32_t unused1 = 0;
  std::int16_t unused2 = 0;
  std::int32_t top = 0;
  std::int32_t left = 0;
  std::int16_t unused3 = 0;
  std::int32_t bot = 0;
  std::int32_t right = 0;
  std::int16_t unused4 = 0;
};

// One point: microdegrees and its pen code (0 starts a line, else draws).
struct CoastPoint {
  std::int32_t lat = 0;
  std::int32_t lon = 0;
  std::int16_t pencode = 0;
};

enum class CoastStatus {
  ok,
  entry_unreadable,  // the entry is not wholly inside the file
  points_outside,    // the entry's point count or first unit is impossible, or its points run past the end
};

// Decoders of the packed 40-byte entry and 10-byte point.
CoastEntry decode_coast_entry(const unsigned char* p, ByteOrder order) noexcept;
inline CoastPoint decode_coast_point(const unsigned char* p, ByteOrder order) noexcept {
  return CoastPoint{load_i32(p, order), load_i32(p + 4, order), load_i16(p + 8, order)};
}

// Where an entry's points lie in a file of file_size bytes: their first byte
// and their length. points_outside when the count is negative, the first
// unit is below 1 or the points run past the end. Readers that do not map the
// file (the Tcl extension reads a channel) check entries with it.
CoastStatus coast_points_extent(const CoastEntry& e, std::uint64_t file_size, std::uint64_t& at,
                                std::uint64_t& len) noexcept;

// The points of one segment, read straight from the mapped file.
class CoastPoints {
 public:
  CoastPoints() = default;
  CoastPoints(const unsigned char* first, std::int64_t n, ByteOrder order) : p_(first), n_(n), order_(order) {}
  std::int64_t size() const noexcept { return n_; }
  // Point i, 0-based; i must lie in 0..size()-1.
  CoastPoint operator[](std::int64_t i) const noexcept {
    return decode_coast_point(p_ + static_cast<std::size_t>(i) * kCoastUnitLen, order_);
  }
  // The packed points and their byte order, for loops that decode in bulk.
  const unsigned char* data() const noexcept { return p_; }
  ByteOrder order() const noexcept { return order_; }

 private:
  const unsigned char* p_ = nullptr;
  std::int64_t n_ = 0;
  ByteOrder order_ = ByteOrder::little;
};

// A coastline file, mapped and bounds-checked. Its byte order is the host's
// unless a caller says otherwise.
class CoastFile {
 public:
  explicit CoastFile(ByteOrder order = host_order()) : order_(order) {}

  bool open(const std::string& path) { return file_.open(path, 1); }
  void close() { file_.close(); }
  bool is_open() const noexcept { return file_.is_open(); }
  std::size_t size_bytes() const noexcept { return file_.size_bytes(); }
  ByteOrder order() const noexcept { return order_; }

  // Index entry k (from 0, at byte 40k).
  CoastStatus entry(std::int64_t k, CoastEntry& e) const noexcept;
  // The entry's points, which start at byte 10*(locblock-1).
  CoastStatus points(const CoastEntry& e, CoastPoints& pts) const noexcept;

 private:
  RecordFile file_;
  ByteOrder order_;
};

// The end tests of the index walk: the batch tools' and the desktop's.
inline bool ends_by_count(const CoastEntry& e) noexcept { return e.numpts == 0; }
inline bool ends_by_type(const CoastEntry& e) noexcept { return e.linetype == -1; }

// A point belongs to the resolution of divisor d when d divides its pen code.
inline bool pen_in_resolution(int pencode, int divisor) noexcept { return pencode % divisor == 0; }

// Resolution divisors and their names; the coastline files and their titles.
struct CoastResolution {
  int divisor;
  std::string_view name;
};
inline constexpr CoastResolution kCoastResolutions[] = {
    {1, "Full"}, {2, "High"}, {3, "Medium-High"}, {5, "Medium"}, {7, "Medium-Low"}, {11, "Low"}, {13, "Crude"}};

struct CoastFileTitle {
  std::string_view file;
  std::string_view title;
};
inline constexpr CoastFileTitle kCoastFiles[] = {{"zenfal.b00", "Zenfals World Coastline"},
                                                 {"wvs1mres.b00", "World Vector Shoreline"},
                                                 {"xhoconus.b00", "XHO U.S. Shoreline"}};

// The name of a divisor, or empty when it is none of the above.
std::string_view resolution_name(int divisor) noexcept;
// The title of a coastline file name, or empty when the system does not name it.
std::string_view coast_file_title(std::string_view file) noexcept;

// Output formats by their codes "dfA00" and "dfGEN".
enum class CoastFormat { a00, gen };
std::optional<CoastFormat> coast_format(std::string_view code) noexcept;

namespace coast_detail {

// The integer part of a position field and the point after it, right-aligned
// in 4 columns ("  12." " -7." "-179."), as the bytes of a word in memory
// order (5 used; little-endian hosts): entry v for the integer part v of a
// non-negative position, entry 1000 + v for a negative one, v in 0..999. An
// integer part that also fits in 3 columns begins with a blank.
struct IntPartTable {
  std::uint64_t w[2000];
};
extern const IntPartTable kIntParts;

inline void store8(char* p, std::uint64_t w) noexcept { std::memcpy(p, &w, 8); }

// Splits a position in microdegrees into the word of its integer part and the
// word of its six decimals (bytes 0..5); false when the integer part has
// more than 3 digits.
[[gnu::always_inline]] inline bool position_words(std::int64_t v, std::uint64_t& ip_word,
                                                  std::uint64_t& dec_word) noexcept {
  const bool neg = v < 0;
  const std::uint64_t u = fmt_detail::magnitude(v);
  if (u >= 1000000000u) return false;
  const std::uint32_t ip = static_cast<std::uint32_t>(u) / 1000000u;
  const std::uint32_t fp = static_cast<std::uint32_t>(u) - ip * 1000000u;
  ip_word = kIntParts.w[ip + (neg ? 1000u : 0u)];
  dec_word = fmt_detail::ascii8(fp) >> 16;
  return true;
}

// A pen code as an I6 field in bytes 0..5 of a word; false when it does not
// fit in 6 columns.
[[gnu::always_inline]] inline bool pen_word(int pen, std::uint64_t& w) noexcept {
  const bool neg = pen < 0;
  const std::uint64_t u = fmt_detail::magnitude(pen);
  if (u >= (neg ? 100000u : 1000000u)) return false;
  const int len = u == 0 ? 1 : fmt_detail::digit_count(u);
  w = fmt_detail::field8(static_cast<std::uint32_t>(u), len, neg ? '-' : 0) >> 16;
  return true;
}

}  // namespace coast_detail

// Writes output points as text lines appended to a caller's buffer. VCT00:
// longitude F11.6, blank, latitude F10.6, pen I6. Ungenerate: a point written
// with pen 0 opens a new numbered segment ("END" first, except before the
// first), then "lon,lat" as F11.6 "," F10.6. The segment counter lives as
// long as the writer.
class CoastWriter {
 public:
  // The most bytes put() may store past its start (a point's lines and the
  // slack of its word stores).
  static constexpr std::size_t kPointRoom = 64;

  // number_blank: whether an ungenerate number line begins with a blank.
  explicit CoastWriter(CoastFormat f, bool number_blank = true) : format_(f), number_blank_(number_blank) {}

  // Writes one point. A longitude above 180 is folded by -360 in the
  // caller's variable, so the caller keeps the written value.
  void point(std::string& out, double lat, double& lon, int pen);
  // The same for a point in microdegrees, written at p, which must have
  // kPointRoom bytes of room; returns the end of the lines written. A
  // longitude above 180000000 is folded by -360000000 in the caller's
  // variable. The bytes are those point() writes for lat / 1e6 and lon / 1e6:
  // such a quotient scaled back by 1e6 rounds to the integer itself, so the
  // fields are built from the integers directly, one line per call with no
  // check per field; positions whose integer part does not fit 3 digits
  // take the general formatter.
  char* put(char* p, std::int64_t lat, std::int64_t& lon, int pen);
  // Closes the output: "END" twice for ungenerate, nothing for VCT00.
  void finish(std::string& out);
  int segments() const noexcept { return segments_; }

 private:
  // Counts a new ungenerate segment and writes its opening lines at p;
  // returns their end (at most 16 bytes on).
  char* open_segment(char* p);
  // The lines of a point (its longitude already folded) into fmt_.
  void format_point(double lat, double lon, int pen);
  [[gnu::noinline]] char* put_any(char* p, std::int64_t lat, std::int64_t lon, int pen);

  CoastFormat format_;
  bool number_blank_;
  int segments_ = 0;
  Fmt fmt_;
};

[[gnu::always_inline]] inline char* CoastWriter::put(char* p, std::int64_t lat, std::int64_t& lon, int pen) {
  if (lon > 180000000) lon -= 360000000;
  if constexpr (std::endian::native == std::endian::little) {
    using coast_detail::store8;
    std::uint64_t lon_ip, lon_dec, lat_ip, lat_dec, pen6 = 0;
    const bool a00 = format_ == CoastFormat::a00;
    if (coast_detail::position_words(lon, lon_ip, lon_dec) && coast_detail::position_words(lat, lat_ip, lat_dec) &&
        (lat_ip & 0xFF) == ' ' && (!a00 || coast_detail::pen_word(pen, pen6))) {
      if (!a00 && pen == 0) p = open_segment(p);
      // Overlapping word stores, each after the last one's used bytes:
      // longitude (4 columns, point, 6 decimals), the separator with the
      // latitude's 3 columns and point, its decimals, then the pen and the
      // newline (VCT00) or the newline alone.
      store8(p, lon_ip);
      store8(p + 5, lon_dec);
      store8(p + 11, a00 ? lat_ip : (lat_ip & ~std::uint64_t{0xFF}) | ',');
      store8(p + 16, lat_dec);
      if (a00) {
        store8(p + 22, pen6 | (std::uint64_t{'\n'} << 48));
        return p + 29;
      }
      store8(p + 22, '\n');
      return p + 23;
    }
  }
  return put_any(p, lat, lon, pen);
}

// The pen rules of an extraction. Points come in file order, only those of
// the chosen resolution; the state and the previous point carry over from
// segment to segment for the whole run.
//   inside, pen != 0: when the state is 0 (an unwritten line start) or -1
//     (outside), the previous point is written with pen 0 first; then the
//     point with its pen. A first point with no previous one is written
//     itself with pen 0 so that every output line begins with a start.
//   inside, pen 0: nothing yet; state 0.
//   outside, pen 0: nothing; state -1.
//   outside, pen != 0 after an inside point (state >= 0): an unwritten start
//     is written with pen 0, then this point with 30030 (the line is drawn
//     to its first point outside); state -30030.
//   outside, pen != 0 otherwise: nothing; state -1.
// Coord is the type of the positions: degrees (double) or microdegrees.
template <class Coord>
class BasicCoastWalker {
 public:
  // out(lat, lon, pen) writes one point and may fold lon in place; the
  // folded value is what the next point sees as its previous one.
  template <class Out>
  void step(Coord lat, Coord lon, int pen, bool inside, Out&& out) {
    if (inside) {
      if (pen != 0) {
        if (state_ == 0 || state_ == -1) {
          if (has_prev_) {
            out(plat_, plon_, 0);
            out(lat, lon, pen);
          } else {
            out(lat, lon, 0);
          }
        } else {
          out(lat, lon, pen);
        }
        state_ = pen;
      } else {
        state_ = 0;
      }
    } else if (pen == 0) {
      state_ = -1;
    } else if (state_ >= 0) {
      if (state_ == 0) out(plat_, plon_, 0);
      out(lat, lon, kCoastAllPen);
      state_ = -kCoastAllPen;
    } else {
      state_ = -1;
    }
    plat_ = lat;
    plon_ = lon;
    has_prev_ = true;
  }

  int state() const noexcept { return state_; }

 private:
  int state_ = -1;
  bool has_prev_ = false;
  Coord plat_ = 0, plon_ = 0;
};

using CoastWalker = BasicCoastWalker<double>;
using CoastWalkerMicro = BasicCoastWalker<std::int64_t>;

namespace coast_detail {

template <ByteOrder Order, class Each>
void each_point(const unsigned char* p, std::int64_t n, int divisor, Each& each) {
  const unsigned char* const end = p + static_cast<std::size_t>(n) * kCoastUnitLen;
  for (; p != end; p += kCoastUnitLen) {
    const CoastPoint pt = decode_coast_point(p, Order);
    // Every pen code is in the resolution of divisor 1: no division then.
    if (divisor != 1 && !pen_in_resolution(pt.pencode, divisor)) continue;
    each(pt);
  }
}

}  // namespace coast_detail

// Hands each point of a segment whose pen code the divisor divides to
// each(const CoastPoint&), in file order; the others are skipped entirely.
// The points are decoded in a loop made for their byte order.
template <class Each>
void for_each_coast_point(const CoastPoints& pts, int divisor, Each&& each) {
  if (pts.order() == ByteOrder::little)
    coast_detail::each_point<ByteOrder::little>(pts.data(), pts.size(), divisor, each);
  else
    coast_detail::each_point<ByteOrder::big>(pts.data(), pts.size(), divisor, each);
}

// Walks one segment's points of the resolution of the divisor through the
// walker: coordinates become degrees (microdegrees / 1e6); with shift360 a
// negative longitude gets 360 added before inside(lat, lon) is asked.
template <class Inside, class Out>
void walk_segment(const CoastPoints& pts, int divisor, bool shift360, CoastWalker& walker, Inside&& inside,
                  Out&& out) {
  for_each_coast_point(pts, divisor, [&](const CoastPoint& pt) {
    const double lat = pt.lat / 1e6;
    double lon = pt.lon / 1e6;
    if (shift360 && lon < 0.0) lon += 360.0;
    walker.step(lat, lon, pt.pencode, inside(lat, lon), out);
  });
}

// walk_segment in microdegrees: the walker and out(lat, lon, pen) get the
// points' integers (the longitude with 360000000 added where walk_segment
// adds 360), while inside(lat, lon) gets the very degrees walk_segment gives
// it.
template <class Inside, class Out>
void walk_segment_micro(const CoastPoints& pts, int divisor, bool shift360, CoastWalkerMicro& walker,
                        Inside&& inside, Out&& out) {
  // Inlined into the loop: a call per point would cost the extraction a
  // good part of its time.
  for_each_coast_point(pts, divisor, [&](const CoastPoint& pt) __attribute__((always_inline)) {
    const double lat = pt.lat / 1e6;
    double lon = pt.lon / 1e6;
    std::int64_t micro_lon = pt.lon;
    if (shift360 && pt.lon < 0) {
      lon += 360.0;
      micro_lon += 360000000;
    }
    walker.step(pt.lat, micro_lon, pt.pencode, inside(lat, lon), out);
  });
}

// Output lines made in place in a block, which goes to the file whole each
// time kBlock bytes are in it (large enough that an OutFile passes it on
// without copying). File is any output with write(std::string_view): the
// block does not own it, and what it holds reaches the file only at a
// flush, so a caller that gives up simply does not flush.
template <class File>
class CoastBlock {
 public:
  static constexpr std::size_t kBlock = std::size_t{1} << 18;

  explicit CoastBlock(File& file) : file_(file) {}
  CoastBlock(const CoastBlock&) = delete;
  CoastBlock& operator=(const CoastBlock&) = delete;

  // One point through CoastWriter::put (which folds lon in place).
  [[gnu::always_inline]] void put(CoastWriter& writer, std::int64_t lat, std::int64_t& lon, int pen) {
    at_ = writer.put(at_, lat, lon, pen);
    if (at_ >= full_) flush();
  }
  // The writer's closing lines, added to the block (a flush still to come).
  void finish(CoastWriter& writer) {
    std::string tail;  // a few bytes, within the room past kBlock
    writer.finish(tail);
    if (tail.size() > static_cast<std::size_t>(first_ + buf_.size() - at_)) {
      flush();
      if (tail.size() > buf_.size()) {
        file_.write(tail);
        return;
      }
    }
    std::memcpy(at_, tail.data(), tail.size());
    at_ += tail.size();
  }
  // Hands the lines held to the file.
  void flush() {
    file_.write(std::string_view(first_, static_cast<std::size_t>(at_ - first_)));
    at_ = first_;
  }

 private:
  File& file_;
  std::string buf_ = std::string(kBlock + CoastWriter::kPointRoom, '\0');
  char* const first_ = buf_.data();
  char* const full_ = first_ + kBlock;
  char* at_ = first_;
};

}  // namespace kx
