// The map state shared by the base map window and the program's own map
// window: the view being shown, the one view before it (undo), the
// original view, the armed mouse modes, the locate marker, the readout
// format, the zoom band's corners and the coastline to draw. All positions
// are microdegrees. The map bitmap itself belongs to the Qt layer.
#pragma once

#include <cstdint>
#include <string>

#include "common/core/latlon.hpp"
#include "common/core/ui.hpp"

namespace kg {

// View kinds (TLatLonLimits::Kind) of the map window.
inline constexpr std::uint8_t kViewNone = 0;      // no view drawn (MapDrawn only)
inline constexpr std::uint8_t kViewOriginal = 1;  // the extent of the program's data
inline constexpr std::uint8_t kViewWorld180 = 2;  // the world, -180° … 180°
inline constexpr std::uint8_t kViewWorld360 = 3;  // the world, 0° … 360°
inline constexpr std::uint8_t kViewOther = 4;     // zoomed, moved or entered

inline constexpr TLatLonLimits kWorld180View{kViewWorld180, 90000000, -90000000, -180000000, 180000000, 0};
inline constexpr TLatLonLimits kWorld360View{kViewWorld360, 90000000, -90000000, 0, 360000000, 1};

struct MapState {
  TLatLonLimits ViewBox = kWorld180View;  // the view RedrawMap draws
  TLatLonLimits PreviousViewBox{};        // the view before the last change
  TLatLonLimits NewViewBox{kViewOther, 0, 0, 0, 0, 0};
  TLatLonLimits OriginalViewBox{kViewOriginal, 90000000, -90000000, -180000000, 180000000, 0};
  std::uint8_t MapDrawn = kViewNone;      // kind of the view last drawn
  bool ZoomBoxArmed = false;              // the next press starts a zoom box
  bool MoveArmed = false;                 // the next press recentres the view
  bool LocateActive = false;              // the locate marker is shown
  std::int32_t LocateLat = 0;
  std::int32_t LocateLon = 0;
  std::uint8_t PositionFormat = 2;        // 1 decimal degrees, 2 degrees minutes seconds
  std::int32_t DragStartX = 0, DragStartY = 0, DragEndX = 0, DragEndY = 0;
  TColor MapBackColor = clWhite;          // the margins around the map
  std::string MapCoastFile;               // coastline to draw (empty: none)
  std::int16_t MapCoastDivisor = 0;       // its resolution divisor
  bool ResizePending = false;             // a resize since the last tick, or a timer redraw running
  bool MapWindowReady = false;            // the creation steps have run
};

// The program's one map state, and its reset (tests, a new start).
MapState& KdMap();
void ResetKdMapState();

}  // namespace kg
