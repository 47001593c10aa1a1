// The map's record editing as a state machine: a left click on the map and
// each pop-up item change the items' enabled states, the label and edit
// field, the status hint and the markers to draw, and ask their questions
// through the UI services. The window shows what the flow says after each
// step; the flow never touches a widget.
#pragma once

#include <string>
#include <vector>

#include "viewer/core/choices.hpp"
#include "viewer/core/editmodel.hpp"

namespace kv {

enum class PopupItem { EditRec, SaveRec, DeleteRec, UndoRec, CreateRec, AddRec, SaveFileChanges, HideLabel, DMS, DD };

// Enabled states of the pop-up items (Save Record and Add This Record live
// in the document's PendingWork).
struct EditItems {
  bool Edit = false, Delete = false, Undo = false, Create = false, Hide = false;
};

enum class MarkerKind { Mark, Add, Delete, Undo };
struct MarkerAt {
  MarkerKind kind;
  int x, y;
  bool operator==(const MarkerAt&) const = default;
};

class EditFlow {
 public:
  EditFlow(ViewerDoc& doc, ChoiceAsker& asker) : doc_(doc), model_(doc), asker_(asker) {}

  // A left click at pixel (x, y) of the map, the position in degrees (for a
  // new record). Pending record work is asked about first; a failing Yes
  // ends the click with everything as it was. True when the click labelled
  // a point or placed a new record (the label then goes beside the click).
  bool Click(int x, int y, double latDeg, double lonDeg);
  // A pop-up item. True when its action succeeded (or it has none).
  bool Popup(PopupItem item);
  // The user typed into the edit field.
  void EditTextEdited(const std::string& text);
  // After a redraw: the label and edit field hidden, items reset.
  void Reset(bool labelsOn, bool createEnabled);

  EditModel& Model() { return model_; }

  // What the window shows.
  EditItems Items;
  bool LabelVisible = false;
  std::string LabelText;
  bool EditVisible = false;
  std::string EditText, EditHint;
  std::string Hint;
  bool HandCursor = false;
  int PositionFormat = 1;          // 1 decimal degrees, 2 degrees, minutes, seconds
  std::vector<MarkerAt> Markers;   // drawn by the window, then cleared by it
  int NewRecordX = 0, NewRecordY = 0;

 private:
  void LabelPoint(const std::string& text);
  TPlotPoint* SelectedPointOrNull();
  void HideLabel();
  bool AddRecord();
  bool SaveRecord();
  ViewerDoc& doc_;
  EditModel model_;
  ChoiceAsker& asker_;
};

}  // namespace kv
