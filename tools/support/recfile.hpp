// Read-only access to files of fixed-length records, numbered from 1. The file
// is mapped into memory, so walking records costs no system call per record.
// Every access is bounds-checked: a record past the end is reported, never read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kx {

class RecordFile {
 public:
  RecordFile() = default;
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  RecordFile(RecordFile&& o) noexcept;
  RecordFile& operator=(RecordFile&& o) noexcept;

  // Opens path with records of reclen bytes; false (with errno kept) when the
  // file cannot be opened or mapped. An empty file opens with no records.
  bool open(const std::string& path, std::size_t reclen);
  void close();
  bool is_open() const noexcept { return open_; }

  std::size_t record_length() const noexcept { return reclen_; }
  // Number of whole records; a partial record at the end is not counted.
  std::int64_t count() const noexcept { return count_; }
  std::size_t size_bytes() const noexcept { return size_; }

  // The bytes of record n (1-based), or nullptr when n is outside 1..count().
  const unsigned char* record(std::int64_t n) const noexcept {
    if (n < 1 || n > count_) return nullptr;
    return data_ + static_cast<std::size_t>(n - 1) * reclen_;
  }
  // The whole file.
  const unsigned char* data() const noexcept { return data_; }

 private:
  const unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t reclen_ = 1;
  std::int64_t count_ = 0;
  bool open_ = false;
  bool mapped_ = false;
};

// Whether a file exists (and can be examined).
bool file_exists(const std::string& path);

}  // namespace kx
