// The settings file held in memory line by line. Sections and keys are found
// ASCII case-insensitively; every line that is not touched is written back
// exactly as read (comments, blank lines, text before the first section,
// duplicates, each line's own ending), so a file loaded and written back
// unchanged is byte-identical.
//
// Lines: a first non-blank "[" up to the first "]" opens a section (its name
// trimmed); a first non-blank ";" is a comment; inside a section, a line
// holding "=" is a key (the text before the first "=", trimmed) and its value
// (everything after that "=", verbatim). The first of duplicate sections,
// and of duplicate keys in it, is the one read and updated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kg {

class IniStore {
 public:
  // One value stored through Set, in the order of the calls.
  struct Change {
    std::string section, key, value;
  };

  IniStore() = default;
  explicit IniStore(std::string_view text) { Load(text); }

  // Replaces the contents with the text's lines; forgets recorded changes.
  void Load(std::string_view text);
  // Loads a file; false with the reason (path and the system's message) when
  // it cannot be read, leaving the store as it was.
  bool LoadFile(const std::string& path, std::string& error);
  // The whole file as it is to be written.
  std::string Text() const;
  // New lines end in CR LF when the file's first line does, else in LF.
  bool Crlf() const { return eol_ == "\r\n"; }

  // The value of a key, nullopt when the section or the key is absent.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  bool SectionExists(std::string_view section) const;
  // The section's keys (as spelled in the file) and values in file order,
  // the first of duplicate keys only; empty when the section is absent.
  std::vector<std::pair<std::string, std::string>> SectionValues(std::string_view section) const;
  // The section names in file order, the first of duplicates only.
  std::vector<std::string> Sections() const;

  // Stores a value and records the change. An existing key keeps its line
  // up to the "=" and gets the new value after it; a new key goes after the
  // last key line of its section as KEY=value; a new section goes at the end
  // after one blank line. The caller checks names and value first
  // (CheckEntry): a line break would split the line.
  void Set(std::string_view section, std::string_view key, std::string_view value);

  // Why the entry cannot be stored as one line of this file, or empty when
  // it can: an empty section or key, a name holding "=", "[", "]", CR or LF
  // or a key starting with ";", a value holding CR or LF.
  static std::string CheckEntry(std::string_view section, std::string_view key, std::string_view value);

  // The values stored since the load (or the last ClearChanges), in order.
  const std::vector<Change>& Changes() const { return changes_; }
  void ClearChanges() { changes_.clear(); }

 private:
  enum class Kind : std::uint8_t { Other, Section, Key };
  struct Line {
    std::string text;  // without its line ending
    std::string eol;   // "\n", "\r\n", a lone "\r" at the end, or "" for a last line without one
    Kind kind = Kind::Other;
    std::string name;        // sections and keys: trimmed, upper case
    std::size_t value_at = 0;  // keys: offset of the value in text
  };
  static Line parse(std::string text, std::string eol, bool in_section);
  // Index of the first header of the section, or npos.
  std::size_t find_section(const std::string& upper) const;
  // One past the section's last line (the next header or the end).
  std::size_t section_end(std::size_t header) const;
  std::size_t find_key(std::size_t header, const std::string& upper) const;
  // Inserts a line after index `after`; a last line without an ending gets
  // the file's one and the new last line goes without.
  void insert_after(std::size_t after, std::string text);

  std::vector<Line> lines_;
  std::string eol_ = "\n";
  std::vector<Change> changes_;
};

}  // namespace kg
