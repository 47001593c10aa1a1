// The file save of binary record files: the merge of edits, deletes and new
// records, untouched bytes, the byte order, the partial last record, the
// backup and save-as names, the corrections log, and failures injected at
// every step leaving the data read whole under its name.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "common/core/ui.hpp"
#include "download_files.hpp"
#include "fixtures.hpp"
#include "support/endian.hpp"
#include "support/outfile.hpp"
#include "viewer_files.hpp"
#include "grid_ascii_variants.hpp"
#include "grid_files.hpp"
#include "viewer/core/filesaver.hpp"
#include "viewer/core/formats.hpp"

namespace {

using kg::ScriptedUi;
using namespace kv;
namespace fs = std::filesystem;

// kOther is whichever order the host does not use, so fixtures written in it exercise the swapped
// read and write paths.
const kx::ByteOrder kHost = kx::host_order();
const kx::ByteOrder kOther = kHost == kx::ByteOrder::big ? kx::ByteOrder::little : kx::ByteOrder::big;

// File access with failures on demand.
class FaultyFs : public SaveFileSystem {
 public:
  // A nonzero field is returned as the error of its call in place of the real file operation; zero
  // lets the base SaveFileSystem run. Assigning FaultyFs{} clears them all.
  int linkErr = 0, renameErr = 0, openLogErr = 0, appendErr = 0;
  int Link(const std::string& a, const std::string& b) override {
    return linkErr ? linkErr : SaveFileSystem::Link(a, b);
  }
  int Rename(const std::string& a, const std::string& b) override {
    return renameErr ? renameErr : SaveFileSystem::Rename(a, b);
  }
  int OpenLog(const std::string& p) override { return openLogErr ? openLogErr : SaveFileSystem::OpenLog(p); }
  int AppendLog(const std::string& p, const std::string& t) override {
    return appendErr ? appendErr : SaveFileSystem::AppendLog(p, t);
  }
};

// Builds a change with an empty label and code 711 unless given.
TRecordChange change(std::int32_t key, std::int32_t lat, std::int32_t lon, std::int32_t value, std::int16_t code = 711) {
  TRecordChange c;
  c.Key = key;
  c.Lat = lat;
  c.Lon = lon;
  c.Value = value;
  c.Code = code;
  return c;
}

// Point i lies at 45° + i and -70° - i micro-degrees with depth 100·i, so every record has
// distinct bytes and a misplaced record shows up in a byte compare.
std::vector<kxfix::B93Point> B93Points(int n) {
  std::vector<kxfix::B93Point> pts;
  for (int i = 1; i <= n; ++i) pts.push_back({45000000 + i, -70000000 - i, 100 * i, 711});
  return pts;
}

class SaveFile : public ::testing::Test {
 protected:
  // The title is set for the messages; any UI call not scripted fails the test; and the clock is
  // fixed so log timestamps can be compared exactly.
  void SetUp() override {
    kg::SetAppTitle("KORVAN Sondview");
    ui.on_unexpected = [](const std::string& w) { ADD_FAILURE() << w; };
    env.fs = &fsys;
    env.now = [] { return std::string("2026-12-12 10:20:30"); };
  }
  // Clears the fault hook, so a test that stops early cannot leave a fault active for the next
  // one.
  void TearDown() override { kx::set_atomic_fault_hook(nullptr); }

  // Writes the bytes under the temp directory and sets factor -1. The two survey ids appear in the
  // log's head line as "ID: Q0000012 SURVEY01".
  OpenDataState b93State(const std::string& name, const std::string& bytes, bool swapped = false) {
    kxfix::write_file(t / name, bytes);
    OpenDataState st;
    st.DataFile = t / name;
    st.DataFormat = fmtB93;
    st.MainSwapped = swapped;
    st.MainValueFactor = -1;
    st.SurveyQrscNumber = "Q0000012";
    st.SurveyIdent = "SURVEY01";
    return st;
  }
  // Appends in table order; for new records with equal keys, table order is also their order in
  // the output.
  void edit(OpenDataState& st, const TRecordChange& c) {
    st.Changes.EditTable[static_cast<std::size_t>(st.Changes.EditCount++)] = c;
  }
  void add(OpenDataState& st, const TRecordChange& c) {
    st.Changes.NewRecordTable[static_cast<std::size_t>(st.Changes.NewRecordCount++)] = c;
  }
  // Expects the question about the backup and answers it.
  void keepBackup(bool keep) {
    // One box asks the question, and only Yes is followed by the message naming the backup.
    ui.ExpectBox(keep ? kg::mrYes : kg::mrNo);
    if (keep) ui.Expect(ScriptedUi::Call::ShowMessage);
  }
  std::vector<std::string> tempFiles() {
    // Entries whose names start with a dot; a finished save must leave none behind.
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(t.path()))
      if (e.path().filename().string().rfind(".", 0) == 0) out.push_back(e.path().string());
    return out;
  }

  kxfix::TempDir t{"korvan-save"};
  FaultyFs fsys;
  SaveEnv env;
  ScriptedUi ui;
  // The scope is declared after ui because it is built from it, and members initialise in
  // declaration order.
  kg::ScopedUi scope{ui};
};

TEST_F(SaveFile, B93MergeAndLog) {
  const std::string before = kxfix::b93_bytes(B93Points(4));
  OpenDataState st = b93State("Q0000012.b93", before);
  // Value -1500 with code 1089 is written as depth 1500 with code 1089. The log splits the code
  // into its thousands digit and the rest, "1 89".
  edit(st, change(2, 46000000, -71000000, -1500, 1089));   // corrected
  edit(st, change(3, 45000003, -70000003, -300, 10711));   // deleted
  // Insert keys count input records: key 1 goes before record 1, and key 5 is one past the fourth
  // and last record, so it lands after the end.
  add(st, change(1, 1, 2, -10));                           // before record 1
  add(st, change(5, 3, 4, -20));                           // at EOF
  add(st, change(5, 5, 6, -30));                           // the same position, in table order
  add(st, change(2000000000, 7, 8, -40));                  // far beyond the end
  keepBackup(true);
  // The expected output is: the key-1 record, records 1, 2 (corrected) and 4, then the three
  // appended records in table order. Record 3 is dropped, and every value is written with its sign
  // inverted.
  ASSERT_TRUE(SaveChangesToFile(st, env));
  std::vector<kxfix::B93Point> expect = {{1, 2, 10, 711}, {45000001, -70000001, 100, 711},
                                         {46000000, -71000000, 1500, 1089}, {45000004, -70000004, 400, 711},
                                         {3, 4, 20, 711}, {5, 6, 30, 711}, {7, 8, 40, 711}};
  EXPECT_EQ(kxfix::read_file(t / "Q0000012.b93"), kxfix::b93_bytes(expect));
  EXPECT_EQ(kxfix::read_file(t / "Q0000012_1.b93"), before);
  EXPECT_EQ(st.DataFile, t / "Q0000012.b93");
  EXPECT_EQ(st.Changes.EditCount, 0);
  EXPECT_EQ(st.Changes.NewRecordCount, 0);
  EXPECT_EQ(ui.Of(ScriptedUi::Call::ShowMessage).back().text, "Original File Data Saved as:\n" + (t / "Q0000012_1.b93"));
  // Corrected and added records are numbered by their place in the output, deleted ones by their
  // place in the input. So input record 2, after one insert, is logged as output record 3, and
  // depth 100 tenths logs as 10.0.
  EXPECT_EQ(kxfix::read_file(t / "Q0000012.log"),
            "Corrections for File:   Q0000012.b93   ID: Q0000012 SURVEY01\n"
            "\n\n2026-12-12 10:20:30  Q0000012.b93\n"
            " \n  Added New (output) Binary Hyd93 Rec# 1: 0.000001 0.000002 1.0 0 711\n"
            " \n  Corrected (output) Rec# 3 OLD: 45.000002 -70.000002 20.0 0 711\n"
            "                               NEW: 46.000000 -71.000000 150.0 1 89\n"
            " \n  Deleted (input) Rec# 3: 45.000003 -70.000003 30.0 0 711\n"
            " \n  Added New (output) Binary Hyd93 Rec# 5: 0.000003 0.000004 2.0 0 711\n"
            " \n  Added New (output) Binary Hyd93 Rec# 6: 0.000005 0.000006 3.0 0 711\n"
            " \n  Added New (output) Binary Hyd93 Rec# 7: 0.000007 0.000008 4.0 0 711\n");
  // A second save appends without the head line; No drops the backup.
  edit(st, change(1, 9, 9, -10));
  // This second save appends to the log; searching from offset 10 skips the first head line, so
  // only a repeated head would be found.
  keepBackup(false);
  ASSERT_TRUE(SaveChangesToFile(st, env));
  EXPECT_FALSE(fs::exists(t / "Q0000012_2.b93"));
  const std::string log = kxfix::read_file(t / "Q0000012.log");
  EXPECT_EQ(log.find("Corrections for File:", 10), std::string::npos);
  EXPECT_NE(log.find("\n\n\n2026-12-12 10:20:30  Q0000012.b93\n \n  Corrected (output) Rec# 1 OLD: 0.000001"),
            std::string::npos);
}

// Two edits of the same record: the second must be logged against the first edit's result, not
// against the file.
TEST_F(SaveFile, TwiceEditedRecordLogsAgainstThePreviousResult) {
  OpenDataState st = b93State("x.b93", kxfix::b93_bytes(B93Points(2)));
  edit(st, change(1, 10, 20, -50));
  edit(st, change(1, 30, 40, -60));
  keepBackup(false);
  ASSERT_TRUE(SaveChangesToFile(st, env));
  const std::string log = kxfix::read_file(t / "x.log");
  EXPECT_NE(log.find("OLD: 45.000001 -70.000001 10.0 0 711\n                               NEW: 0.000010 0.000020 5.0"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("OLD: 0.000010 0.000020 5.0 0 711\n                               NEW: 0.000030 0.000040 6.0"),
            std::string::npos)
      << log;
}

// Five 14-byte records fill bytes 0–69, followed by five tail bytes that cannot form a record.
TEST_F(SaveFile, UntouchedBytesStayAndTheTailComesLast) {
  // A swapped file with a partial last record.
  std::string bytes = kxfix::b93_bytes(B93Points(5), kOther) + "TAIL!";
  OpenDataState st = b93State("s.b93", bytes, true);
  edit(st, change(3, 1, 2, -70));
  add(st, change(6, 3, 4, -80));
  keepBackup(false);
  ASSERT_TRUE(SaveChangesToFile(st, env));
  const std::string out = kxfix::read_file(t / "s.b93");
  // Record 3 is bytes 28–41. The key-6 record is inserted at 70, before the tail and in the file's
  // own byte order; all other bytes are copied unchanged.
  ASSERT_EQ(out.size(), bytes.size() + 14);
  EXPECT_EQ(out.substr(0, 28), bytes.substr(0, 28));
  EXPECT_EQ(out.substr(28, 14), kxfix::b93_bytes({{1, 2, 70, 711}}, kOther));
  EXPECT_EQ(out.substr(42, 28), bytes.substr(42, 28));
  EXPECT_EQ(out.substr(70, 14), kxfix::b93_bytes({{3, 4, 80, 711}}, kOther));
  EXPECT_EQ(out.substr(84), "TAIL!");
}

TEST_F(SaveFile, M93AndBinaryXyz) {
  struct Row {
    std::uint8_t format;
    std::int32_t factor;
    std::string before, after;
    std::string added;  // log line of the new record
  };
  // All three layouts are longitude, latitude, value. The integer one is written in kOther and the
  // float ones in host order, matching MainSwapped, which is set only for the integer row.
  auto xyzInt = [](std::int32_t lon, std::int32_t lat, std::int32_t z, kx::ByteOrder o) {
    unsigned char b[12];
    kx::store_i32(b, lon, o), kx::store_i32(b + 4, lat, o), kx::store_i32(b + 8, z, o);
    return std::string(reinterpret_cast<char*>(b), 12);
  };
  auto xyzF64 = [](double lon, double lat, double z) {
    unsigned char b[24];
    kx::store_f64(b, lon, kHost), kx::store_f64(b + 8, lat, kHost), kx::store_f64(b + 16, z, kHost);
    return std::string(reinterpret_cast<char*>(b), 24);
  };
  auto xyzF32 = [](float lon, float lat, float z) {
    unsigned char b[12];
    kx::store_f32(b, lon, kHost), kx::store_f32(b + 4, lat, kHost), kx::store_f32(b + 8, z, kHost);
    return std::string(reinterpret_cast<char*>(b), 12);
  };
  // The same edit (-1235 at lat 5°, lon 6°) and the same new record (-15) run through each format.
  // M93 with factor -10 writes 123.5 → 124 and 1.5 → 2; integers with -1 write 1235 and 15; floats
  // with 10 write -123.5 and -1.5. Key 99 is past both records, so the new one is appended.
  const std::vector<Row> rows = {
      {fmtM93, -10, kxfix::m93_bytes({{1000000, 2000000, 12}, {3000000, 4000000, 13}}),
       kxfix::m93_bytes({{5000000, 6000000, 124}, {3000000, 4000000, 13}, {7000000, 8000000, 2}}),
       "  Added New (output) M93 Rec# 3: 7.000000 8.000000 2"},
      {fmtXyzInt, -1, xyzInt(1, 2, 3, kOther) + xyzInt(4, 5, 6, kOther),
       xyzInt(6000000, 5000000, 1235, kOther) + xyzInt(4, 5, 6, kOther) + xyzInt(8000000, 7000000, 15, kOther),
       "  Added New (output) Rec# 3: 7.000000 8.000000 15.0"},
      {fmtXyzF64, 10, xyzF64(1.5, 2.5, -3.5) + xyzF64(4, 5, 6),
       xyzF64(6, 5, -123.5) + xyzF64(4, 5, 6) + xyzF64(8, 7, -1.5), "  Added New (output) Rec# 3: 7.000000 8.000000 -1.5"},
      {fmtXyzF32, 10, xyzF32(1.5f, 2.5f, -3.5f) + xyzF32(4, 5, 6),
       xyzF32(6, 5, -123.5f) + xyzF32(4, 5, 6) + xyzF32(8, 7, -1.5f), "  Added New (output) Rec# 3: 7.000000 8.000000 -1.5"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.format));
    kxfix::write_file(t / "d.dat", r.before);
    OpenDataState st;
    st.DataFile = t / "d.dat";
    st.DataFormat = r.format;
    st.MainSwapped = r.format == fmtXyzInt;
    st.MainValueFactor = r.factor;
    edit(st, change(1, 5000000, 6000000, -1235));
    add(st, change(99, 7000000, 8000000, -15));
    keepBackup(false);
    ASSERT_TRUE(SaveChangesToFile(st, env));
    EXPECT_EQ(kxfix::read_file(t / "d.dat"), r.after);
    EXPECT_NE(kxfix::read_file(t / "d.log").find(r.added), std::string::npos) << kxfix::read_file(t / "d.log");
    // The log is removed each round so the next search sees only that round's lines.
    fs::remove(t / "d.log");
  }
}

TEST_F(SaveFile, LogNames) {
  struct Row {
    std::string file, log;
  };
  // Dots in directories are ignored, and the name is cut at its first dot after any leading one:
  // "x.tar.b93" → "x.log", ".hidden.b93" → ".hidden.log". A name with no extension, or one already
  // ending in .log, gets .log appended.
  const std::vector<Row> rows = {
      {"/a.b/x.b93", "/a.b/x.log"},       {"/a.b/c/x.b93", "/a.b/c/x.log"},   {"./x.b93", "./x.log"},
      {"Q0000012.b93", "Q0000012.log"},   {"x.tar.b93", "x.log"},             {"noext", "noext.log"},
      {".hidden.b93", ".hidden.log"},     {"dir/x.log", "dir/x.log.log"},
  };
  for (const Row& r : rows) EXPECT_EQ(CorrectionsLogName(r.file), r.log) << r.file;
}

TEST_F(SaveFile, RefusedRenameAsksForANewName) {
  const std::string before = kxfix::b93_bytes(B93Points(2));
  OpenDataState st = b93State("in.b93", before);
  edit(st, change(1, 1, 1, -10));
  // With both link and rename failing, the save asks for a new file name through a dialog.
  fsys.linkErr = EPERM;
  fsys.renameErr = EROFS;
  fs::create_symlink(t / "in.b93", t / "link.b93");
  fs::create_hard_link(t / "in.b93", t / "hard.b93");
  // Another case, "./", a symbolic link and a hard link are the same file.
  for (const std::string& same : {t / "IN.B93", t.path() + "./in.b93", t / "link.b93", t / "hard.b93"}) {
    // Each alias of the input is refused with a message, and the dialog is shown again.
    ui.Expect(ScriptedUi::Call::SaveDialog, 1, same);
    ui.Expect(ScriptedUi::Call::ShowMessage);
  }
  ui.Expect(ScriptedUi::Call::SaveDialog, 1, t / "out");  // no "." : the extension is added
  ui.Expect(ScriptedUi::Call::ShowMessage);
  ASSERT_TRUE(SaveChangesToFile(st, env));
  const auto msgs = ui.Of(ScriptedUi::Call::ShowMessage);
  ASSERT_EQ(msgs.size(), 5u);
  // The message text is matched exactly as the code writes it.
  EXPECT_EQ(msgs[0].text, "STOP! New fileis the same as old file");
  EXPECT_EQ(msgs[4].text, "File Changes Saved as:\n" + (t / "out.b93") + "\nOriginal File Data Exists as:\n" +
                              (t / "in.b93"));
  const auto dlg = ui.Of(ScriptedUi::Call::SaveDialog);
  EXPECT_EQ(dlg[0].text, "Save New File As:");
  // The input keeps its bytes, the state moves to the new file, and the log is named after the new
  // file.
  EXPECT_EQ(kxfix::read_file(t / "in.b93"), before);
  EXPECT_EQ(st.DataFile, t / "out.b93");
  EXPECT_TRUE(fs::exists(t / "out.log"));
  // Cancel of the dialog: nothing written, nothing changed.
  OpenDataState st2 = b93State("in2.b93", before);
  edit(st2, change(1, 1, 1, -10));
  // Answering 0 cancels the dialog.
  ui.Expect(ScriptedUi::Call::SaveDialog, 0);
  EXPECT_FALSE(SaveChangesToFile(st2, env));
  EXPECT_EQ(st2.Changes.EditCount, 1);
}

TEST_F(SaveFile, BackupNamesCount) {
  OpenDataState st = b93State("n.b93", kxfix::b93_bytes(B93Points(1)));
  // An existing n_1.b93 pushes the backup to the next number, n_2, leaving n_1 untouched.
  kxfix::write_file(t / "n_1.b93", "x");
  edit(st, change(1, 1, 1, -10));
  keepBackup(true);
  ASSERT_TRUE(SaveChangesToFile(st, env));
  EXPECT_EQ(kxfix::read_file(t / "n_2.b93"), kxfix::b93_bytes(B93Points(1)));
  EXPECT_EQ(kxfix::read_file(t / "n_1.b93"), "x");
}

TEST_F(SaveFile, FailuresLeaveTheDataWholeUnderItsName) {
  const std::string before = kxfix::b93_bytes(B93Points(3));
  struct Row {
    const char* what;
    std::function<void(FaultyFs&)> setup;
    kx::AtomicStep step;
    bool atomicFault;
    bool viaRename;
  };
  // The first row fails opening the log. The next four fail the atomic write with EIO at create,
  // write, fsync and rename. The last also fails the link with EXDEV before the write fails.
  const std::vector<Row> rows = {
      {"log open", [](FaultyFs& f) { f.openLogErr = EACCES; }, kx::AtomicStep::Create, false, false},
      {"create", nullptr, kx::AtomicStep::Create, true, false},
      {"write", nullptr, kx::AtomicStep::Write, true, false},
      {"fsync", nullptr, kx::AtomicStep::Fsync, true, false},
      {"rename", nullptr, kx::AtomicStep::Rename, true, false},
      {"write after a rename claim", [](FaultyFs& f) { f.linkErr = EXDEV; }, kx::AtomicStep::Write, true, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    fsys = FaultyFs{};
    if (r.setup) r.setup(fsys);
    OpenDataState st = b93State("f.b93", before);
    edit(st, change(2, 1, 1, -10));
    add(st, change(4, 2, 2, -20));
    // A copy taken before the save, so DataFile can be compared afterwards.
    const OpenDataState copy = st;
    if (r.atomicFault) {
      const kx::AtomicStep step = r.step;
      // The hook returns EIO only for the chosen step and 0 for every other step.
      kx::set_atomic_fault_hook([step](kx::AtomicStep s) { return s == step ? EIO : 0; });
    }
    ui.ExpectBox();
    EXPECT_FALSE(SaveChangesToFile(st, env));
    // Cleared at once so the retry below runs without the fault.
    kx::set_atomic_fault_hook(nullptr);
    const std::string box = ui.BoxTexts().back();
    // The box must begin with "File Save ERROR: " and name the original file.
    EXPECT_EQ(box.rfind("File Save ERROR: ", 0), 0u) << box;
    EXPECT_NE(box.find("\nOriginal File Data Exists as:" + (t / "f.b93")), std::string::npos) << box;
    EXPECT_EQ(kxfix::read_file(t / "f.b93"), before);
    EXPECT_FALSE(fs::exists(t / "f_1.b93"));
    EXPECT_FALSE(fs::exists(t / "f.log"));  // the log this save created is gone
    EXPECT_TRUE(tempFiles().empty());
    EXPECT_EQ(st.DataFile, copy.DataFile);
    // The change tables are left as they were, so the edits survive for a retry.
    EXPECT_EQ(st.Changes.EditCount, 1);
    EXPECT_EQ(st.Changes.NewRecordCount, 1);
    EXPECT_EQ(st.Changes.NewRecordTable[0].Key, 4);
    // A retry writes the new record.
    fsys = FaultyFs{};
    keepBackup(false);
    ASSERT_TRUE(SaveChangesToFile(st, env));
    // The key-4 record comes after the three input records, so a successful retry adds exactly 14
    // bytes.
    EXPECT_EQ(kxfix::read_file(t / "f.b93").size(), before.size() + 14);
    fs::remove(t / "f.log");
  }
}

TEST_F(SaveFile, EditBeyondTheInputFailsNamingTheRecord) {
  OpenDataState st = b93State("e.b93", kxfix::b93_bytes(B93Points(2)));
  // Record 3 does not exist in a two-record file, so the save fails with a message naming it.
  edit(st, change(3, 1, 1, -10));
  ui.ExpectBox();
  EXPECT_FALSE(SaveChangesToFile(st, env));
  EXPECT_NE(ui.BoxTexts().back().find("Record 3"), std::string::npos);
  // An M93 depth that does not fit 2 bytes.
  kxfix::write_file(t / "m.m93", kxfix::m93_bytes({{1, 2, 3}}));
  OpenDataState m;
  m.DataFile = t / "m.m93";
  m.DataFormat = fmtM93;
  edit(m, change(1, 1, 1, -400000));
  ui.ExpectBox();
  EXPECT_FALSE(SaveChangesToFile(m, env));
  EXPECT_NE(ui.BoxTexts().back().find("Record 1: depth"), std::string::npos);
  // The refused depth must leave the M93 file byte for byte as it was.
  EXPECT_EQ(kxfix::read_file(t / "m.m93"), kxfix::m93_bytes({{1, 2, 3}}));
}

TEST_F(SaveFile, AHugeInsertPositionIsFast) {
  OpenDataState st = b93State("h.b93", kxfix::b93_bytes(B93Points(1000)));
  // New records with descending keys near 2000000000, plus edits of records 1..kMaxChanges. The
  // size of 1500 records equals 1000 input records plus kMaxChanges new ones (the edits delete
  // nothing), which holds with kMaxChanges at 500. The 5 s bound checks that huge keys do not cost
  // time in proportion to their value.
  for (int i = 0; i < kMaxChanges; ++i) add(st, change(2000000000 - i, i, i, -1));
  for (int i = 0; i < kMaxChanges; ++i) edit(st, change(1 + i, i, i, -1));
  keepBackup(false);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(SaveChangesToFile(st, env));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(kxfix::read_file(t / "h.b93").size(), 1500u * 14);
}

TEST_F(SaveFile, GridCellsInTheFilesOrderAndTheRangeWidened) {
  // Each number type in both byte orders. Type -4 uses precision 10 and the rest precision 1;
  // no-data is -128 for type 1, -32768 for type 2 and -99999 otherwise.
  for (std::int32_t type : {1, 2, 4, -4}) {
    for (bool big : {true, false}) {
      SCOPED_TRACE(std::to_string(type) + (big ? " big" : " little"));
      kxfix::Grd98Fixture g;
      g.spec.rows = 2;
      g.spec.cols = 3;
      g.spec.numType = type;
      g.spec.precision = type == -4 ? 10 : 1;
      g.spec.nan = type == 1 ? -128 : type == 2 ? -32768 : -99999;
      g.cells = {1, 2, 3, 4, 5, 6};
      g.big_endian = big;
      const std::string before = kxfix::grd98_bytes(g);
      kxfix::write_file(t / "g.g98", before);
      OpenDataState st;
      st.DataFile = t / "g.g98";
      st.DataFormat = fmtGrd98;
      st.MainHdr.set_words(kxfix::grd98_fixture_words(g));
      st.MainSwapped = big != (kHost == kx::ByteOrder::big);
      // Integer types use ValueFactor 10, so 500 becomes cell 50. Type -4 uses factor 1 with
      // precision 10, so 505 becomes 50.5.
      st.ValueFactor = type == -4 ? 1 : 10;
      st.NoDataValue = type == -4 ? g.spec.nan * 10 : g.spec.nan;
      edit(st, change(5, 0, 0, type == -4 ? 505 : 500));
      // No-data times ValueFactor is the value that writes the no-data cell.
      edit(st, change(2, 0, 0, st.NoDataValue * st.ValueFactor));  // set to empty
      keepBackup(false);
      ASSERT_TRUE(SaveChangesToFile(st, env));
      kxfix::Grd98Fixture after = g;
      // Cells 2 and 5 are replaced in the file's order. The minimum stays at header word 13, the
      // maximum rises to 50 (505 for type -4, at precision 10), and the first 52 header bytes stay
      // as written.
      after.cells = {1, static_cast<double>(g.spec.nan), 3, 4, type == -4 ? 50.5 : 50, 6};
      after.auto_minmax = false;
      const auto words = kxfix::grd98_fixture_words(g);
      after.minValue = words[13];
      after.maxValue = type == -4 ? 505 : 50;
      const std::string out = kxfix::read_file(t / "g.g98");
      EXPECT_EQ(out, kxfix::grd98_bytes(after));
      EXPECT_EQ(out.substr(0, 52), before.substr(0, 52));
      // A grid log holds only the head line and the timestamp; empty ids leave "ID:" followed by
      // spaces.
      EXPECT_EQ(kxfix::read_file(t / "g.log"), "Corrections for File:   g.g98   ID:  \n\n\n2026-12-12 10:20:30  g.g98\n");
      fs::remove(t / "g.log");
    }
  }
  // A value beyond a 1-byte cell is refused naming the cell.
  kxfix::Grd98Fixture g;
  g.spec.numType = 1;
  g.spec.nan = -128;
  g.cells = {1};
  kxfix::write_file(t / "b.g98", kxfix::grd98_bytes(g));
  OpenDataState st;
  st.DataFile = t / "b.g98";
  st.DataFormat = fmtGrd98;
  st.MainHdr.set_words(kxfix::grd98_fixture_words(g));
  st.MainSwapped = kHost != kx::ByteOrder::big;
  st.ValueFactor = 10;
  // 1280 with factor 10 gives 128, which a 1-byte cell refuses, naming the cell and the value.
  edit(st, change(1, 0, 0, 1280));
  ui.ExpectBox();
  EXPECT_FALSE(SaveChangesToFile(st, env));
  EXPECT_NE(ui.BoxTexts().back().find("Cell 1: value 128"), std::string::npos) << ui.BoxTexts().back();
}

TEST_F(SaveFile, AsciiRasterRowsKeepUntouchedTokens) {
  struct Row {
    std::int32_t type;
    std::vector<std::string> data;
    std::string rows;
  };
  // Edited cells are written right-aligned, and untouched tokens keep their text. Cell 1 gets
  // 12.5, which the integer type writes as 12, while cell 6's 7.5 becomes 8. The emptied cell
  // writes the no-data text, as "-999999.0" in the float row, while the untouched "-999999" stays
  // as written.
  const std::vector<Row> rows = {
      {4, {"1 2 3", "4 -999999 6"}, "     12      2 -999999\n      4 -999999      8\n"},
      {-4, {"1.5 2.0 3.25", "4.0 -999999 6.0"}, "     12.5      2.0 -999999.0\n      4.0  -999999      7.5\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    kxfix::AsciiGridFixture a;
    a.nodata = "-999999";
    a.lines = r.data;
    const std::string text = kxfix::ascii_grid_text(a);
    kxfix::write_file(t / "r.asc", text);
    // Everything before the first data row is the header, which must come back unchanged.
    const std::size_t header = text.find(r.data[0]);
    OpenDataState st;
    st.DataFile = t / "r.asc";
    st.DataFormat = fmtAsciiGrid;
    st.MainHdr.numType = r.type;
    st.MainHdr.lonNumCells = 3;
    st.MainHdr.latNumCells = 2;
    // The file's -999999 scaled by ten, the same factor that turns 125 into 12.5.
    st.NoDataValue = -9999990;
    edit(st, change(1, 0, 0, 125));
    edit(st, change(3, 0, 0, -9999990));  // set to empty
    edit(st, change(6, 0, 0, 75));        // 7.5: an integer cell rounds to 8
    keepBackup(false);
    ASSERT_TRUE(SaveChangesToFile(st, env));
    EXPECT_EQ(kxfix::read_file(t / "r.asc"), text.substr(0, header) + r.rows);
    fs::remove(t / "r.log");
  }
  // Another number type is refused.
  kxfix::write_file(t / "q.asc", kxfix::ascii_grid_text(kxfix::AsciiGridFixture{}));
  OpenDataState st;
  st.DataFile = t / "q.asc";
  st.DataFormat = fmtAsciiGrid;
  // Number type 2 is refused for an ASCII grid.
  st.MainHdr.numType = 2;
  edit(st, change(1, 0, 0, 10));
  ui.ExpectBox();
  EXPECT_FALSE(SaveChangesToFile(st, env));
  EXPECT_NE(ui.BoxTexts().back().find("Bad number type in ASCII File (GRD98) Header"), std::string::npos);
}

TEST_F(SaveFile, ASymbolicLinkIsSavedAsItsFile) {
  const std::string before = kxfix::b93_bytes(B93Points(2));
  fs::create_directories(t / "real");
  kxfix::write_file(t / "real/d.b93", before);
  // Through the link, the backup and the rewrite go to the target in real/; only record 1 changes,
  // so bytes from 14 on stay, and the link itself remains a link.
  fs::create_symlink(t / "real/d.b93", t / "d.b93");
  OpenDataState st;
  st.DataFile = t / "d.b93";
  st.DataFormat = fmtB93;
  edit(st, change(1, 1, 1, -10));
  keepBackup(true);
  ASSERT_TRUE(SaveChangesToFile(st, env));
  EXPECT_EQ(kxfix::read_file(t / "real/d_1.b93"), before);
  EXPECT_EQ(kxfix::read_file(t / "real/d.b93").substr(14), before.substr(14));
  EXPECT_NE(kxfix::read_file(t / "real/d.b93"), before);
  EXPECT_TRUE(fs::is_symlink(t / "d.b93"));
}

TEST_F(SaveFile, AStoredDeleteCodeIsKeptUnlessADeleteApplies) {
  const std::string before = kxfix::b93_bytes({{1, 1, 10, 10711}, {2, 2, 20, 10711}});
  OpenDataState st = b93State("k.b93", before);
  // Both input records already carry code 10711. The insert leaves both in place, and only the
  // edit carrying 10711 drops record 2; record 1 is still written with 10711.
  add(st, change(1, 5, 5, -50));     // a new record before the first: both old records stay
  edit(st, change(2, 2, 2, -20, 10711));  // an applied delete drops the second
  keepBackup(false);
  ASSERT_TRUE(SaveChangesToFile(st, env));
  EXPECT_EQ(kxfix::read_file(t / "k.b93"), kxfix::b93_bytes({{5, 5, 50, 711}, {1, 1, 10, 10711}}));
}

// ---- Text records ------------------------------------------------------------------------

class SaveText : public SaveFile {
 protected:
  // No value factor or separator is set here; callers set what their format needs.
  OpenDataState textState(const std::string& name, const std::string& text, std::uint8_t format) {
    kxfix::write_file(t / name, text);
    OpenDataState st;
    st.DataFile = t / name;
    st.DataFormat = format;
    return st;
  }
  // Splits on '\n'. A final newline adds no empty entry, and a last line without one is still
  // returned.
  std::vector<std::string> lines(const std::string& path) {
    std::vector<std::string> out;
    const std::string text = kxfix::read_file(path);
    std::size_t a = 0;
    while (a < text.size()) {
      std::size_t b = text.find('\n', a);
      if (b == std::string::npos) b = text.size();
      out.push_back(text.substr(a, b - a));
      a = b + 1;
    }
    return out;
  }
};

TEST_F(SaveText, Hyd93FieldsAndRecordsAfterADelete) {
  std::vector<std::string> in;
  for (int i = 1; i <= 4; ++i) {
    kxfix::Hyd93Rec r;
    r.id = "HYD0000" + std::to_string(i);
    r.lat = 45000000 + i;
    r.lon = -70000000 - i;
    r.depth = 100 * i;
    // Only record 4 is written in the signed style.
    r.signed_style = i == 4;  // an untouched record keeps its own style
    in.push_back(kxfix::hyd93_line(r));
  }
  // The last line has no newline: records appended after it start a line of their own.
  OpenDataState st =
      textState("h.a93", kxfix::text_file({in[0], "", in[1], in[2], in[3]}, false, false), fmtHyd93);
  // Code 2089 is written as type 2 followed by code 089.
  TRecordChange c = change(1, 45000001, -70000001, -100, 2089);
  c.Label = "NEWID";
  edit(st, c);                                                // id, type and carto
  TRecordChange d = change(2, 45000002, -70000002, -200, 10711);
  d.Label = "HYD00002";
  edit(st, d);                                                // deleted
  TRecordChange e = change(3, -500000, -70000003, -300, 711);
  e.Label = "HYD00003";
  edit(st, e);                                                // position only
  TRecordChange n = change(5, 1, 2, -12345, 711);
  n.Label = "ADDED";
  add(st, n);
  TRecordChange deep = change(5, 3, 4, -109940, 711);  // 10994.0 m fills all six depth columns
  deep.Label = "DEEP";
  add(st, deep);
  keepBackup(false);
  ASSERT_TRUE(SaveChangesToFile(st, env));
  // The blank line between the first two records is kept but not numbered, so in[1] is record 2
  // and disappears with the delete. Record 3's latitude -0.5° is written "-0500000", and the new
  // depths 12345 and 109940 are written right-aligned in the depth field.
  const std::vector<std::string> out = lines(t / "h.a93");
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(out[0], "NEWID    45000001 -70000001   1002089");
  EXPECT_EQ(out[1], "");
  EXPECT_EQ(out[2], "HYD00003 -0500000 -70000003   3000711");
  EXPECT_EQ(out[3], in[3]);
  EXPECT_EQ(out[4], "ADDED     0000001   0000002 123450711");
  EXPECT_EQ(out[5], "DEEP      0000003   00000041099400711");
  const std::string log = kxfix::read_file(t / "h.log");
  EXPECT_NE(log.find(" \n  Corrected (output) Rec# 1 OLD: HYD00001 45.000001 -70.000001 10.0 0 711\n"
                     "                               NEW: NEWID 45.000001 -70.000001 10.0 2 89\n"),
            std::string::npos)
      << log;
  // The deleted record is logged by its input number, and input record 3 is logged as output
  // record 2, after the delete.
  EXPECT_NE(log.find(" \n  Deleted (input) Rec# 2: HYD00002 45.000002 -70.000002 20.0 0 711\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" \n  Corrected (output) Rec# 2 OLD: HYD00003"), std::string::npos) << log;
  // New records are logged without a survey id.
  EXPECT_NE(log.find(" \n  Added New (output) HYD93 Rec# 4: 0.000001 0.000002 1234.5 0 711\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" \n  Added New (output) HYD93 Rec# 5: 0.000003 0.000004 10994.0 0 711\n"), std::string::npos) << log;
}

TEST_F(SaveText, Mgd77TemplateNoDataAndTravelTime) {
  kxfix::Mgd77Rec a;
  a.id = "SURVEY01";
  a.lat = 4500000;
  a.lon = -7000000;
  a.travel = 1002;  // 0.1002 s reads as Round(751.5) = 752 tenths; written back it would be 1003
  a.depth = 751;
  // Two identical 120-character records.
  OpenDataState st = textState("m.a77", kxfix::text_file({kxfix::mgd77_line(a), kxfix::mgd77_line(a)}), fmtMgd77);
  st.MGD77Param = 1;
  st.NoDataValue = 999999;
  st.ParamTitle = "Corrected Depth";
  TRecordChange pos = change(1, 45499995, -70000000, -752, 711);  // 4549999.5 rounds to 4550000
  pos.Label = "SURVEY01";
  edit(st, pos);  // a position-only edit keeps the travel time text
  TRecordChange nd = change(2, 45000000, -70000000, -999999, 9711);
  nd.Label = "SURVEY01";
  edit(st, nd);  // the value set to no data
  TRecordChange n = change(1, 1000000, 2000000, -150, 711);
  n.Label = "NEWREC";
  add(st, n);
  keepBackup(false);
  ASSERT_TRUE(SaveChangesToFile(st, env));
  const std::vector<std::string> out = lines(t / "m.a77");
  ASSERT_EQ(out.size(), 3u);
  // The key-1 record comes first, built from a template of no-data fields behind the leading "5"
  // and the padded label. Its latitude of 1° is written as 100000, in hundred-thousandths of a
  // degree.
  EXPECT_EQ(out[0].size(), 120u);
  EXPECT_EQ(out[0].substr(0, 9), "5NEWREC  ");
  EXPECT_EQ(out[0].substr(0, 27), "5NEWREC  +00999999999999999");
  EXPECT_EQ(out[0].substr(27, 17), "  100000   200000");
  EXPECT_EQ(out[0].substr(45, 6), "   200");  // Round(15.0 / 0.75)
  EXPECT_EQ(out[0].substr(108, 11), std::string(11, ' '));
  // The position-only edit keeps the text "  1002", and its latitude of 45499995 micro-degrees is
  // written as 4550000. Record 2 is set to no data and writes "999999".
  EXPECT_EQ(out[1].substr(45, 6), "  1002");
  EXPECT_EQ(out[1].substr(27, 8), " 4550000");
  EXPECT_EQ(out[2].substr(45, 6), "999999");
  const std::string log = kxfix::read_file(t / "m.log");
  // The MGD77 log shows travel times: the new 15.0 m record logs 0.0200, and the old records log
  // 0.1002.
  EXPECT_NE(log.find(" \n  Added New  Corrected Depth (output) MGD77 Rec# 1: 1.00000 2.00000 0.0200\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("  Deleted Corrected Depth in (input) Rec# 2: SURVEY01 45.00000 -70.00000 0.1002"), std::string::npos)
      << log;
  EXPECT_NE(log.find("\n                                           NEW: SURVEY01 45.50000 -70.00000 0.1002\n"),
            std::string::npos)
      << log;
}

TEST_F(SaveText, XyzSeparatorsAndUntouchedLines) {
  struct Row {
    std::uint8_t delim;
    char sep;
  };
  // Separator codes are 1 for space, 2 for tab and 3 for comma.
  for (const Row& r : std::vector<Row>{{1, ' '}, {2, '\t'}, {3, ','}}) {
    SCOPED_TRACE(r.delim);
    const std::string s(1, r.sep);
    const std::string l1 = "-70.123" + s + "45.456" + s + "-12.345";
    const std::string l2 = "-71.000" + s + "46.000" + s + "-1.250";
    OpenDataState st = textState("p.xyz", l1 + "\r\n" + l2 + "\r\n", fmtXyzText);
    st.XYZDelim = r.delim;
    st.MainValueFactor = 10;
    edit(st, change(2, 46500000, -71500000, -25));
    add(st, change(3, 1000000, 2000000, 15));
    keepBackup(false);
    ASSERT_TRUE(SaveChangesToFile(st, env));
    EXPECT_EQ(kxfix::read_file(t / "p.xyz"), l1 + "\r\n" + "-71.500000" + s + "46.500000" + s + "-2.5\r\n" +
                                                "2.000000" + s + "1.000000" + s + "1.5\n");
    fs::remove(t / "p.log");
    // A depth-only edit keeps the position tokens and separators as written.
    const std::string pad = r.delim == 3 ? "" : "  ";
    const std::string gap = r.delim == 3 ? s : s + s;
    OpenDataState st2 = textState("q.xyz", pad + "-70.123" + gap + "45.456" + s + "-12.345\n", fmtXyzText);
    st2.XYZDelim = r.delim;
    st2.MainValueFactor = 10;
    // The coordinates equal those already written, so only the depth changes: -5 tenths becomes
    // -0.5.
    edit(st2, change(1, 45456000, -70123000, -5));
    keepBackup(false);
    ASSERT_TRUE(SaveChangesToFile(st2, env));
    EXPECT_EQ(kxfix::read_file(t / "q.xyz"), pad + "-70.123" + gap + "45.456" + s + "-0.5\n");
    fs::remove(t / "q.log");
    fs::remove(t / "p.log");
  }
}

}  // namespace
