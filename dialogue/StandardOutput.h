// Results on standard output, with the failure of the write itself reported
// as GNU tools report it: `lanternforge --help >/dev/full` must not succeed
// silently.
#pragma once

#include <string_view>

namespace lf {

// Writes `text` to standard output and flushes it.  When any of it cannot be
// written, says so in one line on standard error, naming the system's reason,
// and returns false.
bool PrintOnStandardOutput(std::string_view text);

}  // namespace lf
