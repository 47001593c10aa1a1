// Strandel's main window: the base map window with a File menu of Plot,
// Save As and Exit, two speed buttons, its own RedrawMap (the coastline
// dialog before each view change) and the save of the view's coastline.
#pragma once

#include <cstdint>
#include <string>

#include "coasttool/core/strandel.hpp"
#include "common/qtui/kdmap.hpp"

class QAction;
class QKeyEvent;
class QToolButton;

namespace kg {

class TformKdMapX : public TformKdMap, public StrandelHooks {
  Q_OBJECT
 public:
  // The commands of the File menu; each has one action, shared by its menu
  // item and its speed button.
  enum class FileCommand { Plot, SaveAs, Exit };

  explicit TformKdMapX(QWidget* parent = nullptr);
  ~TformKdMapX() override;

  void FormShow() override;
  bool FormKeyDown(QKeyEvent* event) override;
  bool RedrawMap() override;

  void FileItemClick(FileCommand command);
  // Save As: format dialog, save dialog, the replace question, the save and
  // its report.
  void SaveAsClick();
  // Writes the coastline of the view as `name` in format f; reports its own
  // failure and returns whether the file was written.
  bool save_coast(const std::string& name, std::uint8_t format);

  // The coastline kind of the map last drawn (0 none, 1..3 the files).
  std::uint8_t MapCoastKind = 0;

  QAction* menuPlot;
  QAction* N1;
  QAction* menuSaveAs;
  QAction* N4;
  QAction* menuExit;
  QToolButton* sbuttonPlot;
  QToolButton* sbuttonSaveAs;

  // ---- StrandelHooks ----------------------------------------------------------
  int ShowWarning() override;
  void ZoomDialog() override;
  void EnableMapCommands() override;
  int WindowWidth() const override { return width(); }
  int WindowHeight() const override { return height(); }
  int ShowCoastDialog() override;
  void ShowHint(const std::string& text) override { TformKdMap::ShowHint(text); }
  bool DrawSetup() override { return draw_draw_map_setup(); }
  void DrawCoast() override { draw_coast(); }
  void DrawMargins() override { DrawMapMargins(); }
  void DrawLocate() override { LocatePosition(LocateSender::Window); }
  void Repaint() override;

 private:
  bool shown_once_ = false;
};

extern TformKdMapX* formKdMapX;

class Application;
// Creates Strandel's forms in the program's order: the main window, the
// coastline dialog, the latitude/longitude box, the about box, the warning,
// the format dialog, the debug window, both help windows and the message
// dialog.
void CreateStrandelForms(Application& app);

}  // namespace kg
