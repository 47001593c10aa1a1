/*
 * Builds the viewer's five choice dialogs in code and lets the scan questions show them through
 * QtChoiceAsker. Each dialog's OK hands the current selection to a check function from the choice
 * models and closes with mrOk only when that check accepts. The forms live in the global pointers
 * below; an asker method returns mrCancel while its form is null. In screenshot mode,
 * answer_unseen and ShowRadioGroup pick the first choice and press the dialog's own OK without a
 * modal loop. When a screenshot file is set, they save a picture of the answered dialog before
 * pressing it. InstallChoiceSeams must run after the forms exist, because it retitles them and
 * hands the asker to the scan seams.
 */
#include "viewer/ui/choice_dialogs.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstdio>
#include <filesystem>
#include <string>

#include "common/qtui/application.hpp"
#include "common/qtui/gridinfo.hpp"
#include "common/qtui/qtui.hpp"
#include "viewer/core/scanquestions.hpp"

namespace kv {

// Null until the forms are created elsewhere; each asker method tests its form before use.
TdialogDataFormat* dialogDataFormat = nullptr;
TdialogChooseUnits* dialogChooseUnits = nullptr;
TdialogMyListBox* dialogMyListBox = nullptr;
TdialogDataType* dialogDataType = nullptr;
TdialogMyRadioGroup* dialogMyRadioGroup = nullptr;

namespace {

// Auto-default is off so a focused button does not become the default; Enter then always goes to
// the button given setDefault.
QPushButton* push(QWidget* parent, const char* name, const char* text, const QRect& at) {
  auto* b = new QPushButton(QString::fromUtf8(text), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setGeometry(at);
  b->setAutoDefault(false);
  return b;
}

// Plain text, so a note that contains markup-like characters is shown literally.
QLabel* note(QWidget* parent, const QRect& at) {
  auto* l = new QLabel(parent);
  l->setObjectName(QStringLiteral("labelNote"));
  l->setTextFormat(Qt::PlainText);
  l->setWordWrap(true);
  l->setGeometry(at);
  return l;
}

// Every handler runs inside kg::Guard under its own name instead of being called from the signal
// directly.
template <class F>
void on_click(QPushButton* b, QObject* ctx, const char* name, F f) {
  QObject::connect(b, &QPushButton::clicked, ctx, [name, f] { kg::Guard(name, f); });
}

// Radio buttons in a group box, exclusive by hand: an exclusive group will
// not uncheck its checked button, which a disabled choice needs.
template <std::size_t N>
void make_radios(QGroupBox* box, const std::array<const char*, N>& captions, std::array<QRadioButton*, N>& out) {
  auto* column = new QVBoxLayout(box);
  for (std::size_t i = 0; i < N; ++i) {
    out[i] = new QRadioButton(QString::fromUtf8(captions[i]), box);
    out[i]->setAutoExclusive(false);
    column->addWidget(out[i]);
    // out is the dialog's member array, so the captured reference outlives the buttons. Because
    // auto-exclusivity is off, clicking a checked button unchecks it first, and this handler
    // checks it again.
    QObject::connect(out[i], &QRadioButton::clicked, box, [&out, i] {
      for (std::size_t j = 0; j < N; ++j) out[j]->setChecked(j == i);
    });
  }
}

// Takes a snapshot of the checked states for the model checks, which see no widgets.
template <std::size_t N>
std::array<bool, N> checked_of(const std::array<QRadioButton*, N>& r) {
  std::array<bool, N> c{};
  for (std::size_t i = 0; i < N; ++i) c[i] = r[i]->isChecked();
  return c;
}

}  // namespace

// ---- Data format -----------------------------------------------------------------

TdialogDataFormat::TdialogDataFormat(QWidget* parent) : kg::DialogForm(parent) {
  setObjectName(QStringLiteral("dialogDataFormat"));
  setWindowTitle(QString::fromUtf8(kDataFormatCaption));
  groupboxDataFormat = new QGroupBox(QString::fromUtf8(kDataFormatGroup), this);
  groupboxDataFormat->setGeometry(12, 8, 300, 200);
  make_radios(groupboxDataFormat, kDataFormatCaptions, radios);
  radioA93 = radios[dfA93];
  radioB93 = radios[dfB93];
  radioXYZ = radios[dfXYZ];
  radioM93 = radios[dfM93];
  radioGRD = radios[dfGRD];
  radioA77 = radios[dfA77];
  buttonOK = push(this, "buttonOK", "&OK", QRect(12, 220, 92, 28));
  buttonCancel = push(this, "buttonCancel", "&Cancel", QRect(116, 220, 92, 28));
  buttonHelp = push(this, "buttonHelp", "&Help", QRect(220, 220, 92, 28));
  buttonOK->setDefault(true);
  kg::SetHelpKeyword(buttonHelp, kDataFormatHelp);
  on_click(buttonOK, this, "buttonOKClick", [this] { buttonOKClick(); });
  on_click(buttonCancel, this, "buttonCancelClick", [this] { done(kg::mrCancel); });
  on_click(buttonHelp, this, "buttonHelpClick", [this] { buttonHelpClick(); });
  SetHelpKeyword(kDataFormatHelp);
  SetClientSize(324, 260);
  SetCenterOnShow(true);
}

// A refused choice keeps the dialog open.
void TdialogDataFormat::buttonOKClick() {
  if (DataFormatOk(checked_of(radios))) done(kg::mrOk);
}

void TdialogDataFormat::buttonHelpClick() { kg::CallHelpTipHook(kDataFormatHelp); }

// Checks index 0 whether or not it is enabled; this dialog has no enable mask.
void TdialogDataFormat::SelectFirst() {
  for (std::size_t i = 0; i < radios.size(); ++i) radios[i]->setChecked(i == 0);
}

// ---- Units ----------------------------------------------------------------------

TdialogChooseUnits::TdialogChooseUnits(QWidget* parent) : kg::DialogForm(parent) {
  setObjectName(QStringLiteral("dialogChooseUnits"));
  setWindowTitle(QString::fromUtf8(kChooseUnitsCaption));
  labelNote = note(this, QRect(12, 8, 360, 20));
  radiogroupUnits = new kg::RadioGroup(this);
  radiogroupUnits->setObjectName(QStringLiteral("radiogroupUnits"));
  radiogroupUnits->SetItems({kUnitsItems.begin(), kUnitsItems.end()});
  radiogroupUnits->setGeometry(12, 34, 360, 100);
  RadioGroupSign = new kg::RadioGroup(this);
  RadioGroupSign->setObjectName(QStringLiteral("RadioGroupSign"));
  RadioGroupSign->SetItems({kSignItems.begin(), kSignItems.end()});
  RadioGroupSign->setGeometry(12, 142, 360, 76);
  buttonOK = push(this, "buttonOK", "OK", QRect(84, 230, 92, 28));
  buttonCancel = push(this, "buttonCancel", "Cancel", QRect(196, 230, 92, 28));
  buttonOK->setDefault(true);
  on_click(buttonOK, this, "buttonOKClick", [this] { buttonOKClick(); });
  on_click(buttonCancel, this, "buttonCancelClick", [this] { done(kg::mrCancel); });
  SetClientSize(384, 270);
  SetCenterOnShow(true);
}

// Both group indexes go to the model check, and the dialog closes only if it accepts them.
void TdialogChooseUnits::buttonOKClick() {
  if (ChooseUnitsOk(radiogroupUnits->ItemIndex(), RadioGroupSign->ItemIndex())) done(kg::mrOk);
}

void TdialogChooseUnits::SelectFirst() {
  radiogroupUnits->SetItemIndex(0);
  RadioGroupSign->SetItemIndex(0);
}

// ---- List -------------------------------------------------------------------------

TdialogMyListBox::TdialogMyListBox(QWidget* parent) : kg::DialogForm(parent) {
  setObjectName(QStringLiteral("dialogMyListBox"));
  setWindowTitle(QString::fromUtf8(kListBoxCaption));
  listboxThings = new QListWidget(this);
  listboxThings->setObjectName(QStringLiteral("listboxThings"));
  listboxThings->setGeometry(12, 12, 416, 220);
  listboxThings->setSelectionMode(QAbstractItemView::SingleSelection);
  // Double clicks arrive at the viewport, not at the list widget, so the filter watches the
  // viewport.
  listboxThings->viewport()->installEventFilter(this);
  buttonOK = push(this, "buttonOK", "OK", QRect(12, 244, 96, 28));
  buttonCancel = push(this, "buttonCancel", "Cancel", QRect(118, 244, 96, 28));
  buttonBrowse = push(this, "buttonBrowse", "&Browse...", QRect(224, 244, 96, 28));
  buttonHelp = push(this, "buttonHelp", "&Help", QRect(330, 244, 96, 28));
  buttonOK->setDefault(true);
  kg::SetHelpKeyword(buttonHelp, kListBoxHelp);
  on_click(buttonOK, this, "buttonOKClick", [this] { buttonOKClick(); });
  on_click(buttonCancel, this, "buttonCancelClick", [this] { done(kg::mrCancel); });
  on_click(buttonBrowse, this, "buttonBrowseClick", [this] { done(kg::mrBrowse); });
  on_click(buttonHelp, this, "buttonHelpClick", [this] { buttonHelpClick(); });
  SetHelpKeyword(kListBoxHelp);
  SetClientSize(440, 284);
  SetCenterOnShow(true);
}

// A selected line is the selection, not the current row that focus alone sets.
void TdialogMyListBox::buttonOKClick() {
  if (ListBoxOk(!listboxThings->selectedItems().isEmpty())) done(kg::mrOk);
}

// A double click acts exactly like OK, including the check for a selected line.
void TdialogMyListBox::listboxThingsDblClick() { buttonOKClick(); }

// The keyword is read back from the button because InstallChoiceSeams may have replaced it with
// the viewer's own.
void TdialogMyListBox::buttonHelpClick() {
  std::string keyword;
  kg::HelpKeywordOf(buttonHelp, keyword);
  kg::CallHelpTipHook(keyword);
}

bool TdialogMyListBox::eventFilter(QObject* watched, QEvent* event) {
  // Anywhere on the viewport: the press before it has selected the line
  // under the pointer, if there is one.
  if (watched == listboxThings->viewport() && event->type() == QEvent::MouseButtonDblClick)
    kg::GuardEvent([&] { listboxThingsDblClick(); });
  // The filter only watches; every event still goes on to the base filter.
  return kg::DialogForm::eventFilter(watched, event);
}

// ---- Data type --------------------------------------------------------------------

TdialogDataType::TdialogDataType(QWidget* parent) : kg::DialogForm(parent) {
  setObjectName(QStringLiteral("dialogDataType"));
  setWindowTitle(QString::fromUtf8(kDataTypeCaption));
  labelNote = note(this, QRect(12, 8, 320, 36));
  GroupBoxDataType = new QGroupBox(QString::fromUtf8(kDataTypeGroup), this);
  GroupBoxDataType->setObjectName(QStringLiteral("GroupBoxDataType"));
  GroupBoxDataType->setGeometry(12, 50, 320, 200);
  make_radios(GroupBoxDataType, kDataTypeCaptions, radios);
  radioTTime = radios[dtTTime];
  radioTopo = radios[dtTopo];
  radioTotMag = radios[dtTotMag];
  radioResMag = radios[dtResMag];
  radioObsGrav = radios[dtObsGrav];
  radioFreeAir = radios[dtFreeAir];
  buttonOK = push(this, "buttonOK", "&OK", QRect(64, 262, 92, 28));
  buttonCancel = push(this, "buttonCancel", "&Cancel", QRect(188, 262, 92, 28));
  buttonOK->setDefault(true);
  on_click(buttonOK, this, "buttonOKClick", [this] { buttonOKClick(); });
  on_click(buttonCancel, this, "buttonCancelClick", [this] { done(kg::mrCancel); });
  SetClientSize(344, 302);
  SetCenterOnShow(true);
}

// A button is unchecked before it is disabled, because manual exclusivity would otherwise leave a
// disabled choice selected.
void TdialogDataType::ApplyEnableMask() {
  const std::string& mask = Choices().DataTypeEnable;
  for (int i = 0; i < dtCount; ++i) {
    QRadioButton* r = radios[static_cast<std::size_t>(i)];
    const bool on = DataTypeEnabled(mask, static_cast<DataTypeButton>(i));
    if (!on) r->setChecked(false);
    r->setEnabled(on);
  }
}

// The mask is applied again on every show, since Choices().DataTypeEnable can change between
// questions.
void TdialogDataType::FormShow() {
  kg::DialogForm::FormShow();
  ApplyEnableMask();
}

// The captions are read live because ShowDataType rewrites the depth button's text for each
// question.
void TdialogDataType::buttonOKClick() {
  std::array<std::string, dtCount> captions;
  for (std::size_t i = 0; i < radios.size(); ++i) captions[i] = kg::StdStr(radios[i]->text());
  if (DataTypeOk(checked_of(radios), captions)) done(kg::mrOk);
}

// Checks only the first enabled button: with only buttons 2 and 4 enabled, 2 is checked and the
// rest cleared; with none enabled, nothing is checked.
void TdialogDataType::SelectFirst() {
  ApplyEnableMask();
  bool done_ = false;
  for (QRadioButton* r : radios) {
    const bool pick = !done_ && r->isEnabled();
    r->setChecked(pick);
    done_ = done_ || pick;
  }
}

// ---- Radio group ------------------------------------------------------------------

TdialogMyRadioGroup::TdialogMyRadioGroup(QWidget* parent) : kg::DialogForm(parent) {
  setObjectName(QStringLiteral("dialogMyRadioGroup"));
  setWindowTitle(QString::fromUtf8(kRadioCaption));
  labelNote = note(this, QRect(12, 12, 336, 20));
  labelNote->setText(QString::fromUtf8(kRadioNote));
  radiogroupOptions = new kg::RadioGroup(this);
  radiogroupOptions->setObjectName(QStringLiteral("radiogroupOptions"));
  // The buttons start at y 0; LayOut moves them under the group once the item count is known.
  buttonOK = push(this, "buttonOK", "&OK", QRect(12, 0, 100, 28));
  buttonCancel = push(this, "buttonCancel", "&Cancel", QRect(130, 0, 100, 28));
  buttonHelp = push(this, "buttonHelp", "&Help", QRect(248, 0, 100, 28));
  buttonOK->setDefault(true);
  kg::SetHelpKeyword(buttonHelp, kRadioHelp);
  on_click(buttonOK, this, "buttonOKClick", [this] { buttonOKClick(); });
  on_click(buttonCancel, this, "buttonCancelClick", [this] { done(kg::mrCancel); });
  on_click(buttonHelp, this, "buttonHelpClick", [this] { buttonHelpClick(); });
  SetHelpKeyword(kRadioHelp);
  LayOut();
  SetCenterOnShow(true);
}

// Group height and button row follow from the note's position, the item count and the button
// height, so the client height grows with the items.
void TdialogMyRadioGroup::LayOut() {
  const RadioLayout l = RadioGroupLayout(labelNote->y(), labelNote->height(), radiogroupOptions->Count(),
                                         buttonOK->height());
  radiogroupOptions->setGeometry(12, l.groupTop, 336, l.groupHeight);
  for (QPushButton* b : {buttonOK, buttonCancel, buttonHelp}) b->move(b->x(), l.buttonsTop);
  SetClientSize(360, l.clientHeight);
}

// The earlier chosen index is cleared before showing, and the layout is redone for the items set
// just before ShowModal.
void TdialogMyRadioGroup::FormShow() {
  kg::DialogForm::FormShow();
  Choices().ChosenRadioIndex = -1;
  LayOut();
}

void TdialogMyRadioGroup::buttonOKClick() {
  if (RadioGroupOk(radiogroupOptions->ItemIndex(), radiogroupOptions->Items())) done(kg::mrOk);
}

// The form's keyword is set for each question by ShowRadioGroup, so help follows the current
// question.
void TdialogMyRadioGroup::buttonHelpClick() { kg::CallHelpTipHook(HelpKeyword()); }

// ---- The asker ----------------------------------------------------------------------

namespace {

// Under the screenshot switch each dialog answered is kept as a picture
// beside the program's screenshot: "<stem>-<name>.png", showing the choice
// taken. Without a screenshot file nothing is shown or written.
std::string answered_shot_path(const char* name) {
  const kg::Application* app = kg::Application::Instance();
  if (!app || app->ScreenshotFile().empty()) return {};
  std::filesystem::path p(app->ScreenshotFile());
  p.replace_filename(p.stem().string() + "-" + name + ".png");
  return p.string();
}

// Three passes of processEvents let the queued show, layout and paint events run before a grab.
void settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Shows the dialog when its picture is wanted; true then.
bool show_for_shot(QWidget* d, const std::string& path) {
  if (path.empty()) return false;
  d->show();
  settle();
  return true;
}

// The image is grabbed before the dialog is hidden; a failed grab or save is only reported on
// stderr and does not stop the answer.
void save_shot(QWidget* d, const std::string& path) {
  settle();
  const QImage img = d->grab().toImage();
  d->hide();
  if (img.isNull() || !img.save(kg::QPath(path), "PNG"))
    std::fprintf(stderr, "korvan-sondview: cannot write %s\n", path.c_str());
}

// Without a user the first choice is taken through the dialog's own OK.
template <class D>
int answer_unseen(D* d, const char* shot) {
  const std::string path = answered_shot_path(shot);
  const bool keep = show_for_shot(d, path);
  d->SelectFirst();
  if (keep) save_shot(d, path);
  // The result is cleared first, so a refused choice reads as mrNone and becomes mrCancel instead
  // of reusing an earlier result.
  d->setResult(kg::mrNone);
  d->buttonOKClick();
  return d->result() == kg::mrOk ? kg::mrOk : kg::mrCancel;
}

}  // namespace

int QtChoiceAsker::ShowDataFormat() {
  if (!dialogDataFormat) return kg::mrCancel;
  if (kg::ScreenshotMode()) return answer_unseen(dialogDataFormat, "dataformat");
  return dialogDataFormat->ShowModal();
}

// The note and the depth caption are set before either path, so the screenshot and the modal
// dialog show the same question.
int QtChoiceAsker::ShowDataType(const std::string& noteText, const std::string& depthCaption) {
  if (!dialogDataType) return kg::mrCancel;
  dialogDataType->labelNote->setText(kg::QStr(noteText));
  dialogDataType->radioTopo->setText(kg::QStr(depthCaption));
  if (kg::ScreenshotMode()) return answer_unseen(dialogDataType, "datatype");
  return dialogDataType->ShowModal();
}

int QtChoiceAsker::ShowChooseUnits(const std::string& noteText) {
  if (!dialogChooseUnits) return kg::mrCancel;
  dialogChooseUnits->labelNote->setText(kg::QStr(noteText));
  if (kg::ScreenshotMode()) return answer_unseen(dialogChooseUnits, "units");
  return dialogChooseUnits->ShowModal();
}

// Written out instead of using answer_unseen: the chosen index is reset here as FormShow does, and
// item 0 is picked through the group, since this dialog has no SelectFirst.
int QtChoiceAsker::ShowRadioGroup(const std::string& noteText, const std::vector<std::string>& items,
                                  const std::string& helpKeyword) {
  TdialogMyRadioGroup* d = dialogMyRadioGroup;
  if (!d) return kg::mrCancel;
  d->labelNote->setText(kg::QStr(noteText));
  d->radiogroupOptions->SetItems(items);
  d->SetHelpKeyword(helpKeyword);
  kg::SetHelpKeyword(d->buttonHelp, helpKeyword);
  if (kg::ScreenshotMode()) {
    Choices().ChosenRadioIndex = -1;
    const std::string path = answered_shot_path("radiogroup");
    const bool keep = show_for_shot(d, path);
    d->radiogroupOptions->SetItemIndex(0);
    if (keep) save_shot(d, path);
    d->setResult(kg::mrNone);
    d->buttonOKClick();
    return d->result() == kg::mrOk ? kg::mrOk : kg::mrCancel;
  }
  return d->ShowModal();
}

// Has no screenshot branch; it always runs the grid info dialog modally, with its controls
// disabled.
int QtChoiceAsker::ShowGridInfoReadOnly(const std::string& caption) {
  kg::TdialogGridInfo* d = kg::dialogGridInfo;
  if (!d) return kg::mrCancel;
  d->setWindowTitle(kg::QStr(caption));
  d->DisableGridInfoControls();
  return d->ShowModal();
}

// The asker is static, so the scan seams can keep using it for the whole run.
void InstallChoiceSeams() {
  static QtChoiceAsker asker;
  if (dialogMyListBox) {
    dialogMyListBox->setWindowTitle(QString::fromUtf8(kListBoxViewerCaption));
    kg::SetHelpKeyword(dialogMyListBox->buttonHelp, kListBoxViewerButtonHelp);
  }
  if (dialogDataFormat) dialogDataFormat->setWindowTitle(QString::fromUtf8(kDataFormatViewerCaption));
  InstallScanSeams(asker);
}

}  // namespace kv
