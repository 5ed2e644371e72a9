// Saves that fail for real, end to end: the program in an 80 x 25
// pseudo-terminal, a whole session typed, and the save made to fail by the
// file system (a missing or unwritable directory, a file-size limit, no free
// descriptor, an error log that cannot be written).  Each run must end on the
// error screen with the code and the address of the menu type, append its
// entry to ERROR.LOG where it can, leave the menu files as far as they got,
// give the terminal back and exit with status 1.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>

#include "tests/e2e/SessionTyping.h"
#include "tests/menufile/ExpectedMenu.h"
#include "tests/support/PtyHarness.h"

namespace lf::test {
namespace {

namespace fs = std::filesystem;
using pty::ExitStatus;
using pty::PtyOptions;
using pty::PtyProgram;

using pty::Palette;

constexpr int Nobody = 65534;           // user and group without rights to root's files
constexpr rlim_t FileSizeLimit = 1000;  // above type 1's ASCII file (866), below its ANSI file (1072)
constexpr std::string_view Banner = "-> Lanternforge V.1.00\r\n";

// ---- what a failed run leaves ----------------------------------------------

// The number in the number format: a blank, the digits, a blank.
std::string Number(int value) { return " " + std::to_string(value) + " "; }

// Checks one log entry: the banner line, then the error line with the code,
// the address, a date MM-DD-YYYY and a time HH:MM:SS, each line ended by CR LF.
void ExpectLogEntry(const std::string& entry, int code, int address) {
  const std::string errorLine = "-> Error:" + Number(code) + " at address:" + Number(address) + " on ";
  ASSERT_EQ(entry.substr(0, Banner.size() + errorLine.size()), std::string(Banner) + errorLine);
  const std::string stamp = entry.substr(Banner.size() + errorLine.size());
  std::smatch field;
  ASSERT_TRUE(std::regex_match(stamp, field, std::regex(R"((\d\d)-(\d\d)-(\d\d\d\d) at (\d\d):(\d\d):(\d\d)\r\n)")))
      << "date and time: " << stamp;
  auto in = [&](int index, int low, int high) {
    const int value = std::stoi(field[index].str());
    return value >= low && value <= high;
  };
  EXPECT_TRUE(in(1, 1, 12) && in(2, 1, 31)) << "month and day: " << stamp;
  EXPECT_TRUE(in(4, 0, 23) && in(5, 0, 59) && in(6, 0, 60)) << "hours, minutes, seconds: " << stamp;
}

// The size of an entry: 24 bytes of banner line, 49 of the error line around
// its two numbers, the numbers themselves.
std::size_t EntrySize(int code, int address) {
  return Banner.size() + 49 + Number(code).size() + Number(address).size();
}

// What stands under the name ERROR.LOG, to compare before and after a run.
std::string LogSnapshot(const fs::path& log) {
  if (fs::is_directory(log))
    return "a directory of " + std::to_string(std::distance(fs::directory_iterator(log), {})) + " entries";
  if (!fs::exists(log)) return "no file";
  return "a file of: " + ReadFile(log);
}

// The error screen as the last thing on the terminal: the three rows in grey
// on black, nothing below them, the cursor visible at row 4, column 1.
void ExpectErrorScreen(const PtyProgram& program, int code, int address) {
  EXPECT_EQ(program.rowText(1), "An Error has been detected in Lanternforge V.1.00") << program.screenDump();
  std::string codeRow = "Error Code:" + Number(code) + " occoured at address:" + Number(address);
  codeRow.pop_back();  // the blank behind the address, which a row's text does not show
  EXPECT_EQ(program.rowText(2), codeRow);
  EXPECT_EQ(program.rowText(3), "Consult file ERROR.LOG for a list of all errors.");
  for (int row = 4; row <= 25; ++row) EXPECT_EQ(program.rowText(row), "") << "row " << row;
  for (int row = 1; row <= 3; ++row) {
    const pty::ScreenCell first = program.cell(row, 1);
    EXPECT_EQ(first.foreground, Palette[7]) << "row " << row;
    EXPECT_EQ(first.background, Palette[0]) << "row " << row;
  }
  EXPECT_EQ(program.cell(25, 80).background, Palette[0]);
  EXPECT_EQ(program.cursor(), (pty::CursorInfo{4, 1, true}));
}

// The run ended through the error trap: exit status 1, the error screen left
// on the terminal, the terminal given back.
void ExpectEndedInTheTrap(PtyProgram& program, int code, int address) {
  const std::optional<ExitStatus> exit = program.waitExit();
  ASSERT_TRUE(exit) << "still running\n" << program.screenDump();
  EXPECT_EQ(*exit, ExitStatus::exited(1));
  ExpectErrorScreen(program, code, address);
  EXPECT_TRUE(program.terminalRestored());
}

// ---- making the file system refuse -------------------------------------------

// The descriptor that the program's next open(2) would get.
int LowestFreeDescriptor(pid_t pid) {
  std::set<int> open;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
    open.insert(std::stoi(entry.path().filename().string()));
  int lowest = 0;
  while (open.count(lowest)) ++lowest;
  return lowest;
}

// Whether the program's main thread waits in open(2), as it does on a FIFO
// that nobody reads yet.
bool WaitsInOpen(pid_t pid) {
  std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  return static_cast<bool>(syscall >> number) && number == SYS_openat;
}

// ---- the cases ---------------------------------------------------------------

// What ERROR.LOG holds after the run, against what it held before.
enum class LogOutcome {
  Appended,    // one new entry behind the old bytes
  Unchanged,   // the trap could not write it: not a byte more
  CutAtLimit,  // the entry was cut where the file reached FileSizeLimit
};

struct SaveFailure {
  const char* name;
  int menuType;
  std::string asciiName;  // the ANSI name is always menu.ans
  // Run as user 65534, in a working directory handed over to that user.
  bool asNobody;
  // The files in the working directory and the limits of the run.
  void (*prepare)(const fs::path& dir, PtyOptions& options);
  int errorCode;
  LogOutcome log;
  // The menu files as the failure left them, for the typed labels.
  void (*checkMenus)(const TempDir&, const LabelTable&, int menuType);
};

void PrintTo(const SaveFailure& failure, std::ostream* out) { *out << failure.name; }

// Neither menu file exists anywhere in the working directory.
void NoMenuFiles(const TempDir& dir, const LabelTable&, int) {
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir.path))
    EXPECT_TRUE(entry.path().filename() == "ERROR.LOG" || entry.is_directory()) << "left behind: " << entry.path();
}

// The ASCII file complete; the ANSI file holds exactly the bytes below the
// file-size limit, the start of what it should have held.
void AsciiCompleteAnsiCut(const TempDir& dir, const LabelTable& labels, int menuType) {
  const MenuLayout& layout = Layouts[menuType - 1];
  const std::string ascii = ReadFile(dir.onDisk("menu.asc"));
  EXPECT_EQ(ascii.size(), layout.asciiBytes);
  EXPECT_EQ(Difference(ascii, ExpectedAsciiFile(layout.ascii, labels)), "");
  const std::string ansi = ReadFile(dir.onDisk("menu.ans"));
  ASSERT_GT(layout.ansiBytes, FileSizeLimit);
  EXPECT_EQ(ansi.size(), FileSizeLimit);
  EXPECT_EQ(Difference(ansi, ExpectedAnsiFile(layout.ansi, labels).substr(0, FileSizeLimit)), "");
}

// The ASCII file holds exactly the bytes below the file-size limit; the ANSI
// file was never begun.
void AsciiCutNoAnsi(const TempDir& dir, const LabelTable& labels, int menuType) {
  const MenuLayout& layout = Layouts[menuType - 1];
  ASSERT_GT(layout.asciiBytes, FileSizeLimit);
  const std::string expected = ExpectedAsciiFile(layout.ascii, labels).substr(0, FileSizeLimit);
  EXPECT_EQ(Difference(ReadFile(dir.onDisk("menu.asc")), expected), "");
  EXPECT_FALSE(fs::exists(dir.onDisk("menu.ans")));
}

void NoPreparation(const fs::path&, PtyOptions&) {}

// A subdirectory LOCKED that belongs to root, inside the user's directory,
// where ERROR.LOG can be written.
void UnwritableSubdirectory(const fs::path& dir, PtyOptions&) {
  ASSERT_TRUE(fs::create_directory(dir / "LOCKED"));
  fs::permissions(dir / "LOCKED", fs::perms(0755));
}

void FileSizeLimited(const fs::path&, PtyOptions& options) { options.limits = {{RLIMIT_FSIZE, FileSizeLimit}}; }

// The file-size limit, and a log of earlier entries already 10 bytes short of
// it: the new entry cannot fit.
void FileSizeLimitedNearlyFullLog(const fs::path& dir, PtyOptions& options) {
  FileSizeLimited(dir, options);
  std::string earlier;
  while (earlier.size() < FileSizeLimit - 10) earlier += "-> earlier entry\r\n";
  earlier.resize(FileSizeLimit - 10);
  std::ofstream(dir / "ERROR.LOG", std::ios::binary) << earlier;
}

// An ERROR.LOG of root's, read-only, holding one earlier entry, inside the
// user's directory.
void ReadOnlyLog(const fs::path& dir, PtyOptions&) {
  std::ofstream(dir / "ERROR.LOG", std::ios::binary)
      << Banner << "-> Error: 61  at address: 100  on 11-02-1994 at 14:07:33\r\n";
  fs::permissions(dir / "ERROR.LOG", fs::perms(0444));
}

void LogIsADirectory(const fs::path& dir, PtyOptions&) { ASSERT_TRUE(fs::create_directory(dir / "ERROR.LOG")); }

// clang-format off
using enum LogOutcome;
const SaveFailure SaveFailures[] = {
  // name                        type  ascii name         as nobody  prepare                       code  log         menu files
  { "MissingDirectory",          3,    "nodir/menu.asc",  false,     NoPreparation,                76,   Appended,   NoMenuFiles          },
  { "UnwritableDirectory",       2,    "locked/menu.asc", true,      UnwritableSubdirectory,       75,   Appended,   NoMenuFiles          },
  { "FileSizeLimitInAsciiFile",  2,    "menu.asc",        false,     FileSizeLimited,              61,   Appended,   AsciiCutNoAnsi       },
  { "FileSizeLimitInAnsiFile",   1,    "menu.asc",        false,     FileSizeLimited,              61,   Appended,   AsciiCompleteAnsiCut },
  { "FileSizeLimitCutsTheLog",   1,    "menu.asc",        false,     FileSizeLimitedNearlyFullLog, 61,   CutAtLimit, AsciiCompleteAnsiCut },
  { "ReadOnlyLog",               5,    "nodir/menu.asc",  true,      ReadOnlyLog,                  76,   Unchanged,  NoMenuFiles          },
  { "LogIsADirectory",           6,    "nodir/menu.asc",  false,     LogIsADirectory,              76,   Unchanged,  NoMenuFiles          },
};
// clang-format on

class FailingSave : public ::testing::TestWithParam<SaveFailure> {
 protected:
  TempDir dir;
};

TEST_P(FailingSave, EndsOnTheErrorScreenAndLogsWhatItCan) {
  const SaveFailure& failure = GetParam();
  const Session& session = SessionOfType(failure.menuType);
  const int address = 100 * failure.menuType;
  PtyOptions options = pty::InDirectory(dir.path.string());
  TempDir binary;  // where that user can reach the program, wherever the build lies
  if (failure.asNobody) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to run the program as user " << Nobody;
    ASSERT_EQ(chown(dir.path.c_str(), Nobody, Nobody), 0);
    options.uid = options.gid = Nobody;
    options.argv[0] = pty::ReachableCopy(LF_BINARY, binary.path);
  }
  ASSERT_NO_FATAL_FAILURE(failure.prepare(dir.path, options));
  const fs::path log = dir.path / "ERROR.LOG";
  const std::string logBefore = LogSnapshot(log);
  const std::string bytesBefore = fs::is_regular_file(log) ? ReadFile(log) : "";

  PtyProgram program(options);
  ASSERT_NO_FATAL_FAILURE(TypeSession(program, session, failure.asciiName, "menu.ans"));
  ASSERT_NO_FATAL_FAILURE(ExpectEndedInTheTrap(program, failure.errorCode, address));

  switch (failure.log) {
    case LogOutcome::Appended: {
      ASSERT_TRUE(fs::is_regular_file(log));
      const std::string bytesAfter = ReadFile(log);
      ASSERT_EQ(bytesAfter.substr(0, bytesBefore.size()), bytesBefore) << "what the log held was changed";
      const std::string entry = bytesAfter.substr(bytesBefore.size());
      EXPECT_EQ(entry.size(), EntrySize(failure.errorCode, address));
      ExpectLogEntry(entry, failure.errorCode, address);
      break;
    }
    case LogOutcome::Unchanged:
      EXPECT_EQ(LogSnapshot(log), logBefore);
      break;
    case LogOutcome::CutAtLimit:
      // The banner line's first write stops at the limit; the trap then ends.
      EXPECT_EQ(ReadFile(log), bytesBefore + std::string(Banner.substr(0, FileSizeLimit - bytesBefore.size())));
      break;
  }
  failure.checkMenus(dir, TypedLabels(session.count), failure.menuType);
}

INSTANTIATE_TEST_SUITE_P(Ways, FailingSave, ::testing::ValuesIn(SaveFailures),
                         [](const ::testing::TestParamInfo<SaveFailure>& failure) { return failure.param.name; });

// No free descriptor when the ANSI file is to be opened: code 67, the ASCII
// file complete.  The ASCII file is a FIFO, so the program waits in its
// open(2) until the test reads; meanwhile the descriptor limit is lowered to
// the descriptor that open already holds.  Once the ASCII file is closed the
// next open finds no descriptor below the limit.  (Lowering the limit from the
// start would fail the ASCII file instead, and would also starve UBSan: its
// check of a virtual call probes the object through a pipe until the call's
// type is cached, which here happened at the ASCII file's open.)
// The trap cannot open ERROR.LOG either, so no log appears.
TEST(FailingSaveWithoutDescriptors, ReportsCode67AfterACompleteAsciiFile) {
  TempDir dir;
  PtyOptions options = pty::InDirectory(dir.path.string());
  ASSERT_EQ(mkfifo((dir.path / "MENU.ASC").c_str(), 0600), 0);
  const Session& session = SessionOfType(4);
  PtyProgram program(options);
  ASSERT_NO_FATAL_FAILURE(TypeSession(program, session, "menu.asc", "menu.ans"));

  const pid_t pid = program.pid();
  ASSERT_GT(pid, 0) << "the program's process is not found";
  ASSERT_TRUE(program.waitFor([&] { return WaitsInOpen(pid); })) << "the program never opened the FIFO";
  const rlim_t held = static_cast<rlim_t>(LowestFreeDescriptor(pid));  // the one the waiting open holds
  const rlimit limit{held, held};
  ASSERT_EQ(prlimit(pid, RLIMIT_NOFILE, &limit, nullptr), 0) << "prlimit";
  const std::string ascii = ReadFile(dir.path / "MENU.ASC");

  ASSERT_NO_FATAL_FAILURE(ExpectEndedInTheTrap(program, 67, 400));
  const MenuLayout& layout = Layouts[session.menuType - 1];
  EXPECT_EQ(Difference(ascii, ExpectedAsciiFile(layout.ascii, TypedLabels(session.count))), "");
  EXPECT_FALSE(fs::exists(dir.onDisk("menu.ans")));
  EXPECT_FALSE(fs::exists(dir.path / "ERROR.LOG"));
}

// Two failing runs in one directory, of types 3 and 1: the second entry goes
// behind the first, which stays byte for byte as it was.
TEST(FailingRuns, AppendOneEntryEachAndKeepTheFirst) {
  TempDir dir;
  PtyOptions options = pty::InDirectory(dir.path.string());
  std::string before;
  for (int menuType : {3, 1}) {
    PtyProgram program(options);
    ASSERT_NO_FATAL_FAILURE(TypeSession(program, SessionOfType(menuType), "nodir/menu.asc", "menu.ans"));
    ASSERT_NO_FATAL_FAILURE(ExpectEndedInTheTrap(program, 76, 100 * menuType));
    const std::string after = ReadFile(dir.path / "ERROR.LOG");
    ASSERT_EQ(after.substr(0, before.size()), before) << "an earlier entry was changed";
    ASSERT_EQ(after.size(), before.size() + EntrySize(76, 100 * menuType));
    ExpectLogEntry(after.substr(before.size()), 76, 100 * menuType);
    before = after;
  }
}

}  // namespace
}  // namespace lf::test
