// A board's own menu definition: the half of a menu that binds each key to
// what the board runs, written beside the screen so the two never drift.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "menufile/BoardCodes.h"

namespace lf {

// One selection as the definition holds it.
struct DefinitionItem {
  std::string key;                  // as the caller types it: 1 to 3 printable ASCII characters
  std::string label;                // as the description gives it, UTF-8
  std::string action;               // the board's own command, passed as it stands
  std::optional<std::string> data;  // its argument, when given
  int row = 0;                      // where the label's first cell stands on the drawn screen,
  int column = 0;                   // both counted from 0
};

// What a definition is made of besides its items.
struct DefinitionInput {
  std::string name;     // the base name of the menu's files ("main")
  std::string heading;  // the menu's heading, empty when it has none
  std::string artName;  // the screen's file as the definition names it (a name or a path)
  std::vector<DefinitionItem> items;
  // The colours the screen draws the labels in, as a text-mode attribute:
  // the panel's colour times 16 plus the label's (0x7C, bright red on light
  // grey, in the classic look).
  int labelColours = 0x7C;
};

// The board's menu definition text; nullopt for a board without a text
// definition (Mystic, Renegade and Wildcat! keep theirs in binary files).
// Every item is one DefinitionRefusal takes.
std::optional<std::string> BoardDefinitionText(Board board, const DefinitionInput& input);

// The definition's file name for menu `name` ("main.mnu.json" for WWIV),
// empty when the board has none.
std::string DefinitionFileName(Board board, std::string_view name);

// Why `item` cannot stand in the board's definition (a line end or a comma in
// a PCBoard field, ...): "" when it can.  `field` is then set to "key",
// "label", "action" or "data", the first of them that cannot.
std::string DefinitionRefusal(Board board, const DefinitionItem& item, std::string& field);

// `text` as a string in double quotes that JSON, HJSON and TOML all read
// back as it stands: the quote, the backslash and every control byte
// escaped, any other byte as it is (so UTF-8 stays UTF-8, and code page 437
// bytes stay those bytes).
std::string QuotedText(std::string_view text);

}  // namespace lf
