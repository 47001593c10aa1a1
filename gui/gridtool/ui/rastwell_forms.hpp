// The windows of the grid translator: the output options dialog, the
// two-list database chooser and the main window, which is also the run port
// of the re-format and the design (status line, progress bar, Cancel, and
// the dialogs they ask).
#pragma once

#include <QPointer>

#include <string>
#include <vector>

#include "common/qtui/application.hpp"
#include "common/qtui/elidedlabel.hpp"
#include "common/qtui/forms.hpp"
#include "gridtool/core/gridoptions.hpp"
#include "gridtool/core/rastwell.hpp"

class QAction;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace kg {
class RadioGroup;
}

namespace rw {

inline constexpr char kRastwellTitle[] = "KORVAN Grid Translator";

// ---------------------------------------------------------------------------
// Output options: format, header, byte order, delimiter, land/sea extent,
// kept in [State] GRD_*.
class TdialogGridOptions : public kg::DialogForm {
  Q_OBJECT
 public:
  explicit TdialogGridOptions(QWidget* parent = nullptr);

  void FormCreate() override;
  void FormShow() override;
  void radioFormatClick(int format);
  void buttonOKClick();
  void buttonHelpClick();

  // The land/sea group before a showing: enabled or not, and its item (-1
  // shows no choice, kLandSeaKept keeps the item it shows).
  void SetLandSea(bool enabled, int item);

  QGroupBox* GroupBoxFormat;
  QRadioButton* radioFormatGRD;
  QRadioButton* radioFormatARD;
  QRadioButton* radioFormatXRD;
  QGroupBox* GroupBoxHeader;
  QRadioButton* radioIncludeHeader;
  QRadioButton* radioNoHeader;
  kg::RadioGroup* radiogroupByteOrder;
  kg::RadioGroup* radiogroupDelimiter;
  kg::RadioGroup* radiogroupLandSea;
  QPushButton* buttonOK;
  QPushButton* buttonCancel;
  QPushButton* buttonHelp;

  GridOptionsModel model;

 private:
  void ShowView();
  void ReadView();
  QButtonGroup* formats_;
  bool showing_ = false;
};

// ---------------------------------------------------------------------------
// The two-list chooser of the Gridsmith's databases.
class TdialogDualListBox : public kg::DialogForm {
  Q_OBJECT
 public:
  explicit TdialogDualListBox(QWidget* parent = nullptr);

  // Source items (sorted), each carrying its index in `names`; the
  // destination emptied.
  void SetSourceNames(const std::vector<std::string>& names);
  // The destination's items (their indexes), in order.
  std::vector<int> Chosen() const;

  void IncludeBtnClick();
  void IncAllBtnClick();
  void ExcludeBtnClick();
  void ExcAllBtnClick();
  void buttonOKClick();
  void buttonHelpClick();

  QLabel* labelSource;
  QLabel* labelDest;
  QListWidget* listboxSource;
  QListWidget* listboxDest;
  QPushButton* IncludeBtn;
  QPushButton* IncAllBtn;
  QPushButton* ExcludeBtn;
  QPushButton* ExAllBtn;
  QPushButton* buttonOK;
  QPushButton* buttonCancel;
  QPushButton* buttonHelp;

  DualListModel model;

 private:
  void ReadSelection();
  void ShowModel();
};

// ---------------------------------------------------------------------------
// The main window.
class TformRastwellslator : public kg::MainForm, public RunPort {
  Q_OBJECT
 public:
  enum class FileItem { Open, Gridsmith, Exit };
  enum class HelpItem { Help, About };

  explicit TformRastwellslator(QWidget* parent = nullptr);

  void FormCreate() override;
  void FormShow() override;
  void FormClose() override;
  bool FormKeyDown(QKeyEvent* event) override;
  void menuFileItemClick(FileItem item);
  void menuHelpClick(HelpItem item);
  void buttonCancelClick();

  QProgressBar* pbarTranslate;
  QPushButton* buttonCancel;
  kg::ElidedLabel* statusLine;  // the status bar's one panel; long paths give way in the middle
  QAction* menuOpen;
  QAction* menuDesign;
  QAction* menuExit;
  QAction* menuHelp;
  QAction* menuAbout;

  RastwellState state;

  // RunPort.
  void SetStatus(const std::string& text) override;
  void SetProgressMax(std::int64_t max) override;
  void SetProgress(std::int64_t value) override;
  void StepProgress(std::int64_t n) override;
  void EnableCancel(bool on) override;
  void Pump() override;
  void SetRunning(bool on) override;
  void Minimize() override;
  void Restore() override;
  bool GetInfo(const std::string& path, Grd98Header& header, bool& swapped, int& format) override;
  bool OutputGridDialog(RastwellState& s, Grd98Header& header) override;
  bool OptionsDialog(bool landSeaEnabled, int landSeaItem) override;
  bool ChooseDatabases(const RastwellState& s, std::vector<int>& chosen) override;
  bool NavWarning() override;
  bool DesignGridDialog(const DesignDialogSetup& setup, DesignArea& area) override;
  int TileNote(const std::string& text) override;
  kg::VolumePrompt VolumePrompt() override;
  void CloseMain() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void FirstShow();
  // Runs a command; errors are shown with `heading` ("" for the bare text)
  // and close the window when `closeOnError` or the text starts "FATAL".
  template <class F>
  void Command(const std::string& heading, bool closeOnError, F&& body);
  bool has_arguments_ = false;
  bool first_show_done_ = false;
  bool close_after_run_ = false;
};

extern TformRastwellslator* formRastwellslator;
extern TdialogGridOptions* dialogGridOptions;
extern TdialogDualListBox* dialogDualListBox;

// Creates the program's forms in their order.
void CreateRastwellForms(kg::Application& app);

}  // namespace rw
