// Strandel's decisions that need no widgets: the texts, the save name rule
// and the replace question, the status line, the format dialog's OK, and the
// Plot and redraw sequences, which run over hooks the main window (or a
// test) supplies.
#pragma once

#include <cstdint>
#include <string>

#include "common/core/coastchoice.hpp"
#include "common/core/kdmap_state.hpp"

namespace kg {

inline constexpr const char* kStrandelTitle = "KORVAN Coastline Extractor";
inline constexpr const char* kStrandelAboutCaption = "About KORVAN Coastline Extractor";
inline constexpr const char* kStrandelHelpKeyword = "h_howgt";
inline constexpr const char* kFormatHelpKeyword = "h_cstfmt";
inline constexpr const char* kStrandelContentsPage = "cont_ce.htm";
inline constexpr const char* kStrandelIndexPage = "index_ce.htm";
inline constexpr TColor kStrandelBackColor = 0xFFFFC0;

inline constexpr const char* kFormatDialogCaption = "Output Coastline File Format";
inline constexpr const char* kFormatGroupCaption = "Choose Format";
inline constexpr const char* kFormatItems[2] = {"KORVAN VCT00 ASCII Vector Format", "ARC/INFO Ungenerate Format"};
inline constexpr const char* kChooseFormatWarning = "Stop! Choose Output Format!";

inline constexpr const char* kSaveAsCaption = "Save As";
inline constexpr const char* kSavedText = "Coastline file saved as";
inline constexpr const char* kPlotErrorHeading = "Plot ERROR";
inline constexpr const char* kChooseCoastHint = "Choose Coastline and Resolution";

// ---- Save As -------------------------------------------------------------------

// The save dialog's filter and default extension of a format ("" for an
// unknown one).
std::string SaveFilterOf(int format);
std::string SaveExtensionOf(int format);

// The name a save writes: the chosen path with the format's extension added
// when the whole path holds no "." (directories included).
std::string ChosenSaveName(const std::string& chosen, int format);

// Whether anything exists under the final name, so replacing it is asked.
bool ReplaceQuestionDue(const std::string& finalName);
// "<name> already exists." NL "Do you want to replace it?"
std::string ReplaceQuestionText(const std::string& finalName);

// ---- Status line -------------------------------------------------------------------

// The title of the coastline kind drawn, followed for the seven divisors by
// two blanks and the resolution's name and " Resolution".
std::string CoastStatusText(int kind, int divisor);

// ---- Format dialog ---------------------------------------------------------------------

// The format dialog's choice: no item at the start, and the last choice
// afterwards (the dialog never resets it).
struct ChooseFormatModel {
  int ItemIndex = -1;
  // OK: false when no item is chosen (the caller warns and stays open);
  // else sets `format` (14 or 15) and the dialog closes with result 1.
  bool Ok(std::uint8_t& format) const noexcept;
};

// ---- Plot and redraw ---------------------------------------------------------------------

// What the sequences ask of the main window.
class StrandelHooks {
 public:
  virtual ~StrandelHooks() = default;
  // The not-for-navigation warning, shown modally with its check box
  // unchecked (WarningMode is 0 already); returns the modal result.
  virtual int ShowWarning() = 0;
  // The base window's dialog zoom (latitude/longitude box, then the frame).
  virtual void ZoomDialog() = 0;
  // Enables Save As and the view commands once a map is drawn.
  virtual void EnableMapCommands() = 0;
  // The window's width and height (the coastline choice's window size).
  virtual int WindowWidth() const = 0;
  virtual int WindowHeight() const = 0;
  // The coastline dialog, shown modally; returns the modal result.
  virtual int ShowCoastDialog() = 0;
  virtual void ShowHint(const std::string& text) = 0;
  // The drawing steps: setup (false when nothing can be drawn), coastline,
  // margins, the locate marker.
  virtual bool DrawSetup() = 0;
  virtual void DrawCoast() = 0;
  virtual void DrawMargins() = 0;
  virtual void DrawLocate() = 0;
  virtual void Repaint() = 0;
};

// Plot: the warning while it is not accepted, the dialog zoom, then the
// map commands whenever a map has been drawn.
void PlotSequence(StrandelHooks& hooks, const MapState& st);

// RedrawMap: the coastline dialog unless a resize redraw runs (false when it
// is not OKed, before any drawing); then the coastline of the map is taken
// from the dialog (a resize redraw keeps the one last drawn), the map is
// drawn under the busy cursor, and the status shows the coastline drawn.
bool RedrawSequence(StrandelHooks& hooks, MapState& st, CoastState& cs, std::uint8_t& MapCoastKind);

}  // namespace kg
