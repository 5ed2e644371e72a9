// The signals that end the run or change its terminal, and the one wait of
// the program that learns of them.
//
// While a Wait handles the signals, SIGWINCH, SIGTSTP, SIGCONT and every
// signal whose default ends the process but for the faults, SIGPIPE and
// SIGXFSZ (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, the real-time
// ones...) are caught by a handler that only records the
// signal and writes a byte to a self-pipe, and they are blocked everywhere
// except inside the wait's sleep in ppoll(2), whose mask lets them in.  So a
// signal is never lost between a look at the stops and the sleep that
// follows: one that came after the look waits, blocked, and ends the sleep
// the moment it begins, pipe or no pipe.
// Only one Wait handles the signals at a time: it stands for the run.
#pragma once

#include <poll.h>
#include <signal.h>

#include <array>
#include <chrono>
#include <optional>
#include <span>
#include <vector>

namespace lf {

// The handled signals of fixed number (the real-time ones come besides).
inline constexpr std::size_t FixedSignalCount = 16;

class Wait {
 public:
  enum class Signals { Handled, Unhandled };
  // With Signals::Handled: the handlers armed (a signal the process was
  // started with ignored, as under nohup, stays ignored), SIGPIPE ignored,
  // and the handled signals blocked in the calling thread and in every
  // thread it starts from now on.  Throws std::logic_error while another
  // Wait handles them.  With Signals::Unhandled the wait sees no signal and
  // no stop (a tool, a test of the files).
  explicit Wait(Signals signals = Signals::Handled);
  // The handlers, the signal mask and SIGPIPE as found; a handled signal
  // still pending is dropped, as its handler would have only recorded it.
  ~Wait();
  Wait(const Wait&) = delete;
  Wait& operator=(const Wait&) = delete;

  // The keyboard's part in the waits that are not key waits: `service`
  // looks at the keyboard and the signals, throws Stop when the run is to
  // end, and returns the descriptor on which more keys may arrive, or -1 when
  // it will not read the keyboard now.  One keyboard at a time (throws
  // std::logic_error); nullptr removes it.
  using KeyboardService = int (*)(void* context);
  void serveKeyboard(KeyboardService service, void* context);

  // The signals that came are let in and a stop asked for throws Stop, by
  // the keyboard's service while there is one.  The look every wait begins
  // with, and the one a run without waits takes before it keeps a file.
  void lookAtStops();
  // Lets in the signals that came, without acting on them.
  void admitSignals();

  // Blocks until `fd` is ready for `events` (poll(2) flags) or the run is
  // stopped from outside, throwing Stop then.  Returns at once when poll
  // itself fails, so that the caller's next call reports the descriptor's
  // own error.
  void forDescriptor(int fd, short events);
  // Blocks until the steady clock reaches `deadline` or the run is stopped
  // from outside, throwing Stop then; keys that arrive meanwhile are read
  // into the type-ahead by the keyboard's service, not taken.
  void until(std::chrono::steady_clock::time_point deadline);

  // The sleep itself, without a look at the stops: until one of `watched`
  // is ready, the self-pipe is poked, a signal comes (let in here and only
  // here) or `deadline` (none: no deadline; one now or past: a look without
  // sleeping, which still lets the signals in).  The number of `watched`
  // that are ready, their revents filled in; 0 for any other waking, -1 when
  // ppoll(2) fails.
  int sleep(std::span<pollfd> watched, std::optional<std::chrono::steady_clock::time_point> deadline);

  // The exit status the first stopping signal asked for; 0 while none came.
  static int stopStatus();
  // Whether SIGWINCH came since the last call.
  static bool takeResized();
  // Whether SIGTSTP came since the last call: the terminal is to be given
  // back and the process stopped (see suspend).
  static bool takeSuspendRequest();
  // Whether SIGCONT came since the last call: the process was stopped and
  // goes on, and the terminal may have been changed meanwhile.
  static bool takeContinued();
  // Whether the signals are handled here (not under Signals::Unhandled).
  bool handlesSignals() const { return handled_; }
  // Whether SIGCONT reaches the handler (it was not ignored at the start).
  bool hearsContinue() const;
  // Whether SIGCONT came and waits, blocked, to be let in.
  bool continuePending() const;
  // Stops the process as SIGTSTP by default would, with the handler out of
  // the way, and returns once it is continued.
  void suspend();
  // Empties the self-pipe once its news has been looked at.
  static void drain();
  // Makes the self-pipe readable; async-signal-safe, usable from any thread.
  static void wake();

 private:
  // When the served keyboard is to be looked at again; none without one.
  std::optional<std::chrono::steady_clock::time_point> serviceDue() const;

  bool handled_ = false;
  std::vector<struct sigaction> foundActions_;  // in the order of the handled signals
  struct sigaction foundPipeAction_ {};
  sigset_t entryMask_{};   // the calling thread's mask as found
  sigset_t foundMask_{};   // the same without the handled signals: the sleep's mask
  std::chrono::steady_clock::time_point lastAdmitted_{};  // the last empty look after a ready sleep
  KeyboardService service_ = nullptr;
  void* context_ = nullptr;
};

// The one wait that handles no signal, for the machine's files and clock
// used outside a run (the tools, the tests, the command line's clock).
Wait& QuietWait();

}  // namespace lf
