// The key wait: where the underscore blinks, when it switches, what the wait
// leaves behind, the idle alarm's times, and the Buzz.
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "tests/dialogue/DialogueFixture.h"

namespace lf::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using std::chrono::seconds;

class WaitKeyTest : public DialogueTest {
 protected:
  // Cells other than (row, column) that show an underscore in any frame.
  int strayUnderscores(int row, int column) {
    int stray = 0;
    for (const FilmTerminal::Frame& frame : terminal.frames)
      for (int r = 1; r <= ScreenRows; ++r)
        for (int c = 1; c <= ScreenColumns; ++c)
          if (frame.screen.at(r, c).character == '_' && (r != row || c != column)) ++stray;
    return stray;
  }
};

TEST_F(WaitKeyTest, AKeyAlreadyTypedIsReturnedAtOnceAndTheCellLeftBlank) {
  console.setColour(13, 1);
  console.locate(10, 20);
  console.printText("?");  // proves the wait position is overwritten
  console.locate(10, 20);
  type("x");
  EXPECT_EQ(WaitKey(console, state), "x");
  EXPECT_EQ(clock.elapsed(), nanoseconds::zero());
  EXPECT_EQ(screen().at(10, 20), (Cell{' ', 13, false, 1}));
  EXPECT_EQ(console.cursorRow(), 10);
  EXPECT_EQ(console.cursorColumn(), 20);
  EXPECT_EQ(state.waitRow, 0);
  EXPECT_EQ(state.waitColumn, 0);
}

TEST_F(WaitKeyTest, SettingsFixThePositionForOneCallOnly) {
  console.locate(12, 40);
  state.waitRow = 7;
  state.waitColumn = 2;
  keyboard.pressAfter(seconds(2), "a");
  EXPECT_EQ(WaitKey(console, state), "a");
  EXPECT_EQ(console.cursorRow(), 7);
  EXPECT_EQ(console.cursorColumn(), 2);
  EXPECT_EQ(strayUnderscores(7, 2), 0);
  EXPECT_EQ(state.waitRow, 0);
  EXPECT_EQ(state.waitColumn, 0);

  terminal.frames.clear();
  console.locate(15, 5);
  keyboard.pressAfter(seconds(2), "b");
  EXPECT_EQ(WaitKey(console, state), "b");
  EXPECT_EQ(console.cursorRow(), 15);
  EXPECT_EQ(console.cursorColumn(), 5);
  EXPECT_EQ(strayUnderscores(15, 5), 0);
}

TEST_F(WaitKeyTest, AnExtendedKeyIsReturnedAsItsTwoCharacters) {
  keyboard.press(F1);
  EXPECT_EQ(WaitKey(console, state), F1);
}

// A change of the cell at the wait position, at a virtual time.
struct Switch {
  milliseconds at;
  char shown;
  friend bool operator==(const Switch&, const Switch&) = default;
};

void PrintTo(const Switch& s, std::ostream* out) { *out << s.at.count() << "ms '" << s.shown << "'"; }

// Begun a quarter second past 10:15:30, the underscore shows until 10:15:31,
// then switches at every whole second; the key at 10:15:36.25 ends it.
TEST_F(WaitKeyTest, TheUnderscoreFollowsTheClocksWholeSeconds) {
  clock.setTime(10, 15, 30, 250'000'000);
  console.setColour(13, 1);
  console.locate(3, 49);
  keyboard.pressAfter(seconds(6), "k");
  EXPECT_EQ(WaitKey(console, state), "k");
  EXPECT_EQ(clock.elapsed(), seconds(6));

  std::vector<Switch> switches;
  for (const FilmTerminal::Frame& frame : terminal.frames) {
    const char shown = static_cast<char>(frame.screen.at(3, 49).character);
    if (shown == '_') {
      EXPECT_EQ(frame.screen.at(3, 49), (Cell{'_', 13, false, 1}));
    }
    if (switches.empty() ? shown == '_' : shown != switches.back().shown)
      switches.push_back({std::chrono::duration_cast<milliseconds>(frame.at), shown});
  }
  const std::vector<Switch> expected = {{milliseconds(0), '_'},    {milliseconds(750), ' '},  {milliseconds(1750), '_'},
                                        {milliseconds(2750), ' '}, {milliseconds(3750), '_'}, {milliseconds(4750), ' '},
                                        {milliseconds(5750), '_'}};
  EXPECT_EQ(switches, expected);
  EXPECT_EQ(screen().at(3, 49).character, ' ');
  EXPECT_TRUE(silent());
}

struct IdleCase {
  int hour, minute, second;
  seconds keyAfter;
  std::vector<std::string> alarms;
};

void PrintTo(const IdleCase& c, std::ostream* out) {
  *out << "begun " << c.hour << ":" << c.minute << ":" << c.second << ", key after " << c.keyAfter.count() << " s";
}

class IdleAlarmTest : public WaitKeyTest, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(IdleAlarmTest, SoundsTheBuzzAfterTwoMinuteChangesAndKeepsBlinkingInPlace) {
  const IdleCase& c = GetParam();
  clock.setTime(c.hour, c.minute, c.second);
  console.locate(23, 17);
  keyboard.pressAfter(c.keyAfter, "k");
  EXPECT_EQ(WaitKey(console, state), "k");
  EXPECT_EQ(buzzTimes(LocalTime{1994, 11, 2, c.hour, c.minute, c.second, 0}, nanoseconds::zero()), c.alarms);
  EXPECT_EQ(strayUnderscores(23, 17), 0);
  EXPECT_EQ(console.cursorRow(), 23);
  EXPECT_EQ(console.cursorColumn(), 17);
}

INSTANTIATE_TEST_SUITE_P(
    Times, IdleAlarmTest,
    ::testing::Values(IdleCase{10, 15, 30, seconds(89), {}},                              // no alarm before 10:17
                      IdleCase{10, 15, 30, seconds(331), {"10:17:00", "10:19:00", "10:21:00"}},
                      IdleCase{10, 15, 59, seconds(180), {"10:17:01"}},                   // about a minute
                      IdleCase{10, 58, 30, seconds(120), {"11:00:00"}},                   // across the hour
                      IdleCase{23, 59, 10, seconds(250), {"00:01:00", "00:03:00"}}));     // across midnight

TEST_F(DialogueTest, BuzzQueuesThreeOneTickTonesAndTouchesNothingElse) {
  console.setColour(13, 1);
  console.locate(5, 9);
  const Screen before = screen();
  Buzz(console);
  console.drainTones();

  const nanoseconds tick(std::llround(1e9 / 18.2));
  const std::vector<SpeakerEvent> events = speaker.events();
  ASSERT_EQ(events.size(), 4u);
  const SteadyTime start = FakeClock::Origin;
  const int frequencies[] = {300, 299, 301};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(events[i].kind, SpeakerEvent::Start);
    EXPECT_EQ(events[i].frequency, frequencies[i]);
    EXPECT_NEAR(double(events[i].duration.count()), double(tick.count()), 1e3);
    EXPECT_EQ(events[i].at, start + i * events[0].duration);  // one after another, no gap
  }
  EXPECT_EQ(events[3].kind, SpeakerEvent::Silent);
  EXPECT_EQ(screen().cells, before.cells);
  EXPECT_EQ(console.cursorRow(), 5);
  EXPECT_EQ(console.cursorColumn(), 9);
}

TEST_F(DialogueTest, BuzzReturnsBeforeItsTonesHavePlayed) {
  Buzz(console);
  EXPECT_EQ(clock.elapsed(), nanoseconds::zero());
}

}  // namespace
}  // namespace lf::test
