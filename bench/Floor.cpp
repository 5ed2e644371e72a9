// The floor of the benchmarks: about the least a C++ program can do in
// Lanternforge's seat.  It takes the terminal raw, draws one line ending in
// the underscore of a key wait, and then sleeps in poll(2) until a key comes,
// answering each key with one byte (the key itself).  Ctrl-C or the end of
// input ends it.  It is built on its own, with nothing of the project linked
// in, so its start, memory and key latency are the machine's, not ours.
//
// With --blink it also blinks the underscore as the opening screen does:
// once a second, on the second of the wall clock, one toggle written, the
// one sleep in between; the floor of the idle figures.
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

// The milliseconds to the next second of the wall clock.
int ToNextSecond() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<int>((1000000000L - now.tv_nsec) / 1000000L) + 1;
}

int main(int argc, char** argv) {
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
    const int got = poll(&ready, 1, blink ? ToNextSecond() : -1);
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
