// The grid parameter dialog: shows a grid header (read-only for the viewer)
// or lets the grid front end set an output grid's parameters. Every decision
// is the model's (common/core/gridinfo.hpp): each handler copies the widgets
// into a GridInfoControls, runs the model and copies the result back with
// the widgets' signals blocked, so filling never runs a handler.
//
// Combo boxes answer `activated` (a user's choice), never a programmatic
// index change. The corner spin edits commit typed text only on Enter, an
// arrow or leaving them (keyboard tracking off); the 500 ms timer recounts
// from their shown text meanwhile.
#pragma once

#include <QPointer>

#include <array>

#include "common/core/gridinfo.hpp"
#include "common/qtui/forms.hpp"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimer;

namespace kg {

class TdialogGridInfo : public DialogForm {
  Q_OBJECT
 public:
  explicit TdialogGridInfo(QWidget* parent = nullptr);
  ~TdialogGridInfo() override;

  void FormCreate() override;
  void FormShow() override;

  // Disables the 22 parameter controls; the caller then enables those the
  // user may change.
  void DisableGridInfoControls();
  // The parameter control of a model slot.
  QWidget* ParameterControl(GridCtl c) const;
  // The corner spin edits in the timer's order.
  QSpinBox* CornerSpin(int index) const { return spins_[static_cast<std::size_t>(index)]; }

  // Handlers (each runs the model over the widgets).
  void buttonOKClick();
  void buttonHelpClick();
  void comboboxPrecisionChange();
  void comboboxNumberTypeChange();
  void reset_numcells();
  void spineditLatLonChanged();
  void spineditLatLonEnter();
  void spineditLatLonExit();
  void TimerResetNumcellsTimer();

  // The widgets as the model sees them, and the model shown in the widgets.
  GridInfoControls ReadControls() const;
  void WriteControls(const GridInfoControls& c);

  QSpinBox* spineditLatDeg;
  QSpinBox* spineditLatMin;
  QComboBox* comboboxLatHem;
  QSpinBox* spineditLonDeg;
  QSpinBox* spineditLonMin;
  QComboBox* comboBoxLonHem;
  QSpinBox* spineditLatDeg2;
  QSpinBox* spineditLatMin2;
  QComboBox* comboboxLatHem2;
  QSpinBox* spineditLonDeg2;
  QSpinBox* spineditLonMin2;
  QComboBox* comboboxLonHem2;
  QComboBox* comboboxCellSize;
  QLineEdit* editLatNumCells;
  QLineEdit* editLonNumCells;
  QSpinBox* spineditGridRadius;
  QLineEdit* editMinValue;
  QLineEdit* editMaxValue;
  QLabel* labelMinMaxUnits;
  QComboBox* comboboxPrecision;
  QComboBox* comboboxNumberType;
  QLineEdit* editNaN;
  QLabel* labelDatum;
  QComboBox* comboboxDatum;
  QPushButton* buttonOK;
  QPushButton* buttonCancel;
  QPushButton* buttonHelp;
  QTimer* TimerResetNumcells;

 private:
  template <class F>
  void RunModel(const char* name, F&& step);
  void FocusChanged(QWidget* old, QWidget* now);
  int CornerOf(const QWidget* w) const;

  QMetaObject::Connection focus_;
  std::array<QSpinBox*, 8> spins_{};
  std::array<QComboBox*, 4> hems_{};
};

extern TdialogGridInfo* dialogGridInfo;

}  // namespace kg
