// The plot options dialog and the colour legend, bound to kv::Doc().Options:
// each control's change runs the model's handler, the model's control values
// are written back under signal blockers, and the legend paints the model's
// colour bar.
#pragma once

#include <QImage>

#include "common/qtui/forms.hpp"
#include "common/qtui/radiogroup.hpp"
#include "viewer/core/plotoptions.hpp"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QSpinBox;

namespace kv {

class TformLegend : public kg::DialogForm {
  Q_OBJECT
 public:
  explicit TformLegend(QWidget* parent = nullptr);
  void FormShow() override;
  // Paints the model's colour bar.
  void PaintBar(const PlotOptionsModel& m);
  QLabel* imageColorbar;
  QLabel* labelUnits;
  QImage BarImage;
};

class TdialogPlotOptions : public kg::DialogForm {
  Q_OBJECT
 public:
  explicit TdialogPlotOptions(QWidget* parent = nullptr);
  void FormCreate() override;

  PlotOptionsModel& Model();
  // Writes the model's control values into the widgets (signals blocked)
  // and repaints the legend.
  void SyncFromModel();
  // Shows a handler's beeps and error boxes, then syncs.
  void Apply(const OptionsEffect& fx);

  void SetPlotDefaults();
  void SetContours();
  void buttonOKClick();
  void buttonHelpClick();

  QLabel* labelRange;
  QLabel* labelMinValue;
  QLabel* labelMaxValue;
  QLabel* labelUnits;
  QSpinBox* spineditContour;
  QLabel* labelContour;
  QSpinBox* spineditStartContour;
  QSpinBox* spineditEndContour;
  QLabel* labelStartContour;
  QLabel* labelEndContour;
  kg::RadioGroup* groupStyle;  // items: radioBasic, radioBlue, radioAllColor, radioLandSea
  QScrollBar* hsbStartHue;
  QScrollBar* hsbEndHue;
  QLineEdit* editStartHue;
  QLineEdit* editEndHue;
  QScrollBar* hsbSat;
  QLineEdit* editSat;
  QScrollBar* hsbLum;
  QLineEdit* editLum;
  QLabel* labelStartHue;
  QLabel* labelEndHue;
  QLabel* labelSat;
  QLabel* labelLum;
  QSpinBox* spineditSplitContour;
  QLabel* labelSplitContour;
  kg::RadioGroup* radiogroupPixPer;
  QCheckBox* chkbxFeatures;
  QPushButton* buttonOK;
  QPushButton* buttonDefault;
  QPushButton* buttonSetContours;
  QPushButton* buttonHelp;

 private:
  bool syncing_ = false;
};

extern TdialogPlotOptions* dialogPlotOptions;
extern TformLegend* formLegend;

}  // namespace kv
