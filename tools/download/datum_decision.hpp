// Per-survey horizontal datum decision of the hydrographic download: from the
// datum in the survey's header block, the Search Results datum code and the
// grid area of the survey's mid-point, whether and how to shift it; the
// header block's line 7 records the outcome.
//
// Header file: lines of 80 characters and a line feed; the survey on the
// s-th survey line of the Search Results file (lines of surveys on no volume
// counted) owns lines 24 (s - 1) + 1 .. 24 s. Line 7: datum code and name of
// the positions (A5, A34), the original pair (A5, A34), "07". Line 12,
// columns 53-78: survey limits top, bottom (F6.2), left, right (F7.2).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "datum_shift.hpp"
#include "records.hpp"
#include "sortem.hpp"
#include "support/tool.hpp"

namespace kx {

constexpr std::size_t kHeaderRecLen = 81;

class HeaderFile {
 public:
  HeaderFile() = default;
  ~HeaderFile();
  HeaderFile(const HeaderFile&) = delete;
  HeaderFile& operator=(const HeaderFile&) = delete;
  // Opens an existing file for reading and writing.
  bool open(const std::string& path);
  // Record rec (1-based), its 80 characters; false with a status (-1 at the
  // end of the file) when it cannot be read whole.
  bool read(std::int64_t rec, std::string& line, int& status) const;
  // Writes record rec: line (cut or padded to 80) and the line feed.
  bool write(std::int64_t rec, std::string_view line) const;

 private:
  int fd_ = -1;
};

// The shift decision of one survey.
struct SurveyDatum {
  std::string decision = "XHO00";  // XHO00 no datum shift, XHO31 / XHO06 shift
  double mid_lat_shift = 0;        // degrees, added
  double mid_lon_shift = 0;        // degrees, west-positive (subtracted)
  SurveyShift shift;               // the survey's own position shift
};

class DatumDecider : public PositionShifter {
 public:
  // hdatum: argument 14; header: open unless hdatum is "XHO00".
  DatumDecider(ToolContext& ctx, DatumShift& shift, std::string_view hdatum, const HeaderFile* header)
      : ctx_(ctx), shift_(shift), hdatum_(hdatum), header_(header) {}

  // Decides for one survey (asking when it cannot be shifted); false when
  // the survey is not to be downloaded. Stops the run on a cancel or a
  // header file failure.
  bool decide(const SurveyEntry& s);
  const SurveyDatum& current() const noexcept { return cur_; }
  // The datum hook for the record reader; nullptr when no datum shift.
  PositionShifter* shifter() noexcept { return cur_.decision == "XHO00" ? nullptr : this; }

  void shift(double lat, double lon, double& slat, double& slon) override;

 private:
  int direction() const noexcept { return hdatum_ == "XHO06" ? -1 : 1; }
  ToolContext& ctx_;
  DatumShift& shift_;
  std::string hdatum_;
  const HeaderFile* header_;
  SurveyDatum cur_;
};

}  // namespace kx
