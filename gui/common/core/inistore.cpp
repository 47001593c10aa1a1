/*
 * Keeps a settings file as a list of Line records, each holding its text, its own ending and what
 * it was classified as. Load splits the text on LF, moves a CR before the LF into the ending, and
 * classifies each line through parse, which accepts key lines only once a section header has been
 * seen. Text joins texts and endings back. Lookups trim and upper-case the asked-for names and
 * walk from a section's header to the next header of any name. Set records the change first, then
 * edits a value in place, adds a key after the section's last key line, or appends a section, with
 * insert_after giving an ending to a last line that had none.
 */
#include "common/core/inistore.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "support/text.hpp"

namespace kg {

namespace {

// Only blanks and tabs count as blank; a CR at the line's end has already been moved into the
// ending by Load.
bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && is_blank(s[b])) ++b;
  while (e > b && is_blank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Every stored or asked-for name goes through this, so " state " and "STATE" find the same
// section.
std::string upper_name(std::string_view s) { return kx::to_upper(std::string(trim(s))); }

}  // namespace

IniStore::Line IniStore::parse(std::string text, std::string eol, bool in_section) {
  Line l;
  l.text = std::move(text);
  l.eol = std::move(eol);
  std::string_view t = l.text;
  std::size_t first = 0;
  while (first < t.size() && is_blank(t[first])) ++first;
  // Blank lines and lines whose first non-blank is ";" stay Kind::Other and are never matched.
  if (first == t.size() || t[first] == ';') return l;
  if (t[first] == '[') {
    const std::size_t close = t.find(']', first + 1);
    // A "[" without a "]" is an ordinary line: it opens no section and does not switch key reading
    // on.
    if (close == std::string_view::npos) return l;
    l.kind = Kind::Section;
    l.name = upper_name(t.substr(first + 1, close - first - 1));
    return l;
  }
  // Lines before the first section header are never keys, so text at the head of the file is left
  // alone.
  if (!in_section) return l;
  const std::size_t eq = t.find('=');
  // Without "=", or with nothing but blanks before it, the line is not a key; "=x" stays
  // Kind::Other.
  if (eq == std::string_view::npos || trim(t.substr(0, eq)).empty()) return l;
  l.kind = Kind::Key;
  l.name = upper_name(t.substr(0, eq));
  // The value starts one past the first "=", so "a=b=c" is key A with value "b=c".
  l.value_at = eq + 1;
  return l;
}

void IniStore::Load(std::string_view text) {
  lines_.clear();
  changes_.clear();
  bool in_section = false;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t nl = text.find('\n', at);
    std::string_view seg = text.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at);
    std::string eol = nl == std::string_view::npos ? "" : "\n";
    // A trailing CR goes into the ending: "x\r\n" gives text "x" and ending "\r\n", and a last
    // line "x\r" without LF gives ending "\r".
    if (!seg.empty() && seg.back() == '\r') {
      seg.remove_suffix(1);
      eol.insert(eol.begin(), '\r');
    }
    lines_.push_back(parse(std::string(seg), std::move(eol), in_section));
    // Once any header has been seen, every later line may be a key.
    if (lines_.back().kind == Kind::Section) in_section = true;
    // Text ending in LF stops here without adding an empty last line, so Text() gives back the
    // same bytes.
    if (nl == std::string_view::npos) break;
    at = nl + 1;
  }
  // New lines copy the first line's ending; an empty text, or a first line ending in LF or
  // nothing, gives LF.
  eol_ = !lines_.empty() && lines_.front().eol == "\r\n" ? "\r\n" : "\n";
}

bool IniStore::LoadFile(const std::string& path, std::string& error) {
  // Nothing is loaded until the whole file has been read, so a failure leaves lines_ as it was.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "Cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  std::string data;
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      // A read interrupted by a signal is simply retried.
      if (errno == EINTR) continue;
      error = "Cannot read " + path + ": " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    data.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  Load(data);
  return true;
}

std::string IniStore::Text() const {
  std::string out;
  std::size_t n = 0;
  for (const Line& l : lines_) n += l.text.size() + l.eol.size();
  out.reserve(n);
  for (const Line& l : lines_) {
    out += l.text;
    out += l.eol;
  }
  return out;
}

std::size_t IniStore::find_section(const std::string& upper) const {
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].kind == Kind::Section && lines_[i].name == upper) return i;
  return std::string::npos;
}

std::size_t IniStore::section_end(std::size_t header) const {
  std::size_t i = header + 1;
  while (i < lines_.size() && lines_[i].kind != Kind::Section) ++i;
  return i;
}

std::size_t IniStore::find_key(std::size_t header, const std::string& upper) const {
  const std::size_t end = section_end(header);
  for (std::size_t i = header + 1; i < end; ++i)
    if (lines_[i].kind == Kind::Key && lines_[i].name == upper) return i;
  return std::string::npos;
}

std::optional<std::string> IniStore::Get(std::string_view section, std::string_view key) const {
  const std::size_t s = find_section(upper_name(section));
  if (s == std::string::npos) return std::nullopt;
  const std::size_t k = find_key(s, upper_name(key));
  if (k == std::string::npos) return std::nullopt;
  // The value is returned verbatim, blanks after the "=" included.
  return lines_[k].text.substr(lines_[k].value_at);
}

bool IniStore::SectionExists(std::string_view section) const {
  return find_section(upper_name(section)) != std::string::npos;
}

std::vector<std::pair<std::string, std::string>> IniStore::SectionValues(std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> r;
  const std::size_t s = find_section(upper_name(section));
  if (s == std::string::npos) return r;
  std::vector<const std::string*> seen;
  const std::size_t end = section_end(s);
  for (std::size_t i = s + 1; i < end; ++i) {
    const Line& l = lines_[i];
    if (l.kind != Kind::Key) continue;
    bool dup = false;
    // Later duplicates are skipped so the pair listed is the one Get and Set use.
    for (const std::string* n : seen) dup = dup || *n == l.name;
    if (dup) continue;
    seen.push_back(&l.name);
    // value_at - 1 is the "=" itself, so the key is the trimmed text before it, spelled as in the
    // file.
    r.emplace_back(std::string(trim(std::string_view(l.text).substr(0, l.value_at - 1))), l.text.substr(l.value_at));
  }
  return r;
}

std::vector<std::string> IniStore::Sections() const {
  std::vector<std::string> r;
  std::vector<const std::string*> seen;
  for (const Line& l : lines_) {
    if (l.kind != Kind::Section) continue;
    bool dup = false;
    for (const std::string* n : seen) dup = dup || *n == l.name;
    if (dup) continue;
    seen.push_back(&l.name);
    const std::string_view t = l.text;
    // The line was classified as a Section, so the first "[" and a "]" after it are both present.
    const std::size_t open = t.find('['), close = t.find(']', open + 1);
    r.emplace_back(trim(t.substr(open + 1, close - open - 1)));
  }
  return r;
}

void IniStore::insert_after(std::size_t after, std::string text) {
  Line& prev = lines_[after];
  std::string eol = eol_;
  // A last line ending in nothing or a lone CR gets a full ending; the new line takes over its
  // missing ending.
  if (prev.eol.empty() || prev.eol == "\r") {
    // The previous line ended the file without a line feed: it gets a real
    // line ending now, and the file still has no final newline. A lone CR
    // becomes CR LF, so a CR the line's text itself ends in stays its own.
    eol.clear();
    prev.eol = prev.eol.empty() ? eol_ : std::string("\r\n");
  }
  const bool in_section = true;  // only section headers and key lines are inserted
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(after) + 1,
                parse(std::move(text), std::move(eol), in_section));
}

void IniStore::Set(std::string_view section, std::string_view key, std::string_view value) {
  changes_.push_back(Change{std::string(section), std::string(key), std::string(value)});
  const std::string sec = upper_name(section);
  const std::size_t s = find_section(sec);
  // The key is trimmed and the value kept as given: Set("S", " k ", "v") writes "k=v".
  const std::string key_line = std::string(trim(key)) + "=" + std::string(value);
  if (s == std::string::npos) {
    const std::string header = "[" + std::string(trim(section)) + "]";
    // An empty store gets the header as its first line, with no blank line before it.
    if (lines_.empty()) {
      lines_.push_back(parse(header, eol_, true));
      lines_.push_back(parse(key_line, eol_, true));
      return;
    }
    // The blank separator is added only when the last line is not blank already.
    if (!trim(lines_.back().text).empty()) insert_after(lines_.size() - 1, std::string());
    insert_after(lines_.size() - 1, header);
    insert_after(lines_.size() - 1, key_line);
    return;
  }
  const std::size_t k = find_key(s, upper_name(key));
  if (k != std::string::npos) {
    Line& l = lines_[k];
    // The text up to and including "=" stays: "Key = old" becomes "Key =new".
    l.text.replace(l.value_at, std::string::npos, value);
    return;
  }
  // Starting at the header puts the first key of an empty section straight after it; blank or
  // comment lines after the last key stay below the new one.
  std::size_t after = s;
  const std::size_t end = section_end(s);
  for (std::size_t i = s + 1; i < end; ++i)
    if (lines_[i].kind == Kind::Key) after = i;
  insert_after(after, key_line);
}

std::string IniStore::CheckEntry(std::string_view section, std::string_view key, std::string_view value) {
  auto bad_name = [](std::string_view n) { return n.find_first_of("=[]\r\n") != std::string_view::npos; };
  if (trim(section).empty()) return "the section name is empty";
  if (bad_name(section)) return "the section name holds \"=\", \"[\", \"]\" or a line break";
  if (trim(key).empty()) return "the key is empty";
  if (bad_name(key)) return "the key holds \"=\", \"[\", \"]\" or a line break";
  // A key beginning with ";" would be read back as a comment.
  if (trim(key).front() == ';') return "the key starts with \";\"";
  if (value.find_first_of("\r\n") != std::string_view::npos) return "the value holds a line break";
  return std::string();
}

}  // namespace kg
