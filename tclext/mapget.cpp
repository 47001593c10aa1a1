/*
 * Walks a coastline file's index one entry at a time and, on each call, returns one polyline of a
 * segment's points, clipped to the view. next checks the arguments, restarts the walk on flag 0,
 * notes the file's device, inode and size, then calls walk. walk reads index entries through
 * read_entry's read-ahead buffer and loads points through load_points. The walk's position is kept
 * in the shared MapWalk between calls and guarded by mu_ during each one. Every failure goes
 * through fail, which ends the walk.
 */
#include "mapget.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

namespace kx::tcl {

namespace {

// Reads up to n bytes at off; the count read (short only at the end of the
// file) or -1 on failure, e.g. on a pipe, socket or terminal.
std::int64_t read_at(int fd, unsigned char* buf, std::size_t n, std::int64_t off) {
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::pread(fd, buf + got, n - got, static_cast<off_t>(off) + static_cast<off_t>(got));
    if (r < 0) {
      // A read interrupted by a signal is retried from where it stopped.
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return static_cast<std::int64_t>(got);
}

}  // namespace

MapWalk::MapWalk() { ra_.resize(kReadAhead); }

MapWalk& shared_map_walk() {
  // Built once on first use; C++ makes this initialisation thread-safe.
  static MapWalk walk;
  return walk;
}

bool MapWalk::fail(std::string& out, const char* text) {
  phase_ = Phase::exhausted;
  next_ = -1;
  drop_readahead();
  out = text;
  return false;
}

bool MapWalk::read_entry(int fd) {
  // The buffer serves the entry at pos_ only if the whole entry lies within the bytes read;
  // otherwise a fresh read starts at pos_.
  const bool held = ra_valid_ && pos_ >= ra_off_ &&
                    static_cast<std::uint64_t>(pos_ - ra_off_) + kCoastEntryLen <= ra_len_;
  if (!held) {
    ra_valid_ = false;
    const std::int64_t got = read_at(fd, ra_.data(), ra_.size(), pos_);
    if (got < 0) return false;
    ra_off_ = pos_;
    ra_len_ = static_cast<std::size_t>(got);
    ra_valid_ = true;
    if (ra_len_ < kCoastEntryLen) return false;
  }
  entry_ = decode_coast_entry(ra_.data() + (pos_ - ra_off_), host_order());
  return true;
}

bool MapWalk::load_points(int fd, std::uint64_t file_size, std::string& error) {
  std::uint64_t at = 0, len = 0;
  if (coast_points_extent(entry_, file_size, at, len) != CoastStatus::ok) {
    error = kMapReadFailed;
    return false;
  }
  try {
    points_.resize(static_cast<std::size_t>(len));
  } catch (const std::bad_alloc&) {
    points_ = {};
    error = kMapNoMemory;
    return false;
  } catch (const std::length_error&) {
    points_ = {};
    error = kMapNoMemory;
    return false;
  }
  if (read_at(fd, points_.data(), points_.size(), static_cast<std::int64_t>(at)) !=
      static_cast<std::int64_t>(len)) {
    error = kMapReadFailed;
    return false;
  }
  npts_ = entry_.numpts;
  next_ = 0;
  return true;
}

bool MapWalk::next(int fd, int resfactor, const View& v, int flag, std::string& out) {
  out.clear();
  if (resfactor < 1) {
    out = kMapBadResfactor;
    return false;
  }
  if (!view_ok(v)) {
    out = kBadView;
    return false;
  }
  std::lock_guard<std::mutex> lock(mu_);
  // Flag 0 restarts at offset 0 and forgets any loaded segment and buffered index bytes.
  if (flag == 0) {
    phase_ = Phase::walking;
    pos_ = 0;
    next_ = -1;
    drop_readahead();
  }
  if (phase_ != Phase::walking) return true;

  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(out, kMapReadFailed);
  // Another device or inode behind fd makes the buffered index bytes stale.
  if (ra_valid_ && (st.st_dev != ra_dev_ || st.st_ino != ra_ino_)) drop_readahead();
  ra_dev_ = st.st_dev;
  ra_ino_ = st.st_ino;
  const std::uint64_t file_size = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  return walk(fd, resfactor, v, file_size, out);
}

bool MapWalk::walk(int fd, int resfactor, const View& v, std::uint64_t file_size, std::string& out) {
  const bool e360 = v.east360();
  for (;;) {
    // Find the next segment whose box meets the view.
    while (next_ < 0) {
      if (!read_entry(fd)) return fail(out, kMapReadFailed);
      pos_ += static_cast<std::int64_t>(kCoastEntryLen);
      if (entry_.numpts == 0) {
        phase_ = Phase::exhausted;
        out.clear();
        return true;
      }
      const double btop = entry_.top / 1e6, bbot = entry_.bot / 1e6;
      double bleft = entry_.left / 1e6, bright = entry_.right / 1e6;
      if (e360) {
        if (bleft < 0) bleft += 360.0;
        if (bright < 0) bright += 360.0;
      }
      // Entries outside the view are skipped before their point count is checked.
      if (!(v.top > bbot && v.bot < btop && v.left < bright && v.right > bleft)) continue;
      if (entry_.numpts < 0) return fail(out, kMapReadFailed);
      // A one-point segment loads nothing, so next_ stays -1 and the next entry is read.
      if (entry_.numpts > 1) {
        std::string error;
        if (!load_points(fd, file_size, error)) return fail(out, error.c_str());
      }
    }

    // One polyline: from the current point up to the next line start.
    const CoastPoints pts(points_.data(), npts_, host_order());
    const std::int64_t start = next_;
    out.assign("{");
    int written = 0;
    bool has_prev = false;  // a previous kept point of this polyline
    double plat = 0, plon = 0;
    int pstate = -1;
    for (; next_ < npts_; ++next_) {
      const CoastPoint pt = pts[next_];
      const int p = pt.pencode;
      // Pen code 0 starts a line, so it ends this polyline unless it is the point this call began
      // at.
      if (p == 0 && next_ != start) break;
      // With resfactor 2, pen codes 1 and 3 are dropped and codes 0 and 2 are kept.
      if (p % resfactor != 0) continue;
      const double lat = pt.lat / 1e6;
      double lon = pt.lon / 1e6;
      if (e360 && lon < 0) lon += 360.0;
      const bool inside = v.bot <= lat && lat <= v.top && v.left <= lon && lon <= v.right;
      int state;
      if (inside) {
        // When the line comes back into the view, the previous outside point is drawn first so the
        // line reaches the edge.
        if (p != 0 && pstate == -1 && has_prev) {
          append_point(out, v, plat, plon, "{", "} ");
          ++written;
        }
        append_point(out, v, lat, lon, "{", "} ");
        ++written;
        state = p;
      } else if (p == 0 || pstate < 0) {
        state = -1;
      } else {
        // The first outside point after an inside one is drawn, so the line leaves the view; its
        // negative state makes the outside points after it be dropped.
        append_point(out, v, lat, lon, "{", "} ");
        ++written;
        state = -kCoastAllPen;
      }
      plat = lat;
      plon = lon;
      pstate = state;
      has_prev = true;
    }
    if (next_ >= npts_) next_ = -1;
    // A polyline of fewer than two points is thrown away, and the loop goes on to the next one.
    if (written > 1) {
      out.push_back('}');
      return true;
    }
  }
}

}  // namespace kx::tcl
