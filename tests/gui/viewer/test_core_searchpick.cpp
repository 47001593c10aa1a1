// The Search Results picker's list, its picks and handlers, and the open of
// a survey's downloaded data through a scripted picker and file list.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "common/core/exception.hpp"
#include "common/core/ui.hpp"
#include "download_files.hpp"
#include "fixtures.hpp"
#include "scan_test_util.hpp"
#include "search_files.hpp"
#include "viewer/core/searchpick.hpp"

namespace {

using kg::ScriptedUi;
using namespace kv;
using namespace scantest;

// Splits at '\n' and drops one trailing '\r' from each line. Text ending in '\n' yields no empty
// last element, and empty text yields no lines. Example: "a\r\nb\n" gives {"a","b"}.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t a = 0;
  while (a < text.size()) {
    std::size_t b = text.find('\n', a);
    if (b == std::string::npos) b = text.size();
    std::string l = text.substr(a, b - a);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
    a = b + 1;
  }
  return out;
}

// A run of n blanks, used to build expected fixed-width list lines.
std::string Spaces(std::size_t n) { return std::string(n, ' '); }

// A trackline search: key, polygons, surveys and limits.
kxfix::MgnFileSpec Trackline(const std::string& key, int surveys, int npoly = 0) {
  // Survey i gets number Q followed by 11+i in seven digits, so the first two are Q0000012 and
  // Q0000013, and ident SURVEYnn. Each polygon gets three vertices. The limits give the summary
  // line's extent 4513 4000 -7025 -6000 and the mask 1101….
  kxfix::MgnFileSpec spec;
  spec.header = kxfix::mgn_header(key, npoly);
  for (int p = 1; p <= npoly; ++p)
    for (int v = 1; v <= 3; ++v) spec.vertices.push_back({40.0f + v, -70.0f - v, p, 3, v});
  for (int i = 1; i <= surveys; ++i) {
    char q[32];
    std::snprintf(q, sizeof q, "Q%07d", 11 + i);
    char id[32];
    std::snprintf(id, sizeof id, "SURVEY%02d", i);
    spec.surveys.push_back(kxfix::mgn_survey(q, id, i * 10));
  }
  spec.limits.area_n = 45.123f;
  spec.limits.area_s = 40.0f;
  spec.limits.area_w = -70.25f;
  spec.limits.area_e = -60.0f;
  spec.limits.has_mask = true;
  spec.limits.summask = "11010000000000000000";
  return spec;
}

// A hydrographic search with two surveys. The second survey's box runs from 179.50 to 181.00 in
// hundredths of a degree, which crosses 180. The pair limits 10 and 4500 become the picks' value
// range.
kxfix::MgnFileSpec Hydrographic(const std::string& key) {
  kxfix::MgnFileSpec spec;
  spec.kind = kx::MgnKind::hydrographic;
  spec.header = kxfix::mgn_header(key, 0);
  spec.header.database = "hydvyx";
  spec.surveys.push_back(kxfix::hyd_survey("H1000001", "HSURV1", "0102", "h1000001", 50));
  kx::MgnSurvey s2 = kxfix::hyd_survey("H1000002", "HSURV2", "0203", "h1000002", 60);
  s2.top = -1000;
  s2.bot = -1250;
  s2.left = 17950;
  s2.right = 18100;
  spec.surveys.push_back(s2);
  spec.limits.area_n = 46.0f;
  spec.limits.area_s = 45.0f;
  spec.limits.area_w = -71.0f;
  spec.limits.area_e = -70.0f;
  spec.limits.pair_min = 10;
  spec.limits.pair_max = 4500;
  return spec;
}

// The picker is a single shared object, so it is closed before and after each test to keep one
// test's list and path from reaching the next. Any UI call the script does not expect fails the
// test.
class Picking : public ::testing::Test {
 protected:
  void SetUp() override {
    Picker().Close();
    ui.on_unexpected = [](const std::string& w) { ADD_FAILURE() << w; };
  }
  void TearDown() override { Picker().Close(); }
  // Writes the text under the temp dir and points the picker at it; `FormShow` reads the file when
  // the path is new.
  SearchPicker& load(const std::string& text, const std::string& name = "S1234567.mgn") {
    kxfix::write_file(t / name, text);
    SearchPicker& p = Picker();
    p.SearchPickerPath = t / name;
    p.FormShow();
    return p;
  }
  // The error text of reading a file, "" when it reads.
  std::string readError(const std::string& text) {
    try {
      load(text);
    } catch (const kg::MyException& e) {
      EXPECT_FALSE(Picker().SearchPickerLoaded);
      EXPECT_TRUE(Picker().Lines.empty());
      return e.what();
    }
    return "";
  }
  // Members are built in declaration order: `scope` installs `ui` after `ui` exists and is
  // destroyed before it.
  kxfix::TempDir t{"korvan-pick"};
  ScriptedUi ui;
  kg::ScopedUi scope{ui};
};

TEST_F(Picking, TracklineListLinesAreGolden) {
  const kxfix::MgnFileSpec spec = Trackline("S1234567", 2);
  const std::string text = kxfix::mgn_text(spec);
  const std::vector<std::string> file = SplitLines(text);
  SearchPicker& p = load(text);
  // Four lines: the ALL summary, a blank separator, and one line per survey.
  ASSERT_EQ(p.Lines.size(), 4u);
  // The summary gives the extent in hundredths of a degree (45.123 becomes 4513 and -70.25 becomes
  // -7025), then the 20-character mask, then blank padding.
  const std::string line0 = "ALL S1234567 DATA  " + Spaces(11) + " 4513 4000 -7025 -6000" + " " +
                            "11010000000000000000" + Spaces(7);
  EXPECT_EQ(p.Lines[0], line0);
  // The separator is 80 blanks.
  EXPECT_EQ(p.Lines[1], Spaces(80));
  // Survey lines: file columns 1-17, two blanks, the rest two columns on.
  EXPECT_EQ(p.Lines[2], file[1].substr(0, 17) + "  " + file[1].substr(17));
  EXPECT_EQ(p.Lines[3].substr(0, 19), "Q0000013 SURVEY02  ");
  EXPECT_EQ(p.ListWidth, 132);
  EXPECT_TRUE(p.SearchPickerLoaded);

  // Parsing a survey line: the box comes from the rounded hundredths (4513 becomes 45130000), not
  // from 45.123. The range 0..9999 and volume "9999" also come out of the parse, and its type mask
  // is not the search's.
  TSearchPick pick = p.PickedSurvey;
  p.ParseSearchLine(3, pick);
  EXPECT_EQ(pick.QrscNumber, "Q0000013");
  EXPECT_EQ(pick.SurveyId, "SURVEY02");
  EXPECT_EQ(pick.VolumeDir, "9999");
  EXPECT_EQ(pick.TypeMask, "11110000000000000000");
  EXPECT_EQ(pick.Box.Top, 45130000);
  EXPECT_EQ(pick.Box.Bottom, 40000000);
  EXPECT_EQ(pick.Box.Left, -70250000);
  EXPECT_EQ(pick.Box.Right, -60000000);
  EXPECT_EQ(pick.Box.Is0360, 0);
  EXPECT_EQ(pick.MinValue, 0);
  EXPECT_EQ(pick.MaxValue, 9999);
  EXPECT_EQ(pick.HeaderKey, "S1234567");
  EXPECT_EQ(pick.DatabaseCode, "trkvyx");
  TSearchPick all = p.PickedSearch;
  p.ParseSearchLine(0, all);
  EXPECT_EQ(all.QrscNumber, "ALL");
  EXPECT_EQ(all.SurveyId, "S1234567");
  EXPECT_EQ(all.TypeMask, "11010000000000000000");
}

TEST_F(Picking, ExtentAndMaskVariants) {
  struct Row {
    const char* what;
    float n, s, w, e;
    bool mask;
    std::string mask_text;
    std::string extent;
    std::string typemask;
    std::uint8_t is0360;
  };
  // A blank or absent mask both parse as twenty '1's. Small values are written with three digits
  // and a sign ("045", "-005"). An east limit past 180 sets `Is0360`.
  const std::vector<Row> rows = {
      {"blank mask", 45.123f, 40.0f, -70.25f, -60.0f, true, Spaces(20), " 4513 4000 -7025 -6000",
       "11111111111111111111", 0},
      {"no mask (limits end at 70)", 45.123f, 40.0f, -70.25f, -60.0f, false, "", " 4513 4000 -7025 -6000",
       "11111111111111111111", 0},
      {"small values keep three digits", 0.45f, -0.05f, 0.0f, 0.0f, true, "10000000000000000001",
       "  045 -005   000   000", "10000000000000000001", 0},
      // 256.14 read in single precision would round up to 25615.
      {"across 180, read in double", 10.0f, -10.0f, 170.0f, 256.14f, true, "11111111111111111111",
       " 1000-1000 17000 25614", "11111111111111111111", 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    kxfix::MgnFileSpec spec = Trackline("S1234567", 1);
    spec.limits.area_n = r.n;
    spec.limits.area_s = r.s;
    spec.limits.area_w = r.w;
    spec.limits.area_e = r.e;
    spec.limits.has_mask = r.mask;
    spec.limits.summask = r.mask_text;
    // The path stays the same across rows, and `FormShow` rereads only a changed path, so the
    // picker is closed first to force a fresh read.
    Picker().Close();
    SearchPicker& p = load(kxfix::mgn_text(spec));
    // Columns 30-51 of the summary line hold the four extent fields.
    EXPECT_EQ(p.Lines[0].substr(30, 22), r.extent);
    TSearchPick all = p.PickedSearch;
    p.ParseSearchLine(0, all);
    EXPECT_EQ(all.TypeMask, r.typemask);
    EXPECT_EQ(all.Box.Is0360, r.is0360);
  }
}

TEST_F(Picking, HydrographicListAndPicks) {
  SearchPicker& p = load(kxfix::mgn_text(Hydrographic("S1234567")));
  ASSERT_EQ(p.Lines.size(), 4u);
  // Hydrographic summaries carry the pair range ("   10 4500") after the extent, where trackline
  // summaries carry the mask.
  EXPECT_EQ(p.Lines[0], "ALL S1234567 DATA  " + Spaces(28) + " 4600 4500 -7100 -7000" + "   10 4500" + " ");
  TSearchPick s = p.PickedSurvey;
  p.ParseSearchLine(3, s);
  EXPECT_EQ(s.QrscNumber, "H1000002");
  EXPECT_EQ(s.SurveyId, "HSURV2");
  EXPECT_EQ(s.VolumeDir, "0203");
  // Hundredths of a degree are scaled by 10000 to microdegrees: -1000 becomes -10000000, and the
  // east edge 18100 lies past 180, so `Is0360` is 1.
  EXPECT_EQ(s.Box.Top, -10000000);
  EXPECT_EQ(s.Box.Bottom, -12500000);
  EXPECT_EQ(s.Box.Left, 179500000);
  EXPECT_EQ(s.Box.Right, 181000000);
  EXPECT_EQ(s.Box.Is0360, 1);
  EXPECT_EQ(s.MinValue, 10);
  EXPECT_EQ(s.MaxValue, 4500);
  EXPECT_EQ(s.TypeMask, "11111111111111111111");
  TSearchPick all = p.PickedSearch;
  p.ParseSearchLine(0, all);
  EXPECT_EQ(all.VolumeDir, "9999");
  EXPECT_EQ(all.Box.Top, 46000000);
  EXPECT_EQ(all.Box.Right, -70000000);
}

// Observed widths: 132 with 16 lines, 150 from 17 through 20 lines, 157 at 21 lines, and 141 after
// `Clear`.
TEST_F(Picking, WidthGrowsWithSurveysAndLines) {
  EXPECT_EQ(load(kxfix::mgn_text(Trackline("S1234567", 14))).ListWidth, 132);
  Picker().Close();
  SearchPicker& p = load(kxfix::mgn_text(Trackline("S1234567", 15)));
  EXPECT_EQ(p.ListWidth, 150);
  EXPECT_EQ(p.Lines.size(), 17u);
  for (int i = 0; i < 3; ++i) p.AddLine();
  EXPECT_EQ(p.ListWidth, 150);
  p.AddLine();  // the 21st line
  EXPECT_EQ(p.ListWidth, 157);
  p.Clear();
  EXPECT_EQ(p.ListWidth, 141);
  EXPECT_FALSE(p.SearchPickerLoaded);
  // `Clear` unloads the list but keeps the path; only `Close` empties the path.
  EXPECT_FALSE(p.SearchPickerPath.empty());
  p.Close();
  EXPECT_TRUE(p.SearchPickerPath.empty());
}

// The CRLF variant puts '\r' before every '\n'. Both variants must list the same lines without
// vertex lines, report two polygons, and leave no '\r' in any list line.
TEST_F(Picking, PolygonsAreSkippedAndCrlfReads) {
  const std::string text = kxfix::mgn_text(Trackline("S1234567", 2, 2));
  std::string crlf;
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  for (const std::string& variant : {text, crlf}) {
    Picker().Close();
    SearchPicker& p = load(variant);
    ASSERT_EQ(p.Lines.size(), 4u);
    EXPECT_EQ(p.Lines[2].substr(0, 19), "Q0000012 SURVEY01  ");
    EXPECT_EQ(p.PickedSearch.PolygonCount, 2);
    EXPECT_EQ(p.Lines[3].find('\r'), std::string::npos);
  }
}

TEST_F(Picking, TruncatedAndBlankFilesFailNamingTheLine) {
  const std::string full = kxfix::mgn_text(Trackline("S1234567", 2, 2));
  const std::vector<std::string> lines = SplitLines(full);
  auto upto = [&](std::size_t n) {
    std::string t;
    // Keeps the first n lines, so the read runs out at line n+1, the line the error must name.
    for (std::size_t i = 0; i < n; ++i) t += lines[i] + "\n";
    return t;
  };
  // header, 6 vertices, 2 surveys, sentinel, limits
  ASSERT_EQ(lines.size(), 11u);
  // The whole table of bad files must fail within five seconds, so no bad input may make a read
  // hang.
  const auto start = std::chrono::steady_clock::now();
  struct Row {
    const char* what;
    std::string text;
    std::string expect;  // a part of the error
  };
  std::string blankCount = full;
  // Blanks columns 33-35 of the header line, the polygon count field.
  blankCount.replace(33, 3, "   ");
  std::string blankVertex = lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n";
  std::string v3 = lines[3];
  v3.replace(21, 3, "   ");
  blankVertex += v3 + "\n";
  for (std::size_t i = 4; i < lines.size(); ++i) blankVertex += lines[i] + "\n";
  const std::vector<Row> rows = {
      {"empty", "", "line 1"},
      {"cut inside the polygons", upto(5), "line 6"},
      {"cut before the sentinel", upto(9), "line 10"},
      {"cut before the limits line", upto(10), "line 11"},
      {"blank polygon count", blankCount, "line 1: blank column"},
      {"blank vertex number", blankVertex, "line 4"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Picker().Close();
    const std::string err = readError(r.text);
    EXPECT_NE(err.find(r.expect), std::string::npos) << err;
    // Every read error must also name the file.
    EXPECT_NE(err.find("S1234567.mgn"), std::string::npos) << err;
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(Picking, OkNeedsAChoiceLine) {
  SearchPicker& p = load(kxfix::mgn_text(Trackline("S1234567", 2)));
  p.AddLine();
  // Nothing selected, the separator, an added line: beep, the text, stay.
  for (int sel : {-1, 1, 4}) {
    p.ListClick(sel);
    EXPECT_FALSE(p.Ok());
  }
  EXPECT_EQ(ui.Beeps(), 3);
  ASSERT_EQ(ui.Of(ScriptedUi::Call::ShowMessage).size(), 3u);
  EXPECT_EQ(ui.Of(ScriptedUi::Call::ShowMessage)[0].text, kPleaseSelect);
  p.ListClick(-1);
  EXPECT_EQ(p.LabelText, "nuttin selected");
  p.ListClick(3);
  // A click shows the chosen line's text in the label.
  EXPECT_EQ(p.LabelText, p.Lines[3]);
  EXPECT_TRUE(p.Ok());
  // Picking a survey line sets `PickedSurvey` and leaves `PickedSearch` as the ALL line.
  EXPECT_EQ(p.PickedSurvey.QrscNumber, "Q0000013");
  EXPECT_EQ(p.PickedSearch.QrscNumber, "ALL");
  p.ListClick(0);
  EXPECT_TRUE(p.Ok());
  EXPECT_EQ(p.PickedSurvey.QrscNumber, "ALL");
}

TEST_F(Picking, FormShowReadsOnlyAChangedPath) {
  SearchPicker& p = load(kxfix::mgn_text(Trackline("S1234567", 2)));
  // The file changes on disk; the same path shows the cached list.
  kxfix::write_file(t / "S1234567.mgn", kxfix::mgn_text(Trackline("S1234567", 5)));
  // The same path shows the cached four lines even though the file now lists five surveys.
  p.FormShow();
  EXPECT_EQ(p.Lines.size(), 4u);
  kxfix::write_file(t / "S7654321.mgn", kxfix::mgn_text(Trackline("S7654321", 3)));
  p.SearchPickerPath = t / "S7654321.mgn";
  p.FormShow();
  // A new path is read again: three surveys give five lines.
  EXPECT_EQ(p.Lines.size(), 5u);
}

TEST_F(Picking, InputSearchTakesOnlyMgn) {
  SearchPicker& p = Picker();
  kxfix::write_file(t / "S1234567.MGN", kxfix::mgn_text(Trackline("S1234567", 2)));
  ui.ExpectBox();
  p.InputSearch(t / "S1234567.MGN");
  // The extension test is case-sensitive, so ".MGN" is refused with this box text and nothing is
  // loaded.
  EXPECT_EQ(ui.BoxTexts(), std::vector<std::string>{"S1234567.MGNis not a Search File!"});
  EXPECT_FALSE(p.SearchPickerLoaded);
  kxfix::write_file(t / "S1234567.mgn", kxfix::mgn_text(Trackline("S1234567", 2)));
  p.InputSearch(t / "S1234567.mgn");
  EXPECT_TRUE(p.SearchPickerLoaded);
  EXPECT_EQ(p.Lines.size(), 4u);
}

// ---- The open --------------------------------------------------------------------------

class ScriptedSearchAsker : public SearchOpenAsker {
 public:
  // Index 2 is the first survey line; 0 would be the ALL line.
  int pickLine = 2;         // line the user picks; -1 cancels
  int fileAnswer = kg::mrOk;
  int fileIndex = 0;
  std::vector<std::string> shownLines;
  int pickerShows = 0, listShows = 0;

  // Shows the picker by reading its file, clicks the scripted line, and returns `mrOk` only when
  // `Ok` accepts the choice.
  int ShowPicker(SearchPicker& p) override {
    ++pickerShows;
    p.FormShow();
    if (pickLine < 0) return kg::mrCancel;
    p.ListClick(pickLine);
    return p.Ok() ? kg::mrOk : kg::mrCancel;
  }
  // Records the lines offered, returns the scripted index and answer.
  int ShowFileList(const std::vector<std::string>& lines, int& index) override {
    ++listShows;
    shownLines = lines;
    index = fileIndex;
    return fileAnswer;
  }
};

class SearchOpen : public ::testing::Test {
 protected:
  // Resets the picker, the scripted choices and the viewer seams, installs the scan's seams over
  // `choices`, and builds a work area for key S1234567.
  void SetUp() override {
    Picker().Close();
    ResetChoices();
    Seams() = ViewerSeams{};
    InstallScanSeams(choices);
    kg::SetAppTitle("KORVAN Sondview");
    ui.on_unexpected = [](const std::string& w) { ADD_FAILURE() << w; };
    work = kxfix::make_work_area(t.path(), "S1234567");
  }
  void TearDown() override {
    Seams() = ViewerSeams{};
    Picker().Close();
  }
  void writeSearch(const kxfix::MgnFileSpec& spec, const std::string& name = "S1234567.mgn") {
    // Writes the search file into the work area and points the run at it.
    kxfix::write_mgn_file(work + name, spec);
    run.SearchFile = work + name;
  }
  std::string b93(kx::ByteOrder o = kx::host_order()) {
    // Two B93 points spanning 45.0 to 45.5 north and -70.0 to -70.5 east.
    return kxfix::b93_bytes({{45000000, -70000000, 1234, 711}, {45500000, -70500000, 2000, 711}}, o);
  }
  // True when the open completed; false when the user cancelled at some step.
  bool open() { return OpenSearchResult(asker, choices, st, run); }
  std::string openError() {
    try {
      // Returns the thrown text, or "" when the open did not throw.
      open();
    } catch (const kg::MyException& e) {
      return e.what();
    }
    return "";
  }

  kxfix::TempDir t{"korvan-sopen"};
  std::string work;
  ScriptedSearchAsker asker;
  ScriptedAsker choices;
  ScriptedUi ui;
  kg::ScopedUi scope{ui};
  OpenDataState st;
  ViewerRun run;
};

TEST_F(SearchOpen, OffersTheExistingFilesInOrderAndScans) {
  writeSearch(Trackline("S1234567", 2));
  const std::string base = work + "S1234567/Q0000012";
  kxfix::write_file(base + ".m93", kxfix::m93_bytes({{45000000, -70000000, 10}}));
  kxfix::write_file(base + ".b93", b93());
  kxfix::write_file(base + ".xyz", "-70 45 -12\n");
  // The search-wide `.a93` file belongs to the ALL pick, so it must not be offered for Q0000012.
  kxfix::write_file(work + "S1234567/S1234567.a93", "x\n");  // the whole search's file, not this pick's
  ASSERT_TRUE(open());
  // The files are offered in a fixed kind order (B93, XYZ, M93), not in the order they were
  // written; `fileIndex` 0 therefore picks the B93 file.
  EXPECT_EQ(asker.shownLines, (std::vector<std::string>{
                                  "Q0000012  SURVEY01: Soundings in Binary HYD93 CD Format",
                                  "Q0000012  SURVEY01: Data in ASCII or Binary XYZ Format",
                                  "Q0000012  SURVEY01: Data in KORVAN M93 Format"}));
  EXPECT_EQ(st.ChosenFile, base + ".b93");
  EXPECT_EQ(st.DataFile, base + ".b93");
  EXPECT_EQ(st.DataFormat, fmtB93);
  EXPECT_EQ(st.PlotTitle1, "Q0000012");
  EXPECT_EQ(st.PlotTitle2, "SURVEY01");
  EXPECT_EQ(st.SurveyQrscNumber, "Q0000012");
  EXPECT_EQ(st.SurveyIdent, "SURVEY01");
  EXPECT_EQ(st.DataTypeFlags, "11110000000000000000");
  EXPECT_EQ(st.DatabaseCode, "trkvyx");
  // A single survey without polygons: the scan's own extent.
  EXPECT_EQ(st.DataExtent.Top, 45500000);
  EXPECT_EQ(st.DataExtent.Left, -70500000);
  EXPECT_EQ(run.SearchKey, "S1234567");
}

TEST_F(SearchOpen, AllDataAndPolygonSearchesKeepTheSearchExtent) {
  // A search with one polygon keeps the search's limits as the extent (kind 10) instead of the
  // scan's.
  writeSearch(Trackline("S1234567", 2, 1));
  kxfix::write_file(work + "S1234567/Q0000012.b93", b93());
  ASSERT_TRUE(open());
  EXPECT_EQ(st.DataExtent.Kind, 10);
  EXPECT_EQ(st.DataExtent.Top, 45130000);
  EXPECT_EQ(st.DataExtent.Right, -60000000);

  kxfix::write_file(work + "S1234567/S1234567.b93", b93());
  // Picking the ALL line offers files named after the key, labelled with the key alone.
  asker.pickLine = 0;
  ASSERT_TRUE(open());
  EXPECT_EQ(asker.shownLines, std::vector<std::string>{"S1234567: Soundings in Binary HYD93 CD Format"});
  EXPECT_EQ(st.PlotTitle1, "ALL");
  EXPECT_EQ(st.PlotTitle2, "S1234567");
  EXPECT_EQ(st.DataExtent.Kind, 10);
  EXPECT_EQ(st.DataExtent.Bottom, 40000000);
}

TEST_F(SearchOpen, BrowseAsksForTheFile) {
  writeSearch(Trackline("S1234567", 2));
  const std::string other = work + "elsewhere.b93";
  kxfix::write_file(other, b93());
  ui.Expect(ScriptedUi::Call::OpenDialog, 1, other);
  ASSERT_TRUE(open());
  // With no candidate file in the work area, the open goes straight to the open-file dialog.
  EXPECT_EQ(asker.listShows, 0);  // nothing found: the dialog at once
  const auto dlg = ui.Of(ScriptedUi::Call::OpenDialog);
  ASSERT_EQ(dlg.size(), 1u);
  EXPECT_EQ(dlg[0].text, "Locate KORVAN Search Data File for Q0000012  SURVEY01");
  EXPECT_EQ(st.ChosenFile, other);
  EXPECT_EQ(st.ChosenExt, ".b93");
  EXPECT_EQ(st.PlotTitle1, "elsewhere.b93");  // a browsed file is retitled by the scan

  kxfix::write_file(work + "S1234567/Q0000012.b93", b93());
  // Answering Browse in the file list also opens the dialog, even when candidates exist.
  asker.fileAnswer = kg::mrBrowse;
  ui.Expect(ScriptedUi::Call::OpenDialog, 1, other);
  ASSERT_TRUE(open());
  EXPECT_EQ(st.ChosenFile, other);
}

TEST_F(SearchOpen, CancelAnywhereChangesNothing) {
  writeSearch(Trackline("S1234567", 2));
  kxfix::write_file(work + "S1234567/Q0000012.xyz", "-70 45 -12\n");
  st.PlotTitle1 = "before";
  st.DataFile = "old.b93";
  run.SearchKey = "OLDKEY";
  auto unchanged = [&] {
    EXPECT_EQ(st.PlotTitle1, "before");
    EXPECT_EQ(st.DataFile, "old.b93");
    EXPECT_EQ(run.SearchKey, "OLDKEY");
  };
  // Each step's cancel is tried in turn: the picker, then the file list, then the open-file
  // dialog, then the XYZ kind question. After each, the earlier state must stay untouched.
  asker.pickLine = -1;  // the picker
  EXPECT_FALSE(open());
  unchanged();
  asker.pickLine = 2;
  asker.fileAnswer = kg::mrCancel;  // the file list: a beep
  EXPECT_FALSE(open());
  EXPECT_EQ(ui.Beeps(), 1);
  unchanged();
  asker.fileAnswer = kg::mrBrowse;  // the open-file dialog
  ui.Expect(ScriptedUi::Call::OpenDialog, 0);
  EXPECT_FALSE(open());
  unchanged();
  asker.fileAnswer = kg::mrOk;  // the XYZ kind
  choices.answers.push_back({kg::mrCancel});
  EXPECT_FALSE(open());
  unchanged();
}

TEST_F(SearchOpen, KeysComparedTrimmedWithCase) {
  // A short key matches its file name.
  writeSearch(Trackline("S12", 1), "S12.mgn");
  kxfix::make_work_area(t.path(), "S12");
  kxfix::write_file(work + "S12/Q0000012.b93", b93());
  ASSERT_TRUE(open());
  EXPECT_EQ(run.SearchKey, "S12");
  EXPECT_EQ(st.ChosenFile, work + "S12/Q0000012.b93");
  // A key unlike the file name (case counts).
  Picker().Close();
  // A lower-case key against an upper-case file name is refused; the message lists the file name
  // and the key.
  writeSearch(Trackline("s1234567", 1), "S1234567.mgn");
  EXPECT_EQ(openError(), "Mismatched Search Keys!\nS1234567  s1234567");
}

TEST_F(SearchOpen, OnlySurveyDataFilesAreTaken) {
  writeSearch(Trackline("S1234567", 1));
  for (const char* name : {"tile.g98", "S1234567.mgn", "grid.asc"}) {
    SCOPED_TRACE(name);
    // S1234567.mgn already exists from `writeSearch`, so only the other names are written.
    if (std::string(name) != "S1234567.mgn") kxfix::write_file(work + name, "x");
    ui.Expect(ScriptedUi::Call::OpenDialog, 1, work + name);
    EXPECT_EQ(openError(), std::string(name) + " is not a Search Data File!");
  }
  // An unknown extension chosen as a grid in the format dialog.
  kxfix::write_file(work + "data.dat", "x");
  ui.Expect(ScriptedUi::Call::OpenDialog, 1, work + "data.dat");
  // Choosing the grid kind for an unknown extension is refused the same way.
  choices.answers.push_back({kg::mrOk, dfGRD});
  EXPECT_EQ(openError(), "data.dat is not a Search Data File!");
}

TEST_F(SearchOpen, HydrographicSearchTakesTheRangeWithoutScan) {
  writeSearch(Hydrographic("S1234567"));
  // No scan: the range comes from the search, the extent from the survey line.
  kxfix::write_file(work + "S1234567/H1000001.b93", b93());
  st.ValueName = "Total Field";
  st.NoDataValue = 99999;
  ASSERT_TRUE(open());
  EXPECT_EQ(st.DataMin, -4500);
  EXPECT_EQ(st.DataMax, -10);
  EXPECT_EQ(st.MGD77Param, 2);
  EXPECT_EQ(st.DataUnitsKind, 2);
  EXPECT_EQ(st.MainValueFactor, 1);
  EXPECT_EQ(st.ValueName, "Depth");
  EXPECT_EQ(st.NoDataValue, 999999);
  EXPECT_FALSE(st.MainSwapped);
  EXPECT_EQ(st.DataExtent.Kind, 0);
  EXPECT_EQ(st.DataExtent.Top, 46000000);
  EXPECT_EQ(st.DataTypeFlags, "11111111111111111111");
  // The same data in the other byte order is detected.
  kxfix::write_file(work + "S1234567/H1000001.b93", b93(kOther));
  ASSERT_TRUE(open());
  EXPECT_TRUE(st.MainSwapped);
}

TEST_F(SearchOpen, HydrographicXyzFactorsAndByteOrder) {
  writeSearch(Hydrographic("S1234567"));
  const std::string xyz = work + "S1234567/H1000001.xyz";
  struct Row {
    int item;
    int sign;  // 0 negative depths, 1 positive depths
    std::int32_t factor;
  };
  // The factor is 10 for items 0, 2 and 3 and 1 for item 1; positive depths negate it.
  const std::vector<Row> rows = {{0, 0, 10}, {0, 1, -10}, {1, 0, 1}, {1, 1, -1},
                                 {2, 0, 10}, {2, 1, -10}, {3, 0, 10}, {3, 1, -10}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.item * 10 + r.sign);
    const std::uint8_t f = XyzItemToFormat(r.item);
    kxfix::write_file(xyz, f == fmtXyzText ? "-70.5 45.5 -12\n" : xyz_bytes(f, {{-70.5, 45.5, -12}}, kHost));
    // Integer XYZ is written in the other byte order, so only that format is expected to be
    // swapped.
    if (f == fmtXyzInt) kxfix::write_file(xyz, xyz_bytes(f, {{-70500000, 45500000, -12}}, kOther));
    choices.answers.push_back({kg::mrOk, r.item});
    choices.answers.push_back({kg::mrOk, 1, r.sign});
    ASSERT_TRUE(open());
    EXPECT_EQ(st.DataFormat, f);
    EXPECT_EQ(st.MainValueFactor, r.factor);
    EXPECT_EQ(st.DataUnitsKind, 3);
    EXPECT_EQ(st.MainSwapped, f == fmtXyzInt);
  }
  // The second question asked is the depth-units prompt, text included.
  EXPECT_EQ(choices.calls[1], "units:Depth Units of this XYZ File ");
  // Integer XYZ implausible in both orders.
  kxfix::write_file(xyz, xyz_bytes(fmtXyzInt, {{1077952576.0, 1077952576.0, 0}}, kHost));
  choices.answers.push_back({kg::mrOk, 1});
  choices.answers.push_back({kg::mrOk, 0, 0});
  EXPECT_EQ(openError(), "ERROR, Cannot determine Byte-Order!");
}

TEST_F(SearchOpen, AReadErrorEndsTheOpen) {
  kxfix::MgnFileSpec spec = Trackline("S1234567", 2);
  // Leaving out the limits line makes the read fail; the error must name the file and leave the
  // picker unloaded.
  spec.limits_line = false;
  writeSearch(spec);
  const std::string err = openError();
  EXPECT_NE(err.find("S1234567.mgn"), std::string::npos) << err;
  EXPECT_FALSE(Picker().SearchPickerLoaded);
}

}  // namespace
