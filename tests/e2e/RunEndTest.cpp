// Every way a run in the terminal ends, end to end: the program in an 80 x 25
// pseudo-terminal saved, failed, interrupted, terminated, signalled or hung
// up at each kind of screen.  Each way ends with its own exit status, leaves
// its own trace on disk (the two menu files, ERROR.LOG, the labels typed in
// LABELS.SAV, or nothing) and gives the terminal back as it found it, with
// the shell's prompt on a line of its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/ScreenText.h"
#include "tests/e2e/SessionTyping.h"
#include "tests/menufile/ExpectedMenu.h"
#include "tests/ptyharness/PtyHarness.h"

namespace lf::test {
namespace {

using namespace std::chrono_literals;
namespace Keys = pty::Keys;

// However the run is ended, it is over within this; the margin is for a
// loaded machine.
constexpr auto EndBound = 5s;

const Session& TypeOne = SessionOfType(1);

// ---- where the run is when it ends -------------------------------------------

// At the first label prompt, nothing typed in it yet; the title passed with F1.
void InAnEmptyLabel(PtyProgram& program) {
  ASSERT_NO_FATAL_FAILURE(AtTheTitle(program));
  program.send(Keys::F1);
  ASSERT_TRUE(program.waitForText(3, "Please Select Menu Type:")) << program.screenDump();
  program.send("1");
  ASSERT_TRUE(program.waitForText(3, "How many selections will this menu have (1-8) ?")) << program.screenDump();
  program.send("3");
  ASSERT_TRUE(program.waitForText(2, "Menu Build Screen")) << program.screenDump();
  ASSERT_TRUE(program.waitFor([&] { return program.rowText(4) == "Please Enter Selection # 1"; }))
      << program.screenDump();
}

// At the first label prompt, with part of the label typed.
void InALabel(PtyProgram& program) {
  ASSERT_NO_FATAL_FAILURE(TypeMenuTypeAndCount(program, SessionOfType(3)));
  program.send("Half a lab");
  ASSERT_TRUE(program.waitForText(5, "Half a lab")) << program.screenDump();
}

// The ASCII name accepted, the ANSI name half typed: nothing is saved yet.
void InTheAnsiName(PtyProgram& program) {
  ASSERT_NO_FATAL_FAILURE(TypeUpToFileNames(program, TypeOne));
  program.send("menu.asc\r");
  ASSERT_TRUE(program.waitForText(6, "Please Enter ANSI filename.")) << program.screenDump();
  program.send("menu.an");
  ASSERT_TRUE(program.waitForText(7, "menu.an")) << program.screenDump();
}

// A whole run of menu type 1 with one selection, up to the start of the save.
void WholeSession(PtyProgram& program) { TypeSession(program, TypeOne, "menu.asc", "menu.ans"); }

// The same, with the ASCII file in a directory that does not exist.
void SessionIntoNoDirectory(PtyProgram& program) { TypeSession(program, TypeOne, "nodir/menu.asc", "menu.ans"); }

// ---- what ends it ------------------------------------------------------------

void CtrlC(PtyProgram& program) { program.send(Keys::CtrlC); }
void Sigint(PtyProgram& program) { program.signal(SIGINT); }
void Sigterm(PtyProgram& program) { program.signal(SIGTERM); }
void Sighup(PtyProgram& program) { program.signal(SIGHUP); }
void Sigquit(PtyProgram& program) { program.signal(SIGQUIT); }
void HangUp(PtyProgram& program) { program.hangUp(); }

// ---- what some ends show besides ---------------------------------------------

// "Saved." stood on the screen before the end, both menu files are whole, and
// the line on standard output names both with their real sizes, at the top
// of the cleared screen.
void SavedWhole(const PtyProgram& program, const TempDir& dir) {
  EXPECT_TRUE(ShownAtSomeMoment(program.output(), 9, "Saved.")) << "\"Saved.\" never stood on row 9";
  const LabelTable labels = TypedLabels(TypeOne.count);
  EXPECT_EQ(Difference(ReadFile(dir.onDisk("menu.asc")), ExpectedAsciiFile(Layouts[0].ascii, labels)), "");
  EXPECT_EQ(Difference(ReadFile(dir.onDisk("menu.ans")), ExpectedAnsiFile(Layouts[0].ansi, labels)), "");
  ExpectShellLineAt(program, 1, SavedLine(dir.path, "MENU.ASC", 866, "MENU.ANS", 1072));
}

// The error screen stays, and the line on standard error stands below its
// three rows.
void ErrorScreenStays(const PtyProgram& program, const TempDir&) {
  EXPECT_EQ(program.rowText(1), "An Error has been detected in Lanternforge V.1.00") << program.screenDump();
  EXPECT_EQ(program.rowText(3), "Consult file ERROR.LOG for a list of all errors.");
  ExpectShellLineAt(program, 4,
                    "lanternforge: cannot write MENU.ASC: File too large (error code 61 at address 100; "
                    "ERROR.LOG could not be written: File too large)");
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
};

void PrintTo(const RunEnd& way, std::ostream* out) { *out << way.name; }

const std::vector<std::string> Nothing = {};
const std::vector<std::string> Labels = {"LABELS.SAV"};
const std::vector<std::pair<int, rlim_t>> NoLimits = {};
const std::vector<std::pair<int, rlim_t>> NoFileMayGrow = {{RLIMIT_FSIZE, 0}};
constexpr ShellPrompt NoShell = {0, 0, 0, ""};

// clang-format off
const RunEnd RunEnds[] = {
  // name                     reach                   end      status  left in the directory        terminal left  limits         also shows        prompt under a shell
  { "Saved",                 WholeSession,           nullptr, 0,      {"MENU.ANS", "MENU.ASC"},    true,          NoLimits,      SavedWhole,       NoShell },
  { "FailedSave",            SessionIntoNoDirectory, nullptr, 1,      {"ERROR.LOG", "LABELS.SAV"}, true,          NoLimits,      nullptr,          NoShell },
  { "FileTooLarge",          WholeSession,           nullptr, 1,      {"ERROR.LOG"},               true,          NoFileMayGrow, ErrorScreenStays, NoShell },
  { "CtrlCAtTheTitle",       AtTheTitle,             CtrlC,   130,    Nothing,                     true,          NoLimits,      nullptr,          {24, 0, 10, "Lantern Forge"} },
  { "CtrlCAtTheCount",       InTheCountEditor,       CtrlC,   130,    Nothing,                     true,          NoLimits,      nullptr,          {4,  0, 3,  "(13-16) ? 1"} },
  { "CtrlCInAnEmptyLabel",   InAnEmptyLabel,         CtrlC,   130,    Nothing,                     true,          NoLimits,      nullptr,          NoShell },
  { "CtrlCInALabel",         InALabel,               CtrlC,   130,    Labels,                      true,          NoLimits,      nullptr,          {8,  6, 5,  ">Half a lab"} },
  { "CtrlCInTheAnsiName",    InTheAnsiName,          CtrlC,   130,    Labels,                      true,          NoLimits,      nullptr,          {10, 8, 7,  ">menu.an"} },
  { "SigintAtTheTitle",      AtTheTitle,             Sigint,  130,    Nothing,                     true,          NoLimits,      nullptr,          NoShell },
  { "SigtermAtTheTitle",     AtTheTitle,             Sigterm, 143,    Nothing,                     true,          NoLimits,      nullptr,          NoShell },
  { "SigtermAtTheMenuType",  AtTheMenuTypePrompt,    Sigterm, 143,    Nothing,                     true,          NoLimits,      nullptr,          NoShell },
  { "SigtermInAnEmptyLabel", InAnEmptyLabel,         Sigterm, 143,    Nothing,                     true,          NoLimits,      nullptr,          NoShell },
  { "SigtermInALabel",       InALabel,               Sigterm, 143,    Labels,                      true,          NoLimits,      nullptr,          NoShell },
  { "SighupAtTheTitle",      AtTheTitle,             Sighup,  129,    Nothing,                     true,          NoLimits,      nullptr,          NoShell },
  { "SighupInAnEmptyLabel",  InAnEmptyLabel,         Sighup,  129,    Nothing,                     true,          NoLimits,      nullptr,          NoShell },
  { "SigquitAtTheTitle",     AtTheTitle,             Sigquit, 131,    Nothing,                     true,          NoLimits,      nullptr,          NoShell },
  { "SigquitInAnEmptyLabel", InAnEmptyLabel,         Sigquit, 131,    Nothing,                     true,          NoLimits,      nullptr,          NoShell },
  { "HangUpAtTheTitle",      AtTheTitle,             HangUp,  129,    Nothing,                     false,         NoLimits,      nullptr,          NoShell },
  { "HangUpInALabel",        InALabel,               HangUp,  129,    Labels,                      false,         NoLimits,      nullptr,          NoShell },
};
// clang-format on

class EndedRun : public ::testing::TestWithParam<RunEnd> {
 protected:
  TempDir dir;
};

// The exit status within EndBound of the end, the files left, and the terminal
// given back as it was found (termios settings, attributes, autowrap, a
// visible cursor) with the cursor at column 1 of a row that, like every row
// below it, holds nothing: where the shell's prompt will begin.
TEST_P(EndedRun, WithItsExitStatusItsTraceAndTheTerminalGivenBack) {
  const RunEnd& way = GetParam();
  PtyOptions options = pty::InDirectory(dir.path.string());
  options.limits = way.limits;
  PtyProgram program(options);
  ASSERT_NO_FATAL_FAILURE(way.reach(program));
  if (way.end != nullptr) way.end(program);
  const std::optional<ExitStatus> exit = program.waitExit(EndBound);
  ASSERT_TRUE(exit) << "still running " << EndBound.count() << " s after the end\n" << program.screenDump();
  EXPECT_EQ(*exit, ExitStatus::exited(way.exitStatus));
  EXPECT_EQ(NamesIn(dir.path), way.left);
  if (way.terminalLeft) {
    EXPECT_TRUE(program.terminalRestored()) << program.screenDump();
    const pty::CursorInfo cursor = program.cursor();
    EXPECT_EQ(cursor.column, 1) << program.screenDump();
    for (int row = cursor.row; row <= 25; ++row) EXPECT_EQ(program.rowText(row), "") << "row " << row;
  }
  if (way.alsoShows != nullptr) way.alsoShows(program, dir);
}

INSTANTIATE_TEST_SUITE_P(Ways, EndedRun, ::testing::ValuesIn(RunEnds),
                         [](const ::testing::TestParamInfo<RunEnd>& way) { return way.param.name; });

// The ways with a prompt row, run under a shell.
std::vector<RunEnd> UnderAShell() {
  std::vector<RunEnd> ways;
  for (const RunEnd& way : RunEnds)
    if (way.prompt.promptRow != 0) ways.push_back(way);
  return ways;
}

class EndedRunUnderAShell : public EndedRun {};

TEST_P(EndedRunUnderAShell, LeavesTheShellsPromptOnALineOfItsOwn) {
  const RunEnd& way = GetParam();
  PtyOptions options = pty::InDirectory(dir.path.string());
  options.argv = {"/bin/sh", "-c", std::string(LF_BINARY) + "; status=$?; printf 'PROMPT$ '; exit $status"};
  PtyProgram program(options);
  ASSERT_NO_FATAL_FAILURE(way.reach(program));
  if (way.end != nullptr) way.end(program);
  ASSERT_TRUE(program.waitForText("PROMPT$")) << program.screenDump();
  EXPECT_EQ(program.waitExit(), ExitStatus::exited(way.exitStatus));
  EXPECT_EQ(program.rowText(way.prompt.promptRow), "PROMPT$") << program.screenDump();
  if (way.prompt.rescueRow != 0) {
    EXPECT_EQ(program.rowText(way.prompt.rescueRow).rfind("lanternforge: ", 0), 0u) << program.screenDump();
  }
  EXPECT_NE(program.rowText(way.prompt.keptRow).find(way.prompt.kept), std::string::npos) << program.screenDump();
}

INSTANTIATE_TEST_SUITE_P(Stops, EndedRunUnderAShell, ::testing::ValuesIn(UnderAShell()),
                         [](const ::testing::TestParamInfo<RunEnd>& way) { return way.param.name; });

// ---- the names a save reached the disk under -----------------------------------

// As the line on standard output gives them: typed on a UTF-8 terminal, a
// letter of code page 437 reaches the file system as UTF-8; without UTF-8 the
// byte goes as it is (and the line shows it as ls would, as ?); one name given
// twice is one file.
struct SavedNames {
  const char* name;
  const char* lang;
  std::string asciiTyped, ansiTyped;  // as the terminal sends them
  std::vector<std::string> left;      // the directory afterwards
  std::string line;                   // the line, with DIR for the directory
};

void PrintTo(const SavedNames& c, std::ostream* out) { *out << c.name; }

// clang-format off
const SavedNames SavedNameCases[] = {
  { "Utf8Umlaut", "LANG=C.UTF-8", "men\xC3\xBC.asc", "men\xC3\xBC.ans", {"MEN\xC3\xBC.ANS", "MEN\xC3\xBC.ASC"},
    "Saved DIR/MEN\xC3\xBC.ASC (866 bytes) and DIR/MEN\xC3\xBC.ANS (1072 bytes)." },
  { "ByteWithoutUtf8", "LANG=C", "men\x81.asc", "men\x81.ans", {"MEN\x81.ANS", "MEN\x81.ASC"},
    "Saved DIR/MEN?.ASC (866 bytes) and DIR/MEN?.ANS (1072 bytes)." },
  { "OneNameTwice", "LANG=C.UTF-8", "menu.txt", "MENU.txt", {"MENU.TXT"},
    "Saved DIR/MENU.TXT (1072 bytes), the ANSI menu written over the ASCII one of the same name." },
};
// clang-format on

class SavedUnder : public ::testing::TestWithParam<SavedNames> {
 protected:
  TempDir dir;
};

TEST_P(SavedUnder, TheNamesTheLineOnStandardOutputGives) {
  const SavedNames& c = GetParam();
  PtyOptions options = pty::InDirectory(dir.path.string());
  options.environment = {"TERM=xterm-256color", c.lang};
  PtyProgram program(options);
  ASSERT_NO_FATAL_FAILURE(TypeSession(program, TypeOne, c.asciiTyped, c.ansiTyped));
  ASSERT_EQ(program.waitExit(), ExitStatus::exited(0)) << program.screenDump();
  EXPECT_EQ(NamesIn(dir.path), c.left);
  std::string line = c.line;
  for (std::size_t at; (at = line.find("DIR")) != std::string::npos;) line.replace(at, 3, fs::canonical(dir.path).string());
  EXPECT_EQ(ShellLine(program), line);
}

INSTANTIATE_TEST_SUITE_P(Names, SavedUnder, ::testing::ValuesIn(SavedNameCases),
                         [](const ::testing::TestParamInfo<SavedNames>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace lf::test
