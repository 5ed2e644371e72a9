// The boards a menu goes on, and the codes each of them reads inside the
// text it shows: a label holding one is not shown as typed, and each hidden
// code moves the right edge of the frame to the left.  The files are never
// changed for a board; the sysop is told.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lf {

enum class Board { Synchronet, Mystic, Renegade, Wwiv, Pcboard, Wildcat, Enigma, Icyboard };
inline constexpr std::size_t BoardCount = 8;

struct BoardRow {
  Board board;
  std::string_view name;   // as --board takes it
  std::string_view title;  // as the warnings name it
  bool lowerCaseNames;     // looks display files up by their lower-case names
  bool printsSauce;        // shows a display file to its end of text and past it: the SAUCE record's line too
};

// The row of `board`.
const BoardRow& BoardRowOf(Board board);

// The board --board NAME names, or nullopt.
std::optional<Board> BoardNamed(std::string_view name);

// Every NAME --board takes, separated by ", ".
std::string BoardNames();

// One code in a label: where it starts, its bytes, what the board does with
// it, and whether the board puts text of its own in its place (a macro).
struct BoardCode {
  std::size_t offset;
  std::string code;
  std::string_view does;
  bool putsText;
  std::string ansi;  // where colour codes are read: the SGR sequence of the colour it sets; else ""
};

// The codes `board` reads in `label`, the label's bytes as a menu file holds
// them, left to right; a code ends where the board stops reading it, which may
// be on the blank that follows every label in both files.
// Where `colourCodes` (--codes), the board's colour codes are read too where
// only a label carrying them is read for them (ENiGMA½'s pipe colours), and
// each colour code gives the ANSI sequence of its colour.
std::vector<BoardCode> BoardCodesIn(Board board, std::string_view label, bool colourCodes = false);

// The code `board` reads at the start of `at`, its colour codes included:
// its length (0: none) and whether it sets a colour and nothing else.
struct CodePiece {
  std::size_t length = 0;
  bool colour = false;
};
CodePiece CodeAt(Board board, std::string_view at);

// `text` (a menu file) with each colour code of `board` replaced by the ANSI
// sequence that sets the same colour, as the board sends it to an ANSI
// caller; every other byte, the escape sequences and whatever follows the
// end-of-text byte (SUB) as they are.
std::string BoardColoursAsAnsi(Board board, std::string_view text);

// A colour as the boards number theirs, the PC's order: 0 black, 1 blue, 2
// green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey, 8-15 bright;
// a background of 8-15 is the blinking (iCE) one.
struct PenColours {
  int foreground = 7;
  int background = 0;
  friend bool operator==(const PenColours&, const PenColours&) = default;
};

// The codes of `board` that take a caller from the colours `from` (nullopt:
// not known, as at the start of a file) to `to`; "" when they are the same.
std::string BoardColourChange(Board board, const std::optional<PenColours>& from, PenColours to);

// The colours a cell of `colours` is written in on `board`: the same, except
// where the board has no code for them (PCBoard's @X00 and @XFF save and
// restore the colour), when the foreground is light grey and `blankOnly`
// says that the cell is written as a blank.
PenColours DrawnColours(Board board, PenColours colours, bool& blankOnly);

// "label 4: Mystic reads '|07' and sets the foreground colour; the frame will
// be 3 columns short on the board": `where` names the label, the code is
// quoted as its glyphs (UTF-8 when `utf8`, else ASCII stand-ins) with its
// control bytes named.  No "lanternforge: " in front, no line end.
std::string BoardCodeWarning(std::string_view where, Board board, const BoardCode& code, bool utf8);

}  // namespace lf
