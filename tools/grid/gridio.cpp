/*
 * Wraps one POSIX descriptor, which is -1 while closed, in GridFile. open_read and create first
 * close any descriptor already held. Reads and writes use pread and pwrite at explicit 64-bit
 * offsets, so no file position is shared between calls. BlockWriter gathers output bytes in its
 * vector and writes them at its own running offset through the GridFile it refers to.
 */
#include "gridio.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kx::grid {

GridFile::~GridFile() { close(); }

bool GridFile::open_read(const std::string& path) {
  close();
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return false;
  struct stat st;
  // A directory can open read-only, so it is refused afterwards. errno is set after close() so the
  // caller sees EISDIR and not any errno left by close. A failed fstat reports EISDIR too.
  if (::fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
    close();
    errno = EISDIR;
    return false;
  }
  return true;
}

bool GridFile::create(const std::string& path, bool readable) {
  close();
  fd_ = ::open(path.c_str(), (readable ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  return fd_ >= 0;
}

std::int64_t GridFile::size() const noexcept {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

namespace {
// Moves exactly n bytes at offset, going on after short transfers.
template <typename Buf, typename Op>
bool transfer(Buf* p, std::size_t n, std::int64_t offset, Op op) noexcept {
  while (n > 0) {
    ssize_t r = op(p, n, static_cast<off_t>(offset));
    // An interrupted call is retried. A zero return counts as failure, so reading past the end of
    // the file returns false instead of looping forever.
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= static_cast<std::size_t>(r);
    offset += r;
  }
  return true;
}
}  // namespace

bool GridFile::read_at(void* buf, std::size_t n, std::int64_t offset) const noexcept {
  return transfer(static_cast<unsigned char*>(buf), n, offset,
                  [this](unsigned char* p, std::size_t k, off_t o) { return ::pread(fd_, p, k, o); });
}

bool GridFile::write_at(const void* buf, std::size_t n, std::int64_t offset) const noexcept {
  return transfer(static_cast<const unsigned char*>(buf), n, offset,
                  [this](const unsigned char* p, std::size_t k, off_t o) { return ::pwrite(fd_, p, k, o); });
}

bool GridFile::close() noexcept {
  if (fd_ < 0) return true;
  int r = ::close(fd_);
  // The descriptor is forgotten even when close fails, so the destructor never closes it a second
  // time.
  fd_ = -1;
  return r == 0;
}

bool BlockWriter::flush() {
  if (buf_.empty()) return true;
  bool ok = file_.write_at(buf_.data(), buf_.size(), pos_);
  // The offset advances and the buffer empties even after a failed write, so later pieces still
  // land at their own offsets; the failure shows only in the return value.
  pos_ += static_cast<std::int64_t>(buf_.size());
  buf_.clear();
  return ok;
}

bool BlockWriter::put(const char* s, std::size_t n) {
  // The bytes are always buffered first; a write happens only once the buffer holds at least a
  // piece.
  std::memcpy(grow(n), s, n);
  return maybe_flush();
}

}  // namespace kx::grid
