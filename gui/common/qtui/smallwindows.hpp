// The small shared windows of the desktop programs: the help tip window, the
// help browser, the message dialog, the warning dialog, the latitude/
// longitude box, the debug window and the about box. Each is created once
// at program start and lives until the end; callers pass input and read
// results through the unit variables of common/core/smallwindows.hpp, whose
// models decide what the windows show.
#pragma once

#include <QLineEdit>
#include <QPointer>

#include <string>

#include "common/core/smallwindows.hpp"
#include "common/qtui/forms.hpp"

class QCheckBox;
class QFocusEvent;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextBrowser;

namespace kg {

class Application;

// Gives a window that height and width and puts its bottom-right corner on
// the primary screen's bottom-right corner.
void PlaceBottomRight(QWidget* form, int height, int width);

// ---------------------------------------------------------------------------
// Help tip window: one help page at a time, opened from dialogs by their help
// buttons and F1. Created, it answers the layer's F1 hook.
class TformKorvanHelpTip : public DialogForm {
  Q_OBJECT
 public:
  explicit TformKorvanHelpTip(QWidget* parent = nullptr);
  ~TformKorvanHelpTip() override;

  void FormCreate() override;

  // Shows the page of a topic ("" shows the index page), modally or not as
  // HelpTipMode says.
  void ShowHelpTip(const std::string& topic);
  // Closes the window; a modal showing ends with mrCancel.
  void CloseHelpTip();
  // Back, Forward and Exit.
  void buttonNavigateClick(QObject* sender);

  QTextBrowser* txtbrwsrHelpTip;
  QPushButton* buttonExit;
  QPushButton* buttonBack;
  QPushButton* buttonForward;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BorrowParent(QWidget* owner);
  void ReturnParent();
  QPointer<QWidget> borrowed_;  // the modal window the modeless tip sits on
  bool in_modal_ = false;
};

// ---------------------------------------------------------------------------
// Help browser: the program's help pages from the contents page, opened by
// the Help menus.
class TformKorvanHelp : public DialogForm {
  Q_OBJECT
 public:
  explicit TformKorvanHelp(QWidget* parent = nullptr);

  void FormCreate() override;

  // Shows the contents page; a hidden window is shown as HelpMode says.
  void ShowHelp();
  // Contents, Index, Back, Forward and Exit.
  void navigate_ButtonClick(QObject* sender);
  void txtbrwsrHelpTextChanged() {}

  QTextBrowser* txtbrwsrHelp;
  QPushButton* buttonContents;
  QPushButton* buttonBack;
  QPushButton* buttonForward;
  QPushButton* buttonIndex;
  QPushButton* buttonExit;

 private:
  bool in_modal_ = false;
};

// ---------------------------------------------------------------------------
// Message dialog: MyMsgText with the buttons of MyMsgMode.
class TdialogMyMsg : public DialogForm {
  Q_OBJECT
 public:
  explicit TdialogMyMsg(QWidget* parent = nullptr);

  void FormShow() override;

  QPushButton* ButtonOf(MyMsgButton b) const;
  const MyMsgLayout& Layout() const { return layout_; }

  QLabel* LabelMessage;
  QPushButton* buttonYes;
  QPushButton* buttonNo;
  QPushButton* buttonOK;
  QPushButton* buttonBrowse;
  QPushButton* buttonCancel;
  QPushButton* buttonHelp;
  QPushButton* buttonSkip;

 private:
  void ButtonClick(MyMsgButton b);
  MyMsgLayout layout_;
};

// ---------------------------------------------------------------------------
// Warning dialog: the not-for-navigation warning (WarningMode 0) or the
// horizontal datum note (1).
class TdialogWarning : public DialogForm {
  Q_OBJECT
 public:
  explicit TdialogWarning(QWidget* parent = nullptr);

  void FormShow() override;
  void buttonAcceptClick();
  void buttonAbortClick();
  void buttonHelpClick();

  QPlainTextEdit* memoWarning;
  QPushButton* buttonAccept;
  QPushButton* buttonAbort;
  QPushButton* buttonHelp;
  QCheckBox* CheckBoxContinueWarning;

 private:
  WarningView view_;
};

// ---------------------------------------------------------------------------
// Latitude/longitude box.

// An edit of the box: it reports losing the focus to its dialog.
class TLatLonEdit : public QLineEdit {
  Q_OBJECT
 public:
  TLatLonEdit(int tag, QWidget* parent);
  int Tag() const { return tag_; }

 protected:
  void focusOutEvent(QFocusEvent* event) override;

 private:
  int tag_;
};

class TdialogLatLonBox : public DialogForm {
  Q_OBJECT
 public:
  explicit TdialogLatLonBox(QWidget* parent = nullptr);

  void FormShow() override;
  // An edit lost the focus to `receiver` (the widget now focused).
  void editItemExit(TLatLonEdit* edit, QWidget* receiver);
  void buttonOKClick();
  void buttonDefaultClick();
  void buttonHelpClick();

  // The tag of a control: 1 and 2 for the edits, -1 Cancel, -2 Default, 0
  // for the rest.
  int TagOf(const QWidget* w) const;
  TLatLonEdit* Edit(int index) const;

  TLatLonEdit* editTopLat;
  TLatLonEdit* editBottomLat;
  TLatLonEdit* editLeftLon;
  TLatLonEdit* editRightLon;
  QPushButton* buttonOK;
  QPushButton* buttonCancel;
  QPushButton* buttonDefault;
  QPushButton* buttonHelp;

 private:
  void SetTexts(const LatLonTexts& texts);
  void RefocusEdit(QWidget* edit);
  bool refocusing_ = false;  // putting the focus back: no entry checks meanwhile
};

// ---------------------------------------------------------------------------
// Debug window: a read-only memo in the bottom-right corner, never shown by
// the programs.
class TformMyDebug : public DialogForm {
  Q_OBJECT
 public:
  explicit TformMyDebug(QWidget* parent = nullptr);
  void FormCreate() override;

  QPlainTextEdit* memoDebug;
};

// ---------------------------------------------------------------------------
// About box.
class TaboutboxKORVAN : public DialogForm {
  Q_OBJECT
 public:
  explicit TaboutboxKORVAN(QWidget* parent = nullptr);

  QLabel* imageIcon;
  QLabel* labelProgramName;
  QLabel* labelVersion;
  QLabel* Label1;
  QPushButton* buttonOK;
};

// The form variables, set while the forms exist.
extern TformKorvanHelpTip* formKorvanHelpTip;
extern TformKorvanHelp* formKorvanHelp;
extern TdialogMyMsg* dialogMyMsg;
extern TdialogWarning* dialogWarning;
extern TdialogLatLonBox* dialogLatLonBox;
extern TformMyDebug* formMyDebug;
extern TaboutboxKORVAN* aboutboxKORVAN;

// Creates the seven windows in `app`, in the order the programs create
// them among their own forms: dialogLatLonBox, formKorvanHelp,
// formKorvanHelpTip, aboutboxKORVAN, dialogWarning, formMyDebug,
// dialogMyMsg. (A program creates its main window first.)
void CreateSmallWindows(Application& app);

}  // namespace kg
