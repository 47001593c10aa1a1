// Search Results files (WORK/KEY.mgn): the one writer and the one reader of
// their lines. A search writes them; subset searches, the downloads, the
// header lister, the plotter and the viewer read them, all through this
// module. Lines are fixed-column text ended by a line feed; fields may touch
// ("-45.000-120.000"), so readers take columns, never blank-separated words.
//
// File layout, in this order:
//   header line (70 columns)
//   vertex lines of the search polygons (80 columns each)
//   survey lines, one per selected survey (86 columns trackline and
//     aeromagnetic, 92 hydrographic)
//   the sentinel line "99999999 99999999"
//   the limits line
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/format.hpp"

namespace kx {

// Which database wrote the file; it decides the survey and limits layouts.
enum class MgnKind { trackline, aeromagnetic, hydrographic };
// The database code of each kind, as column 65-70 of the header shows it.
std::string_view mgn_database_code(MgnKind k) noexcept;
// The kind of a database code ("trkvyx", "arovyx", "hydvyx"); false if none.
bool mgn_kind_of(std::string_view code, MgnKind& k) noexcept;

constexpr std::string_view kMgnSentinel = "99999999 99999999";
constexpr std::size_t kMgnHeaderLen = 70;
constexpr std::size_t kMgnVertexLen = 80;
constexpr std::size_t kMgnSurveyLen24 = 86;  // trackline and aeromagnetic
constexpr std::size_t kMgnSurveyLenHyd = 92;
// The polygon table of the searches and downloads: per polygon its count and
// its latitude/longitude pairs, plus room for 3 more values.
constexpr int kPolyTableValues = 220;

// Header line: 1-24 A24 title; 26-33 A8 KEY; 34-36 I3 polygons; 38-49 12I1
// PARA flags; 51-58 I8 search date; 60-63 A4 TYPE; 65-70 A6 database code.
struct MgnHeader {
  std::string title;     // 24
  std::string key;       // 8
  int npoly = 0;
  std::array<int, 12> para{};
  std::int32_t date = 0;
  std::string type;      // 4
  std::string database;  // 6
};

// Vertex line: 1-7 F7.3 lat; 8-15 F8.3 lon (0..360 when the count is
// negative); 16-18 I3 polygon number; 19-21 I3 signed count; 22-24 I3 vertex
// number; 25-80 dots.
struct MgnVertex {
  float lat = 0, lon = 0;
  int poly = 0, count = 0, vertex = 0;
};

// Survey line. Trackline (86): A8,1X,A8,4I7,1X,A4,1X,A20,1X,A8,6I1 = QRSC,
// id, pointer, records, first record, last record, voldir, field mask, file,
// digits. Aeromagnetic: the same with columns 51-72 blank. Hydrographic (92):
// A8,1X,A8,2I7,1X,A4,1X,A8,2I5,2I6,4I5,A5 = QRSC, id, pointer, navigation
// count, voldir, file, box top, bottom, left, right (0.01 degree), the pair
// values, latitude and longitude shift, datum.
struct MgnSurvey {
  std::string qrsc, survey_id;  // 8 each
  std::int64_t pointer = 0;
  std::int64_t records = 0;     // hydrographic: navigation count
  std::int64_t first = 0, last = 0;
  std::string voldir;           // 4
  std::string mask;             // 20 (trackline)
  std::string file;             // 8
  std::array<int, 6> digits{};
  // hydrographic
  std::int64_t top = 0, bot = 0, left = 0, right = 0;
  std::int64_t pair1 = 0, pair2 = 0, lat_shift = 0, lon_shift = 0;
  std::string datum;            // 5
};

// Limits line: 1-7 F7.3 area N, 8-14 F7.3 area S, 15-22 F8.3 area W, 23-30
// F8.3 area E, 31-35 I5 and 36-40 I5 (0 0, hydrographic: pair minimum and
// maximum), 41-47 F7.2 data N (hydrographic F7.3), 48-54 data S likewise,
// 55-62 F8.3 data W, 63-70 F8.3 data E, then for trackline searches that
// selected something 71 blank and 72-91 A20 summask.
struct MgnLimits {
  float area_n = 90, area_s = -90, area_w = -180, area_e = 180;
  int pair_min = 0, pair_max = 0;
  float data_n = 90, data_s = -90, data_w = -180, data_e = 180;
  bool has_mask = false;
  std::string summask;  // 20
};

// ---- writers: each builds one line (without its line end) in f ----
void format_mgn_header(Fmt& f, const MgnHeader& h);
void format_mgn_vertex(Fmt& f, const MgnVertex& v);
// Returns false when a numeric field did not fit and was filled with
// asterisks (the layout is kept; the caller reports the survey).
bool format_mgn_survey(Fmt& f, MgnKind k, const MgnSurvey& s);
void format_mgn_limits(Fmt& f, MgnKind k, const MgnLimits& l);

// The diagnostic text for a survey whose line holds asterisks.
std::string mgn_too_wide_text(std::string_view qrsc, std::string_view survey_id);

// ---- readers of single lines; false with a short reason in why ----
bool parse_mgn_header(std::string_view line, MgnHeader& h, std::string& why);
bool parse_mgn_vertex(std::string_view line, MgnVertex& v, std::string& why);
// Whether the line is the sentinel (columns 1-8 "99999999").
bool is_mgn_sentinel(std::string_view line) noexcept;
enum class MgnLineStatus { ok, too_wide, bad };
// Whole survey line of the given kind. too_wide: a numeric field holds
// asterisks (why then names the survey).
MgnLineStatus parse_mgn_survey(std::string_view line, MgnKind k, MgnSurvey& s, std::string& why);
// Only QRSC number (1-8), survey id (10-17) and pointer (18-24), which every
// layout shares; what subset searches and the header lister read.
bool parse_mgn_survey_ref(std::string_view line, std::string& qrsc, std::string& survey_id,
                          std::int64_t& pointer, std::string& why);
bool parse_mgn_limits(std::string_view line, MgnKind k, MgnLimits& l, std::string& why);

// Sequential reader of a whole Search Results file. Each step returns false
// on a malformed line or an early end of file, with error() naming the file,
// the line number and the reason.
class MgnReader {
 public:
  bool open(const std::string& path);
  bool is_open() const { return in_.is_open(); }
  void close() { in_.close(); }
  // Header line; the kind comes from its database code unless given.
  bool read_header(MgnHeader& h);
  // The vertex lines of h.npoly polygons into a polygon table (count, then
  // pairs, per polygon) of at most kPolyTableValues values. Refuses counts
  // that do not agree between lines, vertex numbers out of order, or a
  // table overflow.
  bool read_polygons(int npoly, std::vector<MgnVertex>& vertices, std::vector<float>& table);
  // Skips the vertex lines of npoly polygons: each polygon ends at the line
  // whose vertex number equals its count without sign.
  bool skip_polygons(int npoly);
  enum class Next { survey, sentinel, error };
  // Next survey line (whole line parsed) or the sentinel.
  Next next_survey(MgnSurvey& s);
  // Next survey line, only its QRSC number, id and pointer.
  Next next_survey_ref(std::string& qrsc, std::string& survey_id, std::int64_t& pointer);
  bool read_limits(MgnLimits& l);
  MgnKind kind() const { return kind_; }
  void set_kind(MgnKind k) { kind_ = k; kind_set_ = true; }
  const std::string& error() const { return error_; }
  // The last line read.
  const std::string& line() const { return line_; }
  long line_number() const { return lineno_; }

 private:
  bool get(std::string_view what);
  bool fail(std::string_view why);
  std::ifstream in_;
  std::string path_, line_, error_;
  long lineno_ = 0;
  MgnKind kind_ = MgnKind::trackline;
  bool kind_set_ = false;
};

}  // namespace kx
