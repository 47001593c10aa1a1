// The viewer's main window: the base map window with the File menu, the
// plot commands and the viewer's redraw. State lives in kv::Doc() (the open
// data, reference data, settings, options) and kg::KdMap() (the view).
//
// Seams for the later parts (see viewer/core/seams.hpp): the format and XYZ
// questions, the scan questions, the grid dialog, the reference questions,
// the Search Results picker and the record work come through kv::Seams().
#pragma once

#include <QImage>

#include <string>

#include "common/qtui/kdmap.hpp"
#include "viewer/core/viewerdoc.hpp"

class QAction;
class QLabel;
class QLineEdit;
class QToolButton;

namespace kv {

class TformKdMapX : public kg::TformKdMap {
  Q_OBJECT
 public:
  // The commands FileItemClick dispatches on.
  enum class FileCommand { OpenAtStart, Open, Next, OpenRef, CloseRef, Close, Exit };
  // What PlotWithOptions was asked for.
  enum class PlotRequestKind { Open, Next, Parameters, Redraw };

  explicit TformKdMapX(QWidget* parent = nullptr);

  void FormCreate() override;
  void FormShow() override;
  void FormClose() override;
  bool FormKeyDown(QKeyEvent* event) override;
  bool RedrawMap() override;

  void FileItemClick(FileCommand cmd);
  void optionsClick(bool parameters);
  bool PlotWithOptions(PlotRequestKind kind);
  void ClearPlot();

  // The closing question of unsaved file changes (Next, Close, Exit and the
  // window's close): false when the command is to stop.
  bool SettleFileChanges();
  // Mirrors kv::Doc().Pending into the record items.
  void SyncPendingItems();
  // The menus of the no-data state and of a plotted state.
  void SetNoDataMenus();
  void SetPlottedMenus();

  // ---- Components ---------------------------------------------------------
  QAction* menuOpen;
  QAction* menuClose;
  QAction* menuOpenRef;
  QAction* menuCloseRef;
  QAction* menuNext;
  QAction* menuRefreshPlot;
  QAction* menuExit;
  QAction* menuMapOptions;
  QToolButton* sbuttonOpen;
  QToolButton* sbuttonClose;
  QToolButton* sbuttonNext;
  QToolButton* sbuttonMapOptions;
  QToolButton* sbuttonRefreshPlot;
  // Record items of the pop-up menu (their handlers come with record editing).
  QAction* popupSaveRec;
  QAction* popupAddRec;
  QAction* popupDeleteRec;
  QAction* popupUndoRec;
  QAction* popupSaveFileChanges;

  // ---- Point labels and record editing ------------------------------------
  // The work goes to the program's editing flow (ViewerEditFlow); the window
  // shows what the flow reports after each step.
  void imageMapMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
  void popupMapPopup();
  void popupMapClick(QAction* sender);
  void editRecordChange(const QString& text);
  void labelSoundingMouseDown(int x, int y);
  void labelSoundingMouseMove(int x, int y);
  void labelSoundingMouseUp();
  // Shows the flow's label, edit field, items, hint, cursor and markers (the
  // markers are drawn once, then cleared). A label shown by a click at
  // (x, y) is placed beside that pixel.
  void ShowEditFlow(bool placeAtClick = false, int x = 0, int y = 0);

  QLabel* labelSounding;
  QLineEdit* editRecord;
  QMenu* popupMap;  // replaces the base's map menu
  QAction* popupEditRec;
  QAction* popupCreateRec;
  QAction* popupHideLabel;
  QAction* popupDMS;  // the base's position format items
  QAction* popupDD;
  bool LabelDragging = false;

  // Set by the program while closing by Exit (the close question ran).
  bool exiting_ = false;

 private:
  void OpenCommand(bool atStart);
  bool OpenData(OpenDataState& st);
  void NextCommand();
  void OpenRefCommand();
  void CloseRefCommand();
  void CloseCommand();
  void closeEvent(QCloseEvent* event) override;
  void BuildEditingParts();
  void PlaceEditField();
  bool close_asked_ = false;
  bool hand_cursor_ = false;
  int label_drag_x_ = 0, label_drag_y_ = 0;
};

extern TformKdMapX* formKdMapX;

}  // namespace kv
