// The Search Results picker of the viewer (TdialogMGNPick) over its model
// (viewer/core/searchpick.hpp), the asker that shows it and the found-files
// list for the open of a Search Results file, and the installation of the
// viewer's search, grid and record seams.
#pragma once

#include <string>
#include <vector>

#include "common/qtui/forms.hpp"
#include "viewer/core/searchpick.hpp"

class QLabel;
class QListWidget;
class QPushButton;

namespace kv {

class TdialogMGNPick : public kg::DialogForm {
  Q_OBJECT
 public:
  explicit TdialogMGNPick(QWidget* parent = nullptr);
  void FormShow() override;
  bool FormKeyDown(QKeyEvent* event) override;
  void listboxMGNClick();
  void listboxMGNDblClick();
  void buttonOKClick();
  void buttonInputMGNClick();
  void buttonAddLineClick();
  void buttonClearClick();
  void buttonCloseClick();
  void buttonHelpClick();
  // The list widget from the model's lines (the selection cleared).
  void SyncList();
  // Empties the list and forgets the file, as the Close button does
  // (without closing the dialog).
  void ResetList();
  // The viewer's setup: its caption, the picker's own controls hidden.
  void SetUpForViewer();

  QListWidget* listboxMGN;
  QLabel* labelMGN;
  QPushButton* buttonOK;
  QPushButton* buttonCancel;
  QPushButton* buttonInputMGN;
  QPushButton* buttonAddLine;
  QPushButton* buttonClear;
  QPushButton* buttonClose;
  QPushButton* buttonHelp;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TdialogMGNPick* dialogMGNPick;

// The modal result of the picker's Close button (not OK).
inline constexpr int kPickerCloseResult = 7351;

// Shows the program's picker and found-files list. The Search Results file
// is read before the picker shows, so a read error ends the open. Under the
// screenshot switch the first survey (or the whole search) and the first
// found file are taken.
class QtSearchOpenAsker final : public SearchOpenAsker {
 public:
  int ShowPicker(SearchPicker& picker) override;
  int ShowFileList(const std::vector<std::string>& lines, int& index) override;
};

class EditFlow;

// The program's editing flow over Doc() and the program's dialogs: the main
// window passes its left clicks, pop-up items and typed edit text to it and
// shows what it says (label, edit field, items, hint, markers).
EditFlow& ViewerEditFlow();

// Installs the open of Search Results files and of grids, the record save
// and add, and the file save into the viewer's seams and sets the picker up for the viewer. Call after
// the forms exist.
void InstallEditSeams();

}  // namespace kv
