// Fixed-column and list-directed reading of numbers from text records.
// A field that is not a number gives no value; the caller reports it.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace kx {

// Iw: blanks anywhere in the field are ignored; an all-blank field reads 0.
std::optional<std::int64_t> read_int(std::string_view field) noexcept;

// Fw.d: blanks are ignored, an all-blank field reads 0; a field without a
// decimal point has d implied decimals; an exponent (E or D) is accepted.
std::optional<double> read_real(std::string_view field, int d = 0) noexcept;

// Reads numbers separated by blanks, commas or line ends, going on to further
// lines of the stream as needed (the tools' free-format reads).
class ListReader {
 public:
  explicit ListReader(std::istream& in) : in_(in) {}
  enum class Status { ok, end, bad };
  // Next value; `end` at end of input, `bad` when the item is not a number
  // (the bad item is kept in last_item()).
  Status next(double& v);
  Status next(std::int64_t& v);
  // Drops the rest of the current line (a new read statement starts a line).
  void skip_line() { line_.clear(); pos_ = 0; }
  const std::string& last_item() const noexcept { return item_; }

 private:
  bool next_item();
  std::istream& in_;
  std::string line_;
  std::size_t pos_ = 0;
  std::string item_;
};

// Reads one line without its line end (and without one trailing carriage
// return). Returns false at end of input with nothing read.
bool read_line(std::istream& in, std::string& line);

}  // namespace kx
