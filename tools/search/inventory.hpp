// Survey inventories: binary files of fixed-length records (24 bytes for the
// trackline and aeromagnetic databases, 12 bytes for the hydrographic one),
// big-endian, record n at byte (n - 1) * length. Every reader of an inventory
// goes through this module: the searches walk it, the header lister reads the
// survey header of a block, the plotter reads boxes and track segments.
//
// A survey block begins at its survey pointer R. Nothing in the file is
// trusted: every fetch is bounds-checked and reports failure, never reads past
// the file, so a damaged inventory is reported by the caller, not followed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/endian.hpp"
#include "support/recfile.hpp"

namespace kx {

constexpr std::size_t kRec24Len = 24;
constexpr std::size_t kRec12Len = 12;

// Versions the searches accept.
constexpr std::int32_t kInvVersionMin = 40;
constexpr std::int32_t kInvVersionMax = 49;
inline bool inv_version_ok(std::int32_t v) noexcept { return v >= kInvVersionMin && v <= kInvVersionMax; }

// The inventory header words the tools use.
struct InvHeader {
  std::int32_t loceof = 0;     // end pointer of the walk
  std::int32_t loc1st = 0;     // first block in sorted order; 0 = not sorted
  std::int32_t inv_ver = 0;    // version
  std::int32_t date_sort = 0;  // date of the last sort, yyyymmdd
};

// An open inventory. Records are fetched by number; a fetch outside the file
// gives nullptr. fetched() counts the fetches, which tests use to show that
// jumps skip blocks without reading them.
class Inventory {
 public:
  // Opens path with records of reclen bytes; false when it cannot be opened.
  bool open(const std::string& path, std::size_t reclen);
  void close() { file_.close(); }
  bool is_open() const noexcept { return file_.is_open(); }
  std::size_t record_length() const noexcept { return file_.record_length(); }
  // Number of whole records in the file.
  std::int64_t count() const noexcept { return file_.count(); }
  // Record n (1-based), or nullptr outside the file.
  const unsigned char* record(std::int64_t n) const noexcept {
    ++fetched_;
    return file_.record(n);
  }
  // Whether records first..last all lie in the file.
  bool has_records(std::int64_t first, std::int64_t last) const noexcept {
    return first >= 1 && last >= first && last <= file_.count();
  }
  std::uint64_t fetched() const noexcept { return fetched_; }
  void reset_fetched() noexcept { fetched_ = 0; }
  // Records n, n + 1, ... to the end of the file as one run of bytes, with
  // their number in records (0 and nullptr when n is outside the file). No
  // fetch is counted: a walk through the run counts its own (count_fetches),
  // once at its end rather than record by record.
  const unsigned char* run_from(std::int64_t n, std::int64_t& records) const noexcept {
    const unsigned char* p = file_.record(n);
    records = p ? file_.count() - n + 1 : 0;
    return p;
  }
  void count_fetches(std::uint64_t k) const noexcept { fetched_ += k; }

 private:
  RecordFile file_;
  mutable std::uint64_t fetched_ = 0;
};

// Header record of a 24-byte inventory (record 1): loceof, loc1st, unused,
// inv_ver, date_sort, unused. False when the file has no record 1.
bool read_header24(const Inventory& inv, InvHeader& h);

// ---- 24-byte survey blocks --------------------------------------------------

// Record offsets within a survey block.
constexpr std::int32_t kBlkHead = 0;      // pointers and date added
constexpr std::int32_t kBlkIds = 1;       // QRSC number, survey id, column 1
constexpr std::int32_t kBlkCodes = 2;     // parameter codes, voldir, file name
constexpr std::int32_t kBlkBox = 3;       // boundbox and years
constexpr std::int32_t kBlkCols24 = 4;    // records and miles, columns 2-4
constexpr std::int32_t kBlkCols56 = 5;    // records and miles, columns 5-6
constexpr std::int32_t kBlkMask = 6;      // field mask
constexpr std::int32_t kBlkSquares = 8;   // ten-degree squares, R+8..R+10
constexpr std::int32_t kBlkHeader = 11;   // survey header, R+11..R+90
constexpr std::int32_t kBlkSegments = 91; // first REC24 track segment

// The 24-line documentation header of a survey.
constexpr int kSurveyHeaderLines = 24;
constexpr int kSurveyHeaderLineLen = 80;
constexpr std::size_t kSurveyHeaderBytes = kSurveyHeaderLines * kSurveyHeaderLineLen;  // 1920 = 80 records
// First record of the survey header of the block at R.
inline std::int64_t survey_header_record(std::int64_t R) noexcept { return R + kBlkHeader; }

// Most squares a trackline block lists (R+8..R+10) and an aeromagnetic one
// (R+5..R+10).
constexpr int kMaxSquares = 30;
constexpr int kMaxSquaresAero = 70;
constexpr std::int32_t kBlkSquaresAero = 5;

// Record R: the walk chain.
struct BlockHead {
  std::int32_t next_survey = 0;
  std::int32_t next_project = 0;
  std::int32_t next_source = 0;
  std::int32_t date_added = 0;
};
// Record R+1. The texts point into the mapped file.
struct BlockIds {
  std::string_view qrsc;       // 8 characters
  std::string_view survey_id;  // 8 characters
  std::int32_t records1 = 0;
  std::int32_t miles1 = 0;
};
// Record R+2.
struct BlockCodes {
  std::string_view codes;   // 12 characters, parameters 1-9 in the first 9
  std::string_view voldir;  // 4 characters, blank when on no volume
  std::string_view file;    // 8 characters
};
// Record R+3: the box record, whole degrees, and the years.
struct BoundBox {
  std::int16_t top = 0, bot = 0, left = 0, right = 0;
  std::int16_t start_year = 0, end_year = 0;
};
// Records R+1, R+4, R+5: records and miles of the six summary columns.
struct BlockColumns {
  std::array<std::int32_t, 6> records{};
  std::array<std::int32_t, 6> miles{};
};
// The ten-degree squares of a block: records R+8..R+10 (trackline, at most
// 30) or R+5..R+10 (aeromagnetic, at most 70). The count is kept as stored;
// count() clamps it to the slots the block has.
struct BlockSquares {
  std::int16_t stored_count = 0;
  int slots = kMaxSquares;
  std::array<std::int16_t, kMaxSquaresAero> square{};
  // The count to use: below 0 taken as 0, above the slots as the slots.
  int count() const noexcept { return stored_count < 0 ? 0 : (stored_count > slots ? slots : stored_count); }
};

// Each reader fetches the records it needs and returns false when one of them
// lies outside the file.
bool read_block_head(const Inventory& inv, std::int64_t R, BlockHead& out);
bool read_block_ids(const Inventory& inv, std::int64_t R, BlockIds& out);
bool read_block_codes(const Inventory& inv, std::int64_t R, BlockCodes& out);
bool read_boundbox(const Inventory& inv, std::int64_t R, BoundBox& out);
bool read_block_columns(const Inventory& inv, std::int64_t R, BlockColumns& out);
bool read_field_mask(const Inventory& inv, std::int64_t R, std::string_view& mask20);
bool read_block_squares(const Inventory& inv, std::int64_t R, BlockSquares& out);
// The aeromagnetic square map: count and squares 1-11 in R+5, 12 squares in
// each of R+6..R+9, squares 60-70 in R+10.
bool read_block_squares_aero(const Inventory& inv, std::int64_t R, BlockSquares& out);
// The survey header of the block at R: 1920 bytes, line i (0-based) at
// i * 80. Empty when the header records do not all lie in the file.
std::string_view read_survey_header(const Inventory& inv, std::int64_t R);
inline std::string_view survey_header_line(std::string_view header, int i) {
  return header.substr(static_cast<std::size_t>(i) * kSurveyHeaderLineLen, kSurveyHeaderLineLen);
}

// One track segment record.
struct Rec24 {
  std::int32_t date = 0;
  std::string_view code;  // 6 characters, one per summary column
  std::int16_t dist = 0;  // tenths of a nautical mile
  std::int32_t lat = 0;   // 1e-4 degree
  std::int32_t lon = 0;   // 1e-4 degree
  std::int32_t pad = 0;   // data record number at this point
};
// Inline: the searches decode every segment of a polygon search, and the
// fields a caller does not use are then never loaded.
inline void decode_rec24(const unsigned char* p, Rec24& out) noexcept {
  out.date = load_be_i32(p);
  out.code = std::string_view(reinterpret_cast<const char*>(p + 4), 6);
  out.dist = load_be_i16(p + 10);
  out.lat = load_be_i32(p + 12);
  out.lon = load_be_i32(p + 16);
  out.pad = load_be_i32(p + 20);
}
inline bool is_segment_end(std::string_view code) noexcept { return code == "999999"; }

// A segment record read in place in the mapped file: each field is decoded
// when asked for, so a walk loads only the fields it uses.
struct Rec24View {
  const unsigned char* p;
  std::int32_t date() const noexcept { return load_be_i32(p); }
  std::string_view code() const noexcept { return std::string_view(reinterpret_cast<const char*>(p + 4), 6); }
  std::int16_t dist() const noexcept { return load_be_i16(p + 10); }
  std::int32_t lat() const noexcept { return load_be_i32(p + 12); }
  std::int32_t lon() const noexcept { return load_be_i32(p + 16); }
  std::int32_t pad() const noexcept { return load_be_i32(p + 20); }
};

// Calls f(Rec24View) for each segment of the block at R: the records a
// Rec24Cursor gives, from R+91 up to the end record or the end of the file.
// The fetches are counted as the cursor's walk counts them (the end record,
// or the fetch past the end of the file, included). Inline and without a
// bounds check per record: a polygon search walks every segment this way.
template <typename F>
void for_each_segment24(const Inventory& inv, std::int64_t R, F&& f) {
  std::int64_t n = 0;
  const unsigned char* p = inv.run_from(R + kBlkSegments, n);
  if (inv.record_length() != kRec24Len) n = 0;
  // Ask early for the records a little further on: the walk runs through the
  // mapped file in order, and the processor's own prefetch stops at each
  // page boundary.
  constexpr std::int64_t kAhead = 64;
  std::int64_t k = 0;
  for (; k < n; ++k, p += kRec24Len) {
    const Rec24View g{p};
    if (is_segment_end(g.code())) break;
    if (k + kAhead < n) __builtin_prefetch(p + kAhead * kRec24Len);
    f(g);
  }
  inv.count_fetches(static_cast<std::uint64_t>(k) + 1);
}

// Walks the segment records of the block at R from R+91 on. next() gives the
// next segment and false at the end record or at the end of the file (a list
// cut off by the end of the file simply ends there).
class Rec24Cursor {
 public:
  Rec24Cursor(const Inventory& inv, std::int64_t R) : inv_(&inv), n_(R + kBlkSegments) {}
  bool next(Rec24& out) noexcept {
    if (done_) return false;
    const unsigned char* p = inv_->record(n_);
    if (!p) {
      done_ = cut_ = true;
      return false;
    }
    // Ask early for the records a little further on: the walk runs through
    // the mapped file in order, and the processor's own prefetch stops at
    // each page boundary.
    if (n_ + kAhead <= inv_->count()) __builtin_prefetch(p + kAhead * kRec24Len);
    ++n_;
    decode_rec24(p, out);
    if (is_segment_end(out.code)) {
      done_ = true;
      return false;
    }
    return true;
  }
  // Whether the list ended without its end record.
  bool cut_off() const noexcept { return cut_; }

 private:
  static constexpr std::int64_t kAhead = 64;
  const Inventory* inv_;
  std::int64_t n_;
  bool done_ = false, cut_ = false;
};

}  // namespace kx
