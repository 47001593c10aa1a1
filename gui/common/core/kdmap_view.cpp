/*
 * Turns view commands and mouse input into new map views, and builds and parses the texts of the
 * position readout and the locate prompt, driving the window through the host that KdMapViews
 * holds. The view functions work in 64-bit microdegrees and saturate back to 32 bits. RunFrame is
 * the path every view command takes: it moves the current view into PreviousViewBox, installs the
 * new one, asks the host to redraw, and restores both views if the redraw is refused, before
 * updating the menu marks and undo. The mouse handlers share the armed flags and drag corners of
 * MapState with the band flags kept in the object, and the resize timer and Redraw share
 * ResizePending and redrawing_ so that redraws do not overlap.
 */
#include "common/core/kdmap_view.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "common/core/rounding.hpp"
#include "common/core/ui.hpp"
#include "support/format.hpp"

namespace kg {

namespace {

// 90°, 180° and 360° in microdegrees.
constexpr std::int64_t k90 = 90000000, k180 = 180000000, k360 = 360000000;

// The one state KdMap hands out; ResetKdMapState replaces it whole with the defaults.
MapState g_map;

// Out-of-range values stick at the int32 limits instead of wrapping.
std::int32_t Sat32(std::int64_t v) noexcept {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// |h| hundredths as "s.ss"; with `sign` a negative value keeps its "-".
void AppendHundredths(std::string& out, std::int64_t h, bool sign) {
  // With h = -1234 this appends "-12.34" when sign is set and "12.34" when it is not.
  if (h < 0 && sign) out += '-';
  const std::int64_t a = h < 0 ? -h : h;
  kx::append_cint(out, a / 100);
  out += '.';
  out += static_cast<char>('0' + (a % 100) / 10);
  out += static_cast<char>('0' + a % 10);
}

// Microdegrees as degrees with six decimals, from the integer (exact).
void AppendMicroDeg(std::string& out, std::int64_t v) {
  // Integer digits only, no floating point: -1500000 gives "-1.500000", and 5 gives "0.000005"
  // through the zero padding.
  if (v < 0) out += '-';
  const std::int64_t a = v < 0 ? -v : v;
  kx::append_cint(out, a / 1000000);
  out += '.';
  std::string frac = std::to_string(a % 1000000);
  out.append(6 - frac.size(), '0');
  out += frac;
}

std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return s.substr(b, e - b);
}

bool ParseInt64(const std::string& text, std::int64_t& v, std::string& error) {
  const char* b = text.data();
  const char* e = b + text.size();
  // from_chars takes no "+", so one leading "+" is skipped; the whole text must convert, and an
  // empty text fails.
  if (b != e && *b == '+') ++b;
  auto r = std::from_chars(b, e, v);
  if (text.empty() || r.ec != std::errc() || r.ptr != e) {
    error = "'" + text + "' is not a valid integer value";
    return false;
  }
  return true;
}

bool ParseReal(const std::string& text, double& v, std::string& error) {
  const char* b = text.data();
  const char* e = b + text.size();
  if (b != e && *b == '+') ++b;
  auto r = std::from_chars(b, e, v, std::chars_format::general);
  // Infinity and NaN are refused along with malformed text.
  if (text.empty() || r.ec != std::errc() || r.ptr != e || !std::isfinite(v)) {
    error = "'" + text + "' is not a valid floating point value";
    return false;
  }
  return true;
}

// One part of the locate answer in microdegrees (64-bit, unchecked range).
bool ParseLocatePart(const std::string& raw, std::uint8_t format, std::int64_t& micro, std::string& error) {
  const std::string part = Trim(raw);
  // Every format other than 2 is read as decimal degrees.
  if (format != 2) {
    double deg = 0;
    if (!ParseReal(part, deg, error)) return false;
    const double m = RoundEven(deg * 1000000.0);
    // Values this large would overflow the int64 cast; ±3600° stands in, and the range check in
    // ParseLocateText rejects it.
    if (std::fabs(m) > 1e15) {
      micro = m < 0 ? -k360 * 10 : k360 * 10;  // far out of range; reported by the caller
      return true;
    }
    micro = static_cast<std::int64_t>(m);
    return true;
  }
  // Exactly two blanks are used as separators: "10 30 15.5" gives 10, 30 and "15.5", while a
  // doubled blank leaves an empty part that fails to convert.
  const std::size_t b1 = part.find(' ');
  const std::size_t b2 = b1 == std::string::npos ? std::string::npos : part.find(' ', b1 + 1);
  if (b2 == std::string::npos) {
    error = "'" + part + "' is not degrees, minutes and seconds separated by blanks";
    return false;
  }
  const std::string dtext = part.substr(0, b1);
  std::int64_t d = 0, m = 0;
  double s = 0;
  if (!ParseInt64(dtext, d, error) || !ParseInt64(part.substr(b1 + 1, b2 - b1 - 1), m, error) ||
      !ParseReal(part.substr(b2 + 1), s, error))
    return false;
  // The sign is the degree text's, so "-0 30 0" is half a degree south or west.
  const bool negative = dtext[0] == '-';
  // Minutes and seconds take the degree's sign, so "-10 30 0" is -10° -30'.
  if (negative) {
    m = -m;
    s = -s;
  }
  // Seconds become hundredths, e.g. 15.5 s as 1550, to suit DMSToMicroDeg's 16-bit parts.
  const double hund = RoundEven(s * 100.0);
  // Parts that do not fit 16 bits become ±3600°, which the caller reports as out of range.
  const bool fits16 = d >= -32768 && d <= 32767 && m >= -32768 && m <= 32767 && hund >= -32768.0 && hund <= 32767.0;
  if (!fits16) {
    micro = negative ? -k360 * 10 : k360 * 10;  // beyond any range; reported by the caller
    return true;
  }
  std::int32_t v = 0;
  DMSToMicroDeg(static_cast<std::int16_t>(d), static_cast<std::int16_t>(m), static_cast<std::int16_t>(hund), v);
  micro = v;
  return true;
}

// Degrees, minutes and seconds of a locate default: the sign on the degrees
// only, "-0" when the value is negative and under a degree.
void AppendLocateDMS(std::string& out, std::int32_t v) {
  std::int16_t d = 0, m = 0, h = 0;
  MicroDegToDMS(v, d, m, h);
  // When the degrees are 0 the sign would be lost, so it is written here; minutes and seconds
  // print unsigned, which lets ParseLocatePart read the text back.
  if (v < 0 && d == 0) out += '-';
  kx::append_cint(out, d);
  out += ' ';
  kx::append_cint(out, m < 0 ? -m : m);
  out += ' ';
  AppendHundredths(out, h, false);
}

void AppendReadoutDMS(std::string& out, std::int32_t v) {
  std::int16_t d = 0, m = 0, h = 0;
  MicroDegToDMS(v, d, m, h);
  // The readout prints each part with its own sign, unlike the locate text.
  kx::append_cint(out, d);
  out += ' ';
  kx::append_cint(out, m);
  out += ' ';
  AppendHundredths(out, h, true);
}

}  // namespace

MapState& KdMap() { return g_map; }
void ResetKdMapState() { g_map = MapState{}; }

// ---- Pure view functions ------------------------------------------------------

std::uint8_t WorldKind(const TLatLonLimits& v) noexcept {
  // Only the two exact world extents are recognised; every other extent, the original included, is
  // kViewOther.
  if (v.Top == k90 && v.Bottom == -k90) {
    if (v.Left == -k180 && v.Right == k180) return kViewWorld180;
    if (v.Left == 0 && v.Right == k360) return kViewWorld360;
  }
  return kViewOther;
}

// A view with no height or width, or an inverted one, cannot be drawn.
bool ViewIsEmpty(const TLatLonLimits& v) noexcept { return v.Top <= v.Bottom || v.Right <= v.Left; }

TLatLonLimits ZoomOutView(const TLatLonLimits& view) noexcept {
  std::int64_t top = view.Top, bottom = view.Bottom, left = view.Left, right = view.Right;
  std::uint8_t is0360 = view.Is0360;
  // The margin is 20% of the larger side: a 10° by 20° view grows by 4° on each side to 18° by
  // 28°.
  const std::int64_t d = static_cast<std::int64_t>(RoundEven(0.2 * double(std::max(top - bottom, right - left))));
  // Latitudes stop at the poles; longitudes are fitted below according to the view's range.
  top = std::min(top + d, k90);
  bottom = std::max(bottom - d, -k90);
  left -= d;
  right += d;
  if (is0360 == 1) {
    left = std::max<std::int64_t>(left, 0);
    right = std::min(right, k360);
  } else if (left >= 0) {
    if (right > k180) is0360 = 1;
  } else {
    // A left edge past -180° is clipped when the view spans 0°, otherwise the whole view moves
    // into the 0..360 form: -190..-170 becomes 170..190.
    right = std::min(right, k180);
    if (left < -k180) {
      if (right >= 0) {
        left = -k180;
      } else {
        left += k360;
        right += k360;
        is0360 = 1;
      }
    }
  }
  TLatLonLimits v{kViewOther, Sat32(top), Sat32(bottom), Sat32(left), Sat32(right), is0360};
  // Kind is recomputed, so zooming out onto an exact world view marks it as that view.
  v.Kind = WorldKind(v);
  return v;
}

TLatLonLimits MoveView(const TLatLonLimits& view, std::int32_t lat, std::int32_t lonIn) noexcept {
  std::int64_t lon = lonIn;
  // Geometry may give negative longitudes; a 0..360 view needs them shifted up.
  if (view.Is0360 == 1 && lon < 0) lon += k360;
  const std::int64_t h = std::int64_t{view.Top} - view.Bottom;
  const std::int64_t w = std::int64_t{view.Right} - view.Left;
  const std::int64_t h2 = static_cast<std::int64_t>(RoundEven(double(h) / 2.0));
  const std::int64_t w2 = static_cast<std::int64_t>(RoundEven(double(w) / 2.0));
  std::uint8_t is0360 = view.Is0360;
  std::int64_t top = lat + h2, bottom = lat - h2, left = lon - w2, right = lon + w2;
  // An edge past a pole slides the view back with its height kept: centred on 85° with 20° height,
  // top 95° becomes the view 90°..70°.
  if (top > k90) {
    bottom += top - k90;
    top = k90;
  } else if (bottom < -k90) {
    top -= -k90 - bottom;
    bottom = -k90;
  }
  if (is0360 == 1) {
    if (left < 0) {
      right -= -left;
      left = 0;
    } else if (right > k360) {
      left += right - k360;
      right = k360;
    }
  } else if (left >= 0) {
    if (right > k180) is0360 = 1;
  } else if (right > k180) {
    left += right - k180;
    right = k180;
  } else if (left < -k180) {
    if (right >= 0) {
      right -= -k180 - left;
      left = -k180;
    } else {
      left += k360;
      right += k360;
      is0360 = 1;
    }
  }
  return TLatLonLimits{kViewOther, Sat32(top), Sat32(bottom), Sat32(left), Sat32(right), is0360};
}

void ClampToFrame(const MapValues& mv, std::int32_t& x, std::int32_t& y) noexcept {
  const std::int32_t x1 = mv.ImageWidth - mv.MapXOffset, y1 = mv.ImageHeight - mv.MapYOffset;
  // The inner max keeps the range from inverting when the image is narrower than twice the offset.
  x = std::max(mv.MapXOffset, std::min(x, std::max(x1, mv.MapXOffset)));
  y = std::max(mv.MapYOffset, std::min(y, std::max(y1, mv.MapYOffset)));
}

bool ZoomBoxView(const MapGeometry& geo, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                 TLatLonLimits& out) noexcept {
  // A drag with no width or height makes no view; the caller leaves zooming armed.
  if (x1 == x0 || y1 == y0) return false;
  const TLatLonLimits& cur = geo.Values().View;
  TLatLonLimits v{kViewOther, 0, 0, 0, 0, 0};
  // Smaller y is further north; the box is clipped to the current view.
  v.Top = std::min(geo.YToLat(std::min(y0, y1)), cur.Top);
  v.Bottom = std::max(geo.YToLat(std::max(y0, y1)), cur.Bottom);
  // The unwrapped longitude keeps a box drawn in a 0..360 view continuous across 180°.
  v.Left = std::max(geo.XToLonNoWrap(std::min(x0, x1)), cur.Left);
  v.Right = std::min(geo.XToLonNoWrap(std::max(x0, x1)), cur.Right);
  // A box from a 0..360 view returns to the -180..180 form unless it straddles 180°: 200°..220°
  // becomes -160°..-140°.
  if (cur.Is0360 == 1) {
    if (v.Right <= k180) {
      v.Is0360 = 0;
    } else if (v.Left >= k180) {
      v.Left = Sat32(v.Left - k360);
      v.Right = Sat32(v.Right - k360);
      v.Is0360 = 0;
    } else {
      v.Is0360 = 1;
    }
  }
  out = v;
  return true;
}

TLatLonLimits DialogView(const TLatLonBoxLimits& box) noexcept {
  // The dialog's degrees are rounded to thousandths of a degree first: 12.3456789 becomes 12346
  // then 12346000.
  auto micro = [](double deg) { return Sat32(std::int64_t{RoundEven32(deg * 1000.0)} * 1000); };
  TLatLonLimits v{kViewOther, micro(box.Top), micro(box.Bottom), micro(box.Left), micro(box.Right), box.Is0360};
  v.Kind = WorldKind(v);
  return v;
}

ViewMarks MarksAfter(ViewCommand cmd, std::uint8_t kind) noexcept {
  ViewMarks m;
  switch (cmd) {
    case ViewCommand::World180180: m.world180180 = true; break;
    case ViewCommand::World0360: m.world0360 = true; break;
    case ViewCommand::Original: m.original = true; break;
    case ViewCommand::ZoomOut:
    case ViewCommand::ZoomDialog:
      // These commands mark a world view only when the new view happens to be exactly one.
      m.world180180 = kind == kViewWorld180;
      m.world0360 = kind == kViewWorld360;
      break;
    case ViewCommand::Undo:
      m.original = kind == kViewOriginal;
      m.world180180 = kind == kViewWorld180;
      m.world0360 = kind == kViewWorld360;
      break;
    case ViewCommand::Move:
    case ViewCommand::ZoomBox: break;
  }
  return m;
}

// 1 enables undo, 0 disables it and -1 leaves it as it is; the world, original and dialog views
// enable it only when a map was drawn before.
int UndoAfter(ViewCommand cmd, std::uint8_t mapDrawnBefore) noexcept {
  switch (cmd) {
    case ViewCommand::Undo: return 0;
    case ViewCommand::ZoomOut:
    case ViewCommand::Move:
    case ViewCommand::ZoomBox: return 1;
    default: return mapDrawnBefore != 0 ? 1 : -1;
  }
}

// ---- Texts ------------------------------------------------------------------------

std::string ReadoutText(const MapGeometry& geo, std::uint8_t format, std::int32_t x, std::int32_t y) {
  std::string out;
  if (format == 1) {
    kx::append_cfixed(out, geo.YToLatDeg(y), 0, 6);
    out += ',';
    kx::append_cfixed(out, geo.XToLonDeg(x), 0, 6);
  } else {
    AppendReadoutDMS(out, geo.YToLat(y));
    out += " , ";
    AppendReadoutDMS(out, geo.XToLon(x));
  }
  return out;
}

std::string LocateDefaultText(const TLatLonLimits& v, std::uint8_t format) {
  // Halving the span in 64 bits keeps wide views from overflowing; the division truncates toward
  // zero.
  const std::int32_t lat = Sat32(std::int64_t{v.Bottom} + (std::int64_t{v.Top} - v.Bottom) / 2);
  const std::int32_t lon = Sat32(std::int64_t{v.Left} + (std::int64_t{v.Right} - v.Left) / 2);
  std::string out;
  if (format == 2) {
    AppendLocateDMS(out, lat);
    out += "  |  ";
    AppendLocateDMS(out, lon);
  } else {
    AppendMicroDeg(out, lat);
    out += "  |  ";
    AppendMicroDeg(out, lon);
  }
  return out;
}

bool ParseLocateText(const std::string& text, std::uint8_t format, std::int32_t& lat, std::int32_t& lon,
                     std::string& error) {
  error.clear();
  // The text splits at the first "|"; without one the longitude part is empty and fails to parse.
  const std::size_t bar = text.find('|');
  const std::string latText = bar == std::string::npos ? text : text.substr(0, bar);
  const std::string lonText = bar == std::string::npos ? std::string() : text.substr(bar + 1);
  std::int64_t la = 0, lo = 0;
  if (!ParseLocatePart(latText, format, la, error) || !ParseLocatePart(lonText, format, lo, error)) return false;
  if (la > k90 || la < -k90) {
    error = LatLonRangeError(kTagLatitude, 1000.0);
    return false;
  }
  // Longitudes from -180° to 360° are accepted, so either range form may be typed.
  if (lo < -k180 || lo > k360) {
    error = LatLonRangeError(kTagLongitude, 1000.0);
    return false;
  }
  lat = static_cast<std::int32_t>(la);
  lon = static_cast<std::int32_t>(lo);
  return true;
}

std::int32_t LocateLonInView(const TLatLonLimits& view, std::int32_t lon) noexcept {
  // The stored longitude is moved into the range form of the view being drawn.
  if (view.Is0360 == 1 && lon < 0) return Sat32(std::int64_t{lon} + k360);
  if (view.Is0360 != 1 && lon > k180) return Sat32(std::int64_t{lon} - k360);
  return lon;
}

WindowBounds KdMapBounds(const WindowBounds& s, int screenWidth, int screenHeight) noexcept {
  // Saved bounds are kept only with at least 200 by 200 pixels, at most 20 pixels off the top or
  // left and within the screen; a 1920 by 1080 screen otherwise gives 192, 108, 1267 by 713.
  if (s.top >= -20 && s.left >= -20 && s.width >= 200 && s.height >= 200 &&
      std::int64_t{s.top} + s.height <= screenHeight && std::int64_t{s.left} + s.width <= screenWidth)
    return s;
  WindowBounds d;
  d.left = RoundEven32(0.1 * screenWidth);
  d.top = RoundEven32(0.1 * screenHeight);
  d.width = RoundEven32(0.66 * screenWidth);
  d.height = RoundEven32(0.66 * screenHeight);
  return d;
}

// ---- The machine ---------------------------------------------------------------

bool KdMapViews::Redraw() {
  // A redraw asked for while one runs is refused; Clear resets the flag on every way out of the
  // function.
  if (redrawing_) return false;
  redrawing_ = true;
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{redrawing_};
  return host_.RedrawMap();
}

bool KdMapViews::RunFrame(ViewCommand cmd, const TLatLonLimits& view) {
  // An empty view only beeps; nothing in the state changes.
  if (ViewIsEmpty(view)) {
    Ui().Beep();
    return false;
  }
  // Taken before the swap, because UndoAfter needs whether a map was drawn before this command.
  const std::uint8_t drawnBefore = st_.MapDrawn;
  const TLatLonLimits oldPrevious = st_.PreviousViewBox;
  st_.PreviousViewBox = st_.ViewBox;
  st_.ViewBox = view;
  if (!Redraw()) {
    // A refused redraw puts both views back, so undo still leads where it did.
    st_.ViewBox = st_.PreviousViewBox;
    st_.PreviousViewBox = oldPrevious;
    return false;
  }
  host_.ShowViewMarks(MarksAfter(cmd, st_.ViewBox.Kind));
  const int undo = UndoAfter(cmd, drawnBefore);
  if (undo >= 0) host_.SetUndoEnabled(undo == 1);
  st_.MapDrawn = st_.ViewBox.Kind;
  return true;
}

void KdMapViews::Disarm() {
  st_.ZoomBoxArmed = false;
  band_pressed_ = false;
  // The cursor is reset only when moving was armed, so an unarmed command leaves the cursor alone.
  if (st_.MoveArmed) {
    st_.MoveArmed = false;
    host_.SetMapCursor(MapCursor::Default);
  }
}

void KdMapViews::ClearViewFlags() {
  st_.MapDrawn = kViewNone;
  st_.ZoomBoxArmed = false;
  st_.MoveArmed = false;
  st_.LocateActive = false;
  band_pressed_ = band_shown_ = false;
}

bool KdMapViews::World180180() {
  Disarm();
  return RunFrame(ViewCommand::World180180, kWorld180View);
}

bool KdMapViews::World0360() {
  Disarm();
  return RunFrame(ViewCommand::World0360, kWorld360View);
}

bool KdMapViews::ZoomOut() {
  Disarm();
  st_.NewViewBox = ZoomOutView(st_.ViewBox);
  return RunFrame(ViewCommand::ZoomOut, st_.NewViewBox);
}

bool KdMapViews::ZoomDialog() {
  Disarm();
  host_.ShowHint(kHintDialog);
  const TLatLonLimits& v = st_.ViewBox;
  // The dialog starts from the current view in degrees.
  LatLonBoxLimits = TLatLonBoxLimits{v.Top / 1000000.0, v.Bottom / 1000000.0, v.Left / 1000000.0,
                                     v.Right / 1000000.0, v.Is0360};
  const bool ok = host_.AskLatLonBox();
  host_.ShowHint("");
  if (!ok) return false;
  st_.NewViewBox = DialogView(LatLonBoxLimits);
  return RunFrame(ViewCommand::ZoomDialog, st_.NewViewBox);
}

bool KdMapViews::Original() {
  Disarm();
  return RunFrame(ViewCommand::Original, st_.OriginalViewBox);
}

bool KdMapViews::Undo() {
  Disarm();
  // RunFrame overwrites PreviousViewBox before reading its view argument, so the previous view
  // must be copied first.
  const TLatLonLimits previous = st_.PreviousViewBox;
  return RunFrame(ViewCommand::Undo, previous);
}

void KdMapViews::ArmMove() {
  // Arming a move cancels a pending zoom box and any pressed band.
  st_.ZoomBoxArmed = false;
  band_pressed_ = false;
  host_.ShowHint(kHintMove);
  host_.SetMapCursor(MapCursor::HandPoint);
  st_.MoveArmed = true;
}

void KdMapViews::ArmZoom() {
  if (st_.MoveArmed) {
    st_.MoveArmed = false;
    host_.SetMapCursor(MapCursor::Default);
  }
  host_.ShowHint(kHintZoomCorner);
  st_.ZoomBoxArmed = true;
}

void KdMapViews::MouseDown(std::int32_t x, std::int32_t y) {
  const MapGeometry& geo = host_.Geometry();
  if (st_.MoveArmed) {
    // The press is clamped into the frame: a press in the margins would
    // centre the view beyond a pole or the longitude range.
    ClampToFrame(geo.Values(), x, y);
    st_.NewViewBox = MoveView(st_.ViewBox, geo.YToLat(y), geo.XToLon(x));
    host_.SetMapCursor(MapCursor::Default);
    st_.MoveArmed = false;
    RunFrame(ViewCommand::Move, st_.NewViewBox);
    return;
  }
  if (st_.ZoomBoxArmed) {
    ClampToFrame(geo.Values(), x, y);
    // The band starts with no size; MouseMove draws it from here.
    st_.DragStartX = st_.DragEndX = x;
    st_.DragStartY = st_.DragEndY = y;
    band_pressed_ = true;
    band_shown_ = false;  // the press draws nothing
    host_.ShowHint(kHintZoomDrag);
  }
}

void KdMapViews::MouseMove(bool dragging, std::int32_t x, std::int32_t y) {
  // Positions are shown only once a map has been drawn.
  if (st_.MapDrawn != kViewNone) host_.ShowPosition(ReadoutText(host_.Geometry(), st_.PositionFormat, x, y));
  if (!(st_.ZoomBoxArmed && band_pressed_ && dragging)) return;
  ClampToFrame(host_.Geometry().Values(), x, y);
  // The band is drawn by inversion: inverting the old rectangle again erases it before the new one
  // is drawn.
  if (band_shown_) host_.InvertBand(st_.DragStartX, st_.DragStartY, st_.DragEndX, st_.DragEndY);
  host_.InvertBand(st_.DragStartX, st_.DragStartY, x, y);
  band_shown_ = true;
  st_.DragEndX = x;
  st_.DragEndY = y;
}

void KdMapViews::MouseUp(std::int32_t x, std::int32_t y) {
  if (!(st_.ZoomBoxArmed && band_pressed_)) return;
  // The band goes before the frame runs, so a declined redraw leaves none.
  if (band_shown_) host_.InvertBand(st_.DragStartX, st_.DragStartY, st_.DragEndX, st_.DragEndY);
  band_shown_ = false;
  band_pressed_ = false;
  const MapGeometry& geo = host_.Geometry();
  ClampToFrame(geo.Values(), x, y);
  TLatLonLimits v;
  if (!ZoomBoxView(geo, st_.DragStartX, st_.DragStartY, x, y, v)) return;  // stays armed
  st_.NewViewBox = v;
  st_.ZoomBoxArmed = false;
  host_.ShowHint("");
  RunFrame(ViewCommand::ZoomBox, st_.NewViewBox);
}

void KdMapViews::FormResize() {
  // Without a drawn map, or with a resize already pending, nothing more happens.
  if (st_.MapDrawn == kViewNone || st_.ResizePending) return;
  if (!host_.ResizeTimerActive()) host_.StartResizeTimer();
  st_.ResizePending = true;
}

void KdMapViews::TimerTick() {
  // The first tick after a resize only clears the flag; the redraw comes on a tick with no resize
  // since the last one, so continued resizing keeps delaying it.
  if (st_.ResizePending) {
    st_.ResizePending = false;
    return;
  }
  if (redrawing_) return;  // a redraw runs: wait for the next tick
  host_.StopResizeTimer();
  // ResizePending stays set while the redraw runs, so FormResize ignores resizes it causes.
  st_.ResizePending = true;
  if (!host_.IsMinimised()) Redraw();
  st_.ResizePending = false;
}

bool KdMapViews::LocatePosition(LocateSender sender) {
  // While the marker is shown no question is asked: the stored position is inverted again, which
  // erases the marker.
  if (!st_.LocateActive) {
    const bool dms = st_.PositionFormat == 2;
    std::string answer = LocateDefaultText(st_.ViewBox, st_.PositionFormat);
    if (!Ui().InputQuery(kLocateCaption, dms ? kLocatePromptDMS : kLocatePromptDecimal, answer)) return false;
    std::int32_t lat = 0, lon = 0;
    std::string error;
    if (!ParseLocateText(answer, st_.PositionFormat, lat, lon, error)) {
      ShowErrorText(kLocateError + error);
      return false;
    }
    st_.LocateLat = lat;
    st_.LocateLon = lon;
  }
  const MapGeometry& geo = host_.Geometry();
  host_.InvertLocateMarker(geo.LonToX(LocateLonInView(geo.Values().View, st_.LocateLon)),
                           geo.LatToY(st_.LocateLat));
  // Calls from the window only invert the marker at the stored position and leave LocateActive as
  // it is.
  if (sender != LocateSender::Window) st_.LocateActive = !st_.LocateActive;
  return true;
}

}  // namespace kg
