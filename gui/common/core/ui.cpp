/*
 * Sends every user-interface request through one replaceable UiServices pointer, which starts at a
 * silent implementation that shows nothing and answers with defaults, and it holds the application
 * title used as the caption of error boxes. ScriptedUi routes each question through Take, which
 * hands out the next queued answer only when its call kind matches. Every ScriptedUi call appends
 * a Record, and Of, BoxTexts and Beeps filter those records afterwards.
 */
#include "common/core/ui.hpp"

#include <utility>

namespace kg {
namespace {

// Answers every question with its default and shows nothing: in use before a
// program installs its services and in code run without a user interface.
class SilentUi final : public UiServices {
 public:
  // The first of OK or Yes on offer wins: mbYes|mbNo gives mrYes, and mbNo alone falls through to
  // mrCancel.
  int MessageBox(MsgKind, const std::string&, const std::string&, unsigned buttons) override {
    if (buttons & mbOK) return mrOk;
    if (buttons & mbYes) return mrYes;
    return mrCancel;
  }
  void ShowMessage(const std::string&) override {}
  bool OpenDialog(FileDialogRequest&, std::string&) override { return false; }
  bool SaveDialog(FileDialogRequest&, std::string&) override { return false; }
  bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
  void Beep() override {}
  void BeginBusy() override {}
  void EndBusy() override {}
};

SilentUi g_silent;
// g_ui is never null, because SetUi maps nullptr back to &g_silent.
UiServices* g_ui = &g_silent;

// The title is a function-local static, so it is built on first use whatever order the program's
// static objects are initialised in.
std::string& title_store() {
  static std::string title = "KORVAN";
  return title;
}

// Names the call kinds in the messages of unexpected calls; "?" covers a value outside the enum.
const char* call_name(ScriptedUi::Call c) {
  switch (c) {
    case ScriptedUi::Call::MessageBox: return "MessageBox";
    case ScriptedUi::Call::ShowMessage: return "ShowMessage";
    case ScriptedUi::Call::OpenDialog: return "OpenDialog";
    case ScriptedUi::Call::SaveDialog: return "SaveDialog";
    case ScriptedUi::Call::InputQuery: return "InputQuery";
    case ScriptedUi::Call::Beep: return "Beep";
  }
  return "?";
}

}  // namespace

UiServices& Ui() { return *g_ui; }

UiServices* SetUi(UiServices* ui) {
  UiServices* old = g_ui;
  g_ui = ui ? ui : &g_silent;
  // Returning nullptr for the silent default lets ScopedUi pass the result back to SetUi, whose
  // nullptr branch restores the silent default.
  return old == &g_silent ? nullptr : old;
}

const std::string& AppTitle() { return title_store(); }
void SetAppTitle(const std::string& title) { title_store() = title; }

void ShowErrorBox(const std::string& heading, const std::string& text) {
  Ui().MessageBox(MsgKind::Error, AppTitle(), heading + "\n" + text, mbOK);
}

void ShowErrorText(const std::string& text) { Ui().MessageBox(MsgKind::Error, AppTitle(), text, mbOK); }

// On a mismatch or an empty queue nothing is popped, so the waiting answer stays at the front for
// a later call of its kind.
const ScriptedUi::Answer* ScriptedUi::Take(Call call, const std::string& what) {
  if (answers.empty() || answers.front().call != call) {
    std::string msg = std::string("unexpected ") + call_name(call) + ": " + what;
    if (!answers.empty()) msg += std::string(" (next answer is for ") + call_name(answers.front().call) + ")";
    unexpected.push_back(msg);
    if (on_unexpected) on_unexpected(msg);
    return nullptr;
  }
  // The answer is moved into the member taken_ before popping, so the returned pointer stays valid
  // until the next Take.
  taken_ = std::move(answers.front());
  answers.pop_front();
  return &taken_;
}

int ScriptedUi::MessageBox(MsgKind kind, const std::string& caption, const std::string& text, unsigned buttons) {
  const Answer* a = Take(Call::MessageBox, text);
  // An unexpected call is answered with mrCancel, and that result is also what gets recorded.
  int result = a ? a->result : mrCancel;
  records.push_back(Record{Call::MessageBox, kind, caption, text, buttons, result});
  return result;
}

void ScriptedUi::ShowMessage(const std::string& text) {
  // A plain message only needs acknowledging: it is recorded and, when an
  // answer for it is queued, consumes it; it is never unexpected.
  if (!answers.empty() && answers.front().call == Call::ShowMessage) answers.pop_front();
  records.push_back(Record{Call::ShowMessage, MsgKind::Information, AppTitle(), text, mbOK, mrOk});
}

bool ScriptedUi::OpenDialog(FileDialogRequest& req, std::string& path) {
  const Answer* a = Take(Call::OpenDialog, req.caption);
  // Any nonzero scripted result counts as a chosen file; otherwise path is left untouched.
  bool ok = a && a->result != 0;
  if (ok) path = a->value;
  records.push_back(Record{Call::OpenDialog, MsgKind::Information, req.caption, req.caption, 0, ok ? 1 : 0});
  return ok;
}

bool ScriptedUi::SaveDialog(FileDialogRequest& req, std::string& path) {
  const Answer* a = Take(Call::SaveDialog, req.caption);
  bool ok = a && a->result != 0;
  if (ok) path = a->value;
  records.push_back(Record{Call::SaveDialog, MsgKind::Information, req.caption, req.caption, 0, ok ? 1 : 0});
  return ok;
}

bool ScriptedUi::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  const Answer* a = Take(Call::InputQuery, prompt);
  bool ok = a && a->result != 0;
  if (ok) value = a->value;
  records.push_back(Record{Call::InputQuery, MsgKind::Information, caption, prompt, 0, ok ? 1 : 0});
  return ok;
}

// Beeps consume no scripted answer and can never be unexpected; they are only counted.
void ScriptedUi::Beep() { records.push_back(Record{Call::Beep, MsgKind::Information, {}, {}, 0, 0}); }

// Returns copies, so later calls do not change a list already taken.
std::vector<ScriptedUi::Record> ScriptedUi::Of(Call call) const {
  std::vector<Record> out;
  for (const auto& r : records)
    if (r.call == call) out.push_back(r);
  return out;
}

std::vector<std::string> ScriptedUi::BoxTexts() const {
  std::vector<std::string> out;
  for (const auto& r : records)
    if (r.call == Call::MessageBox) out.push_back(r.text);
  return out;
}

int ScriptedUi::Beeps() const {
  int n = 0;
  for (const auto& r : records)
    if (r.call == Call::Beep) ++n;
  return n;
}

}  // namespace kg
