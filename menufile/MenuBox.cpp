// The body of the box, written the same way into both menu files.
#include "menufile/MenuBox.h"

#include "menufile/CallerSafeLabel.h"

namespace lf::menubox {

void Line(TextFiles& files, int fileNumber, std::string_view text) {
  files.writeText(fileNumber, text);
  files.endLine(fileNumber);
}

void BoxBody(TextFiles& files, int fileNumber, const MenuType& type, const LabelTable& labels, const BoxRows& rows) {
  Line(files, fileNumber, rows.blankRow);
  for (int row = 1; row <= type.labelRows; ++row) {
    files.writeText(fileNumber, rows.labelLead);
    files.writeText(fileNumber, CallerSafeLabel(labels[static_cast<std::size_t>(2 * row - 2)]));
    files.writeText(fileNumber, rows.labelGap);
    files.writeText(fileNumber, CallerSafeLabel(labels[static_cast<std::size_t>(2 * row - 1)]));
    files.writeText(fileNumber, rows.labelTail);
    files.endLine(fileNumber);
    if (type.spacedRows) Line(files, fileNumber, rows.blankRow);
  }
  if (!type.spacedRows) Line(files, fileNumber, rows.blankRow);
  Line(files, fileNumber, BottomBorder());
}

}  // namespace lf::menubox
