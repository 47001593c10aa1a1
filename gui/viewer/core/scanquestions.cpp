/*
 * Asks the viewer's questions before a file is read and tests the byte order of binary files. The
 * Ask functions show dialogs through the ChoiceAsker and, after an OK, read the answers from the
 * shared Choices() state into OpenDataState or RefDataState; a non-OK answer returns false. Binary
 * XYZ answers are followed by DetectFileSwapped, which reads the first whole record and tries the
 * host order before the other one. InstallScanSeams wraps the steps in lambdas holding the asker
 * by reference.
 */
#include "viewer/core/scanquestions.hpp"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "common/core/exception.hpp"
#include "common/core/gridinfo.hpp"
#include "common/core/ui.hpp"
#include "support/recfile.hpp"
#include "viewer/core/decoders.hpp"
#include "viewer/core/formats.hpp"
#include "viewer/core/seams.hpp"

namespace kv {

const std::vector<std::string> kXyzFormatItems = {"ASCII Delimited XYZ", "KORVAN Binary 4-byte Integer XYZ",
                                                  "Binary 8-byte Floating Point XYZ",
                                                  "Binary 4-byte Floating Point XYZ"};

namespace {

// Bytes per record of each binary format; 0 marks formats with no fixed record, which
// DetectFileSwapped treats as nothing to test.
std::size_t record_length(std::uint8_t format) {
  switch (format) {
    case fmtB93: return 14;
    case fmtM93: return 10;
    case fmtXyzInt: return 12;
    case fmtXyzF64: return 24;
    case fmtXyzF32: return 12;
    default: return 0;
  }
}

bool plausible_micro(std::int64_t lat, std::int64_t lon) {
  return lon >= -180000000 && lon <= 360000000 && lat >= -90000000 && lat <= 90000000;
}

bool plausible_degrees(double lat, double lon) {
  // Exact zero passes, but any other magnitude below 1e-6 fails: 0.0 and 2e-6 pass, 3e-300 does
  // not.
  auto size_ok = [](double v) { return v == 0.0 || std::fabs(v) >= 1e-6; };
  return std::isfinite(lat) && std::isfinite(lon) && lon >= -180.0 && lon <= 360.0 && lat >= -90.0 &&
         lat <= 90.0 && size_ok(lat) && size_ok(lon);
}

kx::ByteOrder other(kx::ByteOrder o) { return o == kx::ByteOrder::big ? kx::ByteOrder::little : kx::ByteOrder::big; }

}  // namespace

bool PlausibleFirstRecord(std::uint8_t format, const unsigned char* rec, kx::ByteOrder order) noexcept {
  WorkRec r;
  switch (format) {
    case fmtB93:
      DecodeB93(rec, order, r);
      return plausible_micro(r.Lat, r.Lon);
    case fmtM93:
      DecodeM93(rec, order, r);
      return plausible_micro(r.Lat, r.Lon);
    case fmtXyzInt:
      // Longitude first in XYZ records.
      return plausible_micro(kx::load_i32(rec + 4, order), kx::load_i32(rec, order));
    // Latitude is read at byte 8 and longitude at byte 0; the third value at byte 16 is not
    // checked. The 4-byte case below uses offsets 4 and 0.
    case fmtXyzF64: return plausible_degrees(kx::load_f64(rec + 8, order), kx::load_f64(rec, order));
    case fmtXyzF32: return plausible_degrees(kx::load_f32(rec + 4, order), kx::load_f32(rec, order));
    default: return false;
  }
}

bool DetectFileSwapped(std::uint8_t format, const std::string& file) {
  const std::size_t len = record_length(format);
  if (len == 0) return false;
  kx::RecordFile f;
  if (!f.open(file, len)) throw kg::MyException("Cannot open file " + file + ": " + std::strerror(errno));
  // A null record means the file has no whole record.
  const unsigned char* first = f.record(1);
  if (!first) return false;  // nothing to test: the scan reports the empty file
  const kx::ByteOrder host = kx::host_order();
  const bool hostOk = PlausibleFirstRecord(format, first, host);
  // The host order wins whenever it is plausible, even if the other order would be plausible too.
  if (hostOk) return false;
  const bool otherOk = PlausibleFirstRecord(format, first, other(host));
  // Only integer XYZ is refused when neither order is plausible; the other formats fall back to
  // the host order (false).
  if (format == fmtXyzInt && !otherOk) throw kg::MyException(kCannotDetermineOrder);
  return otherOk;
}

bool AskDataFormat(ChoiceAsker& asker, std::uint8_t& format) {
  if (asker.ShowDataFormat() != kg::mrOk) return false;
  // The dialog leaves its answer in Choices(), which is read only after OK.
  format = Choices().ChosenFormat;
  return true;
}

bool AskXyzFormat(ChoiceAsker& asker, const std::string& prompt, int& item) {
  if (asker.ShowRadioGroup(prompt, kXyzFormatItems, kDataFormatHelp) != kg::mrOk) return false;
  item = Choices().ChosenRadioIndex;
  return true;
}

namespace {

// The units of a parameter other than depth: 5 gammas, 6 milligals.
std::uint8_t units_of(std::uint8_t param) { return param <= 2 ? 2 : (param <= 4 ? 5 : 6); }

// The XYZ parameter, and for depths the units and sign of this file. The
// factor is negated only for depths given positive in this very answer.
bool ask_xyz(ChoiceAsker& asker, std::uint8_t& param, std::uint8_t& units, std::string& name,
             std::int32_t& factor) {
  // The mask decides which parameters the data-type dialog offers, so it must be set before the
  // dialog is shown.
  Choices().DataTypeEnable = kXyzDataTypeMask;
  if (asker.ShowDataType(kNoteXyzParam, kDepthCaptionXyz) != kg::mrOk) return false;
  param = Choices().ChosenDataType;
  name = Choices().ChosenDataTypeName;
  // Parameter 2 is depth: only depths ask for units, and a DepthSign of 1 negates the factor, e.g.
  // 10 becomes -10.
  if (param == 2) {
    if (asker.ShowChooseUnits(kNoteXyzUnits) != kg::mrOk) return false;
    units = Choices().ChosenUnits;
    if (Choices().DepthSign == 1) factor = -factor;
  } else {
    // units_of gives 2 for parameters up to 2, 5 for 3 and 4, and 6 above.
    units = units_of(param);
  }
  return true;
}

}  // namespace

// The MGD77 parameter with the enable mask given.
bool ask_mgd77(ChoiceAsker& asker, const std::string& mask, std::uint8_t& param) {
  Choices().DataTypeEnable = mask;
  if (asker.ShowDataType(kNoteMgd77Param, kDepthCaptionMgd77) != kg::mrOk) return false;
  param = Choices().ChosenDataType;
  return true;
}

bool AskScanQuestions(ChoiceAsker& asker, OpenDataState& st) {
  if (st.DataFormat == fmtMgd77) {
    if (!ask_mgd77(asker, st.DataTypeFlags, st.MGD77Param)) return false;
    st.DataUnitsKind = units_of(st.MGD77Param);
    // Parameters 1 and 2 get factor -1; every other parameter gets +1.
    st.MainValueFactor = st.MGD77Param <= 2 ? -1 : 1;
    st.ValueName = Choices().ChosenDataTypeName;
    // The default code is used only when the state has none yet.
    if (st.DatabaseCode.empty()) st.DatabaseCode = "trkvyx";
    // MGD77 gets no byte-order test, so any earlier swap flag is cleared.
    st.MainSwapped = false;
    return true;
  }
  // Anything neither MGD77 nor one of the XYZ kinds is refused here.
  if (!IsXyz(st.DataFormat)) throw kg::MyException("UnSupported File Type:" + FileNameOf(st.ChosenFile));
  std::int32_t factor = 1;
  std::uint8_t param = 0, units = 0;
  std::string name;
  if (!ask_xyz(asker, param, units, name, factor)) return false;
  st.MGD77Param = param;
  st.DataUnitsKind = units;
  st.MainValueFactor = factor;
  st.ValueName = name;
  // Runs only after all questions were answered OK; it can throw when the file cannot be opened
  // or, for integer XYZ, when no order fits.
  st.MainSwapped = DetectFileSwapped(st.DataFormat, st.ChosenFile);
  return true;
}

bool AskRefQuestions(ChoiceAsker& asker, RefDataState& ref) {
  if (ref.RefFormat == fmtMgd77) {
    if (!ask_mgd77(asker, kDataTypeFlagsAll, ref.RefParam)) return false;
    ref.RefUnitsKind = units_of(ref.RefParam);
    ref.RefSwapped = false;
    return true;
  }
  // The undecided XYZ kind is accepted because the kind question below replaces it.
  if (ref.RefFormat != fmtXyz && !IsXyz(ref.RefFormat))
    throw kg::MyException("UnSupported File Type:" + FileNameOf(ref.RefFile));
  int item = 0;
  if (!AskXyzFormat(asker, kRefXyzFormatPrompt, item)) return false;
  ref.RefFormat = XyzItemToFormat(item);
  // Real XYZ reference values start from a factor of 10 and integer ones from 1; a positive depth
  // answer makes them -10 or -1.
  std::int32_t factor = ref.RefFormat == fmtXyzInt ? 1 : 10;
  std::uint8_t param = 0, units = 0;
  std::string name;
  if (!ask_xyz(asker, param, units, name, factor)) return false;
  ref.RefParam = param;
  ref.RefUnitsKind = units;
  ref.RefValueFactor = factor;
  ref.RefSwapped = DetectFileSwapped(ref.RefFormat, ref.RefFile);
  return true;
}

bool OpenRefGrid(ChoiceAsker& asker, RefDataState& ref) {
  kg::GridInfoState& g = kg::GridInfo();
  g.GridFile = ref.RefFile;
  // Only the ASCII grid format selects the ASCII reader; every other reference grid is read as a
  // data grid.
  g.GridFormat = ref.RefFormat == fmtAsciiGrid ? kg::GridFormatAscii : kg::GridFormatData;
  // A reference grid neither reuses nor stores the saved grid parameters.
  g.UseSavedGridInfo = false;
  g.SaveGridInfo = false;
  if (!kg::get_info(g)) throw kg::MyException(kRefGridBad);
  if (asker.ShowGridInfoReadOnly(kg::GridInfoRefCaption) != kg::mrOk) return false;
  // The header and byte order are copied only after OK, so Cancel leaves ref unchanged.
  ref.RefHdr = g.GridHeader;
  ref.RefSwapped = g.GridSwapped;
  ref.RefNoDataValue = g.GridHeader.NaNvalue;
  return true;
}

void InstallScanSeams(ChoiceAsker& asker) {
  ViewerSeams& s = Seams();
  // Each lambda captures the asker by reference, so the asker must still exist whenever a seam is
  // called.
  s.ChooseDataFormat = [&asker](std::uint8_t& f) { return AskDataFormat(asker, f); };
  s.ChooseXyzFormat = [&asker](const std::string& prompt, int& item) { return AskXyzFormat(asker, prompt, item); };
  s.ScanQuestions = [&asker](OpenDataState& st) { return AskScanQuestions(asker, st); };
  s.RefQuestions = [&asker](RefDataState& ref) { return AskRefQuestions(asker, ref); };
  s.RefGridInfo = [&asker](RefDataState& ref) { return OpenRefGrid(asker, ref); };
}

}  // namespace kv
