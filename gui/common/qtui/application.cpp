/*
 * Builds the program's application object. The constructor takes the --screenshot switch out of
 * argv, then wraps the QApplication that already exists or creates its own QtApplication, keeps
 * the remaining arguments, and installs the Qt UI services unless some were installed first. Forms
 * are registered in creation order. RunCreationSteps runs their FormCreate once, and Run shows the
 * first form and runs the event loop until that form closes or Terminate is called. The
 * terminated_, created_ and loop_running_ flags decide whether each step still runs. The
 * destructor frees the forms in reverse order before releasing the services and the owned
 * QApplication.
 */
#include "common/qtui/application.hpp"

#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <QPixmap>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace kg {
namespace {

Application* g_instance = nullptr;

constexpr const char kScreenshotSwitch[] = "--screenshot=";

// Takes every --screenshot=FILE out of argv (the last one counts) and
// returns FILE, or "" without the switch. `found` tells an empty FILE from
// no switch.
std::string take_screenshot_switch(int& argc, char** argv, bool& found) {
  std::string file;
  found = false;
  const std::size_t n = std::strlen(kScreenshotSwitch);
  // Kept arguments are packed down in place behind argv[0]. For example, argc 4 with prog,
  // --screenshot=a.png, x, --screenshot=b.png leaves prog, x with argc 2 and returns b.png.
  int out = 1;
  for (int i = 1; i < argc; ++i) {
    if (argv[i] && std::strncmp(argv[i], kScreenshotSwitch, n) == 0) {
      found = true;
      file = argv[i] + n;
      continue;
    }
    argv[out++] = argv[i];
  }
  if (argc > 0) {
    // The freed slots are nulled so nothing past the new argc points at a removed switch.
    for (int i = out; i < argc; ++i) argv[i] = nullptr;
    argc = out;
  }
  return file;
}

std::string absolute_path(const std::string& file) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(file), ec);
  // If the path cannot be made absolute, the name is returned as typed.
  if (ec) return file;
  return p.lexically_normal().string();
}

}  // namespace

QtApplication::QtApplication(int& argc, char** argv) : QApplication(argc, argv) {
  std::setlocale(LC_NUMERIC, "C");
}

bool QtApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    ReportUnhandled(e.what());
  } catch (...) {
    ReportUnhandled("unknown failure");
  }
  // After an exception has been reported, the event counts as not handled.
  return false;
}

Application::Application(int& argc, char** argv) {
  bool found = false;
  const std::string file = take_screenshot_switch(argc, argv, found);
  if (found) {
    if (file.empty()) {
      std::fprintf(stderr, "%s needs a file name\n", kScreenshotSwitch);
      // Run returns exit code 2 at once and no form is created or shown.
      terminated_ = true;
      exit_code_ = 2;
    } else {
      screenshot_ = absolute_path(file);  // before the program changes directory
      SetScreenshotMode(true);
    }
  }
  if (QCoreApplication* existing = QCoreApplication::instance()) {
    // The cast gives null when the existing instance is only a QCoreApplication; app_ then stays
    // null, and Run returns without showing a form or starting a loop.
    app_ = qobject_cast<QApplication*>(existing);
  } else {
    owned_ = std::make_unique<QtApplication>(argc, argv);
    app_ = owned_.get();
  }
  // Set here as well, because an existing application was not created through QtApplication's
  // constructor.
  std::setlocale(LC_NUMERIC, "C");
  if (app_) app_->setQuitOnLastWindowClosed(false);
  for (int i = 1; i < argc; ++i)
    if (argv[i]) args_.emplace_back(argv[i]);
  // The Qt services, unless the caller (a test) installed its own.
  if (UiServices* old = SetUi(&ui_)) {
    // Something was already installed, so it is put back and ui_installed_ stays false, which
    // keeps the destructor from clearing it.
    SetUi(old);
  } else {
    ui_installed_ = true;
  }
  g_instance = this;
}

Application::~Application() {
  // Forms go in reverse creation order; FormDestroy runs for those whose
  // FormCreate ran.
  for (auto it = forms_.rbegin(); it != forms_.rend(); ++it) {
    if (it->widget) {
      // Cleared first, so that deleting the widget cannot call a closed hook that Run installed.
      it->form->SetClosedHook(nullptr);
      it->form->RunFormDestroy();
      // The QPointer is null once the widget has been deleted elsewhere; such a form gets neither
      // FormDestroy nor a second delete.
      delete it->widget.data();
    }
    // The program's form variable is nulled even when the widget was already gone.
    if (it->clear_var) it->clear_var();
  }
  forms_.clear();
  if (ui_installed_) SetUi(nullptr);
  if (!screenshot_.empty()) SetScreenshotMode(false);
  if (g_instance == this) g_instance = nullptr;
  // The QApplication goes last, after every widget it managed.
  owned_.reset();
}

Application* Application::Instance() { return g_instance; }

void Application::SetFileArgument(const FileArgumentHook& hook) {
  file_arg_ = hook ? hook(args_) : std::string();
  file_arg_path_ = file_arg_.empty() ? std::string() : absolute_path(file_arg_);
}

std::string Application::FirstArgument(const std::vector<std::string>& args) {
  return args.empty() ? std::string() : args.front();
}

std::string Application::JoinArguments(const std::vector<std::string>& args, std::size_t most) {
  std::string out;
  for (std::size_t i = 0; i < args.size() && i < most; ++i) {
    if (i) out += ' ';
    out += args[i];
  }
  return out;
}

void Application::SetTitle(const std::string& title) {
  SetAppTitle(title);
  if (app_) app_->setApplicationName(QStr(title));
}

const std::string& Application::Title() const { return AppTitle(); }

void Application::Register(FormBase* form, std::function<void()> clear_var) {
  forms_.push_back(Entry{form, QPointer<QWidget>(form->Widget()), std::move(clear_var)});
  if (created_ && !terminated_) form->RunFormCreate();
}

FormBase* Application::FirstForm() const {
  return forms_.empty() || !forms_.front().widget ? nullptr : forms_.front().form;
}

bool Application::RunCreationSteps() {
  // A second call runs nothing again; it only reports whether the program was terminated.
  if (created_) return !terminated_;
  created_ = true;
  // terminated_ is checked before each form, so a FormCreate that calls Terminate stops the ones
  // after it.
  for (std::size_t i = 0; i < forms_.size() && !terminated_; ++i)
    if (forms_[i].widget) forms_[i].form->RunFormCreate();
  return !terminated_;
}

void Application::Terminate(int exit_code) {
  terminated_ = true;
  exit_code_ = exit_code;
  // With no loop running, the flags alone make Run return the code.
  if (loop_running_) QCoreApplication::exit(exit_code);
}

int Application::Run() {
  if (terminated_ || !RunCreationSteps()) return exit_code_;
  FormBase* main = FirstForm();
  if (!main || !app_) return exit_code_;
  bool main_closed = false;
  main->SetClosedHook([this, &main_closed] {
    main_closed = true;
    if (loop_running_) QCoreApplication::exit(exit_code_);
  });
  main->Widget()->show();
  int rc = exit_code_;
  // Skips the loop if the form closed, or Terminate was called, while it was being shown.
  if (!terminated_ && !main_closed) {
    // A zero-delay timer fires only once exec has started, so the grab happens inside the running
    // loop.
    if (!screenshot_.empty()) QTimer::singleShot(0, app_, [this] { TakeScreenshot(); });
    loop_running_ = true;
    rc = QApplication::exec();
    loop_running_ = false;
  }
  // main is touched only if it is still the first form with a living widget.
  if (FirstForm() == main) main->SetClosedHook(nullptr);
  // An exit code given to Terminate takes precedence over the loop's return value.
  return terminated_ ? exit_code_ : rc;
}

void Application::TakeScreenshot() {
  // Let what the showing started settle (layouts, deferred paints).
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  FormBase* main = FirstForm();
  if (!main) {
    Terminate(1);
    return;
  }
  const QImage image = main->Widget()->grab().toImage();
  QImageWriter writer(QPath(screenshot_), "png");
  // A null grab or a failed write ends the program with code 1 after a message on stderr.
  if (image.isNull() || !writer.write(image)) {
    std::fprintf(stderr, "cannot write the screenshot %s: %s\n", screenshot_.c_str(),
                 writer.errorString().toLocal8Bit().constData());
    Terminate(1);
    return;
  }
  Terminate(0);
}

}  // namespace kg
