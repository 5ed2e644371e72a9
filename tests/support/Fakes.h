// Fakes of the platform seams: a clock the test moves, a scripted keyboard, a
// terminal that keeps what it was shown, a speaker that records its events.
//
//   lf::FakeClock clock;                       // 02 Nov 1994 10:15:30.000
//   lf::FakeKeyboard keyboard(clock);
//   lf::FakeTerminal terminal;
//   lf::FakeSpeaker speaker(clock);
//   lf::Console console(terminal, keyboard, clock, speaker);
//   keyboard.type("abc\r");                    // one key per byte
//   keyboard.pressAfter(std::chrono::seconds(90), std::string("\0\x3b", 2));  // F1
//
// Time is virtual: it moves only when the program sleeps or waits for a key
// (or the test calls advance/setTime), so a test runs in microseconds and its
// times are exact.  When the script is used up and the program waits for a
// key once more, the keyboard throws Stop{129}, as the real end of input does,
// so a test never hangs.  Every fake may be touched from a second thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "console/Platform.h"

namespace lf {

// A clock whose time passes only when asked to.  `sleepUntil` moves it forward
// to the deadline at once instead of sleeping; it never moves backwards.
class FakeClock : public Clock {
 public:
  static constexpr LocalTime DefaultStart{1994, 11, 2, 10, 15, 30, 0};
  // The steady clock starts at a fixed point, so steady times are the same in
  // every run.
  static constexpr SteadyTime Origin{std::chrono::hours(1)};

  explicit FakeClock(LocalTime start = DefaultStart);

  LocalTime localTime() override;
  SteadyTime steadyNow() override;
  void sleepUntil(SteadyTime deadline) override;

  // Lets `duration` pass (negative durations are ignored).
  void advance(std::chrono::nanoseconds duration);
  // Sets the time of day (keeping the date) without moving the steady clock,
  // as an operator setting the wall clock would.
  void setTime(int hour, int minute, int second, long nanosecond = 0);
  // Virtual time passed since construction.
  std::chrono::nanoseconds elapsed();

 private:
  std::mutex mutex_;
  std::int64_t wallStart_;  // nanoseconds since 1970-01-01 00:00 of the local calendar
  std::chrono::nanoseconds elapsed_{0};
};

// A scripted type-ahead buffer.  Each key is due at once, at a fixed steady
// time, or a delay after it reaches the front of the script (the previous key
// was taken, or it was scripted onto an empty script).
class FakeKeyboard : public Keyboard {
 public:
  explicit FakeKeyboard(FakeClock& clock) : clock_(clock) {}

  void type(const std::string& text);  // one key per byte, due at once
  void press(const std::string& keyText);
  void pressAt(SteadyTime due, const std::string& keyText);
  void pressAfter(std::chrono::nanoseconds delay, const std::string& keyText);
  std::size_t unread();

  // The next key that is due, or "".  A program that polls for ever with the
  // script used up and the clock standing still is stopped with Stop{129}.
  std::string takeKey() override;
  // True at once when a key is due; otherwise moves the clock to the next
  // key's time (true) or to the deadline (false).  Throws Stop{129} when the
  // script is used up.
  bool waitForKey(SteadyTime deadline) override;

 private:
  struct Entry {
    std::string key;
    std::optional<SteadyTime> due;                  // none: due at once
    std::optional<std::chrono::nanoseconds> delay;  // turned into `due` at the front
  };
  void append(Entry entry);
  void activateFront();

  FakeClock& clock_;
  std::mutex mutex_;
  std::deque<Entry> script_;
  long idlePolls_ = 0;  // empty takes in a row with the script used up
  SteadyTime idleSince_{};
};

// Keeps the last screen and cursor it was shown.
class FakeTerminal : public Terminal {
 public:
  void present(const Screen& screen, CursorState cursor) override;
  // As present, after counting the rows that differ from the screen shown
  // before although `changed` left them out.
  void presentChanged(const Screen& screen, CursorState cursor, RowSet changed) override;
  // The rows that changed without being told, over every presentChanged.
  int untoldRows();

  Screen screen();
  CursorState cursor();
  int presentCount();
  // Each change of the cursor's visibility, in order; the terminal starts
  // with the cursor hidden.
  std::vector<bool> visibilityChanges();

 private:
  std::mutex mutex_;
  Screen screen_;
  CursorState cursor_;
  int presents_ = 0;
  int untoldRows_ = 0;
  bool visible_ = false;
  std::vector<bool> visibilityChanges_;
};

struct SpeakerEvent {
  enum Kind { Start, Silent };
  Kind kind;
  int frequency;                      // Start only
  std::chrono::nanoseconds duration;  // Start only
  SteadyTime at;                      // the clock's steady time of the call
  friend bool operator==(const SpeakerEvent&, const SpeakerEvent&) = default;
};

// Records what the sound queue tells it, with the clock's time of each call.
class FakeSpeaker : public Speaker {
 public:
  explicit FakeSpeaker(Clock& clock) : clock_(clock) {}
  void start(int frequency, std::chrono::nanoseconds duration) override;
  void silent() override;
  std::vector<SpeakerEvent> events();

 private:
  Clock& clock_;
  std::mutex mutex_;
  std::vector<SpeakerEvent> events_;
};

}  // namespace lf
