// The six menu types and the normalisation of the label table.
#include "menufile/MenuModel.h"

#include <array>

namespace lf {

namespace {

// One row per menu type, type 1 first.  labelRows is always maxCount / 2: the
// box has room for every selection the type allows, whatever the count.
// clang-format off
constexpr std::array<MenuType, MenuTypeCount> MenuTypeTable{{
  //  minCount  maxCount  rangeText  labelRows  spacedRows
  {   1,         8,       "1-8",      4,        true  },
  {   9,        12,       "9-12",     6,        true  },
  {  13,        16,       "13-16",    8,        false },
  {  17,        20,       "17-20",   10,        false },
  {  21,        26,       "21-26",   13,        false },
  {  27,        30,       "27-30",   15,        false },
}};
// clang-format on

}  // namespace

// Only the menu-type screen supplies the type, and it accepts 1 to 6 alone; a
// value outside that range is a programming error and throws std::out_of_range
// rather than reading beside the table.
const MenuType& MenuTypeRow(int menuType) { return MenuTypeTable.at(static_cast<std::size_t>(menuType) - 1); }

// Every slot, also those above the count and above the type's maxCount, so the
// writers can place any slot in its fixed columns without measuring it.
// Blanks at either end are kept and no byte is changed; a second run finds
// every slot at LabelWidth already and changes nothing.
void NormaliseLabels(LabelTable& labels) {
  for (std::string& label : labels) label.resize(LabelWidth, ' ');
}

}  // namespace lf
