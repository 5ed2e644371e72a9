// The file-name screen: the ASCII menu file's name, then the ANSI one's, each
// in a field of 12 blanks.  A name too short, or an ANSI name that would
// overwrite the ASCII file, starts the screen over without a sound.
#include <string>
#include <string_view>

#include "dialogue/Dialogue.h"

namespace lf {

namespace {

constexpr int NameFieldBlanks = 12;
constexpr std::size_t MinimumNameLength = 2;
constexpr std::size_t LongestName = 255;  // the file service cuts names there

// Whether two typed names reach the file system as the same file name: the
// file service keeps the first 255 characters and turns a-z into capitals.
bool SameFileName(std::string_view first, std::string_view second) {
  first = first.substr(0, LongestName);
  second = second.substr(0, LongestName);
  if (first.size() != second.size()) return false;
  for (std::size_t i = 0; i < first.size(); ++i) {
    const auto capital = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    if (capital(first[i]) != capital(second[i])) return false;
  }
  return true;
}

}  // namespace

// The ANSI writer empties its file before writing, so one name given twice
// would leave only the ANSI menu on disk; such a pair is asked for again.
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
    if (SameFileName(state.asciiName, state.ansiName)) continue;
    console.setColour(14, 1);
    console.newLine();
    return;
  }
}

}  // namespace lf
