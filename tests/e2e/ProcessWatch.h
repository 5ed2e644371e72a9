// What the kernel says of the program while it runs: its peak memory, its
// scheduling state, the bytes it has written, its children.  Read from
// /proc; each reads 0 or an empty answer once the process is gone.
#pragma once

#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

namespace lf::test {

inline std::string ProcText(pid_t pid, const char* file) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A field of /proc/<pid>/status or /proc/<pid>/io, as a number ("VmHWM:").
inline long long ProcField(pid_t pid, const char* file, const std::string& name) {
  std::istringstream lines(ProcText(pid, file));
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(name, 0) == 0) return std::stoll(line.substr(name.size()));
  return 0;
}

// The peak resident memory so far, in kB.
inline long long PeakResidentKb(pid_t pid) { return ProcField(pid, "status", "VmHWM:"); }

// The bytes the process has handed to write(2) so far.
inline long long BytesWritten(pid_t pid) { return ProcField(pid, "io", "wchar:"); }

// How often the main thread has gone to sleep of itself (in a wait).
inline long long Sleeps(pid_t pid) { return ProcField(pid, "status", "voluntary_ctxt_switches:"); }

// The state letter of /proc/<pid>/stat: R, S, T (stopped), ...; 0 when gone.
inline char ProcessState(pid_t pid) {
  const std::string stat = ProcText(pid, "stat");
  const std::size_t name = stat.rfind(')');
  return name == std::string::npos || name + 2 >= stat.size() ? '\0' : stat[name + 2];
}

// The first child of `pid`, or -1.
inline pid_t FirstChild(pid_t pid) {
  std::istringstream children(ProcText(pid, ("task/" + std::to_string(pid) + "/children").c_str()));
  pid_t child = -1;
  return children >> child ? child : -1;
}

// Whether the program's main thread waits in poll(2) with `file` open: a
// wait for room in a FIFO.
inline bool WaitsForRoomIn(pid_t pid, const std::filesystem::path& file) {
  std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  if (!(syscall >> number) || (number != SYS_poll && number != SYS_ppoll)) return false;
  struct stat wanted {};
  if (stat(file.c_str(), &wanted) != 0) return false;
  std::error_code error;
  for (const std::filesystem::directory_entry& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    struct stat held {};
    if (stat(entry.path().c_str(), &held) == 0 && held.st_dev == wanted.st_dev && held.st_ino == wanted.st_ino)
      return true;
  }
  return false;
}

// Waits until `condition` holds, trying every 10 ms for at most `timeout`.
inline bool Eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds timeout = std::chrono::milliseconds(10000)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace lf::test
