// The viewer's five small choice dialogs over their models
// (viewer/core/choices.hpp), and the asker that shows them for the scan and
// open questions. Radio buttons of the data format and data type dialogs are
// made exclusive by hand, so a disabled button can be shown unchecked.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/qtui/forms.hpp"
#include "common/qtui/radiogroup.hpp"
#include "viewer/core/choices.hpp"

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace kv {

class TdialogDataFormat : public kg::DialogForm {
  Q_OBJECT
 public:
  explicit TdialogDataFormat(QWidget* parent = nullptr);
  void buttonOKClick();
  void buttonHelpClick();
  // Checks the first enabled button (answers without a user).
  void SelectFirst();

  QGroupBox* groupboxDataFormat;
  QRadioButton* radioA93;
  QRadioButton* radioB93;
  QRadioButton* radioXYZ;
  QRadioButton* radioM93;
  QRadioButton* radioGRD;
  QRadioButton* radioA77;
  std::array<QRadioButton*, dfCount> radios{};
  QPushButton* buttonOK;
  QPushButton* buttonCancel;
  QPushButton* buttonHelp;
};

class TdialogChooseUnits : public kg::DialogForm {
  Q_OBJECT
 public:
  explicit TdialogChooseUnits(QWidget* parent = nullptr);
  void buttonOKClick();
  void SelectFirst();

  QLabel* labelNote;
  kg::RadioGroup* radiogroupUnits;
  kg::RadioGroup* RadioGroupSign;
  QPushButton* buttonOK;
  QPushButton* buttonCancel;
};

class TdialogMyListBox : public kg::DialogForm {
  Q_OBJECT
 public:
  explicit TdialogMyListBox(QWidget* parent = nullptr);
  void buttonOKClick();
  void listboxThingsDblClick();
  void buttonHelpClick();

  QListWidget* listboxThings;
  QPushButton* buttonOK;
  QPushButton* buttonCancel;
  QPushButton* buttonBrowse;
  QPushButton* buttonHelp;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

class TdialogDataType : public kg::DialogForm {
  Q_OBJECT
 public:
  explicit TdialogDataType(QWidget* parent = nullptr);
  void FormShow() override;
  void buttonOKClick();
  // Enables the buttons by Choices().DataTypeEnable; a disabled one is
  // unchecked.
  void ApplyEnableMask();
  void SelectFirst();

  QLabel* labelNote;
  QGroupBox* GroupBoxDataType;
  QRadioButton* radioTTime;
  QRadioButton* radioTopo;
  QRadioButton* radioTotMag;
  QRadioButton* radioResMag;
  QRadioButton* radioObsGrav;
  QRadioButton* radioFreeAir;
  std::array<QRadioButton*, dtCount> radios{};
  QPushButton* buttonOK;
  QPushButton* buttonCancel;
};

class TdialogMyRadioGroup : public kg::DialogForm {
  Q_OBJECT
 public:
  explicit TdialogMyRadioGroup(QWidget* parent = nullptr);
  void FormShow() override;
  void buttonOKClick();
  void buttonHelpClick();
  // Lays the group and the buttons out under the note for its items.
  void LayOut();

  QLabel* labelNote;
  kg::RadioGroup* radiogroupOptions;
  QPushButton* buttonOK;
  QPushButton* buttonCancel;
  QPushButton* buttonHelp;
};

extern TdialogDataFormat* dialogDataFormat;
extern TdialogChooseUnits* dialogChooseUnits;
extern TdialogMyListBox* dialogMyListBox;
extern TdialogDataType* dialogDataType;
extern TdialogMyRadioGroup* dialogMyRadioGroup;

// Shows the program's dialogs (the form variables above and the grid
// parameter dialog). Under the screenshot switch each question is answered
// by its first enabled item, the units by metres with negative depths, and
// the dialog as answered is written beside the program's screenshot as
// "<stem>-dataformat.png", "-datatype", "-units" or "-radiogroup".
class QtChoiceAsker final : public ChoiceAsker {
 public:
  int ShowDataFormat() override;
  int ShowDataType(const std::string& note, const std::string& depthCaption) override;
  int ShowChooseUnits(const std::string& note) override;
  int ShowRadioGroup(const std::string& note, const std::vector<std::string>& items,
                     const std::string& helpKeyword) override;
  int ShowGridInfoReadOnly(const std::string& caption) override;
};

// The viewer's captions of the shared dialogs and the seams of the format,
// scan and reference questions over the program's dialogs.
void InstallChoiceSeams();

}  // namespace kv
