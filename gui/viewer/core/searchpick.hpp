// Search Results files in the viewer: the picker's list and its rules, and
// the open of a survey's downloaded data that the pick names.
//
// The picker shows one line per choice: line 0 is the whole search with its
// extent, line 1 a blank separator, then one line per survey (the file's
// columns 1-17, two blanks, the rest of the line). Every field a pick takes
// is read back from these list lines by fixed columns, so the list is the
// one record of what the file said.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/core/latlon.hpp"
#include "viewer/core/choices.hpp"
#include "viewer/core/viewer_state.hpp"

namespace kv {

// One choice of the picker. Text fields are right-trimmed.
struct TSearchPick {
  std::string HeaderKey;     // header columns 26-33
  std::string DatabaseCode;  // header columns 65-70
  std::int32_t PolygonCount = 0;
  std::string QrscNumber;    // "ALL" for the whole search
  std::string SurveyId;      // the search key for the whole search
  std::string VolumeDir;     // hydrographic survey: its volume directory; else "9999"
  kg::TLatLonLimits Box{};   // microdegrees; Kind left 0 (the open chooses it)
  std::int32_t MinValue = 0, MaxValue = 0;
  std::string TypeMask;      // 20 characters
};

inline constexpr char kPickerCaption[] = "Choose Search Survey";
inline constexpr char kPickerViewerCaption[] = "Choose Search Data to Plot";
inline constexpr char kPickerHelp[] = "h_mgnpik";
inline constexpr char kNothingSelected[] = "nuttin selected";
inline constexpr char kPleaseSelect[] = "Please select All Search Data or a Single Survey";
inline constexpr char kAddAnotherLine[] = "add another line";

// Whether a database code is a hydrographic one (begins "hyd").
bool IsHydrographicCode(const std::string& code) noexcept;

// "%5.3d"-like: at least three digits, a leading "-" when negative,
// right-aligned in `width` columns (wider when it does not fit).
std::string PadInt3(std::int64_t v, int width);

// The picker's model: its list, list width, selection and the two picks.
class SearchPicker {
 public:
  enum class LineKind { Search, Separator, Survey, Extra };

  std::vector<std::string> Lines;
  std::vector<LineKind> Kinds;
  int ListWidth = 141;
  std::string SearchPickerPath;
  bool SearchPickerLoaded = false;
  std::string LoadedPath;  // the file the list holds
  int Selected = -1;       // selected line, -1 for none
  std::string LabelText;
  TSearchPick PickedSurvey, PickedSearch;
  int SurveyCount = 0;

  // Fills the list from SearchPickerPath. Throws kg::MyException with the
  // reader's text, or "Search Results file NAME line N: blank column" for a
  // numeric column the viewer uses that holds only blanks; the list is then
  // empty and not loaded.
  void ReadSearchFile();
  // Decodes list line n into `pick`, which already holds the header key,
  // database code and polygon count. Throws kg::MyException for a line
  // that is not a choice.
  void ParseSearchLine(int n, TSearchPick& pick) const;

  // Handlers. FormShow reads the file when the path is set and the list
  // does not hold it yet (throws as ReadSearchFile).
  void FormShow();
  void ListClick(int index);
  // OK and the double-click: true when a choice line is selected (the picks
  // are filled); else a beep and the please-select text.
  bool Ok();
  // Input Search: a ".mgn" file becomes the path and is read; any other
  // shows NAME + "is not a Search File!". Throws as ReadSearchFile.
  void InputSearch(const std::string& path);
  void AddLine();
  void Clear();
  void Close();
};

// The program's picker (kept between opens so Next shows the list at once).
SearchPicker& Picker();

// What the open of a Search Results file shows, besides the choice dialogs.
class SearchOpenAsker {
 public:
  virtual ~SearchOpenAsker() = default;
  // The picker, modally (its FormShow reads the file); the modal result.
  // On mrOk the picker holds PickedSurvey and PickedSearch.
  virtual int ShowPicker(SearchPicker& picker) = 0;
  // The list of found files ("label: description" lines): mrOk with the
  // chosen index, mrBrowse for the open-file dialog, anything else cancels.
  virtual int ShowFileList(const std::vector<std::string>& lines, int& index) = 0;
};

inline constexpr char kLocateSearchDataTitle[] = "Locate KORVAN Search Data File for ";
inline constexpr char kXyzUnitsSearchNote[] = "Depth Units of this XYZ File ";

// The downloaded files of a pick, in the order they are offered.
struct SearchDataFile {
  std::string path;
  std::uint8_t format = 0;
  std::string line;  // label + description
};
std::vector<SearchDataFile> FindSearchDataFiles(const std::string& base, const std::string& label);

// Open of the Search Results file run.SearchFile: the picker, the data file,
// the format and XYZ questions, then the scan (or for a hydrographic search
// the range from the pick). On success `st` is replaced by a fresh state for
// the chosen data and run.SearchKey is set; false (cancel, or a failed scan
// already reported) leaves both unchanged. Throws kg::MyException for
// "Mismatched Search Keys!", a refused file or a read error.
bool OpenSearchResult(SearchOpenAsker& asker, ChoiceAsker& choices, OpenDataState& st, ViewerRun& run);

}  // namespace kv
