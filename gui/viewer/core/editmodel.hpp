// Point labels and record editing of the viewer, free of the toolkit: the
// point under a click, its label text, the record's edit text and hint, the
// checks of an edited or created record, delete and undo, and which pop-up
// items a labelled point enables. Changes go into the open data's change
// tables, which the plotter applies and the file save writes.
//
// Every change either succeeds whole or changes nothing: fields are parsed
// and checked into locals first, the point and tables are written last.
#pragma once

#include <cstdint>
#include <string>

#include "viewer/core/viewerdoc.hpp"

namespace kv {

// Texts of the editing.
inline constexpr char kHintClickSounding[] = "Click Mouse on Sounding to display value!";
inline constexpr char kHintRightClickEdit[] = "Right Click Map to Edit Data Record";
inline constexpr char kHintChangeFields[] = "Change Record Fields, then Right Click Map to Save";
inline constexpr char kHintNewRecord[] = "Change Fields of New Rec, then Right Click Map to Add";
inline constexpr char kHintClickNewPosition[] = "Click Mouse at position of new record";
inline constexpr char kCreateCaptionTop[] = "Create New Record";
inline constexpr char kCreateCaptionBottom[] = "by editing fields!";
inline constexpr char kSuffixEdit[] = "Edit Changes not Saved!";
inline constexpr char kSuffixNew[] = "New-Record not Saved!";
inline constexpr char kSuffixDelete[] = "Edited Record Not Deleted!";
inline constexpr char kSuffixUndo[] = "Undo Unsuccessful!";
inline constexpr char kChooseDeleteNote[] = "Please Choose";
inline constexpr char kDeleteComplete[] = "Delete Complete Record";

// The limit texts of the pop-up items.
std::string EditsLimitText();       // "STOP! Maximum number of Edits reached!" ...
std::string NewRecordsLimitText();  // "STOP! Maximum number of New Records reached!" ...

// The feature name of a carto code.
const char* FeatureName(int carto) noexcept;

// Which pop-up items a labelled point enables.
struct PointItems {
  bool Delete = false, Edit = false, Undo = false;
};
// From the point, not its text: reference points nothing; pending new
// records and deleted records Undo only; records with a pending edit all
// three; others Delete and Edit.
PointItems ItemsForPoint(const TPlotPoint& p, const ChangeTables& t) noexcept;

// A number of an edit field: leading blanks, a sign, decimals and an
// exponent; no empty text, nan, inf or hex. Throws kg::MyException (the
// conversion error naming the text).
double ParseEditNumber(const std::string& text);
// An integer field ("3.0" is refused). Throws as above.
std::int64_t ParseEditInteger(const std::string& text);

class EditModel {
 public:
  explicit EditModel(ViewerDoc& doc) : doc_(doc) {}

  // The first drawn point within the style's tolerance of (x, y); true with
  // its label text, SelectedPoint and PreviousPoint then set.
  bool PointLabel(int x, int y, std::string& text);
  // The label text of a point (main or reference data).
  std::string LabelText(const TPlotPoint& p) const;
  // The edit text of the selected point and the edit field's hint. Throws
  // "UnSupported Data Format!" for a format without an edit layout.
  std::string RecordText(std::string& hint) const;
  std::string RecordTextOf(const TPlotPoint& p, std::string& hint) const;
  // The edit text of a new record at a clicked position (degrees).
  std::string NewRecordText(double latDeg, double lonDeg, std::string& hint) const;

  // Each shows its failure (the text + NL + its suffix) and returns false,
  // changing nothing.
  bool SaveEditedRecord(const std::string& text);
  bool AddNewRecord(const std::string& text);
  bool DeleteRecord();
  bool UndoRecord();
  // The MGD77 value-only delete: the selected point's edit text with its
  // value set to no data (the point keeps its value).
  std::string NoDataRecordText(std::string& hint) const;
  // "Only Delete " + ValueName + " value".
  std::string OnlyDeleteValueText() const;

  int SelectedPoint = -1;
  int PreviousPoint = -1;

 private:
  struct Parsed;
  Parsed ParseFields(const std::string& text, bool adding) const;
  TPlotPoint& Selected();
  void AfterChange();
  ViewerDoc& doc_;
};

}  // namespace kv
