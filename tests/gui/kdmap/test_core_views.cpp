// The view machine: the view commands, the common frame, re-entry, the
// resize debounce and the mouse modes.
#include <gtest/gtest.h>

#include "common/core/kdmap_view.hpp"
#include "common/core/ui.hpp"
#include "kdmap_test_host.hpp"

namespace {

using kg::TLatLonLimits;
using kdtest::SameView;

// Coordinates in TLatLonLimits are whole millionths of a degree, so 10° is 10000000; the tables
// write degrees and scale them by this.
constexpr std::int32_t M = 1000000;

// Builds a view from degrees in the order kind, top, bottom, left, right and the 0..360 flag. The
// cast truncates rather than rounds, which is why some rows below give their expected values in
// millionths directly.
TLatLonLimits View(std::uint8_t kind, double top, double bottom, double left, double right, std::uint8_t is0360) {
  return TLatLonLimits{kind, std::int32_t(top * M), std::int32_t(bottom * M), std::int32_t(left * M),
                       std::int32_t(right * M), is0360};
}

// Prints the raw millionths rather than degrees, so a failure shows the exact integers that
// differ.
std::string Show(const TLatLonLimits& v) {
  return "kind " + std::to_string(v.Kind) + " " + std::to_string(v.Top) + " " + std::to_string(v.Bottom) + " " +
         std::to_string(v.Left) + " " + std::to_string(v.Right) + " is0360 " + std::to_string(v.Is0360);
}

// One table row: a label for SCOPED_TRACE, the view before the command and the view it must give.
struct ViewCase {
  const char* name;
  TLatLonLimits start;
  TLatLonLimits want;
};

// In every row each edge moves out by a fifth of the larger span: 20° wide and 10° high moves all
// four edges by 4°, giving 14..-4 and -4..24. Edges past a pole or past the whole world are
// clamped, and the full boxes take kind 2 (-180..180) or kind 3 (0..360). A box running east past
// 180 becomes a 0..360 box, and one running west past -180 is shifted by +360 into that form, so
// -180.8..-168.2 becomes 179.2..191.8.
TEST(KdMapZoomOut, Table) {
  // The last two rows work in raw millionths, where the margin is only a few units and its
  // rounding shows: spans of 25 and 15 move the edges by 5 and 3.
  const ViewCase cases[] = {
      {"widened by a fifth", View(4, 10, 0, 0, 20, 0), View(4, 14, -4, -4, 24, 0)},
      {"clamped to the world", View(4, 90, -60, -180, 150, 0), View(2, 90, -90, -180, 180, 0)},
      {"east past 180 switches form", View(4, 5, 0, 170, 179, 0),
       TLatLonLimits{4, 6800000, -1800000, 168200000, 180800000, 1}},
      {"0..360 clamp", View(4, 50, -50, 10, 350, 1), View(3, 90, -90, 0, 360, 1)},
      {"west past -180 wraps", View(4, 5, 0, -179, -170, 0),
       TLatLonLimits{4, 6800000, -1800000, 179200000, 191800000, 1}},
      {"half-even d", TLatLonLimits{4, 25, 0, 0, 25, 0}, TLatLonLimits{4, 30, -5, -5, 30, 0}},
      {"half-even d down", TLatLonLimits{4, 15, 0, 0, 15, 0}, TLatLonLimits{4, 18, -3, -3, 18, 0}},
  };
  for (const ViewCase& c : cases) {
    // All rows share one EXPECT, so the trace names the row that failed.
    SCOPED_TRACE(c.name);
    const TLatLonLimits got = kg::ZoomOutView(c.start);
    EXPECT_TRUE(SameView(got, c.want)) << Show(got) << " want " << Show(c.want);
  }
}

// The click point is given in millionths of a degree, not as a pixel.
struct MoveCase {
  const char* name;
  TLatLonLimits start;
  std::int32_t lat, lon;  // as YToLat / XToLon give them
  TLatLonLimits want;
};

// MoveView centres the view on the click and keeps its size when it can: a 10° by 20° view clicked
// at 20°, 30° becomes 25..15, 20..40. Near a pole the half-height shrinks to the distance to it,
// so a view 40° high clicked at 85° N gives 90..80. In a 0..360 view a western longitude acts plus
// 360 (-170 acts as 190), and the half-width shrinks to the distance to 0 or 360. A -180..180 view
// crossing 180 either way switches to the 0..360 form. The world view shrinks at ±180, so a click
// at -10° gives -180..160 with kind 4.
TEST(KdMapMove, Table) {
  // In raw millionths the half-span of 5 is 2, so a click at 100 gives 102..98.
  const MoveCase cases[] = {
      {"centred", View(4, 10, 0, 0, 20, 0), 20 * M, 30 * M, View(4, 25, 15, 20, 40, 0)},
      {"near the north pole shrinks", View(4, 40, 0, 0, 20, 0), 85 * M, 10 * M, View(4, 90, 80, 0, 20, 0)},
      {"near the south pole shrinks", View(4, 40, 0, 0, 20, 0), -85 * M, 10 * M, View(4, -80, -90, 0, 20, 0)},
      {"half of 5 is 2", TLatLonLimits{4, 5, 0, 0, 5, 0}, 100, 100, TLatLonLimits{4, 102, 98, 98, 102, 0}},
      {"west of 0 in a 0..360 view", View(4, 10, 0, 100, 200, 1), 5 * M, -170 * M, View(4, 10, 0, 140, 240, 1)},
      {"0..360 view shrinks at 0", View(4, 10, 0, 0, 100, 1), 5 * M, 10 * M, View(4, 10, 0, 0, 20, 1)},
      {"0..360 view shrinks at 360", View(4, 10, 0, 200, 300, 1), 5 * M, -10 * M, View(4, 10, 0, 340, 360, 1)},
      {"east across 180 switches form", View(4, 10, 0, -20, 20, 0), 5 * M, 170 * M, View(4, 10, 0, 150, 190, 1)},
      {"west across -180 wraps", View(4, 10, 0, -20, 20, 0), 5 * M, -170 * M, View(4, 10, 0, 170, 210, 1)},
      {"world view shrinks at -180", View(2, 90, -90, -180, 180, 0), 0, -10 * M, View(4, 90, -90, -180, 160, 0)},
      {"world view shrinks at 180", View(2, 90, -90, -180, 180, 0), 0, 10 * M, View(4, 90, -90, -160, 180, 0)},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TLatLonLimits got = kg::MoveView(c.start, c.lat, c.lon);
    EXPECT_TRUE(SameView(got, c.want)) << Show(got) << " want " << Show(c.want);
  }
}

// DialogView converts the dialog's degree limits to millionths, rounded to a thousandth of a
// degree, so 12.34567 becomes 12346000. The second row shows ties going to the even thousandth:
// 0.0025 becomes 0.002, 0.0035 becomes 0.004 and -0.0015 becomes -0.002. The kind follows the box:
// the full -180..180 and 0..360 worlds get 2 and 3, and anything else gets 4, even a 0..360 box
// 310° wide.
TEST(KdMapDialogView, RoundsToThousandths) {
  struct Case {
    kg::TLatLonBoxLimits box;
    TLatLonLimits want;
  };
  const Case cases[] = {
      {{12.34567, -10, -20, 30, 0}, TLatLonLimits{4, 12346000, -10000000, -20000000, 30000000, 0}},
      {{0.0005, -0.0015, 0.0025, 0.0035, 0}, TLatLonLimits{4, 0, -2000, 2000, 4000, 0}},
      {{90, -90, -180, 180, 0}, View(2, 90, -90, -180, 180, 0)},
      {{90, -90, 0, 360, 1}, View(3, 90, -90, 0, 360, 1)},
      {{90, -90, 100, 410, 1}, View(4, 90, -90, 100, 410, 1)},
  };
  for (const Case& c : cases) {
    const TLatLonLimits got = kg::DialogView(c.box);
    EXPECT_TRUE(SameView(got, c.want)) << Show(got) << " want " << Show(c.want);
  }
}

using KdMapMachine = kdtest::MachineTest;

// Each command through the frame: MapDrawn before, the redraw's answer, the
// marks and the Undo state after.
TEST_F(KdMapMachine, CommonFrameTable) {
  // The six view commands that go through the common frame, dispatched by the switch below.
  enum Cmd { W180, W360, ZOut, Orig, Undo, Dlg };
  struct Case {
    Cmd cmd;
    // MapDrawn before the command. In these rows a 0 leaves Undo untouched for every command
    // except ZoomOut.
    std::uint8_t drawnBefore;
    // The redraw's answer. False means the redraw was refused, and the frame must put both views
    // back.
    bool answer;
    std::optional<bool> undo;  // nullopt: not touched
    // The three view menu marks the frame sets. The first is set for World180180 and for the
    // dialog's world box, the second for World0360, and the third for Original and for an Undo to
    // a box equal to the original.
    kg::ViewMarks marks;
    // MapDrawn after an accepted redraw. In every row it equals the kind of the view the command
    // shows.
    std::uint8_t drawnAfter;
  };
  const TLatLonLimits start = View(4, 10, 0, 0, 20, 0);
  // Previous and original are the same kind-1 box, so Undo lands on a view equal to the original.
  const TLatLonLimits previous = View(1, 30, -30, -40, 40, 0);
  // The last three rows refuse the redraw: nothing is marked, Undo is not touched and MapDrawn
  // stays as it was.
  const Case cases[] = {
      {W180, 0, true, std::nullopt, {true, false, false}, 2},
      {W180, 4, true, true, {true, false, false}, 2},
      {W360, 0, true, std::nullopt, {false, true, false}, 3},
      {W360, 4, true, true, {false, true, false}, 3},
      {ZOut, 0, true, true, {false, false, false}, 4},
      {Orig, 0, true, std::nullopt, {false, false, true}, 1},
      {Orig, 2, true, true, {false, false, true}, 1},
      {Undo, 4, true, false, {false, false, true}, 1},
      {Dlg, 0, true, std::nullopt, {true, false, false}, 2},
      {Dlg, 4, true, true, {true, false, false}, 2},
      {W180, 4, false, std::nullopt, {}, 4},
      {ZOut, 4, false, std::nullopt, {}, 4},
      {Undo, 4, false, std::nullopt, {}, 4},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("row " + std::to_string(row++));
    // Each row starts from reset global state and a new host bound to st, so counters, hints and
    // marks from the row before cannot carry over.
    kg::ResetKdMapState();
    host = kdtest::TestHost(st);
    st.ViewBox = start;
    st.PreviousViewBox = previous;
    st.OriginalViewBox = View(1, 30, -30, -40, 40, 0);
    st.MapDrawn = c.drawnBefore;
    host.Layout(start);
    // One answer, for the one redraw each command asks for.
    host.answers = {c.answer};
    // Only ZoomDialog calls this. It fills the dialog limits with the whole -180..180 world and
    // reports OK.
    host.latlon = [] {
      kg::LatLonBoxLimits = {90, -90, -180, 180, 0};
      return true;
    };
    bool ok = false;
    switch (c.cmd) {
      case W180: ok = views.World180180(); break;
      case W360: ok = views.World0360(); break;
      case ZOut: ok = views.ZoomOut(); break;
      case Orig: ok = views.Original(); break;
      case Undo: ok = views.Undo(); break;
      case Dlg: ok = views.ZoomDialog(); break;
    }
    EXPECT_EQ(ok, c.answer);
    // Accepted or refused, each command asks for exactly one redraw.
    EXPECT_EQ(host.redraws, 1);
    EXPECT_EQ(host.undo, c.undo);
    EXPECT_EQ(st.MapDrawn, c.answer ? c.drawnAfter : c.drawnBefore);
    if (c.answer) {
      ASSERT_TRUE(host.marks.has_value());
      EXPECT_EQ(*host.marks, c.marks);
      // After an accepted redraw the previous view is the start view, even for Undo, which swaps
      // the two.
      EXPECT_TRUE(SameView(st.PreviousViewBox, start));
      // The hook saw the new view with the old one as previous.
      EXPECT_TRUE(SameView(host.seen_view[0], st.ViewBox));
      EXPECT_TRUE(SameView(host.seen_previous[0], start));
    } else {
      EXPECT_FALSE(host.marks.has_value());
      // A refused redraw restores both the view and the previous view.
      EXPECT_TRUE(SameView(st.ViewBox, start));
      EXPECT_TRUE(SameView(st.PreviousViewBox, previous));
    }
  }
}

TEST_F(KdMapMachine, RefusedRedrawKeepsUndoToTheTruePreviousView) {
  const TLatLonLimits a = View(4, 10, 0, 0, 20, 0);
  Drawn(a);
  ASSERT_TRUE(views.ZoomOut());  // a -> b
  const TLatLonLimits b = st.ViewBox;
  host.answers = {false};
  EXPECT_FALSE(views.World0360());  // refused: b stays, a stays previous
  EXPECT_TRUE(SameView(st.ViewBox, b));
  EXPECT_TRUE(SameView(st.PreviousViewBox, a));
  // Undo goes to a, the view before the last accepted redraw, not to the refused 0..360 world.
  ASSERT_TRUE(views.Undo());
  EXPECT_TRUE(SameView(st.ViewBox, a));
  EXPECT_EQ(host.undo, false);
  // A second Undo (called directly) goes back to b; it is the menu that is disabled.
  ASSERT_TRUE(views.Undo());
  EXPECT_TRUE(SameView(st.ViewBox, b));
}

TEST_F(KdMapMachine, EmptyViewsAreRefusedBeforeTheHook) {
  Drawn(View(4, 10, 0, 0, 20, 0));
  // A distinct previous view, so the test can show that the refused command never stored the
  // current view as previous.
  st.PreviousViewBox = View(4, 1, 0, 0, 1, 0);
  // Dialog limits that round to the same thousandth.
  host.latlon = [] {
    kg::LatLonBoxLimits = {10.0001, 10.0002, 0, 20, 0};
    return true;
  };
  // The refusal comes after the dialog and before the redraw, so the dialog's hint still has to be
  // cleared, as the empty last hint shows.
  EXPECT_FALSE(views.ZoomDialog());
  EXPECT_EQ(host.redraws, 0);
  EXPECT_EQ(ui_.Beeps(), 1);
  EXPECT_TRUE(SameView(st.PreviousViewBox, View(4, 1, 0, 0, 1, 0)));
  EXPECT_EQ(host.hints.back(), "");
}

TEST_F(KdMapMachine, DialogCancelClearsTheHintOnly) {
  Drawn(View(4, 10, 0, 0, 20, 0));
  kg::TLatLonBoxLimits shown;
  // Records the limits the dialog opens with, then cancels.
  host.latlon = [&shown] {
    shown = kg::LatLonBoxLimits;
    return false;
  };
  EXPECT_FALSE(views.ZoomDialog());
  // The dialog opens on the current view: 10° at the top and 20° on the right.
  EXPECT_EQ(shown.Top, 10.0);
  EXPECT_EQ(shown.Right, 20.0);
  // The two hints are the prompt shown when the dialog opens and an empty one when it is
  // cancelled.
  ASSERT_EQ(host.hints.size(), 2u);
  EXPECT_EQ(host.hints[0], " Enter latitude and longitude limits for area");
  EXPECT_EQ(host.hints[1], "");
  EXPECT_EQ(host.redraws, 0);
  EXPECT_TRUE(SameView(st.ViewBox, View(4, 10, 0, 0, 20, 0)));
}

TEST_F(KdMapMachine, MovePressInTheMarginIsClamped) {
  Drawn(View(4, 10, -10, -20, 20, 0));
  views.ArmMove();
  EXPECT_EQ(host.cursor, kg::MapCursor::HandPoint);
  EXPECT_EQ(host.hints.back(), " Click Mouse at Center of desired Plot");
  const auto& mv = host.geo.Values();
  // Left of the frame: the press acts at the frame's left edge, -20°.
  views.MouseDown(2, mv.MapYOffset + mv.FrameHeight / 2);
  EXPECT_FALSE(st.MoveArmed);
  EXPECT_EQ(host.cursor, kg::MapCursor::Default);
  ASSERT_EQ(host.redraws, 1);
  // The press is taken at -20° and 0°, the middle height of a 10..-10 frame. Centred there, the
  // 40°-wide view spans -40..0 and stays in the -180..180 form.
  EXPECT_EQ(st.ViewBox.Left, -40 * M) << Show(st.ViewBox);
  EXPECT_EQ(st.ViewBox.Right, 0);
  EXPECT_EQ(st.ViewBox.Is0360, 0);
  EXPECT_EQ(st.ViewBox.Top - st.ViewBox.Bottom, 20 * M);
  // Above a world frame: the press acts on its top edge, not beyond the pole.
  Drawn(View(4, 80, -80, -180, 180, 0));
  views.ArmMove();
  views.MouseDown(host.geo.LonToX(0), 1);
  ASSERT_EQ(host.redraws, 2);
  // Clamped to the top edge at 80° N, the half-height shrinks to the 10° left to the pole. The top
  // therefore stays at or under 90°, and the view keeps some height.
  EXPECT_LE(st.ViewBox.Top, 90 * M);
  EXPECT_GT(st.ViewBox.Top, st.ViewBox.Bottom);
}

TEST_F(KdMapMachine, PoleEdgeMoveIsRefused) {
  Drawn(View(2, 90, -90, -180, 180, 0));
  st.PreviousViewBox = View(4, 1, 0, 0, 1, 0);
  views.ArmMove();
  views.MouseDown(host.geo.LonToX(0), 0);  // above the frame: clamped to its top edge, 90° N
  // Centred on 90° N, the half-height shrinks to zero and the view would be empty. The move is
  // refused with a beep and disarmed, and both views are untouched.
  EXPECT_EQ(host.redraws, 0);
  EXPECT_EQ(ui_.Beeps(), 1);
  EXPECT_FALSE(st.MoveArmed);
  EXPECT_TRUE(SameView(st.ViewBox, View(2, 90, -90, -180, 180, 0)));
  EXPECT_TRUE(SameView(st.PreviousViewBox, View(4, 1, 0, 0, 1, 0)));
}

TEST_F(KdMapMachine, ZoomBoxFormsInA0360View) {
  // Each row drags a box from 40° N to 40° S over the given longitudes of a 0..360 world. A box up
  // to 180° becomes a plain -180..180 view. One wholly past 180 is shifted by -360, so 200..260
  // becomes -160..-100. One across 180 keeps the 0..360 form.
  struct Case {
    double left, right;
    TLatLonLimits want;
  };
  const Case cases[] = {
      {100, 170, View(4, 40, -40, 100, 170, 0)},
      {200, 260, View(4, 40, -40, -160, -100, 0)},
      {150, 250, View(4, 40, -40, 150, 250, 1)},
  };
  for (const Case& c : cases) {
    kg::ResetKdMapState();
    host = kdtest::TestHost(st);
    Drawn(View(3, 90, -90, 0, 360, 1));
    views.ArmZoom();
    const int x0 = host.geo.LonToX(std::int32_t(c.left * M)), x1 = host.geo.LonToX(std::int32_t(c.right * M));
    const int y0 = host.geo.LatToY(40 * M), y1 = host.geo.LatToY(-40 * M);
    // The pixel grid limits the precision: compare to a pixel's span.
    const double px = 1.0 / host.geo.Values().MapScale;
    // The drag runs from the bottom-right corner to the top-left, so the box is ordered by value,
    // not by which corner was pressed.
    views.MouseDown(x1, y1);
    views.MouseMove(true, x0, y0);
    views.MouseUp(x0, y0);
    ASSERT_EQ(host.redraws, 1);
    EXPECT_EQ(st.ViewBox.Is0360, c.want.Is0360);
    EXPECT_NEAR(st.ViewBox.Left, c.want.Left, px);
    EXPECT_NEAR(st.ViewBox.Right, c.want.Right, px);
    EXPECT_NEAR(st.ViewBox.Top, c.want.Top, px);
    EXPECT_NEAR(st.ViewBox.Bottom, c.want.Bottom, px);
    EXPECT_FALSE(st.ZoomBoxArmed);
    EXPECT_EQ(host.hints.back(), "");
  }
}

TEST_F(KdMapMachine, ZoomBoxIsClampedIntoTheView) {
  const TLatLonLimits v = View(4, 10, 0, 0, 20, 0);
  Drawn(v);
  views.ArmZoom();
  views.MouseDown(0, 0);  // top-left corner of the image, in the margin
  EXPECT_EQ(host.hints.back(), " Drag box to define rectangular limits to zoom to");
  // The corner pressed in the margin clamps exactly to the view's top-left, 10° and 0°. The
  // release inside the view sets the other corner.
  views.MouseUp(host.geo.LonToX(10 * M), host.geo.LatToY(5 * M));
  ASSERT_EQ(host.redraws, 1);
  EXPECT_EQ(st.ViewBox.Top, v.Top);
  EXPECT_EQ(st.ViewBox.Left, v.Left);
  EXPECT_EQ(st.ViewBox.Kind, 4);
}

TEST_F(KdMapMachine, ZoomBandAndZeroWidthRelease) {
  Drawn(View(4, 10, 0, 0, 20, 0));
  views.ArmZoom();
  // host.bands records every rubber-band rectangle drawn, and a removal is recorded as the same
  // rectangle drawn again.
  const int x = host.geo.LonToX(5 * M), y = host.geo.LatToY(5 * M);
  views.MouseDown(x, y);
  EXPECT_TRUE(host.bands.empty());  // the press draws nothing
  views.MouseMove(true, x + 30, y + 20);
  ASSERT_EQ(host.bands.size(), 1u);  // the first move removes nothing
  EXPECT_EQ(host.bands[0], (kdtest::Band{x, y, x + 30, y + 20}));
  // Each later move first redraws the last band to remove it, then draws the new one.
  views.MouseMove(true, x + 40, y);
  ASSERT_EQ(host.bands.size(), 3u);
  EXPECT_EQ(host.bands[1], (kdtest::Band{x, y, x + 30, y + 20}));  // removed
  EXPECT_EQ(host.bands[2], (kdtest::Band{x, y, x + 40, y}));
  views.MouseUp(x + 40, y);  // same y: nothing, still armed, band removed
  ASSERT_EQ(host.bands.size(), 4u);
  EXPECT_EQ(host.bands[3], (kdtest::Band{x, y, x + 40, y}));
  EXPECT_EQ(host.redraws, 0);
  EXPECT_TRUE(st.ZoomBoxArmed);
  // The next drag still zooms.
  views.MouseDown(x, y);
  views.MouseMove(true, x + 40, y + 40);
  // A box with height zooms. The records now hold the first drag's four entries plus this drag's
  // one draw and its removal.
  views.MouseUp(x + 40, y + 40);
  EXPECT_EQ(host.redraws, 1);
  EXPECT_FALSE(st.ZoomBoxArmed);
  EXPECT_EQ(host.bands.size(), 6u);  // drawn once, removed before the frame
}

TEST_F(KdMapMachine, OtherCommandsDisarm) {
  Drawn(View(4, 10, 0, 0, 20, 0));
  views.ArmMove();
  views.ArmZoom();  // Zoom ends Move
  EXPECT_FALSE(st.MoveArmed);
  EXPECT_TRUE(st.ZoomBoxArmed);
  views.ArmMove();  // Move ends Zoom
  EXPECT_FALSE(st.ZoomBoxArmed);
  EXPECT_TRUE(st.MoveArmed);
  // A view command also ends both mouse modes and restores the default cursor.
  views.ZoomOut();
  EXPECT_FALSE(st.MoveArmed);
  EXPECT_FALSE(st.ZoomBoxArmed);
  EXPECT_EQ(host.cursor, kg::MapCursor::Default);
}

TEST_F(KdMapMachine, RedrawRefusesReentry) {
  Drawn(View(4, 10, 0, 0, 20, 0));
  int nested = 0;
  // Runs while the redraw is in progress.
  host.inside = [&] {
    // A modal question inside the redraw lets the resize timer tick and
    // further commands run.
    views.FormResize();
    for (int i = 0; i < 4; ++i) views.TimerTick();
    // A nested command is refused while a redraw runs; the counter shows the refusal happened
    // exactly once.
    if (!views.World0360()) ++nested;
  };
  ASSERT_TRUE(views.ZoomOut());
  EXPECT_EQ(host.redraws, 1);
  EXPECT_EQ(nested, 1);
  EXPECT_TRUE(host.timer_active);  // the ticks kept waiting
  // The view is still ZoomOut's kind-4 view, not the 0..360 world the nested command asked for.
  EXPECT_EQ(st.ViewBox.Kind, 4);
  host.inside = nullptr;
  // With the outer redraw finished, the next tick serves the resize left pending.
  views.TimerTick();
  EXPECT_EQ(host.redraws, 2);  // exactly one redraw follows
  EXPECT_FALSE(host.timer_active);  // no further tick comes
}

// The resize timer on a fake clock: ticks every 250 ms while started, the
// phase set at each start.
struct FakeClock {
  kdtest::TestHost& host;
  kg::KdMapViews& views;
  std::vector<int> redraw_times;
  // Steps t, in milliseconds, from 0 to until. It calls at first, so a command at t comes before
  // that millisecond's tick. The phase is the moment the timer went from stopped to started, and a
  // tick comes every 250 ms after it. was_active is read again after a tick, because the tick may
  // stop the timer, and a later start must then set a new phase.
  void Run(int until, const std::function<void(int)>& at) {
    int phase = 0;
    bool was_active = false;
    for (int t = 0; t <= until; ++t) {
      at(t);
      if (host.timer_active && !was_active) phase = t;
      was_active = host.timer_active;
      if (host.timer_active && t > phase && (t - phase) % 250 == 0) {
        const int before = host.redraws;
        views.TimerTick();
        // Only ticks that redrew are timed.
        if (host.redraws != before) redraw_times.push_back(t);
        was_active = host.timer_active;
      }
    }
  }
};

TEST_F(KdMapMachine, ResizeBurstGivesOneRedraw) {
  Drawn(View(4, 10, 0, 0, 20, 0));
  FakeClock clock{host, views, {}};
  clock.Run(4000, [&](int t) {
    // A resize every 100 ms up to 2000 ms. The first resize starts the timer; the later ones come
    // while it is running.
    if (t <= 2000 && t % 100 == 0) views.FormResize();
  });
  ASSERT_EQ(clock.redraw_times.size(), 1u);
  // The last resize is at 2000 ms, and a tick falls at that same millisecond. The bounds allow the
  // redraw at either of the next two ticks, 2250 or 2500.
  EXPECT_GE(clock.redraw_times[0] - 2000, 250);
  EXPECT_LE(clock.redraw_times[0] - 2000, 500);
  EXPECT_EQ(host.timer_starts, 1);
  EXPECT_FALSE(st.ResizePending);
}

TEST_F(KdMapMachine, NoResizeRedrawWithoutMapOrWhenMinimised) {
  FakeClock clock{host, views, {}};
  // With no map drawn yet, the resizes start no timer at all.
  clock.Run(1500, [&](int t) {
    if (t % 100 == 0) views.FormResize();
  });
  EXPECT_EQ(host.redraws, 0);
  EXPECT_EQ(host.timer_starts, 0);

  Drawn(View(4, 10, 0, 0, 20, 0));
  // Minimised, a resize must leave nothing pending and no timer running.
  host.minimised = true;
  FakeClock clock2{host, views, {}};
  clock2.Run(1500, [&](int t) {
    if (t == 0) views.FormResize();
  });
  EXPECT_EQ(host.redraws, 0);
  EXPECT_FALSE(host.timer_active);
  EXPECT_FALSE(st.ResizePending);
}

TEST_F(KdMapMachine, ResizeDuringTimerRedrawStartsNothing) {
  Drawn(View(4, 10, 0, 0, 20, 0));
  // Every redraw calls FormResize from inside. If that started the timer again, each timer redraw
  // would lead to another.
  host.inside = [&] { views.FormResize(); };
  FakeClock clock{host, views, {}};
  clock.Run(3000, [&](int t) {
    if (t == 0) views.FormResize();
  });
  EXPECT_EQ(host.redraws, 1);
  EXPECT_FALSE(host.timer_active);
}

TEST_F(KdMapMachine, ReadoutFollowsTheFormat) {
  // 712 x 512 frame pixels over 7.12° x 5.12°: a pixel is exactly 0.01°.
  Drawn(TLatLonLimits{4, 0, -5120000, -20000000, -12880000, 0});
  struct Case {
    std::int32_t lat, lon;
    const char* dms;
    const char* decimal;
  };
  // Each point lies on a whole pixel, as the round-trip ASSERTs check, so the readout is exact.
  // Format 2 writes degrees, minutes and seconds, each carrying the sign: -1.51° reads -1 -30
  // -36.00, because 1.51° is 1 degree 30 minutes 36 seconds. Format 1 writes six decimals,
  // latitude first.
  const Case cases[] = {
      {-500000, -15500000, "0 -30 0.00 , -15 -30 0.00", "-0.500000,-15.500000"},
      {-1510000, -13010000, "-1 -30 -36.00 , -13 0 -36.00", "-1.510000,-13.010000"},
      {-3000000, -19000000, "-3 0 0.00 , -19 0 0.00", "-3.000000,-19.000000"},
  };
  for (const Case& c : cases) {
    const int x = host.geo.LonToX(c.lon), y = host.geo.LatToY(c.lat);
    ASSERT_EQ(host.geo.XToLon(x), c.lon);
    ASSERT_EQ(host.geo.YToLat(y), c.lat);
    st.PositionFormat = 2;
    views.MouseMove(false, x, y);
    EXPECT_EQ(host.position, c.dms);
    st.PositionFormat = 1;
    views.MouseMove(false, x, y);
    EXPECT_EQ(host.position, c.decimal);
  }
  // With no map drawn, the readout is blank wherever the mouse is.
  st.MapDrawn = 0;
  host.position.clear();
  views.MouseMove(false, 100, 100);
  EXPECT_EQ(host.position, "");
}

}  // namespace
