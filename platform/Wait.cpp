// The signal handlers, the self-pipe and the one wait: the one place of the
// program that handles the signals that end the run or change its terminal
// (the faults have FatalSignals.cpp), and the one sleep every wait ends in.
#include "platform/Wait.h"

#include <fcntl.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>
#include <vector>

#include "console/Failure.h"
#include "platform/DefaultAction.h"

namespace lf {

namespace {

// clang-format off
// The signals that end the run or change its terminal, and what each asks.
// Every signal that can be caught and whose default ends the process ends
// the run as SIGTERM does (the terminal given back, the labels kept), but
// for the faults (FatalSignals.cpp: SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT,
// SIGSYS, SIGTRAP), SIGPIPE (ignored: a write fails with EPIPE) and SIGXFSZ
// (ignored by Main: a write past the file-size limit fails with code 61).
// SIGXCPU, whose default also dumps core, comes with the soft CPU limit,
// before the hard one kills: time enough to end cleanly.  The real-time
// signals, whose numbers the C library decides at run time, are ended on
// too (HandledSet).
enum class Asks { End, Resize, Suspend, Continue };
struct HandledSignal {
  int number;
  Asks asks;
};
constexpr std::array<HandledSignal, FixedSignalCount> HandledSignals = {{
  // signal    asks
  { SIGINT,    Asks::End      },
  { SIGTERM,   Asks::End      },
  { SIGHUP,    Asks::End      },
  { SIGQUIT,   Asks::End      },
  { SIGWINCH,  Asks::Resize   },
  { SIGTSTP,   Asks::Suspend  },
  { SIGCONT,   Asks::Continue },
  { SIGUSR1,   Asks::End      },
  { SIGUSR2,   Asks::End      },
  { SIGALRM,   Asks::End      },
  { SIGVTALRM, Asks::End      },
  { SIGPROF,   Asks::End      },
  { SIGIO,     Asks::End      },
  { SIGPWR,    Asks::End      },
  { SIGSTKFLT, Asks::End      },
  { SIGXCPU,   Asks::End      },
}};
// clang-format on

// Shared with the handlers, so process-wide.
std::atomic<bool> armed{false};
std::atomic<int> requestedStatus{0};  // the exit status a signal asked for, 0 for none
std::atomic<bool> resized{false};     // SIGWINCH since the last look at the size
std::atomic<bool> suspendAsked{false};  // SIGTSTP not yet acted on
std::atomic<bool> continued{false};   // SIGCONT not yet acted on
std::atomic<unsigned> wakes{0};       // wake() calls so far, counted after the byte is written
unsigned wakesDrained = 0;            // the count at the last drain (program thread only)
struct sigaction handling {};         // the action installed for each handled signal
std::atomic<int> wakeRead{-1};        // the self-pipe: read end polled,
std::atomic<int> wakeWrite{-1};       // write end poked

// The real-time signals' range, read once out of the handler's way.
std::atomic<int> realTimeFirst{0};
std::atomic<int> realTimeLast{-1};

// How often a sleep that keeps finding something ready lets the signals in.
constexpr std::chrono::milliseconds AdmitInterval{10};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

extern "C" void OnSignal(int number) {
  const int savedErrno = errno;
  if (number >= realTimeFirst.load() && number <= realTimeLast.load()) {
    int none = 0;
    requestedStatus.compare_exchange_strong(none, StopStatusOf(number));
  }
  for (const HandledSignal& handled : HandledSignals) {
    if (handled.number != number) continue;
    switch (handled.asks) {
      case Asks::End: {
        int none = 0;
        requestedStatus.compare_exchange_strong(none, StopStatusOf(number));  // the first one decides
        break;
      }
      case Asks::Resize: resized = true; break;
      case Asks::Suspend: suspendAsked = true; break;
      case Asks::Continue: continued = true; break;
    }
  }
  Wait::wake();
  errno = savedErrno;
}

// The numbers of the handled signals: the table's, then the real-time ones.
std::vector<int> HandledNumbers() {
  std::vector<int> numbers;
  for (const HandledSignal& handled : HandledSignals) numbers.push_back(handled.number);
  realTimeFirst = SIGRTMIN;
  realTimeLast = SIGRTMAX;
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) numbers.push_back(number);
  return numbers;
}

sigset_t HandledSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int number : HandledNumbers()) sigaddset(&set, number);
  return set;
}

}  // namespace

Wait::Wait(Signals signals) {
  if (signals == Signals::Unhandled) return;
  if (armed.exchange(true)) throw std::logic_error("the signals are already handled");
  handled_ = true;
  requestedStatus = 0;
  resized = suspendAsked = continued = false;
  wakesDrained = wakes.load();
  // Blocked before the handlers are armed: from here on they run only
  // inside the sleep.
  const sigset_t blocked = HandledSet();
  pthread_sigmask(SIG_BLOCK, &blocked, &entryMask_);
  foundMask_ = entryMask_;
  const std::vector<int> numbers = HandledNumbers();
  for (int number : numbers) sigdelset(&foundMask_, number);
  int ends[2];
  if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) == 0) {
    wakeRead = ends[0];
    wakeWrite = ends[1];
  }
  // The pipe only wakes a sleep for the tone thread's news; a signal needs
  // none, since the sleep's mask is the one moment it may come.
  struct sigaction& action = handling;
  action = {};
  action.sa_handler = OnSignal;
  action.sa_mask = blocked;
  // One call a signal: installed, and put back where it was found ignored.
  foundActions_.assign(numbers.size(), {});
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    sigaction(numbers[i], &action, &foundActions_[i]);
    if (foundActions_[i].sa_handler == SIG_IGN) sigaction(numbers[i], &foundActions_[i], nullptr);
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &foundPipeAction_);
}

Wait::~Wait() {
  if (!handled_) return;
  // Ignoring a signal drops it where it is pending (so only those pending
  // are ignored first); then the actions and the mask as found.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigset_t pending;
  if (sigpending(&pending) != 0) sigfillset(&pending);
  const std::vector<int> numbers = HandledNumbers();
  for (std::size_t i = 0; i < numbers.size() && i < foundActions_.size(); ++i) {
    if (sigismember(&pending, numbers[i]) == 1) sigaction(numbers[i], &ignore, nullptr);
    sigaction(numbers[i], &foundActions_[i], nullptr);
  }
  sigaction(SIGPIPE, &foundPipeAction_, nullptr);
  pthread_sigmask(SIG_SETMASK, &entryMask_, nullptr);
  for (std::atomic<int>* end : {&wakeWrite, &wakeRead}) {
    const int fd = end->exchange(-1);
    if (fd >= 0) close(fd);
  }
  armed = false;
}

void Wait::serveKeyboard(KeyboardService service, void* context) {
  if (service != nullptr && service_ != nullptr) throw std::logic_error("a keyboard is already served");
  service_ = service;
  context_ = context;
}

void Wait::admitSignals() {
  if (!handled_) return;
  const timespec now{0, 0};
  ppoll(nullptr, 0, &now, &foundMask_);
}

void Wait::lookAtStops() {
  admitSignals();
  if (service_ != nullptr) {
    service_(context_);
    return;
  }
  if (int status = stopStatus(); status != 0) throw Stop{status};
}

int Wait::sleep(std::span<pollfd> watched, std::optional<std::chrono::steady_clock::time_point> deadline) {
  using namespace std::chrono;
  std::array<pollfd, 4> ready{};
  const std::size_t count = std::min(watched.size(), ready.size() - 1);
  for (std::size_t i = 0; i < count; ++i) ready[i] = {watched[i].fd, watched[i].events, 0};
  ready[count] = {wakeRead.load(), POLLIN, 0};  // poll(2) passes over a descriptor of -1
  timespec timeout{};
  if (deadline) {
    const auto left = std::max(*deadline - steady_clock::now(), steady_clock::duration::zero());
    const auto nanoseconds = duration_cast<std::chrono::nanoseconds>(left).count();
    timeout = {static_cast<time_t>(nanoseconds / 1000000000), static_cast<long>(nanoseconds % 1000000000)};
  }
  const int got = ppoll(ready.data(), count + 1, deadline ? &timeout : nullptr, handled_ ? &foundMask_ : nullptr);
  int readyWatched = 0;
  for (std::size_t i = 0; i < count; ++i) {
    watched[i].revents = got > 0 ? ready[i].revents : 0;
    if (watched[i].revents != 0) ++readyWatched;
  }
  if (got < 0 && errno != EINTR) return -1;
  // A signal that came is let in by the mask only where nothing was ready:
  // where something was, an empty look lets it in, at most once every
  // AdmitInterval, so that a key costs one ppoll and one read, not a third
  // call each time.
  if (got > 0 && handled_) {
    const auto now = steady_clock::now();
    if (now - lastAdmitted_ >= AdmitInterval) {
      lastAdmitted_ = now;
      admitSignals();
    }
  }
  return readyWatched;
}

// A served keyboard is looked at again at least this often, though nothing
// woke the wait: a full type-ahead that nobody takes from is read (and
// dropped, a Ctrl-C looked for) once DropAfter has passed.
constexpr std::chrono::milliseconds ServiceInterval{50};

std::optional<std::chrono::steady_clock::time_point> Wait::serviceDue() const {
  if (service_ == nullptr) return std::nullopt;
  return std::chrono::steady_clock::now() + ServiceInterval;
}

// What every wait does before it sleeps: the keyboard's service, or without
// one the signals alone, throwing Stop when the run is to end.
void Wait::forDescriptor(int fd, short events) {
  for (;;) {
    const int keys = service_ != nullptr ? service_(context_) : -1;
    if (int status = stopStatus(); status != 0) throw Stop{status};
    pollfd watched[2] = {{fd, events, 0}, {keys, POLLIN, 0}};
    const int got = sleep(watched, serviceDue());
    if (got < 0 || watched[0].revents != 0) return;
  }
}

void Wait::until(std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const int keys = service_ != nullptr ? service_(context_) : -1;
    if (int status = stopStatus(); status != 0) throw Stop{status};
    if (std::chrono::steady_clock::now() >= deadline) return;
    pollfd watched[1] = {{keys, POLLIN, 0}};
    const auto due = serviceDue();
    sleep(watched, due && *due < deadline ? *due : deadline);
  }
}

int Wait::stopStatus() { return requestedStatus.load(); }

bool Wait::takeResized() { return resized.exchange(false); }

bool Wait::takeSuspendRequest() { return suspendAsked.exchange(false); }

bool Wait::takeContinued() { return continued.exchange(false); }

bool Wait::hearsContinue() const {
  if (!handled_) return false;
  struct sigaction now {};
  return sigaction(SIGCONT, nullptr, &now) == 0 && now.sa_handler == OnSignal;
}

bool Wait::continuePending() const {
  sigset_t pending;
  return sigpending(&pending) == 0 && sigismember(&pending, SIGCONT) == 1;
}

void Wait::suspend() {
  RaiseByDefault(SIGTSTP);  // stopped here until SIGCONT
  if (armed) sigaction(SIGTSTP, &handling, nullptr);
  // RaiseByDefault let SIGTSTP in; it is blocked again outside the sleep.
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, SIGTSTP);
  pthread_sigmask(SIG_BLOCK, &only, nullptr);
}

// Reads the pipe only when a wake-up came since the last drain, so that the
// keyboard calls of a flood of type-ahead cost no system call each.
void Wait::drain() {
  const unsigned count = wakes.load();
  if (count == wakesDrained) return;
  char bytes[64];
  const int fd = wakeRead.load();
  while (fd >= 0 && read(fd, bytes, sizeof bytes) > 0) {
  }
  wakesDrained = count;
}

void Wait::wake() {
  const int fd = wakeWrite.load();
  if (fd < 0) return;
  char byte = 0;
  [[maybe_unused]] ssize_t written = write(fd, &byte, 1);  // a full pipe already wakes
  wakes.fetch_add(1);
}

Wait& QuietWait() {
  static Wait quiet(Wait::Signals::Unhandled);
  return quiet;
}

}  // namespace lf
