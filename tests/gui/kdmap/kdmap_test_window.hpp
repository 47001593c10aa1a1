// A program's map window as the viewer and Strandel write theirs: derived
// from TformKdMap, with a RedrawMap that follows the hook's contract and
// draws one marker of each kind at the centre of the map.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/core/kdmap_state.hpp"
#include "common/core/ui.hpp"
#include "common/qtui/kdmap.hpp"

namespace kdtest {

class TformKdMapTest : public kg::TformKdMap {
 public:
  void FormCreate() override {
    kg::TformKdMap::FormCreate();
    base_ready_at_create = kg::KdMap().MapWindowReady;
    ++creates;
  }
  void FormResize() override {
    kg::TformKdMap::FormResize();
    if (on_resize) on_resize();
  }
  bool RedrawMap() override {
    ++redraws;
    if (on_redraw) on_redraw();
    if (!answers.empty()) {
      const bool a = answers.front();
      answers.erase(answers.begin());
      if (!a) return false;
    }
    ChooseCoast();
    kg::BusyCursor busy;
    if (draw_draw_map_setup()) {
      draw_coast();
      DrawMapMargins();
      if (with_markers) {
        const auto& v = Geometry().Values();
        const int cx = v.MapXOffset + v.FrameWidth / 2, cy = v.MapYOffset + v.FrameHeight / 2;
        const char* kinds[] = {"mark", "highlight", "delete", "add", "undo", "edited", "locate"};
        int i = 0;
        for (const char* k : kinds) DrawMarker(cx - 150 + 45 * i++, cy + 60, k);
      }
      if (kg::KdMap().LocateActive) LocatePosition(kg::LocateSender::Window);
    }
    return true;
  }
  std::vector<bool> answers;
  std::function<void()> on_redraw;  // runs at the start of each redraw
  std::function<void()> on_resize;  // runs after each resize handler
  bool with_markers = false;
  bool base_ready_at_create = false;
  int creates = 0;
  int redraws = 0;
};

}  // namespace kdtest
