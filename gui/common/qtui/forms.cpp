/*
 * Gives the programs' forms one event layer over Qt. Each FormBase creates a KeyPreviewFilter that
 * is parented to its widget and installed on it, and it watches the whole widget tree again at
 * each showing. Key presses reach PreviewKey before the control: FormKeyDown runs first while
 * preview is on, then F1 becomes a help topic that is passed to the help-tip hook. DialogForm and
 * MainForm forward their Qt show, resize and close overrides to the shared steps, which run each
 * handler under GuardEvent.
 */
#include "common/qtui/forms.hpp"

#include <QApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QVariant>

#include <utility>

#include "common/qtui/qtui.hpp"

namespace kg {
namespace {

constexpr const char* kHelpProperty = "korvanHelpKeyword";

std::function<void(const std::string&)>& help_tip_hook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

bool is_same_or_ancestor(const QObject* maybe_ancestor, const QObject* o) {
  for (; o; o = o->parent())
    if (o == maybe_ancestor) return true;
  return false;
}

}  // namespace

void SetHelpTipHook(std::function<void(const std::string&)> hook) { help_tip_hook() = std::move(hook); }

bool CallHelpTipHook(const std::string& keyword) {
  if (!help_tip_hook()) return false;
  auto hook = help_tip_hook();  // the hook may replace itself
  hook(keyword);
  return true;
}

void SetHelpKeyword(QWidget* widget, const std::string& keyword) {
  if (widget) widget->setProperty(kHelpProperty, QStr(keyword));
}

void ClearHelpKeyword(QWidget* widget) {
  // An invalid QVariant removes the property, so HelpKeywordOf then returns false rather than an
  // empty keyword.
  if (widget) widget->setProperty(kHelpProperty, QVariant());
}

bool HelpKeywordOf(const QWidget* widget, std::string& keyword) {
  if (!widget) return false;
  const QVariant v = widget->property(kHelpProperty);
  if (!v.isValid()) return false;
  keyword = StdStr(v.toString());
  return true;
}

// Watches the form and every control in it for key presses, so the form
// sees each key before the control it goes to. Controls added later are
// watched from their ChildAdded event on. A key a control ignores travels
// up to its parents; the filter sees it again there and lets it pass.
class KeyPreviewFilter : public QObject {
 public:
  explicit KeyPreviewFilter(FormBase* form) : form_(form) {}

  // Called from ~FormBase. The filter is a child of the widget, so QObject's destructor frees it
  // only later, and events met in between must not reach the destroyed FormBase.
  void Detach() { form_ = nullptr; }

  void WatchTree(QObject* root) {
    root->installEventFilter(this);
    for (QObject* c : root->findChildren<QObject*>())
      if (c != this) c->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (!form_) return false;
    switch (e->type()) {
      case QEvent::ChildAdded: {
        QObject* child = static_cast<QChildEvent*>(e)->child();
        // Watches the new child and any children it already has; the filter itself, a child of the
        // form, is skipped.
        if (child && child != this) WatchTree(child);
        return false;
      }
      case QEvent::KeyPress: {
        // Only keys of this form's own window (a dialog parented to the
        // form is a window of its own, with its own preview).
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->window() != form_->Widget()) return false;
        // A key the control ignored comes back to a parent as the same event object. When o is
        // last_at_ or one of its ancestors, the form has already previewed this key, so it passes
        // without a second preview.
        if (e == last_ && last_at_ && is_same_or_ancestor(o, last_at_)) return false;
        last_ = e;
        last_at_ = o;
        return form_->PreviewKey(static_cast<QKeyEvent*>(e));
      }
      case QEvent::KeyRelease:
        // Forgets the last press, so a later press whose event reuses the same address is not
        // taken for a repeat.
        last_ = nullptr;
        return false;
      default:
        return false;
    }
  }

 private:
  FormBase* form_;
  const QEvent* last_ = nullptr;
  QPointer<QObject> last_at_;
};

// Installing the filter on the form at once lets the form's ChildAdded events watch each control
// the derived constructor creates. The parent makes Qt delete the filter with the widget.
FormBase::FormBase(QWidget* self) : self_(self), filter_(new KeyPreviewFilter(this)) {
  filter_->setParent(self_);
  self_->installEventFilter(filter_);
}

FormBase::~FormBase() { filter_->Detach(); }

bool FormBase::FormKeyDown(QKeyEvent*) { return false; }

void FormBase::SetHelpKeyword(const std::string& keyword) {
  help_keyword_ = keyword;
  has_help_ = true;
}

void FormBase::ClearHelp() {
  help_keyword_.clear();
  has_help_ = false;
}

bool FormBase::HelpTopicForF1(std::string& topic) const {
  QWidget* focus = QApplication::focusWidget();
  // The focused control counts only when it is in this form's window, and its keyword, even an
  // empty one, wins over the form's.
  if (focus && focus->window() == self_ && HelpKeywordOf(focus, topic)) return true;
  if (!has_help_) return false;
  topic = help_keyword_;
  return true;
}

bool FormBase::PreviewKey(QKeyEvent* event) {
  if (key_preview_) {
    bool consumed = false;
    GuardEvent([&] { consumed = FormKeyDown(event); });
    if (consumed) {
      event->accept();
      return true;
    }
  }
  if (event->key() == Qt::Key_F1) {
    std::string topic;
    // Without any help, F1 goes on to the control like any other key.
    if (!HelpTopicForF1(topic)) return false;
    GuardEvent([&] { CallHelpTipHook(topic); });
    event->accept();
    return true;
  }
  return false;
}

void FormBase::SetClientSize(int width, int height) { self_->resize(width, height); }
int FormBase::ClientWidth() const { return self_->width(); }
int FormBase::ClientHeight() const { return self_->height(); }

void FormBase::CenterOnScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  // The frame's size is known once the window exists on the screen.
  if (!self_->testAttribute(Qt::WA_WState_Created)) self_->winId();
  const QRect g = screen->geometry();
  const QRect f = self_->frameGeometry();
  // Centres the frame, not the client area: a 600-pixel-wide frame on a 1920-pixel screen at x 0
  // goes to x 660.
  self_->move(g.x() + (g.width() - f.width()) / 2, g.y() + (g.height() - f.height()) / 2);
}

void FormBase::SetStayOnTop(bool on) {
  const bool visible = self_->isVisible();
  self_->setWindowFlag(Qt::WindowStaysOnTopHint, on);
  if (visible) {  // changing window flags hides a window: show it again, no new showing
    reshowing_ = true;
    self_->show();
    reshowing_ = false;
  }
}

void FormBase::RunFormCreate() {
  // Set before the handler runs, so a form whose FormCreate threw still gets FormDestroy.
  created_ = true;
  GuardEvent([&] { FormCreate(); });
}

void FormBase::RunFormDestroy() {
  if (created_) GuardEvent([&] { FormDestroy(); });
}

void FormBase::BeforeShow() {
  if (center_on_show_) CenterOnScreen();
}

void FormBase::OnShowEvent(bool spontaneous) {
  if (spontaneous || reshowing_) return;  // a restore from minimised is no showing
  filter_->WatchTree(self_);
  GuardEvent([&] { FormShow(); });
}

void FormBase::OnResizeEvent() { GuardEvent([&] { FormResize(); }); }

void FormBase::RunFormClose() { GuardEvent([&] { FormClose(); }); }

void FormBase::OnClosed() {
  if (closed_hook_) {
    // A copy, so the hook may replace or clear closed_hook_ while it runs.
    auto hook = closed_hook_;
    GuardEvent([&] { hook(); });
  }
}

// ---- DialogForm

DialogForm::DialogForm(QWidget* parent) : QDialog(parent), FormBase(this) {}
DialogForm::~DialogForm() = default;

int DialogForm::ShowModal() { return RunModal(*this); }

void DialogForm::setVisible(bool visible) {
  if (visible && !isVisible()) BeforeShow();
  QDialog::setVisible(visible);
}

// Esc and the title bar's close end up here, so they pass through done() and FormClose like any
// other closing.
void DialogForm::reject() { done(mrCancel); }

void DialogForm::done(int r) {
  if (closing_) {  // done() again from FormClose
    QDialog::done(r);
    return;
  }
  closing_ = true;
  // A done() on a hidden dialog still sets the result but runs neither FormClose nor the closed
  // hook.
  const bool was_visible = isVisible();
  if (was_visible) RunFormClose();
  QDialog::done(r);
  closing_ = false;
  // The hook runs after closing_ is cleared, so it may show and close the dialog again.
  if (was_visible) OnClosed();
}

void DialogForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  OnShowEvent(event->spontaneous());
}

void DialogForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  OnResizeEvent();
}

// ---- MainForm

MainForm::MainForm(QWidget* parent) : QMainWindow(parent), FormBase(this) {}
MainForm::~MainForm() = default;

void MainForm::setVisible(bool visible) {
  if (visible && !isVisible()) BeforeShow();
  QMainWindow::setVisible(visible);
}

void MainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  OnShowEvent(event->spontaneous());
}

void MainForm::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  OnResizeEvent();
}

void MainForm::closeEvent(QCloseEvent* event) {
  const bool was_visible = isVisible();
  if (was_visible) RunFormClose();
  // The close is always accepted: FormClose cannot keep a main window open.
  event->accept();
  if (was_visible) OnClosed();
}

}  // namespace kg
