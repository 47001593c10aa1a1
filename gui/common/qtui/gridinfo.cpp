/*
 * Builds the grid-information dialog at fixed positions and hands all of its logic to the model
 * functions, which work on a GridInfoControls snapshot and the shared GridInfo() state. Each user
 * event goes through RunModel: ReadControls takes the controls' values, their enabled states and
 * the timer's state; the model step changes that snapshot; WriteControls puts it back with every
 * parameter control's signals blocked, so writing never runs a handler. Handlers hang only on
 * user-choice signals, corner entry and exit come from the application's focus signal, and a 500
 * ms timer lets the model recount cells later.
 */
#include "common/qtui/gridinfo.hpp"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>
#include <charconv>
#include <memory>
#include <vector>

#include "common/core/ui.hpp"
#include "common/qtui/qtui.hpp"
#include "common/qtui/smallwindows.hpp"

namespace kg {

TdialogGridInfo* dialogGridInfo = nullptr;

namespace {

// Plain text, so the caption is shown literally and never read as rich text.
QLabel* make_label(QWidget* parent, const char* text, const QRect& at) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  l->setTextFormat(Qt::PlainText);
  l->setGeometry(at);
  return l;
}

QSpinBox* make_spin(QWidget* parent, const char* name, int lo, int hi, const QRect& at) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(QString::fromLatin1(name));
  s->setRange(lo, hi);
  // Typed text is committed on Enter, an arrow or leaving the edit: a
  // recount after each keystroke would step "15" to 0 at its "1".
  s->setKeyboardTracking(false);
  s->setGeometry(at);
  return s;
}

QComboBox* make_combo(QWidget* parent, const char* name, const QRect& at) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QString::fromLatin1(name));
  c->setGeometry(at);
  return c;
}

QLineEdit* make_edit(QWidget* parent, const char* name, const QRect& at) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setGeometry(at);
  return e;
}

// Not auto-default: Enter goes to the dialog's one default button, OK, whichever button has the
// focus.
QPushButton* make_push(QWidget* parent, const char* name, const char* text, const QRect& at) {
  auto* b = new QPushButton(QString::fromUtf8(text), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setGeometry(at);
  b->setAutoDefault(false);
  return b;
}

std::vector<std::string> items_of(const QComboBox* c) {
  std::vector<std::string> v;
  for (int i = 0; i < c->count(); ++i) v.push_back(StdStr(c->itemText(i)));
  return v;
}

// Rebuilds the item list only when it differs, so an unchanged list keeps its items and only the
// index is set; index -1 shows no item.
void show_combo(QComboBox* w, const GridComboValue& v) {
  if (items_of(w) != v.items) {
    w->clear();
    for (const auto& s : v.items) w->addItem(QStr(s));
  }
  w->setCurrentIndex(v.index);
}

// The range is set before the value, so the value is clamped against the new range rather than the
// old one: range 0..59 then value 75 shows 59.
void show_spin(QSpinBox* w, const GridSpinValue& v) {
  w->setRange(v.min, v.max);
  w->setSingleStep(v.step);
  w->setValue(v.value);
}

void show_text(QLineEdit* w, const std::string& text) {
  if (StdStr(w->text()) != text) w->setText(QStr(text));
}

// A spin edit as the model reads it: the shown text's number (clamped to the
// range) while it is one, so typed text counts before it is committed.
GridSpinValue read_spin(const QSpinBox* w) {
  GridSpinValue v;
  v.min = w->minimum();
  v.max = w->maximum();
  v.step = w->singleStep();
  v.value = w->value();
  v.text = StdStr(w->cleanText());
  const std::string& t = v.text;
  std::int32_t n = 0;
  const char* b = t.data();
  const char* e = b + t.size();
  // from_chars takes no leading '+', so one is skipped here.
  if (b != e && *b == '+') ++b;
  auto r = std::from_chars(b, e, n);
  // Counts only when the whole text after any '+' is a number. With range 0..90, "120" reads as
  // 90, while "12a" or an empty text keeps value(). The std::max keeps clamp's upper bound no
  // lower than its lower one.
  if (r.ec == std::errc() && r.ptr == e && b != e) v.value = std::clamp(n, v.min, std::max(v.min, v.max));
  return v;
}

GridComboValue read_combo(const QComboBox* w) {
  GridComboValue v;
  v.items = items_of(w);
  v.index = w->currentIndex();
  return v;
}

}  // namespace

TdialogGridInfo::TdialogGridInfo(QWidget* parent) : DialogForm(parent) {
  setObjectName(QStringLiteral("dialogGridInfo"));
  setWindowTitle(QString::fromUtf8(GridInfoCaption));

  make_label(this, "Lat / Lon Bounds (degrees,minutes):", QRect(12, 8, 320, 20));
  // Makes one corner laid out from (x, y): a degree spin of 0..90 for latitude or 0..180 for
  // longitude, a minute spin of 0..59, and a hemisphere box of N/S or W/E.
  auto corner = [this](const char* deg, const char* min, const char* hem, bool lat, int x, int y,
                       QSpinBox*& d, QSpinBox*& m, QComboBox*& h) {
    d = make_spin(this, deg, 0, lat ? 90 : 180, QRect(x, y, 58, 26));
    m = make_spin(this, min, 0, 59, QRect(x + 62, y, 50, 26));
    h = make_combo(this, hem, QRect(x + 116, y, 48, 26));
    h->addItems(lat ? QStringList{QStringLiteral("N"), QStringLiteral("S")}
                    : QStringList{QStringLiteral("W"), QStringLiteral("E")});
  };
  corner("spineditLatDeg", "spineditLatMin", "comboboxLatHem", true, 232, 34, spineditLatDeg, spineditLatMin,
         comboboxLatHem);
  corner("spineditLonDeg", "spineditLonMin", "comboBoxLonHem", false, 12, 72, spineditLonDeg, spineditLonMin,
         comboBoxLonHem);
  corner("spineditLonDeg2", "spineditLonMin2", "comboboxLonHem2", false, 452, 72, spineditLonDeg2,
         spineditLonMin2, comboboxLonHem2);
  corner("spineditLatDeg2", "spineditLatMin2", "comboboxLatHem2", true, 232, 110, spineditLatDeg2,
         spineditLatMin2, comboboxLatHem2);
  // ParameterControl indexes spins_ with the GridCtl value itself and hems_ with c - gcLatHem.
  // ReadControls and WriteControls pair both arrays with the snapshot's corner and hem arrays, so
  // these orders fix which control each model slot means.
  spins_ = {spineditLatDeg,  spineditLatMin,  spineditLonDeg,  spineditLonMin,
            spineditLatDeg2, spineditLatMin2, spineditLonDeg2, spineditLonMin2};
  hems_ = {comboboxLatHem, comboBoxLonHem, comboboxLatHem2, comboboxLonHem2};

  make_label(this, "GRID CELL SIZE", QRect(12, 154, 170, 20));
  comboboxCellSize = make_combo(this, "comboboxCellSize", QRect(12, 176, 150, 26));
  make_label(this, "NUMBER OF CELLS  (LAT X LON)", QRect(196, 154, 240, 20));
  QFont bold = font();
  bold.setBold(true);
  editLatNumCells = make_edit(this, "editLatNumCells", QRect(196, 176, 96, 26));
  make_label(this, "X", QRect(298, 180, 14, 20));
  editLonNumCells = make_edit(this, "editLonNumCells", QRect(314, 176, 96, 26));
  // The cell counts are bold and disabled: the model fills them, and the user never types them.
  for (QLineEdit* e : {editLatNumCells, editLonNumCells}) {
    e->setFont(bold);
    e->setEnabled(false);
  }
  make_label(this, "GRID RADIUS:", QRect(452, 154, 150, 20));
  spineditGridRadius = make_spin(this, "spineditGridRadius", -1, 126, QRect(452, 176, 80, 26));

  make_label(this, "Precision:", QRect(12, 214, 150, 20));
  comboboxPrecision = make_combo(this, "comboboxPrecision", QRect(12, 236, 150, 26));
  make_label(this, "Minimum", QRect(196, 214, 96, 20));
  editMinValue = make_edit(this, "editMinValue", QRect(196, 236, 96, 26));
  make_label(this, "Maximum", QRect(314, 214, 96, 20));
  editMaxValue = make_edit(this, "editMaxValue", QRect(314, 236, 96, 26));
  labelMinMaxUnits = make_label(this, "meters", QRect(416, 240, 150, 20));
  labelMinMaxUnits->setObjectName(QStringLiteral("labelMinMaxUnits"));

  make_label(this, "Empty Grid-Cell Value:", QRect(12, 274, 170, 20));
  editNaN = make_edit(this, "editNaN", QRect(12, 296, 150, 26));
  make_label(this, "Number Type:", QRect(196, 274, 150, 20));
  comboboxNumberType = make_combo(this, "comboboxNumberType", QRect(196, 296, 170, 26));
  labelDatum = make_label(this, "Water Datum:", QRect(390, 274, 150, 20));
  labelDatum->setObjectName(QStringLiteral("labelDatum"));
  comboboxDatum = make_combo(this, "comboboxDatum", QRect(390, 296, 200, 26));

  buttonOK = make_push(this, "buttonOK", "&OK", QRect(150, 350, 96, 30));
  buttonCancel = make_push(this, "buttonCancel", "Cancel", QRect(266, 350, 96, 30));
  buttonHelp = make_push(this, "buttonHelp", "&Help", QRect(382, 350, 96, 30));
  buttonOK->setDefault(true);
  kg::SetHelpKeyword(buttonHelp, GridInfoHelpKeyword);

  // A repeating timer that is not started here; WriteControls starts or stops it as the model's
  // timerOn says.
  TimerResetNumcells = new QTimer(this);
  TimerResetNumcells->setObjectName(QStringLiteral("TimerResetNumcells"));
  TimerResetNumcells->setInterval(500);

  // The model's start lists (the stored cell-size list lacks two sizes).
  WriteControls(GridInfoControls());

  // Handlers: user choices only.
  for (QComboBox* h : hems_) connect(h, &QComboBox::activated, this, [this] { reset_numcells(); });
  // activated fires only for a user's choice, never for the index WriteControls sets.
  connect(comboboxCellSize, &QComboBox::activated, this, [this] { reset_numcells(); });
  connect(comboboxPrecision, &QComboBox::activated, this, [this] { comboboxPrecisionChange(); });
  connect(comboboxNumberType, &QComboBox::activated, this, [this] { comboboxNumberTypeChange(); });
  // valueChanged fires only on commit, because keyboard tracking is off, and WriteControls blocks
  // it while writing.
  for (QSpinBox* s : spins_) connect(s, &QSpinBox::valueChanged, this, [this] { spineditLatLonChanged(); });
  connect(TimerResetNumcells, &QTimer::timeout, this, [this] { TimerResetNumcellsTimer(); });
  // The connection is kept so the destructor can cut it before the widgets go.
  focus_ = connect(qApp, &QApplication::focusChanged, this,
                   [this](QWidget* old, QWidget* now) { FocusChanged(old, now); });
  // OK runs under Guard and may leave the dialog open; Cancel closes at once with mrCancel and
  // runs no model step.
  connect(buttonOK, &QPushButton::clicked, this, [this] { Guard("buttonOKClick", [&] { buttonOKClick(); }); });
  connect(buttonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(buttonHelp, &QPushButton::clicked, this, [this] { Guard("buttonHelpClick", [&] { buttonHelpClick(); }); });

  SetHelpKeyword(GridInfoHelpKeyword);
  SetKeyPreview(true);
  SetClientSize(629, 393);
  SetCenterOnShow(true);
}

// The widgets' own destruction moves the focus: no handler may see it.
TdialogGridInfo::~TdialogGridInfo() { disconnect(focus_); }

// Loads the stored settings into the shared model state once, in the creation phase.
void TdialogGridInfo::FormCreate() {
  DialogForm::FormCreate();
  LoadGridInfoSettings(GridInfo());
}

// Each showing lets the model fill every control from its state.
void TdialogGridInfo::FormShow() {
  DialogForm::FormShow();
  RunModel("FormShow", [](auto& s, auto& c) { FillGridInfoControls(s, c); });
}

// Maps a model slot to its widget: corners and hemispheres through the arrays, the rest by name; a
// value outside them gives nullptr.
QWidget* TdialogGridInfo::ParameterControl(GridCtl c) const {
  if (c >= gcLatDeg && c <= gcLonMin2) return spins_[static_cast<std::size_t>(c)];
  if (c >= gcLatHem && c <= gcLonHem2) return hems_[static_cast<std::size_t>(c - gcLatHem)];
  switch (c) {
    case gcCellSize: return comboboxCellSize;
    case gcLatNumCells: return editLatNumCells;
    case gcLonNumCells: return editLonNumCells;
    case gcGridRadius: return spineditGridRadius;
    case gcMinValue: return editMinValue;
    case gcMaxValue: return editMaxValue;
    case gcPrecision: return comboboxPrecision;
    case gcNumberType: return comboboxNumberType;
    case gcNaN: return editNaN;
    case gcDatum: return comboboxDatum;
    default: return nullptr;
  }
}

void TdialogGridInfo::DisableGridInfoControls() {
  for (int i = 0; i < gcCount; ++i) ParameterControl(static_cast<GridCtl>(i))->setEnabled(false);
}

// Enabled flags and the timer's state go into the snapshot too, so a model step can read and
// change them like values.
GridInfoControls TdialogGridInfo::ReadControls() const {
  GridInfoControls c;
  for (int i = 0; i < 8; ++i) c.corner[static_cast<std::size_t>(i)] = read_spin(spins_[static_cast<std::size_t>(i)]);
  for (int i = 0; i < 4; ++i) c.hem[static_cast<std::size_t>(i)] = read_combo(hems_[static_cast<std::size_t>(i)]);
  c.cellSize = read_combo(comboboxCellSize);
  c.precision = read_combo(comboboxPrecision);
  c.numberType = read_combo(comboboxNumberType);
  c.datum = read_combo(comboboxDatum);
  c.latNumCells = StdStr(editLatNumCells->text());
  c.lonNumCells = StdStr(editLonNumCells->text());
  c.minValue = StdStr(editMinValue->text());
  c.maxValue = StdStr(editMaxValue->text());
  c.nan = StdStr(editNaN->text());
  c.gridRadius = read_spin(spineditGridRadius);
  c.minMaxUnits = StdStr(labelMinMaxUnits->text());
  for (int i = 0; i < gcCount; ++i)
    c.enabled[static_cast<std::size_t>(i)] = ParameterControl(static_cast<GridCtl>(i))->isEnabled();
  c.timerOn = TimerResetNumcells->isActive();
  return c;
}

void TdialogGridInfo::WriteControls(const GridInfoControls& c) {
  std::vector<QObject*> all;
  for (int i = 0; i < gcCount; ++i) all.push_back(ParameterControl(static_cast<GridCtl>(i)));
  // Each blocker lives until the function returns, so no write below fires a handler; the buttons
  // and the timer are not blocked.
  std::vector<std::unique_ptr<QSignalBlocker>> blockers;
  for (QObject* o : all) blockers.push_back(std::make_unique<QSignalBlocker>(o));
  for (int i = 0; i < 8; ++i) show_spin(spins_[static_cast<std::size_t>(i)], c.corner[static_cast<std::size_t>(i)]);
  for (int i = 0; i < 4; ++i) show_combo(hems_[static_cast<std::size_t>(i)], c.hem[static_cast<std::size_t>(i)]);
  show_combo(comboboxCellSize, c.cellSize);
  show_combo(comboboxPrecision, c.precision);
  show_combo(comboboxNumberType, c.numberType);
  show_combo(comboboxDatum, c.datum);
  show_text(editLatNumCells, c.latNumCells);
  show_text(editLonNumCells, c.lonNumCells);
  show_text(editMinValue, c.minValue);
  show_text(editMaxValue, c.maxValue);
  show_text(editNaN, c.nan);
  show_spin(spineditGridRadius, c.gridRadius);
  labelMinMaxUnits->setText(QStr(c.minMaxUnits));
  // An already running timer is left alone, so a write does not restart its 500 ms countdown.
  if (c.timerOn && !TimerResetNumcells->isActive()) TimerResetNumcells->start();
  if (!c.timerOn) TimerResetNumcells->stop();
}

template <class F>
void TdialogGridInfo::RunModel(const char* name, F&& step) {
  // An exception from the step leaves before WriteControls, so the controls keep what the user
  // last saw.
  Guard(name, [&] {
    GridInfoControls c = ReadControls();
    step(GridInfo(), c);
    WriteControls(c);
  });
}

void TdialogGridInfo::buttonOKClick() {
  if (formKorvanHelpTip && formKorvanHelpTip->isVisible()) formKorvanHelpTip->CloseHelpTip();
  // Text typed into a corner and not yet committed (a mnemonic or a click
  // that takes no focus) counts as the user sees it.
  for (QSpinBox* s : spins_) {
    // The blocker keeps interpretText's valueChanged from running spineditLatLonChanged before
    // OK's own model step.
    const QSignalBlocker block(s);
    s->interpretText();
  }
  GridInfoControls c = ReadControls();
  const bool ok = GridInfoOkClick(GridInfo(), c);
  // The model's changes are shown unless the snapshot is read-only. The dialog closes with mrOk
  // only when the model accepts; otherwise it stays open.
  if (!c.ReadOnly()) WriteControls(c);
  if (ok) done(mrOk);
}

void TdialogGridInfo::buttonHelpClick() { CallHelpTipHook(GridInfoHelpKeyword); }

void TdialogGridInfo::comboboxPrecisionChange() {
  RunModel("comboboxPrecisionChange", [](auto& s, auto& c) { kg::comboboxPrecisionChange(s, c); });
}

void TdialogGridInfo::comboboxNumberTypeChange() {
  RunModel("comboboxNumberTypeChange", [](auto& s, auto& c) { kg::comboboxNumberTypeChange(s, c); });
}

void TdialogGridInfo::reset_numcells() {
  RunModel("reset_numcells", [](auto& s, auto& c) { kg::reset_numcells(s, c); });
}

void TdialogGridInfo::spineditLatLonChanged() {
  if (GridInfo().GridFilling) return;
  RunModel("spineditLatLonChanged", [](auto& s, auto& c) { kg::spineditLatLonChanged(s, c); });
}

void TdialogGridInfo::spineditLatLonEnter() {
  RunModel("spineditLatLonEnter", [](auto& s, auto& c) { kg::spineditLatLonEnter(s, c); });
}

void TdialogGridInfo::spineditLatLonExit() {
  RunModel("spineditLatLonExit", [](auto&, auto& c) { kg::spineditLatLonExit(c); });
}

void TdialogGridInfo::TimerResetNumcellsTimer() {
  Guard("TimerResetNumcellsTimer", [&] {
    GridInfoControls c = ReadControls();
    // Writes back only when the model reports a change, so a tick with nothing to do leaves the
    // controls untouched.
    if (kg::TimerResetNumcellsTimer(GridInfo(), c)) WriteControls(c);
  });
}

// The spin itself or any widget inside it, such as its line edit, counts; null or any other widget
// gives -1.
int TdialogGridInfo::CornerOf(const QWidget* w) const {
  if (!w) return -1;
  for (int i = 0; i < 8; ++i) {
    QSpinBox* s = spins_[static_cast<std::size_t>(i)];
    if (s == w || s->isAncestorOf(w)) return i;
  }
  return -1;
}

// A spin edit's focus sits in its inner line edit: the corner is found by
// ancestry. Focus moving to or from another window (a box, a popup) is no
// entry or exit.
void TdialogGridInfo::FocusChanged(QWidget* old, QWidget* now) {
  if (!isVisible()) return;
  const int from = CornerOf(old);
  const int to = CornerOf(now);
  // Focus moving within one spin, or between two widgets outside the corners, is neither exit nor
  // enter.
  if (from == to) return;
  // Exit runs before enter, so moving from corner 0 to corner 3 finishes 0's model step before 3's
  // begins.
  if (from >= 0 && now && now->window() == this) spineditLatLonExit();
  if (to >= 0 && (!old || old->window() == this)) spineditLatLonEnter();
}

}  // namespace kg
