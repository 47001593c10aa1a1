// Widget tests of record editing on the viewer's map, offscreen with
// scripted answers: delete and undo from the map's menu (the record's
// marker, the Save Changes to File item following the pending work), the
// inverted mark around a clicked sounding, a Yes to the WAIT question on
// an invalid edit, which keeps the label, the typed text and the items, and
// the record questions asked when the plot options are closed without OK.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRect>
#include <QTest>

#include <cmath>
#include <string>
#include <vector>

#include "common/qtui/canvas.hpp"
#include "common/qtui/gridinfo.hpp"
#include "common/qtui/imageview.hpp"
#include "grid_files.hpp"
#include "qt_test_util.hpp"
#include "support/endian.hpp"
#include "viewer/core/editflow.hpp"
#include "viewer/core/editmodel.hpp"
#include "viewer/core/viewerdoc.hpp"
#include "viewer/ui/kdmapx.hpp"
#include "viewer/ui/mgnpick.hpp"  // ViewerEditFlow
#include "viewer_window.hpp"

namespace {

using kvtest::ModalScript;

// The map's picture as drawn so far (the canvas's pending painting ended).
QImage MapPicture() {
  kv::TformKdMapX& w = *kv::formKdMapX;
  w.imageMap->GetCanvas().End();
  return w.imageMap->Picture().copy();
}

// The pixels where two pictures differ, in `area` (default: everywhere).
std::vector<QPoint> Differences(const QImage& a, const QImage& b, QRect area = {}) {
  if (a.size() != b.size()) return {QPoint(-1, -1)};
  area = area.isNull() ? a.rect() : area.intersected(a.rect());
  std::vector<QPoint> out;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) out.emplace_back(x, y);
  return out;
}

// `img` with the mark's four arms around (x, y) inverted: 4 pixels each,
// from 7 to 4 pixels away from the centre (the pixel at 3 is the lines'
// left-out end).
QImage WithMark(QImage img, int x, int y) {
  auto invert = [&img](int px, int py) {
    if (px < 0 || py < 0 || px >= img.width() || py >= img.height()) return;
    img.setPixel(px, py, 0xFF000000u | (~img.pixel(px, py) & 0x00FFFFFFu));
  };
  for (int d = 4; d <= 7; ++d) {
    invert(x - d, y);
    invert(x + d, y);
    invert(x, y - d);
    invert(x, y + d);
  }
  return img;
}

class MapEditing : public kvtest::ViewerWindow {
 protected:
  // The program on the bay soundings; `a` (mid-map) and `b` two plain
  // soundings, each alone under its pixel.
  void StartOnBay() {
    ASSERT_TRUE(Start({"bay.b93"}, true));
    // The first plot runs while the window is being shown; a redraw at its
    // settled size gives the pictures the test compares.
    kv::formKdMapX->menuRefreshPlot->trigger();
    QApplication::processEvents();
    const kv::PlotPointStore& pts = kv::Doc().Points;
    ASSERT_GT(pts.PlottedCount, 20);
    a = pts.Points[150];
    b = pts.Points[17];
    ASSERT_GT(a.RecNo, 0);
    ASSERT_GT(b.RecNo, 0);
    ASSERT_EQ(a.Code, 711);
    ASSERT_GT(std::abs(a.X - b.X) + std::abs(a.Y - b.Y), 20);
  }
  void Click(const kv::TPlotPoint& p) {
    kv::formKdMapX->imageMapMouseDown(Qt::LeftButton, Qt::NoModifier, p.X, p.Y);
    QApplication::processEvents();
  }
  struct Items {
    bool edit, save, del, undo, create, add, saveFile, hide;
    bool operator==(const Items&) const = default;
  };
  static Items ItemStates() {
    const kv::TformKdMapX& w = *kv::formKdMapX;
    return {w.popupEditRec->isEnabled(),   w.popupSaveRec->isEnabled(),  w.popupDeleteRec->isEnabled(),
            w.popupUndoRec->isEnabled(),   w.popupCreateRec->isEnabled(), w.popupAddRec->isEnabled(),
            w.popupSaveFileChanges->isEnabled(), w.popupHideLabel->isEnabled()};
  }
  // Types `text` over the edit field's, as a user does.
  static void Type(const std::string& text) {
    QLineEdit* e = kv::formKdMapX->editRecord;
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, QString::fromStdString(text));
  }

  kv::TPlotPoint a, b;
};

// Delete from the menu: the record gets its black cross at its pixel (and
// nothing else changes), keeps it through a redraw, and enables Save
// Changes to File; labelled again it offers Undo only, and the undo takes
// the pending work and, after a redraw, the marker away.
TEST_F(MapEditing, DeleteAndUndoFromTheMapMenu) {
  ModalScript modal;
  StartOnBay();
  kv::TformKdMapX& w = *kv::formKdMapX;
  const QImage plot = MapPicture();
  const QRect around(a.X - 6, a.Y - 6, 13, 13);
  // A redraw is compared near the record only (the margins' labels are no
  // business of the record's).
  const QRect near(a.X - 30, a.Y - 30, 61, 61);
  auto allInside = [&](const std::vector<QPoint>& d) {
    for (const QPoint& p : d)
      if (!around.contains(p)) return false;
    return true;
  };

  Click(a);
  EXPECT_EQ(ItemStates(), (Items{true, false, true, false, false, false, false, true}));
  w.popupDeleteRec->trigger();
  QApplication::processEvents();
  EXPECT_FALSE(w.labelSounding->isVisible());
  EXPECT_EQ(kv::Doc().Data.Changes.EditCount, 1);
  EXPECT_TRUE(kv::Doc().Pending.SaveFileChanges);
  EXPECT_EQ(ItemStates(), (Items{false, false, false, false, true, false, true, false}));
  const QImage deleted = MapPicture();
  Shot(w.grab().toImage(), "edit-delete-marker.png");
  std::vector<QPoint> d = Differences(plot, deleted);
  EXPECT_FALSE(d.empty());
  EXPECT_TRUE(allInside(d));
  EXPECT_EQ(deleted.pixel(a.X, a.Y), 0xFF000000u);  // the cross's centre

  w.menuRefreshPlot->trigger();
  QApplication::processEvents();
  d = Differences(plot, MapPicture(), near);
  EXPECT_FALSE(d.empty()) << "the deleted record's marker went with the redraw";
  EXPECT_TRUE(allInside(d));
  ASSERT_EQ(kv::Doc().Points.Points[150].RecNo, a.RecNo);

  Click(a);
  ASSERT_TRUE(w.labelSounding->isVisible());
  EXPECT_NE(w.labelSounding->text().toStdString().find("Delete!"), std::string::npos)
      << w.labelSounding->text().toStdString();
  EXPECT_EQ(ItemStates(), (Items{false, false, false, true, false, false, true, true}));
  w.popupUndoRec->trigger();
  QApplication::processEvents();
  EXPECT_FALSE(w.labelSounding->isVisible());
  EXPECT_FALSE(kv::Doc().Pending.SaveFileChanges);
  EXPECT_FALSE(w.popupSaveFileChanges->isEnabled());
  EXPECT_EQ(kv::Doc().Points.Points[150].Code, a.Code);
  // Labelled again it is a plain record; the menu's Undo is refused now.
  Click(a);
  EXPECT_EQ(ItemStates(), (Items{true, false, true, false, false, false, false, true}));
  w.popupHideLabel->trigger();
  w.menuRefreshPlot->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(Differences(plot, MapPicture(), near).empty());
  EXPECT_TRUE(scope.ui.BoxTexts().empty());
}

// The mark of a clicked sounding inverts exactly its four arms; a click on
// another sounding moves it there (the first mark inverted back), and
// hiding the label leaves the plot as it was drawn.
TEST_F(MapEditing, TheMarkInvertsThePixelsAroundTheClickedSounding) {
  ModalScript modal;
  StartOnBay();
  const QImage plot = MapPicture();
  Click(a);
  ASSERT_TRUE(kv::formKdMapX->labelSounding->isVisible());
  QImage want = WithMark(plot, a.X, a.Y);
  EXPECT_NE(want, plot);
  EXPECT_TRUE(Differences(want, MapPicture()).empty());

  Click(b);
  want = WithMark(plot, b.X, b.Y);
  EXPECT_TRUE(Differences(want, MapPicture()).empty());

  kv::formKdMapX->popupHideLabel->trigger();
  QApplication::processEvents();
  EXPECT_FALSE(kv::formKdMapX->labelSounding->isVisible());
  EXPECT_TRUE(Differences(plot, MapPicture()).empty());
}

// An edit that does not pass its checks, then a click elsewhere: the WAIT
// question answered Yes runs the save, which fails with its message; the
// click ends there, so the label, the typed text, the items, the selection
// and the map stay. A valid text then saves to the first record, not to the
// one clicked.
TEST_F(MapEditing, YesOnAnInvalidEditKeepsTheLabelTextAndItems) {
  ModalScript modal;
  StartOnBay();
  kv::TformKdMapX& w = *kv::formKdMapX;
  Click(a);
  const std::string label = w.labelSounding->text().toStdString();
  const QPoint labelAt = w.labelSounding->pos();
  w.popupEditRec->trigger();
  QApplication::processEvents();
  ASSERT_TRUE(w.editRecord->isVisible());
  const std::string filled = w.editRecord->text().toStdString();
  // lat | lon | depth | type | carto
  const std::size_t bar = filled.find(" | ", filled.find(" | ") + 3);
  ASSERT_NE(bar, std::string::npos) << filled;
  const std::string head = filled.substr(0, bar + 3);
  const std::string tail = filled.substr(filled.find(" | ", bar + 3));

  const std::vector<std::string> invalid = {
      head + "abc" + tail,                         // not a number
      head + tail,                                 // no depth
      head + "nan" + tail,                         // not finite
      head + "-12.5 | 3.0 | 711",                  // a type that is no integer
      head + "-12.5 | 0 | 1000",                   // a carto code out of range
      head + "1e10" + tail,                        // beyond the record's range
  };
  for (const std::string& text : invalid) {
    SCOPED_TRACE(text);
    Type(text);
    QApplication::processEvents();
    ASSERT_TRUE(w.popupSaveRec->isEnabled());
    const Items before = ItemStates();
    const QImage map = MapPicture();
    scope.ui.records.clear();
    scope.ui.ExpectBox(kg::mrYes);  // WAIT! ... Save Changes?
    scope.ui.ExpectBox(kg::mrOk);   // why the record was not saved
    Click(b);
    const std::vector<std::string> boxes = scope.ui.BoxTexts();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], kv::kAskSaveRecord);
    const std::string suffix = std::string("\n") + kv::kSuffixEdit;
    EXPECT_EQ(boxes[1].substr(boxes[1].size() - std::min(boxes[1].size(), suffix.size())), suffix) << boxes[1];
    EXPECT_TRUE(w.labelSounding->isVisible());
    EXPECT_EQ(w.labelSounding->text().toStdString(), label);
    EXPECT_TRUE(w.editRecord->isVisible());
    EXPECT_EQ(w.editRecord->text().toStdString(), text);
    EXPECT_EQ(ItemStates(), before);
    EXPECT_TRUE(kv::Doc().Pending.SaveRec);
    EXPECT_EQ(kv::ViewerEditFlow().Model().SelectedPoint, 150);
    EXPECT_EQ(kv::Doc().Data.Changes.EditCount, 0);
    EXPECT_TRUE(Differences(map, MapPicture()).empty());
  }
  // Where the first click put it, not where the click that ended was.
  EXPECT_EQ(w.labelSounding->pos(), labelAt);

  Type(head + "-12.5" + tail);
  scope.ui.records.clear();
  scope.ui.ExpectBox(kg::mrYes);
  Click(b);
  EXPECT_EQ(scope.ui.BoxTexts(), std::vector<std::string>{kv::kAskSaveRecord});
  ASSERT_EQ(kv::Doc().Data.Changes.EditCount, 1);
  EXPECT_EQ(kv::Doc().Data.Changes.EditTable[0].Key, a.RecNo);
  EXPECT_EQ(kv::Doc().Data.Changes.EditTable[0].Value, -125);
  EXPECT_TRUE(w.popupSaveFileChanges->isEnabled());
  // The click went on to label the sounding clicked.
  EXPECT_TRUE(w.labelSounding->isVisible());
  EXPECT_NE(w.labelSounding->text().toStdString(), label);
  EXPECT_EQ(kv::ViewerEditFlow().Model().SelectedPoint, 17);
  EXPECT_FALSE(w.editRecord->isVisible());
}

// Record work still pending (an edit typed into the field, or a new record
// placed but not added) when the plot options are closed without OK: the
// data closes only through Close's record question. Cancel keeps the data
// open with the label, the typed text and the pending item; No drops the
// record and closes; Yes keeps it, and Close's own question about the file
// answered Yes saves it into the file.
TEST_F(MapEditing, OptionsClosedWithoutOkAskAboutThePendingRecord) {
  enum class Work { Edit, New };
  struct Case {
    Work work;
    int answer;
  } cases[] = {
      {Work::Edit, kg::mrCancel}, {Work::Edit, kg::mrNo}, {Work::Edit, kg::mrYes},
      {Work::New, kg::mrCancel},  {Work::New, kg::mrNo},  {Work::New, kg::mrYes},
  };
  const std::vector<kxfix::B93Point> pts = kvtest::BaySoundings();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n++);
    kv::ResetDoc();
    kg::ResetKdMapState();
    kxfix::write_file(dir / "bay.b93", kxfix::b93_bytes(pts));
    ModalScript modal;
    ASSERT_NO_FATAL_FAILURE(StartOnBay());
    kv::TformKdMapX& w = *kv::formKdMapX;
    std::string typed;
    std::string depth = "-55.5";
    if (c.work == Work::Edit) {
      Click(a);
      w.popupEditRec->trigger();
      QApplication::processEvents();
      typed = w.editRecord->text().toStdString();
      // lat | lon | depth | type | carto
      const std::size_t bar = typed.find(" | ", typed.find(" | ") + 3);
      ASSERT_NE(bar, std::string::npos) << typed;
      const std::size_t end = typed.find(" | ", bar + 3);
      ASSERT_NE(end, std::string::npos) << typed;
      typed.replace(bar + 3, end - bar - 3, depth);
    } else {
      depth = "-33.3";
      w.popupCreateRec->trigger();
      w.imageMapMouseDown(Qt::LeftButton, Qt::NoModifier, 3, a.Y);  // left of every sounding
      QApplication::processEvents();
      typed = w.editRecord->text().toStdString();
      const std::size_t blank = typed.find(" |     | ");
      ASSERT_NE(blank, std::string::npos) << typed;
      typed.replace(blank, 9, " | " + depth + " | ");
    }
    Type(typed);
    QApplication::processEvents();
    QAction* pendingItem = c.work == Work::Edit ? w.popupSaveRec : w.popupAddRec;
    ASSERT_TRUE(pendingItem->isEnabled());

    modal.options = [](kv::TdialogPlotOptions&) { return int(kg::mrCancel); };  // Esc
    scope.ui.records.clear();
    scope.ui.ExpectBox(c.answer);
    if (c.answer == kg::mrYes) {
      scope.ui.ExpectBox(kg::mrYes);  // the file changes are saved
      scope.ui.ExpectBox(kg::mrNo);   // without keeping the original data
    }
    w.menuMapOptions->trigger();
    QApplication::processEvents();
    const std::vector<std::string> boxes = scope.ui.BoxTexts();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0], c.work == Work::Edit ? kv::kAskSaveRecord : kv::kAskAddRecord);
    if (c.answer == kg::mrYes) {
      ASSERT_EQ(boxes.size(), 3u);
      EXPECT_EQ(boxes[1], kv::kAskSaveFile);
    } else {
      EXPECT_EQ(boxes.size(), 1u);
    }
    EXPECT_EQ(scope.ui.Beeps(), 1);

    const bool open = c.answer == kg::mrCancel;
    EXPECT_EQ(w.menuClose->isEnabled(), open);
    EXPECT_EQ(w.menuOpen->isEnabled(), !open);
    EXPECT_EQ(w.windowTitle().toStdString() == "KORVAN Sondview", !open);
    if (open) {
      EXPECT_TRUE(w.labelSounding->isVisible());
      EXPECT_TRUE(w.editRecord->isVisible());
      EXPECT_EQ(w.editRecord->text().toStdString(), typed);
      EXPECT_TRUE(pendingItem->isEnabled());
      EXPECT_EQ(kv::Doc().Data.Changes.EditCount + kv::Doc().Data.Changes.NewRecordCount, 0);
    }

    // The file: untouched unless both questions were answered Yes.
    const std::string saved = kxfix::read_file(dir / "bay.b93");
    if (c.answer != kg::mrYes) {
      EXPECT_EQ(saved, kxfix::b93_bytes(pts));
    } else if (c.work == Work::Edit) {
      std::vector<kxfix::B93Point> edited = pts;
      edited[static_cast<std::size_t>(a.RecNo - 1)].value = 555;
      EXPECT_EQ(saved, kxfix::b93_bytes(edited));
    } else {
      // The new record follows the others: its position as filled in, its
      // depth as typed (stored positive, in tenths).
      const std::string before = kxfix::b93_bytes(pts);
      ASSERT_EQ(saved.size(), before.size() + 14);
      EXPECT_EQ(saved.substr(0, before.size()), before);
      auto le32 = [&](std::size_t at) {
        return kx::load_le_i32(reinterpret_cast<const unsigned char*>(saved.data() + before.size() + at));
      };
      const double lat = std::stod(typed.substr(0, typed.find(" | ")));
      const std::size_t lonAt = typed.find(" | ") + 3;
      const double lon = std::stod(typed.substr(lonAt, typed.find(" | ", lonAt) - lonAt));
      EXPECT_EQ(le32(0), static_cast<std::int32_t>(std::lround(lat * 1e6)));
      EXPECT_EQ(le32(4), static_cast<std::int32_t>(std::lround(lon * 1e6)));
      EXPECT_EQ(le32(8), 333);
    }
    app_.reset();
  }
}

}  // namespace

// A grid cell labelled and set to empty from the menu (the grid opened
// through the read-only parameter dialog): labelled again it reads
// "Set to Empty!" with its value, and Save Changes to File waits.
TEST_F(MapEditing, AGridCellIsSetToEmptyFromTheMenu) {
  kxfix::Grd98Fixture g;
  g.spec.latDeg = 38;
  g.spec.lonDeg = -77;
  g.spec.latCell = g.spec.lonCell = 60;
  g.spec.rows = 12;
  g.spec.cols = 16;
  g.cells = kxfix::grid_cells(g.spec, [](int r, int c) { return -40.0 * r - 25.0 * c - 10.0; });
  kxfix::write_grd98(dir / "g.g98", g);
  ModalScript modal;
  int gridDialogs = 0;
  modal.other = [&](QDialog& d) {
    if (kg::dialogGridInfo && &d == static_cast<QDialog*>(kg::dialogGridInfo)) {
      ++gridDialogs;
      d.show();  // fills the controls from the header, as the modal run does
      QApplication::processEvents();
      EXPECT_FALSE(kg::dialogGridInfo->editMinValue->isEnabled());
      Shot(d.grab().toImage(), "edit-grid-readonly-dialog.png");
      kg::dialogGridInfo->buttonOKClick();
      return d.result();
    }
    ADD_FAILURE() << "unexpected dialog " << d.windowTitle().toStdString();
    return static_cast<int>(kg::mrCancel);
  };
  ASSERT_TRUE(Start({"g.g98"}, true));
  EXPECT_EQ(gridDialogs, 1);
  kv::TformKdMapX& w = *kv::formKdMapX;
  w.menuRefreshPlot->trigger();
  QApplication::processEvents();
  const kv::PlotPointStore& pts = kv::Doc().Points;
  ASSERT_GT(pts.PlottedCount, 50);
  const kv::TPlotPoint cell = pts.Points[40];
  ASSERT_GT(cell.RecNo, 0);

  Click(cell);
  ASSERT_TRUE(w.labelSounding->isVisible());
  EXPECT_EQ(w.labelSounding->text().toStdString().find("Set to Empty!"), std::string::npos);
  ASSERT_TRUE(w.popupDeleteRec->isEnabled());
  w.popupDeleteRec->trigger();
  QApplication::processEvents();
  EXPECT_EQ(kv::Doc().Data.Changes.EditCount, 1);
  EXPECT_TRUE(w.popupSaveFileChanges->isEnabled());

  Click(cell);
  ASSERT_TRUE(w.labelSounding->isVisible());
  EXPECT_NE(w.labelSounding->text().toStdString().find("Set to Empty! ("), std::string::npos)
      << w.labelSounding->text().toStdString();
  Shot(w.grab().toImage(), "edit-grid-set-to-empty.png");
  EXPECT_TRUE(scope.ui.BoxTexts().empty());
}
