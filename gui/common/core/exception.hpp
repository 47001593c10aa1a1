// The exception the desktop programs' own code raises; the handler that
// catches it shows its text in an error box.
#pragma once

#include <stdexcept>
#include <string>

namespace kg {

class MyException : public std::runtime_error {
 public:
  explicit MyException(const std::string& msg) : std::runtime_error(msg) {}
};

}  // namespace kg
