// The user-interface services that the desktop units call without knowing
// the widget toolkit: message boxes, file dialogs, input queries, the beep and
// the busy cursor. The Qt layer installs the real implementation at start;
// tests install ScriptedUi, which answers from a queue and never blocks.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace kg {

// Results of modal dialogs. mrBrowse and mrSkip are the message dialog's
// Browse and Skip buttons; MyMsgYes is its Yes button (not mrYes).
enum ModalResult : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  MyMsgYes = 3,
  mrAbort = 4,
  mrRetry = 5,
  mrYes = 6,
  mrNo = 7,
  mrIgnore = 8,
  mrBrowse = 6682,
  mrSkip = 8375,
};

// Colours: 32-bit values with red in the low byte ($00BBGGRR).
using TColor = std::uint32_t;
constexpr TColor clBlack = 0x000000, clWhite = 0xFFFFFF, clRed = 0x0000FF, clGreen = 0x008000,
                 clLime = 0x00FF00, clBlue = 0xFF0000, clYellow = 0x00FFFF, clAqua = 0xFFFF00,
                 clFuchsia = 0xFF00FF, clGray = 0x808080, clSilver = 0xC0C0C0, clNavy = 0x800000,
                 clMaroon = 0x000080, clOlive = 0x008080, clTeal = 0x808000, clPurple = 0x800080;

enum class MsgKind { Error, Warning, Information, Confirmation };

// Button sets of a message box (bit flags).
enum MsgButtons : unsigned {
  mbOK = 1u << 0,
  mbCancel = 1u << 1,
  mbYes = 1u << 2,
  mbNo = 1u << 3,
  mbAbort = 1u << 4,
  mbRetry = 1u << 5,
  mbIgnore = 1u << 6,
};

// One file dialog: caption, start directory, start file name and filters as
// "Description (*.ext *.ext2)" entries; the chosen path comes back in `path`.
struct FileDialogRequest {
  std::string caption;
  std::string directory;
  std::string file_name;
  std::vector<std::string> filters;
  int filter_index = 0;  // in and out: the filter chosen
  // Save dialogs: the dialog asks before overwriting the typed name. A
  // program that changes the name afterwards (adds an extension) turns this
  // off and asks about the final name itself.
  bool confirm_overwrite = true;
  // Save dialogs: the extension (with or without its ".") added to a typed
  // name that has none, before the overwrite question; empty for none.
  std::string default_suffix;
};

class UiServices {
 public:
  virtual ~UiServices() = default;
  // A modal message box; returns the ModalResult of the button pressed.
  virtual int MessageBox(MsgKind kind, const std::string& caption, const std::string& text, unsigned buttons) = 0;
  // A plain information box with one OK button and the application's title.
  virtual void ShowMessage(const std::string& text) = 0;
  // File dialogs: true with the path when the user chose one.
  virtual bool OpenDialog(FileDialogRequest& req, std::string& path) = 0;
  // The save dialog asks before overwriting an existing file.
  virtual bool SaveDialog(FileDialogRequest& req, std::string& path) = 0;
  // A one-line text query; true with the edited value on OK.
  virtual bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) = 0;
  virtual void Beep() = 0;
  // The busy (hourglass) cursor; calls nest.
  virtual void BeginBusy() = 0;
  virtual void EndBusy() = 0;
};

// The services in use. Before any are installed a silent default answers
// every question with its default and shows nothing.
UiServices& Ui();
// Installs services (nullptr restores the silent default); returns the old ones.
UiServices* SetUi(UiServices* ui);

// The application's title, the caption of every message box.
const std::string& AppTitle();
void SetAppTitle(const std::string& title);

// The error box of a failed operation: heading, NL, the failure's text, with
// the application's title as caption and one OK button.
void ShowErrorBox(const std::string& heading, const std::string& text);
// An error box of one text.
void ShowErrorText(const std::string& text);

// The busy cursor for the life of the object.
class BusyCursor {
 public:
  BusyCursor() { Ui().BeginBusy(); }
  ~BusyCursor() { Ui().EndBusy(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

// Test services: each call is recorded; questions are answered from a queue
// of scripted answers in order. A call with no answer left, or of another
// kind than the next answer expects, is unexpected: it is recorded in
// `unexpected`, reported through `on_unexpected` when set, and answered with
// the default (Cancel, no file, no input). Nothing ever blocks.
class ScriptedUi : public UiServices {
 public:
  enum class Call { MessageBox, ShowMessage, OpenDialog, SaveDialog, InputQuery, Beep };
  struct Record {
    Call call;
    MsgKind kind = MsgKind::Information;  // message boxes
    std::string caption;
    std::string text;   // message text, prompt, or dialog caption
    unsigned buttons = 0;
    int result = 0;     // what was answered (modal result, or 1/0 for dialogs and queries)
  };
  struct Answer {
    Call call;
    int result = mrOk;   // modal result for boxes; nonzero = OK for dialogs and queries
    std::string value;   // path or query text
  };

  // Scripted answers, consumed in order.
  void Expect(Call call, int result = mrOk, std::string value = {}) {
    answers.push_back(Answer{call, result, std::move(value)});
  }
  void ExpectBox(int result = mrOk) { Expect(Call::MessageBox, result); }

  int MessageBox(MsgKind kind, const std::string& caption, const std::string& text, unsigned buttons) override;
  void ShowMessage(const std::string& text) override;
  bool OpenDialog(FileDialogRequest& req, std::string& path) override;
  bool SaveDialog(FileDialogRequest& req, std::string& path) override;
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
  void Beep() override;
  void BeginBusy() override { ++busy_depth; ++busy_calls; }
  void EndBusy() override { --busy_depth; }

  // Records of one kind, in order.
  std::vector<Record> Of(Call call) const;
  // The texts of the message boxes shown, in order.
  std::vector<std::string> BoxTexts() const;
  int Beeps() const;

  std::deque<Answer> answers;
  std::vector<Record> records;
  std::vector<std::string> unexpected;
  std::function<void(const std::string&)> on_unexpected;
  int busy_depth = 0;
  int busy_calls = 0;

 private:
  const Answer* Take(Call call, const std::string& what);
  Answer taken_;
};

// Installs services for a scope and restores the previous ones after it.
class ScopedUi {
 public:
  explicit ScopedUi(UiServices& ui) : old_(SetUi(&ui)) {}
  ~ScopedUi() { SetUi(old_); }
  ScopedUi(const ScopedUi&) = delete;
  ScopedUi& operator=(const ScopedUi&) = delete;

 private:
  UiServices* old_;
};

}  // namespace kg
