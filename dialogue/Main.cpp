// The program entry: the command line, the real terminal, clock and files,
// the run, the end of the run whichever way it went, and what the shell is
// told of it.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/Console.h"
#include "console/Failure.h"
#include "console/PosixTerminal.h"
#include "console/SystemClock.h"
#include "console/TerminalEnvironment.h"
#include "console/TextFile.h"
#include "console/Utf8FileNames.h"
#include "console/WatchedFiles.h"
#include "dialogue/Dialogue.h"
#include "dialogue/RunReport.h"
#include "dialogue/StandardOutput.h"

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
    "  1    the run ended on the error screen (see ERROR.LOG), or this text\n"
    "       could not be written\n"
    "  2    started with an unknown argument, without a terminal, or on a\n"
    "       terminal that cannot place the cursor (TERM=dumb, or TERM unset)\n"
    "  129  hang-up or end of input\n"
    "  130  Ctrl-C\n"
    "  131  SIGQUIT\n"
    "  143  SIGTERM\n";

// Tones still queued, the screen, the open files and the terminal: given back
// in this order at the end of every run.  An interruption while the tones
// drain only cuts the tones short.
void EndOfRun(lf::Console& console, lf::TextFiles& files, lf::PosixTerminal& terminal) {
  try {
    console.drainTones();
    console.flush();
  } catch (const lf::Stop&) {
  } catch (const lf::Failure&) {
  }
  files.closeAll();
  terminal.restore();
}

// Names reach the file system in UTF-8 where the terminal types in UTF-8.
int Run() {
  try {
    lf::PosixTerminal terminal(0, 1);
    const bool utf8 = lf::LocaleIsUtf8();
    lf::WatchedFiles watched(lf::PosixFileSystem());
    lf::Utf8FileNames utf8Names(watched);
    lf::FileSystem& fileSystem = utf8 ? static_cast<lf::FileSystem&>(utf8Names) : watched;
    lf::TextFiles files(fileSystem);
    lf::Console console(terminal, terminal, lf::SystemClock(), terminal);
    lf::RunState state;
    const int status = lf::Program(console, files, state);
    EndOfRun(console, files, terminal);
    lf::TellTheShell(status, state, console, fileSystem, watched, utf8);
    return status;
  } catch (const lf::Stop& stop) {
    if (stop.exitStatus == lf::UsageStatus)
      std::fputs("lanternforge: standard input and output must be a terminal\n", stderr);
    return stop.exitStatus;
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
    return lf::PrintOnStandardOutput(first == "--help" ? UsageText : VersionText) ? 0 : 1;
  }
  // Nothing is sent to a terminal that cannot show the screen.
  if (const std::string refusal = lf::TerminalRefusal(std::getenv("TERM")); !refusal.empty()) {
    std::fprintf(stderr, "lanternforge: %s\n", refusal.c_str());
    return lf::UsageStatus;
  }
  // A file-size limit must fail the write with code 61, not kill the process.
  std::signal(SIGXFSZ, SIG_IGN);
  return Run();
}
