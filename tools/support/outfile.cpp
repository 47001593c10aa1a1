#include "outfile.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace kx {

OutFile::~OutFile() {
  if (fd_ >= 0) close();
}

bool OutFile::open(const std::string& path) {
  if (fd_ >= 0) close();
  buf_.clear();
  ok_ = true;
  err_ = 0;
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) err_ = errno;
  return fd_ >= 0;
}

void OutFile::put(const char* p, std::size_t n) {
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
    if (ok_) err_ = EBADF;
    ok_ = false;
    return;
  }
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
  if (::close(fd_) != 0 && ok_) {
    ok_ = false;
    err_ = errno;
  }
  fd_ = -1;
  return ok_;
}

}  // namespace kx
