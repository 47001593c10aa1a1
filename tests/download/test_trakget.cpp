// kx_trakget end to end: the built program on two trackline volumes with
// compact MGD77 files of different field masks.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "download_files.hpp"
#include "fixtures.hpp"
#include "search_files.hpp"
#include "support/endian.hpp"
#include "support/fields.hpp"

namespace {

// KX_TRAKGET is a compile-time definition naming the built program, so each test runs the real
// executable.
const std::string kBin = KX_TRAKGET;

// T0000001 on 0101 (volume 01 via korvan.cfg): travel times only, 1000
// records along a line; T0000002 on 0201 (volume 02, asked for): depth,
// gravity, free-air and shot-point numbers, 3 records.
struct Collection {
  // Every path below lives under this temporary root, so each Collection is independent of the
  // others and of earlier runs.
  kxfix::TempDir root{"korvan-trakget"};
  std::string cfgdir, vol1, vol2, mount, work, soft, outdir;
  // The search key names the work-area subdirectory, the .mgn file that run() writes and the
  // output directory beneath it.
  std::string key = "T1";
  // Kept as a spec rather than a file, so a test can edit it (the database name, a survey's last
  // record) before run() writes it.
  kxfix::MgnFileSpec mgn;

  Collection() {
    cfgdir = root / "config/";
    vol1 = kxfix::write_volume(root / "vol1", {"TRKVYX01"});
    vol2 = kxfix::write_volume(root / "vol2", {"TRKVYX02"});
    mount = root / "mnt/";
    kxfix::make_dirs(mount);
    // Only the first volume is listed in the configuration, so reaching survey T0000002 needs an
    // answer naming vol2; the tests pass c.vol2 for that prompt.
    kxfix::write_korvan_cfg(cfgdir, {{"TRKVYX01", vol1}});
    work = kxfix::make_work_area(root / "work", key);
    outdir = work + key + "/";
    soft = root / "soft/";
    kxfix::write_carter_tables(soft, kxfix::default_carter());

    const std::string m1 = "00100000000000000000";
    std::vector<kxfix::C77Point> a;
    for (int i = 0; i < 1000; ++i) {
      kxfix::C77Point p;
      // Latitude moves 0.002 degrees per record: index 250 lies at 44.5N on the polygon's edge,
      // and index 251, at 44.502N, is the first inside. That is the first line the Carter test
      // expects.
      p.lat = 4400000 + i * 200;  // 44.0 .. 46.0N
      p.lon = -7000000;
      // 1.3333 s of two-way time at 1500 m/s gives 999.975 m, which appears as 1000 m uncorrected.
      p.i4[2] = 13333;
      a.push_back(p);
    }
    kxfix::write_survey_file(vol1, "c77", "0101", "t0000001", kxfix::c77_bytes(a, m1));
    const std::string m2 = "00010000100011000101";
    std::vector<kxfix::C77Point> b(3);
    for (int i = 0; i < 3; ++i) {
      b[i].lat = 4500000;
      // Longitudes -69.0, -69.1 and -69.2, all inside the 71W to 68W polygon, in the order the
      // free-air XYZ output lists them.
      b[i].lon = -6900000 - i * 10000;
      b[i].i4[3] = 12345 + i;
      b[i].i4[8] = 9801234;
      // Free-air values 0, -20 and -40 come back as 0.0, -2.0 and -4.0 in XYZ, and the second
      // record's value appears as -0020 in its MGD77 line.
      b[i].i2[2] = static_cast<std::int16_t>(-20 * i);
      // Only the middle record carries a shot-point number other than 999999, so the shot-point
      // parameter mask keeps exactly that one record.
      b[i].chars[6] = i == 1 ? "000042" : "999999";
    }
    b[2].i4[3] = 999999;
    kxfix::write_survey_file(vol2, "c77", "0201", "t0000002", kxfix::c77_bytes(b, m2));

    mgn.kind = kx::MgnKind::trackline;
    mgn.header = kxfix::mgn_header(key, 1);
    int v = 0;
    // One closed polygon of four corners, 44.5N to 46N and 71W to 68W; every vertex carries the
    // same poly number and count.
    for (auto [lat, lon] : std::vector<std::pair<float, float>>{{46, -71}, {46, -68}, {44.5, -68}, {44.5, -71}}) {
      kx::MgnVertex x;
      x.lat = lat;
      x.lon = lon;
      x.poly = 1;
      x.count = 4;
      x.vertex = ++v;
      mgn.vertices.push_back(x);
    }
    kx::MgnSurvey s1 = kxfix::mgn_survey("T0000001", "TRACK001", 1);
    s1.records = 1000;
    // Records 120 to 340 bound the Multiple-mode download; by the latitude rule above, records 252
    // to 340 fall inside, which gives the 89 expected lines. Surveys mode writes all 1000 records
    // regardless.
    s1.first = 120;
    s1.last = 340;
    s1.voldir = "0101";
    s1.mask = m1;
    s1.file = "T0000001";
    kx::MgnSurvey s2 = kxfix::mgn_survey("T0000002", "TRACK002", 2);
    s2.records = 3;
    s2.first = 1;
    s2.last = 3;
    s2.voldir = "0201";
    s2.mask = m2;
    s2.file = "t0000002";
    // The surveys are listed opposite to their volume-directory order, so the expected numbering
    // checks that the program sorts by volume directory.
    mgn.surveys = {s2, s1};
  }

  // Word order: byte order, database, key, work area, output directory, output file, software
  // tables, mount point, config directory, then correction, mode, format, the 24-character field
  // mask, a fixed word, the 8-character parameter mask, sign and depth units. Tests replace index
  // 2 (key) and index 4 (output directory) directly.
  std::vector<std::string> args(const std::string& mode = "Multiple", const std::string& type = "dfA77",
                                const std::string& korect = "CARTER", const std::string& fields = std::string(24, '1'),
                                const std::string& params = "11111111") const {
    return {"littleEndian", "trkvyx", key,    work,   outdir, "all.out", soft,       mount,     cfgdir,
            korect,         mode,     type,   fields, "XHO00", params,   "siPOSITIVE", "duMETERS"};
  }

  // The .mgn file is rewritten on every run, so edits made to mgn between runs are seen; the
  // answers feed the program's prompts in order.
  kxfix::ToolRun run(const std::vector<std::string>& args, const std::vector<std::string>& answers = {}) const {
    kxfix::write_mgn_file(work + key + ".mgn", mgn);
    return kxfix::run_scripted(kBin, args, answers);
  }
};

// Joins text, title and kind with '^' so that one comparison checks the whole closing message.
std::string last_text(const kxfix::ToolRun& r) {
  const auto* m = r.last_message();
  return m ? m->text + "^" + m->title + "^" + m->kind : "(no message)";
}

std::vector<std::string> lines_of(const std::string& path) { return kxfix::read_lines(path); }

TEST(Trakget, CarterDepthsPerSurvey) {
  Collection c;
  auto r = c.run(c.args(), {c.vol2});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(last_text(r),
            "MGD77 data can be found in files [QRSC-Num].a77 in subdirectory " + c.outdir +
                "^KORVAN DOWNLOAD COMPLETE!^END");
  const std::string head =
      "                    KORVAN Marine Trackline Download Program version 4.1\n"
      "\n"
      " Standard MGD77 Format\n"
      " Output Multiple Survey Files of Data in Search Area\n"
      "\n";
  EXPECT_EQ(r.output.substr(0, head.size()), head);
  // Sorted by volume directory: 0101 first; one volume request.
  EXPECT_NE(r.output.find("  1. T0000001 TRACK001 89 Records Downloaded\n 50^"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("  2. T0000002 TRACK002 3 Records Downloaded\n100^"), std::string::npos);
  int asks = 0;
  // Counts the prompts; only the volume-02 question should be asked.
  for (const auto& m : r.messages) asks += m.kind == "INPUT";
  EXPECT_EQ(asks, 1);
  // Records 120-340 inside 44.5-46N: from record 252 on (record 251 lies on
  // the border).
  auto t1 = lines_of(c.outdir + "T0000001.a77");
  ASSERT_EQ(t1.size(), 89u);
  // 13333 x 1e-4 s gives 1000 m uncorrected; row 46 (44-45N), area 47 at
  // -70: 1047 m, code "63".
  EXPECT_EQ(t1[0],
            "5TRACK001+00999999999999999+4450200-070000009013333010470639999999999999+999999+9999+999999999999+99999+"
            "9999999999999999");
  auto t2 = lines_of(c.outdir + "T0000002.a77");
  ASSERT_EQ(t2.size(), 3u);
  // These are fixed-column fields of the MGD77 line: column 51 holds the value from i4[3], column
  // 90 the one from i4[8], column 103 the free-air value and column 113 the shot-point number.
  EXPECT_EQ(t2[0].substr(51, 6), "012345");
  EXPECT_EQ(t2[0].substr(90, 7), "9801234");
  EXPECT_EQ(t2[1].substr(103, 5), "-0020");
  EXPECT_EQ(t2[1].substr(113, 6), "000042");
}

TEST(Trakget, SurveysModeReadsTheWholeFile) {
  Collection c;
  auto r = c.run(c.args("Surveys", "dfA93", "NONE"), {c.vol2});
  ASSERT_EQ(r.last_message()->kind, "END") << r.output;
  auto t1 = lines_of(c.outdir + "T0000001.a93");
  ASSERT_EQ(t1.size(), 1000u);
  // No Carter: the depth is 0.75 x travel time, rounded.
  EXPECT_EQ(t1[0], "TRACK001+44000000-070000000 100000711");
  // The binary record truncates instead.
  r = c.run(c.args("Surveys", "dfB93", "NONE"), {c.vol2});
  std::string b = kxfix::read_file(c.outdir + "T0000001.b93");
  // 1000 records of 14 bytes each: latitude at offset 0, the depth at offset 8 and a 16-bit field
  // at offset 12.
  ASSERT_EQ(b.size(), 14000u);
  const auto* p = reinterpret_cast<const unsigned char*>(b.data());
  EXPECT_EQ(kx::load_le_i32(p), 44000000);
  EXPECT_EQ(kx::load_le_i32(p + 8), 9999);
  EXPECT_EQ(kx::load_le_i16(p + 12), 711);
}

TEST(Trakget, XyzFieldChoice) {
  Collection c;
  // Positions 9 and 10: the travel time wins (1000 m at 1500 m/s).
  auto r = c.run(c.args("Multiple", "dfXYA", "NONE", "000000001100000000000000"), {c.vol2});
  ASSERT_EQ(r.last_message()->kind, "END") << r.output;
  EXPECT_NE(r.output.find(" Space delimited XYZ Format: lon, lat, uncorrected depth in METERS  \n"), std::string::npos);
  EXPECT_EQ(lines_of(c.outdir + "T0000001.xyz")[0], "-70.00000 44.50200 1000.0");
  EXPECT_EQ(kxfix::read_file(c.outdir + "T0000002.xyz"), "");
  // Free-air anomaly: every record of T0000002 has one.
  r = c.run(c.args("Multiple", "dfXYA", "NONE", "000000000000000000001000"), {c.vol2});
  EXPECT_EQ(kxfix::read_file(c.outdir + "T0000002.xyz"),
            "-69.00000 45.00000 0.0\n-69.10000 45.00000 -2.0\n-69.20000 45.00000 -4.0\n");
  // None of the six: refused right after the banner, nothing written.
  kxfix::TempDir empty;
  auto a = c.args("Single", "dfXYI", "NONE", std::string(24, '0'));
  // A fresh, empty output directory lets the test show that no all.out was created.
  a[4] = empty.path();
  r = c.run(a, {});
  EXPECT_EQ(last_text(r), "XYZ Fields Error, Please contact QRSC!^KORVAN DOWNLOAD PROGRAM ERROR!^ERROR");
  // Only three lines: the refusal comes right after the banner.
  EXPECT_EQ(r.lines.size(), 3u);
  EXPECT_NE(::access((empty / "all.out").c_str(), F_OK), 0);
}

TEST(Trakget, ParameterMask) {
  Collection c;
  auto r = c.run(c.args("Multiple", "dfA77", "NONE", std::string(24, '1'), "00000001"), {c.vol2});
  EXPECT_NE(r.output.find(" Downloading only records containing:\n     Seismics Shot Pt Number\n"), std::string::npos);
  EXPECT_NE(r.output.find("  1. T0000001 TRACK001 0 Records Downloaded"), std::string::npos);
  auto t2 = lines_of(c.outdir + "T0000002.a77");
  ASSERT_EQ(t2.size(), 1u);
  EXPECT_EQ(t2[0].substr(113, 6), "000042");
}

TEST(Trakget, Failures) {
  Collection c;
  // An empty Carter file makes the default CARTER correction fail at setup.
  kxfix::write_file(c.soft + "cartdata.bin", "");
  auto r = c.run(c.args(), {c.vol2});
  EXPECT_EQ(last_text(r), "Sorry, Unable to open Carter Correction file.^KORVAN Setup ERROR!^ERROR");

  c.mgn.header.database = "hydvyx";
  // Correction NONE keeps the broken Carter file from failing first, so the run reaches the
  // database check in the rewritten header.
  r = c.run(c.args("Multiple", "dfA77", "NONE"), {});
  EXPECT_EQ(last_text(r), "This program is trkvyx, SEARCH was hydvyx^ERROR, SEARCH WAS DIFFERENT DATABASE^ERROR");

  auto a = c.args("Multiple", "dfA77", "NONE");
  a[2] = "NOSUCH";
  // Called directly instead of through run(), so no .mgn file exists for key NOSUCH.
  r = kxfix::run_scripted(kBin, a, {});
  EXPECT_EQ(last_text(r),
            "Sorry, Cannot find Search Results File for Key:NOSUCH|PLEASE CHECK KORVAN SEARCH KEY!^KORVAN DOWNLOAD "
            "ERROR^ERROR");

  // A data file shorter than the line says: asked once, OK goes on.
  Collection d;
  // surveys[1] is T0000001; asking for records up to 1200 of a 1000-record file makes the read
  // fail at record 1001. OK answers that prompt ahead of the volume-02 answer, because volume 01
  // is read first.
  d.mgn.surveys[1].last = 1200;
  r = d.run(d.args("Multiple", "dfA93", "NONE"), {"OK", d.vol2});
  EXPECT_EQ(r.last_message()->kind, "END") << r.output;
  int asked = 0;
  for (const auto& m : r.messages)
    if (m.kind == "OKCANCEL") {
      ++asked;
      EXPECT_EQ(m.text, "T0000001.c77 READ ERR AT REC= 001001 ios=-001");
      EXPECT_EQ(m.title, "TRACKLINE DOWNLOAD ERROR!");
    }
  EXPECT_EQ(asked, 1);
}

TEST(Trakget, EndTextCutAt120) {
  Collection c;
  // Two 60-character directory names make the completion text longer than 120 characters.
  const std::string deep = c.root / (std::string(60, 'o') + "/" + std::string(60, 'p') + "/");
  kxfix::make_dirs(deep);
  auto a = c.args("Single", "dfA93", "NONE");
  a[4] = deep;
  auto r = c.run(a, {c.vol2});
  ASSERT_EQ(r.last_message()->kind, "END");
  const std::string full = "HYD93 data can be found in file " + deep + "all.out";
  // The message is the first 120 characters of the full text, with trailing blanks trimmed.
  EXPECT_EQ(r.last_message()->text, std::string(kx::trim_right(full.substr(0, 120))));
}

}  // namespace
