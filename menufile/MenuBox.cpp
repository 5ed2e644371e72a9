// The body of the box, written the same way into both menu files.
#include "menufile/MenuBox.h"

#include "console/TextFile.h"
#include "menufile/CallerSafeLabel.h"

namespace lf::menubox {

void Line(std::string& file, std::string_view text) {
  file += text;
  file += LineEnd;
}

void BoxBody(std::string& file, const MenuType& type, const LabelTable& labels, const BoxRows& rows) {
  Line(file, rows.blankRow);
  for (int row = 1; row <= type.labelRows; ++row) {
    file += rows.labelLead;
    file += CallerSafeLabel(labels[static_cast<std::size_t>(2 * row - 2)]);
    file += rows.labelAgain;
    file += rows.labelGap;
    file += CallerSafeLabel(labels[static_cast<std::size_t>(2 * row - 1)]);
    file += rows.labelAgain;
    file += rows.labelTail;
    file += LineEnd;
    if (type.spacedRows) Line(file, rows.blankRow);
  }
  if (!type.spacedRows) Line(file, rows.blankRow);
  Line(file, BottomBorder());
}

}  // namespace lf::menubox
