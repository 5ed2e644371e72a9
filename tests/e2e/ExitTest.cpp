// The exit status of every way a run ends, end to end: the program in an
// 80 x 25 pseudo-terminal saved, failed, interrupted, terminated or hung up,
// and the program started outside a terminal or with arguments.  Each way
// also leaves its own trace on disk (the two menu files, ERROR.LOG, the labels
// typed in LABELS.SAV, or nothing) and gives the terminal back as it found it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/SessionTyping.h"
#include "tests/menufile/ExpectedMenu.h"
#include "tests/ptyharness/PtyHarness.h"

extern char** environ;

namespace lf::test {
namespace {

namespace fs = std::filesystem;
using pty::ExitStatus;
using pty::PtyOptions;
using pty::PtyProgram;
namespace Keys = pty::Keys;

// The names of what a run left in its working directory, sorted.
std::vector<std::string> Left(const fs::path& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// ---- in the terminal -------------------------------------------------------

const Session& TypeOne = SessionOfType(1);

// At the first label prompt, with part of the label typed.
void InALabelField(PtyProgram& program) {
  ASSERT_NO_FATAL_FAILURE(TypeMenuTypeAndCount(program, SessionOfType(3)));
  program.send("Half a lab");
  ASSERT_TRUE(program.waitForText(5, "Half a lab")) << program.screenDump();
}

// A menu file in a directory that does not exist.
void FailedSave(PtyProgram& program) { TypeSession(program, TypeOne, "nodir/menu.asc", "menu.ans"); }

void CtrlCAtTheTitle(PtyProgram& program) {
  ASSERT_TRUE(program.waitForText(23, "Press any key...")) << program.screenDump();
  program.send(Keys::CtrlC);
}

// In the count editor's key wait, one digit typed: the error address is set.
void CtrlCAtTheCount(PtyProgram& program) {
  ASSERT_TRUE(program.waitForText(23, "Press any key...")) << program.screenDump();
  program.send("x3");
  ASSERT_TRUE(program.waitForText(3, "How many selections will this menu have (13-16) ?")) << program.screenDump();
  program.send("1");
  ASSERT_TRUE(program.waitForText(3, "(13-16) ? 1")) << program.screenDump();
  program.send(Keys::CtrlC);
}

void CtrlCInALabel(PtyProgram& program) {
  ASSERT_NO_FATAL_FAILURE(InALabelField(program));
  program.send(Keys::CtrlC);
}

// The ASCII name accepted, the ANSI name half typed: nothing is saved yet.
void CtrlCInTheAnsiName(PtyProgram& program) {
  ASSERT_NO_FATAL_FAILURE(TypeUpToFileNames(program, TypeOne));
  program.send("menu.asc\r");
  ASSERT_TRUE(program.waitForText(6, "Please Enter ANSI filename.")) << program.screenDump();
  program.send("menu.an");
  ASSERT_TRUE(program.waitForText(7, "menu.an")) << program.screenDump();
  program.send(Keys::CtrlC);
}

void SigtermAtTheMenuType(PtyProgram& program) {
  ASSERT_TRUE(program.waitForText(23, "Press any key...")) << program.screenDump();
  program.send("x");
  ASSERT_TRUE(program.waitForText(3, "Please Select Menu Type:")) << program.screenDump();
  program.signal(SIGTERM);
}

void SigtermInALabel(PtyProgram& program) {
  ASSERT_NO_FATAL_FAILURE(InALabelField(program));
  program.signal(SIGTERM);
}

void HangUpInALabel(PtyProgram& program) {
  ASSERT_NO_FATAL_FAILURE(InALabelField(program));
  program.hangUp();
}

// Whether `row` of an 80 x 25 terminal showed `text` at some moment while it
// received `output`: the output is replayed into an emulator of its own, byte
// by byte, since a screen that is replaced at once never stays long enough to
// be seen by the harness.
bool ShownAtSomeMoment(const std::string& output, int row, std::string_view text) {
  VTerm* vt = vterm_new(25, 80);
  vterm_set_utf8(vt, 1);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_reset(screen, 1);
  bool shown = false;
  char rowText[4 * 80 + 1];
  for (std::size_t at = 0; at < output.size() && !shown; ++at) {
    vterm_input_write(vt, output.data() + at, 1);
    const std::size_t length =
        vterm_screen_get_text(screen, rowText, sizeof rowText - 1, VTermRect{row - 1, row, 0, 80});
    shown = std::string_view(rowText, length).find(text) != std::string_view::npos;
  }
  vterm_free(vt);
  return shown;
}

struct WayOut {
  const char* name;
  void (*act)(PtyProgram&);
  int exitStatus;
  std::vector<std::string> left;  // what the run leaves in its directory
  bool terminalLeft;              // false: the terminal hung up, nothing to give back
};

void PrintTo(const WayOut& way, std::ostream* out) { *out << way.name; }

// clang-format off
const WayOut WaysOut[] = {
  // name                    act                    status  left in the directory        terminal left
  { "FailedSave",            FailedSave,            1,      {"ERROR.LOG", "LABELS.SAV"}, true  },
  { "CtrlCAtTheTitle",       CtrlCAtTheTitle,       130,    {},                          true  },
  { "CtrlCAtTheCount",       CtrlCAtTheCount,       130,    {},                          true  },
  { "CtrlCInALabel",         CtrlCInALabel,         130,    {"LABELS.SAV"},              true  },
  { "CtrlCInTheAnsiName",    CtrlCInTheAnsiName,    130,    {"LABELS.SAV"},              true  },
  { "SigtermAtTheMenuType",  SigtermAtTheMenuType,  143,    {},                          true  },
  { "SigtermInALabel",       SigtermInALabel,       143,    {"LABELS.SAV"},              true  },
  { "HangUpInALabel",        HangUpInALabel,        129,    {"LABELS.SAV"},              false },
};
// clang-format on

class RunEnds : public ::testing::TestWithParam<WayOut> {
 protected:
  TempDir dir;
};

TEST_P(RunEnds, WithItsExitStatusAndItsTrace) {
  const WayOut& way = GetParam();
  PtyOptions options = pty::InDirectory(dir.path.string());
  PtyProgram program(options);
  ASSERT_NO_FATAL_FAILURE(way.act(program));
  const std::optional<ExitStatus> exit = program.waitExit();
  ASSERT_TRUE(exit) << "still running\n" << program.screenDump();
  EXPECT_EQ(*exit, ExitStatus::exited(way.exitStatus));
  EXPECT_EQ(Left(dir.path), way.left);
  if (way.terminalLeft) {
    EXPECT_TRUE(program.terminalRestored()) << program.screenDump();
    // Where the shell's prompt will begin: column 1 of a row that, like every
    // row below it, holds nothing.
    const pty::CursorInfo cursor = program.cursor();
    EXPECT_EQ(cursor.column, 1) << program.screenDump();
    for (int row = cursor.row; row <= 25; ++row) EXPECT_EQ(program.rowText(row), "") << "row " << row;
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, RunEnds, ::testing::ValuesIn(WaysOut),
                         [](const ::testing::TestParamInfo<WayOut>& way) { return way.param.name; });

// Status 0 comes after "Saved." was on the screen, with both menu files whole,
// no ERROR.LOG, the screen cleared, the terminal given back and the line on
// standard output that names both files with their real sizes.
TEST(SavedRun, ExitsZeroAfterSavedWithBothFilesWhole) {
  TempDir dir;
  PtyOptions options = pty::InDirectory(dir.path.string());
  PtyProgram program(options);
  ASSERT_NO_FATAL_FAILURE(TypeSession(program, TypeOne, "menu.asc", "menu.ans"));
  ASSERT_EQ(program.waitExit(), ExitStatus::exited(0)) << program.screenDump();
  EXPECT_TRUE(ShownAtSomeMoment(program.output(), 9, "Saved.")) << "\"Saved.\" never stood on row 9";
  EXPECT_TRUE(program.terminalRestored());
  EXPECT_EQ(Left(dir.path), (std::vector<std::string>{"MENU.ANS", "MENU.ASC"}));
  const LabelTable labels = TypedLabels(TypeOne.count);
  EXPECT_EQ(Difference(ReadFile(dir.onDisk("menu.asc")), ExpectedAsciiFile(Layouts[0].ascii, labels)), "");
  EXPECT_EQ(Difference(ReadFile(dir.onDisk("menu.ans")), ExpectedAnsiFile(Layouts[0].ansi, labels)), "");
  ExpectShellLineAt(program, 1, SavedLine(dir.path, "MENU.ASC", 866, "MENU.ANS", 1072));
}

// After a stop the shell's prompt begins on a line of its own, below what the
// screen holds from the cursor down, and the screen keeps its contents.  The
// program runs under a shell that prints a prompt once it has ended.
struct StopCase {
  const char* name;
  void (*act)(PtyProgram&);
  int promptRow;
  int rescueRow;  // where the line about the labels kept in LABELS.SAV begins; 0: no labels typed
  int keptRow;    // a row the screen keeps, and a text it still holds
  const char* kept;
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

// clang-format off
const StopCase StopCases[] = {
  // name                  act                  prompt row  rescue row  kept row  kept text
  { "CtrlCAtTheTitle",     CtrlCAtTheTitle,     24,         0,          10,       "Lantern Forge"       },
  { "CtrlCAtTheCount",     CtrlCAtTheCount,     4,          0,          3,        "(13-16) ? 1"          },
  { "CtrlCInALabel",       CtrlCInALabel,       8,          6,          5,        ">Half a lab"          },
  { "CtrlCInTheAnsiName",  CtrlCInTheAnsiName,  10,         8,          7,        ">menu.an"             },
};
// clang-format on

class StoppedRun : public ::testing::TestWithParam<StopCase> {
 protected:
  TempDir dir;
};

TEST_P(StoppedRun, LeavesTheShellsPromptOnALineOfItsOwn) {
  const StopCase& c = GetParam();
  PtyOptions options = pty::InDirectory(dir.path.string());
  options.argv = {"/bin/sh", "-c", std::string(LF_BINARY) + "; status=$?; printf 'PROMPT$ '; exit $status"};
  PtyProgram program(options);
  ASSERT_NO_FATAL_FAILURE(c.act(program));
  ASSERT_TRUE(program.waitForText("PROMPT$")) << program.screenDump();
  EXPECT_EQ(program.waitExit(), ExitStatus::exited(130));
  EXPECT_EQ(program.rowText(c.promptRow), "PROMPT$") << program.screenDump();
  if (c.rescueRow != 0) {
    EXPECT_EQ(program.rowText(c.rescueRow).rfind("lanternforge: ", 0), 0u) << program.screenDump();
  }
  EXPECT_NE(program.rowText(c.keptRow).find(c.kept), std::string::npos) << program.screenDump();
}

INSTANTIATE_TEST_SUITE_P(Stops, StoppedRun, ::testing::ValuesIn(StopCases),
                         [](const ::testing::TestParamInfo<StopCase>& c) { return std::string(c.param.name); });

// The names a save reached the disk under, as the line on standard output
// gives them: typed on a UTF-8 terminal, a letter of code page 437 reaches
// the file system as UTF-8; without UTF-8 the byte goes as it is (and the
// line shows it as ls would, as ?); one name given twice is one file.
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
  EXPECT_EQ(Left(dir.path), c.left);
  std::string line = c.line;
  for (std::size_t at; (at = line.find("DIR")) != std::string::npos;) line.replace(at, 3, fs::canonical(dir.path).string());
  EXPECT_EQ(ShellLine(program), line);
}

INSTANTIATE_TEST_SUITE_P(Names, SavedUnder, ::testing::ValuesIn(SavedNameCases),
                         [](const ::testing::TestParamInfo<SavedNames>& c) { return std::string(c.param.name); });

// ---- outside a terminal, or half in one ------------------------------------

struct Outcome {
  std::optional<int> status;  // nullopt: killed, or still running after the time-out
  std::string out;
  std::string err;
};

// Runs the program with `arguments` in `dir`, standard input from /dev/null
// and standard output and error into pipes; gives up and kills it after a
// generous time-out.
Outcome RunWithoutTerminal(const std::vector<std::string>& arguments, const fs::path& dir,
                           const char* standardOutput = nullptr) {
  int outPipe[2], errPipe[2];
  if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (standardOutput != nullptr) {
    posix_spawn_file_actions_addopen(&actions, 1, standardOutput, O_WRONLY, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  }
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  std::vector<std::string> words{LF_BINARY};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, LF_BINARY, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(outPipe[1]);
  close(errPipe[1]);

  Outcome outcome;
  const auto deadline = std::chrono::steady_clock::now() + pty::DefaultTimeout;
  std::string* into[2] = {&outcome.out, &outcome.err};
  pollfd ends[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  while (spawned == 0 && (ends[0].fd >= 0 || ends[1].fd >= 0) && std::chrono::steady_clock::now() < deadline) {
    if (poll(ends, 2, 100) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (ends[i].fd < 0 || ends[i].revents == 0) continue;
      char bytes[4096];
      const ssize_t got = read(ends[i].fd, bytes, sizeof bytes);
      if (got > 0) {
        into[i]->append(bytes, static_cast<std::size_t>(got));
      } else {
        ends[i].fd = -1;  // the end of this stream
      }
    }
  }
  close(outPipe[0]);
  close(errPipe[0]);
  if (spawned != 0) return outcome;
  if (ends[0].fd >= 0 || ends[1].fd >= 0) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  return outcome;
}

// One line: text, then a single line feed at its end.
bool OneLine(const std::string& text) {
  return text.size() > 1 && text.back() == '\n' && std::count(text.begin(), text.end(), '\n') == 1;
}

struct CommandLine {
  const char* name;
  std::vector<std::string> arguments;
  int exitStatus;
  const char* out;  // standard output, or what it starts with
  bool outWhole;    // `out` is all of standard output
  bool errorLine;   // one line on standard error; otherwise it stays empty
};

void PrintTo(const CommandLine& line, std::ostream* out) { *out << line.name; }

// clang-format off
const CommandLine CommandLines[] = {
  // name               arguments                 status  standard output              whole  error line
  { "Version",          {"--version"},            0,      "Lanternforge V.1.00\n",     true,  false },
  { "Help",             {"--help"},               0,      "Usage: lanternforge",       false, false },
  { "UnknownOption",    {"--colour"},             2,      "",                          true,  true  },
  { "UnknownWord",      {"menu.asc"},             2,      "",                          true,  true  },
  { "EmptyArgument",    {""},                     2,      "",                          true,  true  },
  { "ExtraArgument",    {"--version", "extra"},   2,      "",                          true,  true  },
  { "NoTerminal",       {},                       2,      "",                          true,  true  },
};
// clang-format on

class StartedWithoutTerminal : public ::testing::TestWithParam<CommandLine> {
 protected:
  TempDir dir;
};

// Without a terminal on standard input only the command line is answered:
// the run itself refuses to start, with one line on standard error, and
// nothing reaches the disk.
TEST_P(StartedWithoutTerminal, AnswersTheCommandLineOrRefusesInOneLine) {
  const CommandLine& line = GetParam();
  const Outcome outcome = RunWithoutTerminal(line.arguments, dir.path);
  ASSERT_TRUE(outcome.status) << "killed, or still running after the time-out";
  EXPECT_EQ(*outcome.status, line.exitStatus);
  if (line.outWhole) {
    EXPECT_EQ(outcome.out, line.out);
  } else {
    EXPECT_EQ(outcome.out.substr(0, std::string_view(line.out).size()), line.out);
  }
  if (line.errorLine) {
    EXPECT_TRUE(OneLine(outcome.err)) << "standard error: " << outcome.err;
    for (const std::string& argument : line.arguments) {
      if (argument != "--version") {
        EXPECT_NE(outcome.err.find("'" + argument + "'"), std::string::npos) << "names no argument: " << outcome.err;
      }
    }
  } else {
    EXPECT_EQ(outcome.err, "");
  }
  EXPECT_TRUE(fs::is_empty(dir.path));
}

INSTANTIATE_TEST_SUITE_P(Arguments, StartedWithoutTerminal, ::testing::ValuesIn(CommandLines),
                         [](const ::testing::TestParamInfo<CommandLine>& line) { return line.param.name; });

// Half a terminal: one of standard input and output redirected by the shell
// that starts the program, the other still the terminal.  The program refuses
// in one line on standard error (the terminal) and never touches the
// terminal: no control sequence, the settings as they were.
struct HalfTerminal {
  const char* name;
  const char* redirection;
};

void PrintTo(const HalfTerminal& half, std::ostream* out) { *out << half.name; }

class StartedOnHalfATerminal : public ::testing::TestWithParam<HalfTerminal> {
 protected:
  TempDir dir;
};

TEST_P(StartedOnHalfATerminal, RefusesWithoutTouchingTheTerminal) {
  PtyOptions options = pty::InDirectory(dir.path.string());
  options.argv = {"/bin/sh", "-c", std::string("exec ") + LF_BINARY + " " + GetParam().redirection};
  PtyProgram program(options);
  ASSERT_EQ(program.waitExit(), ExitStatus::exited(2)) << program.screenDump();
  const std::string said = program.output();
  EXPECT_EQ(said.find('\x1b'), std::string::npos) << "a control sequence reached the terminal";
  EXPECT_TRUE(said.size() > 2 && said.find("\r\n") == said.size() - 2) << "not one line: " << said;
  EXPECT_TRUE(pty::SameTermios(program.initialTermios(), program.currentTermios()));
  for (const std::string& name : Left(dir.path)) EXPECT_EQ(ReadFile(dir.path / name), "") << name;
}

INSTANTIATE_TEST_SUITE_P(Redirections, StartedOnHalfATerminal,
                         ::testing::Values(HalfTerminal{"StdinFromDevNull", "</dev/null"},
                                           HalfTerminal{"StdoutToAFile", ">stdout.txt"}),
                         [](const ::testing::TestParamInfo<HalfTerminal>& half) { return half.param.name; });

// --help and --version that cannot be written (a full device) fail with
// status 1 and one line on standard error that says why, as GNU tools do.
TEST(CommandLine, AnAnswerThatCannotBeWrittenFails) {
  TempDir dir;
  for (const char* option : {"--help", "--version"}) {
    const Outcome outcome = RunWithoutTerminal({option}, dir.path, "/dev/full");
    ASSERT_TRUE(outcome.status) << option;
    EXPECT_EQ(*outcome.status, 1) << option;
    EXPECT_EQ(outcome.err, "lanternforge: cannot write to standard output: No space left on device\n") << option;
  }
}

// A terminal that cannot place the cursor, or one whose type nobody gave, is
// refused in one line on standard error with status 2, before anything is
// sent to it: no control sequence, the settings as they were, no file.
struct RefusedTerminal {
  const char* name;
  std::vector<std::string> environment;
};

void PrintTo(const RefusedTerminal& t, std::ostream* out) { *out << t.name; }

class StartedOnARefusedTerminal : public ::testing::TestWithParam<RefusedTerminal> {
 protected:
  TempDir dir;
};

TEST_P(StartedOnARefusedTerminal, RefusesBeforeSendingAnything) {
  PtyOptions options = pty::InDirectory(dir.path.string());
  options.environment = GetParam().environment;
  PtyProgram program(options);
  ASSERT_EQ(program.waitExit(), ExitStatus::exited(2)) << program.screenDump();
  const std::string said = program.output();
  EXPECT_EQ(said.find('\x1b'), std::string::npos) << "a control sequence reached the terminal";
  EXPECT_TRUE(said.rfind("lanternforge: ", 0) == 0 && said.find("TERM") != std::string::npos) << said;
  EXPECT_TRUE(said.size() > 2 && said.find("\r\n") == said.size() - 2) << "not one line: " << said;
  EXPECT_TRUE(pty::SameTermios(program.initialTermios(), program.currentTermios()));
  EXPECT_TRUE(fs::is_empty(dir.path));
}

INSTANTIATE_TEST_SUITE_P(Types, StartedOnARefusedTerminal,
                         ::testing::Values(RefusedTerminal{"Dumb", {"TERM=dumb", "LANG=C.UTF-8"}},
                                           RefusedTerminal{"EmacsShell", {"TERM=emacs", "LANG=C.UTF-8"}},
                                           RefusedTerminal{"Empty", {"TERM=", "LANG=C.UTF-8"}},
                                           RefusedTerminal{"Unset", {"LANG=C.UTF-8"}}),
                         [](const ::testing::TestParamInfo<RefusedTerminal>& refused) { return std::string(refused.param.name); });

// --help names both options, and lists the exit status of every way a run
// ends, each at the start of a line.
TEST(CommandLine, HelpNamesTheOptionsAndTheExitStatuses) {
  TempDir dir;
  const std::string help = RunWithoutTerminal({"--help"}, dir.path).out;
  for (const char* option : {"--help", "--version"})
    EXPECT_NE(help.find(option), std::string::npos) << "--help does not mention " << option << ":\n" << help;
  std::vector<std::string> firstWords;
  std::istringstream lines(help);
  for (std::string line, word; std::getline(lines, line);)
    if (std::istringstream(line) >> word) firstWords.push_back(word);
  for (const char* status : {"0", "1", "2", "129", "130", "143"})
    EXPECT_NE(std::find(firstWords.begin(), firstWords.end(), status), firstWords.end())
        << "--help lists no exit status " << status << ":\n" << help;
  // One screen: 24 lines under which the shell's prompt still fits, none
  // wider than the terminal.
  EXPECT_LE(std::count(help.begin(), help.end(), '\n'), 24) << help;
  std::istringstream rows(help);
  for (std::string line; std::getline(rows, line);) EXPECT_LT(line.size(), 80u) << line;
}

}  // namespace
}  // namespace lf::test
