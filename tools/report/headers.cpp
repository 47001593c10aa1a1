/*
 * Describes the three survey header formats, MGD77, ARO88 and HYD93, each chosen by a database
 * code prefix and each with a name, a header file extension and an inventory record length. Each
 * format has a table of column labels, which is built once into blank-padded label lines. A
 * listing order interleaves those label lines with the header's own lines, and head_list follows
 * that order to produce the readable listing. head_file writes the bare header lines instead. The
 * same format choice selects the 12- or 24-byte record readers used to open and validate the
 * inventory, find a header's records and read a survey's QRSC number and survey id.
 */
#include "headers.hpp"

#include <vector>

#include "search/inventory12.hpp"
#include "support/fields.hpp"

namespace kx {

namespace {

// Rows must stay in HeaderFormat order, because index() uses the enum value as the row number.
struct FormatInfo {
  std::string_view name, extension;
  std::size_t reclen;
};
// Indexed by HeaderFormat.
constexpr FormatInfo kFormats[] = {{"MGD77", ".h77", kRec24Len}, {"ARO88", ".h88", kRec24Len}, {"HYD93", ".h93", kRec12Len}};
constexpr std::size_t index(HeaderFormat f) noexcept { return static_cast<std::size_t>(f); }

// line and column are both counted from 1.
struct Label {
  int line;
  int column;
  std::string_view text;
};

constexpr Label kMgd77[] = {
    {1, 2, "cruise"}, {1, 10, "frmt QRSC Num"}, {1, 27, "bmghd_date contributing institution"},
    {2, 1, "country"}, {2, 19, "platform"}, {2, 40, "pl.typ chief scientist(s)"},
    {3, 1, "project, cruise and leg"}, {3, 59, "funding"},
    {4, 1, "date"}, {4, 7, "departure port"}, {4, 41, "date"}, {4, 47, "arrival port"},
    {5, 1, "navigation instrumentation"}, {5, 41, "geodetic datum/positon determination"},
    {6, 1, "bathymetry instrumentation"}, {6, 41, "additonal forms of bathymetry data"},
    {7, 1, "magnetics instrumentation"}, {7, 41, "additional forms of magnetics data"},
    {8, 1, "gravity instrumentation"}, {8, 41, "additional forms of gravity data"},
    {9, 1, "seismic instrumentation"}, {9, 41, "formats of seismic data"},
    {10, 11, "data format description in FORTRAN"},
    {11, 26, "survey limits->topbotleftright"},
    {12, 1, "dr.samp.rate"}, {12, 16, "svel d."}, {12, 40, "bathymetry interpolation scheme"},
    {13, 1, "dr.s.tow sdep ss.reference fld.method of deriving magnetics residual field"},
    {14, 1, "dr.s theor.grav.form."}, {14, 24, "reference system gravity corrections applied"},
    {15, 1, "base-g dep. base station description"}, {15, 41, "base-g arr. base stationdescription"},
    {16, 1, "no."}, {16, 16, "10 degree area identifiers"},
    {18, 16, "additional documentation"},
};

constexpr Label kAro88[] = {
    {1, 2, "cruise"}, {1, 10, "frmt QRSC Num"}, {1, 27, "fxdro_date contributing institution"},
    {2, 1, "country"}, {2, 19, "platform"}, {2, 40, "pl.typ chief scientist(s)"},
    {3, 1, "project, cruise and leg"},
    {4, 1, "date"}, {4, 7, "departure airport"}, {4, 41, "date"}, {4, 47, "arrival airport"},
    {5, 1, "flight line spacings"}, {5, 41, "magnetometer(s) used"},
    {6, 1, "aircraft altitude"}, {6, 21, "aircraft vel. samp tow-dist ref.field tot-obs"}, {6, 68, "mag sensitivi"},
    {7, 1, "data parameter format (in Fortran) and units description"},
    {12, 1, "no."}, {12, 16, "10 degree area identifiers"},
    {16, 19, "survey limits->topbotleftright"},
    {17, 1, "tape locations"},
    {18, 16, "additional documentation"},
};

constexpr Label kHyd93[] = {
    {1, 2, "survey"}, {1, 10, "frmt QRSC Num"}, {1, 27, "sf"}, {1, 32, "_date contributing institution"},
    {2, 1, "country"}, {2, 19, "platform"}, {2, 40, "pl.typ chief hydrographer"},
    {3, 1, "project"}, {3, 30, "type of survey"}, {3, 59, "syr eyr scale"},
    {4, 1, "area-general"}, {4, 27, "area-specific"},
    {5, 1, "quality of survey"}, {5, 43, "processing status"},
    {6, 1, "position determination"},
    {7, 1, "horizontal datum in records"}, {7, 40, "horizontal datum (original)"},
    {8, 1, "vertical datum"}, {8, 54, "tide Orig sounding units"},
    {9, 1, "sounding method"},
    {10, 1, "sound velocity correction"},
    {11, 1, "data processing methodology"},
    {12, 1, "format of HYD93 data records"}, {12, 38, "survey limits->top"}, {12, 59, "bot"}, {12, 65, "left"},
    {12, 72, "right"},
    {13, 16, "additional documentation"},
};

using LabelLines = std::array<std::string, kSurveyHeaderLines>;

template <std::size_t N>
LabelLines build_labels(const Label (&table)[N]) {
  LabelLines lines;
  for (auto& l : lines) l.assign(kSurveyHeaderLineLen, ' ');
  for (const auto& e : table) {
    std::string& line = lines[static_cast<std::size_t>(e.line - 1)];
    line.replace(static_cast<std::size_t>(e.column - 1), e.text.size(), e.text);
    line.resize(kSurveyHeaderLineLen);
  }
  return lines;
}

// Built once on first use and shared from then on.
const LabelLines& labels(HeaderFormat f) {
  static const LabelLines all[] = {build_labels(kMgd77), build_labels(kAro88), build_labels(kHyd93)};
  return all[index(f)];
}

// The listing order of each format: label line -k or header line k.
std::vector<int> listing_order(HeaderFormat f) {
  std::vector<int> o;
  auto pairs = [&o](int last) {
    for (int k = 1; k <= last; ++k) {
      o.push_back(-k);
      o.push_back(k);
    }
  };
  auto data = [&o](int first, int last) {
    for (int k = first; k <= last; ++k) o.push_back(k);
  };
  switch (f) {
    case HeaderFormat::mgd77:
      pairs(16);
      data(17, 17);
      o.push_back(-18);
      data(18, 24);
      break;
    case HeaderFormat::aro88:
      pairs(7);
      data(8, 11);
      o.push_back(-12);
      data(12, 16);
      o.push_back(-17);
      data(17, 17);
      o.push_back(-18);
      data(18, 24);
      break;
    case HeaderFormat::hyd93:
      pairs(13);
      data(14, 24);
      break;
  }
  return o;
}

const std::vector<int>& order(HeaderFormat f) {
  static const std::vector<int> all[] = {listing_order(HeaderFormat::mgd77), listing_order(HeaderFormat::aro88),
                                         listing_order(HeaderFormat::hyd93)};
  return all[index(f)];
}

}  // namespace

bool header_format_of(std::string_view code, HeaderFormat& f) noexcept {
  // Only the first three characters count, so "trk" plus any suffix is MGD77, and a code shorter
  // than three characters matches nothing.
  const std::string_view db = code.substr(0, 3);
  if (db == "trk") f = HeaderFormat::mgd77;
  else if (db == "aro") f = HeaderFormat::aro88;
  else if (db == "hyd") f = HeaderFormat::hyd93;
  else return false;
  return true;
}

std::string_view header_format_name(HeaderFormat f) noexcept { return kFormats[index(f)].name; }

std::string_view header_file_extension(HeaderFormat f) noexcept { return kFormats[index(f)].extension; }

std::size_t header_record_length(HeaderFormat f) noexcept { return kFormats[index(f)].reclen; }

// 12-byte inventories, which HYD93 uses, have their own record numbering for the header.
std::int64_t header_first_record(std::size_t reclen, std::int64_t R) noexcept {
  return reclen == kRec12Len ? survey_header_record12(R) : survey_header_record(R);
}

std::int64_t header_last_record(std::size_t reclen, std::int64_t R) noexcept {
  // The header spans kSurveyHeaderBytes / reclen consecutive records, and the last of them is this
  // one.
  return header_first_record(reclen, R) + static_cast<std::int64_t>(kSurveyHeaderBytes / reclen) - 1;
}

std::string_view survey_header(const Inventory& inv, std::int64_t R) {
  // An empty view means no header, and hdrlist treats it as a failure.
  if (R < 1) return {};
  if (inv.record_length() == kRec12Len) return read_survey_header12(inv, R);
  return read_survey_header(inv, R);
}

const std::string& header_label(HeaderFormat f, int k) { return labels(f)[static_cast<std::size_t>(k - 1)]; }

// Each listing line gets a leading blank and its own newline.
void print_data(std::string& out, std::string_view line80) {
  out.push_back(' ');
  out.append(line80);
  out.push_back('\n');
}

void print_heading(std::string& out, std::string_view line80) { print_data(out, line80); }

// A blank line closes each survey's listing.
void head_list(std::string& out, HeaderFormat f, std::string_view header) {
  for (int k : order(f)) {
    if (k < 0)
      print_heading(out, header_label(f, -k));
    else
      print_data(out, survey_header_line(header, k - 1));
  }
  out.push_back('\n');
}

// The file lies in the search's subdirectory under its key's name, so key AB in MGD77 ends in
// "AB/AB.h77".
std::string header_file_path(std::string_view work, std::string_view key, HeaderFormat f) {
  return join_trimmed({work, key, "/", key, header_file_extension(f)});
}

// Unlike the listing, the file gets the bare header lines with no blank prefix, no labels and no
// blank line between surveys.
void head_file(std::string& out, std::string_view header) {
  for (int i = 0; i < kSurveyHeaderLines; ++i) {
    out.append(survey_header_line(header, i));
    out.push_back('\n');
  }
}

std::string search_inventory_path(std::string_view invdir, std::string_view code) {
  return join_trimmed({invdir, code, ".inv"});
}

// The checks run in order. A file that cannot be opened or whose header cannot be read is reported
// as missing, then the version must equal kHeaderInvVersion, and a loc1st of 0 means the inventory
// is not sorted.
InvOpen open_search_inventory(std::string_view invdir, std::string_view code, HeaderFormat f, Inventory& inv,
                              InvHeader& h) {
  if (!inv.open(search_inventory_path(invdir, code), header_record_length(f))) return InvOpen::missing;
  const bool read = f == HeaderFormat::hyd93 ? read_header12(inv, h) : read_header24(inv, h);
  if (!read) return InvOpen::missing;
  if (h.inv_ver != kHeaderInvVersion) return InvOpen::bad_version;
  if (h.loc1st == 0) return InvOpen::not_sorted;
  return InvOpen::ok;
}

bool survey_ids(const Inventory& inv, std::int64_t R, std::string_view& qrsc, std::string_view& survey_id) {
  // 12-byte inventories keep the ids in a HYD block, and the others in a block read by
  // read_block_ids.
  if (inv.record_length() == kRec12Len) {
    HydBlock b;
    if (!read_hyd_head(inv, R, b)) return false;
    qrsc = b.qrsc;
    survey_id = b.survey_id;
    return true;
  }
  BlockIds ids;
  if (!read_block_ids(inv, R, ids)) return false;
  qrsc = ids.qrsc;
  survey_id = ids.survey_id;
  return true;
}

}  // namespace kx
