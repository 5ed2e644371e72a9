// The clock texts of the console, the virtual clock they are read from in the
// tests, and the machine's own clock.
#include <time.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "platform/SystemClock.h"
#include "tests/console/ConsoleFixture.h"

namespace lf {
namespace {

using namespace std::chrono_literals;

// The texts are the clock's fields as they stand: two digits (four for the
// year) with leading zeros, the fraction of a second cut, never rounded.
TEST(ClockTextTest, TimeAndDateFieldsWithLeadingZeros) {
  const struct {
    LocalTime now;
    const char* time;
    const char* date;
  } cases[] = {
      {{1994, 11, 12, 10, 15, 30, 0},        "10:15:30", "11-12-1994"},
      {{1994, 11, 2, 21, 5, 7, 999'999'999}, "21:05:07", "11-02-1994"},
      {{2000, 1, 1, 0, 0, 0, 0},             "00:00:00", "01-01-2000"},
      {{2005, 2, 3, 9, 5, 7, 0},             "09:05:07", "02-03-2005"},
  };
  for (const auto& c : cases) {
    FakeClock clock(c.now);
    FakeKeyboard keyboard(clock);
    FakeTerminal terminal;
    FakeSpeaker speaker(clock);
    Console console(terminal, keyboard, clock, speaker);
    EXPECT_EQ(console.timeText(), c.time);
    EXPECT_EQ(console.dateText(), c.date);
  }
}

// The virtual clock that the other tests' waits move: it sleeps forward only,
// carries a fraction of a second through every field of the calendar at once,
// and sets the time of day without moving the steady clock.
TEST(ClockTextTest, FakeClockSleepsForwardOnlyAndSetsTheTimeOfDay) {
  FakeClock clock;
  clock.sleepUntil(FakeClock::Origin + 2s);
  clock.sleepUntil(FakeClock::Origin + 1s);
  EXPECT_EQ(clock.steadyNow(), FakeClock::Origin + 2s);
  clock.setTime(21, 5, 7);
  EXPECT_EQ(clock.steadyNow(), FakeClock::Origin + 2s);
  clock.advance(3s);
  LocalTime t = clock.localTime();
  EXPECT_EQ((std::vector{t.year, t.month, t.day, t.hour, t.minute, t.second}),
            (std::vector{1994, 11, 2, 21, 5, 10}));

  FakeClock yearEnd(LocalTime{1999, 12, 31, 23, 59, 59, 500'000'000});
  yearEnd.advance(600ms);
  t = yearEnd.localTime();
  EXPECT_EQ((std::vector{t.year, t.month, t.day, t.hour, t.minute, t.second}), (std::vector{2000, 1, 1, 0, 0, 0}));
  EXPECT_EQ(t.nanosecond, 100'000'000);
}

// The machine's clock agrees with the C library's own local time, whatever
// the time zone, and its sleep does not end early.
TEST(SystemClockTest, AgreesWithTheLocalTimeOfTheCLibrary) {
  Clock& clock = SystemClock();
  const std::time_t before = std::time(nullptr);
  const LocalTime t = clock.localTime();
  std::tm parts{};
  localtime_r(&before, &parts);
  const int seconds = (t.hour * 60 + t.minute) * 60 + t.second;
  const int expected = (parts.tm_hour * 60 + parts.tm_min) * 60 + parts.tm_sec;
  EXPECT_LE((seconds - expected + 86400) % 86400, 1);
  EXPECT_GE(t.nanosecond, 0);
  EXPECT_LT(t.nanosecond, 1'000'000'000);
  const SteadyTime deadline = clock.steadyNow() + 2ms;
  clock.sleepUntil(deadline);
  EXPECT_GE(clock.steadyNow(), deadline);
}

// The machine's clock breaks the time down once a second and keeps it for
// the rest of that second: a reading between two readings of the real-time
// clock in the same second is that second's local time, field for field,
// and so is each one after the second has changed (read until it changes:
// a stale breaking down would keep the old second).
TEST(SystemClockTest, EachNewSecondIsBrokenDownAfresh) {
  Clock& clock = SystemClock();
  auto wallSecond = [] {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec;
  };
  int seconds = 0;
  for (std::time_t last = 0; seconds < 2;) {
    const std::time_t before = wallSecond();
    const LocalTime t = clock.localTime();
    if (wallSecond() != before) continue;
    std::tm parts{};
    localtime_r(&before, &parts);
    ASSERT_EQ((std::vector{t.year, t.month, t.day, t.hour, t.minute, t.second}),
              (std::vector{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min,
                           std::min(parts.tm_sec, 59)}));
    if (before != last) ++seconds, last = before;
  }
}

}  // namespace
}  // namespace lf
