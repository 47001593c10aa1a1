// The map's editing flow: a click labels the first point within tolerance
// and sets the items by the point; typing enables Save Record; a click
// elsewhere asks WAIT and a failing Yes keeps everything; create and add;
// delete and undo markers; the MGD77 value-only delete; the limit messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/core/ui.hpp"
#include "scan_test_util.hpp"
#include "viewer/core/editflow.hpp"
#include "viewer/core/formats.hpp"

namespace {

using kg::ScriptedUi;
using namespace kv;

// Each test starts from a fresh document with two plotted points in the B93 format, labels on and
// units in meters, so every click and popup below acts on the same known state.
class Flow : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetChoices();
    // Any UI call a test has not scripted with Expect or ExpectBox fails that test.
    ui.on_unexpected = [](const std::string& w) { ADD_FAILURE() << w; };
    doc.Settings.UnitsLabel = "meters";
    doc.Settings.PlotPixStyle = 1;
    doc.Data.DataFormat = fmtB93;
    // The test that adds a record expects its key to be 3, one past this last record number.
    doc.Data.LastRecNo = 2;
    doc.Labels.LabelsOn = true;
    // Values are in tenths: -1234 is labelled -123.4 and -50 is labelled -5.0.
    add({1, -1234, 711, 100, 100});
    add({2, -50, 711, 200, 200});
  }
  struct P {
    std::int32_t recNo, value;
    std::int16_t code;
    std::int16_t x, y;
  };
  void add(const P& p) {
    // Each call fills the next free slot and raises PlottedCount. Every point sits at the same
    // latitude 45 and longitude -70 in microdegrees, which the edit text shows as 45.000000 and
    // -70.000000.
    TPlotPoint& t = doc.Points.Points[static_cast<std::size_t>(doc.Points.PlottedCount++)];
    t.RecNo = p.recNo;
    t.Value = p.value;
    t.Code = p.code;
    t.X = p.x;
    t.Y = p.y;
    t.Lat = 45000000;
    t.Lon = -70000000;
  }

  ViewerDoc doc;
  scantest::ScriptedAsker asker;
  // flow holds doc and asker, so it is declared after them and built once they exist; scope
  // likewise follows ui.
  EditFlow flow{doc, asker};
  ScriptedUi ui;
  kg::ScopedUi scope{ui};
};

TEST_F(Flow, ClickLabelsAndTypingEnablesSave) {
  // The click is one pixel right of point 1, inside the tolerance, yet the marker lands on the
  // point's own pixel (100, 100).
  flow.Click(101, 100, 0, 0);
  EXPECT_TRUE(flow.LabelVisible);
  EXPECT_EQ(flow.LabelText, " rec# 1\n-123.4 meters");
  EXPECT_EQ(flow.Markers, (std::vector<MarkerAt>{{MarkerKind::Mark, 100, 100}}));
  EXPECT_TRUE(flow.Items.Delete);
  EXPECT_TRUE(flow.Items.Edit);
  EXPECT_FALSE(flow.Items.Undo);
  EXPECT_TRUE(flow.Items.Hide);
  EXPECT_EQ(flow.Hint, "Right Click Map to Edit Data Record");
  ASSERT_TRUE(flow.Popup(PopupItem::EditRec));
  EXPECT_TRUE(flow.EditVisible);
  EXPECT_EQ(flow.EditText, "45.000000 | -70.000000 | -123.4 | 0 | 711");
  EXPECT_FALSE(doc.Pending.SaveRec);  // filling is not typing
  flow.EditTextEdited("45.000000 | -70.000000 | -99.0 | 0 | 711");
  EXPECT_TRUE(doc.Pending.SaveRec);
  // A click on the other point: the first is unmarked, the second marked.
  flow.Markers.clear();
  // Save Record is pending, so the click first asks; No drops the typed text, which is why the
  // edit count stays 0 after the second point is labelled.
  ui.ExpectBox(kg::mrNo);
  flow.Click(200, 200, 0, 0);
  EXPECT_EQ(flow.Markers, (std::vector<MarkerAt>{{MarkerKind::Mark, 100, 100}, {MarkerKind::Mark, 200, 200}}));
  EXPECT_EQ(doc.Data.Changes.EditCount, 0);
}

TEST_F(Flow, AFailingYesKeepsLabelAndText) {
  flow.Click(100, 100, 0, 0);
  flow.Popup(PopupItem::EditRec);
  // The depth field does not convert, so saving this text has to fail.
  flow.EditTextEdited("45 | -70 | abc | 0 | 711");
  ui.ExpectBox(kg::mrYes);  // WAIT! Record was Changed.
  // An ExpectBox with no answer scripts the error box that follows the Yes.
  ui.ExpectBox();           // the conversion error
  flow.Click(200, 200, 0, 0);
  EXPECT_EQ(ui.BoxTexts()[0], "WAIT! Record was Changed.  Save Changes?");
  EXPECT_TRUE(flow.LabelVisible);
  EXPECT_EQ(flow.LabelText, " rec# 1\n-123.4 meters");
  EXPECT_EQ(flow.EditText, "45 | -70 | abc | 0 | 711");
  EXPECT_TRUE(doc.Pending.SaveRec);
  // Yes on a sound text saves and the click goes on to label.
  flow.EditTextEdited("45 | -70 | 12.5 | 0 | 711");
  // With text that converts, Yes stores one edit, marks the file as changed, and lets the same
  // click go on to label record 2.
  ui.ExpectBox(kg::mrYes);
  flow.Click(200, 200, 0, 0);
  EXPECT_EQ(doc.Data.Changes.EditCount, 1);
  EXPECT_EQ(flow.LabelText, " rec# 2\n-5.0 meters");
  EXPECT_TRUE(doc.Pending.SaveFileChanges);
}

TEST_F(Flow, CreateClickAndAdd) {
  ASSERT_TRUE(flow.Popup(PopupItem::CreateRec));
  EXPECT_TRUE(flow.HandCursor);
  EXPECT_EQ(flow.Hint, "Click Mouse at position of new record");
  // In create mode the click's last two arguments, latitude 44.5 and longitude -69.25, become the
  // new record's position; the depth is left blank and the record is inserted at EOF.
  flow.Click(50, 60, 44.5, -69.25);
  EXPECT_EQ(flow.LabelText, "Create New Record\nby editing fields!");
  EXPECT_EQ(flow.EditText, "44.500000 | -69.250000 |     | 0 | 711 |  EOF  ");
  EXPECT_EQ(flow.EditHint, "Lat  Lon  Depth  Type  CartoCode Insert-Before-Rec#");
  EXPECT_TRUE(doc.Pending.AddRec);
  EXPECT_FALSE(flow.HandCursor);
  flow.EditTextEdited("44.5 | -69.25 | -3.0 | 0 | 711 | EOF");
  EXPECT_FALSE(doc.Pending.SaveRec);  // typing a new record does not enable Save Record
  flow.Markers.clear();
  // The record is added under key 3, one past LastRecNo. The label closes and Create is offered
  // again.
  ASSERT_TRUE(flow.Popup(PopupItem::AddRec));
  EXPECT_EQ(flow.Markers, (std::vector<MarkerAt>{{MarkerKind::Mark, 50, 60}}));  // the add marker stays
  EXPECT_EQ(doc.Data.Changes.NewRecordCount, 1);
  EXPECT_EQ(doc.Data.Changes.NewRecordTable[0].Key, 3);
  EXPECT_FALSE(flow.LabelVisible);
  EXPECT_TRUE(flow.Items.Create);
}

TEST_F(Flow, DeleteUndoAndMgd77Choice) {
  flow.Click(100, 100, 0, 0);
  flow.Markers.clear();
  // The delete marker is drawn over the mark at the same pixel.
  ASSERT_TRUE(flow.Popup(PopupItem::DeleteRec));
  EXPECT_EQ(flow.Markers, (std::vector<MarkerAt>{{MarkerKind::Mark, 100, 100}, {MarkerKind::Delete, 100, 100}}));
  // A click on a deleted record shows Delete! in its label and offers Undo instead of Delete.
  flow.Click(100, 100, 0, 0);
  EXPECT_NE(flow.LabelText.find("Delete!"), std::string::npos);
  EXPECT_FALSE(flow.Items.Delete);
  EXPECT_TRUE(flow.Items.Undo);
  flow.Markers.clear();
  ASSERT_TRUE(flow.Popup(PopupItem::UndoRec));
  EXPECT_EQ(flow.Markers.back(), (MarkerAt{MarkerKind::Undo, 100, 100}));
  // Undoing the only delete leaves no file changes pending.
  EXPECT_FALSE(doc.Pending.SaveFileChanges);

  // For MGD77, deleting asks through the asker. Answer index 1 sets only this field's value to
  // NoDataValue, shown in tenths: 99999 becomes 9999.9. The record then waits for Save Record.
  doc.Data.DataFormat = fmtMgd77;
  doc.Data.MGD77Param = 3;
  doc.Data.NoDataValue = 99999;
  doc.Data.ValueName = "Total Field";
  doc.Points.Points[1].Label = "SURV01";
  flow.Click(200, 200, 0, 0);
  asker.answers.push_back({kg::mrOk, 1});
  ASSERT_TRUE(flow.Popup(PopupItem::DeleteRec));
  EXPECT_EQ(asker.calls.back(), "radio:Please Choose|h_sdedit|2");
  EXPECT_EQ(flow.EditText, "SURV01 | 45.000000 | -70.000000 | 9999.9");
  EXPECT_TRUE(doc.Pending.SaveRec);
  EXPECT_EQ(flow.Hint, "Total Field Record set to No-Data. Right Click Map to Save");
  ASSERT_TRUE(flow.Popup(PopupItem::SaveRec));
  EXPECT_EQ(doc.Data.Changes.EditTable[doc.Data.Changes.EditCount - 1].Code, 9711);
  // Cancel of the choice does nothing.
  flow.Click(200, 200, 0, 0);
  const int edits = doc.Data.Changes.EditCount;
  // Cancel makes the popup return false and stores nothing.
  asker.answers.push_back({kg::mrCancel});
  EXPECT_FALSE(flow.Popup(PopupItem::DeleteRec));
  EXPECT_EQ(doc.Data.Changes.EditCount, edits);
}

TEST_F(Flow, LimitMessagesAndPositionFormat) {
  // With both tables full, EditRec and CreateRec each refuse with one message and return false.
  doc.Data.Changes.EditCount = kMaxChanges;
  doc.Data.Changes.NewRecordCount = kMaxChanges;
  flow.Click(100, 100, 0, 0);
  ui.Expect(ScriptedUi::Call::ShowMessage);
  EXPECT_FALSE(flow.Popup(PopupItem::EditRec));
  ui.Expect(ScriptedUi::Call::ShowMessage);
  EXPECT_FALSE(flow.Popup(PopupItem::CreateRec));
  const auto msgs = ui.Of(ScriptedUi::Call::ShowMessage);
  ASSERT_EQ(msgs.size(), 2u);
  EXPECT_EQ(msgs[0].text, "STOP! Maximum number of Edits reached!\nSave Changes to File First");
  EXPECT_EQ(msgs[1].text, "STOP! Maximum number of New Records reached!\nSave Changes to File First");
  // DMS selects position format 2 and DD format 1.
  flow.Popup(PopupItem::DMS);
  EXPECT_EQ(flow.PositionFormat, 2);
  flow.Popup(PopupItem::DD);
  EXPECT_EQ(flow.PositionFormat, 1);
  // Labels off (more points than kept): a click does nothing.
  doc.Labels.LabelsOn = false;
  flow.LabelVisible = false;
  flow.Click(100, 100, 0, 0);
  EXPECT_FALSE(flow.LabelVisible);
}

}  // namespace
