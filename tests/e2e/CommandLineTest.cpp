// The program started with arguments, outside a terminal, on half a terminal
// or on a terminal it cannot draw on, end to end: only the command line is
// answered without a terminal, every refusal is one line on standard error
// with its exit status, and a terminal that is refused is never touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/SessionTyping.h"
#include "tests/e2e/ToolRun.h"
#include "tests/menufile/ExpectedMenu.h"
#include "tests/ptyharness/PtyHarness.h"

namespace lf::test {
namespace {

// ---- outside a terminal, or half in one ------------------------------------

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
  { "UnknownOption",    {"--color"},             2,      "",                          true,  true  },
  { "UnknownWord",      {"menu.asc"},             2,      "",                          true,  true  },
  { "EmptyArgument",    {""},                     2,      "",                          true,  true  },
  { "ExtraArgument",    {"--version", "extra"},   2,      "",                          true,  true  },
  { "UnknownShort",     {"-x"},                   2,      "",                          true,  true  },
  { "ShortAndAWord",    {"-V", "extra"},          2,      "",                          true,  true  },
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
  const ToolRun outcome = RunTool(line.arguments, dir.path);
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
      if (argument != "--version" && argument != "-V") {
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

// In a terminal, the command line is answered as well, or refused in one line
// that says what to try.
struct CommandLineInATerminal {
  const char* name;
  std::vector<std::string> arguments;
  int exitStatus;
  const char* firstLine;  // of what the terminal received
};

void PrintTo(const CommandLineInATerminal& line, std::ostream* out) { *out << line.name; }

// clang-format off
const CommandLineInATerminal CommandLinesInATerminal[] = {
  // name             arguments           status  first line
  { "Version",        {"--version"},      0,      "Lanternforge V.1.00"                                                     },
  { "Help",           {"--help"},         0,      "Usage: lanternforge                  the dialogue, in an 80 x 25 terminal" },
  { "UnknownOption",  {"--color"},       2,      "lanternforge: unknown argument '--color' (try --help)"                  },
  { "HelpAndAWord",   {"--help", "x"},    2,      "lanternforge: unknown argument 'x' (try --help)"                         },
  // What a line quotes of an argument, or of a name given in one, shows its
  // control bytes as ?: a title set (ESC ] 2 ; x BEL), a screen cleared by
  // ESC [ 2 J, by the 8-bit CSI (0x9B) or by CSI written in UTF-8 (C2 9B).
  { "TitleInAnArgument",     {"\x1b]2;x\x07"},             2, "lanternforge: unknown argument '?]2;x?' (try --help)"       },
  { "Utf8CsiInAnArgument",   {"--help", "\xc2\x9b" "2J"},  2, "lanternforge: unknown argument '?2J' (try --help)"          },
  { "RawCsiInAnArgument",    {"-V", "\x9b" "2J"},           2, "lanternforge: unknown argument '?2J' (try --help)"          },
  { "ClearingInAShortOption",{"-\x1b"},                     2, "lanternforge: unknown argument '-?' (try --help)"           },
  { "ClearingInABoard",      {"--board", "\x1b[2J"},        2, "lanternforge: --board '?[2J': the boards are synchronet, "
                                                                "mystic, renegade, wwiv, pcboard, wildcat, enigma, icyboard (try --help)" },
  { "ClearingInADate",       {"--date", "\x1b[2J"},         2, "lanternforge: --date '?[2J': not a date of the form CCYYMMDD "
                                                                "(try --help)"                                               },
  { "ClearingInAPngName",    {"--png", "\x1b"},             2, "lanternforge: --png '?': a file name has at least 2 characters" },
  { "TitleInAShownName",     {"--show", "\x1b]2;x\x07"},   1, "lanternforge: cannot read ?]2;x?: No such file or directory" },
  { "TitleInAReadName",      {"--read", "\x1b]2;x\x07"},   1, "lanternforge: cannot read ?]2;x?: No such file or directory" },
  { "PngNameIsADirectory",   {"--png", ".."},                2, "lanternforge: --png '..': a directory; name a file in it, such as ../menu.png" },
  { "TitleInALabelsName",    {"--labels", "\x1b]2;x\x07"}, 2, "lanternforge: cannot read ?]2;x?: No such file or directory" },
};
// clang-format on

class StartedInATerminal : public ::testing::TestWithParam<CommandLineInATerminal> {
 protected:
  TempDir dir;
};

TEST_P(StartedInATerminal, AnswersTheCommandLineOrRefusesInOneLine) {
  const CommandLineInATerminal& line = GetParam();
  PtyOptions options = pty::InDirectory(dir.path.string());
  options.argv = {LF_BINARY};
  options.argv.insert(options.argv.end(), line.arguments.begin(), line.arguments.end());
  PtyProgram program(options);
  EXPECT_EQ(program.waitExit(), ExitStatus::exited(line.exitStatus));
  EXPECT_EQ(program.output().substr(0, program.output().find_first_of("\r\n")), line.firstLine);
  // Nothing but printable ASCII and line ends, whatever the arguments held.
  for (const char c : program.output())
    EXPECT_TRUE(c == '\r' || c == '\n' || (c >= ' ' && c <= '~'))
        << "byte " << static_cast<int>(static_cast<unsigned char>(c)) << " reached the terminal";
}

INSTANTIATE_TEST_SUITE_P(Arguments, StartedInATerminal, ::testing::ValuesIn(CommandLinesInATerminal),
                         [](const ::testing::TestParamInfo<CommandLineInATerminal>& line) { return line.param.name; });

// Half a terminal (one of standard input and output redirected by the shell
// that starts the program, the other still the terminal), a terminal that
// cannot place the cursor, or one whose type nobody gave: the program refuses
// with status 2 in one line on standard error (the terminal), before anything
// is sent to it: no control sequence, the settings as they were, no file but
// the one the shell made for a redirection, and that one empty.
struct RefusedStart {
  const char* name;
  const char* redirection;               // made by the shell that starts the program; "": no shell
  std::vector<std::string> environment;  // the program's whole environment
  const char* names;                     // what the line speaks of
  std::vector<std::string> left;         // the directory afterwards
};

void PrintTo(const RefusedStart& refused, std::ostream* out) { *out << refused.name; }

const std::vector<std::string> Usual = {"TERM=xterm-256color", "LANG=C.UTF-8"};

// clang-format off
const RefusedStart RefusedStarts[] = {
  // name                redirection    environment                      the line names  left
  { "StdinFromDevNull",  "</dev/null",  Usual,                           "a terminal",   {}             },
  { "StdoutToAFile",     ">stdout.txt", Usual,                           "a terminal",   {"stdout.txt"} },
  { "Dumb",              "",            {"TERM=dumb", "LANG=C.UTF-8"},   "TERM",         {}             },
  { "EmacsShell",        "",            {"TERM=emacs", "LANG=C.UTF-8"},  "TERM",         {}             },
  { "Empty",             "",            {"TERM=", "LANG=C.UTF-8"},       "TERM",         {}             },
  { "Unset",             "",            {"LANG=C.UTF-8"},                "TERM",         {}             },
};
// clang-format on

class StartedOnARefusedTerminal : public ::testing::TestWithParam<RefusedStart> {
 protected:
  TempDir dir;
};

TEST_P(StartedOnARefusedTerminal, RefusesWithoutTouchingTheTerminal) {
  const RefusedStart& refused = GetParam();
  PtyOptions options = pty::InDirectory(dir.path.string());
  if (*refused.redirection != '\0')
    options.argv = {"/bin/sh", "-c", std::string("exec ") + LF_BINARY + " " + refused.redirection};
  options.environment = refused.environment;
  PtyProgram program(options);
  ASSERT_EQ(program.waitExit(), ExitStatus::exited(2)) << program.screenDump();
  const std::string said = program.output();
  EXPECT_EQ(said.find('\x1b'), std::string::npos) << "a control sequence reached the terminal";
  EXPECT_TRUE(said.rfind("lanternforge: ", 0) == 0 && said.find(refused.names) != std::string::npos) << said;
  EXPECT_TRUE(said.size() > 2 && said.find("\r\n") == said.size() - 2) << "not one line: " << said;
  EXPECT_TRUE(pty::SameTermios(program.initialTermios(), program.currentTermios()));
  EXPECT_EQ(NamesIn(dir.path), refused.left);
  for (const std::string& name : NamesIn(dir.path)) EXPECT_EQ(ReadFile(dir.path / name), "") << name;
}

INSTANTIATE_TEST_SUITE_P(Terminals, StartedOnARefusedTerminal, ::testing::ValuesIn(RefusedStarts),
                         [](const ::testing::TestParamInfo<RefusedStart>& refused) { return std::string(refused.param.name); });

// --help and --version that cannot be written (a full device) fail with
// status 1 and one line on standard error that says why, as GNU tools do.
class AnAnswerThatCannotBeWritten : public ::testing::TestWithParam<const char*> {
 protected:
  TempDir dir;
};

TEST_P(AnAnswerThatCannotBeWritten, Fails) {
  ToolOptions options;
  options.standardOutput = "/dev/full";
  const ToolRun outcome = RunTool({GetParam()}, dir.path, options);
  ASSERT_TRUE(outcome.status);
  EXPECT_EQ(*outcome.status, 1);
  EXPECT_EQ(outcome.err, "lanternforge: cannot write to standard output: No space left on device\n");
}

INSTANTIATE_TEST_SUITE_P(Options, AnAnswerThatCannotBeWritten, ::testing::Values("--help", "--version"),
                         [](const ::testing::TestParamInfo<const char*>& option) {
                           return std::string(option.param + 2) == "help" ? "Help" : "Version";
                         });

// -h and -V are --help and --version by other names: the same text, the same
// status, alone or together with their long forms; with the other one they
// are refused as the long forms are.
TEST(CommandLine, ShortOptionsAnswerAsTheLongOnes) {
  TempDir dir;
  const ToolRun help = RunTool({"--help"}, dir.path);
  const ToolRun version = RunTool({"--version"}, dir.path);
  const struct {
    std::vector<std::string> arguments;
    const ToolRun& answer;
  } pairs[] = {{{"-h"}, help}, {{"-V"}, version}, {{"-h", "--help"}, help}, {{"--version", "-V"}, version}};
  for (const auto& pair : pairs) {
    const ToolRun outcome = RunTool(pair.arguments, dir.path);
    ASSERT_TRUE(outcome.status);
    EXPECT_EQ(outcome.status, pair.answer.status) << pair.arguments.front();
    EXPECT_EQ(outcome.out, pair.answer.out) << pair.arguments.front();
    EXPECT_EQ(outcome.err, "") << pair.arguments.front();
  }
  for (const std::vector<std::string>& both : {std::vector<std::string>{"-h", "-V"}, {"-hV"}, {"-V", "--help"}}) {
    const ToolRun outcome = RunTool(both, dir.path);
    ASSERT_TRUE(outcome.status);
    EXPECT_EQ(*outcome.status, 2) << both.front();
    EXPECT_EQ(outcome.out, "") << both.front();
    EXPECT_TRUE(OneLine(outcome.err) && outcome.err.find("exclude each other") != std::string::npos) << outcome.err;
  }
}

// --help names every option at the start of a line of its own (-h and -V
// beside their long forms), and lists the exit status of every way a run
// ends, each at the start of a line.
TEST(CommandLine, HelpNamesTheOptionsAndTheExitStatuses) {
  TempDir dir;
  const std::string help = RunTool({"--help"}, dir.path).out;
  for (const char* option : {"--labels FILE", "--ascii NAME", "--ansi NAME", "--read MENUFILE", "-h, --help",
                             "-V, --version", "--sauce", "--title TEXT", "--author TEXT", "--group TEXT", "--date CCYYMMDD",
                             "--lowercase", "--board NAME"})
    EXPECT_NE(help.find(std::string("\n  ") + option + " "), std::string::npos)
        << "--help has no line for " << option << ":\n" << help;
  std::vector<std::string> firstWords;
  std::istringstream lines(help);
  for (std::string line, word; std::getline(lines, line);)
    if (std::istringstream(line) >> word) firstWords.push_back(word);
  for (const char* status : {"0", "1", "2", "129", "130", "131", "143", "128+N"})
    EXPECT_NE(std::find(firstWords.begin(), firstWords.end(), status), firstWords.end())
        << "--help lists no exit status " << status << ":\n" << help;
  // Longer than a screen now, but no line wider than the terminal.
  std::istringstream rows(help);
  for (std::string line; std::getline(rows, line);) EXPECT_LT(line.size(), 80u) << line;
}

// `text` names `--name` as an option: the name not followed by more of a
// longer one's (--menu is not --menu-out).
bool NamesOption(const std::string& text, const std::string& dashes, const std::string& name) {
  for (std::size_t at = text.find(dashes + name); at != std::string::npos; at = text.find(dashes + name, at + 1)) {
    const std::size_t end = at + dashes.size() + name.size();
    if (end == text.size() || (!std::isalnum(static_cast<unsigned char>(text[end])) && text[end] != '-')) return true;
  }
  return false;
}

// What --help lists, the man page and the README name too: every option, and
// every exit status (the man page's EXIT STATUS, the README's "Exit status:"
// paragraph).
TEST(CommandLine, HelpTheManPageAndTheReadmeNameTheSameOptionsAndStatuses) {
  TempDir dir;
  const std::string help = RunTool({"--help"}, dir.path).out;
  const std::string man = ReadFile(std::string(LF_SOURCE_DIR) + "/docs/lanternforge.1");
  const std::string readme = ReadFile(std::string(LF_SOURCE_DIR) + "/README.md");
  const std::size_t manStatuses = man.find(".SH \"EXIT STATUS\"");
  const std::size_t readmeStatuses = readme.find("Exit status:");
  ASSERT_NE(manStatuses, std::string::npos);
  ASSERT_NE(readmeStatuses, std::string::npos);
  const std::string manExit = man.substr(manStatuses, man.find("\n.SH", manStatuses + 1) - manStatuses);
  const std::string readmeExit = readme.substr(readmeStatuses, readme.find("\n\n", readmeStatuses) - readmeStatuses);
  std::istringstream lines(help);
  std::size_t options = 0, statuses = 0;
  bool inStatuses = false;
  for (std::string line; std::getline(lines, line);) {
    if (line == "Exit status:") inStatuses = true;
    if (line.rfind("  -", 0) == 0 && !inStatuses) {
      // "  --name ARG ..." or "  -h, --help ..."
      const std::size_t at = line.find("--");
      const std::string name = line.substr(at + 2, line.find_first_of(" ", at) - at - 2);
      ++options;
      std::string manName;  // roff writes each hyphen as \-
      for (const char c : name) manName += c == '-' ? std::string("\\-") : std::string(1, c);
      EXPECT_TRUE(NamesOption(man, "\\-\\-", manName)) << "the man page names no --" << name;
      EXPECT_TRUE(NamesOption(readme, "--", name)) << "README.md names no --" << name;
    }
    if (inStatuses && line.size() > 2 && std::isdigit(static_cast<unsigned char>(line[2]))) {
      const std::string status = line.substr(2, line.find(' ', 2) - 2);  // 0, 143, 128+N
      std::string spaced = status;
      if (const std::size_t plus = spaced.find('+'); plus != std::string::npos) spaced.replace(plus, 1, " + ");
      ++statuses;
      EXPECT_NE(manExit.find(".B " + spaced + "\n"), std::string::npos) << "the man page's EXIT STATUS lacks " << status;
      const std::string number = status.substr(0, status.find('+'));
      EXPECT_TRUE(readmeExit.find(" " + number + " ") != std::string::npos ||
                  readmeExit.find("\n" + number + " ") != std::string::npos)
          << "README.md's exit statuses lack " << status;
    }
  }
  EXPECT_GT(options, 30u) << help;
  EXPECT_EQ(statuses, 8u) << help;
}

}  // namespace
}  // namespace lf::test
