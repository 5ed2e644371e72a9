// The labels found on the drawn menu, whatever its look and width: the menu
// drawn once more with each slot filled with a glyph of its own, the Greek
// letters and signs of code page 437 from 224 on, which no frame, panel or
// key uses, and each mark's first cell looked up on the screen a terminal
// as wide as the menu draws.
#include "menufile/LabelPlaces.h"

#include <cstddef>
#include <string_view>

namespace lf {

namespace {

constexpr int FirstMark = 0xE0;  // α; 30 slots end at 0xFD

// The bytes of an ANSI menu as a terminal of its width draws them: CR to
// column 0, LF to column 0 of the next row (as ANSI-BBS terminals take the
// menus' CR LF), CSI n C and CSI n D forward and back within the row, every
// other sequence (the colours) drawing nothing, SUB the end of the text, any
// other byte one cell of its glyph.  The writer never reaches the row's end,
// so no wrap is needed.  `mark` is told each glyph drawn and its cell.
template <typename Mark>
void DrawCells(std::string_view bytes, Mark mark) {
  int row = 0, column = 0;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte == 0x1A) return;
    if (byte == '\r') {
      column = 0;
    } else if (byte == '\n') {
      ++row, column = 0;
    } else if (byte == 0x1B && at + 1 < bytes.size() && bytes[at + 1] == '[') {
      int count = 0;
      bool digits = false;
      for (at += 2; at < bytes.size() && (bytes[at] < 0x40 || bytes[at] > 0x7E); ++at)
        if (bytes[at] >= '0' && bytes[at] <= '9') count = count * 10 + (bytes[at] - '0'), digits = true;
      if (at >= bytes.size()) return;
      if (!digits) count = 1;
      if (bytes[at] == 'C') column += count;
      if (bytes[at] == 'D') column = column > count ? column - count : 0;
    } else {
      mark(byte, row, column);
      ++column;
    }
  }
}

}  // namespace

std::vector<std::pair<int, int>> LabelPlaces(const Menu& menu, int count) {
  Menu marked = menu;
  for (int k = 0; k < count; ++k)
    marked.labels[static_cast<std::size_t>(k)] =
        std::string(static_cast<std::size_t>(LabelWidth), static_cast<char>(FirstMark + k));
  // A heading may hold the marks' glyphs too; its cells move no label.
  for (char& c : marked.options.look.heading)
    if (static_cast<unsigned char>(c) >= FirstMark) c = '-';
  std::vector<std::pair<int, int>> places(static_cast<std::size_t>(count), {-1, -1});
  DrawCells(AnsiMenuText(marked), [&](unsigned char glyph, int row, int column) {
    const int k = glyph - FirstMark;
    if (k >= 0 && k < count && places[static_cast<std::size_t>(k)].first < 0)
      places[static_cast<std::size_t>(k)] = {row, column};
  });
  return places;
}

}  // namespace lf
