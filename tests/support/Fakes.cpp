// The fakes of the platform seams; see Fakes.h.
#include "tests/support/Fakes.h"

#include <algorithm>
#include <utility>

#include "console/Failure.h"

namespace lf {

namespace {

using namespace std::chrono;

constexpr std::int64_t NanosPerSecond = 1'000'000'000;
constexpr std::int64_t NanosPerDay = 86'400 * NanosPerSecond;

// A broken-down local time as nanoseconds since 1970-01-01 00:00 of the same
// calendar; no time zone takes part, so the fakes never depend on the machine's.
std::int64_t WallNanos(const LocalTime& t) {
  const sys_days day{year{t.year} / month{static_cast<unsigned>(t.month)} / std::chrono::day{static_cast<unsigned>(t.day)}};
  const std::int64_t seconds = (t.hour * 60 + t.minute) * 60 + t.second;
  return day.time_since_epoch().count() * NanosPerDay + seconds * NanosPerSecond + t.nanosecond;
}

LocalTime BrokenDown(std::int64_t wall) {
  std::int64_t days = wall / NanosPerDay;
  std::int64_t rest = wall % NanosPerDay;
  if (rest < 0) rest += NanosPerDay, --days;
  const year_month_day date{sys_days{std::chrono::days{days}}};
  LocalTime t;
  t.year = static_cast<int>(date.year());
  t.month = static_cast<int>(static_cast<unsigned>(date.month()));
  t.day = static_cast<int>(static_cast<unsigned>(date.day()));
  const std::int64_t seconds = rest / NanosPerSecond;
  t.hour = static_cast<int>(seconds / 3600);
  t.minute = static_cast<int>(seconds / 60 % 60);
  t.second = static_cast<int>(seconds % 60);
  t.nanosecond = static_cast<long>(rest % NanosPerSecond);
  return t;
}

// A program that polls this often in a row, with nothing left to read and the
// clock standing still, would poll for ever.
constexpr long HopelessPolls = 1'000'000;

}  // namespace

// ---- FakeClock -------------------------------------------------------------

FakeClock::FakeClock(LocalTime start) : wallStart_(WallNanos(start)) {}

LocalTime FakeClock::localTime() {
  std::lock_guard lock(mutex_);
  return BrokenDown(wallStart_ + elapsed_.count());
}

SteadyTime FakeClock::steadyNow() {
  std::lock_guard lock(mutex_);
  return Origin + duration_cast<SteadyTime::duration>(elapsed_);
}

void FakeClock::sleepUntil(SteadyTime deadline) {
  std::lock_guard lock(mutex_);
  elapsed_ = std::max(elapsed_, duration_cast<nanoseconds>(deadline - Origin));
}

void FakeClock::advance(nanoseconds duration) {
  std::lock_guard lock(mutex_);
  if (duration > nanoseconds::zero()) elapsed_ += duration;
}

void FakeClock::setTime(int hour, int minute, int second, long nanosecond) {
  std::lock_guard lock(mutex_);
  LocalTime now = BrokenDown(wallStart_ + elapsed_.count());
  now.hour = hour, now.minute = minute, now.second = second, now.nanosecond = nanosecond;
  wallStart_ = WallNanos(now) - elapsed_.count();
}

nanoseconds FakeClock::elapsed() {
  std::lock_guard lock(mutex_);
  return elapsed_;
}

// ---- FakeKeyboard ----------------------------------------------------------

void FakeKeyboard::type(const std::string& text) {
  for (char c : text) append(Entry{std::string(1, c), std::nullopt, std::nullopt});
}

void FakeKeyboard::press(const std::string& keyText) { append(Entry{keyText, std::nullopt, std::nullopt}); }

void FakeKeyboard::pressAt(SteadyTime due, const std::string& keyText) { append(Entry{keyText, due, std::nullopt}); }

void FakeKeyboard::pressAfter(nanoseconds delay, const std::string& keyText) {
  append(Entry{keyText, std::nullopt, delay});
}

std::size_t FakeKeyboard::unread() {
  std::lock_guard lock(mutex_);
  return script_.size();
}

void FakeKeyboard::append(Entry entry) {
  std::lock_guard lock(mutex_);
  script_.push_back(std::move(entry));
  if (script_.size() == 1) activateFront();
}

// A delayed key starts counting its delay when it reaches the front.
void FakeKeyboard::activateFront() {
  if (script_.empty()) return;
  Entry& front = script_.front();
  if (front.delay) {
    front.due = clock_.steadyNow() + duration_cast<SteadyTime::duration>(*front.delay);
    front.delay.reset();
  }
}

std::string FakeKeyboard::takeKey() {
  std::lock_guard lock(mutex_);
  const SteadyTime now = clock_.steadyNow();
  if (!script_.empty() && (!script_.front().due || *script_.front().due <= now)) {
    std::string key = std::move(script_.front().key);
    script_.pop_front();
    activateFront();
    idlePolls_ = 0;
    return key;
  }
  if (script_.empty()) {
    if (idlePolls_ == 0 || now != idleSince_) idlePolls_ = 0, idleSince_ = now;
    if (++idlePolls_ >= HopelessPolls) throw Stop{129};
  }
  return "";
}

bool FakeKeyboard::waitForKey(SteadyTime deadline) {
  std::lock_guard lock(mutex_);
  if (script_.empty()) throw Stop{129};
  const Entry& front = script_.front();
  if (!front.due || *front.due <= clock_.steadyNow()) return true;
  if (*front.due <= deadline) {
    clock_.sleepUntil(*front.due);
    return true;
  }
  clock_.sleepUntil(deadline);
  return false;
}

// ---- FakeTerminal ----------------------------------------------------------

void FakeTerminal::present(const Screen& screen, CursorState cursor) {
  std::lock_guard lock(mutex_);
  screen_ = screen;
  cursor_ = cursor;
  ++presents_;
  if (cursor.visible != visible_) {
    visible_ = cursor.visible;
    visibilityChanges_.push_back(visible_);
  }
}

void FakeTerminal::presentChanged(const Screen& screen, CursorState cursor, RowSet changed) {
  {
    std::lock_guard lock(mutex_);
    for (int row = 1; row <= ScreenRows; ++row)
      if ((changed & RowBit(row)) == 0 &&
          !std::equal(&screen.at(row, 1), &screen.at(row, ScreenColumns) + 1, &screen_.at(row, 1)))
        ++untoldRows_;
  }
  present(screen, cursor);
}

int FakeTerminal::untoldRows() {
  std::lock_guard lock(mutex_);
  return untoldRows_;
}

Screen FakeTerminal::screen() {
  std::lock_guard lock(mutex_);
  return screen_;
}

CursorState FakeTerminal::cursor() {
  std::lock_guard lock(mutex_);
  return cursor_;
}

int FakeTerminal::presentCount() {
  std::lock_guard lock(mutex_);
  return presents_;
}

std::vector<bool> FakeTerminal::visibilityChanges() {
  std::lock_guard lock(mutex_);
  return visibilityChanges_;
}

// ---- FakeSpeaker -----------------------------------------------------------

void FakeSpeaker::start(int frequency, nanoseconds duration) {
  const SteadyTime at = clock_.steadyNow();
  std::lock_guard lock(mutex_);
  events_.push_back(SpeakerEvent{SpeakerEvent::Start, frequency, duration, at});
}

void FakeSpeaker::silent() {
  const SteadyTime at = clock_.steadyNow();
  std::lock_guard lock(mutex_);
  events_.push_back(SpeakerEvent{SpeakerEvent::Silent, 0, nanoseconds::zero(), at});
}

std::vector<SpeakerEvent> FakeSpeaker::events() {
  std::lock_guard lock(mutex_);
  return events_;
}

}  // namespace lf
