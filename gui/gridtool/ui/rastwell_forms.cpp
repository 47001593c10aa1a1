/*
 * Builds the translator's three windows in code and wires their signals: the grid options dialog,
 * the two-list database chooser and the main window. Each dialog keeps its state in a model
 * object. Handlers first read the widgets into the model, then let the model decide, then redraw
 * the widgets from it (ReadView/ShowView, ReadSelection/ShowModel). The main window implements
 * RunPort, so the open, Gridsmith and command-line commands reach the status line, progress bar,
 * Cancel button and dialogs through it. `state` carries Running and CancelRequested between a run
 * and the window. Start-up goes FormCreate (settings, paths, grid argument), then FormShow, which
 * defers FirstShow to the event loop.
 */
#include "gridtool/ui/rastwell_forms.hpp"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

#include "common/core/basics.hpp"
#include "common/core/exception.hpp"
#include "common/core/gridinfo.hpp"
#include "common/core/settings.hpp"
#include "common/core/smallwindows.hpp"
#include "common/qtui/gridinfo.hpp"
#include "common/qtui/qtui.hpp"
#include "common/qtui/radiogroup.hpp"
#include "common/qtui/runprogram.hpp"
#include "common/qtui/smallwindows.hpp"
#include "gridtool/core/catalogue.hpp"
#include "gridtool/core/gridsmith.hpp"

namespace rw {

// Filled by CreateRastwellForms through app.CreateForm; the main window tests dialogGridOptions
// and dialogDualListBox for null before using them.
TformRastwellslator* formRastwellslator = nullptr;
TdialogGridOptions* dialogGridOptions = nullptr;
TdialogDualListBox* dialogDualListBox = nullptr;

using kg::NL;
using kg::QStr;

namespace {

// The parent widget owns the new button, so callers never delete it.
QPushButton* button(const char* text, QWidget* parent) { return new QPushButton(QString::fromUtf8(text), parent); }

// A stretch pushes the three buttons to the right, and OK becomes the dialog's default button, so
// Enter presses it.
QHBoxLayout* ok_cancel_help(QPushButton* ok, QPushButton* cancel, QPushButton* help) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(ok);
  row->addWidget(cancel);
  row->addWidget(help);
  ok->setDefault(true);
  return row;
}

}  // namespace

// ---------------------------------------------------------------------------
// TdialogGridOptions

TdialogGridOptions::TdialogGridOptions(QWidget* parent) : kg::DialogForm(parent) {
  setObjectName("dialogGridOptions");
  setWindowTitle("Grid Options");
  SetHelpKeyword("h_grdopt");
  SetCenterOnShow(true);
  auto* top = new QVBoxLayout(this);

  GroupBoxFormat = new QGroupBox("Output Grid Format", this);
  auto* fl = new QVBoxLayout(GroupBoxFormat);
  radioFormatGRD = new QRadioButton("GRD98 Binary Raster Format", GroupBoxFormat);
  radioFormatARD = new QRadioButton("ASCII Raster Format", GroupBoxFormat);
  radioFormatXRD = new QRadioButton("Delimited lon,lat,depth", GroupBoxFormat);
  // The button ids are the kFormat* codes, so checkedId() in ReadView yields the model's format
  // code directly.
  formats_ = new QButtonGroup(this);
  formats_->addButton(radioFormatGRD, kFormatGRD);
  formats_->addButton(radioFormatARD, kFormatARD);
  formats_->addButton(radioFormatXRD, kFormatXRD);
  for (QRadioButton* b : {radioFormatGRD, radioFormatARD, radioFormatXRD}) fl->addWidget(b);
  // A format checked by the user or the program (re-checking emits nothing).
  for (int f : {kFormatGRD, kFormatARD, kFormatXRD})
    connect(formats_->button(f), &QRadioButton::toggled, this, [this, f](bool on) {
      // toggled fires for the button losing the check too, so only the `on` edge counts; showing_
      // stops ShowView's own setChecked calls from re-entering radioFormatClick.
      if (on && !showing_) kg::GuardEvent([&] { radioFormatClick(f); });
    });

  GroupBoxHeader = new QGroupBox(this);
  auto* hl = new QVBoxLayout(GroupBoxHeader);
  radioIncludeHeader = new QRadioButton("Include GRD98 Header", GroupBoxHeader);
  radioNoHeader = new QRadioButton("No Header", GroupBoxHeader);
  hl->addWidget(radioIncludeHeader);
  hl->addWidget(radioNoHeader);

  // Item indexes are what the model stores: 0 little endian, 1 big endian; delimiter 0 space, 1
  // tab, 2 comma.
  radiogroupByteOrder = new kg::RadioGroup("Integer Byte Order", this);
  radiogroupByteOrder->SetItems({"Little Endian (PC, HP, etc.)", "Big Endian (SUN, Mac, etc.)"});
  radiogroupDelimiter = new kg::RadioGroup("Field Delimiter", this);
  radiogroupDelimiter->SetItems({" Space", " Tab", " Comma"});
  radiogroupLandSea = new kg::RadioGroup("", this);
  radiogroupLandSea->SetItems({"All Cells", "Sea Cells Only", "Land Cells Only"});

  auto* grid = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(GroupBoxFormat);
  left->addWidget(GroupBoxHeader);
  auto* right = new QVBoxLayout;
  right->addWidget(radiogroupByteOrder);
  right->addWidget(radiogroupDelimiter);
  right->addWidget(radiogroupLandSea);
  grid->addLayout(left);
  grid->addLayout(right);
  top->addLayout(grid);

  buttonOK = button("OK", this);
  buttonCancel = button("Cancel", this);
  buttonHelp = button("Help", this);
  kg::SetHelpKeyword(buttonHelp, "h_grdopt");
  top->addLayout(ok_cancel_help(buttonOK, buttonCancel, buttonHelp));
  // OK runs under GuardEvent; Cancel ends the dialog without ReadView, so the model keeps its
  // earlier values while the widgets keep what the user left.
  connect(buttonOK, &QPushButton::clicked, this, [this] { kg::GuardEvent([this] { buttonOKClick(); }); });
  connect(buttonCancel, &QPushButton::clicked, this, [this] { done(kg::mrCancel); });
  connect(buttonHelp, &QPushButton::clicked, this, [this] { buttonHelpClick(); });
}

// Writes model.view into the widgets; showing_ stays true throughout so no format handler runs on
// these programmatic changes.
void TdialogGridOptions::ShowView() {
  const GridOptionsModel::View& v = model.view;
  showing_ = true;
  // "No format": exclusivity off to uncheck, then on again.
  formats_->setExclusive(false);
  // A format code matching none of the three ids leaves every format button unchecked.
  for (int f : {kFormatGRD, kFormatARD, kFormatXRD}) formats_->button(f)->setChecked(v.format == f);
  formats_->setExclusive(true);
  // The header button captions come from the model, so their wording can change with the format.
  radioIncludeHeader->setText(QStr(v.includeCaption));
  radioNoHeader->setText(QStr(v.noneCaption));
  radioIncludeHeader->setChecked(v.includeHeader);
  radioNoHeader->setChecked(!v.includeHeader);
  radiogroupByteOrder->setEnabled(v.byteOrderEnabled);
  radiogroupDelimiter->setEnabled(v.delimiterEnabled);
  radiogroupByteOrder->SetItemIndex(v.byteOrderItem);
  radiogroupDelimiter->SetItemIndex(v.delimiterItem);
  radiogroupLandSea->SetItemIndex(v.landSeaItem);
  radiogroupLandSea->setEnabled(v.landSeaEnabled);
  showing_ = false;
}

// Inverse of ShowView: copies every widget's state into model.view.
void TdialogGridOptions::ReadView() {
  GridOptionsModel::View& v = model.view;
  v.includeHeader = radioIncludeHeader->isChecked();
  v.byteOrderItem = radiogroupByteOrder->ItemIndex();
  v.delimiterItem = radiogroupDelimiter->ItemIndex();
  v.landSeaItem = radiogroupLandSea->ItemIndex();
  // checkedId() is -1 when no format button is checked; that case is stored as 0.
  const int checked = formats_->checkedId();
  v.format = checked < 0 ? 0 : checked;
}

void TdialogGridOptions::FormCreate() {
  kg::DialogForm::FormCreate();
  // The model is built first and then shown, so the first showing reflects the model's values.
  model.Create();
  ShowView();
}

void TdialogGridOptions::FormShow() {
  kg::DialogForm::FormShow();
  // Reading the widgets before model.Show makes the model start from what the dialog last
  // displayed, a choice left by Cancel included; ShowView then redraws whatever Show changed.
  ReadView();
  model.Show();
  ShowView();
}

void TdialogGridOptions::SetLandSea(bool enabled, int item) {
  // The group keeps what it shows between showings, a choice left by Cancel
  // included.
  model.view.landSeaItem = radiogroupLandSea->ItemIndex();
  // The model settles the final item from `item`: -1 shows no choice and kLandSeaKept keeps the
  // item just read.
  model.SetLandSea(enabled, item);
  radiogroupLandSea->SetItemIndex(model.view.landSeaItem);
  radiogroupLandSea->setEnabled(enabled);
}

void TdialogGridOptions::radioFormatClick(int format) {
  // All widgets are read first so the model applies the new format to the current header, byte
  // order and delimiter choices; ShowView then shows any captions or enabled groups it changed.
  ReadView();
  model.FormatChecked(format);
  ShowView();
}

void TdialogGridOptions::buttonOKClick() {
  ReadView();
  // When Ok() returns false the dialog stays open.
  if (model.Ok()) done(kg::mrOk);
}

void TdialogGridOptions::buttonHelpClick() { kg::CallHelpTipHook("h_grdopt"); }

// ---------------------------------------------------------------------------
// TdialogDualListBox

TdialogDualListBox::TdialogDualListBox(QWidget* parent) : kg::DialogForm(parent) {
  setObjectName("dialogDualListBox");
  setWindowTitle("Choices Dialog");
  SetHelpKeyword("h_grddbd");
  SetCenterOnShow(true);
  auto* top = new QVBoxLayout(this);
  auto* lists = new QHBoxLayout;
  auto* src = new QVBoxLayout;
  labelSource = new QLabel("Source", this);
  listboxSource = new QListWidget(this);
  src->addWidget(labelSource);
  src->addWidget(listboxSource);
  auto* mid = new QVBoxLayout;
  IncludeBtn = button(">", this);
  IncAllBtn = button(">>", this);
  ExcludeBtn = button("<", this);
  ExAllBtn = button("<<", this);
  mid->addStretch(1);
  for (QPushButton* b : {IncludeBtn, IncAllBtn, ExcludeBtn, ExAllBtn}) mid->addWidget(b);
  mid->addStretch(1);
  auto* dst = new QVBoxLayout;
  labelDest = new QLabel("Destination", this);
  listboxDest = new QListWidget(this);
  dst->addWidget(labelDest);
  dst->addWidget(listboxDest);
  for (QListWidget* l : {listboxSource, listboxDest}) {
    // Extended selection allows several names to be marked with Shift and Ctrl before one move.
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    l->setMinimumWidth(220);
  }
  lists->addLayout(src);
  lists->addLayout(mid);
  lists->addLayout(dst);
  top->addLayout(lists);
  buttonOK = button("OK", this);
  buttonCancel = button("Cancel", this);
  buttonHelp = button("Help", this);
  kg::SetHelpKeyword(buttonHelp, "h_grddbd");
  top->addLayout(ok_cancel_help(buttonOK, buttonCancel, buttonHelp));
  // The destination list starts empty, so the two exclude buttons start disabled.
  ExcludeBtn->setEnabled(false);
  ExAllBtn->setEnabled(false);

  connect(IncludeBtn, &QPushButton::clicked, this, [this] { IncludeBtnClick(); });
  connect(IncAllBtn, &QPushButton::clicked, this, [this] { IncAllBtnClick(); });
  connect(ExcludeBtn, &QPushButton::clicked, this, [this] { ExcludeBtnClick(); });
  connect(ExAllBtn, &QPushButton::clicked, this, [this] { ExcAllBtnClick(); });
  connect(buttonOK, &QPushButton::clicked, this, [this] { kg::GuardEvent([this] { buttonOKClick(); }); });
  connect(buttonCancel, &QPushButton::clicked, this, [this] { done(kg::mrCancel); });
  connect(buttonHelp, &QPushButton::clicked, this, [this] { buttonHelpClick(); });
}

void TdialogDualListBox::SetSourceNames(const std::vector<std::string>& names) {
  // The model builds the source list and empties the destination; ShowModel then redraws both
  // lists and the four move buttons.
  model.SetSource(names);
  ShowModel();
}

std::vector<int> TdialogDualListBox::Chosen() const {
  std::vector<int> out;
  // Each item's object is its index into the names given to SetSourceNames, in destination order.
  for (const auto& it : model.dest) out.push_back(it.object);
  return out;
}

void TdialogDualListBox::ReadSelection() {
  // Rows map to model items by position, which holds because ShowModel fills the lists in model
  // order; both counts bound the loop so neither side is over-indexed.
  for (int i = 0; i < listboxSource->count() && i < static_cast<int>(model.source.size()); ++i)
    model.source[static_cast<std::size_t>(i)].selected = listboxSource->item(i)->isSelected();
  for (int i = 0; i < listboxDest->count() && i < static_cast<int>(model.dest.size()); ++i)
    model.dest[static_cast<std::size_t>(i)].selected = listboxDest->item(i)->isSelected();
}

void TdialogDualListBox::ShowModel() {
  // Rebuilds a list from scratch, keeping each item's object under Qt::UserRole; NoUpdate moves
  // the current row without disturbing the restored selection, and an out-of-range focus such as
  // -1 sets no current row.
  auto fill = [](QListWidget* w, const std::vector<DualListModel::Item>& items, int focus) {
    w->clear();
    for (const auto& it : items) {
      auto* item = new QListWidgetItem(QStr(it.text), w);
      item->setData(Qt::UserRole, it.object);
      item->setSelected(it.selected);
    }
    if (focus >= 0 && focus < w->count()) w->setCurrentRow(focus, QItemSelectionModel::NoUpdate);
  };
  fill(listboxSource, model.source, model.sourceFocus);
  fill(listboxDest, model.dest, model.destFocus);
  // The model decides which moves are possible, for example exclude is off while the destination
  // is empty.
  IncludeBtn->setEnabled(model.includeEnabled);
  IncAllBtn->setEnabled(model.includeAllEnabled);
  ExcludeBtn->setEnabled(model.excludeEnabled);
  ExAllBtn->setEnabled(model.excludeAllEnabled);
}

void TdialogDualListBox::IncludeBtnClick() {
  // Every move reads the selections, lets the model move items and redraws; keyboard focus then
  // returns to the list just moved from.
  ReadSelection();
  model.Include();
  ShowModel();
  listboxSource->setFocus();
}

void TdialogDualListBox::IncAllBtnClick() {
  ReadSelection();
  model.IncludeAll();
  ShowModel();
}

void TdialogDualListBox::ExcludeBtnClick() {
  ReadSelection();
  model.Exclude();
  ShowModel();
  listboxDest->setFocus();
}

void TdialogDualListBox::ExcAllBtnClick() {
  ReadSelection();
  model.ExcludeAll();
  ShowModel();
}

void TdialogDualListBox::buttonOKClick() {
  // The selections are not read here; only the model's lists decide whether the dialog closes.
  if (model.Ok()) done(kg::mrOk);
}

void TdialogDualListBox::buttonHelpClick() { kg::CallHelpTipHook("h_grddbd"); }

// ---------------------------------------------------------------------------
// TformRastwellslator

TformRastwellslator::TformRastwellslator(QWidget* parent) : kg::MainForm(parent) {
  setObjectName("formRastwellslator");
  setWindowTitle(kRastwellTitle);
  SetHelpKeyword("h_howgt");
  // The progress bar with the Cancel button under it.
  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(8, 8, 8, 8);
  pbarTranslate = new QProgressBar(central);
  pbarTranslate->setFixedWidth(300);
  // A starting range only; SetProgressMax replaces the maximum for each run.
  pbarTranslate->setRange(0, 1201);
  pbarTranslate->setValue(0);
  buttonCancel = new QPushButton("Cancel", central);
  // Disabled until a run calls EnableCancel(true).
  buttonCancel->setEnabled(false);
  column->addWidget(pbarTranslate);
  column->addWidget(buttonCancel, 0, Qt::AlignHCenter);
  setCentralWidget(central);
  // A permanent label: a menu's hover text never wipes the status line.
  statusLine = new kg::ElidedLabel(this);
  statusBar()->addPermanentWidget(statusLine, 1);

  QMenu* file = menuBar()->addMenu("&File");
  menuOpen = file->addAction("&Open Grid File");
  menuDesign = file->addAction("&Gridsmith");
  file->addSeparator();
  menuExit = file->addAction("&Exit");
  QMenu* help = menuBar()->addMenu("&Help");
  menuHelp = help->addAction("Grid Translator &Help");
  help->addSeparator();
  menuAbout = help->addAction("&About Grid Translator");
  connect(menuOpen, &QAction::triggered, this, [this] { menuFileItemClick(FileItem::Open); });
  connect(menuDesign, &QAction::triggered, this, [this] { menuFileItemClick(FileItem::Gridsmith); });
  connect(menuExit, &QAction::triggered, this, [this] { menuFileItemClick(FileItem::Exit); });
  connect(menuHelp, &QAction::triggered, this, [this] { menuHelpClick(HelpItem::Help); });
  connect(menuAbout, &QAction::triggered, this, [this] { menuHelpClick(HelpItem::About); });
  connect(buttonCancel, &QPushButton::clicked, this, [this] { buttonCancelClick(); });
}

void TformRastwellslator::FormCreate() {
  kg::MainForm::FormCreate();
  kg::Application* app = kg::Application::Instance();
  // `ok` is false when the guarded body throws, for example when the grid named on the command
  // line does not exist.
  const bool ok = kg::Guard("GRID TRANSLATOR FATAL ERROR!", [&] {
    if (app && !app->FileArgument().empty()) {
      // Set before the file check; it later makes FirstShow's errors close the window, so a failed
      // command-line run ends the program.
      has_arguments_ = true;
      const std::string& path = app->FileArgumentPath();
      std::error_code ec;
      if (!std::filesystem::exists(path, ec))
        throw kg::MyException("Unable to find Grid file:" + app->FileArgument());
      // FirstShow starts a command-line run only when state.InputGrid is non-empty.
      SetInputGrid(state, path);
    }
    if (kg::FindIniFile().empty()) {
      kg::Ui().ShowMessage("ERROR, cannot find KORVAN Initialization File korvan.ini");
      // Returning instead of throwing leaves `ok` true; the program ends through Terminate, not
      // through close() below.
      if (app) app->Terminate();
      return;
    }
    kg::PathSoftware = kg::GetSetting("Path", "SOFTWARE", "");
    kg::PathSetupCD = kg::ExpandTilde(kg::GetSetting("Path", "SETUPCD", ""));
    // A setup path such as "D:\KVRN\" (8 characters, case ignored after the drive letter) is cut
    // to the drive root "D:\".
    if (kg::PathSetupCD.size() == 8) {
      std::string tail = kg::PathSetupCD.substr(1);
      for (char& c : tail)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (tail == ":\\kvrn\\") kg::PathSetupCD = kg::PathSetupCD.substr(0, 3);
    }
    kg::PathHelp = kg::GetSetting("Path", "HELP", "");
    kg::PathWork = kg::ExpandTilde(kg::GetSetting("Path", "WORK", ""));
    std::error_code ec;
    // A writable WORK folder becomes the current directory; otherwise PathWork takes the current
    // directory. The error_code overloads keep both steps from throwing.
    if (!kg::PathWork.empty() && kg::IsDirWritable(kg::PathWork))
      std::filesystem::current_path(kg::PathWork, ec);
    else
      kg::PathWork = std::filesystem::current_path(ec).string();
  });
  if (!ok) {
    // The window closes before it was ever shown: the program ends.
    close();
    if (app) app->Terminate();
  }
}

void TformRastwellslator::FormShow() {
  kg::MainForm::FormShow();
  // Sized around the bar, the button and the status line: the bar's width
  // and 16 pixels of margin.
  adjustSize();
  // Width is the bar's width plus 16 pixels of margin, height the layout's preferred height; the
  // window cannot be resized sideways.
  setFixedWidth(pbarTranslate->width() + 16);
  resize(pbarTranslate->width() + 16, sizeHint().height());
  // Later showings, such as a restore after Minimize, only resize.
  if (first_show_done_) return;
  first_show_done_ = true;
  // The first showing's set-up and the command-line run wait for the loop.
  QTimer::singleShot(0, this, [this] { FirstShow(); });
}

template <class F>
void TformRastwellslator::Command(const std::string& heading, bool closeOnError, F&& body) {
  // Only std::exception is caught; an exception whose what() is empty is treated as success.
  std::string failure;
  try {
    body();
  } catch (const std::exception& e) {
    failure = e.what();
  }
  if (!failure.empty()) {
    // Only a headed message beeps; FirstShow's bare messages are silent.
    if (!heading.empty()) kg::Ui().Beep();
    kg::Ui().MessageBox(kg::MsgKind::Error, "", heading.empty() ? failure : heading + NL + failure, kg::mbOK);
    // FirstShow's "FATAL ERROR in Grid Translator" starts with "FATAL", so it closes the window
    // even when closeOnError is false.
    if (closeOnError || failure.compare(0, 5, "FATAL") == 0) close();
  }
  // closeEvent sets close_after_run_ during a run; once the run is over the flag is cleared, and
  // the window closes only when the run ended as "Translation Canceled...", otherwise it stays
  // open.
  if (close_after_run_ && !state.Running) {
    close_after_run_ = false;
    if (statusLine->text().startsWith("Translation Canceled")) close();
  }
}

void TformRastwellslator::FirstShow() {
  // An empty heading shows each error's bare text; with a grid argument any error also closes the
  // window.
  Command("", has_arguments_, [this] {
    if (kg::aboutboxKORVAN) {
      kg::aboutboxKORVAN->setWindowTitle("About KORVAN Grid Translator");
      kg::aboutboxKORVAN->labelProgramName->setText(kRastwellTitle);
      kg::aboutboxKORVAN->labelVersion->setText(QStr("Version " + kg::GetSetting("General", "VERSION", "?")));
    }
    if (dialogDualListBox) {
      dialogDualListBox->setWindowTitle("Choose Grid Database(s) to use");
      dialogDualListBox->labelSource->setText("Available Grid Databases");
      dialogDualListBox->labelDest->setText("Grid Databases to Use (as ordered)");
    }
    if (kg::dialogMyMsg) kg::dialogMyMsg->setWindowTitle(kRastwellTitle);
    // PathHelp is joined to file names with no separator added.
    kg::HelpDir = kg::HelpTipDir = kg::PathHelp;
    kg::HelpContentsName = "cont_gt.htm";
    kg::HelpContentsPath = kg::PathHelp + "cont_gt.htm";
    kg::HelpFile = kg::HelpContentsPath;
    kg::HelpIndexPath = kg::PathHelp + "index_gt.htm";
    kg::HelpMode = "CLX";
    // A failed or empty database list throws the FATAL message, which closes the window.
    if (!LoadDatabaseList(state.DatabaseCodes, state.DatabaseNames) || state.DatabaseCodes.empty())
      throw kg::MyException(std::string("FATAL ERROR in Grid Translator") + NL + "Unable to Retrieve Grid Database Info" +
                            NL + "Re-Install KORVAN CD(s)");
    // The chooser is filled once here; later showings keep whatever it then holds.
    if (dialogDualListBox) dialogDualListBox->SetSourceNames(state.DatabaseNames);
    // Without a grid argument the window waits for the File menu.
    if (state.InputGrid.empty()) return;
    // When the command-line run reports failure the window closes.
    if (!CommandLineRun(state, *this, &kg::RunProgram)) close();
  });
}

void TformRastwellslator::FormClose() {
  kg::MainForm::FormClose();
  // Releases the settings file loaded in FormCreate.
  kg::FreeIniFile();
}

void TformRastwellslator::closeEvent(QCloseEvent* event) {
  if (state.Running) {
    // A close during a run asks to cancel it; the window closes after.
    event->ignore();
    // The ignored close is retried at the end of Command, which checks close_after_run_ after each
    // command.
    close_after_run_ = true;
    state.CancelRequested = true;
    return;
  }
  kg::MainForm::closeEvent(event);
}

bool TformRastwellslator::FormKeyDown(QKeyEvent* event) { return kg::MainForm::FormKeyDown(event); }

void TformRastwellslator::menuFileItemClick(FileItem item) {
  // The menu actions are also disabled by SetRunning; this check covers a trigger that arrives
  // anyway.
  if (state.Running) return;
  // Errors carry the heading "Grid Translator" and leave the window open unless the text starts
  // "FATAL".
  Command("Grid Translator", false, [&] {
    switch (item) {
      case FileItem::Open: OpenCommand(state, *this, &kg::RunProgram); break;
      case FileItem::Gridsmith: GridsmithCommand(state, *this, &kg::RunProgram); break;
      case FileItem::Exit:
        if (auto* app = kg::Application::Instance()) app->Terminate();
        close();
        break;
    }
  });
}

void TformRastwellslator::menuHelpClick(HelpItem item) {
  if (item == HelpItem::Help) {
    kg::HelpMode = "CLX";
    if (kg::formKorvanHelp) kg::formKorvanHelp->ShowHelp();
  } else if (kg::aboutboxKORVAN) {
    kg::aboutboxKORVAN->ShowModal();
  }
}

// Only sets the flag in `state`; nothing stops here.
void TformRastwellslator::buttonCancelClick() { state.CancelRequested = true; }

void TformRastwellslator::SetStatus(const std::string& text) { statusLine->setText(QStr(text)); }
void TformRastwellslator::SetProgressMax(std::int64_t max) {
  // QProgressBar takes an int, so maxima above 0x7fffffff are clamped to it.
  pbarTranslate->setMaximum(static_cast<int>(std::min<std::int64_t>(max, 0x7fffffff)));
}
void TformRastwellslator::SetProgress(std::int64_t value) { pbarTranslate->setValue(static_cast<int>(value)); }
void TformRastwellslator::StepProgress(std::int64_t n) {
  const std::int64_t v = static_cast<std::int64_t>(pbarTranslate->value()) + n;
  // A step past the maximum is dropped, not clamped: value 1190 with maximum 1201 and n = 20 gives
  // 1210, so the bar stays at 1190.
  if (v <= pbarTranslate->maximum()) pbarTranslate->setValue(static_cast<int>(v));
}
void TformRastwellslator::EnableCancel(bool on) { buttonCancel->setEnabled(on); }
// Lets pending events, such as a Cancel click or a close request, reach their handlers while a run
// holds the thread.
void TformRastwellslator::Pump() { QCoreApplication::processEvents(); }
void TformRastwellslator::SetRunning(bool on) {
  // Help and About stay available during a run.
  for (QAction* a : {menuOpen, menuDesign, menuExit}) a->setEnabled(!on);
}
void TformRastwellslator::Minimize() { showMinimized(); }
void TformRastwellslator::Restore() {
  if (isMinimized()) showNormal();
}

bool TformRastwellslator::GetInfo(const std::string& path, Grd98Header& header, bool& swapped, int& format) {
  // Resets the shared grid-info state so get_info detects the format itself (0) and neither reads
  // nor stores saved parameters; the outputs are written only on success.
  kg::GridInfoState& gi = kg::GridInfo();
  gi.GridFile = path;
  gi.GridFormat = 0;
  gi.UseSavedGridInfo = false;
  gi.SaveGridInfo = false;
  if (!kg::get_info(gi)) return false;
  header = gi.GridHeader;
  swapped = gi.GridSwapped;
  format = gi.GridFormat;
  return true;
}

namespace {

// The grid parameter dialog for the output, with only `enable` enabled.
bool show_output_grid_dialog(const std::vector<kg::GridCtl>& enable) {
  // Every parameter control is disabled, then only those in `enable` are turned back on.
  if (!kg::dialogGridInfo) return false;
  kg::dialogGridInfo->setWindowTitle("Grid Parameters for OUTPUT file");
  kg::dialogGridInfo->DisableGridInfoControls();
  for (kg::GridCtl c : enable)
    if (QWidget* w = kg::dialogGridInfo->ParameterControl(c)) w->setEnabled(true);
  return kg::dialogGridInfo->ShowModal() == kg::mrOk;
}

}  // namespace

bool TformRastwellslator::OutputGridDialog(RastwellState& s, Grd98Header& header) {
  // Only cell size, precision, number type and NaN can change; the header and the 0-360 flag are
  // then taken from the shared grid-info state.
  if (!show_output_grid_dialog({kg::gcCellSize, kg::gcPrecision, kg::gcNumberType, kg::gcNaN})) return false;
  const kg::GridInfoState& gi = kg::GridInfo();
  header = gi.GridHeader;
  s.Grid0360 = gi.Grid0360;
  return true;
}

bool TformRastwellslator::DesignGridDialog(const DesignDialogSetup& setup, DesignArea& area) {
  kg::GridInfoState& gi = kg::GridInfo();
  // Disabled radius and datum are given -1 and 0 in the saved header before the dialog loads it.
  if (!setup.radiusEnabled) gi.SavedGridHeader.gridRadius = -1;
  if (!setup.datumEnabled) gi.SavedGridHeader.waterDatum = 0;
  gi.GridCellSeconds = setup.cellSeconds;
  // The dialog starts from the saved header and stores the result back for the next design.
  gi.UseSavedGridInfo = true;
  gi.SaveGridInfo = true;
  std::vector<kg::GridCtl> on = {kg::gcCellSize, kg::gcPrecision, kg::gcNumberType, kg::gcNaN,
                                 kg::gcLatDeg,   kg::gcLatMin,    kg::gcLatHem,     kg::gcLonDeg,
                                 kg::gcLonMin,   kg::gcLonHem,    kg::gcLatDeg2,    kg::gcLatMin2,
                                 kg::gcLatHem2,  kg::gcLonDeg2,   kg::gcLonMin2,    kg::gcLonHem2};
  if (setup.radiusEnabled) on.push_back(kg::gcGridRadius);
  if (setup.datumEnabled) on.push_back(kg::gcDatum);
  if (!show_output_grid_dialog(on)) return false;
  // The area is copied from the shared grid-info state after OK.
  area.header = gi.GridHeader;
  area.latDeg2 = gi.GridLatDeg;
  area.latMin2 = gi.GridLatMin;
  area.lonDeg2 = gi.GridLonDeg;
  area.lonMin2 = gi.GridLonMin;
  area.grid0360 = gi.Grid0360;
  return true;
}

bool TformRastwellslator::OptionsDialog(bool landSeaEnabled, int landSeaItem) {
  if (!dialogGridOptions) return false;
  // The land/sea group is set before showing; the chosen options stay in dialogGridOptions->model
  // and only OK or not is returned.
  dialogGridOptions->SetLandSea(landSeaEnabled, landSeaItem);
  return dialogGridOptions->ShowModal() == kg::mrOk;
}

bool TformRastwellslator::ChooseDatabases(const RastwellState&, std::vector<int>& chosen) {
  // Cleared first, so a cancelled or missing chooser yields an empty list.
  chosen.clear();
  if (!dialogDualListBox || dialogDualListBox->ShowModal() != kg::mrOk) return false;
  chosen = dialogDualListBox->Chosen();
  return true;
}

bool TformRastwellslator::NavWarning() {
  // WarningMode is set before the local warning dialog is built.
  kg::WarningMode = 0;
  kg::TdialogWarning warning;
  warning.setWindowTitle(kRastwellTitle);
  return warning.ShowModal() == kg::mrOk;
}

int TformRastwellslator::TileNote(const std::string& text) {
  // Without the message dialog a standard OK/Cancel box is used; both paths return the modal
  // result.
  if (!kg::dialogMyMsg)
    return kg::Ui().MessageBox(kg::MsgKind::Information, "", text, kg::mbOK | kg::mbCancel);
  kg::MyMsgText = text;
  kg::MyMsgMode = 3;
  return kg::dialogMyMsg->ShowModal();
}

kg::VolumePrompt TformRastwellslator::VolumePrompt() { return kg::DialogVolumePrompt(); }

void TformRastwellslator::CloseMain() { close(); }

// ---------------------------------------------------------------------------

void CreateRastwellForms(kg::Application& app) {
  // The main window is created first, then the dialogs it uses, in this order.
  app.CreateForm(formRastwellslator);
  app.CreateForm(dialogGridOptions);
  app.CreateForm(kg::dialogGridInfo);
  app.CreateForm(kg::dialogWarning);
  app.CreateForm(dialogDualListBox);
  app.CreateForm(kg::formKorvanHelp);
  app.CreateForm(kg::formKorvanHelpTip);
  app.CreateForm(kg::dialogMyMsg);
  app.CreateForm(kg::aboutboxKORVAN);
}

}  // namespace rw
