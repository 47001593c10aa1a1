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

#include <cstddef>
#include <cstdint>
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

// Writes output points as text lines appended to a caller's buffer. VCT00:
// longitude F11.6, blank, latitude F10.6, pen I6. Ungenerate: a point written
// with pen 0 opens a new numbered segment ("END" first, except before the
// first), then "lon,lat" as F11.6 "," F10.6. The segment counter lives as
// long as the writer.
class CoastWriter {
 public:
  // number_blank: whether an ungenerate number line begins with a blank.
  explicit CoastWriter(CoastFormat f, bool number_blank = true) : format_(f), number_blank_(number_blank) {}

  // Writes one point. A longitude above 180 is folded by -360 in the
  // caller's variable, so the caller keeps the written value.
  void point(std::string& out, double lat, double& lon, int pen);
  // Closes the output: "END" twice for ungenerate, nothing for VCT00.
  void finish(std::string& out);
  int segments() const noexcept { return segments_; }

 private:
  CoastFormat format_;
  bool number_blank_;
  int segments_ = 0;
  Fmt fmt_;
};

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
class CoastWalker {
 public:
  // out(lat, lon, pen) writes one point and may fold lon in place; the
  // folded value is what the next point sees as its previous one.
  template <class Out>
  void step(double lat, double lon, int pen, bool inside, Out&& out) {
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
  double plat_ = 0, plon_ = 0;
};

// Walks one segment's points through the walker: points whose pen code the
// divisor does not divide are skipped entirely; coordinates become degrees
// (microdegrees / 1e6); with shift360 a negative longitude gets 360 added
// before inside(lat, lon) is asked.
template <class Inside, class Out>
void walk_segment(const CoastPoints& pts, int divisor, bool shift360, CoastWalker& walker, Inside&& inside,
                  Out&& out) {
  const std::int64_t n = pts.size();
  for (std::int64_t i = 0; i < n; ++i) {
    const CoastPoint pt = pts[i];
    if (!pen_in_resolution(pt.pencode, divisor)) continue;
    const double lat = pt.lat / 1e6;
    double lon = pt.lon / 1e6;
    if (shift360 && lon < 0.0) lon += 360.0;
    walker.step(lat, lon, pt.pencode, inside(lat, lon), out);
  }
}

}  // namespace kx
