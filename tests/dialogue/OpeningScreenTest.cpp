// The title screen, cell by cell, and the key that leaves it.
#include <string>

#include "tests/dialogue/DialogueFixture.h"

namespace lf::test {
namespace {

std::string Times(int count, char c) { return std::string(static_cast<std::size_t>(count), c); }

// What each row of the title screen holds from column 1; rows not named are
// empty.  Written out from the layout, not from the program's tables.
struct TitleRow {
  int row;
  std::string text;
};
const std::vector<TitleRow>& TitleRows() {
  static const std::vector<TitleRow> rows = [] {
    const std::string side = Times(10, ' ') + "\xB3" + Times(58, ' ') + "\xB3" + " " + "\xDB";
    std::vector<TitleRow> r;
    r.push_back({6, Times(10, ' ') + "\xDA" + Times(58, '\xC4') + "\xBF"});
    r.push_back({7, Times(10, ' ') + "\xB3" + Times(58, ' ') + "\xB3" + " " + "\xDC"});
    r.push_back({8, side});
    r.push_back({9, side});
    r.push_back({10, Times(10, ' ') + "\xB3" + Times(8, ' ') + "Lantern Forge" + Times(6, ' ') + "Version 1.00" +
                         Times(19, ' ') + "\xB3" + " " + "\xDB"});
    for (int row = 11; row <= 19; ++row) r.push_back({row, side});
    r.push_back({20, Times(10, ' ') + "\xC0" + Times(58, '\xC4') + "\xD9" + " " + "\xDB"});
    r.push_back({21, Times(12, ' ') + Times(60, '\xDF')});
    r.push_back({23, "Press any key..."});
    return r;
  }();
  return rows;
}

// The whole screen as it stands when the key wait has returned: yellow on
// black everywhere, "Press any key..." and the erased underscore behind it
// in bright white on black.
Screen ExpectedTitleScreen() {
  Screen screen;
  for (Cell& cell : screen.cells) cell = Cell{' ', 14, false, 0};
  for (const TitleRow& line : TitleRows())
    for (std::size_t i = 0; i < line.text.size(); ++i)
      screen.at(line.row, static_cast<int>(i) + 1).character = static_cast<std::uint8_t>(line.text[i]);
  for (int column = 1; column <= 17; ++column) screen.at(23, column).foreground = 15;
  return screen;
}

class OpeningScreenTest : public DialogueTest {};

TEST_F(OpeningScreenTest, TheBoxAndItsShadowStandWhereTheLayoutPutsThem) {
  type("x");
  OpeningScreen(console, state);
  const Screen& s = screen();
  struct Spot {
    int row, column;
    std::uint8_t character;
  };
  const Spot spots[] = {
      {6, 10, ' '},  {6, 11, 0xDA},  {6, 12, 0xC4},  {6, 69, 0xC4},  {6, 70, 0xBF},  {6, 71, ' '},   {6, 72, ' '},
      {7, 11, 0xB3}, {7, 70, 0xB3},  {7, 71, ' '},   {7, 72, 0xDC},  {8, 72, 0xDB},  {19, 72, 0xDB}, {20, 11, 0xC0},
      {20, 70, 0xD9}, {20, 72, 0xDB}, {21, 12, ' '},  {21, 13, 0xDF}, {21, 72, 0xDF}, {21, 73, ' '},  {10, 20, 'L'},
      {10, 32, 'e'}, {10, 39, 'V'},  {10, 50, '0'},  {23, 16, '.'},  {23, 17, ' '},
  };
  for (const Spot& spot : spots)
    EXPECT_EQ(s.at(spot.row, spot.column).character, spot.character) << "row " << spot.row << ", column " << spot.column;
  EXPECT_EQ(s.text(10, 20, 32), "Lantern Forge");
  EXPECT_EQ(s.text(10, 39, 50), "Version 1.00");
}

// Any key goes on, an extended one too; the key is never shown.
class AnyKeyTest : public DialogueTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(AnyKeyTest, LeavesTheTitleScreenExactlyAsLaidOut) {
  keyboard.press(GetParam());
  OpeningScreen(console, state);
  EXPECT_EQ(keyboard.unread(), 0u);
  const Screen expected = ExpectedTitleScreen();
  const Screen& actual = screen();
  for (int row = 1; row <= ScreenRows; ++row)
    for (int column = 1; column <= ScreenColumns; ++column)
      ASSERT_EQ(actual.at(row, column), expected.at(row, column)) << "row " << row << ", column " << column;
  EXPECT_EQ(console.cursorRow(), 23);
  EXPECT_EQ(console.cursorColumn(), 17);
}

INSTANTIATE_TEST_SUITE_P(Keys, AnyKeyTest, ::testing::Values("a", " ", Enter, Escape, "5", F1, LeftArrow));

TEST_F(OpeningScreenTest, TheUnderscoreBlinksBehindPressAnyKey) {
  keyboard.pressAfter(std::chrono::milliseconds(2500), "x");
  OpeningScreen(console, state);
  bool shown = false;
  for (const FilmTerminal::Frame& frame : terminal.frames) {
    for (int row = 1; row <= ScreenRows; ++row)
      for (int column = 1; column <= ScreenColumns; ++column)
        if (frame.screen.at(row, column).character == '_') {
          ASSERT_EQ(row, 23);
          ASSERT_EQ(column, 17);
          EXPECT_EQ(frame.screen.at(row, column), (Cell{'_', 15, false, 0}));
          shown = true;
        }
  }
  EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace lf::test
