// The six menu types and the normalisation of the label table.
#include "menufile/MenuModel.h"

#include <array>

namespace lf {

namespace {

// One row per menu type, type 1 first.  labelRows is always maxCount / 2: the
// box has room for every selection the type allows, whatever the count.  A
// type whose counts are all one digit takes its count as one key; one whose
// counts begin with one digit lets Enter end the entry after it.
// clang-format off
using enum CountForm;
constexpr std::array<MenuType, MenuTypeCount> MenuTypeTable{{
  //  minCount  maxCount  rangeText  labelRows  spacedRows  countForm
  {   1,         8,       "1-8",      4,        true,       OneKey        },
  {   9,        12,       "9-12",     6,        true,       DigitsOrEnter },
  {  13,        16,       "13-16",    8,        false,      TwoDigits     },
  {  17,        20,       "17-20",   10,        false,      TwoDigits     },
  {  21,        26,       "21-26",   13,        false,      TwoDigits     },
  {  27,        30,       "27-30",   15,        false,      TwoDigits     },
}};
// clang-format on

}  // namespace

// Only the menu-type screen supplies the type, and it accepts 1 to 6 alone; a
// value outside that range is a programming error and throws std::out_of_range
// rather than reading beside the table.
const MenuType& MenuTypeRow(int menuType) { return MenuTypeTable.at(static_cast<std::size_t>(menuType) - 1); }

int MenuTypeFor(int count) {
  int type = 1;
  while (type < MenuTypeCount && count > MenuTypeRow(type).maxCount) ++type;
  return type;
}

// Every slot, also those above the count and above the type's maxCount, so the
// writers can place any slot in its fixed columns without measuring it.
// Blanks at either end are kept and no byte is changed; a second run finds
// every slot at LabelWidth already and changes nothing.
void NormaliseLabels(LabelTable& labels) {
  for (std::string& label : labels) label.resize(LabelWidth, ' ');
}

int LabelsInUse(int menuType, const LabelTable& labels) {
  const MenuType& type = MenuTypeRow(menuType);
  int count = type.minCount;
  for (int k = count + 1; k <= type.maxCount; ++k)
    if (labels[static_cast<std::size_t>(k - 1)].find_first_not_of(' ') != std::string::npos) count = k;
  return count;
}

}  // namespace lf
