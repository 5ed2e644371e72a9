// The plain menu file: the look's box in code page 437 with the labels in
// its columns, no escape sequences, every line ended by CR LF.  The classic
// box is 76 columns of double lines with two columns of labels.
#include <string>

#include "console/TextFile.h"
#include "menufile/MenuBox.h"
#include "menufile/MenuOutputs.h"

namespace lf {

using namespace menubox;

// Where the labels carry a board's colour codes, the board's normal colours
// (light grey on black, in which it shows a file without codes) stand behind
// each label: the file has no colour of its own to go back to.
// A label row is the start, the blanks and slots, and the end: in the classic
// box 7 + 20 + 17 + 20 + 7 = 71 interior columns, labels in columns 12-31
// and 49-68.
std::string AsciiMenuText(const Menu& menu) {
  const MenuLook& look = menu.options.look;
  const BoxShape& shape = ShapeOf(look);
  const FrameStyle& frame = FrameOf(look);
  const std::string side(1, frame.vertical);
  const BoxRows rows{Blanks(shape.indent) + side + Blanks(shape.interior) + side,
                     Blanks(shape.indent) + side,
                     shape.asciiLead,
                     shape.asciiGap,
                     shape.asciiTail,
                     side,
                     "",
                     "",
                     LabelColourAgain(menu.options, PenColours{})};
  std::string file;
  file += LineEnd;  // two empty lines
  file += LineEnd;
  Line(file, TopBorder(look, "", ""));
  BoxBody(file, menu, rows);
  file += LineEnd;  // two empty lines
  file += LineEnd;
  AppendSauce(file, menu.options.sauce, SauceFileType::Ascii, shape.width);
  return file;
}

}  // namespace lf
