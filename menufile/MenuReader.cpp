// A menu file read back against the writers themselves: the file is drawn
// into cells as a terminal would (its glyphs and their colours, line by
// line), the look is taken from the box's fixed places (the frame's corner
// glyphs, the colours of the frame, panel, label, key and heading, the
// heading between the top border's glyphs, the keys in brackets before the
// labels) and the labels from their columns, and the menu so found is
// written again: only a file that comes back byte for byte is read.  The
// reader can therefore never drift from the formats: whatever the writers
// write, it reads.  A classic file that is not so is matched against the
// writers' classic files with its label bytes taken as they stand.  Where
// the labels carry a board's colour codes, the codes are drawn as the board
// draws them, in no column, and a label is its bytes from the blank before
// it to its last glyph, the codes among them included.
#include "menufile/MenuReader.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/ScreenRenderer.h"
#include "menufile/MenuOutputs.h"
#include "menufile/Sauce.h"

namespace lf {

namespace {

struct Cell {
  char glyph = ' ';
  int foreground = 7;  // 0-15, bold as the bright colours
  int background = 0;
  std::size_t at = std::string_view::npos;  // the glyph's byte in the file; npos for a cell not drawn
};
using Lines = std::vector<std::vector<Cell>>;

// The parameters of the CSI sequence in `sequence` (ESC [ ... final).
std::vector<int> Parameters(std::string_view sequence) {
  std::vector<int> numbers{0};
  for (std::size_t i = 2; i + 1 < sequence.size(); ++i) {
    if (sequence[i] == ';')
      numbers.push_back(0);
    else if (sequence[i] >= '0' && sequence[i] <= '9' && numbers.back() < 1000)
      numbers.back() = numbers.back() * 10 + (sequence[i] - '0');
  }
  return numbers;
}

// The lines of `bytes` (each ended by CR LF; nullopt for a file that is not
// so) as cells, drawn with the sequences the writers use: SGR 0, 1, 22,
// 30-37, 39, 40-47, and the cursor forward and back; the colour codes of
// `codes` take no column.  AnsiColour swaps red and blue, brown and cyan,
// so it turns an SGR colour into the CGA number too.
std::optional<Lines> DrawLines(std::string_view bytes, std::optional<Board> codes) {
  Lines lines(1);
  std::size_t column = 0;
  int foreground = 7, background = 0;
  bool bold = false;
  for (std::size_t at = 0; at < bytes.size();) {
    const char c = bytes[at];
    if (c == '\r') {
      if (at + 1 >= bytes.size() || bytes[at + 1] != '\n') return std::nullopt;
      lines.emplace_back();
      column = 0;
      at += 2;
      continue;
    }
    if (c == '\n') return std::nullopt;
    if (c == '\x1B') {
      const std::size_t end = bytes.find_first_of("mCD", at);
      if (end == std::string_view::npos || at + 1 >= bytes.size() || bytes[at + 1] != '[') return std::nullopt;
      const std::string_view sequence = bytes.substr(at, end - at + 1);
      const std::vector<int> numbers = Parameters(sequence);
      if (bytes[end] == 'C') column += static_cast<std::size_t>(numbers[0] == 0 ? 1 : numbers[0]);
      if (bytes[end] == 'D') column -= std::min(column, static_cast<std::size_t>(numbers[0] == 0 ? 1 : numbers[0]));
      if (bytes[end] == 'm')
        for (const int n : numbers) {
          if (n == 0) foreground = 7, background = 0, bold = false;
          if (n == 1) bold = true;
          if (n == 22) bold = false;
          if (n >= 30 && n <= 37) foreground = AnsiColour(n - 30);
          if (n == 39) foreground = 7;
          if (n >= 40 && n <= 47) background = AnsiColour(n - 40);
        }
      at = end + 1;
      continue;
    }
    // A code the board puts text for is shown as typed, each byte a glyph,
    // and nothing inside it starts a code.
    std::size_t length = 1;
    if (codes) {
      const CodePiece piece = CodeAt(*codes, bytes.substr(at));
      if (piece.colour) {
        at += piece.length;
        continue;
      }
      length = std::max<std::size_t>(length, piece.length);
    }
    std::vector<Cell>& line = lines.back();
    for (const std::size_t end = at + length; at < end; ++at) {
      if (bytes[at] == '\r' || bytes[at] == '\x1B') break;
      if (line.size() <= column) line.resize(column + 1);
      line[column++] = Cell{bytes[at], foreground + (bold ? 8 : 0), background, at};
    }
  }
  if (!lines.back().empty() || lines.size() < 2) return std::nullopt;  // the last line is ended
  lines.pop_back();
  return lines;
}

const Cell Nothing{};
const Cell& At(const Lines& lines, std::size_t line, std::size_t column) {
  if (line >= lines.size() || column >= lines[line].size()) return Nothing;
  return lines[line][column];
}

std::string GlyphsAt(const Lines& lines, std::size_t line, std::size_t first, std::size_t count) {
  std::string glyphs;
  for (std::size_t i = 0; i < count; ++i) glyphs.push_back(At(lines, line, first + i).glyph);
  return glyphs;
}

// The label whose first glyph stands at `first`: its LabelWidth glyphs, or
// with `codes` the file's bytes from behind the cell before it to its last
// glyph (the codes before the first glyph and among the glyphs).
std::string LabelAt(const Lines& lines, std::string_view bytes, std::optional<Board> codes, std::size_t line,
                    std::size_t first) {
  if (!codes) return GlyphsAt(lines, line, first, LabelWidth);
  const std::size_t before = At(lines, line, first - 1).at;
  const std::size_t last = At(lines, line, first + LabelWidth - 1).at;
  if (before == std::string_view::npos || last == std::string_view::npos || last <= before)
    return GlyphsAt(lines, line, first, LabelWidth);  // no label of these; the check that follows says so
  return std::string(bytes.substr(before + 1, last - before));
}

// The frame, colours and heading the top border and the first panel row
// show at `shape`'s width; false when no frame's corners stand there.
bool TopOfBox(const Lines& lines, std::size_t top, bool ansi, std::size_t shape, MenuLook& look) {
  const BoxShape& box = BoxShapes[shape];
  const auto left = static_cast<std::size_t>(box.indent);
  const auto right = left + static_cast<std::size_t>(box.interior) + 1;
  if (top >= lines.size() || lines[top].size() != right + 1) return false;
  look.shape = shape;
  bool found = false;
  for (std::size_t row = 0; row < FrameStyleCount && !found; ++row)
    if (FrameStyles[row].topLeft == At(lines, top, left).glyph &&
        FrameStyles[row].topRight == At(lines, top, right).glyph)
      look.frame = row, found = true;
  if (!found) return false;
  if (ansi) {
    look.colours[FrameRole] = At(lines, top, left).foreground;
    look.colours[PanelRole] = At(lines, top + 1, left + 2).background;
    look.colours[LabelRole] = At(lines, top + 1, left + 2).foreground;
  }
  const char horizontal = FrameOf(look).horizontal;
  std::size_t first = left + 1, last = right - 1;
  while (first <= last && At(lines, top, first).glyph == horizontal) ++first;
  while (last >= first && At(lines, top, last).glyph == horizontal) --last;
  if (first > last) return true;
  if (horizontal != ' ') ++first, --last;  // the blanks on either side
  if (first > last) return true;
  look.heading = GlyphsAt(lines, top, first, last - first + 1);
  if (ansi) look.colours[HeadingRole] = At(lines, top, first).foreground;
  return true;
}

// The key that ends right before `column`, "[K] ", or "" when none does.
std::string KeyBefore(const Lines& lines, std::size_t line, std::size_t column, int& colour) {
  if (column < 6 || At(lines, line, column - 1).glyph != ' ' || At(lines, line, column - 2).glyph != ']') return "";
  for (std::size_t length = 1; length <= 3; ++length)
    if (At(lines, line, column - 3 - length).glyph == '[') {
      colour = At(lines, line, column - 2 - length).foreground;
      return GlyphsAt(lines, line, column - 2 - length, length);
    }
  return "";
}

// The menu the lines hold when their box is of menu type `menuType` in
// `look`, its labels and keys read from their places.
Menu MenuIn(const Lines& lines, std::string_view bytes, std::optional<Board> codes, std::size_t top, bool ansi,
            int menuType, MenuLook look) {
  const BoxShape& box = ShapeOf(look);
  const MenuType& type = MenuTypeRow(menuType);
  const BoxPlan plan = PlanOf(type, box);
  const int lead = ansi ? box.ansiLead : box.asciiLead, gap = ansi ? box.ansiGap : box.asciiGap;
  LabelTable labels{};
  std::vector<std::string> keys;
  bool keysEnded = false;
  for (int slot = 0; slot < type.maxCount; ++slot) {
    const int row = slot / box.columns, column = slot % box.columns;
    const auto line = top + 2 + static_cast<std::size_t>(plan.spacedRows ? 2 * row : row);
    const auto first = static_cast<std::size_t>(box.indent + (ansi ? 2 : 1) + lead + column * (LabelWidth + gap));
    labels[static_cast<std::size_t>(slot)] = LabelAt(lines, bytes, codes, line, first);
    int colour = 0;
    const std::string key = KeyBefore(lines, line, first, colour);
    if (key.empty()) keysEnded = true;
    if (key.empty() || keysEnded) continue;
    if (ansi && keys.empty()) look.colours[KeyRole] = colour;
    keys.push_back(key);
  }
  const int count = keys.empty() ? LabelsInUse(menuType, labels) : static_cast<int>(keys.size());
  look.keys = std::move(keys);
  OutputOptions options;
  options.board = codes;
  options.colourCodes = codes.has_value();
  options.look = std::move(look);
  return MenuOf(menuType, labels, std::move(options), count);
}

// The classic files as patterns, for the menus written before the writers
// blanked the label bytes a caller's terminal acts on (a Tab, an ESC): their
// labels stand where the writers put them and are read byte for byte.  Each
// readable output of each menu type is written once into memory with two
// sets of marker labels, and the bytes where the two differ are the label
// bytes; for each byte position slotAt holds the slot (1-30) whose label
// byte stands there, or 0 where the byte is the writer's own.
struct Layout {
  int menuType;
  std::size_t output;
  std::string fixed;
  std::string slotAt;
};

// Slot k's marker bytes: printable and different in the two sets (first + k -
// 1, the second set 32 above), so only label positions differ between the
// two files.
Menu Markers(int menuType, char first) {
  LabelTable labels{};
  for (int k = 1; k <= LabelSlots; ++k)
    labels[static_cast<std::size_t>(k - 1)] = std::string(LabelWidth, static_cast<char>(first + k - 1));
  return Menu{menuType, labels, {}, MenuTypeRow(menuType).maxCount};
}

Layout MakeLayout(int menuType, std::size_t output) {
  const auto writer = MenuOutputTable[output].writer;
  const std::string a = writer(Markers(menuType, 'A'));
  const std::string b = writer(Markers(menuType, 'a'));
  Layout layout{menuType, output, a, std::string(a.size(), '\0')};
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const int slot = a[i] - 'A' + 1;
    if (a[i] != b[i] && slot >= 1 && slot <= LabelSlots && b[i] == a[i] + ('a' - 'A'))
      layout.slotAt[i] = static_cast<char>(slot);
  }
  return layout;
}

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

std::optional<MenuContents> ReadClassicFile(std::string_view bytes) {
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
    if (!matches) continue;
    contents.count = LabelsInUse(contents.menuType, contents.labels);
    return contents;
  }
  return std::nullopt;
}

}  // namespace

// A SAUCE record, and a comment block before it, are no part of the menu.
// The classic files before the writers blanked label bytes had no colour
// codes: a file read for a board's codes has no such fallback.
std::optional<MenuContents> ReadMenuFile(std::string_view file, std::optional<Board> codes) {
  const std::string_view bytes = SplitSauce(file).menu;
  const std::optional<Lines> lines = DrawLines(bytes, codes);
  if (!lines) return codes ? std::nullopt : ReadClassicFile(bytes);
  for (std::size_t output = 0; output < OutputCount; ++output) {
    if (!MenuOutputTable[output].readable) continue;
    // The ASCII file's box begins below two empty lines, the ANSI file's
    // below its first line; each is a line shorter than the other.
    const bool ansi = MenuOutputTable[output].writer == AnsiMenuText;
    const std::size_t top = ansi ? 1 : 2;
    for (std::size_t shape = 0; shape < std::size(BoxShapes); ++shape) {
      MenuLook look;
      if (!TopOfBox(*lines, top, ansi, shape, look)) continue;
      for (int type = 1; type <= MenuTypeCount; ++type) {
        const int lineEnds = PlanOf(MenuTypeRow(type), BoxShapes[shape]).asciiLineEnds - (ansi ? 1 : 0);
        if (static_cast<int>(lines->size()) != lineEnds) continue;
        const Menu menu = MenuIn(*lines, bytes, codes, top, ansi, type, look);
        if (MenuOutputTable[output].writer(menu) != bytes) continue;
        MenuContents contents{type, output, menu.labels, menu.options.look, menu.count};
        for (std::size_t slot = static_cast<std::size_t>(MenuTypeRow(type).maxCount); slot < LabelSlots; ++slot)
          contents.labels[slot].clear();
        return contents;
      }
    }
  }
  return codes ? std::nullopt : ReadClassicFile(bytes);
}

}  // namespace lf
