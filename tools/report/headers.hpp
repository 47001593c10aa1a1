// Survey headers: the 24 documentation lines of 80 characters that every
// survey block of an inventory holds, their label tables for the three
// header formats, the labelled listing, and the header files (.h77, .h88,
// .h93) that hold one block of 24 lines per Search Results survey line.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "search/inventory.hpp"

namespace kx {

// The header formats, chosen by the first three characters of the
// database code: "trk" MGD77, "aro" ARO88, "hyd" HYD93.
enum class HeaderFormat { mgd77, aro88, hyd93 };
bool header_format_of(std::string_view database_code, HeaderFormat& f) noexcept;
// "MGD77", "ARO88" or "HYD93".
std::string_view header_format_name(HeaderFormat f) noexcept;
// ".h77", ".h88" or ".h93".
std::string_view header_file_extension(HeaderFormat f) noexcept;
// The inventory record length of the format's database: 24 or 12.
std::size_t header_record_length(HeaderFormat f) noexcept;

// First and last inventory records of the header of the block at R:
// R+11..R+90 in 24-byte inventories, R+15..R+174 in 12-byte ones.
std::int64_t header_first_record(std::size_t reclen, std::int64_t R) noexcept;
std::int64_t header_last_record(std::size_t reclen, std::int64_t R) noexcept;

// The 1920-byte header of the block at R, read from either record length;
// empty when R < 1 or the header records do not all lie in the file.
std::string_view survey_header(const Inventory& inv, std::int64_t R);

// Label line k (1..24) of a format: 80 characters, blank where no label
// stands.
const std::string& header_label(HeaderFormat f, int k);

// Writes one label or header line on a listing: one blank, then the line.
void print_heading(std::string& out, std::string_view line80);
void print_data(std::string& out, std::string_view line80);
// The labelled listing of one header, followed by an empty line.
void head_list(std::string& out, HeaderFormat f, std::string_view header);

// Header files: per survey line s (from 1), 24 lines of 80 characters and a
// line feed, one block after the other.
constexpr std::size_t kHeaderFileLineLen = kSurveyHeaderLineLen + 1;                    // 81
constexpr std::size_t kHeaderFileBlockLen = kSurveyHeaderLines * kHeaderFileLineLen;     // 1944
// Byte offset of line k (from 1) of survey s (from 1).
inline std::uint64_t header_file_offset(std::int64_t s, int k) noexcept {
  return kHeaderFileLineLen * (static_cast<std::uint64_t>(kSurveyHeaderLines) * static_cast<std::uint64_t>(s - 1) +
                               static_cast<std::uint64_t>(k - 1));
}
// The header file of a search: WORK + KEY + "/" + KEY + extension.
std::string header_file_path(std::string_view work, std::string_view key, HeaderFormat f);
// Appends one survey's block (the header's lines as they stand).
void head_file(std::string& out, std::string_view header);

}  // namespace kx

namespace kx {

// Opening the inventory a Search Results file names and checking its header
// words, as the header lister and the plotter do: the one header layout they
// know is that of version 40 inventories, so only 40 is accepted.
constexpr std::int32_t kHeaderInvVersion = 40;
enum class InvOpen {
  ok,
  missing,      // the inventory cannot be opened (or lacks its header records)
  bad_version,  // inv_ver other than 40
  not_sorted,   // loc1st is 0
};
// Opens <inventory dir><database code>.inv with the format's record length
// and reads its header words (record 1, or records 1 and 2 of a 12-byte
// inventory).
InvOpen open_search_inventory(std::string_view invdir, std::string_view database_code, HeaderFormat f,
                              Inventory& inv, InvHeader& h);
// The inventory's path as opened above.
std::string search_inventory_path(std::string_view invdir, std::string_view database_code);

// QRSC number and survey id of the block at R (record R+1 in 24-byte
// inventories, records R+1 and R+2 in 12-byte ones); false when the records
// lie outside the file.
bool survey_ids(const Inventory& inv, std::int64_t R, std::string_view& qrsc, std::string_view& survey_id);

}  // namespace kx
