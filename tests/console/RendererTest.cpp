// The screen renderer: the exact bytes of small frames, and, through a small
// emulator of the sequences it sends, that every frame leaves the terminal
// showing exactly the screen model.
#include "console/ScreenRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "console/Cp437.h"

namespace lf {
namespace {

// ---- a terminal for the renderer's output ----------------------------------

// Understands just the sequences the renderer may send (autowrap off); any
// other byte fails the test, so a stray control character is caught.
struct MiniTerminal {
  struct Glyph {
    char32_t character = U' ';
    int foreground = -1, background = -1;  // ANSI colour, -1 default
    bool bold = false, blink = false;
  };
  int rows, columns;
  std::vector<Glyph> cells;
  int row = 1, column = 1;
  Glyph pen;
  bool cursorVisible = true;
  bool autowrap = true;

  MiniTerminal(int r, int c) : rows(r), columns(c), cells(static_cast<std::size_t>(r * c)) {}
  Glyph& at(int r, int c) { return cells[static_cast<std::size_t>((r - 1) * columns + (c - 1))]; }

  void sgr(const std::vector<int>& values) {
    for (int v : values) {
      if (v == 0) pen = Glyph{};
      else if (v == 1) pen.bold = true;
      else if (v == 22) pen.bold = false;
      else if (v == 5) pen.blink = true;
      else if (v == 25) pen.blink = false;
      else if (v == 7) pen.foreground = -7;  // reverse, only for the size notice
      else if (v >= 30 && v <= 37) pen.foreground = v - 30;
      else if (v >= 90 && v <= 97) pen.foreground = v - 90 + 8;
      else if (v >= 40 && v <= 47) pen.background = v - 40;
      else if (v >= 100 && v <= 107) pen.background = v - 100 + 8;
      else ADD_FAILURE() << "SGR " << v;
    }
  }

  void csi(bool question, const std::vector<int>& values, char final) {
    int first = values.empty() || values[0] == 0 ? 1 : values[0];
    if (question) {
      ASSERT_EQ(values.size(), 1u);
      if (values[0] == 25) cursorVisible = final == 'h';
      else if (values[0] == 7) autowrap = final == 'h';
      else ADD_FAILURE() << "mode " << values[0];
      return;
    }
    switch (final) {
      case 'H':
        row = first;
        column = values.size() > 1 && values[1] > 0 ? values[1] : 1;
        break;
      case 'A': row -= first; break;
      case 'B': row += first; break;
      case 'C': column += first; break;
      case 'D': column -= first; break;
      case 'G': column = first; break;
      case 'J':
        ASSERT_EQ(values.size(), 1u);
        ASSERT_EQ(values[0], 2);
        for (Glyph& cell : cells) cell = Glyph{U' ', pen.foreground, pen.background, false, false};
        break;
      case 'X':  // ECH: blanks in the pen's background, the cursor stays
        for (int c = column; c < column + first && c <= columns; ++c) at(row, c) = Glyph{U' ', pen.foreground, pen.background, false, false};
        break;
      case 'm': sgr(values.empty() ? std::vector<int>{0} : values); break;
      default: ADD_FAILURE() << "CSI " << final;
    }
    ASSERT_TRUE(row >= 1 && row <= rows && column >= 1 && column <= columns) << row << "," << column;
  }

  void feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      auto byte = static_cast<unsigned char>(bytes[i]);
      if (byte == 0x1B) {
        ASSERT_LT(i + 1, bytes.size());
        ASSERT_EQ(bytes[i + 1], '[');
        i += 2;
        bool question = i < bytes.size() && bytes[i] == '?';
        if (question) ++i;
        std::vector<int> values;
        bool any = false;
        int value = 0;
        for (; i < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[i])) || bytes[i] == ';'); ++i) {
          if (bytes[i] == ';') values.push_back(value), value = 0;
          else value = value * 10 + (bytes[i] - '0');
          any = true;
        }
        if (any) values.push_back(value);
        ASSERT_LT(i, bytes.size());
        csi(question, values, bytes[i++]);
      } else if (byte == '\r') {
        column = 1, ++i;
      } else if (byte == '\n') {
        ASSERT_LT(row, rows);
        ++row, ++i;
      } else if (byte == '\b') {
        ASSERT_GT(column, 1);
        --column, ++i;
      } else {
        ASSERT_GE(byte, 0x20) << "control byte " << int{byte};
        ASSERT_NE(byte, 0x7F);
        std::size_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
        char32_t c = length == 1 ? byte : byte & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) c = c << 6 | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        i += length;
        ASSERT_FALSE(autowrap) << "drawing with autowrap on";
        at(row, column) = Glyph{c, pen.foreground, pen.background, pen.bold, pen.blink};
        if (column < columns) ++column;
      }
    }
  }
};

// What the terminal must show for a model cell; of a blank, only what shows:
// its background.  A bright background (8-15) is SGR 100-107, or on the
// Linux console the background with blink.
void ExpectShows(MiniTerminal& t, const Screen& screen, int shownRows, int shownColumns, ColourStyle style) {
  const bool linuxConsole = style == ColourStyle::LinuxConsole;
  for (int r = 1; r <= shownRows; ++r)
    for (int c = 1; c <= shownColumns; ++c) {
      const Cell& cell = screen.at(r, c);
      const MiniTerminal::Glyph& glyph = t.at(r, c);
      int foreground = style == ColourStyle::Xterm ? glyph.foreground : glyph.foreground + (glyph.bold ? 8 : 0);
      const bool brightBackground = cell.background >= 8;
      const int background = linuxConsole && glyph.blink && brightBackground ? glyph.background + 8 : glyph.background;
      ASSERT_EQ(glyph.character, Cp437Codepoint(cell.character)) << r << "," << c;
      ASSERT_EQ(background, AnsiColour(cell.background)) << r << "," << c;
      if (glyph.character == U' ' || glyph.character == 0) continue;
      ASSERT_EQ(foreground, AnsiColour(cell.foreground)) << r << "," << c;
      ASSERT_EQ(glyph.blink, cell.blink || (linuxConsole && brightBackground)) << r << "," << c;
    }
}

Screen Filled(Cell cell) {
  Screen screen;
  screen.cells.fill(cell);
  return screen;
}

Screen Filled(const TrueColourCell& cell) {
  Screen screen;
  for (int row = 1; row <= ScreenRows; ++row)
    for (int column = 1; column <= ScreenColumns; ++column) screen.setColoured(row, column, cell);
  return screen;
}

// ---- colours ---------------------------------------------------------------

TEST(Renderer, CgaColoursMapToAnsi) {
  // clang-format off
  constexpr int Expected[16] = {
    // black blue green cyan red magenta brown grey
           0,   4,    2,   6,  1,      5,    3,   7,
    //  dark grey and the bright colours
           8,  12,   10,  14,  9,     13,   11,  15,
  };
  // clang-format on
  for (int colour = 0; colour < 16; ++colour) EXPECT_EQ(AnsiColour(colour), Expected[colour]) << colour;
}

// ---- exact bytes -----------------------------------------------------------

// What every full redraw begins with: cursor hidden, autowrap off, the
// terminal cleared in its default colours.
const std::string Clear = "\x1b[?25l\x1b[?7l\x1b[0m\x1b[H\x1b[2J";

// A first frame of a blank screen, then `screen` with a few cells changed:
// the bytes of the second frame.
std::string ChangeFrame(const Screen& blank, const Screen& screen, RenderOptions options = {}) {
  RenderState state;
  std::string out;
  RenderFrame(out, state, blank, CursorState{}, options);
  out.clear();
  RenderFrame(out, state, screen, CursorState{}, options);
  return out;
}

TEST(Renderer, FirstFrameClearsAndDrawsEveryCell) {
  RenderState state;
  std::string out;
  RenderFrame(out, state, Filled(Cell{' ', 7, false, 0}), CursorState{}, RenderOptions{});
  // Row by row; after column 80 the next row is reached by LF and CR.
  std::string expected = Clear + "\x1b[0;37;40m" + std::string(80, ' ');
  for (int row = 2; row <= 25; ++row) expected += "\n\r" + std::string(80, ' ');
  EXPECT_EQ(out, expected);
}

TEST(Renderer, SmallChangesCostLittle) {
  RenderState state;
  RenderOptions options;
  std::string out;
  Screen screen = Filled(Cell{' ', 7, false, 0});
  RenderFrame(out, state, screen, CursorState{}, options);

  screen.at(1, 1) = Cell{'A', 14, false, 1};
  out.clear();
  RenderFrame(out, state, screen, CursorState{}, options);
  EXPECT_EQ(out, "\x1b[H\x1b[93;44mA");

  screen.at(23, 17) = Cell{'_', 15, false, 0};
  out.clear();
  RenderFrame(out, state, screen, CursorState{}, options);
  EXPECT_EQ(out, "\x1b[23;17H\x1b[97;40m_");

  // The blink of the key wait: one step back and one glyph.
  screen.at(23, 17).character = ' ';
  out.clear();
  RenderFrame(out, state, screen, CursorState{}, options);
  EXPECT_EQ(out, "\b ");

  out.clear();
  RenderFrame(out, state, screen, CursorState{}, options);
  EXPECT_EQ(out, "");  // nothing changed, nothing sent

  screen.at(23, 20) = Cell{'x', 15, false, 0};
  out.clear();
  RenderFrame(out, state, screen, CursorState{}, options);
  EXPECT_EQ(out, "\x1b[2Cx");  // the blanks between are in other colours than the pen's
}

TEST(Renderer, UnchangedCellsReprintedWhenShorterThanAMove) {
  Screen blank = Filled(Cell{' ', 7, false, 0});
  Screen screen = blank;
  screen.at(1, 1).character = 'a';
  screen.at(1, 4).character = 'b';
  screen.at(2, 1).character = 'c';
  EXPECT_EQ(ChangeFrame(blank, screen), "\x1b[Ha  b\n\rc");
}

TEST(Renderer, CursorShownOnlyWhenVisible) {
  RenderState state;
  RenderOptions options;
  std::string out;
  Screen screen = Filled(Cell{' ', 7, false, 1});
  RenderFrame(out, state, screen, CursorState{5, 10, true}, options);
  EXPECT_EQ(out.substr(0, Clear.size()), Clear);
  EXPECT_EQ(out.substr(out.size() - 13), "\x1b[5;10H\x1b[?25h");

  // An echoed key is drawn with the cursor left on, which then stands behind it.
  screen.at(5, 10) = Cell{'k', 11, false, 5};
  out.clear();
  RenderFrame(out, state, screen, CursorState{5, 11, true}, options);
  EXPECT_EQ(out, "\x1b[96;45mk");

  // The erase of the line editor: back, blank, back.
  screen.at(5, 10) = Cell{' ', 11, false, 5};
  out.clear();
  RenderFrame(out, state, screen, CursorState{5, 10, true}, options);
  EXPECT_EQ(out, "\b \b");

  // A bigger change hides the cursor while it is drawn.
  for (int column = 1; column <= 9; ++column) screen.at(6, column).character = 'x';
  out.clear();
  RenderFrame(out, state, screen, CursorState{5, 10, true}, options);
  EXPECT_EQ(out.substr(0, 6), "\x1b[?25l");
  EXPECT_EQ(out.substr(out.size() - 6), "\x1b[?25h");

  out.clear();
  RenderFrame(out, state, screen, CursorState{5, 11, false}, options);
  EXPECT_EQ(out, "\x1b[?25l");
}

// A terminal that erases in colour is cleared in the commonest blank
// background; only the other cells are drawn.
TEST(Renderer, BackColourEraseClearsInColourAndSkipsItsBlanks) {
  RenderOptions options;
  options.backColourErase = true;
  RenderState state;
  std::string out;
  Screen screen = Filled(Cell{' ', 14, false, 1});
  screen.at(1, 1) = Cell{' ', 7, false, 0};
  screen.at(2, 3) = Cell{'A', 14, false, 1};
  RenderFrame(out, state, screen, CursorState{}, options);
  EXPECT_EQ(out, "\x1b[?25l\x1b[?7l\x1b[0;37;44m\x1b[H\x1b[2J\x1b[40m \n\x1b[C\x1b[93;44mA");

  // A frame that changes most cells is a full redraw again.
  screen = Filled(Cell{' ', 7, false, 0});
  out.clear();
  RenderFrame(out, state, screen, CursorState{}, options);
  EXPECT_EQ(out, "\x1b[?7l\x1b[0;37;40m\x1b[H\x1b[2J");

  // On a larger terminal only the model's part is blanked in colour.
  options.rows = 26;
  state = RenderState{};
  out.clear();
  RenderFrame(out, state, Filled(Cell{' ', 7, false, 1}), CursorState{}, options);
  std::string expected = "\x1b[?25l\x1b[?7l\x1b[0m\x1b[H\x1b[2J\x1b[0;37;44m\x1b[80X";
  for (int row = 2; row <= 25; ++row) expected += "\n\x1b[80X";
  EXPECT_EQ(out, expected);
}

TEST(Renderer, ControlBytesAndEscapeShowAsGlyphs) {
  Screen blank = Filled(Cell{' ', 7, false, 0});
  Screen screen = blank;
  const std::uint8_t row[] = {0x1B, 0x07, 0x0D, 0x0A, 0x08, 0x00, 0x7F, 0x9B, 0xCD};
  for (std::size_t i = 0; i < sizeof row; ++i) screen.at(1, static_cast<int>(i) + 1).character = row[i];
  EXPECT_EQ(ChangeFrame(blank, screen), "\x1b[H←•♪◙◘ ⌂¢═");
}

TEST(Renderer, LinuxConsoleBrightAsBold) {
  RenderOptions options;
  options.colours = ColourStyle::LinuxConsole;
  Screen blank = Filled(Cell{' ', 14, false, 1});
  Screen screen = blank;
  screen.at(1, 1) = Cell{'a', 14, false, 1};
  screen.at(1, 2) = Cell{'b', 7, false, 1};
  screen.at(1, 3) = Cell{'c', 8, true, 1};
  EXPECT_EQ(ChangeFrame(blank, screen, options), "\x1b[Ha\x1b[22;37mb\x1b[1;30;5mc");

  RenderState state;
  std::string out;
  RenderFrame(out, state, blank, CursorState{}, options);
  const std::string start = Clear + "\x1b[0;1;33;44m ";
  EXPECT_EQ(out.substr(0, start.size()), start);
}

// The viewer's bright backgrounds: SGR 100-107, or the Linux console's blink.
TEST(Renderer, BrightBackgrounds) {
  Screen blank = Filled(Cell{' ', 7, false, 0});
  Screen screen = blank;
  screen.at(1, 1) = Cell{'a', 15, false, 12};
  screen.at(1, 2) = Cell{'b', 15, false, 4};
  screen.at(1, 3) = Cell{'c', 15, false, 9};
  EXPECT_EQ(ChangeFrame(blank, screen), "\x1b[H\x1b[97;101ma\x1b[41mb\x1b[104mc");
  RenderOptions options;
  options.colours = ColourStyle::LinuxConsole;
  EXPECT_EQ(ChangeFrame(blank, screen, options), "\x1b[H\x1b[1;41;5ma\x1b[41;25mb\x1b[44;5mc");
}

// The viewer's 24-bit colours: SGR 38;2 and 48;2 on a terminal that takes
// them, from a reset pen in and out; elsewhere the nearest VGA colours the
// cells hold beside them, as if there were none.
TEST(Renderer, TrueColours) {
  constexpr std::uint32_t Orange = TrueColourBit | 0xFA140A, Navy = TrueColourBit | 0x141EA0;
  const Screen blank = Filled(Cell{' ', 7, false, 0});
  Screen screen = blank;
  screen.setColoured(1, 1, TrueColourCell{{'a', 4, false, 1}, Orange, Navy});
  screen.at(1, 2) = Cell{'b', 4, false, 1};
  screen.setColoured(1, 3, TrueColourCell{{'c', 4, false, 1}, 0, Navy});
  screen.setColoured(1, 4, TrueColourCell{{'d', 4, false, 1}, 0, Navy});
  struct Case {
    bool trueColour;
    const char* bytes;
  };
  const Case cases[] = {
      {true, "\x1b[H\x1b[0;38;2;250;20;10;48;2;20;30;160ma\x1b[0;31;44mb\x1b[0;31;48;2;20;30;160mcd"},
      {false, "\x1b[H\x1b[31;44mabcd"},
  };
  for (const Case& c : cases) {
    RenderOptions options;
    options.trueColour = c.trueColour;
    EXPECT_EQ(ChangeFrame(blank, screen, options), c.bytes) << c.trueColour;
  }
  // A full redraw never leaves a blank in a 24-bit colour to the clear.
  RenderOptions options;
  options.trueColour = options.backColourErase = true;
  RenderState state;
  std::string out;
  RenderFrame(out, state, Filled(TrueColourCell{{' ', 7, false, 1}, 0, Navy}), CursorState{}, options);
  const std::string start = "\x1b[?25l\x1b[?7l\x1b[0;37;40m\x1b[H\x1b[2J\x1b[0;37;48;2;20;30;160m ";
  EXPECT_EQ(out.substr(0, start.size()), start);
}

// The 24-bit colours sit beside the cells: a change of them alone is a
// change, and a frame of a few rows keeps the other rows' colours in the
// state, whichever of the two screens has a table of them.
TEST(Renderer, TrueColoursAloneChangeAndAreKept) {
  constexpr std::uint32_t Orange = TrueColourBit | 0xFA140A;
  RenderOptions options;
  options.trueColour = true;
  const Screen plain = Filled(Cell{'x', 7, false, 0});
  Screen coloured = plain;
  coloured.setColoured(2, 1, TrueColourCell{{'x', 7, false, 0}, Orange, 0});
  coloured.setColoured(5, 1, TrueColourCell{{'x', 7, false, 0}, Orange, 0});
  RenderState state;
  std::string out;
  RenderFrame(out, state, plain, CursorState{}, options);
  out.clear();
  EXPECT_EQ(RenderFrame(out, state, coloured, CursorState{}, options, RowBit(2)), RowBit(2));
  EXPECT_EQ(out, "\x1b[2H\x1b[0;38;2;250;20;10;40mx");
  EXPECT_EQ(state.shown.colouredAt(2, 1).foregroundRgb, Orange);
  EXPECT_EQ(state.shown.colouredAt(5, 1).foregroundRgb, 0u) << "row 5 was not drawn, so not copied";
  out.clear();
  EXPECT_EQ(RenderFrame(out, state, coloured, CursorState{}, options, RowBit(2) | RowBit(5)), RowBit(5));
  EXPECT_EQ(state.shown.colouredAt(5, 1).foregroundRgb, Orange);
  // Back to a screen with no table at all: the coloured rows change back.
  out.clear();
  EXPECT_EQ(RenderFrame(out, state, plain, CursorState{}, options), RowBit(2) | RowBit(5));
  EXPECT_EQ(state.shown.colouredAt(2, 1), TrueColourCell{plain.at(2, 1)});
  EXPECT_EQ(state.shown.colouredAt(5, 1), TrueColourCell{plain.at(5, 1)});
  // A cell's colours read back as set, and a screen with none has no table.
  EXPECT_TRUE(plain.trueColours.empty());
  EXPECT_EQ(coloured.colouredAt(2, 1), (TrueColourCell{{'x', 7, false, 0}, Orange, 0}));
  static_assert(sizeof(Cell) == 4, "the dialogue keeps three screens of cells");
}

TEST(Renderer, AsciiStandInsWithoutUtf8) {
  RenderOptions options;
  options.glyphs = GlyphStyle::Ascii;
  Screen blank = Filled(Cell{' ', 7, false, 0});
  Screen screen = blank;
  const std::uint8_t row[] = {0xC9, 0xCD, 0xBB, 0xBA, 0xB0, 0xDB, 0x82, 0x1B};
  for (std::size_t i = 0; i < sizeof row; ++i) screen.at(1, static_cast<int>(i) + 1).character = row[i];
  EXPECT_EQ(ChangeFrame(blank, screen, options), "\x1b[H+=+|##e<");
}

TEST(Renderer, SmallTerminalShowsWhatFitsAndTheNotice) {
  RenderState state;
  RenderOptions options;
  options.rows = 20;
  options.columns = 60;
  std::string out;
  Screen screen = Filled(Cell{'X', 7, false, 0});
  RenderFrame(out, state, screen, CursorState{}, options);
  MiniTerminal terminal(20, 60);
  terminal.feed(out);
  EXPECT_EQ(std::count(out.begin(), out.end(), 'X'), 19 * 60);
  ExpectShows(terminal, screen, 19, 60, ColourStyle::Xterm);
  std::string notice;
  for (int c = 1; c <= 60; ++c) notice += static_cast<char>(terminal.at(20, c).character);
  EXPECT_EQ(notice, "Lanternforge needs an 80 x 25 terminal; this one is 60 x 20 ");
  EXPECT_EQ(SizeNotice(20, 60), "Lanternforge needs an 80 x 25 terminal; this one is 60 x 20");
}

// ---- every frame shows the model -------------------------------------------

struct Geometry {
  int rows, columns;
  ColourStyle style;
  bool backColourErase = false;
};

void PrintTo(const Geometry& g, std::ostream* out) { *out << g.columns << " x " << g.rows; }

class RendererRoundTrip : public ::testing::TestWithParam<Geometry> {};

// Random screens and random small changes, as the dialogue makes them: after
// each frame the emulated terminal shows exactly the model, and the cursor is
// where the model's is whenever it is visible.  Each frame gives back every
// row it changed and leaves the state holding the model.  The frames are
// drawn once with every row compared and once told only the rows touched,
// as the console tells them.
void RoundTrip(const Geometry& g, bool told) {
  SCOPED_TRACE(told ? "told the rows touched" : "every row compared");
  std::mt19937 random(1994);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  auto randomCell = [&] {
    // Mostly blanks and few colours, like real screens, so that the clear
    // colours, reprints and colour runs all come into play.
    auto character = static_cast<std::uint8_t>(pick(0, 3) == 0 ? pick(0, 255) : ' ');
    // Bright backgrounds, which only the viewer's art has, come without blink.
    const bool blink = pick(0, 20) == 0;
    const int background = pick(0, 3) != 0 ? 1 : pick(0, 7) + (!blink && pick(0, 2) == 0 ? 8 : 0);
    return Cell{character, static_cast<std::uint8_t>(pick(0, 3) == 0 ? pick(0, 15) : 7), blink,
                static_cast<std::uint8_t>(background)};
  };
  RenderOptions options{g.rows, g.columns, g.style, GlyphStyle::Utf8, g.backColourErase};
  RenderState state;
  MiniTerminal terminal(g.rows, g.columns);
  Screen screen;
  for (Cell& cell : screen.cells) cell = randomCell();
  int shownRows = std::min(25, g.rows < 25 || g.columns < 80 ? g.rows - 1 : 25);
  int shownColumns = std::min(80, g.columns);
  for (int frame = 0; frame < 300; ++frame) {
    const Screen before = screen;
    RowSet touched = 0;
    int changes = pick(0, 9) == 0 ? 2000 : pick(0, 12);
    for (int i = 0; i < changes; ++i) {
      int row = pick(1, 25), column = pick(1, 80);
      screen.at(row, column) = pick(0, 2) == 0 ? randomCell() : screen.at(row, pick(1, 80));
      touched |= RowBit(row);
    }
    CursorState cursor{pick(1, 25), pick(1, 80), pick(0, 3) == 0};
    if (frame % 97 == 96) state.drawn = false;  // as after a resize
    std::string out;
    const RowSet changed = RenderFrame(out, state, screen, cursor, options, told ? touched : AllRows);
    for (int row = 1; row <= 25; ++row) {
      if (std::equal(&screen.at(row, 1), &screen.at(row, 80) + 1, &before.at(row, 1))) continue;
      EXPECT_NE(changed & RowBit(row), 0u) << "frame " << frame << ", row " << row;
    }
    EXPECT_TRUE(state.shown.cells == screen.cells) << "frame " << frame;
    terminal.feed(out);
    ASSERT_NO_FATAL_FAILURE(ExpectShows(terminal, screen, shownRows, shownColumns, g.style)) << "frame " << frame;
    EXPECT_EQ(terminal.cursorVisible, cursor.visible);
    if (cursor.visible) {
      EXPECT_EQ(terminal.row, std::min(cursor.row, shownRows)) << "frame " << frame;
      EXPECT_EQ(terminal.column, std::min(cursor.column, shownColumns)) << "frame " << frame;
    }
  }
}

TEST_P(RendererRoundTrip, TerminalShowsTheModelAfterEveryFrame) {
  RoundTrip(GetParam(), false);
  RoundTrip(GetParam(), true);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RendererRoundTrip,
                         ::testing::Values(Geometry{25, 80, ColourStyle::Xterm}, Geometry{30, 100, ColourStyle::Xterm},
                                           Geometry{20, 60, ColourStyle::Xterm},
                                           Geometry{25, 80, ColourStyle::LinuxConsole},
                                           Geometry{25, 80, ColourStyle::Xterm, true},
                                           Geometry{30, 100, ColourStyle::Xterm, true},
                                           Geometry{20, 60, ColourStyle::Xterm, true},
                                           Geometry{25, 80, ColourStyle::LinuxConsole, true}),
                         [](const auto& test) {
                           return std::to_string(test.param.columns) + "x" + std::to_string(test.param.rows) +
                                  (test.param.style == ColourStyle::LinuxConsole ? "_linux" : "") +
                                  (test.param.backColourErase ? "_bce" : "");
                         });

}  // namespace
}  // namespace lf
