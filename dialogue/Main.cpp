// The program entry: the command line, the real terminal, clock and files,
// the run, the end of the run whichever way it went, and what the shell is
// told of it.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>

#include "console/Console.h"
#include "console/Failure.h"
#include "console/TextFile.h"
#include "console/Utf8FileNames.h"
#include "console/WatchedFiles.h"
#include "dialogue/ArtViewer.h"
#include "dialogue/CommandLine.h"
#include "dialogue/Dialogue.h"
#include "dialogue/ExitStatus.h"
#include "dialogue/LabelRescue.h"
#include "dialogue/RunReport.h"
#include "dialogue/StandardOutput.h"
#include "platform/PosixFiles.h"
#include "platform/PosixTerminal.h"
#include "platform/SystemClock.h"
#include "platform/TerminalEnvironment.h"
#include "platform/Wait.h"

namespace {

constexpr const char* VersionText = "Lanternforge V.1.00\n";

// How long the tones still queued at the end of a run may go on sounding,
// the terminal given back already; the rest are dropped.
constexpr std::chrono::seconds LastTonesBound{1};

// The screen, the open files and the terminal: given back in this order at
// the end of every run, at once, whatever tones are still queued.  No memory
// for the last frame only leaves it undrawn.
void EndOfRun(lf::Console& console, lf::TextFiles& files, lf::PosixTerminal& terminal) {
  try {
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
    lf::SayError("the run had no sound: the system refused its tone thread (" + refusal.message() + ")");
}

// How long the end of the run may wait for a terminal that does not read:
// as long as the bytes that give the terminal back, the shorter time after a
// stop.
std::chrono::milliseconds ShellLineBound(int status) {
  const bool stopped = status != lf::SavedStatus && status != lf::ErrorTrapStatus;
  return stopped ? lf::StoppedRestoreBound : lf::RestoreBound;
}

// Names reach the file system in UTF-8 where the terminal types in UTF-8.
// The terminal, the files and the clock wait in the one wait.
// `argv0` names the program in the command that builds the labels kept.
int Run(const lf::CommandLine& line, lf::Wait& wait, const char* argv0) {
  try {
    // The console (with its tone thread) is made before the terminal is taken.
    lf::PosixTerminal terminal(wait, 0, 1, lf::PosixTerminal::Taking::Later);
    const bool utf8 = lf::LocaleIsUtf8();
    const std::unique_ptr<lf::FileSystem> machineFiles = lf::MachineFiles(wait);
    const std::unique_ptr<lf::Clock> clock = lf::MachineClock(wait);
    lf::WatchedFiles watched(*machineFiles);
    lf::Utf8FileNames utf8Names(watched);
    lf::FileSystem& fileSystem = utf8 ? static_cast<lf::FileSystem&>(utf8Names) : watched;
    lf::TextFiles files(fileSystem);
    lf::Console console(terminal, terminal, *clock, terminal);
    terminal.take();
    lf::RunState state;
    state.fit = line.fit;
    // The outputs the dialogue does not ask for are saved when the command
    // line named them.
    for (std::size_t row = 0; row < lf::OutputCount; ++row)
      if (!lf::MenuOutputTable[row].alwaysWritten) state.names[row] = line.outputNames[row];
    const int status = lf::Program(console, files, state);
    // The bytes that give the terminal back and the lines for the shell share
    // one bound: on a terminal that does not read, the restore has used it up.
    const auto endBegan = std::chrono::steady_clock::now();
    EndOfRun(console, files, terminal);
    lf::BoundShellLines(wait, endBegan + ShellLineBound(status));
    lf::TellTheShell(status, state, console, watched, utf8);
    if (status != lf::SavedStatus) lf::KeepTypedLabels(state, console.lineInProgress(), lf::ProgramForTheCommand(argv0));
    ReportMissingTones(console);
    // The last tones, with the terminal in the shell's hands; a stop only
    // cuts them short.
    try {
      console.drainTones(std::chrono::steady_clock::now() + LastTonesBound);
    } catch (const lf::Stop&) {
    }
    return status;
  } catch (const lf::NoTerminal& none) {
    lf::SayError(none.reason);
    return lf::UsageStatus;
  } catch (const lf::Stop& stop) {
    return stop.exitStatus;
  } catch (const std::exception& unexpected) {
    // Caught here, so that the terminal above was given back on the way out.
    lf::SayError(unexpected.what());
    return lf::ErrorTrapStatus;
  }
}

// The runs without a terminal, in the one wait: a stop from outside ends
// them with its status.
int RunWithoutTerminal(lf::Wait& wait, const lf::CommandLine& line) {
  try {
    int status = 0;
    if (line.mode == lf::RunMode::Labels)
      status = lf::BuildMenuFromLabels(wait, line);
    else if (line.mode == lf::RunMode::Menu)
      status = lf::BuildMenuFromDescription(wait, line);
    else if (!line.descriptionOut.empty())
      status = lf::WriteMenuDescription(wait, line);
    else
      status = lf::PrintMenuLabels(wait, line.menuFile, lf::ColourCodesOf(line.fit.options));
    wait.lookAtStops();  // one that came after the last file was kept
    return status;
  } catch (const lf::Stop& stop) {
    return stop.exitStatus;
  }
}

// The line for a run ended by a signal whose end the shell would not
// expect (SIGUSR1, SIGALRM, SIGXCPU, a real-time one...): the signal named,
// so that a sysop learns what ended it.  SIGINT, SIGHUP, SIGQUIT and SIGTERM
// say nothing: Ctrl-C, a hang-up and a kill are asked for by whoever sees
// the end.  The status is the one it leaves, passed through.
int SayStoppingSignal(int status) {
  const int number = status - 128;
  if (number <= 0 || number > SIGRTMAX) return status;
  if (number == SIGINT || number == SIGHUP || number == SIGQUIT || number == SIGTERM) return status;
  std::string name;
  if (number >= SIGRTMIN) name = "SIGRTMIN+" + std::to_string(number - SIGRTMIN);
  else if (const char* abbreviation = sigabbrev_np(number)) name = std::string("SIG") + abbreviation;
  else return status;
  lf::SayError("stopped by " + name + " (" + strsignal(number) + ")");
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // A reader that leaves makes a write fail with EPIPE, reported as any
  // failing write is, in every mode.
  std::signal(SIGPIPE, SIG_IGN);
  const lf::CommandLine line = lf::ParseCommandLine(argc, argv);
  if (line.mode == lf::RunMode::Wrong) return lf::UsageStatus;
  if (line.mode == lf::RunMode::Help || line.mode == lf::RunMode::Version) {
    const bool printed = lf::PrintOnStandardOutput(line.mode == lf::RunMode::Help ? lf::UsageText() : VersionText);
    return printed ? lf::SavedStatus : lf::FailedStatus;
  }
  // A file-size limit must fail the write with code 61, not kill the process.
  std::signal(SIGXFSZ, SIG_IGN);
  if (line.mode == lf::RunMode::Labels || line.mode == lf::RunMode::Read || line.mode == lf::RunMode::Menu) {
    lf::Wait wait;
    return SayStoppingSignal(RunWithoutTerminal(wait, line));
  }
  if (line.mode == lf::RunMode::Show) {
    lf::Wait wait;
    return SayStoppingSignal(lf::ShowArtFile(wait, line.artFile, lf::ColourCodesOf(line.fit.options)));
  }
  if (const std::string refusal = lf::ShortNameRefusal(line.outputNames); !refusal.empty())
    return lf::SayError(refusal, lf::UsageStatus);
  if (const std::string refusal = lf::DirectoryNameRefusal(line.outputNames); !refusal.empty())
    return lf::SayError(refusal, lf::UsageStatus);
  // Nothing is sent to a terminal that cannot show the screen.
  if (const std::string refusal = lf::TerminalRefusal(std::getenv("TERM")); !refusal.empty())
    return lf::SayError(refusal, lf::UsageStatus);
  lf::Wait wait;
  return SayStoppingSignal(Run(line, wait, argv[0]));
}
