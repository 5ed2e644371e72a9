// The exit statuses of the process, each once.  The run's own ends come from
// the dialogue; the rest are carried by a Stop from the terminal and the
// signals (128 plus the signal's number, as a shell reports a signal).
#pragma once

namespace lf {

// clang-format off
enum ExitStatus : int {
  SavedStatus     = 0,    // both menu files written
  ErrorTrapStatus = 1,    // the run ended on the error screen (see ERROR.LOG)
  UsageStatus     = 2,    // an unknown argument, or no terminal to run in
  HangUpStatus    = 129,  // SIGHUP, the end of input, or the terminal gone
  CtrlCStatus     = 130,  // Ctrl-C typed, or SIGINT
  QuitStatus      = 131,  // SIGQUIT
  TerminateStatus = 143,  // SIGTERM
};
// clang-format on

}  // namespace lf
