// Reading back a menu file that one of the readable outputs made: which menu
// type, look and output it is, and the label in each slot.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "menufile/BoardCodes.h"
#include "menufile/MenuLook.h"
#include "menufile/MenuModel.h"

namespace lf {

struct MenuContents {
  int menuType = 0;         // 1-6
  std::size_t output = 0;   // its row of MenuOutputTable
  // Slots 1 to the type's maxCount as the file holds them, LabelWidth bytes
  // each; the slots above stay empty.
  LabelTable labels{};
  // The look the file was written in: frame, width, heading and keys, and in
  // an ANSI file the colours (an ASCII file's are the classic ones).
  MenuLook look;
  // The selections: the keys' number, without keys LabelsInUse.
  int count = 0;
};

// The contents of `file` when, without a SAUCE record at its end (and the
// comment block before one), it is exactly a file that a readable output
// writes for some menu type, look and labels; nullopt for anything else.
// Where the labels carry the colour codes of `codes` (--codes), each label is
// read as LabelWidth visible characters with its codes, and the labels hold
// their bytes as the file does, codes included.
std::optional<MenuContents> ReadMenuFile(std::string_view file, std::optional<Board> codes = std::nullopt);

}  // namespace lf
