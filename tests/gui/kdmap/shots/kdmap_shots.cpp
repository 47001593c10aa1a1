// The map window as a program, for people to look at: draws the world in
// both forms, a U.S. view with the locate marker and a zoom band being
// dragged, and writes world180.png, world360.png, us.png and drag.png into
// the directory given as its argument (relative to where it starts). It
// reads korvan.ini like the programs (cwd, ~/korvan, PATH); without one it
// shows the one message and ends with 0. Every box is logged on stderr and
// answered with its default.
#include <QApplication>
#include <QImage>
#include <QPixmap>

#include <cstdio>
#include <string>

#include "common/core/kdmap_view.hpp"
#include "common/core/ui.hpp"
#include "common/qtui/application.hpp"
#include "common/qtui/qtui.hpp"
#include "kdmap_test_window.hpp"

namespace {

class LoggingUi final : public kg::UiServices {
 public:
  int MessageBox(kg::MsgKind, const std::string& caption, const std::string& text, unsigned buttons) override {
    std::fprintf(stderr, "box: %s: %s\n", caption.c_str(), text.c_str());
    return kg::DefaultAnswer(buttons);
  }
  void ShowMessage(const std::string& text) override { std::fprintf(stderr, "box: %s\n", text.c_str()); }
  bool OpenDialog(kg::FileDialogRequest& req, std::string&) override {
    std::fprintf(stderr, "open dialog: %s\n", req.caption.c_str());
    return false;
  }
  bool SaveDialog(kg::FileDialogRequest& req, std::string&) override {
    std::fprintf(stderr, "save dialog: %s\n", req.caption.c_str());
    return false;
  }
  bool InputQuery(const std::string& caption, const std::string&, std::string& value) override {
    std::fprintf(stderr, "query: %s: %s\n", caption.c_str(), value.c_str());
    return true;
  }
  void Beep() override { std::fprintf(stderr, "beep\n"); }
  void BeginBusy() override {}
  void EndBusy() override {}
};

kdtest::TformKdMapTest* formKdMapTest = nullptr;

bool Shot(QWidget& w, const std::string& path) {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  const QImage img = w.grab().toImage();
  if (img.isNull() || !img.save(QString::fromStdString(path), "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("%s\n", path.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  LoggingUi log;
  kg::SetUi(&log);
  kg::Application app(argc, argv);
  app.SetTitle("KORVAN Map");
  app.SetFileArgument(kg::Application::FirstArgument);
  std::string out = app.FileArgumentPath();
  if (out.empty()) out = ".";
  if (out.back() != '/') out += '/';
  app.CreateForm(formKdMapTest);
  if (!app.RunCreationSteps()) return 0;

  kdtest::TformKdMapTest& w = *formKdMapTest;
  w.resize(900, 700);
  w.show();
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  w.EnableViewCommands();
  kg::MapState& st = kg::KdMap();
  bool ok = true;

  w.with_markers = true;
  st.LocateActive = true;
  st.LocateLat = 38000000;
  st.LocateLon = -76500000;
  ok = w.Views().World180180() && Shot(w, out + "world180.png") && ok;
  ok = w.Views().World0360() && Shot(w, out + "world360.png") && ok;
  ok = w.Views().RunFrame(kg::ViewCommand::ZoomDialog, kg::TLatLonLimits{4, 39500000, 37000000, -78000000, -75000000, 0}) &&
       Shot(w, out + "us.png") && ok;
  w.Views().ArmZoom();
  const auto& v = w.Geometry().Values();
  const int x0 = v.MapXOffset + v.FrameWidth / 4, y0 = v.MapYOffset + v.FrameHeight / 4;
  w.Views().MouseDown(x0, y0);
  w.Views().MouseMove(true, x0 + v.FrameWidth / 3, y0 + v.FrameHeight / 3);
  ok = Shot(w, out + "drag.png") && ok;
  kg::SetUi(nullptr);
  return ok ? 0 : 1;
}
