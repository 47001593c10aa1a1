// The coastline dialog: which coastline file and which resolution to draw.
// Its controls show and set Coast() (coastchoice.hpp); Strandel shows it
// before each redraw, the viewer chooses through ChooseCoastForView alone.
#pragma once

#include <array>

#include "common/qtui/forms.hpp"
#include "common/qtui/radiogroup.hpp"

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace kg {

class TdialogChooseCoast : public DialogForm {
  Q_OBJECT
 public:
  explicit TdialogChooseCoast(QWidget* parent = nullptr);

  void FormCreate() override;
  void FormShow() override;
  void buttonOKClick();
  void buttonCancelClick();
  void buttonDefaultClick();
  void buttonHelpClick();

  // The checked coastline kind, -1 for none.
  int CheckedKind() const;
  // Shows Coast(): the enabled buttons, the chosen kind and resolution.
  void ShowChoice();

  QGroupBox* groupboxCoast;
  QRadioButton* radioNONE;
  QRadioButton* radioZENF;
  QRadioButton* radioWVS;
  QRadioButton* radioXHO;
  std::array<QRadioButton*, 4> radios;  // in kind order
  RadioGroup* radiogroupResolution;
  QPushButton* buttonOK;
  QPushButton* buttonCancel;
  QPushButton* buttonDefault;
  QPushButton* buttonHelp;
};

extern TdialogChooseCoast* dialogChooseCoast;

}  // namespace kg
