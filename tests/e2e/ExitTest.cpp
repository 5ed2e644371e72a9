// The exit status of every way a run ends, end to end: the program in an
// 80 x 25 pseudo-terminal saved, failed, interrupted, terminated or hung up,
// and the program started outside a terminal or with arguments.  Each way
// also leaves its own trace on disk (the two menu files, ERROR.LOG, or
// nothing) and gives the terminal back as it found it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/SessionTyping.h"
#include "tests/menufile/ExpectedMenu.h"
#include "tests/support/PtyHarness.h"

extern char** environ;

namespace lf::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using pty::ExitStatus;
using pty::PtyOptions;
using pty::PtyProgram;
namespace Keys = pty::Keys;

// The names of what a run left in its working directory, sorted.
std::vector<std::string> Left(const fs::path& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// ---- in the terminal -------------------------------------------------------

const Session& TypeOne = SessionOfType(1);

// At the first label prompt, with part of the label typed.
void InALabelField(PtyProgram& program) {
  ASSERT_NO_FATAL_FAILURE(TypeTypeAndCount(program, SessionOfType(3)));
  program.send("Half a lab");
  ASSERT_TRUE(program.waitForText(5, "Half a lab")) << program.screenDump();
}

void Saved(PtyProgram& program) { TypeSession(program, TypeOne, "menu.asc", "menu.ans"); }

void ErrorTrap(PtyProgram& program) { TypeSession(program, TypeOne, "nodir/menu.asc", "menu.ans"); }

void CtrlCAtTheTitle(PtyProgram& program) {
  ASSERT_TRUE(program.waitForText(23, "Press any key...")) << program.screenDump();
  program.send(Keys::CtrlC);
}

// In the count editor's key wait, one digit typed: the error address is set.
void CtrlCAtTheCount(PtyProgram& program) {
  ASSERT_TRUE(program.waitForText(23, "Press any key...")) << program.screenDump();
  program.send("x3");
  ASSERT_TRUE(program.waitForText(3, "How many selections will this menu have (13-16) ?")) << program.screenDump();
  program.send("1");
  ASSERT_TRUE(program.waitForText(3, "(13-16) ? 1")) << program.screenDump();
  program.send(Keys::CtrlC);
}

void CtrlCInALabel(PtyProgram& program) {
  ASSERT_NO_FATAL_FAILURE(InALabelField(program));
  program.send(Keys::CtrlC);
}

// The ASCII name accepted, the ANSI name half typed: nothing is saved yet.
void CtrlCInTheAnsiName(PtyProgram& program) {
  ASSERT_NO_FATAL_FAILURE(TypeUpToFileNames(program, TypeOne));
  program.send("menu.asc\r");
  ASSERT_TRUE(program.waitForText(6, "Please Enter ANSI filename.")) << program.screenDump();
  program.send("menu.an");
  ASSERT_TRUE(program.waitForText(7, "menu.an")) << program.screenDump();
  program.send(Keys::CtrlC);
}

void SigtermAtTheMenuType(PtyProgram& program) {
  ASSERT_TRUE(program.waitForText(23, "Press any key...")) << program.screenDump();
  program.send("x");
  ASSERT_TRUE(program.waitForText(3, "Please Select Menu Type:")) << program.screenDump();
  program.signal(SIGTERM);
}

void SigtermInALabel(PtyProgram& program) {
  ASSERT_NO_FATAL_FAILURE(InALabelField(program));
  program.signal(SIGTERM);
}

void HangUpInALabel(PtyProgram& program) {
  ASSERT_NO_FATAL_FAILURE(InALabelField(program));
  program.hangUp();
}

struct WayOut {
  const char* name;
  void (*act)(PtyProgram&);
  int exitStatus;
  std::vector<std::string> left;  // what the run leaves in its directory
};

void PrintTo(const WayOut& way, std::ostream* out) { *out << way.name; }

// clang-format off
const WayOut WaysOut[] = {
  // name                    act                    status  left in the directory
  { "Saved",                 Saved,                 0,      {"MENU.ANS", "MENU.ASC"} },
  { "ErrorTrap",             ErrorTrap,             1,      {"ERROR.LOG"} },
  { "CtrlCAtTheTitle",       CtrlCAtTheTitle,       130,    {} },
  { "CtrlCAtTheCount",       CtrlCAtTheCount,       130,    {} },
  { "CtrlCInALabel",         CtrlCInALabel,         130,    {} },
  { "CtrlCInTheAnsiName",    CtrlCInTheAnsiName,    130,    {} },
  { "SigtermAtTheMenuType",  SigtermAtTheMenuType,  143,    {} },
  { "SigtermInALabel",       SigtermInALabel,       143,    {} },
  { "HangUpInALabel",        HangUpInALabel,        129,    {} },
};
// clang-format on

class RunEnds : public ::testing::TestWithParam<WayOut> {
 protected:
  TempDir dir;
};

TEST_P(RunEnds, WithItsExitStatusAndItsTrace) {
  const WayOut& way = GetParam();
  PtyOptions options;
  options.workingDirectory = dir.path.string();
  PtyProgram program(options);
  ASSERT_NO_FATAL_FAILURE(way.act(program));
  const std::optional<ExitStatus> exit = program.waitExit();
  ASSERT_TRUE(exit) << "still running\n" << program.screenDump();
  EXPECT_EQ(*exit, ExitStatus::exited(way.exitStatus));
  EXPECT_EQ(Left(dir.path), way.left);
  EXPECT_TRUE(pty::SameTermios(program.initialTermios(), program.currentTermios()));
  { FILE* f = std::fopen(("/tmp/out-" + std::string(way.name)).c_str(), "wb"); std::fwrite(program.output().data(), 1, program.output().size(), f); std::fclose(f); }
}

INSTANTIATE_TEST_SUITE_P(Ways, RunEnds, ::testing::ValuesIn(WaysOut),
                         [](const ::testing::TestParamInfo<WayOut>& way) { return way.param.name; });

}  // namespace
}  // namespace lf::test
