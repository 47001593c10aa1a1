/*
 * Builds the Sondview main window on top of the generic map form: file commands, speed buttons, a
 * map context menu for record editing, and a floating label and edit field over the map. File
 * commands pass through FileItemClick, which first settles pending record work and then opens,
 * steps, closes or attaches reference data. New data or reference state is built in a local and
 * moved into the shared document only after its reader succeeds. Each plot goes through
 * PlotWithOptions, which syncs the options dialog with the document and asks the views to redraw.
 * RedrawMap then drives the drawing hooks and resets the edit flow, whose label, text, markers and
 * item states ShowEditFlow copies onto the widgets.
 */
#include "viewer/ui/kdmapx.hpp"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

#include <exception>

#include "common/core/basics.hpp"
#include "common/core/settings.hpp"
#include "common/core/smallwindows.hpp"
#include "common/qtui/application.hpp"
#include "common/qtui/qtui.hpp"
#include "common/qtui/smallwindows.hpp"
#include "viewer/core/editflow.hpp"
#include "viewer/core/formats.hpp"
#include "viewer/core/scanquestions.hpp"
#include "viewer/ui/mgnpick.hpp"
#include "viewer/ui/plotoptions_dialog.hpp"

namespace kv {

// Global handle to this window; it starts null and nothing in this file assigns it.
TformKdMapX* formKdMapX = nullptr;

namespace {
// A speed button for a menu command. Its short caption and hint live on the
// action (icon text and tool tip), which the button reads again at each
// change of the action (enabling included); the menu keeps the item's text.
QToolButton* ViewerButton(QWidget* parent, QAction* action, const char* text, const char* hint) {
  action->setIconText(QString::fromUtf8(text));
  action->setToolTip(QString::fromUtf8(hint));
  auto* b = new QToolButton(parent);
  // With a default action, clicking the button triggers the same action, so the button and the
  // menu item run one handler.
  b->setDefaultAction(action);
  b->setAutoRaise(true);
  return b;
}
}  // namespace

// The menu and popup actions are created before BuildEditingParts runs, because it renames
// popupSaveRec and adds the existing popup actions to the map menu.
TformKdMapX::TformKdMapX(QWidget* parent) : TformKdMap(parent) {
  setWindowTitle(QStringLiteral("KORVAN Sondview"));
  SetHelpKeyword("h_howsd");
  menuFile->menuAction()->setVisible(true);
  menuOpen = menuFile->addAction(QStringLiteral("&Open"));
  menuClose = menuFile->addAction(QStringLiteral("&Close"));
  menuFile->addSeparator();
  menuOpenRef = menuFile->addAction(QStringLiteral("Open &Reference Data"));
  menuCloseRef = menuFile->addAction(QStringLiteral("C&lose Reference Data"));
  menuFile->addSeparator();
  menuNext = menuFile->addAction(QStringLiteral("&Next Search Plot"));
  menuFile->addSeparator();
  menuRefreshPlot = menuFile->addAction(QStringLiteral("&Refresh Plot"));
  menuFile->addSeparator();
  menuExit = menuFile->addAction(QStringLiteral("E&xit"));
  menuMapOptions = new QAction(QStringLiteral("&Plot Parameters..."), this);
  // The Plot Parameters item goes ahead of the first existing Options item; with an empty menu the
  // null anchor makes insertAction append it.
  QAction* firstOption = menuOptions->actions().isEmpty() ? nullptr : menuOptions->actions().front();
  menuOptions->insertAction(firstOption, menuMapOptions);
  menuOptions->insertSeparator(firstOption);
  menuHelp->menuAction()->setVisible(true);
  menuHelpHelp->setText(QStringLiteral("Sondview &Help"));
  menuHelpAbout->setText(QStringLiteral("&About Sondview"));

  // The base panel's layout must be a QHBoxLayout, because static_cast does not check the type.
  auto* row = static_cast<QHBoxLayout*>(panelSpeedButtons->layout());
  sbuttonOpen = ViewerButton(panelSpeedButtons, menuOpen, "Open", "Open");
  sbuttonClose = ViewerButton(panelSpeedButtons, menuClose, "Close", "Close");
  sbuttonNext = ViewerButton(panelSpeedButtons, menuNext, "Next", "Next Plot");
  sbuttonMapOptions = ViewerButton(panelSpeedButtons, menuMapOptions, "Options", "Change Plot Parameters");
  sbuttonRefreshPlot = ViewerButton(panelSpeedButtons, menuRefreshPlot, "Refresh", "Refresh Plot");
  // Inserting at positions 0, 1, 2 and so on puts the five new buttons, in this order, ahead of
  // any buttons the base already placed.
  int at = 0;
  for (QToolButton* b : {sbuttonOpen, sbuttonClose, sbuttonNext, sbuttonMapOptions, sbuttonRefreshPlot})
    row->insertWidget(at++, b);

  popupSaveRec = new QAction(QStringLiteral("Save Record"), this);
  popupAddRec = new QAction(QStringLiteral("Add This Record"), this);
  popupDeleteRec = new QAction(QStringLiteral("Delete Record"), this);
  popupUndoRec = new QAction(QStringLiteral("Undo Edit/Add/Delete"), this);
  popupSaveFileChanges = new QAction(QStringLiteral("Save Changes to File"), this);

  // This call must follow the popup actions above, which it uses.
  BuildEditingParts();

  // Each file action routes its command to FileItemClick, so all of them settle pending record
  // work first.
  auto file = [this](QAction* a, FileCommand c) {
    connect(a, &QAction::triggered, this, [this, c] { kg::GuardEvent([&] { FileItemClick(c); }); });
  };
  file(menuOpen, FileCommand::Open);
  file(menuClose, FileCommand::Close);
  file(menuOpenRef, FileCommand::OpenRef);
  file(menuCloseRef, FileCommand::CloseRef);
  file(menuNext, FileCommand::Next);
  file(menuExit, FileCommand::Exit);
  // Plot Parameters shows the options dialog, and Refresh redraws without it.
  connect(menuMapOptions, &QAction::triggered, this, [this] { kg::GuardEvent([&] { optionsClick(true); }); });
  connect(menuRefreshPlot, &QAction::triggered, this, [this] { kg::GuardEvent([&] { optionsClick(false); }); });
}

// After the base setup, a terminating application skips the rest. Otherwise the record items start
// disabled, and the file named on the command line is checked before the window is shown.
void TformKdMapX::FormCreate() {
  TformKdMap::FormCreate();
  if (kg::Application* app = kg::Application::Instance(); app && app->Terminated()) return;
  // This is set together with the position-format checks below, which must agree with it.
  kg::KdMap().PositionFormat = 1;
  popupDegDec->setChecked(true);
  popupDegMinSec->setChecked(false);
  for (QAction* a : {popupSaveRec, popupAddRec, popupDeleteRec, popupUndoRec, popupSaveFileChanges})
    a->setEnabled(false);
  SetNoDataMenus();
  Doc().Settings.PlotUnitsKind = 2;
  kg::Application* app = kg::Application::Instance();
  // An empty name means there is no file argument. FormShow opens a non-empty one.
  Doc().Run.InputFileName = app ? app->FileArgumentPath() : std::string();
  // Only a file that can be read takes the open; a folder or an unreadable
  // file ends the program as a missing one does.
  if (!Doc().Run.InputFileName.empty() && !InputFileReadable(Doc().Run.InputFileName)) {
    // With an application object the message shows the argument as typed; without one it shows the
    // stored path.
    const std::string shown = app ? app->FileArgument() : Doc().Run.InputFileName;
    kg::Ui().MessageBox(kg::MsgKind::Error, "", std::string("SONDVIEW FATAL ERROR!") + kg::NL +
                                                    "Unable to open Input file:" + shown,
                        kg::mbOK);
    if (app) app->Terminate(0);
  }
}

// Runs on every show. The title test limits the Sondview setup (about box, help paths, background
// colour, auto-open) to shows where the about box still has another title.
void TformKdMapX::FormShow() {
  TformKdMap::FormShow();
  for (QAction* a : {popupEditRec, popupSaveRec, popupAddRec, popupDeleteRec, popupUndoRec, popupCreateRec,
                     popupSaveFileChanges, popupHideLabel})
    a->setEnabled(false);
  if (kg::aboutboxKORVAN && kg::aboutboxKORVAN->windowTitle() != QStringLiteral("About KORVAN Sondview")) {
    kg::KdMap().MapBackColor = 0xC0FFFF;
    kg::aboutboxKORVAN->setWindowTitle(QStringLiteral("About KORVAN Sondview"));
    kg::aboutboxKORVAN->labelProgramName->setText(QStringLiteral("KORVAN Sondview"));
    kg::aboutboxKORVAN->labelVersion->setText(kg::QStr("Version " + kg::GetSetting("General", "VERSION", "?")));
    setWindowTitle(QStringLiteral("KORVAN Sondview"));
    kg::HelpDir = kg::GetSetting("Path", "HELP", "");
    kg::HelpTipDir = kg::HelpDir;
    kg::HelpContentsName = "cont_sd.htm";
    kg::HelpContentsPath = kg::JoinPath(kg::HelpDir, "cont_sd.htm");
    kg::HelpIndexPath = kg::JoinPath(kg::HelpDir, "index_sd.htm");
    kg::HelpMode = "CLX";
    kg::HelpTipMode = "CLX";
    // The open happens here, after the window exists. OpenCommand clears InputFileName, so the
    // file is read once.
    if (!Doc().Run.InputFileName.empty()) FileItemClick(FileCommand::OpenAtStart);
  }
}

void TformKdMapX::FormClose() { TformKdMap::FormClose(); }

void TformKdMapX::closeEvent(QCloseEvent* event) {
  // Closing the window by its frame ends the program like Exit, so a typed
  // record edit, an unadded new record and unsaved file changes are asked
  // about first; Cancel keeps the window and the work.
  if (!exiting_) {
    // SyncPendingItems runs even when a question was cancelled, so the menu shows what is still
    // pending.
    const bool records = SettlePendingRecords(Doc().Pending);
    SyncPendingItems();
    if (!records || !SettleFileChanges()) {
      event->ignore();
      return;
    }
  }
  // Exit has already settled everything and set exiting_; resetting it makes a later frame close
  // ask again.
  exiting_ = false;
  if (formLegend) formLegend->hide();
  TformKdMap::closeEvent(event);
}

// F1 opens context help for this window's keyword and consumes the key. Other keys go to the base.
bool TformKdMapX::FormKeyDown(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    kg::CallHelpTipHook(HelpKeyword());
    return true;
  }
  return TformKdMap::FormKeyDown(event);
}

// ---- Menus ---------------------------------------------------------------------------

void TformKdMapX::SetNoDataMenus() {
  for (QAction* a : {menuClose, menuNext, menuOpenRef, menuCloseRef, menuMapOptions, menuRefreshPlot})
    a->setEnabled(false);
  menuOpen->setEnabled(true);
  EnableViewCommands(false);
  SetUndoEnabled(false);
  for (QAction* a : {menuViewOriginal, menuViewWorld180180, menuViewWorld0360}) a->setChecked(false);
}

// Menu state after a plot: Open stays disabled until Close, and the Original view is checked. The
// caller sets the Next and reference items.
void TformKdMapX::SetPlottedMenus() {
  menuOpen->setEnabled(false);
  menuClose->setEnabled(true);
  EnableViewCommands(true);
  menuViewOriginal->setChecked(true);
  menuMapOptions->setEnabled(true);
  menuRefreshPlot->setEnabled(true);
}

// Mirrors the document's pending flags onto the three popup items. Call it after any step that can
// change those flags.
void TformKdMapX::SyncPendingItems() {
  const PendingWork& p = Doc().Pending;
  popupSaveRec->setEnabled(p.SaveRec);
  popupAddRec->setEnabled(p.AddRec);
  popupSaveFileChanges->setEnabled(p.SaveFileChanges);
}

// Returns true when there are no unsaved file changes or the user settled them. A negative answer
// (Cancel) returns false and keeps the flag. A positive answer saves through the hook and returns
// false if the hook is missing or fails. Zero drops the flag without saving.
bool TformKdMapX::SettleFileChanges() {
  PendingWork& p = Doc().Pending;
  if (!p.SaveFileChanges) return true;
  const int a = AskYesNoCancel(kAskSaveFile);
  if (a < 0) return false;
  if (a > 0 && !(Seams().SaveChangesToFile && Seams().SaveChangesToFile())) {
    SyncPendingItems();
    return false;
  }
  p.SaveFileChanges = false;
  SyncPendingItems();
  return true;
}

// ---- File commands ---------------------------------------------------------------------

void TformKdMapX::FileItemClick(FileCommand cmd) {
  SetMapCursor(kg::MapCursor::Default);
  const bool ok = SettlePendingRecords(Doc().Pending);
  SyncPendingItems();
  if (!ok) return;
  Views().Disarm();
  switch (cmd) {
    case FileCommand::OpenAtStart: OpenCommand(true); break;
    case FileCommand::Open: OpenCommand(false); break;
    case FileCommand::Next: NextCommand(); break;
    // OpenRefCommand throws on unsupported types and has no catch of its own, unlike the other
    // commands, so it runs inside kg::Guard.
    case FileCommand::OpenRef: kg::Guard("", [&] { OpenRefCommand(); }); break;
    case FileCommand::CloseRef: CloseRefCommand(); break;
    case FileCommand::Close: CloseCommand(); break;
    case FileCommand::Exit:
      // Exit asks about file changes here and sets exiting_ so that closeEvent does not ask again.
      if (!SettleFileChanges()) return;
      exiting_ = true;
      close();
      break;
  }
}

// Reads the chosen file by format into st. Returns false when a reader or a question is declined,
// and throws when a needed hook is missing. The grid and scanned branches set DataFile to the
// chosen file; the search branch does not set it here.
bool TformKdMapX::OpenData(OpenDataState& st) {
  const std::string name = FileNameOf(st.ChosenFile);
  switch (st.DataFormat) {
    case fmtSearch:
      if (!Seams().OpenSearchResult) throw kg::MyException("UnSupported File Type:" + name);
      if (!Seams().OpenSearchResult(st, Doc().Run)) return false;
      st.DataExtent.Kind = 1;  // the byte order stays as the picker's scan found it
      return true;
    case fmtGrd98:
    case fmtDensity:
    case fmtRadius:
    case fmtAsciiGrid:
      if (Seams().OpenGrid) {
        if (!Seams().OpenGrid(st)) return false;
      } else {
        // Without a grid reader hook, only the grid header is read.
        OpenGridHeaderOnly(st);
      }
      st.DataFile = st.ChosenFile;
      return true;
    case fmtXyz:
    case fmtHyd93:
    case fmtB93:
    case fmtMgd77:
    case fmtM93:
      // An XYZ file asks for its actual layout, and DataFormat is replaced with the chosen format
      // before the scan. Without the hook, the file is scanned as fmtXyz.
      if (st.DataFormat == fmtXyz && Seams().ChooseXyzFormat) {
        int item = 0;
        if (!Seams().ChooseXyzFormat("Please choose Format of XYZ file", item)) return false;
        st.DataFormat = XyzItemToFormat(item);
      }
      if (!ScanDataFile(st)) return false;
      st.DataFile = st.ChosenFile;
      return true;
    // Any other format is refused, including fmtNone when no format could be chosen.
    default:
      kg::Ui().Beep();
      kg::ShowErrorText("Sorry, This is not a KORVAN Sondview File");
      return false;
  }
}

// Gets a file name from the command line or a file dialog, reads the file into a local state and
// only then moves it into the document. It then resets the view to the data extent and plots with
// the Open defaults. Exceptions from the readers or the plot end in an error box.
void TformKdMapX::OpenCommand(bool atStart) {
  ViewerDoc& doc = Doc();
  try {
    if (kg::WarningWanted(0) && kg::dialogWarning) {
      kg::WarningMode = 0;
      // Shown with its box clear, so a plain Accept silences the warning for
      // the rest of the run.
      kg::dialogWarning->CheckBoxContinueWarning->setChecked(false);
      // Anything but OK on the warning dialog cancels the open.
      if (kg::dialogWarning->ShowModal() != kg::mrOk) return;
    }
    OpenDataState st;
    st.DataTypeFlags = kDataTypeFlagsAll;
    // A pending command-line name is used once and cleared, even when atStart is false.
    if (atStart || !doc.Run.InputFileName.empty()) {
      st.ChosenFile = doc.Run.InputFileName;
      doc.Run.InputFileName.clear();
    } else {
      kg::FileDialogRequest req;
      req.caption = kOpenTitle;
      req.filters = OpenFilters();
      // The dialog opens in the folder of the last search results file, so "/data/run/results"
      // gives "/data/run". The stored name is cleared and set again below only if a search file is
      // chosen.
      if (!doc.Run.SearchFile.empty()) {
        const std::size_t slash = doc.Run.SearchFile.find_last_of('/');
        if (slash != std::string::npos) req.directory = doc.Run.SearchFile.substr(0, slash);
        doc.Run.SearchFile.clear();
      }
      std::string path;
      if (!kg::Ui().OpenDialog(req, path)) return;
      st.ChosenFile = path;
    }
    st.ChosenExt = LowerExt(st.ChosenFile);
    st.DataFormat = FormatForOpen(st.ChosenExt);
    if (st.DataFormat == fmtSearch) doc.Run.SearchFile = st.ChosenFile;
    if (st.DataFormat == fmtNone && Seams().ChooseDataFormat) {
      std::uint8_t f = 0;
      if (!Seams().ChooseDataFormat(f)) return;
      st.DataFormat = f;
    }
    // This is taken before OpenData, which can rewrite DataFormat for XYZ files.
    const bool search = st.DataFormat == fmtSearch;
    if (!OpenData(st)) return;
    // Commit the fresh state only now that the reader succeeded.
    const OpenDataState previous = std::move(doc.Data);
    const RefDataState previousRef = doc.Ref;
    doc.Data = std::move(st);
    doc.Ref.RefCaption.clear();
    kg::MapState& ms = kg::KdMap();
    // The current and original views both start at the data's extent.
    ms.ViewBox = ms.OriginalViewBox = ViewFromExtent(doc.Data.DataExtent);
    ms.ViewBox.Kind = ms.OriginalViewBox.Kind = kg::kViewOriginal;
    // If the plot fails, or its options dialog is not accepted, the menus below keep their
    // previous state.
    if (!PlotWithOptions(PlotRequestKind::Open)) return;
    (void)previous;
    (void)previousRef;
    const std::uint8_t f = doc.Data.DataFormat;
    // Reference data cannot be laid over density or radius grids.
    menuOpenRef->setEnabled(f != fmtDensity && f != fmtRadius);
    SetPlottedMenus();
    if (search) {  // Next shows the same search's picker again
      menuNext->setEnabled(true);
      sbuttonNext->setEnabled(true);
    }
  } catch (const std::exception& e) {
    kg::Ui().Beep();
    kg::ShowErrorBox("Data Plot ERROR", e.what());
  }
}

// Reads the next search pick into a copy of the current data, with its change record reset, so a
// declined pick leaves the document untouched. An open reference whose parameter or units no
// longer match the new data is dropped.
void TformKdMapX::NextCommand() {
  ViewerDoc& doc = Doc();
  try {
    if (!SettleFileChanges()) return;
    if (!Seams().OpenSearchResult) throw kg::MyException("UnSupported File Type:" + FileNameOf(doc.Run.SearchFile));
    OpenDataState st = doc.Data;
    st.Changes.Reset();
    if (!Seams().OpenSearchResult(st, doc.Run)) return;
    doc.Data = std::move(st);
    if (doc.Ref.RefOpen && !ReferenceAgrees(doc.Data.MGD77Param, doc.Data.DataUnitsKind, doc.Ref.RefParam,
                                            doc.Ref.RefUnitsKind)) {
      doc.Ref.RefOpen = false;
      doc.Ref.RefCaption.clear();
      menuOpenRef->setEnabled(true);
      menuCloseRef->setEnabled(false);
    }
    doc.Data.DataExtent.Kind = 1;
    kg::MapState& ms = kg::KdMap();
    ms.ViewBox = ms.OriginalViewBox = ViewFromExtent(doc.Data.DataExtent);
    ms.ViewBox.Kind = ms.OriginalViewBox.Kind = kg::kViewOriginal;
    // The result is not checked, so the menus stay as the earlier Open set them.
    PlotWithOptions(PlotRequestKind::Next);
  } catch (const std::exception& e) {
    kg::Ui().Beep();
    kg::ShowErrorBox("Data Plot ERROR!", e.what());
  }
}

// Builds the reference in a local and commits it only when it agrees with the plotted data. If the
// redraw then fails, the previous reference is restored.
void TformKdMapX::OpenRefCommand() {
  ViewerDoc& doc = Doc();
  RefDataState ref;
  kg::FileDialogRequest req;
  req.caption = kOpenRefTitle;
  req.filters = OpenRefFilters();
  req.filter_index = 0;
  std::string path;
  if (!kg::Ui().OpenDialog(req, path)) return;
  ref.RefFile = path;
  ref.RefExt = LowerExt(path);
  ref.RefFormat = FormatForReference(ref.RefExt);
  if (ref.RefFormat == fmtNone) {
    std::uint8_t f = 0;
    if (!Seams().ChooseDataFormat || !Seams().ChooseDataFormat(f)) return;
    ref.RefFormat = f;
  }
  const std::string name = FileNameOf(path);
  switch (ref.RefFormat) {
    case fmtGrd98:
    case fmtAsciiGrid:
      ref.RefParam = 2;
      ref.RefUnitsKind = 2;
      if (!Seams().RefGridInfo) throw kg::MyException("UnSupported File Type:" + name);
      if (!Seams().RefGridInfo(ref)) return;
      break;
    case fmtHyd93:
    case fmtB93:
    case fmtM93:
      ref.RefParam = 2;
      ref.RefUnitsKind = 2;
      ref.RefValueFactor = ref.RefFormat == fmtM93 ? -10 : -1;
      // Binary survey files may come from a host of the other byte order.
      if (ref.RefFormat != fmtHyd93) ref.RefSwapped = DetectFileSwapped(ref.RefFormat, ref.RefFile);
      break;
    case fmtMgd77:
    case fmtXyz:
      if (!Seams().RefQuestions) throw kg::MyException("UnSupported File Type:" + name);
      if (!Seams().RefQuestions(ref)) return;
      break;
    default:
      throw kg::MyException("UnSupported File Type:" + name);
  }
  // A disagreeing reference is dropped with the local, so the document is unchanged.
  ref.RefOpen = true;
  if (!ReferenceAgrees(doc.Data.MGD77Param, doc.Data.DataUnitsKind, ref.RefParam, ref.RefUnitsKind)) {
    kg::ShowErrorText("Stop! Data Type and/or Units of Reference Data does not agree with current Plotted Data!");
    return;
  }
  ref.RefName = name;
  ref.RefCaption = "  Reference Data: " + ref.RefName;
  const RefDataState previous = doc.Ref;
  doc.Ref = ref;
  if (PlotWithOptions(PlotRequestKind::Redraw)) {
    menuOpenRef->setEnabled(false);
    menuCloseRef->setEnabled(true);
  } else {
    doc.Ref = previous;
  }
}

// The reference stays off even if the redraw fails; only the menu items wait for success.
void TformKdMapX::CloseRefCommand() {
  ViewerDoc& doc = Doc();
  doc.Ref.RefOpen = false;
  doc.Ref.RefCaption.clear();
  if (PlotWithOptions(PlotRequestKind::Redraw)) {
    menuOpenRef->setEnabled(true);
    menuCloseRef->setEnabled(false);
  }
}

// A Cancel on unsaved file changes keeps the data. Otherwise the map, labels, edit flow and change
// record are cleared, and the menus and title are reset.
void TformKdMapX::CloseCommand() {
  if (!SettleFileChanges()) return;
  if (formLegend) formLegend->hide();
  ClearPlot();
  Doc().Ref.RefOpen = false;
  Doc().Data.Changes.Reset();
  SetNoDataMenus();
  setWindowTitle(QStringLiteral("KORVAN Sondview"));
  // The next Open reads the Search Results file again.
  if (dialogMGNPick) dialogMGNPick->ResetList();
  else Picker().Close();
}

// ShowEditFlow then applies the reset flow: the label and edit field are hidden, and the record
// items follow its item states.
void TformKdMapX::ClearPlot() {
  ClearMapImage();
  Doc().Labels = LabelState{};
  ViewerEditFlow().Reset(false, false);
  ViewerEditFlow().Markers.clear();
  ShowEditFlow();
}

// ---- Plot ----------------------------------------------------------------------------------

void TformKdMapX::optionsClick(bool parameters) {
  SetMapCursor(kg::MapCursor::Default);
  PlotWithOptions(parameters ? PlotRequestKind::Parameters : PlotRequestKind::Redraw);
}

// Returns true only when the views redraw. For any kind but Redraw, the options dialog is shown
// first. Open and Next reload the model from the data; Open applies the plot defaults and Next
// applies SetContours. Parameters reuses the model as the user left it. On OK, the model is copied
// into the plot settings.
bool TformKdMapX::PlotWithOptions(PlotRequestKind kind) {
  ViewerDoc& doc = Doc();
  OpenDataState& d = doc.Data;
  bool result = false;
  try {
    // SurveyQrscNumber and SurveyIdent come from the search pick only (the
    // scan retitles a browsed file, so the titles name no survey).
    if (kind != PlotRequestKind::Redraw && dialogPlotOptions) {
      PlotOptionsModel& m = doc.Options;
      if (kind != PlotRequestKind::Parameters) {
        m.OptPlotMin = d.DataMin;
        m.OptPlotMax = d.DataMax;
        m.OptUnitsKind = d.DataUnitsKind;
        m.OptNumColors = 0;
        m.LabelRange = RangeLabelFor(d.DataFormat, d.PlotTitle1, d.PlotTitle2);
        const FeatureOptions fo = FeaturesFor(d.DataFormat, d.MGD77Param);
        m.FeaturesEnabled = fo.enabled;
        m.FeaturesCaption = fo.caption;
        m.OptFeaturesDefault = fo.initial;
        m.OptStyleName = fo.style;
        if (kind == PlotRequestKind::Open) dialogPlotOptions->SetPlotDefaults();
        else dialogPlotOptions->SetContours();
      }
      dialogPlotOptions->SyncFromModel();
      if (formLegend) {
        formLegend->show();
        formLegend->FormShow();
      }
      // Anything but OK closes the data as File Close does, pending record
      // questions first; a Cancel there leaves the data open.
      if (dialogPlotOptions->ShowModal() != kg::mrOk) {
        kg::Ui().Beep();
        // This goes through FileItemClick, so record questions and then unsaved file changes are
        // asked before CloseCommand clears the plot.
        FileItemClick(FileCommand::Close);
        return false;
      }
      // Without a user (the screenshot switch) the dialog's default answer
      // is its OK button: take the point size and features as OK does.
      if (kg::ScreenshotMode()) m.buttonOKClick();
      PlotSettings& s = doc.Settings;
      s.PlotNumColors = m.OptNumColors;
      s.PlotInterval = m.OptInterval;
      s.PlotStart = m.OptStart;
      s.PlotEnd = m.OptEnd;
      s.PlotPixStyle = m.OptPixStyle;
      s.PlotFeatures = m.OptFeatures;
      // Copies OptNumColors entries, capped at index kMaxClasses. For example, 3 colours copy
      // entries 0 to 2.
      for (int i = 0; i < m.OptNumColors && i <= kMaxClasses; ++i)
        s.PlotColors[static_cast<std::size_t>(i)] = m.OptColors[static_cast<std::size_t>(i)];
      s.PlotUnitsKind = m.OptUnitsKind;
      // The units label keeps at most 7 characters: "fathoms" stays whole, and "kilometres"
      // becomes "kilomet".
      s.UnitsLabel = m.OptUnitsName.substr(0, 7);
    }
    d.ParamTitle = ParamTitleFor(d.MGD77Param, d.DatabaseCode, d.ParamTitle);
    if (Views().Redraw()) {
      setWindowTitle(kg::QStr(ViewerCaption(d.ParamTitle, d.PlotTitle1, d.PlotTitle2, doc.Ref.RefCaption)));
      menuViewZoom->setEnabled(true);
      sbuttonZoom->setEnabled(true);
      sbuttonZoomOut->setEnabled(true);
      menuViewWorld180180->setEnabled(true);
      menuViewWorld0360->setEnabled(true);
      // MapDrawn records the view kind that was just drawn.
      kg::KdMap().MapDrawn = kg::KdMap().ViewBox.Kind;
      result = true;
    }
  } catch (const std::exception& e) {
    kg::Ui().Beep();
    setFocus();
    kg::ShowErrorText(std::string("MAP: ") + e.what());
    result = false;
  }
  SetMapCursor(kg::MapCursor::Default);
  return result;
}

namespace {
// Adapts the window to RedrawSequence's hooks. Each step forwards to a window drawing method or
// plots data straight into the map bitmap.
class WindowHooks final : public RedrawHooks {
 public:
  explicit WindowHooks(TformKdMapX& w) : w_(w) {}
  void ChooseCoast() override { w_.ChooseCoast(); }
  bool Setup() override { return w_.draw_draw_map_setup(); }
  void Coast() override { w_.draw_coast(); }
  void PlotReference() override {
    RasterView r = Raster();
    if (r.bits) PlotReferenceData(Doc(), r, w_.Geometry(), kg::KdMap().ViewBox);
  }
  void PlotMain() override {
    RasterView r = Raster();
    if (r.bits) PlotMainData(Doc(), r, w_.Geometry(), kg::KdMap().ViewBox);
  }
  void Margins() override { w_.DrawMapMargins(); }
  void Locate() override { w_.LocatePosition(kg::LocateSender::Window); }

 private:
  // Gives direct pixel access to MapBitmap only when it is a 32-bit RGB image. Otherwise the view
  // is returned as default-built, and the plot steps, which test bits, draw nothing.
  RasterView Raster() {
    QImage& img = w_.MapBitmap;
    RasterView r;
    if (img.isNull() || img.format() != QImage::Format_RGB32) return r;
    r.bits = reinterpret_cast<std::uint32_t*>(img.bits());
    r.width = img.width();
    r.height = img.height();
    // Stride counts pixels, not bytes: 4000 bytes per line gives 1000.
    r.stride = static_cast<int>(img.bytesPerLine() / 4);
    return r;
  }
  TformKdMapX& w_;
};
}  // namespace

// With no data, the base redraw runs. Otherwise RedrawSequence drives the hooks. On success, the
// edit flow is reset from the labels setting, with editing offered only for non-grid data, and the
// hint and the Delete caption are refreshed.
bool TformKdMapX::RedrawMap() {
  if (Doc().Data.DataFormat == fmtNone) return TformKdMap::RedrawMap();
  WindowHooks hooks(*this);
  const bool ok = RedrawSequence(hooks, Doc(), kg::KdMap().LocateActive);
  // A fresh map: no label, no edit field, record items from the new plot.
  // A redraw stopped at a record question leaves the label and typed text.
  if (ok) {
    const bool labelsOn = Doc().Labels.LabelsOn;
    ViewerEditFlow().Reset(labelsOn, labelsOn && !IsGrid(Doc().Data.DataFormat));
    ViewerEditFlow().Markers.clear();
    ShowEditFlow();
  } else {
    SyncPendingItems();
  }
  const LabelState& ls = Doc().Labels;
  if (ok) {
    ShowHint(ls.StatusText);
    popupDeleteRec->setText(kg::QStr(Doc().DeleteRecCaption));
  }
  return ok;
}

// ---- Point labels and record editing ----------------------------------------

namespace {
// Passes the label's mouse presses, moves and releases (label-relative
// positions) to the window's drag handlers.
class LabelDragFilter final : public QObject {
 public:
  // Owned by the label; only mouse events reach the window, so nothing
  // touches it while it is being destroyed.
  LabelDragFilter(TformKdMapX& w, QLabel* label) : QObject(label), w_(w) {}
  // Returning true consumes the three mouse events, so the label does not handle them itself; all
  // other events pass through.
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
        kg::GuardEvent([&] { w_.labelSoundingMouseDown(p.x(), p.y()); });
        return true;
      }
      case QEvent::MouseMove: {
        const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
        kg::GuardEvent([&] { w_.labelSoundingMouseMove(p.x(), p.y()); });
        return true;
      }
      case QEvent::MouseButtonRelease:
        kg::GuardEvent([&] { w_.labelSoundingMouseUp(); });
        return true;
      default: return false;
    }
  }

 private:
  TformKdMapX& w_;
};

// Gives the marker name that DrawMarker takes; a value outside the four kinds gives an empty
// string.
const char* MarkerName(MarkerKind k) {
  switch (k) {
    case MarkerKind::Mark: return "mark";
    case MarkerKind::Add: return "add";
    case MarkerKind::Delete: return "delete";
    case MarkerKind::Undo: return "undo";
  }
  return "";
}
}  // namespace

void TformKdMapX::BuildEditingParts() {
  // The label and edit field are children of the map's parent, so they float over the map and use
  // that parent's coordinates.
  QWidget* host = imageMap->parentWidget();
  labelSounding = new QLabel(host);
  labelSounding->setTextFormat(Qt::PlainText);
  labelSounding->setAutoFillBackground(true);
  QPalette pal = labelSounding->palette();
  pal.setColor(QPalette::Window, QColor(0, 255, 255));
  pal.setColor(QPalette::WindowText, Qt::black);
  labelSounding->setPalette(pal);
  labelSounding->setVisible(false);
  labelSounding->installEventFilter(new LabelDragFilter(*this, labelSounding));

  editRecord = new QLineEdit(host);
  editRecord->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  editRecord->setVisible(false);
  // textEdited fires only for user typing, not for setText, so ShowEditFlow setting the text does
  // not loop back into editRecordChange.
  connect(editRecord, &QLineEdit::textEdited, this,
          [this](const QString& t) { kg::GuardEvent([&] { editRecordChange(t); }); });

  // The map menu: the record items, then the base's position format items.
  popupMap = new QMenu(this);
  popupEditRec = new QAction(QStringLiteral("Edit Record"), this);
  popupSaveRec->setText(QStringLiteral("Save Record Changes"));
  popupCreateRec = new QAction(QStringLiteral("Create Record"), this);
  popupHideLabel = new QAction(QStringLiteral("Cancel / Remove Labels"), this);
  for (QAction* a : {popupEditRec, popupSaveRec, popupDeleteRec, popupUndoRec, popupCreateRec, popupAddRec,
                     popupSaveFileChanges, popupHideLabel}) {
    a->setEnabled(false);
    popupMap->addAction(a);
    connect(a, &QAction::triggered, this, [this, a] { kg::GuardEvent([&] { popupMapClick(a); }); });
  }
  popupMap->addSeparator();
  // The base's position-format items move from its own menu into this one.
  popupDMS = popupDegMinSec;
  popupDD = popupDegDec;
  popupDMS->setText(QStringLiteral("Show Deg, Min, Sec"));
  popupKdMap->removeAction(popupDMS);
  popupKdMap->removeAction(popupDD);
  popupMap->addAction(popupDMS);
  popupMap->addAction(popupDD);
  connect(popupMap, &QMenu::aboutToShow, this, [this] { kg::GuardEvent([&] { popupMapPopup(); }); });
  popupKdMap = popupMap;  // the base shows this menu on the map's context request
}

// While a record save or add is pending, zoom and move arming are cancelled, so the left click
// goes to the label flow instead.
void TformKdMapX::imageMapMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
  TformKdMap::imageMapMouseDown(button, shift, x, y);
  kg::MapState& st = kg::KdMap();
  if (popupSaveRec->isEnabled() || popupAddRec->isEnabled()) {
    st.ZoomBoxArmed = false;
    st.MoveArmed = false;
  }
  if (button != Qt::LeftButton || st.ZoomBoxArmed || st.MoveArmed || !Doc().Labels.LabelsOn) return;
  // The label moves to the click only when the click labelled something; a
  // click that ended early (a failing Yes, no sounding there) leaves it.
  const bool placed = ViewerEditFlow().Click(x, y, geo_.YToLatDeg(y), geo_.XToLonDeg(x));
  ShowEditFlow(placed, x, y);
}

// Opening the map menu ends a label drag, so later moves over the label do nothing until a new
// press.
void TformKdMapX::popupMapPopup() { LabelDragging = false; }

// An unmatched sender falls through to HideLabel, the same item popupHideLabel gives.
void TformKdMapX::popupMapClick(QAction* sender) {
  EditFlow& flow = ViewerEditFlow();
  PopupItem item = PopupItem::HideLabel;
  if (sender == popupEditRec) item = PopupItem::EditRec;
  else if (sender == popupSaveRec) item = PopupItem::SaveRec;
  else if (sender == popupDeleteRec) item = PopupItem::DeleteRec;
  else if (sender == popupUndoRec) item = PopupItem::UndoRec;
  else if (sender == popupCreateRec) item = PopupItem::CreateRec;
  else if (sender == popupAddRec) item = PopupItem::AddRec;
  else if (sender == popupSaveFileChanges) item = PopupItem::SaveFileChanges;
  const bool ok = flow.Popup(item);
  if (item == PopupItem::SaveFileChanges && ok) {
    // The saved file is what the map shows from now on: the label goes, and
    // record work waits for a redraw from it.
    flow.Popup(PopupItem::HideLabel);
    flow.Markers.clear();
    Doc().Labels.LabelsOn = false;
    ShowEditFlow();
    RedrawMap();
    return;
  }
  ShowEditFlow();
}

// Passes the typed text to the flow, then updates the Save and Add items, which may now change.
void TformKdMapX::editRecordChange(const QString& text) {
  ViewerEditFlow().EditTextEdited(text.toStdString());
  SyncPendingItems();
}

// The press point is relative to the label, and it stays the anchor for the whole drag.
void TformKdMapX::labelSoundingMouseDown(int x, int y) {
  LabelDragging = true;
  label_drag_x_ = x;
  label_drag_y_ = y;
}

void TformKdMapX::labelSoundingMouseMove(int x, int y) {
  if (!LabelDragging) return;
  // Label at (100,50), pressed at (10,5), moved to (14,8): the label goes to (104,53). Because the
  // label moves with the mouse, the next relative position is again close to the anchor.
  labelSounding->move(labelSounding->x() + x - label_drag_x_, labelSounding->y() + y - label_drag_y_);
}

void TformKdMapX::labelSoundingMouseUp() {
  // After a drag, the visible edit field follows the label.
  if (editRecord->isVisible()) PlaceEditField();
  LabelDragging = false;
}

void TformKdMapX::PlaceEditField() {
  const QFontMetrics fm(editRecord->font());
  // A 20-character text is at least 180 pixels wide, or its measured width plus 12 if that is
  // wider.
  const int width = std::max(9 * static_cast<int>(editRecord->text().size()),
                             fm.horizontalAdvance(editRecord->text()) + 12);
  editRecord->resize(width, editRecord->sizeHint().height());
  // The field sits 4 pixels above the label, left-aligned with it.
  editRecord->move(labelSounding->x(), labelSounding->y() - editRecord->height() - 4);
}

// Draws the queued markers once and clears them, then applies the label, edit field, item states,
// hint and cursor. placeAtClick puts the label 5 pixels right of the click, centred on it
// vertically. With the map at (0,30), a click at (200,100) and a 20-pixel label, the label goes to
// (205,120).
void TformKdMapX::ShowEditFlow(bool placeAtClick, int x, int y) {
  EditFlow& flow = ViewerEditFlow();
  for (const MarkerAt& m : flow.Markers) DrawMarker(m.x, m.y, MarkerName(m.kind));
  flow.Markers.clear();
  if (flow.LabelVisible) {
    // Text is set only when it changed, so an unchanged label keeps its size. adjustSize fits the
    // label to new text.
    if (labelSounding->text().toStdString() != flow.LabelText) {
      labelSounding->setText(kg::QStr(flow.LabelText));
      labelSounding->adjustSize();
    }
    if (placeAtClick)
      labelSounding->move(imageMap->x() + x + 5, imageMap->y() + y - labelSounding->height() / 2);
    labelSounding->setVisible(true);
    labelSounding->raise();
  } else {
    labelSounding->setVisible(false);
  }
  if (flow.EditVisible) {
    // Setting unchanged text would move the cursor in the field, so only differing text is set.
    if (editRecord->text().toStdString() != flow.EditText) editRecord->setText(kg::QStr(flow.EditText));
    editRecord->setToolTip(kg::QStr(flow.EditHint));
    PlaceEditField();
    editRecord->setVisible(true);
    editRecord->raise();
  } else {
    editRecord->setVisible(false);
  }
  popupEditRec->setEnabled(flow.Items.Edit);
  popupDeleteRec->setEnabled(flow.Items.Delete);
  popupUndoRec->setEnabled(flow.Items.Undo);
  popupCreateRec->setEnabled(flow.Items.Create);
  popupHideLabel->setEnabled(flow.Items.Hide);
  SyncPendingItems();
  if (!flow.Hint.empty()) {
    ShowHint(flow.Hint);
    flow.Hint.clear();
  }
  // The cursor changes only when the flow's hand state changes.
  if (flow.HandCursor != hand_cursor_) {
    hand_cursor_ = flow.HandCursor;
    if (hand_cursor_)
      imageMap->setCursor(Qt::PointingHandCursor);
    else
      imageMap->unsetCursor();
  }
}

}  // namespace kv
