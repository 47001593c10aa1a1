// Timing helpers shared by the benchmarks: elapsed seconds and the plain
// sequential read that a tool's pass over a file is measured against.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace kxbench {

inline double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Reads the whole file in 1 MiB blocks, touching one byte of every record of
// reclen bytes; returns the seconds taken.
inline double plain_read(const std::string& path, std::size_t reclen) {
  auto t0 = std::chrono::steady_clock::now();
  int fd = ::open(path.c_str(), O_RDONLY);
  std::vector<unsigned char> buf(1 << 20);
  unsigned long sum = 0;
  for (;;) {
    ssize_t n = ::read(fd, buf.data(), buf.size());
    if (n <= 0) break;
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); i += reclen) sum += buf[i];
  }
  ::close(fd);
  if (sum == 1) std::puts("");
  return seconds_since(t0);
}

}  // namespace kxbench
