// The file-name screen: the ASCII menu file's name, then the ANSI one's, each
// in a field of 12 blanks.  A name too short starts the screen over without a
// sound.
#include <string>

#include "dialogue/Dialogue.h"

namespace lf {

namespace {

constexpr int NameFieldBlanks = 12;
constexpr std::size_t MinimumNameLength = 2;

}  // namespace

// The names are not compared: one name given twice leaves the ANSI menu alone
// in that file, since the ANSI writer empties it after the ASCII writer.
void FileNameEntry(Console& console, RunState& state) {
  for (;;) {
    console.setColour(7, 1);
    ScreenReset(console);
    console.setColour(7, 1);
    console.newLine();
    console.newLine();

    console.setColour(10, 1);
    PrintLine(console, "Please Enter ASCII filename.");
    state.asciiName = InputField(console, NameFieldBlanks);
    if (state.asciiName.size() < MinimumNameLength) continue;
    console.setColour(14, 1);
    console.newLine();

    console.setColour(10, 1);
    PrintLine(console, "Please Enter ANSI filename.");
    state.ansiName = InputField(console, NameFieldBlanks);
    if (state.ansiName.size() < MinimumNameLength) continue;
    console.setColour(14, 1);
    console.newLine();
    return;
  }
}

}  // namespace lf
