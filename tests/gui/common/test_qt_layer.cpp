// The in-house Qt layer: canvas, application object, form bases, UI
// services, radio group, image control and the handler guard.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/core/exception.hpp"
#include "common/qtui/application.hpp"
#include "common/qtui/canvas.hpp"
#include "common/qtui/forms.hpp"
#include "common/qtui/imageview.hpp"
#include "common/qtui/qtui.hpp"
#include "common/qtui/radiogroup.hpp"
#include "fixtures.hpp"
#include "qt_test_util.hpp"

namespace {

using kg::Canvas;
using kg::TColor;

// A blank RGB32 canvas; ink_box then counts every non-white pixel as drawn.
QImage white_image(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  return img;
}

// The box holding every pixel that differs from white; empty when none does.
QRect ink_box(const QImage& img) {
  QRect box;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixel(x, y) != qRgb(255, 255, 255)) box |= QRect(x, y, 1, 1);
  return box;
}

// ---------------------------------------------------------------- Canvas

TEST(Canvas, ColoursKeepRedInTheLowByte) {
  // TColor keeps red in its lowest byte and blue in its highest, so 0x123456 gives red 0x56, green
  // 0x34 and blue 0x12.
  struct Case {
    TColor c;
    int r, g, b;
  };
  const Case cases[] = {
      {0xC0FFFF, 255, 255, 192},  // the viewer's pale yellow margins
      {kg::clRed, 255, 0, 0},
      {kg::clBlue, 0, 0, 255},
      {kg::clMaroon, 128, 0, 0},
      {0x123456, 0x56, 0x34, 0x12},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.c);
    const QColor q = kg::ToQColor(k.c);
    EXPECT_EQ(q.red(), k.r);
    EXPECT_EQ(q.green(), k.g);
    EXPECT_EQ(q.blue(), k.b);
    // Converting to QColor and back has to return the same TColor value.
    EXPECT_EQ(kg::FromQColor(q), k.c);
    // Through the image and back.
    QImage img = white_image(4, 4);
    Canvas cv(&img);
    cv.SetBrushColor(k.c);
    cv.FillRect(0, 0, 4, 4);
    // End finishes the painting, so the pixels read afterwards hold what was drawn.
    cv.End();
    const QColor px = img.pixelColor(2, 2);
    EXPECT_EQ(px.red(), k.r);
    EXPECT_EQ(px.green(), k.g);
    EXPECT_EQ(px.blue(), k.b);
    EXPECT_EQ(cv.Pixel(2, 2), k.c);
  }
}

// Every figure treats its right and bottom coordinates as exclusive, so (2,3,9,8) may ink only
// columns 2 to 8 and rows 3 to 7.
TEST(Canvas, FiguresLeaveTheirRightAndBottomEdges) {
  struct Case {
    const char* name;
    std::function<void(Canvas&)> draw;
  };
  const Case cases[] = {
      {"FillRect", [](Canvas& c) { c.FillRect(2, 3, 9, 8); }},
      {"Rectangle", [](Canvas& c) { c.Rectangle(2, 3, 9, 8); }},
      {"Ellipse", [](Canvas& c) { c.Ellipse(2, 3, 9, 8); }},
      {"Rectangle, clear brush", [](Canvas& c) { c.SetBrushStyle(kg::BrushStyle::Clear); c.Rectangle(2, 3, 9, 8); }},
      {"Rectangle, wide pen", [](Canvas& c) { c.SetPenWidth(3); c.Rectangle(2, 3, 9, 8); }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    QImage img = white_image(16, 16);
    Canvas cv(&img);
    cv.SetBrushColor(kg::clBlack);
    cv.SetPenColor(kg::clRed);
    k.draw(cv);
    cv.End();
    const QRect box = ink_box(img);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_GE(box.left(), 2);
    EXPECT_GE(box.top(), 3);
    EXPECT_LE(box.right(), 8);   // right 9 exclusive
    EXPECT_LE(box.bottom(), 7);  // bottom 8 exclusive
  }
  // The fill and the rectangle reach exactly to the last inner row and column.
  QImage img = white_image(16, 16);
  Canvas cv(&img);
  cv.SetBrushColor(kg::clBlack);
  cv.FillRect(2, 3, 9, 8);
  cv.End();
  // The width is 9 - 2 = 7 and the height 8 - 3 = 5.
  EXPECT_EQ(ink_box(img), QRect(2, 3, 7, 5));
  img.fill(Qt::white);
  // The canvas can draw again after End; the next End finishes that painting too.
  cv.SetPenColor(kg::clRed);
  cv.Rectangle(2, 3, 9, 8);
  cv.End();
  EXPECT_EQ(ink_box(img), QRect(2, 3, 7, 5));
  // The outline's far corner sits on the last inner pixel (8,7), not on the exclusive (9,8).
  EXPECT_EQ(img.pixel(8, 7), qRgb(255, 0, 0));  // outline corner
  EXPECT_EQ(img.pixel(2, 3), qRgb(255, 0, 0));
  EXPECT_EQ(img.pixel(5, 5), qRgb(0, 0, 0));    // inside: the brush
}

// The line from (1,2) to (8,2) inks x = 1 to 7 only, and the pen ends up at the excluded end
// point.
TEST(Canvas, LineToLeavesTheEndPixelAndMovesThePen) {
  QImage img = white_image(12, 6);
  Canvas cv(&img);
  cv.MoveTo(1, 2);
  cv.LineTo(8, 2);
  EXPECT_EQ(cv.PenPos(), QPoint(8, 2));
  cv.End();
  EXPECT_EQ(ink_box(img), QRect(1, 2, 7, 1));
}

// TextOut places the top-left of the text cell at the given point, not the baseline, so all ink
// falls within the TextWidth by TextHeight cell below it.
TEST(Canvas, TextInkLiesInTheCellBelowItsTopLeft) {
  QImage img = white_image(200, 80);
  Canvas cv(&img);
  QFont f("DejaVu Sans");
  f.setPixelSize(20);
  cv.SetFont(f);
  // With a clear brush no background is painted, so only glyph ink shows up in ink_box.
  cv.SetBrushStyle(kg::BrushStyle::Clear);
  const std::string text = "Wgjy|_ 10\xC2\xB0";
  const int h = cv.TextHeight(text), w = cv.TextWidth(text);
  ASSERT_GT(h, 0);
  cv.TextOut(30, 20, text);
  cv.End();
  const QRect ink = ink_box(img);
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_GE(ink.top(), 20);
  EXPECT_LT(ink.bottom(), 20 + h);
  EXPECT_GE(ink.left(), 30 - 2);  // a glyph may overhang its advance slightly
  EXPECT_LE(ink.right(), 30 + w + 2);
  // Ink reaches the cell's upper part (capital W) and its lower part (g, j).
  EXPECT_LT(ink.top(), 20 + h / 3);
  EXPECT_GT(ink.bottom(), 20 + h / 2);

  // A solid brush fills exactly the text cell first.
  img.fill(Qt::white);
  cv.SetBrushStyle(kg::BrushStyle::Solid);
  cv.SetBrushColor(0xC0FFFF);
  cv.TextOut(30, 20, text);
  cv.End();
  EXPECT_EQ(ink_box(img), QRect(30, 20, w, h));
  // 0xC0FFFF, with red in the low byte, becomes qRgb(255, 255, 192).
  EXPECT_EQ(img.pixel(30, 20), qRgb(255, 255, 192));
  EXPECT_EQ(img.pixel(30 + w - 1, 20 + h - 1), qRgb(255, 255, 192));
}

// In Invert mode every call complements the pixels it touches instead of painting a colour, so the
// same figure drawn twice restores the image byte for byte.
TEST(Canvas, InvertedFiguresDrawnTwiceRestoreTheImage) {
  QImage img(64, 48, QImage::Format_RGB32);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) & 255));
  const QImage before = img.copy();
  Canvas cv(&img);
  cv.SetPenMode(kg::PenMode::Invert);
  // The polyline comes back to (3,3) and then goes on, so it revisits its start.
  const std::vector<QPoint> poly{{3, 3}, {40, 10}, {20, 40}, {3, 3}, {60, 45}};
  auto figure = [&] {
    cv.MoveTo(0, 0);
    cv.LineTo(63, 47);
    cv.LineTo(0, 47);
    cv.Polyline(poly);
    cv.SetBrushStyle(kg::BrushStyle::Clear);
    cv.Rectangle(5, 5, 30, 20);
    cv.SetBrushStyle(kg::BrushStyle::Solid);
    cv.Rectangle(10, 8, 50, 30);
    cv.SetPenStyle(kg::PenStyle::Dash);
    cv.Rectangle(12, 12, 40, 40);
    cv.MoveTo(0, 24);
    cv.LineTo(63, 24);
    cv.SetPenStyle(kg::PenStyle::Solid);
    cv.SetPenWidth(3);
    cv.LineTo(30, 2);
    cv.SetPenWidth(1);
    cv.Ellipse(20, 20, 44, 40);
    cv.FillRect(50, 2, 60, 12);
    cv.SetPixel(62, 1, kg::clRed);
  };
  figure();
  cv.End();
  ASSERT_NE(img, before);
  // One pass complements what it covers: a pixel on the first line.
  EXPECT_EQ(img.pixel(1, 1) & 0xFFFFFF, ~before.pixel(1, 1) & 0xFFFFFF);
  // SetPixel also complements in Invert mode and ignores its red colour argument.
  EXPECT_EQ(img.pixel(62, 1) & 0xFFFFFF, ~before.pixel(62, 1) & 0xFFFFFF);
  figure();
  cv.End();
  for (int y = 0; y < img.height(); ++y)
    ASSERT_EQ(std::memcmp(img.constScanLine(y), before.constScanLine(y), static_cast<std::size_t>(img.bytesPerLine())), 0)
        << "row " << y;
}

TEST(Canvas, PixelsAndImagesCopyAndStayInside) {
  QImage img = white_image(10, 10);
  Canvas cv(&img);
  cv.SetPixel(3, 4, 0x123456);
  // Coordinates outside the image are ignored; reading outside returns clBlack.
  cv.SetPixel(-1, 0, kg::clBlack);  // outside: nothing
  cv.SetPixel(10, 10, kg::clBlack);
  EXPECT_EQ(cv.Pixel(3, 4), 0x123456u);
  EXPECT_EQ(img.pixel(3, 4), qRgb(0x56, 0x34, 0x12));
  EXPECT_EQ(cv.Pixel(99, 0), kg::clBlack);
  QImage dot(2, 2, QImage::Format_RGB32);
  dot.fill(QColor(0, 0, 255));
  cv.Draw(8, 8, dot);  // clipped at the image's edge
  cv.End();
  // Ink spans from the pixel at (3,4) to the blue square's corner at (9,9): 7 columns and 6 rows.
  EXPECT_EQ(ink_box(img), QRect(3, 4, 7, 6));
  EXPECT_EQ(img.pixel(9, 9), qRgb(0, 0, 255));

  // Without an image every call does nothing.
  Canvas none;
  none.LineTo(5, 5);
  none.TextOut(0, 0, "x");
  none.Rectangle(0, 0, 4, 4);
  EXPECT_EQ(none.PenPos(), QPoint(5, 5));
}

// ------------------------------------------------------- Application

std::vector<std::string> g_log;

// Wraps a form base so that its constructor, lifecycle hooks and destructor append to g_log, each
// hook calling the base first; on_create and on_show let a test act from inside a hook.
template <class Base>
class LoggingForm : public Base {
 public:
  explicit LoggingForm(std::string name) : name_(std::move(name)) { g_log.push_back("new " + name_); }
  ~LoggingForm() override { g_log.push_back("delete " + name_); }
  void FormCreate() override {
    Base::FormCreate();
    g_log.push_back("create " + name_);
    if (on_create) on_create();
  }
  void FormShow() override {
    Base::FormShow();
    g_log.push_back("show " + name_);
    if (on_show) on_show();
  }
  void FormClose() override {
    Base::FormClose();
    g_log.push_back("close " + name_);
  }
  void FormDestroy() override {
    Base::FormDestroy();
    g_log.push_back("destroy " + name_);
  }
  std::function<void()> on_create, on_show;

 private:
  std::string name_;
};

struct FormMain : LoggingForm<kg::MainForm> {
  FormMain() : LoggingForm("main") {}
};
struct FormTwo : LoggingForm<kg::DialogForm> {
  FormTwo() : LoggingForm("two") {}
};
struct FormThree : LoggingForm<kg::DialogForm> {
  FormThree() : LoggingForm("three") {}
};

// CreateForm stores the new form in the pointer it is given, and the application sets that pointer
// back to nullptr when it frees the form.
FormMain* formMain = nullptr;
FormTwo* formTwo = nullptr;
FormThree* formThree = nullptr;

// Kept in static storage because a Qt application holds a reference to argc and the argv array for
// as long as it lives.
int g_argc = 1;
char g_arg0[] = "test_gui_qt";
char* g_argv[] = {g_arg0, nullptr};

// Creation has two phases: CreateForm only constructs, and Run later calls FormCreate for each
// form in order; a Terminate during the first FormCreate skips the rest.
TEST(Application, TerminateInTheFirstCreationStepStopsTheRest) {
  g_log.clear();
  {
    kg::Application app(g_argc, g_argv);
    app.CreateForm(formMain);
    app.CreateForm(formTwo);
    app.CreateForm(formThree);
    // Phase 1 ran constructors only.
    EXPECT_EQ(g_log, (std::vector<std::string>{"new main", "new two", "new three"}));
    formMain->on_create = [&app] { app.Terminate(); };
    EXPECT_EQ(app.Run(), 0);  // returns at once: no window shown, no loop
    EXPECT_TRUE(app.Terminated());
    EXPECT_FALSE(formMain->isVisible());
    // Terminated stays set, so a second Run returns 0 at once as well.
    EXPECT_EQ(app.Run(), 0);
  }
  // Freed in reverse order; FormDestroy only where FormCreate ran.
  EXPECT_EQ(g_log, (std::vector<std::string>{"new main", "new two", "new three", "create main", "delete three",
                                             "delete two", "destroy main", "delete main"}));
  // The freed forms have their global pointers cleared.
  EXPECT_EQ(formMain, nullptr);
  EXPECT_EQ(formTwo, nullptr);
  EXPECT_EQ(formThree, nullptr);
}

// Run calls FormCreate for every form, then shows the main form and runs the loop until the main
// form closes, even while another window is still open.
TEST(Application, RunShowsTheMainFormUntilItCloses) {
  g_log.clear();
  kg::Application app(g_argc, g_argv);
  app.CreateForm(formMain);
  app.CreateForm(formTwo);
  // Another window stays open: the loop still ends with the main form.
  formTwo->on_create = [] { formTwo->show(); };
  // A zero-delay single shot defers the close until the event loop is running.
  formMain->on_show = [] { QTimer::singleShot(0, formMain, [] { formMain->close(); }); };
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"new main", "new two", "create main", "create two", "show two",
                                             "show main", "close main"}));
  // Because formTwo showed itself during creation, its show is logged before the main form's show.
  EXPECT_TRUE(formTwo->isVisible());
  // Hidden here so it does not stay open into the next test.
  formTwo->hide();
}

// RunCreationSteps runs only once, returning true on every call; any CreateForm after that runs
// FormCreate immediately, and FirstForm stays the first form created.
TEST(Application, AFormCreatedAfterTheCreationStepsIsCreatedAtOnce) {
  g_log.clear();
  kg::Application app(g_argc, g_argv);
  app.CreateForm(formMain);
  EXPECT_TRUE(app.RunCreationSteps());
  EXPECT_TRUE(app.RunCreationSteps());  // runs once
  app.CreateForm(formTwo);
  EXPECT_EQ(g_log, (std::vector<std::string>{"new main", "create main", "new two", "create two"}));
  EXPECT_EQ(app.FirstForm(), formMain);
}

TEST(Application, TerminateDuringTheLoopEndsIt) {
  g_log.clear();
  kg::Application app(g_argc, g_argv);
  app.CreateForm(formMain);
  // Terminate called from inside the loop ends it, and Run returns the given code.
  formMain->on_show = [&app] { QTimer::singleShot(0, [&app] { app.Terminate(3); }); };
  EXPECT_EQ(app.Run(), 3);
  EXPECT_TRUE(formMain->isVisible());  // ended without closing
}

TEST(Application, NumbersUseTheCLocaleAndTheTitleCaptionsBoxes) {
  std::setlocale(LC_NUMERIC, "C.utf8");
  kg::Application app(g_argc, g_argv);
  // Whatever the environment set, the application sets LC_NUMERIC back to "C", so numbers are
  // formatted and parsed with a dot.
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  app.SetTitle("KORVAN Test Title");
  kgtest::ScriptedUiScope s;
  s.ui.ExpectBox();
  kg::ShowErrorBox("heading", "text");
  ASSERT_EQ(s.ui.records.size(), 1u);
  EXPECT_EQ(s.ui.records[0].caption, "KORVAN Test Title");
  // Restores the usual title so later tests see the caption they expect.
  app.SetTitle("KORVAN");
}

TEST(Application, InstallsQtServicesOnlyWhenNoneAreInstalled) {
  kgtest::ScriptedUiScope s;
  {
    kg::Application app(g_argc, g_argv);
    // The constructor installs Qt services only when none are installed, and the destructor leaves
    // a test's services in place.
    EXPECT_EQ(&kg::Ui(), &s.ui);  // a test's services stay
  }
  EXPECT_EQ(&kg::Ui(), &s.ui);
}

#ifdef KORVAN_GUI_LAYER_PROBE
struct ProbeRun {
  kxfix::ToolRun run;
  // Returns the rest of every output line that starts with prefix; rfind(prefix, 0) == 0 is a
  // starts-with test.
  std::vector<std::string> with(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& l : run.lines)
      if (l.rfind(prefix, 0) == 0) out.push_back(l.substr(prefix.size()));
    return out;
  }
};

// Runs the probe program with a --screenshot switch: the switch is removed from its arguments,
// start-up questions are answered with their defaults, and the PNG path is resolved against the
// start directory.
TEST(Application, ScreenshotSwitchWritesThePngPastStartUpQuestions) {
  kxfix::TempDir tmp("korvan-probe");
  const std::string start = tmp / "start/", other = tmp / "other/";
  kxfix::make_dirs(start);
  kxfix::make_dirs(other);
  // The probe's locale comes from the environment; Qt would apply it.
  const char* old_lc = std::getenv("LC_ALL");
  const std::string saved = old_lc ? old_lc : "";
  // The probe sees C.utf8 from its environment; the previous LC_ALL is put back right after the
  // run.
  setenv("LC_ALL", "C.utf8", 1);
  kxfix::make_dirs(start + "shots/");
  const ProbeRun p{kxfix::run_scripted(
      KORVAN_GUI_LAYER_PROBE, {"first", "--screenshot=shots/main.png", "--chdir=" + other, "two words"}, {}, start)};
  if (old_lc) setenv("LC_ALL", saved.c_str(), 1); else unsetenv("LC_ALL");

  EXPECT_EQ(p.run.exit_status, 0) << p.run.output;
  // The program never sees the switch.
  EXPECT_EQ(p.with("arg="), (std::vector<std::string>{"first", "--chdir=" + other, "two words"})) << p.run.output;
  EXPECT_EQ(p.with("locale="), std::vector<std::string>{"C"});
  EXPECT_EQ(p.with("answer="), std::vector<std::string>{std::to_string(kg::mrYes)});  // the box's default
  EXPECT_EQ(p.with("modal="), std::vector<std::string>{"1"});  // accepted at once
  ASSERT_EQ(p.with("cwd=").size(), 1u);
  // other ends with a slash, so its normal form has an empty last part, and parent_path removes it
  // to match the reported directory.
  EXPECT_EQ(std::filesystem::path(p.with("cwd=")[0]), std::filesystem::path(other).lexically_normal().parent_path());
  EXPECT_EQ(p.with("rc="), std::vector<std::string>{"0"});
  // Written in the start directory although the program moved.
  EXPECT_FALSE(std::filesystem::exists(other + "shots/main.png"));
  QImage shot;
  ASSERT_TRUE(shot.load(QString::fromStdString(start + "shots/main.png"), "PNG"));
  // Dividing by the device pixel ratio gives the logical size, which does not depend on the
  // screen's scale.
  EXPECT_EQ(shot.size() / shot.devicePixelRatio(), QSize(240, 120));
  EXPECT_TRUE(kgtest::HasTwoColours(shot));
}

// An empty file name ends with status 2 and an unwritable path with status 1.
TEST(Application, ScreenshotFailuresAreReported) {
  kxfix::TempDir tmp("korvan-probe");
  struct Case {
    std::string arg;
    int status;
  };
  const Case cases[] = {
      {"--screenshot=", 2},                                  // no file name
      {"--screenshot=" + tmp / "missing/dir/x.png", 1},  // cannot be written
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.arg);
    const auto r = kxfix::run_scripted(KORVAN_GUI_LAYER_PROBE, {k.arg}, {}, tmp.path());
    EXPECT_EQ(r.exit_status, k.status) << r.output;
  }
}
#endif

// ------------------------------------------------------- Form bases

class ProbeDialog : public kg::DialogForm {
 public:
  ProbeDialog() {
    auto* lay = new QVBoxLayout(this);
    edit = new QLineEdit(this);
    button = new QPushButton("Help", this);
    lay->addWidget(edit);
    lay->addWidget(button);
    SetClientSize(200, 100);
  }
  // Records every key the form previews and consumes only A, and only while consume is set.
  bool FormKeyDown(QKeyEvent* e) override {
    kg::DialogForm::FormKeyDown(e);
    keys.push_back(e->key());
    return consume && e->key() == Qt::Key_A;
  }
  void FormClose() override {
    kg::DialogForm::FormClose();
    ++closes;
  }
  QLineEdit* edit;
  QPushButton* button;
  std::vector<int> keys;
  bool consume = false;
  int closes = 0;
};

// Each way of closing hides the dialog, sets the result and runs FormClose and the closed hook
// exactly once.
TEST(Forms, EscAndCloseGiveCancelAndRunTheCloseHook) {
  struct Case {
    const char* name;
    std::function<void(ProbeDialog&)> act;
    int result;
  };
  const Case cases[] = {
      {"Esc", [](ProbeDialog& d) { QTest::keyClick(d.edit, Qt::Key_Escape); }, kg::mrCancel},
      {"close", [](ProbeDialog& d) { d.close(); }, kg::mrCancel},
      {"reject", [](ProbeDialog& d) { d.reject(); }, kg::mrCancel},
      {"accept", [](ProbeDialog& d) { d.accept(); }, kg::mrOk},
      {"done(mrSkip)", [](ProbeDialog& d) { d.done(kg::mrSkip); }, kg::mrSkip},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    ProbeDialog d;
    int hook_calls = 0;
    d.SetClosedHook([&] { ++hook_calls; });
    ASSERT_TRUE(kgtest::ShowActive(d));
    k.act(d);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), k.result);
    EXPECT_EQ(d.ModalResult(), k.result);
    EXPECT_EQ(d.closes, 1);
    EXPECT_EQ(hook_calls, 1);
  }
}

// ShowModal runs a real nested loop; a zero-delay single shot fires inside it, so the key or done
// call reaches the open dialog.
TEST(Forms, ShowModalThroughARealExec) {
  ProbeDialog d;
  QTimer::singleShot(0, &d, [&] {
    ASSERT_TRUE(d.isVisible());
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  EXPECT_EQ(d.ShowModal(), kg::mrCancel);
  QTimer::singleShot(0, &d, [&] { d.done(kg::mrBrowse); });
  EXPECT_EQ(d.ShowModal(), kg::mrBrowse);
  // Each of the two modal runs ends in one FormClose.
  EXPECT_EQ(d.closes, 2);
}

TEST(Forms, F1AsksForTheFocusedButtonsOrTheFormsKeyword) {
  struct Case {
    const char* name;
    bool form_help;
    std::string form_kw;
    bool button_help;
    bool focus_button;
    std::vector<std::string> asked;
  };
  // A focused button's own keyword wins, otherwise the form's keyword is asked for; an empty form
  // keyword is still asked for, but a form without help asks for nothing.
  const Case cases[] = {
      {"form keyword", true, "h_llbox", false, false, {"h_llbox"}},
      {"empty keyword asks for the index", true, "", false, false, {""}},
      {"form without help", false, "", false, false, {}},
      {"focused button's keyword", true, "h_llbox", true, true, {"h_btn"}},
      {"button keyword, focus elsewhere", true, "h_llbox", true, false, {"h_llbox"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<std::string> asked;
    kg::SetHelpTipHook([&](const std::string& kw) { asked.push_back(kw); });
    ProbeDialog d;
    if (k.form_help) d.SetHelpKeyword(k.form_kw);
    if (k.button_help) kg::SetHelpKeyword(d.button, "h_btn");
    ASSERT_TRUE(kgtest::ShowActive(d));
    QWidget* target = k.focus_button ? static_cast<QWidget*>(d.button) : d.edit;
    target->setFocus();
    // Without real focus the key press would land elsewhere and the case would prove nothing.
    ASSERT_EQ(QApplication::focusWidget(), target);
    QTest::keyClick(target, Qt::Key_F1);
    EXPECT_EQ(asked, k.asked);
    // FormKeyDown saw it once, even where the control passed it on.
    EXPECT_EQ(d.keys, std::vector<int>{Qt::Key_F1});
    d.hide();
  }
  kg::SetHelpTipHook(nullptr);
}

TEST(Forms, KeyPreviewSeesKeysFirstAndMayConsumeThem) {
  ProbeDialog d;
  ASSERT_TRUE(kgtest::ShowActive(d));
  d.edit->setFocus();
  QTest::keyClicks(d.edit, "ab");
  EXPECT_EQ(d.edit->text(), "ab");
  d.consume = true;
  QTest::keyClicks(d.edit, "ab");
  // With consume set the 'a' never reaches the edit, so "ab" followed by "ab" leaves "abb".
  EXPECT_EQ(d.edit->text(), "abb");  // the form took the second 'a'
  EXPECT_EQ(d.keys, (std::vector<int>{Qt::Key_A, Qt::Key_B, Qt::Key_A, Qt::Key_B}));

  // A control added after the form was shown is previewed too.
  auto* late = new QLineEdit(&d);
  d.layout()->addWidget(late);
  late->show();
  late->setFocus();
  QTest::keyClicks(late, "ba");
  // The new edit is previewed as well: from "ba" only the b arrives.
  EXPECT_EQ(late->text(), "b");

  // A dialog of its own parented to the form keeps its keys.
  ProbeDialog child;
  // Parented with Qt::Dialog, the child is a window of its own, so its keys go to its own
  // FormKeyDown and not to the parent's.
  child.setParent(&d, Qt::Dialog);
  ASSERT_TRUE(kgtest::ShowActive(child));
  d.keys.clear();
  QTest::keyClicks(child.edit, "xy");
  EXPECT_TRUE(d.keys.empty());
  EXPECT_EQ(child.keys.size(), 2u);
  child.hide();
}

TEST(Forms, ShowCentresAndRunsFormShowOnce) {
  struct Shown : kg::DialogForm {
    void FormShow() override {
      kg::DialogForm::FormShow();
      ++shows;
    }
    int shows = 0;
  } d;
  d.SetClientSize(300, 200);
  d.SetCenterOnShow(true);
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  EXPECT_EQ(d.shows, 1);
  EXPECT_EQ(d.ClientWidth(), 300);
  EXPECT_EQ(d.ClientHeight(), 200);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const QRect f = d.frameGeometry();
  // The frame's centre may differ from the screen's by one pixel after integer rounding.
  EXPECT_NEAR(f.center().x(), screen.center().x(), 1);
  EXPECT_NEAR(f.center().y(), screen.center().y(), 1);
  // Changing window flags makes Qt hide the window; the form shows it again without a new
  // FormShow.
  d.SetStayOnTop(true);
  EXPECT_TRUE(d.isVisible());
  EXPECT_TRUE(d.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(d.shows, 1);  // Qt shows the window again after the change: no new showing
  d.hide();
}

// ------------------------------------------- UI services and the guard

TEST(Guard, ShowsTheErrorBoxAndStopsTheFailure) {
  struct Case {
    const char* name;
    std::function<void()> body;
    std::string text;
  };
  const Case cases[] = {
      {"MyException", [] { throw kg::MyException("Cannot open file"); }, "Open \nCannot open file"},
      {"std::exception", [] { throw std::runtime_error("bad value"); }, "Open \nbad value"},
      {"anything", [] { throw 42; }, "Open \nunknown failure"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    kgtest::ScriptedUiScope s;
    s.ui.ExpectBox();
    EXPECT_FALSE(kg::Guard("Open ", k.body));
    ASSERT_EQ(s.ui.Of(kg::ScriptedUi::Call::MessageBox).size(), 1u);
    const auto rec = s.ui.Of(kg::ScriptedUi::Call::MessageBox)[0];
    EXPECT_EQ(rec.text, k.text);
    EXPECT_EQ(rec.kind, kg::MsgKind::Error);
    EXPECT_EQ(rec.caption, kg::AppTitle());
    EXPECT_EQ(rec.buttons, kg::mbOK);
  }
  kgtest::ScriptedUiScope s;
  int ran = 0;
  // A body that completes returns true and shows no box.
  EXPECT_TRUE(kg::Guard("x", [&] { ++ran; }));
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(s.ui.records.empty());
}

// An object whose event handler throws: the application's notify is the
// last resort. (A plain event: an exception unwinding through Qt's mouse or
// key delivery would skip Qt's own cleanup, which is why handlers carry
// their own guard.)
class ThrowingObject : public QObject {
 protected:
  // Throws only on QEvent::User; every other event goes to QObject as usual.
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw std::runtime_error("handler failed");
    return QObject::event(e);
  }
};

TEST(Guard, NothingPassesThroughTheEventLoop) {
  kgtest::ScriptedUiScope s;
  // One answer for each of the three failures below: the form's FormShow, the sent event and the
  // posted event.
  s.ui.ExpectBox();
  s.ui.ExpectBox();
  s.ui.ExpectBox();
  // A form handler that throws.
  struct Bad : kg::DialogForm {
    void FormShow() override { throw kg::MyException("show failed"); }
  } d;
  d.show();
  // Sent directly and posted through the event loop.
  ThrowingObject o;
  QEvent sent(QEvent::User);
  // The application's notify catches the throw, shows the box and reports the event as unhandled,
  // so sendEvent returns false.
  EXPECT_FALSE(QCoreApplication::sendEvent(&o, &sent));
  QCoreApplication::postEvent(&o, new QEvent(QEvent::User));
  QCoreApplication::processEvents();
  EXPECT_EQ(s.ui.BoxTexts(), (std::vector<std::string>{"show failed", "handler failed", "handler failed"}));
  d.hide();
}

// QtUi boxes show their text as plain text, so "<~/data>" is not read as markup; an empty caption
// takes the application title, and each clicked Qt button maps to its mr result.
TEST(QtUi, BoxesShowPlainTextAndMapTheirButtons) {
  kg::QtUi ui;
  kg::SetAppTitle("KORVAN Box Test");
  struct Case {
    unsigned buttons;
    QMessageBox::StandardButton click;  // NoButton: close the box
    int result;
  };
  const Case cases[] = {
      {kg::mbYes | kg::mbNo, QMessageBox::No, kg::mrNo},
      {kg::mbYes | kg::mbNo | kg::mbCancel, QMessageBox::Yes, kg::mrYes},
      {kg::mbOK, QMessageBox::Ok, kg::mrOk},
      {kg::mbAbort | kg::mbRetry | kg::mbIgnore, QMessageBox::Ignore, kg::mrIgnore},
      {kg::mbOK | kg::mbCancel, QMessageBox::NoButton, kg::mrCancel},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.result);
    QString text, caption;
    int format = -1, shown = 0;
    kg::ScopedModalHook hook([&](QDialog& dlg) {
      auto& box = dynamic_cast<QMessageBox&>(dlg);
      ++shown;
      text = box.text();
      caption = box.windowTitle();
      format = box.textFormat();
      // Rejecting the box is taken as the Cancel answer.
      if (k.click == QMessageBox::NoButton) {
        box.reject();
      } else {
        EXPECT_NE(box.button(k.click), nullptr);
        box.button(k.click)->click();
      }
      return box.result();
    });
    EXPECT_EQ(ui.MessageBox(kg::MsgKind::Confirmation, "", "Save to <~/data>?", k.buttons), k.result);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(text, "Save to <~/data>?");
    EXPECT_EQ(caption, "KORVAN Box Test");
    EXPECT_EQ(format, Qt::PlainText);
  }
  kg::SetAppTitle("KORVAN");
}

TEST(QtUi, ScreenshotModeAnswersDefaultsWithoutShowing) {
  kg::QtUi ui;
  int shown = 0;
  kg::ScopedModalHook hook([&](QDialog&) { ++shown; return int(kg::mrCancel); });
  // In screenshot mode nothing is shown and the hook is never called: boxes answer their default
  // (Yes, OK, or Cancel for Abort with Cancel), queries and file dialogs return false, and
  // ShowModal returns mrOk without opening.
  kg::SetScreenshotMode(true);
  EXPECT_EQ(ui.MessageBox(kg::MsgKind::Confirmation, "", "?", kg::mbYes | kg::mbNo), kg::mrYes);
  EXPECT_EQ(ui.MessageBox(kg::MsgKind::Error, "", "!", kg::mbOK | kg::mbCancel), kg::mrOk);
  EXPECT_EQ(ui.MessageBox(kg::MsgKind::Warning, "", "!", kg::mbAbort | kg::mbCancel), kg::mrCancel);
  std::string v = "keep", path;
  EXPECT_FALSE(ui.InputQuery("c", "p", v));
  EXPECT_EQ(v, "keep");
  kg::FileDialogRequest req;
  EXPECT_FALSE(ui.OpenDialog(req, path));
  ProbeDialog d;
  EXPECT_EQ(d.ShowModal(), kg::mrOk);
  EXPECT_FALSE(d.isVisible());
  kg::SetScreenshotMode(false);
  EXPECT_EQ(shown, 0);
  // Once screenshot mode is off, the same dialog goes through the hook again.
  EXPECT_EQ(d.ShowModal(), kg::mrCancel);  // now through the hook
  EXPECT_EQ(shown, 1);
}

// The override cursor stays until the outermost BusyCursor ends, and an unmatched EndBusy leaves
// it unset.
TEST(QtUi, BusyCursorNests) {
  kg::QtUi ui;
  kg::ScopedUi scope(ui);
  ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
  {
    kg::BusyCursor outer;
    {
      kg::BusyCursor inner;
      ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
      EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
  }
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  ui.EndBusy();  // one too many: ignored
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// SaveDialog opens in save mode with overwrite confirmation on and the given filters, and returns
// the file the dialog reports as chosen.
TEST(QtUi, FileDialogsAskBeforeOverwriting) {
  kg::QtUi ui;
  kxfix::TempDir tmp("korvan-filedlg");
  kxfix::write_file(tmp / "old.txt", "x");
  bool confirm = false, save = false;
  QStringList filters;
  kg::ScopedModalHook hook([&](QDialog& dlg) {
    auto& fd = dynamic_cast<QFileDialog&>(dlg);
    confirm = !fd.testOption(QFileDialog::DontConfirmOverwrite);
    save = fd.acceptMode() == QFileDialog::AcceptSave;
    filters = fd.nameFilters();
    fd.selectFile(kg::QPath(tmp / "new.grd"));
    return int(QDialog::Accepted);
  });
  kg::FileDialogRequest req;
  req.caption = "Save Grid";
  req.directory = tmp.path();
  req.file_name = "old.txt";
  req.filters = {"Grids (*.grd)", "All (*)"};
  std::string path;
  ASSERT_TRUE(ui.SaveDialog(req, path));
  EXPECT_TRUE(save);
  EXPECT_TRUE(confirm);
  EXPECT_EQ(filters, (QStringList{"Grids (*.grd)", "All (*)"}));
  EXPECT_EQ(path, tmp / "new.grd");
}

// ------------------------------------------- radio group, image control

TEST(RadioGroup, ItemIndexMinusOneChoosesNone) {
  // Programmatic SetItemIndex never fires OnClick; -1 or an index outside the items unchecks every
  // button, and user clicks afterwards still leave one button checked.
  kg::RadioGroup g("Choose Format");
  g.SetItems({"KORVAN VCT00 ASCII Vector Format", "ARC/INFO Ungenerate Format", "Third"});
  std::vector<int> clicks;
  g.OnClick = [&](int i) { clicks.push_back(i); };
  EXPECT_EQ(g.Count(), 3);
  EXPECT_EQ(g.ItemIndex(), -1);
  g.SetItemIndex(1);
  EXPECT_EQ(g.ItemIndex(), 1);
  EXPECT_TRUE(g.Button(1)->isChecked());
  g.SetItemIndex(-1);
  EXPECT_EQ(g.ItemIndex(), -1);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(g.Button(i)->isChecked()) << i;
  g.SetItemIndex(2);
  g.SetItemIndex(7);  // outside: none
  EXPECT_EQ(g.ItemIndex(), -1);
  EXPECT_TRUE(clicks.empty());  // the program's settings are no clicks
  // The group is exclusive again after -1.
  g.Button(0)->click();
  g.Button(2)->click();
  EXPECT_EQ(g.ItemIndex(), 2);
  EXPECT_FALSE(g.Button(0)->isChecked());
  EXPECT_EQ(clicks, (std::vector<int>{0, 2}));
  EXPECT_EQ(g.Items()[1], "ARC/INFO Ungenerate Format");
  // Replacing the items clears the selection to -1.
  g.SetItems({"a"});
  EXPECT_EQ(g.Count(), 1);
  EXPECT_EQ(g.ItemIndex(), -1);
}

// The view paints its picture from its top-left corner and reports mouse positions in picture
// pixels, which here match widget pixels one to one.
TEST(ImageView, PaintsItsPictureAndReportsMouseInImagePixels) {
  kg::ImageView v;
  v.resize(80, 60);
  v.NewPicture(50, 40, kg::clWhite);
  auto& cv = v.GetCanvas();
  cv.SetBrushColor(0xC0FFFF);
  cv.FillRect(10, 10, 20, 20);
  v.Refresh();
  std::vector<std::string> events;
  v.OnMouseDown = [&](Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
    events.push_back("down " + std::to_string(int(b)) + " " + std::to_string(int(m)) + " " + std::to_string(x) + "," +
                     std::to_string(y));
  };
  v.OnMouseMove = [&](Qt::MouseButtons, Qt::KeyboardModifiers, int x, int y) {
    events.push_back("move " + std::to_string(x) + "," + std::to_string(y));
  };
  v.OnMouseUp = [&](Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
    events.push_back("up " + std::to_string(x) + "," + std::to_string(y));
  };
  v.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
  QTest::mousePress(&v, Qt::LeftButton, Qt::ShiftModifier, QPoint(7, 9));
  QTest::mouseMove(&v, QPoint(30, 25));
  QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, QPoint(30, 25));
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front(), "down " + std::to_string(int(Qt::LeftButton)) + " " +
                                std::to_string(int(Qt::ShiftModifier)) + " 7,9");
  EXPECT_EQ(events.back(), "up 30,25");
  EXPECT_NE(std::find(events.begin(), events.end(), "move 30,25"), events.end());

  const QImage shown = v.grab().toImage().convertToFormat(QImage::Format_RGB32);
  // Grabbing a scaled screen gives device pixels, so picture coordinates are multiplied by the
  // ratio before reading.
  const qreal dpr = shown.devicePixelRatio();
  // (15,15) lies inside the filled square from 10 to 19; (5,5) lies outside it.
  EXPECT_EQ(shown.pixel(int(15 * dpr), int(15 * dpr)), qRgb(255, 255, 192));
  EXPECT_EQ(shown.pixel(int(5 * dpr), int(5 * dpr)), qRgb(255, 255, 255));
  EXPECT_EQ(v.Picture().size(), QSize(50, 40));
  v.NewPicture(0, 10, kg::clWhite);  // nothing to show, nothing drawn
  EXPECT_TRUE(v.Picture().isNull());
  // With a null picture, drawing and refreshing must still be accepted.
  v.GetCanvas().LineTo(5, 5);
  v.Refresh();
}

}  // namespace

// A thin line keeps its first pixel and leaves out its end in every
// direction (Qt's own order would drop the first pixel of a line drawn
// right to left or upwards), and draws one pixel per step of its longer
// axis, so an inverting pen drawn twice restores the image.
TEST(Canvas, LineToKeepsTheFirstPixelAndLeavesTheEndInEveryDirection) {
  // Covers both axes in both directions, shallow and steep slopes, both diagonals, and one-pixel
  // lines; for example (10,10) to (16,13) should ink max(6, 3) = 6 pixels.
  const struct {
    int x0, y0, x1, y1;
  } lines[] = {{10, 10, 17, 10}, {10, 10, 3, 10},  {10, 10, 10, 17}, {10, 10, 10, 3}, {10, 10, 16, 13},
               {10, 10, 4, 7},   {10, 10, 13, 16}, {10, 10, 7, 4},   {10, 10, 4, 16}, {10, 10, 16, 4},
               {10, 10, 16, 16}, {10, 10, 4, 4},   {10, 10, 11, 10}, {10, 10, 9, 10}};
  for (const auto& l : lines) {
    SCOPED_TRACE(testing::Message() << l.x0 << "," << l.y0 << " -> " << l.x1 << "," << l.y1);
    QImage img = white_image(21, 21);
    Canvas cv(&img);
    cv.MoveTo(l.x0, l.y0);
    cv.LineTo(l.x1, l.y1);
    cv.End();
    EXPECT_NE(img.pixel(l.x0, l.y0), qRgb(255, 255, 255)) << "first pixel";
    EXPECT_EQ(img.pixel(l.x1, l.y1), qRgb(255, 255, 255)) << "end pixel";
    int inked = 0;
    for (int y = 0; y < 21; ++y)
      for (int x = 0; x < 21; ++x) inked += img.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_EQ(inked, std::max(std::abs(l.x1 - l.x0), std::abs(l.y1 - l.y0)));
    // Inverted twice, the line leaves no trace.
    QImage twice = white_image(21, 21);
    Canvas iv(&twice);
    iv.SetPenMode(kg::PenMode::Invert);
    // Two inverting passes over the same line complement each of its pixels twice, leaving no ink
    // at all.
    for (int k = 0; k < 2; ++k) {
      iv.MoveTo(l.x0, l.y0);
      iv.LineTo(l.x1, l.y1);
    }
    iv.End();
    EXPECT_EQ(ink_box(twice), QRect());
  }
}
