// The view machine of the map windows, free of any widget toolkit.
//
// States: no map (MapDrawn 0; the program enables the view commands once it
// has data) and a drawn view (MapDrawn = the view's kind). Each view command
// builds a new view and hands it to the common frame:
//   1. a view with top <= bottom or right <= left is refused with a beep
//      and changes nothing;
//   2. PreviousViewBox := ViewBox, ViewBox := the new view (the redraw may
//      read both), and the program's redraw runs;
//   3. a declined redraw restores both boxes, so Undo still reaches the view
//      before; a drawn one sets the check marks and the Undo state of the
//      command and MapDrawn := the view's kind.
// Move and Zoom are armed modes: Move ends at the next press on the map,
// Zoom at a release that spans an area; every other command ends both.
//
// Every redraw goes through KdMapViews::Redraw, which refuses to start a
// redraw while one runs (a modal question inside a redraw spins the event
// loop, and a nested redraw would leave the map showing another view than
// ViewBox).
#pragma once

#include <cstdint>
#include <string>

#include "common/core/kdmap_state.hpp"
#include "common/core/mapgeometry.hpp"
#include "common/core/smallwindows.hpp"

namespace kg {

// Hints of the view commands (each begins with a blank), and the locate
// dialog's texts.
inline constexpr const char* kHintDialog = " Enter latitude and longitude limits for area";
inline constexpr const char* kHintMove = " Click Mouse at Center of desired Plot";
inline constexpr const char* kHintZoomCorner = " Click Mouse on one corner of rectangle to zoom to";
inline constexpr const char* kHintZoomDrag = " Drag box to define rectangular limits to zoom to";
inline constexpr const char* kLocateCaption = "Locate a Postion on Map";
inline constexpr const char* kLocatePromptDMS = "Enter lat,lon as dd mm ss.ss | ddd mm ss.ss";
inline constexpr const char* kLocatePromptDecimal = "Enter lat,lon as dd.dddddd | ddd.dddddd";
inline constexpr const char* kLocateError = "Locate Pointer Error:";

enum class ViewCommand { World180180, World0360, ZoomOut, ZoomDialog, Original, Undo, Move, ZoomBox };
enum class MapCursor { Default, HandPoint };
// Who asked for the locate marker: only a menu item or a speed button
// toggles it; the redraw passes the window.
enum class LocateSender { MenuItem, SpeedButton, Window };

// ---- Pure view functions (microdegrees) -----------------------------------

// Kind 2 for the world -180…180, kind 3 for the world 0…360, else kind 4.
std::uint8_t WorldKind(const TLatLonLimits& view) noexcept;
// The view widened by a fifth of its larger span on every side.
TLatLonLimits ZoomOutView(const TLatLonLimits& view) noexcept;
// The view of the same size centred on (lat, lon), shrunk (never shifted)
// where it would pass a pole or the longitude range. lon is as XToLon gives
// it (-180…180); the 0…360 form is taken here.
TLatLonLimits MoveView(const TLatLonLimits& view, std::int32_t lat, std::int32_t lon) noexcept;
// A pixel clamped into the map frame.
void ClampToFrame(const MapValues& values, std::int32_t& x, std::int32_t& y) noexcept;
// The view of the band between two clamped pixels, kept inside the current
// view; false when the band has no width or height.
bool ZoomBoxView(const MapGeometry& geo, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                 TLatLonLimits& out) noexcept;
// The view entered in the latitude/longitude box, rounded to 0.001°.
TLatLonLimits DialogView(const TLatLonBoxLimits& box) noexcept;
// A view the frame refuses: top <= bottom or right <= left.
bool ViewIsEmpty(const TLatLonLimits& view) noexcept;

// Check marks of World (180-180), World (0-360) and Original after a command.
struct ViewMarks {
  bool world180180 = false;
  bool world0360 = false;
  bool original = false;
  bool operator==(const ViewMarks&) const = default;
};
ViewMarks MarksAfter(ViewCommand cmd, std::uint8_t kind) noexcept;
// Undo after a command: +1 enabled, 0 disabled, -1 unchanged.
int UndoAfter(ViewCommand cmd, std::uint8_t mapDrawnBefore) noexcept;

// ---- Readout and locate texts ---------------------------------------------

// The position readout of pixel (x, y): format 1 "%.6f,%.6f" latitude and
// longitude in degrees; format 2 "d m s.ss , d m s.ss" with minutes and
// seconds signed like the value.
std::string ReadoutText(const MapGeometry& geo, std::uint8_t format, std::int32_t x, std::int32_t y);
// The locate dialog's default text: the view's centre (integer division).
std::string LocateDefaultText(const TLatLonLimits& view, std::uint8_t format);
// Parses the locate answer: latitude before the first "|", longitude after
// it. Format 2 reads "d m s.ss" (the sign of the degree text, "-0"
// included, applies to all three), otherwise decimal degrees. False with the
// failure's message for text that does not parse, |lat| > 90° or a
// longitude outside -180°…360°.
bool ParseLocateText(const std::string& text, std::uint8_t format, std::int32_t& lat, std::int32_t& lon,
                     std::string& error);
// The locate marker's longitude in the view's form.
std::int32_t LocateLonInView(const TLatLonLimits& view, std::int32_t lon) noexcept;

// The map window's bounds on a screen: the stored ones (top, left, width,
// height) when top, left >= -20, width, height >= 200 and they fit the
// screen; else 0.1 of the screen as offsets and 0.66 as size (halves to
// even).
struct WindowBounds {
  int top = 0, left = 0, width = 0, height = 0;
  bool operator==(const WindowBounds&) const = default;
};
WindowBounds KdMapBounds(const WindowBounds& stored, int screenWidth, int screenHeight) noexcept;

// ---- The machine ------------------------------------------------------------

// What the machine asks of its window.
class KdMapHost {
 public:
  virtual ~KdMapHost() = default;
  // The program's redraw of the whole map for ViewBox; false when the user
  // declined before drawing began.
  virtual bool RedrawMap() = 0;
  virtual void ShowViewMarks(const ViewMarks& marks) = 0;
  virtual void SetUndoEnabled(bool enabled) = 0;
  virtual void ShowHint(const std::string& text) = 0;
  virtual void ShowPosition(const std::string& text) = 0;
  virtual void SetMapCursor(MapCursor cursor) = 0;
  // The resize timer (250 ms): starting must not restart a running one.
  virtual bool ResizeTimerActive() const = 0;
  virtual void StartResizeTimer() = 0;
  virtual void StopResizeTimer() = 0;
  virtual bool IsMinimised() const = 0;
  // Shows the latitude/longitude box modally over LatLonBoxLimits; true on OK.
  virtual bool AskLatLonBox() = 0;
  // Inverting drawing on the displayed image: the band from (x0, y0) to
  // (x1, y1), and the locate marker at (x, y). Drawing twice restores.
  virtual void InvertBand(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) = 0;
  virtual void InvertLocateMarker(std::int32_t x, std::int32_t y) = 0;
  // The geometry of the map last laid out.
  virtual const MapGeometry& Geometry() const = 0;
};

class KdMapViews {
 public:
  KdMapViews(MapState& state, KdMapHost& host) : st_(state), host_(host) {}

  MapState& State() { return st_; }

  // The one way to redraw: false when a redraw is already running or the
  // program declined.
  bool Redraw();
  bool Redrawing() const { return redrawing_; }

  // The common frame; false when the view was refused or the redraw declined.
  bool RunFrame(ViewCommand cmd, const TLatLonLimits& view);

  // The commands (their menu and button handlers call these directly).
  bool World180180();
  bool World0360();
  bool ZoomOut();
  bool ZoomDialog();
  bool Original();
  bool Undo();
  void ArmMove();
  void ArmZoom();

  // Mouse on the map image, in image pixels. `dragging`: the left or right
  // button is held.
  void MouseDown(std::int32_t x, std::int32_t y);
  void MouseMove(bool dragging, std::int32_t x, std::int32_t y);
  void MouseUp(std::int32_t x, std::int32_t y);
  // A band is on the image (between a zoom press and its release).
  bool BandShown() const { return band_shown_; }

  // Resize handling: FormResize on each resize, TimerTick on each tick.
  void FormResize();
  void TimerTick();

  // The locate marker (see kLocateCaption); true when drawn or erased.
  bool LocatePosition(LocateSender sender);

  // Ends the armed modes (every command but Move and Zoom begins so).
  void Disarm();
  // Clears the view flags (the program closed its data).
  void ClearViewFlags();

 private:
  MapState& st_;
  KdMapHost& host_;
  bool redrawing_ = false;
  bool band_pressed_ = false;  // a zoom press is held
  bool band_shown_ = false;    // the band is drawn on the image
};

}  // namespace kg
