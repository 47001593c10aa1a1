/*
 * Decides, survey by survey, the horizontal datum a download is converted to, and shifts positions
 * accordingly. HeaderFile reads and writes 81-byte text records, numbered from 1, in place. decide
 * reads records 7 and 12 of the survey's 24-record block, takes the datum code and the bounding
 * box, picks a target from the requested datum, computes a mid-point shift, and either rewrites
 * record 7 or asks the user whether to keep the original datum. shift relies on the state left by
 * decide, so decide must run for a survey before its points are shifted.
 */
#include "datum_decision.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "support/fields.hpp"
#include "support/format.hpp"
#include "support/items.hpp"
#include "support/message.hpp"
#include "support/scan.hpp"

namespace kx {

HeaderFile::~HeaderFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool HeaderFile::open(const std::string& path) {
  // Reopening closes any earlier descriptor first.
  if (fd_ >= 0) ::close(fd_);
  fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  return fd_ >= 0;
}

bool HeaderFile::read(std::int64_t rec, std::string& line, int& status) const {
  char buf[kHeaderRecLen];
  // A closed file or a record below 1 is treated like a failed read.
  const ssize_t n = fd_ < 0 || rec < 1 ? -1 : ::pread(fd_, buf, sizeof buf, static_cast<off_t>(rec - 1) * 81);
  if (n != static_cast<ssize_t>(sizeof buf)) {
    // status is errno for a failed call and -1 for a short read.
    status = n < 0 && errno != 0 ? errno : -1;
    return false;
  }
  // Only the first 80 bytes are kept; the newline is dropped.
  line.assign(buf, 80);
  status = 0;
  return true;
}

bool HeaderFile::write(std::int64_t rec, std::string_view line) const {
  if (fd_ < 0 || rec < 1) return false;
  // The line is fitted to 80 columns and ended with a newline, so the record keeps its 81-byte
  // layout.
  const std::string r = fit(line, 80) + "\n";
  return ::pwrite(fd_, r.data(), r.size(), static_cast<off_t>(rec - 1) * 81) == static_cast<ssize_t>(r.size());
}

namespace {

constexpr std::string_view kNad27 = "North American Datum 1927         ";
constexpr std::string_view kNad83 = "North American Datum 1983         ";

// Datums of their own that can be shifted only with the survey's own shift.
bool local_datum(std::string_view c) {
  for (std::string_view l : {"XHO01", "XHO02", "XHO03", "XHO04", "XHO05", "XHO30", "XHO33"})
    if (c == l) return true;
  return false;
}

}  // namespace

bool DatumDecider::decide(const SurveyEntry& s) {
  cur_ = SurveyDatum{};
  cur_.shift = survey_shift(s.lat_shift, s.lon_shift);
  std::ostream* trace = ctx_.trace.on() ? ctx_.trace.stream() : nullptr;
  if (hdatum_ == "XHO00") {
    if (trace) item_line(*trace, "hdatum_to:", cur_.decision);
    return true;
  }

  // line_ordinal 1 gives base 0 and records 7 and 12; ordinal 3 gives base 48 and records 55 and
  // 60.
  const std::int64_t base = 24 * static_cast<std::int64_t>(s.line_ordinal - 1);
  if (trace) item_line(*trace, "read(HDR,rec=", base + 7);
  std::string l7, l12;
  int status = 0;
  if (!header_->read(base + 7, l7, status)) {
    Fmt f;
    f.lit("ERROR in read(HDR  ios=").I(status, 3);
    fail(ctx_, fit(f.view(), 200), "KORVAN Download STOP!");
  }
  // Columns 1-5 hold the datum code and 6-39 its name; 40-78 are carried over unchanged when
  // record 7 is rewritten.
  std::string c = columns_padded(l7, 1, 5), n = columns_padded(l7, 6, 39);
  const std::string original = columns_padded(l7, 40, 78);
  if (trimmed_length(c) == 0) {
    c = "XHO06";
    n = "North American Datum 1927 (assumed";
  }
  // The survey entry's datum takes precedence over the header's.
  if (c != s.datum) {
    c = s.datum;
    n = fit(s.datum, 34);
  }
  // Kept so that a failed mid-point transform can restore the code and name.
  const std::string c3 = c, n3 = n;

  double lim[4];
  if (!header_->read(base + 12, l12, status)) fail(ctx_, "ERROR in Header File Read", "KORVAN DOWNLOAD ERROR!");
  static constexpr std::size_t kCols[4][2] = {{53, 58}, {59, 64}, {65, 71}, {72, 78}};
  for (int i = 0; i < 4; ++i) {
    auto v = read_real(columns(l12, kCols[i][0], kCols[i][1]), 2);
    if (!v) fail(ctx_, "ERROR in Header File Read", "KORVAN DOWNLOAD ERROR!");
    lim[i] = *v;
  }
  const double top = lim[0], bottom = lim[1];
  // Positive longitudes are taken west of Greenwich, so 290 becomes -70; the mid-point of top 46
  // and bottom 45 is 45.5.
  const double left = lim[2] > 0 ? lim[2] - 360 : lim[2], right = lim[3] > 0 ? lim[3] - 360 : lim[3];
  const double mid_lat = bottom + (top - bottom) / 2, mid_lon = left + (right - left) / 2;
  std::string a, an;
  shift_.find_hdatum(mid_lon, mid_lat, a, an);

  const bool own_shift = s.lat_shift != 0 || s.lon_shift != 0;
  std::string& d = cur_.decision;
  if (hdatum_ == "XHO31") {
    if (c == "XHO31" || c == "XHO34") {
    } else if (c == "XHOXX" || a == "XHOXX") {
      d = "XHO??";
      cur_.shift = SurveyShift{};
    } else if (local_datum(c) && !own_shift) {
      d = "XHO??";
    } else {
      d = "XHO31";
      c = "XHO31";
      n = kNad83;
    }
  } else if (hdatum_ == "XHO06") {
    if (c == "XHO31") {
      if (a != "XHOXX") {
        d = "XHO06";
        c = a;
        n = an;
      } else {
        d = "XHO??";
      }
    } else if (c == "XHOXX") {
      d = "XHO??";
    } else if (local_datum(c)) {
      if (own_shift) {
        c = "XHO06";
        n = kNad27;
      } else {
        d = "XHO??";
      }
    }
  }

  if (d == "XHO31" || d == "XHO06") {
    double xs, ys, lon_shift, lat_shift;
    if (shift_.transf(mid_lon, mid_lat, xs, ys, lon_shift, lat_shift, direction())) {
      // The transform's shifts are stored scaled by 1/3600 for use by shift when a point cannot be
      // transformed.
      cur_.mid_lat_shift = lat_shift / 3600;
      cur_.mid_lon_shift = lon_shift / 3600;
    } else {
      // Without a mid-point shift there is no fallback for the records.
      c = c3;
      n = n3;
      d = "XHO??";
    }
  }

  if (d != "XHO??") {
    // 5 + 34 + 39 + 2 = 80 columns, the full text of one record.
    if (!header_->write(base + 7, fit(c, 5) + fit(n, 34) + original + "07"))
      fail(ctx_, "ERROR in Header File Write", "KORVAN DOWNLOAD ERROR!");
  } else {
    std::string text = "Survey:" + s.file + " " + s.survey_id + "|Unable to Transform Horizontal Datum:";
    text += trim_right(n);
    text += "|Survey will remain in Original Horizontal Datum!|Download this Survey?";
    // Repeats the question until the answer is YES, NO or CANCEL; NO skips the survey, while YES
    // keeps its original datum as XHO00.
    for (;;) {
      Answer ans;
      if (!ask(ctx_, trim_right(text), "KORVAN STOP!", "YESNOCANCEL", ans) || ans.is("CANCEL"))
        fail(ctx_, "SORRY, Unsuccessful Download", "OUTPUT FILES INCOMPLETE!");
      if (ans.is("NO")) return false;
      if (ans.is("YES")) break;
    }
    d = "XHO00";
  }
  if (trace) item_line(*trace, "hdatum_to:", d);
  return true;
}

void DatumDecider::shift(double lat, double lon, double& slat, double& slon) {
  double xs, ys, lon_shift, lat_shift;
  // Transforms each point on its own; if that fails, the survey's mid-point shift is applied,
  // added to the latitude and subtracted from the longitude.
  if (shift_.transf(lon, lat, xs, ys, lon_shift, lat_shift, direction())) {
    slat = ys;
    slon = xs;
  } else {
    slat = lat + cur_.mid_lat_shift;
    slon = lon - cur_.mid_lon_shift;
  }
}

}  // namespace kx
