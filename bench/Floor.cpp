// The floor of the benchmarks: about the least a C++ program can do in
// Lanternforge's seat.  It takes the terminal raw, draws one line ending in
// the underscore of a key wait, and then sleeps in poll(2) until a key comes,
// answering each key with one byte (the key itself).  Ctrl-C or the end of
// input ends it.  It is built on its own, with nothing of the project linked
// in, so its start, memory and key latency are the machine's, not ours.
//
// With --save SOURCE... DIRECTORY it is instead the floor of a save: each
// source read whole and written as a new file in DIRECTORY, flushed to the
// disk and renamed over the source's name there, then one flush of the
// directory, as a menu save does it.
//
// With --blink it also blinks the underscore as the opening screen does:
// once a second, on the second of the wall clock, one toggle written, the
// one sleep in between; the floor of the idle figures.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "dialogue/ExitStatus.h"  // a table of constants: nothing linked

namespace {

constexpr char CtrlC = 3;

// Writes all of `bytes`; false once the terminal refuses them.
bool WriteAll(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

// Writes all of `bytes` to `fd`; false on a failure.
bool WriteAllTo(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

// The whole of the file `path`; false when it cannot be read.
bool ReadAll(const char* path, std::string& bytes) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char chunk[65536];
  ssize_t got = 0;
  while ((got = read(fd, chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<std::size_t>(got));
  close(fd);
  return got == 0;
}

// --save: 0 once every file and the directory are on the disk, else 1.
int Save(int count, char** sources, const char* directory) {
  const int dir = open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return 1;
  for (int i = 0; i < count; ++i) {
    std::string bytes;
    const char* slash = std::strrchr(sources[i], '/');
    const std::string name = slash != nullptr ? slash + 1 : sources[i];
    const std::string temporary = "." + name + ".new";
    if (!ReadAll(sources[i], bytes)) return 1;
    const int fd = openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return 1;
    const bool written = WriteAllTo(fd, bytes) && fsync(fd) == 0;
    if (close(fd) != 0 || !written || renameat(dir, temporary.c_str(), dir, name.c_str()) != 0) return 1;
  }
  const bool synced = fsync(dir) == 0;
  close(dir);
  return synced ? 0 : 1;
}

// The time to the next second of the wall clock, to the nanosecond: the
// program's sleep ends on the second, and so does the floor's, so that both
// wake at the instant every other once-a-second timer of the machine does.
timespec ToNextSecond() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return timespec{0, 1000000000L - now.tv_nsec};
}

int main(int argc, char** argv) {
  if (argc > 3 && std::strcmp(argv[1], "--save") == 0) return Save(argc - 3, argv + 2, argv[argc - 1]);
  const bool blink = argc > 1 && std::strcmp(argv[1], "--blink") == 0;
  bool shown = true;
  termios found{};
  if (tcgetattr(STDIN_FILENO, &found) != 0) return lf::UsageStatus;  // as the program without a terminal
  termios raw = found;
  cfmakeraw(&raw);
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);

  bool going = WriteAll("\x1b[H\x1b[2JPress any key..._");
  while (going) {
    pollfd ready{STDIN_FILENO, POLLIN, 0};
    const timespec timeout = ToNextSecond();
    const int got = ppoll(&ready, 1, blink ? &timeout : nullptr, nullptr);
    if (got < 0) continue;  // interrupted by a signal
    if (got == 0) {
      shown = !shown;
      going = WriteAll(shown ? "\b_" : "\b ");
      continue;
    }
    char key = 0;
    going = read(STDIN_FILENO, &key, 1) == 1 && key != CtrlC && WriteAll(std::string(1, key));
  }

  tcsetattr(STDIN_FILENO, TCSANOW, &found);
  return 0;
}
