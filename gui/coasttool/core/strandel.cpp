/*
 * Implements Strandel's widget-free decisions. The save name, filter and extension helpers map the
 * two format codes to their texts, and an unknown code gives empty strings. CoastStatusText builds
 * the status line from the coastline kind and divisor. PlotSequence and RedrawSequence drive the
 * main window only through StrandelHooks, and RedrawSequence also copies view and window state
 * into CoastState and the coastline choice into MapState.
 */
#include "coasttool/core/strandel.hpp"

#include <sys/stat.h>

#include "coasttool/core/coastsave.hpp"
#include "common/core/basics.hpp"
#include "common/core/smallwindows.hpp"
#include "common/core/ui.hpp"
#include "report/coastfile.hpp"

namespace kg {

std::string SaveFilterOf(int format) {
  if (format == kFormatVct00) return "VCT00 ASCII Format (*.a00)";
  if (format == kFormatUngenerate) return "ArcInfo Ungenerate File (*.gen)";
  return {};
}

std::string SaveExtensionOf(int format) {
  if (format == kFormatVct00) return ".a00";
  if (format == kFormatUngenerate) return ".gen";
  return {};
}

std::string ChosenSaveName(const std::string& chosen, int format) {
  // For example "coast" with format 15 becomes "coast.gen", while "dir.v2/coast" stays as it is
  // because of the dot in its directory.
  if (chosen.find('.') != std::string::npos) return chosen;
  return chosen + SaveExtensionOf(format);
}

bool ReplaceQuestionDue(const std::string& finalName) {
  struct stat st {};
  // lstat is used, so a symbolic link whose target is missing still counts as existing and
  // triggers the question.
  return ::lstat(finalName.c_str(), &st) == 0;
}

std::string ReplaceQuestionText(const std::string& finalName) {
  return finalName + " already exists." + NL + "Do you want to replace it?";
}

std::string CoastStatusText(int kind, int divisor) {
  static const char* const titles[] = {"Zenfals World Coastline", "World Vector Shoreline", "XHO U.S. Coastline"};
  // Kind 1 to 3 indexes titles[kind - 1], so kind 2 gives "World Vector Shoreline"; any other kind
  // gives "No Coastline".
  std::string text = kind >= 1 && kind <= 3 ? titles[kind - 1] : "No Coastline";
  const std::string_view res = kx::resolution_name(divisor);
  // An empty resolution name adds nothing, leaving the title alone.
  if (!res.empty()) {
    text += "  ";
    text += res;
    text += " Resolution";
  }
  return text;
}

bool ChooseFormatModel::Ok(std::uint8_t& format) const noexcept {
  // Item 0 gives 14 and item 1 gives 15; any other index, including the initial -1, returns false
  // and leaves format unchanged.
  if (ItemIndex == 0) {
    format = kFormatVct00;
  } else if (ItemIndex == 1) {
    format = kFormatUngenerate;
  } else {
    return false;
  }
  return true;
}

void PlotSequence(StrandelHooks& hooks, const MapState& st) {
  // WarningMode is reset before each showing; a result other than OK ends the Plot before the zoom
  // dialog.
  if (!NavWarningAccepted) {
    WarningMode = 0;
    if (hooks.ShowWarning() != mrOk) return;
  }
  hooks.ZoomDialog();
  // The check comes after the zoom, so the commands are enabled only once that zoom, or an earlier
  // one, has drawn a map.
  if (st.MapDrawn != kViewNone) hooks.EnableMapCommands();
}

bool RedrawSequence(StrandelHooks& hooks, MapState& st, CoastState& cs, std::uint8_t& MapCoastKind) {
  // The view and window size go into the coast state before the dialog, on resize redraws as well.
  cs.CoastViewBox = st.ViewBox;
  cs.CoastViewWidth = hooks.WindowWidth();
  cs.CoastViewHeight = hooks.WindowHeight();
  // A resize redraw asks nothing and draws the coastline last drawn: the
  // dialog's proposal for a view the user then cancelled is no choice.
  const bool resizing = st.ResizePending;
  if (!resizing) {
    hooks.ShowHint(kChooseCoastHint);
    if (hooks.ShowCoastDialog() != mrOk) {
      // The hint is cleared before the early return, so a cancel does not leave the prompt on the
      // status line.
      hooks.ShowHint(" ");
      return false;
    }
  }
  hooks.ShowHint(" ");
  if (!resizing) {
    st.MapCoastFile = cs.CoastFile;
    st.MapCoastDivisor = cs.CoastDivisor;
    MapCoastKind = cs.CoastKind;
  }
  {
    BusyCursor busy;
    // A failed setup skips drawing, but the status and repaint still follow and the redraw still
    // returns true.
    if (hooks.DrawSetup()) {
      hooks.DrawCoast();
      hooks.DrawMargins();
      if (st.LocateActive) hooks.DrawLocate();
    }
  }
  hooks.ShowHint(CoastStatusText(MapCoastKind, st.MapCoastDivisor));
  hooks.Repaint();
  return true;
}

}  // namespace kg
