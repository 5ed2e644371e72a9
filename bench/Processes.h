// The benchmarks' ways of starting the program: as a whole process timed from
// its spawn to its end, and in a pseudo-terminal of 80 x 25 of its own.
#pragma once

#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace lf::bench {

// The median of `values`: the middle one, or the mean of the two middle ones
// of an even count; 0 of none.
template <typename T>
T Median(std::vector<T> values) {
  if (values.empty()) return T{};
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// A new folder of the benchmark's own under /tmp, for the runs' files; empty
// when none could be made.
inline std::filesystem::path ScratchFolder() {
  char pattern[] = "/tmp/lanternforge-bench-XXXXXX";
  return mkdtemp(pattern) == nullptr ? std::filesystem::path() : std::filesystem::path(pattern);
}

// Starts `words` (found on PATH) in `dir` with its input from and its output
// to /dev/null and waits for it; the time from the spawn to the end of the
// wait, in microseconds, or -1 when it failed or did not end with 0.
inline double TimedRun(const std::vector<std::string>& words, const std::filesystem::path& dir) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  std::vector<std::string> copy = words;
  std::vector<char*> argv;
  for (std::string& word : copy) argv.push_back(word.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  const double took = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? took : -1;
}

// Starts `argv` (argv[0] a path) in `dir` on a new pseudo-terminal of 80 x 25
// with only `environment`; its process id (-1 when it could not be forked),
// and our side of its terminal in `master`.
inline pid_t StartInTerminal(char* const argv[], const char* const environment[], const std::filesystem::path& dir,
                             int& master) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    execve(argv[0], argv, const_cast<char**>(environment));
    _exit(127);
  }
  return pid;
}

}  // namespace lf::bench
