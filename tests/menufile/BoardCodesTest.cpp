// The codes each board reads in a label: one row per kind of code of every
// board, the labels that hold the lead characters alone, and the warning line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menufile/BoardCodes.h"

namespace lf::test {
namespace {

using namespace std::string_literals;

constexpr Board AllBoards[] = {Board::Synchronet, Board::Mystic,  Board::Renegade, Board::Wwiv,
                               Board::Pcboard,    Board::Wildcat, Board::Enigma,   Board::Icyboard};

TEST(BoardTable, NamesEveryBoardOnceAndFindsItByName) {
  EXPECT_EQ(BoardNames(), "synchronet, mystic, renegade, wwiv, pcboard, wildcat, enigma, icyboard");
  for (const Board board : AllBoards) {
    const BoardRow& row = BoardRowOf(board);
    EXPECT_EQ(row.board, board);
    EXPECT_EQ(BoardNamed(row.name), board) << row.name;
  }
  EXPECT_FALSE(BoardNamed("Mystic"));
  EXPECT_FALSE(BoardNamed("telegard"));
  EXPECT_FALSE(BoardNamed(""));
}

TEST(BoardTable, MysticAndWwivAloneTakeLowerCaseNames) {
  for (const Board board : AllBoards) {
    EXPECT_EQ(BoardRowOf(board).lowerCaseNames, board == Board::Mystic || board == Board::Wwiv)
        << BoardRowOf(board).name;
  }
}

// ---- one row per code --------------------------------------------------------------

struct CodeCase {
  const char* name;
  Board board;
  std::string label;
  std::size_t offset;
  std::string code;
  std::string does;
  bool putsText;
};

void PrintTo(const CodeCase& c, std::ostream* out) { *out << c.name; }

// clang-format off
const CodeCase CodeCases[] = {
  // name                     board              label                 offset  code           does                                              putsText
  { "SynchronetClear",        Board::Synchronet, "\x01LLounge",        0,      "\x01L",       "clears the caller's screen",                     false },
  { "SynchronetColour",       Board::Synchronet, "Files\x01r",         5,      "\x01r",       "sets the foreground colour",                     false },
  { "SynchronetBackground",   Board::Synchronet, "\x01" "4Doors",      0,      "\x01" "4",    "sets the background colour",                     false },
  { "SynchronetEndOfFile",    Board::Synchronet, "a\x01Z",             1,      "\x01Z",       "ends the file there and shows nothing after",    false },
  { "SynchronetDate",         Board::Synchronet, "\x01" "D",           0,      "\x01" "D",    "puts the date in its place",                     true  },
  { "SynchronetOther",        Board::Synchronet, "\x01" "S",           0,      "\x01" "S",    "takes it for an attribute code",                 false },
  { "SynchronetLastByte",     Board::Synchronet, "Files\x01",          5,      "\x01 ",       "takes it for an attribute code",                 false },
  { "SynchronetAtCode",       Board::Synchronet, "Hi @ALIAS@",         3,      "@ALIAS@",     "puts what it names in its place",                true  },
  { "SynchronetAtCls",        Board::Synchronet, "@CLS@Top",           0,      "@CLS@",       "clears the caller's screen",                     false },
  { "SynchronetAtLowerCase",  Board::Synchronet, "@a-b@",              0,      "@a-b@",       "puts what it names in its place",                true  },
  { "MysticColour",           Board::Mystic,     "|07Files",           0,      "|07",         "sets the foreground colour",                     false },
  { "MysticBackground",       Board::Mystic,     "|23Files",           0,      "|23",         "sets the background colour",                     false },
  { "MysticClear",            Board::Mystic,     "|CLTop",             0,      "|CL",         "clears the caller's screen",                     false },
  { "MysticPause",            Board::Mystic,     "More|PA",            4,      "|PA",         "stops for a key",                                false },
  { "MysticMacro",            Board::Mystic,     "Hi |UH",             3,      "|UH",         "puts what it names in its place",                true  },
  { "RenegadeColour",         Board::Renegade,   "|15Files",           0,      "|15",         "sets the foreground colour",                     false },
  { "RenegadeBackground",     Board::Renegade,   "|16Files",           0,      "|16",         "sets the background colour",                     false },
  { "RenegadeHighPipe",       Board::Renegade,   "|31Files",           0,      "|31",         "sets the colours",                               false },
  { "RenegadeMciClear",       Board::Renegade,   "%clTop",             0,      "%cl",         "clears the caller's screen",                     false },
  { "RenegadeMci",            Board::Renegade,   "Hi %UN",             3,      "%UN",         "puts what it names in its place",                true  },
  { "RenegadeMciHash",        Board::Renegade,   "Area %F#",           5,      "%F#",         "puts what it names in its place",                true  },
  { "WwivHeart",              Board::Wwiv,       "\x03" "5Files",      0,      "\x03" "5",    "sets one of the caller's own colours",           false },
  { "WwivCtrlP",              Board::Wwiv,       "\x10" "aFiles",      0,      "\x10" "a",    "sets one of the caller's own colours",           false },
  { "WwivPipeHash",           Board::Wwiv,       "|#5Files",           0,      "|#5",         "sets one of the caller's own colours",           false },
  { "WwivPipeMacro",          Board::Wwiv,       "Hi |@N",             3,      "|@N",         "puts session information in its place",          true  },
  { "WwivPipeMacroSymbol",    Board::Wwiv,       "On |@/",             3,      "|@/",         "puts session information in its place",          true  },
  { "WwivPipeColour",         Board::Wwiv,       "|12Files",           0,      "|12",         "sets the foreground colour",                     false },
  { "WwivSubstitution",       Board::Wwiv,       "Hi \x0F\x0FN",       3,      "\x0F\x0FN",   "puts session information in its place",          true  },
  { "PcboardColour",          Board::Pcboard,    "@X0FFiles",          0,      "@X0F",        "sets the colours",                               false },
  { "PcboardClear",           Board::Pcboard,    "@CLS@Top",           0,      "@CLS@",       "clears the caller's screen",                     false },
  { "PcboardBeep",            Board::Pcboard,    "@BEEP@",             0,      "@BEEP@",      "rings the caller's bell",                        false },
  { "PcboardMore",            Board::Pcboard,    "@MORE@",             0,      "@MORE@",      "asks the caller whether to go on",               false },
  { "PcboardMacro",           Board::Pcboard,    "Hi @USER@",          3,      "@USER@",      "puts what it names in its place",                true  },
  { "IcyboardColour",         Board::Icyboard,   "@X0FFiles",          0,      "@X0F",        "sets the colours",                               false },
  { "IcyboardClear",          Board::Icyboard,   "@CLS@Top",           0,      "@CLS@",       "clears the caller's screen",                     false },
  { "IcyboardMacro",          Board::Icyboard,   "Hi @USER@",          3,      "@USER@",      "puts what it names in its place",                true  },
  { "WildcatColour",          Board::Wildcat,    "@1F@Files",          0,      "@1F@",        "sets the colours",                               false },
  { "WildcatClear",           Board::Wildcat,    "@CLS@Top",           0,      "@CLS@",       "clears the caller's screen",                     false },
  { "WildcatMacro",           Board::Wildcat,    "Hi @FIRST@",         3,      "@FIRST@",     "puts what it names in its place",                true  },
  { "EnigmaMci",              Board::Enigma,     "Hi %UN",             3,      "%UN",         "puts what it names, or a view, in its place",    true  },
  { "EnigmaView",             Board::Enigma,     "%VM12 menu",         0,      "%VM12",       "puts what it names, or a view, in its place",    true  },
};
// clang-format on

class BoardCode : public ::testing::TestWithParam<CodeCase> {};

TEST_P(BoardCode, IsFoundWithWhatTheBoardDoes) {
  const CodeCase& c = GetParam();
  const std::vector<lf::BoardCode> codes = BoardCodesIn(c.board, c.label);
  ASSERT_EQ(codes.size(), 1u);
  EXPECT_EQ(codes[0].offset, c.offset);
  EXPECT_EQ(codes[0].code, c.code);
  EXPECT_EQ(codes[0].does, c.does);
  EXPECT_EQ(codes[0].putsText, c.putsText);
}

INSTANTIATE_TEST_SUITE_P(Cases, BoardCode, ::testing::ValuesIn(CodeCases),
                         [](const auto& c) { return std::string(c.param.name); });

// A code that begins with a control byte is read by its own board alone:
// every other board finds nothing in its label.
TEST(BoardCodes, OfControlBytesAreReadByTheirOwnBoardAlone) {
  for (const CodeCase& c : CodeCases) {
    if (static_cast<unsigned char>(c.code[0]) >= 0x20) continue;
    for (const Board other : AllBoards) {
      if (other != c.board) {
        EXPECT_TRUE(BoardCodesIn(other, c.label).empty()) << c.name << " on " << BoardRowOf(other).name;
      }
    }
  }
}

// ---- labels without a code -----------------------------------------------------------

struct QuietCase {
  const char* name;
  std::string label;
};

void PrintTo(const QuietCase& c, std::ostream* out) { *out << c.name; }

// clang-format off
const QuietCase QuietCases[] = {
  // name                 label
  { "PipeAlone",          "|"                     },
  { "PipesBetween",       "Files | Doors"         },
  { "PipeOneDigit",       "|7 "                   },
  { "AtAlone",            "@"                     },
  { "AtInAnAddress",      "sysop@lantern"         },
  { "AtsWithBlanks",      "@ home @"              },
  { "AtsTogether",        "@@"                    },
  { "PercentAlone",       "100%"                  },
  { "PercentThenBlank",   "% off"                 },
  { "PlainText",          "Message Areas"         },
  { "Blanks",             "                    "  },
  { "Glyphs",             "\x02\x04\x05\x06 \xCD" },
};
// clang-format on

class QuietLabel : public ::testing::TestWithParam<QuietCase> {};

TEST_P(QuietLabel, GivesNoBoardACode) {
  for (const Board board : AllBoards) {
    EXPECT_TRUE(BoardCodesIn(board, GetParam().label).empty()) << BoardRowOf(board).name;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, QuietLabel, ::testing::ValuesIn(QuietCases),
                         [](const auto& c) { return std::string(c.param.name); });

// ---- several codes, and where reading goes on ------------------------------------------

TEST(BoardCodesIn, FindsEveryCodeLeftToRight) {
  const std::vector<lf::BoardCode> codes = BoardCodesIn(Board::Mystic, "|15|17Files|CL");
  ASSERT_EQ(codes.size(), 3u);
  EXPECT_EQ(codes[0].code, "|15");
  EXPECT_EQ(codes[1].code, "|17");
  EXPECT_EQ(codes[2].code, "|CL");
  EXPECT_EQ(codes[2].offset, 11u);
}

TEST(BoardCodesIn, GoesOnBehindACodeNotInsideIt) {
  // ☺☺ is one code (a literal Ctrl-A); the L behind it is text.
  const std::vector<lf::BoardCode> codes = BoardCodesIn(Board::Synchronet, "\x01\x01L");
  ASSERT_EQ(codes.size(), 1u);
  EXPECT_EQ(codes[0].code, "\x01\x01");
  // @A@B@: the first @A@ is the code, B@ is text.
  ASSERT_EQ(BoardCodesIn(Board::Pcboard, "@A@B@").size(), 1u);
}

TEST(BoardCodesIn, PrefersTheLongerWwivCodesToThePipeColour) {
  const std::vector<lf::BoardCode> codes = BoardCodesIn(Board::Wwiv, "|#1|@N|01");
  ASSERT_EQ(codes.size(), 3u);
  EXPECT_EQ(codes[0].code, "|#1");
  EXPECT_EQ(codes[1].code, "|@N");
  EXPECT_EQ(codes[2].code, "|01");
}

TEST(BoardCodesIn, ReadsWwivSubstitutionOnlyAfterTwoSuns) {
  EXPECT_TRUE(BoardCodesIn(Board::Wwiv, "\x0F" "ab").empty());
  EXPECT_TRUE(BoardCodesIn(Board::Wwiv, "\x0F\x0Fh").empty());  // h names no macro
}

TEST(BoardCodesIn, ReadsPcboardColourOnlyInHexadecimal) {
  EXPECT_TRUE(BoardCodesIn(Board::Pcboard, "@XGG").empty());
  EXPECT_TRUE(BoardCodesIn(Board::Wildcat, "@0G@").empty());
}

// ---- the warning line -------------------------------------------------------------------

#define EXPECT_PREFIX(text, prefix) EXPECT_EQ(std::string(text).substr(0, std::string_view(prefix).size()), prefix)

TEST(BoardCodeWarning, NamesTheLabelTheCodeTheDeedAndTheColumns) {
  const lf::BoardCode pipe = BoardCodesIn(Board::Mystic, "|07Files")[0];
  EXPECT_EQ(BoardCodeWarning("label 4", Board::Mystic, pipe, true),
            "label 4: Mystic reads '|07' and sets the foreground colour; the frame will be 3 columns short on the board");
  const lf::BoardCode macro = BoardCodesIn(Board::Pcboard, "@USER@")[0];
  EXPECT_EQ(BoardCodeWarning("menu.txt:2", Board::Pcboard, macro, true),
            "menu.txt:2: PCBoard reads '@USER@' and puts what it names in its place; the frame will be 6 columns "
            "short on the board, less the width of that text");
}

TEST(BoardCodeWarning, QuotesControlBytesAsGlyphsAndNamesThem) {
  const lf::BoardCode clear = BoardCodesIn(Board::Synchronet, "\x01LLounge")[0];
  EXPECT_EQ(BoardCodeWarning("label 1", Board::Synchronet, clear, true),
            "label 1: Synchronet reads '☺L' (byte 1 and L) and clears the caller's screen; the frame will be 2 "
            "columns short on the board");
  EXPECT_EQ(BoardCodeWarning("label 1", Board::Synchronet, clear, false),
            "label 1: Synchronet reads 'oL' (byte 1 and L) and clears the caller's screen; the frame will be 2 "
            "columns short on the board");
  const lf::BoardCode sun = BoardCodesIn(Board::Wwiv, "\x0F\x0FN")[0];
  EXPECT_PREFIX(BoardCodeWarning("label 2", Board::Wwiv, sun, true), "label 2: WWIV reads '☼☼N' (byte 15, byte 15 and N) and");
}

TEST(BoardCodeWarning, WritesTheBoardNameInAsciiWhereTheTerminalIsNot) {
  const lf::BoardCode mci = BoardCodesIn(Board::Enigma, "%UN")[0];
  EXPECT_PREFIX(BoardCodeWarning("label 1", Board::Enigma, mci, true), "label 1: ENiGMA½ reads '%UN'");
  EXPECT_PREFIX(BoardCodeWarning("label 1", Board::Enigma, mci, false), "label 1: ENiGMA 1/2 reads '%UN'");
}

}  // namespace
}  // namespace lf::test
