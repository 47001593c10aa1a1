// The places where the viewer's later parts plug in: the format and XYZ
// questions, the scan questions of MGD77 and XYZ files, the grid parameter
// dialog, the reference questions, the Search Results picker and the record
// editing. Each is a function that the part installs at start (the viewer's
// form creation); an empty one gives the behaviour of a viewer without that
// part, as each member says.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "viewer/core/viewer_state.hpp"

namespace kv {

struct ViewerSeams {
  // The format of a file whose extension is unknown (2, 3, 4, 6, 7 or 12);
  // false when not OK. Empty: the format stays 0 (not a viewer file).
  std::function<bool(std::uint8_t& format)> ChooseDataFormat;
  // The kind of an XYZ file: item 0..3 of the question `prompt`; false at
  // Cancel. Empty: the format stays 7 and the scan refuses the file.
  std::function<bool(const std::string& prompt, int& item)> ChooseXyzFormat;
  // The scan's questions for formats 4 and 8..11 (and the byte-order test
  // of 9): sets MGD77Param, DataUnitsKind, MainValueFactor, NoDataValue,
  // ValueName, DatabaseCode, MainSwapped. False when cancelled; throws
  // kg::MyException on an error. Empty: "UnSupported File Type:" + name.
  std::function<bool(OpenDataState& st)> ScanQuestions;
  // The reference questions for formats 4 and 7 (parameter, XYZ kind,
  // units): sets RefFormat, RefParam, RefUnitsKind, RefValueFactor and
  // RefSwapped. False when cancelled. Empty: "UnSupported File Type:" + name.
  std::function<bool(RefDataState& ref)> RefQuestions;
  // The grid open of formats 12..15 with the parameter dialog (fills the
  // state as GridOpenState does); false when cancelled or reported. Empty:
  // GRD98 headers are read without a dialog, .asc is refused.
  std::function<bool(OpenDataState& st)> OpenGrid;
  // The reference grid (12, 15): header, byte order and NaN value through
  // the read-only parameter dialog; false when not OK. Empty: refused.
  std::function<bool(RefDataState& ref)> RefGridInfo;
  // The Search Results picker (Open of a .mgn and Next); false when
  // cancelled. Empty: "UnSupported File Type:" + name.
  std::function<bool(OpenDataState& st, ViewerRun& run)> OpenSearchResult;
  // Record work of the pop-up menu: save the changed record, add the
  // created record, save the changes to the file; each true on success.
  // Empty: false.
  std::function<bool()> SaveRecord;
  std::function<bool()> AddRecord;
  std::function<bool()> SaveChangesToFile;
};

// The viewer's seams (one set per program).
ViewerSeams& Seams();

}  // namespace kv
