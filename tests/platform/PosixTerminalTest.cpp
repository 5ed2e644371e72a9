// The terminal backend on a pseudo-terminal of the test's own: raw mode and
// its restoration, keys through the decoder, the ways a run is stopped, the
// bell, a resize and a hang-up.
#include "platform/PosixTerminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

#include "console/Failure.h"

namespace lf {
namespace {

using namespace std::chrono_literals;

bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// A pty whose slave side the terminal under test takes over.
struct Pty {
  int master = -1, slave = -1;
  termios found{};
  std::string written;  // what the terminal wrote, as far as read

  Pty() {
    winsize size{25, 80, 0, 0};
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) ADD_FAILURE() << "openpty";
    tcgetattr(slave, &found);
  }
  ~Pty() {
    if (master >= 0) close(master);
    close(slave);
  }
  void type(std::string_view bytes) const { ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  // Reads what the terminal wrote until `text` has come (or 5 s, a safety net).
  bool readUntil(std::string_view text) {
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (written.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd ready{master, POLLIN, 0};
      if (poll(&ready, 1, 50) <= 0) continue;
      char bytes[4096];
      ssize_t got = read(master, bytes, sizeof bytes);
      if (got > 0) written.append(bytes, static_cast<std::size_t>(got));
    }
    return true;
  }
  void hangUp() {
    close(master);
    master = -1;
  }
};

SteadyTime In(std::chrono::milliseconds delay) { return std::chrono::steady_clock::now() + delay; }

TEST(PosixTerminal, RefusesWhatIsNotATerminal) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  Pty pty;
  for (auto [in, out] : {std::pair{pipeEnds[0], pty.slave}, std::pair{pty.slave, pipeEnds[1]}}) {
    try {
      Wait wait;
      PosixTerminal terminal(wait, in, out);
      ADD_FAILURE() << "no NoTerminal";
    } catch (const NoTerminal& none) {
      EXPECT_STREQ(none.reason, "standard input and output must be a terminal");
    }
  }
  termios now{};
  tcgetattr(pty.slave, &now);
  EXPECT_TRUE(SameSettings(now, pty.found));  // refused before touching anything
  close(pipeEnds[0]);
  close(pipeEnds[1]);
}

using Handler = void (*)(int);

Handler HandlerOf(int number) {
  struct sigaction now {};
  sigaction(number, nullptr, &now);
  return now.sa_handler;
}

bool SettingsAsFound(const Pty& pty) {
  termios now{};
  tcgetattr(pty.slave, &now);
  return SameSettings(now, pty.found);
}

// The wait serves one keyboard: a second terminal is refused before it
// changes a handler or its terminal's settings, the first goes on as it
// was, and once the first is gone another can be opened.
TEST(PosixTerminal, OnlyOneIsOpenAtATime) {
  Pty first, second;
  Wait wait;
  {
    PosixTerminal terminal(wait, first.slave, first.slave);
    const Handler armed = HandlerOf(SIGTERM);
    EXPECT_THROW(PosixTerminal another(wait, second.slave, second.slave), std::logic_error);
    EXPECT_TRUE(SettingsAsFound(second));
    EXPECT_EQ(HandlerOf(SIGTERM), armed);
    first.type("a");
    ASSERT_TRUE(terminal.waitForKey(In(5s)));
    EXPECT_EQ(terminal.takeKey(), "a");
  }
  PosixTerminal again(wait, second.slave, second.slave);
  EXPECT_FALSE(SettingsAsFound(second));
}

TEST(PosixTerminal, RawModeWhileOpenSettingsAsFoundAfter) {
  Pty pty;
  struct sigaction before {};
  sigaction(SIGTERM, nullptr, &before);
  {
    Wait wait;
    PosixTerminal terminal(wait, pty.slave, pty.slave);
    termios raw{};
    tcgetattr(pty.slave, &raw);
    EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN));
    EXPECT_FALSE(raw.c_iflag & (ICRNL | IXON | INLCR | IGNCR));
    EXPECT_FALSE(raw.c_oflag & OPOST);
    EXPECT_EQ(raw.c_cflag, pty.found.c_cflag);  // speed, parity and size untouched
    ASSERT_TRUE(pty.readUntil("\x1b[?7l\x1b[?25l"));

    Screen screen;
    screen.at(4, 1).character = 'x';
    terminal.present(screen, CursorState{4, 2, false});
    terminal.restore();
    tcgetattr(pty.slave, &raw);
    EXPECT_TRUE(SameSettings(raw, pty.found));
    // Attributes reset, autowrap and cursor on, the cursor where the console's is.
    EXPECT_TRUE(pty.readUntil("\x1b[0m\x1b[?7h\x1b[4;2H\x1b[?25h"));
    terminal.restore();  // a second time changes nothing
  }
  termios after{};
  tcgetattr(pty.slave, &after);
  EXPECT_TRUE(SameSettings(after, pty.found));
  struct sigaction restored {};
  sigaction(SIGTERM, nullptr, &restored);
  EXPECT_EQ(restored.sa_handler, before.sa_handler);
}

TEST(PosixTerminal, DestructorRestoresToo) {
  Pty pty;
  {
    Wait wait;
    PosixTerminal terminal(wait, pty.slave, pty.slave);
  }
  termios after{};
  tcgetattr(pty.slave, &after);
  EXPECT_TRUE(SameSettings(after, pty.found));
  EXPECT_TRUE(pty.readUntil("\x1b[?7h\x1b[?25h"));
}

TEST(PosixTerminal, KeysArriveDecoded) {
  Pty pty;
  Wait wait;
  PosixTerminal terminal(wait, pty.slave, pty.slave);
  EXPECT_EQ(terminal.takeKey(), "");
  pty.type("a\x1bOP\x1b[[B\xc3\xa9\r\n\x7f");
  ASSERT_TRUE(terminal.waitForKey(In(5s)));
  EXPECT_EQ(terminal.takeKey(), "a");
  EXPECT_EQ(terminal.takeKey(), std::string("\0\x3b", 2));
  EXPECT_EQ(terminal.takeKey(), std::string("\0\x3c", 2));
  EXPECT_EQ(terminal.takeKey(), "\x82");
  EXPECT_EQ(terminal.takeKey(), "\r");
  EXPECT_EQ(terminal.takeKey(), "\b");
  EXPECT_EQ(terminal.takeKey(), "");
}

TEST(PosixTerminal, LoneEscapeArrivesAfterItsTimeout) {
  Pty pty;
  Wait wait;
  PosixTerminal terminal(wait, pty.slave, pty.slave);
  pty.type("\x1b");
  ASSERT_TRUE(terminal.waitForKey(In(5s)));
  EXPECT_EQ(terminal.takeKey(), "\x1b");
}

TEST(PosixTerminal, WaitEndsAtDeadlineWithoutKey) {
  Pty pty;
  Wait wait;
  PosixTerminal terminal(wait, pty.slave, pty.slave);
  EXPECT_FALSE(terminal.waitForKey(In(20ms)));
  EXPECT_FALSE(terminal.waitForKey(In(-1s)));
}

TEST(PosixTerminal, CtrlCStopsTheRun) {
  Pty pty;
  Wait wait;
  PosixTerminal terminal(wait, pty.slave, pty.slave);
  pty.type("x\x03");
  try {
    ASSERT_TRUE(terminal.waitForKey(In(5s)));
    EXPECT_EQ(terminal.takeKey(), "x") << "the key typed before the Ctrl-C comes first";
    terminal.waitForKey(In(5s));
    ADD_FAILURE() << "no Stop";
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.exitStatus, 130);
  }
}

struct SignalCase {
  int number;
  int exitStatus;
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << "signal " << c.number; }

class PosixTerminalSignal : public ::testing::TestWithParam<SignalCase> {};

// The signal comes from another thread while the program thread sleeps in
// the wait: it must end the wait, not be lost until the deadline.
TEST_P(PosixTerminalSignal, EndsTheWaitWithItsStatus) {
  Pty pty;
  Wait wait;
  PosixTerminal terminal(wait, pty.slave, pty.slave);
  std::thread sender([number = GetParam().number] {
    std::this_thread::sleep_for(50ms);
    kill(getpid(), number);
  });
  try {
    terminal.waitForKey(In(30s));
    ADD_FAILURE() << "the wait ended without Stop";
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.exitStatus, GetParam().exitStatus);
  }
  sender.join();
  try {
    terminal.takeKey();
    ADD_FAILURE() << "a stopped run went on";
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.exitStatus, GetParam().exitStatus);
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, PosixTerminalSignal,
                         ::testing::Values(SignalCase{SIGINT, 130}, SignalCase{SIGTERM, 143}, SignalCase{SIGHUP, 129},
                                           SignalCase{SIGQUIT, 131}));

// Nobody reads the terminal: a frame that finds no room waits, and a signal
// from another thread ends that wait; the settings are then put back at once
// although the restore's bytes find no room either.
TEST(PosixTerminal, AFrameWithoutRoomEndsOnAStop) {
  Pty pty;
  Wait wait;
  PosixTerminal terminal(wait, pty.slave, pty.slave);
  std::thread sender([] {
    std::this_thread::sleep_for(200ms);
    kill(getpid(), SIGTERM);
  });
  Screen screen;
  try {
    for (int frame = 0; frame < 100000; ++frame) {
      for (Cell& cell : screen.cells) cell.character = static_cast<std::uint8_t>('a' + frame % 26);
      terminal.present(screen, CursorState{});
    }
    ADD_FAILURE() << "the frames all found room";
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.exitStatus, 143);
  }
  sender.join();
  const auto start = std::chrono::steady_clock::now();
  terminal.restore();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  termios after{};
  tcgetattr(pty.slave, &after);
  EXPECT_TRUE(SameSettings(after, pty.found));
}

// Started under nohup: the hang-up signal stays ignored.
TEST(PosixTerminal, SignalIgnoredAtStartStaysIgnored) {
  struct sigaction ignore {}, before {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGHUP, &ignore, &before);
  {
    Pty pty;
    Wait wait;
    PosixTerminal terminal(wait, pty.slave, pty.slave);
    raise(SIGHUP);
    EXPECT_FALSE(terminal.waitForKey(In(20ms)));
  }
  struct sigaction after {};
  sigaction(SIGHUP, &before, &after);
  EXPECT_EQ(after.sa_handler, SIG_IGN);
}

TEST(PosixTerminal, HangUpStopsTheRunAndWritesStopQuietly) {
  Pty pty;
  Wait wait;
  PosixTerminal terminal(wait, pty.slave, pty.slave);
  pty.hangUp();
  Screen screen;
  screen.at(1, 1).character = 'z';
  terminal.present(screen, CursorState{});  // no throw, no endless retry
  try {
    terminal.waitForKey(In(30s));
    ADD_FAILURE() << "no Stop";
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.exitStatus, 129);
  }
  terminal.restore();
}

TEST(PosixTerminal, BellRingsOnceWhenTheQueueStartsAfterSilence) {
  Pty pty;
  Wait wait;
  PosixTerminal terminal(wait, pty.slave, pty.slave);
  Screen screen;
  terminal.present(screen, CursorState{});
  ASSERT_TRUE(pty.readUntil("\x1b[2J"));
  pty.written.clear();
  std::thread queue([&] {
    for (int frequency : {300, 299, 301}) terminal.start(frequency, 55ms);  // one Buzz
    terminal.silent();
    terminal.start(800, 247ms);  // a second sound after silence
  });
  queue.join();
  EXPECT_FALSE(terminal.waitForKey(In(10ms)));
  screen.at(1, 1).character = 'q';
  terminal.present(screen, CursorState{});
  ASSERT_TRUE(pty.readUntil("q"));
  EXPECT_EQ(std::count(pty.written.begin(), pty.written.end(), '\a'), 2) << pty.written;
}

TEST(PosixTerminal, ResizeRepaintsWholeAtTheNewSize) {
  Pty pty;
  Wait wait;
  PosixTerminal terminal(wait, pty.slave, pty.slave);
  Screen screen;
  screen.at(1, 1).character = 'r';
  terminal.present(screen, CursorState{});
  ASSERT_TRUE(pty.readUntil("r"));
  winsize smaller{20, 60, 0, 0};
  ioctl(pty.master, TIOCSWINSZ, &smaller);
  raise(SIGWINCH);  // the test is not in the pty's session, so the kernel tells it nobody
  pty.written.clear();
  EXPECT_FALSE(terminal.waitForKey(In(10ms)));
  EXPECT_TRUE(pty.readUntil("\x1b[2J"));
  EXPECT_TRUE(pty.readUntil("Lanternforge needs an 80 x 25 terminal; this one is 60 x 20"));
  EXPECT_NE(pty.written.find('r'), std::string::npos);
}

}  // namespace
}  // namespace lf
