// The real terminal, over termios and ECMA-48/xterm control sequences: the
// one file of the program that works the terminal's descriptors (with
// TerminalDevice.h for the device itself).
//
// The terminal is put in raw mode on the way in and given back exactly as it
// was found on every way out: at the end of the run, before the process is
// stopped (SIGTSTP, taken again and drawn whole on SIGCONT), and on a fault
// (FatalSignals.h).  The signals reach it through the SignalPipe it holds, so
// a wait that polls the keyboard and the pipe never misses a signal; the run
// is then ended by the next keyboard call throwing Stop, or by a wait
// elsewhere (AwaitDescriptor, AwaitDeadline), which the terminal serves too.
//
// Nothing waits on the terminal alone: its output never blocks and a wait
// for room is a wait for a stop too, and the type-ahead is bounded, the
// keyboard being left unread while it is full.  Frames are built whole by the
// renderer and written with as few write(2) calls as the terminal accepts.
#include "console/PosixTerminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <string_view>

#include "console/ExitStatus.h"
#include "console/FatalSignals.h"
#include "console/Failure.h"
#include "console/KeyDecoder.h"
#include "console/ScreenRenderer.h"
#include "console/SignalPipe.h"
#include "console/TerminalDevice.h"
#include "console/TerminalEnvironment.h"

namespace lf {

// ---- constants -------------------------------------------------------------

namespace {

// Bytes read from the terminal at a time; the terminal is read only while the
// type-ahead has room for a whole read, so that the rest waits in the kernel.
constexpr std::size_t ReadChunk = 4096;

// How long the bytes that give the terminal back may wait for room: a
// terminal that does not read is left to itself after this, the settings
// having been put back already.  Once a stop is asked for, the shorter bound.
constexpr std::chrono::milliseconds RestoreBound{500};
constexpr std::chrono::milliseconds StoppedRestoreBound{40};

// Taking the terminal: autowrap off, cursor hidden.
constexpr std::string_view TakeBytes = "\x1b[?7l\x1b[?25l";
// What a fault leaves: attributes reset, autowrap on, the cursor at the
// bottom row and shown (the position of the console's cursor is not known to
// a signal handler).
constexpr std::string_view FatalRestoreBytes = "\x1b[0m\x1b[?7h\x1b[999;1H\x1b[?25h";

// ---- state -----------------------------------------------------------------

struct TerminalState {
  SignalPipe signals;                  // armed first, so no signal finds the terminal raw and unguarded
  int in = -1;                         // the terminal as given: read, and its settings
  OutputDescriptor output;             // the terminal written, without blocking
  int out = -1;                        // output.fd
  termios found{};                     // the terminal's settings as found (or as found again after a stop)
  bool taken = false;                  // raw mode and the fault handlers are in place
  bool restored = false;
  bool hungUp = false;                 // end of input, or the terminal refused a read or write
  bool writing = false;                // inside WriteAll: the service must not write
  bool repaintDue = false;             // the terminal was taken again: the next frame is drawn whole

  RenderOptions options;
  RenderState render;
  Screen screen;                       // the last presented screen and cursor
  CursorState cursor;
  bool presented = false;
  std::string frame;                   // the bytes of the frame being built

  KeyDecoder decoder;

  // The bell, told by the sound queue's thread; rung on the program thread.
  std::atomic<bool> sounding{false};
  std::atomic<int> bellsDue{0};
  std::atomic<int> bellFrequency{0};
  std::atomic<int> bellMilliseconds{0};
  bool bellPitchChanged = false;       // the Linux console's bell no longer has its defaults
};

void Service(TerminalState& s);

// Whether the run is to end: a signal asked for it, Ctrl-C came, or the
// terminal hung up.
bool StopPending(const TerminalState& s) {
  return SignalPipe::stopStatus() != 0 || s.decoder.interrupted() || s.hungUp;
}

// Whether the keyboard is read now: not while the type-ahead lacks room for a
// whole read, nor after a hang-up.
bool WillRead(const TerminalState& s) { return !s.hungUp && s.decoder.room() >= ReadChunk; }

// ---- the output ------------------------------------------------------------

// Writes all of `bytes` while the run goes on, or gives up once the terminal
// has hung up.  Waiting for room it looks after the keyboard and the signals
// (AwaitDescriptor), so that a stop ends the wait by throwing Stop whatever
// the terminal does.
void WriteAll(TerminalState& s, std::string_view bytes) {
  struct Writing {
    bool& flag;
    explicit Writing(bool& f) : flag(f) { flag = true; }
    ~Writing() { flag = false; }
  } writing(s.writing);
  while (!bytes.empty() && !s.hungUp) {
    ssize_t written = write(s.out, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      AwaitDescriptor(s.out, POLLOUT);
    } else {
      s.hungUp = true;  // EIO or EPIPE: nobody is reading any more
    }
  }
}

// Writes what the terminal takes of `bytes` within RestoreBound, or within
// StoppedRestoreBound once a stop is pending; never throws.
void WriteBounded(TerminalState& s, std::string_view bytes) {
  const SteadyTime start = std::chrono::steady_clock::now();
  while (!bytes.empty() && !s.hungUp) {
    const SteadyTime deadline = start + (StopPending(s) ? StoppedRestoreBound : RestoreBound);
    if (std::chrono::steady_clock::now() >= deadline) return;
    if (!WriteBefore(s.out, bytes, deadline)) s.hungUp = true;
    SignalPipe::drain();
  }
}

void QuerySize(TerminalState& s) {
  winsize size{};
  if (ioctl(s.out, TIOCGWINSZ, &size) == 0) {
    s.options.rows = size.ws_row;
    s.options.columns = size.ws_col;
  } else {
    s.options.rows = s.options.columns = 0;  // not known: taken as 80 x 25
  }
}

// The bell rings once each time the sound queue starts after silence.  On the
// Linux console its pitch and length are first set to the tone's.
void AppendBell(TerminalState& s, std::string& out) {
  int due = std::min(s.bellsDue.exchange(0), 4);
  for (int ring = 0; ring < due; ++ring) {
    if (s.options.colours == ColourStyle::LinuxConsole) {
      out += "\x1b[10;" + std::to_string(s.bellFrequency.load()) + "]";
      out += "\x1b[11;" + std::to_string(s.bellMilliseconds.load()) + "]";
      s.bellPitchChanged = true;
    }
    out += '\a';
  }
}

// Draws the last presented screen again, whole: the terminal was resized or
// taken again.
void Repaint(TerminalState& s) {
  s.repaintDue = false;
  s.render.drawn = false;
  if (!s.presented) return;
  s.frame.clear();
  RenderFrame(s.frame, s.render, s.screen, s.cursor, s.options);
  WriteAll(s, s.frame);
}

// ---- taking the terminal and giving it back ----------------------------------

// Raw mode, autowrap off, the cursor hidden; what the terminal shows is not
// known any more, so the next frame is drawn whole.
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
// cursor position, and the settings as found: the settings first, so that a
// terminal which takes no more bytes still gets its line discipline back.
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
  SignalPipe::suspend();
  if (s.output.flagsChanged) fcntl(s.out, F_SETFL, s.output.flagsFound | O_NONBLOCK);
  AwaitForeground(s.in);
  if (tcgetattr(s.in, &s.found) == 0) UpdateFatalSignals(s.found);
  Take(s);
  SignalPipe::takeContinued();
}

// SIGCONT without a SIGTSTP of ours (SIGSTOP, say): whatever changed the
// terminal meanwhile, it is taken again and the screen drawn whole.
void Resume(TerminalState& s) {
  AwaitForeground(s.in);
  Take(s);
}

// ---- the input -------------------------------------------------------------

// Reads what the keyboard has sent, without blocking, into the decoder, for
// as long as the type-ahead has room; the stops and the hang-up are looked at
// before every read, so that a flood cannot hold them up.
void ReadInput(TerminalState& s) {
  char bytes[ReadChunk];
  while (WillRead(s) && !StopPending(s)) {
    pollfd ready{s.in, POLLIN, 0};
    int count = poll(&ready, 1, 0);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    if (!(ready.revents & POLLIN)) {
      s.hungUp = true;  // POLLHUP, POLLERR or POLLNVAL with nothing left to read
      return;
    }
    ssize_t got = read(s.in, bytes, std::min(sizeof bytes, s.decoder.room()));
    if (got > 0) {
      s.decoder.feed(std::string_view(bytes, static_cast<std::size_t>(got)), std::chrono::steady_clock::now());
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
      s.hungUp = true;  // end of input, or EIO after a hang-up
    }
  }
}

// Everything the keyboard calls look after before they answer: the input, the
// stops, a suspension, a resize and the bell.  Throws Stop when the run is to
// end.  Inside a write (a wait for room) it only reads and stops: the frame
// being written comes first, the repaint and the bell after it.
void Service(TerminalState& s) {
  SignalPipe::drain();
  ReadInput(s);
  s.decoder.expire(std::chrono::steady_clock::now());
  if (int status = SignalPipe::stopStatus(); status != 0) throw Stop{status};
  if (s.decoder.interrupted()) throw Stop{CtrlCStatus};
  if (s.hungUp) throw Stop{HangUpStatus};
  if (SignalPipe::takeSuspendRequest()) Suspend(s);
  if (SignalPipe::takeContinued()) Resume(s);
  if (s.writing) return;
  if (SignalPipe::takeResized()) {
    QuerySize(s);
    s.repaintDue = true;
  }
  if (s.repaintDue) Repaint(s);
  if (s.bellsDue.load() != 0) {
    s.frame.clear();
    AppendBell(s, s.frame);
    WriteAll(s, s.frame);
  }
}

// Sleeps in the kernel until the keyboard (while it is read) or the self-pipe
// has something, or the steady clock reaches `until`.
void Sleep(TerminalState& s, SteadyTime until) {
  auto left = until - std::chrono::steady_clock::now();
  if (left <= SteadyTime::duration::zero()) return;
  auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
  timespec timeout{static_cast<time_t>(nanoseconds / 1000000000), static_cast<long>(nanoseconds % 1000000000)};
  std::array<pollfd, 2> ready{{{WillRead(s) ? s.in : -1, POLLIN, 0}, {SignalPipe::wakeDescriptor(), POLLIN, 0}}};
  ppoll(ready.data(), ready.size(), &timeout, nullptr);  // a descriptor of -1 is passed over
}

}  // namespace

struct PosixTerminal::State : TerminalState {};

// ---- lifecycle -------------------------------------------------------------

PosixTerminal::PosixTerminal(int inputFd, int outputFd, Taking taking) : state_(std::make_unique<State>()) {
  State& s = *state_;
  if (!isatty(inputFd) || !isatty(outputFd)) throw Stop{UsageStatus};
  AwaitForeground(inputFd);
  if (tcgetattr(inputFd, &s.found) != 0) throw Stop{UsageStatus};
  s.in = inputFd;
  s.output = OpenOutput(outputFd);
  s.out = s.output.fd;
  s.options.colours = TermIsLinuxConsole() ? ColourStyle::LinuxConsole : ColourStyle::Xterm;
  s.options.glyphs = LocaleIsUtf8() ? GlyphStyle::Utf8 : GlyphStyle::Ascii;
  s.options.backColourErase = TermErasesInColour();
  s.decoder = KeyDecoder(s.options.glyphs == GlyphStyle::Utf8);

  SetStopService({[](void* context) {
                     auto& state = *static_cast<TerminalState*>(context);
                     Service(state);
                     return WillRead(state) ? state.in : -1;
                   },
                   &s});
  if (taking == Taking::Now) take();
}

void PosixTerminal::take() {
  State& s = *state_;
  if (s.taken) return;
  s.taken = true;
  ArmFatalSignals(s.in, s.out, s.found, FatalRestoreBytes, s.output.flagsChanged ? s.output.flagsFound : -1);
  Take(s);
  SignalPipe::takeContinued();  // a wait for the foreground is over
}

PosixTerminal::~PosixTerminal() {
  restore();
  SetStopService({});
  CloseOutput(state_->output);
}

void PosixTerminal::restore() {
  State& s = *state_;
  if (s.restored) return;
  s.restored = true;
  if (!s.taken) return;
  GiveBack(s);
  DisarmFatalSignals();
}

// ---- the screen ------------------------------------------------------------

void PosixTerminal::present(const Screen& screen, CursorState cursor) {
  State& s = *state_;
  s.screen = screen;
  s.cursor = cursor;
  s.presented = true;
  if (s.hungUp || s.restored) return;
  if (SignalPipe::takeResized()) {
    QuerySize(s);
    s.repaintDue = true;
  }
  if (s.repaintDue) {
    s.repaintDue = false;
    s.render.drawn = false;
  }
  s.frame.clear();
  RenderFrame(s.frame, s.render, screen, cursor, s.options);
  AppendBell(s, s.frame);
  WriteAll(s, s.frame);
}

// ---- the keyboard ----------------------------------------------------------

std::string PosixTerminal::takeKey() {
  State& s = *state_;
  Service(s);
  return s.decoder.takeKey();
}

bool PosixTerminal::waitForKey(SteadyTime deadline) {
  State& s = *state_;
  for (;;) {
    Service(s);
    if (s.decoder.hasKey()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    SteadyTime until = deadline;
    if (auto unfinished = s.decoder.deadline()) until = std::min(until, *unfinished);
    Sleep(s, until);
  }
}

// ---- the bell --------------------------------------------------------------

void PosixTerminal::start(int frequency, std::chrono::nanoseconds duration) {
  State& s = *state_;
  if (s.sounding.exchange(true)) return;
  s.bellFrequency = frequency;
  s.bellMilliseconds =
      static_cast<int>(std::max<std::chrono::milliseconds::rep>(1, std::chrono::round<std::chrono::milliseconds>(duration).count()));
  s.bellsDue.fetch_add(1);
  SignalPipe::wake();
}

void PosixTerminal::silent() { state_->sounding = false; }

}  // namespace lf
