// Codes files (INVPATH + database code + ".cod"): the names of the survey
// sources (or projects) that listings and plots show. Lines of a code and a
// name, read from the start of the file up to an end line whose code is all
// "Z". A second section (for instance the 4-character project codes after the
// 2-character source codes of a trackline file) may follow the first end line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kx {

// Layout of one section: the code's width, the name's columns and the end code.
struct CodesLayout {
  std::size_t code_len;
  std::size_t name_first, name_last;
  std::string_view end_code;
};
// Trackline sources: code 1-2, name 6-29, end "ZZ".
constexpr CodesLayout kTrackSources{2, 6, 29, "ZZ"};
// Aeromagnetic projects and the project section of a trackline file: code
// 1-4, name 6-20, end "ZZZZ".
constexpr CodesLayout kProjectCodes{4, 6, 20, "ZZZZ"};
// Hydrographic sources: code 1-2, name 6-20, end "ZZ".
constexpr CodesLayout kHydroSources{2, 6, 20, "ZZ"};

class CodesFile {
 public:
  // Reads the file; false when it cannot be opened.
  bool open(const std::string& path);
  bool is_open() const { return open_; }
  // The name of code (its first layout.code_len characters) in the given
  // section (0 = first). Lines are read from the section's start until the
  // code matches or the end code comes; the name of the last line read is the
  // answer, so an unlisted code takes the end line's name. When the section
  // has no end line the code itself, blank-padded to the name's width, is the
  // name. The result is the name's full width, blank-padded.
  std::string name_of(std::string_view code, const CodesLayout& layout, int section = 0) const;

  // The plotter's reading of a two-section file whose first section may lack
  // its end line: that section ends at its "ZZ" line, at the end of the file,
  // or before the first line whose columns 3-5 are not blank (which begins
  // the second section). Returns the name (columns 6-20) of the 2-character
  // code, the end line's name when the code is not listed, or the code in 15
  // columns when the section ends without an end line; section2 becomes the
  // index of the second section's first line.
  std::string source_name(std::string_view code, std::size_t& section2) const;
  // The name (columns 6-20) of a 4-character code, reading from line index
  // `from` up to "ZZZZ" (whose name answers) or the end of the file (the code
  // in 15 columns).
  std::string project_name_from(std::size_t from, std::string_view code) const;

 private:
  std::vector<std::string> lines_;
  bool open_ = false;
};

}  // namespace kx
