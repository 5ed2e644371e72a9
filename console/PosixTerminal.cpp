// The real terminal, over termios and ECMA-48/xterm control sequences: the
// one file of the program that knows file descriptors, signals and poll.
//
// The terminal is put in raw mode on the way in and given back exactly as it
// was found on every way out.  Signal handlers only set a flag and write a
// byte to a self-pipe, so a wait that polls the keyboard and the pipe never
// misses a signal; the run is then ended by the next keyboard call throwing
// Stop.  Frames are built whole by the renderer and written with as few
// write(2) calls as the terminal accepts.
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
#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/Failure.h"
#include "console/KeyDecoder.h"
#include "console/ScreenRenderer.h"

namespace lf {

// ---- signals ---------------------------------------------------------------

namespace {

// clang-format off
// The signals that end the run or repaint it, and the exit status of each.
struct HandledSignal {
  int number;
  int exitStatus;  // 0: not an end of the run
};
constexpr std::array<HandledSignal, 5> HandledSignals = {{
  // signal    exit status
  { SIGINT,    130 },
  { SIGTERM,   143 },
  { SIGHUP,    129 },
  { SIGQUIT,   131 },
  { SIGWINCH,    0 },
}};
// clang-format on

constexpr int CtrlCStatus = 130;
constexpr int HangUpStatus = 129;
constexpr int NotATerminalStatus = 2;

// Shared with the handlers, so process-wide; one terminal is open at a time.
std::atomic<int> stopStatus{0};    // the exit status a signal asked for, 0 for none
std::atomic<bool> resized{false};  // SIGWINCH since the last look at the size
int wakePipe[2] = {-1, -1};        // the self-pipe: read end polled, write end poked

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

void Wake() {
  if (wakePipe[1] < 0) return;
  char byte = 0;
  [[maybe_unused]] ssize_t written = write(wakePipe[1], &byte, 1);  // a full pipe already wakes
}

extern "C" void OnSignal(int number) {
  int savedErrno = errno;
  for (const HandledSignal& handled : HandledSignals) {
    if (handled.number != number) continue;
    if (handled.exitStatus == 0) {
      resized = true;
    } else {
      int none = 0;
      stopStatus.compare_exchange_strong(none, handled.exitStatus);  // the first one decides
    }
  }
  Wake();
  errno = savedErrno;
}

void DrainWakePipe() {
  char bytes[64];
  while (wakePipe[0] >= 0 && read(wakePipe[0], bytes, sizeof bytes) > 0) {
  }
}

// ---- the environment -------------------------------------------------------

// Whether the locale that governs characters (LC_ALL, else LC_CTYPE, else
// LANG) names UTF-8.
bool LocaleIsUtf8() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    std::string text;
    for (const char* c = value; *c; ++c)
      if (*c != '-' && *c != '_') text.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*c))));
    return text.find("utf8") != std::string::npos;
  }
  return false;
}

bool TermIsLinuxConsole() {
  const char* term = std::getenv("TERM");
  return term != nullptr && std::string_view(term) == "linux";
}

// Whether the terminal erases in the current background colour.  The common
// emulators and the Linux console do; screen and tmux entries do not promise
// it, and an unknown terminal is not trusted with it.
bool TermErasesInColour() {
  static constexpr std::string_view Families[] = {"xterm", "linux", "rxvt", "vte", "gnome", "konsole",
                                                  "alacritty", "kitty", "foot", "putty", "wezterm", "ansi"};
  const char* term = std::getenv("TERM");
  if (term == nullptr) return false;
  const std::string_view name(term);
  for (std::string_view family : Families)
    if (name.substr(0, family.size()) == family) return true;
  return false;
}

// Raw mode: bytes as typed, no echo, no line editing, no signals from keys
// (Ctrl-C arrives as byte 3), no CR/NL translation either way.  The line
// settings (speed, parity, character size) are left as they are.
termios RawMode(termios mode) {
  mode.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  return mode;
}

// ---- state -----------------------------------------------------------------

struct TerminalState {
  int in = -1, out = -1;
  termios found{};                     // the terminal's settings as found
  std::array<struct sigaction, HandledSignals.size()> foundActions{};
  struct sigaction foundPipeAction {};
  bool restored = false;
  bool hungUp = false;                 // end of input, or the terminal refused a read or write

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

// Writes all of `bytes`, or gives up once the terminal has hung up.
void WriteAll(TerminalState& s, std::string_view bytes) {
  while (!bytes.empty() && !s.hungUp) {
    ssize_t written = write(s.out, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{s.out, POLLOUT, 0};
      poll(&ready, 1, 1000);  // an output left non-blocking by someone else
    } else {
      s.hungUp = true;  // EIO or EPIPE: nobody is reading any more
    }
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

// Draws the last presented screen again, whole: the terminal was resized.
void Repaint(TerminalState& s) {
  QuerySize(s);
  s.render.drawn = false;
  if (!s.presented) return;
  s.frame.clear();
  RenderFrame(s.frame, s.render, s.screen, s.cursor, s.options);
  WriteAll(s, s.frame);
}

// Reads whatever the keyboard has sent, without blocking, into the decoder.
void ReadInput(TerminalState& s) {
  char bytes[4096];
  while (!s.hungUp) {
    pollfd ready{s.in, POLLIN, 0};
    int count = poll(&ready, 1, 0);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    if (!(ready.revents & POLLIN)) {
      s.hungUp = true;  // POLLHUP, POLLERR or POLLNVAL with nothing left to read
      return;
    }
    ssize_t got = read(s.in, bytes, sizeof bytes);
    if (got > 0) {
      s.decoder.feed(std::string_view(bytes, static_cast<std::size_t>(got)), std::chrono::steady_clock::now());
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
      s.hungUp = true;  // end of input, or EIO after a hang-up
    }
  }
}

// Everything the keyboard calls look after before they answer: the input, the
// stops, a resize and the bell.  Throws Stop when the run is to end.
void Service(TerminalState& s) {
  DrainWakePipe();
  ReadInput(s);
  s.decoder.expire(std::chrono::steady_clock::now());
  if (int status = stopStatus.load(); status != 0) throw Stop{status};
  if (s.decoder.interrupted()) throw Stop{CtrlCStatus};
  if (s.hungUp) throw Stop{HangUpStatus};
  if (resized.exchange(false)) Repaint(s);
  if (s.bellsDue.load() != 0) {
    s.frame.clear();
    AppendBell(s, s.frame);
    WriteAll(s, s.frame);
  }
}

// Sleeps in the kernel until the keyboard or the self-pipe has something, or
// the steady clock reaches `until`.
void Sleep(TerminalState& s, SteadyTime until) {
  auto left = until - std::chrono::steady_clock::now();
  if (left <= SteadyTime::duration::zero()) return;
  auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
  timespec timeout{static_cast<time_t>(nanoseconds / 1000000000), static_cast<long>(nanoseconds % 1000000000)};
  std::array<pollfd, 2> ready{{{s.in, POLLIN, 0}, {wakePipe[0], POLLIN, 0}}};
  ppoll(ready.data(), wakePipe[0] >= 0 ? 2 : 1, &timeout, nullptr);
}

}  // namespace

bool LocaleSaysUtf8() { return LocaleIsUtf8(); }

struct PosixTerminal::State : TerminalState {};

// ---- lifecycle -------------------------------------------------------------

PosixTerminal::PosixTerminal(int inputFd, int outputFd) : state_(std::make_unique<State>()) {
  State& s = *state_;
  if (!isatty(inputFd) || !isatty(outputFd) || tcgetattr(inputFd, &s.found) != 0) throw Stop{NotATerminalStatus};
  s.in = inputFd;
  s.out = outputFd;
  s.options.colours = TermIsLinuxConsole() ? ColourStyle::LinuxConsole : ColourStyle::Xterm;
  s.options.glyphs = LocaleIsUtf8() ? GlyphStyle::Utf8 : GlyphStyle::Ascii;
  s.options.backColourErase = TermErasesInColour();
  s.decoder = KeyDecoder(s.options.glyphs == GlyphStyle::Utf8);

  // Handlers before raw mode, so that no signal finds the terminal raw and
  // unguarded.  Without a pipe a signal still interrupts the poll.
  stopStatus = 0;
  resized = false;
  if (pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) wakePipe[0] = wakePipe[1] = -1;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (const HandledSignal& handled : HandledSignals) sigaddset(&action.sa_mask, handled.number);
  // A signal the program was started with ignored (nohup) stays ignored.
  for (std::size_t i = 0; i < HandledSignals.size(); ++i) {
    sigaction(HandledSignals[i].number, nullptr, &s.foundActions[i]);
    if (s.foundActions[i].sa_handler != SIG_IGN) sigaction(HandledSignals[i].number, &action, nullptr);
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &s.foundPipeAction);

  termios raw = RawMode(s.found);
  tcsetattr(s.in, TCSANOW, &raw);
  QuerySize(s);
  WriteAll(s, "\x1b[?7l\x1b[?25l");
  s.render.cursorShown = false;
}

PosixTerminal::~PosixTerminal() {
  State& s = *state_;
  restore();
  for (std::size_t i = 0; i < HandledSignals.size(); ++i) sigaction(HandledSignals[i].number, &s.foundActions[i], nullptr);
  sigaction(SIGPIPE, &s.foundPipeAction, nullptr);
  for (int& end : wakePipe) {
    if (end >= 0) close(end);
    end = -1;
  }
}

void PosixTerminal::restore() {
  State& s = *state_;
  if (s.restored) return;
  s.restored = true;
  std::string bytes = "\x1b[0m\x1b[?7h";
  if (s.bellPitchChanged) bytes += "\x1b[10]\x1b[11]";  // the console bell's own pitch and length again
  if (s.presented) {
    int rows = s.options.rows > 0 ? s.options.rows : ScreenRows;
    int columns = s.options.columns > 0 ? s.options.columns : ScreenColumns;
    bytes += "\x1b[" + std::to_string(std::clamp(s.cursor.row, 1, rows)) + ";" +
             std::to_string(std::clamp(s.cursor.column, 1, columns)) + "H";
  }
  bytes += "\x1b[?25h";
  WriteAll(s, bytes);
  tcsetattr(s.in, TCSANOW, &s.found);
}

// ---- the screen ------------------------------------------------------------

void PosixTerminal::present(const Screen& screen, CursorState cursor) {
  State& s = *state_;
  s.screen = screen;
  s.cursor = cursor;
  s.presented = true;
  if (s.hungUp || s.restored) return;
  if (resized.exchange(false)) {
    QuerySize(s);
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
  Wake();
}

void PosixTerminal::silent() { state_->sounding = false; }

}  // namespace lf
