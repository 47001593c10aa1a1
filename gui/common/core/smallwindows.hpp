// The models of the small shared windows: the help tip window, the help
// browser, the message dialog, the warning dialog, the latitude/longitude box
// and the debug window. Callers talk to these windows through the unit-level
// variables below (set them, show the window, read them back); the decisions
// the windows take on those values live here, free of any widget toolkit, and
// the Qt forms only show what these functions decide.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kg {

// ---------------------------------------------------------------------------
// Help tip window and help browser

// Directory of the help pages, with its trailing separator.
extern std::string HelpTipDir;
// Topic last asked for (initially "contents.htm").
extern std::string HelpTipTopic;
// Page last shown (initially HelpTipDir + HelpTipTopic).
extern std::string HelpTipFile;
// How the tip window is shown: "CLX", "VCL", "MODAL" or "MODELESS".
extern std::string HelpTipMode;

extern std::string HelpDir;
extern std::string HelpContentsName;  // file name of the contents page
extern std::string HelpContentsPath;  // HelpDir + contents page
extern std::string HelpIndexPath;     // HelpDir + index page
extern std::string HelpFile;          // page shown by ShowHelp
// "CLX" or "MODELESS": shown modeless; "VCL" or "MODAL": shown modal.
extern std::string HelpMode;

// Sets both help windows to the help directory `PathHelp` (kept as given: it
// ends in "/" or the pages are not found) and a program's contents and index
// pages, both modes "CLX". Called once by each program at start.
void InitHelpPages(const std::string& PathHelp, const std::string& contentsPage, const std::string& indexPage);

// How a help window is to be shown.
enum class HelpShow { Modal, Modeless, NotShown };

// The tip window: "CLX", "VCL" and "MODAL" are modal, "MODELESS" modeless.
// "CLX" is modal on purpose: the tip opens from modal dialogs, which would
// block a modeless window.
HelpShow HelpTipShowMode(const std::string& mode);
// The help browser: "CLX" and "MODELESS" are modeless, "VCL" and "MODAL" modal.
HelpShow HelpShowMode(const std::string& mode);

// The first steps of showing a help tip: HelpTipTopic := topic (an empty
// topic becomes "index"), HelpTipFile := HelpTipDir + HelpTipTopic + ".htm".
// Returns HelpTipFile, the page to show.
const std::string& SetHelpTipTopic(const std::string& topic);
// The first step of ShowHelp: HelpFile := HelpContentsPath. Returns HelpFile.
const std::string& SetHelpContentsPage();

// Help keywords of the windows built here.
inline constexpr const char* kHelpLatLonBox = "h_llbox";
inline constexpr const char* kHelpDatumNote = "h_dlhdtm";

// Window positions from the screen size (all rounding half-even).
struct WindowPlace {
  int top = 0;
  int left = 0;
};
// The tip window sits near the top-right corner: top := round(0.05 × screen
// height), left := round(0.95 × screen width − window width).
WindowPlace HelpTipPlace(int screenWidth, int screenHeight, int windowWidth);
// The help browser: top := 5, left := screen width − window width − 10.
WindowPlace HelpPlace(int screenWidth, int windowWidth);
// A window's bottom-right corner on the screen's bottom-right corner.
WindowPlace BottomRightPlace(int screenWidth, int screenHeight, int height, int width);

// ---------------------------------------------------------------------------
// Message dialog

extern std::string MyMsgText;
extern std::uint8_t MyMsgMode;  // 0 to 3; other values keep the previous buttons

// The dialog's buttons, in the order of their results table.
enum class MyMsgButton { OK, Yes, No, Cancel, Browse, Skip, Help };

// What a showing of the message dialog displays besides the text.
struct MyMsgLayout {
  bool ok = true, yes = false, no = false, cancel = true, browse = false, skip = false, help = true;
  int cancelLeft = 136;  // left edge of the Cancel button
  MyMsgButton defaultButton = MyMsgButton::OK;
  bool Visible(MyMsgButton b) const;
};

// The layout for a mode; modes above 3 keep `previous` as it was.
MyMsgLayout MyMsgLayoutFor(std::uint8_t mode, const MyMsgLayout& previous);
// The modal result of a button (Yes gives MyMsgYes = 3, not mrYes; Help closes
// nothing and gives mrNone).
int MyMsgResult(MyMsgButton b);

// ---------------------------------------------------------------------------
// Warning dialog

extern std::uint8_t WarningMode;  // 0 not for navigation, 1 horizontal datum note
extern bool NavWarningAccepted;
extern bool DatumNoteAccepted;

inline constexpr const char* kWarningCaption = "KORVAN Warning";
inline constexpr const char* kWarningCheckText = "Continue to display this Warning";

// What a showing of the warning dialog displays.
struct WarningView {
  std::string memo;
  std::string acceptCaption;
  std::string abortCaption;
  bool helpVisible = false;
  std::string keyword;  // of the form and of its help button
};

// FormShow of the warning: fills `view` for WarningMode and clears that
// mode's accepted flag. Another mode leaves `view` and the flags as they are
// and returns false.
bool WarningPrepareShow(WarningView& view);
// The text of a mode's memo (empty for a mode without one).
std::string WarningText(std::uint8_t mode);
// The Accept button: with the box unchecked the current mode's accepted flag
// becomes true. Returns the dialog's result, mrOk.
int WarningAccept(bool continueChecked);
// Whether a caller must show the warning of a mode: only while its flag is false.
bool WarningWanted(std::uint8_t mode);

// ---------------------------------------------------------------------------
// Latitude/longitude box

// Limits in degrees; Is0360 = 1 when Right was taken past 180°.
struct TLatLonBoxLimits {
  double Top = 0;
  double Bottom = 0;
  double Left = 0;
  double Right = 0;
  std::uint8_t Is0360 = 0;
};

extern std::uint8_t LatLonBoxFormat;         // 1 whole degrees, 2 three decimals
extern TLatLonBoxLimits LatLonBoxLimits;     // input and result
extern TLatLonBoxLimits LatLonBoxDefaults;   // 90, −90, −180, 180, 0

// Tags of the box's controls: the focus moving to a control with a negative
// tag skips the entry check.
inline constexpr int kTagLatitude = 1;
inline constexpr int kTagLongitude = 2;
inline constexpr int kTagCancel = -1;
inline constexpr int kTagDefault = -2;
inline constexpr int kLatitudeMaxLength = 7;
inline constexpr int kLongitudeMaxLength = 8;

// The box's four edits, in this order.
enum LatLonEdit { EditTop = 0, EditBottom = 1, EditLeft = 2, EditRight = 3 };
using LatLonTexts = std::array<std::string, 4>;
// The tag of each edit.
int LatLonEditTag(int edit);

// The text an edit shows for a value: format 1 rounded to a whole number
// (halves to even), format 2 fixed with three decimals. Returns false (and
// leaves `out` alone) for any other format.
bool FormatLatLonValue(double v, std::uint8_t format, std::string& out);
// The four texts of a limits record; false for a format other than 1 or 2.
bool FormatLatLonBox(const TLatLonBoxLimits& limits, std::uint8_t format, LatLonTexts& texts);

// Converts an entry: optional blanks around an optionally signed decimal
// number with an optional exponent, giving a finite value. Anything else
// ("nan", "inf", hex, empty, a value beyond the double range) fails with
// the conversion's message, "'TEXT' is not a valid floating point value".
bool ConvertLatLonEntry(const std::string& text, double& value, std::string& message);
// The range check of a tag: |value| > 90 for latitudes gives "Latitude out of
// range", |value| > 180 for longitudes "Longitude out of range"; else empty.
std::string LatLonRangeError(int tag, double value);
// Conversion and range check of one edit; false with the failure's message.
bool CheckLatLonEntry(int tag, const std::string& text, double& value, std::string& message);

// FormShow: a Right above 180 in LatLonBoxLimits or LatLonBoxDefaults is
// reduced by 360 in the variable itself; then the texts of LatLonBoxLimits
// in LatLonBoxFormat. Returns false when the format leaves the edits alone.
bool LatLonBoxPrepareShow(LatLonTexts& texts);
// The Default button: the texts of LatLonBoxDefaults; false as above.
bool LatLonBoxDefaultTexts(LatLonTexts& texts);

// An edit losing the focus to a control tagged `receivingTag`: a negative tag
// checks nothing. Otherwise a failed check beeps and shows the error box
// "entry ERROR: " + message; returns false, and the caller puts the focus
// back into the edit.
bool LatLonBoxEditExit(int tag, const std::string& text, int receivingTag);

// The outcome of the OK button.
struct LatLonOkResult {
  bool ok = false;
  int focusEdit = -1;  // the edit to put the focus in after a failed entry
};
// The OK button: every edit is checked first as on leaving it (the first
// failure wins and names the edit to focus); then the texts go into
// LatLonBoxLimits; Right <= Left takes Right past 180 (+360, Is0360 1),
// else Is0360 0; Left 180 with Right −180 is refused as an empty span; Bottom
// must lie below Top. A failure beeps and shows "lat-lon entry " + message;
// the fields converted keep their new values.
LatLonOkResult LatLonBoxOk(const LatLonTexts& texts);

// ---------------------------------------------------------------------------
// Debug window

inline constexpr int kDebugHeight = 550;
inline constexpr int kDebugWidth = 160;

// Restores every variable above to its initial value (for tests and for a
// program that starts over).
void ResetSmallWindowVariables();

}  // namespace kg
