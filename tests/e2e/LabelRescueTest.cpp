// Nothing typed is lost, end to end: a dialogue run in the pseudo-terminal
// that ends without "Saved." (the error screen, Ctrl-C, a hang-up, SIGTERM)
// after labels were typed leaves them in LABELS.SAV, never over an existing
// file, says so in one line once the terminal is given back, and the file
// builds the menu the run would have saved.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/SessionTyping.h"
#include "tests/e2e/ToolRun.h"
#include "tests/menufile/ExpectedMenu.h"
#include "tests/ptyharness/PtyHarness.h"

namespace lf::test {
namespace {

using namespace std::string_literals;
namespace Keys = pty::Keys;

const Session TypeOneOfFive{1, "5", 5};

// The labels typed, as keys and as the bytes the field stores: an accented
// letter and a smile typed as UTF-8 glyphs.
const std::string FirstKeys = "Files";
const std::string SecondKeys = "Mail \xC3\xA9\xE2\x98\xBA";  // Mail é☺
const std::string SecondLabel = "Mail \x82\x01";
const std::string SecondLine = SecondKeys;  // in LABELS.SAV: each byte as its glyph

// Everything on the screen from `row` down, the rows joined: a line that
// wrapped reads whole.
std::string From(const PtyProgram& program, int row) {
  std::string text;
  for (; row <= 25; ++row) {
    const std::string line = program.rowText(row);
    text += line;
    if (line.size() < 80) text += line.empty() ? "" : "\n";
  }
  return text;
}

// Two labels entered and a third half typed, at selection 3 of 5.
void TwoLabelsAndAHalf(PtyProgram& program) {
  ASSERT_NO_FATAL_FAILURE(TypeMenuTypeAndCount(program, TypeOneOfFive));
  program.send(FirstKeys + "\r");
  ASSERT_TRUE(program.waitForText(PromptRow(2), "Please Enter Selection # 2")) << program.screenDump();
  program.send(SecondKeys + "\r");
  ASSERT_TRUE(program.waitForText(PromptRow(3), "Please Enter Selection # 3")) << program.screenDump();
  program.send("Doo");
  ASSERT_TRUE(program.waitForText(PromptRow(3) + 1, ">Doo")) << program.screenDump();
}

// All five labels and two names, of which the first cannot be created.
void AllFiveToTheErrorScreen(PtyProgram& program) {
  ASSERT_NO_FATAL_FAILURE(TypeMenuTypeAndCount(program, TypeOneOfFive));
  for (const std::string& keys : {FirstKeys, SecondKeys, "Doors"s, ""s, "Last one longer than twenty"s})
    program.send(keys + "\r");
  ASSERT_NO_FATAL_FAILURE(TypeFileNames(program, "nodir/menu.asc", "menu.ans"));
}

struct Ending {
  const char* name;
  void (*reach)(PtyProgram&);
  void (*end)(PtyProgram&);  // nullptr: the run ends by itself
  int exitStatus;
  std::string kept;  // LABELS.SAV
  std::string says;  // the lines on standard error, as the screen shows them; empty when unseen
};

void PrintTo(const Ending& e, std::ostream* out) { *out << e.name; }

const std::string HalfKept = FirstKeys + "\n" + SecondLine + "\nDoo\n\n\n";
const std::string AllKept = FirstKeys + "\n" + SecondLine + "\nDoors\n\nLast one longer than twenty\n";

// clang-format off
const Ending Endings[] = {
  // name           reach                    end                                               status  LABELS.SAV  the line
  { "ErrorScreen",  AllFiveToTheErrorScreen, nullptr,                                          1,      AllKept,
    "lanternforge: cannot create nodir/MENU.ASC: No such file or directory (error code 76 at address 100; see "
    "ERROR.LOG)\n"
    "lanternforge: 5 labels kept in LABELS.SAV; to build the menu: lanternforge --labels LABELS.SAV "
    "--ansi menu.ans (the ASCII menu's name nodir/menu.asc failed; without --ascii it is written as menu.asc)" },
  { "CtrlC",        TwoLabelsAndAHalf,       [](PtyProgram& p) { p.send(Keys::CtrlC); },       130,    HalfKept,
    "lanternforge: 3 of 5 labels kept in LABELS.SAV (the last one half typed); to build the menu: "
    "lanternforge --labels LABELS.SAV" },
  { "Sigterm",      TwoLabelsAndAHalf,       [](PtyProgram& p) { p.signal(SIGTERM); },         143,    HalfKept,
    "lanternforge: 3 of 5 labels kept in LABELS.SAV (the last one half typed); to build the menu: "
    "lanternforge --labels LABELS.SAV" },
  { "HangUp",       TwoLabelsAndAHalf,       [](PtyProgram& p) { p.hangUp(); },                129,    HalfKept,
    "" },
};
// clang-format on

class RunWithLabels : public ::testing::TestWithParam<Ending> {
 protected:
  TempDir dir;
};

// The program as a user has it: on PATH.
PtyOptions OnPath(const TempDir& dir) {
  PtyOptions options = pty::InDirectory(dir.path.string());
  options.environment.push_back("PATH=" + fs::path(LF_BINARY).parent_path().string() + ":/usr/bin:/bin");
  return options;
}

TEST_P(RunWithLabels, KeepsThemInLabelsSavAndSaysHowToBuildTheMenu) {
  const Ending& e = GetParam();
  PtyProgram program(OnPath(dir));
  ASSERT_NO_FATAL_FAILURE(e.reach(program));
  if (e.end != nullptr) e.end(program);
  ASSERT_EQ(program.waitExit(), ExitStatus::exited(e.exitStatus)) << program.screenDump();
  EXPECT_EQ(ReadFile(dir.path / "LABELS.SAV"), e.kept);
  const std::vector<std::string> left =
      e.exitStatus == 1 ? std::vector<std::string>{"ERROR.LOG", "LABELS.SAV"} : std::vector<std::string>{"LABELS.SAV"};
  EXPECT_EQ(NamesIn(dir.path), left);
  if (!e.says.empty()) {
    EXPECT_TRUE(program.terminalRestored());
    const int row = e.exitStatus == 1 ? 4 : PromptRow(3) + 2;  // below the error screen, or below the field
    EXPECT_EQ(From(program, row), e.says + "\n") << program.screenDump();
    EXPECT_EQ(program.cursor().column, 1);
  }
  if (e.exitStatus == 1) {
    EXPECT_EQ(program.rowText(2), "Error Code: 76  occoured at address: 100") << program.screenDump();
    EXPECT_TRUE(fs::exists(dir.path / "ERROR.LOG"));
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, RunWithLabels, ::testing::ValuesIn(Endings),
                         [](const auto& e) { return std::string(e.param.name); });

// The command names the program as the shell finds it on PATH when that is
// this program, else as it was started (quoted for the shell where it must
// be): the command pasted into the same shell runs the same program.  In the
// working directory, bin/lanternforge and "my bin/lanternforge" are this
// program; other/lanternforge is another.
struct Start {
  const char* name;
  const char* path;     // PATH, "@" standing for the working directory
  const char* command;  // what the shell runs there
  const char* named;    // the program in the command the line gives
};

void PrintTo(const Start& start, std::ostream* out) { *out << start.name; }

// clang-format off
const Start Starts[] = {
  // name                    PATH                    command                           named
  { "FoundOnPath",           "@/bin:/usr/bin:/bin",  "exec lanternforge",              "lanternforge"            },
  { "ByAPathThatPathFinds",  "@/bin:/usr/bin:/bin",  "exec bin/lanternforge",          "lanternforge"            },
  { "ByARelativePath",       "/usr/bin:/bin",        "exec bin/lanternforge",          "bin/lanternforge"        },
  { "ByADotPath",            "/usr/bin:/bin",        "exec ./bin/lanternforge",        "./bin/lanternforge"      },
  { "AnotherFirstOnPath",    "@/other:@/bin:/bin",   "exec bin/lanternforge",          "bin/lanternforge"        },
  { "ByAPathWithABlank",     "/usr/bin:/bin",        "exec 'my bin/lanternforge'",     "'my bin/lanternforge'"   },
};
// clang-format on

class StartedAs : public ::testing::TestWithParam<Start> {
 protected:
  TempDir dir;
};

TEST_P(StartedAs, TheCommandNamesTheProgramAsTheShellReachesIt) {
  const Start& start = GetParam();
  for (const char* folder : {"bin", "my bin", "other"}) ASSERT_TRUE(fs::create_directory(dir.path / folder));
  fs::create_symlink(LF_BINARY, dir.path / "bin" / "lanternforge");
  fs::create_symlink(LF_BINARY, dir.path / "my bin" / "lanternforge");
  PutFile(dir.path / "other" / "lanternforge", "#!/bin/sh\nexit 0\n");
  fs::permissions(dir.path / "other" / "lanternforge", fs::perms(0755));
  std::string path = start.path;
  for (std::size_t at; (at = path.find('@')) != std::string::npos;) path.replace(at, 1, dir.path.string());

  PtyOptions options = pty::InDirectory(dir.path.string());
  options.argv = {"/bin/sh", "-c", start.command};
  options.environment.push_back("PATH=" + path);
  PtyProgram program(options);
  ASSERT_NO_FATAL_FAILURE(TwoLabelsAndAHalf(program));
  program.send(Keys::CtrlC);
  ASSERT_EQ(program.waitExit(), ExitStatus::exited(130)) << program.screenDump();
  EXPECT_EQ(From(program, PromptRow(3) + 2),
            "lanternforge: 3 of 5 labels kept in LABELS.SAV (the last one half typed); to build the menu: " +
                std::string(start.named) + " --labels LABELS.SAV\n")
      << program.screenDump();
}

INSTANTIATE_TEST_SUITE_P(Ways, StartedAs, ::testing::ValuesIn(Starts),
                         [](const auto& start) { return std::string(start.param.name); });

// The file the error screen left builds, with the command the line gives
// (the name that failed left out), the files the run would have saved, the
// ASCII menu under its default name.
TEST(LabelsSav, BuildsTheMenuTheRunWouldHaveSaved) {
  TempDir dir;
  PtyProgram program(pty::InDirectory(dir.path.string()));
  ASSERT_NO_FATAL_FAILURE(AllFiveToTheErrorScreen(program));
  ASSERT_EQ(program.waitExit(), ExitStatus::exited(1)) << program.screenDump();
  const ToolRun run = RunTool({"--labels", "LABELS.SAV", "--ansi", "menu.ans"}, dir.path);
  ASSERT_EQ(run.status, 0) << run.err;
  LabelTable labels{};
  labels[0] = FirstKeys, labels[1] = SecondLabel, labels[2] = "Doors", labels[4] = "Last one longer than twenty";
  EXPECT_EQ(Difference(ReadFile(dir.path / "MENU.ASC"), ExpectedAsciiFile(Layouts[0].ascii, labels)), "");
  EXPECT_EQ(Difference(ReadFile(dir.path / "MENU.ANS"), ExpectedAnsiFile(Layouts[0].ansi, labels)), "");
}

// Labels that hold bytes a line end or a blank would lose (NUL from a
// function key, the glyphs of control bytes) come back from LABELS.SAV as the
// files of a run that saved the same keys.
TEST(LabelsSav, KeepsEveryByteTheFieldsHold) {
  const std::string keys[] = {"a"s + std::string(Keys::F5) + "z", "\xE2\x97\x99\xE2\x86\x95\xE2\x96\xBA", " \xC2\xA0 "};
  const auto typeLabels = [&](PtyProgram& program) {
    ASSERT_NO_FATAL_FAILURE(TypeMenuTypeAndCount(program, Session{1, "3", 3}));
    for (const std::string& key : keys) program.send("\"" + key + "\"\r");
    ASSERT_TRUE(program.waitForText(3, "Please Enter ASCII filename.")) << program.screenDump();
  };
  TempDir saved, stopped;
  {
    PtyProgram program(pty::InDirectory(saved.path.string()));
    ASSERT_NO_FATAL_FAILURE(typeLabels(program));
    ASSERT_NO_FATAL_FAILURE(TypeFileNames(program, "menu.asc", "menu.ans"));
    ASSERT_EQ(program.waitExit(), ExitStatus::exited(0)) << program.screenDump();
  }
  {
    PtyProgram program(pty::InDirectory(stopped.path.string()));
    ASSERT_NO_FATAL_FAILURE(typeLabels(program));
    program.send(Keys::CtrlC);
    ASSERT_EQ(program.waitExit(), ExitStatus::exited(130)) << program.screenDump();
  }
  EXPECT_EQ(ReadFile(stopped.path / "LABELS.SAV"), "a\0z\n\xE2\x97\x99\xE2\x86\x95\xE2\x96\xBA\n \xC2\xA0 \n"s);
  const ToolRun run = RunTool({"--labels", "LABELS.SAV"}, stopped.path);
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* name : {"MENU.ASC", "MENU.ANS"})
    EXPECT_EQ(Difference(ReadFile(stopped.path / name), ReadFile(saved.path / name)), "") << name;
}

// An existing LABELS.SAV, LABELS.SAV.1 and a link named LABELS.SAV.2 stay as
// they are: the labels go to LABELS.SAV.3 and the link's target is never made.
TEST(LabelsSav, NeverReplacesAnything) {
  TempDir dir;
  std::ofstream(dir.path / "LABELS.SAV") << "earlier\n";
  std::ofstream(dir.path / "LABELS.SAV.1") << "earlier still\n";
  fs::create_symlink("target", dir.path / "LABELS.SAV.2");
  PtyProgram program(pty::InDirectory(dir.path.string()));
  ASSERT_NO_FATAL_FAILURE(TwoLabelsAndAHalf(program));
  program.send(Keys::CtrlC);
  ASSERT_EQ(program.waitExit(), ExitStatus::exited(130)) << program.screenDump();
  EXPECT_EQ(ReadFile(dir.path / "LABELS.SAV"), "earlier\n");
  EXPECT_EQ(ReadFile(dir.path / "LABELS.SAV.1"), "earlier still\n");
  EXPECT_TRUE(fs::is_symlink(dir.path / "LABELS.SAV.2"));
  EXPECT_FALSE(fs::exists(dir.path / "target"));
  EXPECT_EQ(ReadFile(dir.path / "LABELS.SAV.3"), HalfKept);
  EXPECT_NE(From(program, PromptRow(3) + 2).find("kept in LABELS.SAV.3 ("), std::string::npos) << program.screenDump();
}

// Runs that end before any label was typed write nothing and say nothing:
// at the count, and in the first label field with nothing typed in it.
TEST(LabelsSav, NoneWithoutALabelTyped) {
  for (bool inTheField : {false, true}) {
    TempDir dir;
    PtyProgram program(pty::InDirectory(dir.path.string()));
    if (inTheField) {
      ASSERT_NO_FATAL_FAILURE(TypeMenuTypeAndCount(program, TypeOneOfFive));
    } else {
      ASSERT_TRUE(program.waitForText(23, "Press any key...")) << program.screenDump();
      program.send("x3");
      ASSERT_TRUE(program.waitForText(3, CountPrompt(3))) << program.screenDump();
    }
    program.send(Keys::CtrlC);
    ASSERT_EQ(program.waitExit(), ExitStatus::exited(130)) << program.screenDump();
    EXPECT_TRUE(fs::is_empty(dir.path)) << "in the field: " << inTheField;
    EXPECT_EQ(program.output().find("lanternforge:"), std::string::npos);
  }
}

// When LABELS.SAV cannot be written either (a file-size limit of 0 fails the
// menu and the rescue alike), nothing is left of it and the line says so.
TEST(LabelsSav, SaysSoWhenItCannotBeWritten) {
  TempDir dir;
  PtyOptions options = pty::InDirectory(dir.path.string());
  options.limits = {{RLIMIT_FSIZE, 0}};
  PtyProgram program(options);
  ASSERT_NO_FATAL_FAILURE(TypeMenuTypeAndCount(program, TypeOneOfFive));
  for (const std::string& keys : {FirstKeys, SecondKeys, "Doors"s, ""s, "Last one longer than twenty"s})
    program.send(keys + "\r");
  ASSERT_NO_FATAL_FAILURE(TypeFileNames(program, "menu.asc", "menu.ans"));
  ASSERT_EQ(program.waitExit(), ExitStatus::exited(1)) << program.screenDump();
  EXPECT_EQ(program.rowText(2), "Error Code: 61  occoured at address: 100") << program.screenDump();
  EXPECT_EQ(From(program, 4),
            "lanternforge: cannot write MENU.ASC: File too large (error code 61 at address 100; ERROR.LOG could not "
            "be written: File too large)\n"
            "lanternforge: the 5 labels typed could not be kept: LABELS.SAV: File too large\n")
      << program.screenDump();
  EXPECT_FALSE(fs::exists(dir.path / "LABELS.SAV"));
}

}  // namespace
}  // namespace lf::test
