// The output format dialog of Strandel's Save As: VCT00 ASCII or ARC/INFO
// Ungenerate. No format is chosen at the start; the choice then stays from
// one showing to the next.
#pragma once

#include <cstdint>

#include "coasttool/core/strandel.hpp"
#include "common/qtui/forms.hpp"
#include "common/qtui/radiogroup.hpp"

class QKeyEvent;
class QPushButton;

namespace kg {

// The format chosen by the last OK: 0 before any, then 14 or 15.
extern std::uint8_t CoastOutputFormat;

class TdialogChooseFormat : public DialogForm {
  Q_OBJECT
 public:
  explicit TdialogChooseFormat(QWidget* parent = nullptr);

  // OK: warns and stays open while no format is chosen; else sets
  // CoastOutputFormat and closes with result 1.
  void buttonOKClick();
  void buttonHelpClick();
  bool FormKeyDown(QKeyEvent* event) override;

  RadioGroup* radiogroupFormat;
  QPushButton* buttonOK;
  QPushButton* buttonCancel;
  QPushButton* buttonHelp;
};

extern TdialogChooseFormat* dialogChooseFormat;

}  // namespace kg
