// The menu in a board's own colour codes: the ANSI menu drawn as a caller's
// terminal draws it (AnsiArt), its cells written back row by row in code
// page 437 with the board's codes where the colour changes.  It therefore
// follows whatever the ANSI writer draws; where the cursor only moved, the
// cells are blanks in the colours they were left in.  Text of the menu that
// the board would read as a code where it meets the next glyph (a label's
// visible "|1" before a "2") is kept apart by the colours set again; a run
// that a code written between cells completes (Wildcat!'s "@1F" before its
// @bf@) is not.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "console/AnsiArt.h"
#include "console/TextFile.h"
#include "menufile/MenuOutputs.h"

namespace lf {

namespace {

// A cell's colours in the boards' numbers: the screen model numbers them in
// the PC's order too.
PenColours ColoursOf(const Cell& cell) { return {cell.foreground, cell.background}; }

// The glyphs written since the last code, as many as a code can hold.
constexpr std::size_t RunKept = 8;

// Whether `glyph` behind the glyphs `run` would end a code of `board` that
// starts among them: text of the menu the board would read as a code.
bool CompletesACode(Board board, const std::string& run, char glyph) {
  const std::string text = run + glyph;
  for (std::size_t start = 0; start < run.size(); ++start)
    if (CodeAt(board, std::string_view(text).substr(start)).length == text.size() - start) return true;
  return false;
}

}  // namespace

// Each row runs to its last cell that is not a blank in light grey on black,
// which is what a cleared screen holds; a row filled to the last column ends
// without a line end, as the terminal has moved to the next row by itself.
// The file ends as the ANSI menu does, the colours normal and the cursor on
// a row of its own below the menu.
std::string NativeMenuText(const Menu& menu) {
  if (!menu.options.board) return AnsiMenuText(menu);
  const Board board = *menu.options.board;
  // Drawn on a terminal as wide as the menu, so that no row of a 132-column
  // menu wraps.
  const ArtPicture picture = DrawAnsiArt(ShownAnsiMenuText(menu), ShapeOf(menu.options.look).width);
  std::string file;
  std::optional<PenColours> pen;
  std::string run;
  for (int row = 1; row <= picture.rows; ++row) {
    int last = picture.columns;
    while (last >= 1 && picture.at(row, last) == TrueColourCell{}) --last;
    for (int column = 1; column <= last; ++column) {
      const Cell cell = picture.at(row, column);
      bool blankOnly = false;
      const PenColours colours = DrawnColours(board, ColoursOf(cell), blankOnly);
      const char glyph = blankOnly ? ' ' : static_cast<char>(cell.character);
      std::string change = BoardColourChange(board, pen, colours);
      // Glyphs that would make a code with those before them are kept apart
      // by the colours set again in full.
      if (change.empty() && CompletesACode(board, run, glyph)) change = BoardColourChange(board, std::nullopt, colours);
      if (!change.empty()) run.clear();
      file += change;
      pen = colours;
      file += glyph;
      run += glyph;
      if (run.size() > RunKept) run.erase(0, run.size() - RunKept);
    }
    if (last < picture.columns) file += LineEnd, run.clear();
  }
  file += BoardColourChange(board, pen, PenColours{});
  file += LineEnd;
  return file;
}

}  // namespace lf
