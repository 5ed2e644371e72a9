// The one error handler: the error screen and the entry in error.log.
#pragma once

#include "console/Console.h"
#include "console/TextFile.h"

namespace lf {

// Shows the error screen for `errorCode` at `errorAddress` and appends the
// two-line entry to error.log.  A failure inside ends it at once, keeping what
// reached the screen and the log; it never throws.
void ErrorTrap(Console& console, TextFiles& files, int errorCode, int errorAddress);

}  // namespace lf
