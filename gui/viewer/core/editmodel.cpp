/*
 * Turns plotted points into label and edit texts, and turns edited texts back into entries in the
 * document's change tables. Each data format has one field order, separated by '|', shared by
 * RecordTextOf, NewRecordText and ParseFields. Coordinates are in millionths of a degree and
 * values in tenths as integers. Edits and deletions append to EditTable keyed by record number,
 * new records append to NewRecordTable keyed by their insert-before position, and undo zeroes keys
 * instead of removing entries. A point's Code packs type × 1000 plus carto code and deletion adds
 * 10000, which drives both the label wording and the pop-up items.
 */
#include "viewer/core/editmodel.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "common/core/basics.hpp"
#include "common/core/exception.hpp"
#include "common/core/rounding.hpp"
#include "common/core/ui.hpp"
#include "support/format.hpp"
#include "viewer/core/formats.hpp"

namespace kv {

namespace {

// Adding this lifts a point's type (Code / 1000) to 10 or more. Any Code at or above it is treated
// as deleted by the labels, ItemsForPoint and the edit checks.
constexpr std::int32_t kDeletedOffset = 10000;
// Coordinates are stored as integer millionths of a degree; typed and clicked degrees are scaled
// by this.
constexpr std::int32_t kMicro = 1000000;

std::string Tenths(std::int64_t v) {
  kx::Fmt f;
  return f.tenths(v, 1).str();
}

std::string Degrees(std::int64_t micro) {
  kx::Fmt f;
  return f.ratio(micro, kMicro, 6, 1).str();
}

std::string Carto3(std::int64_t carto) {
  kx::Fmt f;
  return f.I(carto, 3, 3).str();
}

// Only spaces and tabs count as blanks.
std::string RTrim(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

std::string Trim(std::string s) {
  s = RTrim(std::move(s));
  // An all-blank string yields npos here and so becomes empty.
  const std::size_t i = s.find_first_not_of(" \t");
  return i == std::string::npos ? std::string() : s.substr(i);
}

std::string Trim(std::string s);

[[noreturn]] void ConversionError(const std::string& text) {
  // The field is quoted without its padding, so the message shows what the user typed.
  throw kg::MyException("'" + Trim(text) + "' is not a valid number");
}

// Round(x × factor) as int32; outside int32 is a conversion error of `text`.
std::int32_t Scaled(double x, double factor, const std::string& text) {
  // The negated range test also rejects NaN, since every comparison with NaN is false.
  const double r = std::nearbyint(x * factor);
  if (!(r >= std::numeric_limits<std::int32_t>::min() && r <= std::numeric_limits<std::int32_t>::max()))
    ConversionError(text);
  return static_cast<std::int32_t>(r);
}

bool IsGridFormat(std::uint8_t f) { return IsGrid(f); }

// Fields of an edit text: "|" appended, split, trailing blanks removed.
std::vector<std::string> SplitFields(const std::string& text) {
  std::vector<std::string> out;
  // The appended '|' makes the last field come out too, so an empty text gives one empty field.
  // Leading blanks stay: "a | b" gives "a" and " b".
  const std::string t = text + "|";
  std::size_t a = 0;
  for (std::size_t b = t.find('|'); b != std::string::npos; a = b + 1, b = t.find('|', a))
    out.push_back(RTrim(t.substr(a, b - a)));
  return out;
}

std::string CheckedSurveyId(const std::string& field) {
  // Outer blanks are trimmed first, then at most 8 characters and no inner blanks are allowed.
  const std::string id = Trim(field);
  if (id.empty()) throw kg::MyException("ERROR: Empty Survey-Id");
  if (id.size() > 8) throw kg::MyException("ERROR: Survey-Id can have maximum of 8 characters");
  if (id.find_first_of(" \t") != std::string::npos) throw kg::MyException("ERROR: No Spaces allowed within Survey-Id");
  return id;
}

}  // namespace

std::string EditsLimitText() {
  return std::string("STOP! Maximum number of Edits reached!") + kg::NL + "Save Changes to File First";
}
std::string NewRecordsLimitText() {
  return std::string("STOP! Maximum number of New Records reached!") + kg::NL + "Save Changes to File First";
}

// Unlisted codes give the generic text; LabelText never calls this for carto 711.
const char* FeatureName(int carto) noexcept {
  switch (carto) {
    case 56: return "Well, oil or gas";
    case 89: return "Rock or coral head";
    case 90: return "Wreck (Wire-drag clearence)";
    case 98: return "Wreck";
    case 111: return "Platform - oil or gas";
    case 232: return "Deadhead";
    case 248: return "Platform (survey)";
    case 249: return "Platform - oil or gas (lighted)";
    case 278: return "Dolphin";
    case 279: return "Pile";
    case 280: return "Pipe";
    case 281: return "Stake";
    case 282: return "Stump";
    case 283: return "Snag";
    case 284: return "Obstruction";
    case 957: return "Rock - Side Scan depth";
    case 961: return "Wreck - Side Scan depth";
    case 967: return "Obstruction - Side Scan depth";
    case 988: return "Islet";
    case 999: return "Land";
    default: return "Unknown Hydrographic Feature";
  }
}

PointItems ItemsForPoint(const TPlotPoint& p, const ChangeTables& t) noexcept {
  // Reference points (RecNo 0) get everything off. Added points (negative RecNo) and deleted ones
  // get one fixed set. Other points depend on whether an EditTable entry carries their record
  // number; undone entries have Key 0 and so never match.
  if (p.RecNo == 0) return {};
  if (p.RecNo < 0 || p.Code >= kDeletedOffset) return {false, false, true};
  // Clamping keeps the scan inside the fixed-size table whatever EditCount holds.
  const int n = std::clamp(t.EditCount, 0, kMaxChanges);
  for (int i = 0; i < n; ++i)
    if (t.EditTable[i].Key == p.RecNo) return {true, true, true};
  return {true, true, false};
}

double ParseEditNumber(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::size_t end = text.size();
  while (end > i && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  const char* b = text.data() + i;
  const char* e = text.data() + end;
  // from_chars does not accept a leading '+', so one is skipped here. A following '-' is left to
  // from_chars, so "+-5" parses as -5.
  if (b < e && *b == '+') ++b;
  // Digits, a point and an exponent only: no nan, inf or hex.
  if (b == e || std::any_of(b, e, [](char c) {
        return !(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' ||
                 c == 'E');
      }))
    ConversionError(text);
  double v = 0;
  auto [p, ec] = std::from_chars(b, e, v, std::chars_format::general);
  // The whole trimmed text must be consumed, so "12 3" or "1.2.3" fail with the quoted message.
  if (ec != std::errc() || p != e || !std::isfinite(v)) ConversionError(text);
  return v;
}

std::int64_t ParseEditInteger(const std::string& text) {
  // Decimal only: an empty field, "1.0" or a value beyond int64 fails with the conversion message.
  const std::string t = Trim(text);
  const char* b = t.data();
  const char* e = t.data() + t.size();
  if (b < e && *b == '+') ++b;
  std::int64_t v = 0;
  auto [p, ec] = std::from_chars(b, e, v);
  if (b == e || ec != std::errc() || p != e) ConversionError(text);
  return v;
}

// ---- Labels --------------------------------------------------------------------------

bool EditModel::PointLabel(int x, int y, std::string& text) {
  // Hit tolerance grows with the marker size: PlotPixStyle 4 gives 3 pixels each way, a 7-pixel
  // square around the click.
  const int tol = doc_.Settings.PlotPixStyle / 2 + 1;
  const int n = std::min<std::int32_t>(doc_.Points.PlottedCount, static_cast<std::int32_t>(doc_.Points.Points.size()));
  // The first point in plotting order inside the square wins, not the nearest one.
  for (int i = 0; i < n; ++i) {
    const TPlotPoint& p = doc_.Points.Points[i];
    if (std::abs(y - p.Y) <= tol && std::abs(x - p.X) <= tol) {
      text = LabelText(p);
      // A miss leaves both indexes and the text untouched.
      PreviousPoint = SelectedPoint;
      SelectedPoint = i;
      return true;
    }
  }
  return false;
}

std::string EditModel::LabelText(const TPlotPoint& p) const {
  const ChangeTables& t = doc_.Data.Changes;
  std::string prefix, suffix;
  std::uint8_t layout = doc_.Data.DataFormat;
  // The first line names the record. Added points show their negated RecNo after '@', reference
  // points switch to the reference file's layout, and records with an edit entry get a "* " mark.
  if (p.RecNo < 0) {
    prefix = "*Added! ";
    suffix = " @ " + std::to_string(-static_cast<std::int64_t>(p.RecNo));
  } else if (p.RecNo == 0) {
    prefix = "*Reference ";
    layout = doc_.Ref.RefFormat;
  } else {
    const int n = std::clamp(t.EditCount, 0, kMaxChanges);
    for (int i = 0; i < n; ++i)
      if (t.EditTable[i].Key == p.RecNo) {
        prefix = "* ";
        break;
      }
    suffix = " rec# " + std::to_string(p.RecNo);
  }
  std::string text;
  if (IsGridFormat(layout)) {
    if (p.RecNo == 0) {
      text = prefix + kg::NL;
    } else {
      // Grid records number cells row by row from 1. With 100 columns, RecNo 250 gives k = 249,
      // row 3, col 50. Added grid points use the absolute value, and a column count below 1 counts
      // as 1.
      const std::int64_t cols = std::max<std::int32_t>(doc_.Data.MainHdr.lonNumCells, 1);
      const std::int64_t k = std::llabs(static_cast<std::int64_t>(p.RecNo)) - 1;
      text = prefix + "row# " + std::to_string(k / cols + 1) + " col# " + std::to_string(k % cols + 1) + kg::NL;
    }
  } else if (layout == fmtHyd93 || layout == fmtMgd77) {
    text = prefix + p.Label + suffix + kg::NL;
  } else {
    text = prefix + suffix + kg::NL;
  }
  // For example 10089 gives type 10 (deleted) with carto 89, and 9123 gives type 9 with carto 123.
  const int type = p.Code / 1000;
  const int carto = p.Code % 1000;
  const std::string v = Tenths(p.Value);
  const std::string& units = doc_.Settings.UnitsLabel;
  const bool grid = IsGridFormat(layout);
  if (type >= 10) {
    text += (grid ? "Set to Empty! (" : "Delete! (") + v + " " + units + ")";
  } else if (type == 9) {
    text += (grid ? "Empty Cell! (" : "No-Data! (") + v + " " + units + ")";
  } else if (carto == 711) {
    text += v + " " + units;
  } else {
    static constexpr const char* kTypeWords[] = {" ", "(submerged) ", "(awash) ", "(visible) "};
    text += "Feature ";
    // Only types 0 to 3 get a word.
    text += type >= 0 && type <= 3 ? kTypeWords[type] : "";
    // Values below -999990 tenths are left out of the feature line.
    if (p.Value >= -999990) text += v + " " + units;
    text += std::string(kg::NL) + FeatureName(carto);
  }
  return text;
}

// ---- Record texts ---------------------------------------------------------------------

std::string EditModel::RecordTextOf(const TPlotPoint& p, std::string& hint) const {
  // Field order per format must match what ParseFields reads back. M93 shows depth in whole units
  // (p.Value / 10, rounded), and ParseFields multiplies it by 10 again, so saving an M93 edit
  // drops the tenths digit.
  const std::string lat = Degrees(p.Lat), lon = Degrees(p.Lon), depth = Tenths(p.Value);
  const std::string type = std::to_string(p.Code / 1000), carto = Carto3(p.Code % 1000);
  const std::uint8_t f = doc_.Data.DataFormat;
  switch (f) {
    case fmtB93:
      hint = "Lat  Lon  Depth  Type  CartoCode";
      return lat + " | " + lon + " | " + depth + " | " + type + " | " + carto;
    case fmtHyd93:
      hint = "Surv-Id  Lat  Lon  Depth  Type  CartoCode";
      return p.Label + " | " + lat + " | " + lon + " | " + depth + " | " + type + " | " + carto;
    case fmtM93:
      hint = "Lat  Lon  Depth";
      return lat + " | " + lon + " | " + std::to_string(kg::RoundEven32(p.Value / 10.0));
    case fmtMgd77:
      hint = "Surv-Id  Lat  Lon  Value";
      return p.Label + " | " + lat + " | " + lon + " | " + depth;
    case fmtXyzText:
    case fmtXyzInt:
    case fmtXyzF64:
    case fmtXyzF32:
      hint = "Lon  Lat  Depth";
      return lon + " | " + lat + " | " + depth;
    default:
      // Grids edit a single depth field, which SaveEditedRecord parses directly rather than
      // through ParseFields.
      if (IsGridFormat(f)) {
        hint = "Depth";
        return " " + depth + " ";
      }
      throw kg::MyException("UnSupported Data Format!");
  }
}

// Throws when nothing valid is selected, so the changing methods fall into their catch and show
// the error.
TPlotPoint& EditModel::Selected() {
  if (SelectedPoint < 0 || SelectedPoint >= doc_.Points.PlottedCount ||
      SelectedPoint >= static_cast<int>(doc_.Points.Points.size()))
    throw kg::MyException("ERROR: No record selected");
  return doc_.Points.Points[static_cast<std::size_t>(SelectedPoint)];
}

std::string EditModel::RecordText(std::string& hint) const {
  if (SelectedPoint < 0 || SelectedPoint >= doc_.Points.PlottedCount)
    throw kg::MyException("ERROR: No record selected");
  return RecordTextOf(doc_.Points.Points[static_cast<std::size_t>(SelectedPoint)], hint);
}

std::string EditModel::NewRecordText(double latDeg, double lonDeg, std::string& hint) const {
  // Click degrees are scaled and rounded the same way ParseFields scales typed coordinates.
  const std::string lat = Degrees(static_cast<std::int64_t>(std::nearbyint(latDeg * kMicro)));
  const std::string lon = Degrees(static_cast<std::int64_t>(std::nearbyint(lonDeg * kMicro)));
  std::string text;
  switch (doc_.Data.DataFormat) {
    case fmtB93:
      hint = "Lat  Lon  Depth  Type  CartoCode";
      // Depth is left blank so the user must type one; type 0 and carto 711 are prefilled where
      // the format has them.
      text = lat + " | " + lon + " |     | 0 | 711";
      break;
    case fmtHyd93:
      hint = "Surv-Id  Lat  Lon  Depth  Type  CartoCode";
      text = "  | " + lat + " | " + lon + " |     | 0 | 711";
      break;
    case fmtM93:
      hint = "Lat  Lon  Depth";
      text = lat + " | " + lon + " | ";
      break;
    case fmtMgd77:
      hint = "Surv-Id  Lat  Lon  Value";
      text = "  | " + lat + " | " + lon + " |    ";
      break;
    case fmtXyzText:
    case fmtXyzInt:
    case fmtXyzF64:
    case fmtXyzF32:
      hint = "Lon  Lat  Depth";
      text = lon + " | " + lat + " |    ";
      break;
    default: throw kg::MyException("UnSupported Data Format!");
  }
  hint += " Insert-Before-Rec#";
  // The Insert-Before field defaults to EOF, which ParseFields turns into LastRecNo + 1.
  return text + " |  EOF  ";
}

std::string EditModel::OnlyDeleteValueText() const { return "Only Delete " + doc_.Data.ValueName + " value"; }

std::string EditModel::NoDataRecordText(std::string& hint) const {
  if (SelectedPoint < 0 || SelectedPoint >= doc_.Points.PlottedCount)
    throw kg::MyException("ERROR: No record selected");
  // Works on a copy, so nothing changes until the text is saved. MGD77 parameters 1 and 2 hold the
  // no-data value negated, matching the check SaveEditedRecord makes when choosing the no-data
  // code.
  TPlotPoint p = doc_.Points.Points[static_cast<std::size_t>(SelectedPoint)];
  const std::uint8_t param = doc_.Data.MGD77Param;
  p.Value = (param == 1 || param == 2) ? -doc_.Data.NoDataValue : doc_.Data.NoDataValue;
  return RecordTextOf(p, hint);
}

// ---- Changes ----------------------------------------------------------------------------

struct EditModel::Parsed {
  std::string Label;
  std::int32_t Lat = 0, Lon = 0, Value = 0;
  // Stays 711 unless the text gave type and carto; Insert is set only when adding.
  std::int32_t Code = 711;
  bool HasCode = false;  // the text gave type and carto code
  std::int32_t Insert = 0;
};

EditModel::Parsed EditModel::ParseFields(const std::string& text, bool adding) const {
  const std::vector<std::string> fields = SplitFields(text);
  std::size_t at = 0;
  // Missing fields read as empty and then fail as numbers, so a short text reports its first
  // missing value. Fields beyond those read are ignored.
  auto next = [&]() -> std::string { return at < fields.size() ? fields[at++] : std::string(); };
  auto number = [&](double factor) {
    const std::string f = next();
    return Scaled(ParseEditNumber(f), factor, f);
  };
  Parsed r;
  const std::uint8_t fmt = doc_.Data.DataFormat;
  auto typeAndCarto = [&] {
    const std::string tf = next();
    const std::int64_t type = ParseEditInteger(tf);
    if (type < 0 || type > 9) throw kg::MyException("ERROR: Record Type must be between 0 and 9");
    const std::string cf = next();
    const std::int64_t carto = ParseEditInteger(cf);
    if (carto < 0 || carto > 999) throw kg::MyException("ERROR: Carto Code must be between 0 and 999");
    // Checked separately so Code stays below the deletion offset: type 2 and carto 89 give 2089.
    r.Code = static_cast<std::int32_t>(type * 1000 + carto);
    r.HasCode = true;
  };
  switch (fmt) {
    case fmtB93:
      r.Lat = number(kMicro);
      r.Lon = number(kMicro);
      r.Value = number(10);
      typeAndCarto();
      break;
    case fmtHyd93:
      r.Label = CheckedSurveyId(next());
      r.Lat = number(kMicro);
      r.Lon = number(kMicro);
      r.Value = number(10);
      typeAndCarto();
      break;
    case fmtM93:
      r.Lat = number(kMicro);
      r.Lon = number(kMicro);
      r.Value = number(10);
      break;
    case fmtMgd77:
      r.Label = CheckedSurveyId(next());
      r.Lat = number(kMicro);
      r.Lon = number(kMicro);
      r.Value = number(10);
      break;
    case fmtXyzText:
    case fmtXyzInt:
    case fmtXyzF64:
    case fmtXyzF32:
      r.Lon = number(kMicro);
      r.Lat = number(kMicro);
      r.Value = number(10);
      break;
    default: throw kg::MyException("UnSupported Data Format!");
  }
  if (adding) {
    const std::string f = next();
    const std::string pos = Trim(f);
    std::int64_t insert = 0;
    // Only an exact EOF or eof (after trimming) appends. Any other text must be a positive
    // integer: "5" inserts before record 5.
    if (pos == "EOF" || pos == "eof") {
      // Computed in 64 bits so a LastRecNo at the int32 maximum is caught by the check below.
      insert = static_cast<std::int64_t>(doc_.Data.LastRecNo) + 1;
    } else {
      insert = ParseEditInteger(f);
      if (insert <= 0) throw kg::MyException("ERROR: Insert-Before-Rec# field must be greater than 0");
    }
    if (insert > std::numeric_limits<std::int32_t>::max()) ConversionError(f);
    r.Insert = static_cast<std::int32_t>(insert);
  }
  return r;
}

bool EditModel::SaveEditedRecord(const std::string& text) {
  // Both the plotted point and the table are written only after all checks and parsing succeed.
  // Any failure is shown with the edit suffix and returns false with nothing changed. On success
  // the point is updated in place, so the map shows the edit before a redraw.
  try {
    ChangeTables& t = doc_.Data.Changes;
    if (t.EditCount >= kMaxChanges) throw kg::MyException(EditsLimitText());
    TPlotPoint& p = Selected();
    // Reference, added and deleted records cannot be edited.
    if (p.RecNo <= 0 || p.Code >= kDeletedOffset) throw kg::MyException("ERROR: This record cannot be edited");
    TRecordChange e;
    e.Key = p.RecNo;
    e.Label = p.Label;
    e.Lat = p.Lat;
    e.Lon = p.Lon;
    const std::uint8_t fmt = doc_.Data.DataFormat;
    if (IsGridFormat(fmt)) {
      // The typed value is kept in tenths but checked against the grid's integer type after
      // dividing by ValueFactor (0 counts as 1). Typed 12.3 gives v = 123, and with factor 10 the
      // cell is 12.
      const double number = ParseEditNumber(text);
      const std::int32_t v = Scaled(number, 10, text);
      const std::int32_t factor = doc_.Data.ValueFactor != 0 ? doc_.Data.ValueFactor : 1;
      const std::int64_t cell = kg::RoundEven(static_cast<double>(v) / factor);
      const std::int32_t numType = doc_.Data.MainHdr.numType;
      if (numType == 1 && (cell < -128 || cell > 127))
        throw kg::MyException(std::string("ERROR: Your Edited grid value is too large for 1-byte integer Grid") +
                              kg::NL + "Valid 1-byte integers must be between -128 and 127");
      if (numType == 2 && (cell < -32768 || cell > 32767))
        throw kg::MyException(std::string("ERROR: Your Edited grid value is too large for 2-byte integer Grid") +
                              kg::NL + "Valid 2-byte integers must be between -32,768 and 32,767");
      e.Value = v;
      // A cell equal to NoDataValue becomes type 9 with the old carto code, which the label shows
      // as an empty cell.
      e.Code = static_cast<std::int16_t>(cell == doc_.Data.NoDataValue ? 9000 + p.Code % 1000 : 711);
    } else {
      const Parsed r = ParseFields(text, false);
      if (fmt == fmtHyd93 || fmt == fmtMgd77) e.Label = r.Label;
      e.Lat = r.Lat;
      e.Lon = r.Lon;
      e.Value = r.Value;
      // Without type and carto in the text, MGD77 picks 9711 when r.Value equals the possibly
      // negated no-data value; other formats keep the point's old code.
      if (r.HasCode) {
        e.Code = static_cast<std::int16_t>(r.Code);
      } else if (fmt == fmtMgd77) {
        const std::uint8_t param = doc_.Data.MGD77Param;
        const std::int64_t nodata =
            (param == 1 || param == 2) ? -static_cast<std::int64_t>(doc_.Data.NoDataValue) : doc_.Data.NoDataValue;
        e.Code = static_cast<std::int16_t>(r.Value == nodata ? 9711 : 711);
      } else {
        e.Code = p.Code;
      }
    }
    p.Label = e.Label;
    p.Lat = e.Lat;
    p.Lon = e.Lon;
    p.Value = e.Value;
    p.Code = e.Code;
    // The count was checked against kMaxChanges above, so this slot lies inside the table.
    t.EditTable[static_cast<std::size_t>(t.EditCount)] = e;
    ++t.EditCount;
    AfterChange();
    return true;
  } catch (const std::exception& ex) {
    kg::ShowErrorText(std::string(ex.what()) + kg::NL + kSuffixEdit);
    return false;
  }
}

bool EditModel::AddNewRecord(const std::string& text) {
  // No plotted point changes: the entry waits in NewRecordTable keyed by its insert-before record
  // number.
  try {
    ChangeTables& t = doc_.Data.Changes;
    if (t.NewRecordCount >= kMaxChanges)
      throw kg::MyException(std::string("STOP! Maximum number of New Recs exceeded!") + kg::NL +
                            "Save Changes to File and then re-do this new record");
    const Parsed r = ParseFields(text, true);
    TRecordChange e;
    e.Key = r.Insert;
    e.Label = r.Label;
    e.Lat = r.Lat;
    e.Lon = r.Lon;
    e.Value = r.Value;
    e.Code = static_cast<std::int16_t>(r.HasCode ? r.Code : 711);
    t.NewRecordTable[static_cast<std::size_t>(t.NewRecordCount)] = e;
    ++t.NewRecordCount;
    AfterChange();
    return true;
  } catch (const std::exception& ex) {
    kg::ShowErrorText(std::string(ex.what()) + kg::NL + kSuffixNew);
    return false;
  }
}

bool EditModel::DeleteRecord() {
  // Deleting marks instead of removing: the point's Code gets kDeletedOffset, so its label turns
  // to Delete! or Set to Empty! and the entry stores the offset code too.
  try {
    ChangeTables& t = doc_.Data.Changes;
    if (t.EditCount >= kMaxChanges) throw kg::MyException(EditsLimitText());
    TPlotPoint& p = Selected();
    if (p.RecNo <= 0 || p.Code >= kDeletedOffset) throw kg::MyException("ERROR: This record cannot be deleted");
    TRecordChange e;
    e.Key = p.RecNo;
    e.Label = p.Label;
    e.Lat = p.Lat;
    e.Lon = p.Lon;
    if (IsGridFormat(doc_.Data.DataFormat)) {
      // The cell becomes empty (or land) at once: the point shows the
      // no-data value from now on, not only after the next redraw.
      const std::int64_t v = static_cast<std::int64_t>(doc_.Data.NoDataValue) *
                             (doc_.Data.ValueFactor != 0 ? doc_.Data.ValueFactor : 1);
      // The product is clamped so an extreme no-data value times the factor still fits int32.
      e.Value = static_cast<std::int32_t>(
          std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
      p.Value = e.Value;
    } else {
      e.Value = p.Value;
    }
    p.Code = static_cast<std::int16_t>(p.Code + kDeletedOffset);
    e.Code = p.Code;
    t.EditTable[static_cast<std::size_t>(t.EditCount)] = e;
    ++t.EditCount;
    AfterChange();
    return true;
  } catch (const std::exception& ex) {
    kg::ShowErrorText(std::string(ex.what()) + kg::NL + kSuffixDelete);
    return false;
  }
}

bool EditModel::UndoRecord() {
  // Undo clears every matching entry, not just the last. For an edited record that is each
  // EditTable entry with its record number; for an added point, each NewRecordTable entry equal to
  // it in label, position, value and code. Success is judged by whether the undone counters grew,
  // so a reference point always fails.
  try {
    ChangeTables& t = doc_.Data.Changes;
    TPlotPoint& p = Selected();
    const std::int32_t before = t.EditUndoneCount + t.NewUndoneCount;
    if (p.RecNo < 0) {
      const int n = std::clamp(t.NewRecordCount, 0, kMaxChanges);
      for (int i = 0; i < n; ++i) {
        TRecordChange& e = t.NewRecordTable[static_cast<std::size_t>(i)];
        if (e.Key != 0 && e.Label == p.Label && e.Lat == p.Lat && e.Lon == p.Lon && e.Value == p.Value &&
            e.Code == p.Code) {
          e.Key = 0;
          ++t.NewUndoneCount;
        }
      }
    } else if (p.RecNo > 0) {
      const int n = std::clamp(t.EditCount, 0, kMaxChanges);
      for (int i = 0; i < n; ++i) {
        TRecordChange& e = t.EditTable[static_cast<std::size_t>(i)];
        if (e.Key == p.RecNo) {
          e.Key = 0;
          ++t.EditUndoneCount;
        }
      }
      // Only the deletion offset is taken off the plotted code, so the label stops reading
      // Delete!.
      if (t.EditUndoneCount + t.NewUndoneCount > before && p.Code >= kDeletedOffset)
        p.Code = static_cast<std::int16_t>(p.Code - kDeletedOffset);
    }
    if (t.EditUndoneCount + t.NewUndoneCount <= before) throw kg::MyException("Unable to find record to Undo.");
    // When PendingEdits and PendingNew both report zero, the file-changes flag is cleared.
    if (t.PendingEdits() == 0 && t.PendingNew() == 0) doc_.Pending.SaveFileChanges = false;
    return true;
  } catch (const std::exception& ex) {
    kg::ShowErrorText(std::string(ex.what()) + kg::NL + kSuffixUndo);
    return false;
  }
}

// Called after each successful table append; UndoRecord clears the flag itself.
void EditModel::AfterChange() { doc_.Pending.SaveFileChanges = true; }

}  // namespace kv
