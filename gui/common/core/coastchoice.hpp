// The coastline choice of the map windows: where the three coastline files
// are, and which file and resolution suit a view. The coastline dialog binds
// its controls to CoastState; the viewer's redraw calls ChooseCoastForView
// without showing it.
//
// Callers set the inputs (CoastViewBox, CoastViewWidth, CoastViewHeight),
// call, and read the outputs (CoastKind, CoastFile, CoastFileName,
// CoastTitle, CoastDivisor).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/core/basics.hpp"
#include "common/core/latlon.hpp"

namespace kg {

// Coastline kinds: 0 none, 1 zenfal.b00, 2 wvs1mres.b00, 3 xhoconus.b00.
inline constexpr int kCoastKinds = 4;
// Captions of the dialog's four radio buttons, in kind order.
inline constexpr const char* kCoastRadioCaptions[kCoastKinds] = {"None", "Zenfals World Coastline",
                                                                 "World Vector Shoreline", "XHO U.S. Shoreline "};
inline constexpr const char* kNoCoastTitle = "No Coastlines";
inline constexpr const char* kCoastHelpKeyword = "h_cstopt";
inline constexpr const char* kCoastDialogCaption = "KORVAN Coastlines";
inline constexpr const char* kCoastResolutionCaption = "Choose Resolution";
inline constexpr const char* kCoastOpenFilter = "KORVAN Coastlines Files (*.b00)";
inline constexpr const char* kCoastOpenTitle = "Find KORVAN Coastlines File: ";
// The warning asking for the installation volume.
inline const std::string kCoastNotFoundText = std::string("KORVAN Coastlines Not Found!") + NL +
                                              "Please Load KORVAN SETUP CD Version 4.x" + NL +
                                              "Press Cancel to find with Open Dialog.";

// The area in which the U.S. shoreline is offered (22 vertices).
extern const std::array<PolyVertex, 22> USShorePolygon;

// File name and title of a kind (kind 0: empty and "No Coastlines").
std::string CoastFileNameOf(int kind);
std::string CoastTitleOf(int kind);

struct CoastState {
  // In.
  TLatLonLimits CoastViewBox{2, 90000000, -90000000, -180000000, 180000000, 0};
  std::int32_t CoastViewWidth = 800;
  std::int32_t CoastViewHeight = 600;
  // Out.
  std::uint8_t CoastKind = 5;  // 5 until the dialog's creation, then 4 (none chosen yet), then 0..3
  std::string CoastFile;       // CoastDir + CoastFileName; empty for kind 0
  std::string CoastFileName;
  std::string CoastTitle;
  std::int16_t CoastDivisor = 1;
  // Where the files are looked for; ends in "/" once a file was found there.
  std::string CoastDir;
  // The installation volume's directory (cut to its drive root).
  std::string CoastSetupCD;
  bool CoastsSearched = false;
  // The enabled state of the four radio buttons (kind order). A button
  // disabled by the first search stays so for the run.
  std::array<bool, kCoastKinds> RadioEnabled{true, true, true, true};
};

// The program's one coastline state, and its reset (tests, a new start).
CoastState& Coast();
void ResetCoastState();

// [Path] SETUPCD as the programs keep it: "~" expanded, and a value of
// exactly 8 characters whose characters 2 to 8, lower-cased, are ":\kvrn\"
// cut to its first three (the drive root).
std::string SetupCDPath(const std::string& setting);

// The dialog's creation step: CoastKind 4, CoastDir and CoastSetupCD from
// the settings ([Path] COAST and SETUPCD, "~" expanded).
void CoastDialogCreate(CoastState& cs);

// Finds the directory holding `name`: CoastDir first; for the installation
// volume's directory the warning to load it (OK searches the drive letters,
// Cancel goes on); then the open dialog until the user picks a file of that
// exact name (another name asks again) or cancels (false). A directory other
// than CoastDir (compared exactly) becomes CoastDir and [Path] COAST.
bool FindCoastFile(CoastState& cs, const std::string& name);

// Chooses the coastline and resolution for CoastViewBox in a window of
// CoastViewWidth x CoastViewHeight pixels. The first call searches for the
// files (false, kind 0 and the three file buttons disabled when zenfal.b00
// is not found); every other outcome is true.
bool ChooseCoastForView(CoastState& cs);

// The size of a view normalised to an 800 x 600 window (64-bit, rounded
// half to even; sizes below 1 pixel count as 1), and the row of the size
// table it selects.
std::int64_t CoastViewSize(const TLatLonLimits& view, std::int32_t width, std::int32_t height) noexcept;
void CoastKindForSize(std::int64_t size, bool inUS, int& kind, int& divisor) noexcept;
// Whether the view counts as a U.S. view (the U.S. shoreline is enabled).
bool CoastViewInUS(const TLatLonLimits& view) noexcept;

// The resolution item of a divisor (0 Full ... 6 Crude), -1 for none; and
// the divisor of an item (0 for none).
int CoastResolutionIndex(int divisor) noexcept;
int CoastResolutionDivisor(int index) noexcept;

// The dialog's OK: `kind` is the checked radio button (-1 none) and
// `resolution` the chosen item (-1 none). False (the caller beeps and stays
// open) when either is missing; else sets the outputs.
bool CoastDialogAccept(CoastState& cs, int kind, int resolution);

}  // namespace kg
