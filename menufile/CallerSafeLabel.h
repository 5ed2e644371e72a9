// The label bytes a caller's terminal would act on instead of showing them as
// one character cell, and the label as both menu files write it: with each
// such byte a blank.  The screen keeps what was typed; only the files, which
// callers receive, are made safe.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lf {

// Whether an ANSI-BBS terminal or an xterm-like one acts on `byte` (moves the
// cursor, clears, rings, starts a sequence, ends the file) or drops it, rather
// than showing one cell of its code page 437 glyph.
bool TerminalsActOn(std::uint8_t byte);

// `slot` with every byte TerminalsActOn names turned into a blank; every other
// byte, and the length, as they are.
std::string CallerSafeLabel(std::string_view slot);

}  // namespace lf
