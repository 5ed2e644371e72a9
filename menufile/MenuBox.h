// What the two menu files share: the box of the menu's look, where it stands
// on the line, the bottom border, which ends the box in both files, the top
// border with its heading, and the rows between with the keys before their
// labels.  Only the menu writers include this.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "menufile/MenuOutputs.h"

namespace lf::menubox {

// `count` copies of `byte`.
inline std::string Run(char byte, int count) { return std::string(static_cast<std::size_t>(count), byte); }
inline std::string Blanks(int count) { return Run(' ', count); }

// The top border: the corners and the border between, the heading, if any,
// centred in it with a blank on each side (the odd border glyph on the
// right), `headingStart` and `headingEnd` around the heading's text.
std::string TopBorder(const MenuLook& look, std::string_view headingStart, std::string_view headingEnd);

// How one file draws the rows between its top border and its bottom border:
// the blank box row, and a label row as the start, the blanks before the
// first slot, between two and after the last, and the end; `keyStart` and
// `keyEnd` stand around a key's text.
struct BoxRows {
  std::string blankRow;
  std::string rowStart;
  int lead;
  int gap;
  int tail;
  std::string rowEnd;
  std::string keyStart;
  std::string keyEnd;
  std::string labelAgain = {};  // behind each label: its colour again (LabelColourAgain), or ""
};

// Appends `text` and a line end to `file`.
void Line(std::string& file, std::string_view text);

// Appends the rows both files share in shape: one blank box row; the label
// rows of the type, `columns` slots each, in order, each key in brackets and
// a blank right before its label; each row followed by a blank box row when
// the plan spaces its rows, else one blank box row behind the last; then the
// bottom border.  Every label byte a menu file holds is written here, made
// caller-safe (CallerSafeLabel), its LabelWidth bytes in place.
void BoxBody(std::string& file, const Menu& menu, const BoxRows& rows);

}  // namespace lf::menubox
