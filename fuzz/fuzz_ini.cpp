// korvan.ini text through the settings store. The input is split at its
// first NUL byte: the file before it; after it, NUL-separated, a section, a
// key and a value to store (a fixed entry when they cannot be one line).
// Loaded and written back unchanged the file must keep every byte; after the
// value is stored it must read back, every other value must stay as it was,
// and the new text must again load and write back byte for byte.
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/core/inistore.hpp"
#include "fuzz_util.hpp"
#include "support/text.hpp"

namespace {

std::string_view next_part(std::string_view& rest) {
  const std::size_t cut = rest.find('\0');
  std::string_view part = rest.substr(0, cut);
  rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
  return part;
}

std::string folded(std::string_view s) {
  const std::size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
  return b == std::string_view::npos ? std::string() : kx::to_upper(std::string(s.substr(b, e - b + 1)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  auto [text, tail] = kxfuzz::split_at_nul(data, size);
  std::string section(next_part(tail)), key(next_part(tail)), value(tail);
  if (!kg::IniStore::CheckEntry(section, key, value).empty()) {
    section = "Path";
    key = "COAST";
    value = "/mnt/coast/";
  }

  kg::IniStore store(text);
  if (store.Text() != text) std::abort();
  std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> before;
  for (const std::string& name : store.Sections()) before.emplace_back(name, store.SectionValues(name));

  store.Set(section, key, value);
  const std::string written = store.Text();
  kg::IniStore again(written);
  if (again.Text() != written) std::abort();
  if (again.Get(section, key) != value) std::abort();
  for (const auto& [name, values] : before)
    for (const auto& [k, v] : values) {
      if (folded(name) == folded(section) && folded(k) == folded(key)) continue;
      if (again.Get(name, k) != v) std::abort();
    }
  return 0;
}
