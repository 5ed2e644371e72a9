// The steps of the dialogue, in the order of the run, and the run itself.
// Each step draws its own screen through the Console and keeps what it learns
// in the RunState; none of them catches a Failure or a Stop.
#pragma once

#include <string>
#include <string_view>

#include "console/Console.h"
#include "console/Failure.h"
#include "console/Palette.h"
#include "console/ScreenReset.h"
#include "console/TextFile.h"
#include "dialogue/ExitStatus.h"
#include "dialogue/RunState.h"

namespace lf {

// The title box and "Press any key..."; returns on any key.
void OpeningScreen(Console& console, RunState& state);

// Asks for the menu type until a key "1" to "6" comes; returns 1-6.
int MenuTypeChoice(Console& console, RunState& state);

// Waits for one key with the underscore blinking at (waitRow, waitColumn), or
// at the cursor where a setting is 0, and returns the key text unprinted.  On
// return the wait position holds a blank, the cursor stands on it, the colours
// are those of the call and both settings are 0.
std::string WaitKey(Console& console, RunState& state);

// The rejection signal: 300, 299 and 301 Hz for one clock tick each, queued.
void Buzz(Console& console);

// The idle test made once per blink cycle: sounds the Buzz and takes the
// current minute as the new reference when more than one minute has passed
// since `referenceMinute`, counted across the full hour.  True when it sounded.
bool IdleAlarm(Console& console, int& referenceMinute);

// Sets the error address to 100 x the menu type, then asks for the selection
// count until one of the type's counts is given; returns it.
int CountEntry(Console& console, RunState& state, int menuType);

// The empty "Menu Build Screen" page; leaves the cursor at row 4, column 1.
void BuildScreenHeader(Console& console);

// Asks for the labels of selections 1 to `count` into LabelTable slots 1 to
// `count`, six to a page.
void LabelEntry(Console& console, RunState& state, int count);

// Reads one line in an input field of ">" and `blanks` blanks at the cursor's
// row; leaves the cursor at column 1 of the row below the echo, in 11, 5.
std::string InputField(Console& console, int blanks);

// Asks for the name of each output always written (the ASCII menu file, the
// ANSI one) until all are acceptable: MinimumNameLength characters, and no
// existing directory of `files`.
void FileNameEntry(Console& console, TextFiles& files, RunState& state);

// "Saving...", the files of the outputs named, "Saved." and the screen cleared
// in 7, 0.
void SaveSequence(Console& console, TextFiles& files, RunState& state);

// The whole run, from the opening screen to "Saved." or the error screen;
// returns the exit status.  Leaves the tones, the open files and the terminal
// to the caller.
int Program(Console& console, TextFiles& files, RunState& state);

// printText, then newLine: one line of a screen.
inline void PrintLine(Console& console, std::string_view text) {
  console.printText(text);
  console.newLine();
}

}  // namespace lf
