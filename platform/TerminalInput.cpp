// The terminal's input loop: the keyboard read without blocking into the
// decoder, the signals the wait let in acted on, and the sleep of a key
// wait.  The type-ahead is bounded: while it has room, or while the dialogue
// takes keys from it, the keyboard is read as far as there is room and the
// rest waits in the kernel (a paste arrives whole); once it is full and no
// key has been taken for DropAfter, what comes is read all the same, one
// chunk at a time, and dropped with one bell, so that a Ctrl-C behind a
// flood the dialogue cannot keep up with still ends the run at once.
// The same service runs inside the waits elsewhere (Wait::forDescriptor,
// Wait::until), so a stop ends those too.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <string_view>

#include "console/Failure.h"
#include "platform/TerminalState.h"

namespace lf {

namespace {

// Bytes read from the terminal at a time; the terminal is read while the
// type-ahead has room for a whole read (or is stuck), so that the rest waits
// in the kernel.
constexpr std::size_t ReadChunk = 4096;
constexpr char CtrlCByte = 3;

// Reads what the keyboard has sent, without blocking, into the decoder, for
// as long as the type-ahead has room; the stops and the hang-up are looked at
// before every read (the look lets the signals in), so that a flood cannot
// hold them up.  With the type-ahead full one chunk is read and dropped,
// save for a Ctrl-C in it, and the first drop of a flood rings the bell.
void ReadInput(TerminalState& s) {
  char bytes[ReadChunk];
  if (std::chrono::steady_clock::now() - s.quietAt < QuietLookLasts) return;
  while (WillRead(s) && !StopPending(s)) {
    pollfd ready[1] = {{s.in, POLLIN, 0}};
    if (s.wait.sleep(ready, std::chrono::steady_clock::now()) <= 0) return;
    if (!(ready[0].revents & POLLIN)) {
      s.hungUp = true;  // POLLHUP, POLLERR or POLLNVAL with nothing left to read
      return;
    }
    const bool fits = s.decoder.room() >= ReadChunk;  // a whole read fits in the type-ahead
    const ssize_t got = read(s.in, bytes, sizeof bytes);
    if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
      s.hungUp = true;  // end of input, or EIO after a hang-up
      return;
    }
    if (got < 0) continue;
    const std::string_view read(bytes, static_cast<std::size_t>(got));
    if (fits) {
      s.decoder.feed(read, std::chrono::steady_clock::now());
      s.dropping = false;
      continue;
    }
    if (read.find(CtrlCByte) != std::string_view::npos) s.ctrlCDropped = true;
    if (!s.dropping) s.bellsDue.fetch_add(1);
    s.dropping = true;
    return;
  }
}

}  // namespace

bool StopPending(const TerminalState& s) {
  return Wait::stopStatus() != 0 || s.decoder.interrupted() || s.ctrlCDropped || s.hungUp;
}

// A Ctrl-C ends the run once the keys typed before it have been taken, so
// that a paste or a fast typist's "Files", Enter and Ctrl-C keeps the label;
// in the waits that take no key (a write waiting for room, a pause) it ends
// it all the same, DropAfter after it came or after the last key taken.  One
// behind a full type-ahead ends it at once.
bool CtrlCDue(const TerminalState& s, Asking asking) {
  if (s.ctrlCDropped) return true;
  if (!s.decoder.interrupted()) return false;
  if (s.decoder.keysBeforeInterrupt() == 0) return true;
  const SteadyTime since = std::max(s.lastTaken, s.decoder.interruptedAt());
  return asking == Asking::NoKey && std::chrono::steady_clock::now() - since >= DropAfter;
}

bool Stuck(const TerminalState& s) { return std::chrono::steady_clock::now() - s.lastTaken >= DropAfter; }

bool WillRead(const TerminalState& s) { return !s.hungUp && (s.decoder.room() >= ReadChunk || Stuck(s)); }

// Inside a write (a wait for room) it only reads and stops: the frame being
// written comes first, the repaint and the bell after it.
void Service(TerminalState& s, Asking asking) {
  Wait::drain();
  ReadInput(s);
  s.decoder.expire(std::chrono::steady_clock::now());
  if (int status = Wait::stopStatus(); status != 0) throw Stop{status};
  if (CtrlCDue(s, asking)) throw Stop{StopStatusOf(SIGINT), true};
  if (s.hungUp) throw Stop{StopStatusOf(SIGHUP)};
  // Given back for good, the terminal is only stopped with the job and rung.
  if (Wait::takeSuspendRequest()) s.restored ? s.wait.suspend() : Suspend(s);
  if (Wait::takeContinued() && !s.restored) Resume(s);
  if (s.writing) return;
  if (!s.restored) TakeResize(s);
  if (s.repaintDue && !s.restored) Repaint(s);
  if (s.bellsDue.load() != 0) RingBell(s);
}

// A sleep that ends with nothing to read (the deadline, the self-pipe, a
// signal let in) is itself the look at the keyboard for QuietLookLasts.
void Sleep(TerminalState& s, SteadyTime until) {
  pollfd keyboard[1] = {{WillRead(s) ? s.in : -1, POLLIN, 0}};  // a descriptor of -1 is passed over
  if (s.wait.sleep(keyboard, until) == 0 && keyboard[0].fd >= 0) s.quietAt = std::chrono::steady_clock::now();
}

int ServeKeyboard(void* terminalState) {
  auto& s = *static_cast<TerminalState*>(terminalState);
  Service(s, Asking::NoKey);
  return WillRead(s) ? s.in : -1;
}

}  // namespace lf
