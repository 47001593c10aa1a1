#include "viewer/core/plotdata.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>

#include "common/core/coastdraw.hpp"
#include "viewer/core/formats.hpp"

namespace kv {

// ---- Pixels -----------------------------------------------------------------

void FillRectPixels(const RasterView& r, int left, int top, int right, int bottom, std::uint32_t px) noexcept {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, r.width);
  bottom = std::min(bottom, r.height);
  for (int y = top; y < bottom; ++y) {
    std::uint32_t* row = r.bits + static_cast<std::ptrdiff_t>(y) * r.stride;
    for (int x = left; x < right; ++x) row[x] = px;
  }
}

namespace {
inline void Put(const RasterView& r, int x, int y, std::uint32_t px) noexcept {
  if (x >= 0 && y >= 0 && x < r.width && y < r.height) r.bits[static_cast<std::ptrdiff_t>(y) * r.stride + x] = px;
}
}  // namespace

void LinePixels(const RasterView& r, int x0, int y0, int x1, int y1, int width, std::uint32_t px) noexcept {
  // Bresenham, both ends included; a second pixel to the right for width 2.
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    Put(r, x0, y0, px);
    if (width > 1) Put(r, x0 + 1, y0, px);
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void DrawPointStyle(const RasterView& r, int style, int x, int y, std::uint32_t px) noexcept {
  switch (style) {
    case 1: Put(r, x, y, px); break;
    case 2: FillRectPixels(r, x, y, x + 2, y + 2, px); break;
    case 3: FillRectPixels(r, x - 1, y - 1, x + 2, y + 2, px); break;
    case 4: FillRectPixels(r, x - 1, y - 1, x + 3, y + 3, px); break;
    case 5: FillRectPixels(r, x - 2, y - 2, x + 3, y + 3, px); break;
    case 6:
      LinePixels(r, x - 2, y, x + 2, y, 1, px);
      LinePixels(r, x, y - 2, x, y + 2, 1, px);
      break;
    case 7:
    case 9:
      LinePixels(r, x - 2, y - 2, x + 2, y + 2, 1, px);
      LinePixels(r, x - 2, y + 2, x + 2, y - 2, 1, px);
      break;
    case 10:
      LinePixels(r, x - 3, y - 3, x + 3, y + 3, 2, px);
      LinePixels(r, x - 3, y + 3, x + 3, y - 3, 2, px);
      break;
    default: break;
  }
}

// ---- Edits --------------------------------------------------------------------

std::vector<int> SortedEditIndex(const ChangeTables& t) {
  std::vector<int> idx;
  const int n = std::clamp(t.EditCount, 0, kMaxChanges);
  idx.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    if (t.EditTable[static_cast<std::size_t>(i)].Key > 0) idx.push_back(i);
  std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) {
    return t.EditTable[static_cast<std::size_t>(a)].Key < t.EditTable[static_cast<std::size_t>(b)].Key;
  });
  return idx;
}

LabelState LabelStateFor(std::int32_t plottedCount, std::uint8_t format) {
  LabelState s;
  if (plottedCount <= kMaxPlotPoints) {
    s.LabelsOn = true;
    s.CreateEnabled = !IsGrid(format);
    s.StatusText = "Click Mouse on Data Point to display value!";
  } else {
    s.StatusText = "Zoom-In to " + std::to_string(kMaxPlotPoints) + " or less points to display individual pt values";
  }
  return s;
}

// ---- The plotter ------------------------------------------------------------------

namespace {

std::int16_t Sat16(std::int32_t v) noexcept {
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, -32768, 32767));
}

std::int32_t FloorDiv10(std::int32_t v) noexcept {
  return v >= 0 ? v / 10 : -((-std::int64_t{v} + 9) / 10);
}
std::int32_t CeilDiv10(std::int32_t v) noexcept {
  return v >= 0 ? static_cast<std::int32_t>((std::int64_t{v} + 9) / 10) : -((-v) / 10);
}

// Half-even rounding without a library call: adding and taking away 1.5 ×
// 2^52 leaves the nearest integer, halves to even, in the default rounding
// mode for |v| < 2^51; larger values and NaN take the library's way.
inline double RoundEvenFast(double v) noexcept {
  constexpr double kMagic = 6755399441055744.0;
  if (!(std::fabs(v) < 2251799813685248.0)) return kg::RoundEven(v);
  const double r = v + kMagic;
  return r - kMagic;
}

class Plotter {
 public:
  Plotter(const PlotRequest& req, const RasterView& raster, PlotPointStore& store)
      : req_(req), r_(raster), store_(store), geo_(*req.geo), view_(req.view) {
    wide_ = kg::IsWideView(view_);
    const kg::MapValues& v = geo_.Values();
    left_ = double(v.View.Left);
    top_ = double(v.View.Top);
    scale_ = v.MapScale;
    xoff_ = double(v.MapXOffset);
    yoff_ = double(v.MapYOffset);
  }

  // The geometry's rounding transforms (LonToX, LatToY), inlined: the same
  // arithmetic in the same order, so the same pixels.
  std::int32_t X(std::int32_t lon) const noexcept {
    return kg::Trunc32(RoundEvenFast((double(lon) - left_) * scale_) + xoff_);
  }
  std::int32_t Y(std::int32_t lat) const noexcept {
    return kg::Trunc32(RoundEvenFast((top_ - double(lat)) * scale_) + yoff_);
  }

  void Record(const WorkRec& w, std::int32_t recNo) {
    // c. the clip, after the 0..360 shift; wide views try ±360°.
    if (w.Lat < view_.Bottom || w.Lat > view_.Top) return;
    std::int64_t lon = w.Lon;
    if (view_.Is0360 && lon < 0) lon += kg::kMicro360;
    if (lon < view_.Left || lon > view_.Right) {
      if (!wide_) return;
      bool found = false;
      for (std::int64_t s : {std::int64_t{-kg::kMicro360}, std::int64_t{0}, kg::kMicro360, 2 * kg::kMicro360}) {
        const std::int64_t t = std::int64_t{w.Lon} + s;
        if (t >= view_.Left && t <= view_.Right) {
          lon = t;
          found = true;
          break;
        }
      }
      if (!found) return;
    }
    // d. colour and style by code.
    int style;
    std::uint32_t px;
    if (w.Code == kCodeValue) {
      if (w.Value < smallest_) smallest_ = w.Value;
      if (w.Value > largest_) largest_ = w.Value;
      px = req_.classes->Pixels[static_cast<std::size_t>(req_.classes->ClassOf(w.Value))];
      style = req_.style;
    } else if (w.Code >= kCodeDeleted) {
      style = 10;
      px = 0xFF000000u;
    } else if (w.Code >= 9000 && w.Code <= 9999) {
      if (!req_.features) return;
      style = 9;
      px = 0xFF000000u;
    } else {
      if (!req_.features) return;
      style = 6;
      px = 0xFF000000u;
    }
    if (style == 0) return;
    // e. draw.
    const std::int32_t lon32 = static_cast<std::int32_t>(lon);
    int x, y;
    if (style == 2 || style == 4) {
      x = geo_.LonToXTrunc(lon32);
      y = geo_.LatToYTrunc(w.Lat);
    } else {
      x = X(lon32);
      y = Y(w.Lat);
    }
    DrawPointStyle(r_, style, x, y, px);
    // f. keep the first points.
    ++store_.PlottedCount;
    if (store_.PlottedCount <= kMaxPlotPoints) {
      TPlotPoint& p = store_.Points[static_cast<std::size_t>(store_.PlottedCount - 1)];
      p.Label.assign(w.Label.data(), w.Label.size());
      p.RecNo = recNo;
      p.Lat = w.Lat;
      p.Lon = w.Lon;
      p.X = Sat16(X(lon32));
      p.Y = Sat16(Y(w.Lat));
      p.Value = w.Value;
      p.Code = static_cast<std::int16_t>(std::clamp<std::int32_t>(w.Code, -32768, 32767));
    }
  }

  bool HasRange() const { return smallest_ <= largest_; }
  std::int32_t smallest_ = 9999999, largest_ = -9999999;

 private:
  const PlotRequest& req_;
  const RasterView& r_;
  PlotPointStore& store_;
  const kg::MapGeometry& geo_;
  kg::TLatLonLimits view_;
  bool wide_ = false;
  double left_ = 0, top_ = 0, scale_ = 0, xoff_ = 0, yoff_ = 0;
};

}  // namespace

void PlotData(const PlotRequest& req, const RasterView& raster, PlotPointStore& store, PlotResult& out) {
  out = PlotResult{};
  out.XYZDelim = req.reader.xyzDelim;
  out.ValueFactor = req.reader.valueFactor;
  if (!req.geo || !req.classes) {
    out.Error = "UnSupported Data Format!";
    return;
  }
  Plotter plot(req, raster, store);
  const bool main = req.changes != nullptr;
  std::int32_t last = 0;
  try {
    RecordReader reader;
    reader.Open(req.reader);
    out.XYZDelim = reader.XYZDelim();
    out.ValueFactor = reader.ValueFactor();
    // The pending new records go first, each numbered minus its insert position.
    if (main && req.changes->PendingNew() > 0) {
      const int n = std::clamp(req.changes->NewRecordCount, 0, kMaxChanges);
      for (int i = 0; i < n; ++i) {
        const TRecordChange& c = req.changes->NewRecordTable[static_cast<std::size_t>(i)];
        if (c.Key == 0) continue;
        WorkRec w;
        w.Label = std::string_view(c.Label).substr(0, 8);
        w.Lat = c.Lat;
        w.Lon = c.Lon;
        w.Value = c.Value;
        w.Code = c.Code;
        plot.Record(w, -c.Key);
      }
    }
    std::vector<int> edits;
    std::int32_t pending = 0, applied = 0;
    if (main) {
      edits = SortedEditIndex(*req.changes);
      pending = req.changes->PendingEdits();
    }
    std::size_t e = 0;
    WorkRec w;
    while (reader.Next(w)) {
      const std::int64_t rn = reader.RecNo();
      const std::int32_t recNo = main ? static_cast<std::int32_t>(std::min<std::int64_t>(rn, INT32_MAX)) : 0;
      last = recNo;
      if (main && applied < pending && e < edits.size()) {
        while (e < edits.size() && req.changes->EditTable[static_cast<std::size_t>(edits[e])].Key < rn) ++e;
        while (e < edits.size() && req.changes->EditTable[static_cast<std::size_t>(edits[e])].Key == rn) {
          const TRecordChange& c = req.changes->EditTable[static_cast<std::size_t>(edits[e])];
          w.Label = std::string_view(c.Label).substr(0, std::min<std::size_t>(8, c.Label.size()));
          w.Lat = c.Lat;
          w.Lon = c.Lon;
          w.Value = c.Value;
          w.Code = c.Code;
          ++applied;
          ++e;
        }
      }
      plot.Record(w, recNo);
    }
  } catch (const std::exception& ex) {
    out.Error = ex.what();
  }
  out.LastRecNo = main ? last : 0;
  if (plot.HasRange()) {
    out.HasRange = true;
    out.RangeMin = FloorDiv10(plot.smallest_);
    out.RangeMax = CeilDiv10(plot.largest_);
  }
}

}  // namespace kv
