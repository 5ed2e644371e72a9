// Saving where others can reach, end to end: the program in an 80 x 25
// pseudo-terminal and a whole session typed.  A FIFO that has no room keeps
// the program waiting only until it is stopped; a user's own link in a
// shared sticky directory is followed and stays a link; runs that fail
// together each log one whole entry; an entry behind a log cut inside a line
// begins on a line of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/ErrorLogText.h"
#include "tests/e2e/ProcessWatch.h"
#include "tests/e2e/SessionTyping.h"
#include "tests/menufile/ExpectedMenu.h"
#include "tests/ptyharness/PtyHarness.h"

namespace lf::test {
namespace {

// Whether `bytes` are one whole entry for `code` at `address`, whatever its
// date and time.
bool IsEntry(std::string_view bytes, int code, int address) {
  const std::string pattern = std::string(Banner) + "-> Error:" + Number(code) + " at address:" + Number(address) +
                              " on ##-##-#### at ##:##:##\r\n";
  if (bytes.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const bool digit = bytes[i] >= '0' && bytes[i] <= '9';
    if (pattern[i] == '#' ? !digit : bytes[i] != pattern[i]) return false;
  }
  return true;
}

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

// ---- a FIFO without room -----------------------------------------------------

// A FIFO under `path` that the test holds open for reading and writing, so
// that the program's open finds a reader, and has filled: every write of the
// program must wait for room.
struct FullFifo {
  int fd = -1;
  explicit FullFifo(const fs::path& path) {
    if (mkfifo(path.c_str(), 0644) != 0) return;
    fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    const std::string block(4096, 'f');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    while (write(fd, block.data(), 1) > 0) {
    }
  }
  ~FullFifo() {
    if (fd >= 0) close(fd);
  }
};

struct StopWay {
  const char* name;
  void (*stop)(PtyProgram&);
  int exitStatus;
};

// clang-format off
const StopWay StopWays[] = {
  // name       stop                                                          exit status
  { "CtrlC",    [](PtyProgram& p) { p.send(pty::Keys::CtrlC); },              130 },
  { "Sigterm",  [](PtyProgram& p) { p.signal(SIGTERM); },                     143 },
  { "Sighup",   [](PtyProgram& p) { p.signal(SIGHUP); },                      129 },
  { "Sigquit",  [](PtyProgram& p) { p.signal(SIGQUIT); },                     131 },
};
// clang-format on

struct FifoPlace {
  const char* name;
  const char* fifo;        // the file that is the FIFO
  const char* asciiName;   // typed; the ANSI name is always menu.ans
  const char* left;        // a menu file saved whole before the wait, or ""
};

// clang-format off
const FifoPlace FifoPlaces[] = {
  // name        FIFO         ascii name         saved whole
  { "AsciiFile", "MENU.ASC",  "menu.asc",        ""         },
  { "AnsiFile",  "MENU.ANS",  "menu.asc",        "MENU.ASC" },
  { "Log",       "ERROR.LOG", "nodir/menu.asc",  ""         },
};
// clang-format on

// A stop ends the wait: the run ends with the stop's status (within a few
// milliseconds, which make bench measures: bench/StopWait.cpp), gives the
// terminal back and leaves nothing but the FIFO and what was saved whole.
class StopWhileWaitingForRoom : public ::testing::TestWithParam<std::tuple<FifoPlace, StopWay>> {};

TEST_P(StopWhileWaitingForRoom, EndsTheRunAtOnce) {
  const auto& [place, way] = GetParam();
  TempDir dir;
  const fs::path fifo = dir.path / place.fifo;
  FullFifo full(fifo);
  ASSERT_GE(full.fd, 0) << "cannot make the FIFO";
  const Session& session = SessionOfType(2);
  PtyProgram program(pty::InDirectory(dir.path.string()));
  ASSERT_NO_FATAL_FAILURE(TypeSession(program, session, place.asciiName, "menu.ans"));
  const pid_t pid = program.pid();
  ASSERT_TRUE(program.waitFor([&] { return WaitsForRoomIn(pid, fifo); })) << "never waited for room in the FIFO";

  way.stop(program);
  const std::optional<ExitStatus> exit = program.waitExit(std::chrono::milliseconds(8000));
  ASSERT_TRUE(exit) << "still waiting\n" << program.screenDump();
  EXPECT_EQ(*exit, ExitStatus::exited(way.exitStatus));
  EXPECT_TRUE(program.terminalRestored());

  // The stop came after the labels were typed: they are kept in LABELS.SAV.
  std::set<std::string> expected{place.fifo, "LABELS.SAV"};
  if (*place.left != '\0') {
    expected.insert(place.left);
    EXPECT_EQ(Difference(ReadFile(dir.path / place.left),
                         ExpectedAsciiFile(Layouts[session.menuType - 1].ascii, TypedLabels(session.count))),
              "");
  }
  EXPECT_EQ(Names(dir.path), expected);
  EXPECT_TRUE(fs::is_fifo(fifo));
}

INSTANTIATE_TEST_SUITE_P(Places, StopWhileWaitingForRoom,
                         ::testing::Combine(::testing::ValuesIn(FifoPlaces), ::testing::ValuesIn(StopWays)),
                         [](const auto& placeAndWay) {
                           return std::string(std::get<0>(placeAndWay.param).name) + "_" +
                                  std::get<1>(placeAndWay.param).name;
                         });

// ---- a user's own link -------------------------------------------------------

// In a shared sticky directory, as /tmp is, the user's own link to a menu
// file elsewhere is followed: the file there is replaced, keeping its access
// bits, and the link stays the same link.
TEST(OwnLinkInASharedDirectory, IsFollowedAndStaysALink) {
  TempDir dir;
  ASSERT_EQ(chmod(dir.path.c_str(), 01777), 0);
  ASSERT_TRUE(fs::create_directory(dir.path / "MENUS"));
  const fs::path target = dir.path / "MENUS" / "BOARD.ANS";
  std::ofstream(target, std::ios::binary) << "the earlier menu\r\n";
  fs::permissions(target, fs::perms(0640));
  fs::create_symlink(target, dir.path / "MENU.ANS");

  const Session& session = SessionOfType(3);
  PtyProgram program(pty::InDirectory(dir.path.string()));
  ASSERT_NO_FATAL_FAILURE(TypeSession(program, session, "menu.asc", "menu.ans"));
  const std::optional<ExitStatus> exit = program.waitExit();
  ASSERT_TRUE(exit) << program.screenDump();
  EXPECT_EQ(*exit, ExitStatus::exited(0));

  const MenuLayout& layout = Layouts[session.menuType - 1];
  EXPECT_TRUE(fs::is_symlink(dir.path / "MENU.ANS"));
  EXPECT_EQ(fs::read_symlink(dir.path / "MENU.ANS"), target);
  EXPECT_EQ(Difference(ReadFile(target), ExpectedAnsiFile(layout.ansi, TypedLabels(session.count))), "");
  EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640));
  EXPECT_EQ(Difference(ReadFile(dir.path / "MENU.ASC"), ExpectedAsciiFile(layout.ascii, TypedLabels(session.count))),
            "");
  EXPECT_EQ(Names(dir.path), (std::set<std::string>{"MENU.ANS", "MENU.ASC", "MENUS"}));
  EXPECT_EQ(Names(dir.path / "MENUS"), std::set<std::string>{"BOARD.ANS"});
}

// ---- runs that fail together -------------------------------------------------

// Twenty runs in one directory, of every menu type, started together and
// given their keys together, all fail (code 76) and append to one log: it
// ends up holding exactly twenty whole entries, one for each run.
TEST(RunsThatFailTogether, EachLogOneWholeEntry) {
  constexpr int Runs = 20;
  TempDir dir;
  std::vector<std::unique_ptr<PtyProgram>> programs;
  for (int run = 0; run < Runs; ++run) programs.push_back(std::make_unique<PtyProgram>(pty::InDirectory(dir.path.string())));
  for (auto& program : programs) ASSERT_TRUE(program->waitForText(23, "Press any key...")) << program->screenDump();
  for (int run = 0; run < Runs; ++run)
    programs[run]->send(SessionKeys(SessionOfType(run % 6 + 1), "nodir/menu.asc", "menu.ans", true));
  for (auto& program : programs) {
    const std::optional<ExitStatus> exit = program->waitExit();
    ASSERT_TRUE(exit) << program->screenDump();
    EXPECT_EQ(*exit, ExitStatus::exited(1));
  }

  std::map<int, int> wanted;  // entries by address
  for (int run = 0; run < Runs; ++run) ++wanted[100 * (run % 6 + 1)];
  const std::string log = ReadFile(dir.path / "ERROR.LOG");
  std::string_view rest = log;
  std::map<int, int> found;
  const std::size_t size = Banner.size() + 49 + Number(76).size() + Number(100).size();
  while (rest.size() >= size) {
    const std::string_view entry = rest.substr(0, size);
    int address = 0;
    for (int type = 1; type <= 6; ++type)
      if (IsEntry(entry, 76, 100 * type)) address = 100 * type;
    ASSERT_NE(address, 0) << "not a whole entry at byte " << log.size() - rest.size() << ":\n" << log;
    ++found[address];
    rest.remove_prefix(size);
  }
  EXPECT_EQ(rest, "") << "bytes behind the last whole entry";
  EXPECT_EQ(found, wanted);
}

// ---- a log cut inside a line -------------------------------------------------

struct LogEnd {
  const char* name;
  std::string before;
  std::string_view between;  // what comes between the old bytes and the entry
};

void PrintTo(const LogEnd& end, std::ostream* out) { *out << end.name; }

const LogEnd LogEnds[] = {
    {"CutInsideALine", std::string(Banner) + "-> Error: 61  at addr", "\r\n"},
    {"CutBetweenCrAndLf", std::string(Banner) + "-> Error: 61  at address: 100  on 11-02-1994 at 14:07:33\r", "\r\n"},
    {"EndsInALineEnd", std::string(Banner) + "-> Error: 61  at address: 100  on 11-02-1994 at 14:07:33\r\n", ""},
    {"EndsInTheEndOfFileByte", std::string(Banner) + "-> Error: 61  at address: 100  on 11-02-1994 at 14:07:33\r\n\x1A", ""},
};

class LogBehind : public ::testing::TestWithParam<LogEnd> {};

// The old bytes stay as they were; a line end comes first only behind a
// last byte that is neither LF nor the end-of-file byte.
TEST_P(LogBehind, TheNextEntryBeginsOnALineOfItsOwn) {
  const LogEnd& end = GetParam();
  TempDir dir;
  std::ofstream(dir.path / "ERROR.LOG", std::ios::binary) << end.before;
  PtyProgram program(pty::InDirectory(dir.path.string()));
  ASSERT_NO_FATAL_FAILURE(TypeSession(program, SessionOfType(4), "nodir/menu.asc", "menu.ans"));
  const std::optional<ExitStatus> exit = program.waitExit();
  ASSERT_TRUE(exit) << program.screenDump();
  EXPECT_EQ(*exit, ExitStatus::exited(1));
  const std::string log = ReadFile(dir.path / "ERROR.LOG");
  ASSERT_GE(log.size(), end.before.size() + end.between.size());
  EXPECT_EQ(log.substr(0, end.before.size()), end.before);
  EXPECT_EQ(log.substr(end.before.size(), end.between.size()), end.between);
  EXPECT_TRUE(IsEntry(std::string_view(log).substr(end.before.size() + end.between.size()), 76, 400)) << log;
}

INSTANTIATE_TEST_SUITE_P(Ends, LogBehind, ::testing::ValuesIn(LogEnds),
                         [](const ::testing::TestParamInfo<LogEnd>& end) { return std::string(end.param.name); });

}  // namespace
}  // namespace lf::test
