// What the environment says of the terminal: the character set of the locale
// and the family of the terminal TERM names.
#pragma once

namespace lf {

// Whether the locale that governs characters (LC_ALL, else LC_CTYPE, else
// LANG) names UTF-8.
bool LocaleIsUtf8();

// Whether TERM names the Linux console, whose bell can be tuned.
bool TermIsLinuxConsole();

// Whether the terminal erases in the current background colour.  The common
// emulators and the Linux console do; screen and tmux entries do not promise
// it, and an unknown terminal is not trusted with it.
bool TermErasesInColour();

}  // namespace lf
