// The settings file: the line-preserving store, the search for korvan.ini,
// the read and write routines with their alerts, and the rewrite of the file.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "common/core/basics.hpp"
#include "common/core/inistore.hpp"
#include "common/core/settings.hpp"
#include "common/core/ui.hpp"
#include "desktop_files.hpp"
#include "fixtures.hpp"
#include "support/text.hpp"

namespace {

using kg::IniStore;
using kg::ScriptedUi;

// ---- IniStore ------------------------------------------------------------------

// Names as the store compares them: blanks around them ignored, ASCII case
// folded.
bool same_name(std::string a, std::string b) {
  auto norm = [](std::string s) {
    const auto b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    return b == std::string::npos ? std::string() : kx::to_upper(s.substr(b, e - b + 1));
  };
  return norm(std::move(a)) == norm(std::move(b));
}

struct SetOp {
  const char* section;
  const char* key;
  const char* value;
};

// Each case loads the text and checks it comes back unchanged, applies the ops, and compares the
// whole result byte for byte. It then reparses that result to check the written values and that
// every value which existed before and was not targeted still reads the same.
TEST(IniStore, EditsLeaveEveryOtherByteInPlace) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<SetOp> ops;
    std::string want;
  };
  // The expected texts fix the insertion rules. A new key goes right after the last key line of
  // the first matching section, before any trailing comment or blank lines. A new section is
  // appended after one blank line, unless the file is empty or already ends with a blank line. The
  // file's line ending is reused, and a missing final newline stays missing.
  const Case cases[] = {
      {"CR LF kept, new key", "[A]\r\nx=1\r\n", {{"A", "y", "2"}}, "[A]\r\nx=1\r\ny=2\r\n"},
      {"CR LF kept, new section", "[A]\r\nx=1\r\n", {{"B", "k", "v"}}, "[A]\r\nx=1\r\n\r\n[B]\r\nk=v\r\n"},
      {"CR LF, changed value", "[A]\r\nx=1\r\ny=2\r\n", {{"a", "X", "10"}}, "[A]\r\nx=10\r\ny=2\r\n"},
      {"value after the first =", "[S]\nKEY=a=b\n", {{"S", "key", "c=d"}}, "[S]\nKEY=c=d\n"},
      {"first spelling kept", "[path]\n  Coast = /old/\n", {{"PATH", "COAST", "/new/"}},
       "[path]\n  Coast =/new/\n"},
      {"first duplicate updated", "[A]\nx=1\nx=2\n[a]\nx=3\n", {{"A", "x", "9"}}, "[A]\nx=9\nx=2\n[a]\nx=3\n"},
      {"new key in the first of duplicate sections", "[A]\nx=1\n[B]\n[A]\nz=3\n", {{"A", "z", "4"}},
       "[A]\nx=1\nz=4\n[B]\n[A]\nz=3\n"},
      {"new key after the last key line", "[A]\nx=1\n; note\n\n[B]\nz=1\n", {{"A", "y", "2"}},
       "[A]\nx=1\ny=2\n; note\n\n[B]\nz=1\n"},
      {"new key in a section of no keys", "[A]\n; c\n[B]\n", {{"A", "k", "v"}}, "[A]\nk=v\n; c\n[B]\n"},
      {"new section after one blank line", "[A]\nx=1\n", {{"B", "k", "v"}}, "[A]\nx=1\n\n[B]\nk=v\n"},
      {"no second blank line", "[A]\nx=1\n\n", {{"B", "k", "v"}}, "[A]\nx=1\n\n[B]\nk=v\n"},
      {"two new keys of a new section", "[A]\nx=1\n", {{"B", "k", "v"}, {"B", "l", "w"}},
       "[A]\nx=1\n\n[B]\nk=v\nl=w\n"},
      {"no final newline, new key", "[A]\nx=1", {{"A", "y", "2"}}, "[A]\nx=1\ny=2"},
      {"no final newline, new section", "[A]\nx=1", {{"B", "k", "v"}}, "[A]\nx=1\n\n[B]\nk=v"},
      {"no final newline, changed value", "[A]\nx=1", {{"A", "x", "22"}}, "[A]\nx=22"},
      {"key line before any section is no key", "x=1\n[A]\n", {{"A", "x", "2"}}, "x=1\n[A]\nx=2\n"},
      {"comment holding = is no key", "[A]\n;x=1\n", {{"A", "x", "2"}}, "[A]\nx=2\n;x=1\n"},
      {"header with blanks and a tail", "  [ Path ] tail\n", {{"path", "k", "v"}}, "  [ Path ] tail\nk=v\n"},
      {"bracket without its close is no header", "[A]\n[B\nx=1\n", {{"A", "x", "2"}}, "[A]\n[B\nx=2\n"},
      {"empty file", "", {{"A", "k", "v"}}, "[A]\nk=v\n"},
      {"same value: same bytes", "[A]\nx=1\n", {{"A", "x", "1"}}, "[A]\nx=1\n"},
      {"lone CR at the end", "[A]\r\nx=1\r", {{"A", "y", "2"}}, "[A]\r\nx=1\r\ny=2"},
      // The value "1\r" keeps its CR: the lone CR ending the file becomes CR LF.
      {"value ending in CR before a lone CR", "[A]\nx=1\r\r", {{"A", "y", "2"}}, "[A]\nx=1\r\r\ny=2"},
  };
  // In "first spelling kept", the line "  Coast = /old/" becomes "  Coast =/new/": everything up
  // to the first = stays as written, and everything after it is replaced.
  for (const Case& c : cases) {
    IniStore s(c.text);
    EXPECT_EQ(s.Text(), c.text) << c.what << ": not byte-identical when loaded";
    // Every section's values are snapshotted under the store's own names before editing, so the
    // final comparison also covers values no op targets.
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> before;
    for (const std::string& name : s.Sections()) before.emplace_back(name, s.SectionValues(name));
    // Ops apply in order; the two-op case relies on the second Set finding the section the first
    // one just appended.
    for (const SetOp& op : c.ops) s.Set(op.section, op.key, op.value);
    EXPECT_EQ(s.Text(), c.want) << c.what;
    // What was written reads back the same, and every other value stays.
    IniStore again(s.Text());
    // Reading back through a fresh parse of Text checks that Set reached the text, not only the
    // parsed state.
    for (const SetOp& op : c.ops) EXPECT_EQ(again.Get(op.section, op.key), std::optional<std::string>(op.value)) << c.what;
    for (const auto& [name, values] : before)
      for (const auto& [k, v] : values) {
        bool set = false;
        // A value is exempt from the unchanged check only if some op names the same section and
        // key under the blank- and case-insensitive comparison.
        for (const SetOp& op : c.ops) set = set || (same_name(name, op.section) && same_name(k, op.key));
        if (!set) {
          EXPECT_EQ(again.Get(name, k), v) << c.what << ": [" << name << "] " << k;
        }
      }
  }
}

// Builds one file that mixes every kind of line, with CR LF endings and no final newline. It
// checks that the text is kept byte for byte and which lookups succeed, and that only the first of
// duplicate sections and keys is read.
TEST(IniStore, ReadsAFileOfEveryKindOfLineUnchanged) {
  kxfix::IniFixture f;
  f.raw("pre-section text=1").raw("").raw("; comment").section("Path");
  f.key("SOFTWARE", "/opt/kvrn/").key(" Help ", " /opt/kvrn/help/ ").raw("  ; indented comment");
  f.key("KEY", "a=b").key("software", "/second/").raw("not a key line").key("EMPTY", "");
  f.section("General").key("VERSION", "3.1").section("path").key("WORK", "/dup/");
  f.crlf = true;
  f.final_newline = false;
  const std::string text = f.text();
  IniStore s(text);
  EXPECT_EQ(s.Text(), text);
  // The line style is detected from the loaded text itself.
  EXPECT_TRUE(s.Crlf());
  struct Want {
    const char* section;
    const char* key;
    std::optional<std::string> value;
  };
  const Want wants[] = {
      {"Path", "SOFTWARE", "/opt/kvrn/"},  // the first of duplicates
      {"PATH", "help", " /opt/kvrn/help/ "},  // the key trimmed, the value verbatim
      {"path", "Key", "a=b"},
      {"Path", "EMPTY", ""},
      {"General", "VERSION", "3.1"},
      {"Path", "WORK", std::nullopt},  // in the second [path]: not read
      {"Path", "not a key line", std::nullopt},
      {"", "pre-section text", std::nullopt},
      {"Nowhere", "VERSION", std::nullopt},
  };
  // Lookups ignore case and surrounding blanks in section and key names. Everything after the
  // first = comes back verbatim, blanks included.
  for (const Want& w : wants) EXPECT_EQ(s.Get(w.section, w.key), w.value) << w.section << " " << w.key;
  using KV = std::vector<std::pair<std::string, std::string>>;
  // Only the first section of that name is listed, in file order, with each key in its first
  // spelling trimmed of blanks. The later duplicate "software", the non-key lines and WORK from
  // the second [path] are all absent.
  EXPECT_EQ(s.SectionValues("path"),
            (KV{{"SOFTWARE", "/opt/kvrn/"}, {"Help", " /opt/kvrn/help/ "}, {"KEY", "a=b"}, {"EMPTY", ""}}));
  EXPECT_TRUE(s.SectionValues("none").empty());
  // Each name appears once, in first-seen order and first spelling; the text before the first
  // header belongs to no section.
  EXPECT_EQ(s.Sections(), (std::vector<std::string>{"Path", "General"}));
  EXPECT_TRUE(s.SectionExists("GENERAL"));
  EXPECT_FALSE(s.SectionExists("State"));
}

TEST(IniStore, RandomFilesRoundTripAndKeepOtherValues) {
  // Line soup from the pieces that matter to the parser; every file must
  // come back byte for byte, and one stored value must read back while every
  // other value of the file stays as it was.
  const std::vector<std::string> pieces = {
      "[A]", "[a]", " [ B ] x", "[", "]", "[C", "x=1", " X = 2", "y=", "=v", ";z=3", "", "  ", "\t", "k=a=b",
      "K=\r", "plain", "[]", "y=\xe9"};
  // A fixed seed makes the 400 rounds repeat exactly, and a failing file is printed in the
  // message.
  std::mt19937 rng(7);
  for (int round = 0; round < 400; ++round) {
    std::string text;
    // Zero to 11 lines per file. Roughly one line in four ends in CR LF, so line styles mix within
    // a file.
    const int n = static_cast<int>(rng() % 12);
    for (int i = 0; i < n; ++i) {
      text += pieces[rng() % pieces.size()];
      const unsigned e = rng() % 4;
      text += e == 0 ? "\r\n" : "\n";
    }
    // About one file in three loses its last byte. This drops the final LF, and where that line
    // ended in CR LF it leaves a lone CR at the end.
    if (rng() % 3 == 0 && !text.empty()) text.pop_back();
    IniStore s(text);
    ASSERT_EQ(s.Text(), text);
    const char* sections[] = {"A", "b", "C", "New"};
    const char* keys[] = {"x", "Y", "k", "fresh"};
    // The targets mix names the pieces can produce, such as "A" and "b" through " [ B ] x", with
    // names no piece can form as a header or key. This way both in-place updates and insertions
    // are exercised.
    const std::string sec = sections[rng() % 4], key = keys[rng() % 4];
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> before;
    for (const std::string& name : s.Sections()) before.emplace_back(name, s.SectionValues(name));
    s.Set(sec, key, "v" + std::to_string(round));
    IniStore after(s.Text());
    // ASSERT ends the test at the first failing round, so the file shown in the message is the one
    // that broke.
    ASSERT_EQ(after.Get(sec, key), "v" + std::to_string(round)) << text;
    for (const auto& [name, values] : before)
      for (const auto& [k, v] : values) {
        if (same_name(name, sec) && same_name(k, key)) continue;
        EXPECT_EQ(after.Get(name, k), v) << "[" << name << "] " << k << " in:\n" << text;
      }
  }
}

// ---- Settings routines ---------------------------------------------------------

// A settings file in a temporary directory that the environment seam shows
// as the current directory; the routines' boxes go to a scripted UI.
class Settings : public ::testing::Test {
 protected:
  // Any store left over from an earlier test is freed before the fake environment is installed, so
  // FindIniFile starts from nothing.
  void SetUp() override {
    kg::FreeIniFile();
    env_ = kg::SystemEnvironment();
    // current_dir reads cwd_ on every call, so setting cwd_ after installing the lambda still
    // takes effect. With no home directory and no environment variables, only the temporary
    // directory can be searched.
    env_.current_dir = [this] { return cwd_; };
    env_.passwd_home = [] { return std::optional<std::string>(); };
    env_.getenv = [](const char*) { return std::optional<std::string>(); };
    cwd_ = t_.path();
    // The scopes are built here, after env_ and ui_ are filled in. Being declared after them, they
    // are destroyed first, while env_ and ui_ still exist.
    env_scope_ = std::make_unique<kg::ScopedEnvironment>(env_);
    ui_scope_ = std::make_unique<kg::ScopedUi>(ui_);
    // The title becomes the caption of every box and the first word of the alert texts checked
    // below.
    kg::SetAppTitle("KORVAN");
  }
  void TearDown() override {
    // Any box the scripted UI was not told to expect is collected in unexpected and fails the test
    // here.
    EXPECT_TRUE(ui_.unexpected.empty()) << ui_.unexpected.front();
    kg::FreeIniFile();
  }
  // Writes korvan.ini and finds it.
  std::string load(const kxfix::IniFixture& ini) {
    // original_ keeps the exact bytes written, which later tests compare the file against to prove
    // it was left untouched.
    original_ = kxfix::write_ini(t_ / "korvan.ini", ini);
    return kg::FindIniFile();
  }
  std::string file() const { return kxfix::read_file(t_ / "korvan.ini"); }
  // Lists the temporary directory without "." and "..", sorted. It is used to show that a rewrite
  // leaves no temporary or backup file behind.
  std::vector<std::string> dir_names() const {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(t_.path().c_str())) {
      while (const dirent* e = ::readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
      ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  kxfix::TempDir t_{"korvan-settings"};
  std::string cwd_;
  kg::Environment env_;
  ScriptedUi ui_;
  std::string original_;
  std::unique_ptr<kg::ScopedEnvironment> env_scope_;
  std::unique_ptr<kg::ScopedUi> ui_scope_;
};

// KDMAP_LEFT holds a number with blanks around it and LOGS an empty value, both cases the readers
// must handle.
kxfix::IniFixture sample_ini() {
  return kxfix::IniFixture({{"Position", {{"KDMAP_TOP", "12"}, {"KDMAP_LEFT", " -20 "}}},
                            {"Path", {{"SOFTWARE", "/opt/kvrn/"}, {"LOGS", ""}}},
                            {"General", {{"VERSION", "3.1"}}}});
}

TEST_F(Settings, ReadsValuesAndDefaultsQuietly) {
  // FindIniFile returns and records the full path of the file found in the current directory.
  ASSERT_EQ(load(sample_ini()), t_ / "korvan.ini");
  EXPECT_EQ(kg::IniFilePath, t_ / "korvan.ini");
  EXPECT_EQ(kg::GetSetting("Path", "SOFTWARE", "d"), "/opt/kvrn/");
  EXPECT_EQ(kg::GetSetting("PATH", "software", "d"), "/opt/kvrn/");
  EXPECT_EQ(kg::GetSetting("Path", "HELP", "dflt"), "dflt");
  EXPECT_EQ(kg::GetSetting("Nowhere", "HELP", "dflt"), "dflt");
  EXPECT_EQ(kg::GetSetting("Path", "LOGS", "dflt"), "");  // present but empty
  EXPECT_EQ(kg::GetSettingInt("Position", "KDMAP_TOP", -1), 12);
  EXPECT_EQ(kg::GetSettingInt("Position", "KDMAP_LEFT", -1), -20);
  EXPECT_EQ(kg::GetSettingInt("Position", "KDMAP_WIDTH", -1), -1);
  EXPECT_EQ(kg::GetSettingInt("Path", "LOGS", 7), 7);  // empty counts as absent
  // No read, whether hit, miss or default, shows a box.
  EXPECT_TRUE(ui_.records.empty());
}

TEST_F(Settings, IntegerValuesTable) {
  struct Case {
    const char* value;
    std::int32_t want;  // the default (-5) when refused
    bool alert;
  };
  // The table fixes the accepted form: optional blanks around an optional single sign and decimal
  // digits, within the 32-bit range. Empty or blank-only values quietly give the default; anything
  // else gives the default with an alert.
  const Case cases[] = {
      {"42", 42, false},
      {"  42 ", 42, false},
      {"\t-7", -7, false},
      {"+7", 7, false},
      {"2147483647", 2147483647, false},
      {"-2147483648", INT32_MIN, false},
      {"007", 7, false},
      {"", -5, false},
      {"   ", -5, false},
      {"x1", -5, true},
      {"1 2", -5, true},
      {"0x10", -5, true},
      {"99999999999", -5, true},
      {"2147483648", -5, true},
      {"-2147483649", -5, true},
      {"+-1", -5, true},
      {"-", -5, true},
      {"+", -5, true},
      {"1.5", -5, true},
      {"12abc", -5, true},
  };
  kxfix::IniFixture ini;
  ini.section("General");
  // Each case gets its own key, N0, N1 and so on, in one section, so all of them are read from a
  // single file.
  for (std::size_t i = 0; i < std::size(cases); ++i) ini.key("N" + std::to_string(i), cases[i].value);
  ASSERT_FALSE(load(ini).empty());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const std::string key = "N" + std::to_string(i);
    // The box must be announced before the read; otherwise the scripted UI records it as
    // unexpected and TearDown fails.
    if (c.alert) ui_.ExpectBox();
    // Counting boxes before the call shows whether this read itself added one.
    const std::size_t boxes = ui_.BoxTexts().size();
    EXPECT_EQ(kg::GetSettingInt("General", key, -5), c.want) << "'" << c.value << "'";
    if (!c.alert) {
      EXPECT_EQ(ui_.BoxTexts().size(), boxes) << "'" << c.value << "'";
      continue;
    }
    ASSERT_EQ(ui_.BoxTexts().size(), boxes + 1) << "'" << c.value << "'";
    // For example, key N9 with value "x1" gives the title, " Init File Alert!\n[General] N9: 'x1'
    // is not a valid integer value".
    EXPECT_EQ(ui_.BoxTexts().back(), std::string("KORVAN Init File Alert!\n[General] ") + key + ": '" + c.value +
                                         "' is not a valid integer value");
    const auto rec = ui_.Of(ScriptedUi::Call::MessageBox).back();
    EXPECT_EQ(rec.kind, kg::MsgKind::Error);
    EXPECT_EQ(rec.caption, "KORVAN");
    EXPECT_EQ(rec.buttons, kg::mbOK);
  }
}

// Saves change only the in-memory store, which later reads see at once. The file keeps its
// original bytes until UpdateIniFile writes the store.
TEST_F(Settings, StoredValuesReachTheFileOnlyThroughUpdate) {
  ASSERT_FALSE(load(sample_ini()).empty());
  EXPECT_TRUE(kg::SaveSettingInt("Position", "KDMAP_TOP", -3));
  EXPECT_TRUE(kg::SaveSettingInt("Position", "KDMAP_HEIGHT", 600));
  EXPECT_TRUE(kg::SaveSetting("State", "GRD_FORMAT", "ascii"));
  EXPECT_EQ(kg::GetSettingInt("Position", "KDMAP_TOP", 0), -3);
  EXPECT_EQ(kg::GetSetting("State", "GRD_FORMAT", ""), "ascii");
  EXPECT_EQ(file(), original_);
  EXPECT_TRUE(kg::UpdateIniFile());
  // The changed value is replaced in place, the new key follows the section's last key, and the
  // new section comes after one blank line.
  EXPECT_EQ(file(),
            "[Position]\nKDMAP_TOP=-3\nKDMAP_LEFT= -20 \nKDMAP_HEIGHT=600\n[Path]\nSOFTWARE=/opt/kvrn/\nLOGS=\n"
            "[General]\nVERSION=3.1\n\n[State]\nGRD_FORMAT=ascii\n");
  // The settings file is the only entry, so the rewrite left no extra file.
  EXPECT_EQ(dir_names(), std::vector<std::string>{"korvan.ini"});
  EXPECT_TRUE(ui_.records.empty());
  // Nothing changed since: the same bytes again.
  EXPECT_TRUE(kg::UpdateIniFile());
  // A second update with nothing changed writes the store's text exactly.
  EXPECT_EQ(file(), kg::IniFile->Text());
}

TEST_F(Settings, EntriesThatWouldBreakTheFileAreRefused) {
  ASSERT_FALSE(load(sample_ini()).empty());
  struct Case {
    std::string section, key, value;
  };
  // Refused: empty or blank section names and empty keys. Also refused: a section holding LF, [ or
  // ]; a key holding =, [, ], CR, LF or starting with ;; and a value holding LF or ending in CR.
  // The first COAST value shows why: stored verbatim, it would add a [DataBase] section to the
  // file.
  const Case cases[] = {
      {"", "K", "v"},           {"  ", "K", "v"},          {"Path", "", "v"},
      {"Path", "A=B", "v"},     {"Path", "[K", "v"},       {"Path", "K]", "v"},
      {"Path", "K\r", "v"},     {"Path", "K\nX", "v"},     {"Pa\nth", "K", "v"},
      {"Pa]th", "K", "v"},      {"P[x", "K", "v"},         {"Path", ";K", "v"},
      {"Path", "COAST", "/data/x\n[DataBase]\nGRDDB=1"},   {"Path", "COAST", "/data/x\r"},
  };
  for (const Case& c : cases) {
    // Each refusal shows exactly one box, so one is announced per case.
    ui_.ExpectBox();
    EXPECT_FALSE(kg::SaveSetting(c.section, c.key, c.value)) << c.section << "|" << c.key << "|" << c.value;
    ASSERT_FALSE(ui_.BoxTexts().empty());
    // rfind with position 0 only matches at the start, so this checks the text begins with the
    // prefix and leaves the reason after ": " open.
    EXPECT_EQ(ui_.BoxTexts().back().rfind("KORVAN Registry Alert! \nCannot store [" + c.section + "] " + c.key + ": ",
                                          0),
              0u)
        << ui_.BoxTexts().back();
  }
  EXPECT_EQ(ui_.BoxTexts().size(), std::size(cases));
  // Refused saves leave the store untouched, so rewriting gives back the original bytes and no
  // injected section.
  EXPECT_EQ(kg::IniFile->Text(), original_);
  EXPECT_TRUE(kg::UpdateIniFile());
  EXPECT_EQ(file(), original_);
  EXPECT_FALSE(kg::IniStore(file()).SectionExists("DataBase"));
}

TEST_F(Settings, WithoutASettingsObjectNothingHappens) {
  ASSERT_FALSE(load(sample_ini()).empty());
  // Freeing clears both the store and its path. Reads then return the default, and saves and
  // update return false, all without a box. That includes the entry at 360, which would otherwise
  // be refused with one.
  kg::FreeIniFile();
  EXPECT_EQ(kg::IniFile, nullptr);
  EXPECT_EQ(kg::IniFilePath, "");
  EXPECT_EQ(kg::GetSetting("Path", "SOFTWARE", "d"), "d");
  EXPECT_EQ(kg::GetSettingInt("Position", "KDMAP_TOP", -1), -1);
  EXPECT_FALSE(kg::SaveSetting("Path", "SOFTWARE", "/x/"));
  EXPECT_FALSE(kg::SaveSettingInt("Position", "KDMAP_TOP", 5));
  EXPECT_FALSE(kg::SaveSetting("", "", "a\nb"));
  EXPECT_FALSE(kg::UpdateIniFile());
  EXPECT_EQ(file(), original_);
  EXPECT_TRUE(ui_.records.empty());
}

TEST_F(Settings, ReadOnlyFileIsSkippedSilently) {
  ASSERT_FALSE(load(sample_ini()).empty());
  // With the file reported as not writable, saving still succeeds in memory, while the update
  // returns false without a box.
  env_.writable = [](const std::string&, bool) { return false; };
  EXPECT_TRUE(kg::SaveSettingInt("Position", "KDMAP_TOP", 99));
  EXPECT_FALSE(kg::UpdateIniFile());
  EXPECT_EQ(file(), original_);
  EXPECT_TRUE(ui_.records.empty());
  EXPECT_EQ(kg::GetSettingInt("Position", "KDMAP_TOP", 0), 99);  // kept in memory for the run
}

// The file changes on disk after loading. The expected text shows the rewrite starts from the
// file's current content: the other program's VOL_TRK01 stays, and this program's saved KDMAP_TOP
// and KDMAP_WIDTH are applied on top.
TEST_F(Settings, AnotherProgramsKeysSurviveTheRewrite) {
  ASSERT_FALSE(load(sample_ini()).empty());
  // The other program (started from this one) learns a volume meanwhile and
  // writes its settings first.
  const std::string theirs =
      "[Position]\nKDMAP_TOP=12\nKDMAP_LEFT= -20 \n[Path]\nSOFTWARE=/opt/kvrn/\nLOGS=\nVOL_TRK01=/mnt/trk01/\n"
      "[General]\nVERSION=3.1\n";
  kxfix::write_file(t_ / "korvan.ini", theirs);
  EXPECT_TRUE(kg::SaveSettingInt("Position", "KDMAP_WIDTH", 800));
  EXPECT_TRUE(kg::SaveSettingInt("Position", "KDMAP_TOP", 30));
  EXPECT_TRUE(kg::UpdateIniFile());
  EXPECT_EQ(file(),
            "[Position]\nKDMAP_TOP=30\nKDMAP_LEFT= -20 \nKDMAP_WIDTH=800\n[Path]\nSOFTWARE=/opt/kvrn/\nLOGS=\n"
            "VOL_TRK01=/mnt/trk01/\n[General]\nVERSION=3.1\n");
  // The object now holds what was written, the other program's key included.
  EXPECT_EQ(kg::GetSetting("Path", "VOL_TRK01", ""), "/mnt/trk01/");
  EXPECT_TRUE(ui_.records.empty());
}

TEST_F(Settings, RewriteKeepsTheSymlinkAndTheMode) {
  // The settings file is a relative symlink into real/ with mode 0640. The rewrite must go through
  // the link, keep the link and the target's mode, and add nothing to the directory.
  kxfix::write_ini(t_ / "real/korvan.ini", sample_ini());
  ASSERT_EQ(::chmod((t_ / "real/korvan.ini").c_str(), 0640), 0);
  ASSERT_EQ(::symlink("real/korvan.ini", (t_ / "korvan.ini").c_str()), 0);
  ASSERT_EQ(kg::FindIniFile(), t_ / "korvan.ini");
  EXPECT_TRUE(kg::SaveSetting("General", "VERSION", "3.2"));
  EXPECT_TRUE(kg::UpdateIniFile());
  struct stat st;
  // lstat examines the link itself; stat at 405 examines the file it points to.
  ASSERT_EQ(::lstat((t_ / "korvan.ini").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::stat((t_ / "real/korvan.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_NE(kxfix::read_file(t_ / "real/korvan.ini").find("VERSION=3.2\n"), std::string::npos);
  EXPECT_EQ(dir_names(), (std::vector<std::string>{"korvan.ini", "real"}));
}

TEST_F(Settings, FullDiskLeavesTheOldFileAndSaysWhy) {
  ASSERT_FALSE(load(sample_ini()).empty());
  // A 20000-byte value makes the new text far larger than the 4096-byte file size limit set in the
  // child.
  ASSERT_TRUE(kg::SaveSetting("Path", "COAST", std::string(20000, 'c')));
  // The child may write no file past 4 KiB; the new file is larger.
  int pipefd[2];
  ASSERT_EQ(::pipe(pipefd), 0);
  // The limit is set in a forked child so that the test process keeps its own. The child sends the
  // box text through the pipe and its verdict through its exit status.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(pipefd[0]);
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit rl = {4096, 4096};
    int status = 1;
    if (::setrlimit(RLIMIT_FSIZE, &rl) == 0) {
      ui_.ExpectBox();
      const bool written = kg::UpdateIniFile();
      const std::string box = ui_.BoxTexts().empty() ? "(no box)" : ui_.BoxTexts().back();
      status = written ? 2 : 0;
      if (::write(pipefd[1], box.data(), box.size()) < 0) status = 3;
    }
    ::close(pipefd[1]);
    ::_exit(status);
  }
  ::close(pipefd[1]);
  std::string box;
  char buf[512];
  // Reads until end of file, which comes once the child closes its write end or exits.
  for (ssize_t n; (n = ::read(pipefd[0], buf, sizeof buf)) > 0;) box.append(buf, static_cast<std::size_t>(n));
  ::close(pipefd[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: reported written, 3: no report";
  // The box names the path and the system's text for EFBIG, the file keeps its original bytes, and
  // no partial file is left beside it.
  EXPECT_EQ(box, "KORVAN Registry Alert! \nCannot write " + (t_ / "korvan.ini") + ": " + std::strerror(EFBIG));
  EXPECT_EQ(file(), original_);
  EXPECT_EQ(dir_names(), std::vector<std::string>{"korvan.ini"});
}

// ---- FindIniFile ----------------------------------------------------------------

TEST(FindIniFile, SearchOrderTable) {
  // Each candidate file holds its own relative path as VERSION, so one lookup tells which file was
  // found.
  kxfix::TempDir t("korvan-find");
  // "dirini/korvan.ini" is a directory, so a directory of that name can be shown not to count;
  // "empty" stays empty.
  for (const char* d : {"cwd", "home/korvan", "pathdir", "start/rel", "dirini/korvan.ini", "empty"})
    kxfix::make_dirs(t / d);
  auto ini_in = [&](const std::string& where) {
    kxfix::write_ini(t / where, kxfix::IniFixture({{"General", {{"VERSION", where}}}}));
  };
  ini_in("cwd/korvan.ini");
  ini_in("home/korvan/korvan.ini");
  ini_in("pathdir/korvan.ini");
  ini_in("start/rel/korvan.ini");

  struct Case {
    const char* what;
    std::string cwd;
    std::optional<std::string> passwd, home, path;
    std::string want;  // relative to t, "" for none
  };
  const std::optional<std::string> none;
  const std::string T = t.path();
  // The order shown is: the current directory; then the korvan directory under home, taken from
  // the password entry or, lacking one, from $HOME; then each PATH entry. Relative and empty PATH
  // entries resolve against the current directory, and are skipped when it is unknown.
  const Case cases[] = {
      {"current directory beats home", T + "cwd", T + "home", none, T + "pathdir", "cwd/korvan.ini"},
      {"home only", T + "empty", T + "home/", none, T + "pathdir", "home/korvan/korvan.ini"},
      {"home from $HOME without a password entry", T + "empty", none, T + "home", none, "home/korvan/korvan.ini"},
      {"PATH only", T + "empty", none, none, "/no/such:" + T + "pathdir:" + T + "cwd", "pathdir/korvan.ini"},
      {"relative and empty PATH entries from the start directory", T + "start", none, none, "::/no/such:rel",
       "start/rel/korvan.ini"},
      {"a directory named korvan.ini does not count", T + "dirini", T + "home", none, none, "home/korvan/korvan.ini"},
      {"no password entry, no $HOME", T + "empty", none, none, "/no/such", ""},
      {"no file anywhere", T + "empty", T + "empty", T + "empty", T + "empty:" + T + "start", ""},
      {"unknown current directory: relative entries skipped", "", none, none, "rel:" + T + "pathdir",
       "pathdir/korvan.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kg::FreeIniFile();
    kg::Environment e = kg::SystemEnvironment();
    // The lambdas capture the case by reference, and the case lives through the whole iteration,
    // which covers every call FindIniFile makes.
    e.current_dir = [&c] { return c.cwd; };
    e.passwd_home = [&c] { return c.passwd; };
    e.getenv = [&c](const char* name) -> std::optional<std::string> {
      if (std::strcmp(name, "HOME") == 0) return c.home;
      if (std::strcmp(name, "PATH") == 0) return c.path;
      return std::nullopt;
    };
    kg::ScopedEnvironment scope(e);
    const std::string got = kg::FindIniFile();
    // When nothing is found, the result is empty and neither the store nor the path is set.
    if (c.want.empty()) {
      EXPECT_EQ(got, "");
      EXPECT_EQ(kg::IniFile, nullptr);
      EXPECT_EQ(kg::IniFilePath, "");
      continue;
    }
    EXPECT_EQ(kg::IniFilePath, got);
    ASSERT_NE(kg::IniFile, nullptr);
    EXPECT_EQ(kg::GetSetting("General", "VERSION", "?"), c.want) << got;
    // The result is absolute even when found through a relative PATH entry, and a home given with
    // a trailing slash yields no doubled slash.
    EXPECT_EQ(got[0], '/');
    // The same file, named by a full path.
    struct stat a, b;
    ASSERT_EQ(::stat(got.c_str(), &a), 0);
    ASSERT_EQ(::stat((t / c.want).c_str(), &b), 0);
    // Equal inode numbers show that the returned path and the expected one name the same file.
    EXPECT_EQ(a.st_ino, b.st_ino) << got;
    EXPECT_EQ(got.find("//"), std::string::npos) << got;
  }
  // Frees the store left by the last case that found a file.
  kg::FreeIniFile();
}

}  // namespace
