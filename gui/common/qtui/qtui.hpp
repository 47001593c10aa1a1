// The Qt implementation of the user-interface services, the one way every
// modal showing of a dialog goes (RunModal), and the guard that keeps
// exceptions out of the event loop.
#pragma once

#include <QString>

#include <functional>
#include <string>

#include "common/core/exception.hpp"
#include "common/core/ui.hpp"

class QDialog;

namespace kg {

// Message boxes, file dialogs and input queries over Qt's standard dialogs.
// Every text is shown as plain text (a path holding "<...>" stays whole);
// an empty caption becomes the application's title. While the screenshot
// switch is set, every question gets its default answer without showing.
class QtUi final : public UiServices {
 public:
  int MessageBox(MsgKind kind, const std::string& caption, const std::string& text, unsigned buttons) override;
  void ShowMessage(const std::string& text) override;
  bool OpenDialog(FileDialogRequest& req, std::string& path) override;
  bool SaveDialog(FileDialogRequest& req, std::string& path) override;
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
  void Beep() override;
  void BeginBusy() override;
  void EndBusy() override;

 private:
  int busy_depth_ = 0;
};

// The answer a message box gives without a user: OK when it has OK, else
// Yes when it has Yes, else Cancel.
int DefaultAnswer(unsigned buttons);

// Shows a dialog modally and returns its result. Every modal showing of the
// programs' dialogs goes through here. In screenshot mode the dialog is not
// shown and is accepted at once (result mrOk). When a modal hook is
// installed (tests), the hook runs instead of exec(): it may show the
// dialog, click its buttons or call done(), and returns the result.
int RunModal(QDialog& dialog);

using ModalHook = std::function<int(QDialog&)>;
// Installs a hook (an empty one removes it); returns the previous one.
ModalHook SetModalHook(ModalHook hook);

// Installs a modal hook for a scope.
class ScopedModalHook {
 public:
  explicit ScopedModalHook(ModalHook hook) : old_(SetModalHook(std::move(hook))) {}
  ~ScopedModalHook() { SetModalHook(std::move(old_)); }
  ScopedModalHook(const ScopedModalHook&) = delete;
  ScopedModalHook& operator=(const ScopedModalHook&) = delete;

 private:
  ModalHook old_;
};

// The hidden --screenshot switch is in force: questions take their defaults
// and RunModal accepts at once. Set by Application.
bool ScreenshotMode();
void SetScreenshotMode(bool on);

// Shows the error box of a failed handler: heading, NL, the failure's text.
// Never throws.
void ReportFailure(const std::string& heading, const char* what) noexcept;

// Runs a handler body; a MyException or any std::exception it throws is
// shown in the error box under `heading` instead of leaving the handler.
// Returns false when the body failed.
template <class F>
bool Guard(const std::string& heading, F&& body) noexcept {
  try {
    body();
    return true;
  } catch (const MyException& e) {
    ReportFailure(heading, e.what());
  } catch (const std::exception& e) {
    ReportFailure(heading, e.what());
  } catch (...) {
    ReportFailure(heading, "unknown failure");
  }
  return false;
}

// The last resort for an exception that reached the layer (an event
// handler without its own guard, or Qt's notify): a box of the text alone.
void ReportUnhandled(const char* what) noexcept;

// Runs a body called from an event; whatever it throws is reported through
// ReportUnhandled and goes no further.
template <class F>
bool GuardEvent(F&& body) noexcept {
  try {
    body();
    return true;
  } catch (const std::exception& e) {
    ReportUnhandled(e.what());
  } catch (...) {
    ReportUnhandled("unknown failure");
  }
  return false;
}

// Text conversions at the edge between the byte strings of the core and
// Qt's strings: UTF-8 for texts, the file system's encoding for paths.
inline QString QStr(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string StdStr(const QString& s) { return s.toStdString(); }
QString QPath(const std::string& path);
std::string StdPath(const QString& path);

}  // namespace kg
