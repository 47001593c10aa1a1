/*
 * Tests load_cd, which finds where a numbered volume is mounted. It reads korvan.cfg in the
 * context's configuration directory for a path, checks that the path holds a marker naming the
 * volume, and otherwise asks through INPUT messages until a reply does. The find helper runs
 * load_cd over a ToolContext bound to string streams: it feeds scripted answers, captures the
 * output and turns a Stop exception into a flag. The tests cover configured paths, a missing
 * config file, repeated questions, config-line rules, end of input and a blank configuration
 * directory.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "fixtures.hpp"
#include "support/message.hpp"
#include "support/volume.hpp"

namespace {

// What one load_cd run produced: the captured output, the mount path as load_cd left it, and
// whether the run ended by throwing Stop.
struct FindResult {
  std::string out;
  std::string mount;
  bool stopped = false;
  // Keeps only the INPUT messages, which are the questions load_cd asked.
  std::vector<kxfix::Message> questions() const {
    std::vector<kxfix::Message> q;
    for (auto& m : kxfix::split_output(out).messages)
      if (m.kind == "INPUT") q.push_back(m);
    return q;
  }
};

// Each line of answers is one reply; an empty string makes the first question meet end of input.
FindResult find(const std::string& cfgdir, const std::string& id, const std::string& mount, const std::string& answers) {
  std::istringstream in(answers);
  std::ostringstream out;
  kx::ToolContext ctx({}, in, out);
  ctx.cfgdir = cfgdir;
  FindResult r;
  r.mount = mount;
  try {
    // load_cd writes the path it found back into r.mount, so r.mount enters holding the caller's
    // default.
    kx::load_cd(ctx, id, "Marine Trackline Geophysics", r.mount);
  } catch (const kx::Stop&) {
    r.stopped = true;
  }
  r.out = out.str();
  return r;
}

TEST(LoadCd, ConfiguredPathWithMarkerAsksNothing) {
  kxfix::TempDir t;
  std::string vol = kxfix::write_volume(t / "cd1", {"TRKVYX01"});
  // The config lists another volume first, so the matching entry has to be found by its key, not
  // by its position.
  kxfix::write_korvan_cfg(t.path(), {{"HYDVYX01", t / "elsewhere"}, {"TRKVYX01", vol}});
  // The id is given in lower case and still matches the upper-case key, because load_cd
  // upper-cases it first, as the logged " load_cd:TRKVYX01" shows.
  FindResult r = find(t.path(), "trkvyx01", "/nowhere/", "");
  EXPECT_EQ(r.mount, vol);
  EXPECT_TRUE(r.questions().empty());
  EXPECT_NE(r.out.find(" load_cd:TRKVYX01\n"), std::string::npos);
  EXPECT_NE(r.out.find(" Open korvan.cfg:" + t.path() + "korvan.cfg\n"), std::string::npos);
  // The log shows the configured path without the trailing slash that vol carries.
  EXPECT_NE(r.out.find(" got .cfg path2cd:" + vol.substr(0, vol.size() - 1) + "\n"), std::string::npos);
}

TEST(LoadCd, MissingCfgUsesCallersPath) {
  kxfix::TempDir t;
  std::string vol = kxfix::write_volume(t / "cd1", {"HYDVYX02", "TRKVYX01"});
  // With no korvan.cfg the caller's path is checked directly; its marker lists two volumes, and
  // the second one names the volume asked for.
  FindResult r = find(t.path(), "TRKVYX01", vol, "");
  EXPECT_EQ(r.mount, vol);
  EXPECT_TRUE(r.questions().empty());
}

TEST(LoadCd, AsksUntilTheMarkerNamesTheVolume) {
  kxfix::TempDir t;
  // The marker line may carry more text after the volume name.
  std::string vol = kxfix::write_volume(t / "cd7", {"TRKVYX07 extra text"});
  kxfix::write_volume(t / "wrong", {"TRKVYX01"});
  std::string reply = vol.substr(0, vol.size() - 1);  // without "/": one is added
  // Three replies: a directory whose marker names another volume, an empty line, and then the
  // right path without its slash.
  FindResult r = find(t.path(), "TRKVYX07", "/mnt/cdrom/", (t / "wrong") + "\n\n" + reply + "\n");
  EXPECT_EQ(r.mount, vol);
  auto q = r.questions();
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q[0].text, "Please mount Marine Trackline Geophysics Volume 07[/mnt/cdrom/]");
  EXPECT_EQ(q[0].title, "LOAD YOUR KORVAN CD!");
  // Each new question shows the previous reply as its default, with a slash added, so the empty
  // reply appears as "/".
  EXPECT_EQ(q[1].text, "Please mount Marine Trackline Geophysics Volume 07[" + (t / "wrong") + "/]");
  EXPECT_EQ(q[2].text, "Please mount Marine Trackline Geophysics Volume 07[/]");  // empty reply
}

TEST(LoadCd, CfgLineRules) {
  kxfix::TempDir t;
  std::string vol = kxfix::write_volume(t / "cd1", {"TRKVYX01"});
  std::string other = kxfix::write_volume(t / "cd2", {"TRKVYX01"});
  // A lower-case key does not match; an unquoted match ends the reading and
  // keeps the caller's path, so the later quoted line is not consulted.
  std::string body = kxfix::korvan_cfg_line({"trkvyx01", other}) + "\n" +
                     kxfix::korvan_cfg_line({"TRKVYX01", other, false}) + "\n" +
                     kxfix::korvan_cfg_line({"TRKVYX01", other}) + "\n";
  kxfix::write_file(t / "korvan.cfg", body);
  FindResult r = find(t.path(), "TRKVYX01", vol, "");
  EXPECT_EQ(r.mount, vol);
  EXPECT_EQ(r.out.find("got .cfg path2cd:"), std::string::npos);
}

TEST(LoadCd, EndOfInputStopsWithAnError) {
  kxfix::TempDir t;
  FindResult r = find(t.path(), "TRKVYX01", "/nowhere/", "");
  EXPECT_TRUE(r.stopped);
  auto msgs = kxfix::split_output(r.out).messages;
  // One question and then the ERROR raised when input ends; both carry the same title.
  ASSERT_EQ(msgs.size(), 2u);
  EXPECT_EQ(msgs[1].kind, "ERROR");
  EXPECT_EQ(msgs[1].title, "LOAD YOUR KORVAN CD!");
}

TEST(LoadCd, BlankConfigDirectoryMeansCurrentDirectory) {
  std::istringstream in;
  std::ostringstream out;
  kx::ToolContext ctx({}, in, out);
  kxfix::TempDir t;
  std::string vol = kxfix::write_volume(t / "v", {"TRKVYX01"});
  std::string m = vol;
  // An empty cfgdir leaves the config path as the bare file name, which is opened relative to the
  // current directory; the volume is still found through the caller's path.
  kx::load_cd(ctx, "TRKVYX01", "x", m);
  EXPECT_NE(out.str().find(" Open korvan.cfg:korvan.cfg\n"), std::string::npos);
}

}  // namespace
