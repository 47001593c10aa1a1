// The criteria file WORK + KEY + ".cri" and its reader. The front end writes
// it before a search; the reader checks it against the command line, stores
// every criterion for the walk's tests, echoes a readable account of it to
// standard output, the summary file and the listing file, and opens the
// previous search's Search Results file of a search within a search.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/areas.hpp"
#include "search/results.hpp"
#include "support/tool.hpp"

namespace kx {

// The command line of a search.
struct SearchArgs {
  std::string database;  // 6
  std::string key;       // 8
  std::string invpath;   // trimmed, ends in "/"
  std::string work;      // trimmed, ends in "/"
  std::string subdir;    // work + trimmed key + "/"
  std::int32_t today = 0;
  std::string key_trimmed() const;
};

// What differs between the databases' criteria files.
struct CriteriaDialect {
  int nparams = 9;                              // parameters tested (and echoed when named)
  std::array<std::string_view, 12> para_names;  // echo texts, each with its leading blank; "" unnamed
  std::string_view open_label = "open:";        // trace of the file's name
  bool trace_groups = true;                     // "sign=" / " criteria=" per group
  bool trace_sour = true;                       // "numsour=" and the sorted list
  std::string_view subs_title = "SUBDIRECTORIE'S MUST BE THE SAME!";
  std::string_view incl_echo = "  searching for all data including data not at QRSC";
  std::string_view sour_include = " INCLUDE SOURCES:", sour_exclude = " EXCLUDE SOURCES:";
  // SOUR echo: code, blank, the name in columns 6..sour_name_last, and with
  // sour_second_name a blank and the second name in columns 22-36.
  std::size_t sour_name_last = 20;
  bool sour_second_name = true;
};
extern const CriteriaDialect kTrackCriteria;

// Most identifiers in one SOUR, QRSC or SURV group.
constexpr std::size_t kMaxIdentifiers = 99;

struct Criteria {
  // Signs of the groups ('+', '-' or blank).
  char sign_subs = ' ', sign_sour = ' ', sign_qrsc = ' ', sign_surv = ' ';
  char sign_year = ' ', sign_poly = ' ', sign_para = '+', sign_date = ' ';
  std::string type = "    ";
  std::string title = std::string(24, ' ');
  std::string prev_key = std::string(8, ' ');
  // One list per group, each sorted for the walk (the echo kept file order).
  std::vector<std::string> sour, qrsc, surv;
  int year_first = 0, year_last = 9999;
  std::array<int, 12> para{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  std::int32_t date_first = 0, date_last = 99999999;
  std::string hidden;  // "brumox" when the hidden volume-directory mode is asked
  SearchAreas areas;
  // The previous search's Search Results file, standing at its first survey
  // line (open whatever the SUBS sign; used only with "+").
  MgnReader subset;
  bool subset_open = false;
};

// Reads the criteria file. Stops the tool (an ERROR line, or the plain line of
// an unknown group word) when the file is refused. echo writes one line to
// standard output, the summary file and the listing file.
void input_criteria(ToolContext& ctx, const SearchArgs& args, const CriteriaDialect& dialect, const EchoLine& echo,
                    Criteria& c);

// The date yyyymmdd as yyyy/mm/dd (I4,"/",I2.2,"/",I2.2).
void format_date_slashes(Fmt& f, std::int32_t yyyymmdd);

}  // namespace kx
