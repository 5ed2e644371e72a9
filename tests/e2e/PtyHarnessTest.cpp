// The pty harness itself, on small shell programs: another user and resource
// limits, a flood of output, an exit by signal.
#include <signal.h>

#include <gtest/gtest.h>

#include "tests/ptyharness/PtyHarness.h"

namespace lf::pty {
namespace {

PtyOptions Shell(const std::string& script) {
  PtyOptions o;
  o.argv = {"/bin/sh", "-c", script};
  o.environment = {"PATH=/usr/bin:/bin", "TERM=xterm-256color"};
  return o;
}

TEST(PtyHarness, RunsAsAnotherUserWithLimitsInTheGivenDirectory) {
  PtyOptions o = Shell("echo uid=$(id -u) limit=$(ulimit -f) files=$(ulimit -n) dir=$(pwd); sleep 5");
  o.uid = o.gid = 65534;
  o.limits = {{RLIMIT_FSIZE, 0}, {RLIMIT_NOFILE, 16}};
  o.workingDirectory = "/tmp";
  PtyProgram program(o);
  ASSERT_TRUE(program.waitForText(1, "uid=65534 limit=0 files=16 dir=/tmp")) << program.screenDump();
}

TEST(PtyHarness, ReadsAFloodOfOutputWithoutBlockingTheProgram) {
  PtyProgram program(Shell("head -c 300000 /dev/zero | tr '\\0' x; echo; echo done"));
  ASSERT_EQ(program.waitExit(), ExitStatus::exited(0));
  EXPECT_NE(program.output().find("done"), std::string::npos);
  EXPECT_GE(program.outputSize(), 300000u);
}

TEST(PtyHarness, ReportsTheSignalThatEndedTheProgram) {
  PtyProgram program(Shell("kill -TERM $$"));
  EXPECT_EQ(program.waitExit(), ExitStatus::killed(SIGTERM));
}

TEST(PtyHarness, KeepsTheTerminalSettingsAfterTheEnd) {
  PtyProgram program(Shell("stty raw -echo; echo set"));
  ASSERT_EQ(program.waitExit(), ExitStatus::exited(0));
  EXPECT_FALSE(SameTermios(program.initialTermios(), program.currentTermios()));
  EXPECT_FALSE(program.currentTermios().c_lflag & ECHO);
}

}  // namespace
}  // namespace lf::pty
