// Floods of input to the real program in a pseudo-terminal: pastes of
// kilobytes and megabytes into a label, a paste of invalid selections with
// Ctrl-C behind it, and a sender that never lets up at each kind of prompt
// while SIGTERM comes.  The type-ahead is bounded, so the memory stays flat
// whatever arrives, the rest waiting in the kernel and the sender; the next
// prompt still comes, the files are right, and a stop is answered at once.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "tests/e2e/ProcessWatch.h"
#include "tests/e2e/ScreenText.h"
#include "tests/e2e/SessionTyping.h"
#include "tests/menufile/ExpectedMenu.h"
#include "tests/ptyharness/PtyHarness.h"

namespace lf::test {
namespace {

using namespace std::chrono_literals;

// Growth of the peak resident memory a flood may cause: the type-ahead and
// the kernel's buffers, far below the tens of bytes per key a text per key
// would cost.
constexpr long long FlatKb = 8 * 1024;

// Letters A-Z over and over, `bytes` long: no Enter, no digit.
std::string Letters(std::size_t bytes) {
  std::string text(bytes, ' ');
  for (std::size_t i = 0; i < bytes; ++i) text[i] = static_cast<char>('A' + i % 26);
  return text;
}

// A run of menu type 1 with two selections, a paste of `paste` into the first
// label ended by Enter: the second label, the file names, and both files
// saved with the paste's first 20 characters as the first label.
void SecondLabelAndSave(PtyProgram& program, const TempDir& dir, const std::string& paste) {
  program.send("Second\r");
  ASSERT_NO_FATAL_FAILURE(TypeFileNames(program, "menu.asc", "menu.ans"));
  ASSERT_EQ(program.waitExit(), ExitStatus::exited(0)) << program.screenDump();
  LabelTable labels{};
  labels[0] = paste.substr(0, 20);
  labels[1] = "Second";
  EXPECT_EQ(Difference(ReadFile(dir.onDisk("menu.asc")), ExpectedAsciiFile(Layouts[0].ascii, labels)), "");
  EXPECT_EQ(Difference(ReadFile(dir.onDisk("menu.ans")), ExpectedAnsiFile(Layouts[0].ansi, labels)), "");
}

// A paste of 100 KB into a label: the line stops at 255 characters, shown on
// the screen as they wrap from column 2, the rest is dropped; the program
// takes the next label at once and the files get the first 20 characters.
TEST(Flood, HugePasteStopsTheLineAt255AndTheRunGoesOn) {
  TempDir dir;
  const std::string paste = Letters(100 * 1024);
  PtyProgram program(pty::InDirectory(dir.path.string()));
  ASSERT_NO_FATAL_FAILURE(TypeMenuTypeAndCount(program, Session{1, "2", 2}));
  program.send(paste);
  // From column 2 of row 5: 79 characters there, 80 on rows 6 and 7, 16 on row 8.
  ASSERT_TRUE(program.waitFor([&] { return program.rowText(8) == paste.substr(239, 16); })) << program.screenDump();
  EXPECT_EQ(program.rowText(5), ">" + paste.substr(0, 79));
  EXPECT_EQ(program.rowText(6), paste.substr(79, 80));
  EXPECT_EQ(program.rowText(7), paste.substr(159, 80));
  program.send("\r");
  ASSERT_TRUE(program.waitForText("Please Enter Selection # 2")) << "no next prompt\n" << program.screenDump();
  EXPECT_EQ(program.rowText(8), paste.substr(239, 16)) << "a character behind the 255th reached the screen";
  ASSERT_NO_FATAL_FAILURE(SecondLabelAndSave(program, dir, paste));
  EXPECT_EQ(StrayBytes(program.output()), "");
}

// A paste at the menu type queues thousands of invalid selections, each with
// its pause; Ctrl-C typed behind them still ends the run at once, since the
// keyboard is read ahead of the keys the dialogue takes, and once the
// type-ahead is full and the dialogue takes no key, what comes is read and
// dropped (one bell), a Ctrl-C in it seen: behind 10 KiB, which the
// type-ahead holds, and behind 100 KiB, which it does not.
class CtrlCBehindAPaste : public ::testing::TestWithParam<std::size_t> {};

TEST_P(CtrlCBehindAPaste, OfInvalidSelectionsEndsTheRun) {
  TempDir dir;
  PtyProgram program(pty::InDirectory(dir.path.string()));
  ASSERT_NO_FATAL_FAILURE(AtTheMenuTypePrompt(program));
  const std::string paste(GetParam(), 'x');
  ASSERT_EQ(program.sendFor(paste, 20s), paste.size()) << "the program stopped reading";
  ASSERT_TRUE(program.waitForText(7, "Invalid Selection!")) << program.screenDump();
  program.send(pty::Keys::CtrlC);
  const std::optional<ExitStatus> exit = program.waitExit(5s);
  ASSERT_TRUE(exit) << "still running 5 s after Ctrl-C";
  EXPECT_EQ(*exit, ExitStatus::exited(130));
  EXPECT_TRUE(program.terminalRestored());
}

INSTANTIATE_TEST_SUITE_P(Sizes, CtrlCBehindAPaste, ::testing::Values(10 * 1024, 100 * 1024),
                         [](const ::testing::TestParamInfo<std::size_t>& size) {
                           return std::to_string(size.param / 1024) + "KiB";
                         });

// 4 MB pasted into the first label: the line holds its first 255 characters,
// the rest is dropped as it comes; the memory stays flat, the next prompt
// comes and the files hold the first 20 characters.
TEST(Flood, MegabytesIntoALabelKeepTheMemoryFlatAndTheRunGoesOn) {
  TempDir dir;
  PtyProgram program(pty::InDirectory(dir.path.string()));
  ASSERT_NO_FATAL_FAILURE(TypeMenuTypeAndCount(program, Session{1, "2", 2}));
  const long long before = PeakResidentKb(program.pid());
  const std::string paste = Letters(4 * 1024 * 1024);
  ASSERT_EQ(program.sendFor(paste, 120s), paste.size()) << "the program stopped taking the paste";
  program.send("\r");
  ASSERT_TRUE(program.waitForText("Please Enter Selection # 2", 60s)) << program.screenDump();
  const long long grown = PeakResidentKb(program.pid()) - before;
  EXPECT_LT(grown, FlatKb);
  ASSERT_NO_FATAL_FAILURE(SecondLabelAndSave(program, dir, paste));
}

// Each kind of prompt: the menu type (every letter an invalid selection with
// its pause), the count (every letter a rejection with its tones) and a label
// (every letter echoed, then dropped past 255).
struct FloodedPrompt {
  const char* name;
  void (*reach)(PtyProgram&);
};

void PrintTo(const FloodedPrompt& prompt, std::ostream* out) { *out << prompt.name; }

void AtTheCount(PtyProgram& program) {
  ASSERT_TRUE(program.waitForText(23, "Press any key...")) << program.screenDump();
  program.send("x3");
  ASSERT_TRUE(program.waitForText(3, CountPrompt(3))) << program.screenDump();
}

void AtALabel(PtyProgram& program) { TypeMenuTypeAndCount(program, SessionOfType(3)); }

const FloodedPrompt FloodedPrompts[] = {
    {"MenuType", AtTheMenuTypePrompt},
    {"Count", AtTheCount},
    {"Label", AtALabel},
};

// What the sender types before the stop: many times the type-ahead's bound,
// and more than the memory growth the test allows.  Under AddressSanitizer,
// whose quarantine holds every freed block for a while, the memory grows with
// what the program has taken whatever it keeps: there a quarter of it.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t FloodBytes = 3u << 20;
#else
constexpr std::size_t FloodBytes = 12u << 20;
#endif

class SigtermUnderAFlood : public ::testing::TestWithParam<FloodedPrompt> {};

// A sender that keeps typing: once it has typed FloodBytes, SIGTERM ends the
// run (how soon is a figure of make bench), the memory having stayed flat.
TEST_P(SigtermUnderAFlood, EndsTheRunAtOnceWithTheMemoryFlat) {
  TempDir dir;
  PtyProgram program(pty::InDirectory(dir.path.string()));
  ASSERT_NO_FATAL_FAILURE(GetParam().reach(program));
  const long long before = PeakResidentKb(program.pid());
  std::atomic<bool> ended{false};
  std::atomic<std::size_t> sent{0};
  std::thread sender([&] {
    const std::string letters = Letters(1024 * 1024);
    while (!ended) sent += program.sendFor(letters, 100ms);
  });
  const bool flooded = Eventually([&] { return sent >= FloodBytes; }, 60s);
  const long long grown = PeakResidentKb(program.pid()) - before;
  program.signal(SIGTERM);
  // The end is taken as the process's own: once the terminal is cooked again
  // the flood echoes, and the harness would wait for its output to settle.
  const bool gone = Eventually([&] { return !program.running(); }, 8s);
  ended = true;
  sender.join();
  ASSERT_TRUE(flooded) << "the terminal took too little of the flood";
  ASSERT_TRUE(gone) << "still running 8 s after SIGTERM";
  const std::optional<ExitStatus> exit = program.waitExit();
  ASSERT_TRUE(exit);
  EXPECT_EQ(*exit, ExitStatus::exited(143));
  EXPECT_LT(grown, FlatKb);
  EXPECT_TRUE(program.terminalRestored());
}

INSTANTIATE_TEST_SUITE_P(Prompts, SigtermUnderAFlood, ::testing::ValuesIn(FloodedPrompts),
                         [](const ::testing::TestParamInfo<FloodedPrompt>& prompt) { return prompt.param.name; });

}  // namespace
}  // namespace lf::test
