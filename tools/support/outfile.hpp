// A text or binary output file written in large blocks, with every failure
// remembered: a write, the final flush or the close that fails makes close()
// report false, so a tool never announces a file that did not reach the disk
// (a full disk shows up only when the buffer is written out).
#pragma once

#include <string>
#include <string_view>

namespace kx {

class OutFile {
 public:
  OutFile() { buf_.reserve(kBlock); }
  ~OutFile();
  OutFile(const OutFile&) = delete;
  OutFile& operator=(const OutFile&) = delete;

  // Creates (or truncates) the file; false when it cannot be opened.
  bool open(const std::string& path);
  bool is_open() const noexcept { return fd_ >= 0; }

  // Appends bytes; whole blocks go to the file as the buffer fills.
  void write(std::string_view s);
  // Writes out what is buffered; false once anything has failed.
  bool flush();
  // Flushes and closes; false when any write, the flush or the close failed.
  bool close();
  bool good() const noexcept { return ok_; }
  // The system's error number of the first failure (open, write or close),
  // for the messages that show an I/O status; 0 while all went well.
  int error() const noexcept { return err_; }

 private:
  static constexpr std::size_t kBlock = 1 << 16;
  void put(const char* p, std::size_t n);
  std::string buf_;
  int fd_ = -1;
  bool ok_ = true;
  int err_ = 0;
};

}  // namespace kx
