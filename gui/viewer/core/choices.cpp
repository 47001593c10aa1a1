/*
 * Keeps the viewer's choice answers in one file-local ChoiceAnswers and checks the choice dialogs'
 * results against it. Each *Ok function validates a checked array or an index, writes the chosen
 * code into Choices() and returns true, or warns and returns false. ResetChoices replaces every
 * answer with defaults. The caption and item tables sit next to the checks that index them.
 */
#include "viewer/core/choices.hpp"

#include "common/core/ui.hpp"

namespace kv {

namespace {
ChoiceAnswers g_choices;

void Warn(const char* text) { kg::Ui().MessageBox(kg::MsgKind::Warning, "", text, kg::mbOK); }
}  // namespace

ChoiceAnswers& Choices() { return g_choices; }
void ResetChoices() { g_choices = ChoiceAnswers{}; }

const std::array<const char*, dfCount> kDataFormatCaptions = {
    "ASCII HYD93 Format",       "Binary HYD93 Format",     "ASCII XYZ Format",
    "KORVAN Binary XYZ Format", "KORVAN Grid Data Format", "MGD77 ASCII Format"};

bool DataFormatOk(const std::array<bool, dfCount>& checked) {
  // The test order differs from the component order; the binary XYZ button
  // stands for the M93 records.
  static constexpr std::pair<DataFormatButton, std::uint8_t> order[] = {
      {dfA93, 2}, {dfB93, 3}, {dfA77, 4}, {dfXYZ, 7}, {dfM93, 6}, {dfGRD, 12}};
  // The first checked button in this order wins: with MGD77 and XYZ both checked, ChosenFormat
  // becomes 4.
  for (const auto& [button, code] : order) {
    if (checked[button]) {
      Choices().ChosenFormat = code;
      return true;
    }
  }
  Warn(kStopChooseFormat);
  return false;
}

const std::array<const char*, 3> kUnitsItems = {"Meters", "Feet", "Fathoms"};
const std::array<const char*, 2> kSignItems = {"Depths are Negative Values (Positive Elevations)",
                                               "Depths are Positive Values"};

bool ChooseUnitsOk(int unitsIndex, int signIndex) {
  ChoiceAnswers& a = Choices();
  // Units index 0..2 maps to codes 2..4, so Feet (1) gives 3; an out-of-range index resets
  // ChosenUnits to 0.
  if (unitsIndex < 0 || unitsIndex > 2) {
    kg::Ui().Beep();
    Warn(kMustSelectUnits);
    a.ChosenUnits = 0;
    return false;
  }
  // Units are stored before the sign is checked, so a bad sign still leaves them set.
  a.ChosenUnits = static_cast<std::uint8_t>(unitsIndex + 2);
  if (signIndex < 0 || signIndex > 1) {
    kg::Ui().Beep();
    Warn(kMustSelectSign);
    a.DepthSign = 0;
    return false;
  }
  // Negative depths (0) give 2, positive depths (1) give 1.
  a.DepthSign = signIndex == 0 ? 2 : 1;
  return true;
}

bool ListBoxOk(bool lineSelected) {
  if (!lineSelected) kg::Ui().Beep();
  return lineSelected;
}

const std::array<const char*, dtCount> kDataTypeCaptions = {
    "2-way Travel Time", "Depth / Elevation", "Total Field Magnetics", "Residual Field Magnetics",
    "Observed Gravity",  "Free Air Gravity"};
const std::array<int, dtCount> kDataTypeMaskPositions = {3, 4, 5, 7, 9, 13};

bool DataTypeEnabled(const std::string& mask, DataTypeButton b) {
  const auto pos = static_cast<std::size_t>(kDataTypeMaskPositions[b]);
  // Positions are 1-based: Depth at position 4 reads mask[3]; a mask shorter than the position
  // disables the type.
  return mask.size() >= pos && mask[pos - 1] == '1';
}

bool DataTypeOk(const std::array<bool, dtCount>& checked, const std::array<std::string, dtCount>& captions) {
  for (int i = 0; i < dtCount; ++i) {
    if (checked[static_cast<std::size_t>(i)]) {
      // The first checked type gives code i + 1: Observed Gravity (4) gives 5.
      Choices().ChosenDataType = static_cast<std::uint8_t>(i + 1);
      Choices().ChosenDataTypeName = captions[static_cast<std::size_t>(i)];
      return true;
    }
  }
  Warn(kStopChooseDataType);
  return false;
}

RadioLayout RadioGroupLayout(int noteTop, int noteHeight, int items, int buttonHeight) {
  RadioLayout l;
  // Example: noteTop 8, noteHeight 40, three items, buttonHeight 25 give groupTop 60, groupHeight
  // 84, buttonsTop 156, clientHeight 209.
  l.groupTop = noteTop + noteHeight + 12;
  l.groupHeight = items * 24 + 12;
  l.buttonsTop = l.groupTop + l.groupHeight + 12;
  l.clientHeight = noteHeight + l.groupHeight + buttonHeight + 60;
  return l;
}

bool RadioGroupOk(int index, const std::vector<std::string>& items) {
  // An index past the item list, -1 for no choice included, warns and leaves the earlier answer.
  if (index < 0 || index >= static_cast<int>(items.size())) {
    Warn(kStopChooseOption);
    return false;
  }
  Choices().ChosenRadioIndex = index;
  Choices().ChosenRadioText = items[static_cast<std::size_t>(index)];
  return true;
}

}  // namespace kv
