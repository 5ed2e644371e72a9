// A board's colour codes in the labels (--board NAME --codes) and the menu in
// the board's own codes (--native), end to end.  Every file is read back as
// the board shows it: its colour codes turned into the colours their boards'
// documentation gives them (BoardShows, written here from that documentation,
// not from the program), and the result drawn by the ANSI-BBS terminal model
// into cells of glyph, foreground and background.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/AnsiArt.h"
#include "console/Cp437.h"
#include "console/Utf8.h"
#include "menufile/LabelsFile.h"
#include "tests/e2e/SessionTyping.h"
#include "tests/e2e/ToolRun.h"
#include "tests/menufile/ExpectedMenu.h"
#include "tests/ptyharness/PtyHarness.h"
#include "tests/support/PngPixels.h"

namespace lf::test {
namespace {

namespace fs = std::filesystem;
using Arguments = std::vector<std::string>;

// ---- the boards' documented meanings -----------------------------------------------
// Colours in the PC's numbering, as every one of these boards numbers them:
// 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey,
// 8-15 the bright ones.  SGR numbers them in ANSI's order.

constexpr int AnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::string Sgr(const std::string& parameters) { return "\x1B[" + parameters + "m"; }
std::string Fore(int pc) { return std::to_string(30 + AnsiOfPc[pc & 7]); }
std::string Back(int pc) { return std::to_string(40 + AnsiOfPc[pc & 7]); }

bool Digit(char c) { return c >= '0' && c <= '9'; }
int Hex(char c) {
  if (Digit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A whole attribute, background then foreground, a background of 8-15
// blinking (PCBoard's table, Wildcat!'s @bf@).
std::string Attribute(int background, int foreground) {
  return Sgr("0;" + std::string(foreground >= 8 ? "1;" : "") + (background >= 8 ? "5;" : "") + Fore(foreground) + ";" +
             Back(background));
}

// `file` with the colour codes of `board` as the SGR sequences of their
// colours; nothing else changes.
//   Synchronet (wiki.synchro.net, custom:ctrl-a_codes): Ctrl-A and K R G Y B
//     M C W the foreground, 0-7 the background in ANSI's order, H high
//     intensity, I blink, N normal; upper or lower case.
//   Mystic, WWIV: |00-|15 the foreground, |16-|23 the background.
//   Renegade, ENiGMA½: the same, and |24-|31 the blinking backgrounds.
//   PCBoard (PCBoard 15.31 manual, @X codes): @X, background, foreground;
//     @X00 and @XFF save and restore, no colour.
//   Wildcat!: @, background, foreground, @.
std::string BoardShows(Board board, const std::string& file) {
  std::string out;
  for (std::size_t i = 0; i < file.size(); ++i) {
    const std::string_view rest = std::string_view(file).substr(i);
    if (board == Board::Synchronet && rest.size() >= 2 && rest[0] == '\x01') {
      const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[1])));
      const std::string_view letters = "KRGYBMCW";
      std::string sgr;
      if (letters.find(c) != std::string_view::npos) sgr = Sgr(std::to_string(30 + letters.find(c)));
      else if (c >= '0' && c <= '7') sgr = Sgr(std::to_string(40 + (c - '0')));
      else if (c == 'H') sgr = Sgr("1");
      else if (c == 'I') sgr = Sgr("5");
      else if (c == 'N') sgr = Sgr("0");
      if (!sgr.empty()) {
        out += sgr, ++i;
        continue;
      }
    }
    const bool pipes = board == Board::Mystic || board == Board::Wwiv || board == Board::Renegade || board == Board::Enigma;
    if (pipes && rest.size() >= 3 && rest[0] == '|' && Digit(rest[1]) && Digit(rest[2])) {
      const int n = 10 * (rest[1] - '0') + (rest[2] - '0');
      const int most = board == Board::Renegade || board == Board::Enigma ? 31 : 23;
      if (n <= most) {
        out += n < 8    ? Sgr("22;" + Fore(n))
               : n < 16 ? Sgr("1;" + Fore(n))
               : n < 24 ? Sgr("25;" + Back(n - 16))
                        : Sgr("5;" + Back(n - 24));
        i += 2;
        continue;
      }
    }
    // Icy Board reads PCBoard's @X codes, @X00 and @XFF saving and restoring
    // the colour (icy_board_engine's display of a file).
    if ((board == Board::Pcboard || board == Board::Icyboard) && rest.size() >= 4 && rest.substr(0, 2) == "@X" && Hex(rest[2]) >= 0 &&
        Hex(rest[3]) >= 0 && rest.substr(2, 2) != "00" && rest.substr(2, 2) != "FF") {
      out += Attribute(Hex(rest[2]), Hex(rest[3]));
      i += 3;
      continue;
    }
    if (board == Board::Wildcat && rest.size() >= 4 && rest[0] == '@' && Hex(rest[1]) >= 0 && Hex(rest[2]) >= 0 &&
        rest[3] == '@') {
      out += Attribute(Hex(rest[1]), Hex(rest[2]));
      i += 3;
      continue;
    }
    out += file[i];
  }
  return out;
}

// The screen a caller of `board` sees of `file` on a terminal `columns` wide.
ArtPicture Seen(Board board, const std::string& file, int columns = ScreenColumns) {
  return DrawAnsiArt(BoardShows(board, file), columns);
}

struct Colours {
  int foreground, background;
  friend bool operator==(const Colours&, const Colours&) = default;
};
std::ostream& operator<<(std::ostream& out, const Colours& c) {
  return out << c.foreground << " on " << c.background;
}
Colours ColoursAt(const ArtPicture& picture, int row, int column) {
  const Cell& cell = picture.at(row, column);
  return {cell.foreground, cell.background};
}

std::string TextAt(const ArtPicture& picture, int row, int column, int width) {
  std::string text;
  for (int c = column; c < column + width; ++c) text += static_cast<char>(picture.at(row, c).character);
  return text;
}

// Every cell of two screens alike: glyph, foreground, background.
void ExpectSameCells(const ArtPicture& actual, const ArtPicture& expected) {
  ASSERT_EQ(actual.rows, expected.rows);
  ASSERT_EQ(actual.columns, expected.columns);
  for (int row = 1; row <= expected.rows; ++row)
    for (int column = 1; column <= expected.columns; ++column) {
      const Cell& a = actual.at(row, column);
      const Cell& e = expected.at(row, column);
      ASSERT_TRUE(a.character == e.character && a.foreground == e.foreground && a.background == e.background)
          << "row " << row << " column " << column << ": '" << a.character << "' " << int(a.foreground) << " on "
          << int(a.background) << ", expected '" << e.character << "' " << int(e.foreground) << " on "
          << int(e.background);
    }
}

// ---- the boards and their labels --------------------------------------------------------

// Per board: two codes that set a whole colour, the colours they set, a label
// whose last code the cut leaves half, what that label shows, and a code the
// board puts text for.
struct BoardCase {
  const char* name;
  Board board;
  std::string green;  // light green on blue
  std::string yellow; // yellow on red
  std::string halfCut;
  std::string halfShows;
  std::string textCode;
};
void PrintTo(const BoardCase& c, std::ostream* out) { *out << c.name; }

const std::string Nineteen(19, 'x');

// clang-format off
const BoardCase BoardCases[] = {
  // name          board               green                  yellow                  half cut                   shows                  text code
  { "Synchronet",  Board::Synchronet,  "\x01N\x01H\x01G\x01" "4", "\x01N\x01H\x01Y\x01" "1", Nineteen + "\x01",  Nineteen + " ",        "\x01" "D"  },
  { "Mystic",      Board::Mystic,      "|10|17",              "|14|20",               Nineteen + "|1",          Nineteen + "|",        "|UN"       },
  { "Renegade",    Board::Renegade,    "|10|17",              "|14|20",               Nineteen + "|1",          Nineteen + "|",        "%UN"       },
  { "Enigma",      Board::Enigma,      "|10|17",              "|14|20",               Nineteen + "|1",          Nineteen + "|",        "%UN"       },
  { "Wwiv",        Board::Wwiv,        "|10|17",              "|14|20",               Nineteen + "|1",          Nineteen + "|",        "|@N"       },
  { "Pcboard",     Board::Pcboard,     "@X1A",                "@X4E",                 Nineteen + "@X1",         Nineteen + "@",        "@USER@"    },
  { "Icyboard",    Board::Icyboard,    "@X1A",                "@X4E",                 Nineteen + "@X1",         Nineteen + "@",        "@USER@"    },
  { "Wildcat",     Board::Wildcat,     "@1A@",                "@4E@",                 std::string(17, 'x') + "@1A", std::string(17, 'x') + "   ", "@USER@" },
};
// clang-format on

constexpr Colours Green{10, 1};
constexpr Colours Yellow{14, 4};

// The labels of a type 1 menu, each a case of its own: one code, several, a
// code at the 20th visible character, a code cut in half by the cut, a code
// at the end.
std::vector<std::string> LabelsOf(const BoardCase& c) {
  return {c.green + "Files",
          c.green + "Mes" + c.yellow + "sages",
          Nineteen + c.yellow + "YZZZ",
          c.halfCut,
          "Doors" + c.yellow};
}
// What each shows, 20 columns.
std::vector<std::string> ShownLabels(const BoardCase& c) {
  return {"Files               ", "Messages            ", Nineteen + "Y", c.halfShows, "Doors               "};
}

std::string LabelsFile(const std::vector<std::string>& labels) {
  std::string file;
  for (const std::string& label : labels) file += label + "\n";
  return file;
}

Arguments With(Arguments arguments, const Arguments& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

Arguments BoardOptions(const BoardCase& c) {
  std::string name = c.name;
  for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return {"--board", name, "--codes", "--lowercase"};  // the names on disk as given, whatever the board

}

// --labels with `labels` and `options` in `dir`; the names on disk are the
// ones given, whatever case the board asks for.
ToolRun Build(const TempDir& dir, const std::string& labels, const Arguments& options) {
  PutFile(dir.path / "labels.txt", labels);
  return RunTool(With({"--labels", "labels.txt", "--ascii", "m.asc", "--ansi", "m.ans"}, options), dir.path);
}

// Each file, its label columns, the colours the labels are shown in.
struct FileShape {
  const char* name;
  int labelColumns[2];
  Colours labelColours;
};
constexpr FileShape Files[] = {
    {"m.asc", {12, 49}, {7, 0}},   // the board's normal colours
    {"m.ans", {13, 48}, {12, 7}},  // bright red on light grey
};

class ColourCodes : public ::testing::TestWithParam<BoardCase> {};

// The frame stands in columns 4 and 76 of every row of the box, each label
// shows its 20 visible characters in its columns, the codes' colours on
// them, and the column behind every label is in the label colours again.
TEST_P(ColourCodes, KeepTheFrameStraightAndColourOnlyTheirLabel) {
  const BoardCase& c = GetParam();
  TempDir dir;
  const ToolRun run = Build(dir, LabelsFile(LabelsOf(c)), BoardOptions(c));
  ASSERT_EQ(run.status, 0) << run.err;
  // Colour codes are no mistakes; the labels longer than 20 visible
  // characters are told of as cut.
  EXPECT_EQ(run.err.find(" reads '"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("labels.txt:3: label cut to its first 20 characters\n"), std::string::npos) << run.err;
  const std::vector<std::string> shown = ShownLabels(c);
  for (const FileShape& shape : Files) {
    SCOPED_TRACE(shape.name);
    const ArtPicture picture = Seen(c.board, ReadFile(dir.path / shape.name));
    // The box: top border to bottom border, whichever row it starts in.
    int top = 1;
    while (top <= picture.rows && picture.at(top, 4).character != 0xC9) ++top;
    ASSERT_LE(top, picture.rows) << "no top border";
    int row = top;
    for (; row <= picture.rows; ++row) {
      const std::uint8_t left = picture.at(row, 4).character, right = picture.at(row, 76).character;
      EXPECT_TRUE(left == 0xC9 || left == 0xBA || left == 0xC8) << "row " << row << " left side";
      EXPECT_TRUE(right == 0xBB || right == 0xBA || right == 0xBC) << "row " << row << " right side";
      for (int column = 77; column <= ScreenColumns; ++column)
        EXPECT_EQ(picture.at(row, column).character, ' ') << "row " << row << " column " << column;
      if (left == 0xC8) break;
    }
    ASSERT_EQ(row, top + 10) << "type 1's box is 11 rows";
    for (std::size_t k = 0; k < shown.size(); ++k) {
      const int labelRow = top + 2 + 2 * static_cast<int>(k / 2);
      const int column = shape.labelColumns[k % 2];
      SCOPED_TRACE("label " + std::to_string(k + 1));
      EXPECT_EQ(TextAt(picture, labelRow, column, LabelWidth), shown[k]);
      EXPECT_EQ(ColoursAt(picture, labelRow, column + LabelWidth), shape.labelColours) << "behind the label";
    }
    const int row1 = top + 2, row2 = top + 4, row3 = top + 6;
    const int a = shape.labelColumns[0], b = shape.labelColumns[1];
    EXPECT_EQ(ColoursAt(picture, row1, a), Green) << "one code";
    EXPECT_EQ(ColoursAt(picture, row1, b + 2), Green) << "several codes, the first";
    EXPECT_EQ(ColoursAt(picture, row1, b + 3), Yellow) << "several codes, the second";
    EXPECT_EQ(ColoursAt(picture, row2, a + 18), shape.labelColours) << "before the code at the 20th";
    EXPECT_EQ(ColoursAt(picture, row2, a + 19), Yellow) << "the code at the 20th";
    EXPECT_EQ(ColoursAt(picture, row3, a + 4), shape.labelColours) << "before the code at the end";
    EXPECT_EQ(ColoursAt(picture, row3, a + 5).background, Yellow.background) << "the code at the end, on the blanks";
  }
}

// A code the board puts text for (or acts on) is still told of, with the
// columns it takes; the colour codes beside it are not.
TEST_P(ColourCodes, LeaveTextCodesWarned) {
  const BoardCase& c = GetParam();
  TempDir dir;
  const ToolRun run = Build(dir, LabelsFile({c.green + "Hi " + c.textCode}), BoardOptions(c));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_NE(run.err.find("labels.txt:1: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(" reads '"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("short on the board"), std::string::npos) << run.err;
}

// --utf8, --png and --html draw the labels in the colours of their codes:
// the same cells, the same picture as the ANSI file shown by the board.
TEST_P(ColourCodes, ShowTheirColoursInThePreviews) {
  const BoardCase& c = GetParam();
  TempDir dir;
  const ToolRun run = Build(dir, LabelsFile(LabelsOf(c)),
                            With(BoardOptions(c), {"--utf8", "m.utf8", "--png", "m.png", "--html", "m.html"}));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string ansi = ReadFile(dir.path / "m.ans");
  const ArtPicture board = Seen(c.board, ansi);

  // The UTF-8 copy, its glyphs turned back into their bytes.
  const std::string utf8 = ReadFile(dir.path / "m.utf8");
  std::string bytes;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t codepoint = 0;
    const std::size_t length = DecodeUtf8(std::string_view(utf8).substr(i), codepoint);
    ASSERT_GT(length, 0u) << "not UTF-8 at byte " << i;
    const int byte = codepoint < 0x80 ? static_cast<int>(codepoint) : Cp437ByteFor(codepoint);
    ASSERT_GE(byte, 0);
    bytes += static_cast<char>(byte);
    i += length;
  }
  {
    SCOPED_TRACE("UTF-8");
    ExpectSameCells(DrawAnsiArt(bytes), board);
  }

  const Pixels png = DecodePng(ReadFile(dir.path / "m.png"));
  ASSERT_GT(png.width, 0);
  EXPECT_TRUE(png == DecodePng(AnsiloveCommandPicture(BoardShows(c.board, ansi)))) << "PNG";

  // The page: "Files" in a run of light green on blue, "sages" of yellow on red.
  const std::string page = ReadFile(dir.path / "m.html");
  EXPECT_TRUE(std::regex_search(page, std::regex("<span class=\"f10 b1\">Files")));
  EXPECT_TRUE(std::regex_search(page, std::regex("<span class=\"f14 b4\">sages")));
}

// The native file, shown by its board, is the ANSI menu shown by the board,
// cell for cell; code page 437 with CR LF, and no escape sequence.
TEST_P(ColourCodes, NativeFileLooksLikeTheAnsiMenu) {
  const BoardCase& c = GetParam();
  for (const bool codes : {true, false}) {
    SCOPED_TRACE(codes ? "labels with codes" : "labels without codes");
    TempDir dir;
    Arguments options = BoardOptions(c);
    if (!codes) options.erase(options.begin() + 2);
    std::vector<std::string> labels =
        codes ? LabelsOf(c) : std::vector<std::string>{"Files", "Caf\xC3\xA9 \xE2\x95\x90", "\xE2\x99\xA5 Doors"};
    // The text "|1", then the code of the labels' own colour, then "2": shown
    // as "|12", which the native file must not hand the board as a code.
    const bool pipes = c.green.front() == '|';
    if (codes && pipes) labels.push_back("|1|122");
    const ToolRun run = Build(dir, LabelsFile(labels), With(options, {"--native", "m.msg"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string native = ReadFile(dir.path / "m.msg");
    ASSERT_FALSE(native.empty());
    EXPECT_EQ(native.find('\x1B'), std::string::npos);
    for (std::size_t i = 0; i < native.size(); ++i)
      if (native[i] == '\n') {
        ASSERT_TRUE(i > 0 && native[i - 1] == '\r') << "a line end at " << i << " is not CR LF";
      }
    const std::string ansi = ReadFile(dir.path / "m.ans");
    ExpectSameCells(Seen(c.board, native), codes ? Seen(c.board, ansi) : DrawAnsiArt(ansi));
  }
}

// --read with the board's codes gives the labels back with their codes, and
// --labels with those writes both files again byte for byte.
TEST_P(ColourCodes, ReadBackAndBuildTheSameFiles) {
  const BoardCase& c = GetParam();
  TempDir dir;
  ASSERT_EQ(Build(dir, LabelsFile(LabelsOf(c)), BoardOptions(c)).status, 0);
  for (const char* name : {"m.asc", "m.ans"}) {
    SCOPED_TRACE(name);
    const Arguments board = BoardOptions(c);
    const ToolRun read = RunTool({"--read", name, board[0], board[1], "--codes"}, dir.path);
    ASSERT_EQ(read.status, 0) << read.err;
    EXPECT_NE(read.out.find(c.board == Board::Synchronet ? "\xE2\x98\xBA" : c.green.substr(0, 2)), std::string::npos)
        << "the codes are read back: " << read.out;
    EXPECT_EQ(read.out.substr(0, read.out.find('\n')), LabelUtf8(c.green + "Files"));
    TempDir again;
    ASSERT_EQ(Build(again, read.out, BoardOptions(c)).status, 0);
    EXPECT_EQ(Difference(ReadFile(again.path / "m.asc"), ReadFile(dir.path / "m.asc")), "");
    EXPECT_EQ(Difference(ReadFile(again.path / "m.ans"), ReadFile(dir.path / "m.ans")), "");
  }
}

// The plain menu speaks what a caller sees: each label without its colour
// codes, trailing blanks dropped.
TEST_P(ColourCodes, LeaveTheirCodesOutOfThePlainMenu) {
  const BoardCase& c = GetParam();
  TempDir dir;
  const ToolRun run = Build(dir, LabelsFile(LabelsOf(c)), With(BoardOptions(c), {"--plain", "m.txt"}));
  ASSERT_EQ(run.status, 0) << run.err;
  std::string expected;
  const std::vector<std::string> shown = ShownLabels(c);
  for (std::size_t k = 0; k < shown.size(); ++k)
    expected += std::to_string(k + 1) + ") " + shown[k].substr(0, shown[k].find_last_not_of(' ') + 1) + "\r\n";
  EXPECT_EQ(ReadFile(dir.path / "m.txt"), expected);
}

INSTANTIATE_TEST_SUITE_P(Boards, ColourCodes, ::testing::ValuesIn(BoardCases),
                         [](const auto& c) { return std::string(c.param.name); });

// Without --codes every byte is as before: the same files with --board
// alone as with no option, and the colour code warned of.
TEST(ColourCodesOff, LeaveEveryByteAndWarningAsBefore) {
  TempDir plain, board;
  const std::string labels = LabelsFile({"|12Files", "Doors"});
  ASSERT_EQ(Build(plain, labels, {"--lowercase"}).status, 0);
  const ToolRun run = Build(board, labels, {"--board", "renegade", "--lowercase"});
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_FALSE(ReadFile(plain.path / "m.asc").empty());
  EXPECT_EQ(ReadFile(board.path / "m.asc"), ReadFile(plain.path / "m.asc"));
  EXPECT_EQ(ReadFile(board.path / "m.ans"), ReadFile(plain.path / "m.ans"));
  EXPECT_EQ(run.err,
            "lanternforge: labels.txt:1: Renegade reads '|12' and sets the foreground colour; the frame will be 3 "
            "columns short on the board\n");
  // A file with codes is not read as one without them.
  ASSERT_EQ(Build(board, labels, {"--board", "renegade", "--codes", "--lowercase"}).status, 0);
  const ToolRun read = RunTool({"--read", "m.ans"}, board.path);
  EXPECT_EQ(read.status, 1);
  EXPECT_EQ(read.out, "");
  EXPECT_EQ(read.err,
            "lanternforge: m.ans: a menu written with --codes: read it with --board NAME --codes (NAME: mystic, "
            "renegade, wwiv, enigma)\n");
}

// The options refused, each in one line with status 2.
TEST(ColourCodesOptions, RefuseWhatTheyCannotDo) {
  // clang-format off
  const struct { Arguments arguments; const char* says; } cases[] = {
    { {"--labels", "labels.txt", "--codes"},                         "--codes needs --board NAME" },
    { {"--labels", "labels.txt", "--native", "m.msg"},               "--native needs --board NAME" },
    { {"--native", "m.msg"},                                         "--native needs --board NAME" },
    { {"--read", "m.ans", "--codes"},                                "--codes needs --board NAME" },
    { {"--read", "m.ans", "--board", "mystic"},                      "--board goes with" },
    { {"--show", "m.ans", "--board", "mystic", "--codes", "--sauce"}, "--sauce goes with --labels, --menu or the dialogue" },
    { {"--read", "m.ans", "--board", "mystic", "--codes", "--native", "x.msg"}, "--native goes with" },
  };
  // clang-format on
  for (const auto& c : cases) {
    TempDir dir;
    PutFile(dir.path / "labels.txt", "Files\n");
    const ToolRun run = RunTool(c.arguments, dir.path);
    EXPECT_EQ(run.status, 2) << c.says;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir.path / "MENU.ANS") || fs::exists(dir.path / "m.msg") || fs::exists(dir.path / "M.MSG"));
  }
}

// --show of the ANSI menu with the board's codes draws them as the board
// does: "Files" in light green on blue, in the terminal.
TEST(ColourCodesShow, DrawsTheCodesAsTheirColours) {
  TempDir dir;
  ASSERT_EQ(Build(dir, LabelsFile({"|10|17Files"}), {"--board", "mystic", "--codes"}).status, 0);
  pty::PtyOptions options = pty::InDirectory(dir.path.string());
  options.argv = {LF_BINARY, "--show", "m.ans", "--board", "mystic", "--codes"};
  options.environment = {"TERM=xterm-256color", "LANG=C.UTF-8"};
  pty::PtyProgram program(options);
  ASSERT_TRUE(program.waitForText(4, "Files")) << program.screenDump();
  int column = 1;
  while (column < ScreenColumns && program.cell(4, column).character != U'F') ++column;
  EXPECT_EQ(column, 13);
  const pty::ScreenCell cell = program.cell(4, column);
  EXPECT_EQ(cell.foreground, 10);  // light green, ANSI's 2 bright
  EXPECT_EQ(cell.background, 4);   // blue, ANSI's 4
  EXPECT_EQ(program.rowText(4).find("|10"), std::string::npos);
  program.send("q");
  EXPECT_EQ(program.waitExit(), pty::ExitStatus::exited(0));
}

// The dialogue with --board mystic --codes: no warning for the colour codes
// typed, and the files, the native one too, those --labels writes.
TEST(ColourCodesDialogue, WritesWhatLabelsWrites) {
  TempDir dir;
  pty::PtyOptions options = pty::InDirectory(dir.path.string());
  options.argv = {LF_BINARY, "--board", "mystic", "--codes", "--native", "main.msg"};
  pty::PtyProgram program(options);
  ASSERT_NO_FATAL_FAILURE(TypeMenuTypeAndCount(program, SessionOfType(1)));
  program.send("|10|17Files|07\r");
  ASSERT_NO_FATAL_FAILURE(TypeFileNames(program, "main.asc", "main.ans"));
  ASSERT_EQ(program.waitExit(), pty::ExitStatus::exited(0)) << program.screenDump();
  const std::vector<std::string> lines = ShellLines(program);
  ASSERT_EQ(lines.size(), 1u) << program.screenDump();
  EXPECT_EQ(lines[0].rfind("Saved ", 0), 0u) << lines[0];

  TempDir scripted;
  const ToolRun run = Build(scripted, "|10|17Files|07\n", {"--board", "mystic", "--codes", "--native", "main.msg"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::pair<const char*, const char*> pairs[] = {{"main.asc", "m.asc"}, {"main.ans", "m.ans"}, {"main.msg", "main.msg"}};
  for (const auto& [typed, scriptedName] : pairs)
    EXPECT_EQ(Difference(ReadFile(dir.path / typed), ReadFile(scripted.path / scriptedName)), "") << typed;
  EXPECT_EQ(TextAt(Seen(Board::Mystic, ReadFile(dir.path / "main.ans")), 4, 13, 5), "Files");
}

// ---- the board's codes in a menu of another look -------------------------------------

// A look and a board: the box's width, where its frame stands (the indent
// and the column of the right side), the frame's corner and side glyphs.
struct CodedLookCase {
  const char* name;
  std::size_t board;  // a row of BoardCases
  Arguments look;
  int width;
  int left, right;
  std::uint8_t topLeft, side, bottomLeft, topRight, bottomRight;
};
void PrintTo(const CodedLookCase& c, std::ostream* out) { *out << c.name; }

// clang-format off
const CodedLookCase CodedLookCases[] = {
  // name                 board  look                                                               width left right  ╔     ║     ╚     ╗     ╝
  { "MysticSingle40",     1, {"--frame", "single", "--width", "40"},                                40,  3,   38,   0xDA, 0xB3, 0xC0, 0xBF, 0xD9 },
  { "SynchronetKeys",     0, {"--keys", "auto", "--heading", "Main Menu", "--colours", "readable"}, 80,  4,   76,   0xC9, 0xBA, 0xC8, 0xBB, 0xBC },
  { "PcboardAscii132",    5, {"--width", "132", "--frame", "ascii", "--keys", "M,F,D,B,G"},         132, 5,   128,  '+',  '|',  '+',  '+',  '+'  },
  { "WildcatNight",       6, {"--colours", "night", "--heading", "Files", "--frame", "single"},     80,  4,   76,   0xDA, 0xB3, 0xC0, 0xBF, 0xD9 },
  { "WwivKeys40",         4, {"--width", "40", "--keys", "1,22,333,A,B", "--heading", "Doors"},     40,  3,   38,   0xC9, 0xBA, 0xC8, 0xBB, 0xBC },
  { "EnigmaCustom132",    3, {"--width", "132", "--heading", "Main", "--colours",
                              "frame=yellow,panel=blue,label=white,key=bright-cyan,heading=white"}, 132, 5,   128,  0xC9, 0xBA, 0xC8, 0xBB, 0xBC },
  { "RenegadeKeys",       2, {"--keys", "auto", "--colours", "readable"},                           80,  4,   76,   0xC9, 0xBA, 0xC8, 0xBB, 0xBC },
};
// clang-format on

class CodedLook : public ::testing::TestWithParam<CodedLookCase> {};

// The cells of `picture`'s rows from `top` to `bottom`, one string, row after row.
std::string RowsText(const ArtPicture& picture, int top, int bottom) {
  std::string text;
  for (int row = top; row <= bottom; ++row) text += TextAt(picture, row, 1, picture.columns);
  return text;
}

// With the board's codes in the labels, every row of the box has its frame
// in the look's columns and nothing beyond it; the labels show their 20
// characters in order, each followed by the colours it started in (the
// label's, or the board's normal ones in the ASCII file); --read with the
// board's codes gives them back with their codes, and --labels with the same
// look builds both files again byte for byte.
TEST_P(CodedLook, KeepsTheFrameInItsColumnsAndReadsBack) {
  const CodedLookCase& c = GetParam();
  const BoardCase& board = BoardCases[c.board];
  TempDir dir;
  const ToolRun run = Build(dir, LabelsFile(LabelsOf(board)), With(BoardOptions(board), c.look));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> shown = ShownLabels(board);
  for (const char* name : {"m.asc", "m.ans"}) {
    SCOPED_TRACE(name);
    const ArtPicture picture = Seen(board.board, ReadFile(dir.path / name), c.width);
    int top = 1;
    while (top <= picture.rows && picture.at(top, c.right).character != c.topRight) ++top;
    ASSERT_LE(top, picture.rows) << "no top border";
    ASSERT_EQ(picture.at(top, c.left).character, c.topLeft);
    int bottom = top + 1;
    for (; bottom <= picture.rows; ++bottom) {
      const std::uint8_t left = picture.at(bottom, c.left).character, right = picture.at(bottom, c.right).character;
      if (left == c.bottomLeft && right == c.bottomRight) break;
      EXPECT_EQ(left, c.side) << "row " << bottom << " left side";
      EXPECT_EQ(right, c.side) << "row " << bottom << " right side";
    }
    ASSERT_LE(bottom, picture.rows) << "no bottom border";
    EXPECT_EQ(picture.at(bottom, c.left).character, c.bottomLeft);
    for (int row = top; row <= bottom; ++row)
      for (int column = c.right + 1; column <= c.width; ++column)
        ASSERT_EQ(picture.at(row, column).character, ' ') << "row " << row << " column " << column;
    // The labels in their order, each followed by the colours before it.
    const std::string text = RowsText(picture, top + 1, bottom - 1);
    std::size_t at = 0;
    for (std::size_t k = 0; k < shown.size(); ++k) {
      SCOPED_TRACE("label " + std::to_string(k + 1));
      const std::size_t found = text.find(shown[k], at);
      ASSERT_NE(found, std::string::npos) << "after " << at << " in\n" << text;
      const int row = top + 1 + static_cast<int>(found) / c.width, column = static_cast<int>(found) % c.width + 1;
      EXPECT_EQ(ColoursAt(picture, row, column + LabelWidth), ColoursAt(picture, row, column - 1)) << "behind the label";
      at = found + LabelWidth;
    }
    const ToolRun read = RunTool({"--read", name, "--board", BoardOptions(board)[1], "--codes"}, dir.path);
    ASSERT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.out.substr(0, read.out.find('\n')), LabelUtf8(board.green + "Files"));
    TempDir again;
    ASSERT_EQ(Build(again, read.out, With(BoardOptions(board), c.look)).status, 0);
    EXPECT_EQ(Difference(ReadFile(again.path / "m.asc"), ReadFile(dir.path / "m.asc")), "");
    EXPECT_EQ(Difference(ReadFile(again.path / "m.ans"), ReadFile(dir.path / "m.ans")), "");
  }
}

// The native file of the look, shown by its board on a terminal as wide as
// the menu, is the ANSI menu shown by the board, cell for cell: keys,
// heading, frame and colours.
TEST_P(CodedLook, NativeFileLooksLikeTheAnsiMenu) {
  const CodedLookCase& c = GetParam();
  const BoardCase& board = BoardCases[c.board];
  TempDir dir;
  const ToolRun run = Build(dir, LabelsFile(LabelsOf(board)), With(BoardOptions(board), With(c.look, {"--native", "m.msg"})));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string native = ReadFile(dir.path / "m.msg");
  EXPECT_EQ(native.find('\x1B'), std::string::npos);
  const ArtPicture ansi = Seen(board.board, ReadFile(dir.path / "m.ans"), c.width);
  ExpectSameCells(Seen(board.board, native, c.width), ansi);
  // On a terminal no wider than the menu: no row of the box wraps.
  int widest = 0;
  for (int row = 1; row <= ansi.rows; ++row)
    for (int column = 1; column <= ansi.columns; ++column)
      if (ansi.at(row, column).character != ' ') widest = std::max(widest, column);
  EXPECT_EQ(widest, c.right);
}

INSTANTIATE_TEST_SUITE_P(Looks, CodedLook, ::testing::ValuesIn(CodedLookCases),
                         [](const auto& c) { return std::string(c.param.name); });

// The page of a 132-column menu holds each row whole: the top border's two
// corners on one line of the page, as many lines as the menu has rows.
TEST(CodedLookPage, ShowsA132ColumnMenuWhole) {
  TempDir dir;
  const ToolRun run =
      Build(dir, LabelsFile({"|10Files", "Doors"}), {"--board", "mystic", "--codes", "--lowercase", "--width", "132",
                                                     "--html", "m.html", "--native", "m.msg"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string page = ReadFile(dir.path / "m.html");
  const std::string topLeft = "\xE2\x95\x94", topRight = "\xE2\x95\x97";  // ╔ ╗
  const std::size_t corner = page.find(topLeft);
  ASSERT_NE(corner, std::string::npos);
  const std::size_t lineEnd = page.find('\n', corner);
  EXPECT_NE(page.substr(corner, lineEnd - corner).find(topRight), std::string::npos) << "the top border wraps";
  EXPECT_NE(page.find("<span class=\"f10 b7\">Files"), std::string::npos) << "the code's colour";
}

}  // namespace
}  // namespace lf::test
