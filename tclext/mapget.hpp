// The coastline walk behind fmapget: one polyline per call, clipped to the
// view and scaled to the canvas, read from an open file descriptor at
// absolute offsets (pread), so the channel the descriptor belongs to keeps
// its own position and buffer.
//
// A walk starts with flag 0 and goes on with any other flag. It ends at the
// index's end entry (point count 0); from then on, and before any start,
// calls with a non-zero flag return the empty result without reading. A file
// that breaks the format (an index entry not wholly readable, an entry
// meeting the view whose points are impossible or lie past the end of the
// file) ends the walk with an error.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "report/coastfile.hpp"
#include "view.hpp"

namespace kx::tcl {

inline constexpr const char* kMapUsage =
    "Wrong Number of Arguments fmapget file, resfactor, top, bot, left, right, width, height, flag";
inline constexpr const char* kMapBadResfactor = "fmapget resfactor must be 1 or more";
inline constexpr const char* kMapReadFailed = "Error in Header read of coastlines file";
inline constexpr const char* kMapNoMemory = "fmapget cannot allocate memory for the coastline points";

class MapWalk {
 public:
  MapWalk();
  MapWalk(const MapWalk&) = delete;
  MapWalk& operator=(const MapWalk&) = delete;

  // One call: true with the polyline (or the empty result) in out, false
  // with the error text. Safe to call from several threads.
  bool next(int fd, int resfactor, const View& v, int flag, std::string& out);

  // Bytes of index read ahead at a time.
  static constexpr std::size_t kReadAhead = 64 * 1024;

 private:
  enum class Phase { not_started, walking, exhausted };

  bool walk(int fd, int resfactor, const View& v, std::uint64_t file_size, std::string& out);
  bool read_entry(int fd);
  bool load_points(int fd, std::uint64_t file_size, std::string& error);
  void drop_readahead() noexcept { ra_len_ = 0; ra_valid_ = false; }
  bool fail(std::string& out, const char* text);

  std::mutex mu_;
  Phase phase_ = Phase::not_started;
  std::int64_t pos_ = 0;   // byte offset of the next index entry
  CoastEntry entry_;       // the entry last read
  std::int64_t next_ = -1; // next point of the loaded segment; -1: none loaded
  std::int64_t npts_ = 0;  // points of the loaded segment
  std::vector<unsigned char> points_;  // the loaded segment, reused

  // Index read-ahead, valid for one file (device and inode).
  std::vector<unsigned char> ra_;
  std::int64_t ra_off_ = 0;
  std::size_t ra_len_ = 0;
  bool ra_valid_ = false;
  dev_t ra_dev_ = 0;
  ino_t ra_ino_ = 0;
};

// The one walk of the process, shared by every interpreter.
MapWalk& shared_map_walk();

}  // namespace kx::tcl
