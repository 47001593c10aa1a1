// The command line of both download programs: 17 positional arguments, each
// taken into a fixed-width blank-padded field (longer words are cut).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "support/tool.hpp"

namespace kx {

struct DownloadArgs {
  std::string swap;       //  1, 12: host byte order word (not needed: volume files are little-endian)
  std::string dbcode;     //  2,  6: database code, blank -> the program's own
  std::string key;        //  3,  8: search KEY
  std::string pathw;      //  4, 96: work directory
  std::string pathuser;   //  5, 96: output directory
  std::string fileuser;   //  6, 32: output file name ("Single  ")
  std::string pathc;      //  7, 96: software directory
  std::string pathcd;     //  8, 96: volume mount path
  std::string cfgdir;     //  9, 96: directory of korvan.cfg
  std::string korect;     // 10, 16: "CARTER" switches the depth correction on
  std::string filestyle;  // 11,  8: output mode
  std::string file_typ;   // 12,  5: output type
  std::string fields;     // 13, 24: output field mask
  std::string hdatum;     // 14,  5: horizontal datum of the output
  std::string params;     // 15,  8: parameter mask
  std::string xyzsign;    // 16, 10
  std::string xyzunits;   // 17, 10

  // The KEY and the paths up to their last non-blank character.
  std::string key_t() const;
  std::string pathw_t() const;
  std::string pathuser_t() const;
  std::string fileuser_t() const;
  std::string pathc_t() const;
  std::string pathcd_t() const;
};

constexpr int kDownloadArgCount = 17;

// Reads the arguments into their fields and keeps the configuration directory
// in the context. A count other than 17 writes the plain line naming it and
// returns nothing.
std::optional<DownloadArgs> get_args(ToolContext& ctx);

enum class OutMode { single, surveys, multiple };
// "Single  ", "Surveys " or "Multiple"; nothing for another word.
std::optional<OutMode> parse_mode(std::string_view word8) noexcept;

}  // namespace kx
