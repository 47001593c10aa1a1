/*
 * Builds the coastline dialog: one radio button per coast kind, kept mutually exclusive by hand, a
 * resolution radio group, and OK, Cancel, Default and Help buttons whose clicks run through Guard.
 * FormCreate passes the shared Coast() state to CoastDialogCreate. Each FormShow, like the Default
 * button, first calls ChooseCoastForView on that state and then has ShowChoice copy its enabled
 * flags, kind and resolution into the widgets. OK hands the checked kind and the resolution index
 * to CoastDialogAccept and closes with mrOk only when it agrees.
 */
#include "common/qtui/choosecoast.hpp"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/core/coastchoice.hpp"
#include "common/core/ui.hpp"
#include "common/qtui/qtui.hpp"
#include "report/coastfile.hpp"

namespace kg {

TdialogChooseCoast* dialogChooseCoast = nullptr;

TdialogChooseCoast::TdialogChooseCoast(QWidget* parent) : DialogForm(parent) {
  setWindowTitle(QString::fromUtf8(kCoastDialogCaption));
  SetHelpKeyword(kCoastHelpKeyword);
  SetCenterOnShow(true);

  auto* column = new QVBoxLayout(this);
  auto* choices = new QHBoxLayout;
  groupboxCoast = new QGroupBox(QStringLiteral("Choose Coastline"), this);
  auto* coastColumn = new QVBoxLayout(groupboxCoast);
  for (int k = 0; k < kCoastKinds; ++k) {
    radios[k] = new QRadioButton(QString::fromUtf8(kCoastRadioCaptions[k]), groupboxCoast);
    // Exclusive by hand: an exclusive group refuses to show no choice.
    radios[k]->setAutoExclusive(false);
    coastColumn->addWidget(radios[k]);
    // Checks the clicked button and unchecks the rest, so clicking a button that is already
    // checked leaves it checked.
    connect(radios[k], &QRadioButton::clicked, this, [this, k] {
      for (int j = 0; j < kCoastKinds; ++j) radios[j]->setChecked(j == k);
    });
  }
  // Named aliases for the first four array entries, in caption order.
  radioNONE = radios[0];
  radioZENF = radios[1];
  radioWVS = radios[2];
  radioXHO = radios[3];
  choices->addWidget(groupboxCoast);
  radiogroupResolution = new RadioGroup(kCoastResolutionCaption, this);
  std::vector<std::string> items;
  for (const kx::CoastResolution& r : kx::kCoastResolutions) items.emplace_back(r.name);
  radiogroupResolution->SetItems(items);
  choices->addWidget(radiogroupResolution);
  column->addLayout(choices);

  auto* buttons = new QHBoxLayout;
  buttonOK = new QPushButton(QStringLiteral("OK"), this);
  buttonOK->setDefault(true);
  buttonCancel = new QPushButton(QStringLiteral("Cancel"), this);
  buttonDefault = new QPushButton(QStringLiteral("&Default"), this);
  buttonHelp = new QPushButton(QStringLiteral("&Help"), this);
  kg::SetHelpKeyword(buttonHelp, kCoastHelpKeyword);
  for (QPushButton* b : {buttonOK, buttonCancel, buttonDefault, buttonHelp}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  // Set again after the loop that turned autoDefault off, so OK stays the button that Enter
  // presses.
  buttonOK->setDefault(true);
  column->addLayout(buttons);
  // Each click handler runs inside Guard, labelled with its handler's name.
  connect(buttonOK, &QPushButton::clicked, this, [this] { Guard("buttonOKClick", [&] { buttonOKClick(); }); });
  connect(buttonCancel, &QPushButton::clicked, this, [this] { Guard("buttonCancelClick", [&] { buttonCancelClick(); }); });
  connect(buttonDefault, &QPushButton::clicked, this,
          [this] { Guard("buttonDefaultClick", [&] { buttonDefaultClick(); }); });
  connect(buttonHelp, &QPushButton::clicked, this, [this] { Guard("buttonHelpClick", [&] { buttonHelpClick(); }); });
}

void TdialogChooseCoast::FormCreate() {
  DialogForm::FormCreate();
  CoastDialogCreate(Coast());
}

void TdialogChooseCoast::FormShow() {
  DialogForm::FormShow();
  // The same reset the Default button performs, so each showing starts from ChooseCoastForView's
  // choice.
  ChooseCoastForView(Coast());
  ShowChoice();
}

int TdialogChooseCoast::CheckedKind() const {
  for (int k = 0; k < kCoastKinds; ++k)
    if (radios[k]->isChecked()) return k;
  // -1 means no kind is checked; that value goes to CoastDialogAccept unchanged.
  return -1;
}

void TdialogChooseCoast::ShowChoice() {
  const CoastState& cs = Coast();
  for (int k = 0; k < kCoastKinds; ++k) radios[k]->setEnabled(cs.RadioEnabled[k]);
  // A kind not below kCoastKinds leaves the buttons' checked states as they are.
  if (cs.CoastKind < kCoastKinds)
    for (int k = 0; k < kCoastKinds; ++k) radios[k]->setChecked(k == cs.CoastKind);
  const int index = CoastResolutionIndex(cs.CoastDivisor);
  // A divisor with no matching index leaves the resolution selection unchanged.
  if (index >= 0) radiogroupResolution->SetItemIndex(index);
}

void TdialogChooseCoast::buttonOKClick() {
  if (!CoastDialogAccept(Coast(), CheckedKind(), radiogroupResolution->ItemIndex())) {
    // On refusal the dialog only beeps and stays open with its current choice.
    Ui().Beep();
    return;
  }
  done(mrOk);
}

void TdialogChooseCoast::buttonCancelClick() { done(mrCancel); }

void TdialogChooseCoast::buttonDefaultClick() {
  ChooseCoastForView(Coast());
  ShowChoice();
}

void TdialogChooseCoast::buttonHelpClick() { CallHelpTipHook(kCoastHelpKeyword); }

}  // namespace kg
