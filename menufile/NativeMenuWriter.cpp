// The menu in a board's own colour codes: the ANSI menu drawn as a caller's
// terminal draws it (AnsiArt), its cells written back row by row in code
// page 437 with the board's codes where the colour changes.  It therefore
// follows whatever the ANSI writer draws; where the cursor only moved, the
// cells are blanks in the colours they were left in.
#include <optional>
#include <string>

#include "console/AnsiArt.h"
#include "console/TextFile.h"
#include "menufile/MenuOutputs.h"

namespace lf {

namespace {

// A cell's colours in the boards' numbers: the screen model numbers them in
// the PC's order too.
PenColours ColoursOf(const Cell& cell) { return {cell.foreground, cell.background}; }

}  // namespace

// Each row runs to its last cell that is not a blank in light grey on black,
// which is what a cleared screen holds; a row filled to column 80 ends
// without a line end, as the terminal has moved to the next row by itself.
// The file ends as the ANSI menu does, the colours normal and the cursor on
// a row of its own below the menu.
std::string NativeMenuText(const Menu& menu) {
  if (!menu.options.board) return AnsiMenuText(menu);
  const Board board = *menu.options.board;
  const ArtPicture picture = DrawAnsiArt(ShownAnsiMenuText(menu));
  std::string file;
  std::optional<PenColours> pen;
  for (int row = 1; row <= picture.rows; ++row) {
    int last = ScreenColumns;
    while (last >= 1 && picture.at(row, last) == Cell{}) --last;
    for (int column = 1; column <= last; ++column) {
      const Cell& cell = picture.at(row, column);
      bool blankOnly = false;
      const PenColours colours = DrawnColours(board, ColoursOf(cell), blankOnly);
      file += BoardColourChange(board, pen, colours);
      pen = colours;
      file += blankOnly ? ' ' : static_cast<char>(cell.character);
    }
    if (last < ScreenColumns) file += LineEnd;
  }
  file += BoardColourChange(board, pen, PenColours{});
  file += LineEnd;
  return file;
}

}  // namespace lf
