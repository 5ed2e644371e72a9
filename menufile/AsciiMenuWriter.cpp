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

void EmptyLine(TextFiles& files) { files.endLine(AsciiFile); }

void Line(TextFiles& files, const std::string& text) {
  files.writeText(AsciiFile, text);
  files.endLine(AsciiFile);
}

void LabelRow(TextFiles& files, const std::string& left, const std::string& right) {
  files.writeText(AsciiFile, LabelRowLead);
  files.writeText(AsciiFile, left);
  files.writeText(AsciiFile, LabelGap);
  files.writeText(AsciiFile, right);
  files.writeText(AsciiFile, LabelRowTail);
  files.endLine(AsciiFile);
}

}  // namespace

// Writes the slots as they stand, so the table must be normalised first.  A
// failure of the file service propagates as it is thrown; the file then holds
// what was written before it and stays open for the end of the run to close.
void AsciiMenuWriter(TextFiles& files, int menuType, const LabelTable& labels, std::string_view fileName) {
  const MenuType& type = MenuTypeRow(menuType);
  files.openForOutput(AsciiFile, fileName);

  EmptyLine(files);
  EmptyLine(files);
  Line(files, TopBorder);
  Line(files, BlankBoxRow);
  for (int row = 1; row <= type.labelRows; ++row) {
    LabelRow(files, labels[static_cast<std::size_t>(2 * row - 2)], labels[static_cast<std::size_t>(2 * row - 1)]);
    if (type.spacedRows) Line(files, BlankBoxRow);
  }
  if (!type.spacedRows) Line(files, BlankBoxRow);
  Line(files, BottomBorder());
  EmptyLine(files);
  EmptyLine(files);

  files.closeFile(AsciiFile);
}

}  // namespace lf
