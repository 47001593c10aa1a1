#include "viewer/core/plotdata.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Puts one pixel; coordinates in 64 bits, so that the arms of a point near
// the int32 limits never overflow.
inline void PutWide(const RasterView& r, std::int64_t x, std::int64_t y, std::uint32_t px) noexcept {
  if (x >= 0 && y >= 0 && x < r.width && y < r.height) r.bits[static_cast<std::ptrdiff_t>(y) * r.stride + x] = px;
}

// The shapes of DrawPointStyle's styles 2-10 written directly: the lines of
// the plus and the crosses are horizontal, vertical or exact diagonals, whose
// line walk visits the pixels (x + i, y ± i) in turn.
void DrawShape(const RasterView& r, int style, std::int64_t x, std::int64_t y, std::uint32_t px) noexcept {
  auto rect = [&](std::int64_t l, std::int64_t t, std::int64_t rt, std::int64_t b) {
    l = std::max<std::int64_t>(l, 0);
    t = std::max<std::int64_t>(t, 0);
    rt = std::min<std::int64_t>(rt, r.width);
    b = std::min<std::int64_t>(b, r.height);
    for (std::int64_t yy = t; yy < b; ++yy) {
      std::uint32_t* row = r.bits + static_cast<std::ptrdiff_t>(yy) * r.stride;
      for (std::int64_t xx = l; xx < rt; ++xx) row[xx] = px;
    }
  };
  switch (style) {
    case 2: rect(x, y, x + 2, y + 2); break;
    case 3: rect(x - 1, y - 1, x + 2, y + 2); break;
    case 4: rect(x - 1, y - 1, x + 3, y + 3); break;
    case 5: rect(x - 2, y - 2, x + 3, y + 3); break;
    case 6:
      for (int i = -2; i <= 2; ++i) {
        PutWide(r, x + i, y, px);
        PutWide(r, x, y + i, px);
      }
      break;
    case 7:
    case 9:
      for (int i = -2; i <= 2; ++i) {
        PutWide(r, x + i, y + i, px);
        PutWide(r, x + i, y - i, px);
      }
      break;
    case 10:
      for (int i = -3; i <= 3; ++i) {
        PutWide(r, x + i, y + i, px);
        PutWide(r, x + i + 1, y + i, px);
        PutWide(r, x + i, y - i, px);
        PutWide(r, x + i + 1, y - i, px);
      }
      break;
    default: break;
  }
}

// The colour class of a value as ClassTable::ClassOf gives it, with the
// division taken by a multiplication. A value below the start is class 0
// and one at or past start + Count × Interval the last class, so the offset
// from the start, kept within 0 .. Count × Interval − 1, gives the class by
// its quotient. While that product stays within 2^32 the offset is a 32-bit
// unsigned number n, and floor(n / d) = floor(n × ceil(2^64 / d) / 2^64)
// for every such n and every d ≥ 2. Tables beyond that (or of interval 1)
// are not Usable: the plotter takes ClassOf for them.
class FastClasses {
 public:
  explicit FastClasses(const ClassTable& t) noexcept {
    usable_ = t.Count >= 1 && t.Count <= kMaxClasses && t.Interval >= 2 && t.Interval <= INT32_MAX &&
              std::int64_t{t.Count} * t.Interval <= (std::int64_t{1} << 32);
    if (!usable_) return;
    start_ = t.Start;
    top_ = std::int64_t{t.Count} * t.Interval - 1;
    interval_ = t.Interval;
    magic_ = ~std::uint64_t{0} / static_cast<std::uint64_t>(t.Interval) + 1;
  }
  bool Usable() const noexcept { return usable_; }
  std::int32_t Of(std::int32_t value) const noexcept {
    const std::int64_t n = std::clamp<std::int64_t>(std::int64_t{value} - start_, 0, top_);
#if defined(__SIZEOF_INT128__)
    return static_cast<std::int32_t>((static_cast<unsigned __int128>(magic_) * static_cast<std::uint64_t>(n)) >> 64);
#else
    return static_cast<std::int32_t>(n / interval_);
#endif
  }

 private:
  bool usable_ = false;
  std::int64_t start_ = 0, top_ = 0, interval_ = 1;
  std::uint64_t magic_ = 0;
};

// The pending edits of a main-data redraw in record order: the index the
// plotter walks beside the records.
class EditCursor {
 public:
  explicit EditCursor(const ChangeTables* t) : t_(t) {
    if (!t_) return;
    idx_ = SortedEditIndex(*t_);
    pending_ = t_->PendingEdits();
  }
  // Whether an edit may still apply (the record-by-record test).
  bool Open() const noexcept { return t_ && applied_ < pending_ && e_ < idx_.size(); }
  // The smallest record number at which Apply can change a record.
  std::int64_t NextKey() const noexcept { return Open() ? Key(e_) : INT64_MAX; }
  // Skips the edits of records before rn and applies those of rn in table
  // order, the last one winning.
  void Apply(std::int64_t rn, WorkRec& w) noexcept {
    while (e_ < idx_.size() && Key(e_) < rn) ++e_;
    while (e_ < idx_.size() && Key(e_) == rn) {
      const TRecordChange& c = t_->EditTable[static_cast<std::size_t>(idx_[e_])];
      w.Label = std::string_view(c.Label).substr(0, std::min<std::size_t>(8, c.Label.size()));
      w.Lat = c.Lat;
      w.Lon = c.Lon;
      w.Value = c.Value;
      w.Code = c.Code;
      ++applied_;
      ++e_;
    }
  }

 private:
  std::int64_t Key(std::size_t i) const noexcept { return t_->EditTable[static_cast<std::size_t>(idx_[i])].Key; }
  const ChangeTables* t_;
  std::vector<int> idx_;
  std::int32_t pending_ = 0, applied_ = 0;
  std::size_t e_ = 0;
};

class Plotter {
 public:
  Plotter(const PlotRequest& req, const RasterView& raster, PlotPointStore& store)
      : req_(req), r_(raster), store_(store), geo_(*req.geo), view_(req.view), classes_(*req.classes) {
    wide_ = kg::IsWideView(view_);
    const kg::MapValues& v = geo_.Values();
    left_ = double(v.View.Left);
    top_ = double(v.View.Top);
    scale_ = v.MapScale;
    xoff_ = double(v.MapXOffset);
    yoff_ = double(v.MapYOffset);
    // Every point that passes the clip lies in the view's box: when the
    // whole box maps within ±2^30 pixels, no transform of such a point
    // needs the large-value rounding or the int32 saturation.
    auto reach = [](double a, double b) { return std::max(std::fabs(a), std::fabs(b)); };
    const double s = std::fabs(scale_);
    const double xr = reach(double(view_.Left) - left_, double(view_.Right) - left_) * s + std::fabs(xoff_);
    const double yr = reach(top_ - double(view_.Top), top_ - double(view_.Bottom)) * s + std::fabs(yoff_);
    plain_ = xr < 1073741824.0 && yr < 1073741824.0;
  }

  // The geometry's rounding transforms (LonToX, LatToY), inlined: the same
  // arithmetic in the same order, so the same pixels.
  std::int32_t X(std::int32_t lon) const noexcept {
    return kg::Trunc32(RoundEvenFast((double(lon) - left_) * scale_) + xoff_);
  }
  std::int32_t Y(std::int32_t lat) const noexcept {
    return kg::Trunc32(RoundEvenFast((top_ - double(lat)) * scale_) + yoff_);
  }

  // One record, the general way: clip, colour, draw, keep.
  void Record(const WorkRec& w, std::int32_t recNo) {
    // c. the clip, after the 0..360 shift; wide views try ±360°.
    if (w.Lat < view_.Bottom || w.Lat > view_.Top) return;
    std::int64_t lon = w.Lon;
    if (view_.Is0360 && lon < 0) lon += kg::kMicro360;
    if (lon < view_.Left || lon > view_.Right) {
      if (!wide_ || !WideShift(w.Lon, lon)) return;
    }
    // d. colour and style by code.
    int style;
    std::uint32_t px;
    if (w.Code == kCodeValue) {
      if (w.Value < smallest_) smallest_ = w.Value;
      if (w.Value > largest_) largest_ = w.Value;
      px = req_.classes->Pixels[static_cast<std::size_t>(req_.classes->ClassOf(w.Value))];
      style = req_.style;
    } else if (!FeatureStyle(w.Code, style, px)) {
      return;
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
    if (store_.PlottedCount <= kMaxPlotPoints) Keep(w, recNo, store_.PlottedCount, X(lon32), Y(w.Lat));
  }

  // The records of a binary survey file: Record's steps for each, in two
  // passes over blocks of records (ClipBlock, DrawBlock) when the view, the
  // class table and the style allow, else by Record; an edited record is
  // drawn by Record between the blocks, so the drawing order stays the
  // file's.
  template <class Run>
  void DrawRun(const Run& run, EditCursor& edits, bool main, std::int32_t& last) {
    if (run.Count <= 0) return;
    last = main ? static_cast<std::int32_t>(std::min<std::int64_t>(run.FirstRecNo + run.Count - 1, INT32_MAX)) : 0;
    const bool blocks = plain_ && classes_.Usable() && view_.Bottom <= view_.Top && view_.Left <= view_.Right &&
                        r_.width >= 5 && r_.height >= 5 && req_.style >= 0 && req_.style <= 10;
    std::int64_t nextEdit = edits.NextKey();
    std::unique_ptr<PointBlock> block;
    if (blocks) block = std::make_unique<PointBlock>();
    for (std::int64_t i = 0; i < run.Count;) {
      const std::int64_t rn = run.FirstRecNo + i;
      if (!blocks || rn >= nextEdit) {
        WorkRec w;
        run.Prefetch(i);
        run.Get(i, w);
        if (rn >= nextEdit) {
          edits.Apply(rn, w);
          nextEdit = edits.NextKey();
        }
        Record(w, main ? static_cast<std::int32_t>(std::min<std::int64_t>(rn, INT32_MAX)) : 0);
        ++i;
        continue;
      }
      const std::int64_t end = std::min({run.Count, i + PointBlock::kSize, nextEdit - run.FirstRecNo});
      const int n = view_.Is0360 ? ClipBlock<true>(run, i, end, *block) : ClipBlock<false>(run, i, end, *block);
      DrawBlock(run, i, *block, n, main);
      i = end;
    }
  }

  bool HasRange() const { return smallest_ <= largest_; }
  std::int32_t smallest_ = 9999999, largest_ = -9999999;

 private:
  // The drawable points of one block of records, between the two passes:
  // pixel, colour, style and the record's index from the block's first.
  struct PointBlock {
    static constexpr std::int64_t kSize = 1024;
    std::int32_t X[kSize], Y[kSize];
    std::uint32_t Px[kSize];
    std::int32_t Index[kSize];
    std::uint8_t Style[kSize];
  };

  // The first pass: records [from, end) of the run clipped, coloured and
  // transformed (the truncating transforms for styles 2 and 4) into `b`;
  // the value range grows as in Record. No call and no store but the
  // block's, so the loop's values stay in registers. Returns the points.
  template <bool Shift0360, class Run>
  [[gnu::noinline]] int ClipBlock(const Run& run, std::int64_t from, std::int64_t end, PointBlock& b) noexcept {
    // Each clip test is one unsigned comparison of the offset from the low
    // edge against the span (Bottom <= Top and Left <= Right here).
    const std::int64_t bottom = view_.Bottom, left = view_.Left;
    const auto latSpan = static_cast<std::uint64_t>(std::int64_t{view_.Top} - bottom);
    const auto lonSpan = static_cast<std::uint64_t>(std::int64_t{view_.Right} - left);
    const bool wide = wide_, features = req_.features;
    const double left0 = left_, top0 = top_, scale = scale_;
    // The offsets are whole pixels and every sum below stays within ±2^30:
    // rounding, then adding the offset in integers is exact.
    const auto xoff = static_cast<std::int32_t>(xoff_), yoff = static_cast<std::int32_t>(yoff_);
    const std::uint32_t* const pixels = req_.classes->Pixels.data();
    const int valueStyle = req_.style;
    const FastClasses classes = classes_;
    const Run records = run;
    std::int32_t lo = smallest_, hi = largest_;
    int n = 0;
    for (std::int64_t i = from; i < end; ++i) {
      records.Prefetch(i);
      std::int32_t lat, rawLon, value, code;
      records.Get(i, lat, rawLon, value, code);
      if (static_cast<std::uint64_t>(lat - bottom) > latSpan) continue;
      std::int64_t lon = rawLon;
      if (Shift0360 && lon < 0) lon += kg::kMicro360;
      if (static_cast<std::uint64_t>(lon - left) > lonSpan) [[unlikely]] {
        if (!wide || !WideShift(rawLon, lon)) continue;
      }
      int style;
      std::uint32_t px;
      if (code == kCodeValue) [[likely]] {
        lo = std::min(lo, value);
        hi = std::max(hi, value);
        px = pixels[static_cast<std::size_t>(classes.Of(value))];
        style = valueStyle;
      } else {
        px = 0xFF000000u;
        if (code >= kCodeDeleted) style = 10;
        else if (!features) continue;
        else style = code >= 9000 && code <= 9999 ? 9 : 6;
      }
      if (style == 0) continue;
      const double dx = (double(static_cast<std::int32_t>(lon)) - left0) * scale;
      const double dy = (top0 - double(lat)) * scale;
      if (style == 2 || style == 4) {
        b.X[n] = static_cast<std::int32_t>(dx) + xoff;
        b.Y[n] = static_cast<std::int32_t>(dy) + yoff;
      } else {
        b.X[n] = RoundToInt(dx) + xoff;
        b.Y[n] = RoundToInt(dy) + yoff;
      }
      b.Px[n] = px;
      b.Style[n] = static_cast<std::uint8_t>(style);
      b.Index[n] = static_cast<std::int32_t>(i - from);
      ++n;
    }
    smallest_ = lo;
    largest_ = hi;
    return n;
  }

  // The second pass: the block's points drawn in order, single pixels and
  // the plus of a feature clear of the edges in place, other shapes by
  // DrawShape; the first kMaxPlotPoints drawn are kept.
  template <class Run>
  void DrawBlock(const Run& run, std::int64_t from, const PointBlock& b, int n, bool main) {
    std::uint32_t* const bits = r_.bits;
    const auto width = static_cast<unsigned>(r_.width), height = static_cast<unsigned>(r_.height);
    const std::ptrdiff_t stride = r_.stride;
    std::int32_t count = store_.PlottedCount;
    for (int j = 0; j < n; ++j) {
      const int x = b.X[j], y = b.Y[j];
      const std::uint32_t px = b.Px[j];
      const int style = b.Style[j];
      if (style == 1) {
        if (static_cast<unsigned>(x) < width && static_cast<unsigned>(y) < height) bits[y * stride + x] = px;
      } else if (style == 6 && static_cast<unsigned>(x - 2) < width - 4 && static_cast<unsigned>(y - 2) < height - 4) {
        std::uint32_t* c = bits + y * stride + x;
        c[-2] = c[-1] = c[0] = c[1] = c[2] = px;
        c[-2 * stride] = c[-stride] = c[stride] = c[2 * stride] = px;
      } else {
        DrawShape(r_, style, x, y, px);
      }
      if (++count <= kMaxPlotPoints) [[unlikely]] {
        WorkRec w;
        const std::int64_t i = from + b.Index[j];
        run.Get(i, w);
        std::int64_t lon = w.Lon;
        if (view_.Is0360 && lon < 0) lon += kg::kMicro360;
        if (lon < view_.Left || lon > view_.Right) WideShift(w.Lon, lon);
        const std::int32_t lon32 = static_cast<std::int32_t>(lon);
        const std::int64_t rn = run.FirstRecNo + i;
        Keep(w, main ? static_cast<std::int32_t>(std::min<std::int64_t>(rn, INT32_MAX)) : 0, count, X(lon32), Y(w.Lat));
      }
    }
    store_.PlottedCount = count;
  }

  // RoundEvenFast as an integer for |v| < 2^30, which `plain_` guarantees:
  // one conversion in the current rounding mode (nearest, halves to even,
  // the mode RoundEvenFast's sum relies on too).
  static std::int32_t RoundToInt(double v) noexcept {
#if defined(__SSE2__)
    return _mm_cvtsd_si32(_mm_set_sd(v));
#else
    constexpr double kMagic = 6755399441055744.0;
    return static_cast<std::int32_t>((v + kMagic) - kMagic);
#endif
  }

  // Style and colour of a record that is not a plain value: deleted records
  // always (thick black cross), missing values and features only when
  // features are shown (cross, plus).
  bool FeatureStyle(std::int32_t code, int& style, std::uint32_t& px) const noexcept {
    px = 0xFF000000u;
    if (code >= kCodeDeleted) {
      style = 10;
      return true;
    }
    style = code >= 9000 && code <= 9999 ? 9 : 6;
    return req_.features;
  }

  // A wide view's longitude: the first of lon − 360°, lon, lon + 360°,
  // lon + 720° inside the view.
  [[gnu::always_inline]] bool WideShift(std::int32_t rawLon, std::int64_t& lon) const noexcept {
    for (std::int64_t s : {std::int64_t{-kg::kMicro360}, std::int64_t{0}, kg::kMicro360, 2 * kg::kMicro360}) {
      const std::int64_t t = std::int64_t{rawLon} + s;
      if (t >= view_.Left && t <= view_.Right) {
        lon = t;
        return true;
      }
    }
    return false;
  }

  // Stores drawn point number `n` (1-based, at most kMaxPlotPoints) at its
  // rounding-transform pixel (x, y).
  void Keep(const WorkRec& w, std::int32_t recNo, std::int32_t n, std::int32_t x, std::int32_t y) {
    TPlotPoint& p = store_.Points[static_cast<std::size_t>(n - 1)];
    p.Label.assign(w.Label.data(), w.Label.size());
    p.RecNo = recNo;
    p.Lat = w.Lat;
    p.Lon = w.Lon;
    p.X = Sat16(x);
    p.Y = Sat16(y);
    p.Value = w.Value;
    p.Code = static_cast<std::int16_t>(std::clamp<std::int32_t>(w.Code, -32768, 32767));
  }

  const PlotRequest& req_;
  const RasterView& r_;
  PlotPointStore& store_;
  const kg::MapGeometry& geo_;
  kg::TLatLonLimits view_;
  FastClasses classes_;
  bool wide_ = false, plain_ = false;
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
    EditCursor edits(main ? req.changes : nullptr);
    const bool run = !req.recordByRecord && reader.TakeSurveyRun([&](const auto& records) {
      plot.DrawRun(records, edits, main, last);
    });
    if (!run) {
      WorkRec w;
      while (reader.Next(w)) {
        const std::int64_t rn = reader.RecNo();
        const std::int32_t recNo = main ? static_cast<std::int32_t>(std::min<std::int64_t>(rn, INT32_MAX)) : 0;
        last = recNo;
        if (edits.Open()) edits.Apply(rn, w);
        plot.Record(w, recNo);
      }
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
