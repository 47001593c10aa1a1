// Helpers shared by the fuzz targets: run a tool body on given input files
// with no answers on standard input, so every question ends the run.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "support/tool.hpp"

namespace kxfuzz {

// A per-process scratch directory, made once; files in it are overwritten by
// each input.
inline const std::string& scratch() {
  static std::string dir = [] {
    char tmpl[] = "/tmp/korvan-fuzz-XXXXXX";
    const char* d = ::mkdtemp(tmpl);
    return std::string(d ? d : "/tmp") + "/";
  }();
  return dir;
}

inline std::string put(const std::string& name, const unsigned char* data, std::size_t size) {
  std::string path = scratch() + name;
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

}  // namespace kxfuzz
