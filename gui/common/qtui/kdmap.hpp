// The base map window of the viewer and of Strandel. Each program derives
// its main window from TformKdMap and writes RedrawMap; the base gives it the
// layout, the geometry kept in korvan.ini, every view command with one
// level of undo (KdMapViews), the position readout, the locate marker, the
// point markers, one redraw per resize burst, the widget-style menu and the
// coastline chosen for each view.
//
// The map state lives in KdMap() (kdmap_state.hpp), the coastline exchange
// values in Coast() (coastchoice.hpp): both are shared with the derived
// window.
#pragma once

#include <QImage>
#include <QPointer>

#include <string>

#include "common/core/kdmap_view.hpp"
#include "common/core/mapgeometry.hpp"
#include "common/qtui/forms.hpp"
#include "common/qtui/imageview.hpp"
#include "common/qtui/mapdraw.hpp"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QTimer;
class QToolButton;

namespace kg {

class TformKdMap : public MainForm, public KdMapHost {
  Q_OBJECT
 public:
  explicit TformKdMap(QWidget* parent = nullptr);
  ~TformKdMap() override;

  // ---- The hook ---------------------------------------------------------------
  // Redraws the whole map for KdMap().ViewBox. A program's version does, in
  // this order:
  //   1. choose the coastline: ChooseCoast() (or its own dialog), which
  //      copies ViewBox and the window's size into Coast() and sets
  //      MapCoastFile and MapCoastDivisor (an empty file: none);
  //   2. BusyCursor for the rest;
  //   3. draw_draw_map_setup();
  //   4. its drawing on MapBitmap: draw_coast() before the data points and
  //      after grids;
  //   5. DrawMapMargins() (which writes the labels);
  //   6. LocatePosition(LocateSender::Window) when KdMap().LocateActive.
  // It returns false only before drawing starts (the user declined, say at a
  // question in step 1); once drawing has begun it reports its own errors
  // and returns true. Nothing calls it directly: every redraw goes through
  // Views().Redraw(), which refuses to nest. This base version draws the
  // coastline alone.
  bool RedrawMap() override;

  // ---- Handlers (a derived handler of the same name calls the base first) -----
  void FormCreate() override;
  void FormShow() override {}
  void FormClose() override;
  void FormResize() override;
  void timerResizingTimer();
  void menuViewZoomClick();
  void menuViewZoomDialogClick();
  void menuViewZoomOutClick();
  void menuViewUndoClick();
  void menuViewMovePlotClick();
  void menuViewLocatePosClick(LocateSender sender);
  void menuViewWorld180180Click();
  void menuViewWorld0360Click();
  void menuViewOriginalClick();
  virtual void imageMapMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  virtual void imageMapMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y);
  virtual void imageMapMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void popupDegMinSecClick();
  void popupDegDecClick();
  void menuStyleClick(QAction* item);
  void menuHelpClick(QAction* item);

  // ---- Methods the programs call -------------------------------------------------
  // Enables the view commands once the program has a map (Undo follows the
  // commands themselves).
  void EnableViewCommands(bool enabled = true);
  // Clears MapDrawn, the armed modes and the locate flag, shows an empty image.
  void ClearMapImage();
  // One marker on the displayed image: "mark", "highlight", "delete", "add",
  // "undo", "edited" or "locate"; another kind draws nothing. The image is
  // repainted once the event loop runs, so many markers cost one repaint.
  void DrawMarker(int x, int y, const std::string& kind);
  bool LocatePosition(LocateSender sender) { return views_.LocatePosition(sender); }
  // The coastline for the view: Coast()'s inputs from ViewBox and the
  // window's size, ChooseCoastForView, then MapCoastFile and MapCoastDivisor
  // (MapCoastFile cleared when none is chosen). Returns its result.
  bool ChooseCoast();
  // The drawing steps, over this window's geometry, MapBitmap and imageMap.
  bool draw_draw_map_setup();
  void draw_coast();
  void DrawMapMargins();
  // The available area: the central widget less both panels.
  int AreaTop() const;
  int AvailWidth() const;
  int AvailHeight() const;

  // The transforms of the map last laid out.
  const MapGeometry& Geometry() const override { return geo_; }
  std::int32_t LonToX(std::int32_t lon) const { return geo_.LonToX(lon); }
  std::int32_t LatToY(std::int32_t lat) const { return geo_.LatToY(lat); }
  std::int32_t LonToXTrunc(std::int32_t lon) const { return geo_.LonToXTrunc(lon); }
  std::int32_t LatToYTrunc(std::int32_t lat) const { return geo_.LatToYTrunc(lat); }
  std::int32_t XToLon(std::int32_t x) const { return geo_.XToLon(x); }
  std::int32_t YToLat(std::int32_t y) const { return geo_.YToLat(y); }

  KdMapViews& Views() { return views_; }
  const MapLabelSize& LabelSize() const { return label_size_; }

  // The bitmap the map is drawn on, from the setup to the margins.
  QImage MapBitmap;

  // ---- Components ------------------------------------------------------------------
  QWidget* panelSpeedButtons;
  QToolButton* sbuttonZoom;
  QToolButton* sbuttonZoomOut;
  QToolButton* sbuttonViewUndo;
  QToolButton* sbuttonMovePlot;
  QToolButton* sbuttonLocatePos;
  ImageView* imageMap;
  QWidget* statusbarMap;
  QLabel* statusbarPos;
  QLabel* statusbarHint;
  QMenu* popupKdMap;
  QAction* popupDegMinSec;
  QAction* popupDegDec;
  QMenu* menuFile;
  QMenu* menuView;
  QAction* menuViewUndo;
  QMenu* menuViewZoom;
  QAction* menuViewZoomMouse;
  QAction* menuViewZoomDialog;
  QAction* menuViewZoomOut;
  QAction* menuViewMovePlot;
  QAction* menuViewLocatePos;
  QAction* menuViewWorld180180;
  QAction* menuViewWorld0360;
  QAction* menuViewOriginal;
  QMenu* menuOptions;
  QMenu* menuStyle;
  QAction* menuStyleDefault;
  QAction* menuStyleMSWindows;  // null when the style is not available
  QAction* menuStyleFusion;     // null when the style is not available
  QMenu* menuHelp;
  QAction* menuHelpHelp;
  QAction* menuHelpAbout;
  QTimer* timerResizing;

  // ---- KdMapHost ------------------------------------------------------------------
  void ShowViewMarks(const ViewMarks& marks) override;
  void SetUndoEnabled(bool enabled) override;
  void ShowHint(const std::string& text) override;
  void ShowPosition(const std::string& text) override;
  void SetMapCursor(MapCursor cursor) override;
  bool ResizeTimerActive() const override;
  void StartResizeTimer() override;
  void StopResizeTimer() override;
  bool IsMinimised() const override;
  bool AskLatLonBox() override;
  void InvertBand(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) override;
  void InvertLocateMarker(std::int32_t x, std::int32_t y) override;

 protected:
  MapGeometry geo_;
  KdMapViews views_;
  MapLabelSize label_size_;

 private:
  void SetLocateChecked();
  QString default_style_;
};

}  // namespace kg
