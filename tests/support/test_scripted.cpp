/*
 * Runs the probe tool as a child process through run_scripted, with command-line arguments and a
 * list of answers, then checks its plain output lines, its parsed messages and its exit status.
 * The second test shows that the tool exits with status 0 when the user cancels, when input runs
 * out and when no arguments are given, and reports each of these through a final ERROR message.
 */
#include <gtest/gtest.h>

#include "fixtures.hpp"

namespace {

TEST(ScriptedTool, FindsVolumeAsksAndEnds) {
  kxfix::TempDir t;
  std::string vol = kxfix::write_volume(t / "cd", {"TRKVYX03"});
  // The tool asks for the volume and shows /mnt/ as the default in brackets; the first answer
  // names the written volume and "OK" answers the OKCANCEL prompt that follows.
  auto r = kxfix::run_scripted(KX_PROBE, {t.path(), "trkvyx03", "/mnt/"}, {vol, "OK"});
  EXPECT_EQ(r.exit_status, 0);
  ASSERT_GE(r.plain.size(), 2u);
  EXPECT_EQ(r.plain[0], std::string(20, ' ') + "KORVAN probe");
  EXPECT_EQ(r.plain[1], "");
  ASSERT_EQ(r.messages.size(), 3u);
  EXPECT_EQ(r.messages[0].kind, "INPUT");
  EXPECT_EQ(r.messages[0].text, "Please mount Probe Volumes Volume 03[/mnt/]");
  EXPECT_EQ(r.messages[1].kind, "OKCANCEL");
  EXPECT_EQ(r.last_message()->kind, "END");
}

TEST(ScriptedTool, CancelAndEndOfInputStillExitZero) {
  kxfix::TempDir t;
  std::string vol = kxfix::write_volume(t / "cd", {"TRKVYX03"});
  auto cancel = kxfix::run_scripted(KX_PROBE, {t.path(), "TRKVYX03", vol}, {"CANCEL"});
  EXPECT_EQ(cancel.exit_status, 0);
  ASSERT_NE(cancel.last_message(), nullptr);
  EXPECT_EQ(cancel.last_message()->kind, "ERROR");
  EXPECT_EQ(cancel.last_message()->text, "Probe Canceled by User!");

  // With no answers the INPUT prompt meets end of input, which is reported as an ERROR, yet the
  // exit status is still 0.
  auto eof = kxfix::run_scripted(KX_PROBE, {t.path(), "TRKVYX03", "/nowhere/"}, {});
  EXPECT_EQ(eof.exit_status, 0);
  ASSERT_NE(eof.last_message(), nullptr);
  EXPECT_EQ(eof.last_message()->kind, "ERROR");
  EXPECT_EQ(eof.last_message()->text, "No answer received: input ended");

  auto args = kxfix::run_scripted(KX_PROBE, {}, {});
  EXPECT_EQ(args.exit_status, 0);
  EXPECT_EQ(args.last_message()->kind, "ERROR");
}

}  // namespace
