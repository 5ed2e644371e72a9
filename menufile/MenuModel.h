// The menu model: the six menu types, the table of labels, and the one change
// the labels undergo before the menu files are written.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "menufile/BoardCodes.h"

namespace lf {

constexpr int MenuTypeCount = 6;  // the rows of the menu-type table, types 1 to 6
constexpr int LabelSlots = 30;
constexpr int LabelWidth = 20;

// How the count screen takes a type's count: one key; up to two digits, Enter
// ending the entry after one; or exactly two digits.
enum class CountForm { OneKey, DigitsOrEnter, TwoDigits };

struct MenuType {
  int minCount;
  int maxCount;
  std::string_view rangeText;
  int labelRows;
  bool spacedRows;
  CountForm countForm;
};

// Row of menu type 1-6.
const MenuType& MenuTypeRow(int menuType);

// Slot k (1-30) of the table is labels[k - 1]; any bytes, any length.
using LabelTable = std::array<std::string, LabelSlots>;

// The menu type whose range holds `count` (1-30).
int MenuTypeFor(int count);

// Cuts or pads every slot to exactly LabelWidth bytes; where the labels carry
// the colour codes of `codes` (--codes), to LabelWidth visible characters
// (VisibleLabel) of the label as the files hold it (CallerSafeLabel).
void NormaliseLabels(LabelTable& labels, std::optional<Board> codes = std::nullopt);

// The characters of `label` that `board` shows, counted: its colour codes
// count none, every other byte one (a code the board puts text in place of
// counts as typed).
int VisibleWidth(std::string_view label, Board board);

// `label` cut or padded with blanks to LabelWidth visible characters on
// `board`, its colour codes kept where they stand: every code before the cut,
// none behind the last character kept.  A code the bytes behind the label
// would complete (a lone ☺ at its end, Wildcat!'s "@0F" before an @, a
// macro's "@Y" before the colour set again) is cut
// away with the rest, for behind a label the writers put the label's colour.
std::string VisibleLabel(std::string_view label, Board board);

// The selections in use where only the labels are known (a menu file read
// back): up to the last slot of the type that holds more than blanks, but
// never below the type's smallest count, so that built again they give the
// same menu type.
int LabelsInUse(int menuType, const LabelTable& labels);

}  // namespace lf
