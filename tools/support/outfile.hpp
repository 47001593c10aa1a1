// A text or binary output file written in large blocks, with every failure
// remembered: a write, the final flush or the close that fails makes close()
// report false, so a tool never announces a file that did not reach the disk
// (a full disk shows up only when the buffer is written out). AtomicFile
// replaces a file whole or not at all, for files a program rewrites.
#pragma once

#include <functional>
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

// The steps of an atomic replacement, for fault injection in tests.
enum class AtomicStep { Create, Write, Fsync, Rename };

// Test seam: called before each step; a nonzero return is the error number
// the step then fails with. Returns the hook it replaces (none by default).
using AtomicFaultHook = std::function<int(AtomicStep)>;
AtomicFaultHook set_atomic_fault_hook(AtomicFaultHook hook);

// Replaces a file so that a failure never leaves it half written. The target
// is resolved first (a symbolic link stays a link; its final file is
// replaced). An absent target or a regular file gets a temporary file
// ".NAME.XXXXXX" beside it with the old file's mode and, where permitted, its
// owner (a new file: 0666 less the umask); the contents stream into it
// through OutFile, then it is closed, synced and renamed over the target. Any
// failure removes it and the old file stays whole.
//
// A device, FIFO or other special file is written in place and never renamed
// over (as root that would replace the node). When no temporary file can be
// made (a directory the user may not write), the contents are kept in memory
// and written in place at commit, from the start, truncating last; a failure
// then says the old contents may be lost.
//
// Fault points: Create before the temporary file is made (a fault there means
// "no temporary file possible"), Write before each write() call (in place:
// before each block written at commit), Fsync, Rename.
class AtomicFile {
 public:
  AtomicFile() = default;
  // An uncommitted file is abandoned: its temporary file is removed.
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Prepares the replacement of path; false (with message()) when it cannot.
  bool open(const std::string& path);
  void write(std::string_view s);
  // Finishes the replacement; false (with message()) when anything failed.
  bool commit();
  // Gives up: a temporary file is removed, the target left as it was.
  void abandon();

  // Why it failed: what was being done, the path and the system's message.
  const std::string& message() const noexcept { return msg_; }
  int error() const noexcept { return err_; }
  // The file is written in place (special file, or no temporary file).
  bool in_place() const noexcept { return mode_ == Mode::Special || mode_ == Mode::Buffered; }

 private:
  enum class Mode { Closed, Temp, Special, Buffered };
  bool fail(const std::string& what, int err);
  bool commit_buffered();
  void drop_temp();
  std::string path_;      // as given, for messages
  std::string target_;    // resolved final file
  std::string temp_;      // temporary file while in Temp mode
  int temp_fd_ = -1;
  OutFile out_;
  std::string buffer_;    // Buffered mode: the whole contents
  Mode mode_ = Mode::Closed;
  bool existed_ = false;
  bool failed_ = false;
  int err_ = 0;
  std::string msg_;
};

// Replaces path with bytes through AtomicFile; false with the message.
bool write_file_atomic(const std::string& path, std::string_view bytes, std::string& message);

}  // namespace kx
