/*
 * Tests two file writers. OutFile writes through a buffer to a path, truncating an existing file,
 * and keeps the errno of the first failure from open, flush or close. write_file_atomic and
 * AtomicFile write the contents to a new file, sync it and rename it over the target. Symlinks are
 * followed to the real file and its mode is kept. When no new file can be made, or the target is a
 * device, they write the target in place instead. Faults makes chosen steps fail through
 * kx::set_atomic_fault_hook, and directory listings show that no extra file is left behind.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "fixtures.hpp"
#include "support/outfile.hpp"

namespace {

// Pieces of 200000 bytes mixed with many 10-byte writes must all come out in write order.
TEST(OutFile, WritesSmallAndLargePiecesInOrder) {
  kxfix::TempDir t;
  kx::OutFile f;
  ASSERT_TRUE(f.open(t / "o.txt"));
  std::string big(200000, 'x');
  std::string want;
  for (int i = 0; i < 3; ++i) {
    f.write("ab\n");
    f.write(big);
    want += "ab\n" + big;
  }
  for (int i = 0; i < 50000; ++i) {
    f.write("0123456789");
    want += "0123456789";
  }
  EXPECT_TRUE(f.close());
  EXPECT_EQ(kxfix::read_file(t / "o.txt"), want);
}

TEST(OutFile, ReplacesAnExistingFile) {
  kxfix::TempDir t;
  kxfix::write_file(t / "o.txt", "old contents that are longer");
  kx::OutFile f;
  ASSERT_TRUE(f.open(t / "o.txt"));
  f.write("new");
  EXPECT_TRUE(f.close());
  EXPECT_EQ(kxfix::read_file(t / "o.txt"), "new");
}

// /dev/full opens, but writes to it fail with ENOSPC. A short line stays buffered, so the failure
// first shows at close.
TEST(OutFile, FailureAtFlushIsReported) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  kx::OutFile f;
  ASSERT_TRUE(f.open("/dev/full"));
  f.write("a short line that stays in the buffer\n");
  EXPECT_TRUE(f.good());
  EXPECT_EQ(f.error(), 0);
  EXPECT_FALSE(f.close());
  EXPECT_EQ(f.error(), ENOSPC);
}

// A failed open leaves ENOENT in error(), and a close that follows still returns false.
TEST(OutFile, OpenFailsInAMissingDirectory) {
  kxfix::TempDir t;
  kx::OutFile f;
  EXPECT_FALSE(f.open(t / "no/such/dir/o.txt"));
  EXPECT_EQ(f.error(), ENOENT);
  EXPECT_FALSE(f.close());
}

// ---- AtomicFile -------------------------------------------------------------

// Installs a fault hook for a scope: each rule makes the n-th call of a step
// (from 0) fail with its error; every call is counted.
class Faults {
 public:
  // The hook counts a call before checking the rules, so calls() includes failed calls. A step
  // with no matching rule returns 0, which lets the real operation go ahead.
  Faults() {
    old_ = kx::set_atomic_fault_hook([this](kx::AtomicStep s) {
      const int k = calls_[static_cast<int>(s)]++;
      for (const Rule& r : rules_)
        if (r.step == s && r.nth == k) return r.err;
      return 0;
    });
  }
  // Putting the previous hook back ends the faults with the scope, even when an assertion returns
  // early.
  ~Faults() { kx::set_atomic_fault_hook(std::move(old_)); }
  void fail(kx::AtomicStep step, int nth, int err) { rules_.push_back({step, nth, err}); }
  int calls(kx::AtomicStep s) const { return calls_[static_cast<int>(s)]; }

 private:
  struct Rule {
    kx::AtomicStep step;
    int nth, err;
  };
  kx::AtomicFaultHook old_;
  std::vector<Rule> rules_;
  // One counter per step, indexed by the step's integer value.
  int calls_[4] = {0, 0, 0, 0};
};

// Sorted names other than . and ..; a directory that cannot be opened gives an empty list.
std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Gives 0 when stat fails. A changed inode shows the target was replaced by a rename rather than
// rewritten.
ino_t inode_of(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Keeps the permission bits together with the setuid, setgid and sticky bits, and gives 0 when
// stat fails.
mode_t mode_of(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Several blocks, so the write fault points fall inside the contents.
std::string three_blocks() {
  std::string s;
  // Stops past 3*65536+100 bytes: three full 64 KiB blocks and part of a fourth, which the
  // fault-free run below counts as four Write calls.
  for (int i = 0; s.size() < 3 * 65536 + 100; ++i) s += "line " + std::to_string(i) + "\n";
  return s;
}

// The inode changes while mode 0640 is kept, and only k.ini is left in the directory.
TEST(AtomicFile, ReplacesAFileKeepingItsMode) {
  kxfix::TempDir t;
  kxfix::write_file(t / "k.ini", "old contents, longer than the new ones");
  ASSERT_EQ(::chmod((t / "k.ini").c_str(), 0640), 0);
  const ino_t before = inode_of(t / "k.ini");
  std::string msg;
  ASSERT_TRUE(kx::write_file_atomic(t / "k.ini", "new", msg)) << msg;
  EXPECT_EQ(kxfix::read_file(t / "k.ini"), "new");
  EXPECT_EQ(mode_of(t / "k.ini"), 0640u);
  EXPECT_NE(inode_of(t / "k.ini"), before);  // a new file renamed over the old
  EXPECT_EQ(names_in(t.path()), std::vector<std::string>{"k.ini"});

  const std::string big = three_blocks();
  ASSERT_TRUE(kx::write_file_atomic(t / "k.ini", big, msg)) << msg;
  EXPECT_EQ(kxfix::read_file(t / "k.ini"), big);
}

// The umask is restored before the asserts, so a failure cannot leave it changed for later tests.
TEST(AtomicFile, NewFileGetsTheUmaskMode) {
  kxfix::TempDir t;
  const mode_t old = ::umask(027);
  std::string msg;
  const bool ok = kx::write_file_atomic(t / "n.ini", "x", msg);
  ::umask(old);
  ASSERT_TRUE(ok) << msg;
  EXPECT_EQ(mode_of(t / "n.ini"), 0640u);
  EXPECT_EQ(kxfix::read_file(t / "n.ini"), "x");
}

// Each case fails one step. The message reads "<what> <path>: <strerror>", the old contents stay,
// and no other file remains. Write #3 is the fourth and last block.
TEST(AtomicFile, EveryFaultKeepsTheOldFileAndLeavesNoTemporary) {
  struct Case {
    kx::AtomicStep step;
    int nth;
    int err;
    const char* what;
  };
  const Case cases[] = {
      {kx::AtomicStep::Write, 0, ENOSPC, "Cannot write"},
      {kx::AtomicStep::Write, 1, EIO, "Cannot write"},
      {kx::AtomicStep::Write, 3, EDQUOT, "Cannot write"},
      {kx::AtomicStep::Fsync, 0, EIO, "Cannot sync"},
      {kx::AtomicStep::Rename, 0, EXDEV, "Cannot rename the new file over"},
  };
  const std::string big = three_blocks();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " #" + std::to_string(c.nth));
    kxfix::TempDir t;
    kxfix::write_file(t / "k.ini", "old bytes\n");
    Faults faults;
    faults.fail(c.step, c.nth, c.err);
    std::string msg;
    EXPECT_FALSE(kx::write_file_atomic(t / "k.ini", big, msg));
    EXPECT_EQ(msg, std::string(c.what) + " " + (t / "k.ini") + ": " + std::strerror(c.err));
    EXPECT_EQ(kxfix::read_file(t / "k.ini"), "old bytes\n");
    EXPECT_EQ(names_in(t.path()), std::vector<std::string>{"k.ini"});
  }
  // Without a fault the same contents go through all four steps.
  kxfix::TempDir t;
  Faults faults;
  std::string msg;
  ASSERT_TRUE(kx::write_file_atomic(t / "k.ini", big, msg)) << msg;
  // One call each to Create, Fsync and Rename, and one Write per block of three_blocks.
  EXPECT_EQ(faults.calls(kx::AtomicStep::Create), 1);
  EXPECT_EQ(faults.calls(kx::AtomicStep::Write), 4);
  EXPECT_EQ(faults.calls(kx::AtomicStep::Fsync), 1);
  EXPECT_EQ(faults.calls(kx::AtomicStep::Rename), 1);
}

// The write goes through two links. Both stay links, the real file gets the new contents, and
// real/ holds nothing else.
TEST(AtomicFile, SymlinkStaysALink) {
  kxfix::TempDir t;
  kxfix::write_file(t / "real/k.ini", "old");
  ASSERT_EQ(::symlink("real/k.ini", (t / "link.ini").c_str()), 0);
  ASSERT_EQ(::symlink("link.ini", (t / "link2.ini").c_str()), 0);
  std::string msg;
  ASSERT_TRUE(kx::write_file_atomic(t / "link2.ini", "new", msg)) << msg;
  struct stat st;
  ASSERT_EQ(::lstat((t / "link2.ini").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::lstat((t / "link.ini").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(kxfix::read_file(t / "real/k.ini"), "new");
  EXPECT_EQ(names_in(t / "real"), std::vector<std::string>{"k.ini"});

  // A link cycle is refused, not followed for ever.
  ASSERT_EQ(::symlink("loop2", (t / "loop1").c_str()), 0);
  ASSERT_EQ(::symlink("loop1", (t / "loop2").c_str()), 0);
  // A two-link cycle fails with ELOOP and is reported as "Cannot resolve".
  EXPECT_FALSE(kx::write_file_atomic(t / "loop1", "x", msg));
  EXPECT_EQ(msg, "Cannot resolve " + (t / "loop1") + ": " + std::strerror(ELOOP));
}

// A link to a character device is written in place, so its write error is reported. The link
// survives, and neither /dev nor the directory keeps a ".full." or other extra file.
TEST(AtomicFile, DeviceIsWrittenInPlace) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  kxfix::TempDir t;
  ASSERT_EQ(::symlink("/dev/full", (t / "k.ini").c_str()), 0);
  std::string msg;
  EXPECT_FALSE(kx::write_file_atomic(t / "k.ini", "contents\n", msg));
  EXPECT_EQ(msg, "Cannot write " + (t / "k.ini") + ": " + std::strerror(ENOSPC));
  struct stat st;
  ASSERT_EQ(::lstat((t / "k.ini").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::stat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  for (const std::string& n : names_in("/dev")) EXPECT_NE(n.rfind(".full.", 0), 0u) << n;
  EXPECT_EQ(names_in(t.path()), std::vector<std::string>{"k.ini"});

  // /dev/null takes it all.
  ASSERT_TRUE(kx::write_file_atomic("/dev/null", three_blocks(), msg)) << msg;
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// A Create fault (EACCES) forces writing in place. Writes are held until commit, the inode stays
// the same, and the longer old text is truncated away.
TEST(AtomicFile, NoTemporaryFileWritesInPlace) {
  kxfix::TempDir t;
  kxfix::write_file(t / "k.ini", "old contents that are longer than the new ones\n");
  const ino_t before = inode_of(t / "k.ini");
  {
    Faults faults;
    faults.fail(kx::AtomicStep::Create, 0, EACCES);
    kx::AtomicFile f;
    ASSERT_TRUE(f.open(t / "k.ini"));
    EXPECT_TRUE(f.in_place());
    f.write("new ");
    f.write("text\n");
    // Nothing reaches the file before the commit.
    EXPECT_EQ(kxfix::read_file(t / "k.ini"), "old contents that are longer than the new ones\n");
    ASSERT_TRUE(f.commit()) << f.message();
  }
  EXPECT_EQ(kxfix::read_file(t / "k.ini"), "new text\n");  // truncated after the write
  EXPECT_EQ(inode_of(t / "k.ini"), before);
  EXPECT_EQ(names_in(t.path()), std::vector<std::string>{"k.ini"});

  // A failure in place says what may be lost.
  const kx::AtomicStep steps[] = {kx::AtomicStep::Write, kx::AtomicStep::Fsync};
  // With Create failing, a Write or Fsync fault appends a note that the old contents may be lost.
  for (kx::AtomicStep step : steps) {
    Faults faults;
    faults.fail(kx::AtomicStep::Create, 0, EROFS);
    faults.fail(step, 0, EIO);
    std::string msg;
    EXPECT_FALSE(kx::write_file_atomic(t / "k.ini", three_blocks(), msg));
    EXPECT_EQ(msg, std::string(step == kx::AtomicStep::Write ? "Cannot write " : "Cannot sync ") + (t / "k.ini") +
                       ": " + std::strerror(EIO) + " (written in place: the old contents may be lost)");
  }

  // A new file has nothing to lose.
  Faults faults;
  faults.fail(kx::AtomicStep::Create, 0, EIO);
  faults.fail(kx::AtomicStep::Fsync, 0, EIO);
  std::string msg;
  EXPECT_FALSE(kx::write_file_atomic(t / "new.ini", "x", msg));
  EXPECT_EQ(msg, "Cannot sync " + (t / "new.ini") + ": " + std::strerror(EIO));
}

// Mode 0555 keeps a new file from being made beside the target, so the write falls back to in
// place. The mode is restored before the asserts so the directory can be removed.
TEST(AtomicFile, UnwritableDirectoryFallsBackToInPlace) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write whatever the mode bits say";
  kxfix::TempDir t;
  kxfix::write_file(t / "d/k.ini", "old");
  ASSERT_EQ(::chmod((t / "d").c_str(), 0555), 0);
  std::string msg;
  const bool ok = kx::write_file_atomic(t / "d/k.ini", "new", msg);
  ::chmod((t / "d").c_str(), 0755);
  ASSERT_TRUE(ok) << msg;
  EXPECT_EQ(kxfix::read_file(t / "d/k.ini"), "new");
  EXPECT_EQ(names_in(t / "d"), std::vector<std::string>{"k.ini"});
}

// A directory target fails with EISDIR under "Cannot write", and a missing parent with ENOENT
// under "Cannot open". Commit without open returns false, and an AtomicFile destroyed before
// commit leaves the directory empty.
TEST(AtomicFile, RefusesADirectoryAndAMissingParent) {
  kxfix::TempDir t;
  std::string msg;
  EXPECT_FALSE(kx::write_file_atomic(t.path(), "x", msg));
  EXPECT_EQ(msg, "Cannot write " + t.path() + ": " + std::strerror(EISDIR));
  EXPECT_FALSE(kx::write_file_atomic(t / "no/such/k.ini", "x", msg));
  EXPECT_EQ(msg, "Cannot open " + (t / "no/such/k.ini") + ": " + std::strerror(ENOENT));
  // Unopened or abandoned: nothing written, nothing left.
  kx::AtomicFile f;
  f.write("x");
  EXPECT_FALSE(f.commit());
  {
    kx::AtomicFile g;
    ASSERT_TRUE(g.open(t / "k.ini"));
    g.write("half");
  }
  EXPECT_TRUE(names_in(t.path()).empty());
}

}  // namespace
