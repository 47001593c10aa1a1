/*
 * Formats and writes the downloaded records. kTypes maps each type word to its extension and
 * format name. OutputSpec derives the format style, the z column and the depth and travel-time
 * factors from the arguments. RecordWriter turns hydrographic (Rec93) and trackline (Rec77)
 * records into the chosen type and passes the bytes to OutputFile. Every write failure goes to
 * failed, which builds the message and calls fail. The line builders share fmt_: each one clears
 * it, and put_line then appends the line end, so a line must be put right after it is built.
 */
#include "outputs.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "support/endian.hpp"
#include "support/fields.hpp"
#include "support/items.hpp"
#include "support/message.hpp"
#include "support/text.hpp"

namespace kx {

namespace {

// The order must match the OutType enumerators, because parse_out_type returns the index cast to
// OutType and type_info indexes by it. The last number is 0 for text types; for XYI, XYS and XYD
// it equals the bytes put_xyz writes per point.
constexpr OutTypeInfo kTypes[] = {
    {"dfA77", ".a77", "MGD77", 0},  {"dfA93", ".a93", "HYD93", 0},  {"dfB93", ".b93", "HYD93", 14},
    {"dfXYA", ".xyz", "X,Y,Z", 0},  {"dfXYI", ".xyz", "X,Y,Z", 12}, {"dfXYD", ".xyz", "X,Y,Z", 24},
    {"dfXYS", ".xyz", "X,Y,Z", 12},
};

// Characters 3-10 of the 10-character units argument.
std::string_view unit_name(const std::string& units) { return columns(units, 3, 10); }

}  // namespace

std::optional<OutType> parse_out_type(std::string_view word5) noexcept {
  // The first padded match wins, and an unknown word gives nullopt.
  for (std::size_t i = 0; i < std::size(kTypes); ++i)
    if (padded_equal(word5, kTypes[i].word)) return static_cast<OutType>(i);
  return std::nullopt;
}

const OutTypeInfo& type_info(OutType t) noexcept { return kTypes[static_cast<std::size_t>(t)]; }

// ---------------------------------------------------------------- OutputSpec

bool OutputSpec::standard() const noexcept {
  std::string_view f(fields);
  // A93 is standard only when fields 1-6 are all selected, and A77 only when all 24 are; a shorter
  // string counts as non-standard. Every other type counts as standard.
  if (type == OutType::A93) return f.substr(0, 6) == "111111";
  if (type == OutType::A77) return f.size() >= 24 && f.substr(0, 24) == std::string_view("111111111111111111111111");
  return true;
}

int OutputSpec::z_position() const noexcept {
  // Returns the first selected candidate in this order; for example, fields 10 and 13 both on give
  // 10. A result of 0 makes every trackline xyz record be skipped.
  for (int pos : {9, 10, 13, 15, 19, 21})
    if (static_cast<std::size_t>(pos) <= fields.size() && fields[static_cast<std::size_t>(pos - 1)] == '1') return pos;
  return 0;
}

namespace {
// Any word other than "siNEGATIVE" keeps values positive.
float sign_of(const std::string& xyzsign) { return padded_equal(xyzsign, "siNEGATIVE") ? -1.0f : 1.0f; }
}  // namespace

namespace {
// sign x unit: the unit of "duMETERS", "duFATHOMS" and "duFEET" in turn, 1
// for any other word.
float factor(const std::string& xyzsign, const std::string& xyzunits, const float (&unit)[3]) {
  static constexpr std::string_view kWords[3] = {"duMETERS", "duFATHOMS", "duFEET"};
  float u = 1.0f;
  for (int i = 0; i < 3; ++i)
    if (padded_equal(xyzunits, kWords[i])) u = unit[i];
  return sign_of(xyzsign) * u;
}
}  // namespace

// For example, depth 1234 (0.1 m units) in fathoms gives 1234 x 0.0546806641, about 67.5, negated
// under siNEGATIVE.
float OutputSpec::depth_factor() const noexcept {
  // Single-precision 0.1, 0.1 / 1.8288 and 0.1 / 0.3048: 0.1 m to the unit.
  return factor(xyzsign, xyzunits, {0.100000001f, 0.0546806641f, 0.328083992f});
}

float OutputSpec::travel_time_factor() const noexcept {
  // Single-precision 0.075, 0.075 / 1.8288 and 0.075 / 0.3048: 1e-4 s of
  // two-way travel time at 1500 m/s to the unit.
  return factor(xyzsign, xyzunits, {0.0750000030f, 0.0410104990f, 0.246062994f});
}

void write_description(ToolContext& ctx, const OutputSpec& spec) {
  // Text types only add their style word. xyz texts depend on the program: hydrographic runs
  // always name the corrected depth, while trackline runs name the z column, and z_position 0
  // leaves the text ending after "lat, ".
  const bool std_style = spec.standard();
  std::string text;
  switch (spec.type) {
    case OutType::A77:
      text = std_style ? "Standard MGD77 Format" : "Truncated MGD77 Format";
      break;
    case OutType::A93:
      text = std_style ? "Standard HYD93 Format" : "Truncated HYD93 Format";
      break;
    case OutType::B93:
      text = "Binary HYD93 Format";
      break;
    default:
      break;
  }
  if (is_xyz(spec.type)) {
    const std::string_view units = unit_name(spec.xyzunits);
    if (spec.prog == Program::sndget) {
      switch (spec.type) {
        case OutType::XYA: text = "Space delimited ASCII xyz Format: lon, lat, ',        '"; break;
        case OutType::XYI: text = "KORVAN Binary Integer Format XYZ03: lon, lat, ',    '"; break;
        case OutType::XYD: text = "Binary 8-byte Float xyz Format: lon, lat, ',        '"; break;
        default: text = "Binary 4-byte Float xyz Format: lon, lat, ',        '"; break;
      }
      text += "Corrected Depth in ";
      text += units;
    } else {
      switch (spec.type) {
        case OutType::XYA: text = "Space delimited XYZ Format: lon, lat, "; break;
        case OutType::XYI: text = "KORVAN Binary Integer Format XYZ03: lon, lat, "; break;
        case OutType::XYD: text = "Binary 8-byte Float xyz Format: lon, lat, "; break;
        default: text = "Binary 4-byte Float xyz Format: lon, lat, "; break;
      }
      switch (spec.z_position()) {
        case 9: text += "uncorrected depth in "; text += units; break;
        case 10: text += "corrected depth in "; text += units; break;
        case 13: text += "total field in gammas"; break;
        case 15: text += "residual field in gammas"; break;
        case 19: text += "observed gravity in mgals"; break;
        case 21: text += "free air in mgals"; break;
        default: break;
      }
    }
  }
  item_line(ctx.out, text);
}

bool OutputFile::spill(const void* p, std::size_t n) {
  // After hand_over, data of at least one block goes straight to the file. Smaller data starts the
  // block again with used_ set to its size, and the file state is returned.
  hand_over();
  if (n >= kBlock) {
    file.write(std::string_view(static_cast<const char*>(p), n));
  } else {
    std::memcpy(block_.get(), p, n);
    used_ = n;
  }
  return file.good();
}

// ---------------------------------------------------------------- RecordWriter

RecordWriter::RecordWriter(ToolContext& ctx, const OutputSpec& spec)
    : ctx_(ctx),
      spec_(spec),
      standard_(spec.standard()),
      zpos_(spec.z_position()),
      depth_factor_(spec.depth_factor()),
      tt_factor_(spec.travel_time_factor()) {
  // The fields are padded to 24 characters so sel() can index positions 1-24. standard_ and zpos_
  // were already taken from the unpadded string.
  spec_.fields.resize(24, '0');
  squeeze_.reserve(64);
}

namespace {
bool sel(const std::string& f, int pos) { return f[static_cast<std::size_t>(pos - 1)] == '1'; }

// Depth of a trackline record in 0.1 m: the corrected depth, else the travel
// time at 1500 m/s (rounded for text, truncated for binary records).
std::int64_t trak_depth(const Rec77& r, bool rounded) {
  // The stored depth is used when present, or when the travel time is also missing. Otherwise 0.75
  // tt converts 1e-4 s two-way to 0.1 m; for example, tt 1001 gives 750.75, which is 751 rounded
  // and 750 truncated.
  if (r.depth != kNoDepth || r.tt == 999999) return r.depth;
  double d = 0.75 * r.tt;
  return rounded ? nint(d) : static_cast<std::int64_t>(d);
}
}  // namespace

std::string_view RecordWriter::a93_line(const Rec93& r, std::string_view id) {
  Fmt& f = fmt_.clear();
  if (standard_) {
    f.A(id, 8).I(r.lat, 9).I(r.lon, 10).I(r.value, 6).I(r.type, 1).I(r.carto, 3, 3);
    return f.view();
  }
  const std::string& m = spec_.fields;
  if (sel(m, 1)) f.A(id, 8);
  if (sel(m, 2)) f.SP().I(r.lat, 9, 8).S();
  if (sel(m, 3)) f.SP().I(r.lon, 10, 9).S();
  if (sel(m, 4)) f.I(r.value, 6);
  if (sel(m, 5)) f.I(r.type, 1);
  if (sel(m, 6)) f.I(r.carto, 3, 3);
  return f.view();
}

std::string_view RecordWriter::a93_line(const Rec77& r, std::string_view id) {
  Fmt& f = fmt_.clear();
  // Trackline positions are in 1e-5 degree (put_xyz scale) and hydrographic ones in 1e-6, so the
  // factor 10 aligns them. The fixed "0711" splits into "0" and "711" when fields 5 and 6 are
  // chosen separately.
  const std::int64_t lat = std::int64_t{r.lat} * 10, lon = std::int64_t{r.lon} * 10;
  const std::int64_t depth = trak_depth(r, true);
  if (standard_) {
    f.A(id, 8).SP().I(lat, 9, 8).I(lon, 10, 9).S().I(depth, 6).lit("0711");
    return f.view();
  }
  const std::string& m = spec_.fields;
  if (sel(m, 1)) f.A(id, 8);
  if (sel(m, 2)) f.SP().I(lat, 9, 8).S();
  if (sel(m, 3)) f.SP().I(lon, 10, 9).S();
  if (sel(m, 4)) f.I(depth, 6);
  if (sel(m, 5)) f.lit("0");
  if (sel(m, 6)) f.lit("711");
  return f.view();
}

std::string_view RecordWriter::a77_line(const Rec93& r, std::string_view id) {
  Fmt& f = fmt_.clear();
  // Rounds to trackline precision; for example, lat 40123456 becomes 4012346.
  const std::int64_t lat = nint(r.lat / 10.0), lon = nint(r.lon / 10.0);
  const std::string& m = spec_.fields;
  // The missing values of the groups a hydrographic record has no data for.
  static constexpr std::string_view kMissing[25] = {
      "",       "5",      "",      "+99",     "99999999", "9999999", "",       "",      "9",
      "999999", "",       "99",    "9",       "999999",   "999999",  "+99999", "9",     "+9999",
      "+99999", "9999999", "+99999", "+9999", "99999",    "999999",  "9"};
  for (int pos = 1; pos <= 24; ++pos) {
    if (!standard_ && !sel(m, pos)) continue;
    switch (pos) {
      case 2: f.A(id, 8); break;
      case 6: f.SP().I(lat, 8, 7).S(); break;
      case 7: f.SP().I(lon, 9, 8).S(); break;
      case 10: f.I(r.value, 6); break;
      default: f.lit(kMissing[pos]); break;
    }
  }
  return f.view();
}

std::string_view RecordWriter::a77_line(const Rec77& r, std::string_view id) {
  Fmt& f = fmt_.clear();
  const std::string& m = spec_.fields;
  for (int pos = 1; pos <= 24; ++pos) {
    if (!standard_ && !sel(m, pos)) continue;
    switch (pos) {
      case 1: f.lit("5"); break;
      case 2: f.A(id, 8); break;
      case 3: f.SP().I(r.tzone, 3, 2).S(); break;
      case 4: f.I(r.date, 8, 8); break;
      case 5: f.I(r.time, 7, 7); break;
      case 6: f.SP().I(r.lat, 8, 7).S(); break;
      case 7: f.SP().I(r.lon, 9, 8).S(); break;
      case 8: f.ch(r.postype); break;
      case 9: f.I(r.tt, 6, 6); break;
      case 10: f.I(r.depth, 6, 6); break;
      case 11: f.A(std::string_view(r.corr, 2)); break;
      case 12: f.ch(r.bathtype); break;
      case 13: f.I(r.mag1, 6, 6); break;
      case 14: f.I(r.mag2, 6, 6); break;
      case 15: f.SP().I(r.resid, 6, 5).S(); break;
      case 16: f.ch(r.ressensor); break;
      case 17: f.SP().I(r.diurnal, 5, 4).S(); break;
      case 18: f.SP().I(r.sensor, 6, 5).S(); break;
      case 19: f.I(r.grav, 7, 7); break;
      case 20: f.SP().I(r.eotvos, 6, 5).S(); break;
      case 21: f.SP().I(r.freeair, 5, 4).S(); break;
      case 22: f.A(std::string_view(r.line, 5)); break;
      case 23: f.A(std::string_view(r.shot, 6)); break;
      case 24: f.ch(r.navq); break;
    }
  }
  return f.view();
}

std::string_view RecordWriter::xya_line(double lon, double lat, float z) {
  Fmt& f = fmt_.clear();
  if (spec_.prog == Program::sndget)
    f.F(lon, 11, 6).X(1).F(lat, 10, 6).X(1).F(z, 8, 1);
  else
    f.F(lon, 10, 5).X(1).F(lat, 9, 5).X(1).F(z, 8, 1);
  // The formatted line is copied into squeeze_, and only its first len characters, as left by
  // trim_a_string, are returned.
  squeeze_.assign(f.view());
  int len = 0;
  trim_a_string(squeeze_, len);
  return std::string_view(squeeze_).substr(0, static_cast<std::size_t>(len));
}

namespace {
// One direct-access record at the file's next record number.
bool put_record(OutputFile& out, const unsigned char* b, std::size_t n) {
  ++out.rec;
  return out.put(b, n);
}
}  // namespace

bool RecordWriter::put_line(OutputFile& out) {
  // The line just built in the line buffer, with its line end, in one write.
  fmt_.ch('\n');
  return out.put(fmt_.view());
}

bool RecordWriter::put_xyz(OutputFile& out, std::int32_t lon, std::int32_t lat, double scale, float z) {
  unsigned char b[24];
  const ByteOrder o = host_order();
  switch (spec_.type) {
    case OutType::XYA: {
      // The resize drops whatever lies in squeeze_ beyond the returned line before the line feed
      // is added.
      squeeze_.resize(xya_line(lon / scale, lat / scale, z).size());
      squeeze_.push_back('\n');
      return out.put(squeeze_);
    }
    case OutType::XYI: {
      // Stores integers in 1e-6 degree units: hydrographic coordinates already are (k 1), and
      // trackline 1e-5 values are multiplied by 10. z is stored as tenths, rounded.
      const std::int32_t k = scale == 1e6 ? 1 : 10;
      store_i32(b, lon * k, o);
      store_i32(b + 4, lat * k, o);
      store_i32(b + 8, static_cast<std::int32_t>(nint(z * 10.0f)), o);
      return put_record(out, b, 12);
    }
    case OutType::XYD: {
      // Each double's bits are written as two 32-bit words, low word first on little-endian hosts
      // and high word first otherwise, so the 8 bytes keep host order.
      const double v[3] = {lon / scale, lat / scale, static_cast<double>(z)};
      for (int i = 0; i < 3; ++i) {
        std::uint64_t u;
        std::memcpy(&u, &v[i], 8);
        if (o == ByteOrder::little) {
          store_le_u32(b + 8 * i, static_cast<std::uint32_t>(u));
          store_le_u32(b + 8 * i + 4, static_cast<std::uint32_t>(u >> 32));
        } else {
          store_be_u32(b + 8 * i, static_cast<std::uint32_t>(u >> 32));
          store_be_u32(b + 8 * i + 4, static_cast<std::uint32_t>(u));
        }
      }
      return put_record(out, b, 24);
    }
    // XYS and any other xyz type write three 4-byte floats.
    default: {
      store_f32(b, static_cast<float>(lon / scale), o);
      store_f32(b + 4, static_cast<float>(lat / scale), o);
      store_f32(b + 8, z, o);
      return put_record(out, b, 12);
    }
  }
}

bool RecordWriter::write(OutputFile& out, const Rec93& r, std::string_view id) {
  bool ok = true;
  switch (spec_.type) {
    case OutType::A93:
      a93_line(r, id);
      ok = put_line(out);
      break;
    case OutType::A77:
      // A false return means the record was skipped. A failed write goes to failed before true is
      // returned.
      if (r.carto != kSounding) return false;
      a77_line(r, id);
      ok = put_line(out);
      break;
    case OutType::B93: {
      unsigned char b[kB93Len];
      encode_b93(r, host_order(), b);
      ok = put_record(out, b, kB93Len);
      break;
    }
    default:
      if (r.value == kNoDepth) return false;
      ok = put_xyz(out, r.lon, r.lat, 1e6, static_cast<float>(r.value) * depth_factor_);
      break;
  }
  if (!ok) failed(out, id, nullptr);
  return true;
}

bool RecordWriter::write(OutputFile& out, const Rec77& r, std::string_view id) {
  bool ok = true;
  switch (spec_.type) {
    case OutType::A93:
      a93_line(r, id);
      ok = put_line(out);
      break;
    case OutType::A77:
      a77_line(r, id);
      ok = put_line(out);
      break;
    case OutType::B93: {
      Rec93 s;
      // A trackline record becomes a binary record with positions times 10, the truncated depth
      // and the sounding code; the other Rec93 fields keep their defaults.
      s.lat = r.lat * 10;
      s.lon = r.lon * 10;
      s.value = static_cast<std::int32_t>(trak_depth(r, false));
      s.code = static_cast<std::int16_t>(kSounding);
      unsigned char b[kB93Len];
      encode_b93(s, host_order(), b);
      ok = put_record(out, b, kB93Len);
      break;
    }
    default: {
      float z;
      // z comes from the column z_position chose, and a missing marker skips the record. Travel
      // time and depth are scaled to the unit, while the other columns are divided by 10; for
      // example, mag1 523456 gives 52345.6.
      switch (zpos_) {
        case 9:
          if (r.tt == 999999) return false;
          z = static_cast<float>(r.tt) * tt_factor_;
          break;
        case 10:
          if (r.depth == kNoDepth) return false;
          z = static_cast<float>(r.depth) * depth_factor_;
          break;
        case 13:
          if (r.mag1 == 999999) return false;
          z = static_cast<float>(r.mag1) / 10.0f;
          break;
        case 15:
          if (r.resid == 99999) return false;
          z = static_cast<float>(r.resid) / 10.0f;
          break;
        case 19:
          if (r.grav == 9999999) return false;
          z = static_cast<float>(r.grav) / 10.0f;
          break;
        case 21:
          if (r.freeair == 9999) return false;
          z = static_cast<float>(r.freeair) / 10.0f;
          break;
        default:
          return false;
      }
      ok = put_xyz(out, r.lon, r.lat, 1e5, z);
      break;
    }
  }
  if (!ok) failed(out, id, &r);
  return true;
}

bool RecordWriter::copies_b93() const noexcept {
  // Stored binary records are copied byte for byte only for B93 output on a little-endian host.
  return spec_.type == OutType::B93 && host_order() == ByteOrder::little;
}

void RecordWriter::write_b93_run(OutputFile& out, const unsigned char* p, std::int64_t n, std::string_view id) {
  while (n > 0) {
    // As many whole records as the gathered block still takes go in one
    // copy; the record after them sends the block out, as it would alone.
    std::int64_t k = std::min<std::int64_t>(n, static_cast<std::int64_t>(out.room() / kB93Len));
    if (k == 0) k = 1;
    out.rec += k;
    if (!out.put(p, static_cast<std::size_t>(k) * kB93Len)) failed(out, id, nullptr);
    p += static_cast<std::size_t>(k) * kB93Len;
    n -= k;
  }
}

void RecordWriter::write_a93_run(OutputFile& out, const unsigned char* p, std::int64_t n, std::string_view id) {
  Rec93 r;
  for (std::int64_t i = 0; i < n; ++i, p += kB93Len) {
    decode_b93(p, r);
    // The code splits into a thousands part and a remainder; for example, 2345 gives type 2 and
    // carto 345.
    r.type = static_cast<std::int16_t>(r.code / 1000);
    r.carto = static_cast<std::int16_t>(r.code - 1000 * r.type);
    a93_line(r, id);
    if (!put_line(out)) failed(out, id, nullptr);
  }
}

void RecordWriter::close(OutputFile& out, std::string_view id) {
  if (!out.close()) failed(out, id, nullptr);
}

void RecordWriter::failed(OutputFile& out, std::string_view id, const Rec77* r77) {
  // The file's error status is read before any message is built.
  const std::int64_t status = out.file.error();
  const bool snd = spec_.prog == Program::sndget;
  const std::string_view own = snd ? "Error in writing to HYDVYX Output file !" : "Error in writing to TRKVYX Output file !";
  Fmt& f = fmt_.clear();
  std::string_view title = "KORVAN DOWNLOAD ERROR";
  switch (spec_.type) {
    case OutType::A93:
      // The text and title vary by type, style and program. Standard A93 output from a trackline
      // run also writes a console line, and a trace line when tracing is on, with the status and,
      // for a trackline record, its A93 latitude, longitude and rounded depth.
      if (!standard_) {
        f.lit(".a93 Write ERROR");
        title = own;
      } else if (snd) {
        f.lit(".a93 WRITE ERROR ios=").I(status, 4);
      } else {
        ItemLine l(ctx_.out);
        l.text(".a93 write error").num(status);
        if (r77 != nullptr) l.num(std::int64_t{r77->lat} * 10).num(std::int64_t{r77->lon} * 10).num(trak_depth(*r77, true));
        l.end();
        if (ctx_.trace.on()) {
          ItemLine t(*ctx_.trace.stream());
          t.text(".a93 write error").num(status);
          if (r77 != nullptr) t.num(std::int64_t{r77->lat} * 10).num(std::int64_t{r77->lon} * 10).num(trak_depth(*r77, true));
        }
        f.lit(".a93 WRITE ERROR| Survey=").A(id).lit(" I/O Error=").I(status, 4);
      }
      break;
    case OutType::A77:
      f.lit(standard_ ? ".a77 WRITE ERROR" : ".a77 Write ERROR");
      title = own;
      break;
    case OutType::B93:
      if (snd) {
        f.lit(".b93 WRITE ERROR| Survey=").A(id).lit(" I/O Error=").I(status, 4).lit(" rec=").I(out.rec, 7);
      } else {
        f.lit(".b93 WRITE ERROR");
        title = "Error in writing to Output file !";
      }
      break;
    default:
      f.lit(".xyz WRITE ERROR ios=").I(status, 4);
      break;
  }
  // Trailing blanks are trimmed before the text is passed to fail with the chosen title.
  std::string text(trim_right(f.view()));
  fail(ctx_, text, title);
}

}  // namespace kx
