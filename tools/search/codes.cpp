/*
 * Holds a codes file's lines in memory and looks up names in fixed columns. Sections end at lines
 * whose code starts with "ZZ". name_of skips a given number of sections and matches a code of the
 * layout's length. source_name searches the first section and sets section2 to where the next
 * section starts. project_name_from then searches from that point.
 */
#include "search/codes.hpp"

#include <fstream>

#include "support/fields.hpp"
#include "support/scan.hpp"

namespace kx {

bool CodesFile::open(const std::string& path) {
  // Reopening drops any earlier lines. When the open fails, open_ records the failure and the
  // object holds no lines.
  lines_.clear();
  std::ifstream in(path, std::ios::binary);
  open_ = static_cast<bool>(in);
  if (!open_) return false;
  std::string line;
  while (read_line(in, line)) lines_.push_back(line);
  return true;
}

std::string CodesFile::name_of(std::string_view code, const CodesLayout& layout, int section) const {
  const std::size_t w = layout.name_last - layout.name_first + 1;
  const std::string want = fit(code.substr(0, layout.code_len), layout.code_len);
  std::size_t i = 0;
  // Skip earlier sections: each ends at a line whose code starts with "ZZ".
  for (int s = 0; s < section && i < lines_.size(); ++s) {
    while (i < lines_.size() && columns_padded(lines_[i], 1, 2) != "ZZ") ++i;
    if (i < lines_.size()) ++i;
  }
  for (; i < lines_.size(); ++i) {
    const std::string c = columns_padded(lines_[i], 1, layout.code_len);
    // A line carrying the layout's end code also stops the search, and its name is returned. An
    // unknown code padded to the name width is returned only when neither is found.
    if (c == want || c == layout.end_code) return columns_padded(lines_[i], layout.name_first, layout.name_last);
  }
  return fit(want, w);
}

std::string CodesFile::source_name(std::string_view code, std::size_t& section2) const {
  const std::string want = fit(code.substr(0, 2), 2);
  std::string name = fit(want, 15);
  bool found = false;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const std::string_view line = lines_[i];
    // A line with text in columns 3-5 already belongs to the next section. section2 then points at
    // that line, and the name found so far, or the padded code, is returned.
    if (!trim(columns(line, 3, 5)).empty()) {
      section2 = i;
      return name;
    }
    const std::string c = columns_padded(line, 1, 2);
    if (c == "ZZ") {
      section2 = i + 1;
      // A code not found before "ZZ" gets the name on the "ZZ" line.
      return found ? name : columns_padded(line, 6, 20);
    }
    if (!found && c == want) {
      name = columns_padded(line, 6, 20);
      found = true;
    }
  }
  section2 = lines_.size();
  return name;
}

std::string CodesFile::project_name_from(std::size_t from, std::string_view code) const {
  const std::string want = fit(code.substr(0, 4), 4);
  for (std::size_t i = from; i < lines_.size(); ++i) {
    const std::string c = columns_padded(lines_[i], 1, 4);
    // The "ZZZZ" line's name serves for a project code not found before it.
    if (c == want || c == "ZZZZ") return columns_padded(lines_[i], 6, 20);
  }
  return fit(want, 15);
}

}  // namespace kx
