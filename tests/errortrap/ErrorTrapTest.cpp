// The error trap: the error screen row by row, the exact bytes of the log
// entry, appending, and a log that cannot be written.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>

#include "console/Console.h"
#include "console/TextFile.h"
#include "errortrap/ErrorTrap.h"
#include "platform/PosixFiles.h"
#include "tests/support/Fakes.h"
#include "tests/support/ScratchFiles.h"
#include "tests/support/ScreenChecks.h"

namespace lf::test {
namespace {

constexpr LocalTime FailedAt{1994, 11, 2, 14, 7, 33, 0};
const std::string Banner = "-> Lanternforge V.1.00\r\n";

// A console over the fakes whose clock reads 11-02-1994 14:07:33, in a
// scratch directory, with a screen left in other colours by the dialogue.
class ErrorTrapTest : public ::testing::Test {
 protected:
  ScratchDirectory scratch;
  FakeClock clock{FailedAt};
  FakeKeyboard keyboard{clock};
  FakeTerminal terminal;
  FakeSpeaker speaker{clock};
  Console console{terminal, keyboard, clock, speaker};
  TextFiles files{PosixFileSystem()};

  void SetUp() override {
    console.setColour(11, 5);
    console.clearScreen();
    console.locate(9, 1);
    console.printText("Saving...");
    console.setColour(13, 1);
  }
  std::string row(int r) const { return Trimmed(console.screen(), r); }
};

struct EntryCase {
  int code, address;
  std::string screenRow2;  // exactly, trailing blank included
  std::string errorLine;   // without its line end
};

void PrintTo(const EntryCase& c, std::ostream* out) { *out << "code " << c.code << " at " << c.address; }

class EntryTest : public ErrorTrapTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(EntryTest, ShowsTheErrorScreenAndAppendsTheTwoLineEntry) {
  const EntryCase& c = GetParam();
  ErrorTrap(console, files, c.code, c.address);

  const Screen& s = console.screen();
  EXPECT_EQ(row(1), "An Error has been detected in Lanternforge V.1.00");
  EXPECT_EQ(s.text(2, 1, static_cast<int>(c.screenRow2.size())), c.screenRow2);
  EXPECT_EQ(row(2) + " ", c.screenRow2);
  EXPECT_EQ(row(3), "Consult file ERROR.LOG for a list of all errors.");
  for (int r = 4; r <= ScreenRows; ++r) EXPECT_EQ(row(r), "") << "row " << r;
  EXPECT_TRUE(RowsHaveColours(s, 1, 25, 7, 0));
  EXPECT_EQ(console.cursorRow(), 4);
  EXPECT_EQ(console.cursorColumn(), 1);

  EXPECT_EQ(ReadFile("ERROR.LOG"), Banner + c.errorLine + "\r\n");
  EXPECT_FALSE(files.isOpen(5));
}

INSTANTIATE_TEST_SUITE_P(
    Codes, EntryTest,
    ::testing::Values(EntryCase{61, 100, "Error Code: 61  occoured at address: 100 ",
                                "-> Error: 61  at address: 100  on 11-02-1994 at 14:07:33"},
                      EntryCase{5, 0, "Error Code: 5  occoured at address: 0 ",
                                "-> Error: 5  at address: 0  on 11-02-1994 at 14:07:33"},
                      EntryCase{76, 600, "Error Code: 76  occoured at address: 600 ",
                                "-> Error: 76  at address: 600  on 11-02-1994 at 14:07:33"}));

TEST_F(ErrorTrapTest, TheEntryForCode61AtAddress100Is82Bytes) {
  ErrorTrap(console, files, 61, 100);
  const std::string log = ReadFile("ERROR.LOG");
  EXPECT_EQ(log.size(), 82u);
  EXPECT_EQ(log.find("\r\n"), 22u);
  EXPECT_EQ(log.size() - log.find("\r\n") - 2, 58u);
  EXPECT_EQ(console.screen().text(2, 1, 41), "Error Code: 61  occoured at address: 100 ");
}

// The earlier entries stay byte for byte, a trailing 0x1A included.
TEST_F(ErrorTrapTest, ASecondFailureAppendsBelowTheFirst) {
  const std::string earlier = Banner + "-> Error: 75  at address: 300  on 11-01-1994 at 09:05:07\r\n\x1A";
  WriteFile("ERROR.LOG", earlier);
  ErrorTrap(console, files, 67, 200);
  EXPECT_EQ(ReadFile("ERROR.LOG"), earlier + Banner + "-> Error: 67  at address: 200  on 11-02-1994 at 14:07:33\r\n");
}

TEST_F(ErrorTrapTest, TheDateAndTimeAreThoseOfTheMomentOfWriting) {
  clock.advance(std::chrono::hours(24 * 60) + std::chrono::seconds(3));
  ErrorTrap(console, files, 72, 500);
  EXPECT_EQ(ReadFile("ERROR.LOG"), Banner + "-> Error: 72  at address: 500  on 01-01-1995 at 14:07:36\r\n");
}

// A directory in the log's place refuses the open: the screen is shown, the
// trap returns, and nothing is written anywhere.
TEST_F(ErrorTrapTest, ALogThatCannotBeOpenedLeavesTheScreenAndAddsNothing) {
  std::filesystem::create_directory("ERROR.LOG");
  ErrorTrap(console, files, 61, 100);
  EXPECT_EQ(row(1), "An Error has been detected in Lanternforge V.1.00");
  EXPECT_EQ(row(3), "Consult file ERROR.LOG for a list of all errors.");
  EXPECT_TRUE(std::filesystem::is_directory("ERROR.LOG"));
  EXPECT_TRUE(std::filesystem::is_empty("ERROR.LOG"));
  EXPECT_FALSE(files.isOpen(5));
}

// A read-only log, for a user who may not write it: the trap runs in a child
// under uid 65534 and reports through its exit status.
TEST_F(ErrorTrapTest, AReadOnlyLogKeepsItsBytes) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the child as another user";
  const std::string earlier = Banner + "-> Error: 61  at address: 100  on 11-01-1994 at 10:00:00\r\n";
  WriteFile("ERROR.LOG", earlier);
  ASSERT_EQ(chmod("ERROR.LOG", 0444), 0);
  ASSERT_EQ(chmod(scratch.path().c_str(), 0755), 0);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    FakeClock childClock{FailedAt};
    FakeKeyboard childKeyboard{childClock};
    FakeTerminal childTerminal;
    FakeSpeaker childSpeaker{childClock};
    Console childConsole{childTerminal, childKeyboard, childClock, childSpeaker};
    TextFiles childFiles{PosixFileSystem()};
    ErrorTrap(childConsole, childFiles, 61, 100);
    const bool screenShown = Trimmed(childConsole.screen(), 1) == "An Error has been detected in Lanternforge V.1.00";
    _exit(screenShown && !childFiles.isOpen(5) ? 0 : 4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile("ERROR.LOG"), earlier);
}

// The file system of the machine, except that each write takes at most
// `room` bytes, as a medium with that much room left would.
struct NearlyFullFileSystem : FileSystem {
  std::size_t room;
  int writes = 0;
  explicit NearlyFullFileSystem(std::size_t n) : room(n) {}
  int open(const std::string& path, Mode mode) override { return PosixFileSystem().open(path, mode); }
  long write(int handle, const char* bytes, std::size_t count) override {
    ++writes;
    return PosixFileSystem().write(handle, bytes, std::min(count, room));
  }
  int close(int handle) override { return PosixFileSystem().close(handle); }
  int lastByte(int handle) override { return PosixFileSystem().lastByte(handle); }
  int settle() override { return PosixFileSystem().settle(); }
  bool isDirectory(const std::string& path) override { return PosixFileSystem().isDirectory(path); }
};

// The entry goes to the log in one write, so that a log shared by runs that
// fail together never mixes their entries; a medium that takes only part of
// it ends the trap, keeping that part.
TEST_F(ErrorTrapTest, TheEntryReachesTheLogInOneWrite) {
  struct Case {
    std::size_t room;
    std::string kept;
  };
  const std::string entry = Banner + "-> Error: 61  at address: 100  on 11-02-1994 at 14:07:33\r\n";
  const Case cases[] = {{1000, entry}, {24, Banner}, {81, entry.substr(0, 81)}};
  for (const Case& c : cases) {
    std::filesystem::remove("ERROR.LOG");
    NearlyFullFileSystem platform(c.room);
    TextFiles nearlyFull{platform};
    ErrorTrap(console, nearlyFull, 61, 100);
    EXPECT_EQ(platform.writes, 1) << c.room;
    EXPECT_EQ(ReadFile("ERROR.LOG"), c.kept) << c.room;
    EXPECT_EQ(row(2), "Error Code: 61  occoured at address: 100");
    EXPECT_EQ(row(4), "");
    nearlyFull.closeAll();
  }
}

// An entry behind a log cut inside a line begins on a line of its own; the
// cut line stays as it was.
TEST_F(ErrorTrapTest, AnEntryBehindACutLineBeginsOnALineOfItsOwn) {
  const std::string cut = Banner + "-> Error: 61  at addr";
  WriteFile("ERROR.LOG", cut);
  ErrorTrap(console, files, 75, 300);
  EXPECT_EQ(ReadFile("ERROR.LOG"),
            cut + "\r\n" + Banner + "-> Error: 75  at address: 300  on 11-02-1994 at 14:07:33\r\n");
}

}  // namespace
}  // namespace lf::test
