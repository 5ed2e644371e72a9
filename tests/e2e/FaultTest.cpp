// Faults that the machine itself produces, end to end: a disk that really
// fills up while a menu file or ERROR.LOG is written, and a long row of
// failing runs that all append to one ERROR.LOG.  The program runs in an
// 80 x 25 pseudo-terminal and a whole session is typed into it; each run must
// end on the error screen, keep in every file exactly what reached it, and
// never touch what the log held before.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>

#include "tests/e2e/ErrorLogText.h"
#include "tests/e2e/SessionTyping.h"
#include "tests/menufile/ExpectedMenu.h"
#include "tests/ptyharness/PtyHarness.h"

namespace lf::test {
namespace {

constexpr std::size_t Page = 4096;  // the unit in which a tmpfs hands out space

// ---- log entries -------------------------------------------------------------

// The entry a failure logs, as a pattern: '#' stands for a digit of the date
// or the time, which the test cannot know; every other byte for itself.  Its
// length is the entry's: 82 bytes for a two-digit code and a three-digit
// address.
std::string EntryPattern(int code, int address) {
  return std::string(Banner) + "-> Error:" + Number(code) + " at address:" + Number(address) +
         " on ##-##-#### at ##:##:##\r\n";
}

// Whether `bytes` are the first bytes of such an entry (all of it, when they
// are as long).
bool IsEntryStart(std::string_view bytes, int code, int address) {
  const std::string pattern = EntryPattern(code, address);
  if (bytes.size() > pattern.size()) return false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(bytes[i])) != 0;
    if (pattern[i] == '#' ? !digit : bytes[i] != pattern[i]) return false;
  }
  return true;
}

bool IsEntry(std::string_view bytes, int code, int address) {
  return bytes.size() == EntryPattern(code, address).size() && IsEntryStart(bytes, code, address);
}

// The whole file in one read; the growing log is read after every one of many
// runs, where reading it a character at a time would cost more than the run.
std::string ReadAtOnce(const fs::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string bytes(in ? static_cast<std::size_t>(in.tellg()) : 0, '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// Earlier log lines, exactly `size` bytes of them: ending in a line end, or
// cut inside a line.
std::string EarlierLog(std::size_t size, bool endsInALineEnd = false) {
  std::string log;
  while (log.size() < size) log += "-> earlier entry\r\n";
  log.resize(size);
  if (size >= 2) log.replace(size - 2, 2, endsInALineEnd ? "\r\n" : "ry");
  return log;
}

// ---- the end of a run --------------------------------------------------------

// The error screen of `code` and `address` on the terminal with the line on
// standard error below it, the program ended with status 1 and the terminal
// given back.
void ExpectEndedInTheTrap(PtyProgram& program, int code, int address, const std::string& shellLine) {
  const std::optional<ExitStatus> exit = program.waitExit();
  ASSERT_TRUE(exit) << "still running\n" << program.screenDump();
  EXPECT_EQ(*exit, ExitStatus::exited(1));
  EXPECT_EQ(program.rowText(1), "An Error has been detected in Lanternforge V.1.00") << program.screenDump();
  EXPECT_EQ(program.rowText(2), "Error Code:" + Number(code) + " occoured at address: " + std::to_string(address));
  EXPECT_EQ(program.rowText(3), "Consult file ERROR.LOG for a list of all errors.");
  ExpectShellLineAt(program, 4, shellLine);
  EXPECT_TRUE(program.terminalRestored());
}

// Waits for the end of a run and gives its exit status at once, without the
// harness's wait for the last output to reach the emulator: for runs whose
// screen is not looked at.
std::optional<ExitStatus> EndWithoutScreen(PtyProgram& program) {
  const auto deadline = std::chrono::steady_clock::now() + pty::DefaultTimeout;
  while (program.running()) {
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  program.hangUp();  // stops the reader, so waitExit has no output left to wait for
  return program.waitExit();
}

// ---- a disk that fills up ----------------------------------------------------

// A tmpfs of `pages` pages over an empty temporary directory, mounted in a
// mount namespace of its own that a child process holds: nothing outside sees
// it, and it goes away with the child even when the test dies.  The test and
// the program reach it through the child's root, /proc/<child>/root.
struct SmallDisk {
  TempDir mountPoint;
  pid_t holder = -1;
  int release = -1;     // closing it lets the holder end
  std::string failure;  // why there is no disk; empty when it is mounted
  fs::path path;        // the tmpfs as this process and the program reach it

  explicit SmallDisk(std::size_t pages) {
    const std::string target = mountPoint.path.string();
    const std::string options = "size=" + std::to_string(pages * Page) + ",mode=0755";
    int ready[2], hold[2];
    if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(hold, O_CLOEXEC) != 0) {
      failure = "pipe2";
      return;
    }
    holder = fork();
    if (holder == 0) {  // only plain system calls from here on
      close(ready[0]);
      close(hold[1]);
      int stage = 0;
      if (unshare(CLONE_NEWNS) != 0)
        stage = 1;
      else if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        stage = 2;
      else if (mount("lf-small-disk", target.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
        stage = 3;
      const int report[2] = {stage, stage != 0 ? errno : 0};
      [[maybe_unused]] ssize_t written = write(ready[1], report, sizeof report);
      char byte;
      while (read(hold[0], &byte, 1) < 0 && errno == EINTR) {
      }
      _exit(0);
    }
    close(ready[1]);
    close(hold[0]);
    release = hold[1];
    int report[2] = {-1, 0};
    ssize_t got;
    do got = read(ready[0], report, sizeof report);
    while (got < 0 && errno == EINTR);
    close(ready[0]);
    static const char* const Stages[] = {"", "unshare(CLONE_NEWNS)", "making / private", "mount tmpfs"};
    if (holder < 0)
      failure = std::string("fork: ") + std::strerror(errno);
    else if (got != sizeof report)
      failure = "the holder process died";
    else if (report[0] != 0)
      failure = std::string(Stages[report[0]]) + ": " + std::strerror(report[1]);
    else
      path = fs::path("/proc/" + std::to_string(holder) + "/root") / mountPoint.path.relative_path();
  }
  ~SmallDisk() {
    if (release >= 0) close(release);
    if (holder > 0) waitpid(holder, nullptr, 0);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
};

// Fills the disk with a file FILLER, then gives `pages` pages of it back: new
// files can then take exactly that many pages, while a file that is there
// already can still grow to the end of its last page.
void LeaveFreePages(const fs::path& disk, std::size_t pages) {
  const int filler = open((disk / "FILLER").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(filler, 0) << std::strerror(errno);
  const std::string page(Page, 'f');
  while (write(filler, page.data(), page.size()) == static_cast<ssize_t>(page.size())) {
  }
  const int full = errno;
  const off_t size = lseek(filler, 0, SEEK_END);
  const bool shrunk = ftruncate(filler, size - static_cast<off_t>(pages * Page)) == 0;
  close(filler);
  ASSERT_EQ(full, ENOSPC) << "the filler stopped for another reason: " << std::strerror(full);
  ASSERT_TRUE(shrunk);
  struct statvfs space {};
  ASSERT_EQ(statvfs(disk.c_str(), &space), 0);
  ASSERT_EQ(space.f_bfree, pages) << "free pages on the disk";
}

// Which good menus of another type stand in the directory before the run.
enum class Earlier { None, Both, AnsiOnly };

// Good menus of type 6 with labels of their own, as the files hold them.
std::string EarlierAscii() {
  LabelTable labels{};
  for (std::string& label : labels) label = std::string(LabelWidth, 'e');
  return ExpectedAsciiFile(Layouts[5].ascii, labels);
}
std::string EarlierAnsi() {
  LabelTable labels{};
  for (std::string& label : labels) label = std::string(LabelWidth, 'e');
  return ExpectedAnsiFile(Layouts[5].ansi, labels);
}

// The menu files after a save that found `freePages` pages: with none, the
// new ASCII file's first write was refused, so the ASCII file is as it was
// before and the ANSI file was never begun; with one, the ASCII file (below
// a page in every menu type) is saved whole and the ANSI file is as it was
// before.  As it was before means the earlier menu byte for byte, or no file
// where there was none; and no other file is left behind.  (With one free
// page there is no earlier ASCII file: replacing it would free its page for
// the ANSI file.)
void ExpectMenuFiles(const fs::path& disk, std::size_t freePages, Earlier earlier, const Session& session) {
  const fs::path ascii = disk / "MENU.ASC", ansi = disk / "MENU.ANS";
  std::set<std::string> names{"ERROR.LOG", "FILLER"};
  if (freePages == 0) {
    if (earlier == Earlier::Both) {
      EXPECT_EQ(Difference(ReadFile(ascii), EarlierAscii()), "");
      names.insert("MENU.ASC");
    } else {
      EXPECT_FALSE(fs::exists(ascii)) << "the failed ASCII file took the name";
    }
  } else {
    const std::string expected = ExpectedAsciiFile(Layouts[session.menuType - 1].ascii, TypedLabels(session.count));
    EXPECT_EQ(Difference(ReadFile(ascii), expected), "");
    names.insert("MENU.ASC");
  }
  if (earlier != Earlier::None) {
    EXPECT_EQ(Difference(ReadFile(ansi), EarlierAnsi()), "");
    names.insert("MENU.ANS");
  } else {
    EXPECT_FALSE(fs::exists(ansi)) << "the failed ANSI file took the name";
  }
  std::set<std::string> found;
  for (const fs::directory_entry& entry : fs::directory_iterator(disk)) found.insert(entry.path().filename().string());
  EXPECT_EQ(found, names);
}

struct FullDisk {
  const char* name;
  int menuType;
  std::size_t freePages;  // left once ERROR.LOG is in place: 0 fails the ASCII file, 1 the ANSI file
  Earlier earlier;        // good menus there before the run
  std::size_t logRoom;    // bytes left in the last page of the ERROR.LOG that is there before the run
  bool logEndsLine;       // whether that ERROR.LOG ends in a line end
  std::size_t addedKept;  // how many bytes of what the entry adds reach the log
  const char* logWritten; // what the line on standard error says of the log
};

void PrintTo(const FullDisk& disk, std::ostream* out) { *out << disk.name; }

// Every entry here is 82 bytes: code 61 and a three-digit address, with a
// line end in front of it behind a log cut inside a line.  The log's cuts
// fall into the entry's one write in different places: refused outright,
// cut inside the banner, behind the banner line, before the last byte,
// inside the line end that goes first, and an entry that fills the page
// exactly and so fits.
// clang-format off
using enum Earlier;
const FullDisk FullDisks[] = {
  // name                            type  free  earlier   log room  ends line  added kept  the log, on standard error
  { "AsciiFileFindsNoRoom",          4,    0,    Both,     4000,     true,      82,
    "see ERROR.LOG" },
  { "AnsiFileFindsNoRoom",           6,    1,    AnsiOnly, 4000,     false,     84,
    "see ERROR.LOG" },
  { "NoEarlierMenusFindNoRoom",      2,    0,    None,     4000,     true,      82,
    "see ERROR.LOG" },
  { "LogPageFullBeforeTheEntry",     1,    0,    Both,     0,        true,      0,
    "ERROR.LOG could not be written: No space left on device" },
  { "LogFullInsideTheBanner",        2,    0,    None,     10,       true,      10,
    "ERROR.LOG could not be written: only 10 of 82 bytes could be written" },
  { "LogFullAfterTheBannerLine",     3,    0,    Both,     24,       true,      24,
    "ERROR.LOG could not be written: only 24 of 82 bytes could be written" },
  { "LogFullBeforeTheLastByte",      5,    0,    None,     81,       true,      81,
    "ERROR.LOG could not be written: only 81 of 82 bytes could be written" },
  { "LogFullInsideTheLineEndFirst",  4,    0,    Both,     1,        false,     1,
    "ERROR.LOG could not be written: only 1 of 84 bytes could be written" },
  { "LogEntryFillsThePageExactly",   1,    0,    None,     82,       true,      82,
    "see ERROR.LOG" },
  { "LogEntryAfterALineEndFits",     3,    0,    None,     84,       false,     84,
    "see ERROR.LOG" },
};
// clang-format on

class SaveOnAFullDisk : public ::testing::TestWithParam<FullDisk> {};

TEST_P(SaveOnAFullDisk, ReportsCode61AndKeepsWhatItShould) {
  const FullDisk& row = GetParam();
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to mount a small tmpfs";
  SmallDisk disk(16);
  if (!disk.failure.empty()) GTEST_SKIP() << "cannot mount a small tmpfs in a mount namespace: " << disk.failure;
  const std::string before = EarlierLog(Page - row.logRoom, row.logEndsLine);
  std::ofstream(disk.path / "ERROR.LOG", std::ios::binary) << before;
  if (row.earlier == Earlier::Both) std::ofstream(disk.path / "MENU.ASC", std::ios::binary) << EarlierAscii();
  if (row.earlier != Earlier::None) std::ofstream(disk.path / "MENU.ANS", std::ios::binary) << EarlierAnsi();
  ASSERT_NO_FATAL_FAILURE(LeaveFreePages(disk.path, row.freePages));

  const Session& session = SessionOfType(row.menuType);
  const int address = 100 * row.menuType;
  PtyOptions options;
  options.workingDirectory = disk.path.string();
  PtyProgram program(options);
  ASSERT_NO_FATAL_FAILURE(TypeSession(program, session, "menu.asc", "menu.ans"));
  const std::string failedFile = row.freePages == 0 ? "MENU.ASC" : "MENU.ANS";
  ASSERT_NO_FATAL_FAILURE(ExpectEndedInTheTrap(program, 61, address,
                                               "lanternforge: cannot write " + failedFile +
                                                   ": No space left on device (error code 61 at address " +
                                                   std::to_string(address) + "; " + row.logWritten + ")"));

  const std::string log = ReadFile(disk.path / "ERROR.LOG");
  ASSERT_GE(log.size(), before.size());
  EXPECT_EQ(log.substr(0, before.size()), before) << "what the log held was changed";
  std::string_view added = std::string_view(log).substr(before.size());
  EXPECT_EQ(added.size(), row.addedKept);
  if (!row.logEndsLine) {
    const std::size_t lineEnd = std::min<std::size_t>(2, added.size());
    EXPECT_EQ(added.substr(0, lineEnd), std::string_view("\r\n").substr(0, lineEnd)) << "no line end first";
    added.remove_prefix(lineEnd);
  }
  EXPECT_TRUE(IsEntryStart(added, 61, address)) << "added to the log: " << added;
  ExpectMenuFiles(disk.path, row.freePages, row.earlier, session);
}

INSTANTIATE_TEST_SUITE_P(Cuts, SaveOnAFullDisk, ::testing::ValuesIn(FullDisks),
                         [](const ::testing::TestParamInfo<FullDisk>& disk) { return disk.param.name; });

// ---- a long row of failing runs ----------------------------------------------

// Each menu type six times, so that the address changes from run to run.
constexpr int FailingRunCount = 36;
// The log the runs begin with: earlier entries up to a few entries short of
// 64 KiB, so that the runs carry it across that bound (and a 4 KiB one).
constexpr std::size_t LogBound = 64 * 1024;
// LABELS.SAV and LABELS.SAV.1 up to this one exist before the runs: the
// first runs keep their labels in the last free names, the later ones find
// none left.
constexpr int RescuesBefore = 980;
constexpr int RescueNames = 1000;  // LABELS.SAV to LABELS.SAV.999

// An entry as an earlier run wrote it.
std::string EarlierEntry(int address) {
  std::string entry = EntryPattern(76, address);
  const std::string_view digits = "01022026235959";
  std::size_t next = 0;
  for (char& c : entry)
    if (c == '#') c = digits[next++ % digits.size()];
  return entry;
}

// Every run saves to a directory that does not exist (code 76).  After each
// run the log has grown by exactly one entry and every byte before it is as
// it was; at the end it is exactly the earlier log and the row of all the
// entries.  The labels of each run go to the next free LABELS.SAV name until
// the last of them is taken, and a run that finds none still ends as it
// should.
TEST(ManyFailingRuns, AppendOneEntryEachToOneLog) {
  TempDir dir;
  PtyOptions options = pty::InDirectory(dir.path.string());
  const fs::path logPath = dir.path / "ERROR.LOG";
  auto addressOfRun = [](int run) { return 100 * (run % 6 + 1); };
  std::string earlier;
  while (earlier.size() + 3 * EntryPattern(76, 100).size() < LogBound)
    earlier += EarlierEntry(100 * (earlier.size() % 6 + 1));
  PutFile(logPath, earlier);
  PutFile(dir.path / "LABELS.SAV", "");
  for (int n = 1; n < RescuesBefore; ++n) PutFile(dir.path / ("LABELS.SAV." + std::to_string(n)), "");
  std::string log = earlier;
  for (int run = 0; run < FailingRunCount; ++run) {
    const int address = addressOfRun(run);
    {
      PtyProgram program(options);
      ASSERT_TRUE(program.waitForText(23, "Press any key...")) << "run " << run << "\n" << program.screenDump();
      program.send(SessionKeys(SessionOfType(address / 100), "nodir/menu.asc", "menu.ans", true));
      const std::optional<ExitStatus> exit = EndWithoutScreen(program);
      ASSERT_TRUE(exit) << "run " << run << " still running\n" << program.screenDump();
      ASSERT_EQ(*exit, ExitStatus::exited(1)) << "run " << run;
    }
    const std::string after = ReadAtOnce(logPath);
    ASSERT_EQ(after.size(), log.size() + EntryPattern(76, address).size()) << "run " << run;
    ASSERT_EQ(after.compare(0, log.size(), log), 0) << "run " << run << " changed an earlier entry";
    ASSERT_TRUE(IsEntry(std::string_view(after).substr(log.size()), 76, address))
        << "run " << run << " logged: " << after.substr(log.size());
    log = after;
    const int rescue = RescuesBefore + run;  // the name this run's labels take, while one is free
    if (rescue < RescueNames) {
      EXPECT_NE(ReadFile(dir.path / ("LABELS.SAV." + std::to_string(rescue))), "") << "run " << run;
    }
  }
  EXPECT_GT(log.size(), LogBound) << "the runs never carried the log across the bound";
  EXPECT_FALSE(fs::exists(dir.path / ("LABELS.SAV." + std::to_string(RescueNames)))) << "a name past the last";

  const std::string final = ReadAtOnce(logPath);
  ASSERT_EQ(final.compare(0, earlier.size(), earlier), 0) << "the earlier log was changed";
  std::string_view rest = std::string_view(final).substr(earlier.size());
  for (int run = 0; run < FailingRunCount; ++run) {
    const std::size_t size = EntryPattern(76, addressOfRun(run)).size();
    ASSERT_TRUE(IsEntry(rest.substr(0, size), 76, addressOfRun(run))) << "entry " << run;
    rest.remove_prefix(std::min(size, rest.size()));
  }
  EXPECT_EQ(rest, "") << "bytes behind the last entry";
}

}  // namespace
}  // namespace lf::test
