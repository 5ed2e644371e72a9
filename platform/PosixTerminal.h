// The real terminal: the screen model drawn with ECMA-48/xterm control
// sequences, keys read raw and decoded, the bell, and the terminal given back
// exactly as it was found.  The one header of the backend that the rest of
// the program includes (its files: PosixTerminal.cpp, TerminalOutput.cpp,
// TerminalInput.cpp over TerminalState.h).
//
// One PosixTerminal on a wait at a time: the wait serves one keyboard.  A
// second one, made while the first is still there, throws std::logic_error
// before it touches its terminal.
#pragma once

#include <chrono>
#include <memory>
#include <string_view>

#include "console/Platform.h"
#include "platform/Wait.h"

namespace lf {

// How long the bytes that give the terminal back may wait for room: a
// terminal that does not read is left to itself after this, the settings
// having been put back already.  Once a stop is asked for, the shorter bound.
// The lines the program leaves the shell afterwards share the same bound.
constexpr std::chrono::milliseconds RestoreBound{500};
constexpr std::chrono::milliseconds StoppedRestoreBound{40};

struct TerminalState;

// Writes `text` to the terminal of `fd` (given back by now, so its own line
// discipline turns each LF into CR LF) through a description of its own that
// never blocks, for the lines the program leaves the shell: what the terminal
// has not taken by `deadline` is dropped; a signal only makes the write look
// at the clock again.  True when all of it was written.
bool TellTerminalBefore(Wait& wait, int fd, std::string_view text, SteadyTime deadline);

// Thrown when the program has no terminal it can use: `reason` completes the
// line the entry prints.
struct NoTerminal {
  const char* reason;
};

class PosixTerminal final : public Terminal, public Keyboard, public Speaker {
 public:
  enum class Taking { Now, Later };
  // Opens the terminal on the two descriptors, its keyboard served in `wait`
  // (whose signals it acts on), its settings as found, and with Taking::Now
  // `take` at once.  Started in the background, it first waits stopped until
  // it is in the foreground; a stop ends that wait too.  Throws NoTerminal
  // when either descriptor is not a terminal, or when it is in the
  // background of an orphaned process group, which no shell can bring to
  // the foreground; std::logic_error while another PosixTerminal is open on
  // `wait`.
  PosixTerminal(Wait& wait, int inputFd, int outputFd, Taking taking = Taking::Now);
  // Restores the terminal if `restore` has not been called.
  ~PosixTerminal() override;
  PosixTerminal(const PosixTerminal&) = delete;
  PosixTerminal& operator=(const PosixTerminal&) = delete;

  void present(const Screen& screen, CursorState cursor) override;
  void presentChanged(const Screen& screen, CursorState cursor, RowSet changed) override;
  std::string takeKey() override;
  bool waitForKey(SteadyTime deadline) override;
  void start(int frequency, std::chrono::nanoseconds duration) override;
  void silent() override;

  // Takes over the terminal: raw mode, autowrap off, cursor hidden, and the
  // handlers of the faults.  Whatever can fail at the start of a run is
  // started before this.  Idempotent.
  void take();

  // Gives the terminal back, if it was taken: termios as found, then
  // attributes reset, autowrap and cursor on, the cursor at the console's
  // cursor position, for as long as a short bound lets a terminal that does
  // not read take them.  Idempotent; never throws.
  void restore();

 private:
  std::unique_ptr<TerminalState> state_;  // TerminalState.h
};

}  // namespace lf
