// The single-key wait: an underscore blinking with the clock's whole seconds
// at the place where the answer will appear, and the idle alarm that sounds
// the Buzz when the operator leaves the program waiting.
#include <string>

#include "dialogue/Dialogue.h"

namespace lf {

namespace {

// The fields of the time text "HH:MM:SS" the wait looks at, read from the
// clock's fields rather than from the formatted text: a tick formats nothing.
int MinuteField(Console& console) { return console.localTime().minute; }
int SecondsDigit(Console& console) { return console.localTime().second % 10; }

constexpr int IdleLimitMinutes = 1;

// Polls the keyboard until a key comes or the seconds digit of the clock
// changes; gives the key, or "" at the change.  The keyboard is polled before
// every reading of the clock, and between two rounds the console sleeps until
// a key or the next whole second instead of spinning.
std::string AwaitNextSecond(Console& console) {
  const int noted = SecondsDigit(console);
  for (;;) {
    std::string key = console.pollKey();
    if (!key.empty()) return key;
    if (SecondsDigit(console) != noted) return "";
    console.awaitKeyOrNextSecond();
  }
}

void DrawAt(Console& console, const RunState& state, const char* text) {
  console.locate(state.waitRow, state.waitColumn);
  console.printText(text);
}

// Blanks the underscore, leaves the cursor on the wait position and makes the
// next call resolve its position afresh.
std::string Finish(Console& console, RunState& state, std::string key) {
  DrawAt(console, state, " ");
  console.locate(state.waitRow, state.waitColumn);
  state.waitRow = 0;
  state.waitColumn = 0;
  return key;
}

}  // namespace

void Buzz(Console& console) {
  console.tone(300, 1);
  console.tone(299, 1);
  console.tone(301, 1);
}

// The minutes are counted modulo 60, so a wait that begins at 10:58:30 still
// sounds after 11:00:00 instead of falling silent at the full hour.
bool IdleAlarm(Console& console, int& referenceMinute) {
  const int passed = (MinuteField(console) - referenceMinute + 60) % 60;
  if (passed <= IdleLimitMinutes) return false;
  Buzz(console);
  referenceMinute = MinuteField(console);
  return true;
}

std::string WaitKey(Console& console, RunState& state) {
  int referenceMinute = MinuteField(console);
  if (state.waitRow == 0) state.waitRow = console.cursorRow();
  if (state.waitColumn == 0) state.waitColumn = console.cursorColumn();

  for (;;) {
    std::string key = console.pollKey();  // on phase
    DrawAt(console, state, "_");
    if (!key.empty()) return Finish(console, state, key);
    key = AwaitNextSecond(console);
    if (!key.empty()) return Finish(console, state, key);

    DrawAt(console, state, " ");  // off phase
    key = AwaitNextSecond(console);
    if (!key.empty()) return Finish(console, state, key);

    IdleAlarm(console, referenceMinute);
  }
}

}  // namespace lf
