// A menu file read back against the writers themselves: the file of each
// readable output of each menu type is written once into memory with two
// sets of marker labels, and the bytes where the two differ are the label
// bytes.  The reader can therefore never drift from the formats: whatever the
// writers write, it reads.
#include "menufile/MenuReader.h"

#include <algorithm>
#include <string>
#include <vector>

#include "menufile/MenuOutputs.h"
#include "menufile/Sauce.h"

namespace lf {

namespace {

// One file of one menu type as a pattern: the bytes the writer writes around
// the labels, and for each byte position the slot (1-30) whose label byte
// stands there, or 0 where the byte is the writer's own.
struct Layout {
  int menuType;
  std::size_t output;
  std::string fixed;
  std::string slotAt;  // one char per byte of the file, holding the slot number
};

// Slot k's marker bytes: printable and different in the two sets (first + k -
// 1, the second set 32 above), so only label positions differ between the
// two files.
Menu Markers(int menuType, char first, const OutputOptions& options) {
  LabelTable labels{};
  for (int k = 1; k <= LabelSlots; ++k)
    labels[static_cast<std::size_t>(k - 1)] = std::string(LabelWidth, static_cast<char>(first + k - 1));
  return Menu{menuType, labels, options};
}

Layout MakeLayout(int menuType, std::size_t output, const OutputOptions& options = {}) {
  const auto writer = MenuOutputTable[output].writer;
  const std::string a = writer(Markers(menuType, 'A', options));
  const std::string b = writer(Markers(menuType, 'a', options));
  Layout layout{menuType, output, a, std::string(a.size(), '\0')};
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const int slot = a[i] - 'A' + 1;
    if (a[i] != b[i] && slot >= 1 && slot <= LabelSlots && b[i] == a[i] + ('a' - 'A'))
      layout.slotAt[i] = static_cast<char>(slot);
  }
  return layout;
}

// The layouts, the outputs of type 1 first, in the order of the table.
const std::vector<Layout>& Layouts() {
  static const std::vector<Layout> layouts = [] {
    std::vector<Layout> made;
    for (int type = 1; type <= MenuTypeCount; ++type)
      for (std::size_t output = 0; output < OutputCount; ++output)
        if (MenuOutputTable[output].readable) made.push_back(MakeLayout(type, output));
    return made;
  }();
  return layouts;
}

// The layouts of the files whose labels carry `board`'s colour codes.
const std::vector<Layout>& CodedLayouts(Board board) {
  static std::vector<Layout> made[BoardCount];
  std::vector<Layout>& layouts = made[static_cast<std::size_t>(board)];
  if (layouts.empty()) {
    OutputOptions options;
    options.board = board;
    options.colourCodes = true;
    for (int type = 1; type <= MenuTypeCount; ++type)
      for (std::size_t output = 0; output < OutputCount; ++output)
        if (MenuOutputTable[output].readable) layouts.push_back(MakeLayout(type, output, options));
  }
  return layouts;
}

// The bytes of the label that starts `text`: LabelWidth visible characters
// and the colour codes among them, as VisibleLabel leaves a label; npos when
// the text ends first.
std::size_t CodedLabelBytes(std::string_view text, Board board) {
  std::size_t at = 0;
  for (int shown = 0; shown < LabelWidth;) {
    if (at >= text.size()) return std::string_view::npos;
    const CodePiece piece = CodeAt(board, text.substr(at));
    if (piece.colour) {
      at += piece.length;
      continue;
    }
    // A code the board puts text for counts as typed, byte by byte.
    const std::size_t length = std::min<std::size_t>(std::max<std::size_t>(piece.length, 1),
                                                     static_cast<std::size_t>(LabelWidth - shown));
    if (at + length > text.size()) return std::string_view::npos;
    at += length;
    shown += static_cast<int>(length);
  }
  return at;
}

// `bytes` against a layout of coded labels: the fixed bytes one for one, each
// label's LabelWidth marker bytes against a label of its own length.
std::optional<MenuContents> MatchCoded(const Layout& layout, std::string_view bytes, Board board) {
  MenuContents contents;
  contents.menuType = layout.menuType;
  contents.output = layout.output;
  std::size_t at = 0;
  for (std::size_t i = 0; i < layout.fixed.size();) {
    if (const int slot = layout.slotAt[i]; slot != 0) {
      const std::size_t length = CodedLabelBytes(bytes.substr(at), board);
      if (length == std::string_view::npos) return std::nullopt;
      contents.labels[static_cast<std::size_t>(slot - 1)] = std::string(bytes.substr(at, length));
      at += length;
      i += LabelWidth;
    } else {
      if (at >= bytes.size() || bytes[at] != layout.fixed[i]) return std::nullopt;
      ++at;
      ++i;
    }
  }
  if (at != bytes.size()) return std::nullopt;
  return contents;
}

}  // namespace

// A SAUCE record, and a comment block before it, are no part of the menu.
std::optional<MenuContents> ReadMenuFile(std::string_view file, std::optional<Board> codes) {
  const std::string_view bytes = SplitSauce(file).menu;
  if (codes) {
    for (const Layout& layout : CodedLayouts(*codes))
      if (std::optional<MenuContents> contents = MatchCoded(layout, bytes, *codes)) return contents;
    return std::nullopt;
  }
  for (const Layout& layout : Layouts()) {
    if (layout.fixed.size() != bytes.size()) continue;
    MenuContents contents;
    contents.menuType = layout.menuType;
    contents.output = layout.output;
    bool matches = true;
    for (std::size_t i = 0; i < bytes.size() && matches; ++i) {
      const int slot = layout.slotAt[i];
      if (slot == 0)
        matches = bytes[i] == layout.fixed[i];
      else
        contents.labels[static_cast<std::size_t>(slot - 1)].push_back(bytes[i]);
    }
    if (matches) return contents;
  }
  return std::nullopt;
}

}  // namespace lf
