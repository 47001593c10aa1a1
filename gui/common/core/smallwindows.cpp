/*
 * Holds the state and logic behind the program's small windows: help page paths and show modes,
 * the message dialog's button layout and results, the navigation and datum warnings, and the
 * latitude/longitude entry box. These settings live in namespace-scope variables that the window
 * code reads and sets. ResetSmallWindowVariables brings them back to their start values, and
 * InitHelpPages then points the help paths at a directory. The warning routines share WarningMode
 * with the dialog: WarningPrepareShow fills the view and clears the matching accepted flag,
 * WarningAccept sets it, and WarningWanted reads it. The box formats LatLonBoxLimits into four
 * texts before it shows, checks each entry as focus leaves it, and on OK parses all four back into
 * LatLonBoxLimits.
 */
#include "common/core/smallwindows.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "common/core/basics.hpp"
#include "common/core/rounding.hpp"
#include "common/core/ui.hpp"
#include "support/format.hpp"

namespace kg {

// The file names start as the bare page name, which is what the joined paths give while the
// directories are empty.
std::string HelpTipDir;
std::string HelpTipTopic = "contents.htm";
std::string HelpTipFile = "contents.htm";
std::string HelpTipMode = "CLX";

std::string HelpDir;
std::string HelpContentsName = "contents.htm";
std::string HelpContentsPath = "contents.htm";
std::string HelpIndexPath = "index.htm";
std::string HelpFile = "contents.htm";
std::string HelpMode = "CLX";

std::string MyMsgText;
std::uint8_t MyMsgMode = 0;

std::uint8_t WarningMode = 0;
bool NavWarningAccepted = false;
bool DatumNoteAccepted = false;

std::uint8_t LatLonBoxFormat = 2;
TLatLonBoxLimits LatLonBoxLimits;
TLatLonBoxLimits LatLonBoxDefaults{90, -90, -180, 180, 0};

void ResetSmallWindowVariables() {
  HelpTipDir.clear();
  HelpTipTopic = "contents.htm";
  // Built from the directory just cleared, so it equals the bare topic; the paths below likewise
  // read the HelpDir cleared before them.
  HelpTipFile = HelpTipDir + HelpTipTopic;
  HelpTipMode = "CLX";
  HelpDir.clear();
  HelpContentsName = "contents.htm";
  HelpContentsPath = HelpDir + "contents.htm";
  HelpIndexPath = HelpDir + "index.htm";
  HelpFile = HelpDir + HelpContentsName;
  HelpMode = "CLX";
  MyMsgText.clear();
  MyMsgMode = 0;
  WarningMode = 0;
  NavWarningAccepted = false;
  DatumNoteAccepted = false;
  LatLonBoxFormat = 2;
  LatLonBoxLimits = TLatLonBoxLimits{};
  LatLonBoxDefaults = TLatLonBoxLimits{90, -90, -180, 180, 0};
}

// ---------------------------------------------------------------------------
// Help

void InitHelpPages(const std::string& PathHelp, const std::string& contentsPage, const std::string& indexPage) {
  // PathHelp is joined by plain concatenation, so it must already end in a separator for the paths
  // to name files inside it; both the help and the help-tip state go back to the contents page and
  // CLX mode.
  HelpDir = PathHelp;
  HelpContentsName = contentsPage;
  HelpContentsPath = PathHelp + contentsPage;
  HelpFile = HelpContentsPath;
  HelpIndexPath = PathHelp + indexPage;
  HelpMode = "CLX";
  HelpTipDir = PathHelp;
  HelpTipTopic = contentsPage;
  HelpTipFile = PathHelp + contentsPage;
  HelpTipMode = "CLX";
}

HelpShow HelpTipShowMode(const std::string& mode) {
  // CLX and VCL differ from HelpShowMode here: for a help tip both show modal, while the help
  // window shows CLX modeless; any other mode string shows nothing.
  if (mode == "CLX" || mode == "VCL" || mode == "MODAL") return HelpShow::Modal;
  if (mode == "MODELESS") return HelpShow::Modeless;
  return HelpShow::NotShown;
}

HelpShow HelpShowMode(const std::string& mode) {
  if (mode == "CLX" || mode == "MODELESS") return HelpShow::Modeless;
  if (mode == "VCL" || mode == "MODAL") return HelpShow::Modal;
  return HelpShow::NotShown;
}

const std::string& SetHelpTipTopic(const std::string& topic) {
  // An empty topic falls back to index; the topic comes without extension and .htm is appended, so
  // "map" under "h/" gives "h/map.htm". The reference returned is to the global and changes with
  // the next call.
  HelpTipTopic = topic.empty() ? std::string("index") : topic;
  HelpTipFile = HelpTipDir + HelpTipTopic + ".htm";
  return HelpTipFile;
}

const std::string& SetHelpContentsPage() {
  HelpFile = HelpContentsPath;
  return HelpFile;
}

WindowPlace HelpTipPlace(int screenWidth, int screenHeight, int windowWidth) {
  // The first value is 5% of the screen height, the second 95% of its width less the window's: a
  // 1024x768 screen and a 300-pixel window give 38 (38.4) and 673 (672.8).
  return WindowPlace{RoundEven32(0.05 * screenHeight), RoundEven32(0.95 * screenWidth - windowWidth)};
}

// The second value puts the window's right edge 10 pixels inside the screen width.
WindowPlace HelpPlace(int screenWidth, int windowWidth) { return WindowPlace{5, screenWidth - windowWidth - 10}; }

// Puts the window's far corner on the screen's; nothing is clamped, so a window larger than the
// screen gets negative values.
WindowPlace BottomRightPlace(int screenWidth, int screenHeight, int height, int width) {
  return WindowPlace{screenHeight - height, screenWidth - width};
}

// ---------------------------------------------------------------------------
// Message dialog

bool MyMsgLayout::Visible(MyMsgButton b) const {
  switch (b) {
    case MyMsgButton::OK: return ok;
    case MyMsgButton::Yes: return yes;
    case MyMsgButton::No: return no;
    case MyMsgButton::Cancel: return cancel;
    case MyMsgButton::Browse: return browse;
    case MyMsgButton::Skip: return skip;
    case MyMsgButton::Help: return help;
  }
  // Reached only for a value outside the enumerators.
  return false;
}

// Starts from a layout showing only Cancel at 136 with OK as default, then turns on the buttons of
// modes 0 to 3; mode 1 moves Cancel to 184 beside Yes and No and makes Yes the default. Any other
// mode returns previous unchanged.
MyMsgLayout MyMsgLayoutFor(std::uint8_t mode, const MyMsgLayout& previous) {
  MyMsgLayout l;
  l.ok = l.yes = l.no = l.browse = l.skip = l.help = false;
  l.cancel = true;
  l.cancelLeft = 136;
  l.defaultButton = MyMsgButton::OK;
  switch (mode) {
    case 0:
      l.ok = l.help = true;
      break;
    case 1:
      l.yes = l.no = l.help = true;
      l.cancelLeft = 184;
      l.defaultButton = MyMsgButton::Yes;
      break;
    case 2:
      l.ok = l.browse = true;
      break;
    case 3:
      l.ok = l.skip = true;
      break;
    default:
      return previous;
  }
  return l;
}

int MyMsgResult(MyMsgButton b) {
  switch (b) {
    case MyMsgButton::OK: return mrOk;
    case MyMsgButton::Yes: return MyMsgYes;
    case MyMsgButton::No: return mrNo;
    case MyMsgButton::Cancel: return mrCancel;
    case MyMsgButton::Browse: return mrBrowse;
    case MyMsgButton::Skip: return mrSkip;
    // Help gives mrNone, the same as no result.
    case MyMsgButton::Help: return mrNone;
  }
  return mrNone;
}

// ---------------------------------------------------------------------------
// Warning dialog

std::string WarningText(std::uint8_t mode) {
  if (mode == 0) {
    static const char* const lines[] = {
        "THIS DATA IS NOT TO BE USED FOR NAVIGATION",
        "",
        "Although XHO data are of high quality and useful for planning",
        "and modeling purposes, as an historical data set these data do",
        "not necessarily reflect current conditions, nor do they depict",
        "data which is on a nautical chart.",
        "",
        "For navigation please refer to the XHO nautical chart series.",
    };
    // The lines are joined with NL between them and none after the last; the empty entries give
    // blank lines.
    std::string text = lines[0];
    for (std::size_t i = 1; i < std::size(lines); ++i) text += std::string(NL) + lines[i];
    return text;
  }
  if (mode == 1)
    return "Note: The XHO Survey data on the CD are based on various specific Horizontal Datums. "
           "Converting your surveys to a common Horizontal Datum can resolve positional descrepencies. "
           "But be aware that there are limitations in Horizontal Daum Transformations. "
           "Press Help for specific Information about KORVAN Datum Transformation.";
  // Any other mode gives an empty text.
  return {};
}

bool WarningPrepareShow(WarningView& view) {
  // Preparing a warning clears its accepted flag, so it counts as not accepted until WarningAccept
  // runs; a WarningMode other than 0 or 1 fills nothing and returns false.
  if (WarningMode == 0) {
    view.memo = WarningText(0);
    view.acceptCaption = "Accept";
    view.abortCaption = "Abort";
    view.helpVisible = false;
    view.keyword.clear();
    NavWarningAccepted = false;
    return true;
  }
  if (WarningMode == 1) {
    view.memo = WarningText(1);
    view.acceptCaption = "OK";
    view.abortCaption = "Abort";
    view.helpVisible = true;
    view.keyword = kHelpDatumNote;
    DatumNoteAccepted = false;
    return true;
  }
  return false;
}

int WarningAccept(bool continueChecked) {
  // The flag is set only when the continue box is unchecked, so WarningWanted then returns false
  // for that mode; with the box checked the warning stays wanted. The result is mrOk either way.
  if (!continueChecked) {
    if (WarningMode == 0) NavWarningAccepted = true;
    if (WarningMode == 1) DatumNoteAccepted = true;
  }
  return mrOk;
}

bool WarningWanted(std::uint8_t mode) {
  if (mode == 0) return !NavWarningAccepted;
  if (mode == 1) return !DatumNoteAccepted;
  // A mode other than 0 or 1 is always wanted.
  return true;
}

// ---------------------------------------------------------------------------
// Latitude/longitude box

int LatLonEditTag(int edit) { return edit == EditTop || edit == EditBottom ? kTagLatitude : kTagLongitude; }

bool FormatLatLonValue(double v, std::uint8_t format, std::string& out) {
  // Format 1 rounds to whole degrees with halves to even, so 2.5 shows 2 and 3.5 shows 4; format 2
  // keeps three decimals; any other format leaves out untouched and returns false.
  if (format == 1) {
    double r = RoundEven(v);
    if (r == 0) r = 0;  // -0.4 shows "0", not "-0"
    out.clear();
    kx::append_cfixed(out, r, 0, 0);
    return true;
  }
  if (format == 2) {
    out.clear();
    kx::append_cfixed(out, v, 0, 3);
    return true;
  }
  return false;
}

bool FormatLatLonBox(const TLatLonBoxLimits& limits, std::uint8_t format, LatLonTexts& texts) {
  // The texts come in the order Top, Bottom, Left, Right, the order LatLonBoxOk reads them back.
  if (format != 1 && format != 2) return false;
  const double values[4] = {limits.Top, limits.Bottom, limits.Left, limits.Right};
  for (int i = 0; i < 4; ++i) FormatLatLonValue(values[i], format, texts[static_cast<std::size_t>(i)]);
  return true;
}

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Checks the plain decimal grammar [sign] digits [. digits] [e [sign] digits]
// (at least one mantissa digit) over the whole of s, and tells whether the
// number's decimal magnitude lies below 1 (for telling an underflow from an
// overflow when the conversion reports the value out of range).
bool plain_decimal(const std::string& s, bool& tiny) {
  // lead counts digits from the first nonzero one before the point, or minus the zeros after the
  // point ahead of it: "120" gives 3, "0.05" gives -1. Adding the exponent, "0.05e2" gives 1 (not
  // tiny) and "1e-400" gives -399 (tiny). The caps keep both counters far from overflow.
  std::size_t i = 0, n = s.size();
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  long long lead = 0;  // decimal exponent of the first significant digit, plus one
  bool seen_nonzero = false, any_digit = false;
  for (; i < n && is_digit(s[i]); ++i) {
    any_digit = true;
    if (s[i] != '0') seen_nonzero = true;
    if (seen_nonzero && lead < 1000000) ++lead;
  }
  if (i < n && s[i] == '.') {
    ++i;
    for (; i < n && is_digit(s[i]); ++i) {
      any_digit = true;
      if (!seen_nonzero) {
        if (s[i] != '0')
          seen_nonzero = true;
        else if (lead > -1000000)
          --lead;
      }
    }
  }
  if (!any_digit) return false;
  long long exp = 0;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool neg = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    if (i >= n || !is_digit(s[i])) return false;
    for (; i < n && is_digit(s[i]); ++i)
      if (exp < 1000000000) exp = exp * 10 + (s[i] - '0');
    if (neg) exp = -exp;
  }
  if (i != n) return false;
  tiny = lead + exp <= 0;
  return true;
}

}  // namespace

bool ConvertLatLonEntry(const std::string& text, double& value, std::string& message) {
  std::size_t b = 0, e = text.size();
  while (b < e && is_blank(text[b])) ++b;
  while (e > b && is_blank(text[e - 1])) --e;
  std::string s = text.substr(b, e - b);
  bool tiny = false;
  // plain_decimal turns away forms from_chars would take, such as inf, nan or hex; the sign is
  // stripped before from_chars and put back after, since from_chars takes no leading "+".
  if (plain_decimal(s, tiny)) {
    const char* first = s.data();
    const char* last = s.data() + s.size();
    bool neg = false;
    if (first < last && (*first == '+' || *first == '-')) neg = *first++ == '-';
    double v = 0;
    auto r = std::from_chars(first, last, v, std::chars_format::general);
    // An out-of-range result is an underflow when the magnitude is tiny and reads as zero;
    // otherwise it is an overflow and, like any infinite result, falls through to the error
    // message.
    if (r.ec == std::errc::result_out_of_range && tiny) {
      v = 0;  // far below the smallest double: zero, as the decimal reads
      r.ec = std::errc{};
      r.ptr = last;
    }
    if (r.ec == std::errc{} && r.ptr == last && std::isfinite(v)) {
      value = neg ? -v : v;
      return true;
    }
  }
  // The message quotes the text as typed, blanks included.
  message = "'" + text + "' is not a valid floating point value";
  return false;
}

std::string LatLonRangeError(int tag, double value) {
  // Bounds are inclusive: exactly 90 or -180 passes. A tag of neither kind gives no error.
  if (tag == kTagLatitude && std::fabs(value) > 90) return "Latitude out of range";
  if (tag == kTagLongitude && std::fabs(value) > 180) return "Longitude out of range";
  return {};
}

bool CheckLatLonEntry(int tag, const std::string& text, double& value, std::string& message) {
  if (!ConvertLatLonEntry(text, value, message)) return false;
  message = LatLonRangeError(tag, value);
  return message.empty();
}

bool LatLonBoxPrepareShow(LatLonTexts& texts) {
  // A stored Right above 180 is shown back in -180…180; this changes the globals themselves, and
  // Is0360 stays as it was.
  if (LatLonBoxLimits.Right > 180) LatLonBoxLimits.Right -= 360;
  if (LatLonBoxDefaults.Right > 180) LatLonBoxDefaults.Right -= 360;
  return FormatLatLonBox(LatLonBoxLimits, LatLonBoxFormat, texts);
}

bool LatLonBoxDefaultTexts(LatLonTexts& texts) { return FormatLatLonBox(LatLonBoxDefaults, LatLonBoxFormat, texts); }

bool LatLonBoxEditExit(int tag, const std::string& text, int receivingTag) {
  // A negative receivingTag lets focus leave without a check.
  if (receivingTag < 0) return true;
  double v = 0;
  std::string message;
  if (CheckLatLonEntry(tag, text, v, message)) return true;
  Ui().Beep();
  ShowErrorText("entry ERROR: " + message);
  return false;
}

LatLonOkResult LatLonBoxOk(const LatLonTexts& texts) {
  LatLonOkResult result;
  // Records the edit to focus (-1 when the error belongs to no single edit) and returns the
  // result, so each check can return through it.
  auto fail = [&](const std::string& message, int focus) {
    Ui().Beep();
    ShowErrorText("lat-lon entry " + message);
    result.ok = false;
    result.focusEdit = focus;
    return result;
  };

  double values[4] = {0, 0, 0, 0};
  // The first bad entry stops the loop and leaves LatLonBoxLimits untouched.
  for (int i = 0; i < 4; ++i) {
    std::string message;
    if (!CheckLatLonEntry(LatLonEditTag(i), texts[static_cast<std::size_t>(i)], values[i], message))
      return fail(message, i);
  }
  // The globals are written before the order checks, so a failing check below still leaves the new
  // values stored.
  TLatLonBoxLimits& L = LatLonBoxLimits;
  L.Top = values[EditTop];
  L.Bottom = values[EditBottom];
  L.Left = values[EditLeft];
  L.Right = values[EditRight];
  // A Right not east of Left crosses 180°: Left 170 with Right -170 becomes Right 190 with Is0360
  // = 1, a view 20° wide.
  if (L.Right <= L.Left) {
    L.Right += 360;
    L.Is0360 = 1;
  } else {
    L.Is0360 = 0;
  }
  // Left 180 with Right -180 wraps onto Left: a view of no width.
  if (L.Right == L.Left) return fail("Left and Right longitudes must differ!", -1);
  // Equal latitudes fail too, so the view always has height.
  if (L.Bottom >= L.Top) return fail("Top latitude must be greater than Bottom latitude!", -1);
  result.ok = true;
  return result;
}

}  // namespace kg
