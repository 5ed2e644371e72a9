// The signal handlers and the self-pipe: the one place of the program that
// installs a signal handler for the terminal's sake.
#include "console/SignalPipe.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>

#include "console/ExitStatus.h"
#include "console/Failure.h"

namespace lf {

namespace {

// clang-format off
// The signals that end the run or repaint it, and the exit status of each.
struct HandledSignal {
  int number;
  int exitStatus;  // 0: not an end of the run
};
constexpr std::array<HandledSignal, 5> HandledSignals = {{
  // signal    exit status
  { SIGINT,    CtrlCStatus     },
  { SIGTERM,   TerminateStatus },
  { SIGHUP,    HangUpStatus    },
  { SIGQUIT,   QuitStatus      },
  { SIGWINCH,  0               },
}};
// clang-format on

// Shared with the handlers, so process-wide.
std::atomic<bool> armed{false};
std::atomic<int> requestedStatus{0};  // the exit status a signal asked for, 0 for none
std::atomic<bool> resized{false};     // SIGWINCH since the last look at the size
std::atomic<int> wakeRead{-1};        // the self-pipe: read end polled,
std::atomic<int> wakeWrite{-1};       // write end poked
StopService stopService;              // the terminal's, while it is taken

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

extern "C" void OnSignal(int number) {
  const int savedErrno = errno;
  for (const HandledSignal& handled : HandledSignals) {
    if (handled.number != number) continue;
    if (handled.exitStatus == 0) {
      resized = true;
    } else {
      int none = 0;
      requestedStatus.compare_exchange_strong(none, handled.exitStatus);  // the first one decides
    }
  }
  SignalPipe::wake();
  errno = savedErrno;
}

}  // namespace

SignalPipe::SignalPipe() {
  if (armed.exchange(true)) throw std::logic_error("a terminal is already taken");
  requestedStatus = 0;
  resized = false;
  int ends[2];
  if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) == 0) {
    wakeRead = ends[0];
    wakeWrite = ends[1];
  }
  // Without a pipe a signal still interrupts a poll, since no handler asks
  // for a restart of poll(2).
  struct sigaction action {};
  action.sa_handler = OnSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (const HandledSignal& handled : HandledSignals) sigaddset(&action.sa_mask, handled.number);
  for (std::size_t i = 0; i < HandledSignals.size(); ++i) {
    sigaction(HandledSignals[i].number, nullptr, &foundActions_[i]);
    if (foundActions_[i].sa_handler != SIG_IGN) sigaction(HandledSignals[i].number, &action, nullptr);
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &foundPipeAction_);
}

SignalPipe::~SignalPipe() {
  for (std::size_t i = 0; i < HandledSignals.size(); ++i) sigaction(HandledSignals[i].number, &foundActions_[i], nullptr);
  sigaction(SIGPIPE, &foundPipeAction_, nullptr);
  for (std::atomic<int>* end : {&wakeWrite, &wakeRead}) {
    const int fd = end->exchange(-1);
    if (fd >= 0) close(fd);
  }
  armed = false;
}

int SignalPipe::stopStatus() { return requestedStatus.load(); }

bool SignalPipe::takeResized() { return resized.exchange(false); }

int SignalPipe::wakeDescriptor() { return wakeRead.load(); }

void SignalPipe::drain() {
  char bytes[64];
  const int fd = wakeRead.load();
  while (fd >= 0 && read(fd, bytes, sizeof bytes) > 0) {
  }
}

void SignalPipe::wake() {
  const int fd = wakeWrite.load();
  if (fd < 0) return;
  char byte = 0;
  [[maybe_unused]] ssize_t written = write(fd, &byte, 1);  // a full pipe already wakes
}

void SetStopService(StopService service) { stopService = service; }

void AwaitDescriptor(int fd, short events) {
  for (;;) {
    int keys = -1;
    if (stopService.service != nullptr) {
      keys = stopService.service(stopService.context);
    } else if (int status = SignalPipe::stopStatus(); status != 0) {
      throw Stop{status};
    }
    // poll(2) passes over negative descriptors.
    pollfd ready[3] = {{fd, events, 0}, {SignalPipe::wakeDescriptor(), POLLIN, 0}, {keys, POLLIN, 0}};
    const int count = poll(ready, 3, -1);
    if (count < 0 && errno != EINTR) return;
    if (ready[0].revents != 0) return;
  }
}

}  // namespace lf
