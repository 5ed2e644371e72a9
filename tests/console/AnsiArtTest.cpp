// The ANSI-BBS terminal model: what each control byte and sequence does to
// the picture, in one table of small pieces of art and the cells they leave;
// the scrolling of tall art; the lexer of escape sequences.
#include "console/AnsiArt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lf {
namespace {

// One cell expected: where, the byte, and its colours in the screen model's
// order (1 blue, 4 red; 8-15 bright).
struct Expected {
  int row, column;
  char character;
  int foreground, background;
};

struct ArtCase {
  const char* name;
  std::string bytes;
  int rows;  // the picture's height
  std::vector<Expected> cells;
};

void PrintTo(const ArtCase& c, std::ostream* out) { *out << c.name; }

// clang-format off
const ArtCase ArtCases[] = {
  // name                 bytes                                   rows  cells
  { "plain text",         "AB",                                   1,    {{1, 1, 'A', 7, 0}, {1, 2, 'B', 7, 0}, {1, 3, ' ', 7, 0}} },
  { "CR LF",              "AB\r\nC",                              2,    {{2, 1, 'C', 7, 0}} },
  { "LF goes to column 1","AB\nC",                                2,    {{2, 1, 'C', 7, 0}, {2, 3, ' ', 7, 0}} },
  { "CR alone",           "AB\rC",                                1,    {{1, 1, 'C', 7, 0}, {1, 2, 'B', 7, 0}} },
  { "BS steps back",      "AB\bC",                                1,    {{1, 2, 'C', 7, 0}} },
  { "BS stops at 1",      "\b\bA",                                1,    {{1, 1, 'A', 7, 0}} },
  { "TAB to column 9",    "A\tB",                                 1,    {{1, 9, 'B', 7, 0}, {1, 2, ' ', 7, 0}} },
  { "TAB from 8 to 9",    "1234567\tB",                           1,    {{1, 9, 'B', 7, 0}} },
  { "control glyphs",     std::string("\x01\x03\x07\x0C\x1C\x7F\x00", 7), 1, {{1, 1, '\x01', 7, 0}, {1, 2, '\x03', 7, 0}, {1, 3, '\x07', 7, 0}, {1, 4, '\x0C', 7, 0}, {1, 5, '\x1C', 7, 0}, {1, 6, '\x7F', 7, 0}, {1, 7, '\x00', 7, 0}} },
  { "SUB ends the text",  "AB\x1A" "SAUCE00 title",               1,    {{1, 3, ' ', 7, 0}} },
  { "wrap after 80",      std::string(80, 'x') + "Y",             2,    {{1, 80, 'x', 7, 0}, {2, 1, 'Y', 7, 0}} },
  { "80 then CR LF",      std::string(80, 'x') + "\r\nY",         3,    {{2, 1, ' ', 7, 0}, {3, 1, 'Y', 7, 0}} },
  { "CUP row;column",     "\x1B[3;5HA",                           3,    {{3, 5, 'A', 7, 0}} },
  { "HVP and defaults",   "XY\x1B[fA\x1B[2;fB",                   2,    {{1, 1, 'A', 7, 0}, {1, 2, 'Y', 7, 0}, {2, 1, 'B', 7, 0}} },
  { "CUP clamps",         "\x1B[99;99HA",                         25,   {{25, 80, 'A', 7, 0}} },
  { "cursor moves",       "\x1B[5;10H\x1B[2AU\x1B[3BD\x1B[4CR\x1B[20DL", 6, {{3, 10, 'U', 7, 0}, {6, 11, 'D', 7, 0}, {6, 16, 'R', 7, 0}, {6, 1, 'L', 7, 0}} },
  { "moves default to 1", "\x1B[3;3H\x1B[A\x1B[CX\x1B[0BY",       3,    {{2, 4, 'X', 7, 0}, {3, 5, 'Y', 7, 0}} },
  { "moves stop at edges","\x1B[A\x1B[DA\x1B[99CB",               1,    {{1, 1, 'A', 7, 0}, {1, 80, 'B', 7, 0}} },
  { "CUD stops at 25",    "\x1B[99BA",                            25,   {{25, 1, 'A', 7, 0}} },
  { "save and restore",   "\x1B[2;3H\x1B[sAB\x1B[5;5H\x1B[uC",    2,    {{2, 3, 'C', 7, 0}, {2, 4, 'B', 7, 0}} },
  { "SGR colours",        "\x1B[31;44mA\x1B[32mB\x1B[0mC",         1,    {{1, 1, 'A', 4, 1}, {1, 2, 'B', 2, 1}, {1, 3, 'C', 7, 0}} },
  { "bold is bright",     "\x1B[1;34mA\x1B[33mB\x1B[22mC",        1,    {{1, 1, 'A', 9, 0}, {1, 2, 'B', 14, 0}, {1, 3, 'C', 6, 0}} },
  { "blink is bright back","\x1B[5;41mA\x1B[25mB",                1,    {{1, 1, 'A', 7, 12}, {1, 2, 'B', 7, 4}} },
  { "reverse",            "\x1B[1;31;42;7mA\x1B[27mB",            1,    {{1, 1, 'A', 10, 4}, {1, 2, 'B', 12, 2}} },
  { "defaults 39 and 49", "\x1B[1;31;44m\x1B[39;49mA",            1,    {{1, 1, 'A', 15, 0}} },
  { "bright 90 and 100",  "\x1B[94;103mA",                        1,    {{1, 1, 'A', 9, 14}} },
  { "empty SGR resets",   "\x1B[1;31m\x1B[mA",                    1,    {{1, 1, 'A', 7, 0}} },
  { "empty parameter is 0","\x1B[;1;;31mA",                       1,    {{1, 1, 'A', 4, 0}} },
  { "erase line right",   "ABCD\x1B[3D\x1B[44m\x1B[K",            1,    {{1, 1, 'A', 7, 0}, {1, 2, ' ', 7, 1}, {1, 80, ' ', 7, 1}} },
  { "erase line left",    "ABCD\x1B[2D\x1B[1K",                   1,    {{1, 3, ' ', 7, 0}, {1, 4, 'D', 7, 0}} },
  { "erase whole line",   "ABCD\x1B[2KE",                         1,    {{1, 1, ' ', 7, 0}, {1, 5, 'E', 7, 0}} },
  { "erase screen homes", "AB\r\nCD\x1B[41m\x1B[2JX",             25,   {{1, 1, 'X', 7, 4}, {2, 1, ' ', 7, 4}, {25, 80, ' ', 7, 4}} },
  { "erase below",        "AB\r\nCD\x1B[1;2H\x1B[J",              2,    {{1, 1, 'A', 7, 0}, {1, 2, ' ', 7, 0}, {2, 1, ' ', 7, 0}} },
  { "erase above",        "AB\r\nCD\x1B[2;1H\x1B[1J",             2,    {{1, 2, ' ', 7, 0}, {2, 1, ' ', 7, 0}, {2, 2, 'D', 7, 0}} },
  { "black erase adds no rows", "A\x1B[2J",                       1,    {{1, 1, ' ', 7, 0}} },
  { "erase, erase again", "AB\x1B[41m\x1B[2J\x1B[44m\x1B[2J\x1B[0mX", 25, {{1, 1, 'X', 7, 0}, {1, 2, ' ', 7, 1}, {25, 80, ' ', 7, 1}} },
  { "erase, then a part", "\x1B[42m\x1B[2J\x1B[1;5H\x1B[41m\x1B[K\x1B[2;3H\x1B[44m\x1B[1K", 25, {{1, 4, ' ', 7, 2}, {1, 5, ' ', 7, 4}, {1, 80, ' ', 7, 4}, {2, 3, ' ', 7, 1}, {2, 4, ' ', 7, 2}, {3, 1, ' ', 7, 2}} },
  { "erased rows scroll off", "\x1B[43m\x1B[2J\x1B[0m\x1B[25;1H\n\n\nX", 28, {{1, 1, ' ', 7, 6}, {25, 80, ' ', 7, 6}, {26, 1, ' ', 7, 0}, {28, 1, 'X', 7, 0}} },
  { "erase below, drawn in", "\x1B[45m\x1B[J\x1B[0m\x1B[3;3HX",   25,   {{3, 2, ' ', 7, 5}, {3, 3, 'X', 7, 0}, {3, 4, ' ', 7, 5}} },
  { "erase again after a glyph", "\x1B[41m\x1B[2JX\x1B[2J",         25,   {{1, 1, ' ', 7, 4}} },
  { "erase again after a scroll", "\x1B[41m\x1B[2J\x1B[25;1H\x1B[0m\n\x1B[41m\x1B[H\x1B[J", 26, {{1, 1, ' ', 7, 4}, {26, 1, ' ', 7, 4}, {26, 80, ' ', 7, 4}} },
  { "erase again, other colour", "\x1B[41m\x1B[2J\x1B[42m\x1B[5;5H\x1B[1K", 25, {{5, 1, ' ', 7, 2}, {5, 5, ' ', 7, 2}, {5, 6, ' ', 7, 4}, {4, 80, ' ', 7, 4}} },
  { "erase above a row",  "\x1B[3;1H\x1B[46m\x1B[1J\x1B[0mY",    3,    {{1, 1, ' ', 7, 3}, {2, 80, ' ', 7, 3}, {3, 1, 'Y', 7, 0}, {3, 2, ' ', 7, 0}} },
  { "PabloDraw colours",  "\x1B[1;255;85;85t\x1B[0;0;0;170tA",  1,    {{1, 1, 'A', 12, 1}} },
  { "other CSI ignored",  "\x1B[?25lA\x1B[1;2rB\x1B[=3hC\x1B[2 qD",1,   {{1, 1, 'A', 7, 0}, {1, 2, 'B', 7, 0}, {1, 3, 'C', 7, 0}, {1, 4, 'D', 7, 0}} },
  { "other ESC ignored",  "\x1B" "7A\x1B(BB\x1B" "cC",            1,    {{1, 1, 'A', 7, 0}, {1, 2, 'B', 7, 0}, {1, 3, 'C', 7, 0}} },
  { "lone ESC dropped",   "A\x1B\rB",                             1,    {{1, 1, 'B', 7, 0}, {1, 2, ' ', 7, 0}} },
  { "cut CSI",            "A\x1B[3\rB",                           1,    {{1, 1, 'B', 7, 0}} },
  { "huge parameters",    "\x1B[99999999999999;99999999999999HA", 25,   {{25, 80, 'A', 7, 0}} },
};
// clang-format on

class ArtTable : public ::testing::TestWithParam<ArtCase> {};

TEST_P(ArtTable, LeavesTheCells) {
  const ArtCase& c = GetParam();
  const ArtPicture picture = DrawAnsiArt(c.bytes);
  ASSERT_EQ(picture.rows, c.rows);
  ASSERT_EQ(picture.cells.size(), static_cast<std::size_t>(c.rows) * ScreenColumns);
  for (const Expected& e : c.cells) {
    const Cell& cell = picture.at(e.row, e.column);
    EXPECT_EQ(cell.character, static_cast<std::uint8_t>(e.character)) << e.row << "," << e.column;
    EXPECT_EQ(cell.foreground, e.foreground) << e.row << "," << e.column;
    EXPECT_EQ(cell.background, e.background) << e.row << "," << e.column;
    EXPECT_FALSE(cell.blink);
  }
}

INSTANTIATE_TEST_SUITE_P(Bytes, ArtTable, ::testing::ValuesIn(ArtCases));

// 40 numbered lines: the screen scrolls as on a terminal, cursor positions
// count from its top as it stands, and what scrolled off stays above.
TEST(AnsiArt, TallArtScrollsTheScreen) {
  std::string art;
  for (int line = 1; line <= 40; ++line) art += "line " + std::to_string(line) + "\r\n";
  const ArtPicture ended = DrawAnsiArt(art);
  EXPECT_EQ(ended.rows, 40);
  EXPECT_EQ(ended.screenTop, 17);  // the cursor stands on row 41, the screen's last
  EXPECT_EQ(ended.at(1, 6), (Cell{'1', 7, false, 0}));

  const ArtPicture moved = DrawAnsiArt(art + "\x1B[1;1HX\x1B[30BY");
  EXPECT_EQ(moved.at(17, 1).character, 'X');
  EXPECT_EQ(moved.at(41, 2).character, 'Y');  // CUD stops at the screen's last row
  EXPECT_EQ(moved.rows, 41);

  const Screen window = ArtWindow(moved, moved.screenTop);
  EXPECT_EQ(window.text(1, 1, 7), "Xine 17");
  EXPECT_EQ(window.text(25, 1, 2), " Y");
  const Screen past = ArtWindow(moved, 30);
  EXPECT_EQ(past.text(12, 1, 2), " Y");
  EXPECT_EQ(past.at(13, 1), Cell{});
}

// PabloDraw's 24-bit colours: the colour kept beside the nearest VGA one,
// read as ansilove reads them.
// clang-format off
struct TrueColourCase {
  const char* name;
  std::string bytes;
  int row, column;
  int foreground, background;            // the nearest VGA colours
  std::uint32_t foregroundRgb, backgroundRgb;  // 0: none
};
constexpr std::uint32_t Rgb(std::uint32_t rgb) { return TrueColourBit | rgb; }
const TrueColourCase TrueColourCases[] = {
  // name                      bytes                                      row col  fg  bg  fgRgb               bgRgb
  { "foreground",              "\x1B[1;250;10;10tA",                      1,  1,  4,  0,  Rgb(0xFA0A0A),      0 },
  { "background",              "\x1B[0;80;80;250tA",                      1,  1,  7,  9,  0,                  Rgb(0x5050FA) },
  { "black is a colour",       "\x1B[47m\x1B[0;0;0;0tA",                  1,  1,  7,  0,  0,                  Rgb(0x000000) },
  { "missing parts are 0",     "\x1B[1;255tA",                            1,  1,  4,  0,  Rgb(0xFF0000),      0 },
  { "above 255 is 0",          "\x1B[1;300;255;256tA",                    1,  1,  2,  0,  Rgb(0x00FF00),      0 },
  { "other selectors ignored", "\x1B[2;255;255;255tA\x1B[tB",             1,  2,  7,  0,  0,                  0 },
  { "SGR colour replaces it",  "\x1B[1;255;255;0t\x1B[0;0;255;0t\x1B[32;41mA", 1, 1, 2, 4, 0,               0 },
  { "SGR 39 and 49 too",       "\x1B[1;255;255;0t\x1B[0;0;255;0t\x1B[39;49mA", 1, 1, 7, 0, 0,               0 },
  { "SGR 0 too",               "\x1B[1;255;255;0t\x1B[0mA",               1,  1,  7,  0,  0,                  0 },
  { "bold leaves it",          "\x1B[1;10;10;200t\x1B[1mA",               1,  1,  1,  0,  Rgb(0x0A0AC8),      0 },
  { "reverse swaps them",      "\x1B[1;255;255;255t\x1B[44;7mA",          1,  1,  1,  15, 0,                  Rgb(0xFFFFFF) },
  { "an erase in it",          "\x1B[0;200;100;0t\x1B[2J",                25, 80, 7,  6,  0,                  Rgb(0xC86400) },
  { "a part erased in it",     "AB\x1B[0;200;100;0t\x1B[1;2H\x1B[K",       1,  2,  7,  6,  0,                  Rgb(0xC86400) },
  { "overdrawn plainly",       "\x1B[1;1;2;3tA\x1B[0m\rB",                1,  1,  7,  0,  0,                  0 },
};
// clang-format on

TEST(AnsiArt, PabloDrawColours) {
  for (const TrueColourCase& c : TrueColourCases) {
    SCOPED_TRACE(c.name);
    const ArtPicture picture = DrawAnsiArt(c.bytes);
    ASSERT_GE(picture.rows, c.row);
    const TrueColourCell cell = picture.at(c.row, c.column);
    EXPECT_EQ(cell.foreground, c.foreground);
    EXPECT_EQ(cell.background, c.background);
    EXPECT_EQ(cell.foregroundRgb, c.foregroundRgb);
    EXPECT_EQ(cell.backgroundRgb, c.backgroundRgb);
  }
  EXPECT_TRUE(DrawAnsiArt("\x1B[1;31mplain").trueColours.empty()) << "no 24-bit table for art without them";
}

// clang-format off
struct NearestCase { std::uint32_t rgb; int colour; };
const NearestCase NearestCases[] = {
  { 0x000000, 0 }, { 0x0000AA, 1 }, { 0x00AA00, 2 }, { 0x00AAAA, 3 }, { 0xAA0000, 4 }, { 0xAA00AA, 5 },
  { 0xAA5500, 6 }, { 0xAAAAAA, 7 }, { 0x555555, 8 }, { 0x5555FF, 9 }, { 0x55FF55, 10 }, { 0x55FFFF, 11 },
  { 0xFF5555, 12 }, { 0xFF55FF, 13 }, { 0xFFFF55, 14 }, { 0xFFFFFF, 15 },
  { 0x202020, 0 },  { 0x404040, 8 }, { 0xFF0000, 4 }, { 0xFF8000, 6 }, { 0x8080FF, 9 }, { 0xC0C0C0, 7 },
};
// clang-format on

TEST(AnsiArt, NearestVgaColours) {
  for (const NearestCase& c : NearestCases) EXPECT_EQ(NearestVgaColour(c.rgb), c.colour) << std::hex << c.rgb;
}

// Every table case cut into two pieces at every byte is drawn as it is
// whole: a sequence cut between pieces is read across the cut.
TEST(AnsiArt, PiecesDrawAsTheWhole) {
  for (const ArtCase& c : ArtCases) {
    const ArtPicture whole = DrawAnsiArt(c.bytes);
    for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
      ArtDrawing drawing;
      DrawArtPiece(drawing, std::string_view(c.bytes).substr(0, cut));
      DrawArtPiece(drawing, std::string_view(c.bytes).substr(cut));
      SettleArt(drawing);
      ASSERT_TRUE(drawing.picture.cells == whole.cells && drawing.picture.rows == whole.rows &&
                  drawing.picture.screenTop == whole.screenTop)
          << c.name << ", cut after byte " << cut;
    }
  }
}

TEST(AnsiArt, HeightIsBounded) {
  const ArtPicture picture = DrawAnsiArt(std::string(MaxArtRows + 500, '\n') + "A" + std::string(3 * MaxArtRows, 'x'));
  EXPECT_EQ(picture.rows, 0);
  const ArtPicture full = DrawAnsiArt(std::string(static_cast<std::size_t>(MaxArtRows) * 81, 'x'));
  EXPECT_EQ(full.rows, MaxArtRows);
  EXPECT_LE(full.screenTop + ScreenRows - 1, MaxArtRows);
  EXPECT_TRUE(full.cut);
  // Art past the last row is cut, and said to be; the row's own line end,
  // or a SAUCE record behind SUB, is no art past it.
  struct CutCase {
    std::string bytes;
    bool cut;
  };
  const std::string rows(static_cast<std::size_t>(MaxArtRows) * 80, 'x');
  const CutCase cuts[] = {{rows + "y", true},      {rows + "\x1B[0m", true}, {std::string(MaxArtRows - 1, '\n') + "A", false},
                          {std::string(MaxArtRows, '\n') + "A", true}, {"A\x1A" + rows + "y", false}};
  for (const CutCase& c : cuts) EXPECT_EQ(DrawAnsiArt(c.bytes).cut, c.cut) << c.bytes.size() << " bytes";
}

// clang-format off
struct SequenceCase { std::string bytes; std::size_t length; };
const SequenceCase SequenceCases[] = {
  { "\x1B[0;1mX",  6 },  // CSI with parameters and final
  { "\x1B[mX",     3 },
  { "\x1B[?25h",   6 },  // a private marker is a parameter byte
  { "\x1B[2 q",    5 },  // an intermediate
  { "\x1B" "7",    2 },  // ESC and a final
  { "\x1B(B",      3 },  // ESC, intermediate, final
  { "\x1B[12",     4 },  // cut by the end
  { "\x1B[12\r",   4 },  // cut by a control byte
  { "\x1B",        0 },  // nothing behind it
  { "\x1B\r",      0 },
  { "\x1B\x1B[m",  0 },
};
// clang-format on

TEST(AnsiArt, EscapeSequenceLengths) {
  for (const SequenceCase& c : SequenceCases) EXPECT_EQ(EscapeSequenceLength(c.bytes, 0), c.length) << c.bytes.substr(1);
  EXPECT_EQ(EscapeSequenceLength("AB\x1B[5C", 2), 4u);
}

}  // namespace
}  // namespace lf
