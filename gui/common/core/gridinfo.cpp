#include "common/core/gridinfo.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "common/core/basics.hpp"
#include "common/core/settings.hpp"
#include "common/core/ui.hpp"
#include "grid/convert.hpp"
#include "support/endian.hpp"
#include "support/fields.hpp"
#include "support/recfile.hpp"

namespace kg {

namespace {

// Version word that marks a GRD98 header; read_grd98 compares against it to tell host from swapped
// byte order.
constexpr std::int32_t kVersion = kx::grid::kGrd98Version;
// The 32-bit limits are widened to 64 bits, so sums and products of header words can be
// range-checked before narrowing.
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

bool fits32(std::int64_t v) { return v >= kInt32Min && v <= kInt32Max; }
// Half-open upper bound: an integral double below 2^31 fits, and a NaN fails both comparisons and
// is rejected.
bool fits32(double v) { return v >= -2147483648.0 && v < 2147483648.0; }

std::string str(std::int64_t v) { return std::to_string(v); }

// The single state instance that GridInfo() hands out and ResetGridInfoState replaces with a
// default-constructed one.
GridInfoState g_grid_info;

}  // namespace

// Every field starts at zero, because the words come from a value-initialised word set.
Grd98Header ZeroGridHeader() {
  Grd98Header h;
  h.set_words({});
  return h;
}

// Default new-grid header: 30-second cells, tenths precision, and 2-byte integers whose empty-cell
// value -32768 matches the default comboboxNumberTypeChange picks for that type.
Grd98Header StartGridHeader() {
  Grd98Header h = ZeroGridHeader();
  h.version = kVersion;
  h.length = 128;
  h.dataType = -1;
  h.latCellSize = 30;
  h.lonCellSize = 30;
  h.gridRadius = -1;
  h.precision = 10;
  h.NaNvalue = -32768;
  h.numType = 2;
  h.waterDatum = 0;
  return h;
}

GridInfoState& GridInfo() { return g_grid_info; }
void ResetGridInfoState() { g_grid_info = GridInfoState{}; }

// Reverses the bytes of each 4-byte word in place; applying it twice restores the header.
void SwapGrd98Header(Grd98Header& header) noexcept {
  auto w = header.words();
  for (auto& v : w) SwapBytes4(v);
  header.set_words(w);
}

// Clears only the header, the corner and the three flags. File name, directory, format, byte order
// and the saved header are kept.
void ClearGridInfo(GridInfoState& s) {
  s.GridHeader = ZeroGridHeader();
  s.GridLatDeg = s.GridLatMin = s.GridLonDeg = s.GridLonMin = 0;
  s.Grid0360 = false;
  s.GridSwapped = false;
  s.GridOnVolume = false;
}

namespace {

// An edge in minutes split into degrees and minutes with its sign.
bool split_edge(std::int64_t edge, std::int32_t& deg, std::int32_t& min) {
  // Integer division truncates toward zero, so the minutes carry the edge's sign. For example, -90
  // gives -1 degree and -30 minutes. Only the degrees can overflow 32 bits.
  const std::int64_t d = edge / 60;
  if (!fits32(d)) return false;
  deg = static_cast<std::int32_t>(d);
  min = static_cast<std::int32_t>(edge % 60);
  return true;
}

}  // namespace

// The south and east edges come from the header through kx::grid. An east edge past 10800 minutes
// (180°) marks a grid that crosses the antimeridian. out is left unchanged on failure.
bool ComputeGridEdges(const Grd98Header& h, GridEdges& out) noexcept {
  const std::int64_t south = kx::grid::south_edge_min64(h);
  const std::int64_t east = kx::grid::east_edge_min64(h);
  GridEdges e;
  if (!split_edge(south, e.latDeg, e.latMin) || !split_edge(east, e.lonDeg, e.lonMin)) return false;
  e.passes180 = east > 10800;
  out = e;
  return true;
}

// ---- ASCII raster grids --------------------------------------------------------

namespace {

// A whole field as one number (blanks around it and one leading '+'
// allowed); false when blank or anything else is in it.
template <class T>
bool parse_field(std::string_view field, T& v) {
  // Example: " +12 " parses to 12, while "12x" or "" fails. The whole trimmed field must be
  // consumed.
  field = kx::trim(field);
  if (field.empty()) return false;
  const char* b = field.data();
  const char* e = b + field.size();
  // std::from_chars rejects a leading '+', so it is stepped over here.
  if (*b == '+') ++b;
  auto r = std::from_chars(b, e, v);
  return r.ec == std::errc() && r.ptr == e;
}
bool parse_int_field(std::string_view field, std::int32_t& v) { return parse_field(field, v); }
bool parse_real_field(std::string_view field, double& v) { return parse_field(field, v); }

}  // namespace

// Scans leading keyword lines, taking each value from a fixed column range. The scan stops at the
// first line that is not a known keyword with a valid value; a later duplicate keyword overwrites
// the earlier one. The stopping line is taken as the first data line. dataOffset is where that
// line starts, and lines counts the accepted header lines.
AsciiGridHeader ParseAsciiGridHeader(std::string_view text) {
  AsciiGridHeader h;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    const std::size_t end = nl == std::string_view::npos ? text.size() : nl;
    std::string_view line = text.substr(pos, end - pos);
    // Accepts CRLF line ends.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = kx::trim_right(line);
    bool ok = false;
    std::int32_t iv = 0;
    double rv = 0;
    if (kx::starts_with(line, "NCOLS")) {
      if ((ok = parse_int_field(kx::columns(line, 7, 12), iv))) h.cols = iv, h.hasCols = true;
    } else if (kx::starts_with(line, "NROWS")) {
      if ((ok = parse_int_field(kx::columns(line, 7, 12), iv))) h.rows = iv, h.hasRows = true;
    } else if (kx::starts_with(line, "XLLCORNER")) {
      if ((ok = parse_real_field(kx::columns(line, 11, 22), rv))) h.x = rv, h.hasX = true;
    } else if (kx::starts_with(line, "YLLCORNER")) {
      if ((ok = parse_real_field(kx::columns(line, 11, 22), rv))) h.y = rv, h.hasY = true;
    } else if (kx::starts_with(line, "CELLSIZE")) {
      if ((ok = parse_real_field(kx::columns(line, 10, 21), rv))) h.cell = rv, h.hasCell = true;
    } else if (kx::starts_with(line, "NODATA_VALUE")) {
      if ((ok = parse_real_field(kx::columns(line, 14, 21), rv))) h.nodata = rv, h.hasNoData = true;
    }
    // A keyword whose value does not parse also ends the header. A '.' in that line decides float
    // versus integer values later.
    if (!ok) {
      h.firstLineHasPoint = line.find('.') != std::string_view::npos;
      break;
    }
    ++h.lines;
    pos = nl == std::string_view::npos ? text.size() : nl + 1;
  }
  // Offset of the stopping line, or the text's end when every line was a header line.
  h.dataOffset = std::min(pos, text.size());
  return h;
}

// Returns false at the end of input with Bad() still false. On a token that is not wholly a
// number, it sets the bad flag and keeps the token for the message. p_ has then moved past the
// token.
bool RasterValueReader::Next(double& value) {
  auto sep = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (p_ < end_ && sep(*p_)) ++p_;
  if (p_ == end_) return false;
  const char* start = p_;
  while (p_ < end_ && !sep(*p_)) ++p_;
  const char* b = start;
  if (*b == '+') ++b;
  auto r = std::from_chars(b, p_, value);
  if (r.ec != std::errc() || r.ptr != p_) {
    bad_ = true;
    bad_token_.assign(start, p_);
    return false;
  }
  return true;
}

namespace {

// Degrees truncated toward zero and rounded minutes of a coordinate, the
// minutes carrying into the degrees when they round to 60.
bool deg_min(double v, std::int32_t& deg, std::int32_t& min) {
  // Example: 10.9999 gives 10 degrees and 59.994 minutes, which rounds to 60 and carries to 11°0'.
  // -0.5 truncates to 0 degrees with -30 minutes.
  if (!std::isfinite(v) || !fits32(v)) return false;
  std::int64_t d = static_cast<std::int64_t>(std::trunc(v));
  std::int64_t m = static_cast<std::int64_t>(std::nearbyint((v - static_cast<double>(d)) * 60.0));
  if (m >= 60) ++d, m -= 60;
  if (m <= -60) --d, m += 60;
  if (!fits32(d)) return false;
  deg = static_cast<std::int32_t>(d);
  min = static_cast<std::int32_t>(m);
  return true;
}

// refused means the file is not this kind of grid and the stop text is shown; failed carries a
// message for the error box.
enum class Step { ok, refused, failed };

// The x corner goes straight into the header's west edge. The south-west latitude goes into
// s.GridLatDeg/Min only as scratch, because ReadGridInfo later overwrites those fields with edges
// computed from the header. The header's latitude is then the north edge.
Step read_ascii(GridInfoState& s, Grd98Header& h, std::string& msg) {
  kx::RecordFile f;
  errno = 0;  // a directory or device is refused without an errno of its own
  if (!f.open(s.GridFile, 1)) {
    msg = "Cannot open file \"" + s.GridFile + "\". " + (errno ? std::strerror(errno) : "Not a regular file");
    return Step::failed;
  }
  // An empty file gets an empty view instead of a pointer from data().
  const std::string_view text(f.size_bytes() ? reinterpret_cast<const char*>(f.data()) : "", f.size_bytes());
  const AsciiGridHeader a = ParseAsciiGridHeader(text);
  // Missing counts, a missing corner or a missing cell size, or non-positive counts, mean the file
  // is not an ASCII grid at all.
  if (a.lines == 0 || !a.hasCols || !a.hasRows || !a.hasX || !a.hasY || !a.hasCell || a.cols <= 0 || a.rows <= 0)
    return Step::refused;
  for (double v : {a.x, a.y, a.cell, a.nodata}) {
    if (!std::isfinite(v)) {
      msg = "Grid header value is not a finite number";
      return Step::failed;
    }
  }
  // Degrees to whole seconds. For example, 0.0083333 becomes 30.
  const double cell = std::nearbyint(a.cell * 3600.0);
  if (!fits32(cell)) {
    msg = "Grid cell size out of range";
    return Step::failed;
  }
  // A zero or negative size is refused, but only after the range check, so a huge size still fails
  // with its own message.
  if (cell <= 0) return Step::refused;
  const double nodata = std::nearbyint(a.nodata);
  if (!fits32(nodata)) {
    msg = "Empty grid-cell value out of range";
    return Step::failed;
  }
  if (!deg_min(a.x, h.lonDeg, h.lonMin) || !deg_min(a.y, s.GridLatDeg, s.GridLatMin)) {
    msg = "Grid corner out of range";
    return Step::failed;
  }
  h.lonNumCells = a.cols;
  h.latNumCells = a.rows;
  h.latCellSize = h.lonCellSize = static_cast<std::int32_t>(cell);
  h.NaNvalue = static_cast<std::int32_t>(nodata);
  // North edge = south + (rows-1)·cell/60 minutes, truncated. Example: 10°0' with 121 rows of 30 s
  // gives 600 + 120·30/60 = 660, which is 11°0'.
  const std::int64_t north = static_cast<std::int64_t>(s.GridLatDeg) * 60 + s.GridLatMin +
                             (static_cast<std::int64_t>(h.latNumCells) - 1) * h.latCellSize / 60;
  if (!split_edge(north, h.latDeg, h.latMin)) {
    msg = "Grid corner out of range";
    return Step::failed;
  }
  // A '.' in the first data line selects 4-byte floats in tenths; otherwise 4-byte integers in
  // whole meters.
  h.numType = a.firstLineHasPoint ? -4 : 4;
  h.precision = a.firstLineHasPoint ? 10 : 1;

  // Every cell: the range in tenths, empty cells left out.
  const std::int64_t total = static_cast<std::int64_t>(a.rows) * a.cols;
  // Each value and the empty-cell value are compared in tenths after rounding. For example, nodata
  // -9999 and value -9999.0 both become -99990, so that cell is skipped.
  const std::int64_t nan10 = static_cast<std::int64_t>(h.NaNvalue) * 10;
  // These bounds stay as they are when every cell is empty, which leaves max below min.
  // CheckGridInfoOk later reports that case as "Empty Grid?".
  std::int64_t lo = 9999999, hi = -9999999;
  RasterValueReader reader(text.substr(a.dataOffset));
  double value = 0;
  // Only rows·cols values are read; anything after them is ignored.
  for (std::int64_t i = 0; i < total; ++i) {
    if (!reader.Next(value)) {
      if (reader.Bad())
        msg = "'" + reader.BadToken() + "' is not a valid floating point value";
      else
        msg = "Read beyond end of file: " + str(i) + " of " + str(total) + " grid values found";
      return Step::failed;
    }
    const double t = std::nearbyint(value * 10.0);
    if (!std::isfinite(t) || !fits32(t)) {
      msg = "Grid value " + str(i + 1) + " is not a finite number within range";
      return Step::failed;
    }
    const auto v = static_cast<std::int64_t>(t);
    if (v == nan10) continue;
    if (v < lo) lo = v;
    if (v > hi) hi = v;
  }
  if (h.precision == 1) {
    // Rounds outward from tenths to whole meters. For example, lo -15 gives (-24)/10 = -2 (floor
    // of -1.5), and hi 15 gives 24/10 = 2 (ceiling of 1.5).
    lo = lo >= 0 ? lo / 10 : (lo - 9) / 10;
    hi = hi >= 0 ? (hi + 9) / 10 : hi / 10;
  }
  h.minValue = static_cast<std::int32_t>(lo);
  h.maxValue = static_cast<std::int32_t>(hi);
  h.version = AsciiGridVersion;
  h.dataType = 1;
  h.gridRadius = -1;
  // The header's length holds the count of header lines. It must be nonzero, or ReadGridInfo
  // refuses the grid.
  h.length = static_cast<std::int32_t>(std::min<std::int64_t>(a.lines, kInt32Max));
  return Step::ok;
}

// The volume marker counts only as a regular file.
bool on_volume(const std::string& dir) {
  if (dir.size() <= 18) return false;
  const std::string marker = dir.substr(0, dir.size() - 18) + GridVolumeMarker;
  struct stat st {};
  return ::stat(marker.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A short file leaves the rest of the buffer zeroed. The words are decoded in host order first and
// swapped only when neither the version nor the 128 length matches. A header still without the
// GRD98 version gets length 0, which ReadGridInfo refuses.
Step read_grd98(GridInfoState& s, Grd98Header& h, std::string& msg) {
  const int fd = ::open(s.GridFile.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    msg = "Cannot open file \"" + s.GridFile + "\". " + std::strerror(errno);
    return Step::failed;
  }
  unsigned char buf[kx::grid::kGrd98HeaderBytes] = {};
  std::size_t got = 0;
  // Loops over partial reads and retries when interrupted by a signal.
  while (got < sizeof buf) {
    const ssize_t n = ::read(fd, buf + got, sizeof buf - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      msg = "Cannot read file \"" + s.GridFile + "\". " + std::strerror(errno);
      ::close(fd);
      return Step::failed;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);

  s.GridOnVolume = on_volume(s.GridDir);
  h.set_words(kx::grid::decode_words_raw(buf, kx::host_order()));
  if (h.version != kVersion && h.length != 128) {
    SwapGrd98Header(h);
    if (h.version == kVersion) {
      s.GridSwapped = true;
      s.GridByteOrder = 2;
    }
  }
  if (h.version == kVersion) {
    // The sign of dataType is ignored. Widening first keeps llabs defined for the smallest int32.
    // Other type values leave GridFormat as it was before.
    const std::int64_t type = std::llabs(static_cast<std::int64_t>(h.dataType));
    if (type == 1) s.GridFormat = GridFormatData;
    if (type == 2) s.GridFormat = GridFormatDensity;
    if (type == 3) s.GridFormat = GridFormatRadius;
  } else {
    h.length = 0;
  }
  return Step::ok;
}

}  // namespace

// Results: Accepted fills the state from the header. Failed clears the state and gives a message.
// Refused clears the state but keeps the volume and swap flags, and sets header version -1, which
// FillGridInfoControls treats as no header.
GridReadResult ReadGridInfo(GridInfoState& s) {
  if (!s.GridFile.empty()) {
    std::error_code ec;
    const auto abs = std::filesystem::absolute(s.GridFile, ec);
    // If the path cannot be made absolute, it is kept as given.
    if (!ec) s.GridFile = abs.string();
  }
  const std::size_t slash = s.GridFile.rfind('/');
  // GridDir keeps its trailing slash, so it can be joined directly with a name.
  s.GridDir = slash == std::string::npos ? std::string() : s.GridFile.substr(0, slash + 1);
  s.GridName = slash == std::string::npos ? s.GridFile : s.GridFile.substr(slash + 1);
  ClearGridInfo(s);
  // Host byte order unless read_grd98 finds a swapped header and sets it to 2.
  s.GridByteOrder = 1;

  Grd98Header h = ZeroGridHeader();
  GridReadResult r;
  const Step step = s.GridFormat == GridFormatAscii ? read_ascii(s, h, r.message) : read_grd98(s, h, r.message);
  if (step == Step::failed) {
    ClearGridInfo(s);
    r.status = GridReadStatus::Failed;
    return r;
  }
  // An unknown format or a zero length is refused as well, even when the read step reported ok.
  if (step == Step::refused || s.GridFormat == GridFormatUnknown || h.length == 0) {
    const bool onVolume = s.GridOnVolume, swapped = s.GridSwapped;
    ClearGridInfo(s);
    s.GridOnVolume = onVolume;
    s.GridSwapped = swapped;
    s.GridHeader.version = -1;
    r.status = GridReadStatus::Refused;
    return r;
  }
  GridEdges e;
  if (!ComputeGridEdges(h, e)) {
    ClearGridInfo(s);
    r.status = GridReadStatus::Failed;
    r.message = "Grid edges out of range";
    return r;
  }
  // The corner fields now hold the computed south and east edges, replacing read_ascii's scratch
  // values.
  s.GridHeader = h;
  s.GridLatDeg = e.latDeg;
  s.GridLatMin = e.latMin;
  s.GridLonDeg = e.lonDeg;
  s.GridLonMin = e.lonMin;
  s.Grid0360 = e.passes180;
  r.status = GridReadStatus::Accepted;
  return r;
}

// The busy cursor lasts only while the file is read, ending before any message box is shown.
bool get_info(GridInfoState& s) {
  GridReadResult r;
  {
    BusyCursor busy;
    r = ReadGridInfo(s);
  }
  switch (r.status) {
    case GridReadStatus::Accepted:
      return true;
    case GridReadStatus::Refused:
      ShowErrorText(GridStopText);
      return false;
    case GridReadStatus::Failed:
      Ui().Beep();
      ShowErrorBox(GridReadErrorHeading, r.message);
      return false;
  }
  // Reached only for a status outside the three listed ones.
  return false;
}

// ---- Settings ---------------------------------------------------------------

namespace {

// A setting name, the header field it fills, and that field's default.
struct StateKey {
  const char* key;
  std::int32_t Grd98Header::*word;
  std::int32_t def;
};
// Thirteen keys; the defaults describe a 1201×1201 grid of 3-second cells. Version, length and
// min/max are not stored.
constexpr StateKey kStateKeys[] = {
    {"GRD_LATDEG", &Grd98Header::latDeg, 0},           {"GRD_LATMIN", &Grd98Header::latMin, 0},
    {"GRD_LATCELLSIZE", &Grd98Header::latCellSize, 3}, {"GRD_LATNUMCELLS", &Grd98Header::latNumCells, 1201},
    {"GRD_LONDEG", &Grd98Header::lonDeg, 0},           {"GRD_LONMIN", &Grd98Header::lonMin, 0},
    {"GRD_LONCELLSIZE", &Grd98Header::lonCellSize, 3}, {"GRD_LONNUMCELLS", &Grd98Header::lonNumCells, 1201},
    {"GRD_GRIDRADIUS", &Grd98Header::gridRadius, -1},  {"GRD_PRECISION", &Grd98Header::precision, 10},
    {"GRD_NANVALUE", &Grd98Header::NaNvalue, 999999},  {"GRD_NUMTYPE", &Grd98Header::numType, 4},
    {"GRD_WATERDATUM", &Grd98Header::waterDatum, 0},
};

// Degrees of an edge saturated to 32 bits (a saved set has no failure path).
void split_edge_saturated(std::int64_t edge, std::int32_t& deg, std::int32_t& min) {
  // On overflow, the degrees become the int32 limit on the edge's side and the minutes become 0.
  if (!split_edge(edge, deg, min)) {
    deg = edge < 0 ? std::numeric_limits<std::int32_t>::min() : std::numeric_limits<std::int32_t>::max();
    min = 0;
  }
}

}  // namespace

// Version and length are fixed, so the saved header always looks like a GRD98 header. The saved
// corner is the south and east edges computed from it.
void LoadGridInfoSettings(GridInfoState& s) {
  Grd98Header h = ZeroGridHeader();
  h.version = kVersion;
  h.length = 128;
  for (const StateKey& k : kStateKeys) h.*k.word = GetSettingInt(GridStateSection, k.key, k.def);
  s.SavedGridHeader = h;
  const std::int64_t east = kx::grid::east_edge_min64(h);
  split_edge_saturated(kx::grid::south_edge_min64(h), s.SavedLatDeg, s.SavedLatMin);
  split_edge_saturated(east, s.SavedLonDeg, s.SavedLonMin);
  s.Saved0360 = east > 10800;
}

// Writes only the keyed fields of SavedGridHeader, then flushes the ini file.
void SaveGridInfoSettings(const GridInfoState& s) {
  for (const StateKey& k : kStateKeys) SaveSettingInt(GridStateSection, k.key, s.SavedGridHeader.*k.word);
  UpdateIniFile();
}

// ---- The dialog's model -------------------------------------------------------

const std::array<GridCellSizeEntry, 12> GridCellSizes = {{
    {"1 second", 1},
    {"2 seconds", 2},
    {"3 seconds", 3},
    {"6 seconds", 6},
    {"15 seconds", 15},
    {"30 seconds", 30},
    {"1 minute", 60},
    {"2 minutes", 120},
    {"2.5 minutes", 150},
    {"4 minutes", 240},
    {"5 minutes", 300},
    {"10 minutes", 600},
}};

// Exact match on a label, e.g. "2.5 minutes" gives 150; unknown text gives -1.
std::int32_t CellSizeSeconds(std::string_view text) {
  for (const auto& e : GridCellSizes)
    if (text == e.text) return e.seconds;
  return -1;
}

// Returns its argument when it is a listed size and -1 otherwise, so it works as a membership
// test.
std::int32_t CellSizeSeconds(std::int32_t seconds) {
  for (const auto& e : GridCellSizes)
    if (seconds == e.seconds) return e.seconds;
  return -1;
}

void GridSpinValue::Set(std::int32_t v) {
  // max is raised to min when the two are inverted, so std::clamp's precondition holds. text
  // always mirrors value.
  value = std::clamp(v, min, std::max(min, max));
  text = std::to_string(value);
}

namespace {

void set_spin(GridSpinValue& sp, std::int64_t v) {
  // Clamped to 32 bits before the spin's own clamp.
  sp.Set(static_cast<std::int32_t>(std::clamp<std::int64_t>(v, kInt32Min, kInt32Max)));
}

std::int64_t abs64(std::int64_t v) { return v < 0 ? -v : v; }

// Indices of the eight corner spins: four minute spins, and of all eight, the four latitude ones.
bool is_minute(int i) { return i == gcLatMin || i == gcLonMin || i == gcLatMin2 || i == gcLonMin2; }
bool is_lat(int i) { return i == gcLatDeg || i == gcLatMin || i == gcLatDeg2 || i == gcLatMin2; }

}  // namespace

// Minutes are limited to 0–59 and degrees to 0–90 for latitude or 0–180 for longitude. Hemispheres
// start at N and W. This first cell-size list leaves out 4 and 10 minutes; ResetGridInfoControls
// restores them.
GridInfoControls::GridInfoControls() {
  for (int i = 0; i < 8; ++i) {
    GridSpinValue& sp = corner[i];
    sp.min = 0;
    sp.max = is_minute(i) ? 59 : (is_lat(i) ? 90 : 180);
    sp.Set(0);
  }
  hem[0].items = hem[2].items = {"N", "S"};
  hem[1].items = hem[3].items = {"W", "E"};
  for (auto& h : hem) h.index = 0;
  for (const auto& e : GridCellSizes)
    if (e.seconds != 240 && e.seconds != 600) cellSize.items.emplace_back(e.text);
  precision.items.assign(std::begin(PrecisionItems), std::end(PrecisionItems));
  numberType.items.assign(std::begin(NumberTypeItems), std::end(NumberTypeItems));
  datum.items.assign(std::begin(DatumItems), std::end(DatumItems));
  gridRadius.min = -1;
  gridRadius.max = 126;
  gridRadius.Set(-1);
  minValue = maxValue = "0";
  enabled.fill(true);
}

// True only when every control is disabled.
bool GridInfoControls::ReadOnly() const {
  return std::none_of(enabled.begin(), enabled.end(), [](bool e) { return e; });
}

void DisableGridInfoControls(GridInfoControls& c) { c.enabled.fill(false); }

// Restores all twelve cell sizes with nothing selected, and clears the counts and the empty-cell
// value.
void ResetGridInfoControls(GridInfoControls& c) {
  for (auto& sp : c.corner) sp.Set(0);
  for (auto& h : c.hem) h.index = 0;
  c.cellSize.items.clear();
  for (const auto& e : GridCellSizes) c.cellSize.items.emplace_back(e.text);
  c.cellSize.index = -1;
  c.latNumCells.clear();
  c.lonNumCells.clear();
  c.minValue = c.maxValue = "0";
  c.gridRadius.min = -1;
  c.gridRadius.max = 126;
  c.gridRadius.Set(-1);
  c.precision.index = c.numberType.index = c.datum.index = -1;
  c.nan.clear();
}

// GridFilling suppresses reset_numcells while the spins are set. A saved header replaces the read
// one. Otherwise the read cell size becomes GridCellSeconds, which limits the sizes offered.
// Nothing is filled for a refused header, whose version is -1.
void FillGridInfoControls(GridInfoState& s, GridInfoControls& c) {
  ResetGridInfoControls(c);
  s.GridFilling = true;
  if (s.UseSavedGridInfo) {
    s.GridHeader = s.SavedGridHeader;
    s.GridLatDeg = s.SavedLatDeg;
    s.GridLatMin = s.SavedLatMin;
    s.GridLonDeg = s.SavedLonDeg;
    s.GridLonMin = s.SavedLonMin;
    s.Grid0360 = s.Saved0360;
  } else {
    s.GridCellSeconds = s.GridHeader.latCellSize;
  }
  // Falls back to 3 seconds when no cell size is known.
  if (s.GridCellSeconds == 0) s.GridCellSeconds = 3;
  const bool readOnly = c.ReadOnly();
  const Grd98Header& h = s.GridHeader;

  if (h.version >= AsciiGridVersion) {
    set_spin(c.corner[gcLatDeg], abs64(h.latDeg));
    set_spin(c.corner[gcLatMin], abs64(h.latMin));
    // The north edge shows S only when both parts are ≤ 0, so exactly 0°0' shows S.
    c.Hem(gcLatHem).index = (h.latDeg <= 0 && h.latMin <= 0) ? 1 : 0;
    set_spin(c.corner[gcLonDeg], abs64(h.lonDeg));
    set_spin(c.corner[gcLonMin], abs64(h.lonMin));
    c.Hem(gcLonHem).index = (h.lonDeg < 0 || h.lonMin < 0) ? 0 : 1;

    // Only whole multiples of a known input cell size are offered.
    if (CellSizeSeconds(s.GridCellSeconds) >= 0) {
      std::vector<std::string> kept;
      for (const auto& e : GridCellSizes)
        if (e.seconds % s.GridCellSeconds == 0) kept.emplace_back(e.text);
      c.cellSize.items = kept;
    }
    // The header's size is selected only when it is not finer than the input cells.
    if (h.latCellSize >= s.GridCellSeconds) {
      for (std::size_t i = 0; i < c.cellSize.items.size(); ++i)
        if (CellSizeSeconds(c.cellSize.items[i]) == h.latCellSize) c.cellSize.index = static_cast<int>(i);
    }
    // An editable dialog falls back to the first offered size; a read-only one stays with no
    // selection.
    if (c.cellSize.index < 0 && !readOnly && !c.cellSize.items.empty()) c.cellSize.index = 0;

    c.latNumCells = str(h.latNumCells);
    c.lonNumCells = str(h.lonNumCells);
    c.gridRadius.Set(h.gridRadius);
    // A read header with a radius limits the radius spin to 0 up to that radius.
    if (h.gridRadius != -1 && !s.UseSavedGridInfo) {
      c.gridRadius.min = 0;
      c.gridRadius.max = h.gridRadius;
      c.gridRadius.Set(c.gridRadius.value);
    }
    c.minValue = str(h.minValue);
    c.maxValue = str(h.maxValue);
    if (h.precision == 1) {
      c.precision.index = 0;
      c.minMaxUnits = "meters";
    } else if (h.precision == 10) {
      c.precision.index = 1;
      c.minMaxUnits = "10ths of meters";
    }
    switch (h.numType) {
      case 1: c.numberType.index = 0; break;
      case 2: c.numberType.index = 1; break;
      case 4: c.numberType.index = 2; break;
      case -4: c.numberType.index = 3; break;
      default: break;
    }
    c.nan = str(h.NaNvalue);
    if (h.waterDatum == 0) c.datum.index = 0;
    if (h.waterDatum == 1) c.datum.index = 1;

    set_spin(c.corner[gcLatDeg2], abs64(s.GridLatDeg));
    set_spin(c.corner[gcLatMin2], abs64(s.GridLatMin));
    c.Hem(gcLatHem2).index = (s.GridLatDeg < 0 || s.GridLatMin < 0) ? 1 : 0;
    if (s.Grid0360) {
      // An east edge stored past 180° is shown as west. Example: 190°0' is 11400 minutes, minus
      // 21600 gives -10200, shown as 170°0' W.
      const std::int64_t m = static_cast<std::int64_t>(s.GridLonDeg) * 60 + s.GridLonMin - 21600;
      set_spin(c.corner[gcLonDeg2], abs64(m / 60));
      set_spin(c.corner[gcLonMin2], abs64(m % 60));
      c.Hem(gcLonHem2).index = 0;
    } else {
      set_spin(c.corner[gcLonDeg2], abs64(s.GridLonDeg));
      set_spin(c.corner[gcLonMin2], abs64(s.GridLonMin));
      c.Hem(gcLonHem2).index = (s.GridLonDeg <= 0 && s.GridLonMin <= 0) ? 0 : 1;
    }
  }
  s.GridFilling = false;
  // A dialog that only shows a header shows the header's own counts.
  if (!readOnly) reset_numcells(s, c);
  // The corner-polling timer runs only when the corners can be edited.
  c.timerOn = c.enabled[gcLatDeg];
}

// Sets the minute step from the cell size and snaps the editable minute spins down to it. The four
// edges are then taken in signed minutes, and blank or recounted cell counts are written. It also
// sets GridFilling, so spin changes it causes do not start it again.
void reset_numcells(GridInfoState& s, GridInfoControls& c) {
  if (s.GridFilling) return;
  s.GridFilling = true;
  s.MinuteStep = 1;
  const std::string size = c.cellSize.Selected();
  const std::int32_t secs = c.cellSize.index >= 0 ? CellSizeSeconds(size) : -1;
  if (size == "2 minutes") s.MinuteStep = 2;
  if (size == "2.5 minutes") s.MinuteStep = 5;
  if (size == "4 minutes") s.MinuteStep = 4;
  if (size == "5 minutes") s.MinuteStep = 5;
  if (size == "10 minutes") s.MinuteStep = 10;

  for (int i : {gcLatMin, gcLonMin, gcLatMin2, gcLonMin2}) {
    GridSpinValue& sp = c.corner[i];
    sp.step = s.MinuteStep;
    // Only minutes the user may change are stepped: a disabled corner is
    // the grid's own and must stay where its rows start.
    if (s.MinuteStep > 1 && c.enabled[i]) {
      // Example: 37 minutes with a step of 5 becomes 35.
      std::int32_t v = sp.value / s.MinuteStep * s.MinuteStep;
      if (v >= 60) v = 0;
      sp.Set(v);
    }
  }
  auto minutes = [&](int deg, int min) {
    return static_cast<std::int64_t>(c.corner[deg].value) * 60 + c.corner[min].value;
  };
  std::int64_t top = minutes(gcLatDeg, gcLatMin);
  if (c.Hem(gcLatHem).Selected() == "S") top = -top;
  std::int64_t left = minutes(gcLonDeg, gcLonMin);
  // A left edge at exactly 180° counts as west and a right edge at 180° as east, so a grid can
  // touch the antimeridian from either side.
  if (c.Hem(gcLonHem).Selected() == "W" || left == 10800) left = -left;
  std::int64_t bottom = minutes(gcLatDeg2, gcLatMin2);
  if (c.Hem(gcLatHem2).Selected() == "S") bottom = -bottom;
  std::int64_t right = minutes(gcLonDeg2, gcLonMin2);
  if (c.Hem(gcLonHem2).Selected() == "W" && right != 10800) right = -right;
  // A grid with its left edge east and right edge west crosses 180°, so its right edge is moved on
  // by 360°.
  if (left >= 0 && right <= 0) right += 21600;

  auto count = [secs](std::int64_t span) {
    // Example: 11°N to 10°N with 30-second cells gives 60·60/30 + 1 = 121. With no size or a
    // non-positive span, the count is left blank.
    return (secs <= 0 || span <= 0) ? std::string() : str(span * 60 / secs + 1);
  };
  c.latNumCells = count(top - bottom);
  c.lonNumCells = count(right - left);
  s.GridFilling = false;
}

// Floats force tenths. The shown min and max are always recomputed from the header's values, not
// from the current text: ×10 when the header is in meters, or divided by 10 with
// kx::grid::div_round's even mode when it is in tenths.
void comboboxPrecisionChange(GridInfoState& s, GridInfoControls& c) {
  if (c.numberType.Selected() == "4-byte floats") c.precision.index = 1;
  const Grd98Header& h = s.GridHeader;
  const std::string p = c.precision.Selected();
  if (p == "tenths of meters") {
    c.minMaxUnits = "10ths of meters";
    const std::int64_t f = h.precision == 1 ? 10 : 1;
    c.minValue = str(h.minValue * f);
    c.maxValue = str(h.maxValue * f);
  } else if (p == "whole meters") {
    c.minMaxUnits = "meters";
    auto whole = [&](std::int32_t v) {
      return h.precision == 10 ? kx::grid::div_round(v, 10, kx::grid::Rounding::even) : std::int64_t{v};
    };
    c.minValue = str(whole(h.minValue));
    c.maxValue = str(whole(h.maxValue));
  }
}

// Each number type gets its usual empty-cell value. Floats also switch to tenths and refresh
// min/max.
void comboboxNumberTypeChange(GridInfoState& s, GridInfoControls& c) {
  switch (c.numberType.index) {
    case 0: c.nan = "-128"; break;
    case 1: c.nan = "-32768"; break;
    case 2: c.nan = "999999"; break;
    case 3:
      c.nan = "999999";
      c.precision.index = 1;
      comboboxPrecisionChange(s, c);
      break;
    default: break;
  }
}

// Focus during a fill does not start polling.
void spineditLatLonEnter(const GridInfoState& s, GridInfoControls& c) {
  if (!s.GridFilling) c.timerOn = true;
}

void spineditLatLonExit(GridInfoControls& c) { c.timerOn = false; }

// The timer is paused around the recount and then restored.
void spineditLatLonChanged(GridInfoState& s, GridInfoControls& c) {
  const bool was = c.timerOn;
  c.timerOn = false;
  reset_numcells(s, c);
  c.timerOn = was;
}

// Only the first corner whose text changed is recounted and recorded; later changes are picked up
// on following ticks. Returns whether a recount ran.
bool TimerResetNumcellsTimer(GridInfoState& s, GridInfoControls& c) {
  for (int i = 0; i < 8; ++i) {
    if (c.corner[i].text != s.SpinEditLastText[i]) {
      spineditLatLonChanged(s, c);
      s.SpinEditLastText[i] = c.corner[i].text;
      return true;
    }
  }
  return false;
}

// Accepts blanks around the number and one leading '+'.
bool GridEditInt(const std::string& text, std::int32_t& v, std::string& message) {
  if (parse_int_field(text, v)) return true;
  message = "'" + text + "' is not a valid integer value";
  return false;
}

// Builds a new header from the controls. Version, length, data type and data limit are carried
// over from the old header. Checks run in a fixed order, and the first failure is returned with
// its title. On success, the header takes the north-west corner and the state takes the south-east
// one, as ReadGridInfo leaves them.
GridOkResult CheckGridInfoOk(GridInfoState& s, GridInfoControls& c) {
  const bool readOnly = c.ReadOnly();
  GridOkResult r;
  auto fail = [&r](const char* title, std::string message) {
    r.ok = false;
    r.title = title;
    r.message = std::move(message);
    return r;
  };
  const Grd98Header& old = s.GridHeader;
  Grd98Header n = ZeroGridHeader();
  n.version = old.version;
  n.length = old.length;
  n.dataType = old.dataType;
  n.dataLimit = old.dataLimit;

  // Latitudes.
  std::int32_t tdeg = c.corner[gcLatDeg].value, tmin = c.corner[gcLatMin].value;
  if (c.Hem(gcLatHem).Selected() == "S") tdeg = -tdeg, tmin = -tmin;
  std::int32_t bdeg = c.corner[gcLatDeg2].value, bmin = c.corner[gcLatMin2].value;
  if (c.Hem(gcLatHem2).Selected() == "S") bdeg = -bdeg, bmin = -bmin;
  const std::int64_t top = static_cast<std::int64_t>(tdeg) * 60 + tmin;
  const std::int64_t bottom = static_cast<std::int64_t>(bdeg) * 60 + bmin;
  // 5400 minutes is 90°.
  if (abs64(top) > 5400 || abs64(bottom) > 5400)
    return fail("Latitude Error", "Latitudes must be between -90 and 90 degrees");
  if (bottom >= top) return fail("Latitude Error", "Upper Latitude must be greater than Lower Latitude");
  n.latDeg = tdeg;
  n.latMin = tmin;

  // Longitudes; 180° is west on the left and east on the right.
  std::int32_t ldeg = c.corner[gcLonDeg].value, lmin = c.corner[gcLonMin].value;
  std::int64_t left = static_cast<std::int64_t>(ldeg) * 60 + lmin;
  // The left edge at 180° is taken as -180°, matching reset_numcells.
  if (c.Hem(gcLonHem).Selected() == "W" || left == 10800) ldeg = -ldeg, lmin = -lmin, left = -left;
  std::int32_t rdeg = c.corner[gcLonDeg2].value, rmin = c.corner[gcLonMin2].value;
  std::int64_t right = static_cast<std::int64_t>(rdeg) * 60 + rmin;
  if (c.Hem(gcLonHem2).Selected() == "W" && right != 10800) right = -right;
  if (abs64(left) > 10800 || abs64(right) > 10800)
    return fail("Longitude Error", "Longitudes must be between -180 and 180 degrees");
  bool passes = false;
  // Example: left 170°E (10200) and right 170°W (-10200) give a right edge of 11400, which passes
  // the order check.
  if (left >= 0 && right <= 0) {
    right += 21600;
    passes = true;
  }
  if (right <= left) return fail("Longitude Error", "Left Longitude must be less than Right longitude");
  n.lonDeg = ldeg;
  n.lonMin = lmin;

  // A dialog that only shows a header cannot show every cell size or the
  // counts of a grid whose edges are not whole minutes: those stay the
  // header's and are not checked.
  if (!readOnly) {
    const std::int32_t secs = c.cellSize.index >= 0 ? CellSizeSeconds(c.cellSize.Selected()) : -1;
    if (secs < 0) return fail("Cell Size Error", "Please Choose Grid Cell Size");
    n.latCellSize = n.lonCellSize = secs;
    std::string msg;
    if (!GridEditInt(c.latNumCells, n.latNumCells, msg) || !GridEditInt(c.lonNumCells, n.lonNumCells, msg))
      return fail("Number of Cells Error", msg);
  }

  // Any negative radius is stored as -1.
  n.gridRadius = c.gridRadius.value < 0 ? -1 : c.gridRadius.value;

  {
    std::string msg;
    if (!GridEditInt(c.minValue, n.minValue, msg) || !GridEditInt(c.maxValue, n.maxValue, msg))
      return fail("Min/Max Value Error", msg);
    // Also catches an ASCII grid whose cells were all empty.
    if (n.maxValue < n.minValue)
      return fail("Min/Max Value Error", std::string("Maximum value must be greater than Minimum") + NL + "Empty Grid?");
  }

  switch (c.precision.index) {
    case 0: n.precision = 1; break;
    case 1: n.precision = 10; break;
    default: return fail("Precision Error", "Please choose Data Precision");
  }

  {
    std::string msg;
    if (!GridEditInt(c.nan, n.NaNvalue, msg)) return fail("Empty Grid-Cell Value ERROR", msg);
  }

  const std::string tooSmall = std::string(" Number Type not large enough to") + NL +
                               "accommodate data, as shown by Min/Max Values" + NL;
  const std::string valid1 = "Valid 1-byte integers must be between -128 and 127";
  const std::string valid2 = "Valid 2-byte integers must be between -32,768 and 32,767";
  switch (c.numberType.index) {
    case 0:
      n.numType = 1;
      if (n.minValue < -128 || n.maxValue > 127)
        return fail("Number Type ERROR!", "1-byte integer" + tooSmall + valid1);
      break;
    case 1:
      n.numType = 2;
      if (n.minValue < -32768 || n.maxValue > 32767)
        return fail("Number Type ERROR!", "2-byte integer" + tooSmall + valid2);
      break;
    // 4-byte integers have no range check; floats force tenths, whatever precision was chosen.
    case 2: n.numType = 4; break;
    case 3:
      n.numType = -4;
      n.precision = 10;
      break;
    default: return fail("Number Type ERROR!", "Please choose Number Type for output grid values");
  }

  // The empty-cell value must fit the chosen integer width as well.
  if (n.numType == 1 && (n.NaNvalue < -128 || n.NaNvalue > 127))
    return fail("Empty Grid Cell Value ERROR!",
                std::string("Value is too large for 1-byte integer Number Type") + NL + valid1);
  if (n.numType == 2 && (n.NaNvalue < -32768 || n.NaNvalue > 32767))
    return fail("Empty Grid Cell Value ERROR!",
                std::string("Value is too large for 2-byte integer Number Type") + NL + valid2);

  switch (c.datum.index) {
    case 0: n.waterDatum = 0; break;
    case 1: n.waterDatum = 1; break;
    default: return fail("Water Datum ERROR!", "Please choose Water Datum for output grid");
  }

  r.ok = true;
  // Shown only: the variables stay as the reader left them.
  if (readOnly) return r;

  // A header that started from zero becomes a GRD98 header.
  if (n.version == 0) n.version = kVersion;
  s.GridHeader = n;
  // Truncating division keeps the sign in both parts, e.g. -90 gives -1 degree and -30 minutes.
  s.GridLatDeg = static_cast<std::int32_t>(bottom / 60);
  s.GridLatMin = static_cast<std::int32_t>(bottom % 60);
  s.GridLonDeg = static_cast<std::int32_t>(right / 60);
  s.GridLonMin = static_cast<std::int32_t>(right % 60);
  s.Grid0360 = passes;
  // Other data types leave GridFormat unchanged.
  if (n.dataType == 1) s.GridFormat = GridFormatData;
  if (n.dataType == 2) s.GridFormat = GridFormatDensity;
  if (n.dataType == 3) s.GridFormat = GridFormatRadius;
  // The accepted header also becomes the saved default and is written to the settings.
  if (s.SaveGridInfo) {
    s.SavedGridHeader = s.GridHeader;
    s.SavedLatDeg = s.GridLatDeg;
    s.SavedLatMin = s.GridLatMin;
    s.SavedLonDeg = s.GridLonDeg;
    s.SavedLonMin = s.GridLonMin;
    s.Saved0360 = s.Grid0360;
    SaveGridInfoSettings(s);
  }
  return r;
}

bool GridInfoOkClick(GridInfoState& s, GridInfoControls& c) {
  // Typed corner texts are recounted before the counts are read.
  if (!c.ReadOnly()) reset_numcells(s, c);
  const GridOkResult r = CheckGridInfoOk(s, c);
  if (!r.ok) {
    Ui().Beep();
    ShowErrorBox(r.title, r.message);
  }
  return r.ok;
}

}  // namespace kg
