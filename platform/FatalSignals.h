// The terminal given back when the program dies of a fault: SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT (std::terminate included), SIGSYS (a system call
// refused by a seccomp filter) and SIGTRAP put the terminal's
// settings back, write the bytes that undo raw screen mode, and then take
// their default action, so a core dump is still made.
#pragma once

#include <termios.h>

#include <string_view>

namespace lf {

// Arms the handlers for the terminal read on `in` and written on `out`,
// found in the settings `found`; `restore` (at most 63 bytes) is written after
// the settings are put back, and `outFlags`, unless -1, become the output
// description's flags again.  A signal that was ignored stays ignored.
void ArmFatalSignals(int in, int out, const termios& found, std::string_view restore, int outFlags = -1);
// The settings to put back from now on (the terminal was taken again).
void UpdateFatalSignals(const termios& found);
// The handlers as they were before ArmFatalSignals.
void DisarmFatalSignals();

}  // namespace lf
