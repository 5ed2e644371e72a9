// The screen model: the character writer, wrap and scroll, the pending wrap,
// the control bytes, the fit rule, the number format, locate, setColour and
// clearScreen, and when the model reaches the terminal.
#include <functional>

#include "tests/console/ConsoleFixture.h"

namespace lf {
namespace {

using namespace std::chrono_literals;

class ConsoleTest : public ::testing::Test, public ConsoleFixture {};

// ---- wrap, scroll and the fit rule ------------------------------------------

struct PrintCase {
  const char* name;
  int row, column;  // where the text starts
  std::string text;
  int firstRow, firstColumn;  // where its first byte ends up, after any scroll
  int wantRow, wantColumn;    // cursorRow, cursorColumn afterwards
  bool wantPending;
  int wantScrolls;
};

const PrintCase PrintCases[] = {
    // name                      row col  text                      first    cursor   pend   scr
    {"FitsAtColumn70",            10, 70, std::string(11, 'x'),     10, 70,  11,  1,  false, 0},
    {"MovesDownAtColumn75",       10, 75, std::string(11, 'x'),     11,  1,  11, 12,  false, 0},
    {"ControlBytesCountForFit",   10, 75, "abc\x1d\x1dyz",          11,  1,  11,  4,  false, 0},
    {"LongTextStartsInPlace",     10, 75, std::string(81, 'x'),     10, 75,  11, 76,  false, 0},
    {"EndsAtColumn80OfRow23",     23, 75, "abcdef",                 23, 75,  24,  1,  false, 0},
    {"EndsAtColumn80OfRow24",     24, 75, "abcdef",                 24, 75,  24,  1,  true,  0},
    {"EndsAtColumn80OfRow25",     25, 75, "abcdef",                 25, 75,  24,  1,  true,  0},
    {"FitOnRow24Scrolls",         24, 75, "abcdefg",                24,  1,  24,  8,  false, 1},
    {"WrapFromRow23NoScroll",     23,  1, std::string(100, 'x'),    23,  1,  24, 21,  false, 0},
    {"WrapFromRow24ScrollsAtOnce",24,  1, std::string(85, 'x'),     23,  1,  24,  6,  false, 1},
    {"TwoRowsFromRow24",          24,  1, std::string(160, 'x'),    23,  1,  24,  1,  true,  1},
    {"WrapFromRow25ScrollsAbove", 25,  1, std::string(81, 'x'),     25,  1,  24,  2,  false, 1},
};

void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.name; }

class PrintTest : public ::testing::TestWithParam<PrintCase>, public ConsoleFixture {};

TEST_P(PrintTest, WrapsScrollsAndFits) {
  const PrintCase& c = GetParam();
  fillRows();
  console.setColour(14, 1);
  console.locate(c.row, c.column);
  console.printText(c.text);
  EXPECT_EQ(console.cursorRow(), c.wantRow);
  EXPECT_EQ(console.cursorColumn(), c.wantColumn);
  EXPECT_EQ(console.pendingWrap(), c.wantPending);
  EXPECT_EQ(scrolls(), c.wantScrolls);
  const Cell first = console.screen().at(c.firstRow, c.firstColumn);
  EXPECT_EQ(first.character, static_cast<std::uint8_t>(c.text[0]));
  EXPECT_EQ(first.foreground, 14);
  EXPECT_EQ(first.background, 1);
  std::string row25(80, Marker(25));  // written only when the text starts there
  if (c.row == 25) row25.replace(c.column - 1, 81 - c.column, c.text.substr(0, 81 - c.column));
  EXPECT_EQ(row(25), row25);
}

INSTANTIATE_TEST_SUITE_P(Console, PrintTest, ::testing::ValuesIn(PrintCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ConsoleTest, EmptyTextDoesNothingEvenWithAPendingWrap) {
  fillRows();
  console.locate(24, 80);
  console.printText("x");
  ASSERT_TRUE(console.pendingWrap());
  console.printText("");
  EXPECT_TRUE(console.pendingWrap());
  EXPECT_EQ(scrolls(), 0);
}

TEST_F(ConsoleTest, EveryNonControlByteIsACellInTheCurrentColours) {
  std::string glyphs;
  for (int byte = 0; byte < 256; ++byte) {
    const bool control = byte == 7 || (byte >= 9 && byte <= 13) || (byte >= 28 && byte <= 31);
    if (!control) glyphs.push_back(static_cast<char>(byte));
  }
  ASSERT_EQ(glyphs.size(), 256u - 10u);
  console.setColour(26, 3);
  console.locate(1, 1);
  console.printText(glyphs);
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const Cell cell = console.screen().at(1 + static_cast<int>(i) / 80, 1 + static_cast<int>(i) % 80);
    ASSERT_EQ(cell, (Cell{static_cast<std::uint8_t>(glyphs[i]), 10, true, 3})) << "byte " << int(std::uint8_t(glyphs[i]));
  }
  EXPECT_EQ(console.cursorRow(), 4);
  EXPECT_EQ(console.cursorColumn(), 1 + 246 % 80);
}

TEST_F(ConsoleTest, SelectionPromptAndNumberShareTheRow) {
  console.clearScreen();
  console.printText("Please Enter Selection #");
  console.printNumber(7);
  EXPECT_EQ(row(1).substr(0, 28), "Please Enter Selection # 7  ");
  EXPECT_EQ(console.cursorColumn(), 28);
}

// ---- the pending wrap ------------------------------------------------------

struct PendingCase {
  const char* name;
  std::function<void(Console&)> action;
  int wantRow, wantColumn;
  int wantScrolls;
};

const PendingCase PendingCases[] = {
    {"NextCharacterScrollsFirst", [](Console& c) { c.printText("y"); },   24,  2, 1},
    {"NewLineScrollsOnce",        [](Console& c) { c.newLine(); },        24,  1, 1},
    {"CarriageReturnScrollsOnce", [](Console& c) { c.printText("\r"); },  24,  1, 1},
    {"LineFeedScrollsOnce",       [](Console& c) { c.printText("\n"); },  24,  1, 1},
    {"LeftScrollsThenMoves",      [](Console& c) { c.printText("\x1d"); }, 23, 80, 1},
    {"UpScrollsThenMoves",        [](Console& c) { c.printText("\x1e"); }, 23,  1, 1},
    {"RightScrollsThenMoves",     [](Console& c) { c.printText("\x1c"); }, 24,  2, 1},
    {"HomeScrollsThenMoves",      [](Console& c) { c.printText("\x0b"); },  1,  1, 1},
    {"TabScrollsThenBlanks",      [](Console& c) { c.printText("\t"); },   24,  9, 1},
    {"LocateDropsIt",             [](Console& c) { c.locate(24, 1); },    24,  1, 0},
};

void PrintTo(const PendingCase& c, std::ostream* os) { *os << c.name; }

class PendingWrapTest : public ::testing::TestWithParam<PendingCase>, public ConsoleFixture {};

TEST_P(PendingWrapTest, SettlesAsTheNextOperationSays) {
  const PendingCase& c = GetParam();
  fillRows();
  console.locate(24, 80);
  console.printText("x");
  ASSERT_TRUE(console.pendingWrap());
  ASSERT_EQ(console.cursorRow(), 24);
  ASSERT_EQ(console.cursorColumn(), 1);
  c.action(console);
  EXPECT_FALSE(console.pendingWrap());
  EXPECT_EQ(console.cursorRow(), c.wantRow);
  EXPECT_EQ(console.cursorColumn(), c.wantColumn);
  EXPECT_EQ(scrolls(), c.wantScrolls);
  EXPECT_EQ(console.screen().at(24 - c.wantScrolls, 80).character, 'x');
}

INSTANTIATE_TEST_SUITE_P(Console, PendingWrapTest, ::testing::ValuesIn(PendingCases),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- control bytes ---------------------------------------------------------

struct ControlCase {
  const char* name;
  char byte;
  int row, column;
  int wantRow, wantColumn;
  bool wantPending;
  int wantScrolls;
  int blanks;  // cells from the start position that become blanks
};

const ControlCase ControlCases[] = {
    // name                 byte    from     to      pend   scr blanks
    {"RightInRow",          '\x1c',  5, 10,   5, 11, false, 0,  0},
    {"RightFromColumn80",   '\x1c',  5, 80,   6,  1, false, 0,  0},
    {"RightStaysOnRow24",   '\x1c', 24, 80,  24, 80, false, 0,  0},
    {"RightStaysOnRow25",   '\x1c', 25, 80,  25, 80, false, 0,  0},
    {"LeftInRow",           '\x1d',  5, 10,   5,  9, false, 0,  0},
    {"LeftFromColumn1",     '\x1d',  5,  1,   4, 80, false, 0,  0},
    {"LeftStaysAtHome",     '\x1d',  1,  1,   1,  1, false, 0,  0},
    {"UpInColumn",          '\x1e',  5, 10,   4, 10, false, 0,  0},
    {"UpStaysOnRow1",       '\x1e',  1, 10,   1, 10, false, 0,  0},
    {"DownInColumn",        '\x1f',  5, 10,   6, 10, false, 0,  0},
    {"DownStaysOnRow24",    '\x1f', 24, 10,  24, 10, false, 0,  0},
    {"DownStaysOnRow25",    '\x1f', 25, 10,  25, 10, false, 0,  0},
    {"Home",                '\x0b',  5, 10,   1,  1, false, 0,  0},
    {"LineFeed",            '\n',    5, 10,   6,  1, false, 0,  0},
    {"CarriageReturn",      '\r',    5, 10,   6,  1, false, 0,  0},
    {"LineFeedOnRow24",     '\n',   24, 10,  24,  1, false, 1,  0},
    {"CarriageReturnRow25", '\r',   25, 10,  24,  1, false, 1,  0},
    {"TabFromColumn1",      '\t',    5,  1,   5,  9, false, 0,  8},
    {"TabFromAStop",        '\t',    5,  9,   5, 17, false, 0,  8},
    {"TabBetweenStops",     '\t',    5, 10,   5, 17, false, 0,  7},
    {"TabFromColumn73",     '\t',    5, 73,   6,  1, false, 0,  8},
    {"TabFromColumn80",     '\t',    5, 80,   6,  1, false, 0,  1},
    {"TabEndsRow24",        '\t',   24, 75,  24,  1, true,  0,  6},
};

void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }

class ControlByteTest : public ::testing::TestWithParam<ControlCase>, public ConsoleFixture {};

TEST_P(ControlByteTest, ActsAndWritesOnlyItsBlanks) {
  const ControlCase& c = GetParam();
  fillRows();
  console.setColour(14, 1);
  console.locate(c.row, c.column);
  const Screen before = console.screen();
  console.printText(std::string(1, c.byte));
  EXPECT_EQ(console.cursorRow(), c.wantRow);
  EXPECT_EQ(console.cursorColumn(), c.wantColumn);
  EXPECT_EQ(console.pendingWrap(), c.wantPending);
  EXPECT_EQ(scrolls(), c.wantScrolls);
  if (c.wantScrolls == 0) {
    Screen expected = before;
    for (int i = 0; i < c.blanks; ++i) expected.at(c.row, c.column + i) = Cell{' ', 14, false, 1};
    EXPECT_TRUE(console.screen().cells == expected.cells);
  }
}

INSTANTIATE_TEST_SUITE_P(Console, ControlByteTest, ::testing::ValuesIn(ControlCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ConsoleTest, FourTabsBlankColumns1To32) {
  fillRows();
  console.setColour(7, 1);
  console.locate(7, 1);
  console.printText("\t\t\t\t");
  EXPECT_EQ(row(7), std::string(32, ' ') + std::string(48, Marker(7)));
  EXPECT_EQ(console.screen().at(7, 32), (Cell{' ', 7, false, 1}));
  EXPECT_EQ(console.cursorColumn(), 33);
}

TEST_F(ConsoleTest, FormFeedClearsTheScreen) {
  fillRows();
  console.setColour(7, 1);
  console.locate(12, 40);
  console.printText("ab\x0c" "c");
  EXPECT_EQ(row(1), "c" + std::string(79, ' '));
  EXPECT_EQ(row(25), std::string(80, ' '));
  EXPECT_EQ(console.cursorColumn(), 2);
}

// ---- newLine ----------------------------------------------------------------

TEST_F(ConsoleTest, NewLineOnRow24ScrollsAndLeavesRow25) {
  fillRows();
  console.setColour(2, 4);
  console.locate(24, 5);
  console.newLine();
  for (int r = 1; r <= 23; ++r) EXPECT_EQ(row(r), std::string(80, Marker(r + 1))) << "row " << r;
  for (int c = 1; c <= 80; ++c) ASSERT_EQ(console.screen().at(24, c), (Cell{' ', 2, false, 4}));
  EXPECT_EQ(row(25), std::string(80, Marker(25)));
  EXPECT_EQ(console.cursorRow(), 24);
  EXPECT_EQ(console.cursorColumn(), 1);
}

TEST_F(ConsoleTest, NewLineAfterAFullRowLeavesAnEmptyRowOnlyAbove24) {
  console.clearScreen();
  console.locate(10, 1);
  console.printText(std::string(80, 'x'));
  console.newLine();
  EXPECT_EQ(console.cursorRow(), 12);
  console.locate(24, 1);
  console.printText(std::string(80, 'y'));
  console.newLine();
  EXPECT_EQ(console.cursorRow(), 24);
  EXPECT_EQ(row(23), std::string(80, 'y'));
  EXPECT_EQ(row(24), std::string(80, ' '));
}

// ---- the number format -------------------------------------------------------

TEST(NumberTextTest, SignDigitsAndOneBlank) {
  const struct {
    std::int16_t value;
    const char* text;
  } cases[] = {
      {0, " 0 "}, {-1, "-1 "}, {5, " 5 "}, {600, " 600 "}, {-32768, "-32768 "}, {32767, " 32767 "}, {10, " 10 "},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.value;
}

TEST_F(ConsoleTest, PrintNumberFollowsTheFitRule) {
  console.clearScreen();
  console.locate(3, 76);
  console.printNumber(-32768);  // 7 bytes do not fit in columns 76-80
  EXPECT_EQ(row(4).substr(0, 7), "-32768 ");
  EXPECT_EQ(console.cursorColumn(), 8);
}

// ---- locate, setColour, clearScreen --------------------------------------------

TEST_F(ConsoleTest, LocateChecksRowAndColumn) {
  const struct {
    int row, column, code;
  } cases[] = {
      {25, 1, 0}, {1, 80, 0}, {26, 1, 5}, {0, 5, 5}, {1, 81, 5}, {1, 0, 5}, {-1, -1, 5}, {40, 99, 5},
  };
  for (const auto& c : cases) {
    console.locate(24, 80);
    console.printText("x");  // a pending wrap that a failed locate must keep
    EXPECT_EQ(FailureCode([&] { console.locate(c.row, c.column); }), c.code) << c.row << "," << c.column;
    if (c.code == 0) {
      EXPECT_EQ(console.cursorRow(), c.row);
      EXPECT_EQ(console.cursorColumn(), c.column);
      EXPECT_FALSE(console.pendingWrap());
    } else {
      EXPECT_TRUE(console.pendingWrap());
    }
  }
}

TEST_F(ConsoleTest, SetColourTakesForegroundThenBackground) {
  const struct {
    int foreground, background, code;
    Cell want;  // the colours of a character written afterwards
  } cases[] = {
      {18, 4,  0, {'*', 2, true, 4}},
      {7,  9,  0, {'*', 7, false, 1}},
      {31, 15, 0, {'*', 15, true, 7}},
      {0,  0,  0, {'*', 0, false, 0}},
      {32, 0,  5, {'*', 14, false, 5}},
      {-1, 0,  5, {'*', 14, false, 5}},
      {7,  16, 5, {'*', 7, false, 5}},   // the good foreground is kept
      {20, -1, 5, {'*', 4, true, 5}},
  };
  for (const auto& c : cases) {
    console.setColour(14, 5);
    EXPECT_EQ(FailureCode([&] { console.setColour(c.foreground, c.background); }), c.code);
    console.locate(1, 1);
    console.printText("*");
    EXPECT_EQ(console.screen().at(1, 1), c.want) << c.foreground << "," << c.background;
  }
}

TEST_F(ConsoleTest, ClearScreenFillsEveryRowInTheCurrentColours) {
  fillRows();
  console.locate(24, 80);
  console.printText("x");
  console.setColour(7, 1);
  console.clearScreen();
  for (const Cell& cell : console.screen().cells) ASSERT_EQ(cell, (Cell{' ', 7, false, 1}));
  EXPECT_FALSE(console.pendingWrap());
  EXPECT_EQ(console.cursorRow(), 1);
  EXPECT_EQ(console.cursorColumn(), 1);
}

// ---- the terminal and the keyboard -----------------------------------------------

TEST_F(ConsoleTest, PollKeyPresentsOnlyWhatChanged) {
  keyboard.pressAt(FakeClock::Origin + 1s, "k");
  console.clearScreen();
  console.printText("hello");
  EXPECT_EQ(terminal.presentCount(), 0);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(console.pollKey(), "");
  EXPECT_EQ(terminal.presentCount(), 1);
  EXPECT_EQ(terminal.screen().text(1, 1, 5), "hello");
  EXPECT_EQ(terminal.cursor(), (CursorState{1, 6, false}));
  console.locate(3, 4);  // a cursor move alone is shown too
  console.pollKey();
  EXPECT_EQ(terminal.presentCount(), 2);
  EXPECT_EQ(terminal.cursor(), (CursorState{3, 4, false}));
  clock.advance(1s);
  EXPECT_EQ(console.pollKey(), "k");
  EXPECT_EQ(terminal.presentCount(), 2);
}

// The console tells the terminal which rows changed, and the terminal draws
// only those: every way the writer changes a row is told, or a change would
// never reach the screen.  After each step the model is shown.
TEST_F(ConsoleTest, EveryChangedRowIsToldToTheTerminal) {
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"a text", [&] { console.locate(3, 5), console.printText("menu"); }},
      {"a wrap past column 80", [&] { console.locate(7, 78), console.printText(std::string(6, 'w')); }},
      {"rows filled to the last", [&] { fillRows(); }},
      {"a scroll from row 24", [&] { console.locate(24, 1), console.newLine(); }},
      {"a scroll of a pending wrap", [&] { console.locate(24, 80), console.printText("xy"); }},
      {"a tab", [&] { console.locate(12, 3), console.printText("\t"); }},
      {"a form feed", [&] { console.printText("\f"); }},
      {"a colour and a cell", [&] { console.setColour(14, 1), console.locate(25, 80), console.printText("z"); }},
      {"a clear", [&] { console.clearScreen(); }},
  };
  for (const auto& [name, step] : steps) {
    step();
    console.pollKey();
    EXPECT_EQ(terminal.untoldRows(), 0) << name;
    EXPECT_TRUE(terminal.screen().cells == console.screen().cells) << name;
  }
  keyboard.type("abc\b\b\x1b\r");  // an echo, erases and the whole line erased
  console.locate(25, 1);
  EXPECT_EQ(console.inputLine(), "");
  EXPECT_EQ(terminal.untoldRows(), 0);
  EXPECT_GE(terminal.presentCount(), 10);
}

TEST_F(ConsoleTest, PollKeyGivesExtendedKeysAsNulAndScanCode) {
  const std::string f1("\0\x3b", 2);
  const std::string f12("\0\x86", 2);
  keyboard.press(f1);
  keyboard.press(f12);
  keyboard.type("a\x1b");
  EXPECT_EQ(console.pollKey(), f1);
  EXPECT_EQ(console.pollKey(), f12);
  EXPECT_EQ(console.pollKey(), "a");
  EXPECT_EQ(console.pollKey(), "\x1b");
  EXPECT_EQ(console.pollKey(), "");
}

TEST_F(ConsoleTest, AwaitKeyOrNextSecondEndsAtTheWholeSecond) {
  clock.setTime(10, 15, 30, 250'000'000);
  keyboard.pressAt(FakeClock::Origin + 1100ms, "k");
  console.awaitKeyOrNextSecond();
  EXPECT_EQ(clock.elapsed(), 750ms);
  EXPECT_EQ(console.timeText(), "10:15:31");
  console.awaitKeyOrNextSecond();  // the key comes before the next second
  EXPECT_EQ(clock.elapsed(), 1100ms);
  EXPECT_EQ(console.pollKey(), "k");
  EXPECT_EQ(terminal.presentCount(), 1);
}

TEST_F(ConsoleTest, PauseLetsTimePassAndKeepsTypeAhead) {
  keyboard.type("ab");
  console.printText("x");
  console.pause(500ms);
  EXPECT_EQ(clock.elapsed(), 500ms);
  EXPECT_EQ(terminal.presentCount(), 1);
  EXPECT_EQ(keyboard.unread(), 2u);
}

}  // namespace
}  // namespace lf
