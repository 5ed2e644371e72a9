// The line editor: the item taken from a typed line, the edits and their echo,
// the length limit, the cursor's visibility, and edits across a row boundary
// and across the deferred scroll at column 80 of row 24.
#include "tests/console/ConsoleFixture.h"

namespace lf {
namespace {

const std::string LeftArrow("\0\x4b", 2);
const std::string F1("\0\x3b", 2);
const std::string Backspace("\x08");
const std::string Esc("\x1b");
const std::string Enter("\r");

// One key per byte of `text`.
std::vector<std::string> Keys(const std::string& text) {
  std::vector<std::string> keys;
  for (char c : text) keys.emplace_back(1, c);
  return keys;
}

std::vector<std::string> operator+(std::vector<std::string> keys, const std::vector<std::string>& more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

class InputLineTest : public ::testing::Test, public ConsoleFixture {
 protected:
  void press(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) keyboard.press(key);
  }
};

struct ItemCase {
  const char* name;
  std::vector<std::string> keys;
  std::string item;
};

const ItemCase ItemCases[] = {
    {"Plain",                  Keys("abc\r"),                                   "abc"},
    {"BackspaceErasesLast",    Keys("abc") + Keys("\x08" "d\r"),                "abd"},
    {"LeftArrowErasesLast",    Keys("abc") + std::vector{LeftArrow} + Keys("d\r"), "abd"},
    {"EscErasesAll",           Keys("abc") + std::vector{Esc} + Keys("xy\r"),   "xy"},
    {"EditsOnEmptyLine",       std::vector{Backspace, LeftArrow, Esc} + Keys("q\r"), "q"},
    {"CommaFirstGivesEmpty",   Keys(",x\r"),                                    ""},
    {"QuotedKeepsComma",       Keys("\"a,b\"\r"),                               "a,b"},
    {"LoneQuoteGivesEmpty",    Keys("\"\r"),                                    ""},
    {"UnclosedQuoteToEnd",     Keys("\"ab, c\r"),                               "ab, c"},
    {"QuoteAfterBlanks",       Keys("  \"a b\" rest\r"),                        "a b"},
    {"QuoteInsideIsText",      Keys("a\"b,c\r"),                                "a\"b"},
    {"FilesUploads",           Keys("  Files, Uploads\r"),                      "Files"},
    {"TopTenKeepsBlanks",      Keys("Top Ten  \r"),                             "Top Ten  "},
    {"BlanksOnly",             Keys("    \r"),                                  ""},
    {"Empty",                  Keys("\r"),                                      ""},
    {"TabsAndLineFeedsSkipped",Keys("\t\n x, y\r"),                             "x"},
    {"ExtendedKeyAppendsNul",  Keys("a") + std::vector{F1} + Keys("b\r"),       std::string("a\0b", 3)},
    {"ControlCharactersStay",  Keys("a\x1c" "b\r"),                             "a\x1c" "b"},
};

void PrintTo(const ItemCase& c, std::ostream* os) { *os << c.name; }

class InputItemTest : public ::testing::TestWithParam<ItemCase>, public ConsoleFixture {};

TEST_P(InputItemTest, GivesTheFirstItem) {
  for (const std::string& key : GetParam().keys) keyboard.press(key);
  console.clearScreen();
  console.locate(5, 10);
  EXPECT_EQ(console.inputLine(), GetParam().item);
  EXPECT_EQ(keyboard.unread(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Console, InputItemTest, ::testing::ValuesIn(ItemCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(InputLineTest, EchoesAtTheCursorAndEndsOnTheNextRow) {
  press(Keys("ab, c") + Keys("\x08" "d\r"));
  console.clearScreen();
  console.setColour(11, 5);
  console.locate(5, 10);
  EXPECT_EQ(console.inputLine(), "ab");
  EXPECT_EQ(row(5).substr(9, 6), "ab, d ");
  EXPECT_EQ(console.screen().at(5, 10), (Cell{'a', 11, false, 5}));
  EXPECT_EQ(console.cursorRow(), 6);
  EXPECT_EQ(console.cursorColumn(), 1);
}

TEST_F(InputLineTest, EscBlanksTheEchoAndReturnsToTheStart) {
  press(Keys("hello") + std::vector{Esc} + Keys("\r"));
  console.clearScreen();
  console.locate(5, 10);
  // Print over the would-be echo so the blanks of the erase show.
  console.printText("##########");
  console.locate(5, 10);
  EXPECT_EQ(console.inputLine(), "");
  EXPECT_EQ(row(5).substr(9, 10), std::string(5, ' ') + "#####");
}

TEST_F(InputLineTest, CursorIsShownOnlyWhileEditing) {
  console.clearScreen();
  console.flush();
  EXPECT_TRUE(terminal.visibilityChanges().empty());
  press(Keys("ab\r"));
  console.inputLine();
  EXPECT_EQ(terminal.visibilityChanges(), (std::vector<bool>{true, false}));
  EXPECT_EQ(terminal.cursor(), (CursorState{2, 1, false}));
  EXPECT_EQ(terminal.screen().text(1, 1, 2), "ab");
}

TEST_F(InputLineTest, DropsCharactersBeyond255ButStillEdits) {
  press(Keys(std::string(300, 'x')) + Keys("\x08" "yz\r"));
  console.clearScreen();
  // 255 echoed cells: rows 1-3 full and 15 on row 4; "y" replaces the last
  // one and "z" is the 256th character again.
  EXPECT_EQ(console.inputLine(), std::string(254, 'x') + "y");
  EXPECT_EQ(row(4).substr(0, 17), std::string(14, 'x') + "y  ");
}

TEST_F(InputLineTest, ControlCharactersActWhenEchoed) {
  press(Keys("ab\tc\x07\r"));
  console.clearScreen();
  console.setColour(11, 5);
  EXPECT_EQ(console.inputLine(), "ab\tc\x07");
  EXPECT_EQ(row(1).substr(0, 10), "ab      c ");
  EXPECT_EQ(console.screen().at(1, 5), (Cell{' ', 11, false, 5}));
  ASSERT_FALSE(speaker.events().empty());
  EXPECT_EQ(speaker.events()[0].frequency, 800);

  press(Keys("zz\x0c" "q\r"));
  console.locate(10, 10);
  EXPECT_EQ(console.inputLine(), "zz\x0c" "q");
  EXPECT_EQ(row(1).substr(0, 2), "q ");
  EXPECT_EQ(row(10).substr(9, 2), "  ");
}

TEST_F(InputLineTest, ExtendedKeyEchoesAsNulCell) {
  press(std::vector{F1} + Keys("\r"));
  console.clearScreen();
  console.setColour(11, 5);
  EXPECT_EQ(console.inputLine(), std::string(1, '\0'));
  EXPECT_EQ(console.screen().at(1, 1), (Cell{0, 11, false, 5}));
}

TEST_F(InputLineTest, EraseCrossesBackOverARowBoundary) {
  press(Keys("abc") + std::vector{Backspace, Backspace} + Keys("x\r"));
  console.clearScreen();
  console.locate(10, 79);
  EXPECT_EQ(console.inputLine(), "ax");
  EXPECT_EQ(row(10).substr(78, 2), "ax");
  EXPECT_EQ(row(11).substr(0, 1), " ");
  EXPECT_EQ(console.cursorRow(), 12);
}

TEST_F(InputLineTest, EchoFillingRow24DefersTheScroll) {
  // "c" fills column 80 of row 24: the scroll waits for Enter, so the whole
  // line costs one scroll, not two.
  fillRows();
  press(Keys("abc\r"));
  console.locate(24, 78);
  EXPECT_EQ(console.inputLine(), "abc");
  EXPECT_EQ(scrolls(), 1);
  EXPECT_EQ(row(23).substr(77, 3), "abc");
  EXPECT_EQ(row(24), std::string(80, ' '));
  EXPECT_EQ(console.cursorRow(), 24);
  EXPECT_EQ(console.cursorColumn(), 1);
}

TEST_F(InputLineTest, EraseAcrossTheDeferredScroll) {
  // Backspace after "c" filled column 80 of row 24: the pending scroll
  // happens, then the erase steps back to column 80 of the row above, where
  // "c" now stands.  "d" takes its place and wraps to row 24 without a scroll.
  fillRows();
  press(Keys("abc") + std::vector{Backspace} + Keys("d\r"));
  console.locate(24, 78);
  EXPECT_EQ(console.inputLine(), "abd");
  EXPECT_EQ(scrolls(), 2);  // the deferred one, then Enter's newLine on row 24
  EXPECT_EQ(row(22).substr(77, 3), "abd");
  EXPECT_EQ(row(25), std::string(80, Marker(25)));
}

TEST_F(InputLineTest, WaitsForKeysThatComeLater) {
  keyboard.pressAfter(std::chrono::seconds(5), "a");
  keyboard.pressAfter(std::chrono::seconds(2), "\r");
  console.clearScreen();
  EXPECT_EQ(console.inputLine(), "a");
  EXPECT_EQ(clock.elapsed(), std::chrono::seconds(7));
}

TEST_F(InputLineTest, EndOfInputStopsTheRun) {
  press(Keys("ab"));
  console.clearScreen();
  try {
    console.inputLine();
    FAIL() << "inputLine returned without Enter";
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.exitStatus, 129);
  }
}

}  // namespace
}  // namespace lf
