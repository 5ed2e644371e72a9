// Stops that nothing holds up, and a terminal that nothing leaves broken, end
// to end: the program in an 80 x 25 pseudo-terminal whose reader has stalled,
// with its tone queue full, without a tone thread, killed by a fault, stopped
// and continued by job control, and started in the background.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "tests/e2e/ProcessWatch.h"
#include "tests/e2e/RunEnds.h"
#include "tests/e2e/SessionTyping.h"
#include "tests/menufile/ExpectedMenu.h"
#include "tests/ptyharness/PtyHarness.h"

namespace lf::test {
namespace {

using namespace std::chrono_literals;
namespace Keys = pty::Keys;
namespace fs = std::filesystem;

// How long the harness waits for the end of a stopped run before it calls
// the run hung.  How soon a stop ends it (within 100 ms) is a figure of make
// bench (bench/Performance.cpp), not of these tests.
constexpr auto Patience = 8s;

// ---- the stops ---------------------------------------------------------------

// The stops from outside, at the title screen in the table of the ways a
// run ends; here each comes wherever a test has brought the run.
const std::vector<RunEnd> Stoppings = StopsAtTheTitle();

// Stops the run and waits for its end, with the stop's status.
void ExpectPromptEnd(PtyProgram& program, const RunEnd& stopping) {
  stopping.end(program);
  const std::optional<ExitStatus> exit = program.waitExit(Patience);
  ASSERT_TRUE(exit) << "still running after the stop";
  EXPECT_EQ(*exit, ExitStatus::exited(stopping.exitStatus));
}

// ---- a terminal that stops reading -------------------------------------------

// Makes the program repaint, with the reader stalled, until its output finds
// no more room: its count of bytes written stands still over a blink of the
// underscore.  Each resize is waited for until the program has answered it
// (woken and asleep again), and the blink until the program has woken for it
// once with no resize sent.
void FillTheOutput(PtyProgram& program) {
  program.stallReader(true);
  const pid_t pid = program.pid();
  auto answered = [&](long long slept) {
    return Eventually([&] { return Sleeps(pid) > slept && ProcessState(pid) == 'S'; });
  };
  bool full = false;
  for (int round = 0; round < 10 && !full; ++round) {
    for (int storm = 0; storm < 50; ++storm) {
      const long long slept = Sleeps(pid);
      program.resize(storm % 2 ? 26 : 25, storm % 2 ? 81 : 80);
      ASSERT_TRUE(answered(slept)) << "the program never answered a resize";
    }
    // A program that can write blinks its underscore every second.
    const long long written = BytesWritten(pid);
    ASSERT_TRUE(answered(Sleeps(pid))) << "the program never woke for the blink";
    full = BytesWritten(pid) == written;
  }
  ASSERT_TRUE(full) << "the output never filled up";
}

class StalledReader : public ::testing::TestWithParam<RunEnd> {};

// The reader stalls at the title and the output fills up; then each stop
// still ends the run, and the terminal's settings are back (and its
// description blocking as found) though the bytes of the restore found no
// room.
TEST_P(StalledReader, EachStopEndsTheRunAndTheSettingsAreBack) {
  TempDir dir;
  PtyProgram program(pty::InDirectory(dir.path.string()));
  ASSERT_TRUE(program.waitForText(23, "Press any key...")) << program.screenDump();
  ASSERT_NO_FATAL_FAILURE(FillTheOutput(program));
  ASSERT_NO_FATAL_FAILURE(ExpectPromptEnd(program, GetParam()));
  if (GetParam().terminalLeft) {
    EXPECT_TRUE(pty::SameTermios(program.initialTermios(), program.currentTermios()));
    EXPECT_FALSE(program.sharedStatusFlags() & O_NONBLOCK);
    program.stallReader(false);
  }
}

// Run by another user, who cannot open the terminal device again, the
// program writes without blocking through the description it was given: a
// stop still ends the run, and that description blocks again afterwards.
TEST(StalledReaderOfAnotherUser, SigtermEndsTheRunAndTheDescriptionBlocksAgain) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to run the program as another user";
  TempDir dir, binary;
  PtyOptions options = pty::InDirectory(dir.path.string());
  ASSERT_EQ(chown(dir.path.c_str(), pty::Nobody, pty::Nobody), 0);
  options.uid = options.gid = pty::Nobody;
  options.argv[0] = pty::ReachableCopy(LF_BINARY, binary.path);
  PtyProgram program(options);
  ASSERT_TRUE(program.waitForText(23, "Press any key...")) << program.screenDump();
  EXPECT_TRUE(program.sharedStatusFlags() & O_NONBLOCK) << "the device was opened again after all";
  ASSERT_NO_FATAL_FAILURE(FillTheOutput(program));
  ASSERT_NO_FATAL_FAILURE(ExpectPromptEnd(program, RunEndNamed("SigtermAtTheTitle")));
  EXPECT_TRUE(pty::SameTermios(program.initialTermios(), program.currentTermios()));
  EXPECT_FALSE(program.sharedStatusFlags() & O_NONBLOCK);
  program.stallReader(false);
}

INSTANTIATE_TEST_SUITE_P(Stops, StalledReader, ::testing::ValuesIn(Stoppings),
                         [](const ::testing::TestParamInfo<RunEnd>& s) { return StopName(s.param); });

// ---- a full tone queue ---------------------------------------------------------

class QueuedBells : public ::testing::TestWithParam<RunEnd> {};

// 40 Ctrl-G in a label: 40 bells of a quarter second, more than the queue
// holds, so the program waits on the full queue; each stop ends the run at
// once, the tones dropped.
TEST_P(QueuedBells, EachStopEndsTheRunAtOnce) {
  TempDir dir;
  PtyProgram program(pty::InDirectory(dir.path.string()));
  ASSERT_NO_FATAL_FAILURE(TypeMenuTypeAndCount(program, SessionOfType(1)));
  program.send(std::string(40, '\a'));
  // At a label the key wait sleeps until a key comes; woken again and again
  // with no key, the program waits on the tone queue, which the bells fill.
  const long long slept = Sleeps(program.pid());
  ASSERT_TRUE(Eventually([&] { return Sleeps(program.pid()) >= slept + 3 && ProcessState(program.pid()) == 'S'; }))
      << "never waited on the tones";
  ASSERT_NO_FATAL_FAILURE(ExpectPromptEnd(program, GetParam()));
  if (GetParam().terminalLeft) {
    EXPECT_TRUE(program.terminalRestored());
  }
}

INSTANTIATE_TEST_SUITE_P(Stops, QueuedBells, ::testing::ValuesIn(Stoppings),
                         [](const ::testing::TestParamInfo<RunEnd>& s) { return StopName(s.param); });

// A run that ends normally gives the terminal back at once, whatever tones
// are queued: twenty bells in the last label are five seconds of sound, of
// which at most one more second plays after the save; the rest are dropped
// (make bench times it: "last Enter of a save to exit").
TEST(QueuedBellsAtASave, TheTerminalComesBackAtOnceAndTheTonesStopWithinASecond) {
  TempDir dir;
  PtyProgram program(pty::InDirectory(dir.path.string()));
  ASSERT_NO_FATAL_FAILURE(TypeMenuTypeAndCount(program, SessionOfType(1)));
  program.send(std::string(20, '\a') + "\r");
  ASSERT_TRUE(program.waitForText(3, "Please Enter ASCII filename.")) << program.screenDump();
  program.send("menu.asc\r");
  ASSERT_TRUE(program.waitForText(6, "Please Enter ANSI filename.")) << program.screenDump();
  program.send("menu.ans\r");
  ASSERT_EQ(program.waitExit(), ExitStatus::exited(0)) << program.screenDump();
  EXPECT_TRUE(program.terminalRestored());
  EXPECT_TRUE(fs::exists(dir.onDisk("menu.ans")));
}

// ---- no tone thread ------------------------------------------------------------

#if defined(__SANITIZE_ADDRESS__)
constexpr bool UnderAddressSanitizer = true;  // it needs the whole address space
#else
constexpr bool UnderAddressSanitizer = false;
#endif

// The user the process-limit case runs as: one that no other test runs as,
// since RLIMIT_NPROC counts every process of the user on the machine, and
// tests running side by side as 65534 would use up the one process left.
constexpr int LoneUser = 65533;

struct ThreadRefusal {
  const char* name;
  bool asNobody;  // as LoneUser: RLIMIT_NPROC does not hold for root
  std::vector<std::pair<int, rlim_t>> limits;
};

void PrintTo(const ThreadRefusal& refusal, std::ostream* out) { *out << refusal.name; }

const ThreadRefusal ThreadRefusals[] = {
    // A thread's stack is as large as the stack limit: 1 GiB does not fit
    // in an address space of 256 MiB.
    {"StackLargerThanTheAddressSpace", false, {{RLIMIT_STACK, 1ull << 30}, {RLIMIT_AS, 256ull << 20}}},
    {"NoProcessLeft", true, {{RLIMIT_NPROC, 1}}},
};

class WithoutAToneThread : public ::testing::TestWithParam<ThreadRefusal> {};

// The run goes on without sound, saves both files, gives the terminal back and
// then says why it had no sound.
TEST_P(WithoutAToneThread, TheRunGoesOnSilentAndSaysSo) {
  const ThreadRefusal& refusal = GetParam();
  if (UnderAddressSanitizer && !refusal.asNobody) GTEST_SKIP() << "AddressSanitizer needs the whole address space";
  TempDir dir;
  PtyOptions options = pty::InDirectory(dir.path.string());
  options.limits = refusal.limits;
  // LeakSanitizer's own thread at the exit would be refused as well.
  if (UnderAddressSanitizer) options.environment.push_back("ASAN_OPTIONS=detect_leaks=0");
  std::optional<TempDir> binary;
  if (refusal.asNobody) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to run the program as another user";
    ASSERT_EQ(chown(dir.path.c_str(), LoneUser, LoneUser), 0);
    options.uid = options.gid = LoneUser;
    binary.emplace();
    options.argv[0] = pty::ReachableCopy(LF_BINARY, binary->path);
  }
  PtyProgram program(options);
  ASSERT_NO_FATAL_FAILURE(TypeSession(program, SessionOfType(1), "menu.asc", "menu.ans"));
  ASSERT_EQ(program.waitExit(), ExitStatus::exited(0)) << program.screenDump();
  EXPECT_TRUE(program.terminalRestored());
  const std::string output = program.output();
  const std::size_t said = output.find("lanternforge: the run had no sound: the system refused its tone thread");
  EXPECT_NE(said, std::string::npos) << program.screenDump();
  EXPECT_GT(said, output.rfind("\x1b[?25h")) << "said before the terminal was given back";
  const LabelTable labels = TypedLabels(1);
  EXPECT_EQ(Difference(ReadFile(dir.onDisk("menu.asc")), ExpectedAsciiFile(Layouts[0].ascii, labels)), "");
  EXPECT_EQ(Difference(ReadFile(dir.onDisk("menu.ans")), ExpectedAnsiFile(Layouts[0].ansi, labels)), "");
}

INSTANTIATE_TEST_SUITE_P(Refusals, WithoutAToneThread, ::testing::ValuesIn(ThreadRefusals),
                         [](const ::testing::TestParamInfo<ThreadRefusal>& r) { return r.param.name; });

// ---- faults --------------------------------------------------------------------

// Whether a core dump would land in the working directory, and so in the
// test's scratch directory: the kernel's pattern is a plain file name, not a
// pipe to a collector nor a path elsewhere.  AddressSanitizer turns dumps off.
bool CoresLandHere() {
  std::ifstream file("/proc/sys/kernel/core_pattern");
  std::string pattern;
  std::getline(file, pattern);
  return !UnderAddressSanitizer && !pattern.empty() && pattern[0] != '|' && pattern.find('/') == std::string::npos;
}

class Fault : public ::testing::TestWithParam<int> {};

// Each fatal signal, sent with kill at the menu-type screen: the terminal is
// given back and the signal then takes its default action, so the program
// ends killed by it, with a core dump where the machine makes one here.
TEST_P(Fault, GivesTheTerminalBackAndKillsWithTheSignal) {
  TempDir dir;
  PtyOptions options = pty::InDirectory(dir.path.string());
  const bool cores = CoresLandHere();
  options.limits = {{RLIMIT_CORE, cores ? RLIM_INFINITY : 0}};
  PtyProgram program(options);
  ASSERT_TRUE(program.waitForText(23, "Press any key...")) << program.screenDump();
  program.send("x");
  ASSERT_TRUE(program.waitForText(3, "Please Select Menu Type:")) << program.screenDump();
  program.signal(GetParam());
  EXPECT_EQ(program.waitExit(), ExitStatus::killed(GetParam()));
  EXPECT_TRUE(program.terminalRestored()) << program.screenDump();
  if (cores) {
    EXPECT_TRUE(program.coreDumped());
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, Fault, ::testing::Values(SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT),
                         [](const ::testing::TestParamInfo<int>& signal) { return std::string(sigabbrev_np(signal.param)); });

// ---- job control ---------------------------------------------------------------

// The program as a job of a shell with job control.
PtyOptions UnderAJobShell(const TempDir& dir, const std::string& script) {
  PtyOptions options = pty::InDirectory(dir.path.string());
  options.argv = {"/bin/bash", "-c", "set -m; " + script, "bash", LF_BINARY};
  return options;
}

// SIGTSTP from outside at the menu-type screen: the terminal is given back
// before the program stops (the shell reads a line in cooked mode meanwhile);
// after fg it is taken again, the whole screen is drawn again, and the
// dialogue goes on.
TEST(JobControl, SigtstpGivesTheTerminalBackAndSigcontRepaints) {
  TempDir dir;
  PtyProgram program(UnderAJobShell(dir, "\"$1\"; echo \"stopped $?\"; read -r line; fg"));
  ASSERT_TRUE(program.waitForText(23, "Press any key...")) << program.screenDump();
  const pid_t pid = FirstChild(program.pid());
  ASSERT_GT(pid, 0);
  program.send("x");
  ASSERT_TRUE(program.waitForText(3, "Please Select Menu Type:")) << program.screenDump();

  kill(pid, SIGTSTP);
  ASSERT_TRUE(program.waitForText("stopped 148")) << program.screenDump();
  EXPECT_EQ(ProcessState(pid), 'T');
  EXPECT_TRUE(program.terminalRestored()) << "stopped with the terminal taken";

  const std::size_t mark = program.outputSize();
  program.send("\r");  // the shell's read, then fg
  ASSERT_TRUE(program.waitFor([&] { return program.output().find("Please Select Menu Type:", mark) != std::string::npos; }))
      << "no repaint after fg\n" << program.screenDump();
  ASSERT_TRUE(program.waitFor([&] { return !program.privateMode(25, true); })) << "the cursor stayed on";
  EXPECT_FALSE(program.currentTermios().c_lflag & ICANON);
  EXPECT_EQ(program.rowText(3), "Please Select Menu Type:") << program.screenDump();
  program.send("2");
  ASSERT_TRUE(program.waitForText(3, CountPrompt(2))) << program.screenDump();
  program.send(Keys::CtrlC);
  EXPECT_EQ(program.waitExit(), ExitStatus::exited(130));
  EXPECT_TRUE(program.terminalRestored());
}

// Started in the background while the shell has changed the terminal's
// settings (ECHOE off, which raw mode keeps as it finds it), the program waits
// stopped and touches nothing; brought to the foreground after the settings
// are back, it takes the terminal as it finds it then.
TEST(JobControl, StartedInTheBackgroundItWaitsForTheForeground) {
  TempDir dir;
  PtyProgram program(UnderAJobShell(dir, "stty -echoe; \"$1\" & sleep 1; echo now-foreground; stty echoe; fg %1"));
  ASSERT_TRUE(program.waitForText(23, "Press any key...")) << program.screenDump();
  const std::string output = program.output();
  EXPECT_LT(output.find("now-foreground"), output.find("\x1b[?25l")) << "drew before it was in the foreground";
  EXPECT_TRUE(program.currentTermios().c_lflag & ECHOE) << "took the settings it found in the background";
  EXPECT_FALSE(program.currentTermios().c_lflag & ICANON);
  program.send(Keys::CtrlC);
  EXPECT_EQ(program.waitExit(), ExitStatus::exited(130));
  EXPECT_TRUE(program.terminalRestored());
}

}  // namespace
}  // namespace lf::test
