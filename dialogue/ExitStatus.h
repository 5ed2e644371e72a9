// The exit statuses of the process: the one table of them.  The run's own
// ends come from the dialogue, or from the runs without it (--labels, --read,
// --help), which share its values; the rest are carried by a Stop from the
// terminal and the signals, StopStatusOf the signal (128 plus its number, as
// a shell reports a signal).
#pragma once

#include <csignal>

#include "console/Failure.h"

namespace lf {

// clang-format off
enum ExitStatus : int {
  SavedStatus     = 0,    // both menu files written, or what was asked for printed (--read, --help)
  ErrorTrapStatus = 1,    // the run ended on the error screen (see ERROR.LOG)
  FailedStatus    = 1,    // no dialogue: a menu file not written (see ERROR.LOG), no menu read, or nothing printed
  UsageStatus     = 2,    // an unknown argument, or no terminal to run in
  BadLabelsStatus = 2,    // --labels: labels or names that make no menu
  HangUpStatus    = StopStatusOf(SIGHUP),   // 129: SIGHUP, the end of input, or the terminal gone
  CtrlCStatus     = StopStatusOf(SIGINT),   // 130: Ctrl-C typed, or SIGINT
  QuitStatus      = StopStatusOf(SIGQUIT),  // 131: SIGQUIT
  TerminateStatus = StopStatusOf(SIGTERM),  // 143: SIGTERM
  // Any other signal that ends the run (SIGUSR1, SIGALRM, SIGXCPU, a
  // real-time one...): StopStatusOf it, 138 for SIGUSR1, with a line naming it.
};
// clang-format on

}  // namespace lf
