/*
 * Opens a file of fixed-length records by mapping it read-only and private, and keeps the
 * mapping's address, its length and the count of whole records. The mapping is released on close,
 * on move assignment and on destruction. open() always calls close() first, so one object holds at
 * most one mapping. The descriptor is closed right after mapping, since the mapping stays valid
 * without it.
 */
#include "recfile.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace kx {

RecordFile::~RecordFile() { close(); }

// The members start at their defaults (null, unmapped), so close() inside the assignment has
// nothing to unmap; o is left closed.
RecordFile::RecordFile(RecordFile&& o) noexcept { *this = std::move(o); }

RecordFile& RecordFile::operator=(RecordFile&& o) noexcept {
  if (this != &o) {
    close();
    data_ = std::exchange(o.data_, nullptr);
    size_ = std::exchange(o.size_, 0);
    reclen_ = o.reclen_;
    count_ = std::exchange(o.count_, 0);
    open_ = std::exchange(o.open_, false);
    mapped_ = std::exchange(o.mapped_, false);
  }
  return *this;
}

bool RecordFile::open(const std::string& path, std::size_t reclen) {
  close();
  // A zero record length would divide by zero when counting records below.
  if (reclen == 0) return false;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  size_ = static_cast<std::size_t>(st.st_size);
  // mmap refuses a zero length, so an empty file opens with data_ null and no records.
  if (size_ > 0) {
    void* p = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED) {
      ::close(fd);
      size_ = 0;
      return false;
    }
    data_ = static_cast<const unsigned char*>(p);
    mapped_ = true;
  }
  ::close(fd);
  reclen_ = reclen;
  // For example, 100 bytes with reclen 32 give 3 records; the last 4 bytes cannot be reached
  // through record().
  count_ = static_cast<std::int64_t>(size_ / reclen);
  open_ = true;
  return true;
}

void RecordFile::close() {
  if (mapped_) ::munmap(const_cast<unsigned char*>(data_), size_);
  data_ = nullptr;
  size_ = 0;
  count_ = 0;
  open_ = false;
  mapped_ = false;
}

bool file_exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace kx
