// The plain menu file: a 76-column double-line box in code page 437 with the
// labels in two columns, no escape sequences, every line ended by CR LF.
#include <string>

#include "menufile/MenuBox.h"
#include "menufile/MenuWriters.h"

namespace lf {

namespace {

using namespace menubox;

constexpr int AsciiFile = 1;  // file number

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

const BoxRows AsciiRows{BlankBoxRow, LabelRowLead, LabelGap, LabelRowTail};

}  // namespace

// Writes each slot's bytes in place, those a caller's terminal acts on as
// blanks (CallerSafeLabel), so the table must be normalised first.  A
// failure of the file service propagates as it is thrown; the file then holds
// what was written before it and stays open for the end of the run to close.
void AsciiMenuWriter(TextFiles& files, int menuType, const LabelTable& labels, std::string_view fileName) {
  const MenuType& type = MenuTypeRow(menuType);
  files.openForOutput(AsciiFile, fileName);

  files.endLine(AsciiFile);  // two empty lines
  files.endLine(AsciiFile);
  Line(files, AsciiFile, TopBorder);
  BoxBody(files, AsciiFile, type, labels, AsciiRows);
  files.endLine(AsciiFile);  // two empty lines
  files.endLine(AsciiFile);

  files.closeFile(AsciiFile);
}

}  // namespace lf
