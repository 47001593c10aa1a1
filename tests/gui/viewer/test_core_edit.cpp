// Point labels and record editing: the clicked point, label texts, record
// texts and their round trip, the checks of edited and new records, delete,
// the MGD77 value-only delete, undo, the limits and the pop-up item states.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/core/exception.hpp"
#include "common/core/ui.hpp"
#include "viewer/core/editmodel.hpp"
#include "viewer/core/formats.hpp"

namespace {

using kg::ScriptedUi;
using namespace kv;

// Each test starts from a B93 document of 100 records with pixel style 3; model edits that same
// doc, and ui collects the message boxes.
class Editing : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.Settings.UnitsLabel = "meters";
    doc.Settings.PlotPixStyle = 3;
    doc.Data.DataFormat = fmtB93;
    doc.Data.LastRecNo = 100;
    // Grid labels derive row and column from the record number with 4 cells per row: record 6
    // gives row (6-1)/4+1 = 2 and column (6-1)%4+1 = 2, and record 8 gives row 2, column 4.
    doc.Data.MainHdr.lonNumCells = 4;
  }
  // Puts points into the store (drawn in this order) and selects `select`.
  void points(const std::vector<TPlotPoint>& pts, int select = 0) {
    // Writes from index 0 without clearing later entries; PlottedCount limits which points count
    // as drawn.
    for (std::size_t i = 0; i < pts.size(); ++i) doc.Points.Points[i] = pts[i];
    doc.Points.PlottedCount = static_cast<std::int32_t>(pts.size());
    model.SelectedPoint = select;
  }
  // Defaults: code 711, and lat/lon in microdegrees, so 45123456 is shown as 45.123456.
  static TPlotPoint pt(std::int32_t recNo, std::int32_t value, std::int16_t code = 711, std::string label = "",
                       std::int32_t lat = 45123456, std::int32_t lon = -70654321) {
    TPlotPoint p;
    p.Label = std::move(label);
    p.RecNo = recNo;
    p.Lat = lat;
    p.Lon = lon;
    p.Value = value;
    p.Code = code;
    return p;
  }
  // Expects a failed change with one new error box; its text.
  std::string failText(bool ok) {
    EXPECT_FALSE(ok);
    const auto texts = ui.BoxTexts();
    EXPECT_EQ(texts.size(), seen_ + 1);
    seen_ = texts.size();
    return texts.empty() ? std::string() : texts.back();
  }
  std::size_t seen_ = 0;
  ChangeTables snapshotTables() const { return doc.Data.Changes; }

  ViewerDoc doc;
  // Declared after doc, so doc exists when the model is built on it.
  EditModel model{doc};
  ScriptedUi ui;
  kg::ScopedUi scope{ui};
};

// Values are in tenths (-1234 shows as -123.4). By these rows, codes 9711 and 9999 mean no data
// and 10711 or 12090 mean deleted or set empty. A code's thousands digit picks the feature wording
// and the rest the feature name. RecNo 0 with a reference format is a reference point, and a
// negative RecNo is a record added at that position.
TEST_F(Editing, LabelTexts) {
  struct Row {
    const char* what;
    std::uint8_t format, refFormat;
    TPlotPoint p;
    std::string text;
  };
  const std::vector<Row> rows = {
      {"B93", fmtB93, 0, pt(12, -1234), " rec# 12\n-123.4 meters"},
      {"HYD93", fmtHyd93, 0, pt(5, -50, 711, "SURV01"), "SURV01 rec# 5\n-5.0 meters"},
      {"MGD77 no data", fmtMgd77, 0, pt(3, -9999990, 9711, "SURVEY01"),
       "SURVEY01 rec# 3\nNo-Data! (-999999.0 meters)"},
      {"M93", fmtM93, 0, pt(7, -120), " rec# 7\n-12.0 meters"},
      {"XYZ", fmtXyzText, 0, pt(1, 5), " rec# 1\n0.5 meters"},
      {"grid cell", fmtGrd98, 0, pt(6, 125), "row# 2 col# 2\n12.5 meters"},
      {"last grid cell", fmtGrd98, 0, pt(8, 125), "row# 2 col# 4\n12.5 meters"},
      {"empty raster cell", fmtAsciiGrid, 0, pt(1, -9999990, 9711), "row# 1 col# 1\nEmpty Cell! (-999999.0 meters)"},
      {"grid cell set empty", fmtGrd98, 0, pt(2, 125, 10711), "row# 1 col# 2\nSet to Empty! (12.5 meters)"},
      {"reference grid", fmtB93, fmtGrd98, pt(0, 125), "*Reference \n12.5 meters"},
      {"reference HYD93", fmtB93, fmtHyd93, pt(0, -10, 711, "REF1"), "*Reference REF1\n-1.0 meters"},
      {"added", fmtB93, 0, pt(-4, -10), "*Added!  @ 4\n-1.0 meters"},
      {"deleted", fmtB93, 0, pt(12, -1234, 10711), " rec# 12\nDelete! (-123.4 meters)"},
      {"deleted feature", fmtB93, 0, pt(12, -1234, 12090), " rec# 12\nDelete! (-123.4 meters)"},
      {"9999 no data", fmtB93, 0, pt(12, 0, 9999), " rec# 12\nNo-Data! (0.0 meters)"},
      {"feature type 0", fmtB93, 0, pt(9, -1234, 90), " rec# 9\nFeature  -123.4 meters\nWreck (Wire-drag clearence)"},
      {"feature type 1", fmtB93, 0, pt(9, -5, 1089), " rec# 9\nFeature (submerged) -0.5 meters\nRock or coral head"},
      {"feature type 2", fmtB93, 0, pt(9, 0, 2098), " rec# 9\nFeature (awash) 0.0 meters\nWreck"},
      {"feature type 3", fmtB93, 0, pt(9, 30, 3988), " rec# 9\nFeature (visible) 3.0 meters\nIslet"},
      {"feature type 7", fmtB93, 0, pt(9, 30, 7284), " rec# 9\nFeature 3.0 meters\nObstruction"},
      {"unknown carto", fmtB93, 0, pt(9, 30, 500), " rec# 9\nFeature  3.0 meters\nUnknown Hydrographic Feature"},
      {"feature without value", fmtB93, 0, pt(9, -999991, 2089), " rec# 9\nFeature (awash) \nRock or coral head"},
      {"feature at the value limit", fmtB93, 0, pt(9, -999990, 2089),
       " rec# 9\nFeature (awash) -99999.0 meters\nRock or coral head"},
  };
  // Each row sets both formats itself, because LabelText depends on the data and reference
  // formats.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    doc.Data.DataFormat = r.format;
    doc.Ref.RefFormat = r.refFormat;
    EXPECT_EQ(model.LabelText(r.p), r.text);
  }
}

// Only the first EditCount entries count toward the edit mark, and a key of 0 counts as undone.
TEST_F(Editing, EditMarkCountsOnlyUsedEntries) {
  doc.Data.Changes.EditTable[0].Key = 12;
  EXPECT_EQ(model.LabelText(pt(12, -10)), " rec# 12\n-1.0 meters");  // beyond EditCount
  doc.Data.Changes.EditCount = 1;
  EXPECT_EQ(model.LabelText(pt(12, -10)), "*  rec# 12\n-1.0 meters");
  doc.Data.Changes.EditTable[0].Key = 0;  // undone
  EXPECT_EQ(model.LabelText(pt(12, -10)), " rec# 12\n-1.0 meters");
}

// Edit entry 7 is used. The last row shows that a label containing "*Delete" does not change the
// items; only RecNo, Code and the table do.
TEST_F(Editing, ItemsFollowThePointNotItsText) {
  ChangeTables t;
  t.EditTable[0].Key = 7;
  t.EditCount = 1;
  struct Row {
    const char* what;
    TPlotPoint p;
    PointItems items;
  };
  const std::vector<Row> rows = {
      {"plain record", pt(3, 0), {true, true, false}},
      {"edited record", pt(7, 0), {true, true, true}},
      {"deleted record", pt(3, 0, 10711), {false, false, true}},
      {"added record", pt(-3, 0), {false, false, true}},
      {"reference point", pt(0, 0), {false, false, false}},
      {"reference point coded deleted", pt(0, 0, 10711), {false, false, false}},
      {"id with a star", pt(3, 0, 711, "A*Delete"), {true, true, false}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const PointItems i = ItemsForPoint(r.p, t);
    EXPECT_EQ(i.Delete, r.items.Delete);
    EXPECT_EQ(i.Edit, r.items.Edit);
    EXPECT_EQ(i.Undo, r.items.Undo);
  }
}

TEST_F(Editing, ClickFindsTheFirstDrawnPointWithinTheStyleTolerance) {
  TPlotPoint a = pt(1, 10), b = pt(2, 20), c = pt(0, 30);
  a.X = 100, a.Y = 100;
  b.X = 101, b.Y = 100;
  c.X = 50, c.Y = 50;
  // Points are drawn in the order c, a, b, and -1 starts with nothing selected.
  points({c, a, b}, -1);
  std::string text;
  struct Row {
    int style, x, y, found;  // index, -1 none
  };
  // By these rows, style 1 reaches 1 px, styles 2 and 3 reach 2 px and style 5 reaches 3 px. The
  // first point in drawn order within reach wins: style 3 at (100,100) picks a (index 1) though b
  // is only 1 px away.
  const std::vector<Row> rows = {
      {1, 102, 100, 2},  {1, 103, 100, -1}, {3, 100, 100, 1}, {2, 103, 100, 2}, {3, 103, 100, 2},
      {5, 104, 100, 2},  {5, 105, 100, -1}, {1, 50, 51, 0},   {4, 97, 98, 1},
  };
  for (const Row& r : rows) {
    doc.Settings.PlotPixStyle = r.style;
    const int before = model.SelectedPoint;
    // On a hit, the old selection moves to PreviousPoint; a miss leaves SelectedPoint as it was.
    EXPECT_EQ(model.PointLabel(r.x, r.y, text), r.found >= 0) << r.style << " " << r.x;
    if (r.found >= 0) {
      EXPECT_EQ(model.SelectedPoint, r.found);
      EXPECT_EQ(model.PreviousPoint, before);
    } else {
      EXPECT_EQ(model.SelectedPoint, before);
    }
  }
  // Only the drawn points count.
  doc.Points.PlottedCount = 1;
  doc.Settings.PlotPixStyle = 1;
  EXPECT_FALSE(model.PointLabel(100, 100, text));
}

TEST_F(Editing, RecordTextsAndHints) {
  struct Row {
    std::uint8_t format;
    TPlotPoint p;
    std::string text, hint;
  };
  // Fields are joined by " | ", and lat/lon are printed with six decimals. M93 depths are whole
  // metres, and by these rows halves go to the even metre: -12.5 gives -12 and -13.5 gives -14.
  // The XYZ text puts lon first.
  const std::vector<Row> rows = {
      {fmtB93, pt(1, -1234, 2090), "45.123456 | -70.654321 | -123.4 | 2 | 090", "Lat  Lon  Depth  Type  CartoCode"},
      {fmtHyd93, pt(1, -5, 711, "SURV01"), "SURV01 | 45.123456 | -70.654321 | -0.5 | 0 | 711",
       "Surv-Id  Lat  Lon  Depth  Type  CartoCode"},
      {fmtM93, pt(1, -125), "45.123456 | -70.654321 | -12", "Lat  Lon  Depth"},
      {fmtM93, pt(1, -135), "45.123456 | -70.654321 | -14", "Lat  Lon  Depth"},
      {fmtMgd77, pt(1, 12345678, 711, "SURVEY01"), "SURVEY01 | 45.123456 | -70.654321 | 1234567.8",
       "Surv-Id  Lat  Lon  Value"},
      {fmtXyzF32, pt(1, 7), "-70.654321 | 45.123456 | 0.7", "Lon  Lat  Depth"},
      {fmtGrd98, pt(1, -7), " -0.7 ", "Depth"},
  };
  for (const Row& r : rows) {
    doc.Data.DataFormat = r.format;
    points({r.p});
    std::string hint;
    EXPECT_EQ(model.RecordText(hint), r.text);
    EXPECT_EQ(hint, r.hint);
  }
  doc.Data.DataFormat = fmtSearch;
  std::string hint;
  // A format with no record text layout throws instead of returning text.
  EXPECT_THROW(model.RecordText(hint), kg::MyException);

  doc.Data.DataFormat = fmtB93;
  // A new record starts with an empty depth, type 0, carto 711 and position EOF.
  EXPECT_EQ(model.NewRecordText(45.5, -70.25, hint), "45.500000 | -70.250000 |     | 0 | 711 |  EOF  ");
  EXPECT_EQ(hint, "Lat  Lon  Depth  Type  CartoCode Insert-Before-Rec#");
  doc.Data.DataFormat = fmtM93;
  EXPECT_EQ(model.NewRecordText(45.5, -70.25, hint), "45.500000 | -70.250000 |  |  EOF  ");
}

TEST_F(Editing, RecordTextSavedBackKeepsTheFields) {
  // Seed 17 makes the random records the same on every run.
  std::mt19937 rng(17);
  std::uniform_int_distribution<std::int32_t> lat(-90000000, 90000000), lon(-180000000, 360000000),
      val(-2000000000, 2000000000), code(0, 9999);
  const std::vector<std::uint8_t> formats = {fmtB93, fmtHyd93, fmtM93, fmtMgd77, fmtXyzText, fmtXyzInt, fmtGrd98};
  for (std::uint8_t f : formats) {
    doc.Data.DataFormat = f;
    doc.Data.MainHdr.numType = 4;
    doc.Data.ValueFactor = 1;
    doc.Data.NoDataValue = 999999;
    for (int i = 0; i < 60; ++i) {
      TPlotPoint p = pt(i + 1, val(rng), static_cast<std::int16_t>(code(rng)), "ID" + std::to_string(i), lat(rng),
                        lon(rng));
      // The first two points push lat, lon and value to their extremes, including the full int32
      // range.
      if (i == 0) p.Lat = 90000000, p.Lon = -180000000, p.Value = 2147483647;
      if (i == 1) p.Lat = -90000000, p.Lon = 360000000, p.Value = -2147483647 - 1;
      // MGD77 and Grd98 texts have no type or carto fields, so only the code 711 could survive the
      // round trip.
      if (f == fmtMgd77 || f == fmtGrd98) p.Code = 711;
      // M93 text holds whole metres, so the value is cut toward zero to a multiple of 10 tenths.
      if (f == fmtM93) p.Value = p.Value / 10 * 10;  // whole metres
      points({p});
      std::string hint;
      const std::string text = model.RecordText(hint);
      ASSERT_TRUE(model.SaveEditedRecord(text)) << text << " " << (ui.BoxTexts().empty() ? "" : ui.BoxTexts().back());
      const TRecordChange& e = doc.Data.Changes.EditTable[0];
      EXPECT_EQ(e.Key, p.RecNo);
      EXPECT_EQ(e.Lat, p.Lat) << text;
      EXPECT_EQ(e.Lon, p.Lon) << text;
      EXPECT_EQ(e.Value, p.Value) << text;
      EXPECT_EQ(e.Code, p.Code) << text;
      EXPECT_EQ(e.Label, p.Label);
      // Resetting makes each save land in EditTable[0].
      doc.Data.Changes.Reset();
    }
  }
}

TEST_F(Editing, ValidationRefusesAndChangesNothing) {
  struct Row {
    std::uint8_t format;
    std::string text;
    std::string error;  // first line of the box
  };
  doc.Data.MainHdr.numType = 1;
  // With factor 1, "12.7" becomes 127 tenths, within the 1-byte range; "12.8" gives 128 and
  // "-12.9" gives -129, both outside it.
  doc.Data.ValueFactor = 1;  // a grid in tenths
  doc.Data.NoDataValue = -128;
  // Each failing save shows one box whose first line is the row's error and whose last line is
  // "Edit Changes not Saved!". It leaves the table, the point and the pending-save flag untouched.
  const std::vector<Row> rows = {
      {fmtHyd93, "   | 45 | -70 | 1 | 0 | 711", "ERROR: Empty Survey-Id"},
      {fmtHyd93, "ABCDEFGHI | 45 | -70 | 1 | 0 | 711", "ERROR: Survey-Id can have maximum of 8 characters"},
      {fmtMgd77, "AB CD | 45 | -70 | 1", "ERROR: No Spaces allowed within Survey-Id"},
      {fmtB93, "45 | -70 | 1 | 10 | 711", "ERROR: Record Type must be between 0 and 9"},
      {fmtB93, "45 | -70 | 1 | 1 | 1000", "ERROR: Carto Code must be between 0 and 999"},
      {fmtB93, "45 | -70 | 1 | 3.0 | 711", "'3.0' is not a valid number"},
      {fmtB93, "abc | -70 | 1 | 0 | 711", "'abc' is not a valid number"},
      {fmtB93, "45 | nan | 1 | 0 | 711", "'nan' is not a valid number"},
      {fmtB93, "45 | -70 | inf | 0 | 711", "'inf' is not a valid number"},
      {fmtB93, "0x10 | -70 | 1 | 0 | 711", "'0x10' is not a valid number"},
      {fmtB93, "1e10 | -70 | 1 | 0 | 711", "'1e10' is not a valid number"},
      {fmtB93, "45 | -70 |  | 0 | 711", "'' is not a valid number"},
      {fmtB93, "45 | -70 | 1", "'' is not a valid number"},
      {fmtGrd98, "12.8", "ERROR: Your Edited grid value is too large for 1-byte integer Grid"},
      {fmtGrd98, "-12.9", "ERROR: Your Edited grid value is too large for 1-byte integer Grid"},
  };
  points({pt(5, -10, 711, "OLD")});
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    doc.Data.DataFormat = r.format;
    const std::string box = failText(model.SaveEditedRecord(r.text));
    EXPECT_EQ(box.substr(0, box.find('\n')), r.error);
    EXPECT_EQ(box.substr(box.rfind('\n') + 1), "Edit Changes not Saved!");
    EXPECT_EQ(doc.Data.Changes.EditCount, 0);
    EXPECT_EQ(doc.Points.Points[0].Value, -10);
    EXPECT_EQ(doc.Points.Points[0].Label, "OLD");
    EXPECT_FALSE(doc.Pending.SaveFileChanges);
  }
  // The 1-byte and 2-byte limits themselves pass; the NaN value marks the cell empty.
  doc.Data.DataFormat = fmtGrd98;
  EXPECT_TRUE(model.SaveEditedRecord("12.7"));
  EXPECT_EQ(doc.Data.Changes.EditTable[0].Code, 711);
  EXPECT_TRUE(model.SaveEditedRecord("-12.8"));
  // -12.8 gives -128, which equals NoDataValue, so the entry is coded 9711.
  EXPECT_EQ(doc.Data.Changes.EditTable[1].Code, 9711);
  EXPECT_EQ(doc.Data.Changes.EditTable[1].Value, -128);
  // With the 2-byte type, -3276.9 gives -32769, one below the limit, while 3276.7 gives 32767 and
  // is accepted.
  doc.Data.MainHdr.numType = 2;
  EXPECT_EQ(failText(model.SaveEditedRecord("-3276.9")),
            "ERROR: Your Edited grid value is too large for 2-byte integer Grid\n"
            "Valid 2-byte integers must be between -32,768 and 32,767\nEdit Changes not Saved!");
  EXPECT_TRUE(model.SaveEditedRecord("3276.7"));
}

TEST_F(Editing, InsertPositions) {
  struct Row {
    std::string field;
    std::int32_t key;  // 0: refused
    std::string error;
  };
  // The sixth field is the insert-before position. By these rows "eof" and a padded "EOF" both
  // mean LastRecNo + 1 = 101, but "Eof" is refused. Values above int32 are refused, and fields
  // after the sixth are ignored.
  const std::vector<Row> rows = {
      {"eof", 101, ""},
      {" EOF  ", 101, ""},
      {"Eof", 0, "'Eof' is not a valid number"},
      {"0", 0, "ERROR: Insert-Before-Rec# field must be greater than 0"},
      {"-3", 0, "ERROR: Insert-Before-Rec# field must be greater than 0"},
      {"2147483648", 0, "'2147483648' is not a valid number"},
      {"2147483647", 2147483647, ""},
      {"12 | ignored | 99", 12, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.field);
    const int before = doc.Data.Changes.NewRecordCount;
    // Type 1 with carto 089 gives code 1089, and depth -1.5 gives -15 tenths.
    const bool ok = model.AddNewRecord("45 | -70 | -1.5 | 1 | 089 | " + r.field);
    EXPECT_EQ(ok, r.key != 0);
    if (ok) {
      // A new entry is appended at the count held before the call.
      const TRecordChange& e = doc.Data.Changes.NewRecordTable[static_cast<std::size_t>(before)];
      EXPECT_EQ(e.Key, r.key);
      EXPECT_EQ(e.Lat, 45000000);
      EXPECT_EQ(e.Value, -15);
      EXPECT_EQ(e.Code, 1089);
    } else {
      EXPECT_EQ(doc.Data.Changes.NewRecordCount, before);
      EXPECT_EQ(failText(ok), r.error + "\nNew-Record not Saved!");
    }
  }
  doc.Data.DataFormat = fmtMgd77;
  ASSERT_TRUE(model.AddNewRecord("SURV01 | 45 | -70 | 5 | eof"));
  // Index 4 because four rows above were accepted. MGD77 text has no code fields, so 711 is filled
  // in.
  EXPECT_EQ(doc.Data.Changes.NewRecordTable[4].Code, 711);
  EXPECT_EQ(doc.Data.Changes.NewRecordTable[4].Label, "SURV01");
  EXPECT_EQ(doc.Data.Changes.NewRecordTable[4].Key, 101);
}

TEST_F(Editing, LimitsOfTheTables) {
  points({pt(5, -10)});
  // Every edit of the same point takes a new entry until EditCount reaches kMaxChanges.
  for (int i = 0; i < kMaxChanges; ++i) ASSERT_TRUE(model.SaveEditedRecord("45 | -70 | 1 | 0 | 711"));
  EXPECT_EQ(failText(model.SaveEditedRecord("45 | -70 | 2 | 0 | 711")),
            "STOP! Maximum number of Edits reached!\nSave Changes to File First\nEdit Changes not Saved!");
  EXPECT_EQ(failText(model.DeleteRecord()),
            "STOP! Maximum number of Edits reached!\nSave Changes to File First\nEdited Record Not Deleted!");
  EXPECT_EQ(doc.Data.Changes.EditCount, kMaxChanges);
  // The point keeps the last accepted edit, depth 1 stored as 10 tenths; the refused edit changes
  // nothing.
  EXPECT_EQ(doc.Points.Points[0].Value, 10);
  for (int i = 0; i < kMaxChanges; ++i) ASSERT_TRUE(model.AddNewRecord("45 | -70 | 1 | 0 | 711 | 3"));
  EXPECT_EQ(failText(model.AddNewRecord("45 | -70 | 1 | 0 | 711 | 3")),
            "STOP! Maximum number of New Recs exceeded!\nSave Changes to File and then re-do this new record\n"
            "New-Record not Saved!");
  EXPECT_EQ(doc.Data.Changes.NewRecordCount, kMaxChanges);
  EXPECT_EQ(NewRecordsLimitText(), "STOP! Maximum number of New Records reached!\nSave Changes to File First");
}

TEST_F(Editing, DeleteAndUndo) {
  points({pt(5, -10), pt(-7, -20, 711), pt(0, -30)});
  // Edited twice, one undo cancels both.
  ASSERT_TRUE(model.SaveEditedRecord("45 | -70 | 1 | 0 | 711"));
  ASSERT_TRUE(model.SaveEditedRecord("45 | -70 | 2 | 0 | 711"));
  EXPECT_TRUE(doc.Pending.SaveFileChanges);
  ASSERT_TRUE(model.UndoRecord());
  // Both entries for record 5 are undone and their keys zeroed; with no pending change left, the
  // unsaved flag is cleared.
  EXPECT_EQ(doc.Data.Changes.EditUndoneCount, 2);
  EXPECT_EQ(doc.Data.Changes.EditTable[0].Key, 0);
  EXPECT_FALSE(doc.Pending.SaveFileChanges);
  // Delete then undo.
  ASSERT_TRUE(model.DeleteRecord());
  const TRecordChange& d = doc.Data.Changes.EditTable[2];
  EXPECT_EQ(d.Key, 5);
  EXPECT_EQ(d.Code, 10711);
  // The delete entry sits after the two undone ones, keeps the point's value 20 from the second
  // edit and adds 10000 to the code.
  EXPECT_EQ(d.Value, 20);
  EXPECT_EQ(doc.Points.Points[0].Code, 10711);
  ASSERT_TRUE(model.UndoRecord());
  EXPECT_EQ(doc.Points.Points[0].Code, 711);
  // An added point: the first undo matches, the second reports and counts nothing.
  doc.Data.Changes.NewRecordTable[0] = TRecordChange{7, "", 45123456, -70654321, -20, 711};
  doc.Data.Changes.NewRecordCount = 1;
  model.SelectedPoint = 1;
  ASSERT_TRUE(model.UndoRecord());
  EXPECT_EQ(doc.Data.Changes.NewUndoneCount, 1);
  EXPECT_EQ(failText(model.UndoRecord()), "Unable to find record to Undo.\nUndo Unsuccessful!");
  EXPECT_EQ(doc.Data.Changes.NewUndoneCount, 1);
  // A reference point never matches an undone entry.
  model.SelectedPoint = 2;
  EXPECT_EQ(failText(model.UndoRecord()), "Unable to find record to Undo.\nUndo Unsuccessful!");
  // The count of 3 includes the undone delete above.
  EXPECT_EQ(doc.Data.Changes.EditUndoneCount, 3);
  failText(model.DeleteRecord());
  // The delete of the reference point is refused, so EditCount stays 3.
  EXPECT_EQ(doc.Data.Changes.EditCount, 3);
  // Undoing one of several pending changes leaves the file unsaved.
  doc.Data.Changes.Reset();
  doc.Pending.SaveFileChanges = false;
  model.SelectedPoint = 0;
  ASSERT_TRUE(model.SaveEditedRecord("45 | -70 | 3 | 0 | 711"));
  ASSERT_TRUE(model.AddNewRecord("45.123456 | -70.654321 | -2.0 | 0 | 711 | 7"));
  // This undoes the edit of point 0; the new record is still pending, so the file stays unsaved.
  ASSERT_TRUE(model.UndoRecord());
  EXPECT_EQ(doc.Data.Changes.PendingEdits(), 0);
  EXPECT_TRUE(doc.Pending.SaveFileChanges);
  model.SelectedPoint = 1;  // the added point
  // Undoing the added point clears the last pending change, and with it the flag.
  ASSERT_TRUE(model.UndoRecord());
  EXPECT_FALSE(doc.Pending.SaveFileChanges);
}

TEST_F(Editing, GridDeleteAndMgd77ValueOnlyDelete) {
  // Set Cell to Empty (Land for density grids): the point and the entry
  // hold NoDataValue × ValueFactor at once, and the label (marked as
  // changed) shows it.
  struct Row {
    std::uint8_t format;
    std::int32_t noData, factor, value;
    std::string label;
  };
  // The value column is noData × factor: -32768 × 10 = -327680; with factor 1, -99999 tenths shows
  // as -9999.9.
  const std::vector<Row> rows = {
      {fmtGrd98, -32768, 10, -327680, "* row# 1 col# 3\nSet to Empty! (-32768.0 meters)"},
      {fmtDensity, -99, 10, -990, "* row# 1 col# 3\nSet to Empty! (-99.0 meters)"},
      {fmtAsciiGrid, -999999, 10, -9999990, "* row# 1 col# 3\nSet to Empty! (-999999.0 meters)"},
      {fmtGrd98, -99999, 1, -99999, "* row# 1 col# 3\nSet to Empty! (-9999.9 meters)"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    doc.Data.Changes.Reset();
    doc.Data.DataFormat = r.format;
    doc.Data.NoDataValue = r.noData;
    doc.Data.ValueFactor = r.factor;
    points({pt(3, 125)});
    ASSERT_TRUE(model.DeleteRecord());
    EXPECT_EQ(doc.Data.Changes.EditTable[0].Value, r.value);
    EXPECT_EQ(doc.Data.Changes.EditTable[0].Code, 10711);
    EXPECT_EQ(doc.Points.Points[0].Value, r.value);
    EXPECT_EQ(model.LabelText(doc.Points.Points[0]), r.label);
  }

  doc.Data.Changes.Reset();
  doc.Data.DataFormat = fmtMgd77;
  // NoDataRecordText builds the point's text with the value replaced by the no-data value, -999999
  // tenths shown as -99999.9, without touching the point. Saving that text codes the entry 9711.
  doc.Data.MGD77Param = 2;
  doc.Data.NoDataValue = 999999;
  doc.Data.ValueName = "Corrected Depth";
  points({pt(4, -12345, 711, "SURVEY01")});
  EXPECT_EQ(model.OnlyDeleteValueText(), "Only Delete Corrected Depth value");
  std::string hint;
  const std::string text = model.NoDataRecordText(hint);
  EXPECT_EQ(text, "SURVEY01 | 45.123456 | -70.654321 | -99999.9");
  EXPECT_EQ(doc.Points.Points[0].Value, -12345);
  ASSERT_TRUE(model.SaveEditedRecord(text));
  EXPECT_EQ(doc.Data.Changes.EditTable[0].Code, 9711);
  EXPECT_EQ(doc.Data.Changes.EditTable[0].Value, -999999);
  // Parameter 3 compares with the value itself.
  doc.Data.MGD77Param = 3;
  points({pt(4, 500, 711, "SURVEY01")});
  ASSERT_TRUE(model.SaveEditedRecord(model.NoDataRecordText(hint)));
  EXPECT_EQ(doc.Data.Changes.EditTable[1].Code, 9711);
}

TEST_F(Editing, EditsInA0360ViewKeepThePointsOwnLongitude) {
  // Lon -170° is stored unchanged rather than shifted to 190° for a 0–360 view.
  points({pt(5, -10, 711, "", 10000000, -170000000)});
  std::string hint;
  ASSERT_TRUE(model.SaveEditedRecord(model.RecordText(hint)));
  EXPECT_EQ(doc.Data.Changes.EditTable[0].Lon, -170000000);
}

}  // namespace
