// The real terminal, over termios and ECMA-48/xterm control sequences: the
// one part of the program that works the terminal's descriptors (with
// TerminalDevice.h for the device itself).  This file takes the terminal and
// gives it back, and holds the seam methods; the writer is TerminalOutput.cpp,
// the keyboard and the signals TerminalInput.cpp, and the state they share
// TerminalState.h.
//
// The terminal is put in raw mode on the way in and given back exactly as it
// was found on every way out: at the end of the run, before the process is
// stopped (SIGTSTP, taken again and drawn whole on SIGCONT), and on a fault
// (FatalSignals.h).  The signals reach it through the one wait it is given,
// whose sleep alone lets them in, so no wait misses a signal; the run is then
// ended by the next keyboard call throwing Stop, or by a wait elsewhere (the
// files', the clock's), which the terminal serves too.
#include "platform/PosixTerminal.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>

#include "console/Failure.h"
#include "platform/FatalSignals.h"
#include "platform/TerminalEnvironment.h"
#include "platform/TerminalState.h"

namespace lf {

namespace {

// Taking the terminal: autowrap off, cursor hidden.
constexpr std::string_view TakeBytes = "\x1b[?7l\x1b[?25l";
// What a fault leaves: attributes reset, autowrap on, the cursor at the
// bottom row and shown (the position of the console's cursor is not known to
// a signal handler).
constexpr std::string_view FatalRestoreBytes = "\x1b[0m\x1b[?7h\x1b[999;1H\x1b[?25h";

}  // namespace

// ---- taking the terminal and giving it back ----------------------------------

// What the terminal shows is not known any more, so the next frame is drawn
// whole.
void Take(TerminalState& s) {
  termios raw = RawMode(s.found);
  tcsetattr(s.in, TCSANOW, &raw);
  QuerySize(s);
  s.render = RenderState{};
  WriteBounded(s, TakeBytes);
  s.render.cursorShown = false;
  s.repaintDue = s.presented;
}

// Attributes reset, autowrap and cursor on, the cursor at the console's
// cursor position, after the settings as found: the settings first, so that
// a terminal which takes no more bytes still gets its line discipline back.
void GiveBack(TerminalState& s) {
  tcsetattr(s.in, TCSANOW, &s.found);
  std::string bytes = "\x1b[0m\x1b[?7h";
  if (s.bellPitchChanged) bytes += "\x1b[10]\x1b[11]";  // the console bell's own pitch and length again
  if (s.presented) {
    int rows = s.options.rows > 0 ? s.options.rows : ScreenRows;
    int columns = s.options.columns > 0 ? s.options.columns : ScreenColumns;
    bytes += "\x1b[" + std::to_string(std::clamp(s.cursor.row, 1, rows)) + ";" +
             std::to_string(std::clamp(s.cursor.column, 1, columns)) + "H";
  }
  bytes += "\x1b[?25h";
  WriteBounded(s, bytes);
}

// SIGTSTP: the terminal given back, the process stopped; once continued (and
// in the foreground again) the terminal is taken again as it is found now, and
// the screen drawn whole.
void Suspend(TerminalState& s) {
  GiveBack(s);
  // A description shared with the shell is not left without blocking.
  if (s.output.flagsChanged) fcntl(s.out, F_SETFL, s.output.flagsFound);
  s.wait.suspend();
  if (s.output.flagsChanged) fcntl(s.out, F_SETFL, s.output.flagsFound | O_NONBLOCK);
  AwaitForeground(s.wait, s.in);
  if (tcgetattr(s.in, &s.found) == 0) UpdateFatalSignals(s.found);
  Take(s);
  Wait::takeContinued();
}

// SIGCONT without a SIGTSTP of ours (SIGSTOP, say): whatever changed the
// terminal meanwhile, it is taken again and the screen drawn whole.
void Resume(TerminalState& s) {
  AwaitForeground(s.wait, s.in);
  Take(s);
}

// ---- opening and closing, take and restore ----------------------------------

PosixTerminal::PosixTerminal(Wait& wait, int inputFd, int outputFd, Taking taking)
    : state_(std::make_unique<TerminalState>(wait)) {
  TerminalState& s = *state_;
  // A second terminal on the wait is refused here, before it touches anything.
  wait.serveKeyboard(ServeKeyboard, &s);
  try {
    constexpr NoTerminal NotATerminal{"standard input and output must be a terminal"};
    if (!isatty(inputFd) || !isatty(outputFd)) throw NotATerminal;
    AwaitForeground(wait, inputFd);
    if (tcgetattr(inputFd, &s.found) != 0) throw NotATerminal;
    s.in = inputFd;
    s.output = OpenOutput(outputFd);
    s.out = s.output.fd;
  } catch (...) {
    wait.serveKeyboard(nullptr, nullptr);
    throw;
  }
  s.options.colours = TermIsLinuxConsole() ? ColourStyle::LinuxConsole : ColourStyle::Xterm;
  s.options.glyphs = LocaleIsUtf8() ? GlyphStyle::Utf8 : GlyphStyle::Ascii;
  s.options.backColourErase = TermErasesInColour();
  s.options.trueColour = TermTakesTrueColour();
  s.decoder = KeyDecoder(s.options.glyphs == GlyphStyle::Utf8, LocaleHasC1Controls());
  if (taking == Taking::Now) take();
}

void PosixTerminal::take() {
  TerminalState& s = *state_;
  if (s.taken) return;
  s.taken = true;
  ArmFatalSignals(s.in, s.out, s.found, FatalRestoreBytes, s.output.flagsChanged ? s.output.flagsFound : -1);
  Take(s);
  Wait::takeContinued();  // a wait for the foreground is over
}

PosixTerminal::~PosixTerminal() {
  restore();
  state_->wait.serveKeyboard(nullptr, nullptr);
  CloseOutput(state_->output);
}

void PosixTerminal::restore() {
  TerminalState& s = *state_;
  if (s.restored) return;
  s.restored = true;
  if (!s.taken) return;
  GiveBack(s);
  DisarmFatalSignals();
}

// ---- the screen ------------------------------------------------------------

void PosixTerminal::present(const Screen& screen, CursorState cursor) { presentChanged(screen, cursor, AllRows); }

void PosixTerminal::presentChanged(const Screen& screen, CursorState cursor, RowSet changed) {
  TerminalState& s = *state_;
  s.cursor = cursor;
  s.presented = true;
  if (s.hungUp || s.restored) {
    s.screen = screen;
    s.render.drawn = false;  // the kept screen is ahead of the state's picture
    return;
  }
  TakeResize(s);
  if (s.repaintDue) {
    s.repaintDue = false;
    s.render.drawn = false;
  }
  s.frame.clear();
  // The kept screen equals the picture the renderer held (or the picture is
  // drawn whole), so the rows the renderer found changed are the rows to
  // copy: a blink compares and copies one row, not 25.
  CopyRows(s.screen, screen, RenderFrame(s.frame, s.render, screen, cursor, s.options, changed));
  AppendBell(s, s.frame);
  WriteAll(s, s.frame);
}

// ---- the keyboard ----------------------------------------------------------

std::string PosixTerminal::takeKey() {
  TerminalState& s = *state_;
  Service(s, Asking::Key);
  std::string key = s.decoder.takeKey();
  if (!key.empty()) s.lastTaken = std::chrono::steady_clock::now();
  return key;
}

bool PosixTerminal::waitForKey(SteadyTime deadline) {
  TerminalState& s = *state_;
  for (;;) {
    Service(s, Asking::Key);
    if (s.decoder.hasKey()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    SteadyTime until = deadline;
    if (auto unfinished = s.decoder.deadline()) until = std::min(until, *unfinished);
    Sleep(s, until);
  }
}

// ---- the bell --------------------------------------------------------------

void PosixTerminal::start(int frequency, std::chrono::nanoseconds duration) {
  TerminalState& s = *state_;
  if (s.sounding.exchange(true)) return;
  s.bellFrequency = frequency;
  s.bellMilliseconds =
      static_cast<int>(std::max<std::chrono::milliseconds::rep>(1, std::chrono::round<std::chrono::milliseconds>(duration).count()));
  s.bellsDue.fetch_add(1);
  Wait::wake();
}

void PosixTerminal::silent() { state_->sounding = false; }

}  // namespace lf
