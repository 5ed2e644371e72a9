// The file-name screen: its rows and colours, and the names that make it
// start over.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/PosixFiles.h"
#include "tests/dialogue/DialogueFixture.h"
#include "tests/support/OutputRows.h"

namespace lf::test {
namespace {

// In a scratch directory that holds the directories doors and MENU.ASC.
class FileNameEntryTest : public DialogueTest {
 protected:
  FileNameEntryTest() {
    std::filesystem::create_directory("doors");
    std::filesystem::create_directory("MENU.ASC");
  }
  ScratchDirectory scratch;
  TextFiles files{PosixFileSystem()};
};

TEST_F(FileNameEntryTest, AsksForBothNamesInTheirFields) {
  type("menu.asc\rmenu.ans\r");
  FileNameEntry(console, files, state);
  EXPECT_EQ(state.names[AsciiRow], "menu.asc");
  EXPECT_EQ(state.names[AnsiRow], "menu.ans");

  const Screen& s = screen();
  EXPECT_EQ(Trimmed(s, 1), "");
  EXPECT_EQ(Trimmed(s, 2), "");
  EXPECT_EQ(Trimmed(s, 3), "Please Enter ASCII filename.");
  EXPECT_TRUE(HasColours(s, 3, 1, 28, 10, 1));
  EXPECT_EQ(s.text(4, 1, 13), ">menu.asc    ");
  EXPECT_TRUE(HasColours(s, 4, 1, 1, 15, 5));
  EXPECT_TRUE(HasColours(s, 4, 2, 9, 11, 5));
  EXPECT_TRUE(HasColours(s, 4, 10, 13, 15, 5));
  EXPECT_TRUE(HasColours(s, 4, 14, 80, 7, 1));
  EXPECT_EQ(Trimmed(s, 5), "");
  EXPECT_EQ(Trimmed(s, 6), "Please Enter ANSI filename.");
  EXPECT_TRUE(HasColours(s, 6, 1, 27, 10, 1));
  EXPECT_EQ(s.text(7, 1, 13), ">menu.ans    ");
  EXPECT_TRUE(HasColours(s, 7, 2, 9, 11, 5));
  for (int r = 8; r <= ScreenRows; ++r) EXPECT_EQ(Trimmed(s, r), "") << "row " << r;
  EXPECT_TRUE(RowsHaveColours(s, 8, 25, 7, 1));
  EXPECT_EQ(console.cursorRow(), 9);
  EXPECT_EQ(console.cursorColumn(), 1);
}

struct NameCase {
  std::vector<std::string> lines;  // typed, each ended by Enter
  std::string ascii, ansi;         // the names taken
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.ascii << " and " << c.ansi; }

class NameCaseTest : public FileNameEntryTest, public ::testing::WithParamInterface<NameCase> {};

// A rejected name is not reported: the screen is drawn again from the top and
// both names are asked for, without a sound.
TEST_P(NameCaseTest, StartsOverUntilBothNamesAreAcceptable) {
  for (const std::string& line : GetParam().lines) type(line + Enter);
  FileNameEntry(console, files, state);
  EXPECT_EQ(keyboard.unread(), 0u);
  EXPECT_EQ(state.names[AsciiRow], GetParam().ascii);
  EXPECT_EQ(state.names[AnsiRow], GetParam().ansi);
  EXPECT_TRUE(silent());
  EXPECT_EQ(Trimmed(screen(), 3), "Please Enter ASCII filename.");
  EXPECT_EQ(Trimmed(screen(), 4), ">" + GetParam().ascii);
  EXPECT_EQ(Trimmed(screen(), 7), ">" + GetParam().ansi);
  EXPECT_EQ(console.cursorRow(), 9);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameCaseTest,
    ::testing::Values(NameCase{{"ab", "cd"}, "ab", "cd"},                           // two characters suffice
                      NameCase{{"", "ab", "cd"}, "ab", "cd"},                       // empty ASCII name
                      NameCase{{"a", "ab", "cd"}, "ab", "cd"},                      // one character
                      NameCase{{"  x", "menu.asc", "menu.ans"}, "menu.asc", "menu.ans"},  // "x" after the blanks
                      NameCase{{"ab", "", "xy", "cd"}, "xy", "cd"},                 // empty ANSI: both again
                      NameCase{{"ab", "c", "ab", "cd"}, "ab", "cd"},
                      NameCase{{"menu", "menu"}, "menu", "menu"},           // names are not compared
                      NameCase{{"Menu.Txt", "mENU.tXT"}, "Menu.Txt", "mENU.tXT"},
                      NameCase{{"a b", "a-b"}, "a b", "a-b"},
                      // a name of an existing directory: both again
                      NameCase{{"doors", "ab", "cd"}, "ab", "cd"},
                      NameCase{{"ab", "doors/", "ab", "cd"}, "ab", "cd"},
                      NameCase{{"ab", "./doors", "ab", "cd"}, "ab", "cd"},
                      NameCase{{"MENU.ASC", "menu.asc", "menu.ans"}, "menu.asc", "menu.ans"},  // as typed
                      NameCase{{"doors/main.asc", "doors/main.ans"}, "doors/main.asc", "doors/main.ans"}));

TEST_F(FileNameEntryTest, AStartOverClearsTheWholeScreen) {
  type("a" + Enter);
  type(std::string(90, 'n') + Enter);  // a long ASCII name runs onto row 5
  type("x" + Enter);                   // then a short ANSI name
  type("ab" + Enter + "cd" + Enter);
  FileNameEntry(console, files, state);
  for (int r = 8; r <= ScreenRows; ++r) EXPECT_EQ(Trimmed(screen(), r), "") << "row " << r;
  EXPECT_EQ(Trimmed(screen(), 5), "");
  EXPECT_EQ(state.names[AsciiRow], "ab");
}

}  // namespace
}  // namespace lf::test
