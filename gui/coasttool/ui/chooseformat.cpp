/*
 * Shows the Save As format dialog: a two-item radio group with OK, Cancel and Help buttons. OK
 * asks ChooseFormatModel for a code and stores it in the global CoastOutputFormat, which
 * SaveAsClick reads after a modal OK. With no item chosen OK warns and leaves the dialog open,
 * Cancel rejects it, and Help and F1 call the help hook with the format keyword.
 */
#include "coasttool/ui/chooseformat.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/core/ui.hpp"
#include "common/qtui/qtui.hpp"

namespace kg {

// 0 until the first accepted OK; each later OK overwrites it with 14 or 15.
std::uint8_t CoastOutputFormat = 0;
TdialogChooseFormat* dialogChooseFormat = nullptr;

TdialogChooseFormat::TdialogChooseFormat(QWidget* parent) : DialogForm(parent) {
  setObjectName(QStringLiteral("dialogChooseFormat"));
  setWindowTitle(QString::fromUtf8(kFormatDialogCaption));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  SetHelpKeyword(kFormatHelpKeyword);
  SetCenterOnShow(true);

  auto* column = new QVBoxLayout(this);
  radiogroupFormat = new RadioGroup(kFormatGroupCaption, this);
  radiogroupFormat->SetItems({kFormatItems[0], kFormatItems[1]});
  column->addWidget(radiogroupFormat);

  auto* buttons = new QHBoxLayout;
  buttonOK = new QPushButton(QStringLiteral("OK"), this);
  buttonCancel = new QPushButton(QStringLiteral("Cancel"), this);
  buttonHelp = new QPushButton(QStringLiteral("&Help"), this);
  kg::SetHelpKeyword(buttonHelp, kFormatHelpKeyword);
  for (QPushButton* b : {buttonOK, buttonCancel, buttonHelp}) {
    // Auto-default is turned off on all three buttons so only OK, made default below, answers
    // Enter.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  buttonOK->setDefault(true);
  column->addLayout(buttons);
  // The handler runs inside Guard under the name "buttonOKClick".
  connect(buttonOK, &QPushButton::clicked, this, [this] { Guard("buttonOKClick", [&] { buttonOKClick(); }); });
  connect(buttonCancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(buttonHelp, &QPushButton::clicked, this, [this] { Guard("buttonHelpClick", [&] { buttonHelpClick(); }); });
}

void TdialogChooseFormat::buttonOKClick() {
  // ItemIndex is -1 while no radio item is checked, which Ok rejects.
  const ChooseFormatModel model{radiogroupFormat->ItemIndex()};
  if (!model.Ok(CoastOutputFormat)) {
    Ui().MessageBox(MsgKind::Warning, AppTitle(), kChooseFormatWarning, mbOK);
    return;
  }
  done(mrOk);
}

void TdialogChooseFormat::buttonHelpClick() { CallHelpTipHook(kFormatHelpKeyword); }

bool TdialogChooseFormat::FormKeyDown(QKeyEvent* event) {
  // The base form gets the key first; F1 is handled here only if the base did not take it.
  if (DialogForm::FormKeyDown(event)) return true;
  if (event->key() == Qt::Key_F1) {
    CallHelpTipHook(kFormatHelpKeyword);
    return true;
  }
  return false;
}

}  // namespace kg
