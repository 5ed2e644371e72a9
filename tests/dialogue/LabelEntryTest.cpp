// The "Menu Build Screen": the page's rows and colours, paging after every
// sixth entry, long labels, and the typed lines as they reach the LabelTable.
#include <string>
#include <vector>

#include "tests/dialogue/DialogueFixture.h"

namespace lf::test {
namespace {

std::string Prompt(int k) { return "Please Enter Selection # " + std::to_string(k); }

class LabelEntryTest : public DialogueTest {
 protected:
  void typeLabels(int first, int last) {
    for (int k = first; k <= last; ++k) type("L" + std::to_string(k) + Enter);
  }
  // The last frame whose row `r` reads `text`, or nullptr.
  const FilmTerminal::Frame* lastFrameWith(int r, const std::string& text) {
    for (auto frame = terminal.frames.rbegin(); frame != terminal.frames.rend(); ++frame)
      if (Trimmed(frame->screen, r) == text) return &*frame;
    return nullptr;
  }
};

// Heading in bright cyan at row 2, column 32; only the rows below it vary.
void ExpectHeading(const Screen& s) {
  EXPECT_EQ(Trimmed(s, 1), "");
  EXPECT_EQ(s.text(2, 32, 48), "Menu Build Screen");
  EXPECT_EQ(Trimmed(s, 2), std::string(31, ' ') + "Menu Build Screen");
  EXPECT_TRUE(HasColours(s, 2, 32, 48, 11, 1));
  EXPECT_TRUE(HasColours(s, 2, 1, 31, 7, 1));
  EXPECT_TRUE(HasColours(s, 2, 49, 80, 7, 1));
  EXPECT_EQ(Trimmed(s, 3), "");
}

TEST_F(LabelEntryTest, APageHoldsPromptFieldAndEmptyRowPerEntry) {
  type("Files\rUploads\rTop Ten\r");
  LabelEntry(console, state, 3);
  const Screen& s = screen();
  ExpectHeading(s);
  const std::string labels[] = {"Files", "Uploads", "Top Ten"};
  for (int j = 1; j <= 3; ++j) {
    const int promptRow = 3 * j + 1, fieldRow = 3 * j + 2;
    const int length = static_cast<int>(labels[j - 1].size());
    EXPECT_EQ(s.text(promptRow, 1, 27), Prompt(j) + " ");
    EXPECT_EQ(Trimmed(s, promptRow), Prompt(j));
    EXPECT_TRUE(HasColours(s, promptRow, 1, 27, 14, 1));
    EXPECT_TRUE(HasColours(s, promptRow, 28, 80, 7, 1));
    EXPECT_EQ(s.text(fieldRow, 1, 21), ">" + labels[j - 1] + std::string(20 - length, ' '));
    EXPECT_TRUE(HasColours(s, fieldRow, 1, 1, 15, 5));
    EXPECT_TRUE(HasColours(s, fieldRow, 2, 1 + length, 11, 5));
    EXPECT_TRUE(HasColours(s, fieldRow, 2 + length, 21, 15, 5));
    EXPECT_TRUE(HasColours(s, fieldRow, 22, 80, 7, 1));
    EXPECT_TRUE(RowsHaveColours(s, 3 * j + 3, 3 * j + 3, 7, 1));
    EXPECT_EQ(Trimmed(s, 3 * j + 3), "");
    EXPECT_EQ(state.labels[static_cast<std::size_t>(j - 1)], labels[j - 1]);
  }
  for (int r = 13; r <= ScreenRows; ++r) EXPECT_EQ(Trimmed(s, r), "") << "row " << r;
  EXPECT_TRUE(RowsHaveColours(s, 13, 25, 7, 1));
  for (int slot = 4; slot <= LabelSlots; ++slot) EXPECT_EQ(state.labels[static_cast<std::size_t>(slot - 1)], "");
  EXPECT_EQ(state.pageCounter, 3);
  EXPECT_EQ(console.cursorRow(), 13);
  EXPECT_EQ(console.cursorColumn(), 1);
}

TEST_F(LabelEntryTest, BuildScreenHeaderLeavesTheCursorAtRow4InBrightCyan) {
  console.setColour(13, 5);
  console.printText("old");
  BuildScreenHeader(console);
  ExpectHeading(screen());
  for (int r = 4; r <= ScreenRows; ++r) EXPECT_EQ(Trimmed(screen(), r), "");
  EXPECT_TRUE(RowsHaveColours(screen(), 3, 25, 7, 1));
  EXPECT_EQ(console.cursorRow(), 4);
  EXPECT_EQ(console.cursorColumn(), 1);
  console.printText("x");
  EXPECT_EQ(screen().at(4, 1), (Cell{'x', 11, false, 1}));
}

// The sixth entry fills rows 19 and 20; the page is then drawn again, also
// when no entry follows.
TEST_F(LabelEntryTest, ACountOfSixEndsOnAFreshPage) {
  typeLabels(1, 6);
  LabelEntry(console, state, 6);
  const FilmTerminal::Frame* full = lastFrameWith(19, Prompt(6));
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(Trimmed(full->screen, 4), Prompt(1));
  EXPECT_EQ(Trimmed(full->screen, 20), ">L6");
  ExpectHeading(screen());
  for (int r = 4; r <= ScreenRows; ++r) EXPECT_EQ(Trimmed(screen(), r), "") << "row " << r;
  EXPECT_EQ(state.pageCounter, 0);
  EXPECT_EQ(state.labels[5], "L6");
}

TEST_F(LabelEntryTest, TheSeventhEntryStandsAtRow4OfTheNextPage) {
  typeLabels(1, 7);
  LabelEntry(console, state, 7);
  ExpectHeading(screen());
  EXPECT_EQ(Trimmed(screen(), 4), Prompt(7));
  EXPECT_EQ(Trimmed(screen(), 5), ">L7");
  for (int r = 6; r <= ScreenRows; ++r) EXPECT_EQ(Trimmed(screen(), r), "") << "row " << r;
  EXPECT_EQ(state.pageCounter, 1);
  for (int k = 1; k <= 7; ++k) EXPECT_EQ(state.labels[static_cast<std::size_t>(k - 1)], "L" + std::to_string(k));
}

// Entries 25-30 on the fifth page; from 10 on the prompt is 28 characters.
TEST_F(LabelEntryTest, ThirtyEntriesFillFivePages) {
  typeLabels(1, 30);
  LabelEntry(console, state, 30);
  for (int k = 1; k <= 30; ++k) EXPECT_EQ(state.labels[static_cast<std::size_t>(k - 1)], "L" + std::to_string(k));
  const FilmTerminal::Frame* fifth = lastFrameWith(19, Prompt(30));
  ASSERT_NE(fifth, nullptr);
  EXPECT_EQ(Trimmed(fifth->screen, 4), Prompt(25));
  EXPECT_EQ(fifth->screen.text(4, 1, 28), Prompt(25) + " ");
  EXPECT_TRUE(HasColours(fifth->screen, 4, 1, 28, 14, 1));
  const FilmTerminal::Frame* second = lastFrameWith(13, Prompt(10));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Trimmed(second->screen, 4), Prompt(7));
  EXPECT_EQ(state.pageCounter, 0);
}

TEST_F(LabelEntryTest, ALabelOf25CharactersIsStoredWholeAndRunsPastTheField) {
  const std::string label = "ABCDEFGHIJKLMNOPQRSTUVWXY";
  type(label + Enter);
  LabelEntry(console, state, 1);
  EXPECT_EQ(state.labels[0], label);
  EXPECT_EQ(screen().text(5, 1, 26), ">" + label);
  EXPECT_EQ(screen().text(5, 22, 26), "UVWXY");
  EXPECT_TRUE(HasColours(screen(), 5, 2, 26, 11, 5));
  EXPECT_TRUE(HasColours(screen(), 5, 27, 80, 7, 1));
}

struct TypedLine {
  std::string keys;
  std::string stored;
};

void PrintTo(const TypedLine& c, std::ostream* out) { *out << ::testing::PrintToString(c.keys); }

class TypedLineTest : public LabelEntryTest, public ::testing::WithParamInterface<TypedLine> {};

TEST_P(TypedLineTest, StoresTheLinesFirstItemUnchanged) {
  type(GetParam().keys + Enter);
  LabelEntry(console, state, 1);
  EXPECT_EQ(state.labels[0], GetParam().stored);
  EXPECT_TRUE(silent());
}

INSTANTIATE_TEST_SUITE_P(Lines, TypedLineTest,
                         ::testing::Values(TypedLine{"  Files, Uploads", "Files"}, TypedLine{"Top Ten  ", "Top Ten  "},
                                           TypedLine{"\"a,b\"", "a,b"}, TypedLine{"\"Quoted, open", "Quoted, open"},
                                           TypedLine{"", ""}, TypedLine{"     ", ""}, TypedLine{",x", ""},
                                           TypedLine{"abc\bd", "abd"}, TypedLine{"abc\x1b" "xyz", "xyz"},
                                           TypedLine{"Thirty characters, and more!!", "Thirty characters"}));

}  // namespace
}  // namespace lf::test
