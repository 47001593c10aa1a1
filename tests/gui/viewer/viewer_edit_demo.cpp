// The map viewer's record editing played without a user, for people to look
// at:
//   viewer_edit_demo SHOTS_PREFIX MGN_FILE
// opens the Search Results file MGN_FILE with File > Open, picks the first
// survey in "Choose Search Data to Plot" and its first downloaded file (an
// ASCII XYZ file of depths in metres, negative down, as the XYZ questions are
// answered), plots it, clicks a sounding to label it, edits its depth,
// deletes another record, creates a new record, and runs "Save Changes to
// File", keeping the original data. Every box and dialog is answered by a
// script; anything the script did not expect fails the run.
//
// Writes SHOTS_PREFIX + edit-picker.png (the picker as answered),
// edit-label.png (the label and the edit field) and edit-markers.png (the
// delete and add markers), and prints the saved file, the backup of the
// original data and the corrections log, one "tag: PATH" line each. The
// settings file korvan.ini is found as the viewer finds it (start there).
// Exit status 0 on success, 1 with the reason on stderr otherwise.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRect>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/core/basics.hpp"
#include "common/core/ui.hpp"
#include "common/qtui/application.hpp"
#include "common/qtui/qtui.hpp"
#include "common/qtui/smallwindows.hpp"
#include "support/recfile.hpp"
#include "viewer/core/editflow.hpp"
#include "viewer/core/filesaver.hpp"
#include "viewer/core/formats.hpp"
#include "viewer/core/viewerdoc.hpp"
#include "viewer/ui/choice_dialogs.hpp"
#include "viewer/ui/kdmapx.hpp"
#include "viewer/ui/mgnpick.hpp"
#include "viewer/ui/plotoptions_dialog.hpp"
#include "viewer/ui/viewer_app.hpp"

namespace {

using Call = kg::ScriptedUi::Call;

// The first failure of the run; the steps stop at it.
std::string failure;
void Fail(const std::string& why) {
  if (failure.empty()) failure = why;
}
void Check(bool ok, const std::string& why) {
  if (!ok) Fail(why);
  if (!failure.empty()) throw std::runtime_error(failure);
}

void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

void SaveShot(QWidget& w, const std::string& path) {
  Settle();
  const QImage img = w.grab().toImage();
  Check(!img.isNull() && img.save(QString::fromStdString(path), "PNG"), "cannot write " + path);
}

// Checks the radio item whose text starts with `lead`.
bool ChooseItem(kg::RadioGroup* group, const std::string& lead) {
  const std::vector<std::string> items = group->Items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].rfind(lead, 0) == 0) {
      group->Button(static_cast<int>(i))->click();
      return true;
    }
  }
  Fail("no item \"" + lead + "\" in " + group->title().toStdString());
  return false;
}

// Closes a shown dialog with its OK button; the dialog's own rule decides.
int ClickOk(QDialog& d, QAbstractButton* ok) {
  ok->click();
  return d.result();
}

// Answers each modal dialog as a user of the demo would.
class DialogScript {
 public:
  explicit DialogScript(std::string pickerShot) : picker_shot_(std::move(pickerShot)) {}
  std::string picked;  // the survey line chosen in the picker

  int operator()(QDialog& d) {
    try {
      return Answer(d);
    } catch (const std::exception&) {
      return kg::mrCancel;  // the failure is kept; the open stops
    }
  }

 private:
  int Answer(QDialog& d) {
    if (&d == static_cast<QDialog*>(kg::dialogWarning)) return kg::mrOk;
    if (&d == static_cast<QDialog*>(kv::dialogPlotOptions)) {
      // The options as offered, but points of four pixels to be seen.
      kv::TdialogPlotOptions& o = *kv::dialogPlotOptions;
      if (QRadioButton* b = o.radiogroupPixPer->Button(3)) b->click();
      return ClickOk(d, o.buttonOK);
    }
    if (&d == static_cast<QDialog*>(kv::dialogMGNPick)) {
      kv::TdialogMGNPick& p = *kv::dialogMGNPick;
      p.show();
      Settle();
      // Line 0 is the whole search, line 1 blank, the surveys follow.
      Check(p.listboxMGN->count() > 2, "the picker lists no survey");
      p.listboxMGN->item(2)->setSelected(true);
      picked = p.listboxMGN->item(2)->text().toStdString();
      SaveShot(p, picker_shot_);
      return ClickOk(d, p.buttonOK);
    }
    if (&d == static_cast<QDialog*>(kv::dialogMyListBox)) {
      kv::TdialogMyListBox& l = *kv::dialogMyListBox;
      l.show();
      Check(l.listboxThings->count() > 0, "no downloaded file offered for " + picked);
      l.listboxThings->item(0)->setSelected(true);
      return ClickOk(d, l.buttonOK);
    }
    if (&d == static_cast<QDialog*>(kv::dialogMyRadioGroup)) {
      kv::TdialogMyRadioGroup& r = *kv::dialogMyRadioGroup;
      r.show();
      Check(ChooseItem(r.radiogroupOptions, "ASCII Delimited XYZ"), "");
      return ClickOk(d, r.buttonOK);
    }
    if (&d == static_cast<QDialog*>(kv::dialogChooseUnits)) {
      kv::TdialogChooseUnits& u = *kv::dialogChooseUnits;
      u.show();
      Check(ChooseItem(u.radiogroupUnits, "Meters") && ChooseItem(u.RadioGroupSign, "Depths are Negative"), "");
      return ClickOk(d, u.buttonOK);
    }
    Fail("unexpected dialog \"" + d.windowTitle().toStdString() + "\"");
    return kg::mrCancel;
  }
  std::string picker_shot_;
};

// Types `text` into the edit field over what it holds, as a user does.
void TypeRecord(kv::TformKdMapX& w, const std::string& text) {
  w.editRecord->setFocus();
  w.editRecord->selectAll();
  QTest::keyClicks(w.editRecord, QString::fromStdString(text));
  Settle();
}

// The fields of an edit text, blanks around each taken off.
std::vector<std::string> Fields(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  for (;;) {
    const std::size_t bar = text.find('|', at);
    std::string f = text.substr(at, bar == std::string::npos ? std::string::npos : bar - at);
    const std::size_t a = f.find_first_not_of(' '), b = f.find_last_not_of(' ');
    out.push_back(a == std::string::npos ? std::string() : f.substr(a, b - a + 1));
    if (bar == std::string::npos) return out;
    at = bar + 1;
  }
}

std::string Join(const std::vector<std::string>& fields) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) out += (i ? " | " : "") + fields[i];
  return out;
}

// Clicks the plotted point `index`; true when the click labelled a record
// of the data (not another point drawn nearer before it).
bool ClickPoint(kv::TformKdMapX& w, int index) {
  const kv::TPlotPoint p = kv::Doc().Points.Points[static_cast<std::size_t>(index)];
  w.imageMapMouseDown(Qt::LeftButton, Qt::NoModifier, p.X, p.Y);
  Settle();
  return w.labelSounding->isVisible() && kv::ViewerEditFlow().Model().SelectedPoint == index && p.RecNo > 0;
}

// A pixel of the map at least `room` pixels from every plotted point, near
// the middle of the points; false when there is none.
bool EmptySpot(kv::TformKdMapX& w, int room, int& x, int& y) {
  const kv::PlotPointStore& store = kv::Doc().Points;
  const std::vector<kv::TPlotPoint> pts(store.Points.begin(), store.Points.begin() + store.PlottedCount);
  long sx = 0, sy = 0;
  for (const kv::TPlotPoint& p : pts) sx += p.X, sy += p.Y;
  const long n = static_cast<long>(pts.size());
  const int cx = static_cast<int>(sx / n), cy = static_cast<int>(sy / n);
  const int width = w.imageMap->Picture().width(), height = w.imageMap->Picture().height();
  for (int r = room; r < 400; r += 5) {
    for (const auto& [dx, dy] : {std::pair{0, 1}, std::pair{0, -1}, std::pair{1, 0}, std::pair{-1, 0}}) {
      const int tx = cx + dx * r, ty = cy + dy * r;
      if (tx < room || ty < room || tx >= width - room || ty >= height - room) continue;
      bool clear = true;
      for (const kv::TPlotPoint& p : pts) clear = clear && (std::abs(p.X - tx) >= room || std::abs(p.Y - ty) >= room);
      if (clear) {
        x = tx;
        y = ty;
        return true;
      }
    }
  }
  return false;
}

// Pixel bounds of the plotted points.
QRect PointBounds(const kv::PlotPointStore& store) {
  QRect r;
  for (int i = 0; i < store.PlottedCount; ++i) {
    const kv::TPlotPoint& p = store.Points[static_cast<std::size_t>(i)];
    r = r.united(QRect(p.X, p.Y, 1, 1));
  }
  return r;
}
int Spread(const kv::PlotPointStore& store) {
  const QRect r = PointBounds(store);
  return std::max(r.width(), r.height());
}

// Zooms with the mouse, a box dragged around the plotted points at a time,
// until they spread over a good part of the map.
void ZoomToPoints(kv::TformKdMapX& w) {
  for (int i = 0; i < 3 && Spread(kv::Doc().Points) < 250; ++i) {
    const int pad = std::max(3, Spread(kv::Doc().Points) / 8);
    const QRect r = PointBounds(kv::Doc().Points).adjusted(-pad, -pad, pad, pad);
    w.menuViewZoomMouse->trigger();
    w.imageMapMouseDown(Qt::LeftButton, Qt::NoModifier, r.left(), r.top());
    w.imageMapMouseMove(Qt::LeftButton, Qt::NoModifier, r.right(), r.bottom());
    w.imageMapMouseUp(Qt::LeftButton, Qt::NoModifier, r.right(), r.bottom());
    Settle();
  }
}

struct Outcome {
  std::string saved, backup, log;
};

Outcome PlayEdits(kg::ScriptedUi& ui, const std::string& prefix, const std::string& mgn) {
  kv::TformKdMapX& w = *kv::formKdMapX;
  kv::ViewerDoc& doc = kv::Doc();

  // Open the search; the dialogs on the way are the script's.
  ui.Expect(Call::OpenDialog, 1, mgn);
  w.menuOpen->trigger();
  Settle();
  Check(failure.empty(), failure);
  Check(doc.Data.DataFormat == kv::fmtXyzText,
        "the first survey's file did not open as ASCII XYZ: " + doc.Data.ChosenFile);
  Check(doc.Points.PlottedCount > 2 && doc.Labels.LabelsOn, "too few soundings plotted from " + doc.Data.ChosenFile);
  std::fprintf(stderr, "plotted %d soundings of %s\n", doc.Points.PlottedCount, doc.Data.ChosenFile.c_str());
  // The search's extent is the whole world: zoom to a box around the
  // soundings so that each can be clicked on its own.
  ZoomToPoints(w);
  Check(Spread(doc.Points) > 100, "the zoom did not spread the soundings");

  // Label a sounding a third of the way along and edit its depth.
  const int count = doc.Points.PlottedCount;
  int edited = -1;
  for (int i = count / 3; i < count && edited < 0; ++i)
    if (ClickPoint(w, i)) edited = i;
  Check(edited >= 0, "no sounding could be labelled");
  Check(w.popupEditRec->isEnabled(), "Edit Record is not offered for the labelled sounding");
  w.popupEditRec->trigger();
  Settle();
  Check(w.editRecord->isVisible(), "Edit Record showed no edit field");
  std::vector<std::string> fields = Fields(w.editRecord->text().toStdString());
  Check(fields.size() == 3, "unexpected edit text: " + w.editRecord->text().toStdString());
  // Half again as deep, in the file's metres, negative down.
  const double depth = std::stod(fields[2]);
  char deeper[32];
  std::snprintf(deeper, sizeof deeper, "%.1f", std::nearbyint(depth * 15.0) / 10.0);
  fields[2] = deeper;
  TypeRecord(w, Join(fields));
  Check(w.popupSaveRec->isEnabled(), "typing did not offer Save Record Changes");
  SaveShot(w, prefix + "edit-label.png");
  w.popupSaveRec->trigger();
  Settle();
  Check(doc.Data.Changes.EditCount == 1, "the edit was not kept");

  // Label another record and delete it.
  const int editedRecNo = doc.Points.Points[static_cast<std::size_t>(edited)].RecNo;
  int deleted = -1;
  for (int i = 0; i < count && deleted < 0; ++i)
    if (std::abs(i - edited) > 2 && doc.Points.Points[static_cast<std::size_t>(i)].RecNo != editedRecNo &&
        ClickPoint(w, i))
      deleted = i;
  Check(deleted >= 0, "no second sounding could be labelled");
  Check(w.popupDeleteRec->isEnabled(), "Delete Record is not offered");
  w.popupDeleteRec->trigger();
  Settle();
  Check(doc.Data.Changes.EditCount == 2, "the delete was not kept");

  // Create a record at an empty spot and add it at the end of the file.
  Check(w.popupCreateRec->isEnabled(), "Create Record is not offered");
  w.popupCreateRec->trigger();
  int x = 0, y = 0;
  Check(EmptySpot(w, 14, x, y), "no empty spot on the map for a new record");
  w.imageMapMouseDown(Qt::LeftButton, Qt::NoModifier, x, y);
  Settle();
  Check(w.editRecord->isVisible() && w.popupAddRec->isEnabled(), "the click did not offer a new record");
  fields = Fields(w.editRecord->text().toStdString());
  Check(fields.size() == 4, "unexpected new record text: " + w.editRecord->text().toStdString());
  fields[2] = "-42.0";
  TypeRecord(w, Join(fields));
  w.popupAddRec->trigger();
  Settle();
  Check(doc.Data.Changes.NewRecordCount == 1, "the new record was not added");
  SaveShot(w, prefix + "edit-markers.png");

  // Save: Yes keeps the original data, whose name the next message gives.
  ui.records.clear();
  ui.ExpectBox(kg::mrYes);
  ui.Expect(Call::ShowMessage);
  Check(w.popupSaveFileChanges->isEnabled(), "Save Changes to File is not offered");
  w.popupSaveFileChanges->trigger();
  Settle();
  Check(failure.empty(), failure);
  Check(!w.popupSaveFileChanges->isEnabled() && doc.Data.Changes.EditCount == 0, "the changes were not saved");
  Outcome out;
  const std::string kept = std::string("Original File Data Saved as:") + kg::NL;
  for (const kg::ScriptedUi::Record& r : ui.Of(Call::ShowMessage))
    if (r.text.rfind(kept, 0) == 0) out.backup = r.text.substr(kept.size());
  out.saved = doc.Data.DataFile;
  out.log = kv::CorrectionsLogName(out.saved);
  for (const std::string* f : {&out.saved, &out.backup, &out.log})
    Check(!f->empty() && std::filesystem::is_regular_file(*f) && std::filesystem::file_size(*f) > 0,
          "missing after the save: " + (f->empty() ? std::string("the backup's name") : *f));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SHOTS_PREFIX MGN_FILE\n", argc > 0 ? argv[0] : "viewer_edit_demo");
    return 2;
  }
  const std::string prefix = std::filesystem::absolute(argv[1]).string();
  const std::string mgn = std::filesystem::absolute(argv[2]).string();
  if (!kx::file_exists(mgn)) {
    std::fprintf(stderr, "viewer_edit_demo: no Search Results file %s\n", mgn.c_str());
    return 1;
  }
  kg::ScriptedUi ui;
  ui.on_unexpected = [](const std::string& what) { Fail(what); };
  kg::ScopedUi scopedUi(ui);  // before the application, which then keeps it
  DialogScript dialogs(prefix + "edit-picker.png");
  kg::ScopedModalHook hook([&dialogs](QDialog& d) { return dialogs(d); });

  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  kg::Application app(qtArgc, qtArgv);
  app.SetTitle("KORVAN Sondview");
  kv::CreateViewerForms(app);
  Outcome out;
  try {
    Check(app.RunCreationSteps(), "the viewer did not start (no korvan.ini here?)");
    kv::formKdMapX->show();
    kv::formKdMapX->resize(900, 700);  // room for the soundings and the label
    Settle();
    Check(failure.empty(), failure);
    out = PlayEdits(ui, prefix, mgn);
    if (!dialogs.picked.empty()) std::fprintf(stderr, "picked: %s\n", dialogs.picked.c_str());
  } catch (const std::exception& e) {
    for (const std::string& box : ui.BoxTexts()) std::fprintf(stderr, "box: %s\n", box.c_str());
    std::fprintf(stderr, "viewer_edit_demo: %s\n", e.what());
    return 1;
  }
  std::printf("saved: %s\nbackup: %s\nlog: %s\n", out.saved.c_str(), out.backup.c_str(), out.log.c_str());
  return 0;
}
