// What the environment says about the terminal before the program touches
// it: whether it can draw the screen at all, and whether it speaks UTF-8.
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

}  // namespace lf
