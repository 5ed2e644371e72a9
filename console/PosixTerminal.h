// The real terminal: the screen model drawn with ECMA-48/xterm control
// sequences, keys read raw and decoded, the bell, and the terminal given back
// exactly as it was found.
#pragma once

#include <memory>

#include "console/Platform.h"

namespace lf {

class PosixTerminal final : public Terminal, public Keyboard, public Speaker {
 public:
  // Takes over the terminal on the two descriptors: raw mode, autowrap off,
  // cursor hidden, handlers for SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGWINCH.
  // Throws Stop{2} when either descriptor is not a terminal.
  PosixTerminal(int inputFd, int outputFd);
  // Restores the terminal if `restore` has not been called.
  ~PosixTerminal() override;
  PosixTerminal(const PosixTerminal&) = delete;
  PosixTerminal& operator=(const PosixTerminal&) = delete;

  void present(const Screen& screen, CursorState cursor) override;
  std::string takeKey() override;
  bool waitForKey(SteadyTime deadline) override;
  void start(int frequency, std::chrono::nanoseconds duration) override;
  void silent() override;

  // Gives the terminal back: attributes reset, autowrap and cursor on, the
  // cursor at the console's cursor position, termios as found.  Idempotent.
  void restore();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Whether the locale that governs characters (LC_ALL, else LC_CTYPE, else
// LANG) names UTF-8: the terminal then shows and sends UTF-8.
bool LocaleSaysUtf8();

}  // namespace lf
