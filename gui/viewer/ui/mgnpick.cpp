/*
 * Binds the Search Results picker dialog to the SearchPicker model that Picker() returns. Each
 * button runs a model call under kg::Guard, after which the list is rebuilt from the model's
 * Lines, and every selection change passes the row to the model and shows its LabelText.
 * QtSearchOpenAsker shows this dialog and the found-files list box modally; in screenshot mode it
 * takes fixed rows without showing anything. ViewerEditFlow keeps one EditFlow per document
 * object. InstallEditSeams puts the search, grid, record and file-save work into Seams(), with one
 * shared choice asker.
 */
#include "viewer/ui/mgnpick.hpp"

#include <QEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

#include <memory>

#include "common/core/ui.hpp"
#include "common/qtui/qtui.hpp"
#include "viewer/core/editflow.hpp"
#include "viewer/core/filesaver.hpp"
#include "viewer/core/opengrid.hpp"
#include "viewer/core/viewerdoc.hpp"
#include "viewer/core/seams.hpp"
#include "viewer/ui/choice_dialogs.hpp"

namespace kv {

// Set by CreateForm in CreateViewerForms. While it is null, ShowPicker answers mrCancel and
// InstallEditSeams skips the viewer setup.
TdialogMGNPick* dialogMGNPick = nullptr;

namespace {

// The list shows at least 88 fixed-pitch columns and its scroll bar.
int ListPixelWidth(const QListWidget* list) {
  // The width of 88 characters in the list's font. The font is set to the fixed system font before
  // this call, so every column has this same advance.
  const int chars = list->fontMetrics().horizontalAdvance(QString(88, QLatin1Char('M')));
  // Adds the vertical scroll bar, both frame sides and an 8-pixel margin, so 88 columns fit beside
  // the scroll bar.
  return chars + list->verticalScrollBar()->sizeHint().width() + 2 * list->frameWidth() + 8;
}

}  // namespace

TdialogMGNPick::TdialogMGNPick(QWidget* parent) : kg::DialogForm(parent) {
  setObjectName(QStringLiteral("dialogMGNPick"));
  setWindowTitle(QString::fromUtf8(kPickerCaption));
  listboxMGN = new QListWidget(this);
  listboxMGN->setObjectName(QStringLiteral("listboxMGN"));
  listboxMGN->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  listboxMGN->setSelectionMode(QAbstractItemView::SingleSelection);
  // The filter sits on the viewport rather than the list, because that is where the double-clicks
  // arrive that eventFilter turns into OK.
  listboxMGN->viewport()->installEventFilter(this);
  // This one width sizes the list, the label and, through SetClientSize, the dialog.
  const int w = ListPixelWidth(listboxMGN);
  listboxMGN->setGeometry(12, 12, w, 300);
  labelMGN = new QLabel(this);
  labelMGN->setObjectName(QStringLiteral("labelMGN"));
  // Plain text, so file lines containing '<' or '&' are shown literally.
  labelMGN->setTextFormat(Qt::PlainText);
  labelMGN->setFont(listboxMGN->font());
  labelMGN->setGeometry(12, 318, w, 20);
  // The button row sits below the label: 318 + 20 + 8 = 346.
  const int y = 346;
  // The buttons left to right, each with its handler under the guard.
  struct ButtonSpec {
    // Receives the new button's pointer, so the loop fills in the named members.
    QPushButton** slot;
    const char* name;
    const char* caption;
    int width;
    // Null for Cancel, whose click closes the dialog with mrCancel.
    void (TdialogMGNPick::*handler)();
  };
  const ButtonSpec specs[] = {
      {&buttonOK, "buttonOK", "OK", 90, &TdialogMGNPick::buttonOKClick},
      {&buttonCancel, "buttonCancel", "Cancel", 90, nullptr},
      {&buttonInputMGN, "buttonInputMGN", "Input Search", 100, &TdialogMGNPick::buttonInputMGNClick},
      {&buttonAddLine, "buttonAddLine", "add-a-line", 90, &TdialogMGNPick::buttonAddLineClick},
      {&buttonClear, "buttonClear", "C&lear", 90, &TdialogMGNPick::buttonClearClick},
      {&buttonClose, "buttonClose", "&Close", 90, &TdialogMGNPick::buttonCloseClick},
      {&buttonHelp, "buttonHelp", "&Help", 90, &TdialogMGNPick::buttonHelpClick},
  };
  int x = 12;
  for (const ButtonSpec& b : specs) {
    QPushButton* button = new QPushButton(QString::fromUtf8(b.caption), this);
    button->setObjectName(QString::fromLatin1(b.name));
    button->setGeometry(x, y, b.width, 28);
    // With autoDefault off, focusing another button does not make it the Enter button. The
    // setDefault call below leaves OK as the only default.
    button->setAutoDefault(false);
    // Each button starts 6 pixels after the previous one: OK at 12, Cancel at 108, Input Search at
    // 204.
    x += b.width + 6;
    *b.slot = button;
    // Copied out because the connected lambda outlives specs, which is local to the constructor.
    const auto handler = b.handler;
    const char* name = b.name;
    connect(button, &QPushButton::clicked, this, [this, handler, name] {
      kg::Guard(name, [this, handler] {
        if (handler) (this->*handler)();
        else done(kg::mrCancel);
      });
    });
  }
  buttonOK->setDefault(true);
  kg::SetHelpKeyword(buttonHelp, kPickerHelp);
  connect(listboxMGN, &QListWidget::itemSelectionChanged, this,
          [this] { kg::Guard("listboxMGNClick", [this] { listboxMGNClick(); }); });
  SetHelpKeyword(kPickerHelp);
  // The row's last button ends at 688, so the dialog is at least 700 wide. The 24 is the 12-pixel
  // margin on each side of the list.
  SetClientSize(std::max(w + 24, 700), y + 40);
  SetCenterOnShow(true);
}

void TdialogMGNPick::SyncList() {
  const SearchPicker& p = Picker();
  listboxMGN->clear();
  for (const std::string& l : p.Lines) listboxMGN->addItem(kg::QStr(l));
  listboxMGN->clearSelection();
}

void TdialogMGNPick::FormShow() {
  kg::DialogForm::FormShow();
  // The model's FormShow runs before SyncList, so the list shows the lines the model holds after
  // it.
  Picker().FormShow();
  SyncList();
  listboxMGN->setFocus();
}

bool TdialogMGNPick::FormKeyDown(QKeyEvent* event) {
  // F1 opens the picker's help tip and is consumed here, so the base handler never sees it.
  if (event->key() == Qt::Key_F1) {
    kg::CallHelpTipHook(kPickerHelp);
    return true;
  }
  return kg::DialogForm::FormKeyDown(event);
}

void TdialogMGNPick::listboxMGNClick() {
  const QList<QListWidgetItem*> sel = listboxMGN->selectedItems();
  // -1 when nothing is selected, for example right after SyncList cleared the selection.
  Picker().ListClick(sel.isEmpty() ? -1 : listboxMGN->row(sel.front()));
  labelMGN->setText(kg::QStr(Picker().LabelText));
}

void TdialogMGNPick::listboxMGNDblClick() { buttonOKClick(); }

void TdialogMGNPick::buttonOKClick() {
  const QList<QListWidgetItem*> sel = listboxMGN->selectedItems();
  // The shown row is passed again before Ok, so the model judges that row even when no selection
  // signal came.
  Picker().ListClick(sel.isEmpty() ? -1 : listboxMGN->row(sel.front()));
  // When the model refuses, the dialog stays open.
  if (Picker().Ok()) done(kg::mrOk);
}

void TdialogMGNPick::buttonInputMGNClick() {
  kg::FileDialogRequest req;
  req.caption = "Input Search";
  req.filters = {"Search Results (*.mgn)", "All Files (*)"};
  std::string path;
  // A cancelled file dialog leaves both the model and the list unchanged.
  if (!kg::Ui().OpenDialog(req, path)) return;
  Picker().InputSearch(path);
  SyncList();
}

void TdialogMGNPick::buttonAddLineClick() {
  Picker().AddLine();
  // Only the new row is appended; the existing rows and the selection stay as they are.
  listboxMGN->addItem(QString::fromUtf8(kAddAnotherLine));
}

void TdialogMGNPick::buttonClearClick() {
  Picker().Clear();
  SyncList();
}

void TdialogMGNPick::ResetList() {
  Picker().Close();
  SyncList();
}

void TdialogMGNPick::buttonCloseClick() {
  ResetList();
  // A result distinct from OK and Cancel, so the caller can tell the Close button apart.
  done(kPickerCloseResult);
}

void TdialogMGNPick::buttonHelpClick() { kg::CallHelpTipHook(kPickerHelp); }

void TdialogMGNPick::SetUpForViewer() {
  setWindowTitle(QString::fromUtf8(kPickerViewerCaption));
  // Hidden buttons keep their geometry. Help moves into Input Search's place (x 204), so no gap is
  // left after Cancel.
  for (QWidget* w : std::initializer_list<QWidget*>{buttonInputMGN, buttonClear, buttonClose, buttonAddLine, labelMGN})
    w->setVisible(false);
  buttonHelp->move(buttonInputMGN->pos());
}

bool TdialogMGNPick::eventFilter(QObject* watched, QEvent* event) {
  // A double-click anywhere on the viewport runs the OK rule.
  if (watched == listboxMGN->viewport() && event->type() == QEvent::MouseButtonDblClick)
    kg::GuardEvent([&] { listboxMGNDblClick(); });
  // The event is passed on to the base filter rather than consumed.
  return kg::DialogForm::eventFilter(watched, event);
}

// ---- The asker --------------------------------------------------------------------------

int QtSearchOpenAsker::ShowPicker(SearchPicker& picker) {
  picker.FormShow();  // a read error ends the open before the picker shows
  TdialogMGNPick* d = dialogMGNPick;
  // With no picker form, the open is treated as cancelled.
  if (!d) return kg::mrCancel;
  if (kg::ScreenshotMode()) {
    // Row 2 is taken when there are more than two lines, otherwise row 0. With 5 lines row 2 is
    // chosen; with 2 lines row 0 is chosen.
    picker.ListClick(picker.Lines.size() > 2 ? 2 : 0);
    return picker.Ok() ? kg::mrOk : kg::mrCancel;
  }
  // The dialog's buttons decide the result: mrOk, mrCancel or kPickerCloseResult.
  return d->ShowModal();
}

int QtSearchOpenAsker::ShowFileList(const std::vector<std::string>& lines, int& index) {
  TdialogMyListBox* d = dialogMyListBox;
  if (!d) return kg::mrCancel;
  d->listboxThings->clear();
  for (const std::string& l : lines) d->listboxThings->addItem(kg::QStr(l));
  if (kg::ScreenshotMode()) {
    index = 0;
    // Index 0 is reported even for an empty list, but the mrCancel result tells the caller not to
    // use it.
    return lines.empty() ? kg::mrCancel : kg::mrOk;
  }
  const int r = d->ShowModal();
  const QList<QListWidgetItem*> sel = d->listboxThings->selectedItems();
  // -1 when the dialog closed with no row selected; the caller receives it alongside the modal
  // result.
  index = sel.isEmpty() ? -1 : d->listboxThings->row(sel.front());
  return r;
}

namespace {
QtChoiceAsker& ProgramChoiceAsker() {
  // One asker for the whole program, shared by the edit flow and by the search and grid opens.
  static QtChoiceAsker asker;
  return asker;
}
}  // namespace

EditFlow& ViewerEditFlow() {
  // The flow works on the current document: ResetDoc makes a new one, and
  // the flow (its selection and items) starts again with it.
  static std::unique_ptr<EditFlow> flow;
  // A different address from Doc() means a different document, so the old flow and its state are
  // dropped.
  static ViewerDoc* over = nullptr;
  if (!flow || over != &Doc()) {
    over = &Doc();
    flow = std::make_unique<EditFlow>(Doc(), ProgramChoiceAsker());
  }
  return *flow;
}

void InstallEditSeams() {
  // Static storage, so the seam lambda can use it after this function returns without naming it in
  // the capture list.
  static QtSearchOpenAsker searchAsker;
  QtChoiceAsker& choiceAsker = ProgramChoiceAsker();
  // Needs the picker form to exist, which is why this is called after the forms are created.
  if (dialogMGNPick) dialogMGNPick->SetUpForViewer();
  ViewerSeams& s = Seams();
  // choiceAsker refers to the function-local static in ProgramChoiceAsker, so capturing it by
  // reference stays valid after this call.
  s.OpenSearchResult = [&choiceAsker](OpenDataState& st, ViewerRun& run) {
    return OpenSearchResult(searchAsker, choiceAsker, st, run);
  };
  s.OpenGrid = [&choiceAsker](OpenDataState& st) { return OpenGridWith(choiceAsker, st); };
  // Both record seams go through ViewerEditFlow, so they act on the current document's flow.
  s.SaveRecord = [] { return ViewerEditFlow().Popup(PopupItem::SaveRec); };
  s.AddRecord = [] { return ViewerEditFlow().Popup(PopupItem::AddRec); };
  // Pending record work is settled first, so no later Yes edits the saved
  // file by an old record number.
  s.SaveChangesToFile = [] {
    ViewerDoc& doc = Doc();
    // On either failure the function returns false with SaveFileChanges still set, so the
    // unsaved-changes question still applies.
    if (!SettlePendingRecords(doc.Pending)) return false;
    if (!kv::SaveChangesToFile(doc.Data)) return false;
    doc.Pending.SaveFileChanges = false;
    return true;
  };
}

}  // namespace kv
