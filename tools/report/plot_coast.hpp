// Coastlines on a plot frame: the choice of the coastline file for a frame
// and the drawing of its segments. The file stays open (mapped) between
// frames and is opened again only when another name is asked for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "coastfile.hpp"
#include "plot_geometry.hpp"
#include "support/tool.hpp"

namespace kx {

// The coastline file and resolution factor chosen for a frame.
struct CoastChoice {
  std::string file;  // "NONE" for no coastline
  int factor = 1;
  int span = 1;      // the span (degrees) the choice ended at
};

// The file for a span: the table of spans, with the US shoreline below 30°
// when the box lies in the contiguous United States.
CoastChoice coast_for_span(int span, bool us);

// Whether the box's corners put it in the contiguous United States (given
// that the US shoreline file is present), before the clearing rules.
bool box_in_us(const PlotLimits& l);

// The whole choice for a frame's limits: the US flag (only with
// xhoconus.b00 in the directory), the span, and the growth of the span by
// half until a file exists in the directory or "NONE" is reached.
CoastChoice choose_coast(const PlotLimits& l, const std::string& coastdir);

// Draws coastlines into frames, keeping the open file between calls.
class CoastPlotter {
 public:
  // Draws the coastline of file `name` with resolution factor r in the
  // frame. When the file cannot be opened the front end is asked: CANCEL
  // stops the run with no further line, any other answer sets name to
  // "NONE" and returns. A damaged file stops the run with an ERROR line.
  void plot(ToolContext& ctx, PsWriter& w, const Frame& f, const std::string& coastdir, std::string& name, int r);

  // The name of the file open now ("xxxxxxxx.xxx" after a failed open, empty
  // before the first).
  const std::string& coast_old() const noexcept { return old_; }
  // How many times a file was opened (one per name change).
  int opens() const noexcept { return opens_; }

 private:
  bool open(const std::string& path);
  CoastFile file_;
  std::string old_;
  bool has_old_ = false;
  int opens_ = 0;
};

}  // namespace kx
