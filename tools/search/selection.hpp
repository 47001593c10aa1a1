// The survey tests of the searches that need no area: identifier lists with
// their jump verdicts, years, parameters by data type, dates added, and the
// summary digits of a survey's parameters. Free functions of plain values.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

// Verdicts: 'y' pass, 'n' fail; with an include list also 'S' (no later
// survey of this source can pass), 'P' (nor of this project), 'X' (no later
// survey at all).
//
// id is compared with a sorted list of 8-character entries: full identifiers,
// 4-character project prefixes or 2-character source prefixes (blank-padded),
// as unsigned bytes. Sign '+' includes, any other sign excludes.
char idenmat(std::string_view id, char sign, const std::vector<std::string>& list);

// The identifier test of the databases grouped by project (aeromagnetic,
// hydrographic): no 'S' verdict. With source_entries an entry whose
// characters 3-8 are blank matches every identifier of its two-character
// source; without, such an entry is compared like any other by its first
// four characters.
char idenmat_projects(std::string_view id, char sign, const std::vector<std::string>& list, bool source_entries);

// Sorts a list as idenmat needs it (unsigned bytes of the 8-character entries).
void sort_identifiers(std::vector<std::string>& list);

// Parameter codes of a survey as digits, blank (or any non-digit) read as 0;
// trackline surveys have 9, aeromagnetic 5, hydrographic 12.
using ParamCodes = std::array<int, 12>;
ParamCodes decode_codes(std::string_view codes);

// Codes of data not yet at the data centre: 1, 2, 3 become 7 and 4, 5, 6
// become 8 when the search date is before the date added and TYPE is "INCL"
// or "ONLY".
void recode_not_at_centre(ParamCodes& c, std::int32_t search_date, std::int32_t date_added, std::string_view type);

// Whether parameter code c passes the TYPE; unknown words keep the verdict
// (return true).
bool type_accepts(std::string_view type, int c);

// 'y' or 'n': sign '+' union, '-' intersection of the flagged parameters
// (flags 1 to nparams of para), other signs keep 'y'.
char paramat(char sign, std::string_view type, const std::array<int, 12>& para, const ParamCodes& c,
             std::size_t nparams = 9);

// Summary digit of one code for the TYPE (unchanged digit when no row holds).
void par_pp(std::string_view type, int code, int& digit);

// The six summary digits of a survey.
std::array<int, 6> param_pp(std::string_view type, const std::array<int, 12>& para, const ParamCodes& c);

// Aeromagnetic summary digit of one code: 2 for a digital or both code the
// TYPE admits, 4 for code 8 with TYPE "INCL" or "ONLY", else 0.
int par_pp_aero(std::string_view type, int code);
// The six aeromagnetic summary digits: 1, then one per parameter 1-5.
std::array<int, 6> param_pp_aero(std::string_view type, const ParamCodes& c);
// The twelve hydrographic summary digits, each par_pp of one code.
std::array<int, 12> param_pp_hydro(std::string_view type, const ParamCodes& c);

// Inclusive range tests.
inline bool years_overlap(int start_year, int end_year, int first, int last) {
  return !(end_year < first || start_year > last);
}
inline bool date_in_range(std::int32_t added, std::int32_t first, std::int32_t last) {
  return added >= first && added <= last;
}

// Parameters feeding each of the summary columns 2-6 (1-based numbers).
extern const std::array<std::vector<int>, 5> kColumnParams;

}  // namespace kx
