// The program entry: the command line, the real terminal, clock and files,
// the run, and the end of the run whichever way it went.
#include <csignal>
#include <cstdio>
#include <exception>
#include <new>
#include <string_view>

#include "console/Console.h"
#include "console/Failure.h"
#include "console/PosixTerminal.h"
#include "console/SystemClock.h"
#include "console/TextFile.h"
#include "dialogue/Dialogue.h"

namespace {

constexpr const char* VersionText = "Lanternforge V.1.00\n";

constexpr const char* UsageText =
    "Usage: lanternforge [--help | --version]\n"
    "\n"
    "Builds one menu screen for a bulletin-board system, interactively: a menu\n"
    "type, the number of selections, their labels and two file names.  It runs\n"
    "in an 80 x 25 colour terminal and needs a terminal on standard input and\n"
    "output.\n"
    "\n"
    "It writes, in the current directory unless a name says otherwise:\n"
    "  the plain code page 437 menu under the first name typed, in capitals\n"
    "  the ANSI colour menu under the second name typed, in capitals\n"
    "  ERROR.LOG, appended to when the run fails\n"
    "\n"
    "Exit status:\n"
    "  0    the menu files were saved\n"
    "  1    the run ended on the error screen (see ERROR.LOG)\n"
    "  2    started with an unknown argument or without a terminal\n"
    "  129  hang-up or end of input\n"
    "  130  Ctrl-C\n"
    "  131  SIGQUIT\n"
    "  143  SIGTERM\n";

// Tones still queued, the screen, the open files and the terminal: given back
// in this order at the end of every run.  An interruption while the tones
// drain only cuts the tones short (a stop that ended the run drops them); no
// memory for the last frame only leaves it undrawn.
void EndOfRun(lf::Console& console, lf::TextFiles& files, lf::PosixTerminal& terminal) {
  try {
    console.drainTones();
    console.flush();
  } catch (const lf::Stop&) {
  } catch (const lf::Failure&) {
  } catch (const std::bad_alloc&) {
  }
  files.closeAll();
  terminal.restore();
}

// Said once the terminal is given back: a run without its tone thread.
void ReportMissingTones(const lf::Console& console) {
  if (const std::error_code refusal = console.tonesMissing())
    std::fprintf(stderr, "lanternforge: the run had no sound: the system refused its tone thread (%s)\n",
                 refusal.message().c_str());
}

int Run() {
  try {
    // The console (with its tone thread) is made before the terminal is taken.
    lf::PosixTerminal terminal(0, 1, lf::PosixTerminal::Taking::Later);
    lf::TextFiles files(lf::PosixFileSystem());
    lf::Console console(terminal, terminal, lf::SystemClock(), terminal);
    terminal.take();
    lf::RunState state;
    const int status = lf::Program(console, files, state);
    EndOfRun(console, files, terminal);
    ReportMissingTones(console);
    return status;
  } catch (const lf::Stop& stop) {
    if (stop.exitStatus == lf::UsageStatus)
      std::fputs("lanternforge: standard input and output must be a terminal\n", stderr);
    return stop.exitStatus;
  } catch (const std::exception& unexpected) {
    // Caught here, so that the terminal above was given back on the way out.
    std::fprintf(stderr, "lanternforge: %s\n", unexpected.what());
    return lf::ErrorTrapStatus;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    const std::string_view first = argv[1];
    const bool known = first == "--help" || first == "--version";
    if (!known || argc > 2) {
      std::fprintf(stderr, "lanternforge: unknown argument '%s' (try --help)\n", known ? argv[2] : argv[1]);
      return lf::UsageStatus;
    }
    std::fputs(first == "--help" ? UsageText : VersionText, stdout);
    return 0;
  }
  // A file-size limit must fail the write with code 61, not kill the process.
  std::signal(SIGXFSZ, SIG_IGN);
  return Run();
}
