// The file-name screen: the name of each output always written, the ASCII
// menu file's first, then the ANSI one's, each in a field of 12 blanks.  A
// name too short, or one that names an existing directory (no file can be
// written under it), starts the screen over without a sound.
#include <string>
#include <string_view>

#include "dialogue/Dialogue.h"

namespace lf {

namespace {

constexpr int NameFieldBlanks = 12;

// One name: its question, its field and, once accepted, the row after it.
// False when the name is refused and the screen is to start over.
bool AskName(Console& console, TextFiles& files, std::string_view kind, std::string& name) {
  UseColours(console, palette::NameQuestion);
  PrintLine(console, "Please Enter " + std::string(kind) + " filename.");
  name = InputField(console, NameFieldBlanks);
  if (name.size() < MinimumNameLength || files.namesDirectory(name)) return false;
  UseColours(console, palette::Entry);
  console.newLine();
  return true;
}

}  // namespace

// The names are not compared: one name given twice leaves the ANSI menu alone
// in that file, since the save writes it after the ASCII menu.
void FileNameEntry(Console& console, TextFiles& files, RunState& state) {
  for (;;) {
    UseColours(console, palette::Screen);
    ScreenReset(console);
    UseColours(console, palette::Screen);
    console.newLine();
    console.newLine();

    bool accepted = true;
    for (std::size_t row = 0; row < OutputCount && accepted; ++row)
      if (MenuOutputTable[row].alwaysWritten) accepted = AskName(console, files, MenuOutputTable[row].kind, state.names[row]);
    if (accepted) return;
  }
}

}  // namespace lf
