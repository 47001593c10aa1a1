/*
 * Implements Strandel's main window on top of TformKdMap. Plot, Save As and Exit are each a
 * QAction shared by the File menu and a speed button, and all three route through FileItemClick.
 * As StrandelHooks the window serves PlotSequence and RedrawSequence by calling its dialogs and
 * drawing steps. Save As disables at first show and enables through EnableMapCommands after a map
 * is drawn. SaveAsClick chains the format dialog, save dialog, replace question and save_coast,
 * which builds a SaveCoastRequest from the map state and reports failures itself.
 */
#include "coasttool/ui/kdmapx.hpp"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include "coasttool/core/coastsave.hpp"
#include "coasttool/ui/chooseformat.hpp"
#include "common/core/basics.hpp"
#include "common/core/coastchoice.hpp"
#include "common/core/settings.hpp"
#include "common/core/smallwindows.hpp"
#include "common/qtui/application.hpp"
#include "common/qtui/canvas.hpp"
#include "common/qtui/choosecoast.hpp"
#include "common/qtui/qtui.hpp"
#include "common/qtui/smallwindows.hpp"

namespace kg {

TformKdMapX* formKdMapX = nullptr;

namespace {

// A speed button glyph: a plot (a coast line in a frame) or a save (a disk),
// in colour for the normal state and in grey for the disabled one.
QIcon Glyph(bool save) {
  QIcon icon;
  // Two pixmaps are made, one added as the Normal mode and one as the Disabled mode, so a disabled
  // button shows the grey one.
  for (bool enabled : {true, false}) {
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor ink = enabled ? QColor(0, 0, 128) : QColor(128, 128, 128);
    const QColor fill = enabled ? QColor(0, 160, 160) : QColor(192, 192, 192);
    p.setPen(ink);
    if (save) {
      p.setBrush(fill);
      p.drawRect(2, 2, 15, 15);
      p.setBrush(enabled ? QColor(255, 255, 255) : QColor(224, 224, 224));
      p.drawRect(5, 2, 9, 6);
      p.drawRect(5, 11, 9, 6);
    } else {
      p.setBrush(enabled ? QColor(192, 255, 255) : QColor(224, 224, 224));
      p.drawRect(1, 1, 17, 17);
      p.setPen(QPen(fill.darker(130), 2));
      const QPoint shore[] = {{4, 16}, {6, 12}, {5, 9}, {9, 7}, {8, 4}, {12, 3}, {15, 5}};
      p.drawPolyline(shore, 7);
    }
    p.end();
    icon.addPixmap(pm, enabled ? QIcon::Normal : QIcon::Disabled);
  }
  return icon;
}

QToolButton* CommandButton(QWidget* parent, QAction* action) {
  auto* b = new QToolButton(parent);
  b->setDefaultAction(action);
  b->setAutoRaise(true);
  b->setToolButtonStyle(Qt::ToolButtonIconOnly);
  return b;
}

}  // namespace

TformKdMapX::TformKdMapX(QWidget* parent) : TformKdMap(parent) {
  setObjectName(QStringLiteral("formKdMapX"));
  setWindowTitle(QString::fromUtf8(kStrandelTitle));
  SetHelpKeyword(kStrandelHelpKeyword);

  menuFile->menuAction()->setVisible(true);
  menuPlot = menuFile->addAction(QStringLiteral("&Plot"));
  menuPlot->setIcon(Glyph(false));
  menuPlot->setToolTip(QStringLiteral("Plot"));
  N1 = menuFile->addSeparator();
  menuSaveAs = menuFile->addAction(QStringLiteral("&Save As..."));
  menuSaveAs->setIcon(Glyph(true));
  menuSaveAs->setToolTip(QStringLiteral("Save As"));
  N4 = menuFile->addSeparator();
  menuExit = menuFile->addAction(QStringLiteral("E&xit"));
  // Icons are hidden in the menu but stay on the speed buttons, which take them from the same
  // actions.
  for (QAction* a : {menuPlot, menuSaveAs}) a->setIconVisibleInMenu(false);

  // The buttons use the actions as default actions, so enabling or disabling an action also
  // enables or disables its button.
  sbuttonPlot = CommandButton(panelSpeedButtons, menuPlot);
  sbuttonSaveAs = CommandButton(panelSpeedButtons, menuSaveAs);
  // The buttons are placed at the front only when the panel's layout is a QHBoxLayout; otherwise
  // they are not inserted into any layout.
  if (auto* row = qobject_cast<QHBoxLayout*>(panelSpeedButtons->layout())) {
    row->insertWidget(0, sbuttonPlot);
    row->insertWidget(1, sbuttonSaveAs);
  }

  menuHelp->menuAction()->setVisible(true);
  menuHelpHelp->setText(QStringLiteral("Coastline Extractor &Help"));
  menuHelpAbout->setText(QStringLiteral("&About Coastline Extractor"));

  auto on = [this](QAction* a, FileCommand c) {
    // Each action passes its own command, and the call runs inside GuardEvent.
    connect(a, &QAction::triggered, this, [this, c] { GuardEvent([&] { FileItemClick(c); }); });
  };
  on(menuPlot, FileCommand::Plot);
  on(menuSaveAs, FileCommand::SaveAs);
  on(menuExit, FileCommand::Exit);
}

TformKdMapX::~TformKdMapX() = default;

void TformKdMapX::FormShow() {
  TformKdMap::FormShow();
  // The first showing alone sets up the about box, colours, help pages and the disabled Save As;
  // later showings only run the base.
  if (shown_once_) return;
  shown_once_ = true;
  if (aboutboxKORVAN) {
    aboutboxKORVAN->setWindowTitle(QString::fromUtf8(kStrandelAboutCaption));
    aboutboxKORVAN->labelProgramName->setText(QString::fromUtf8(kStrandelTitle));
    aboutboxKORVAN->labelVersion->setText(QStr("Version " + GetSetting("General", "VERSION", "?")));
  }
  KdMap().MapBackColor = kStrandelBackColor;
  setWindowTitle(QString::fromUtf8(kStrandelTitle));
  InitHelpPages(PathHelp, kStrandelContentsPage, kStrandelIndexPage);
  // Save As stays off until EnableMapCommands, so nothing can be saved before a map exists.
  menuSaveAs->setEnabled(false);
}

bool TformKdMapX::FormKeyDown(QKeyEvent* event) {
  if (TformKdMap::FormKeyDown(event)) return true;
  if (event->key() == Qt::Key_F1) {
    CallHelpTipHook(kStrandelHelpKeyword);
    return true;
  }
  return false;
}

void TformKdMapX::FileItemClick(FileCommand command) {
  switch (command) {
    case FileCommand::Plot:
      // Failures of the Plot sequence are reported under the "Plot ERROR" heading.
      Guard(kPlotErrorHeading, [&] { PlotSequence(*this, KdMap()); });
      break;
    case FileCommand::SaveAs:
      SaveAsClick();
      break;
    case FileCommand::Exit:
      close();
      break;
  }
}

bool TformKdMapX::RedrawMap() { return RedrawSequence(*this, KdMap(), Coast(), MapCoastKind); }

void TformKdMapX::SaveAsClick() {
  // A missing format dialog is treated like a cancel.
  if (!dialogChooseFormat || dialogChooseFormat->ShowModal() != mrOk) return;
  const std::uint8_t f = CoastOutputFormat;
  FileDialogRequest req;
  req.caption = kSaveAsCaption;
  req.filters = {SaveFilterOf(f)};
  req.confirm_overwrite = false;  // the question names the final file below
  std::string name;
  for (;;) {
    // Each pass opens a fresh save dialog; answering No to the replace question loops back to it,
    // and cancelling the dialog ends Save As.
    req.file_name.clear();
    std::string chosen;
    if (!Ui().SaveDialog(req, chosen)) return;
    name = ChosenSaveName(chosen, f);
    if (!ReplaceQuestionDue(name)) break;
    if (Ui().MessageBox(MsgKind::Confirmation, AppTitle(), ReplaceQuestionText(name), mbYes | mbNo) == mrYes) break;
  }
  if (save_coast(name, f)) Ui().MessageBox(MsgKind::Information, AppTitle(), std::string(kSavedText) + NL + name, mbOK);
}

bool TformKdMapX::save_coast(const std::string& name, std::uint8_t format) {
  try {
    const MapState& st = KdMap();
    // The note is shown before the busy cursor and the save, and does not stop the save.
    if (Vct00NoteDue(format, st.MapCoastDivisor)) Ui().ShowMessage(kVct00NoteText);
    SaveCoastRequest rq;
    rq.MapCoastFile = st.MapCoastFile;
    rq.ViewBox = st.ViewBox;
    rq.MapCoastDivisor = st.MapCoastDivisor;
    rq.format = format;
    rq.name = name;
    SaveCoastResult r;
    {
      // The busy cursor lasts only for SaveCoast, so the error or success message that follows is
      // shown without it.
      BusyCursor busy;
      r = SaveCoast(rq);
    }
    if (!r.ok) ShowErrorText(kSaveCoastPrefix + r.message);
    return r.ok;
  } catch (const std::exception& e) {
    ShowErrorText(std::string(kSaveCoastPrefix) + e.what());
  }
  return false;
}

void CreateStrandelForms(Application& app) {
  app.CreateForm(formKdMapX);
  app.CreateForm(dialogChooseCoast);
  app.CreateForm(dialogLatLonBox);
  app.CreateForm(aboutboxKORVAN);
  app.CreateForm(dialogWarning);
  app.CreateForm(dialogChooseFormat);
  app.CreateForm(formMyDebug);
  app.CreateForm(formKorvanHelp);
  app.CreateForm(formKorvanHelpTip);
  app.CreateForm(dialogMyMsg);
}

// ---- StrandelHooks ------------------------------------------------------------------

int TformKdMapX::ShowWarning() {
  // Without the warning dialog the result is mrCancel, so PlotSequence stops before zooming.
  if (!dialogWarning) return mrCancel;
  // The check box is cleared before each showing.
  dialogWarning->CheckBoxContinueWarning->setChecked(false);
  return dialogWarning->ShowModal();
}

void TformKdMapX::ZoomDialog() { menuViewZoomDialogClick(); }

void TformKdMapX::EnableMapCommands() {
  menuSaveAs->setEnabled(true);
  EnableViewCommands(true);
}

// Without the coastline dialog the result is mrCancel, so RedrawSequence returns false before
// drawing.
int TformKdMapX::ShowCoastDialog() { return dialogChooseCoast ? dialogChooseCoast->ShowModal() : mrCancel; }

void TformKdMapX::Repaint() {
  // Both the map image and the whole form are scheduled for repainting.
  imageMap->update();
  update();
}

}  // namespace kg
