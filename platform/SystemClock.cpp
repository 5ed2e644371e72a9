// The machine's clock: the local time of day from the real-time clock and the
// time zone, and the steady clock for everything that measures time passing.
// Its sleeps answer the signals and the keyboard's stops (Wait.h).
#include "platform/SystemClock.h"

#include <ctime>

namespace lf {

namespace {

struct WaitingClock final : Clock {
  explicit WaitingClock(Wait& w) : wait(w) {}
  Wait& wait;
  // Read on the program thread only (the tone thread asks the steady clock).
  bool known = false;      // `broken` holds the second `knownSecond`
  time_t knownSecond = 0;
  LocalTime broken;

  // Wall time broken down in the local time zone, with the fraction of the
  // second, so the caller can find the next whole second.  The breaking down
  // is done once a second: within one second of the clock only the fraction
  // moves (a time zone's change of offset falls on a whole second too).
  LocalTime localTime() override {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    if (!known || now.tv_sec != knownSecond) {
      tm parts{};
      localtime_r(&now.tv_sec, &parts);
      broken.year = parts.tm_year + 1900;
      broken.month = parts.tm_mon + 1;
      broken.day = parts.tm_mday;
      broken.hour = parts.tm_hour;
      broken.minute = parts.tm_min;
      broken.second = parts.tm_sec > 59 ? 59 : parts.tm_sec;  // a leap second reads as :59
      knownSecond = now.tv_sec;
      known = true;
    }
    LocalTime t = broken;
    t.nanosecond = now.tv_nsec;
    return t;
  }

  SteadyTime steadyNow() override { return std::chrono::steady_clock::now(); }

  // The pauses of the dialogue and the waits on a full tone queue end on a
  // stop from outside as the key waits do.
  void sleepUntil(SteadyTime deadline) override { wait.until(deadline); }
};

}  // namespace

std::unique_ptr<Clock> MachineClock(Wait& wait) { return std::make_unique<WaitingClock>(wait); }

Clock& SystemClock() {
  static WaitingClock clock(QuietWait());
  return clock;
}

}  // namespace lf
