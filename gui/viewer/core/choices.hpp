// The viewer's five small choice dialogs as plain models: the answer
// variables with their start values, what each dialog shows, and the rules
// of their OK buttons. The Qt forms (viewer/ui/choice_dialogs.hpp) show the
// models; callers reach the dialogs through a ChoiceAsker, which the forms
// implement and tests script.
//
// Answers are written only by OK; Cancel leaves the previous answer, so a
// caller tests the dialog's result before it reads the answer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kv {

// ---- Answers (one set per program) ------------------------------------------------
struct ChoiceAnswers {
  std::uint8_t ChosenFormat = 0;         // data format dialog: 2, 3, 4, 6, 7, 12
  std::uint8_t ChosenUnits = 0;          // units dialog: 2 metres, 3 feet, 4 fathoms
  std::uint8_t DepthSign = 0;            // 2 depths negative, 1 depths positive
  std::uint8_t ChosenDataType = 0;       // data type dialog: 1..6
  std::string ChosenDataTypeName;        // the chosen button's caption
  std::string DataTypeEnable = "11111111111111111111";  // input: the enable mask
  std::int32_t ChosenRadioIndex = -1;    // radio group dialog
  std::string ChosenRadioText;
};
ChoiceAnswers& Choices();
void ResetChoices();

// ---- Texts --------------------------------------------------------------------------
inline constexpr char kDataFormatCaption[] = "Format of Data File";
inline constexpr char kDataFormatViewerCaption[] = "Choose Format of Data File";
inline constexpr char kDataFormatGroup[] = "KORVAN Format";
inline constexpr char kDataFormatHelp[] = "h_filekd";
inline constexpr char kChooseUnitsCaption[] = "Choose Sounding/Topo Units";
inline constexpr char kListBoxCaption[] = "Choose";
inline constexpr char kListBoxViewerCaption[] = "Choose Data File To Plot";
inline constexpr char kListBoxHelp[] = "h_listbx";
inline constexpr char kListBoxViewerButtonHelp[] = "h_mgnpik";
inline constexpr char kDataTypeCaption[] = "Choose Data Type";
inline constexpr char kDataTypeGroup[] = "Data Types";
inline constexpr char kRadioCaption[] = "KORVAN";
inline constexpr char kRadioNote[] = "Please Choose Option";
inline constexpr char kRadioHelp[] = "h_sdedit";

inline constexpr char kStopChooseFormat[] = "Stop! Choose Data Format!";
inline constexpr char kMustSelectUnits[] = "You Must Select Plot Units!";
inline constexpr char kMustSelectSign[] = "You Must Select Sign for Depths!";
inline constexpr char kStopChooseDataType[] = "Stop! Choose a Data Type!";
inline constexpr char kStopChooseOption[] = "Stop! Choose an Options!";

inline constexpr char kNoteMgd77Param[] = "Choose MGD77 Geophysical Parameter to Plot";
inline constexpr char kNoteXyzParam[] = "Choose the Geophysical Parameter in this XYZ File";
inline constexpr char kNoteXyzUnits[] = "Depth Units of this XYZ File";
inline constexpr char kDepthCaptionMgd77[] = "Corrected Depth";
inline constexpr char kDepthCaptionXyz[] = "Depth / Elevation";
// The XYZ mask: every parameter but the travel time.
inline constexpr char kXyzDataTypeMask[] = "11011111111111111111";

// ---- Data format dialog ---------------------------------------------------------------
// The radio buttons in component order and their captions.
enum DataFormatButton { dfA93, dfB93, dfXYZ, dfM93, dfGRD, dfA77, dfCount };
extern const std::array<const char*, dfCount> kDataFormatCaptions;
// OK: the first checked button in the order A93, B93, A77, XYZ, M93, GRD
// gives ChosenFormat 2, 3, 4, 7, 6, 12; none shows the warning. True: close
// with OK.
bool DataFormatOk(const std::array<bool, dfCount>& checked);

// ---- Units dialog ------------------------------------------------------------------------
extern const std::array<const char*, 3> kUnitsItems;
extern const std::array<const char*, 2> kSignItems;
// OK: units first (none: beep, warning, ChosenUnits 0), then the sign (none:
// beep, warning, DepthSign 0). True: close with OK.
bool ChooseUnitsOk(int unitsIndex, int signIndex);

// ---- List dialog --------------------------------------------------------------------------
// OK and a double-click: a selected line closes with OK; none beeps.
bool ListBoxOk(bool lineSelected);

// ---- Data type dialog ---------------------------------------------------------------------
enum DataTypeButton { dtTTime, dtTopo, dtTotMag, dtResMag, dtObsGrav, dtFreeAir, dtCount };
extern const std::array<const char*, dtCount> kDataTypeCaptions;
// The positions (1-based) of each button in the enable mask.
extern const std::array<int, dtCount> kDataTypeMaskPositions;
// Whether a button is enabled by the mask: its position holds "1" (a short
// mask disables).
bool DataTypeEnabled(const std::string& mask, DataTypeButton b);
// OK: the first checked button in button order gives ChosenDataType 1..6 and
// its caption; none shows the warning. True: close with OK.
bool DataTypeOk(const std::array<bool, dtCount>& checked, const std::array<std::string, dtCount>& captions);

// ---- Radio group dialog ------------------------------------------------------------------
struct RadioLayout {
  int groupTop = 0, groupHeight = 0, buttonsTop = 0, clientHeight = 0;
};
// The group under the note, 24 pixels per item and 12 more, the buttons
// under the group, and the client height from the note, group and button.
RadioLayout RadioGroupLayout(int noteTop, int noteHeight, int items, int buttonHeight);
// OK: no item shows the warning; else ChosenRadioIndex and its text.
bool RadioGroupOk(int index, const std::vector<std::string>& items);

// ---- How callers show the dialogs ------------------------------------------------------------
// Each call shows one dialog modally and returns its modal result; on OK the
// dialog has written its answer into Choices().
class ChoiceAsker {
 public:
  virtual ~ChoiceAsker() = default;
  virtual int ShowDataFormat() = 0;
  // Reads Choices().DataTypeEnable.
  virtual int ShowDataType(const std::string& note, const std::string& depthCaption) = 0;
  virtual int ShowChooseUnits(const std::string& note) = 0;
  virtual int ShowRadioGroup(const std::string& note, const std::vector<std::string>& items,
                             const std::string& helpKeyword) = 0;
  // The grid parameter dialog, read-only, with the caption.
  virtual int ShowGridInfoReadOnly(const std::string& caption) = 0;
};

}  // namespace kv
