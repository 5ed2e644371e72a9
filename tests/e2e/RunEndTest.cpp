// Every way a run in the terminal ends, end to end: the program in an 80 x 25
// pseudo-terminal saved, failed, interrupted, terminated, signalled or hung
// up at each kind of screen.  Each way ends with its own exit status, leaves
// its own trace on disk (the two menu files, ERROR.LOG, the labels typed in
// LABELS.SAV, or nothing) and gives the terminal back as it found it, with
// the shell's prompt on a line of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/RunEnds.h"
#include "tests/e2e/SessionTyping.h"
#include "tests/menufile/ExpectedMenu.h"
#include "tests/ptyharness/PtyHarness.h"

namespace lf::test {
namespace {

using namespace std::chrono_literals;

// However the run is ended, it is over within this; the margin is for a
// loaded machine.
constexpr auto EndBound = 5s;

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
  if (way.jobScript != nullptr)
    options.argv = {"/bin/bash", "-c", std::string("set -m; ") + way.jobScript, "bash", LF_BINARY};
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
  // Started by its name, found on PATH, as a sysop starts it: the line about
  // LABELS.SAV then names it alone, and takes the same rows from any checkout
  // (a long build path would wrap it once more).
  const std::string folder = std::filesystem::path(LF_BINARY).parent_path().string();
  options.argv = {"/bin/sh", "-c", "PATH=\"$0:$PATH\" lanternforge; status=$?; printf 'PROMPT$ '; exit $status",
                  folder};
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
// letter of code page 437 and a control byte (typed raw or as its glyph)
// reach the file system as the UTF-8 of their glyphs, after the capital rule,
// which looks for a directory under that name too; without UTF-8 the byte
// goes as it is (and the line shows it as ls would, as ?); one name given
// twice is one file.
struct SavedNames {
  const char* name;
  const char* lang;
  std::string asciiTyped, ansiTyped;  // as the terminal sends them
  std::vector<std::string> left;      // the directory afterwards
  std::string line;                   // the line, with DIR for the directory
  const char* made = nullptr;         // a directory made in it before the run
};

void PrintTo(const SavedNames& c, std::ostream* out) { *out << c.name; }

// clang-format off
const SavedNames SavedNameCases[] = {
  { "Utf8Umlaut", "LANG=C.UTF-8", "men\xC3\xBC.asc", "men\xC3\xBC.ans", {"MEN\xC3\xBC.ANS", "MEN\xC3\xBC.ASC"},
    "Saved DIR/MEN\xC3\xBC.ASC (866 bytes) and DIR/MEN\xC3\xBC.ANS (1072 bytes)." },
  { "ByteWithoutUtf8", "LANG=C", "men\x81.asc", "men\x81.ans", {"MEN\x81.ANS", "MEN\x81.ASC"},
    "Saved DIR/MEN?.ASC (866 bytes) and DIR/MEN?.ANS (1072 bytes)." },
  // (the line feed's glyph last: its echo moves the cursor down a row)
  { "Utf8ControlGlyphs", "LANG=C.UTF-8", "a\xE2\x98\xBA" "b.asc", "a\xE2\x97\x99" "b.ans",
    {"A\xE2\x97\x99" "B.ANS", "A\xE2\x98\xBA" "B.ASC"},
    "Saved DIR/A\xE2\x98\xBA" "B.ASC (866 bytes) and DIR/A\xE2\x97\x99" "B.ANS (1072 bytes)." },
  { "Utf8RawControlsAndDirectory", "LANG=C.UTF-8", "d\x01r/x\xE2\x8C\x82y.asc", "t\tb.ans",
    {"D\xE2\x98\xBAR", "T\xE2\x97\x8B" "B.ANS"},
    "Saved DIR/D\xE2\x98\xBAR/X\xE2\x8C\x82Y.ASC (866 bytes) and DIR/T\xE2\x97\x8B" "B.ANS (1072 bytes).",
    "D\xE2\x98\xBAR" },
  { "ControlWithoutUtf8", "LANG=C", "a\x01" "b.asc", "a\x0F" "b.ans", {"A\x01" "B.ASC", "A\x0F" "B.ANS"},
    "Saved DIR/A?B.ASC (866 bytes) and DIR/A?B.ANS (1072 bytes)." },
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
  if (c.made != nullptr) fs::create_directory(dir.path / c.made);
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
