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
void KeepTypedLabels(const RunState& state, const std::string& lineInProgress);

}  // namespace lf
