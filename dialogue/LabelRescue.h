// The labels of a dialogue run that ended without "Saved.", kept on disk so
// that nothing typed is lost.
#pragma once

#include <string>

#include "dialogue/RunState.h"

namespace lf {

// When at least one label was typed, writes the labels file LABELS.SAV in
// the current directory (LABELS.SAV.1, .2, ... when that name is taken; an
// existing file is never replaced), then one line on standard error: how many
// labels, where, and the command that builds the menu from them, or that the
// file could not be written.  `lineInProgress` is what the label field held
// when the run stopped.  Call it after the terminal is given back and the
// shell's fresh line written, where the line begins.
// `program` is how the command names the program (ProgramForTheCommand).
void KeepTypedLabels(const RunState& state, const std::string& lineInProgress,
                     const std::string& program = "lanternforge");

// How a command for the shell names the program started as `argv0`:
// "lanternforge" when that name, looked up on PATH (the system's default
// path when PATH is unset), finds this very program; otherwise the name it
// was started by (build/lanternforge), quoted for the shell, or, started by a
// bare name that PATH does not lead to, the program's own path.
std::string ProgramForTheCommand(const char* argv0);

}  // namespace lf
