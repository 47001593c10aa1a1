/*
 * Reads fields of the 12-byte-record hydrographic inventory out of the records that Inventory
 * returns, all numbers big-endian. Every reader fetches its records through rec12, which yields
 * nothing for an inventory opened with another record length, and returns false when any record is
 * missing. Text fields are string_views over the record bytes themselves, not copies. A survey
 * block starts at record R: the head and counts come from fixed offsets, the survey header follows
 * from R+15, and Rec12Cursor walks the polygon records that start at R+175.
 */
#include "search/inventory12.hpp"

#include "support/endian.hpp"

namespace kx {

namespace {

// Makes a view of the n bytes at p without trimming, so any blank padding in the record stays in
// the view.
std::string_view text_at(const unsigned char* p, std::size_t n) {
  return std::string_view(reinterpret_cast<const char*>(p), n);
}

// Record n of a 12-byte inventory, or nullptr outside the file or when the
// inventory was opened with another record length.
const unsigned char* rec12(const Inventory& inv, std::int64_t n) {
  if (inv.record_length() != kRec12Len) return nullptr;
  return inv.record(n);
}

// Reads four consecutive 16-bit values at bytes 0, 2, 4 and 6 of a record as top, bottom, left and
// right; bytes 8-11 of the same record are left to the caller (years or datum shifts).
HydBox box_at(const unsigned char* p) {
  HydBox b;
  b.top = load_be_i16(p);
  b.bot = load_be_i16(p + 2);
  b.left = load_be_i16(p + 4);
  b.right = load_be_i16(p + 6);
  return b;
}

}  // namespace

// Both records are fetched before any field is written, so h is unchanged when false is returned.
bool read_header12(const Inventory& inv, InvHeader& h) {
  const unsigned char* r1 = rec12(inv, 1);
  const unsigned char* r2 = rec12(inv, 2);
  if (!r1 || !r2) return false;
  h.loceof = load_be_i32(r1);
  h.loc1st = load_be_i32(r1 + 4);
  h.date_sort = load_be_i32(r1 + 8);
  h.inv_ver = load_be_i32(r2);
  return true;
}

// R is the block's first record, and each offset constant is added to it; for R = 1000 this reads
// records 1000, 1001, 1002 and 1004.
bool read_hyd_head(const Inventory& inv, std::int64_t R, HydBlock& b) {
  const unsigned char* r0 = rec12(inv, R + kHydHead);
  const unsigned char* r1 = rec12(inv, R + kHydQrsc);
  const unsigned char* r2 = rec12(inv, R + kHydId);
  const unsigned char* r4 = rec12(inv, R + kHydCodes);
  if (!r0 || !r1 || !r2 || !r4) return false;
  b.next_survey = load_be_i32(r0 + 4);
  b.next_project = load_be_i32(r0 + 8);
  b.qrsc = text_at(r1, 8);
  b.survey_id = text_at(r2, 8);
  b.date_added = load_be_i32(r2 + 8);
  b.codes = text_at(r4, 12);
  return true;
}

bool read_hyd_block(const Inventory& inv, std::int64_t R, HydBlock& b) {
  if (!read_hyd_head(inv, R, b)) return false;
  const unsigned char* r3 = rec12(inv, R + kHydFile);
  const unsigned char* r6 = rec12(inv, R + kHydCounts6);
  const unsigned char* r7 = rec12(inv, R + kHydCounts7);
  const unsigned char* r9 = rec12(inv, R + kHydCounts9);
  const unsigned char* r10 = rec12(inv, R + kHydCounts10);
  const unsigned char* r12 = rec12(inv, R + kHydBox1);
  const unsigned char* r13 = rec12(inv, R + kHydPoly);
  const unsigned char* r14 = rec12(inv, R + kHydBox2);
  const unsigned char* r55 = rec12(inv, R + kHydDatum);
  // Record R+55 lies inside the survey header span R+15..R+174, and the datum is its first five
  // bytes.
  if (!r3 || !r6 || !r7 || !r9 || !r10 || !r12 || !r13 || !r14 || !r55) return false;
  b.file = text_at(r3, 8);
  b.voldir = text_at(r3 + 8, 4);
  b.mb_voldir = text_at(r6, 4);
  b.nav_count = load_be_i32(r6 + 8);
  b.soundings = load_be_i32(r7);
  b.mb_soundings = load_be_i32(r9 + 4);
  b.features = load_be_i32(r10);
  b.box1 = box_at(r12);
  b.start_year = load_be_i16(r12 + 8);
  b.end_year = load_be_i16(r12 + 10);
  b.polygon_count = load_be_i16(r13 + 4);
  b.pair1 = load_be_i16(r13 + 8);
  b.pair2 = load_be_i16(r13 + 10);
  b.box2 = box_at(r14);
  b.lat_shift = load_be_i16(r14 + 8);
  b.lon_shift = load_be_i16(r14 + 10);
  b.datum = text_at(r55, 5);
  return true;
}

bool read_hyd_box(const Inventory& inv, std::int64_t R, std::int32_t offset, HydBox& out) {
  const unsigned char* p = rec12(inv, R + offset);
  if (!p) return false;
  out = box_at(p);
  return true;
}

// Example: R = 1000 gives first = 1015 and nrec = 1920 / 12 = 160, so records 1015..1174 must all
// exist before one 1920-byte view from record 1015 is returned.
std::string_view read_survey_header12(const Inventory& inv, std::int64_t R) {
  if (inv.record_length() != kRec12Len || R < 1) return {};
  const std::int64_t first = survey_header_record12(R);
  const std::int64_t nrec = static_cast<std::int64_t>(kSurveyHeaderBytes / kRec12Len);
  if (!inv.has_records(first, first + nrec - 1)) return {};
  // The records are consecutive in the mapped file: one run of bytes.
  return text_at(inv.record(first), kSurveyHeaderBytes);
}

// p must point at 12 readable bytes; nothing here checks the length.
void decode_rec12(const unsigned char* p, Rec12& out) noexcept {
  out.code = load_be_i16(p);
  out.zero = load_be_i16(p + 2);
  out.lat = load_be_i32(p + 4);
  out.lon = load_be_i32(p + 8);
}

}  // namespace kx
