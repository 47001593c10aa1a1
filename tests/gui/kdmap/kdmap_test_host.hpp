// A scripted window for the view machine: records what the machine shows,
// answers the redraw hook from a script and lays out the geometry the way the
// map window does (an 800 x 600 area with 44-pixel margins).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/core/kdmap_view.hpp"
#include "common/core/ui.hpp"

namespace kdtest {

struct Band {
  int x0, y0, x1, y1;
  bool operator==(const Band&) const = default;
};

class TestHost : public kg::KdMapHost {
 public:
  explicit TestHost(kg::MapState& st) : st_(&st) { Layout(st.ViewBox); }

  void Layout(const kg::TLatLonLimits& v) { geo.Setup(v, 0, width, height, 44); }

  bool RedrawMap() override {
    ++redraws;
    seen_view.push_back(st_->ViewBox);
    seen_previous.push_back(st_->PreviousViewBox);
    bool ok = true;
    if (!answers.empty()) {
      ok = answers.front();
      answers.erase(answers.begin());
    }
    if (inside) inside();
    if (ok) Layout(st_->ViewBox);
    return ok;
  }
  void ShowViewMarks(const kg::ViewMarks& m) override { marks = m; }
  void SetUndoEnabled(bool on) override { undo = on; }
  void ShowHint(const std::string& text) override { hints.push_back(text); }
  void ShowPosition(const std::string& text) override { position = text; }
  void SetMapCursor(kg::MapCursor c) override { cursor = c; }
  bool ResizeTimerActive() const override { return timer_active; }
  void StartResizeTimer() override {
    timer_active = true;
    ++timer_starts;
  }
  void StopResizeTimer() override { timer_active = false; }
  bool IsMinimised() const override { return minimised; }
  bool AskLatLonBox() override { return latlon ? latlon() : false; }
  void InvertBand(int x0, int y0, int x1, int y1) override { bands.push_back({x0, y0, x1, y1}); }
  void InvertLocateMarker(int x, int y) override { markers.push_back({x, y, x, y}); }
  const kg::MapGeometry& Geometry() const override { return geo; }

  kg::MapGeometry geo;
  int width = 800, height = 600;
  std::vector<bool> answers;  // redraw answers in order (true when none left)
  std::function<void()> inside;  // runs inside each redraw
  std::function<bool()> latlon;  // the latitude/longitude box
  int redraws = 0;
  std::vector<kg::TLatLonLimits> seen_view, seen_previous;
  std::optional<kg::ViewMarks> marks;
  std::optional<bool> undo;
  std::vector<std::string> hints;
  std::string position;
  kg::MapCursor cursor = kg::MapCursor::Default;
  bool timer_active = false;
  int timer_starts = 0;
  bool minimised = false;
  std::vector<Band> bands;
  std::vector<Band> markers;

 private:
  kg::MapState* st_;
};

// A machine over the shared map state, with scripted UI services.
class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kg::ResetKdMapState();
    ui_.on_unexpected = [](const std::string& m) { ADD_FAILURE() << m; };
  }
  // A drawn view as the program leaves it.
  void Drawn(const kg::TLatLonLimits& v) {
    st.ViewBox = v;
    st.MapDrawn = v.Kind;
    host.Layout(v);
  }
  kg::MapState& st = kg::KdMap();
  TestHost host{kg::KdMap()};
  kg::KdMapViews views{kg::KdMap(), host};
  kg::ScriptedUi ui_;
  kg::ScopedUi scoped_{ui_};
};

inline bool SameView(const kg::TLatLonLimits& a, const kg::TLatLonLimits& b) {
  return a.Kind == b.Kind && a.Top == b.Top && a.Bottom == b.Bottom && a.Left == b.Left && a.Right == b.Right &&
         a.Is0360 == b.Is0360;
}

}  // namespace kdtest
