// The volume finder, whole settings sections, and the options and chooser
// models.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/core/inistore.hpp"
#include "common/core/settings.hpp"
#include "common/core/ui.hpp"
#include "common/core/volumefinder.hpp"
#include "desktop_files.hpp"
#include "fixtures.hpp"
#include "gridtool/core/gridoptions.hpp"

namespace {

using kg::ScriptedUi;

// A korvan.ini in a temporary directory, loaded as the settings in use.
struct IniFixtureDir {
  // Writes the text as korvan.ini, loads it as the global settings and sets the global path, so
  // the tests can read back from the file what the code saved; a load error is ignored.
  kxfix::TempDir dir{"volfind"};
  std::string ini;
  explicit IniFixtureDir(const std::string& text) {
    ini = dir / "korvan.ini";
    kxfix::write_file(ini, text);
    kg::IniFile = std::make_unique<kg::IniStore>();
    std::string err;
    kg::IniFile->LoadFile(ini, err);
    kg::IniFilePath = ini;
  }
  ~IniFixtureDir() { kg::FreeIniFile(); }
};

// A prompt answering from a list and counting its questions.
struct Answers {
  // Answers to ask() in order, then mrCancel once the list runs out.
  std::vector<int> results;
  // An empty path, or a browse past the end of the list, makes browse report a cancelled dialog.
  std::vector<std::string> browse_paths;  // "" : dialog cancelled
  int asked = 0, browsed = 0;
  kg::VolumePrompt prompt() {
    kg::VolumePrompt p;
    p.ask = [this](const std::string& text) {
      // Every question must name the title the finder was given.
      EXPECT_EQ(text, "Please load Test Relief Vol. 01\n\n(Use Browse to locate CD files with Dialog)");
      return asked < static_cast<int>(results.size()) ? results[static_cast<std::size_t>(asked++)] : kg::mrCancel;
    };
    p.browse = [this](kg::FileDialogRequest& req, std::string& path) {
      EXPECT_EQ(req.caption, "Find KORVAN Test Relief Vol. 01 file: cdrvyx.vol");
      path = browsed < static_cast<int>(browse_paths.size()) ? browse_paths[static_cast<std::size_t>(browsed)] : "";
      ++browsed;
      return !path.empty();
    };
    return p;
  }
};

TEST(VolumeFinder, SavedPlaceAnswersWithoutAQuestion) {
  IniFixtureDir f("[Path]\nVOL_GRD01A01=X\n");
  const std::string mount = kxfix::write_volume(f.dir / "cd", {"GRD01A01 V10"});
  // The saved place lacks the trailing slash; the finder must still accept it and hand back the
  // mount with its slash.
  kg::IniFile->Set("Path", "VOL_GRD01A01", mount.substr(0, mount.size() - 1));  // saved without its "/"
  Answers a;
  std::string dir;
  // The id is given lower-case while the saved key is upper-case.
  EXPECT_TRUE(kg::find_korvan_cd("", "grd01a01", "Test Relief Vol. 01", dir, a.prompt()));
  EXPECT_EQ(dir, mount);
  EXPECT_EQ(a.asked, 0);
}

TEST(VolumeFinder, BrowseLearnsEveryTwelveCharacterLine) {
  IniFixtureDir f("[Path]\nSOFTWARE=/x/\n");
  // Lines of exactly 12 characters after a trailing CR is dropped are learned as VOL_ keys for the
  // browsed directory, keeping their case; the 8- and 14-character lines are not.
  const std::string mount = kxfix::write_volume(f.dir / "cd", {"GRD01A01 V10", "GRD01A02 V10\r", "GRD01A03",
                                                               "GRD01A04 V10 X", "grd01a05 V10"});
  Answers a;
  a.results = {kg::mrBrowse};
  // The browsed file name is upper-case; only its directory is kept.
  a.browse_paths = {mount + "CDRVYX.VOL"};
  std::string dir;
  kg::find_korvan_cd(f.dir / "nowhere", "GRD01A01", "Test Relief Vol. 01", dir, a.prompt());
  EXPECT_EQ(dir, mount);
  const std::string text = kxfix::read_file(f.ini);
  EXPECT_NE(text.find("VOL_GRD01A01=" + mount), std::string::npos);
  EXPECT_NE(text.find("VOL_GRD01A02=" + mount), std::string::npos);  // the CR is dropped first
  EXPECT_EQ(text.find("VOL_GRD01A03"), std::string::npos);
  EXPECT_EQ(text.find("VOL_GRD01A04"), std::string::npos);
  EXPECT_NE(text.find("VOL_grd01a05=" + mount), std::string::npos);
  // The next volume of the same medium needs no question.
  Answers b;
  std::string dir2;
  kg::find_korvan_cd("", "GRD01A02", "Test Relief Vol. 01", dir2, b.prompt());
  EXPECT_EQ(dir2, mount);
  EXPECT_EQ(b.asked, 0);
}

// dir starts as "stale" so each case shows the finder always overwrites it, with "" when no volume
// is found; `asked` counts how often the question came up before the outcome.
TEST(VolumeFinder, PromptOutcomes) {
  IniFixtureDir f("[Path]\n");
  const std::string mount = kxfix::write_volume(f.dir / "cd", {"GRD01A01 V10"});
  kxfix::make_dirs(f.dir / "dirmarker/cdrvyx.vol");
  struct Case {
    const char* name;
    std::string start;
    std::vector<int> results;
    std::vector<std::string> browse;
    std::string expected;
    int asked;
  };
  const Case cases[] = {
      {"OK tests the start directory without its slash", mount.substr(0, mount.size() - 1), {kg::mrOk}, {}, mount, 1},
      {"cancel gives empty", mount, {kg::mrCancel}, {}, "", 1},
      {"another file keeps the candidate", f.dir / "none/", {kg::mrBrowse, kg::mrCancel}, {mount + "other.vol"}, "", 2},
      {"a directory named like the marker is no marker", f.dir / "dirmarker", {kg::mrOk, kg::mrCancel}, {}, "", 2},
      {"lower-case id upper-cased", mount, {kg::mrOk}, {}, mount, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from settings that know no volume.
    kg::IniFile = std::make_unique<kg::IniStore>("[Path]\n");
    kg::IniFilePath.clear();
    Answers a;
    a.results = c.results;
    a.browse_paths = c.browse;
    std::string dir = "stale";
    kg::find_korvan_cd(c.start, "grd01a01", "Test Relief Vol. 01", dir, a.prompt());
    EXPECT_EQ(dir, c.expected);
    EXPECT_EQ(a.asked, c.asked);
  }
}

// A value keeps everything after the first '=' and is cut to 56 characters; an absent section
// yields true with no keys, and no settings loaded yields false.
TEST(GetAllSettings, ValuesAfterTheFirstEqualsCutTo56) {
  const std::string v57(57, 'v');
  IniFixtureDir f("[DataBase]\nKEY=a=b\nLONG=" + v57 + "\nGRDTST=Test Relief\n");
  std::vector<std::string> keys, values;
  // Keys come back in file order.
  ASSERT_TRUE(kg::GetAllSettings("", "DataBase", keys, values));
  EXPECT_EQ(keys, (std::vector<std::string>{"KEY", "LONG", "GRDTST"}));
  EXPECT_EQ(values, (std::vector<std::string>{"a=b", std::string(56, 'v'), "Test Relief"}));
  EXPECT_TRUE(kg::GetAllSettings("", "Absent", keys, values));
  EXPECT_TRUE(keys.empty());
  kg::FreeIniFile();
  EXPECT_FALSE(kg::GetAllSettings("", "DataBase", keys, values));
}

TEST(GridOptionsModel, StoredValuesAndOutOfRangeDefaults) {
  struct Case {
    const char* state;
    int format;
    bool include;
    int delimiter;
  };
  // Unknown format 20 falls back to 12; format 13 checks no format (0); empty-cells 2 clears the
  // include box while 7 leaves it set; delimiter 3 shows as item 2 and 0 as item 0.
  const Case cases[] = {
      {"GRD_FORMAT=20\n", 12, true, 0},
      {"GRD_FORMAT=15\nGRD_HEADSTYLE=0\n", 15, false, 0},
      {"GRD_FORMAT=16\nGRD_EMPTYCELLS=2\nGRD_RECDELIMITER=0\n", 16, false, 0},
      {"GRD_FORMAT=16\nGRD_EMPTYCELLS=7\nGRD_RECDELIMITER=3\n", 16, true, 2},
      {"GRD_FORMAT=13\n", 0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    IniFixtureDir f(std::string("[State]\n") + c.state);
    rw::GridOptionsModel m;
    m.Create();
    EXPECT_EQ(m.view.format, c.format);
    EXPECT_EQ(m.view.includeHeader, c.include);
    EXPECT_EQ(m.view.delimiterItem, c.delimiter);
  }
}

TEST(GridOptionsModel, FormatChoiceAndOk) {
  IniFixtureDir f("[State]\nGRD_FORMAT=13\n");
  ScriptedUi ui;
  kg::ScopedUi scoped(ui);
  rw::GridOptionsModel m;
  m.Create();
  // With no format checked OK fails with one beep.
  EXPECT_FALSE(m.Ok());  // no format checked
  EXPECT_EQ(ui.Beeps(), 1);
  m.FormatChecked(rw::kFormatXRD);
  // Choosing XYZ turns the include/omit pair into the empty-cell wording and swaps the byte-order
  // control for the delimiter.
  EXPECT_EQ(m.view.includeCaption, "Include Empty Grid Cells");
  EXPECT_EQ(m.view.noneCaption, "Omit Empty Grid Cells");
  EXPECT_FALSE(m.view.includeHeader);
  EXPECT_TRUE(m.view.delimiterEnabled);
  EXPECT_FALSE(m.view.byteOrderEnabled);
  m.FormatChecked(rw::kFormatARD);
  m.view.includeHeader = false;
  ASSERT_TRUE(m.Ok());
  const std::string text = kxfix::read_file(f.ini);
  EXPECT_NE(text.find("GRD_FORMAT=15"), std::string::npos);
  EXPECT_NE(text.find("GRD_HEADSTYLE=0"), std::string::npos);

  // OK with each choice writes the keys the choice stands for; each read
  // back from the file.
  struct Case {
    const char* what;
    int format;
    bool includeHeader;
    int landSeaItem;
    std::vector<std::pair<const char*, const char*>> keys;
  };
  const Case cases[] = {
      {"ascii raster with its header lines", rw::kFormatARD, true, 0,
       {{"GRD_FORMAT", "15"}, {"GRD_HEADSTYLE", "2"}, {"GRD_DATAEXTENT", "1"}}},
      {"grd98 with header, sea cells only", rw::kFormatGRD, true, 1,
       {{"GRD_FORMAT", "12"}, {"GRD_HEADSTYLE", "1"}, {"GRD_DATAEXTENT", "2"}}},
      {"land cells only", rw::kFormatGRD, false, 2, {{"GRD_HEADSTYLE", "0"}, {"GRD_DATAEXTENT", "3"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IniFixtureDir g("[State]\nGRD_FORMAT=16\n");
    rw::GridOptionsModel o;
    o.Create();
    o.FormatChecked(c.format);
    o.view.includeHeader = c.includeHeader;
    o.view.landSeaItem = c.landSeaItem;
    ASSERT_TRUE(o.Ok());
    // The file is parsed into a separate store so the test sees what reached the disk, not the
    // in-memory settings.
    const kg::IniStore stored(kxfix::read_file(g.ini));
    // The land/sea item is stored one higher as GRD_DATAEXTENT, e.g. item 2 as 3.
    for (const auto& [key, value] : c.keys) EXPECT_EQ(stored.Get("State", key).value_or("absent"), value) << key;
  }
}

// The land/sea group as its callers set it: the re-format shows no choice
// and keeps the stored extent; a design of the coastal database alone shows
// the extent the group holds (item 0 when it holds none); any other design
// disables it at "All Cells". OK stores what the group shows.
TEST(GridOptionsModel, LandSeaGroupShowsTheExtentItHolds) {
  struct Set {
    bool enabled;
    int item;
  };
  // The three ways callers set the group: re-format shows no item, coastal keeps the stored
  // extent, any other design forces item 0 disabled.
  const Set reformat{false, -1}, coastal{true, rw::kLandSeaKept}, other{false, 0};
  struct Case {
    const char* what;
    int stored;
    std::vector<Set> sets;  // in order, the last before the showing
    int item;
    bool enabled;
    const char* saved;
  };
  const Case cases[] = {
      {"coastal alone, sea only stored", 2, {coastal}, 1, true, "2"},
      {"coastal alone, land only stored", 3, {coastal}, 2, true, "3"},
      {"coastal alone twice", 2, {coastal, coastal}, 1, true, "2"},
      {"other databases", 2, {other}, 0, false, "1"},
      {"other databases, then coastal alone", 3, {other, coastal}, 0, true, "1"},
      {"re-format", 3, {reformat}, -1, false, "3"},
      {"re-format, then coastal alone", 3, {reformat, coastal}, 0, true, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IniFixtureDir f("[State]\nGRD_FORMAT=12\nGRD_DATAEXTENT=" + std::to_string(c.stored) + "\n");
    rw::GridOptionsModel m;
    m.Create();
    for (const Set& s : c.sets) m.SetLandSea(s.enabled, s.item);
    EXPECT_EQ(m.view.landSeaItem, c.item);
    EXPECT_EQ(m.view.landSeaEnabled, c.enabled);
    ASSERT_TRUE(m.Ok());
    EXPECT_EQ(kg::IniStore(kxfix::read_file(f.ini)).Get("State", "GRD_DATAEXTENT").value_or("absent"), c.saved);
  }
}

// SetSource sorts capitals before lower case ("Zed" before "abc") while each item's `object` keeps
// its index in the list given; Include moves selected items in that given order, so C (object 0)
// precedes B.
TEST(DualListModel, MovesKeepOrderAndObjects) {
  rw::DualListModel m;
  m.SetSource({"C", "A", "B", "Zed", "abc"});
  ASSERT_EQ(m.source.size(), 5u);
  EXPECT_EQ(m.source[0].text, "A");
  EXPECT_EQ(m.source[3].text, "Zed");
  EXPECT_EQ(m.source[4].text, "abc");
  EXPECT_FALSE(m.excludeEnabled);
  m.source[1].selected = m.source[2].selected = true;  // B and C
  m.Include();
  ASSERT_EQ(m.dest.size(), 2u);
  EXPECT_EQ(m.dest[0].text, "C");
  EXPECT_EQ(m.dest[1].text, "B");
  EXPECT_EQ(m.dest[0].object, 0);  // "C" was the first name given
  // After Include the source focus stays at the index of the first item moved.
  EXPECT_EQ(m.sourceFocus, 1);
  m.dest[1].selected = true;
  m.Exclude();
  // Exclude puts B back at its sorted place.
  EXPECT_EQ(m.source[1].text, "B");
  m.IncludeAll();
  EXPECT_TRUE(m.source.empty());
  EXPECT_FALSE(m.includeEnabled);
  m.ExcludeAll();
  EXPECT_EQ(m.source.size(), 5u);
  EXPECT_EQ(m.source[0].text, "A");
  EXPECT_TRUE(m.includeEnabled && m.includeAllEnabled);
  EXPECT_FALSE(m.excludeEnabled || m.excludeAllEnabled);
  ScriptedUi ui;
  kg::ScopedUi scoped(ui);
  // OK with nothing chosen fails and shows one stop message.
  EXPECT_FALSE(m.Ok());
  ASSERT_EQ(ui.Of(ScriptedUi::Call::ShowMessage).size(), 1u);
  EXPECT_EQ(ui.Of(ScriptedUi::Call::ShowMessage)[0].text, "STOP! Please Choose at least one item!");
}

}  // namespace
