// The boards' colour codes as colours: each documented code drawn as the
// colour it sets, the codes that set none left as they stand, the changes
// the native file is written with, and the labels cut to 20 visible
// characters.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "console/AnsiArt.h"
#include "menufile/BoardCodes.h"
#include "menufile/CallerSafeLabel.h"
#include "menufile/MenuModel.h"
#include "menufile/MenuOutputs.h"
#include "menufile/MenuReader.h"

namespace lf::test {
namespace {

constexpr Board AllBoards[] = {Board::Synchronet, Board::Mystic,  Board::Renegade, Board::Wwiv,
                               Board::Pcboard,    Board::Wildcat, Board::Enigma,   Board::Icyboard};

// The colours of the first cell `text` draws, once the board's codes in it
// are colours, on a pen of bright red on light grey (the ANSI menu's labels).
struct Drawn {
  int character, foreground, background;
  friend bool operator==(const Drawn&, const Drawn&) = default;
};
std::ostream& operator<<(std::ostream& out, const Drawn& d) {
  return out << "'" << static_cast<char>(d.character) << "' " << d.foreground << " on " << d.background;
}
Drawn FirstCell(Board board, const std::string& text) {
  const ArtPicture picture = DrawAnsiArt("\x1B[0;1;31;47m" + BoardColoursAsAnsi(board, text));
  const Cell& cell = picture.at(1, 1);
  return {cell.character, cell.foreground, cell.background};
}

struct ColourCase {
  Board board;
  const char* code;
  Drawn drawn;  // of code + "X"; colours in the PC's numbers
};
void PrintTo(const ColourCase& c, std::ostream* out) { *out << c.code; }

// clang-format off
const ColourCase ColourCases[] = {
  // board               code               drawn of code + "X"
  { Board::Synchronet,   "\x01" "G",        {'X', 10, 7} },   // green, high intensity kept from the pen
  { Board::Synchronet,   "\x01" "g",        {'X', 10, 7} },   // lower case alike
  { Board::Synchronet,   "\x01" "N",        {'X',  7, 0} },   // normal: light grey on black
  { Board::Synchronet,   "\x01N\x01Y",      {'X',  6, 0} },   // brown without H
  { Board::Synchronet,   "\x01" "1",        {'X', 12, 4} },   // 1: red, in ANSI's order
  { Board::Synchronet,   "\x01" "4",        {'X', 12, 1} },   // 4: blue
  { Board::Synchronet,   "\x01" "3",        {'X', 12, 6} },   // 3: brown
  { Board::Synchronet,   "\x01" "I",        {'X', 12, 15} },  // blink: the bright background
  { Board::Synchronet,   "\x01N\x01H",      {'X', 15, 0} },
  { Board::Mystic,       "|04",             {'X',  4, 7} },   // 00-07 take high intensity away
  { Board::Mystic,       "|15",             {'X', 15, 7} },
  { Board::Mystic,       "|17",             {'X', 12, 1} },   // 16-23 the background
  { Board::Mystic,       "|23",             {'X', 12, 7} },
  { Board::Mystic,       "|24",             {'|', 12, 7} },   // no colour on Mystic: left as typed
  { Board::Renegade,     "|25",             {'X', 12, 9} },   // 24-31 the blinking backgrounds
  { Board::Renegade,     "|32",             {'|', 12, 7} },
  { Board::Enigma,       "|10",             {'X', 10, 7} },
  { Board::Enigma,       "|31",             {'X', 12, 15} },
  { Board::Wwiv,         "|02",             {'X',  2, 7} },
  { Board::Wwiv,         "|24",             {'|', 12, 7} },
  { Board::Pcboard,      "@X1F",            {'X', 15, 1} },   // background, then foreground
  { Board::Pcboard,      "@X4e",            {'X', 14, 4} },
  { Board::Pcboard,      "@X9A",            {'X', 10, 9} },   // a background of 8-F blinks
  { Board::Pcboard,      "@X00",            {'@', 12, 7} },   // saves the colour: none of its own
  { Board::Pcboard,      "@XFF",            {'@', 12, 7} },   // brings the saved one back
  { Board::Icyboard,     "@X1F",            {'X', 15, 1} },   // PCBoard's codes (icy_board's display of @X)
  { Board::Icyboard,     "@X00",            {'@', 12, 7} },   // saves the colour, as on PCBoard
  { Board::Icyboard,     "@XFF",            {'@', 12, 7} },   // restores it
  { Board::Wildcat,      "@1F@",            {'X', 15, 1} },
  { Board::Wildcat,      "@07@",            {'X',  7, 0} },
  { Board::Wildcat,      "@X1F",            {'@', 12, 7} },   // PCBoard's, not Wildcat!'s
};
// clang-format on

class ColourCode : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ColourCode, DrawsTheColourItsBoardDocuments) {
  const ColourCase& c = GetParam();
  EXPECT_EQ(FirstCell(c.board, std::string(c.code) + "X"), c.drawn);
}

INSTANTIATE_TEST_SUITE_P(Codes, ColourCode, ::testing::ValuesIn(ColourCases));

// A code that puts text in its place, or acts on the screen, is no colour:
// it stays as typed, and the label is still warned of it.
TEST(ColourCodes, LeaveTextCodesAsTheyStand) {
  // clang-format off
  const struct { Board board; const char* label; } cases[] = {
    { Board::Mystic, "|UNa" }, { Board::Mystic, "|CLa" }, { Board::Synchronet, "\x01La" },
    { Board::Pcboard, "@USER@a" }, { Board::Wildcat, "@CLS@a" }, { Board::Enigma, "%UNa" },
    { Board::Renegade, "%CLa" }, { Board::Wwiv, "|@Na" },
  };
  // clang-format on
  for (const auto& c : cases) {
    EXPECT_EQ(BoardColoursAsAnsi(c.board, c.label), c.label);
    const std::vector<BoardCode> codes = BoardCodesIn(c.board, c.label, true);
    ASSERT_EQ(codes.size(), 1u) << c.label;
    EXPECT_EQ(codes[0].ansi, "") << c.label;
  }
}

// ENiGMA½'s pipe colours are read only where the labels carry colour codes,
// so that a run without --codes warns as it always did.
TEST(ColourCodes, EnigmaPipesAreReadOnlyWithCodes) {
  EXPECT_TRUE(BoardCodesIn(Board::Enigma, "|12Files").empty());
  ASSERT_EQ(BoardCodesIn(Board::Enigma, "|12Files", true).size(), 1u);
}

// Nothing inside an escape sequence, and nothing behind the end of text (a
// SAUCE record), is read as a code.
TEST(ColourCodes, LeaveEscapeSequencesAndTheRecordAlone) {
  const std::string text = std::string("\x1B[12|17m|12") + '\x1A' + "|12";
  EXPECT_EQ(BoardColoursAsAnsi(Board::Mystic, text), std::string("\x1B[12|17m\x1B[1;31m") + '\x1A' + "|12");
}

// From any colours, known or not, to any colours: the codes of the change,
// drawn as the board documents them, give the colours asked for.
TEST(BoardColourChange, ReachesEveryColourFromEveryColour) {
  for (const Board board : AllBoards) {
    SCOPED_TRACE(BoardRowOf(board).name);
    const bool blinking = board != Board::Mystic && board != Board::Wwiv;
    const int backgrounds = blinking ? 16 : 8;
    for (int from = -1; from < 16 * backgrounds; from += 7) {
      const std::optional<PenColours> start =
          from < 0 ? std::nullopt : std::optional<PenColours>(PenColours{from % 16, from / 16});
      for (int to = 0; to < 16 * backgrounds; ++to) {
        bool blankOnly = false;
        const PenColours wanted = DrawnColours(board, PenColours{to % 16, to / 16}, blankOnly);
        const std::string before = start ? BoardColourChange(board, std::nullopt, *start) : "";
        const std::string change = BoardColourChange(board, start, wanted);
        const ArtPicture picture = DrawAnsiArt("\x1B[5;1;33;44m" + BoardColoursAsAnsi(board, before + change + "X"));
        const Cell& cell = picture.at(1, 1);
        ASSERT_EQ(cell.character, 'X') << "from " << from << " to " << to;
        ASSERT_EQ(cell.foreground, wanted.foreground) << "from " << from << " to " << to;
        ASSERT_EQ(cell.background, wanted.background) << "from " << from << " to " << to;
        if (start && *start == wanted) {
          EXPECT_EQ(change, "");
        }
      }
    }
  }
}

// PCBoard has no code for black on black nor for white on blinking light
// grey (@X00, @XFF): such a cell is a light grey blank on its background.
TEST(DrawnColours, StepAroundPcboardsSaveAndRestore) {
  bool blankOnly = false;
  EXPECT_EQ(DrawnColours(Board::Pcboard, {0, 0}, blankOnly), (PenColours{7, 0}));
  EXPECT_TRUE(blankOnly);
  EXPECT_EQ(DrawnColours(Board::Pcboard, {15, 15}, blankOnly), (PenColours{7, 15}));
  EXPECT_TRUE(blankOnly);
  EXPECT_EQ(DrawnColours(Board::Wildcat, {0, 0}, blankOnly), (PenColours{0, 0}));
  EXPECT_FALSE(blankOnly);
}

// ---- labels of 20 visible characters ------------------------------------------------

struct VisibleCase {
  const char* name;
  Board board;
  std::string label;
  std::string kept;  // the label as the files hold it
};
void PrintTo(const VisibleCase& c, std::ostream* out) { *out << c.name; }

const std::string X19(19, 'x');
const std::string X20(20, 'x');

// clang-format off
const VisibleCase VisibleCases[] = {
  // name                   board                label                              kept
  { "OneCode",              Board::Mystic,       "|12Files",                        "|12Files" + std::string(15, ' ') },
  { "Several",              Board::Pcboard,      "@X1FMes@X4Esages",                "@X1FMes@X4Esages" + std::string(12, ' ') },
  { "AtTheTwentieth",       Board::Wildcat,      X19 + "@1F@YZZ",                   X19 + "@1F@Y" },
  { "BehindTheTwentieth",   Board::Mystic,       X20 + "|12",                       X20 },
  { "AtTheEnd",             Board::Synchronet,   "Doors\x01R",                      "Doors\x01R" + std::string(15, ' ') },
  { "LoneCtrlA",            Board::Synchronet,   X19 + "\x01",                      X19 + " " },
  { "CtrlABeforeTheCut",    Board::Synchronet,   X20 + "\x01",                      X20 },
  { "HalfAPipe",            Board::Mystic,       X19 + "|1",                        X19 + "|" },
  { "WildcatWithoutItsAt",  Board::Wildcat,      std::string(17, 'x') + "@1F",      std::string(17, 'x') + "   " },
  { "MacroCountsAsTyped",   Board::Pcboard,      "@X1F@USER@",                      "@X1F@USER@" + std::string(14, ' ') },
  // The colour set again behind the label would end a macro begun in it.
  { "MacroWithTheColourBehind", Board::Pcboard,  std::string(18, 'x') + "@Y",      std::string(18, 'x') + "  " },
  { "WildcatMacroBehind",   Board::Wildcat,      std::string(18, 'x') + "@X",      std::string(18, 'x') + "  " },
  { "NoCodeOfThisBoard",    Board::Wwiv,         "@X1F" + X20,                      "@X1F" + std::string(16, 'x') },
  { "CodesOnly",            Board::Renegade,     "|12|20",                          "|12|20" + std::string(20, ' ') },
};
// clang-format on

class VisibleLabels : public ::testing::TestWithParam<VisibleCase> {};

TEST_P(VisibleLabels, AreTwentyCharactersWithTheirCodes) {
  const VisibleCase& c = GetParam();
  const std::string kept = VisibleLabel(c.label, c.board);
  EXPECT_EQ(kept, c.kept);
  EXPECT_EQ(VisibleWidth(kept, c.board), LabelWidth);
  EXPECT_EQ(VisibleLabel(kept, c.board), kept) << "a second cut changes nothing";
}

INSTANTIATE_TEST_SUITE_P(Cases, VisibleLabels, ::testing::ValuesIn(VisibleCases),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace lf::test

namespace lf::test {
namespace {

// Synchronet's @CODE@ around a ☺ code, ended by the blank the file holds for
// a NUL (a case the fuzz target found).
TEST(ColourCodeLabels, CountTheCodesOfTheBytesTheFilesHold) {
  OutputOptions options;
  options.board = Board::Synchronet;
  options.colourCodes = true;
  LabelTable labels{};
  labels[0] = std::string("@\0\x01R\x01" "F42@", 9);
  const Menu menu = MenuOf(1, labels, options);
  EXPECT_EQ(menu.labels[0], std::string("@ \x01R\x01" "F42@") + std::string(13, ' '));  // ☺F counts as typed
  const std::optional<MenuContents> read = ReadMenuFile(AnsiMenuText(menu), Board::Synchronet);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->labels[0], menu.labels[0]);
}

// Labels made of the characters the codes are made of, on every board: the
// files written with codes read back as the labels the files hold, and
// written again byte for byte; each label shows 20 columns.
TEST(ColourCodeLabels, ReadBackFromEveryFileAsWritten) {
  // NUL and ESC among them: the files hold blanks for them, which can end a code.
  const std::string alphabet = std::string("|@X%#01234579ACFHNRYabfx ") + '\x01' + '\x03' + '\0' + '\x1B';
  std::uint32_t seed = 2026;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  for (const Board board : AllBoards) {
    SCOPED_TRACE(BoardRowOf(board).name);
    OutputOptions options;
    options.board = board;
    options.colourCodes = true;
    for (int round = 0; round < 60; ++round) {
      LabelTable labels{};
      for (std::string& label : labels)
        for (std::size_t length = next() % 30; length > 0; --length) label += alphabet[next() % alphabet.size()];
      const Menu menu = MenuOf(6, labels, options);
      for (const std::string& label : menu.labels) ASSERT_EQ(VisibleWidth(label, board), LabelWidth) << label;
      for (std::size_t row = 0; row < OutputCount; ++row) {
        if (!MenuOutputTable[row].readable) continue;
        const std::string file = MenuOutputTable[row].writer(menu);
        const std::optional<MenuContents> read = ReadMenuFile(file, board);
        ASSERT_TRUE(read) << MenuOutputTable[row].kind << ", round " << round;
        for (std::size_t k = 0; k < LabelSlots; ++k)
          ASSERT_EQ(read->labels[k], CallerSafeLabel(menu.labels[k])) << "slot " << k + 1 << ", round " << round;
        EXPECT_EQ(MenuOutputTable[row].writer(MenuOf(6, read->labels, options)), file) << "round " << round;
      }
    }
  }
}

}  // namespace
}  // namespace lf::test
