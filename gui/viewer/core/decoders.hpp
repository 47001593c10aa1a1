// The readers of every data format into the working form the plotter, the
// scan and the save share: Lat, Lon in microdegrees, Value in tenths with
// depths negative, Code (1000 × type + carto; 711 a plain value; 9711 a
// missing value or NaN cell; 9999 a NaN cell of a density or radius grid).
//
// Binary files are read over one mapping (kx::RecordFile) in the order the
// open gave (the file's byte order: `swapped` means the other one than the
// host's); a partial record at the end is left out. Text files are read line
// by line: a record is a line ended by LF or the end of the file, one CR
// before the LF dropped; a line of blanks and tabs only is no record;
// records count from 1. Columns are converted with std::from_chars on the
// trimmed column (one leading '+' skipped): a blank or malformed column is a
// conversion error naming the record, never a zero.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "common/core/latlon.hpp"
#include "download/records.hpp"
#include "grid/grd98.hpp"
#include "support/endian.hpp"
#include "support/recfile.hpp"
#include "viewer/core/formats.hpp"

namespace kv {

inline constexpr std::int32_t kCodeValue = 711;
inline constexpr std::int32_t kCodeMissing = 9711;
inline constexpr std::int32_t kCodeLand = 9999;
inline constexpr std::int32_t kCodeDeleted = 10000;

struct WorkRec {
  std::string_view Label;  // survey id (HYD93, MGD77), trimmed; valid until the next record
  std::int32_t Lat = 0, Lon = 0;
  std::int32_t Value = 0;
  std::int32_t Code = kCodeValue;
};

// ---- Column conversions ---------------------------------------------------
// An integer of a trimmed column (one leading '+' skipped); false when blank
// or malformed.
bool ParseIntColumn(std::string_view col, std::int64_t& v) noexcept;
// A real of a trimmed token (one leading '+' skipped); false when blank or
// malformed (non-finite values are returned as such).
bool ParseRealColumn(std::string_view col, double& v) noexcept;
// The conversion error text naming the record.
std::string ConversionError(std::int64_t recNo, std::string_view what);

// ---- Text records -----------------------------------------------------------
class TextLines {
 public:
  TextLines() = default;
  TextLines(const char* data, std::size_t size) : p_(data), end_(data + size) {}
  // The next record; false at the end. `recNo` counts records from 1.
  bool Next(std::string_view& line) noexcept;
  std::int64_t RecNo() const noexcept { return rec_; }

 private:
  const char* p_ = nullptr;
  const char* end_ = nullptr;
  std::int64_t rec_ = 0;
};

// The first line of a text file decides the XYZ separator: 2 tab, else 3
// comma, else 1 blank, else `previous`.
std::uint8_t DetectXyzDelim(std::string_view firstLine, std::uint8_t previous) noexcept;

// Missing-value limit of an MGD77 parameter (1..6).
std::int32_t Mgd77NoDataLimit(std::uint8_t param) noexcept;

// One text record of each text format; throws kg::MyException naming the
// record for a short line or a bad column.
void DecodeHyd93Line(std::string_view line, std::int64_t recNo, WorkRec& r);
void DecodeMgd77Line(std::string_view line, std::int64_t recNo, std::uint8_t param, std::int32_t limit, WorkRec& r);
void DecodeXyzLine(std::string_view line, std::int64_t recNo, std::uint8_t delim, std::int32_t factor, WorkRec& r);

// Binary records. Inline, so that a loop with a constant byte order
// compiles to plain loads (byte swaps for the other order).
inline void WorkFrom93(const kx::Rec93& rec, std::int32_t value, std::int32_t code, WorkRec& r) noexcept {
  r.Label = {};
  r.Lat = rec.lat;
  r.Lon = rec.lon;
  r.Value = value;
  r.Code = code;
}
inline void DecodeB93(const unsigned char* p, kx::ByteOrder order, WorkRec& r) noexcept {
  kx::Rec93 rec;
  kx::decode_b93(p, rec, order);
  // The one depth whose negation leaves int32 saturates.
  const std::int32_t value = rec.value == std::numeric_limits<std::int32_t>::min()
                                 ? std::numeric_limits<std::int32_t>::max()
                                 : -rec.value;
  WorkFrom93(rec, value, rec.code, r);
}
inline void DecodeM93(const unsigned char* p, kx::ByteOrder order, WorkRec& r) noexcept {
  kx::Rec93 rec;
  kx::decode_m93(p, rec, order);
  WorkFrom93(rec, -rec.value, kCodeValue, r);
}
// Integer XYZ: a value beyond int32 after the factor (INT32_MIN × -1)
// throws a conversion error naming record `recNo`.
void DecodeXyzInt(const unsigned char* p, kx::ByteOrder order, std::int32_t factor, WorkRec& r,
                  std::int64_t recNo = 0);
// Reals: a non-finite or out-of-range x, y or z throws a conversion error.
void DecodeXyzF64(const unsigned char* p, kx::ByteOrder order, std::int64_t recNo, std::int32_t factor, WorkRec& r);
void DecodeXyzF32(const unsigned char* p, kx::ByteOrder order, std::int64_t recNo, std::int32_t factor, WorkRec& r);

// v × 10^6 (or × factor) rounded half-even into int32; false when not finite
// or beyond int32.
bool ScaleReal(double v, double factor, std::int32_t& out) noexcept;

// ---- Grids ------------------------------------------------------------------
// Refuses a header the plotter cannot walk: number type not 1, 2, 4, -4,
// rows, columns or cell sizes below 1, a negative length. Throws
// kg::MyException "UnSupported Data Format!".
void CheckGridHeader(const kx::grid::Grd98Header& h);

// Where the cells of a grid lie.
struct GridGeometry {
  std::int64_t North = 0, West = 0;  // microdegrees
  std::int64_t Rows = 0, Cols = 0;
  std::int64_t LatCell = 0, LonCell = 0;  // arc-seconds
  static GridGeometry Of(const kx::grid::Grd98Header& h) noexcept;
  // Position of the cell at (row, col) from the north-west corner, longitude
  // above 180° brought to the west.
  void CellPosition(std::int64_t row, std::int64_t col, std::int32_t& lat, std::int32_t& lon) const noexcept;
};
// deg × 10^6 + Round(min / 60 × 10^6) (seconds ignored).
std::int64_t EdgeMicro(std::int32_t deg, std::int32_t min) noexcept;

// The ASCII raster's values: header lines skipped, then reals in turn.
class AsciiRasterTokens {
 public:
  AsciiRasterTokens(const char* data, std::size_t size, std::int64_t headerLines) noexcept;
  // The next token; false at the end.
  bool Next(std::string_view& token) noexcept;

 private:
  const char* p_;
  const char* end_;
};

// ---- One reader over every format ---------------------------------------------
struct ReaderSpec {
  std::uint8_t format = 0;
  std::string file;
  kx::grid::Grd98Header hdr{};
  bool swapped = false;
  std::int32_t valueFactor = 0;
  std::uint8_t mgd77Param = 2;
  std::uint8_t xyzDelim = 1;
};

// The byte order of a file: the host's, or the other one when swapped.
kx::ByteOrder FileOrder(bool swapped) noexcept;

// Consecutive records of a mapped B93 (Format fmtB93) or M93 (fmtM93) file in
// one byte order, both fixed at compile time.
template <std::uint8_t Format, kx::ByteOrder Order>
struct SurveyRun {
  static_assert(Format == fmtB93 || Format == fmtM93);
  static constexpr std::size_t kLength = Format == fmtB93 ? kx::kB93Len : kx::kM93Len;
  const unsigned char* Data = nullptr;  // the first record
  std::int64_t FirstRecNo = 0;          // its number
  std::int64_t Count = 0;               // whole records from there
  // Asks for the bytes some 3 KiB past record i ahead of their use: a walk
  // over a mapped file otherwise waits for memory at every cache line. A
  // prefetch never faults, so the address may lie past the mapping (it is
  // formed as an integer, never as a pointer out of bounds).
  void Prefetch(std::int64_t i) const noexcept {
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(Data) +
                                                     static_cast<std::size_t>(i) * kLength + 3072));
  }
  // Record FirstRecNo + i, 0 <= i < Count.
  void Get(std::int64_t i, WorkRec& r) const noexcept {
    const unsigned char* p = Data + static_cast<std::size_t>(i) * kLength;
    if constexpr (Format == fmtB93)
      DecodeB93(p, Order, r);
    else
      DecodeM93(p, Order, r);
  }
  // The same fields into plain variables, which a loop keeps in registers.
  void Get(std::int64_t i, std::int32_t& lat, std::int32_t& lon, std::int32_t& value, std::int32_t& code) const noexcept {
    WorkRec r;
    Get(i, r);
    lat = r.Lat;
    lon = r.Lon;
    value = r.Value;
    code = r.Code;
  }
};

class RecordReader {
 public:
  // Opens the file; throws kg::MyException ("UnSupported Data Format!", the
  // grid precision text, or a read error).
  void Open(const ReaderSpec& spec);
  // The next record with its number (from 1; grids: the cell number); false
  // at the end. Throws kg::MyException for a conversion error.
  bool Next(WorkRec& r);
  std::int64_t RecNo() const noexcept { return recno_; }
  std::uint8_t XYZDelim() const noexcept { return delim_; }
  // The factor in use (grids: 10 whole units, 1 tenths or reals).
  std::int32_t ValueFactor() const noexcept { return factor_; }

  // Whether the open file is a binary survey file (B93, M93), whose records
  // TakeSurveyRun hands over.
  bool HasSurveyRecords() const noexcept { return spec_.format == fmtB93 || spec_.format == fmtM93; }
  // For a B93 or M93 file: hands the records not yet read to body(run) as
  // one SurveyRun<Format, Order> over the mapping (a generic lambda is
  // compiled once per format and byte order, so its loop decodes with plain
  // loads and keeps its totals in registers), then leaves RecNo() at the
  // last record; body is not called when none is left. The records are
  // exactly Next()'s. False, with nothing read, for the other formats.
  template <class Body>
  bool TakeSurveyRun(Body&& body);

 private:
  ReaderSpec spec_;
  kx::RecordFile file_;
  kx::ByteOrder order_ = kx::ByteOrder::little;
  TextLines lines_;
  AsciiRasterTokens tokens_store_{nullptr, 0, 0};
  GridGeometry geo_;
  std::int64_t cells_ = 0;       // cells to read
  std::int64_t next_cell_ = 0;   // 0-based
  std::size_t cell_offset_ = 0;  // byte offset of the first cell
  int cell_bytes_ = 0;
  std::int64_t nan_limit_ = 0;
  std::int32_t limit_ = 0;       // MGD77 missing-value limit
  std::int32_t factor_ = 0;
  std::int64_t recno_ = 0;
  std::uint8_t delim_ = 1;
};

// ---- The input scan's pass ------------------------------------------------------
// What one pass over a file gives the scan: the records read and the range
// of the plain (code 711) values, in tenths (Lo > Hi when there is none).
struct ScanTotals {
  std::int64_t Count = 0;
  std::int32_t Lo = 9999999, Hi = -9999999;
};
// Reads every record left in `reader`, adding to `t`, and grows `extent`
// (kind 1) by each record's position through kg::UpdateLimits, as one
// growth from `extent`'s present state, unless growExtent is false. B93 and
// M93 files are taken in blocks: a block's bounds are merged at once when
// its longitudes, with the box's, span at most 180° (no record can then
// cross the box's antimeridian), else its records are grown one by one;
// recordByRecord reads record by record through Next (the same result:
// kept to check the one against the other).
void ScanRecords(RecordReader& reader, bool growExtent, kg::TLatLonLimits& extent, ScanTotals& t,
                 bool recordByRecord = false);

template <class Body>
bool RecordReader::TakeSurveyRun(Body&& body) {
  if (!HasSurveyRecords()) return false;
  const std::int64_t first = recno_ + 1, last = file_.count();
  const unsigned char* p = file_.record(first);
  if (!p) return true;
  const std::int64_t n = last - first + 1;
  constexpr auto big = kx::ByteOrder::big, little = kx::ByteOrder::little;
  if (spec_.format == fmtB93) {
    if (order_ == big) body(SurveyRun<fmtB93, big>{p, first, n});
    else body(SurveyRun<fmtB93, little>{p, first, n});
  } else {
    if (order_ == big) body(SurveyRun<fmtM93, big>{p, first, n});
    else body(SurveyRun<fmtM93, little>{p, first, n});
  }
  recno_ = last;
  return true;
}

}  // namespace kv
