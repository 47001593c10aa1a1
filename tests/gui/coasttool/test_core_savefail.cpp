// Strandel's save when something is wrong: the exact message, no success,
// the target untouched (absent, or its old bytes) and no temporary file left.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "coast_test_util.hpp"

namespace {

using kxfix::b00_point;
using kxfix::B00Segment;

// A good coastline of one segment inside kViewA.
std::vector<B00Segment> GoodSegments() {
  return {B00Segment({b00_point(12, 31, 0), b00_point(13, 32, 1), b00_point(14, 33, 1)})};
}

std::vector<std::string> DirEntries(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
  }
  return names;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// A VCT00 save of kViewA from t/"c.b00" into t/"out.a00".
kg::SaveCoastRequest Request(const kxfix::TempDir& t) {
  kg::SaveCoastRequest rq;
  // Both paths sit inside the row's temporary directory, and a row's setup may point either one
  // somewhere else after this request is built.
  rq.MapCoastFile = t / "c.b00";
  rq.ViewBox = sttest::kViewA;
  // Divisor 1 is the full-resolution setting in the status text table; the failure rows never get
  // far enough for it to matter.
  rq.MapCoastDivisor = 1;
  rq.format = kg::kFormatVct00;
  rq.name = t / "out.a00";
  return rq;
}

using Setup = std::function<void(const kxfix::TempDir&, kg::SaveCoastRequest&)>;

// A setup that rewrites the coastline from the good segments, changed.
Setup Rewrite(std::function<void(std::vector<B00Segment>&, kxfix::B00Options&)> change) {
  // The lambda copies `change` so it outlives the call to Rewrite. It writes to whatever
  // rq.MapCoastFile names when the setup runs, which replaces the good c.b00 written by the loop.
  return [change](const kxfix::TempDir&, kg::SaveCoastRequest& rq) {
    std::vector<B00Segment> segs = GoodSegments();
    kxfix::B00Options o;
    change(segs, o);
    kxfix::write_b00(rq.MapCoastFile, segs, o);
  };
}

struct FailRow {
  const char* name;
  // Prepares the directory; fills the request's coastline and output names.
  Setup setup;
  // Built from the directory because each expected message contains a full path inside it.
  std::function<std::string(const kxfix::TempDir&)> message;
  // When true, the loop writes `old` to the output name before setup. Rows set it false where that
  // name cannot be created or is the coastline itself, since writing `old` there would fail or
  // overwrite c.b00.
  bool old_target = true;  // an existing output file that must keep its bytes
};

TEST(SaveCoastFailures, Table) {
  const std::string old = "old contents\n";
  // Every row with an unreadable coastline layout expects this same text, whatever the defect.
  const auto header = [](const kxfix::TempDir&) { return std::string(kg::kHeaderReadText); };
  const std::vector<FailRow> rows = {
      {"no coastline chosen", [](auto&, auto& rq) { rq.MapCoastFile.clear(); },
       [](auto&) { return std::string(kg::kNoCoastChosenText); }},
      {"coastline missing", [](auto& t, auto& rq) { rq.MapCoastFile = t / "missing.b00"; },
       [](auto& t) { return "Cannot open coastline file: " + t / "missing.b00" + " (No such file or directory)"; }},
      {"coastline a directory",
       [](auto& t, auto& rq) {
         // A directory with the coastline's name makes opening it fail with "Is a directory"
         // rather than "No such file".
         kxfix::make_dirs(t / "dir.b00");
         rq.MapCoastFile = t / "dir.b00";
       },
       [](auto& t) { return "Cannot open coastline file: " + t / "dir.b00" + " (Is a directory)"; }},
      {"output directory missing", [](auto& t, auto& rq) { rq.name = t / "none/out.a00"; },
       [](auto& t) { return "Cannot create output file: " + t / "none/out.a00" + " (No such file or directory)"; },
       false},
      {"output under a regular file",
       [](auto& t, auto& rq) {
         // A regular file used as a path component makes creating the output fail with "Not a
         // directory".
         kxfix::write_file(t / "plain", "x");
         rq.name = t / "plain/out.a00";
       },
       [](auto& t) { return "Cannot create output file: " + t / "plain/out.a00" + " (Not a directory)"; }, false},
      {"no end entry", Rewrite([](auto&, auto& o) { o.end_entry = false; }), header},
      {"the end entry alone", Rewrite([](auto& segs, auto&) { segs.clear(); }), header},
      {"a file shorter than one entry", [](auto&, auto& rq) { kxfix::write_file(rq.MapCoastFile, "short"); }, header},
      {"locblock 0", Rewrite([](auto& segs, auto&) { segs[0].locblock = 0; }), header},
      {"points past the end", Rewrite([](auto& segs, auto&) { segs[0].numpts = 4; }), header},
      {"output is the coastline", [](auto&, auto& rq) { rq.name = rq.MapCoastFile; },
       [](auto& t) { return "Output file is the coastline file: " + t / "c.b00"; }, false},
      {"output is the coastline through a link",
       [](auto& t, auto& rq) {
         // Expected message names the link path, not c.b00, so the comparison of output and
         // coastline must look through the link.
         ASSERT_EQ(::symlink((t / "c.b00").c_str(), (t / "link.a00").c_str()), 0);
         rq.name = t / "link.a00";
       },
       [](auto& t) { return "Output file is the coastline file: " + t / "link.a00"; }, false},
      {"format 16", [](auto&, auto& rq) { rq.format = 16; },
       [](auto&) { return std::string(kg::kFormatUnknownText); }},
  };
  // Each row gets a fresh directory, so nothing one row creates can affect the next.
  for (const FailRow& row : rows) {
    kxfix::TempDir t("strandel-fail");
    kxfix::write_b00(t / "c.b00", GoodSegments());
    kg::SaveCoastRequest rq = Request(t);
    // Written before setup, so a setup that changes rq.name leaves this file behind as one of the
    // entries counted.
    if (row.old_target) kxfix::write_file(rq.name, old);
    row.setup(t, rq);
    // Snapshot taken after setup, so rows that rewrite or truncate c.b00 are compared against
    // their own bytes.
    const std::string coastBefore = Exists(t / "c.b00") ? kxfix::read_file(t / "c.b00") : "";
    // Taken after setup, so files the setup made (plain, dir.b00, link.a00) appear in both lists.
    // Only a file SaveCoast adds or removes shows as a difference.
    const std::vector<std::string> before = DirEntries(t.path());

    const kg::SaveCoastResult r = kg::SaveCoast(rq);
    EXPECT_FALSE(r.ok) << row.name;
    EXPECT_EQ(r.message, row.message(t)) << row.name;
    if (row.old_target) {
      EXPECT_EQ(kxfix::read_file(rq.name), old) << row.name;
    } else if (rq.name.find("/out.a00") != std::string::npos) {
      EXPECT_FALSE(Exists(rq.name)) << row.name;
    }
    // Both lists are in readdir order; a leftover temporary file or a removed target makes them
    // differ.
    EXPECT_EQ(DirEntries(t.path()), before) << row.name << ": a file was added or removed";
    if (Exists(t / "c.b00")) {
      EXPECT_EQ(kxfix::read_file(t / "c.b00"), coastBefore) << row.name;
    }
  }
}

// A full disk: a child limited to a few kilobytes of file size saves into a
// file holding old contents; the failure is reported and the old file stays.
TEST(SaveCoastFailures, DiskFullKeepsTheOldFile) {
  kxfix::TempDir t("strandel-full");
  B00Segment seg;
  // 3000 points, the first with pen 0 and the rest with 1. The output must be larger than the
  // 8192-byte limit set in the child for the save to fail with EFBIG.
  for (int i = 0; i < 3000; ++i) seg.points.push_back(kxfix::B00Point{15000000, 31000000 + i * 1000, static_cast<std::int16_t>(i == 0 ? 0 : 1)});
  kxfix::write_b00(t / "c.b00", {seg});
  const std::string old = "old contents\n";
  kxfix::write_file(t / "out.a00", old);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // The size limit and the ignored signal apply only to the child; the pipe brings its result back
  // to the parent.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(fds[0]);
    ::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limits both 8192 bytes.
    rlimit lim{8192, 8192};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    const kg::SaveCoastResult r = kg::SaveCoast(Request(t));
    // The prefix lets the parent tell a success from a failure whose message is empty.
    const std::string text = (r.ok ? "ok:" : "failed:") + r.message;
    // _exit skips the exit handlers and stdio flushing the child inherited from the test process;
    // status 3 marks a failed pipe write.
    if (::write(fds[1], text.data(), text.size()) < 0) _exit(3);
    _exit(0);
  }
  ::close(fds[1]);
  std::string got;
  char buf[512];
  // Reads until end of file, which comes only once the child exits. Closing the parent's write end
  // above is what lets it end.
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child killed by a signal, or one whose pipe write failed, fails here before the message is
  // compared.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(got, "failed:Cannot write output file: " + t / "out.a00" + " (" + std::strerror(EFBIG) + ")");
  EXPECT_EQ(kxfix::read_file(t / "out.a00"), old);
  EXPECT_EQ(DirEntries(t.path()).size(), 2u);  // c.b00 and out.a00: no temporary file
}

// A special file is written in place, never renamed over.
TEST(SaveCoastFailures, LinkToDevFullIsWrittenInPlace) {
  struct stat st {};
  // Skipped where /dev/full is absent or is not a character device.
  if (::stat("/dev/full", &st) != 0 || !S_ISCHR(st.st_mode)) GTEST_SKIP() << "no /dev/full";
  kxfix::TempDir t("strandel-devfull");
  kxfix::write_b00(t / "c.b00", GoodSegments());
  // Writing through this link fails with "No space left on device".
  ASSERT_EQ(::symlink("/dev/full", (t / "out.a00").c_str()), 0);
  const kg::SaveCoastRequest rq = Request(t);
  const kg::SaveCoastResult r = kg::SaveCoast(rq);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "Cannot write output file: " + t / "out.a00" + " (No space left on device)");
  // Still a link: a save that renamed a new file over out.a00 would have turned it into a regular
  // file.
  ASSERT_EQ(::lstat((t / "out.a00").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  // The device itself must also be left as it was.
  ASSERT_EQ(::stat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  // c.b00 and the link only.
  EXPECT_EQ(DirEntries(t.path()).size(), 2u);
}

// A good save replaces an existing file whole and keeps its mode; a symbolic
// link to it stays a link.
TEST(SaveCoast, ReplacesThroughALinkAndKeepsTheMode) {
  kxfix::TempDir t("strandel-replace");
  kxfix::write_b00(t / "c.b00", GoodSegments());
  kxfix::write_file(t / "real.a00", "old\n");
  // A mode other than the usual default, so keeping it is visible after the save.
  ASSERT_EQ(::chmod((t / "real.a00").c_str(), 0640), 0);
  // The relative target resolves against t, so the save must write real.a00 and leave out.a00 a
  // link.
  ASSERT_EQ(::symlink("real.a00", (t / "out.a00").c_str()), 0);
  const kg::SaveCoastRequest rq = Request(t);
  ASSERT_TRUE(kg::SaveCoast(rq).ok);
  // The three points of GoodSegments come back as A00(31, 12, 0), A00(32, 13, 1), A00(33, 14, 1):
  // the first two values swap places and the pen stays.
  EXPECT_EQ(kxfix::read_file(t / "real.a00"), sttest::A00(31, 12, 0) + sttest::A00(32, 13, 1) + sttest::A00(33, 14, 1));
  struct stat st {};
  ASSERT_EQ(::lstat((t / "out.a00").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::stat((t / "real.a00").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // c.b00, real.a00 and the link: no temporary file remains after a good save either.
  EXPECT_EQ(DirEntries(t.path()).size(), 3u);
}

}  // namespace
