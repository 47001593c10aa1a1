// Strandel's extraction: the coastline of the map's view, cut out of the
// coastline file the map was drawn from and written as VCT00 ASCII (.a00) or
// ARC/INFO Ungenerate (.gen) text.
//
// The walk reads the mapped coastline file entry by entry (the first entry
// always, then each next one until an entry of line type -1), tests each
// segment's box against the view before touching its points, and hands the
// points of the chosen resolution to one kx::CoastWalkerMicro, whose pen
// rules decide what is written. Boxes and points are tested in integer
// microdegrees by the map windows' view-rectangle rules (coastdraw.hpp),
// wide 0..360 views included. The lines are made straight from the
// microdegrees into the fixed block of a kx::CoastBlock, as kx_shoreget
// makes its own, so the save's own memory does not grow with the coastline.
//
// Nothing is written until the coastline file and its first index entry
// have been read; the output then goes through kx::AtomicFile, so a failed
// save leaves an existing file as it was.
#pragma once

#include <cstdint>
#include <string>

#include "common/core/latlon.hpp"
#include "report/coastfile.hpp"

namespace kg {

// Output format codes of the format dialog.
inline constexpr std::uint8_t kFormatVct00 = 14;
inline constexpr std::uint8_t kFormatUngenerate = 15;

// Texts of the save's failures (shown after "save_coast ").
inline constexpr const char* kSaveCoastPrefix = "save_coast ";
inline constexpr const char* kFormatUnknownText = "ERROR, Output File Format Type Unknown";
inline constexpr const char* kHeaderReadText = "Error in Header read of coastlines file";
inline constexpr const char* kNoCoastChosenText = "Cannot open coastline file: no coastline chosen";
// The note shown before a VCT00 save of a resolution other than Full.
inline constexpr const char* kVct00NoteText = "VCT00 Format causes all resolutions (all points) to be output";

struct SaveCoastRequest {
  std::string MapCoastFile;          // the coastline file of the map (empty: none)
  TLatLonLimits ViewBox;             // the view to cut out
  int MapCoastDivisor = 1;           // the resolution of the map
  std::uint8_t format = 0;           // kFormatVct00 or kFormatUngenerate
  std::string name;                  // the output file
};

struct SaveCoastResult {
  bool ok = false;
  std::string message;  // on failure: the text after "save_coast "
};

// Whether the VCT00 note is to be shown before saving: format 14 with a
// divisor other than 1.
bool Vct00NoteDue(int format, int divisor) noexcept;

// The divisor a save uses: 1 for VCT00 (every point), else the map's.
int SaveDivisor(int format, int divisor) noexcept;

// One output point: latitude and longitude in microdegrees (the longitude in
// the view's form, folded above 180° as it is written; the caller's value
// stays as it was), through the writer's VCT00 or ungenerate line, appended
// to a string or to the output block of a save.
void write_coast_rec(kx::CoastWriter& writer, std::string& out, std::int64_t lat, std::int64_t lon, int pen);
template <class File>
void write_coast_rec(kx::CoastWriter& writer, kx::CoastBlock<File>& out, std::int64_t lat, std::int64_t lon, int pen) {
  out.put(writer, lat, lon, pen);
}

// The extraction. Checks the format first, then opens the coastline file
// and reads its first entry, refuses an output that is the coastline file
// itself, and only then starts the output. On failure no output file is
// created or changed.
SaveCoastResult SaveCoast(const SaveCoastRequest& request);

}  // namespace kg
