// The file-name screen: the ASCII menu file's name, then the ANSI one's, each
// in a field of 12 blanks.  A name too short starts the screen over without a
// sound.
#include <string>
#include <string_view>

#include "dialogue/Dialogue.h"

namespace lf {

namespace {

constexpr int NameFieldBlanks = 12;
constexpr std::size_t MinimumNameLength = 2;

// One name: its question, its field and, once accepted, the row after it.
// False when the name is too short and the screen is to start over.
bool AskName(Console& console, std::string_view question, std::string& name) {
  console.setColour(10, 1);
  PrintLine(console, question);
  name = InputField(console, NameFieldBlanks);
  if (name.size() < MinimumNameLength) return false;
  console.setColour(14, 1);
  console.newLine();
  return true;
}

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

    if (!AskName(console, "Please Enter ASCII filename.", state.asciiName)) continue;
    if (!AskName(console, "Please Enter ANSI filename.", state.ansiName)) continue;
    return;
  }
}

}  // namespace lf
