// The application object of a desktop program: owns the QApplication (or
// wraps one that exists), carries the title that captions every box,
// creates the program's forms in two phases, runs the event loop until the
// main (first) form closes, and frees the forms in reverse order.
//
//   int main(int argc, char** argv) {
//     kg::Application app(argc, argv);
//     app.SetTitle("KORVAN Sondview");
//     app.CreateForm(formMain);      // phase 1: constructors only
//     app.CreateForm(dialogOther);
//     return app.Run();              // phase 2 (FormCreate of each, in
//   }                                // order), then the loop
//
// The hidden switch --screenshot=FILE (tests and the demo) is taken out of
// the arguments before the program or Qt sees them; FILE is made absolute
// against the start directory. With it, every question takes its default
// answer and RunModal accepts at once; once the loop is idle the main form
// is grabbed into FILE as PNG and the program quits.
#pragma once

#include <QApplication>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "common/qtui/forms.hpp"
#include "common/qtui/qtui.hpp"

namespace kg {

// QApplication with the programs' rules: LC_NUMERIC is "C" once it exists
// (Qt sets the user's locale, which may write a decimal comma), and an
// exception that escapes a handler is shown in an error box at the event
// loop's edge instead of passing through Qt.
class QtApplication : public QApplication {
  Q_OBJECT
 public:
  QtApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

class Application {
 public:
  // argc and argv are main's: Qt keeps the reference for its lifetime.
  Application(int& argc, char** argv);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The running application, or null.
  static Application* Instance();

  void SetTitle(const std::string& title);
  const std::string& Title() const;

  // Phase 1: constructs a form (components only: no handler runs, no
  // setting is read) and stores it in the program's global form variable.
  // The first form created is the main form. A form created after the
  // creation steps have run gets its FormCreate at once (unless terminated).
  template <class F>
  void CreateForm(F*& var) {
    static_assert(std::is_base_of_v<FormBase, F>, "forms derive from DialogForm or MainForm");
    F* form = new F();
    var = form;
    Register(form, [&var] { var = nullptr; });
  }

  // Phase 2: runs each form's FormCreate in creation order, stopping once
  // one calls Terminate(). Runs once; Run() calls it when the program has
  // not. Returns false when terminated.
  bool RunCreationSteps();

  // Returns at once (with the exit code) when terminated; otherwise shows
  // the main form, runs the event loop until that form closes or
  // Terminate() is called, and returns the loop's exit code.
  int Run();

  // Ends the program: no later creation step runs, Run() returns at once
  // or its loop ends. Works before the loop runs (Qt's quit() does not).
  void Terminate(int exit_code = 0);
  bool Terminated() const { return terminated_; }

  // The program's arguments after its name, without the hidden switch and
  // Qt's own options.
  const std::vector<std::string>& Arguments() const { return args_; }
  // The program's one file argument. A program hook builds the name from
  // Arguments(); call this before the first CreateForm, so no form exists
  // yet. The name is kept as typed (for messages) and made absolute against
  // the start directory (for opening), so a later change of directory (to
  // WORK) does not change the file it names. An empty name stays empty.
  using FileArgumentHook = std::function<std::string(const std::vector<std::string>& args)>;
  void SetFileArgument(const FileArgumentHook& hook);
  const std::string& FileArgument() const { return file_arg_; }
  const std::string& FileArgumentPath() const { return file_arg_path_; }
  // Hooks: the first argument (empty without one); up to `most` arguments
  // joined by single blanks.
  static std::string FirstArgument(const std::vector<std::string>& args);
  static std::string JoinArguments(const std::vector<std::string>& args, std::size_t most = 4);

  // The absolute screenshot path, empty without the switch.
  const std::string& ScreenshotFile() const { return screenshot_; }

  // The main form (the first created), or null.
  FormBase* FirstForm() const;
  QApplication* Qt() const { return app_; }

 private:
  struct Entry {
    FormBase* form;
    QPointer<QWidget> widget;
    std::function<void()> clear_var;
  };
  void Register(FormBase* form, std::function<void()> clear_var);
  void TakeScreenshot();

  std::unique_ptr<QtApplication> owned_;
  QApplication* app_ = nullptr;
  std::vector<Entry> forms_;
  std::vector<std::string> args_;
  std::string screenshot_;
  std::string file_arg_;
  std::string file_arg_path_;
  QtUi ui_;
  bool ui_installed_ = false;
  bool created_ = false;
  bool terminated_ = false;
  bool loop_running_ = false;
  int exit_code_ = 0;
};

}  // namespace kg
