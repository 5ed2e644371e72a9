// The plain menu file: a 76-column double-line box in code page 437 with the
// labels in two columns, no escape sequences, every line ended by CR LF.
#include <string>

#include "console/TextFile.h"
#include "menufile/MenuBox.h"
#include "menufile/MenuOutputs.h"

namespace lf {

namespace {

using namespace menubox;

// The line kinds, without their line ends.  A label row is written in five
// pieces around its two slots: lead, slot a, gap, slot b, tail.
// 7 + 20 + 17 + 20 + 7 = 71 interior columns: labels in columns 12-31 and 49-68.
// clang-format off
const std::string TopBorder    = Blanks(Indent) + TopLeft  + Run(Horizontal, Interior) + TopRight;
const std::string BlankBoxRow  = Blanks(Indent) + Vertical + Blanks(Interior)          + Vertical;
const std::string LabelRowLead = Blanks(Indent) + Vertical + Blanks(7);
const std::string LabelGap     = Blanks(17);
const std::string LabelRowTail = Blanks(7)      + Vertical;
// clang-format on

}  // namespace

// Where the labels carry a board's colour codes, the board's normal colours
// (light grey on black, in which it shows a file without codes) stand behind
// each label: the file has no colour of its own to go back to.
std::string AsciiMenuText(const Menu& menu) {
  std::string file;
  file += LineEnd;  // two empty lines
  file += LineEnd;
  Line(file, TopBorder);
  const BoxRows rows{BlankBoxRow, LabelRowLead, LabelGap, LabelRowTail, LabelColourAgain(menu.options, PenColours{})};
  BoxBody(file, MenuTypeRow(menu.menuType), menu.labels, rows);
  file += LineEnd;  // two empty lines
  file += LineEnd;
  AppendSauce(file, menu.options.sauce, SauceFileType::Ascii);
  return file;
}

}  // namespace lf
