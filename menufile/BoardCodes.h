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
};

// The codes `board` reads in `label`, the label's bytes as a menu file holds
// them, left to right; a code ends where the board stops reading it, which may
// be on the blank that follows every label in both files.
std::vector<BoardCode> BoardCodesIn(Board board, std::string_view label);

// "label 4: Mystic reads '|07' and sets the foreground colour; the frame will
// be 3 columns short on the board": `where` names the label, the code is
// quoted as its glyphs (UTF-8 when `utf8`, else ASCII stand-ins) with its
// control bytes named.  No "lanternforge: " in front, no line end.
std::string BoardCodeWarning(std::string_view where, Board board, const BoardCode& code, bool utf8);

}  // namespace lf
