/*
 * Builds the program's small dialogs and tool windows in code and publishes each through a global
 * pointer. The forms only present what core functions decide. Layouts, texts, placement and
 * validation come from calls such as MyMsgLayoutFor, WarningPrepareShow and LatLonBoxEditExit, and
 * FormShow copies their results into the widgets. Every button click goes through on_click, so an
 * exception ends in the event guard instead of reaching Qt. The help tip installs itself as the
 * help hook and, when shown modelessly, may borrow the active modal window as its parent.
 */
#include "common/qtui/smallwindows.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "common/qtui/application.hpp"
#include "common/qtui/qtui.hpp"

namespace kg {

// Each pointer stays null until its form is created. DialogVolumePrompt, for one, tests
// dialogMyMsg for null before using it.
TformKorvanHelpTip* formKorvanHelpTip = nullptr;
TformKorvanHelp* formKorvanHelp = nullptr;
TdialogMyMsg* dialogMyMsg = nullptr;
TdialogWarning* dialogWarning = nullptr;
TdialogLatLonBox* dialogLatLonBox = nullptr;
TformMyDebug* formMyDebug = nullptr;
TaboutboxKORVAN* aboutboxKORVAN = nullptr;

namespace {

// Uses the primary screen. With no screen at all, an 800 x 600 area at the origin stands in for
// placement.
QRect screen_rect() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry() : QRect(0, 0, 800, 600);
}

// The default rectangle is invalid, so a button made without one keeps its geometry for a layout
// to set.
QPushButton* make_button(QWidget* parent, const char* name, const QString& text, const QRect& at = {}) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::fromLatin1(name));
  if (at.isValid()) b->setGeometry(at);
  return b;
}

// Runs a handler on each click of a button, under the event guard.
template <class F>
void on_click(QPushButton* b, QObject* context, F handler) {
  // The handler is copied into the connection, and each click runs it under GuardEvent.
  QObject::connect(b, &QPushButton::clicked, context, [handler] { GuardEvent(handler); });
}

// A picture button without a caption; the tool tip names it.
QPushButton* picture_button(QWidget* parent, const char* name, QStyle::StandardPixmap pixmap, const QString& tip) {
  auto* b = make_button(parent, name, QString());
  // The icon comes from the parent's style, so parent must not be null.
  b->setIcon(parent->style()->standardIcon(pixmap));
  b->setToolTip(tip);
  b->setFixedSize(40, 28);
  return b;
}

QTextBrowser* make_browser(QWidget* parent, const char* name) {
  auto* t = new QTextBrowser(parent);
  t->setObjectName(QString::fromLatin1(name));
  // Links are followed inside the browser, not handed to the desktop's external handler.
  t->setOpenLinks(true);
  t->setOpenExternalLinks(false);
  return t;
}

void show_page(QTextBrowser* browser, const std::string& path) {
  // Pages are loaded as local file URLs, so relative links in a page resolve against its folder.
  browser->setSource(QUrl::fromLocalFile(QPath(path)));
}

// Raises a shown window above the others.
void bring_to_front(QWidget* w) {
  // A hidden window is left alone, so bringing a window to the front never shows it.
  if (!w->isVisible()) return;
  w->raise();
  w->activateWindow();
}

// Shows a form modally unless it already is; `in_modal` marks the showing.
void show_modal_once(DialogForm& form, bool& in_modal) {
  // A second call while the modal loop runs, for example a help request from inside the window,
  // returns at once instead of nesting a second loop.
  if (in_modal) return;
  in_modal = true;
  form.ShowModal();
  in_modal = false;
}

// The help tip window answering F1: the last one constructed.
TformKorvanHelpTip* g_hook_owner = nullptr;

}  // namespace

// A null form is ignored. The size is set before the move, and the place is offset by the screen's
// origin for a screen that does not start at 0, 0.
void PlaceBottomRight(QWidget* form, int height, int width) {
  if (!form) return;
  const QRect g = screen_rect();
  const WindowPlace p = BottomRightPlace(g.width(), g.height(), height, width);
  form->resize(width, height);
  form->move(g.x() + p.left, g.y() + p.top);
}

// ---------------------------------------------------------------------------
// Help tip window

TformKorvanHelpTip::TformKorvanHelpTip(QWidget* parent) : DialogForm(parent) {
  setObjectName(QStringLiteral("formKorvanHelpTip"));
  setWindowTitle(QStringLiteral("Korvan Help Tip"));
  buttonExit = picture_button(this, "buttonExit", QStyle::SP_DialogCloseButton, QStringLiteral("Exit"));
  buttonBack = picture_button(this, "buttonBack", QStyle::SP_ArrowBack, QStringLiteral("Back"));
  buttonForward = picture_button(this, "buttonForward", QStyle::SP_ArrowForward, QStringLiteral("Forward"));
  txtbrwsrHelpTip = make_browser(this, "txtbrwsrHelpTip");

  auto* row = new QHBoxLayout;
  row->addWidget(buttonExit);
  row->addWidget(buttonBack);
  row->addWidget(buttonForward);
  row->addStretch(1);
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(4, 4, 4, 4);
  box->addLayout(row);
  box->addWidget(txtbrwsrHelpTip, 1);

  for (QPushButton* b : {buttonExit, buttonBack, buttonForward}) {
    b->setAutoDefault(false);
    // Each lambda captures its own button, so the shared handler can tell which one was clicked.
    on_click(b, this, [this, b] { buttonNavigateClick(b); });
  }
  SetClientSize(442, 492);
  SetStayOnTop(true);
  buttonExit->setFocus();

  // The last tip constructed becomes the owner of the F1 hook. Topics requested anywhere then
  // arrive at ShowHelpTip.
  g_hook_owner = this;
  SetHelpTipHook([this](const std::string& topic) { ShowHelpTip(topic); });
}

TformKorvanHelpTip::~TformKorvanHelpTip() {
  // Clears the hook only if this window still owns it.
  if (g_hook_owner == this) {
    SetHelpTipHook(nullptr);
    g_hook_owner = nullptr;
  }
  // Stops watching the borrowed parent, so no filter is left pointing at a destroyed window.
  if (borrowed_) borrowed_->removeEventFilter(this);
}

void TformKorvanHelpTip::FormCreate() {
  const QRect g = screen_rect();
  const WindowPlace p = HelpTipPlace(g.width(), g.height(), width());
  move(g.x() + p.left, g.y() + p.top);
}

void TformKorvanHelpTip::ShowHelpTip(const std::string& topic) {
  // The page changes first, so a tip already up modally needs nothing more than this.
  show_page(txtbrwsrHelpTip, SetHelpTipTopic(topic));
  switch (HelpTipShowMode(HelpTipMode)) {
    case HelpShow::Modal:
      if (in_modal_) break;  // already up modally: the new page is all
      // A modal showing needs the window hidden and parentless, so a modeless one is hidden and
      // given its own window back first.
      if (isVisible()) hide();  // a modeless showing becomes a modal one
      ReturnParent();
      show_modal_once(*this, in_modal_);
      break;
    case HelpShow::Modeless: {
      // A parentless window is blocked under an application-modal dialog;
      // the tip sits on the active modal window to stay usable beside it.
      QWidget* owner = QApplication::activeModalWidget();
      // The tip must not borrow itself as its parent.
      if (owner == this) owner = nullptr;
      // While the tip is modal, its parent stays as it is.
      if (!in_modal_) BorrowParent(owner);
      show();
      break;
    }
    case HelpShow::NotShown:
      break;
  }
  bring_to_front(this);
}

// done() closes the window in both the modal and the modeless showing, with result mrCancel.
void TformKorvanHelpTip::CloseHelpTip() { done(mrCancel); }

void TformKorvanHelpTip::buttonNavigateClick(QObject* sender) {
  if (sender == buttonBack)
    txtbrwsrHelpTip->backward();
  else if (sender == buttonForward)
    txtbrwsrHelpTip->forward();
  else if (sender == buttonExit)
    CloseHelpTip();
}

void TformKorvanHelpTip::BorrowParent(QWidget* owner) {
  // Borrowing the current parent again changes nothing.
  if (owner == parentWidget()) return;
  if (borrowed_) borrowed_->removeEventFilter(this);
  const QPoint at = pos();
  const bool visible = isVisible();
  // setParent hides a widget, so position and visibility are saved before and restored after.
  // Qt::Window keeps the tip a separate window rather than a child inside the owner.
  setParent(owner, windowFlags() | Qt::Window);
  move(at);
  borrowed_ = owner;
  // The filter sees the owner hide, so eventFilter can hand the tip back before it goes. A null
  // owner leaves the tip parentless, with nothing borrowed.
  if (owner) owner->installEventFilter(this);
  if (visible) show();
}

void TformKorvanHelpTip::ReturnParent() {
  // A tip that is already parentless and borrows nothing needs no change.
  if (!borrowed_ && !parentWidget()) return;
  if (borrowed_) borrowed_->removeEventFilter(this);
  borrowed_ = nullptr;
  const QPoint at = pos();
  const bool visible = isVisible();
  setParent(nullptr, windowFlags() | Qt::Window);
  move(at);
  if (visible) show();
}

bool TformKorvanHelpTip::eventFilter(QObject* watched, QEvent* event) {
  // The window the tip sits on goes away: the tip becomes a window of its own
  // again, so it never dies with its borrowed parent.
  if (watched == borrowed_ && event->type() == QEvent::Hide && !event->spontaneous()) ReturnParent();
  // Every event is passed on, including the owner's hide, so the filter never swallows one.
  return DialogForm::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Help browser

TformKorvanHelp::TformKorvanHelp(QWidget* parent) : DialogForm(parent) {
  setObjectName(QStringLiteral("formKorvanHelp"));
  setWindowTitle(QStringLiteral("KORVAN Help System"));
  buttonContents = picture_button(this, "buttonContents", QStyle::SP_DirHomeIcon, QStringLiteral("Contents"));
  buttonBack = picture_button(this, "buttonBack", QStyle::SP_ArrowBack, QStringLiteral("Back"));
  buttonForward = picture_button(this, "buttonForward", QStyle::SP_ArrowForward, QStringLiteral("Forward"));
  buttonIndex = picture_button(this, "buttonIndex", QStyle::SP_FileDialogListView, QStringLiteral("Index"));
  buttonExit = picture_button(this, "buttonExit", QStyle::SP_DialogCloseButton, QStringLiteral("Exit"));
  txtbrwsrHelp = make_browser(this, "txtbrwsrHelp");
  // Runs whenever the browser's page changes, including through Back, Forward and link clicks.
  connect(txtbrwsrHelp, &QTextBrowser::textChanged, this, [this] { txtbrwsrHelpTextChanged(); });

  auto* row = new QHBoxLayout;
  for (QPushButton* b : {buttonContents, buttonBack, buttonForward, buttonIndex, buttonExit}) {
    row->addWidget(b);
    b->setAutoDefault(false);
    on_click(b, this, [this, b] { navigate_ButtonClick(b); });
  }
  row->addStretch(1);
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(4, 4, 4, 4);
  box->addLayout(row);
  box->addWidget(txtbrwsrHelp, 1);

  SetClientSize(454, 495);
  buttonContents->setFocus();
}

void TformKorvanHelp::FormCreate() {
  const QRect g = screen_rect();
  // The help browser's place depends only on the screen width and its own width.
  const WindowPlace p = HelpPlace(g.width(), width());
  move(g.x() + p.left, g.y() + p.top);
}

// The contents page is loaded on every call. The show mode applies only when the window is hidden
// and not modal; otherwise it just changes page and is raised.
void TformKorvanHelp::ShowHelp() {
  show_page(txtbrwsrHelp, SetHelpContentsPage());
  if (!isVisible() && !in_modal_) {
    switch (HelpShowMode(HelpMode)) {
      case HelpShow::Modeless:
        show();
        break;
      case HelpShow::Modal:
        show_modal_once(*this, in_modal_);
        break;
      case HelpShow::NotShown:
        break;
    }
  }
  bring_to_front(this);
}

// One handler for all five buttons, told apart by the pointer the click lambda passes.
void TformKorvanHelp::navigate_ButtonClick(QObject* sender) {
  if (sender == buttonContents)
    show_page(txtbrwsrHelp, HelpContentsPath);
  else if (sender == buttonIndex)
    show_page(txtbrwsrHelp, HelpIndexPath);
  else if (sender == buttonBack)
    txtbrwsrHelp->backward();
  else if (sender == buttonForward)
    txtbrwsrHelp->forward();
  else if (sender == buttonExit)
    done(mrCancel);
}

// ---------------------------------------------------------------------------
// Message dialog

TdialogMyMsg::TdialogMyMsg(QWidget* parent) : DialogForm(parent) {
  setObjectName(QStringLiteral("dialogMyMsg"));
  setWindowTitle(QStringLiteral("KORVAN"));
  LabelMessage = new QLabel(QStringLiteral("Choose What"), this);
  LabelMessage->setObjectName(QStringLiteral("LabelMessage"));
  LabelMessage->setTextFormat(Qt::PlainText);
  LabelMessage->setWordWrap(true);
  LabelMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  LabelMessage->setGeometry(8, 8, 345, 72);

  constexpr int y = 90, h = 25, w = 75;
  // Several buttons share places: OK sits between Yes and No, and Browse and Skip both start at x
  // 224. FormShow shows only the buttons the layout for the current mode names.
  buttonYes = make_button(this, "buttonYes", QStringLiteral("&Yes"), QRect(8, y, w, h));
  buttonNo = make_button(this, "buttonNo", QStringLiteral("&No"), QRect(96, y, w, h));
  buttonOK = make_button(this, "buttonOK", QStringLiteral("OK"), QRect(48, y, w, h));
  buttonCancel = make_button(this, "buttonCancel", QStringLiteral("Cancel"), QRect(136, y, w, h));
  buttonBrowse = make_button(this, "buttonBrowse", QStringLiteral("&Browse..."), QRect(224, y, w, h));
  buttonSkip = make_button(this, "buttonSkip", QStringLiteral("Skip Messages"), QRect(224, y, 100, h));
  buttonHelp = make_button(this, "buttonHelp", QStringLiteral("&Help"), QRect(272, y, w, h));

  const MyMsgButton all[] = {MyMsgButton::OK,     MyMsgButton::Yes,  MyMsgButton::No,  MyMsgButton::Cancel,
                             MyMsgButton::Browse, MyMsgButton::Skip, MyMsgButton::Help};
  for (MyMsgButton b : all)
    on_click(ButtonOf(b), this, [this, b] { ButtonClick(b); });

  // The message has help without a keyword: the index page.
  SetHelpKeyword("");
  // The Help button carries the keyword that ButtonClick reads back through HelpKeywordOf.
  kg::SetHelpKeyword(buttonHelp, "");
  SetClientSize(361, 124);
  SetCenterOnShow(true);
  SetKeyPreview(true);
  buttonOK->setFocus();
  // A layout for mode 0 is made at construction, so layout_ holds a value before the first
  // showing.
  layout_ = MyMsgLayoutFor(0, layout_);
}

QPushButton* TdialogMyMsg::ButtonOf(MyMsgButton b) const {
  switch (b) {
    case MyMsgButton::OK: return buttonOK;
    case MyMsgButton::Yes: return buttonYes;
    case MyMsgButton::No: return buttonNo;
    case MyMsgButton::Cancel: return buttonCancel;
    case MyMsgButton::Browse: return buttonBrowse;
    case MyMsgButton::Skip: return buttonSkip;
    case MyMsgButton::Help: return buttonHelp;
  }
  // Reached only for a value outside the seven enumerators.
  return nullptr;
}

void TdialogMyMsg::FormShow() {
  DialogForm::FormShow();
  // The text and mode come from the globals MyMsgText and MyMsgMode. Callers set both before
  // ShowModal, as DialogVolumePrompt does.
  LabelMessage->setText(QStr(MyMsgText));
  layout_ = MyMsgLayoutFor(MyMsgMode, layout_);
  const MyMsgButton all[] = {MyMsgButton::OK,     MyMsgButton::Yes,  MyMsgButton::No,  MyMsgButton::Cancel,
                             MyMsgButton::Browse, MyMsgButton::Skip, MyMsgButton::Help};
  for (MyMsgButton b : all) {
    QPushButton* button = ButtonOf(b);
    button->setVisible(layout_.Visible(b));
    // Every button loses the default flag first, so only the layout's default button has it
    // afterwards.
    button->setDefault(false);
  }
  // Only Cancel moves. Its horizontal place comes from the layout, while its height on the dialog
  // stays.
  buttonCancel->move(layout_.cancelLeft, buttonCancel->y());
  QPushButton* def = ButtonOf(layout_.defaultButton);
  def->setDefault(true);
  def->setFocus();
}

void TdialogMyMsg::ButtonClick(MyMsgButton b) {
  // Help does not close the dialog. It opens the help tip for the button's keyword, and the
  // message stays up.
  if (b == MyMsgButton::Help) {
    std::string keyword;
    HelpKeywordOf(buttonHelp, keyword);
    CallHelpTipHook(keyword);
    return;
  }
  // Every other button closes the dialog with the result MyMsgResult gives for it.
  done(MyMsgResult(b));
}

// ---------------------------------------------------------------------------
// Warning dialog

TdialogWarning::TdialogWarning(QWidget* parent) : DialogForm(parent) {
  setObjectName(QStringLiteral("dialogWarning"));
  setWindowTitle(QStringLiteral("KORVAN Warning"));
  memoWarning = new QPlainTextEdit(this);
  memoWarning->setObjectName(QStringLiteral("memoWarning"));
  memoWarning->setReadOnly(true);
  memoWarning->setGeometry(8, 8, 391, 192);
  CheckBoxContinueWarning = new QCheckBox(QString::fromLatin1(kWarningCheckText), this);
  CheckBoxContinueWarning->setObjectName(QStringLiteral("CheckBoxContinueWarning"));
  // The continue box starts checked. Its state reaches WarningAccept when Accept is clicked.
  CheckBoxContinueWarning->setChecked(true);
  CheckBoxContinueWarning->setGeometry(8, 210, 391, 22);

  constexpr int y = 246, h = 25, w = 75;
  buttonAccept = make_button(this, "buttonAccept", QStringLiteral("&Accept"), QRect(64, y, w, h));
  buttonAbort = make_button(this, "buttonAbort", QStringLiteral("Abort"), QRect(166, y, w, h));
  buttonHelp = make_button(this, "buttonHelp", QStringLiteral("&Help"), QRect(268, y, w, h));
  on_click(buttonAccept, this, [this] { buttonAcceptClick(); });
  on_click(buttonAbort, this, [this] { buttonAbortClick(); });
  on_click(buttonHelp, this, [this] { buttonHelpClick(); });

  SetHelpKeyword("");
  SetClientSize(407, 284);
  SetCenterOnShow(true);
  SetKeyPreview(true);
  buttonAbort->setFocus();
}

void TdialogWarning::FormShow() {
  DialogForm::FormShow();
  // When WarningPrepareShow returns false, the texts, captions and keyword from the previous
  // showing stay.
  if (WarningPrepareShow(view_)) {
    memoWarning->setPlainText(QStr(view_.memo));
    buttonAccept->setText(QStr(view_.acceptCaption));
    buttonAbort->setText(QStr(view_.abortCaption));
    buttonHelp->setVisible(view_.helpVisible);
    SetHelpKeyword(view_.keyword);
    kg::SetHelpKeyword(buttonHelp, view_.keyword);
  }
  buttonAbort->setDefault(false);
  buttonHelp->setDefault(false);
  buttonAccept->setDefault(true);
  buttonAbort->setFocus();
}

// The result comes from the core, given whether the user left warnings on.
void TdialogWarning::buttonAcceptClick() { done(WarningAccept(CheckBoxContinueWarning->isChecked())); }

void TdialogWarning::buttonAbortClick() { done(mrAbort); }

void TdialogWarning::buttonHelpClick() { CallHelpTipHook(HelpKeyword()); }

// ---------------------------------------------------------------------------
// Latitude/longitude box

TLatLonEdit::TLatLonEdit(int tag, QWidget* parent) : QLineEdit(parent), tag_(tag) {
  // The maximum length depends on whether the tag is the latitude one or not.
  setMaxLength(tag == kTagLatitude ? kLatitudeMaxLength : kLongitudeMaxLength);
}

void TLatLonEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Only a move within the dialog counts: a deactivated window or an opened
  // popup would otherwise raise one error box after another.
  switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
      break;
    default:
      return;
  }
  QWidget* receiver = QApplication::focusWidget();
  // The focus must have gone to another widget of the same window. A null receiver, this edit
  // itself or another window means nothing is checked.
  if (!receiver || receiver == this || receiver->window() != window()) return;
  // Only edits inside a lat/lon box are validated.
  auto* box = qobject_cast<TdialogLatLonBox*>(window());
  if (!box) return;
  GuardEvent([&] { box->editItemExit(this, receiver); });
}

TdialogLatLonBox::TdialogLatLonBox(QWidget* parent) : DialogForm(parent) {
  setObjectName(QStringLiteral("dialogLatLonBox"));
  setWindowTitle(QStringLiteral("Enter Latitude and Longitde limits"));

  // Each edit is a child of its group box, so its geometry is relative to the box.
  auto group = [this](const char* caption, const char* editName, int tag, int x, int y) {
    auto* g = new QGroupBox(QString::fromLatin1(caption), this);
    g->setGeometry(x, y, 180, 56);
    auto* e = new TLatLonEdit(tag, g);
    e->setObjectName(QString::fromLatin1(editName));
    e->setGeometry(10, 24, 160, 24);
    return e;
  };
  editTopLat = group("Top Latitude", "editTopLat", kTagLatitude, 103, 8);
  editLeftLon = group("Left Longitude", "editLeftLon", kTagLongitude, 8, 72);
  editRightLon = group("Right Longitude", "editRightLon", kTagLongitude, 199, 72);
  editBottomLat = group("Bottom Latitude", "editBottomLat", kTagLatitude, 103, 136);

  constexpr int y = 214, h = 25, w = 80;
  buttonOK = make_button(this, "buttonOK", QStringLiteral("OK"), QRect(20, y, w, h));
  buttonCancel = make_button(this, "buttonCancel", QStringLiteral("Cancel"), QRect(108, y, w, h));
  buttonDefault = make_button(this, "buttonDefault", QStringLiteral("Default"), QRect(196, y, w, h));
  buttonHelp = make_button(this, "buttonHelp", QStringLiteral("&Help"), QRect(284, y, w, h));
  on_click(buttonOK, this, [this] { buttonOKClick(); });
  on_click(buttonCancel, this, [this] { done(mrCancel); });
  on_click(buttonDefault, this, [this] { buttonDefaultClick(); });
  on_click(buttonHelp, this, [this] { buttonHelpClick(); });

  // Tabbing goes top, bottom, left, right, then the buttons. This differs from the order the edits
  // are created.
  setTabOrder(editTopLat, editBottomLat);
  setTabOrder(editBottomLat, editLeftLon);
  setTabOrder(editLeftLon, editRightLon);
  setTabOrder(editRightLon, buttonOK);
  setTabOrder(buttonOK, buttonCancel);
  setTabOrder(buttonCancel, buttonDefault);
  setTabOrder(buttonDefault, buttonHelp);

  SetHelpKeyword(kHelpLatLonBox);
  SetClientSize(387, 253);
  SetCenterOnShow(true);
  SetKeyPreview(true);
  editTopLat->setFocus();
}

// SetTexts and buttonOKClick walk indices 0 to 3 through here. Any other value gives null.
TLatLonEdit* TdialogLatLonBox::Edit(int index) const {
  switch (index) {
    case EditTop: return editTopLat;
    case EditBottom: return editBottomLat;
    case EditLeft: return editLeftLon;
    case EditRight: return editRightLon;
  }
  return nullptr;
}

// Tells the core where the focus went: an edit's tag, Cancel, Default, or 0 for anything else.
int TdialogLatLonBox::TagOf(const QWidget* w) const {
  if (const auto* e = qobject_cast<const TLatLonEdit*>(w)) return e->Tag();
  if (w == buttonCancel) return kTagCancel;
  if (w == buttonDefault) return kTagDefault;
  return 0;
}

void TdialogLatLonBox::SetTexts(const LatLonTexts& texts) {
  for (int i = 0; i < 4; ++i) Edit(i)->setText(QStr(texts[static_cast<std::size_t>(i)]));
}

void TdialogLatLonBox::FormShow() {
  DialogForm::FormShow();
  LatLonTexts texts;
  // When LatLonBoxPrepareShow returns false, the edits keep the texts from the previous showing.
  if (LatLonBoxPrepareShow(texts)) SetTexts(texts);
  buttonCancel->setDefault(false);
  buttonDefault->setDefault(false);
  buttonHelp->setDefault(false);
  buttonOK->setDefault(true);
  // Moving the focus to the top edit makes the previously focused edit lose focus. The flag keeps
  // that move from being validated.
  refocusing_ = true;
  editTopLat->setFocus();
  refocusing_ = false;
}

void TdialogLatLonBox::RefocusEdit(QWidget* edit) {
  refocusing_ = true;
  // Flagged like FormShow's move, so returning the focus to a faulty edit does not validate the
  // edit it leaves.
  edit->setFocus(Qt::OtherFocusReason);
  refocusing_ = false;
}

void TdialogLatLonBox::editItemExit(TLatLonEdit* edit, QWidget* receiver) {
  // Entered again while a check or refocus is under way, it returns at once. This prevents a chain
  // of error boxes.
  if (refocusing_) return;
  refocusing_ = true;  // the error box moves the focus too
  const bool ok = LatLonBoxEditExit(edit->Tag(), StdStr(edit->text()), TagOf(receiver));
  refocusing_ = false;
  // After a failed check, the focus goes back to the edit that failed.
  if (!ok) RefocusEdit(edit);
}

void TdialogLatLonBox::buttonOKClick() {
  LatLonTexts texts;
  for (int i = 0; i < 4; ++i) texts[static_cast<std::size_t>(i)] = StdStr(Edit(i)->text());
  // Guarded because the core's error box also moves the focus between edits.
  refocusing_ = true;
  const LatLonOkResult r = LatLonBoxOk(texts);
  refocusing_ = false;
  if (r.ok) {
    done(mrOk);
    return;
  }
  // A focusEdit below 0 leaves the focus where it is.
  if (r.focusEdit >= 0) RefocusEdit(Edit(r.focusEdit));
}

void TdialogLatLonBox::buttonDefaultClick() {
  LatLonTexts texts;
  // When LatLonBoxDefaultTexts returns false, the edits stay as they are.
  if (LatLonBoxDefaultTexts(texts)) SetTexts(texts);
}

void TdialogLatLonBox::buttonHelpClick() { CallHelpTipHook(kHelpLatLonBox); }

// ---------------------------------------------------------------------------
// Debug window

TformMyDebug::TformMyDebug(QWidget* parent) : DialogForm(parent) {
  setObjectName(QStringLiteral("formMyDebug"));
  setWindowTitle(QStringLiteral("Debug "));
  memoDebug = new QPlainTextEdit(this);
  memoDebug->setObjectName(QStringLiteral("memoDebug"));
  memoDebug->setReadOnly(true);
  // No wrapping, and the vertical bar is always on, so long lines need horizontal scrolling.
  memoDebug->setLineWrapMode(QPlainTextEdit::NoWrap);
  memoDebug->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(memoDebug);
  SetStayOnTop(true);
}

// Placed and sized with the fixed debug-window constants.
void TformMyDebug::FormCreate() { PlaceBottomRight(this, kDebugHeight, kDebugWidth); }

// ---------------------------------------------------------------------------
// About box

namespace {

// The box's picture: a small chart of a sea floor profile.
QPixmap about_icon() {
  QPixmap pm(48, 48);
  pm.fill(Qt::white);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(QColor(0, 0, 128), 2));
  p.setBrush(QColor(200, 225, 255));
  p.drawRoundedRect(2, 2, 44, 44, 6, 6);
  p.setBrush(QColor(0, 90, 160));
  const QPointF floor[] = {{4, 30}, {12, 24}, {20, 34}, {28, 20}, {36, 28}, {44, 22}, {44, 44}, {4, 44}};
  p.setPen(Qt::NoPen);
  p.drawPolygon(floor, 8);
  return pm;
}

}  // namespace

TaboutboxKORVAN::TaboutboxKORVAN(QWidget* parent) : DialogForm(parent) {
  setObjectName(QStringLiteral("aboutboxKORVAN"));
  setWindowTitle(QStringLiteral("About KORVAN"));
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("panelAbout"));
  // Without autoFillBackground, the panel's palette Window colour would not be painted behind the
  // labels.
  panel->setAutoFillBackground(true);
  QPalette pal = panel->palette();
  pal.setColor(QPalette::Window, Qt::white);
  pal.setColor(QPalette::WindowText, Qt::black);
  panel->setPalette(pal);
  panel->setGeometry(8, 8, 282, 226);

  imageIcon = new QLabel(panel);
  imageIcon->setObjectName(QStringLiteral("imageIcon"));
  imageIcon->setPixmap(about_icon());
  imageIcon->setGeometry(16, 16, 48, 48);
  auto label = [panel](const char* name, const char* text, int x, int y, int w, int h) {
    auto* l = new QLabel(QString::fromLatin1(text), panel);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(x, y, w, h);
    return l;
  };
  labelProgramName = label("labelProgramName", "KORVAN", 80, 20, 196, 28);
  QFont big = labelProgramName->font();
  big.setBold(true);
  // A fixed pixel size, so the name is the same size whatever the font's point setting.
  big.setPixelSize(18);
  labelProgramName->setFont(big);
  labelVersion = label("labelVersion", "User Acess Software", 80, 56, 196, 22);
  Label1 = label("Label1", "for Windows and Linux", 80, 84, 196, 22);

  buttonOK = make_button(this, "buttonOK", QStringLiteral("OK"), QRect(111, 245, 75, 25));
  // OK is the default button, so Enter closes the box with mrOk.
  buttonOK->setDefault(true);
  on_click(buttonOK, this, [this] { done(mrOk); });

  SetClientSize(298, 280);
  SetCenterOnShow(true);
}

// ---------------------------------------------------------------------------

void CreateSmallWindows(Application& app) {
  app.CreateForm(dialogLatLonBox);
  app.CreateForm(formKorvanHelp);
  app.CreateForm(formKorvanHelpTip);
  app.CreateForm(aboutboxKORVAN);
  app.CreateForm(dialogWarning);
  app.CreateForm(formMyDebug);
  app.CreateForm(dialogMyMsg);
}

}  // namespace kg
