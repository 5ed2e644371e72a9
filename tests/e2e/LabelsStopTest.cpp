// The runs without a terminal under stops and vanishing readers, end to end:
// --labels and --read of a FIFO that has no writer wait for one as cat(1)
// does, and each stop ends the wait with its status; a menu FIFO whose reader
// leaves is a failing write like any other; a stop in the middle of --labels
// leaves no new file behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/ProcessWatch.h"
#include "tests/menufile/ExpectedMenu.h"

namespace lf::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A stop is to end the run at once; the margin is for a loaded machine.
constexpr auto StopBound = 3s;

// The program started in `dir` with `arguments`, its standard output and
// error in files there, standard input from /dev/null.
struct Started {
  pid_t pid = -1;
  Started(const std::vector<std::string>& arguments, const fs::path& dir) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> words{LF_BINARY};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    char lang[] = "LANG=C.UTF-8";
    char* envp[] = {lang, nullptr};
    if (posix_spawn(&pid, LF_BINARY, &actions, nullptr, argv.data(), envp) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  // The wait(2) status once it has ended, or nullopt after `timeout` (then
  // it is killed).
  std::optional<int> end(std::chrono::milliseconds timeout = 10000ms) {
    int status = 0;
    if (!Eventually([&] { return waitpid(pid, &status, WNOHANG) == pid; }, timeout)) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return std::nullopt;
    }
    return status;
  }
};

// The hidden new files a replacement leaves while it is being written.
std::vector<std::string> HiddenFiles(const fs::path& dir) {
  std::vector<std::string> hidden;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().starts_with(".")) hidden.push_back(entry.path().filename().string());
  return hidden;
}

struct Stopping {
  const char* name;
  int signal;
  int status;
  const char* says;  // the line on standard error, "" for none
};

void PrintTo(const Stopping& stopping, std::ostream* out) { *out << stopping.name; }

// clang-format off
const Stopping Stoppings[] = {
  // name        signal     status  the line on standard error
  { "Sigterm",   SIGTERM,   143,    "" },
  { "Sigint",    SIGINT,    130,    "" },
  { "Sighup",    SIGHUP,    129,    "" },
  { "Sigusr1",   SIGUSR1,   138,    "lanternforge: stopped by SIGUSR1 (User defined signal 1)\n" },
  { "Sigalrm",   SIGALRM,   142,    "lanternforge: stopped by SIGALRM (Alarm clock)\n" },
  { "Sigvtalrm", SIGVTALRM, 154,    "lanternforge: stopped by SIGVTALRM (Virtual timer expired)\n" },
  { "Sigxcpu",   SIGXCPU,   152,    "lanternforge: stopped by SIGXCPU (CPU time limit exceeded)\n" },
};
// clang-format on

struct FifoMode {
  const char* name;
  std::vector<std::string> arguments;  // reading the FIFO "in"
};

void PrintTo(const FifoMode& mode, std::ostream* out) { *out << mode.name; }

const FifoMode FifoModes[] = {
    {"Labels", {"--labels", "in"}},
    {"Read", {"--read", "in"}},
};

class FifoWithoutWriter : public ::testing::TestWithParam<std::tuple<FifoMode, Stopping>> {};

// The run waits for a writer, asleep; the stop ends the wait at once with
// its status, nothing written.
TEST_P(FifoWithoutWriter, WaitsAsCatDoesAndAStopEndsTheWait) {
  const auto& [mode, stopping] = GetParam();
  TempDir dir;
  ASSERT_EQ(mkfifo((dir.path / "in").c_str(), 0600), 0);
  Started run(mode.arguments, dir.path);
  ASSERT_GT(run.pid, 0);
  // Asleep in poll(2) with the FIFO open: the wait for a writer, reached
  // however slowly a loaded machine starts the program.
  ASSERT_TRUE(Eventually([&] { return WaitsForRoomIn(run.pid, dir.path / "in"); })) << "not waiting for a writer";
  const auto stopped = std::chrono::steady_clock::now();
  kill(run.pid, stopping.signal);
  const std::optional<int> status = run.end();
  ASSERT_TRUE(status) << "still waiting after the stop";
  EXPECT_LT(std::chrono::steady_clock::now() - stopped, StopBound);
  ASSERT_TRUE(WIFEXITED(*status)) << "killed by signal " << WTERMSIG(*status);
  EXPECT_EQ(WEXITSTATUS(*status), stopping.status);
  EXPECT_FALSE(fs::exists(dir.path / "MENU.ASC"));
  EXPECT_EQ(ReadFile(dir.path / "out.txt"), "");
  EXPECT_EQ(ReadFile(dir.path / "err.txt"), stopping.says);
}

INSTANTIATE_TEST_SUITE_P(Stops, FifoWithoutWriter, ::testing::Combine(::testing::ValuesIn(FifoModes), ::testing::ValuesIn(Stoppings)),
                         [](const ::testing::TestParamInfo<std::tuple<FifoMode, Stopping>>& run) {
                           return std::string(std::get<0>(run.param).name) + std::get<1>(run.param).name;
                         });

// The ANSI menu goes to a FIFO whose buffer is full, so the write waits for
// room; then the reader leaves.  The write fails with EPIPE: error code 57
// (as a FIFO without a reader at the open), one ERROR.LOG entry, one line,
// status 1, never death by SIGPIPE.
TEST(MenuFifo, AReaderThatLeavesIsAFailingWrite) {
  TempDir dir;
  std::ofstream(dir.path / "labels.txt") << "Files\nMessages\n";
  ASSERT_EQ(mkfifo((dir.path / "MENU.ANS").c_str(), 0600), 0);
  const int reader = open((dir.path / "MENU.ANS").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const std::string filler(4096, 'x');
  while (write(reader, filler.data(), filler.size()) > 0) {
  }
  Started run({"--labels", "labels.txt"}, dir.path);
  ASSERT_GT(run.pid, 0);
  ASSERT_TRUE(Eventually([&] { return WaitsForRoomIn(run.pid, dir.path / "MENU.ANS"); })) << "never waited for room";
  close(reader);
  const std::optional<int> status = run.end();
  ASSERT_TRUE(status);
  ASSERT_TRUE(WIFEXITED(*status)) << "killed by signal " << WTERMSIG(*status);
  EXPECT_EQ(WEXITSTATUS(*status), 1);
  EXPECT_NE(ReadFile(dir.path / "ERROR.LOG").find(" 57 "), std::string::npos) << ReadFile(dir.path / "ERROR.LOG");
  EXPECT_NE(ReadFile(dir.path / "err.txt").find("cannot write MENU.ANS"), std::string::npos) << ReadFile(dir.path / "err.txt");
}

// Stops at random moments of --labels (mostly inside the flush and the
// rename of the new files): no hidden new file stays, each menu file is
// whole or absent, and a stop that was handled ends with its status.
TEST(StopDuringLabels, LeavesNoNewFileBehind) {
  TempDir dir;
  std::ofstream(dir.path / "labels.txt") << "Files\nMessages\nDoors\n";
  // The files a run that is not stopped writes: what "whole" means.
  const fs::path reference = dir.path / "whole";
  fs::create_directory(reference);
  fs::copy_file(dir.path / "labels.txt", reference / "labels.txt");
  Started saving({"--labels", "labels.txt"}, reference);
  ASSERT_GT(saving.pid, 0);
  const std::optional<int> saved = saving.end();
  ASSERT_TRUE(saved && WIFEXITED(*saved) && WEXITSTATUS(*saved) == 0);
  std::mt19937 random(20261225);
  for (int round = 0; round < 40; ++round) {
    const Stopping& stopping = Stoppings[round % 3];
    for (const char* menu : {"MENU.ASC", "MENU.ANS"}) fs::remove(dir.path / menu);
    Started run({"--labels", "labels.txt"}, dir.path);
    ASSERT_GT(run.pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
    kill(run.pid, stopping.signal);
    const std::optional<int> status = run.end();
    ASSERT_TRUE(status);
    EXPECT_EQ(HiddenFiles(dir.path), std::vector<std::string>{}) << "round " << round;
    // Killed before the handlers were armed or after they were put back
    // (no file open then), ended with the stop's status, or saved before the
    // stop came.
    if (WIFSIGNALED(*status)) {
      EXPECT_EQ(WTERMSIG(*status), stopping.signal);
    } else {
      EXPECT_TRUE(WEXITSTATUS(*status) == stopping.status || WEXITSTATUS(*status) == 0) << WEXITSTATUS(*status);
    }
    for (const char* menu : {"MENU.ASC", "MENU.ANS"}) {
      if (fs::exists(dir.path / menu)) {
        EXPECT_EQ(ReadFile(dir.path / menu), ReadFile(reference / menu)) << menu << ", round " << round;
      }
    }
    ASSERT_FALSE(HasFatalFailure());
  }
}

}  // namespace
}  // namespace lf::test
