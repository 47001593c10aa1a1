/*
 * Writes files through two layers. OutFile gathers small writes into blocks over a raw descriptor
 * and keeps the first error number. AtomicFile resolves symbolic links, writes a hidden temporary
 * beside the target through an OutFile, and at commit syncs it and renames it over the target.
 * Devices and FIFOs are written where they are. When no temporary can be made, the contents are
 * held in memory and written in place at commit. Calls go open, write, commit, and a failure
 * sticks so that later steps only report it. A process-wide hook can inject error numbers at the
 * create, write, sync and rename steps.
 */
#include "outfile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

namespace kx {

OutFile::~OutFile() {
  // Any buffered bytes are flushed here, but an error at this point reaches no caller.
  if (fd_ >= 0) close();
}

bool OutFile::open(const std::string& path) {
  if (fd_ >= 0) close();
  // Reopening resets the error state so an earlier file's failure does not carry over.
  buf_.clear();
  ok_ = true;
  err_ = 0;
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) err_ = errno;
  return fd_ >= 0;
}

void OutFile::put(const char* p, std::size_t n) {
  // Partial writes advance and loop, and EINTR retries. The first other error stops all further
  // output, because ok_ stays false.
  while (n > 0 && ok_) {
    ssize_t w = ::write(fd_, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      ok_ = false;
      err_ = errno;
      return;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

void OutFile::write(std::string_view s) {
  if (fd_ < 0) {
    // Only the first failure's number is kept.
    if (ok_) err_ = EBADF;
    ok_ = false;
    return;
  }
  // The buffer is written before the new piece, so bytes keep their order. A piece of a block or
  // more then goes straight to the descriptor without copying.
  if (buf_.size() + s.size() > kBlock) {
    put(buf_.data(), buf_.size());
    buf_.clear();
    if (s.size() >= kBlock) {
      put(s.data(), s.size());
      return;
    }
  }
  buf_.append(s);
}

bool OutFile::flush() {
  if (fd_ < 0) return false;
  put(buf_.data(), buf_.size());
  buf_.clear();
  return ok_;
}

bool OutFile::close() {
  if (fd_ < 0) return false;
  flush();
  // A close error is recorded only when nothing failed before, so the first error is kept.
  if (::close(fd_) != 0 && ok_) {
    ok_ = false;
    err_ = errno;
  }
  // The descriptor is forgotten even on failure, so the destructor never closes it twice.
  fd_ = -1;
  return ok_;
}

namespace {

AtomicFaultHook& fault_hook() {
  static AtomicFaultHook hook;
  return hook;
}

// With no hook installed every step gets 0, meaning no injected error.
int fault(AtomicStep step) {
  const AtomicFaultHook& h = fault_hook();
  return h ? h(step) : 0;
}

// Examples: "a/b" gives "a", "/b" gives "/", and "b" gives ".".
std::string dir_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string base_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links to the final file, which may not exist yet.
// Returns 0 or an error number (ELOOP for a cycle).
int resolve_links(const std::string& path, std::string& out) {
  std::string p = path;
  for (int hops = 0;; ++hops) {
    struct stat st;
    // A name that does not exist ends the walk, so a target still to be created resolves to
    // itself.
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      out = p;
      return 0;
    }
    if (hops >= 40) return ELOOP;
    // One byte more than the link's reported length makes n >= size reveal a link that grew
    // between lstat and readlink. A reported size of 0 falls back to PATH_MAX.
    std::vector<char> buf(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    const ssize_t n = ::readlink(p.c_str(), buf.data(), buf.size());
    if (n < 0) return errno;
    if (static_cast<std::size_t>(n) >= buf.size()) return ENAMETOOLONG;
    std::string link(buf.data(), static_cast<std::size_t>(n));
    // A relative link is taken from the link's own directory: "/d/x" pointing to "y" gives "/d/y".
    p = link.size() > 0 && link[0] == '/' ? link : dir_of(p) + "/" + link;
  }
}

mode_t current_umask() {
  // The mask can only be read by setting it, so it is set and then put back.
  const mode_t m = ::umask(022);
  ::umask(m);
  return m;
}

}  // namespace

AtomicFaultHook set_atomic_fault_hook(AtomicFaultHook hook) {
  // The previous hook is returned so a caller can restore it.
  AtomicFaultHook old = std::move(fault_hook());
  fault_hook() = std::move(hook);
  return old;
}

AtomicFile::~AtomicFile() { abandon(); }

// Only the first failure sets the error and message. Returning false lets callers write return
// fail(...).
bool AtomicFile::fail(const std::string& what, int err) {
  if (!failed_) {
    failed_ = true;
    err_ = err;
    msg_ = what + " " + path_ + ": " + std::strerror(err);
  }
  return false;
}

void AtomicFile::drop_temp() {
  if (temp_fd_ >= 0) {
    ::close(temp_fd_);
    temp_fd_ = -1;
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}

void AtomicFile::abandon() {
  if (out_.is_open()) out_.close();
  drop_temp();
  buffer_.clear();
  mode_ = Mode::Closed;
}

bool AtomicFile::open(const std::string& path) {
  // Abandoning first removes any temporary left by a previous open.
  abandon();
  path_ = path;
  target_.clear();
  failed_ = false;
  err_ = 0;
  msg_.clear();
  existed_ = false;
  // Links are resolved so the rename replaces the final file rather than the link.
  if (int e = resolve_links(path, target_); e != 0) return fail("Cannot resolve", e);
  struct stat st;
  existed_ = ::stat(target_.c_str(), &st) == 0;
  if (existed_ && S_ISDIR(st.st_mode)) return fail("Cannot write", EISDIR);
  if (existed_ && !S_ISREG(st.st_mode)) {
    // A device or a FIFO is written where it is.
    mode_ = Mode::Special;
    if (!out_.open(target_)) return fail("Cannot open", out_.error());
    return true;
  }
  // "/d/out.txt" gives "/d/.out.txt.XXXXXX". The temporary is in the same directory, so the rename
  // stays within one filesystem.
  std::string tmpl = dir_of(target_) + "/." + base_of(target_) + ".XXXXXX";
  int fd = -1;
  // An injected create fault skips mkstemp and leads to the buffered path.
  if (fault(AtomicStep::Create) == 0) fd = ::mkstemp(tmpl.data());
  if (fd >= 0) {
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    temp_ = tmpl;
    temp_fd_ = fd;
    // An existing file's permission bits and, where permitted, its owner carry over. A new file
    // gets 0666 less the umask, as a plain create would.
    if (existed_) {
      ::fchmod(fd, st.st_mode & 07777);
      if (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) {
        // Kept where permitted; a user may still be able to keep the group.
        if (::fchown(fd, st.st_uid, st.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
        }
      }
    } else {
      ::fchmod(fd, 0666 & ~current_umask());
    }
    if (out_.open(temp_)) {
      mode_ = Mode::Temp;
      return true;
    }
    // When the writer cannot open the temporary, it is removed and the buffered path is taken.
    drop_temp();
  }
  // No temporary file beside the target: build the contents in memory and
  // write them in place at commit.
  mode_ = Mode::Buffered;
  return true;
}

void AtomicFile::write(std::string_view s) {
  // Writes after a failure are ignored. Writing with nothing open records EBADF.
  if (failed_ || mode_ == Mode::Closed) {
    if (mode_ == Mode::Closed) fail("Cannot write", EBADF);
    return;
  }
  if (mode_ == Mode::Buffered) {
    buffer_.append(s);
    return;
  }
  if (int e = fault(AtomicStep::Write); e != 0) {
    fail("Cannot write", e);
    return;
  }
  out_.write(s);
  if (!out_.good()) fail("Cannot write", out_.error());
}

bool AtomicFile::commit_buffered() {
  const std::string loss = existed_ ? " (written in place: the old contents may be lost)" : "";
  // There is no O_TRUNC, so the old contents are overwritten from the start and only the ftruncate
  // after all bytes are written shortens the file.
  const int fd = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return fail("Cannot open", errno);
  std::size_t at = 0;
  int e = 0;
  const char* what = "Cannot write";
  while (at < buffer_.size() && e == 0) {
    if ((e = fault(AtomicStep::Write)) != 0) break;
    // Pieces are at most 64 KiB, each written at its own offset, so a partial pwrite simply
    // resumes at the new offset.
    const std::size_t n = std::min<std::size_t>(buffer_.size() - at, 1 << 16);
    const ssize_t w = ::pwrite(fd, buffer_.data() + at, n, static_cast<off_t>(at));
    if (w < 0) {
      if (errno == EINTR) continue;
      e = errno;
    } else {
      at += static_cast<std::size_t>(w);
    }
  }
  if (e == 0 && ::ftruncate(fd, static_cast<off_t>(buffer_.size())) != 0) e = errno;
  if (e == 0) {
    what = "Cannot sync";
    // EINVAL from fsync is ignored, as some files cannot be synced.
    if ((e = fault(AtomicStep::Fsync)) == 0 && ::fsync(fd) != 0 && errno != EINVAL) e = errno;
  }
  if (::close(fd) != 0 && e == 0) {
    what = "Cannot close";
    e = errno;
  }
  buffer_.clear();
  mode_ = Mode::Closed;
  if (e != 0) {
    fail(what, e);
    // The note on possible loss follows the error, as the target may already be partly
    // overwritten.
    msg_ += loss;
    return false;
  }
  return true;
}

bool AtomicFile::commit() {
  // Committing twice, or with nothing open, is reported as EBADF unless a failure is already
  // recorded.
  if (mode_ == Mode::Closed) return failed_ ? false : fail("Cannot write", EBADF);
  if (failed_) {
    abandon();
    return false;
  }
  if (mode_ == Mode::Buffered) return commit_buffered();
  if (mode_ == Mode::Special) {
    const bool ok = out_.close();
    mode_ = Mode::Closed;
    return ok ? true : fail("Cannot write", out_.error());
  }
  // The writer is flushed and closed before the sync, and the sync comes before the rename, so the
  // renamed file never lacks data.
  if (!out_.close()) {
    fail("Cannot write", out_.error());
    abandon();
    return false;
  }
  int e = fault(AtomicStep::Fsync);
  if (e == 0 && ::fsync(temp_fd_) != 0) e = errno;
  if (e != 0) {
    fail("Cannot sync", e);
    abandon();
    return false;
  }
  ::close(temp_fd_);
  temp_fd_ = -1;
  e = fault(AtomicStep::Rename);
  if (e == 0 && ::rename(temp_.c_str(), target_.c_str()) != 0) e = errno;
  if (e != 0) {
    fail("Cannot rename the new file over", e);
    abandon();
    return false;
  }
  // Clearing the name stops abandon and the destructor from unlinking the file now at the target.
  temp_.clear();
  mode_ = Mode::Closed;
  // The rename itself reaches the disk with the directory.
  const int dfd = ::open(dir_of(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool write_file_atomic(const std::string& path, std::string_view bytes, std::string& message) {
  AtomicFile f;
  if (f.open(path)) {
    // Block by block, so the fault points see several writes.
    constexpr std::size_t kPiece = 1 << 16;
    for (std::size_t at = 0; at < bytes.size(); at += kPiece) f.write(bytes.substr(at, kPiece));
    if (f.commit()) return true;
  }
  // The message is filled only on failure, from the object's first recorded error.
  message = f.message();
  return false;
}

}  // namespace kx
