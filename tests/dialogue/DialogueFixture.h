// The dialogue over the fakes: scripted keys, a virtual clock, a speaker that
// records its tones, and a terminal that keeps every screen it was shown.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/Console.h"
#include "console/Failure.h"
#include "dialogue/Dialogue.h"
#include "tests/support/Fakes.h"
#include "tests/support/ScreenChecks.h"
#include "tests/support/ScratchFiles.h"

namespace lf::test {

// Keys as the keyboard delivers them.
inline const std::string Enter = "\r";
inline const std::string Backspace = "\b";
inline const std::string Escape = "\x1b";
inline const std::string LeftArrow("\0\x4b", 2);
inline const std::string F1("\0\x3b", 2);

// Every screen the console presented, with the virtual time it was shown at.
class FilmTerminal : public Terminal {
 public:
  struct Frame {
    std::chrono::nanoseconds at;  // virtual time since the clock was made
    Screen screen;
    CursorState cursor;
  };
  explicit FilmTerminal(FakeClock& clock) : clock_(clock) {}
  void present(const Screen& screen, CursorState cursor) override {
    frames.push_back(Frame{clock_.elapsed(), screen, cursor});
  }
  std::vector<Frame> frames;

 private:
  FakeClock& clock_;
};

class DialogueTest : public ::testing::Test {
 protected:
  FakeClock clock;
  FakeKeyboard keyboard{clock};
  FilmTerminal terminal{clock};
  FakeSpeaker speaker{clock};
  Console console{terminal, keyboard, clock, speaker};
  RunState state;

  void type(const std::string& keys) { keyboard.type(keys); }
  const Screen& screen() const { return console.screen(); }
  std::string row(int r) const { return Trimmed(console.screen(), r); }

  // How many Buzzes were sounded: the 300 Hz tone begins each of them.  The
  // queued tones are played out first (the virtual clock moves on).
  int buzzes() {
    console.drainTones();
    int count = 0;
    for (const SpeakerEvent& event : speaker.events())
      if (event.kind == SpeakerEvent::Start && event.frequency == 300) ++count;
    return count;
  }
  bool silent() { return speaker.events().empty(); }

  // The time of day of each Buzz, HH:MM:SS, for a clock that showed `start`
  // at virtual time `startElapsed`.  Exact for Buzzes that began in silence,
  // whose first tone is told to the speaker as it is queued.
  std::vector<std::string> buzzTimes(const LocalTime& start, std::chrono::nanoseconds startElapsed) {
    std::vector<std::string> times;
    for (const SpeakerEvent& event : speaker.events()) {
      if (event.kind != SpeakerEvent::Start || event.frequency != 300) continue;
      const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(event.at - FakeClock::Origin) - startElapsed;
      const long long seconds = (start.hour * 60 + start.minute) * 60 + start.second +
                                (since.count() + start.nanosecond) / 1'000'000'000;
      char text[16];
      std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
      times.push_back(text);
    }
    return times;
  }
};

}  // namespace lf::test
