// The pty harness: openpty, fork and exec, a reader thread that feeds libvterm,
// and the queries the tests make of the emulated screen.
#include "tests/ptyharness/PtyHarness.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace lf::pty {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds ReaderPoll{20};
constexpr std::chrono::milliseconds ConditionRetry{50};

// Variables of the test's environment that reach the program too.
constexpr const char* PassedThrough[] = {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"};

int ColourIndex(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  return -2;  // a direct RGB colour, sent only for art that holds one
}

std::uint32_t DirectColour(const VTermColor& colour) {
  if (!VTERM_COLOR_IS_RGB(&colour)) return 0;
  return 0x1000000u | static_cast<std::uint32_t>(colour.rgb.red) << 16 | static_cast<std::uint32_t>(colour.rgb.green) << 8 |
         colour.rgb.blue;
}

// The executable `name` names: itself when it has a slash, else the first
// match on PATH.
std::string ResolveExecutable(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::stringstream directories(path ? path : "/usr/bin:/bin");
  for (std::string directory; std::getline(directories, directory, ':');) {
    std::string candidate = (directory.empty() ? "." : directory) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return name;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::ostream& operator<<(std::ostream& os, const ExitStatus& exit) {
  if (exit.signal != 0) return os << "killed by signal " << exit.signal;
  return os << "exit status " << exit.status;
}

std::string ReachableCopy(const std::string& binary, const std::filesystem::path& directory) {
  namespace fs = std::filesystem;
  const fs::path copy = directory / fs::path(binary).filename();
  fs::copy_file(binary, copy, fs::copy_options::overwrite_existing);
  const fs::perms everyone = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec;
  fs::permissions(directory, everyone);
  fs::permissions(copy, everyone);
  return copy.string();
}

bool SameTermios(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 && cfgetispeed(&a) == cfgetispeed(&b) &&
         cfgetospeed(&a) == cfgetospeed(&b);
}

// ---- the emulator ----------------------------------------------------------

struct PtyProgram::Emulator {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  bool cursorVisible = true;
  int master = -1;

  static int onTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<Emulator*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible = value->boolean;
    return 1;
  }
  // The emulator's answers (to a status request, say) go back to the program.
  static void onOutput(const char* bytes, std::size_t count, void* user) {
    auto* self = static_cast<Emulator*>(user);
    while (count > 0 && self->master >= 0) {
      ssize_t written = write(self->master, bytes, count);
      if (written <= 0) return;
      bytes += written, count -= static_cast<std::size_t>(written);
    }
  }

  Emulator(int rows, int columns) {
    vt = vterm_new(rows, columns);
    vterm_set_utf8(vt, 1);
    vterm_output_set_callback(vt, onOutput, this);
    screen = vterm_obtain_screen(vt);
    static const VTermScreenCallbacks callbacks = [] {
      VTermScreenCallbacks c{};
      c.settermprop = onTermProp;
      return c;
    }();
    vterm_screen_set_callbacks(screen, &callbacks, this);
    vterm_screen_reset(screen, 1);
  }
  ~Emulator() { vterm_free(vt); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;
};

// ---- start and end ---------------------------------------------------------

PtyProgram::PtyProgram(PtyOptions options) { start(options); }

void PtyProgram::start(const PtyOptions& options) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0)
    throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  tcgetattr(slave_, &initialTermios_);
  emulator_ = std::make_unique<Emulator>(options.rows, options.columns);
  emulator_->master = master_;

  // Everything the child needs is made before the fork: after it, only
  // async-signal-safe calls.
  std::string path = ResolveExecutable(options.argv.at(0));
  std::vector<std::string> environment = options.environment;
  for (const char* name : PassedThrough)
    if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
  std::vector<char*> argv, envp;
  for (const std::string& a : options.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  int failure[2];
  if (pipe2(failure, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid_ == 0) {
    auto fail = [&](int stage) {
      int report[2] = {stage, errno};
      [[maybe_unused]] ssize_t written = write(failure[1], report, sizeof report);
      _exit(127);
    };
    sigset_t all;
    sigemptyset(&all);
    sigprocmask(SIG_SETMASK, &all, nullptr);
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (int number = 1; number < NSIG; ++number) sigaction(number, &byDefault, nullptr);
    if (setsid() < 0 || ioctl(slave_, TIOCSCTTY, 0) != 0) fail(1);
    if (dup2(slave_, 0) < 0 || dup2(slave_, 1) < 0 || dup2(slave_, 2) < 0) fail(2);
    if (chdir(options.workingDirectory.c_str()) != 0) fail(3);
    for (const auto& [resource, limit] : options.limits) {
      rlimit value{limit, limit};
      if (setrlimit(static_cast<__rlimit_resource_t>(resource), &value) != 0) fail(4);
    }
    if (options.gid >= 0 && (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(options.gid)) != 0)) fail(5);
    if (options.uid >= 0 && setuid(static_cast<uid_t>(options.uid)) != 0) fail(6);
    execve(path.c_str(), argv.data(), envp.data());
    fail(7);
  }
  close(failure[1]);
  int report[2] = {0, 0};
  ssize_t got;
  do got = read(failure[0], report, sizeof report);
  while (got < 0 && errno == EINTR);
  close(failure[0]);
  if (got > 0) {
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    throw std::runtime_error("cannot start " + path + " (stage " + std::to_string(report[0]) +
                             "): " + std::strerror(report[1]));
  }

  if (pipe2(wakeReader_, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe2 failed");
  reader_ = std::thread([this] { readLoop(); });
}

PtyProgram::~PtyProgram() {
  if (pid_ > 0 && !exit_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (reader_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stopReader_ = true;
    }
    [[maybe_unused]] ssize_t written = write(wakeReader_[1], "x", 1);
    reader_.join();
  }
  for (int fd : {master_, slave_, wakeReader_[0], wakeReader_[1]})
    if (fd >= 0) close(fd);
}

// ---- the reader ------------------------------------------------------------

void PtyProgram::readLoop() {
  char bytes[8192];
  for (;;) {
    bool stalled = false;
    {
      std::lock_guard lock(mutex_);
      stalled = stalled_;
    }
    pollfd ready[2] = {{stalled ? -1 : master_, POLLIN, 0}, {wakeReader_[0], POLLIN, 0}};
    int count = poll(ready, 2, static_cast<int>(ReaderPoll.count()));
    ssize_t got = 0;
    if (count > 0 && (ready[0].revents & POLLIN)) got = read(master_, bytes, sizeof bytes);
    std::lock_guard lock(mutex_);
    if (stopReader_) return;
    if (got > 0) {
      std::string_view chunk(bytes, static_cast<std::size_t>(got));
      output_ += chunk;
      vterm_input_write(emulator_->vt, chunk.data(), chunk.size());
      // Track ESC [ ? n h / l, which libvterm does not report for every mode.
      modeScan_ += chunk;
      std::size_t at = 0;
      while ((at = modeScan_.find('\x1b', at)) != std::string::npos) {
        std::size_t end = at + 1;
        if (end < modeScan_.size() && modeScan_[end] != '[') { at = end; continue; }
        if (end + 1 < modeScan_.size() && modeScan_[end + 1] != '?') { at = end; continue; }
        end += 2;
        while (end < modeScan_.size() && (std::isdigit(static_cast<unsigned char>(modeScan_[end])) || modeScan_[end] == ';')) ++end;
        if (end >= modeScan_.size()) break;  // unfinished: wait for more output
        char final = modeScan_[end];
        if (final == 'h' || final == 'l') {
          std::stringstream numbers(modeScan_.substr(at + 3, end - at - 3));
          for (std::string number; std::getline(numbers, number, ';');)
            if (!number.empty()) privateModes_[std::stoi(number)] = final == 'h';
        }
        at = end;
      }
      modeScan_.erase(0, at == std::string::npos ? modeScan_.size() : at);
      if (modeScan_.size() > 64) modeScan_.clear();
      ++generation_;
    } else if (count == 0) {
      ++idlePolls_;
    } else if (count > 0 && (ready[0].revents & (POLLHUP | POLLERR))) {
      ++idlePolls_;  // nothing more will come; do not spin on it
      std::this_thread::sleep_for(ReaderPoll);
    }
    if (count > 0 && (ready[1].revents & POLLIN)) {
      char drain[16];
      while (read(wakeReader_[0], drain, sizeof drain) > 0) {
      }
    }
    changed_.notify_all();
  }
}

// ---- input and control -----------------------------------------------------

void PtyProgram::send(std::string_view bytes) {
  while (!bytes.empty() && master_ >= 0) {
    ssize_t written = write(master_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

std::size_t PtyProgram::sendFor(std::string_view bytes, std::chrono::milliseconds within) {
  const auto deadline = Clock::now() + within;
  const int flags = fcntl(master_, F_GETFL);
  fcntl(master_, F_SETFL, flags | O_NONBLOCK);
  std::size_t sent = 0;
  while (sent < bytes.size() && master_ >= 0 && Clock::now() < deadline) {
    const ssize_t written = write(master_, bytes.data() + sent, std::min<std::size_t>(bytes.size() - sent, 4096));
    if (written > 0) {
      sent += static_cast<std::size_t>(written);
    } else if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd room{master_, POLLOUT, 0};
      poll(&room, 1, 10);
    } else {
      break;
    }
  }
  fcntl(master_, F_SETFL, flags);
  return sent;
}

void PtyProgram::stallReader(bool stalled) {
  {
    std::lock_guard lock(mutex_);
    stalled_ = stalled;
  }
  [[maybe_unused]] ssize_t written = write(wakeReader_[1], "x", 1);
}

void PtyProgram::resize(int rows, int columns) {
  {
    std::lock_guard lock(mutex_);
    vterm_set_size(emulator_->vt, rows, columns);
  }
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &size);
}

void PtyProgram::hangUp() {
  if (reader_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stopReader_ = true;
    }
    [[maybe_unused]] ssize_t written = write(wakeReader_[1], "x", 1);
    reader_.join();
  }
  std::lock_guard lock(mutex_);
  emulator_->master = -1;
  if (master_ >= 0) close(master_);
  master_ = -1;
}

void PtyProgram::signal(int number) {
  if (pid_ > 0 && !exit_) kill(pid_, number);
}

bool PtyProgram::running() {
  if (exit_ || pid_ <= 0) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  exit_ = WIFEXITED(status) ? ExitStatus::exited(WEXITSTATUS(status)) : ExitStatus::killed(WTERMSIG(status));
  coreDumped_ = WIFSIGNALED(status) && WCOREDUMP(status);
  return false;
}

std::optional<ExitStatus> PtyProgram::waitExit(std::chrono::milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  while (running()) {
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // The output written before the end is read once two polls that began
  // after the end found nothing more.
  std::unique_lock lock(mutex_);
  if (!stopReader_ && reader_.joinable()) {
    std::uint64_t seen = idlePolls_;
    changed_.wait_until(lock, Clock::now() + std::chrono::seconds(5), [&] { return idlePolls_ >= seen + 2; });
  }
  return exit_;
}

// ---- waiting ---------------------------------------------------------------

bool PtyProgram::waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    std::unique_lock lock(mutex_);
    if (Clock::now() >= deadline) {
      lock.unlock();
      return condition();
    }
    std::uint64_t seen = generation_;
    changed_.wait_until(lock, std::min(deadline, Clock::now() + ConditionRetry), [&] { return generation_ != seen; });
  }
}

bool PtyProgram::waitForText(int row, std::string_view text, std::chrono::milliseconds timeout) {
  return waitFor([&] { return rowText(row).find(text) != std::string::npos; }, timeout);
}

bool PtyProgram::waitForText(std::string_view text, std::chrono::milliseconds timeout) {
  return waitFor(
      [&] {
        for (int row = 1; row <= rows(); ++row)
          if (rowText(row).find(text) != std::string::npos) return true;
        return false;
      },
      timeout);
}

// ---- the screen ------------------------------------------------------------

ScreenCell PtyProgram::cell(int row, int column) const {
  std::lock_guard lock(mutex_);
  VTermScreenCell raw{};
  vterm_screen_get_cell(emulator_->screen, VTermPos{row - 1, column - 1}, &raw);
  ScreenCell cell;
  cell.character = raw.chars[0] == 0 ? U' ' : static_cast<char32_t>(raw.chars[0]);
  cell.foreground = ColourIndex(raw.fg, true);
  cell.background = ColourIndex(raw.bg, false);
  cell.foregroundRgb = DirectColour(raw.fg);
  cell.backgroundRgb = DirectColour(raw.bg);
  cell.bold = raw.attrs.bold;
  cell.blink = raw.attrs.blink;
  cell.reverse = raw.attrs.reverse;
  return cell;
}

std::string PtyProgram::rowText(int row) const {
  std::lock_guard lock(mutex_);
  int rowCount = 0, columnCount = 0;
  vterm_get_size(emulator_->vt, &rowCount, &columnCount);
  std::string text;
  if (row < 1 || row > rowCount) return text;
  for (int column = 0; column < columnCount; ++column) {
    VTermScreenCell raw{};
    vterm_screen_get_cell(emulator_->screen, VTermPos{row - 1, column}, &raw);
    if (raw.chars[0] == static_cast<uint32_t>(-1)) continue;  // right half of a wide character
    if (raw.chars[0] == 0) text += ' ';
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && raw.chars[i] != 0; ++i) AppendUtf8(text, raw.chars[i]);
  }
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string PtyProgram::screenDump() const {
  std::string dump;
  for (int row = 1; row <= rows(); ++row) {
    char number[16];
    std::snprintf(number, sizeof number, "%2d|", row);
    dump += number + rowText(row) + "\n";
  }
  return dump;
}

CursorInfo PtyProgram::cursor() const {
  std::lock_guard lock(mutex_);
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(emulator_->vt), &position);
  return CursorInfo{position.row + 1, position.col + 1, emulator_->cursorVisible};
}

int PtyProgram::rows() const {
  std::lock_guard lock(mutex_);
  int rowCount = 0, columnCount = 0;
  vterm_get_size(emulator_->vt, &rowCount, &columnCount);
  return rowCount;
}

int PtyProgram::columns() const {
  std::lock_guard lock(mutex_);
  int rowCount = 0, columnCount = 0;
  vterm_get_size(emulator_->vt, &rowCount, &columnCount);
  return columnCount;
}

std::string PtyProgram::output() const {
  std::lock_guard lock(mutex_);
  return output_;
}

std::size_t PtyProgram::outputSize() const {
  std::lock_guard lock(mutex_);
  return output_.size();
}

// ---- the terminal's state --------------------------------------------------

int PtyProgram::sharedStatusFlags() const { return fcntl(slave_, F_GETFL); }

termios PtyProgram::currentTermios() const {
  termios now{};
  tcgetattr(slave_, &now);
  return now;
}

bool PtyProgram::privateMode(int mode, bool unset) const {
  std::lock_guard lock(mutex_);
  auto found = privateModes_.find(mode);
  return found == privateModes_.end() ? unset : found->second;
}

bool PtyProgram::penIsReset() const {
  std::lock_guard lock(mutex_);
  VTermState* state = vterm_obtain_state(emulator_->vt);
  VTermValue value{};
  for (VTermAttr attribute : {VTERM_ATTR_BOLD, VTERM_ATTR_BLINK, VTERM_ATTR_REVERSE}) {
    vterm_state_get_penattr(state, attribute, &value);
    if (value.boolean) return false;
  }
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &value);
  if (!VTERM_COLOR_IS_DEFAULT_FG(&value.color)) return false;
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &value);
  return VTERM_COLOR_IS_DEFAULT_BG(&value.color);
}

bool PtyProgram::terminalRestored() const {
  return SameTermios(initialTermios_, currentTermios()) && penIsReset() && privateMode(7, true) &&
         privateMode(25, true) && cursor().visible;
}

}  // namespace lf::pty
