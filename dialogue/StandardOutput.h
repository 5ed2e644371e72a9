// Results on standard output, with the failure of the write itself reported
// as GNU tools report it (`lanternforge --help >/dev/full` must not succeed
// silently), and the lines a dialogue run leaves the shell, which must not
// hold up the end of the run on a terminal that no longer reads.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "console/Platform.h"
#include "platform/Wait.h"

namespace lf {

// Writes `text` to standard output and flushes it.  When any of it cannot be
// written, says so in one line on standard error, naming the system's reason,
// and returns false.  Once BoundShellLines was called, as TellShell.
bool PrintOnStandardOutput(std::string_view text);

// "lanternforge: WHAT" and a line feed: the one form of every line the
// program says on standard error, naming what went wrong and why.
std::string ErrorLine(std::string_view what);

// `path` as a line on the terminal may show it, as ls does: a control byte
// as "?"; when the terminal is UTF-8, a C1 character (U+0080-U+009F) or a
// byte of no well-formed character too, and when it is not, every byte above
// 127.
std::string ShownPath(std::string_view path, bool utf8);

// Says ErrorLine(what) on standard error, as TellShell writes it, with what
// it quotes (a name, an argument) shown as ShownPath shows a path in the
// locale's character set: no byte a caller or an uploader chose reaches the
// terminal as a control.
void SayError(std::string_view what);

// The same, for a run that ends on that line: returns `status`, its exit
// status.
int SayError(std::string_view what, int status);

// How the lines name a file that is read: its path as ShownPath shows it in
// the locale's character set, or "standard input" for "-".
std::string SourceName(const std::string& path);

// From now on, TellShell gives up on a terminal at `deadline`, waiting for
// it in `wait`.
void BoundShellLines(Wait& wait, SteadyTime deadline);

// Writes `text` to `stream` (standard output or standard error).  A stream
// that is a terminal is written, once BoundShellLines was called, through a
// description of its own that never blocks, and what it has not taken by the
// deadline is dropped; a file or a pipe is written as usual.  False when not
// all of `text` was written.
bool TellShell(std::FILE* stream, std::string_view text);

}  // namespace lf
