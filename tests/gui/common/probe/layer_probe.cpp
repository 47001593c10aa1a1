// A tiny desktop program for the application object's tests. Its main form,
// at its creation step, asks a question, shows a dialog modally and changes
// to the directory given as --chdir=DIR; it prints what it saw:
//   arg=<each argument it sees>  locale=<LC_NUMERIC>  answer=<box result>
//   modal=<dialog result>  cwd=<directory after the change>  rc=<Run()'s>
#include <QLabel>
#include <QVBoxLayout>

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "common/qtui/application.hpp"

namespace {

class ProbeDialog : public kg::DialogForm {
 public:
  ProbeDialog() { setWindowTitle("Probe question"); }
};

class ProbeMain : public kg::MainForm {
 public:
  ProbeMain() {
    auto* label = new QLabel("KORVAN layer probe\nsecond line", this);
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 192));
    label->setPalette(pal);
    setCentralWidget(label);
    SetClientSize(240, 120);
  }
  void FormCreate() override;
};

ProbeMain* formProbeMain = nullptr;
ProbeDialog* dialogProbe = nullptr;

void ProbeMain::FormCreate() {
  kg::MainForm::FormCreate();
  auto* app = kg::Application::Instance();
  for (const auto& a : app->Arguments()) std::printf("arg=%s\n", a.c_str());
  std::printf("locale=%s\n", std::setlocale(LC_NUMERIC, nullptr));
  const int answer = kg::Ui().MessageBox(kg::MsgKind::Confirmation, "", "Start the probe?", kg::mbYes | kg::mbNo);
  std::printf("answer=%d\n", answer);
  std::printf("modal=%d\n", dialogProbe->ShowModal());
  for (const auto& a : app->Arguments())
    if (a.rfind("--chdir=", 0) == 0 && ::chdir(a.c_str() + 8) != 0) std::printf("chdir failed\n");
  char buf[4096];
  std::printf("cwd=%s\n", ::getcwd(buf, sizeof buf) ? buf : "?");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  kg::Application app(argc, argv);
  app.SetTitle("KORVAN Probe");
  app.CreateForm(formProbeMain);
  app.CreateForm(dialogProbe);
  const int rc = app.Run();
  std::printf("rc=%d\n", rc);
  return rc;
}
