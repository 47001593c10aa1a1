/*
 * Builds a coastline extraction from a request, in a fixed order of checks and steps. SaveCoast
 * first rejects a bad format, a divisor below 1 or an empty coastline path, then opens the
 * coastline file and reads its entry 0, and only after that opens the kx::AtomicFile output. Each
 * entry whose box meets the view has its points read at the save's divisor and passed through one
 * CoastWalkerMicro, which emits lines via write_coast_rec into a CoastBlock over the output. The
 * anonymous helpers turn errno values and AtomicFile messages into the failure texts of
 * SaveCoastResult.
 */
#include "coasttool/core/coastsave.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "common/core/coastdraw.hpp"
#include "support/outfile.hpp"

namespace kg {

namespace {

std::string ErrnoText(int err) { return std::string(" (") + std::strerror(err) + ")"; }

SaveCoastResult Fail(std::string message) { return SaveCoastResult{false, std::move(message)}; }

// Why the coastline file did not open: the system's error, or for a path
// that opened but is no regular file, EISDIR or EINVAL.
int CoastOpenError(const std::string& path, int err) {
  // A nonzero errno from the failed open is the cause as it stands.
  if (err != 0) return err;
  struct stat st {};
  // The open failed with no errno: a path that stats as a directory gives EISDIR; any other path,
  // and a path that cannot be stat'ed, gives EINVAL.
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  return EINVAL;
}

// Whether two paths name the same file (both exist, same device and inode).
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  // If either path cannot be stat'ed, for example an output that does not exist yet, the two are
  // not the same file.
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The message of a failed output, from what the atomic file was doing.
std::string OutputFailure(const kx::AtomicFile& out, const std::string& name) {
  const std::string& m = out.message();
  // EIO stands in when the AtomicFile recorded no errno, so the text always ends with a system
  // message.
  const int err = out.error() != 0 ? out.error() : EIO;
  // rfind(prefix, 0) == 0 is a starts-with test; a message starting with "Cannot open" or "Cannot
  // resolve" gives the "create" wording, any other the "write" wording.
  const bool creating = m.rfind("Cannot open", 0) == 0 || m.rfind("Cannot resolve", 0) == 0;
  std::string text = (creating ? "Cannot create output file: " : "Cannot write output file: ") + name + ErrnoText(err);
  if (m.find("may be lost") != std::string::npos) text += "; written in place, the old contents may be lost";
  return text;
}

}  // namespace

bool Vct00NoteDue(int format, int divisor) noexcept { return format == kFormatVct00 && divisor != 1; }

int SaveDivisor(int format, int divisor) noexcept { return format == kFormatVct00 ? 1 : divisor; }

void write_coast_rec(kx::CoastWriter& writer, std::string& out, std::int64_t lat, std::int64_t lon, int pen) {
  char line[kx::CoastWriter::kPointRoom];
  // put returns the end of the text it made inside line, so end - line is the length appended;
  // line holds kPointRoom chars.
  out.append(line, static_cast<std::size_t>(writer.put(line, lat, lon, pen) - line));
}

SaveCoastResult SaveCoast(const SaveCoastRequest& rq) {
  if (rq.format != kFormatVct00 && rq.format != kFormatUngenerate) return Fail(kFormatUnknownText);
  // For VCT00 the divisor is 1 whatever the map uses; otherwise a map divisor of 0 fails here as
  // "resolution divisor 0 is not valid".
  const int divisor = SaveDivisor(rq.format, rq.MapCoastDivisor);
  if (divisor < 1) return Fail("resolution divisor " + std::to_string(divisor) + " is not valid");
  if (rq.MapCoastFile.empty()) return Fail(kNoCoastChosenText);

  kx::CoastFile coast;
  // errno is cleared so that a value left by earlier calls is not taken as the open's cause;
  // CoastOpenError reads 0 as no system error.
  errno = 0;
  if (!coast.open(rq.MapCoastFile)) {
    const int err = CoastOpenError(rq.MapCoastFile, errno);
    return Fail("Cannot open coastline file: " + rq.MapCoastFile + ErrnoText(err));
  }
  // Tested by device and inode once the coastline file is known to open, and before the output is
  // opened, so a second path to the coastline file is refused too.
  if (SameFile(rq.name, rq.MapCoastFile)) return Fail("Output file is the coastline file: " + rq.name);
  kx::CoastEntry e;
  if (coast.entry(0, e) != kx::CoastStatus::ok) return Fail(kHeaderReadText);

  kx::AtomicFile out;
  if (!out.open(rq.name)) return Fail(OutputFailure(out, rq.name));

  const TLatLonLimits& view = rq.ViewBox;
  kx::CoastWriter writer(rq.format == kFormatVct00 ? kx::CoastFormat::a00 : kx::CoastFormat::gen, false);
  kx::CoastWalkerMicro walker;
  kx::CoastBlock<kx::AtomicFile> block(out);
  // The walker keeps the tested longitude; each write folds a copy.
  auto emit = [&writer, &block](std::int64_t lat, std::int64_t lon, int pen) {
    write_coast_rec(writer, block, lat, lon, pen);
  };

  // k indexes the entries; the loop leaves only through an entry read failure or an end-type
  // entry.
  for (std::int64_t k = 0;;) {
    std::int64_t shift = 0;
    // CoastBoxInView sets shift for the box; an entry whose box misses the view, or that has no
    // points, is passed over without reading its points.
    if (CoastBoxInView(view, e.top, e.bot, e.left, e.right, shift) && e.numpts > 0) {
      kx::CoastPoints pts;
      if (coast.points(e, pts) != kx::CoastStatus::ok) return Fail(kHeaderReadText);
      // The left edge is widened to 64 bits before the shift is added.
      const std::int64_t boxLeft = std::int64_t{e.left} + shift;
      kx::for_each_coast_point(pts, divisor, [&](const kx::CoastPoint& pt) __attribute__((always_inline)) {
        const ViewPoint vp = CoastPointInView(view, boxLeft, pt.lat, pt.lon);
        // The walker gets the stored latitude, the view-form longitude, the point's pen code and
        // whether the point is inside, and calls emit for what it writes.
        walker.step(pt.lat, vp.lon, pt.pencode, vp.inside, emit);
      });
    }
    // The next entry is read before the end test, so the end-type entry itself is never tested or
    // written.
    if (coast.entry(++k, e) != kx::CoastStatus::ok) return Fail(kHeaderReadText);
    if (kx::ends_by_type(e)) break;
  }
  // finish runs before flush so whatever the writer adds at the end reaches the file; commit comes
  // last, after all data is flushed.
  block.finish(writer);
  block.flush();
  if (!out.commit()) return Fail(OutputFailure(out, rq.name));
  return SaveCoastResult{true, {}};
}

}  // namespace kg
