/*
 * Decides whether a survey meets identifier and parameter criteria, and derives the summary digits
 * written to survey lines. idenmat walks an identifier list sorted by sort_identifiers and
 * compares prefixes of 2, 4 and 8 characters. It stops at the first entry that decides, and it
 * relies on the sort to know when the list has passed the identifier. Parameter codes are decoded
 * from text, may be recoded by recode_not_at_centre for a search older than the survey, and are
 * then judged by type_accepts inside paramat. The par_pp family turns codes into digits, where a
 * larger digit means a different kind of data.
 */
#include "search/selection.hpp"

#include <algorithm>

#include "support/fields.hpp"

namespace kx {

namespace {
// Compares the first n characters of a and b (blank-padded) as unsigned bytes.
int cmp_n(std::string_view a, std::string_view b, std::size_t n) {
  // Characters past the end of either string count as blanks, so "AB" and "AB  " compare equal
  // over four characters.
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char ca = i < a.size() ? static_cast<unsigned char>(a[i]) : ' ';
    unsigned char cb = i < b.size() ? static_cast<unsigned char>(b[i]) : ' ';
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}
// Only the first eight characters matter, and an entry shorter than from counts as blank from
// there on.
bool blank_from(std::string_view e, std::size_t from) {
  for (std::size_t i = from; i < e.size() && i < 8; ++i)
    if (e[i] != ' ') return false;
  return true;
}
}  // namespace

namespace {
// One entry from the project level down: true with the verdict when the
// entry decides, false when the next entry must.
bool project_level(std::string_view id, const std::string& e, bool inc, char& v) {
  // Example with id "ABCD0001": entry "ABCE" is above it, giving 'P' (include) or 'y'; entry
  // "ABCD" is a whole-project entry, giving 'y' or 'n'. Entry "ABCD0000" is below it, so the next
  // entry decides; entry "ABCD0005" gives 'n' when including and 'y' when excluding.
  int c = cmp_n(id, e, 4);
  if (c < 0) {
    v = inc ? 'P' : 'y';
    return true;
  }
  if (c > 0) return false;
  if (blank_from(e, 4)) {
    v = inc ? 'y' : 'n';
    return true;
  }
  c = cmp_n(id, e, 8);
  if (c > 0) return false;
  // An exact eight-character match gives 'y' when including and 'n' when excluding; an entry above
  // the id gives the opposite.
  v = (c == 0) == inc ? 'y' : 'n';
  return true;
}
}  // namespace

// The list must be sorted with sort_identifiers, because an entry above the id at two characters
// ends the walk with 'S' (include) or 'y'. A list that runs out ends it with 'X' or 'y'.
char idenmat(std::string_view id, char sign, const std::vector<std::string>& list) {
  const bool inc = sign == '+';
  char v = 'y';
  for (const std::string& e : list) {
    const int c = cmp_n(id, e, 2);
    if (c < 0) return inc ? 'S' : 'y';
    if (c > 0) continue;
    // An entry of only two non-blank characters covers every identifier with that prefix.
    if (blank_from(e, 2)) return inc ? 'y' : 'n';
    if (project_level(id, e, inc, v)) return v;
  }
  return inc ? 'X' : 'y';
}

// No two-character ordering stop is applied here; two-character entries match only when
// source_entries is true, and otherwise each entry goes straight to the project level.
char idenmat_projects(std::string_view id, char sign, const std::vector<std::string>& list, bool source_entries) {
  const bool inc = sign == '+';
  char v = 'y';
  for (const std::string& e : list) {
    if (source_entries && cmp_n(id, e, 2) == 0 && blank_from(e, 2)) return inc ? 'y' : 'n';
    if (project_level(id, e, inc, v)) return v;
  }
  return inc ? 'X' : 'y';
}

void sort_identifiers(std::vector<std::string>& list) {
  // The sort compares eight blank-padded characters as unsigned bytes, and stable_sort keeps equal
  // entries in their input order.
  std::stable_sort(list.begin(), list.end(), [](const std::string& a, const std::string& b) { return cmp_n(a, b, 8) < 0; });
}

ParamCodes decode_codes(std::string_view codes) {
  ParamCodes c{};
  // A non-digit reads as 0, and a string shorter than twelve characters leaves the remaining codes
  // at 0.
  for (std::size_t i = 0; i < c.size() && i < codes.size(); ++i)
    c[i] = (codes[i] >= '0' && codes[i] <= '9') ? codes[i] - '0' : 0;
  return c;
}

void recode_not_at_centre(ParamCodes& c, std::int32_t search_date, std::int32_t date_added, std::string_view type) {
  // This acts only when the search date is earlier than the date added and the type is INCL or
  // ONLY; codes 1-3 then become 7 and codes 4-6 become 8, so "123456" turns into 7, 7, 7, 8, 8, 8.
  if (!(search_date < date_added) || !(padded_equal(type, "INCL") || padded_equal(type, "ONLY"))) return;
  for (int& x : c) {
    if (x >= 1 && x <= 3) x = 7;
    else if (x >= 4 && x <= 6) x = 8;
  }
}

// An unknown type accepts every code, including 0.
bool type_accepts(std::string_view type, int c) {
  if (padded_equal(type, "ANAL")) return c == 1 || c == 3 || c == 4 || c == 6;
  if (padded_equal(type, "DIGI")) return c == 2 || c == 3 || c == 5 || c == 6;
  if (padded_equal(type, "BOTH")) return c >= 1 && c <= 6;
  if (padded_equal(type, "INCL")) return c != 0;
  if (padded_equal(type, "ONLY")) return c == 7 || c == 8;
  return true;
}

// Only parameters whose PARA flag is exactly 1 are judged. With '+', the first accepted one gives
// 'y' and none gives 'n'; with '-', the first refused one gives 'n' and none gives 'y'. Any other
// sign returns the last verdict, or 'y' when no parameter is flagged.
char paramat(char sign, std::string_view type, const std::array<int, 12>& para, const ParamCodes& c,
             std::size_t nparams) {
  char v = 'y';
  for (std::size_t i = 0; i < nparams && i < c.size(); ++i) {
    if (para[i] != 1) continue;
    v = type_accepts(type, c[i]) ? 'y' : 'n';
    if (sign == '+' && v == 'y') return 'y';
    if (sign == '-' && v == 'n') return 'n';
  }
  if (sign == '+') return 'n';
  if (sign == '-') return 'y';
  return v;
}

// digit is only ever raised to a value, never cleared, so code 0, code 9 or a refused type leaves
// it as it was.
void par_pp(std::string_view type, int code, int& digit) {
  const bool digi = padded_equal(type, "DIGI"), anal = padded_equal(type, "ANAL"), only = padded_equal(type, "ONLY"),
             incl = padded_equal(type, "INCL");
  switch (code) {
    case 1: if (!digi && !only) digit = 1; break;
    case 2: if (!anal && !only) digit = 1; break;
    case 3: if (!only) digit = 1; break;
    case 4: if (!digi && !only) digit = 2; break;
    case 5: if (!anal && !only) digit = 2; break;
    case 6: if (!only) digit = 2; break;
    case 7: if (incl || only) digit = 3; break;
    case 8: if (incl || only) digit = 4; break;
    default: break;
  }
}

// Parameter numbers, 1-based, whose codes feed a digit; param_pp uses the first, fourth and fifth
// lists for digits 2, 5 and 6.
const std::array<std::vector<int>, 5> kColumnParams = {
    std::vector<int>{1, 8}, std::vector<int>{2}, std::vector<int>{3}, std::vector<int>{4, 5, 9},
    std::vector<int>{6, 7}};

std::array<int, 6> param_pp(std::string_view type, const std::array<int, 12>& para, const ParamCodes& c) {
  // The first digit is always 1; digits 3 and 4 come straight from codes 2 and 3.
  std::array<int, 6> d{1, 0, 0, 0, 0, 0};
  par_pp(type, c[1], d[2]);
  par_pp(type, c[2], d[3]);
  for (int col : {1, 4, 5}) {  // digits 2, 5, 6 (0-based 1, 4, 5)
    const std::vector<int>& ps = kColumnParams[static_cast<std::size_t>(col - 1)];
    bool any_flag = false;
    for (int p : ps) any_flag = any_flag || para[static_cast<std::size_t>(p - 1)] == 1;
    int& digit = d[static_cast<std::size_t>(col)];
    // With no flagged parameter in the column, codes are tried from 1 upward and the first one
    // that yields a digit wins. For BOTH with codes 5, 0, 2 for parameters 4, 5, 9, code 2 on
    // parameter 9 gives digit 1.
    if (!any_flag) {
      for (int code = 1; code <= 8 && digit == 0; ++code) {
        for (int p : ps) {
          if (c[static_cast<std::size_t>(p - 1)] != code) continue;
          int t = 0;
          par_pp(type, code, t);
          if (t != 0) {
            digit = t;
            break;
          }
        }
      }
    } else {
      // With flags set, only the flagged parameters count, and the largest digit among them is
      // kept.
      for (int p : ps) {
        if (para[static_cast<std::size_t>(p - 1)] != 1) continue;
        int t = 0;
        par_pp(type, c[static_cast<std::size_t>(p - 1)], t);
        digit = std::max(digit, t);
      }
    }
  }
  return d;
}

// Only codes 4, 5, 6 and 8 give a digit here, 2 or 4; every other code gives 0.
int par_pp_aero(std::string_view type, int code) {
  const bool digi = padded_equal(type, "DIGI"), anal = padded_equal(type, "ANAL"), only = padded_equal(type, "ONLY"),
             incl = padded_equal(type, "INCL");
  switch (code) {
    case 4: return !digi && !only ? 2 : 0;
    case 5: return !anal && !only ? 2 : 0;
    case 6: return !only ? 2 : 0;
    case 8: return incl || only ? 4 : 0;
    default: return 0;
  }
}

// Digits 2-6 come from codes 1-5 in order, and the first digit stays 1.
std::array<int, 6> param_pp_aero(std::string_view type, const ParamCodes& c) {
  std::array<int, 6> d{1, 0, 0, 0, 0, 0};
  for (std::size_t k = 0; k < 5; ++k) d[k + 1] = par_pp_aero(type, c[k]);
  return d;
}

// Gives one digit per code for all twelve codes, 0 wherever par_pp sets nothing.
std::array<int, 12> param_pp_hydro(std::string_view type, const ParamCodes& c) {
  std::array<int, 12> d{};
  for (std::size_t k = 0; k < 12; ++k) par_pp(type, c[k], d[k]);
  return d;
}

}  // namespace kx
