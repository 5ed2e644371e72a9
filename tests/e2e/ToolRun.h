// The real program run as a command-line tool, without a terminal: its
// standard input fed from a text, its standard output and error caught.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/ptyharness/PtyHarness.h"

namespace lf::test {

struct ToolRun {
  std::optional<int> status;  // nullopt: killed, or still running after the time-out
  std::string out;
  std::string err;
};

struct ToolOptions {
  std::string input;                                     // standard input, then its end
  std::vector<std::string> environment{"LANG=C.UTF-8"};  // the whole environment
  // Resource limits the program starts with, e.g. {{RLIMIT_FSIZE, 1000}}.
  std::vector<std::pair<int, rlim_t>> limits;
  // A file standard output is opened on in place of the pipe (/dev/full,
  // say); run.out then stays empty.
  const char* standardOutput = nullptr;
};

// Runs the program with `arguments` in `dir` and waits for it, with a
// generous time-out after which it is killed.
inline ToolRun RunTool(const std::vector<std::string>& arguments, const std::filesystem::path& dir,
                       const ToolOptions& options = {}) {
  int inPipe[2], outPipe[2], errPipe[2];
  if (pipe2(inPipe, O_CLOEXEC) != 0 || pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
  if (options.standardOutput != nullptr) {
    posix_spawn_file_actions_addopen(&actions, 1, options.standardOutput, O_WRONLY, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  }
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  std::vector<std::string> words{LF_BINARY};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = options.environment;
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  // The limits are set in this process for the moment of the spawn, which
  // the child inherits them from, and then set back.
  std::vector<std::pair<int, rlimit>> saved;
  for (const auto& [resource, value] : options.limits) {
    rlimit old{};
    getrlimit(resource, &old);
    saved.emplace_back(resource, old);
    const rlimit lowered{value, old.rlim_max};
    setrlimit(resource, &lowered);
  }
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  for (const auto& [resource, old] : saved) setrlimit(resource, &old);
  posix_spawn_file_actions_destroy(&actions);
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPipe[1]);

  ToolRun run;
  std::string_view input = options.input;
  pollfd ends[3] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}, {inPipe[1], POLLOUT, 0}};
  if (input.empty()) close(inPipe[1]), ends[2].fd = -1;
  std::string* into[2] = {&run.out, &run.err};
  const auto deadline = std::chrono::steady_clock::now() + pty::DefaultTimeout;
  signal(SIGPIPE, SIG_IGN);  // the program may end without reading its input
  while (spawned == 0 && (ends[0].fd >= 0 || ends[1].fd >= 0) && std::chrono::steady_clock::now() < deadline) {
    if (poll(ends, 3, 100) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (ends[i].fd < 0 || ends[i].revents == 0) continue;
      char bytes[4096];
      const ssize_t got = read(ends[i].fd, bytes, sizeof bytes);
      if (got > 0)
        into[i]->append(bytes, static_cast<std::size_t>(got));
      else
        close(ends[i].fd), ends[i].fd = -1;
    }
    if (ends[2].fd >= 0 && ends[2].revents != 0) {
      const ssize_t put = write(ends[2].fd, input.data(), input.size());
      if (put > 0) input.remove_prefix(static_cast<std::size_t>(put));
      if (put <= 0 || input.empty()) close(ends[2].fd), ends[2].fd = -1;
    }
  }
  const bool stillRunning = ends[0].fd >= 0 || ends[1].fd >= 0;
  for (const pollfd& end : ends)
    if (end.fd >= 0) close(end.fd);
  if (spawned != 0) return run;
  if (stillRunning) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

}  // namespace lf::test
