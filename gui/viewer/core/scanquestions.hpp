// What the viewer asks before it reads a file, and the byte order of binary
// files: the format of a file whose extension says nothing, the kind of an
// XYZ file, the parameter (and for depths the units and sign) of MGD77 and
// XYZ files for Open and for Open Reference Data, and the reference grid
// shown read-only in the grid parameter dialog. All questions go through a
// ChoiceAsker; InstallScanSeams puts these steps into the viewer's seams.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/endian.hpp"
#include "viewer/core/choices.hpp"
#include "viewer/core/viewer_state.hpp"

namespace kv {

inline constexpr char kXyzFormatPrompt[] = "Please choose Format of XYZ file";
inline constexpr char kRefXyzFormatPrompt[] = "Please choose Format of Reference XYZ file";
inline constexpr char kCannotDetermineOrder[] = "ERROR, Cannot determine Byte-Order!";
inline constexpr char kRefGridBad[] = "REF Grid File Format not correct";
// The XYZ kinds in the order of the question (item 0..3 gives format 8..11).
extern const std::vector<std::string> kXyzFormatItems;

// ---- Byte order ---------------------------------------------------------------
// Whether the first record of a binary file (3 B93, 6 M93, 9 integer XYZ,
// 10 and 11 real XYZ) read in `order` is a plausible position: integers
// -180e6..360e6 microdegrees of longitude and -90e6..90e6 of latitude; reals
// finite, -180..360 and -90..90 degrees, each 0 or at least 1e-6 in size.
bool PlausibleFirstRecord(std::uint8_t format, const unsigned char* rec, kx::ByteOrder order) noexcept;
// Whether a binary file is in the other byte order than the host's, from its
// first whole record. Integer XYZ must be plausible in one order: otherwise
// "ERROR, Cannot determine Byte-Order!" (kg::MyException). The other formats
// switch only when the host order is implausible and the other plausible,
// and are never refused. A file without a whole record, or of another
// format, gives false. Throws kg::MyException when the file cannot be read.
bool DetectFileSwapped(std::uint8_t format, const std::string& file);

// ---- Questions ---------------------------------------------------------------------
// The format question; true with the format on OK.
bool AskDataFormat(ChoiceAsker& asker, std::uint8_t& format);
// The XYZ kind question; true with item 0..3 on OK.
bool AskXyzFormat(ChoiceAsker& asker, const std::string& prompt, int& item);
// The scan's questions for formats 4 and 8..11 (and the byte-order test of
// binary XYZ): MGD77Param, DataUnitsKind, MainValueFactor (±1), ValueName,
// DatabaseCode and MainSwapped. False when a question was not answered OK.
bool AskScanQuestions(ChoiceAsker& asker, OpenDataState& st);
// The reference questions for formats 4 and 7: RefFormat (8..11 for XYZ),
// RefParam, RefUnitsKind, RefValueFactor and RefSwapped.
bool AskRefQuestions(ChoiceAsker& asker, RefDataState& ref);
// The reference grid (12, 15): get_info on RefFile and the read-only grid
// dialog "Grid Parameters for Reference Data"; RefHdr, RefSwapped and
// RefNoDataValue on OK. Throws "REF Grid File Format not correct" when the
// header cannot be read (get_info has shown why).
bool OpenRefGrid(ChoiceAsker& asker, RefDataState& ref);

// Installs the steps above into the viewer's seams (format and XYZ kind
// questions, scan and reference questions, reference grid). The asker must
// outlive the seams' use.
void InstallScanSeams(ChoiceAsker& asker);

}  // namespace kv
