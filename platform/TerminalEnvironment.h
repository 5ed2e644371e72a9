// What the environment says about the terminal before the program touches
// it: whether it can draw the screen at all, whether it speaks UTF-8, and the
// family TERM names.
#pragma once

#include <string>

namespace lf {

// Why a terminal of type `term` (the value of TERM, nullptr when it is unset)
// cannot show the program: it cannot place the cursor, or its type is not
// known.  Empty when nothing speaks against it.
std::string TerminalRefusal(const char* term);

// Whether the locale that governs characters (LC_ALL, else LC_CTYPE, else
// LANG) names UTF-8.
bool LocaleIsUtf8();

// Whether that locale names a character set of 8-bit bytes whose 0x80-0x9F
// are the C1 controls (ISO 8859, EUC, TIS-620), so that a terminal using it
// sends 0x9B as CSI and 0x9D as OSC.  In the others (code page 437 or 850,
// KOI8, the Windows code pages, or none named, as in C) those bytes are
// letters, or lead bytes, and are typed.
bool LocaleHasC1Controls();

// Whether TERM names the Linux console, whose bell can be tuned.
bool TermIsLinuxConsole();

// Whether the terminal erases in the current background colour.  The common
// emulators and the Linux console do; screen and tmux entries do not promise
// it, and an unknown terminal is not trusted with it.
bool TermErasesInColour();

// Whether the terminal says it takes 24-bit colour: COLORTERM is truecolor
// or 24bit, as the emulators that do set it.
bool TermTakesTrueColour();

}  // namespace lf
