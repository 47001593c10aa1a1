#include "viewer/core/searchpick.hpp"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "common/core/basics.hpp"
#include "common/core/exception.hpp"
#include "common/core/rounding.hpp"
#include "common/core/ui.hpp"
#include "search/results.hpp"
#include "support/fields.hpp"
#include "viewer/core/formats.hpp"
#include "viewer/core/scanquestions.hpp"
#include "viewer/core/viewerdoc.hpp"

namespace kv {

namespace {

constexpr int kListWidthStart = 132;
constexpr int kListWidthWide = 18;
constexpr int kListWidthCleared = 141;
constexpr int kListWidthManyLines = 157;
constexpr std::size_t kLine0Width = 80;

// Strips trailing blanks, tabs and carriage returns; Trim below also strips leading blanks and
// tabs.
std::string RTrim(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
  return s;
}

std::string Trim(std::string s) {
  s = RTrim(std::move(s));
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  return s.substr(i);
}

bool Blank(const std::string& field) {
  // An empty field counts as blank too.
  return field.find_first_not_of(' ') == std::string::npos;
}

// Places `text` at column `col` (1-based) of a line, widening it as needed.
void Put(std::string& line, std::size_t col, const std::string& text) {
  // col must be at least 1. Example: on an 80-character line, Put at column 75 with 5 characters
  // needs 79, so there is no resize and characters 75-79 are replaced.
  if (line.size() < col - 1 + text.size()) line.resize(col - 1 + text.size(), ' ');
  line.replace(col - 1, text.size(), text);
}

// from_chars rejects a leading '+', so it is skipped first; the whole trimmed text must be
// consumed, so "12a" or an overflowing value fails. Example: " +7 " gives 7.
bool ParseInt(const std::string& field, std::int64_t& v) {
  const std::string t = Trim(field);
  if (t.empty()) return false;
  const char* b = t.data();
  if (*b == '+') ++b;
  auto [p, ec] = std::from_chars(b, t.data() + t.size(), v);
  return ec == std::errc() && p == t.data() + t.size();
}

bool ParseReal(const std::string& field, double& v) {
  const std::string t = Trim(field);
  if (t.empty()) return false;
  const char* b = t.data();
  if (*b == '+') ++b;
  // The fixed format refuses exponents, and isfinite refuses an infinity or NaN that from_chars
  // may accept.
  auto [p, ec] = std::from_chars(b, t.data() + t.size(), v, std::chars_format::fixed);
  return ec == std::errc() && p == t.data() + t.size() && std::isfinite(v);
}

// Hundredths of a degree of a limits-line field, pushed outward by 0.00499.
std::int64_t Hundredths(double deg, double push) { return static_cast<std::int64_t>(std::nearbyint((deg + push) * 100.0)); }

// Builds the error messages for one file: Blank names the line, and Reader passes the reader's own
// text through.
class FileError {
 public:
  explicit FileError(std::string name) : name_(std::move(name)) {}
  [[noreturn]] void Blank(long line) const {
    throw kg::MyException("Search Results file " + name_ + " line " + std::to_string(line) + ": blank column");
  }
  [[noreturn]] void Reader(const kx::MgnReader& r) const { throw kg::MyException(r.error()); }

 private:
  std::string name_;
};

// Each pair is an inclusive 1-based column range; the first blank range throws.
void RequireFilled(const FileError& err, long lineNo, const std::string& line,
                   std::initializer_list<std::pair<std::size_t, std::size_t>> fields) {
  for (const auto& [a, b] : fields)
    if (::kv::Blank(kx::columns_padded(line, a, b))) err.Blank(lineNo);
}

// The vertex lines 2..lastLine of a Search Results file: polygon number,
// count and vertex number must not be blank.
void CheckVertexColumns(const FileError& err, const std::string& path, long lastLine) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  for (long n = 1; n <= lastLine && std::getline(in, line); ++n) {
    // Drops the carriage return of a CRLF line, so the columns match those the reader sees.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (n >= 2) RequireFilled(err, n, line, {{16, 18}, {19, 21}, {22, 24}});
  }
}

}  // namespace

// A case-sensitive prefix test: "HYD..." is not hydrographic.
bool IsHydrographicCode(const std::string& code) noexcept { return code.rfind("hyd", 0) == 0; }

std::string PadInt3(std::int64_t v, int width) {
  const bool neg = v < 0;
  // Negates in unsigned arithmetic, so INT64_MIN does not overflow. Example: -5 with width 5 gives
  // "005", then "-005", then " -005".
  const std::uint64_t mag = neg ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  std::string digits = std::to_string(mag);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  if (neg) digits.insert(0, 1, '-');
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), ' ');
  return digits;
}

// ---- The list ---------------------------------------------------------------------

void SearchPicker::ReadSearchFile() {
  // The state is reset before anything can throw, and Lines and Kinds are only assigned from
  // locals at the end, so a failed read leaves an empty, unloaded list.
  Lines.clear();
  Kinds.clear();
  SearchPickerLoaded = false;
  LoadedPath.clear();
  Selected = -1;
  SurveyCount = 0;
  ListWidth = kListWidthStart;
  const FileError err(FileNameOf(SearchPickerPath));
  kx::MgnReader r;
  if (!r.open(SearchPickerPath))
    throw kg::MyException("Search Results file " + FileNameOf(SearchPickerPath) + ": cannot be opened");

  std::vector<std::string> lines;
  std::vector<LineKind> kinds;
  // Header: key, polygon count, database code.
  kx::MgnHeader h;
  if (!r.read_header(h)) err.Reader(r);
  // Header columns 34-36 must not be blank.
  RequireFilled(err, r.line_number(), r.line(), {{34, 36}});
  const std::string keyField = kx::columns_padded(r.line(), 26, 33);
  TSearchPick head;
  head.HeaderKey = RTrim(keyField);
  head.DatabaseCode = RTrim(kx::columns_padded(r.line(), 65, 70));
  head.PolygonCount = h.npoly;
  const bool hyd = IsHydrographicCode(head.DatabaseCode);
  // The reader is switched to the hydrographic kind before anything after the header is read.
  if (hyd) r.set_kind(kx::MgnKind::hydrographic);
  // Polygons: each ends at the vertex whose number is its count; the last
  // line of each must carry its own polygon number.
  if (h.npoly < 0)
    throw kg::MyException("Search Results file " + FileNameOf(SearchPickerPath) + " line 1: negative polygon count");
  // The polygon fault is held back rather than thrown, so that the blank-column check below can
  // report first; the loop stops at the first fault.
  std::string polyError;
  for (int p = 1; p <= h.npoly && polyError.empty(); ++p) {
    if (!r.skip_polygons(1)) {
      polyError = r.error();
    } else {
      std::int64_t poly = 0;
      // skip_polygons leaves r.line() on the polygon's last vertex line, whose columns 16-18 must
      // equal p; for example, the third polygon must read 3.
      if (!ParseInt(kx::columns_padded(r.line(), 16, 18), poly) || poly != p)
        polyError = "Search Results file " + FileNameOf(SearchPickerPath) + " line " +
                    std::to_string(r.line_number()) + ": polygon " + std::to_string(p) + " expected";
    }
  }
  // A blank count or vertex number reads as 0 and misleads the skip: name
  // the first vertex line with a blank column before any other fault.
  if (h.npoly > 0) CheckVertexColumns(err, SearchPickerPath, r.line_number());
  // Thrown only after the blank-column check has found nothing.
  if (!polyError.empty()) throw kg::MyException(polyError);
  // The separator, then the surveys.
  lines.emplace_back(80, ' ');
  kinds.push_back(LineKind::Separator);
  for (;;) {
    std::string qrsc, id;
    std::int64_t pointer = 0;
    const auto next = r.next_survey_ref(qrsc, id, pointer);
    if (next == kx::MgnReader::Next::error) err.Reader(r);
    if (next == kx::MgnReader::Next::sentinel) break;
    const std::string& raw = r.line();
    if (hyd) RequireFilled(err, r.line_number(), raw, {{46, 50}, {51, 55}, {56, 61}, {62, 67}});
    // File columns 1-17, then two blanks, then the rest, so file column k from 18 on lands at list
    // column k+2. Example: the hydrographic box in file columns 46-67 is read from list columns
    // 48-69.
    std::string line = kx::columns_padded(raw, 1, 17) + "  ";
    if (raw.size() > 17) line += raw.substr(17);
    lines.push_back(std::move(line));
    kinds.push_back(LineKind::Survey);
  }
  // Every line so far except the separator is a survey.
  const int surveys = static_cast<int>(lines.size()) - 1;
  // The limits line gives the whole search's line.
  kx::MgnLimits lim;
  if (!r.read_limits(lim)) err.Reader(r);
  const std::string& lline = r.line();
  RequireFilled(err, r.line_number(), lline, {{1, 7}, {8, 14}, {15, 22}, {23, 30}});
  if (hyd) RequireFilled(err, r.line_number(), lline, {{31, 35}, {36, 40}});
  double n = 0, s = 0, w = 0, e = 0;
  if (!ParseReal(kx::columns_padded(lline, 1, 7), n) || !ParseReal(kx::columns_padded(lline, 8, 14), s) || !ParseReal(kx::columns_padded(lline, 15, 22), w) ||
      !ParseReal(kx::columns_padded(lline, 23, 30), e))
    throw kg::MyException("Search Results file " + FileNameOf(SearchPickerPath) + " line " +
                          std::to_string(r.line_number()) + ": bad limits");
  // The widths 5, 5, 6 and 6 make a 22-character extent, so at column 31 it fills 31-52 and at
  // column 48 it fills 48-69. These are the columns ParseSearchLine reads.
  std::string extent = PadInt3(Hundredths(n, 0.00499), 5) + PadInt3(Hundredths(s, -0.00499), 5) +
                       PadInt3(Hundredths(w, -0.00499), 6) + PadInt3(Hundredths(e, 0.00499), 6);
  // "ALL ", the 8-column key and " DATA  " take 19 characters before the padding to 80.
  std::string line0 = "ALL " + keyField + " DATA  ";
  line0.resize(kLine0Width, ' ');
  if (hyd) {
    // Hydrographic: the extent lines up with the survey lines' box, and the limits' value fields
    // go to columns 70-74 and 75-79.
    Put(line0, 48, extent);
    Put(line0, 70, kx::columns_padded(lline, 31, 35));
    Put(line0, 75, kx::columns_padded(lline, 36, 40));
  } else {
    Put(line0, 31, extent);
    // The 20-character mask goes to list columns 54-73; a blank one becomes all ones.
    std::string mask = kx::columns_padded(lline, 72, 91);
    if (Blank(mask)) mask = kDataTypeFlagsAll;
    Put(line0, 54, mask);
  }
  lines.insert(lines.begin(), std::move(line0));
  kinds.insert(kinds.begin(), LineKind::Search);

  Lines = std::move(lines);
  Kinds = std::move(kinds);
  SurveyCount = surveys;
  // The kListWidth values are used as they stand.
  if (surveys > 14) ListWidth += kListWidthWide;
  // Both picks start with the header key, database code and polygon count, which ParseSearchLine
  // does not set.
  PickedSurvey = head;
  PickedSearch = head;
  LoadedPath = SearchPickerPath;
  SearchPickerLoaded = true;
}

void SearchPicker::ParseSearchLine(int n, TSearchPick& pick) const {
  // Only the search line and survey lines are choices; the separator and added lines throw.
  if (n < 0 || n >= static_cast<int>(Lines.size()) ||
      (Kinds[n] != LineKind::Search && Kinds[n] != LineKind::Survey))
    throw kg::MyException(kPleaseSelect);
  const std::string& line = Lines[n];
  const std::string& line0 = Lines[0];
  // The whole search takes the header key as its survey id and "9999" as its volume directory.
  if (n == 0) {
    pick.QrscNumber = "ALL";
    pick.SurveyId = pick.HeaderKey;
    pick.VolumeDir = "9999";
  } else {
    pick.QrscNumber = RTrim(kx::columns_padded(line, 1, 8));
    pick.SurveyId = Trim(kx::columns_padded(line, 10, 17));
  }
  // Any unreadable numeric column throws, naming its column range and the list line.
  auto field = [&](const std::string& l, std::size_t a, std::size_t b) {
    std::int64_t v = 0;
    if (!ParseInt(kx::columns_padded(l, a, b), v))
      throw kg::MyException("Search Results file " + FileNameOf(LoadedPath) + ": bad column " + std::to_string(a) +
                            "-" + std::to_string(b) + " in list line " + std::to_string(n));
    return v;
  };
  auto micro = [](std::int64_t hundredths) {
    // Hundredths to microdegrees, checked against the int32 range. Example: 1235 gives 12,350,000.
    const std::int64_t v = hundredths * 10000;
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
      throw kg::MyException("Search Results extent out of range");
    return static_cast<std::int32_t>(v);
  };
  pick.Box = kg::TLatLonLimits{};
  if (IsHydrographicCode(pick.DatabaseCode)) {
    pick.Box.Top = micro(field(line, 48, 52));
    pick.Box.Bottom = micro(field(line, 53, 57));
    pick.Box.Left = micro(field(line, 58, 63));
    pick.Box.Right = micro(field(line, 64, 69));
    pick.MinValue = static_cast<std::int32_t>(field(line0, 70, 74));
    pick.MaxValue = static_cast<std::int32_t>(field(line0, 75, 79));
    if (n != 0) pick.VolumeDir = Trim(kx::columns_padded(line, 35, 38));
    pick.TypeMask = kDataTypeFlagsAll;
  } else {
    pick.Box.Top = micro(field(line0, 31, 35));
    pick.Box.Bottom = micro(field(line0, 36, 40));
    pick.Box.Left = micro(field(line0, 41, 46));
    pick.Box.Right = micro(field(line0, 47, 52));
    pick.TypeMask = kx::columns_padded(line, 54, 73);
    pick.MinValue = 0;
    pick.MaxValue = 9999;
    pick.VolumeDir = "9999";
  }
  // Set when the right edge exceeds 180° (180,000,000 microdegrees); for example, 190° gives 1.
  pick.Box.Is0360 = pick.Box.Right > 180000000 ? 1 : 0;
}

// ---- Handlers -----------------------------------------------------------------------

void SearchPicker::FormShow() {
  // Reads only when a path is set and the list does not already hold it.
  if (!SearchPickerPath.empty() && (!SearchPickerLoaded || LoadedPath != SearchPickerPath)) ReadSearchFile();
}

void SearchPicker::ListClick(int index) {
  // An out-of-range index clears the selection.
  Selected = index >= 0 && index < static_cast<int>(Lines.size()) ? index : -1;
  LabelText = Selected >= 0 ? Lines[Selected] : kNothingSelected;
}

bool SearchPicker::Ok() {
  const bool choice = Selected >= 0 && Selected < static_cast<int>(Lines.size()) &&
                      (Kinds[Selected] == LineKind::Search || Kinds[Selected] == LineKind::Survey);
  if (!choice) {
    kg::Ui().Beep();
    kg::Ui().ShowMessage(kPleaseSelect);
    return false;
  }
  TSearchPick survey = PickedSurvey, search = PickedSearch;
  ParseSearchLine(Selected, survey);
  ParseSearchLine(0, search);
  PickedSurvey = std::move(survey);
  PickedSearch = std::move(search);
  return true;
}

void SearchPicker::InputSearch(const std::string& path) {
  const std::string name = FileNameOf(path);
  // The extension test is case-sensitive, and a name without a dot is refused.
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || name.substr(dot) != ".mgn") {
    kg::ShowErrorText(name + "is not a Search File!");
    return;
  }
  SearchPickerPath = path;
  ReadSearchFile();
}

void SearchPicker::AddLine() {
  // Added lines are never choices, since Ok and ParseSearchLine accept only Search and Survey
  // kinds.
  Lines.emplace_back(kAddAnotherLine);
  Kinds.push_back(LineKind::Extra);
  if (Lines.size() > 20) ListWidth = kListWidthManyLines;
}

// Keeps SearchPickerPath, so the next FormShow reads the file again; SurveyCount and the picks are
// kept as well.
void SearchPicker::Clear() {
  SearchPickerLoaded = false;
  LoadedPath.clear();
  Lines.clear();
  Kinds.clear();
  Selected = -1;
  ListWidth = kListWidthCleared;
}

void SearchPicker::Close() {
  Clear();
  // Also forgets the path, so FormShow will not read until a new path is set.
  SearchPickerPath.clear();
}

SearchPicker& Picker() {
  // A function-local static, created on the first call and kept for the run.
  static SearchPicker picker;
  return picker;
}

// ---- The open ---------------------------------------------------------------------------

std::vector<SearchDataFile> FindSearchDataFiles(const std::string& base, const std::string& label) {
  struct Kind {
    const char* ext;
    std::uint8_t format;
    const char* description;
  };
  // The table's order is the order the files are offered in; only these lower-case extensions are
  // looked for.
  static constexpr Kind kinds[] = {
      {".b93", fmtB93, ": Soundings in Binary HYD93 CD Format"},
      {".a93", fmtHyd93, ": Soundings in ASCII HYD93 Format"},
      {".a77", fmtMgd77, ": Data in ASCII MGD77 Format"},
      {".xyz", fmtXyz, ": Data in ASCII or Binary XYZ Format"},
      {".m93", fmtM93, ": Data in KORVAN M93 Format"},
  };
  std::vector<SearchDataFile> out;
  for (const Kind& k : kinds) {
    const std::string path = base + k.ext;
    std::error_code ec;
    // The error_code overload does not throw; a path it cannot check counts as absent.
    if (std::filesystem::is_regular_file(path, ec)) out.push_back({path, k.format, label + k.description});
  }
  return out;
}

bool OpenSearchResult(SearchOpenAsker& asker, ChoiceAsker& choices, OpenDataState& st, ViewerRun& run) {
  SearchPicker& picker = Picker();
  // 1. The picker on the Search Results file.
  const std::string& searchFile = run.SearchFile;
  const std::size_t slash = searchFile.find_last_of('/');
  // Keeps the trailing slash; empty when the path has none.
  const std::string dir = slash == std::string::npos ? std::string() : searchFile.substr(0, slash + 1);
  const std::string fileName = FileNameOf(searchFile);
  // Drops the last four characters of the name. Example: "ab12cd34.mgn" gives "ab12cd34"; a name
  // shorter than four gives an empty key.
  const std::string searchKey = fileName.size() >= 4 ? fileName.substr(0, fileName.size() - 4) : std::string();
  picker.SearchPickerPath = searchFile;
  // Any result but OK returns before st or run is touched.
  if (asker.ShowPicker(picker) != kg::mrOk) return false;
  const TSearchPick& survey = picker.PickedSurvey;
  const TSearchPick& search = picker.PickedSearch;

  // 2, 3. Titles, codes and the extent of a fresh state.
  OpenDataState w;
  w.ChosenExt = ".mgn";
  w.PlotTitle1 = survey.QrscNumber;
  w.PlotTitle2 = survey.SurveyId;
  w.DatabaseCode = survey.DatabaseCode;
  w.DataTypeFlags = survey.TypeMask;
  w.SurveyQrscNumber = First8(survey.QrscNumber);
  w.SurveyIdent = First8(survey.SurveyId);
  // The whole search, or any search with polygons, uses the search's box with Kind 10; otherwise
  // the survey's own box with Kind 0.
  if (survey.QrscNumber == "ALL" || search.PolygonCount >= 1) {
    w.DataExtent = search.Box;
    w.DataExtent.Kind = 10;
  } else {
    w.DataExtent = survey.Box;
    w.DataExtent.Kind = 0;
  }
  // 4. The key in the file must be the key of its name.
  if (survey.HeaderKey != searchKey)
    throw kg::MyException(std::string("Mismatched Search Keys!") + kg::NL + searchKey + "  " + survey.HeaderKey);

  // 5, 6. The downloaded files of the pick.
  const bool all = survey.QrscNumber == "ALL";
  // Example: "/d/ab12.mgn" with survey "Q1" gives "/d/ab12/Q1", then tries ".b93", ".a93" and so
  // on.
  const std::string base = dir + searchKey + "/" + (all ? searchKey : survey.QrscNumber);
  const std::string label = all ? searchKey : survey.QrscNumber + "  " + survey.SurveyId;
  const std::vector<SearchDataFile> found = FindSearchDataFiles(base, label);
  if (!found.empty()) {
    std::vector<std::string> lines;
    for (const SearchDataFile& f : found) lines.push_back(f.line);
    int index = -1;
    // OK with a valid index takes that file; mrBrowse falls through to the dialog; any other
    // result beeps and cancels. When nothing is found, the dialog opens directly.
    const int r = asker.ShowFileList(lines, index);
    if (r == kg::mrOk && index >= 0 && index < static_cast<int>(found.size())) {
      w.ChosenFile = found[index].path;
      w.DataFormat = found[index].format;
    } else if (r != kg::mrBrowse) {
      kg::Ui().Beep();
      return false;
    }
  }
  // 7. Browse for the file.
  if (w.ChosenFile.empty()) {
    kg::FileDialogRequest req;
    req.caption = kLocateSearchDataTitle + label;
    req.directory = dir + searchKey;
    req.filters = {"KORVAN Data (*.a93 *.b93 *.a77 *.m93 *.xyz *.A93 *.B93 *.A77 *.M93 *.XYZ)", "All Files (*)"};
    std::string path;
    if (!kg::Ui().OpenDialog(req, path)) return false;
    w.ChosenFile = path;
    // Only a browsed file replaces ChosenExt; a listed file keeps ".mgn".
    w.ChosenExt = LowerExt(FileNameOf(path));
    w.DataFormat = FormatForOpen(w.ChosenExt);
    // An extension with no known format is asked about.
    if (w.DataFormat == fmtNone) {
      std::uint8_t f = 0;
      if (!AskDataFormat(choices, f)) return false;
      w.DataFormat = f;
    }
  }
  // Only survey data: no grid, no other Search Results file.
  switch (w.DataFormat) {
    case fmtHyd93:
    case fmtB93:
    case fmtMgd77:
    case fmtM93:
    case fmtXyz: break;
    // Grids and other non-survey formats, whether listed or browsed, throw here.
    default: throw kg::MyException(FileNameOf(w.ChosenFile) + " is not a Search Data File!");
  }
  // 8. The kind of an XYZ file.
  if (w.DataFormat == fmtXyz) {
    int item = 0;
    if (!AskXyzFormat(choices, kXyzFormatPrompt, item)) return false;
    w.DataFormat = XyzItemToFormat(item);
    // A refused XYZ kind cancels the open.
    if (w.DataFormat == fmtNone) return false;
  }
  // 9. A hydrographic search carries its range; others are scanned.
  if (IsHydrographicCode(w.DatabaseCode)) {
    // The pick's range is negated and swapped. Example: MinValue 0 and MaxValue 9999 give DataMin
    // -9999 and DataMax 0.
    w.DataMin = -survey.MaxValue;
    w.DataMax = -survey.MinValue;
    w.MGD77Param = 2;
    w.ValueName = "Depth";
    w.NoDataValue = 999999;
    if (IsXyz(w.DataFormat)) {
      if (choices.ShowChooseUnits(kXyzUnitsSearchNote) != kg::mrOk) return false;
      w.DataUnitsKind = Choices().ChosenUnits;
      // A DepthSign of 1 gives -1, otherwise 1; every XYZ kind except fmtXyzInt is multiplied by
      // 10, so text XYZ with DepthSign 1 gives -10.
      w.MainValueFactor = Choices().DepthSign == 1 ? -1 : 1;
      if (w.DataFormat != fmtXyzInt) w.MainValueFactor *= 10;
    } else {
      w.DataUnitsKind = 2;
      w.MainValueFactor = 1;
    }
    w.MainSwapped = DetectFileSwapped(w.DataFormat, w.ChosenFile);
  } else {
    // Other databases get their range and settings by scanning the file into w.
    if (!ScanDataFile(w)) {
      kg::Ui().Beep();
      return false;
    }
  }
  // 10. The data file of the plot.
  w.DataFile = w.ChosenFile;
  // The single commit point: st and run.SearchKey change only on success.
  st = std::move(w);
  run.SearchKey = searchKey;
  return true;
}

}  // namespace kv
