// The ways a run in the terminal ends: where the run is brought to, what
// ends it, the exit status it ends with, what it leaves on disk, and what the
// terminal shows once it is given back.  One table, which the tests of the
// ends themselves and the tests of stops under load both draw on.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/e2e/ScreenText.h"
#include "tests/e2e/SessionTyping.h"
#include "tests/menufile/ExpectedMenu.h"
#include "tests/ptyharness/PtyHarness.h"

namespace lf::test {

inline const Session& TypeOne = SessionOfType(1);

// ---- where the run is when it ends -------------------------------------------

// At the first label prompt, nothing typed in it yet; the title passed with F1.
inline void InAnEmptyLabel(PtyProgram& program) {
  ASSERT_NO_FATAL_FAILURE(AtTheTitle(program));
  program.send(pty::Keys::F1);
  ASSERT_TRUE(program.waitForText(3, "Please Select Menu Type:")) << program.screenDump();
  program.send("1");
  ASSERT_TRUE(program.waitForText(3, CountPrompt(1))) << program.screenDump();
  program.send("3");
  ASSERT_TRUE(program.waitForText(2, "Menu Build Screen")) << program.screenDump();
  ASSERT_TRUE(program.waitFor([&] { return program.rowText(4) == "Please Enter Selection # 1"; }))
      << program.screenDump();
}

// At the first label prompt, with part of the label typed.
inline void InALabel(PtyProgram& program) {
  ASSERT_NO_FATAL_FAILURE(TypeMenuTypeAndCount(program, SessionOfType(3)));
  program.send("Half a lab");
  ASSERT_TRUE(program.waitForText(5, "Half a lab")) << program.screenDump();
}

// The ASCII name accepted, the ANSI name half typed: nothing is saved yet.
inline void InTheAnsiName(PtyProgram& program) {
  ASSERT_NO_FATAL_FAILURE(TypeUpToFileNames(program, TypeOne));
  program.send("menu.asc\r");
  ASSERT_TRUE(program.waitForText(6, "Please Enter ANSI filename.")) << program.screenDump();
  program.send("menu.an");
  ASSERT_TRUE(program.waitForText(7, "menu.an")) << program.screenDump();
}

// A whole run of menu type 1 with one selection, up to the start of the save.
inline void WholeSession(PtyProgram& program) { TypeSession(program, TypeOne, "menu.asc", "menu.ans"); }

// The same, with the ASCII file in a directory that does not exist.
inline void SessionIntoNoDirectory(PtyProgram& program) { TypeSession(program, TypeOne, "nodir/menu.asc", "menu.ans"); }

// ---- what ends it ------------------------------------------------------------

inline void CtrlC(PtyProgram& program) { program.send(pty::Keys::CtrlC); }
inline void Sigint(PtyProgram& program) { program.signal(SIGINT); }
inline void Sigterm(PtyProgram& program) { program.signal(SIGTERM); }
inline void Sighup(PtyProgram& program) { program.signal(SIGHUP); }
inline void Sigquit(PtyProgram& program) { program.signal(SIGQUIT); }
inline void HangUp(PtyProgram& program) { program.hangUp(); }
// A signal the run does not expect, whose default would end the process.
template <int Number>
void Signalled(PtyProgram& program) {
  program.signal(Number);
}
inline void RealTimeSignal(PtyProgram& program) { program.signal(SIGRTMIN + 1); }
// Two labels, part of a third and Ctrl-C in one burst, as a paste or a fast
// typist over SSH sends them.
inline constexpr std::string_view BurstTyped = "Files\rUploads\rHa\x03";
inline void BurstEndingInCtrlC(PtyProgram& program) { program.send(BurstTyped); }

// ---- what some ends show besides ---------------------------------------------

// "Saved." stood on the screen before the end, both menu files are whole, and
// the line on standard output names both with their real sizes, at the top
// of the cleared screen.
inline void SavedWhole(const PtyProgram& program, const TempDir& dir) {
  EXPECT_TRUE(ShownAtSomeMoment(program.output(), 9, "Saved.")) << "\"Saved.\" never stood on row 9";
  const LabelTable labels = TypedLabels(TypeOne.count);
  EXPECT_EQ(Difference(ReadFile(dir.onDisk("menu.asc")), ExpectedAsciiFile(Layouts[0].ascii, labels)), "");
  EXPECT_EQ(Difference(ReadFile(dir.onDisk("menu.ans")), ExpectedAnsiFile(Layouts[0].ansi, labels)), "");
  ExpectShellLineAt(program, 1, SavedLine(dir.path, "MENU.ASC", 866, "MENU.ANS", 1072));
}

// The error screen stays, and the line on standard error stands below its
// three rows.
inline void ErrorScreenStays(const PtyProgram& program, const TempDir&) {
  EXPECT_EQ(program.rowText(1), "An Error has been detected in Lanternforge V.1.00") << program.screenDump();
  EXPECT_EQ(program.rowText(3), "Consult file ERROR.LOG for a list of all errors.");
  ExpectShellLineAt(program, 4,
                    "lanternforge: cannot write MENU.ASC: File too large (error code 61 at address 100; "
                    "ERROR.LOG could not be written: File too large)");
}

// The line that names a signal the run did not expect, below the line about
// the labels kept.
template <int Number>
void NamesTheSignal(const PtyProgram& program, const TempDir&) {
  const std::string line = std::string("lanternforge: stopped by SIG") + sigabbrev_np(Number) + " (" +
                           strsignal(Number) + ")";
  const std::size_t at = program.output().find(line);
  ASSERT_NE(at, std::string::npos) << program.screenDump();
  EXPECT_EQ(program.output().find("stopped by", at + line.size()), std::string::npos) << "one line";
}

inline void NamesTheRealTimeSignal(const PtyProgram& program, const TempDir&) {
  EXPECT_NE(program.output().find("lanternforge: stopped by SIGRTMIN+1 (Real-time signal 1)"), std::string::npos)
      << program.screenDump();
}

// Every key before the Ctrl-C was acted on: the two labels ended with Enter
// and the one half typed are in LABELS.SAV, nothing of what came after.
inline void KeptTheBurst(const PtyProgram& program, const TempDir& dir) {
  const std::string kept = ReadFile(dir.onDisk("LABELS.SAV"));
  EXPECT_EQ(kept.substr(0, kept.find('\n', kept.find("Ha"))), "Files\nUploads\nHa") << kept;
  EXPECT_NE(program.output().find("3 labels kept in LABELS.SAV (the last one half typed)"), std::string::npos)
      << program.screenDump();
}

// The start in the background: nothing to bring about, the script does it.
inline void StartedInTheBackground(PtyProgram&) {}

// The one line of a start with no terminal it can use.
inline void SaysNoTerminal(const PtyProgram& program, const TempDir&) {
  EXPECT_NE(program.output().find("lanternforge: the terminal cannot be used: started in the background of an "
                                  "orphaned process group"),
            std::string::npos)
      << program.screenDump();
}

// ---- the table -----------------------------------------------------------------

// Where the shell's prompt lands after a stop, the program run under a shell
// that prints a prompt once it has ended: the screen keeps its contents and
// the prompt begins on a line of its own, below what the screen holds from
// the cursor down.
struct ShellPrompt {
  int promptRow;  // 0: not run under a shell
  int rescueRow;  // where the line about the labels kept in LABELS.SAV begins; 0: no labels typed
  int keptRow;    // a row the screen keeps, and a text it still holds
  const char* kept;
};

struct RunEnd {
  const char* name;
  void (*reach)(PtyProgram&);
  void (*end)(PtyProgram&);  // nullptr: the run ends by itself
  int exitStatus;
  std::vector<std::string> left;  // what the run leaves in its directory
  bool terminalLeft;              // false: the terminal hung up, nothing to give back
  std::vector<std::pair<int, rlim_t>> limits;           // the resource limits the run starts with
  void (*alsoShows)(const PtyProgram&, const TempDir&);  // nullptr: nothing more to check
  ShellPrompt prompt;
  const char* jobScript;  // nullptr: the program alone; else a script of a shell with job control, $1 the program
};

inline void PrintTo(const RunEnd& way, std::ostream* out) { *out << way.name; }

inline const std::vector<std::string> NoFile = {};
inline const std::vector<std::string> LabelsKept = {"LABELS.SAV"};
inline const std::vector<std::pair<int, rlim_t>> NoLimits = {};
inline const std::vector<std::pair<int, rlim_t>> NoFileMayGrow = {{RLIMIT_FSIZE, 0}};
inline constexpr ShellPrompt NoShell = {0, 0, 0, ""};

// clang-format off
inline const RunEnd RunEnds[] = {
  // name                     reach                   end      status  left in the directory        terminal left  limits         also shows        prompt under a shell  started
  { "Saved",                 WholeSession,           nullptr, 0,      {"MENU.ANS", "MENU.ASC"},    true,          NoLimits,      SavedWhole,       NoShell, nullptr },
  { "FailedSave",            SessionIntoNoDirectory, nullptr, 1,      {"ERROR.LOG", "LABELS.SAV"}, true,          NoLimits,      nullptr,          NoShell, nullptr },
  { "FileTooLarge",          WholeSession,           nullptr, 1,      {"ERROR.LOG"},               true,          NoFileMayGrow, ErrorScreenStays, NoShell, nullptr },
  { "CtrlCAtTheTitle",       AtTheTitle,             CtrlC,   130,    NoFile,                      true,          NoLimits,      nullptr,          {24, 0, 10, "Lantern Forge"}, nullptr },
  { "CtrlCAtTheCount",       InTheCountEditor,       CtrlC,   130,    NoFile,                      true,          NoLimits,      nullptr,          {4,  0, 3,  "(13-16) ? 1"}, nullptr },
  { "CtrlCInAnEmptyLabel",   InAnEmptyLabel,         CtrlC,   130,    NoFile,                      true,          NoLimits,      nullptr,          NoShell, nullptr },
  { "CtrlCInALabel",         InALabel,               CtrlC,   130,    LabelsKept,                   true,          NoLimits,      nullptr,          {8,  6, 5,  ">Half a lab"}, nullptr },
  { "CtrlCInTheAnsiName",    InTheAnsiName,          CtrlC,   130,    LabelsKept,                   true,          NoLimits,      nullptr,          {10, 8, 7,  ">menu.an"}, nullptr },
  { "SigintAtTheTitle",      AtTheTitle,             Sigint,  130,    NoFile,                      true,          NoLimits,      nullptr,          NoShell, nullptr },
  { "SigtermAtTheTitle",     AtTheTitle,             Sigterm, 143,    NoFile,                      true,          NoLimits,      nullptr,          NoShell, nullptr },
  { "SigtermAtTheMenuType",  AtTheMenuTypePrompt,    Sigterm, 143,    NoFile,                      true,          NoLimits,      nullptr,          NoShell, nullptr },
  { "SigtermInAnEmptyLabel", InAnEmptyLabel,         Sigterm, 143,    NoFile,                      true,          NoLimits,      nullptr,          NoShell, nullptr },
  { "SigtermInALabel",       InALabel,               Sigterm, 143,    LabelsKept,                   true,          NoLimits,      nullptr,          NoShell, nullptr },
  { "SighupAtTheTitle",      AtTheTitle,             Sighup,  129,    NoFile,                      true,          NoLimits,      nullptr,          NoShell, nullptr },
  { "SighupInAnEmptyLabel",  InAnEmptyLabel,         Sighup,  129,    NoFile,                      true,          NoLimits,      nullptr,          NoShell, nullptr },
  { "SigquitAtTheTitle",     AtTheTitle,             Sigquit, 131,    NoFile,                      true,          NoLimits,      nullptr,          NoShell, nullptr },
  { "SigquitInAnEmptyLabel", InAnEmptyLabel,         Sigquit, 131,    NoFile,                      true,          NoLimits,      nullptr,          NoShell, nullptr },
  { "HangUpAtTheTitle",      AtTheTitle,             HangUp,  129,    NoFile,                      false,         NoLimits,      nullptr,          NoShell, nullptr },
  // The signals whose default would end the process end the run as SIGTERM
  // does, each with its status and a line naming it.
  { "Sigusr1InALabel",       InALabel,      Signalled<SIGUSR1>,   138, LabelsKept, true, NoLimits, NamesTheSignal<SIGUSR1>,   NoShell, nullptr },
  { "Sigusr2InALabel",       InALabel,      Signalled<SIGUSR2>,   140, LabelsKept, true, NoLimits, NamesTheSignal<SIGUSR2>,   NoShell, nullptr },
  { "SigalrmInALabel",       InALabel,      Signalled<SIGALRM>,   142, LabelsKept, true, NoLimits, NamesTheSignal<SIGALRM>,   NoShell, nullptr },
  { "SigvtalrmInALabel",     InALabel,      Signalled<SIGVTALRM>, 154, LabelsKept, true, NoLimits, NamesTheSignal<SIGVTALRM>, NoShell, nullptr },
  { "SigprofInALabel",       InALabel,      Signalled<SIGPROF>,   155, LabelsKept, true, NoLimits, NamesTheSignal<SIGPROF>,   NoShell, nullptr },
  { "SigxcpuInALabel",       InALabel,      Signalled<SIGXCPU>,   152, LabelsKept, true, NoLimits, NamesTheSignal<SIGXCPU>,   NoShell, nullptr },
  { "SigioInAnEmptyLabel",   InAnEmptyLabel, Signalled<SIGIO>,    157, NoFile,     true, NoLimits, NamesTheSignal<SIGIO>,     NoShell, nullptr },
  { "SigpwrInAnEmptyLabel",  InAnEmptyLabel, Signalled<SIGPWR>,   158, NoFile,     true, NoLimits, NamesTheSignal<SIGPWR>,    NoShell, nullptr },
  { "RealTimeAtTheMenuType", AtTheMenuTypePrompt, RealTimeSignal, 128 + SIGRTMIN + 1, NoFile,     true, NoLimits, NamesTheRealTimeSignal,    NoShell, nullptr },
  // Keys typed in the burst of a Ctrl-C are acted on before it.
  { "BurstEndingInCtrlC",    InAnEmptyLabel, BurstEndingInCtrlC,  130, LabelsKept, true, NoLimits, KeptTheBurst,              NoShell, nullptr },
  { "HangUpInALabel",        InALabel,               HangUp,  129,    LabelsKept,                   false,         NoLimits,      nullptr,          NoShell, nullptr },
  // Started in the background: stopped until the foreground, and the shell's
  // kill %1 (SIGTERM, then SIGCONT) ends it; or in an orphaned group, which it
  // says in one line and ends at once.  The shell's own job lines go nowhere.
  { "KilledInTheBackground", StartedInTheBackground, nullptr, 143,    NoFile,                      true,          NoLimits,      nullptr,          NoShell,
    "exec 3>&2 2>/dev/null; \"$1\" 2>&3 & sleep 0.5; kill %1; while kill -0 $! 2>/dev/null; do sleep 0.05; done; wait $!" },
  { "OrphanedInTheBackground", StartedInTheBackground, nullptr, 2,    NoFile,                      true,          NoLimits,      SaysNoTerminal,   NoShell,
    "f=$(mktemp); ( (sleep 0.5; \"$1\" </dev/tty; echo $? >\"$f\") & ); while [ ! -s \"$f\" ]; do sleep 0.05; done; s=$(cat \"$f\"); rm -f \"$f\"; exit $s" },
};
// clang-format on

// The rows that end at the title screen by a stop from outside: the stops
// alone, wherever else a test brings the run first.
inline std::vector<RunEnd> StopsAtTheTitle() {
  std::vector<RunEnd> stops;
  for (const RunEnd& way : RunEnds)
    if (way.reach == AtTheTitle && way.end != nullptr) stops.push_back(way);
  return stops;
}

// The name of such a row's stop alone: "Sigterm" for "SigtermAtTheTitle".
inline std::string StopName(const RunEnd& way) {
  const std::string name = way.name;
  const std::string_view suffix = "AtTheTitle";
  return name.ends_with(suffix) ? name.substr(0, name.size() - suffix.size()) : name;
}

// The row of that name.
inline const RunEnd& RunEndNamed(std::string_view name) {
  for (const RunEnd& way : RunEnds)
    if (way.name == name) return way;
  throw std::out_of_range(std::string(name));
}

}  // namespace lf::test
