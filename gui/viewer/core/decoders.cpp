/*
 * Turns every supported data file into WorkRec records: text lines, fixed-length binary records,
 * and grid cells, each with its position in microdegrees and its value in tenths.
 * RecordReader::Open must run first: it fixes the byte order, record length, value factor and, for
 * grids, the geometry and first-cell offset. After that, each Next call dispatches on the format
 * to a line decoder, a binary decoder or a grid-cell walk. ScanRecords drives a reader to its end.
 * It hands B93 and M93 files to a block-wise bounds pass and reads every other format record by
 * record. Bad input throws kg::MyException, with ConversionError naming the record.
 */
#include "viewer/core/decoders.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>
#include <limits>

#include "common/core/exception.hpp"
#include "common/core/rounding.hpp"
#include "grid/convert.hpp"
#include "support/fields.hpp"
#include "viewer/core/formats.hpp"

namespace kv {

namespace {

bool IsBlankChar(char c) noexcept { return c == ' ' || c == '\t'; }

// Trims only blanks and tabs; a CR before an LF is already dropped by TextLines.
std::string_view TrimBlanks(std::string_view s) noexcept {
  while (!s.empty() && IsBlankChar(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlankChar(s.back())) s.remove_suffix(1);
  return s;
}

// Saturates instead of wrapping, so an oversized product ends at the nearest int32 bound.
std::int32_t Clamp32(std::int64_t v) noexcept {
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

[[noreturn]] void Fail(std::int64_t recNo, std::string_view what) { throw kg::MyException(ConversionError(recNo, what)); }

// Any column that is malformed or outside int32 throws a conversion error quoting the column text,
// so a bad field never reads as zero.
std::int32_t IntCol(std::string_view line, std::size_t first, std::size_t last, std::int64_t recNo) {
  std::int64_t v = 0;
  const std::string_view col = kx::columns(line, first, last);
  if (!ParseIntColumn(col, v) || v > std::numeric_limits<std::int32_t>::max() ||
      v < std::numeric_limits<std::int32_t>::min())
    Fail(recNo, col);
  return static_cast<std::int32_t>(v);
}

}  // namespace

// std::from_chars rejects a leading '+', hence the skip. Requiring ptr at the end makes "12a"
// fail, while "  +42 " gives 42.
bool ParseIntColumn(std::string_view col, std::int64_t& v) noexcept {
  col = TrimBlanks(col);
  if (!col.empty() && col.front() == '+') col.remove_prefix(1);
  if (col.empty()) return false;
  const auto [ptr, ec] = std::from_chars(col.data(), col.data() + col.size(), v);
  return ec == std::errc() && ptr == col.data() + col.size();
}

bool ParseRealColumn(std::string_view col, double& v) noexcept {
  col = TrimBlanks(col);
  if (!col.empty() && col.front() == '+') col.remove_prefix(1);
  // The second '+' test rejects "++1", which would otherwise pass after the first '+' is skipped.
  if (col.empty() || col.front() == '+') return false;
  const auto [ptr, ec] = std::from_chars(col.data(), col.data() + col.size(), v);
  // When the result is out of range, from_chars leaves v unset. Here it becomes an infinity with
  // the column's sign, so a caller's ScaleReal then refuses it rather than reading garbage.
  if (ec == std::errc::result_out_of_range) {
    v = (!col.empty() && col.front() == '-') ? -std::numeric_limits<double>::infinity()
                                            : std::numeric_limits<double>::infinity();
    return ptr == col.data() + col.size();
  }
  return ec == std::errc() && ptr == col.data() + col.size();
}

std::string ConversionError(std::int64_t recNo, std::string_view what) {
  return "Conversion error in record " + std::to_string(recNo) + ": '" + std::string(what) + "'";
}

// Rounds half-even, then checks the range on the double before the cast, since casting an
// out-of-range double to int32 is undefined. Examples: 12.345 × 10^6 gives 12345000; 2.5 × 1 gives
// 2.
bool ScaleReal(double v, double factor, std::int32_t& out) noexcept {
  const double s = v * factor;
  if (!std::isfinite(s)) return false;
  const double r = kg::RoundEven(s);
  if (r > 2147483647.0 || r < -2147483648.0) return false;
  out = static_cast<std::int32_t>(r);
  return true;
}

// ---- Text records -----------------------------------------------------------

bool TextLines::Next(std::string_view& line) noexcept {
  while (p_ < end_) {
    const char* start = p_;
    // The last line of a file may lack an LF; stop then falls at end_, and p_ moves to end_ so the
    // next call ends the loop.
    const char* nl = static_cast<const char*>(std::memchr(p_, '\n', static_cast<std::size_t>(end_ - p_)));
    const char* stop = nl ? nl : end_;
    p_ = nl ? nl + 1 : end_;
    const char* e = stop;
    // Drops only one CR before the LF, so a line ending "\r\r\n" keeps one CR.
    if (e > start && e[-1] == '\r') --e;
    std::string_view l(start, static_cast<std::size_t>(e - start));
    bool blank = true;
    for (char c : l)
      if (!IsBlankChar(c)) {
        blank = false;
        break;
      }
    // Skipped lines do not advance rec_, so record numbers count non-blank lines only.
    if (blank) continue;
    ++rec_;
    line = l;
    return true;
  }
  return false;
}

// The checks run in priority order. "1.5,2.5 3" has a comma and a blank and gives 3 (comma); a
// line with no separator keeps the previous choice.
std::uint8_t DetectXyzDelim(std::string_view firstLine, std::uint8_t previous) noexcept {
  if (firstLine.find('\t') != std::string_view::npos) return 2;
  if (firstLine.find(',') != std::string_view::npos) return 3;
  if (firstLine.find(' ') != std::string_view::npos) return 1;
  return previous;
}

// Next compares raw column values against this limit before any negation. A value at or above the
// limit marks the record missing.
std::int32_t Mgd77NoDataLimit(std::uint8_t param) noexcept {
  switch (param) {
    case 4: return 99999;
    case 5: return 9999999;
    case 6: return 9999;
    default: return 999999;
  }
}

void DecodeHyd93Line(std::string_view line, std::int64_t recNo, WorkRec& r) {
  // Columns up to 37 are read below, so a shorter line is refused before any column access.
  if (line.size() < 37)
    throw kg::MyException("Record " + std::to_string(recNo) + " is shorter than 37 characters");
  r.Label = TrimBlanks(line.substr(0, 8));
  r.Lat = IntCol(line, 9, 17, recNo);
  r.Lon = IntCol(line, 18, 27, recNo);
  r.Value = -IntCol(line, 28, 33, recNo);
  const std::int32_t type = IntCol(line, 34, 34, recNo);
  const std::int32_t carto = IntCol(line, 35, 37, recNo);
  // Example: type 9 and carto 711 give Code 9711.
  r.Code = type * 1000 + carto;
}

void DecodeMgd77Line(std::string_view line, std::int64_t recNo, std::uint8_t param, std::int32_t limit, WorkRec& r) {
  if (line.size() < 120)
    throw kg::MyException("Record " + std::to_string(recNo) + " is shorter than 120 characters");
  r.Label = TrimBlanks(line.substr(1, 8));
  // Positions in 1e-5 degree: a 9-digit longitude × 10 may leave int32.
  auto micro = [&](std::size_t first, std::size_t last) {
    // The file's positions are in 1e-4 degree; multiplying by 10 gives microdegrees. Doing this in
    // 64 bits lets an overflow be detected and reported, not wrapped.
    const std::int64_t v = std::int64_t{IntCol(line, first, last, recNo)} * 10;
    if (v != Clamp32(v)) Fail(recNo, kx::columns(line, first, last));
    return static_cast<std::int32_t>(v);
  };
  r.Lat = micro(28, 35);
  r.Lon = micro(36, 44);
  r.Code = kCodeValue;
  std::int32_t v = 0;
  switch (param) {
    case 1: {
      const std::string_view col = kx::columns(line, 46, 51);
      if (col == "999999") {
        v = limit;
      } else {
        double t = 0;
        if (!ParseRealColumn(col, t) || !ScaleReal(t, 0.75, v)) Fail(recNo, col);
      }
      break;
    }
    case 2: v = IntCol(line, 52, 57, recNo); break;
    case 3: v = IntCol(line, 61, 66, recNo); break;
    case 4: v = IntCol(line, 73, 78, recNo); break;
    case 5: v = IntCol(line, 91, 97, recNo); break;
    case 6: v = IntCol(line, 104, 108, recNo); break;
    default: throw kg::MyException("UnSupported Data Format!");
  }
  // This test runs before the sign flip, so it compares the value as it appears in the file.
  if (v >= limit) r.Code = kCodeMissing;
  if (param == 1 || param == 2) v = -v;
  r.Value = v;
}

void DecodeXyzLine(std::string_view line, std::int64_t recNo, std::uint8_t delim, std::int32_t factor, WorkRec& r) {
  std::string_view tok[3];
  int n = 0;
  // With commas, blanks stay inside tokens and are trimmed by ParseRealColumn. The third token
  // runs to the next comma, so further fields are ignored.
  if (delim == 3) {
    std::size_t pos = 0;
    while (n < 3) {
      const std::size_t c = line.find(',', pos);
      tok[n++] = line.substr(pos, c == std::string_view::npos ? std::string_view::npos : c - pos);
      if (c == std::string_view::npos) break;
      pos = c + 1;
    }
  } else {
    // Blank-separated tokens may be separated by runs of blanks and tabs. Tokens beyond the third
    // are ignored.
    std::size_t i = 0;
    while (n < 3 && i < line.size()) {
      while (i < line.size() && (IsBlankChar(line[i]))) ++i;
      if (i >= line.size()) break;
      const std::size_t s = i;
      while (i < line.size() && !IsBlankChar(line[i])) ++i;
      tok[n++] = line.substr(s, i - s);
    }
  }
  // Fewer than three fields fails, and the error quotes the whole line.
  if (n < 3) Fail(recNo, line);
  double x = 0, y = 0, z = 0;
  if (!ParseRealColumn(tok[0], x)) Fail(recNo, tok[0]);
  if (!ParseRealColumn(tok[1], y)) Fail(recNo, tok[1]);
  if (!ParseRealColumn(tok[2], z)) Fail(recNo, tok[2]);
  r.Label = {};
  // The first field is longitude and the second latitude. Both are scaled to microdegrees; for
  // example, 12.5 becomes 12500000.
  if (!ScaleReal(y, 1000000.0, r.Lat)) Fail(recNo, tok[1]);
  if (!ScaleReal(x, 1000000.0, r.Lon)) Fail(recNo, tok[0]);
  if (!ScaleReal(z, factor, r.Value)) Fail(recNo, tok[2]);
  r.Code = kCodeValue;
}

// ---- Binary records -----------------------------------------------------------

void DecodeXyzInt(const unsigned char* p, kx::ByteOrder order, std::int32_t factor, WorkRec& r, std::int64_t recNo) {
  r.Label = {};
  // The file stores longitude before latitude, already as int32 positions.
  r.Lon = kx::load_i32(p, order);
  r.Lat = kx::load_i32(p + 4, order);
  // Multiplying in 64 bits exposes the one overflow possible with a factor of -1 or above 1, which
  // is then reported instead of wrapped.
  const std::int64_t v = std::int64_t{kx::load_i32(p + 8, order)} * factor;
  if (v != Clamp32(v)) Fail(recNo, "value " + std::to_string(v) + " beyond the 32-bit range");
  r.Value = static_cast<std::int32_t>(v);
  r.Code = kCodeValue;
}

namespace {
// Shared by both real layouts. The messages name the field because a binary record has no text to
// quote.
void RealXyz(double x, double y, double z, std::int64_t recNo, std::int32_t factor, WorkRec& r) {
  r.Label = {};
  if (!ScaleReal(y, 1000000.0, r.Lat)) Fail(recNo, "latitude not a finite position");
  if (!ScaleReal(x, 1000000.0, r.Lon)) Fail(recNo, "longitude not a finite position");
  if (!ScaleReal(z, factor, r.Value)) Fail(recNo, "value not a finite number");
  r.Code = kCodeValue;
}
}  // namespace

void DecodeXyzF64(const unsigned char* p, kx::ByteOrder order, std::int64_t recNo, std::int32_t factor, WorkRec& r) {
  RealXyz(kx::load_f64(p, order), kx::load_f64(p + 8, order), kx::load_f64(p + 16, order), recNo, factor, r);
}

void DecodeXyzF32(const unsigned char* p, kx::ByteOrder order, std::int64_t recNo, std::int32_t factor, WorkRec& r) {
  // Float fields widen to double before the shared scaling.
  RealXyz(kx::load_f32(p, order), kx::load_f32(p + 4, order), kx::load_f32(p + 8, order), recNo, factor, r);
}

// ---- Grids ------------------------------------------------------------------

void CheckGridHeader(const kx::grid::Grd98Header& h) {
  // Each of these rejections protects a later step. A zero cell size would make the first-cell
  // offset computation divide by zero. Non-positive rows or columns would break the row and column
  // split of a cell number.
  if (kx::grid::cell_bytes(h.numType) == 0 || h.latNumCells < 1 || h.lonNumCells < 1 || h.latCellSize < 1 ||
      h.lonCellSize < 1 || h.length < 0)
    throw kg::MyException("UnSupported Data Format!");
}

std::int64_t EdgeMicro(std::int32_t deg, std::int32_t min) noexcept {
  // Example: 45° 30' gives 45000000 + 500000 = 45500000.
  return std::int64_t{deg} * 1000000 + static_cast<std::int64_t>(kg::RoundEven(min / 60.0 * 1000000.0));
}

GridGeometry GridGeometry::Of(const kx::grid::Grd98Header& h) noexcept {
  GridGeometry g;
  g.North = EdgeMicro(h.latDeg, h.latMin);
  g.West = EdgeMicro(h.lonDeg, h.lonMin);
  g.Rows = h.latNumCells;
  g.Cols = h.lonNumCells;
  g.LatCell = h.latCellSize;
  g.LonCell = h.lonCellSize;
  return g;
}

void GridGeometry::CellPosition(std::int64_t row, std::int64_t col, std::int32_t& lat, std::int32_t& lon) const noexcept {
  using kx::grid::Rounding;
  // Offsets in seconds beyond 9e12 (a header's huge cell sizes) put every
  // position past the 32-bit clamp alike: capping keeps the micro-degrees
  // inside int64.
  auto micro = [](std::int64_t sec) {
    // Seconds become microdegrees as sec × 10^6 / 3600, rounded half-even. Example: 60 s gives
    // 16666.67, which rounds to 16667.
    return kx::grid::div_round(std::min<std::int64_t>(sec, 9000000000000) * 1000000, 3600, Rounding::even);
  };
  // Rows run south from the north edge, and columns run east from the west edge.
  const std::int64_t la = North - micro(row * LatCell);
  std::int64_t lo = West + micro(col * LonCell);
  // Example: West 179900000 plus 200000 gives 180100000, which wraps to -179900000.
  if (lo > 180000000) lo -= 360000000;
  lat = Clamp32(la);
  lon = Clamp32(lo);
}

AsciiRasterTokens::AsciiRasterTokens(const char* data, std::size_t size, std::int64_t headerLines) noexcept
    : p_(data), end_(data + size) {
  // Header lines are counted by LF. A file with fewer lines leaves p_ at the end, so no tokens
  // follow.
  for (std::int64_t i = 0; i < headerLines && p_ < end_; ++i) {
    const char* nl = static_cast<const char*>(std::memchr(p_, '\n', static_cast<std::size_t>(end_ - p_)));
    p_ = nl ? nl + 1 : end_;
  }
}

bool AsciiRasterTokens::Next(std::string_view& token) noexcept {
  // CR and LF count as separators here because tokens may span lines.
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (p_ < end_ && space(*p_)) ++p_;
  if (p_ >= end_) return false;
  const char* s = p_;
  while (p_ < end_ && !space(*p_)) ++p_;
  token = std::string_view(s, static_cast<std::size_t>(p_ - s));
  return true;
}

// ---- The reader ---------------------------------------------------------------

kx::ByteOrder FileOrder(bool swapped) noexcept {
  const kx::ByteOrder host = kx::host_order();
  if (!swapped) return host;
  // A swapped file uses whichever of the two byte orders the host does not.
  return host == kx::ByteOrder::little ? kx::ByteOrder::big : kx::ByteOrder::little;
}

void RecordReader::Open(const ReaderSpec& spec) {
  spec_ = spec;
  order_ = FileOrder(spec.swapped);
  recno_ = 0;
  delim_ = spec.xyzDelim;
  factor_ = spec.valueFactor;
  // Text and grid files are mapped with length 1, so record() and data() address bytes. Binary
  // layouts use their fixed record sizes, and a trailing partial record is dropped.
  std::size_t reclen = 1;
  switch (spec.format) {
    case fmtB93: reclen = 14; break;
    case fmtM93: reclen = 10; break;
    case fmtXyzInt:
    case fmtXyzF32: reclen = 12; break;
    case fmtXyzF64: reclen = 24; break;
    case fmtHyd93:
    case fmtMgd77:
    case fmtXyzText:
    case fmtAsciiGrid: reclen = 1; break;
    case fmtGrd98:
    case fmtDensity:
    case fmtRadius: {
      CheckGridHeader(spec.hdr);
      cell_bytes_ = kx::grid::cell_bytes(spec.hdr.numType);
      nan_limit_ = spec.hdr.NaNvalue;
      // Float cells are scaled by 10 when read, so the NaN marker is also compared in tenths, and
      // no further factor applies.
      if (spec.hdr.numType == -4) {
        factor_ = 1;
        nan_limit_ *= 10;
      } else if (spec.hdr.precision == 1) {
        factor_ = 10;
      } else if (spec.hdr.precision == 10) {
        factor_ = 1;
      } else {
        throw kg::MyException(std::string("UnSupported Grid-header precision!") + "\n" +
                              "Sondview only supports whole units and tenths-of-units");
      }
      reclen = 1;
      break;
    }
    default: throw kg::MyException("UnSupported Data Format!");
  }
  if (!file_.open(spec.file, reclen))
    throw kg::MyException("Unable to open file: " + spec.file);
  const char* text = reinterpret_cast<const char*>(file_.data());
  const std::size_t size = file_.size_bytes();
  // lines_ starts at the top of the file. The separator is detected with a separate TextLines, so
  // the first record is not consumed.
  if (spec.format == fmtHyd93 || spec.format == fmtMgd77 || spec.format == fmtXyzText) {
    lines_ = TextLines(text, size);
    if (spec.format == fmtMgd77) limit_ = Mgd77NoDataLimit(spec.mgd77Param);
    if (spec.format == fmtXyzText) {
      TextLines first(text, size);
      std::string_view l;
      if (first.Next(l)) delim_ = DetectXyzDelim(l, delim_);
    }
  } else if (spec.format == fmtAsciiGrid) {
    CheckGridHeader(spec.hdr);
    geo_ = GridGeometry::Of(spec.hdr);
    cells_ = geo_.Rows * geo_.Cols;
    next_cell_ = 0;
    // Next scales ASCII cells by 10 itself, so the NaN marker is held in tenths. factor_ is set
    // here only to be reported through ValueFactor().
    nan_limit_ = std::int64_t{spec.hdr.NaNvalue} * 10;
    factor_ = spec.hdr.numType == 4 ? 10 : 1;
    tokens_store_ = AsciiRasterTokens(text, size, spec.hdr.length);
  } else if (IsGrd98Layout(spec.format)) {
    geo_ = GridGeometry::Of(spec.hdr);
    // The first cell starts at the header length, rounded down to a whole number of cells.
    // Example: length 102 with 4-byte cells gives offset 100.
    const std::size_t first = static_cast<std::size_t>(spec.hdr.length / cell_bytes_) * cell_bytes_;
    cell_offset_ = first;
    const std::int64_t avail = size > first ? static_cast<std::int64_t>((size - first) / cell_bytes_) : 0;
    // A short file yields only the whole cells present after the offset, so reads never pass the
    // mapping.
    cells_ = std::min<std::int64_t>(geo_.Rows * geo_.Cols, avail);
    next_cell_ = 0;
  }
}

bool RecordReader::Next(WorkRec& r) {
  switch (spec_.format) {
    case fmtB93:
    case fmtM93:
    case fmtXyzInt:
    case fmtXyzF64:
    case fmtXyzF32: {
      // record() returns null past the last whole record. recno_ advances only after a record is
      // found, so it stays on the last record read.
      const unsigned char* p = file_.record(recno_ + 1);
      if (!p) return false;
      ++recno_;
      if (spec_.format == fmtB93) DecodeB93(p, order_, r);
      else if (spec_.format == fmtM93) DecodeM93(p, order_, r);
      else if (spec_.format == fmtXyzInt) DecodeXyzInt(p, order_, factor_, r, recno_);
      else if (spec_.format == fmtXyzF64) DecodeXyzF64(p, order_, recno_, factor_, r);
      else DecodeXyzF32(p, order_, recno_, factor_, r);
      return true;
    }
    case fmtHyd93:
    case fmtMgd77:
    case fmtXyzText: {
      std::string_view line;
      if (!lines_.Next(line)) return false;
      recno_ = lines_.RecNo();
      if (spec_.format == fmtHyd93) DecodeHyd93Line(line, recno_, r);
      else if (spec_.format == fmtMgd77) DecodeMgd77Line(line, recno_, spec_.mgd77Param, limit_, r);
      else DecodeXyzLine(line, recno_, delim_, factor_, r);
      return true;
    }
    case fmtAsciiGrid: {
      // Reading ends at the header's cell count or when the tokens run out, whichever comes first.
      // Extra tokens are ignored.
      if (next_cell_ >= cells_) return false;
      std::string_view tok;
      if (!tokens_store_.Next(tok)) return false;
      const std::int64_t cell = next_cell_++;
      recno_ = cell + 1;
      double v = 0;
      if (!ParseRealColumn(tok, v)) throw kg::MyException(ConversionError(recno_, tok));
      std::int32_t t = 0;
      r.Label = {};
      // Cells run row by row from the north-west corner. Example: with 100 columns, cell 250 is
      // row 2, column 50.
      geo_.CellPosition(cell / geo_.Cols, cell % geo_.Cols, r.Lat, r.Lon);
      // A value that cannot be scaled, or that equals the NaN marker, is missing. Its Value is
      // then the scaled number if one exists, or else the clamped marker.
      if (!ScaleReal(v, 10.0, t) || t == nan_limit_) {
        r.Value = ScaleReal(v, 10.0, t) ? t : Clamp32(nan_limit_);
        r.Code = kCodeMissing;
      } else {
        r.Value = t;
        r.Code = kCodeValue;
      }
      return true;
    }
    case fmtGrd98:
    case fmtDensity:
    case fmtRadius: {
      if (next_cell_ >= cells_) return false;
      const std::int64_t cell = next_cell_++;
      recno_ = cell + 1;
      const unsigned char* p = file_.data() + cell_offset_ + static_cast<std::size_t>(cell) * cell_bytes_;
      std::int64_t raw = 0;
      bool empty = false;
      switch (spec_.hdr.numType) {
        // Signed 8-bit cells are sign-extended, so a 0xFF byte reads as -1.
        case 1: raw = static_cast<std::int8_t>(p[0]); break;
        case 2: raw = kx::load_i16(p, order_); break;
        case 4: raw = kx::load_i32(p, order_); break;
        default: {
          std::int32_t t = 0;
          // The remaining type is read as a float and scaled into tenths. A non-finite or
          // out-of-range float becomes an empty cell.
          if (ScaleReal(kx::load_f32(p, order_), 10.0, t)) raw = t;
          else empty = true;
          break;
        }
      }
      r.Label = {};
      geo_.CellPosition(cell / geo_.Cols, cell % geo_.Cols, r.Lat, r.Lon);
      if (empty || raw == nan_limit_) {
        // Empty cells of a plain grid are missing (9711). Those of density and radius grids are
        // coded as land (9999).
        r.Code = spec_.format == fmtGrd98 ? kCodeMissing : kCodeLand;
        r.Value = Clamp32(nan_limit_ * factor_);
      } else {
        r.Code = kCodeValue;
        r.Value = Clamp32(raw * factor_);
      }
      return true;
    }
    default: return false;
  }
}

// ---- The input scan's pass ------------------------------------------------------

namespace {

// Number of records whose bounds are merged into the box at once.
constexpr std::int64_t kScanBlock = 4096;

void ScanOne(const WorkRec& w, bool grow, kg::TLatLonLimits& box, kg::LimitsState& ls, std::int32_t& lo,
             std::int32_t& hi) noexcept {
  if (grow) kg::UpdateLimits(w.Lat, w.Lon, box, 1, 0, ls);
  if (w.Code == kCodeValue) {
    lo = std::min(lo, w.Value);
    hi = std::max(hi, w.Value);
  }
}

// Bounds of records [first, end) of a run: latitudes, longitudes (as a
// 0..360 box keeps them when East), and the plain values' range, merged
// into lo and hi. Branch-free, so that mixed codes cost no misprediction.
template <bool East, class Run>
void BlockBounds(const Run& run, std::int64_t first, std::int64_t end, std::int32_t (&b)[4], std::int32_t& lo,
                 std::int32_t& hi) noexcept {
  std::int32_t latMin = INT32_MAX, latMax = INT32_MIN, lonMin = INT32_MAX, lonMax = INT32_MIN;
  std::int32_t l = lo, h = hi;
  WorkRec w;
  for (std::int64_t k = first; k < end; ++k) {
    run.Prefetch(k);
    run.Get(k, w);
    latMin = std::min(latMin, w.Lat);
    latMax = std::max(latMax, w.Lat);
    const std::int32_t x = East && w.Lon < 0 ? w.Lon + 360000000 : w.Lon;
    lonMin = std::min(lonMin, x);
    lonMax = std::max(lonMax, x);
    // The mask is -1 for a plain value and 0 otherwise. For code 9711 with value -500, min sees
    // INT32_MAX and max sees INT32_MIN, so the record changes neither.
    const std::int32_t plain = -static_cast<std::int32_t>(w.Code == kCodeValue);  // all ones or zero
    l = std::min(l, (w.Value & plain) | (INT32_MAX & ~plain));
    h = std::max(h, (w.Value & plain) | (INT32_MIN & ~plain));
  }
  b[0] = latMin;
  b[1] = latMax;
  b[2] = lonMin;
  b[3] = lonMax;
  lo = l;
  hi = h;
}

// ScanRecords' pass over a run: the bounds of each block merged into the
// box at once where that gives what growing it record by record would,
// else the block's records grown one by one.
template <class Run>
void ScanRun(const Run& run, bool grow, kg::TLatLonLimits& box, kg::LimitsState& ls, ScanTotals& t) {
  constexpr std::int32_t k360 = 360000000, k180 = 180000000;
  std::int32_t lo = t.Lo, hi = t.Hi;
  WorkRec w;
  std::int64_t i = 0;
  // An empty box is started by the first record through UpdateLimits, so later blocks have edges
  // to merge with.
  if (grow && box.Kind == 0) {  // the first position starts the box
    run.Get(0, w);
    ScanOne(w, grow, box, ls, lo, hi);
    i = 1;
  }
  while (i < run.Count) {
    const std::int64_t end = std::min(run.Count, i + kScanBlock);
    // Re-read for each block, since a block grown one record at a time may switch the box to
    // 0..360.
    const bool east = grow && box.Is0360 == 1;
    std::int32_t b[4];
    if (east) BlockBounds<true>(run, i, end, b, lo, hi);
    else BlockBounds<false>(run, i, end, b, lo, hi);
    if (grow) {
      box.Top = std::max(box.Top, b[1]);
      box.Bottom = std::min(box.Bottom, b[0]);
      // Once ls has marked both a zero and a 180° crossing, block longitudes no longer change Left
      // and Right. Latitudes are still merged.
      if (!(ls.CrossedZero && ls.Crossed180)) {
        // The span runs from the smallest to the largest of the box edges and block bounds.
        // Example: box 10°..20° with a block at 15°..100° spans 90°, so it is merged at once.
        const std::int64_t span = std::int64_t{std::max({box.Left, box.Right, b[3]})} - std::min({box.Left, box.Right, b[2]});
        if (span <= k180) {
          box.Left = std::min(box.Left, b[2]);
          box.Right = std::max(box.Right, b[3]);
          run.Get(end - 1, w);
          const std::int32_t x = east && w.Lon < 0 ? w.Lon + k360 : w.Lon;
          // Leaves ls.OldLon on the block's last longitude, brought back into -180°..180°.
          ls.OldLon = x > k180 ? x - k360 : x;
        } else {
          // A wide block is regrown one record at a time through UpdateLimits. Its values were
          // already merged by BlockBounds.
          for (std::int64_t k = i; k < end; ++k) {
            run.Get(k, w);
            kg::UpdateLimits(w.Lat, w.Lon, box, 1, 0, ls);
          }
        }
      }
    }
    i = end;
  }
  t.Count += run.Count;
  t.Lo = lo;
  t.Hi = hi;
}

}  // namespace

void ScanRecords(RecordReader& reader, bool growExtent, kg::TLatLonLimits& extent, ScanTotals& t,
                 bool recordByRecord) {
  kg::LimitsState limits;
  // TakeSurveyRun returns false for formats other than B93 and M93, and then the loop below reads
  // them through Next.
  if (!recordByRecord &&
      reader.TakeSurveyRun([&](const auto& run) { ScanRun(run, growExtent, extent, limits, t); }))
    return;
  WorkRec w;
  // Each record adds to the count and to the extent and value range, starting from the totals
  // already in t.
  while (reader.Next(w)) {
    ++t.Count;
    ScanOne(w, growExtent, extent, limits, t.Lo, t.Hi);
  }
}

}  // namespace kv
