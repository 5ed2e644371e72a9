// The labels found on the drawn menu, whatever its look and width: the menu
// drawn once more with each slot filled with a glyph of its own, the Greek
// letters and signs of code page 437 from 224 on, which no frame, panel or
// key uses, on a terminal as wide as the menu, and each mark's first cell
// looked up.
#include "menufile/LabelPlaces.h"

#include <cstddef>

#include "console/AnsiArt.h"

namespace lf {

std::vector<std::pair<int, int>> LabelPlaces(const Menu& menu, int count) {
  constexpr int FirstMark = 0xE0;  // α; 30 slots end at 0xFD
  Menu marked = menu;
  for (int k = 0; k < count; ++k)
    marked.labels[static_cast<std::size_t>(k)] =
        std::string(static_cast<std::size_t>(LabelWidth), static_cast<char>(FirstMark + k));
  // A heading may hold the marks' glyphs too; its cells move no label.
  for (char& c : marked.options.look.heading)
    if (static_cast<unsigned char>(c) >= FirstMark) c = '-';
  const ArtPicture picture = DrawAnsiArt(ShownAnsiMenuText(marked), ShapeOf(marked.options.look).width);
  std::vector<std::pair<int, int>> places(static_cast<std::size_t>(count), {-1, -1});
  for (int row = 1; row <= picture.rows; ++row)
    for (int column = 1; column <= picture.columns; ++column) {
      const int k = picture.at(row, column).character - FirstMark;
      if (k >= 0 && k < count && places[static_cast<std::size_t>(k)].first < 0)
        places[static_cast<std::size_t>(k)] = {row - 1, column - 1};
    }
  return places;
}

}  // namespace lf
