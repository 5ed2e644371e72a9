// The labels found on the drawn menu, whatever its look: the menu drawn once
// more with each slot filled with a glyph of its own, the Greek letters and
// signs of code page 437 from 224 on, which no frame, panel or key uses.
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
  const ArtPicture picture = DrawAnsiArt(AnsiMenuText(marked));
  std::vector<std::pair<int, int>> places(static_cast<std::size_t>(count), {-1, -1});
  for (std::size_t cell = 0; cell < picture.cells.size(); ++cell) {
    const int k = picture.cells[cell].character - FirstMark;
    if (k < 0 || k >= count || places[static_cast<std::size_t>(k)].first >= 0) continue;
    places[static_cast<std::size_t>(k)] = {static_cast<int>(cell) / ScreenColumns,
                                           static_cast<int>(cell) % ScreenColumns};
  }
  return places;
}

}  // namespace lf
