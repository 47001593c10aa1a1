// kx_sndget end to end: the built program on a small collection with two
// volumes, scripted answers on its standard input.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "download_files.hpp"
#include "fixtures.hpp"
#include "outside_tools.hpp"
#include "support/endian.hpp"
#include "support/fields.hpp"
#include "support/text.hpp"

namespace {

// Path of the built program that every test below runs.
const std::string kBin = KX_SNDGET;

// Three surveys: Q0000001 on directory 0101 (volume 01, found through
// korvan.cfg), Q0000002 on 0201 (volume 02, asked for) and Q0000003 on 0102
// (volume 01 again; sorted before volume 02).
struct Collection {
  // Each Collection gets its own temporary tree, and every path below is built under it, so tests
  // do not see each other's files.
  kxfix::TempDir root{"korvan-sndget"};
  // These directory strings end in a slash because the code joins names by plain concatenation, as
  // in work + key and vol1 + "b93/0102/...".
  std::string cfgdir, vol1, vol2, mount, work, soft, outdir;
  // The key names both the search results file work/KEY.mgn and the output subdirectory work/KEY/.
  std::string key = "DEMO";
  // Tests may edit surveys and polys before calling run, since run writes the .mgn again from
  // them.
  std::vector<kx::MgnSurvey> surveys;
  std::vector<kxfix::HydPolygon> polys;

  // Only volume 01 is listed in korvan.cfg, so volume 02 is reached only through a scripted answer
  // to the mount question.
  Collection() {
    cfgdir = root / "config/";
    vol1 = kxfix::write_volume(root / "vol1", {"HYDVYX01"});
    vol2 = kxfix::write_volume(root / "vol2", {"HYDVYX02"});
    mount = root / "mnt/";
    kxfix::make_dirs(mount);
    kxfix::write_korvan_cfg(cfgdir, {{"HYDVYX01", vol1}});
    work = kxfix::make_work_area(root / "work", key);
    outdir = work + key + "/";
    soft = root / "soft/";
    kxfix::write_datum_areas(soft);

    // Each record is latitude and longitude in micro-degrees, then depth in tenths and a code. The
    // first two records lie inside the polygon; the third, at 44N 72W, lies outside it.
    kxfix::write_survey_file(vol1, "b93", "0101", "q0000001",
                             kxfix::b93_bytes({{45500000, -70250000, 1234, 711},
                                               {45600000, -70100000, 999999, 2123},
                                               {44000000, -72000000, 50, 711}}));
    // The file name on disk is "survey2 ", while the .mgn gives "SURVEY2". The single record of
    // Q0000002 lies far outside the polygon.
    kxfix::write_survey_file(vol2, "b93", "0201", "survey2 ",
                             kxfix::b93_bytes({{-12345678, -123456789, 123456, 3711}}));
    kxfix::write_survey_file(vol1, "b93", "0102", "q0000003",
                             kxfix::b93_bytes({{45550000, -70500000, 10, 711}, {45560000, -70510000, 20, 711}}));
    // The record counts 3, 1 and 2 match the files. Q0000001 has a blank file name, so its data
    // file is looked up as the lowercased QRSC number "q0000001".
    surveys = {kxfix::hyd_survey("Q0000001", "H0000001", "0101", "", 3),
               kxfix::hyd_survey("Q0000002", "H0000002", "0201", "SURVEY2", 1),
               kxfix::hyd_survey("Q0000003", "H0000003", "0102", "q0000003", 2)};
    // A polygon around 45N 70W.
    polys = {{4, {{46, -71}, {46, -69}, {45, -69}, {45, -71}}}};
  }

  void write_mgn() const { kxfix::write_hyd_mgn(work + key + ".mgn", key, polys, surveys); }

  // Builds the 17 positional arguments. Index 2 is the key, 4 the output directory, 5 the user
  // file name, 10 the mode, 11 the type, 13 the target datum and 14 the record parameters. Tests
  // overwrite single entries by index.
  std::vector<std::string> args(const std::string& mode = "Single", const std::string& type = "dfA93",
                                const std::string& fileuser = "all.a93", const std::string& hdatum = "XHO00",
                                const std::string& params = "11111111", const std::string& fields = "111111111111111111111111") const {
    return {"littleEndian", "hydvyx", key,    work,     outdir,       fileuser,    soft,      mount,
            cfgdir,         "NONE",   mode,   type,     fields,       hdatum,      params,    "siNEGATIVE",
            "duMETERS"};
  }

  // Answers are fed to standard input in order. Writing the .mgn first makes any edits to the
  // collection count.
  kxfix::ToolRun run(const std::vector<std::string>& args, const std::vector<std::string>& answers = {}) const {
    write_mgn();
    return kxfix::run_scripted(kBin, args, answers);
  }
};

// Surveys are processed by volume: Q0000001 (0101) and Q0000003 (0102) come first, then Q0000002
// after the mount question. Progress is count*100/3, giving 33, 66 and 100. Q0000002 has no record
// inside the polygon, so it prints 0 and is left out of the total of 2.
TEST(Sndget, SingleHyd93GoldenRun) {
  Collection c;
  // The only answer is the path for the volume 02 mount question.
  auto r = c.run(c.args(), {c.vol2});
  EXPECT_EQ(r.exit_status, 0);
  const std::string cfg = c.cfgdir + "korvan.cfg";
  // load_cd echoes every line of korvan.cfg it reads.
  std::string cfglines;
  for (const auto& l : kxfix::read_lines(cfg)) cfglines += " " + kx::fit(l, 122) + "\n";
  // The found volume path is printed without its trailing slash.
  const std::string want =
      "                    KORVAN Hydrographic Surveys Download Program Ver 4.1\n"
      "\n"
      " HYD93 Download for Key:DEMO\n"
      "\n"
      " HYD93 Download for Key:DEMO\n"
      " Standard HYD93 Format\n"
      " Output Single File with all Survey Data\n"
      " All surveys remain in their original Horizontal Datum\n"
      "\n"
      " load_cd:HYDVYX01\n"
      " Open korvan.cfg:" + cfg + "\n"
      + cfglines +
      " got .cfg path2cd:" + c.vol1.substr(0, c.vol1.size() - 1) + "\n"
      "  1. Q0000001 H0000001 2 Records Downloaded\n"
      " 33^KORVAN Download Progress!^PROGRESS\n"
      "  2. Q0000003 H0000003 2 Records Downloaded\n"
      " 66^KORVAN Download Progress!^PROGRESS\n"
      " load_cd:HYDVYX02\n"
      " Open korvan.cfg:" + cfg + "\n"
      + cfglines +
      "Please mount XHO Hydrographic Surveys Volume 02[" + c.mount + "]^LOAD YOUR KORVAN CD!^INPUT\n"
      "  3. Q0000002 H0000002 0 Records Downloaded\n"
      "100^KORVAN Download Progress!^PROGRESS\n"
      "\n"
      "  2 Surveys Downloaded\n"
      "HYD93 data can be found in file " + c.outdir + "all.a93^KORVAN DOWNLOAD COMPLETE!^END\n";
  EXPECT_EQ(r.output, want);
  // Records inside the polygon only ("Single  " keeps the search area).
  EXPECT_EQ(kxfix::read_file(c.outdir + "all.a93"),
            "H0000001 45500000 -70250000  12340711\n"
            "H0000001 45600000 -701000009999992123\n"
            "H0000003 45550000 -70500000    100711\n"
            "H0000003 45560000 -70510000    200711\n");
}

// Returns null when the run sent no message, so callers that dereference it first need the ASSERT
// on kind.
const kxfix::Message* last(const kxfix::ToolRun& r) { return r.last_message(); }

// Joins the fields with '^', the same form the program prints. Giving "(no message)" keeps
// comparisons from failing on a null pointer.
std::string last_text(const kxfix::ToolRun& r) {
  const auto* m = r.last_message();
  return m ? m->text + "^" + m->title + "^" + m->kind : "(no message)";
}

// True for any existing entry, file or directory.
bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// In Surveys mode each QRSC gets its own .xyz file holding every record, as longitude, latitude
// and depth. Depth is negated and scaled from tenths, so 1234 becomes -123.4.
TEST(Sndget, ModesAndPolygons) {
  Collection c;
  // "Surveys ": every record; "Multiple": only those inside the polygon.
  auto r = c.run(c.args("Surveys", "dfXYA"), {c.vol2});
  ASSERT_EQ(last(r)->kind, "END") << r.output;
  EXPECT_EQ(last(r)->text, "X,Y,Z data can be found in files [QRSC-Num].xyz in subdirectory " + c.outdir);
  EXPECT_EQ(kxfix::read_file(c.outdir + "Q0000001.xyz"),
            "-70.250000 45.500000 -123.4\n-72.000000 44.000000 -5.0\n");
  EXPECT_EQ(kxfix::read_file(c.outdir + "Q0000002.xyz"), "-123.456789 -12.345678 -12345.6\n");
  EXPECT_EQ(kxfix::read_file(c.outdir + "Q0000003.xyz"), "-70.500000 45.550000 -1.0\n-70.510000 45.560000 -2.0\n");
  EXPECT_NE(r.output.find("  1. Q0000001 H0000001 2 Records Downloaded"), std::string::npos);
  EXPECT_NE(r.output.find(" Output Multiple Complete Survey Files\n"), std::string::npos);

  r = c.run(c.args("Multiple", "dfXYA"), {c.vol2});
  ASSERT_EQ(last(r)->kind, "END") << r.output;
  EXPECT_EQ(kxfix::read_file(c.outdir + "Q0000001.xyz"), "-70.250000 45.500000 -123.4\n");
  // Multiple mode still creates the file for a survey with no matching record.
  EXPECT_EQ(kxfix::read_file(c.outdir + "Q0000002.xyz"), "");  // created, nothing inside
  EXPECT_NE(r.output.find("  3. Q0000002 H0000002 0 Records Downloaded"), std::string::npos);
  EXPECT_NE(r.output.find(" Output Multiple Survey Files of Data in Search Area\n"), std::string::npos);
  // Surveys that give zero records are not counted in the total.
  EXPECT_NE(r.output.find("\n  2 Surveys Downloaded\n"), std::string::npos);
}

// Q0000004 shares directory 0201 with Q0000002, so both sort together behind one mount question.
// Q0000005's "9999" directory drops it from the table, so it is never printed and gets no file.
TEST(Sndget, VolumeAskedOncePerRunOfSurveys) {
  Collection c;
  c.surveys.push_back(kxfix::hyd_survey("Q0000004", "H0000004", "0201", "SURVEY2", 1));
  c.surveys.push_back(kxfix::hyd_survey("Q0000005", "H0000005", "9999", "", 1));
  auto r = c.run(c.args("Surveys", "dfA93"), {c.vol2});
  ASSERT_EQ(last(r)->kind, "END") << r.output;
  int asks = 0;
  // Each INPUT message adds 1 through the bool-to-int conversion.
  for (const auto& m : r.messages) asks += m.kind == "INPUT";
  EXPECT_EQ(asks, 1);
  EXPECT_NE(r.output.find("  4. Q0000004 H0000004 1 Records Downloaded"), std::string::npos);
  EXPECT_EQ(r.output.find("Q0000005"), std::string::npos);
  EXPECT_FALSE(exists(c.outdir + "Q0000005.a93"));
}

// Shows how answers to the missing-file question are handled. "OK" skips the survey and goes on.
// "CANCEL" or end of input fails the download. Any other word, including lowercase "ok", asks
// again, so three answers give three questions.
TEST(Sndget, MissingDataFileQuestion) {
  struct {
    std::vector<std::string> answers;
    int questions;
    std::string last;
  } cases[] = {
      {{"OK"}, 1, "END"},
      {{"CANCEL"}, 1, "SORRY, Unsuccessful Download^OUTPUT FILES INCOMPLETE!^ERROR"},
      {{"ok", "later", "OK"}, 3, "END"},
      {{}, 1, "SORRY, Unsuccessful Download^OUTPUT FILES INCOMPLETE!^ERROR"},
  };
  for (const auto& k : cases) {
    Collection c;
    ::unlink((c.vol1 + "b93/0102/q0000003.b93").c_str());
    auto answers = k.answers;
    // Only runs that go on reach the volume 02 mount question, so only they need its answer.
    if (k.last == "END") answers.push_back(c.vol2);
    auto r = c.run(c.args(), answers);
    int questions = 0;
    for (const auto& m : r.messages)
      if (m.kind == "OKCANCEL") {
        ++questions;
        EXPECT_EQ(m.text, "Sorry, Unable to access file:" + c.vol1 + "b93/0102/q0000003.b93");
        EXPECT_EQ(m.title, "SURVEY IS NOT ON KORVAN CD!");
      }
    EXPECT_EQ(questions, k.questions);
    if (k.last == "END") {
      EXPECT_EQ(last(r)->kind, "END");
      EXPECT_EQ(r.output.find("Q0000003 H0000003"), std::string::npos);  // no count line
      // Q0000002 is still numbered 3 and reaches 100, so the skipped survey counts in the
      // numbering and the percentage.
      EXPECT_NE(r.output.find("  3. Q0000002 H0000002 0 Records Downloaded\n100^"), std::string::npos);
      EXPECT_EQ(r.output.find(" 66^"), std::string::npos);  // no progress for the skipped survey
    } else {
      EXPECT_EQ(last_text(r), k.last);
    }
  }
}

// Covers both A93 and B93 output with an answer of "OK", "CANCEL" or none at all. The question is
// asked once each time.
TEST(Sndget, RecordCountBeyondTheFile) {
  // B93 output copies the records of a survey in runs: the same question at
  // the same record, and what the file holds is written.
  for (const char* type : {"dfA93", "dfB93"})
  for (const char* answer : {"OK", "CANCEL", ""}) {
    SCOPED_TRACE(type);
    Collection c;
    c.surveys[2].records = 5;  // the file holds 2
    std::vector<std::string> answers;
    if (*answer) answers.push_back(answer);
    // Going on past the error also reaches volume 02.
    if (std::string(answer) == "OK") answers.push_back(c.vol2);
    auto r = c.run(c.args("Surveys", type), answers);
    int asked = 0;
    for (const auto& m : r.messages)
      if (m.kind == "OKCANCEL") {
        ++asked;
        EXPECT_EQ(m.text, "Q0000003.b93 READ ERR AT REC= 000003 ios=-001");
        EXPECT_EQ(m.title, "HYDRO DOWNLOAD ERROR!");
      }
    EXPECT_EQ(asked, 1) << answer;
    if (std::string(answer) == "OK") {
      EXPECT_EQ(last(r)->kind, "END");
      EXPECT_NE(r.output.find("  2. Q0000003 H0000003 2 Records Downloaded"), std::string::npos);
      // A B93 record is 14 bytes, three 32-bit integers and one 16-bit integer, so 2 records make
      // 28 bytes.
      if (std::string(type) == "dfB93") EXPECT_EQ(kxfix::read_file(c.outdir + "Q0000003.b93").size(), 28u);  // 2 records
    } else {
      EXPECT_EQ(last_text(r), "Download Canceled by User!^HYDRO DOWNLOAD ERROR!^ERROR");
    }
  }
}

// Every write to /dev/full fails, so each output type must end in ERROR and never in END.
TEST(Sndget, EveryTypeWritingToAFullDiskFails) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  for (const char* type : {"dfA77", "dfA93", "dfB93", "dfXYA", "dfXYI", "dfXYD", "dfXYS"}) {
    Collection c;
    auto a = c.args("Single", type, "full");
    // With output directory "/dev/" and file name "full", the single output file is /dev/full.
    a[4] = "/dev/";
    auto r = c.run(a, {c.vol2});
    ASSERT_NE(last(r), nullptr) << type;
    EXPECT_EQ(last(r)->kind, "ERROR") << type << r.output;
    EXPECT_EQ(r.output.find("^END"), std::string::npos) << type;
  }
}

// A 1000-byte file already in place must be cut down to exactly the new records.
TEST(Sndget, OutputsAreReplacedWhole) {
  Collection c;
  kxfix::write_file(c.outdir + "all.b93", std::string(1000, 'x'));
  auto r = c.run(c.args("Single", "dfB93", "all.b93"), {c.vol2});
  ASSERT_EQ(last(r)->kind, "END");
  EXPECT_EQ(last(r)->text, "HYD93 data can be found in file " + c.outdir + "all.b93");
  std::string b = kxfix::read_file(c.outdir + "all.b93");
  // 4 records inside the polygon at 14 bytes each. Record 2 starts at offset 14, and its depth
  // follows the two 4-byte coordinates, at offset 8.
  ASSERT_EQ(b.size(), 4 * 14u);
  EXPECT_EQ(kx::load_le_i32(reinterpret_cast<const unsigned char*>(b.data()) + 14 + 8), 999999);
}

// The first two arguments are changed to other words, and the A93 text must match the
// little-endian run byte for byte.
TEST(Sndget, ArgumentWordsDoNotChangeTheData) {
  Collection c;
  auto r1 = c.run(c.args(), {c.vol2});
  const std::string little = kxfix::read_file(c.outdir + "all.a93");
  auto a = c.args();
  a[0] = "bigEndian";
  a[1] = " ";
  auto r2 = c.run(a, {c.vol2});
  EXPECT_EQ(last(r2)->kind, "END");
  EXPECT_EQ(kxfix::read_file(c.outdir + "all.a93"), little);
  a[0] = "pdp11";
  c.run(a, {c.vol2});
  EXPECT_EQ(kxfix::read_file(c.outdir + "all.a93"), little);
}

// Parameters "00000000" select no record kind, so nothing is downloaded, yet the output file is
// left in place and empty.
TEST(Sndget, NoDataLeavesTheEmptyFile) {
  Collection c;
  auto r = c.run(c.args("Single", "dfA93", "all.a93", "XHO00", "00000000"), {c.vol2});
  EXPECT_EQ(last_text(r), "Sorry, No Data from Search found on the KORVAN CDs^KORVAN DOWNLOAD^ERROR");
  EXPECT_NE(r.output.find(" Downloading only records containing\n Output Single"), std::string::npos);
  EXPECT_NE(r.output.find("\n  0 Surveys Downloaded\n"), std::string::npos);
  EXPECT_TRUE(exists(c.outdir + "all.a93"));
  EXPECT_EQ(kxfix::read_file(c.outdir + "all.a93"), "");
  // Features only, as MGD77: none is an MGD77 record.
  c.surveys = {kxfix::hyd_survey("Q0000001", "H0000001", "0101", "", 3)};
  r = c.run(c.args("Surveys", "dfA77", "", "XHO00", "01000000"));
  EXPECT_EQ(last(r)->kind, "ERROR");
  EXPECT_NE(r.output.find(" Downloading only records containing\n     Hydrographic Features\n"), std::string::npos);
  EXPECT_EQ(kxfix::read_file(c.outdir + "Q0000001.a77"), "");
}

// These runs call run_scripted directly, so the .mgn is written once here.
TEST(Sndget, StartRefusals) {
  Collection c;
  c.write_mgn();
  struct {
    const char* name;
    std::vector<std::string> args;
    std::string last;
  } cases[] = {
      {"unknown mode", c.args("Several"), "Sorry, Unknown Output File Style:Several^KORVAN DOWNLOAD PROGRAM ERROR!^ERROR"},
      {"unknown type", c.args("Single", "dfXYZ"), "Sorry, Unknown Output File Type:dfXYZ^KORVAN DOWNLOAD PROGRAM ERROR!^ERROR"},
      {"single file not creatable", c.args("Single", "dfA93", "no/such/file"),
       "Sorry, Unable to Create Output File:no/such/file^OUTPUT FILE OPEN ERROR!^ERROR"},
  };
  for (const auto& k : cases) {
    auto r = kxfix::run_scripted(kBin, k.args, {});
    EXPECT_EQ(last_text(r), k.last) << k.name;
  }
  auto r = kxfix::run_scripted(kBin, c.args("Single", "dfA93", "no/such/file"), {});
  EXPECT_NE(r.output.find("\n Output FILE OPEN ERROR, ios= 2\n"), std::string::npos);

  // The wrong count is a plain line after the banner.
  r = kxfix::run_scripted(kBin, {"a", "b", "c"}, {});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.output,
            "                    KORVAN Hydrographic Surveys Download Program Ver 4.1\n\n"
            " ERROR, WRONG NUMBER OF COMMAND LINE ARGUMENTS, FOUND: 3\n");

  // "stop" ends after the datum line; no file is touched.
  auto a = c.args("Multiple", "dfXYI");
  a[2] = "stop";
  r = kxfix::run_scripted(kBin, a, {});
  // No message at all was sent, and the last line echoes the key.
  EXPECT_TRUE(r.messages.empty());
  EXPECT_EQ(r.lines.back(), " stop");
  EXPECT_NE(r.output.find(" KORVAN Binary Integer Format XYZ03: lon, lat, ',    'Corrected Depth in METERS  \n"),
            std::string::npos);
}

// The checks run in order: missing .mgn, empty .mgn, then a .mgn written for "trkvyx" while the
// program argument says "hydvyx".
TEST(Sndget, SearchResultsFileFailures) {
  Collection c;
  auto r = kxfix::run_scripted(kBin, c.args(), {});
  EXPECT_EQ(last_text(r),
            "Sorry, Cannot find Search Results file for key:DEMO|PLEASE CHECK KORVAN SEARCH KEY!^KORVAN DOWNLOAD ERROR^ERROR");
  kxfix::write_file(c.work + "DEMO.mgn", "");
  r = kxfix::run_scripted(kBin, c.args(), {});
  EXPECT_EQ(last_text(r), "ERROR in .mgn file read^CHECK RESULTS FILE DOWNLOADING PROCEDURE !^ERROR");
  kxfix::write_hyd_mgn(c.work + "DEMO.mgn", "DEMO", {}, c.surveys, "trkvyx");
  r = kxfix::run_scripted(kBin, c.args(), {});
  EXPECT_EQ(last_text(r),
            "ERROR, SEARCH WAS DIFFERENT DATABASE|This program is hydvyx, SEARCH was trkvyx^KORVAN DOWNLOAD ERROR^ERROR");
  EXPECT_FALSE(exists(c.outdir + "all.a93"));  // checked before the output is made

  // A blank datum on a survey is reported as an old search that must be re-run.
  c.surveys[0].datum = "";
  r = c.run(c.args(), {c.vol2});
  EXPECT_EQ(last_text(r), "Wrong Version Detected. Please Re-Run this Search!^KORVAN Download STOP!^ERROR");
}

// Deleting one grid file fails the datum check. The message names both grid files, and no output
// file is created.
TEST(Sndget, DatumGridsAndHeaderFile) {
  Collection c;
  c.write_mgn();
  ::unlink((c.soft + "stpaul.los").c_str());
  auto r = kxfix::run_scripted(kBin, c.args(), {});
  EXPECT_EQ(last_text(r),
            "Sorry, Unable to open Horizontal Datum Files|Re-Install KORVAN^HORIZONTAL DATUM FILES ERROR!^ERROR");
  EXPECT_NE(r.output.find("\n\n      *********** ERROR ***********\n"
                          "      The default horizontal datum grid files\n"
                          "      " + c.soft + "stpaul.las\n"
                          "      " + c.soft + "stpaul.los\n"
                          "      do not exist or are corrupt!\n"
                          "      ********RE-INSTALL KORVAN************\n\n"),
            std::string::npos)
      << r.output;
  EXPECT_FALSE(exists(c.outdir + "all.a93"));
  // Restores the grid files for the next run.
  kxfix::write_datum_areas(c.soft);

  // Another datum: the header file must exist.
  r = kxfix::run_scripted(kBin, c.args("Single", "dfA93", "all.a93", "XHO31"), {});
  EXPECT_EQ(last_text(r), "Unable to Open Survey Headers File^First run KORVAN Program Retrieve Headers^ERROR");
  EXPECT_NE(r.output.find(" All surveys transformed to North American Datum 1983         \n"), std::string::npos);
  EXPECT_FALSE(exists(c.outdir + "all.a93"));
}

// 300 one-record surveys. Progress is i*100/300 and is sent only when that value grows: surveys 1
// and 2 give 0, survey 3 gives 1. That makes exactly 100 messages, from 1 to 100.
TEST(Sndget, ProgressOnlyWhenThePercentageGrows) {
  Collection c;
  c.surveys.clear();
  c.polys.clear();
  std::string one = kxfix::b93_bytes({{1, 2, 3, 711}});
  for (int i = 1; i <= 300; ++i) {
    std::string q = "Q" + std::to_string(1000000 + i);
    c.surveys.push_back(kxfix::hyd_survey(q, "H0000001", "0101", "", 1));
    // Data file names are the lowercased QRSC numbers, the default for a blank name in the .mgn.
    kxfix::write_survey_file(c.vol1, "b93", "0101", kx::to_lower(q), one);
  }
  auto r = c.run(c.args());
  ASSERT_EQ(last(r)->kind, "END");
  std::vector<std::string> progress;
  for (const auto& m : r.messages)
    if (m.kind == "PROGRESS") progress.push_back(m.text);
  ASSERT_EQ(progress.size(), 100u);
  EXPECT_EQ(progress[0], "  1");
  EXPECT_EQ(progress[99], "100");
  // Survey 3 is the first to send one.
  EXPECT_NE(r.output.find("  3. Q1000003 H0000001 1 Records Downloaded\n  1^KORVAN Download Progress!^PROGRESS\n"),
            std::string::npos);
  EXPECT_NE(r.output.find("  2. Q1000002 H0000001 1 Records Downloaded\n  3. "), std::string::npos);
}

TEST(Sndget, TraceLines) {
  Collection c;
  // With the key "DEBUGT" the output also carries the trace lines checked below, so a work area
  // and an output directory are made for that key.
  c.key = "DEBUGT";
  kxfix::make_work_area(c.root / "work", c.key);
  c.outdir = c.work + c.key + "/";
  auto r = c.run(c.args(), {c.vol2});
  ASSERT_EQ(last(r)->kind, "END") << r.output;
  for (const std::string want : {" Start download d93\n", " swap=n\n", " outswap=n\n",
                                 " filestyle=Single   file_typ=dfA93\n", " opsys=UNIX\n", " VOL_CD:hydvyx00\n",
                                 " hdatum_to:XHO00\n", " call load_cd(hydvyx02"})
    EXPECT_NE(r.output.find(want), std::string::npos) << want;
}

}  // namespace

// Checks of the outputs with GMT, when it is installed.
namespace {

// The numbers of a text, row by row.
std::vector<std::vector<double>> rows(const std::string& text) {
  // Skips empty lines and lines starting with '#' or '>'. Reading a row's numbers stops at the
  // first field that is not a number.
  std::vector<std::vector<double>> r;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#' || line[0] == '>') continue;
    std::istringstream ls(line);
    std::vector<double> v;
    double x;
    while (ls >> x) v.push_back(x);
    r.push_back(v);
  }
  return r;
}

// The XYA text files are the reference. Each binary type is read back with gmt convert and scaled
// to match. Integer output keeps coordinates in micro-degrees and depth in tenths, so scales are
// 1e-6 and 0.1.
TEST(SndgetGmt, BinaryOutputsHoldTheTextNumbers) {
  if (!kxfix::have_program("gmt")) GTEST_SKIP() << "gmt not installed";
  Collection c;
  auto run_type = [&](const char* type) {
    auto r = c.run(c.args("Surveys", type), {c.vol2});
    EXPECT_EQ(last(r)->kind, "END") << type;
  };
  run_type("dfXYA");
  std::vector<std::vector<double>> text;
  for (const char* q : {"Q0000001", "Q0000002", "Q0000003"}) {
    auto t = rows(kxfix::read_file(c.outdir + q + ".xyz"));
    text.insert(text.end(), t.begin(), t.end());
  }
  // 3 + 1 + 2 records, since Surveys mode keeps every record.
  ASSERT_EQ(text.size(), 5u);
  struct {
    const char* type;
    const char* bin;
    double scale_xy, scale_z, tol_xy;
  } forms[] = {{"dfXYI", "3i", 1e-6, 0.1, 0}, {"dfXYD", "3d", 1, 1, 1e-9}, {"dfXYS", "3f", 1, 1, 1e-5}};
  for (const auto& f : forms) {
    SCOPED_TRACE(f.type);
    run_type(f.type);
    std::vector<std::vector<double>> got;
    for (const char* q : {"Q0000001", "Q0000002", "Q0000003"}) {
      auto t = rows(kxfix::shell_output("gmt convert -bi" + std::string(f.bin) + " --FORMAT_FLOAT_OUT=%.10f " + c.outdir + q + ".xyz"));
      got.insert(got.end(), t.begin(), t.end());
    }
    ASSERT_EQ(got.size(), text.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      ASSERT_EQ(got[i].size(), 3u);
      // The 1e-12 slack keeps a zero tolerance from failing on rounding in the 1e-6 scaling.
      EXPECT_NEAR(got[i][0] * f.scale_xy, text[i][0], f.tol_xy + 1e-12);
      EXPECT_NEAR(got[i][1] * f.scale_xy, text[i][1], f.tol_xy + 1e-12);
      EXPECT_NEAR(got[i][2] * f.scale_z, text[i][2], 0.05);
    }
  }
  // B93 records: latitude and longitude in micro-degrees, depth, code.
  auto r = c.run(c.args("Surveys", "dfB93"), {c.vol2});
  ASSERT_EQ(last(r)->kind, "END");
  // "3i,1h" reads the 14-byte B93 record as three int32 values and one int16.
  auto b = rows(kxfix::shell_output("gmt convert -bi3i,1h --FORMAT_FLOAT_OUT=%.10f " + c.outdir + "Q0000001.b93"));
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b[0], (std::vector<double>{45500000, -70250000, 1234, 711}));
  EXPECT_EQ(b[1], (std::vector<double>{45600000, -70100000, 999999, 2123}));
}

// Checks that the polygon filter of Multiple mode keeps the same points as gmt select with -fc,
// which treats coordinates as Cartesian.
TEST(SndgetGmt, MultipleKeepsWhatAPlanarSelectKeeps) {
  if (!kxfix::have_program("gmt")) GTEST_SKIP() << "gmt not installed";
  Collection c;
  // The same vertices as c.polys, written in longitude-latitude order as gmt expects.
  kxfix::write_file(c.root / "poly.txt", "-71 46\n-69 46\n-69 45\n-71 45\n");
  auto r = c.run(c.args("Surveys", "dfXYA"), {c.vol2});
  ASSERT_EQ(last(r)->kind, "END");
  std::vector<std::vector<double>> selected;
  for (const char* q : {"Q0000001", "Q0000002", "Q0000003"}) {
    auto t = rows(kxfix::shell_output("gmt select " + c.outdir + q + ".xyz -F" + c.root.path() + "poly.txt -fc"));
    selected.insert(selected.end(), t.begin(), t.end());
  }
  r = c.run(c.args("Multiple", "dfXYA"), {c.vol2});
  ASSERT_EQ(last(r)->kind, "END");
  std::vector<std::vector<double>> multiple;
  for (const char* q : {"Q0000001", "Q0000002", "Q0000003"}) {
    auto t = rows(kxfix::read_file(c.outdir + q + ".xyz"));
    multiple.insert(multiple.end(), t.begin(), t.end());
  }
  // Q0000001's first record plus Q0000003's two.
  EXPECT_EQ(multiple.size(), 3u);
  EXPECT_EQ(selected, multiple);
}

}  // namespace
