// From the screen model to the bytes that make a terminal show it.  Pure: it
// remembers what the terminal shows (RenderState) and sends only what changed,
// with the cheapest cursor moves and colour changes, as ECMA-48/xterm control
// sequences.  The terminal backend writes the bytes.
#pragma once

#include <cstdint>
#include <string>

#include "console/Platform.h"

namespace lf {

// How colours reach the terminal.  Xterm: bright colours as SGR 90-97 and
// 100-107.  Linux console: 8 colours, bright foregrounds as bold (SGR 1).
enum class ColourStyle { Xterm, LinuxConsole };
// How the code page 437 glyphs reach the terminal: UTF-8, or ASCII stand-ins
// for a terminal without a UTF-8 locale.
enum class GlyphStyle { Utf8, Ascii };

struct RenderOptions {
  int rows = ScreenRows;  // the terminal's size; 0 when unknown, taken as 25 x 80
  int columns = ScreenColumns;
  ColourStyle colours = ColourStyle::Xterm;
  GlyphStyle glyphs = GlyphStyle::Utf8;
  // The terminal erases (ED, ECH) in the current background colour, so a full
  // redraw can clear in the commonest background and skip those blanks.
  bool backColourErase = false;
  // The terminal takes 24-bit colour (SGR 38;2 and 48;2): a cell's
  // 24-bit colours (Screen::trueColours) are drawn in place of its VGA colours.
  bool trueColour = false;
};

// The colours the terminal writes with, as screen-model colours.
struct Pen {
  std::uint8_t foreground = 7;  // 0-15
  std::uint8_t background = 0;  // 0-15
  bool blink = false;
  bool known = false;  // false: the terminal's colours are not known
  std::uint32_t foregroundRgb = 0;  // as in TrueColourCell, when the terminal takes 24-bit colour
  std::uint32_t backgroundRgb = 0;
};

// What the terminal shows, as far as the renderer made it.  A fresh state (or
// `drawn` set false, after a resize or anything else that spoilt the screen)
// makes the next frame clear the terminal and draw everything.
struct RenderState {
  bool drawn = false;  // `shown` is on the terminal
  Screen shown;        // the cells as last drawn
  int row = 0;         // where the terminal's cursor is; 0 when not known
  int column = 0;      // likewise; the row can be known while the column is not
  bool cursorShown = true;  // whether the terminal's cursor may be showing
  Pen pen;
};

// Appends to `out` the bytes that make the terminal show `screen` at its top
// left, with its cursor at `cursor` when `cursor.visible` and hidden otherwise,
// given that it shows `state`; then `state` describes the new picture.  The
// terminal must have autowrap off, which a full redraw sets.  A terminal
// smaller than 80 x 25 shows what fits and SizeNotice on its last row.
// Only the rows of `candidates` are compared with the picture; the others
// are taken to hold what it holds (the caller knows they were not touched).
// Gives the rows of `screen` that differ from the picture `state` held
// (every row when it drew the whole screen or the terminal is smaller than
// 80 x 25); the other rows were equal.
RowSet RenderFrame(std::string& out, RenderState& state, const Screen& screen, CursorState cursor,
                   const RenderOptions& options, RowSet candidates = AllRows);

// Copies the rows of `rows` from `from` into `to`.
void CopyRows(Screen& to, const Screen& from, RowSet rows);

// The ANSI colour number 0-15 of screen-model colour 0-15 (CGA order: blue is
// 1 there and 4 in ANSI).
int AnsiColour(int colour);

// The one-line notice for a terminal of `rows` x `columns` below 80 x 25.
std::string SizeNotice(int rows, int columns);

}  // namespace lf
