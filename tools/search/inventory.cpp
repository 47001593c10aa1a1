/*
 * Decodes the fixed fields of 24-byte inventory records: each reader fetches record R plus a block
 * offset through Inventory::record and loads big-endian integers and fixed-width texts at set byte
 * positions. Each reader returns false when a fetch gives nullptr. The text fields are views into
 * the record bytes, not copies, so they stay valid only while the inventory's records do.
 */
#include "search/inventory.hpp"

#include "support/endian.hpp"

namespace kx {

namespace {
std::string_view text_at(const unsigned char* p, std::size_t n) {
  return std::string_view(reinterpret_cast<const char*>(p), n);
}
}  // namespace

bool Inventory::open(const std::string& path, std::size_t reclen) {
  // The counter is reset before opening, so it restarts at zero even when the open fails.
  fetched_ = 0;
  return file_.open(path, reclen);
}

bool read_header24(const Inventory& inv, InvHeader& h) {
  const unsigned char* p = inv.record(1);
  // Rejects 12-byte inventories, whose record 1 is too short for the reads up to byte 19.
  if (!p || inv.record_length() < kRec24Len) return false;
  h.loceof = load_be_i32(p);
  h.loc1st = load_be_i32(p + 4);
  h.inv_ver = load_be_i32(p + 12);
  h.date_sort = load_be_i32(p + 16);
  return true;
}

bool read_block_head(const Inventory& inv, std::int64_t R, BlockHead& out) {
  const unsigned char* p = inv.record(R + kBlkHead);
  if (!p) return false;
  out.next_survey = load_be_i32(p + 8);
  out.next_project = load_be_i32(p + 12);
  out.next_source = load_be_i32(p + 16);
  out.date_added = load_be_i32(p + 20);
  return true;
}

bool read_block_ids(const Inventory& inv, std::int64_t R, BlockIds& out) {
  const unsigned char* p = inv.record(R + kBlkIds);
  if (!p) return false;
  out.qrsc = text_at(p, 8);
  out.survey_id = text_at(p + 8, 8);
  out.records1 = load_be_i32(p + 16);
  out.miles1 = load_be_i32(p + 20);
  return true;
}

bool read_block_codes(const Inventory& inv, std::int64_t R, BlockCodes& out) {
  const unsigned char* p = inv.record(R + kBlkCodes);
  if (!p) return false;
  out.codes = text_at(p, 12);
  out.voldir = text_at(p + 12, 4);
  out.file = text_at(p + 16, 8);
  return true;
}

bool read_boundbox(const Inventory& inv, std::int64_t R, BoundBox& out) {
  const unsigned char* p = inv.record(R + kBlkBox);
  if (!p) return false;
  out.top = load_be_i16(p);
  out.bot = load_be_i16(p + 2);
  out.left = load_be_i16(p + 4);
  out.right = load_be_i16(p + 6);
  out.start_year = load_be_i16(p + 8);
  out.end_year = load_be_i16(p + 10);
  return true;
}

bool read_block_columns(const Inventory& inv, std::int64_t R, BlockColumns& out) {
  const unsigned char* p1 = inv.record(R + kBlkIds);
  const unsigned char* p4 = inv.record(R + kBlkCols24);
  const unsigned char* p5 = inv.record(R + kBlkCols56);
  // All three records are fetched before any write, so out is left untouched on failure. Column 0
  // comes from R+1, columns 1-3 from the pairs in R+4, and columns 4-5 from R+5.
  if (!p1 || !p4 || !p5) return false;
  out.records[0] = load_be_i32(p1 + 16);
  out.miles[0] = load_be_i32(p1 + 20);
  for (int c = 0; c < 3; ++c) {
    out.records[1 + c] = load_be_i32(p4 + 8 * c);
    out.miles[1 + c] = load_be_i32(p4 + 8 * c + 4);
  }
  for (int c = 0; c < 2; ++c) {
    out.records[4 + c] = load_be_i32(p5 + 8 * c);
    out.miles[4 + c] = load_be_i32(p5 + 8 * c + 4);
  }
  return true;
}

bool read_field_mask(const Inventory& inv, std::int64_t R, std::string_view& mask20) {
  const unsigned char* p = inv.record(R + kBlkMask);
  if (!p) return false;
  mask20 = text_at(p, 20);
  return true;
}

namespace {
// Squares from record R+first on: the count in the first word, then the
// squares, 12 words a record, at most slots of them.
bool read_squares(const Inventory& inv, std::int64_t R, std::int32_t first, int slots, BlockSquares& out) {
  const unsigned char* rec = inv.record(R + first);
  if (!rec) return false;
  out.stored_count = load_be_i16(rec);
  out.slots = slots;
  // Cleared first so that slots past the count read as 0.
  out.square.fill(0);
  const int n = out.count();
  std::int64_t at = 0;
  for (int i = 0; i < n; ++i) {
    // Slot i (from 0) lies at word (i + 1) % 12 of record R + first + (i + 1) / 12.
    const std::int64_t k = (i + 1) / 12;
    // Each record is fetched, and counted, only once as the walk moves into it. On failure, out
    // keeps the squares already read.
    if (k != at) {
      rec = inv.record(R + first + k);
      if (!rec) return false;
      at = k;
    }
    out.square[static_cast<std::size_t>(i)] = load_be_i16(rec + 2 * ((i + 1) % 12));
  }
  return true;
}
}  // namespace

bool read_block_squares(const Inventory& inv, std::int64_t R, BlockSquares& out) {
  return read_squares(inv, R, kBlkSquares, kMaxSquares, out);
}

bool read_block_squares_aero(const Inventory& inv, std::int64_t R, BlockSquares& out) {
  return read_squares(inv, R, kBlkSquaresAero, kMaxSquaresAero, out);
}

std::string_view read_survey_header(const Inventory& inv, std::int64_t R) {
  const std::int64_t first = survey_header_record(R);
  // 1920 bytes span 80 records of 24 bytes. The whole range is checked before one view is returned
  // over those consecutive record bytes.
  const std::int64_t nrec = static_cast<std::int64_t>(kSurveyHeaderBytes / inv.record_length());
  if (!inv.has_records(first, first + nrec - 1)) return {};
  return text_at(inv.record(first), kSurveyHeaderBytes);
}

}  // namespace kx
