// Where the labels stand on the drawn ANSI menu, for a board's lightbar: at
// each place the caller's screen shows that label, for every menu type and
// every count of its range's ends, labels in the menu's order.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/AnsiArt.h"
#include "menufile/LabelPlaces.h"
#include "menufile/MenuModel.h"
#include "menufile/MenuOutputs.h"

namespace lf::test {
namespace {

// The text of the `width` cells from {row, column} (from 0) of `picture`.
std::string CellsAt(const ArtPicture& picture, std::pair<int, int> place, int width) {
  std::string text;
  for (int column = place.second; column < place.second + width; ++column)
    text += static_cast<char>(picture.at(place.first + 1, column + 1).character);
  return text;
}

TEST(LabelPlaces, ShowEachLabelOnTheCallersScreen) {
  for (int type = 1; type <= MenuTypeCount; ++type)
    for (const int count : {MenuTypeRow(type).minCount, MenuTypeRow(type).maxCount}) {
      LabelTable labels{};
      // Distinct labels, one with a Greek letter of its own and one of box glyphs.
      for (int k = 0; k < count; ++k) labels[static_cast<std::size_t>(k)] = "Label " + std::to_string(k + 1);
      labels[0] = "\xE0\xE1 alpha beta";
      labels[static_cast<std::size_t>(count - 1)] = "\xC9\xCD\xBB last";
      const Menu menu = MenuOf(type, labels);
      const ArtPicture picture = DrawAnsiArt(AnsiMenuText(menu));
      const std::vector<std::pair<int, int>> places = LabelPlaces(menu, count);
      ASSERT_EQ(places.size(), static_cast<std::size_t>(count));
      for (int k = 0; k < count; ++k) {
        const std::pair<int, int> place = places[static_cast<std::size_t>(k)];
        ASSERT_GE(place.first, 0) << "type " << type << " label " << k + 1;
        EXPECT_EQ(CellsAt(picture, place, LabelWidth), menu.labels[static_cast<std::size_t>(k)])
            << "type " << type << " count " << count << " label " << k + 1;
        // Two labels a row, left to right, then the next row.
        if (k > 0) {
          const std::pair<int, int> before = places[static_cast<std::size_t>(k - 1)];
          EXPECT_TRUE(place.first > before.first || (place.first == before.first && place.second > before.second))
              << "type " << type << " label " << k + 1;
        }
      }
    }
}

}  // namespace
}  // namespace lf::test
