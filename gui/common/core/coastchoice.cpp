/*
 * Keeps the program's single CoastState and the steps that fill it. CoastDialogCreate sets
 * CoastDir and CoastSetupCD from the settings, which the first search then uses. On its first call
 * ChooseCoastForView runs FindCoastFile, which may prompt the user and save a new [Path] COAST,
 * and disables the buttons whose files are missing. Every call then maps the view to a size, the
 * size to a kind and divisor, and steps down to an enabled kind. CoastDialogAccept fills the same
 * outputs from the dialog's choice instead.
 */
#include "common/core/coastchoice.hpp"

#include <algorithm>
#include <cctype>

#include "common/core/rounding.hpp"
#include "common/core/settings.hpp"
#include "common/core/ui.hpp"
#include "report/coastfile.hpp"

namespace kg {

// Written as integers: 47.07 * 1e6 in doubles truncates to 47 069 999.
const std::array<PolyVertex, 22> USShorePolygon{{
    {47070000, -66620000}, {44460000, -66620000}, {42970000, -69960000},  {41610000, -69530000},
    {39930000, -73740000}, {36950000, -75540000}, {35030000, -75290000},  {30680000, -81110000},
    {26700000, -80000000}, {24600000, -80200000}, {24400000, -82400000},  {29200000, -83780000},
    {28700000, -89720000}, {29200000, -94000000}, {24970000, -96970000},  {32420000, -115050000},
    {32420000, -118520000}, {33910000, -121000000}, {40240000, -125270000}, {48680000, -124960000},
    {49120000, -121310000}, {49430000, -85450000},
}};

namespace {

// This is the instance Coast() hands out; ResetCoastState overwrites every field with its default.
CoastState g_coast;

std::string Lower(std::string s) {
  // tolower needs a value representable as unsigned char, hence the cast of possibly negative
  // chars.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool FileThere(const std::string& path) { return Env().is_regular_file(path); }

}  // namespace

CoastState& Coast() { return g_coast; }
void ResetCoastState() { g_coast = CoastState{}; }

std::string CoastFileNameOf(int kind) {
  // Kind k reads row k - 1 of kx::kCoastFiles; kind 0 and out-of-range kinds have no row.
  if (kind < 1 || kind >= kCoastKinds) return std::string();
  return std::string(kx::kCoastFiles[kind - 1].file);
}

std::string CoastTitleOf(int kind) {
  if (kind < 1 || kind >= kCoastKinds) return kNoCoastTitle;
  return std::string(kx::kCoastFiles[kind - 1].title);
}

std::string SetupCDPath(const std::string& setting) {
  std::string p = ExpandTilde(setting);
  // "D:\KVRN\" (8 characters) becomes "D:\". "D:\KVRN" (7 characters) is left as it is.
  if (p.size() == 8 && Lower(p.substr(1)) == ":\\kvrn\\") p.resize(3);
  return p;
}

void CoastDialogCreate(CoastState& cs) {
  cs.CoastKind = 4;
  cs.CoastDir = ExpandTilde(GetSetting("Path", "COAST", ""));
  cs.CoastSetupCD = SetupCDPath(GetSetting("Path", "SETUPCD", ""));
}

bool FindCoastFile(CoastState& cs, const std::string& name) {
  std::string dir = cs.CoastDir;
  if (!FileThere(dir + name)) {
    // The comparison ignores case; for example, CoastSetupCD "D:\" matches a CoastDir of
    // "d:\kvrn\".
    if (Lower(dir) == Lower(cs.CoastSetupCD) + "kvrn\\") {
      while (!FileThere(dir + name)) {
        const int r = Ui().MessageBox(MsgKind::Warning, AppTitle(), kCoastNotFoundText, mbOK | mbCancel);
        if (r != mrOk) break;
        // When no letter matches, find_drive returns empty and dir becomes ":\kvrn\", so the
        // warning repeats until the file appears or Cancel is pressed.
        dir = find_drive("\\kvrn\\", name) + ":\\kvrn\\";
      }
    }
    while (!FileThere(dir + name)) {
      FileDialogRequest req;
      req.caption = kCoastOpenTitle + name;
      req.directory = dir;
      req.file_name = name;
      req.filters = {kCoastOpenFilter};
      std::string chosen;
      if (!Ui().OpenDialog(req, chosen)) return false;
      const std::size_t slash = chosen.find_last_of('/');
      const std::string base = slash == std::string::npos ? chosen : chosen.substr(slash + 1);
      // dir keeps its trailing "/": "/data/coast/zenfal.b00" gives "/data/coast/". A file of
      // another name leaves dir unchanged, so the dialog opens again.
      if (base == name) dir = slash == std::string::npos ? std::string() : chosen.substr(0, slash + 1);
    }
  }
  // Exact compare: on this system /data/Coast/ and /data/coast/ differ.
  if (dir != cs.CoastDir) {
    cs.CoastDir = dir;
    // The setting is written only when the directory changed.
    SaveSetting("Path", "COAST", dir);
  }
  return true;
}

bool CoastViewInUS(const TLatLonLimits& v) noexcept {
  bool inUS = false;
  // The corners are listed in PolyVertex order, latitude first.
  const PolyVertex corners[4] = {{v.Top, v.Left}, {v.Top, v.Right}, {v.Bottom, v.Right}, {v.Bottom, v.Left}};
  for (const PolyVertex& c : corners) {
    // One corner inside the shore polygon is enough.
    if (InPoly(USShorePolygon, c.lon, c.lat)) {
      inUS = true;
      break;
    }
  }
  // This latitude bound overrides the corner test.
  if (v.Top > 49300000 || v.Bottom < 24300000) return false;
  // The meridian 117° W, in whichever form the view's longitudes take.
  bool spans117 = false;
  // k = -1..2 places 117° W at -477°, -117°, 243° and 603°, in microdegrees. This covers -180..180
  // views, 0..360 views and wide views.
  for (std::int64_t k = -1; k <= 2; ++k) {
    const std::int64_t m = -117000000 + k * 360000000;
    if (v.Right > m && v.Left < m) spans117 = true;
  }
  // A view that crosses 117° W and reaches south of 32.5° is never treated as a U.S. view.
  if (spans117 && v.Bottom < 32500000) return false;
  return inUS;
}

std::int64_t CoastViewSize(const TLatLonLimits& v, std::int32_t width, std::int32_t height) noexcept {
  const std::int64_t h = std::int64_t{v.Top} - v.Bottom;
  const std::int64_t w = std::int64_t{v.Right} - v.Left;
  const double cw = std::max<std::int32_t>(width, 1);
  const double ch = std::max<std::int32_t>(height, 1);
  // The larger extent is scaled, and equal extents use the height branch. For example, w = 10 000
  // 000, h = 5 000 000 and width 400 give s = 20 000 000.
  const double s = h < w ? double(w) * 800.0 / cw : double(h) * 600.0 / ch;
  // The cap keeps the double-to-int64 conversion below its limit of about 9.22e18.
  return static_cast<std::int64_t>(RoundEven(std::min(s, 9.0e18)));
}

void CoastKindForSize(std::int64_t s, bool inUS, int& kind, int& divisor) noexcept {
  struct Row {
    std::int64_t above;
    int kind, divisor;
  };
  // Rows are searched in descending order and the first threshold that s strictly exceeds wins.
  // For example, 20 000 000 passes 15 000 000 and gives kind 2, divisor 3.
  static constexpr Row rows[] = {{600000000, 1, 11}, {500000000, 1, 7}, {300000000, 1, 5}, {150000000, 1, 1},
                                 {90000000, 2, 11},  {60000000, 2, 7},  {30000000, 2, 5},  {15000000, 2, 3},
                                 {5000000, 2, 2}};
  for (const Row& r : rows) {
    if (s > r.above) {
      kind = r.kind;
      divisor = r.divisor;
      return;
    }
  }
  // Sizes up to 5 000 000 land here. A U.S. view larger than 1 000 000 gets divisor 2.
  kind = inUS ? 3 : 2;
  divisor = (s > 1000000 && inUS) ? 2 : 1;
}

bool ChooseCoastForView(CoastState& cs) {
  // The search runs once per state; later calls reuse RadioEnabled.
  if (!cs.CoastsSearched) {
    cs.CoastsSearched = true;
    if (!FindCoastFile(cs, CoastFileNameOf(1))) {
      cs.CoastKind = 0;
      cs.CoastFile.clear();
      cs.CoastFileName.clear();
      cs.CoastTitle = kNoCoastTitle;
      cs.RadioEnabled[1] = cs.RadioEnabled[2] = cs.RadioEnabled[3] = false;
      return false;
    }
    for (int k = 2; k <= 3; ++k) {
      // Kinds 2 and 3 are looked for, without any prompt, in the directory where kind 1 was found.
      if (!FileThere(cs.CoastDir + CoastFileNameOf(k))) cs.RadioEnabled[k] = false;
    }
  }
  const bool inUS = cs.RadioEnabled[3] && CoastViewInUS(cs.CoastViewBox);
  int kind = 0, divisor = 1;
  CoastKindForSize(CoastViewSize(cs.CoastViewBox, cs.CoastViewWidth, cs.CoastViewHeight), inUS, kind, divisor);
  while (kind >= 1 && !cs.RadioEnabled[kind]) --kind;
  cs.CoastKind = static_cast<std::uint8_t>(kind);
  cs.CoastFileName = CoastFileNameOf(kind);
  cs.CoastTitle = CoastTitleOf(kind);
  cs.CoastFile = kind == 0 ? std::string() : cs.CoastDir + cs.CoastFileName;
  cs.CoastDivisor = static_cast<std::int16_t>(divisor);
  return true;
}

int CoastResolutionIndex(int divisor) noexcept {
  int i = 0;
  // The index is the row's position in kx::kCoastResolutions, and the first matching divisor wins.
  for (const kx::CoastResolution& r : kx::kCoastResolutions) {
    if (r.divisor == divisor) return i;
    ++i;
  }
  return -1;
}

int CoastResolutionDivisor(int index) noexcept {
  constexpr int n = static_cast<int>(std::size(kx::kCoastResolutions));
  return index >= 0 && index < n ? kx::kCoastResolutions[index].divisor : 0;
}

bool CoastDialogAccept(CoastState& cs, int kind, int resolution) {
  // A divisor of 0 is how a missing or out-of-range resolution item shows.
  if (kind < 0 || kind >= kCoastKinds || CoastResolutionDivisor(resolution) == 0) return false;
  cs.CoastKind = static_cast<std::uint8_t>(kind);
  cs.CoastTitle = CoastTitleOf(kind);
  cs.CoastFileName = CoastFileNameOf(kind);
  cs.CoastFile = kind == 0 ? std::string() : cs.CoastDir + cs.CoastFileName;
  cs.CoastDivisor = static_cast<std::int16_t>(CoastResolutionDivisor(resolution));
  return true;
}

}  // namespace kg
