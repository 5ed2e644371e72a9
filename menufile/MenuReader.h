// Reading back a menu file that the two writers made: which menu type and
// which of the two files it is, and the label in each slot.
#pragma once

#include <optional>
#include <string_view>

#include "menufile/MenuModel.h"

namespace lf {

struct MenuContents {
  int menuType = 0;   // 1-6
  bool ansi = false;  // the ANSI file; otherwise the plain one
  // Slots 1 to the type's maxCount as the file holds them, LabelWidth bytes
  // each; the slots above stay empty.
  LabelTable labels{};
};

// The contents of `bytes` when they are exactly a file that AsciiMenuWriter or
// AnsiMenuWriter writes for some menu type and some labels; nullopt for
// anything else.
std::optional<MenuContents> ReadMenuFile(std::string_view bytes);

}  // namespace lf
