// The menu-type screen: the six types in two rows and the prompt at row 7.  A
// key other than "1" to "6" shows "Invalid Selection!" over the prompt, pauses,
// buzzes, blanks the message and asks again.
#include <chrono>
#include <string>

#include "dialogue/Dialogue.h"

namespace lf {

namespace {

constexpr int PromptRow = 7;
// Long enough for the message to be read; keys typed meanwhile stay queued.
constexpr std::chrono::milliseconds MessagePause{300};

}  // namespace

int MenuTypeChoice(Console& console, RunState& state) {
  console.setColour(7, 1);
  ScreenReset(console);
  console.newLine();
  console.newLine();
  PrintLine(console, "Please Select Menu Type:");
  PrintLine(console, "1: 1-8 Selections        2: 9-12 Selections       3: 13-16 Selections");
  PrintLine(console, "4: 17-20 Selections      5: 21-26 Selections      6: 27-30 Selections");
  console.newLine();

  for (;;) {
    console.printText(">");
    console.setColour(13, 1);
    state.waitRow = PromptRow;
    state.waitColumn = 2;
    const std::string key = WaitKey(console, state);
    if (key[0] >= '1' && key[0] <= '6') {
      console.printText(key);  // at row 7, column 2, where the wait left the cursor
      return key[0] - '0';
    }

    console.locate(PromptRow, 1);
    console.setColour(13, 1);
    PrintLine(console, "Invalid Selection!");
    console.pause(MessagePause);
    Buzz(console);
    console.locate(PromptRow, 1);
    PrintLine(console, "\t\t\t\t");  // blanks columns 1-32, the message with them
    console.locate(PromptRow, 1);
    console.setColour(7, 1);
  }
}

}  // namespace lf
