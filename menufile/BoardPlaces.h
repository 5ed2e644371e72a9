// Where each board looks for the files of a menu, under its top folder: one
// row per file, so a board's tree is data.  `--into DIR` writes a menu's files
// to these places.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "menufile/BoardCodes.h"

namespace lf {

// The file a board's definition names as the menu's screen, and how: by its
// own name (beside it, or looked up by the board), or by its path from the
// top folder (PCBoard's display file, to which the board adds G for a
// caller with graphics), or by its own name without its ending, to which
// the board adds the ending it picks for the caller (Synchronet's bbs.menu).
enum class ArtName { None, OwnName, PathFromTop, BaseName };

// The name a definition gives the screen at `path` (under the top folder,
// or the file's name as written) when it names it as `art` does.
std::string ArtNameOf(ArtName art, const std::string& path);

// What a place holds: an output of the menu by its option's name ("ansi",
// "ascii", "utf8", "native", "plain"), or "definition", the board's menu
// definition.  A row whose output this build does not have is left out.
struct BoardPlace {
  Board board;
  std::string_view output;
  int width;              // the menu's width in columns for the output's file; 0 for the definition
  std::string_view path;  // under the top folder: {name} the menu's name, {NAME} it in capitals,
                          // {set} the menu set or theme, {definition} the definition's file name
  ArtName art = ArtName::None;  // how the definition names this file as the menu's screen
};

// The places of `board`, in the order they are written; empty for a board
// whose places are not known (its files are binary, or it has no rows yet).
std::vector<BoardPlace> BoardPlacesOf(Board board);

// The set or theme the board ships, which --set replaces; empty for a board
// without sets.
std::string_view DefaultBoardSet(Board board);

// `place`'s path with the menu's name, set and definition file put in.
std::string PlacePath(const BoardPlace& place, std::string_view name, std::string_view set,
                      std::string_view definition);

}  // namespace lf
