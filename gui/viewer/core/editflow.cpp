/*
 * Runs map record editing as a state machine over the shared document. Click and Popup read and
 * change the document's pending Save/Add flags and its create-armed flag. They call EditModel for
 * texts and for the actual changes, and leave in their public fields what the window should show
 * next. A click first settles an unsaved edit or an unadded new record with a Yes/No question,
 * then either places an armed new record or labels the plotted point under the cursor. Items arm
 * each other in sequence: Edit opens the field, typing arms Save, Create arms the next click, and
 * that click arms Add.
 */
#include "viewer/core/editflow.hpp"

#include "common/core/basics.hpp"
#include "common/core/ui.hpp"
#include "viewer/core/formats.hpp"
#include "viewer/core/seams.hpp"

namespace kv {

namespace {
// A Yes/No confirmation; true for Yes.
bool Confirm(const std::string& text) {
  // Any result other than an explicit Yes counts as No.
  return kg::Ui().MessageBox(kg::MsgKind::Confirmation, kg::AppTitle(), text, kg::mbYes | kg::mbNo) == kg::mrYes;
}
}  // namespace

// Returns null instead of throwing, unlike EditModel::Selected, so callers can just skip marker
// drawing. The index must be below both the plotted count and the vector's size.
TPlotPoint* EditFlow::SelectedPointOrNull() {
  const int i = model_.SelectedPoint;
  if (i < 0 || i >= doc_.Points.PlottedCount || i >= static_cast<int>(doc_.Points.Points.size())) return nullptr;
  return &doc_.Points.Points[static_cast<std::size_t>(i)];
}

// Clears the Save and Add flags but not SaveFileChanges, so unsaved file changes survive a redraw.
// Create is the only item the caller may leave enabled.
void EditFlow::Reset(bool labelsOn, bool createEnabled) {
  doc_.Labels.LabelsOn = labelsOn;
  Items = EditItems{};
  Items.Create = createEnabled;
  doc_.Pending.SaveRec = doc_.Pending.AddRec = false;
  doc_.CreateArmed = false;
  LabelVisible = EditVisible = false;
  HandCursor = false;
}

bool EditFlow::Click(int x, int y, double latDeg, double lonDeg) {
  // With labels off the click is ignored and no state changes.
  if (!doc_.Labels.LabelsOn) return false;
  PendingWork& pending = doc_.Pending;
  // A pending edit is offered for saving first. A failed save stops the click so the text can be
  // corrected, while No just drops the pending save.
  if (pending.SaveRec) {
    if (Confirm(kAskSaveRecord)) {
      if (!Popup(PopupItem::SaveRec)) return false;  // the label and typed text stay
    } else {
      pending.SaveRec = false;
    }
  }
  // The same applies to a new record awaiting Add: a failed AddRecord ends the click, and No drops
  // the pending add.
  if (pending.AddRec) {
    if (Confirm(kAskAddRecord)) {
      if (!Popup(PopupItem::AddRec)) return false;
    } else {
      pending.AddRec = false;
    }
  }
  // An armed Create turns this click into the new record's position. The edit field is prefilled
  // in the data format's layout, Add and Mark markers go at the click pixel, and AddRec becomes
  // pending, so the next click or the Add item completes it. The pixel is kept for the markers
  // AddRecord and HideLabel queue later.
  if (doc_.CreateArmed) {
    EditText = model_.NewRecordText(latDeg, lonDeg, EditHint);
    LabelText = std::string(kCreateCaptionTop) + kg::NL + kCreateCaptionBottom;
    Markers.push_back({MarkerKind::Add, x, y});
    Markers.push_back({MarkerKind::Mark, x, y});
    LabelVisible = true;
    EditVisible = true;
    Items.Edit = false;
    Items.Create = false;
    pending.AddRec = true;
    Items.Hide = true;
    doc_.CreateArmed = false;
    Hint = kHintNewRecord;
    HandCursor = false;
    NewRecordX = x;
    NewRecordY = y;
    return true;
  }
  const bool wasVisible = LabelVisible;
  // The old selection is captured before PointLabel moves SelectedPoint, because afterwards its
  // pixel is no longer reachable. It is queued again only when a label was showing.
  const TPlotPoint* before = SelectedPointOrNull();
  const MarkerAt previous{MarkerKind::Mark, before ? before->X : 0, before ? before->Y : 0};
  std::string text;
  // No point within tolerance: the label, items and selection stay as they were, although a Save
  // or Add declined above has already been dropped.
  if (!model_.PointLabel(x, y, text)) return false;
  const TPlotPoint& p = doc_.Points.Points[static_cast<std::size_t>(model_.SelectedPoint)];
  LabelText = text;
  if (wasVisible && before) Markers.push_back(previous);
  EditVisible = false;
  Markers.push_back({MarkerKind::Mark, p.X, p.Y});
  LabelVisible = true;
  // Choosing another point abandons an unsaved edit; the question was already asked above.
  pending.SaveRec = false;
  Items.Create = false;
  const PointItems it = ItemsForPoint(p, doc_.Data.Changes);
  Items.Delete = it.Delete;
  Items.Edit = it.Edit;
  Items.Undo = it.Undo;
  Items.Hide = true;
  Hint = kHintRightClickEdit;
  return true;
}

void EditFlow::EditTextEdited(const std::string& text) {
  EditText = text;
  // Typing marks Save as pending only while an existing record is being edited. During Create the
  // label carries the create caption, and Add is what commits the text.
  if (EditVisible && LabelText.find(kCreateCaptionTop) == std::string::npos) doc_.Pending.SaveRec = true;
}

bool EditFlow::SaveRecord() {
  // On failure the model has already shown the error, and the pending Save and open field stay for
  // another try.
  if (!model_.SaveEditedRecord(EditText)) return false;
  doc_.Pending.SaveRec = false;
  HideLabel();
  return true;
}

bool EditFlow::AddRecord() {
  // On failure AddRec stays pending. On success Create is re-enabled and a Mark is queued at the
  // stored click pixel.
  if (!model_.AddNewRecord(EditText)) return false;
  Markers.push_back({MarkerKind::Mark, NewRecordX, NewRecordY});
  LabelVisible = false;
  doc_.Pending.AddRec = false;
  Items.Create = true;
  EditVisible = false;
  Items.Hide = false;
  Hint = kHintClickSounding;
  return true;
}

// What gets queued depends on the state: a pending new record gets its Mark and Add markers again,
// an armed Create is disarmed, and otherwise the selected point's Mark is queued again. Create is
// re-enabled only for non-grid data, since NewRecordText has no grid layout.
void EditFlow::HideLabel() {
  LabelVisible = false;
  EditVisible = false;
  if (doc_.Pending.AddRec) {
    Markers.push_back({MarkerKind::Mark, NewRecordX, NewRecordY});
    Markers.push_back({MarkerKind::Add, NewRecordX, NewRecordY});
  } else if (doc_.CreateArmed) {
    doc_.CreateArmed = false;
    HandCursor = false;
  } else if (const TPlotPoint* p = SelectedPointOrNull()) {
    Markers.push_back({MarkerKind::Mark, p->X, p->Y});
  }
  Items.Edit = Items.Delete = Items.Undo = Items.Hide = false;
  doc_.Pending.SaveRec = doc_.Pending.AddRec = false;
  Items.Create = !IsGrid(doc_.Data.DataFormat);
  Hint = kHintClickSounding;
}

bool EditFlow::Popup(PopupItem item) {
  ChangeTables& t = doc_.Data.Changes;
  switch (item) {
    case PopupItem::EditRec:
      // Edit and Delete both end in an EditTable entry, so both stop at kMaxChanges before opening
      // anything.
      if (t.EditCount >= kMaxChanges) {
        kg::Ui().ShowMessage(EditsLimitText());
        return false;
      }
      EditText = model_.RecordText(EditHint);
      EditVisible = true;
      Items.Edit = false;
      Hint = kHintChangeFields;
      return true;
    case PopupItem::SaveRec: return SaveRecord();
    case PopupItem::DeleteRec: {
      if (t.EditCount >= kMaxChanges) {
        kg::Ui().ShowMessage(EditsLimitText());
        return false;
      }
      // MGD77 asks whether to delete the whole record (index 0) or only blank its value (index 1).
      // Blanking deletes nothing: it prefills the field with the no-data value and arms Save, so
      // the value is stored as an ordinary edit.
      if (doc_.Data.DataFormat == fmtMgd77) {
        const std::vector<std::string> choices = {kDeleteComplete, model_.OnlyDeleteValueText()};
        if (asker_.ShowRadioGroup(kChooseDeleteNote, choices, kRadioHelp) != kg::mrOk) return false;
        if (Choices().ChosenRadioIndex == 1) {
          EditText = model_.NoDataRecordText(EditHint);
          EditVisible = true;
          Items.Edit = false;
          doc_.Pending.SaveRec = true;
          Hint = doc_.Data.ValueName + " Record set to No-Data. Right Click Map to Save";
          return true;
        }
        // Any index other than the two offered ends without a change.
        if (Choices().ChosenRadioIndex != 0) return false;
      }
      // The point is looked up before DeleteRecord, which keeps it in the plotted vector. Its
      // pixel then gets a Delete marker after the Mark that HideLabel queues.
      const TPlotPoint* p = SelectedPointOrNull();
      if (!model_.DeleteRecord()) return false;
      HideLabel();
      if (p) Markers.push_back({MarkerKind::Delete, p->X, p->Y});
      Items.Delete = false;
      return true;
    }
    case PopupItem::UndoRec: {
      // Looked up first for the same reason as Delete; a failed undo leaves the label and items as
      // they were.
      const TPlotPoint* p = SelectedPointOrNull();
      if (!model_.UndoRecord()) return false;
      HideLabel();
      if (p) Markers.push_back({MarkerKind::Undo, p->X, p->Y});
      return true;
    }
    case PopupItem::CreateRec:
      // Create is limited by the new-record table, not the edit table.
      if (t.NewRecordCount >= kMaxChanges) {
        kg::Ui().ShowMessage(NewRecordsLimitText());
        return false;
      }
      Hint = kHintClickNewPosition;
      Items.Create = false;
      doc_.CreateArmed = true;
      HandCursor = true;
      Items.Hide = true;
      return true;
    case PopupItem::AddRec: return AddRecord();
    case PopupItem::SaveFileChanges:
      // Without a save hook this returns false and the file-changes flag stays set.
      if (!(Seams().SaveChangesToFile && Seams().SaveChangesToFile())) return false;
      doc_.Pending.SaveFileChanges = false;
      return true;
    case PopupItem::HideLabel: HideLabel(); return true;
    // Only the position format field changes; the window decides when to reformat.
    case PopupItem::DMS: PositionFormat = 2; return true;
    case PopupItem::DD: PositionFormat = 1; return true;
  }
  // Reached only for a value outside the enumeration.
  return false;
}

}  // namespace kv
