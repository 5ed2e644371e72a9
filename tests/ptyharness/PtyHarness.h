// The real program in a pseudo-terminal, seen through a terminal emulator
// (libvterm): what a person at an 80 x 25 xterm would see and type.
//
//   PtyProgram program;                                  // LF_BINARY, 80 x 25, xterm, UTF-8
//   ASSERT_TRUE(program.waitForText(23, "Press any key..."));
//   program.send(Keys::F1);
//   ASSERT_TRUE(program.waitForText(3, "Please Select Menu Type:"));
//   EXPECT_EQ(program.cell(3, 1).character, U'P');
//   program.signal(SIGTERM);
//   EXPECT_EQ(program.waitExit(), ExitStatus::exited(143));
//   EXPECT_TRUE(program.terminalRestored());
//
// Rows and columns count from 1, as on the program's screen.  Everything the
// program writes is read continuously by a thread of the harness and fed to
// the emulator, so the program never blocks on a full pty.  The waits are
// safety nets with a generous default; a test never asserts on time.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace lf::pty {

constexpr std::chrono::milliseconds DefaultTimeout{10000};

struct PtyOptions {
  std::vector<std::string> argv{LF_BINARY};
  std::string workingDirectory = ".";
  // The program's whole environment (nothing else is inherited, except the
  // sanitizers' *SAN_OPTIONS).
  std::vector<std::string> environment{"TERM=xterm-256color", "LANG=C.UTF-8"};
  int rows = 25;
  int columns = 80;
  // Run as this user and group (the test runs as root); -1 keeps the test's.
  int uid = -1;
  int gid = -1;
  // Resource limits set in the program before it starts, e.g.
  // {{RLIMIT_FSIZE, 0}} or {{RLIMIT_NOFILE, 4}}.
  std::vector<std::pair<int, rlim_t>> limits;
};

// A user and group without rights to the test's files.
constexpr int Nobody = 65534;

// A copy of the program `binary` in `directory`, the directory and the copy
// made readable and executable by every user, and the copy's path: a run as
// another user cannot start a binary under a directory of mode 0700, which a
// checkout may lie in (root's home, mktemp -d).
std::string ReachableCopy(const std::string& binary, const std::filesystem::path& directory);

// The options with `directory` as the program's working directory.
inline PtyOptions InDirectory(const std::string& directory) {
  PtyOptions options;
  options.workingDirectory = directory;
  return options;
}

// The terminal's palette index of a screen colour: the screen counts in CGA
// order (1 blue, 4 red), the terminal in ANSI order (1 red, 4 blue).
inline constexpr int Palette[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// One cell as the emulator shows it.  Colours are palette indices 0-255
// (SGR 30-37 give 0-7, 90-97 give 8-15), or -1 for the terminal's default.
struct ScreenCell {
  char32_t character = U' ';  // an erased cell reads as a blank
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  // A direct colour (SGR 38;2 and 48;2) as 0x1000000 | 0xRRGGBB, its index
  // above then -2; 0 for an indexed or default colour.
  std::uint32_t foregroundRgb = 0;
  std::uint32_t backgroundRgb = 0;
};

struct CursorInfo {
  int row = 1;
  int column = 1;
  bool visible = true;
  friend bool operator==(const CursorInfo&, const CursorInfo&) = default;
};

// How the program ended: an exit status, or the signal that killed it.
struct ExitStatus {
  int status = -1;  // exit status, -1 when killed
  int signal = 0;   // the killing signal, 0 when it exited
  static ExitStatus exited(int status) { return {status, 0}; }
  static ExitStatus killed(int signal) { return {-1, signal}; }
  friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
};
std::ostream& operator<<(std::ostream& os, const ExitStatus& exit);

// Keys as an xterm sends them, for `send`.
namespace Keys {
inline constexpr std::string_view Enter = "\r";
inline constexpr std::string_view Backspace = "\x7f";
inline constexpr std::string_view Escape = "\x1b";
inline constexpr std::string_view CtrlC = "\x03";
inline constexpr std::string_view Up = "\x1b[A";
inline constexpr std::string_view Down = "\x1b[B";
inline constexpr std::string_view Right = "\x1b[C";
inline constexpr std::string_view Left = "\x1b[D";
inline constexpr std::string_view F1 = "\x1bOP";
inline constexpr std::string_view F5 = "\x1b[15~";
inline constexpr std::string_view LinuxF1 = "\x1b[[A";  // the Linux console's F1
}  // namespace Keys

class PtyProgram {
 public:
  // Starts the program in a new pty of options.rows x options.columns; a
  // program that cannot be started fails the calling test.
  explicit PtyProgram(PtyOptions options = {});
  // Kills the program if it still runs (SIGKILL) and reaps it.
  ~PtyProgram();
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  // Types `bytes`, as the terminal would send them.
  void send(std::string_view bytes);
  // Types as much of `bytes` as the terminal takes within `within` (a flood
  // the program need not keep up with); how many bytes it took.
  std::size_t sendFor(std::string_view bytes, std::chrono::milliseconds within);
  // While stalled the harness reads none of the program's output, as a
  // terminal that stopped reading: the kernel's buffer fills and the
  // program's writes find no room.  Unstalled, it reads on.
  void stallReader(bool stalled);

  // Waits until `condition` holds (it is tried after each piece of output and
  // every 50 ms) or `timeout` has passed; whether it held.
  bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = DefaultTimeout);
  // Waits until row `row` contains `text` (UTF-8) ...
  bool waitForText(int row, std::string_view text, std::chrono::milliseconds timeout = DefaultTimeout);
  // ... or until any row does.
  bool waitForText(std::string_view text, std::chrono::milliseconds timeout = DefaultTimeout);

  // What the emulator shows now.
  ScreenCell cell(int row, int column) const;
  // The row as UTF-8, trailing blanks removed.
  std::string rowText(int row) const;
  // Every row, numbered, for failure messages.
  std::string screenDump() const;
  CursorInfo cursor() const;
  int rows() const;
  int columns() const;

  // Everything the program wrote, and how many bytes that is; a test takes
  // outputSize() before an action and output().substr(mark) after it.
  std::string output() const;
  std::size_t outputSize() const;

  // Changes the pty's size (the program gets SIGWINCH) and the emulator's.
  void resize(int rows, int columns);
  // Closes the pty's master side: the program's terminal hangs up.  The
  // emulator shows what it had read until then.
  void hangUp();
  void signal(int number);
  // The program's process id.  The harness alone waits for it and reaps it;
  // once it has ended the id may name another process.
  pid_t pid() const { return pid_; }
  // Waits for the program to end and for its last output to be read; nullopt
  // if it still runs after `timeout`.
  std::optional<ExitStatus> waitExit(std::chrono::milliseconds timeout = DefaultTimeout);
  bool running();
  // Whether the program, killed by a signal, left a core dump.
  bool coreDumped() const { return coreDumped_; }

  // The terminal's state: whether the program left it as it found it.  The
  // harness keeps its own descriptor of the pty's slave side, so the termios
  // settings can be read after the program has ended.  Not after hangUp: a
  // hung-up terminal is gone, the kernel refuses to read its settings (EIO)
  // and currentTermios() gives all zeros; there is nothing left to restore.
  termios initialTermios() const { return initialTermios_; }
  // The file status flags (fcntl F_GETFL) of the terminal's description the
  // program was given, which the harness shares: a program must not leave
  // O_NONBLOCK on it, or the shell after it would find its reads failing.
  int sharedStatusFlags() const;
  termios currentTermios() const;
  // The last setting the program made of DEC private mode `mode` (7
  // autowrap, 25 cursor, 1049 alternate screen), or `unset` if it made none.
  bool privateMode(int mode, bool unset) const;
  // Whether the emulator's pen (the attributes of the next character) is
  // SGR 0: default colours, no bold, no blink, no reverse.
  bool penIsReset() const;
  // All of it after the program has ended: the termios settings as at the
  // start, attributes reset, autowrap on, the cursor visible.
  bool terminalRestored() const;

 private:
  struct Emulator;
  void readLoop();
  void start(const PtyOptions& options);

  pid_t pid_ = -1;
  int master_ = -1;
  int slave_ = -1;  // kept open: the termios outlive the program
  termios initialTermios_{};
  std::optional<ExitStatus> exit_;
  bool coreDumped_ = false;

  mutable std::mutex mutex_;          // guards everything below
  std::condition_variable changed_;   // new output, or the reader stopped
  std::unique_ptr<Emulator> emulator_;
  std::string output_;
  std::map<int, bool> privateModes_;
  std::string modeScan_;              // an unfinished ESC [ ? ... sequence
  std::uint64_t idlePolls_ = 0;       // the reader's polls that found nothing to read
  std::uint64_t generation_ = 0;      // counts the pieces of output read
  bool stopReader_ = false;
  bool stalled_ = false;
  int wakeReader_[2] = {-1, -1};
  std::thread reader_;
};

// Whether two termios settings are the same in every flag, control character
// and speed.
bool SameTermios(const termios& a, const termios& b);

// Appends the UTF-8 bytes of `c` to `out`.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace lf::pty
