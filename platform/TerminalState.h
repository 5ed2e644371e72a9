// The run state of the terminal backend, and the routines its three files
// share: PosixTerminal.cpp (taking the terminal and giving it back, and the
// seam methods), TerminalOutput.cpp (the writer) and TerminalInput.cpp (the
// keyboard and the signals).  Internal to those three: the rest of the
// program knows the backend by PosixTerminal.h alone.
#pragma once

#include <termios.h>

#include <atomic>
#include <chrono>
#include <string>
#include <string_view>

#include "console/KeyDecoder.h"
#include "console/Platform.h"
#include "console/ScreenRenderer.h"
#include "platform/TerminalDevice.h"
#include "platform/Wait.h"

namespace lf {

// ---- state -----------------------------------------------------------------

struct TerminalState {
  explicit TerminalState(Wait& w) : wait(w) {}
  Wait& wait;                 // the one wait: the signals, the self-pipe, and this keyboard served in it
  int in = -1;                // the terminal as given: read, and its settings
  OutputDescriptor output;    // the terminal written, without blocking
  int out = -1;               // output.fd
  termios found{};            // the terminal's settings as found (or as found again after a stop)
  bool taken = false;         // raw mode and the fault handlers are in place
  bool restored = false;      // given back for good: nothing is drawn any more
  bool hungUp = false;        // end of input, or the terminal refused a read or write
  bool writing = false;       // inside WriteAll: the service must not write
  bool repaintDue = false;    // the terminal was taken again or resized: the next frame is drawn whole

  RenderOptions options;      // the terminal's size, colours and glyphs, as the renderer wants them
  RenderState render;         // what the terminal shows, as far as the renderer knows
  Screen screen;              // the last presented screen,
  CursorState cursor;         // and its cursor
  bool presented = false;     // a screen has been presented: there is something to repaint
  std::string frame;          // the bytes of the frame being built

  KeyDecoder decoder;         // the type-ahead: bytes read, keys decoded
  SteadyTime lastTaken{};     // when the dialogue last took a key
  SteadyTime quietAt{};       // when a sleep last ended with the keyboard having nothing to read
  bool dropping = false;      // the type-ahead is full and what comes is dropped (one bell rung)
  bool ctrlCDropped = false;  // a Ctrl-C came behind a full type-ahead: the run ends

  // The bell, told by the sound queue's thread; rung on the program thread.
  std::atomic<bool> sounding{false};     // the queue sounds: a start meanwhile rings no more
  std::atomic<int> bellsDue{0};          // rings asked for and not yet written
  std::atomic<int> bellFrequency{0};     // the pitch of the last ring asked for, in Hz
  std::atomic<int> bellMilliseconds{0};  // and its length
  bool bellPitchChanged = false;         // the Linux console's bell no longer has its defaults
};

// ---- the output (TerminalOutput.cpp) -----------------------------------------

// Writes all of `bytes` while the run goes on, or gives up once the terminal
// has hung up.  Waiting for room it looks after the keyboard and the signals
// (Wait::forDescriptor), so that a stop ends the wait by throwing Stop whatever
// the terminal does.
void WriteAll(TerminalState& s, std::string_view bytes);
// Writes what the terminal takes of `bytes` within a short bound (shorter
// still once a stop is pending), for the bytes that give the terminal back;
// never throws.
void WriteBounded(TerminalState& s, std::string_view bytes);
// Asks the terminal its size; 0 x 0 when it does not say.
void QuerySize(TerminalState& s);
// After a SIGWINCH: the size asked again, and the next frame drawn whole.
void TakeResize(TerminalState& s);
// Appends the rings of the bell that are due to `out`, for a frame to carry.
void AppendBell(TerminalState& s, std::string& out);
// Writes the rings of the bell that are due, without a frame.
void RingBell(TerminalState& s);
// Draws the last presented screen again, whole: the terminal was resized or
// taken again.
void Repaint(TerminalState& s);

// ---- the input (TerminalInput.cpp) -------------------------------------------

// Whether the run is to end: a signal asked for it, Ctrl-C came, or the
// terminal hung up.
bool StopPending(const TerminalState& s);
// How long a full type-ahead waits for the dialogue to take a key before
// what comes is dropped (Ctrl-C looked for in it).
constexpr std::chrono::milliseconds DropAfter{50};
// How long a sleep that ended with nothing to read on the keyboard stands
// for a look at it: the keyboard calls right after it (the answer to the
// wait, the key taken, the next wait) read nothing without a system call of
// their own, and anything that came meanwhile wakes the next sleep at once.
constexpr std::chrono::milliseconds QuietLookLasts{1};
// Whether the type-ahead is full for want of a taker: no key taken for
// DropAfter.
bool Stuck(const TerminalState& s);
// Whether the keyboard is read now: while the type-ahead has room for a whole
// read or is stuck, and never after a hang-up.
bool WillRead(const TerminalState& s);
// Everything the keyboard calls look after before they answer: the input, the
// stops, a suspension, a resize and the bell.  Throws Stop when the run is to
// end.  `asking`: whether the caller is after a key (a key wait, a take), so
// that a Ctrl-C waits for the keys typed before it, or in a wait that takes
// none.
enum class Asking { Key, NoKey };
void Service(TerminalState& s, Asking asking);
// Sleeps in the kernel until the keyboard (while it is read) or the self-pipe
// has something, or the steady clock reaches `until`.
void Sleep(TerminalState& s, SteadyTime until);
// The terminal's part in the waits that are not key waits (the wait's
// forDescriptor and until): Service, and the keyboard to wake for while it
// is read.  Installed in the wait while the terminal is open.
int ServeKeyboard(void* terminalState);

// ---- taking the terminal and giving it back (PosixTerminal.cpp) ---------------

// Raw mode, autowrap off, the cursor hidden; the next frame is drawn whole.
void Take(TerminalState& s);
// The settings as found, then the bytes that undo raw screen mode, within a
// short bound; never throws.
void GiveBack(TerminalState& s);
// SIGTSTP: the terminal given back, the process stopped, and once continued
// the terminal taken again as it is found then.
void Suspend(TerminalState& s);
// SIGCONT without a SIGTSTP of ours: the terminal taken again.
void Resume(TerminalState& s);

}  // namespace lf
