// ANSI and ASCII art as an 80-column ANSI-BBS terminal shows it: the bytes of
// an art file (a menu file, a drawing) read into a picture of code page 437
// cells with their colours, as tall as the art needs.  Pure: no terminal, no
// file.  The viewer, the HTML page and the UTF-8 copy read art through here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/Platform.h"

namespace lf {

// One cell of a picture, kept small since tall art holds many: the glyph and
// the two VGA colours 0-15, the foreground in the low four bits.
struct ArtCell {
  std::uint8_t character = ' ';
  std::uint8_t colours = 7;
  friend bool operator==(const ArtCell&, const ArtCell&) = default;
};

// The picture an ANSI-BBS terminal of 80 x 25 leaves of a file, with what
// scrolled off its top kept above it.  Colours are as a VGA shows them: bold
// is the bright foreground (8-15), blink the bright background (8-15), so
// `blink` is never set.  A 24-bit colour (PabloDraw's CSI t) is kept beside
// the nearest of the 16, which every cell holds.
struct ArtPicture {
  std::vector<ArtCell> cells;  // `rows` rows of `columns` cells, row 1 first
  // Empty while the art sets no 24-bit colour; then two to a cell, the
  // foreground's and the background's, each 0 or TrueColourBit | 0xRRGGBB.
  std::vector<std::uint32_t> trueColours;
  int rows = 0;             // the rows written (a cell drawn or erased in colour)
  int screenTop = 1;        // the row at the top of the terminal's screen when the file ended
  bool cut = false;         // the art went on below MaxArtRows, which is not drawn
  int columns = ScreenColumns;  // the terminal's width, set before the first byte is drawn
  TrueColourCell at(int row, int column) const;
};

// How many rows a picture holds at most: the art below this is not drawn, so
// that a file of line ends alone cannot ask for gigabytes of cells.
constexpr int MaxArtRows = 10000;

// The 16 VGA text-mode colours in the screen model's order (0-7, then the
// bright 8-15) as 0xRRGGBB, as ansilove draws them: dim channels at 0xAA,
// bright ones at 0xFF with 0x55 beneath, brown's green at 0x55.
// clang-format off
inline constexpr std::array<std::uint32_t, 16> VgaColours = {
  0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
  0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};
// clang-format on

// The nearest of the 16 VGA colours (screen-model order) to 0xRRGGBB, by the
// sum of the squared differences of the three components.
int NearestVgaColour(std::uint32_t rgb);

// Reads `bytes` as an ANSI-BBS terminal does, starting on a cleared screen in
// light grey on black: every byte is one cell of its code page 437 glyph (the
// control glyphs too), except CR (to column 1), LF (to column 1 of the next
// row), BS (one column back), TAB (to the next multiple of 8, plus 1), ESC,
// which starts an escape sequence, and SUB, which ends the text, so that a
// SAUCE record behind it is never drawn.  A cell written in column 80 moves
// the cursor to the next row at once, and a move below row 25 of the screen
// scrolls it.  The sequences acted on: the cursor moves CSI H, f, A, B, C, D
// (within the screen), the erases CSI J and K, save and restore CSI s, u,
// SGR (0 reset, 1 bold, 5 blink, 7 reverse, 22, 25, 27 their ends, 30-37 and
// 40-47 the colours, 39 and 49 the defaults, 90-97 and 100-107 the bright
// ones) and PabloDraw's 24-bit colours CSI 0;R;G;B t (the background) and
// CSI 1;R;G;B t (the foreground), as ansilove reads them: a missing
// component or one above 255 is 0, and the colour holds until SGR sets that
// colour again.  Every other sequence is read whole and ignored.
// `columns` is the width of the terminal (a 132-column menu is drawn on a
// 132-column one); its rows still number 25.
ArtPicture DrawAnsiArt(std::string_view bytes, int columns = ScreenColumns);

// The same, a piece of the file at a time, for a file that is shown while
// it is read: an escape sequence may be cut between two pieces.  Each piece
// costs little per byte whatever it holds: an erase marks the screen's rows
// it blanks whole and fills them only when one is next drawn in or looked at.
struct ArtDrawing {
  ArtPicture picture;
  int row = 1;  // the cursor, in rows of the picture
  int column = 1;
  int savedRow = 0;  // CSI s: the row on the screen, and the column
  int savedColumn = 1;
  // The pen, in ANSI colour numbers: 0-7, or 8-15 for SGR 90-97 and 100-107;
  // a 24-bit colour, when set, in place of the number.
  int foreground = 7;
  int background = 0;
  std::uint32_t foregroundRgb = 0;
  std::uint32_t backgroundRgb = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool ended = false;  // SUB came, or the rows ran out: the rest is not read
  // The escape sequence being read: where in it, and its parameters so far.
  enum class Lexing : std::uint8_t { Text, Escape, EscapeTail, Control, ControlTail };
  Lexing lexing = Lexing::Text;
  std::array<int, 16> parameters{};
  int parameterCount = 0;
  bool plain = true;  // digits and ';' only: no private marker, no intermediate
  // The screen's rows blanked whole and not filled yet, by row % ScreenRows.
  std::array<int, ScreenRows> blankRow{};
  std::array<ArtCell, ScreenRows> blankCell{};
  std::array<std::uint32_t, ScreenRows> blankRgb{};
  // Every row of the screen blank in one colour since an erase of it all,
  // so that an erase in that colour again has nothing to do.
  bool screenBlank = false;
  ArtCell screenBlankCell{};
  std::uint32_t screenBlankRgb = 0;
};

// Draws `piece`, the next bytes of the file, into `drawing`.
void DrawArtPiece(ArtDrawing& drawing, std::string_view piece);

// Fills the rows an erase left blank, so that `drawing.picture` shows what
// was drawn so far.  Cheap to call after each piece.
void SettleArt(ArtDrawing& drawing);

// The length of the escape sequence that starts with the ESC at
// `bytes[at]`: ESC [, the parameter and intermediate bytes and the final
// byte, or ESC, intermediates and a final byte.  A sequence cut short by a
// control byte or by the end of the text ends before it; 0 when the ESC
// starts no sequence at all (the next byte is a control byte, or none).
std::size_t EscapeSequenceLength(std::string_view bytes, std::size_t at);

// The 25 rows of `picture` from row `top` on, as a screen model: rows past
// the picture blank.
Screen ArtWindow(const ArtPicture& picture, int top);

}  // namespace lf
