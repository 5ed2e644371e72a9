// The performance figures of Lanternforge, measured on the real program in a
// pseudo-terminal of 80 x 25 and printed beside the ideal and the target.
//
// Times are ratios to the floor (Floor.cpp), a minimal C++ program started and
// timed in the same way in the same run, so that a busy machine slows both
// alike.  Counts (bytes, wake-ups, CPU ticks) hold on any machine.  The table
// is for people, and docs/performance.md explains it; the exit status is 1
// when a figure missed its target (or a run went wrong and the bench gave up).
//
// Usage: bench_Performance [program]; the program measured is LF_BINARY unless
// another build of it is named.
//
// The runs, one after the other:
//   1. the idle run: the program at its opening screen's key wait for 20 s,
//      beside the floor blinking its underscore as the opening screen does;
//   2. five pairs of runs, the floor's and the program's side by side: each
//      timed from its start to its first complete screen, typed at in turn
//      (a label typed and erased), and measured for memory; the program's
//      run goes on through the whole dialogue to "Saved.";
//   3. a paste of 50 MB at the menu type, the count and a label, with the
//      peak memory sampled as it goes; then five runs of each stop: SIGTERM
//      under a flood, with nobody reading the terminal, and with the tone
//      queue full, timed from the signal to the reaped end.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "bench/Processes.h"
#include "dialogue/ExitStatus.h"

namespace {

using Clock = std::chrono::steady_clock;
using lf::bench::Median;
using namespace std::chrono_literals;

// ---- settings ----------------------------------------------------------------

constexpr int Runs = 5;                          // runs of each for the medians
constexpr auto IdleWindow = 20s;                 // the CPU and wake-up window: 20 ticks of the blink
constexpr auto Quiet = 25ms;                     // output silent this long is complete
constexpr auto Patience = 5s;                    // a step that takes longer has failed
constexpr std::string_view TypedLabel = "Files Uploads";  // typed, then erased key by key
constexpr std::string_view Backspace = "\x7f";
constexpr std::string_view Enter = "\r";
constexpr std::string_view CtrlC = "\x03";
constexpr std::string_view ShowCursor = "\x1b[?25h";  // sent only while a line is read
// The names typed at the file-name screen, and the files they give.
constexpr std::string_view AsciiName = "bench.asc";
constexpr std::string_view AnsiName = "bench.ans";
const char* const Environment[] = {"TERM=xterm-256color", "LANG=C.UTF-8", nullptr};

const char* Program = LF_BINARY;  // the program measured
char WorkingDirectory[] = "/tmp/lanternforge-bench-XXXXXX";  // where the runs save their menus

// ---- a program in a pseudo-terminal --------------------------------------------

struct Child {
  pid_t pid = -1;
  int master = -1;           // our side of its terminal
  Clock::time_point started; // just before the fork
  std::string output;        // everything it has written
};

// Every child started and not yet reaped, so that giving up ends them all.
std::vector<pid_t> running;

// The figures that missed their targets, and the stops that ended a run with
// the wrong status: any makes the bench fail.
int missed = 0;

// Ends the bench on a step that did not happen, with the tail of the output,
// and ends every child still running (a pair runs two at a time).
[[noreturn]] void GiveUp(Child& child, const std::string& what) {
  std::string tail;
  for (char c : child.output.substr(child.output.size() > 160 ? child.output.size() - 160 : 0))
    tail += c == '\x1b' ? std::string("\\e") : std::string(1, c);
  std::fprintf(stderr, "bench: %s; the last output was:\n%s\n", what.c_str(), tail.c_str());
  for (pid_t pid : running) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  std::error_code ignored;
  std::filesystem::remove_all(WorkingDirectory, ignored);
  std::exit(EXIT_FAILURE);
}

Child Start(const char* path, const char* argument = nullptr) {
  Child child;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  child.started = Clock::now();
  child.pid = forkpty(&child.master, nullptr, nullptr, &size);
  if (child.pid == 0) {
    char* argv[] = {const_cast<char*>(path), const_cast<char*>(argument), nullptr};
    execve(path, argv, const_cast<char**>(Environment));
    _exit(127);
  }
  if (child.pid < 0) GiveUp(child, "forkpty failed");
  running.push_back(child.pid);
  return child;
}

void Send(Child& child, std::string_view keys) {
  if (write(child.master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
    GiveUp(child, "the terminal took no keys");
}

// Waits up to `timeout` for output and appends what came; false when nothing
// came (or the child has closed its terminal).
bool ReadSome(Child& child, Clock::duration timeout) {
  pollfd ready{child.master, POLLIN, 0};
  const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(timeout).count();
  if (poll(&ready, 1, static_cast<int>(std::max<decltype(milliseconds)>(milliseconds, 0))) <= 0) return false;
  char bytes[4096];
  const ssize_t got = read(child.master, bytes, sizeof bytes);
  if (got <= 0) return false;
  child.output.append(bytes, static_cast<std::size_t>(got));
  return true;
}

// Reads until the output from `from` on holds `text`; the time it came.
Clock::time_point AwaitText(Child& child, std::size_t from, std::string_view text) {
  const auto deadline = Clock::now() + Patience;
  while (child.output.find(text, from) == std::string::npos)
    if (!ReadSome(child, deadline - Clock::now())) GiveUp(child, "no \"" + std::string(text) + "\" came");
  return Clock::now();
}

// Reads until the child has been silent for `Quiet`; it then waits again.
void AwaitQuiet(Child& child) {
  while (ReadSome(child, Quiet)) {
  }
}

int Reap(Child& child) {
  int status = 0;
  waitpid(child.pid, &status, 0);
  std::erase(running, child.pid);
  close(child.master);
  child.pid = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// One key and the child's whole answer to it.
struct Answer {
  double microseconds;  // from the key to the answer's first byte
  std::string bytes;
};

Answer Type(Child& child, std::string_view key) {
  const std::size_t from = child.output.size();
  const auto sent = Clock::now();
  Send(child, key);
  if (!ReadSome(child, Patience)) GiveUp(child, "a key had no answer");
  const auto first = Clock::now();
  AwaitQuiet(child);
  return {std::chrono::duration<double, std::micro>(first - sent).count(), child.output.substr(from)};
}

// ---- what the kernel knows of a process --------------------------------------

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// utime + stime of the whole process, in clock ticks (fields 14 and 15).
long CpuTicks(pid_t pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t name = stat.rfind(')');  // the end of field 2, the command
  if (name == std::string::npos) return 0;
  std::istringstream fields(stat.substr(name + 1));
  std::string field;
  long ticks = 0;
  for (int number = 3; number <= 15 && fields >> field; ++number)
    if (number >= 14) ticks += std::stol(field);
  return ticks;
}

// The field `name` of every thread's status (or of their schedstat, when
// `name` is empty: the nanoseconds each has run), summed.
long long SumOverThreads(pid_t pid, std::string_view name) {
  long long sum = 0;
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code gone;
  for (const auto& task : std::filesystem::directory_iterator(tasks, gone)) {
    std::istringstream lines(ReadFile(task.path() / (name.empty() ? "schedstat" : "status")));
    for (std::string line; std::getline(lines, line);) {
      if (name.empty()) sum += std::stoll(line);
      else if (line.starts_with(name)) sum += std::stoll(line.substr(name.size()));
    }
  }
  return sum;
}

long long VoluntarySwitches(pid_t pid) { return SumOverThreads(pid, "voluntary_ctxt_switches:"); }
long long CpuNanoseconds(pid_t pid) { return SumOverThreads(pid, ""); }

// The peak resident memory so far (VmHWM), in kB.
long PeakResidentKb(pid_t pid) {
  std::istringstream lines(ReadFile("/proc/" + std::to_string(pid) + "/status"));
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  return 0;
}

// ---- the runs ------------------------------------------------------------------


struct Idle {
  double seconds = 0;
  long ticks = 0;
  long long nanoseconds = 0;
  long long wakeUps = 0;
  std::vector<double> toggleBytes;  // one entry per burst of output
  std::vector<double> tickNanoseconds;  // the run time of each tick: from the end of one burst to the next's
  std::string oneToggle;
};

// A child at its key wait, untouched for `IdleWindow`: each burst of output
// in the window is one blink toggle.  Runs on a thread of its own, beside
// the other idle child; the child was started and is ended by the caller.
void WatchIdle(Child& child, Idle& idle) {
  AwaitText(child, 0, "_");
  AwaitQuiet(child);
  const long ticks = CpuTicks(child.pid);
  const long long nanoseconds = CpuNanoseconds(child.pid);
  const long long wakeUps = VoluntarySwitches(child.pid);
  const auto begin = Clock::now();
  long long tickBegan = nanoseconds;
  while (Clock::now() < begin + IdleWindow) {
    const std::size_t from = child.output.size();
    if (!ReadSome(child, begin + IdleWindow - Clock::now())) {
      if (Clock::now() < begin + IdleWindow) GiveUp(child, "the program ended while it waited");
      continue;
    }
    AwaitQuiet(child);
    idle.toggleBytes.push_back(static_cast<double>(child.output.size() - from));
    idle.oneToggle = child.output.substr(from);
    const long long now = CpuNanoseconds(child.pid);
    idle.tickNanoseconds.push_back(static_cast<double>(now - tickBegan));
    tickBegan = now;
  }
  idle.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  idle.ticks = CpuTicks(child.pid) - ticks;
  idle.nanoseconds = CpuNanoseconds(child.pid) - nanoseconds;
  idle.wakeUps = VoluntarySwitches(child.pid) - wakeUps;
}

// The program at the opening screen's key wait and the floor blinking its
// underscore once a second (lf_floor --blink), side by side in the same
// window.
std::pair<Idle, Idle> MeasureIdle() {
  Child program = Start(Program);
  Child floor = Start(LF_FLOOR, "--blink");
  Idle programIdle, floorIdle;
  std::thread watching([&] { WatchIdle(floor, floorIdle); });
  WatchIdle(program, programIdle);
  watching.join();
  kill(program.pid, SIGTERM);
  Reap(program);
  Send(floor, CtrlC);
  Reap(floor);
  return {programIdle, floorIdle};
}

struct Run {
  double startMilliseconds = 0;     // from the fork to the first complete screen
  double screenBytes = 0;           // the bytes up to it, set-up included
  std::vector<double> keyMicroseconds;
  std::vector<double> echoBytes, eraseBytes;
  std::string oneEcho, oneErase;
  double peakKb = 0;
};

// A child and what was measured of it.
struct Seat {
  Child child;
  Run run;
};

// Starts the child and waits for its first complete screen, which ends with
// the key wait's underscore: the program's title box and "Press any key...",
// the floor's one line.
Seat Sit(const char* path) {
  Seat seat{Start(path), {}};
  const auto arrived = AwaitText(seat.child, 0, "_");
  seat.run.startMilliseconds = std::chrono::duration<double, std::milli>(arrived - seat.child.started).count();
  seat.run.screenBytes = static_cast<double>(seat.child.output.find('_') + 1);
  AwaitQuiet(seat.child);
  return seat;
}

void TypeAndRecord(Seat& seat, std::string_view key, std::vector<double> Run::*bytes, std::string Run::*sample) {
  const Answer answer = Type(seat.child, key);
  seat.run.keyMicroseconds.push_back(answer.microseconds);
  (seat.run.*bytes).push_back(static_cast<double>(answer.bytes.size()));
  seat.run.*sample = answer.bytes;
}

// Types the label key by key, then erases it key by key, each key to both in
// turn (the first of the two alternating), so that the floor and the program
// are timed under the same load.
void TypeAtBoth(Seat& floor, Seat& program) {
  std::vector<std::string_view> keys;
  for (const char& key : TypedLabel) keys.push_back(std::string_view(&key, 1));
  keys.insert(keys.end(), TypedLabel.size(), Backspace);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const bool erase = i >= TypedLabel.size();
    auto bytes = erase ? &Run::eraseBytes : &Run::echoBytes;
    auto sample = erase ? &Run::oneErase : &Run::oneEcho;
    Seat& first = i % 2 ? floor : program;
    Seat& second = i % 2 ? program : floor;
    TypeAndRecord(first, keys[i], bytes, sample);
    TypeAndRecord(second, keys[i], bytes, sample);
  }
}

// Waits for the next line field of the dialogue: the terminal's cursor shown.
void AwaitField(Child& child, std::size_t from) {
  AwaitText(child, from, ShowCursor);
  AwaitQuiet(child);
}

// From the opening screen to the label field of selection 1: any key, menu
// type 1, one selection.
void OpenLabelField(Child& child) {
  const std::string opening = child.output.substr(0, child.output.find('_'));
  if (opening.find("Lantern Forge") == std::string::npos || opening.find("Press any key...") == std::string::npos)
    GiveUp(child, "the opening screen was not complete at its underscore");
  std::size_t from = child.output.size();
  Send(child, " ");
  AwaitText(child, from, "Please Select Menu Type:");
  from = child.output.size();
  Send(child, "1");
  AwaitText(child, from, "How many selections");
  from = child.output.size();
  Send(child, "1");
  AwaitField(child, from);
}

// From the label field (left empty) to the end of the run: the two file
// names and the save.  The peak memory is read just before the last Enter.
void FinishDialogue(Seat& seat) {
  Child& child = seat.child;
  std::size_t from = child.output.size();
  Send(child, Enter);
  AwaitField(child, from);
  from = child.output.size();
  Send(child, std::string(AsciiName) + std::string(Enter));
  AwaitText(child, from, "ANSI filename.");
  AwaitField(child, from);
  Send(child, AnsiName);
  AwaitQuiet(child);
  seat.run.peakKb = static_cast<double>(PeakResidentKb(child.pid));
  Send(child, Enter);
  if (int status = Reap(child); status != 0) GiveUp(child, "the run ended with status " + std::to_string(status));
  for (std::string_view name : {AsciiName, AnsiName}) {
    std::string file(name);
    std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::toupper(c); });
    if (!std::filesystem::exists(file)) GiveUp(child, "the run saved no " + file);
    std::filesystem::remove(file);
  }
}

// One run of each, side by side: both started (the first of the two
// alternating with `floorFirst`), both typed at, the floor ended with Ctrl-C
// and the program taken through the whole dialogue to "Saved.".
std::pair<Run, Run> MeasurePair(bool floorFirst) {
  Seat floor, program;
  if (floorFirst) floor = Sit(LF_FLOOR), program = Sit(Program);
  else program = Sit(Program), floor = Sit(LF_FLOOR);
  OpenLabelField(program.child);
  TypeAtBoth(floor, program);
  floor.run.peakKb = static_cast<double>(PeakResidentKb(floor.child.pid));
  Send(floor.child, CtrlC);
  Reap(floor.child);
  FinishDialogue(program);
  return {floor.run, program.run};
}

// ---- floods and stops -------------------------------------------------------

constexpr std::size_t PasteBytes = 50u << 20;    // what is pasted at each prompt
constexpr auto PasteWindow = 15s;                // how long the sender keeps at it
constexpr auto Blink = 1500ms;                   // a program that can write blinks within this

// Writes as much of `bytes` as the terminal takes within `window`, reading the
// child's output meanwhile (unless `stalled`); the bytes taken.  The child's
// peak memory is sampled as it goes into `peakKb`.
std::size_t Paste(Child& child, std::string_view bytes, Clock::duration window, long& peakKb) {
  const auto deadline = Clock::now() + window;
  std::size_t sent = 0;
  // Without blocking: a blocking write waits until all of it has room.
  const int flags = fcntl(child.master, F_GETFL);
  fcntl(child.master, F_SETFL, flags | O_NONBLOCK);
  while (sent < bytes.size() && Clock::now() < deadline) {
    pollfd ready[2] = {{child.master, POLLOUT, 0}, {child.master, POLLIN, 0}};
    if (poll(ready, 2, 20) > 0) {
      if (ready[1].revents & POLLIN) ReadSome(child, 0ms);
      if (ready[0].revents & POLLOUT) {
        const ssize_t written = write(child.master, bytes.data() + sent, std::min<std::size_t>(4096, bytes.size() - sent));
        if (written > 0) sent += static_cast<std::size_t>(written);
      }
    }
    peakKb = std::max(peakKb, PeakResidentKb(child.pid));
  }
  fcntl(child.master, F_SETFL, flags);
  return sent;
}

// Letters A-Z over and over: no Enter, no digit; at the menu type each is an
// invalid selection, at the count a rejection, in a label an echo.
std::string Letters(std::size_t bytes) {
  std::string text(bytes, ' ');
  for (std::size_t i = 0; i < bytes; ++i) text[i] = static_cast<char>('A' + i % 26);
  return text;
}

enum class Prompt { MenuType, Count, Label };

// From the opening screen to `prompt`.
void Reach(Child& child, Prompt prompt) {
  std::size_t from = child.output.size();
  Send(child, " ");
  AwaitText(child, from, "Please Select Menu Type:");
  AwaitQuiet(child);
  if (prompt == Prompt::MenuType) return;
  from = child.output.size();
  Send(child, "3");
  AwaitText(child, from, "How many selections");
  AwaitQuiet(child);
  if (prompt == Prompt::Count) return;
  from = child.output.size();
  Send(child, "13");
  AwaitField(child, from);
}

struct FloodFigure {
  double idleKb = 0, peakKb = 0;
  double takenBytes = 0;
};

// The peak memory while the paste goes on at `prompt`, against the peak at
// the prompt before it.
FloodFigure MeasureFlood(Prompt prompt) {
  static const std::string paste = Letters(PasteBytes);
  Child child = Start(Program);
  AwaitText(child, 0, "_");
  Reach(child, prompt);
  FloodFigure figure;
  long peak = PeakResidentKb(child.pid);
  figure.idleKb = static_cast<double>(peak);
  figure.takenBytes = static_cast<double>(Paste(child, paste, PasteWindow, peak));
  figure.peakKb = static_cast<double>(peak);
  kill(child.pid, SIGTERM);
  Reap(child);
  return figure;
}

// Milliseconds from kill(SIGTERM) to the reaped end.
double TimeToExit(Child& child) {
  const auto sent = Clock::now();
  kill(child.pid, SIGTERM);
  const int status = Reap(child);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
  if (status != lf::TerminateStatus) {
    std::fprintf(stderr, "bench: SIGTERM ended a run with status %d\n", status);
    ++missed;
  }
  return ms;
}

// SIGTERM while a sender keeps typing at the menu type.
double StopDuringAFlood() {
  static const std::string paste = Letters(4u << 20);
  Child child = Start(Program);
  AwaitText(child, 0, "_");
  Reach(child, Prompt::MenuType);
  long peak = 0;
  Paste(child, paste, 1s, peak);  // the terminal's buffer is full when the signal comes
  return TimeToExit(child);
}

long long BytesWritten(pid_t pid) {
  std::istringstream lines(ReadFile("/proc/" + std::to_string(pid) + "/io"));
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("wchar:")) return std::stoll(line.substr(6));
  return 0;
}

// SIGTERM with nobody reading the terminal: resizes make the program repaint
// until its output finds no room (nothing written over a blink).
double StopWithAStalledReader() {
  Child child = Start(Program);
  AwaitText(child, 0, "_");
  AwaitQuiet(child);
  for (int round = 0; round < 10; ++round) {
    for (int storm = 0; storm < 50; ++storm) {
      winsize size{};
      size.ws_row = storm % 2 ? 26 : 25;
      size.ws_col = storm % 2 ? 81 : 80;
      ioctl(child.master, TIOCSWINSZ, &size);
      std::this_thread::sleep_for(5ms);
    }
    const long long written = BytesWritten(child.pid);
    std::this_thread::sleep_for(Blink);
    if (BytesWritten(child.pid) == written) return TimeToExit(child);
  }
  GiveUp(child, "the output never filled up");
}

// SIGTERM with the tone queue full: 40 bells typed into a label.
double StopWithTonesQueued() {
  Child child = Start(Program);
  AwaitText(child, 0, "_");
  Reach(child, Prompt::Label);
  Send(child, std::string(40, '\a'));
  std::this_thread::sleep_for(300ms);
  return TimeToExit(child);
}

// A save with five seconds of bells still queued: 20 bells in the first
// label, the rest typed plainly, then the two names; the time from the last
// Enter to the reaped end, which the last tones' bound (1 s) holds, the rest
// dropped.
double SaveWithTonesQueued() {
  Child child = Start(Program);
  AwaitText(child, 0, "_");
  Reach(child, Prompt::Label);
  std::string keys = std::string(20, '\a') + std::string(Enter);
  for (int label = 2; label <= 13; ++label) keys += "x" + std::string(Enter);
  const std::size_t from = child.output.size();
  Send(child, keys);
  AwaitText(child, from, "Please Enter ASCII filename.");
  Send(child, std::string(AsciiName) + std::string(Enter));
  AwaitText(child, from, "Please Enter ANSI filename.");
  const auto sent = Clock::now();
  Send(child, std::string(AnsiName) + std::string(Enter));
  while (ReadSome(child, Patience)) {
  }
  const int status = Reap(child);
  if (status != lf::SavedStatus) {
    std::fprintf(stderr, "bench: the save with tones queued ended with status %d\n", status);
    ++missed;
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
}

struct Stops {
  FloodFigure floods[3];
  std::vector<double> flood, stalled, tones, saved;
};

Stops MeasureStops() {
  Stops stops;
  for (Prompt prompt : {Prompt::MenuType, Prompt::Count, Prompt::Label})
    stops.floods[static_cast<int>(prompt)] = MeasureFlood(prompt);
  for (int run = 0; run < Runs; ++run) {
    stops.flood.push_back(StopDuringAFlood());
    stops.stalled.push_back(StopWithAStalledReader());
    stops.tones.push_back(StopWithTonesQueued());
    stops.saved.push_back(SaveWithTonesQueued());
  }
  return stops;
}

// ---- the table -----------------------------------------------------------------

// The bytes as text: ESC as \e, other control bytes as \xNN.
std::string Visible(std::string_view bytes) {
  std::string text;
  for (unsigned char c : bytes) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02x", c);
    text += c == 0x1b ? std::string("\\e") : c < 0x20 || c == 0x7f ? std::string(hex) : std::string(1, char(c));
  }
  return text;
}

std::string Format(const char* format, double a, double b = 0, double c = 0) {
  char text[96];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

// One figure: what was measured, the ideal (the least a program could do,
// for comparison), the target the verdict is judged by, and the verdict.
void Row(const std::string& figure, const std::string& measured, const char* ideal, const char* target, bool met) {
  std::printf("%-48s %-34s %-14s %-11s %s\n", figure.c_str(), measured.c_str(), ideal, target, met ? "yes" : "NO");
  if (!met) ++missed;
}

// The median of the samples of every run together.
template <typename Field>
double MedianOfSamples(const std::vector<Run>& runs, Field field) {
  std::vector<double> samples;
  for (const Run& run : runs) samples.insert(samples.end(), (run.*field).begin(), (run.*field).end());
  return Median(samples);
}

// The median of one value of each run.
template <typename Field>
double MedianOfValues(const std::vector<Run>& runs, Field field) {
  std::vector<double> values;
  for (const Run& run : runs) values.push_back(run.*field);
  return Median(values);
}

void ReportStops(const Stops& stops) {
  const char* names[] = {"menu type", "count", "label"};
  for (int prompt = 0; prompt < 3; ++prompt) {
    const FloodFigure& f = stops.floods[prompt];
    Row(std::string("peak memory, 50 MB pasted at the ") + names[prompt],
        Format("%.2fx (%.1f MB; idle %.1f MB)", f.peakKb / f.idleKb, f.peakKb / 1024, f.idleKb / 1024) +
            Format("; %.1f MB taken", f.takenBytes / 1048576.0),
        "flat", "<= 1.5x", f.peakKb <= 1.5 * f.idleKb);
  }
  const double flood = Median(stops.flood), stalled = Median(stops.stalled), tones = Median(stops.tones);
  Row("SIGTERM to exit, during a flood", Format("%.1f ms", flood), "-", "< 100 ms", flood < 100);
  Row("SIGTERM to exit, reader stalled", Format("%.1f ms", stalled), "-", "< 100 ms", stalled < 100);
  Row("SIGTERM to exit, 32 tones queued", Format("%.1f ms", tones), "-", "< 100 ms", tones < 100);
  const double saved = Median(stops.saved);
  Row("last Enter of a save to exit, 5 s of bells queued", Format("%.0f ms", saved), "1000 ms (bound)", "< 1500 ms",
      saved < 1500);
}


void Report(const Idle& idle, const Idle& floorIdle, const std::vector<Run>& floors, const std::vector<Run>& programs,
            const Stops& stops) {
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  const double cpuPercent = 100.0 * static_cast<double>(idle.ticks) / static_cast<double>(ticksPerSecond) / idle.seconds;
  const double exactPercent = 100.0 * static_cast<double>(idle.nanoseconds) / 1e9 / idle.seconds;
  const double wakeUps = static_cast<double>(idle.wakeUps) / idle.seconds;
  const double floorPercent = 100.0 * static_cast<double>(floorIdle.nanoseconds) / 1e9 / floorIdle.seconds;
  const double floorWakeUps = static_cast<double>(floorIdle.wakeUps) / floorIdle.seconds;
  const double toggle = Median(idle.toggleBytes);
  const double screen = MedianOfValues(programs, &Run::screenBytes);
  const double echo = MedianOfSamples(programs, &Run::echoBytes);
  const double erase = MedianOfSamples(programs, &Run::eraseBytes);
  const double key = MedianOfSamples(programs, &Run::keyMicroseconds);
  const double floorKey = MedianOfSamples(floors, &Run::keyMicroseconds);
  const double start = MedianOfValues(programs, &Run::startMilliseconds);
  const double floorStart = MedianOfValues(floors, &Run::startMilliseconds);
  const double peak = MedianOfValues(programs, &Run::peakKb);
  const double floorPeak = MedianOfValues(floors, &Run::peakKb);

  std::printf("%s in an 80 x 25 pty: %d runs each (medians), floor %s, idle window %.1f s\n\n", Program, Runs,
              LF_FLOOR, idle.seconds);
  std::printf("%-48s %-34s %-14s %-11s %s\n", "figure", "measured", "ideal", "target", "met");
  // Judged by the scheduler's run time: a clock tick is 10 ms, 0.1% of the
  // window, too coarse for a 0.05% target.
  Row(Format("CPU over %.0f s at a key wait", idle.seconds),
      Format("%.4f%% (scheduler; %.0f ticks, %.3f%%)", exactPercent, double(idle.ticks), cpuPercent), "0", "< 0.05%",
      exactPercent < 0.05);
  // Judged by the median tick: on a shared machine a tick now and then lands
  // on a busy core and costs either program several times its due, and a
  // few such ticks in the window decide its total.  The total stands beside.
  const double tick = Median(idle.tickNanoseconds) / 1000, floorTick = Median(floorIdle.tickNanoseconds) / 1000;
  Row("idle CPU against the blinking floor",
      Format("%.2fx (%.0f us a tick; floor %.0f us)", tick / floorTick, tick, floorTick) +
          Format("; in all %.2fx (floor %.4f%%)", exactPercent / floorPercent, floorPercent),
      "1x floor", "<= 1.2x", tick <= 1.2 * floorTick);
  Row("wake-ups a second while waiting", Format("%.2f (floor %.2f)", wakeUps, floorWakeUps), "1 (blink)", "<= 1.1",
      wakeUps <= 1.1);
  Row("bytes for one blink toggle", Format("%.0f", toggle), "2 to 9", "<= 9", toggle <= 9);
  Row("bytes of the first complete opening screen", Format("%.0f", screen), "~860", "<= 1290", screen <= 1290);
  Row("bytes for one echoed character (label)", Format("%.0f", echo), "1", "<= 4", echo <= 4);
  Row("bytes for one backspace (label)", Format("%.0f", erase), "3", "<= 6", erase <= 6);
  Row("key to first output byte (label)", Format("%.2fx (%.0f us; floor %.0f us)", key / floorKey, key, floorKey),
      "1x floor", "<= 1.5x", key <= 1.5 * floorKey);
  Row("start to the first complete screen",
      Format("%.2fx (%.2f ms; floor %.2f ms)", start / floorStart, start, floorStart), "1x floor", "<= 1.5x",
      start <= 1.5 * floorStart);
  Row("peak resident memory (VmHWM)",
      Format("%.2fx (%.1f MB; floor %.1f MB)", peak / floorPeak, peak / 1024, floorPeak / 1024), "1x floor",
      "<= 1.5x", peak <= 1.5 * floorPeak);

  ReportStops(stops);

  std::printf("\nBytes sent, as seen (\\e is ESC):\n");
  std::printf("  one blink toggle      %s\n", Visible(idle.oneToggle).c_str());
  std::printf("  one echoed character  %s\n", Visible(programs.back().oneEcho).c_str());
  std::printf("  one backspace         %s\n", Visible(programs.back().oneErase).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  static std::string named;  // made absolute: the runs start in another directory
  if (argc > 1) Program = (named = std::filesystem::absolute(argv[1]).string()).c_str();
  // The program saves its menu files in its working directory: a fresh one.
  if (mkdtemp(WorkingDirectory) == nullptr || chdir(WorkingDirectory) != 0) {
    std::perror("bench: no working directory");
    return EXIT_FAILURE;
  }
  std::printf("bench: measuring (about 100 s)...\n");
  std::fflush(stdout);

  const auto [idle, floorIdle] = MeasureIdle();
  MeasurePair(true);  // unrecorded: neither is measured from a cold cache
  std::vector<Run> floors, programs;
  for (int run = 0; run < Runs; ++run) {
    auto [floor, program] = MeasurePair(run % 2 == 0);
    floors.push_back(floor);
    programs.push_back(program);
  }
  const Stops stops = MeasureStops();
  Report(idle, floorIdle, floors, programs, stops);

  if (chdir("/") == 0) std::filesystem::remove_all(WorkingDirectory);
  if (missed > 0) std::printf("\nbench: %d figure%s missed the target\n", missed, missed == 1 ? "" : "s");
  return missed > 0 ? EXIT_FAILURE : EXIT_SUCCESS;
}
