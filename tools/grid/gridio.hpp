// Positioned reads and writes of grid files through one descriptor: whole
// rows are read with one pread each and output is written in large pieces,
// with 64-bit offsets and every short transfer reported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kx::grid {

class GridFile {
 public:
  GridFile() = default;
  ~GridFile();
  GridFile(const GridFile&) = delete;
  GridFile& operator=(const GridFile&) = delete;

  bool open_read(const std::string& path);
  // Creates the file new (an earlier file of the name is emptied).
  bool create(const std::string& path, bool readable = false);
  bool is_open() const noexcept { return fd_ >= 0; }
  // Size in bytes, -1 when unknown.
  std::int64_t size() const noexcept;
  // Exactly n bytes at offset; false on an error or the end of the file.
  bool read_at(void* buf, std::size_t n, std::int64_t offset) const noexcept;
  bool write_at(const void* buf, std::size_t n, std::int64_t offset) const noexcept;
  // Closes; false when the close reports an error.
  bool close() noexcept;

 private:
  int fd_ = -1;
};

// Sequential output through a large buffer, written with one system call per
// piece of at least `piece` bytes.
class BlockWriter {
 public:
  BlockWriter(GridFile& f, std::int64_t start, std::size_t piece = std::size_t{1} << 20)
      : file_(f), pos_(start), piece_(piece) {
    buf_.reserve(piece + (piece >> 2));
  }
  // Room for n more bytes at the end of the buffer.
  unsigned char* grow(std::size_t n) {
    std::size_t at = buf_.size();
    buf_.resize(at + n);
    return buf_.data() + at;
  }
  // Writes the buffer once it holds a piece; false on a write error.
  bool maybe_flush() { return buf_.size() >= piece_ ? flush() : true; }
  bool flush();
  // Writes text built elsewhere.
  bool put(const char* s, std::size_t n);

 private:
  GridFile& file_;
  std::int64_t pos_;
  std::size_t piece_;
  std::vector<unsigned char> buf_;
};

}  // namespace kx::grid
