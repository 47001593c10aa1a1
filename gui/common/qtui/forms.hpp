// Form bases of the desktop programs: DialogForm over QDialog (dialogs and
// small windows) and MainForm over QMainWindow (main windows). Both carry the
// handlers the programs' forms override, key preview, help keywords with F1,
// client size, centring and stay-on-top.
//
// Handlers: FormCreate runs once, in the program's creation order, after
// every form of the program exists (Application's second phase), so it may
// read settings and use other forms. FormShow runs on each showing by the
// program (not on a restore from minimised). FormClose runs when the form is
// closed: for a dialog from done() (Esc, the title bar's close, accept(),
// a button's done(mr...)), for a main window from its close event.
// FormDestroy runs before Application frees the form. FormResize runs after
// each resize. FormKeyDown sees each key pressed in the form or any control
// in it before the control does, and returns true to consume it.
// A derived handler of the same name calls the base one first.
//
// The layer calls the handlers inside a guard: an exception leaving one is
// shown in an error box and goes no further.
#pragma once

#include <QDialog>
#include <QMainWindow>
#include <QObject>

#include <functional>
#include <string>

class QKeyEvent;
class QWidget;

namespace kg {

// The help-tip window's entry: F1 and the help buttons call it with a
// keyword ("" means the index page). Installed by the help-tip window.
void SetHelpTipHook(std::function<void(const std::string&)> hook);
// Calls the hook when one is installed; true when it was.
bool CallHelpTipHook(const std::string& keyword);

// Help keywords of controls (buttons): kept as a property of the widget.
void SetHelpKeyword(QWidget* widget, const std::string& keyword);
// Removes a control's keyword.
void ClearHelpKeyword(QWidget* widget);
// True with the keyword when the control has one (possibly empty).
bool HelpKeywordOf(const QWidget* widget, std::string& keyword);

class KeyPreviewFilter;

// What both form bases share. Not a QObject: it is mixed into the Qt classes.
class FormBase {
 public:
  virtual ~FormBase();
  FormBase(const FormBase&) = delete;
  FormBase& operator=(const FormBase&) = delete;

  virtual void FormCreate() {}
  virtual void FormShow() {}
  virtual void FormClose() {}
  virtual void FormDestroy() {}
  virtual bool FormKeyDown(QKeyEvent* event);
  virtual void FormResize() {}

  QWidget* Widget() const { return self_; }

  // Help: a form has help once given a keyword, which may be empty (F1 then
  // asks for the index page). A form without help ignores F1.
  void SetHelpKeyword(const std::string& keyword);
  void ClearHelp();
  bool HasHelp() const { return has_help_; }
  const std::string& HelpKeyword() const { return help_keyword_; }
  // What F1 asks for now: the focused control's keyword when it has one,
  // else the form's; false when neither has help.
  bool HelpTopicForF1(std::string& topic) const;

  // Key preview (on by default): FormKeyDown sees keys before the controls.
  void SetKeyPreview(bool on) { key_preview_ = on; }
  bool KeyPreview() const { return key_preview_; }

  // The size of the form's client area (a Qt window's size excludes its
  // frame; a main window's includes its menu bar and status bar).
  void SetClientSize(int width, int height);
  int ClientWidth() const;
  int ClientHeight() const;

  // Centre on the primary screen: now, and at each showing when asked.
  void CenterOnScreen();
  void SetCenterOnShow(bool on) { center_on_show_ = on; }
  void SetStayOnTop(bool on);

  // Whether FormCreate has run (Application's second phase).
  bool Created() const { return created_; }

  // Called once the form has closed (Application ends its loop when the
  // main form's hook fires).
  void SetClosedHook(std::function<void()> hook) { closed_hook_ = std::move(hook); }

  // For the layer: run a handler under the guard.
  void RunFormCreate();
  void RunFormDestroy();

 protected:
  explicit FormBase(QWidget* self);
  // Shared event steps of the two bases.
  void BeforeShow();
  void OnShowEvent(bool spontaneous);
  void OnResizeEvent();
  void OnClosed();
  void RunFormClose();

 private:
  friend class KeyPreviewFilter;
  bool PreviewKey(QKeyEvent* event);

  QWidget* self_;
  KeyPreviewFilter* filter_;
  std::string help_keyword_;
  bool has_help_ = false;
  bool key_preview_ = true;
  bool center_on_show_ = false;
  bool created_ = false;
  bool reshowing_ = false;
  std::function<void()> closed_hook_;
};

// Dialogs and small windows. Modal results follow the layer's ModalResult
// values: Esc and the title bar's close give mrCancel (2), accept() gives
// mrOk (1), done(r) gives r. ShowModal goes through RunModal.
class DialogForm : public QDialog, public FormBase {
  Q_OBJECT
 public:
  explicit DialogForm(QWidget* parent = nullptr);
  ~DialogForm() override;

  // Shows the form modally (through RunModal) and returns its result.
  int ShowModal();
  // The result of the last showing.
  int ModalResult() const { return result(); }

  void done(int r) override;
  void reject() override;
  void setVisible(bool visible) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool closing_ = false;
};

// Main windows.
class MainForm : public QMainWindow, public FormBase {
  Q_OBJECT
 public:
  explicit MainForm(QWidget* parent = nullptr);
  ~MainForm() override;

  void setVisible(bool visible) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace kg
