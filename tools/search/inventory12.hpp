// The hydrographic survey inventory (hydvyx.inv): 12-byte big-endian records
// read through the shared Inventory. Header records 1-2, the fields of a
// survey block, and the REC12 survey-polygon records that follow the block's
// survey header. Every read is bounds-checked and reports failure.
#pragma once

#include <cstdint>
#include <string_view>

#include "search/inventory.hpp"

namespace kx {

// Records 1 and 2: loceof (bytes 1-4), loc1st (5-8), date_sort (9-12) of
// record 1; inv_ver (1-4) of record 2. The order differs from the 24-byte
// header record.
bool read_header12(const Inventory& inv, InvHeader& h);

// Record offsets within a 12-byte survey block.
constexpr std::int32_t kHydHead = 0;        // next-survey, next-project
constexpr std::int32_t kHydQrsc = 1;
constexpr std::int32_t kHydId = 2;          // survey id, date added
constexpr std::int32_t kHydFile = 3;        // file name, voldir
constexpr std::int32_t kHydCodes = 4;       // parameter codes 1-12
constexpr std::int32_t kHydCounts6 = 6;     // multibeam voldir, navigation count
constexpr std::int32_t kHydCounts7 = 7;     // soundings count
constexpr std::int32_t kHydCounts9 = 9;     // multibeam soundings count
constexpr std::int32_t kHydCounts10 = 10;   // features count
constexpr std::int32_t kHydBox1 = 12;       // boundbox 1 and years
constexpr std::int32_t kHydPoly = 13;       // polygon count, pair values
constexpr std::int32_t kHydBox2 = 14;       // boundbox 2 and datum shifts
constexpr std::int32_t kHydHeader = 15;     // survey header, R+15..R+174
constexpr std::int32_t kHydDatum = 55;      // line 7 of the header: datum code in bytes 1-5
constexpr std::int32_t kHydPolygons = 175;  // first REC12 record

inline std::int64_t survey_header_record12(std::int64_t R) noexcept { return R + kHydHeader; }

// A box in 1/100 degree.
struct HydBox {
  std::int16_t top = 0, bot = 0, left = 0, right = 0;
};

struct HydBlock {
  std::int32_t next_survey = 0, next_project = 0;
  std::string_view qrsc, survey_id;  // 8 each
  std::int32_t date_added = 0;
  std::string_view file, voldir;     // 8, 4
  std::string_view codes;            // 12
  std::string_view mb_voldir;        // 4
  std::int32_t nav_count = 0, soundings = 0, mb_soundings = 0, features = 0;
  HydBox box1, box2;
  std::int16_t start_year = 0, end_year = 0;
  std::int16_t polygon_count = 0;
  std::int16_t pair1 = 0, pair2 = 0;
  std::int16_t lat_shift = 0, lon_shift = 0;  // 1/3,600,000 degree
  std::string_view datum;            // 5 characters of header line 7
};

// The walk head: next pointers (record R), QRSC number (R+1), survey id and
// date added (R+2), parameter codes (R+4).
bool read_hyd_head(const Inventory& inv, std::int64_t R, HydBlock& b);
// Every field of the block (the head included).
bool read_hyd_block(const Inventory& inv, std::int64_t R, HydBlock& b);
// One box of the block alone: offset kHydBox1 or kHydBox2 (records R+12,
// R+14), for readers that need no other field of the block.
bool read_hyd_box(const Inventory& inv, std::int64_t R, std::int32_t offset, HydBox& out);
// The survey header of the block (1920 bytes), empty when outside the file.
std::string_view read_survey_header12(const Inventory& inv, std::int64_t R);

// One survey-polygon record: code 1 first vertex, 2 further vertex, 3 last
// vertex (closing the polygon), 9 end of the list; lat, lon in 1e-4 degree.
struct Rec12 {
  std::int16_t code = 0;
  std::int16_t zero = 0;
  std::int32_t lat = 0, lon = 0;
};
void decode_rec12(const unsigned char* p, Rec12& out) noexcept;

// Walks the REC12 records of the block at R from R+175. next() gives each
// record (end records included) and false at the end of the file.
class Rec12Cursor {
 public:
  Rec12Cursor(const Inventory& inv, std::int64_t R) : inv_(&inv), n_(R + kHydPolygons) {}
  bool next(Rec12& out) noexcept {
    const unsigned char* p = inv_->record(n_);
    if (!p) return false;
    ++n_;
    decode_rec12(p, out);
    return true;
  }

 private:
  const Inventory* inv_;
  std::int64_t n_;
};

}  // namespace kx
