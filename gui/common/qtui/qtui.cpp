/*
 * Implements the UI services over Qt's standard dialogs. Every modal showing goes through
 * RunModal, so the screenshot switch can skip dialogs and an installed hook can answer them.
 * Message boxes turn mb* flag bits into Qt standard buttons and back into mr* results through one
 * table. The open and save dialogs share one routine and carry paths in the file system's
 * encoding. The failure reporters fall back to stderr when the box itself throws. BeginBusy and
 * EndBusy nest the wait cursor with a depth count.
 */
#include "common/qtui/qtui.hpp"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include <cstdio>
#include <utility>

namespace kg {
namespace {

// A process-wide switch read at the start of each dialog entry point. It is false until
// SetScreenshotMode sets it.
bool g_screenshot = false;

// A function-local static, constructed on its first call, so it exists whenever SetModalHook or
// RunModal first reaches it.
ModalHook& modal_hook() {
  static ModalHook hook;
  return hook;
}

QMessageBox::Icon icon_of(MsgKind kind) {
  switch (kind) {
    case MsgKind::Error: return QMessageBox::Critical;
    case MsgKind::Warning: return QMessageBox::Warning;
    case MsgKind::Information: return QMessageBox::Information;
    case MsgKind::Confirmation: return QMessageBox::Question;
  }
  // Reached only for a value outside the four enumerators.
  return QMessageBox::NoIcon;
}

// One row per button: the mb* flag bit, its Qt standard button and the mr* result it returns.
struct ButtonMap {
  unsigned flag;
  QMessageBox::StandardButton qt;
  int result;
};
// The table order is the order buttons are added to a box. For example, mbOK | mbCancel adds Ok,
// then Cancel.
constexpr ButtonMap kButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes},         {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},            {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbAbort, QMessageBox::Abort, mrAbort},   {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore},
};

QString caption_or_title(const std::string& caption) { return QStr(caption.empty() ? AppTitle() : caption); }

// Runs a file dialog through RunModal; true with the chosen path.
bool run_file_dialog(FileDialogRequest& req, std::string& path, bool save) {
  // In screenshot mode the dialog acts as cancelled and leaves path untouched.
  if (ScreenshotMode()) return false;
  QFileDialog dlg(QApplication::activeWindow(), caption_or_title(req.caption), QPath(req.directory));
  dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // Qt's own dialog asks before overwriting an existing file on save,
  // unless the program asks about the final name itself.
  dlg.setOption(QFileDialog::DontConfirmOverwrite, save && !req.confirm_overwrite);
  QStringList filters;
  for (const auto& f : req.filters) filters << QStr(f);
  if (!filters.isEmpty()) {
    dlg.setNameFilters(filters);
    // An index outside the filters is ignored, and the dialog keeps its own initial filter.
    if (req.filter_index >= 0 && req.filter_index < filters.size()) dlg.selectNameFilter(filters[req.filter_index]);
  }
  if (save && !req.default_suffix.empty()) {
    QString suffix = QStr(req.default_suffix);
    // The leading dot is stripped because Qt's default suffix takes none. For example, ".csv"
    // becomes "csv".
    if (suffix.startsWith('.')) suffix.remove(0, 1);
    dlg.setDefaultSuffix(suffix);
  }
  if (!req.file_name.empty()) dlg.selectFile(QPath(req.file_name));
  if (RunModal(dlg) != QDialog::Accepted) return false;
  const QStringList chosen = dlg.selectedFiles();
  if (chosen.isEmpty()) return false;
  path = StdPath(chosen.front());
  // The chosen filter is written back, so a request reused for the next dialog starts on it. A
  // filter not found (-1) leaves the index alone.
  const int idx = filters.indexOf(dlg.selectedNameFilter());
  if (idx >= 0) req.filter_index = idx;
  return true;
}

}  // namespace

bool ScreenshotMode() { return g_screenshot; }
void SetScreenshotMode(bool on) { g_screenshot = on; }

ModalHook SetModalHook(ModalHook hook) {
  ModalHook old = std::move(modal_hook());
  modal_hook() = std::move(hook);
  return old;
}

int RunModal(QDialog& dialog) {
  if (ScreenshotMode()) {
    // The result is stored on the dialog too, so code reading dialog.result() sees the same answer
    // as the return value.
    dialog.setResult(mrOk);
    return mrOk;
  }
  if (modal_hook()) {
    // The hook may replace itself; run a copy.
    ModalHook hook = modal_hook();
    const int r = hook(dialog);
    // Stores the hook's answer as the dialog's result, as exec() would have done.
    dialog.setResult(r);
    return r;
  }
  return dialog.exec();
}

int DefaultAnswer(unsigned buttons) {
  // For example, mbYes | mbNo | mbCancel answers mrYes, and mbNo alone answers mrCancel.
  if (buttons & mbOK) return mrOk;
  if (buttons & mbYes) return mrYes;
  return mrCancel;
}

int QtUi::MessageBox(MsgKind kind, const std::string& caption, const std::string& text, unsigned buttons) {
  // This check runs before the zero-buttons default, so in screenshot mode a call with buttons 0
  // answers mrCancel.
  if (ScreenshotMode()) return DefaultAnswer(buttons);
  if (buttons == 0) buttons = mbOK;
  QMessageBox box(icon_of(kind), caption_or_title(caption), QStr(text), QMessageBox::NoButton,
                  QApplication::activeWindow());
  // Plain text, so markup-like characters in the message are shown as typed.
  box.setTextFormat(Qt::PlainText);
  // Flag bits without a row in the table add no button.
  for (const auto& b : kButtons)
    if (buttons & b.flag) box.addButton(b.qt);
  RunModal(box);
  // There is no clicked button when the box is closed without one, for example with Escape or by a
  // hook that only calls done(). That case falls through to mrCancel.
  QAbstractButton* clicked = box.clickedButton();
  if (clicked) {
    const QMessageBox::StandardButton sb = box.standardButton(clicked);
    for (const auto& b : kButtons)
      if (b.qt == sb) return b.result;
  }
  return mrCancel;
}

void QtUi::ShowMessage(const std::string& text) {
  if (ScreenshotMode()) return;
  QMessageBox box(QMessageBox::NoIcon, QStr(AppTitle()), QStr(text), QMessageBox::Ok, QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  RunModal(box);
}

bool QtUi::OpenDialog(FileDialogRequest& req, std::string& path) { return run_file_dialog(req, path, false); }

bool QtUi::SaveDialog(FileDialogRequest& req, std::string& path) { return run_file_dialog(req, path, true); }

// On cancel or in screenshot mode, value keeps what the caller passed in.
bool QtUi::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  if (ScreenshotMode()) return false;
  QInputDialog dlg(QApplication::activeWindow());
  dlg.setWindowTitle(caption_or_title(caption));
  dlg.setLabelText(QStr(prompt));
  dlg.setInputMode(QInputDialog::TextInput);
  dlg.setTextValue(QStr(value));
  if (RunModal(dlg) != QDialog::Accepted) return false;
  value = StdStr(dlg.textValue());
  return true;
}

void QtUi::Beep() { QApplication::beep(); }

void QtUi::BeginBusy() {
  // Each call pushes a wait cursor onto Qt's override stack. The depth counts how many pushes
  // EndBusy may undo.
  ++busy_depth_;
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void QtUi::EndBusy() {
  // An EndBusy without a matching BeginBusy does nothing, instead of restoring a cursor this
  // object did not set.
  if (busy_depth_ == 0) return;
  --busy_depth_;
  QGuiApplication::restoreOverrideCursor();
}

void ReportFailure(const std::string& heading, const char* what) noexcept {
  try {
    // A null text is shown as empty rather than passed on as a null pointer.
    ShowErrorBox(heading, what ? what : "");
  } catch (...) {
    // The box itself failed (out of memory): say it where it can still be seen.
    std::fprintf(stderr, "%s\n%s\n", heading.c_str(), what ? what : "");
  }
}

void ReportUnhandled(const char* what) noexcept {
  try {
    ShowErrorText(what ? what : "");
  } catch (...) {
    std::fprintf(stderr, "%s\n", what ? what : "");
  }
}

// Decodes the bytes with the file system's encoding. StdPath does the reverse, so a path taken
// from a dialog round-trips to the same bytes.
QString QPath(const std::string& path) { return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size()))); }

std::string StdPath(const QString& path) {
  const QByteArray b = QFile::encodeName(path);
  return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

}  // namespace kg
