// The body of the box, written the same way into both menu files.
#include "menufile/MenuBox.h"

#include "console/TextFile.h"
#include "menufile/CallerSafeLabel.h"

namespace lf::menubox {

namespace {

// The bottom border behind the indent, with no escape sequence.
std::string BottomBorder(const MenuLook& look) {
  const FrameStyle& frame = FrameOf(look);
  const BoxShape& shape = ShapeOf(look);
  return Blanks(shape.indent) + frame.bottomLeft + Run(frame.horizontal, shape.interior) + frame.bottomRight;
}

}  // namespace

std::string TopBorder(const MenuLook& look, std::string_view headingStart, std::string_view headingEnd) {
  const FrameStyle& frame = FrameOf(look);
  const BoxShape& shape = ShapeOf(look);
  std::string border = Blanks(shape.indent) + frame.topLeft;
  if (look.heading.empty()) {
    border += Run(frame.horizontal, shape.interior);
  } else {
    const int text = static_cast<int>(look.heading.size()) + 2;
    const int left = (shape.interior - text) / 2;
    border += Run(frame.horizontal, left) + " ";
    border += headingStart;
    border += look.heading;
    border += headingEnd;
    border += " " + Run(frame.horizontal, shape.interior - text - left);
  }
  return border + frame.topRight;
}

void Line(std::string& file, std::string_view text) {
  file += text;
  file += LineEnd;
}

namespace {

// Appends the bytes of slot `slot` (0-29) as a label row holds them.
void AppendLabel(std::string& file, const Menu& menu, std::size_t slot) {
  file += CallerSafeLabel(menu.labels[slot]);
}

// `blanks` blanks ending in slot `slot`'s key, when it has one.
void BlanksWithKey(std::string& file, const Menu& menu, std::size_t slot, int blanks, const BoxRows& rows) {
  const std::vector<std::string>& keys = menu.options.look.keys;
  if (slot >= keys.size() || static_cast<int>(slot) >= menu.count) {
    file += Blanks(blanks);
    return;
  }
  const std::string& key = keys[slot];
  file += Blanks(blanks - static_cast<int>(key.size()) - 3) + "[";
  file += rows.keyStart;
  file += key;
  file += rows.keyEnd;
  file += "] ";
}

}  // namespace

void BoxBody(std::string& file, const Menu& menu, const BoxRows& rows) {
  const BoxShape& shape = ShapeOf(menu.options.look);
  const BoxPlan plan = PlanOf(MenuTypeRow(menu.menuType), shape);
  Line(file, rows.blankRow);
  for (int row = 0; row < plan.labelRows; ++row) {
    file += rows.rowStart;
    for (int column = 0; column < shape.columns; ++column) {
      const auto slot = static_cast<std::size_t>(row * shape.columns + column);
      BlanksWithKey(file, menu, slot, column == 0 ? rows.lead : rows.gap, rows);
      // A last row wider than the type's selections ends in blanks.
      if (static_cast<int>(slot) < MenuTypeRow(menu.menuType).maxCount) {
        AppendLabel(file, menu, slot);
        file += rows.labelAgain;
      } else
        file += Blanks(LabelWidth);
    }
    file += Blanks(rows.tail);
    file += rows.rowEnd;
    file += LineEnd;
    if (plan.spacedRows) Line(file, rows.blankRow);
  }
  if (!plan.spacedRows) Line(file, rows.blankRow);
  Line(file, BottomBorder(menu.options.look));
}

}  // namespace lf::menubox
