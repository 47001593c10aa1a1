/*
 * Builds the map window and wires it up: a speed-button row on top, a two-panel status bar at the
 * bottom, and a floating ImageView between them, plus a popup menu and the menu bar. Every action,
 * button and mouse callback runs its handler through Guard under that handler's name. View
 * commands are forwarded to views_, which was given this window as its KdMapHost; the host methods
 * at the end answer it. FormCreate sets up the window once from korvan.ini, and FormClose stores
 * the window bounds back. The drawing steps pass geo_, MapBitmap and imageMap to the free drawing
 * functions.
 */
#include "common/qtui/kdmap.hpp"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <unistd.h>

#include "common/core/basics.hpp"
#include "common/core/coastchoice.hpp"
#include "common/core/settings.hpp"
#include "common/core/smallwindows.hpp"
#include "common/qtui/application.hpp"
#include "common/qtui/coastpaint.hpp"
#include "common/qtui/qtui.hpp"
#include "common/qtui/smallwindows.hpp"

namespace kg {

namespace {

// Only the Locate button is created checkable; SetLocateChecked keeps its state matched to
// KdMap().LocateActive.
QToolButton* SpeedButton(QWidget* parent, const char* text, const char* hint, bool toggles) {
  auto* b = new QToolButton(parent);
  b->setText(QString::fromUtf8(text));
  b->setToolTip(QString::fromUtf8(hint));
  b->setCheckable(toggles);
  b->setAutoRaise(true);
  return b;
}

QAction* Item(QMenu* menu, const char* caption, bool checkable = false) {
  QAction* a = menu->addAction(QString::fromUtf8(caption));
  a->setCheckable(checkable);
  return a;
}

// A bold caption in the given colour on a sunken panel: black for the position readout, maroon for
// the hint.
QLabel* StatusPanel(QWidget* parent, TColor color) {
  auto* l = new QLabel(parent);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, ToQColor(color));
  l->setPalette(p);
  l->setFrameShape(QFrame::Panel);
  l->setFrameShadow(QFrame::Sunken);
  return l;
}

// The window's silver, with disabled captions in grey: the styles' own
// disabled text is nearly silver and would vanish on it.
void SetSilverPalette(QWidget* w) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, ToQColor(clSilver));
  // Only the Disabled colour group is changed; active and inactive captions keep the style's
  // colours.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
    pal.setColor(QPalette::Disabled, role, ToQColor(clGray));
  w->setPalette(pal);
}

}  // namespace

TformKdMap::TformKdMap(QWidget* parent) : MainForm(parent), views_(KdMap(), *this) {
  setWindowTitle(QStringLiteral("KORVAN Map"));
  SetSilverPalette(this);
  setAutoFillBackground(true);
  // imageMap is created after this call and inherits the font, which FormCreate later measures for
  // the label sizes.
  setFont(MapImageFont());

  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  setCentralWidget(central);

  panelSpeedButtons = new QWidget(central);
  auto* row = new QHBoxLayout(panelSpeedButtons);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(2);
  sbuttonZoom = SpeedButton(panelSpeedButtons, "Zoom", "Zoom-In", false);
  sbuttonZoomOut = SpeedButton(panelSpeedButtons, "Out", "Zoom-Out", false);
  sbuttonViewUndo = SpeedButton(panelSpeedButtons, "Undo", "Undo Last View", false);
  sbuttonMovePlot = SpeedButton(panelSpeedButtons, "Move", "Move Plot", false);
  sbuttonLocatePos = SpeedButton(panelSpeedButtons, "Locate", "Locate Lat/Lon Position", true);
  for (QToolButton* b : {sbuttonZoom, sbuttonZoomOut, sbuttonViewUndo, sbuttonMovePlot, sbuttonLocatePos})
    row->addWidget(b);
  row->addStretch(1);
  column->addWidget(panelSpeedButtons);
  // This stretch takes the space between the two panels, where the image is placed, and it pushes
  // the status bar to the bottom.
  column->addStretch(1);

  statusbarMap = new QWidget(central);
  auto* status = new QHBoxLayout(statusbarMap);
  status->setContentsMargins(0, 0, 0, 0);
  status->setSpacing(2);
  statusbarPos = StatusPanel(statusbarMap, clBlack);
  statusbarPos->setMinimumWidth(260);
  statusbarHint = StatusPanel(statusbarMap, clMaroon);
  status->addWidget(statusbarPos);
  // The hint panel takes whatever width is left beyond the readout's minimum of 260.
  status->addWidget(statusbarHint, 1);
  column->addWidget(statusbarMap);

  // The image is placed by the setup of each redraw, in no layout.
  imageMap = new ImageView(central);
  imageMap->setMouseTracking(true);
  // A right click emits customContextMenuRequested instead of Qt's default menu handling; the
  // popup lambda below answers it.
  imageMap->setContextMenuPolicy(Qt::CustomContextMenu);
  imageMap->OnMouseDown = [this](Qt::MouseButton b, Qt::KeyboardModifiers s, int x, int y) {
    Guard("imageMapMouseDown", [&] { imageMapMouseDown(b, s, x, y); });
  };
  imageMap->OnMouseMove = [this](Qt::MouseButtons b, Qt::KeyboardModifiers s, int x, int y) {
    Guard("imageMapMouseMove", [&] { imageMapMouseMove(b, s, x, y); });
  };
  imageMap->OnMouseUp = [this](Qt::MouseButton b, Qt::KeyboardModifiers s, int x, int y) {
    Guard("imageMapMouseUp", [&] { imageMapMouseUp(b, s, x, y); });
  };

  popupKdMap = new QMenu(this);
  popupDegMinSec = Item(popupKdMap, "Show Deg,Min,Sec", true);
  popupDegDec = Item(popupKdMap, "Show Decimal Deg", true);
  connect(popupDegMinSec, &QAction::triggered, this, [this] { Guard("popupDegMinSecClick", [&] { popupDegMinSecClick(); }); });
  connect(popupDegDec, &QAction::triggered, this, [this] { Guard("popupDegDecClick", [&] { popupDegDecClick(); }); });
  // The image and the bare window share this lambda; the click position is mapped to screen
  // coordinates from whichever widget was clicked.
  auto popup = [this](QWidget* w, const QPoint& at) {
    const MapState& st = KdMap();
    if (st.ZoomBoxArmed || st.MoveArmed) return;  // a right-button drag zooms
    popupKdMap->popup(w->mapToGlobal(at));
  };
  connect(imageMap, &QWidget::customContextMenuRequested, this, [this, popup](const QPoint& p) { popup(imageMap, p); });
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this, [this, popup](const QPoint& p) { popup(this, p); });

  QMenuBar* bar = menuBar();
  menuFile = bar->addMenu(QStringLiteral("&File"));
  // File and Help are built, but their titles stay hidden in the menu bar until something makes
  // them visible.
  menuFile->menuAction()->setVisible(false);
  menuView = bar->addMenu(QStringLiteral("&View"));
  menuViewUndo = Item(menuView, "&Undo");
  menuView->addSeparator();
  menuViewZoom = menuView->addMenu(QStringLiteral("&Zoom"));
  menuViewZoomMouse = Item(menuViewZoom, "Drag Box w/&Mouse");
  menuViewZoomDialog = Item(menuViewZoom, "&Dialog Lat/Lon Entry");
  menuViewZoomOut = Item(menuViewZoom, "Zoom &Out");
  menuViewMovePlot = Item(menuView, "&Move Plot");
  menuViewLocatePos = Item(menuView, "&Locate Position", true);
  menuView->addSeparator();
  menuViewWorld180180 = Item(menuView, "World (180-180)", true);
  menuViewWorld0360 = Item(menuView, "World (0-360)", true);
  menuViewOriginal = Item(menuView, "&Original", true);
  menuOptions = bar->addMenu(QStringLiteral("&Options"));
  menuStyle = menuOptions->addMenu(QStringLiteral("&Style"));
  menuStyleDefault = Item(menuStyle, "&Default", true);
  const QStringList styles = QStyleFactory::keys();
  // The Windows and Fusion items exist only when QStyleFactory lists that style, compared without
  // regard to case; otherwise the pointer stays null and menuStyleClick never matches it.
  menuStyleMSWindows = styles.contains(QStringLiteral("Windows"), Qt::CaseInsensitive) ? Item(menuStyle, "&Windows", true) : nullptr;
  menuStyleFusion = styles.contains(QStringLiteral("Fusion"), Qt::CaseInsensitive) ? Item(menuStyle, "&Fusion", true) : nullptr;
  menuHelp = bar->addMenu(QStringLiteral("&Help"));
  menuHelp->menuAction()->setVisible(false);
  menuHelpHelp = Item(menuHelp, "&Help");
  menuHelpAbout = Item(menuHelp, "&About");

  // Connects an action to a member handler through Guard under the given name; the name is a
  // string literal, so the captured pointer remains valid.
  auto on = [this](QAction* a, const char* name, void (TformKdMap::*h)()) {
    connect(a, &QAction::triggered, this, [this, name, h] { Guard(name, [&] { (this->*h)(); }); });
  };
  on(menuViewUndo, "menuViewUndoClick", &TformKdMap::menuViewUndoClick);
  on(menuViewZoomMouse, "menuViewZoomClick", &TformKdMap::menuViewZoomClick);
  on(menuViewZoomDialog, "menuViewZoomDialogClick", &TformKdMap::menuViewZoomDialogClick);
  on(menuViewZoomOut, "menuViewZoomOutClick", &TformKdMap::menuViewZoomOutClick);
  on(menuViewMovePlot, "menuViewMovePlotClick", &TformKdMap::menuViewMovePlotClick);
  on(menuViewWorld180180, "menuViewWorld180180Click", &TformKdMap::menuViewWorld180180Click);
  on(menuViewWorld0360, "menuViewWorld0360Click", &TformKdMap::menuViewWorld0360Click);
  on(menuViewOriginal, "menuViewOriginalClick", &TformKdMap::menuViewOriginalClick);
  // Locate has its own connection because its handler needs to know whether the menu or the button
  // sent it.
  connect(menuViewLocatePos, &QAction::triggered, this,
          [this] { Guard("menuViewLocatePosClick", [&] { menuViewLocatePosClick(LocateSender::MenuItem); }); });
  auto onButton = [this](QToolButton* b, const char* name, void (TformKdMap::*h)()) {
    connect(b, &QToolButton::clicked, this, [this, name, h] { Guard(name, [&] { (this->*h)(); }); });
  };
  // The speed buttons use the same handlers and Guard names as the menu items, so both paths run
  // the same code.
  onButton(sbuttonZoom, "menuViewZoomClick", &TformKdMap::menuViewZoomClick);
  onButton(sbuttonZoomOut, "menuViewZoomOutClick", &TformKdMap::menuViewZoomOutClick);
  onButton(sbuttonViewUndo, "menuViewUndoClick", &TformKdMap::menuViewUndoClick);
  onButton(sbuttonMovePlot, "menuViewMovePlotClick", &TformKdMap::menuViewMovePlotClick);
  connect(sbuttonLocatePos, &QToolButton::clicked, this,
          [this] { Guard("menuViewLocatePosClick", [&] { menuViewLocatePosClick(LocateSender::SpeedButton); }); });
  // QMenu::triggered passes whichever action was chosen, so one connection covers every style
  // item.
  connect(menuStyle, &QMenu::triggered, this, [this](QAction* a) { Guard("menuStyleClick", [&] { menuStyleClick(a); }); });
  connect(menuHelp, &QMenu::triggered, this, [this](QAction* a) { Guard("menuHelpClick", [&] { menuHelpClick(a); }); });

  timerResizing = new QTimer(this);
  // Each 250 ms tick goes to views_.TimerTick(); views_ starts and stops the timer through
  // StartResizeTimer and StopResizeTimer.
  timerResizing->setInterval(250);
  connect(timerResizing, &QTimer::timeout, this, [this] { Guard("timerResizingTimer", [&] { timerResizingTimer(); }); });

  // The style in effect at construction is what "Default" restores; the string is empty when there
  // is no application style.
  default_style_ = QApplication::style() ? QApplication::style()->name() : QString();
}

TformKdMap::~TformKdMap() = default;

// ---- Handlers ----------------------------------------------------------------------

void TformKdMap::FormCreate() {
  // The base handler runs first, following the rule for handlers of the same name.
  MainForm::FormCreate();
  MapState& st = KdMap();
  // The map state is shared, so a second FormCreate returns here and keeps the bounds, paths and
  // check marks from the first.
  if (st.MapWindowReady) return;
  label_size_ = MeasureMapLabels(imageMap->font());
  // Without the ini file, the method shows a message, asks the application to terminate with code
  // 0 and returns with MapWindowReady still false.
  if (FindIniFile().empty()) {
    Ui().ShowMessage("ERROR, cannot find KORVAN Initialization File korvan.ini");
    if (Application* app = Application::Instance()) app->Terminate(0);
    return;
  }
  // Each stored value is -1 when its key is absent; KdMapBounds works out the bounds to use from
  // these and the screen size, which is taken as 800x600 when there is no primary screen.
  WindowBounds stored{GetSettingInt("Position", "KDMAP_TOP", -1), GetSettingInt("Position", "KDMAP_LEFT", -1),
                      GetSettingInt("Position", "KDMAP_WIDTH", -1), GetSettingInt("Position", "KDMAP_HEIGHT", -1)};
  QSize screen(800, 600);
  if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->geometry().size();
  const WindowBounds b = KdMapBounds(stored, screen.width(), screen.height());
  move(b.left, b.top);
  resize(b.width, b.height);

  popupDegMinSec->setChecked(true);
  popupDegDec->setChecked(false);
  // The view commands and Undo stay off until the program has a map and enables them.
  EnableViewCommands(false);
  SetUndoEnabled(false);

  PathSoftware = GetSetting("Path", "SOFTWARE", "");
  // LOGS falls back to the SOFTWARE path when it is not set.
  PathLogs = GetSetting("Path", "LOGS", PathSoftware);
  PathSetupCD = SetupCDPath(GetSetting("Path", "SETUPCD", ""));
  PathHelp = GetSetting("Path", "HELP", "");
  PathWork = ExpandTilde(GetSetting("Path", "WORK", ""));
  // The working directory is changed only when WORK is writable and chdir succeeds; otherwise
  // PathWork is set to the current directory, so in both cases it names the directory in use.
  if (IsDirWritable(PathWork) && ::chdir(PathWork.c_str()) == 0) {
    // working in WORK from now on
  } else {
    PathWork = Env().current_dir();
  }
  st.MapWindowReady = true;
}

void TformKdMap::FormClose() {
  MainForm::FormClose();
  KdMap().MapDrawn = kViewNone;
  const Qt::WindowStates s = windowState();
  // Bounds are stored only for a normal window, so a minimised, maximised or full-screen size is
  // never saved as the normal one.
  if (!(s & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
    SaveSettingInt("Position", "KDMAP_TOP", y());
    SaveSettingInt("Position", "KDMAP_LEFT", x());
    SaveSettingInt("Position", "KDMAP_WIDTH", width());
    SaveSettingInt("Position", "KDMAP_HEIGHT", height());
  }
  // Always: a coastline directory found in this run reaches the file too.
  UpdateIniFile();
}

void TformKdMap::FormResize() {
  MainForm::FormResize();
  views_.FormResize();
}

// Each view command below forwards to views_, which holds the view state in KdMap() and the one
// level of undo.
void TformKdMap::timerResizingTimer() { views_.TimerTick(); }
void TformKdMap::menuViewZoomClick() { views_.ArmZoom(); }
void TformKdMap::menuViewZoomDialogClick() { views_.ZoomDialog(); }
void TformKdMap::menuViewZoomOutClick() { views_.ZoomOut(); }
void TformKdMap::menuViewUndoClick() { views_.Undo(); }
void TformKdMap::menuViewMovePlotClick() { views_.ArmMove(); }
void TformKdMap::menuViewWorld180180Click() { views_.World180180(); }
void TformKdMap::menuViewWorld0360Click() { views_.World0360(); }
void TformKdMap::menuViewOriginalClick() { views_.Original(); }

void TformKdMap::menuViewLocatePosClick(LocateSender sender) {
  // The clicked action or button has already toggled itself; resetting both from LocateActive
  // keeps the menu item and the button in agreement whichever one was used.
  LocatePosition(sender);
  SetLocateChecked();
}

void TformKdMap::SetLocateChecked() {
  const bool on = KdMap().LocateActive;
  menuViewLocatePos->setChecked(on);
  sbuttonLocatePos->setChecked(on);
}

void TformKdMap::imageMapMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) { views_.MouseDown(x, y); }

void TformKdMap::imageMapMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers, int x, int y) {
  // A move with the left or right button held counts as a drag; the middle button alone does not.
  views_.MouseMove((buttons & (Qt::LeftButton | Qt::RightButton)) != 0, x, y);
}

void TformKdMap::imageMapMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) { views_.MouseUp(x, y); }

void TformKdMap::popupDegMinSecClick() {
  // There is no action group, so the two check marks are swapped by hand; format 2 shows
  // deg/min/sec and format 1 shows decimal degrees.
  KdMap().PositionFormat = 2;
  popupDegMinSec->setChecked(true);
  popupDegDec->setChecked(false);
}

void TformKdMap::popupDegDecClick() {
  KdMap().PositionFormat = 1;
  popupDegMinSec->setChecked(false);
  popupDegDec->setChecked(true);
}

void TformKdMap::menuStyleClick(QAction* item) {
  // Every item, including the chosen one, is cleared and then only the chosen one is checked,
  // which makes the items exclusive. When QStyleFactory::create returns no style, the check mark
  // moves but the style does not change.
  for (QAction* a : menuStyle->actions()) a->setChecked(false);
  item->setChecked(true);
  QString name = default_style_;
  if (item == menuStyleMSWindows) name = QStringLiteral("Windows");
  if (item == menuStyleFusion) name = QStringLiteral("Fusion");
  if (QStyle* style = QStyleFactory::create(name)) QApplication::setStyle(style);
  // The application palette follows the style; the window keeps its silver.
  SetSilverPalette(this);
}

void TformKdMap::menuHelpClick(QAction* item) {
  // Each target window is checked for null before it is used.
  if (item == menuHelpHelp && formKorvanHelp) formKorvanHelp->ShowHelp();
  if (item == menuHelpAbout && aboutboxKORVAN) aboutboxKORVAN->ShowModal();
}

// ---- Methods -------------------------------------------------------------------------

void TformKdMap::EnableViewCommands(bool enabled) {
  // Zoom by dialog and Zoom Out are covered by disabling the whole Zoom submenu; Undo is left
  // alone because SetUndoEnabled controls it.
  for (QAction* a : {menuViewZoomMouse, menuViewMovePlot, menuViewLocatePos, menuViewOriginal, menuViewWorld180180,
                     menuViewWorld0360})
    a->setEnabled(enabled);
  menuViewZoom->setEnabled(enabled);
  for (QToolButton* b : {sbuttonZoom, sbuttonZoomOut, sbuttonMovePlot, sbuttonLocatePos}) b->setEnabled(enabled);
  // Turning the commands off also clears both Locate check marks.
  if (!enabled) {
    menuViewLocatePos->setChecked(false);
    sbuttonLocatePos->setChecked(false);
  }
}

void TformKdMap::ClearMapImage() {
  // The flags are cleared before the image, and the check marks are then resynced to the cleared
  // locate flag.
  views_.ClearViewFlags();
  imageMap->ClearPicture();
  SetLocateChecked();
  update();
}

// Most kinds draw in Invert mode, so drawing the same kind again at the same point restores the
// pixels; "delete" and "undo" draw in Copy mode and cannot be removed that way.
void TformKdMap::DrawMarker(int x, int y, const std::string& kind) {
  Canvas& c = imageMap->GetCanvas();
  c.SetBrushStyle(BrushStyle::Clear);
  c.SetPenStyle(PenStyle::Solid);
  auto line = [&c](int x0, int y0, int x1, int y1) {
    c.MoveTo(x0, y0);
    c.LineTo(x1, y1);
  };
  auto invert = [&c](int width) {
    c.SetPenMode(PenMode::Invert);
    c.SetPenWidth(width);
  };
  if (kind == "mark") {
    invert(1);
    // Four ticks run from 3 to 7 pixels out and leave the centre open; for x = 100 they cover x
    // 93..97 and 103..107.
    line(x - 7, y, x - 3, y);
    line(x + 7, y, x + 3, y);
    line(x, y - 7, x, y - 3);
    line(x, y + 7, x, y + 3);
  } else if (kind == "highlight") {
    invert(1);
    line(x - 6, y - 6, x - 2, y - 2);
    line(x + 2, y + 2, x + 6, y + 6);
    line(x - 6, y + 6, x - 2, y + 2);
    line(x + 2, y - 2, x + 6, y - 6);
  } else if (kind == "delete") {
    c.SetPenMode(PenMode::Copy);
    c.SetPenColor(clBlack);
    c.SetPenWidth(2);
    line(x - 4, y - 4, x + 4, y + 4);
    line(x + 4, y - 4, x - 4, y + 4);
  } else if (kind == "add") {
    invert(1);
    c.Ellipse(x - 3, y - 3, x + 3, y + 3);
  } else if (kind == "undo") {
    c.SetPenMode(PenMode::Copy);
    c.SetPenColor(clGray);
    c.SetPenWidth(1);
    c.Ellipse(x - 6, y - 6, x + 6, y + 6);
  } else if (kind == "edited") {
    invert(1);
    c.Ellipse(x - 7, y - 7, x + 7, y + 7);
  } else if (kind == "locate") {
    // A circle of radius 16 with a 2-pixel pen, then a cross of the same reach drawn with a
    // 1-pixel pen.
    invert(2);
    c.Ellipse(x - 16, y - 16, x + 16, y + 16);
    c.SetPenWidth(1);
    line(x - 16, y, x + 16, y);
    line(x, y - 16, x, y + 16);
  } else {
    // An unknown kind returns before update(), so nothing is repainted.
    return;
  }
  imageMap->update();  // one repaint for any number of markers
}

bool TformKdMap::ChooseCoast() {
  CoastState& cs = Coast();
  if (cs.CoastKind == 5) CoastDialogCreate(cs);
  MapState& st = KdMap();
  // The coastline inputs use the whole window's size, not the image area.
  cs.CoastViewBox = st.ViewBox;
  cs.CoastViewWidth = width();
  cs.CoastViewHeight = height();
  const bool ok = ChooseCoastForView(cs);
  // The result is copied even when the choice fails, so MapCoastFile always reflects what the
  // chooser left.
  st.MapCoastFile = cs.CoastFile;
  st.MapCoastDivisor = cs.CoastDivisor;
  return ok;
}

// QRect::bottom() is top + height - 1, so the +1 gives the first row below the panel; a panel at y
// 0 with height 28 gives 28.
int TformKdMap::AreaTop() const { return panelSpeedButtons->geometry().bottom() + 1; }

int TformKdMap::AvailWidth() const { return centralWidget()->width(); }

int TformKdMap::AvailHeight() const {
  // For example, a central height of 600 with AreaTop 28 and a 20-pixel status bar leaves 552
  // rows.
  return centralWidget()->height() - AreaTop() - statusbarMap->height();
}

bool TformKdMap::draw_draw_map_setup() {
  // Activating the layout first makes the panel geometries current, for instance right after a
  // resize, before AreaTop and AvailHeight read them.
  if (QLayout* l = centralWidget()->layout()) l->activate();
  return kg::draw_draw_map_setup(geo_, KdMap().ViewBox, AreaTop(), AvailWidth(), AvailHeight(),
                                 label_size_.MapMargin, MapBitmap, *imageMap);
}

void TformKdMap::draw_coast() {
  const MapState& st = KdMap();
  kg::draw_coast(geo_, MapBitmap, st.MapCoastFile, st.MapCoastDivisor);
}

void TformKdMap::DrawMapMargins() {
  kg::DrawMapMargins(geo_, MapBitmap, KdMap().MapBackColor, *imageMap, label_size_.LabelTextHeight);
}

bool TformKdMap::RedrawMap() {
  // This base version ignores ChooseCoast's result and always returns true.
  ChooseCoast();
  BusyCursor busy;
  if (draw_draw_map_setup()) {
    draw_coast();
    DrawMapMargins();
    // The new image no longer carries the locate marker, so it is drawn again.
    if (KdMap().LocateActive) LocatePosition(LocateSender::Window);
  }
  return true;
}

// ---- KdMapHost -------------------------------------------------------------------------

void TformKdMap::ShowViewMarks(const ViewMarks& m) {
  menuViewWorld180180->setChecked(m.world180180);
  menuViewWorld0360->setChecked(m.world0360);
  menuViewOriginal->setChecked(m.original);
}

void TformKdMap::SetUndoEnabled(bool enabled) {
  menuViewUndo->setEnabled(enabled);
  sbuttonViewUndo->setEnabled(enabled);
}

void TformKdMap::ShowHint(const std::string& text) { statusbarHint->setText(QString::fromStdString(text)); }
void TformKdMap::ShowPosition(const std::string& text) { statusbarPos->setText(QString::fromStdString(text)); }

void TformKdMap::SetMapCursor(MapCursor cursor) {
  if (cursor == MapCursor::HandPoint)
    imageMap->setCursor(Qt::PointingHandCursor);
  else
    imageMap->unsetCursor();
}

bool TformKdMap::ResizeTimerActive() const { return timerResizing->isActive(); }
void TformKdMap::StartResizeTimer() {
  // Starting only when idle means repeated resizes do not restart the 250 ms interval, so ticks
  // keep arriving during a burst.
  if (!timerResizing->isActive()) timerResizing->start();
}
void TformKdMap::StopResizeTimer() { timerResizing->stop(); }
bool TformKdMap::IsMinimised() const { return (windowState() & Qt::WindowMinimized) != 0; }

// Returns false both when no dialog exists and when the user does not confirm with OK.
bool TformKdMap::AskLatLonBox() { return dialogLatLonBox && dialogLatLonBox->ShowModal() == mrOk; }

void TformKdMap::InvertBand(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
  Canvas& c = imageMap->GetCanvas();
  c.SetPenMode(PenMode::Invert);
  c.SetPenStyle(PenStyle::Solid);
  c.SetPenWidth(3);
  c.SetBrushStyle(BrushStyle::Clear);
  // Five points close the rectangle whatever the order of the corners; drawn with an inverted
  // 3-pixel pen, the same call again erases the band.
  const QPoint pts[5] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
  c.Polyline(pts, 5);
  imageMap->update();
}

void TformKdMap::InvertLocateMarker(std::int32_t x, std::int32_t y) {
  Canvas& c = imageMap->GetCanvas();
  c.SetBrushColor(clGray);
  c.SetBrushStyle(BrushStyle::Clear);
  c.SetPenMode(PenMode::Invert);
  c.SetPenStyle(PenStyle::Solid);
  c.SetPenWidth(1);
  // The brush is clear, so only the outline of the 40-pixel circle and its cross are inverted.
  c.Ellipse(x - 20, y - 20, x + 20, y + 20);
  c.MoveTo(x - 20, y);
  c.LineTo(x + 20, y);
  c.MoveTo(x, y - 20);
  c.LineTo(x, y + 20);
  imageMap->update();
}

}  // namespace kg
