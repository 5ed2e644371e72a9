// What a menu of any look should show, built here from the look's tables
// (the frame glyphs, the widths' numbers) by the rules as a sysop reads them,
// not by the writers: the box as rows of glyphs, each cell's role, and the
// ASCII file those rows make.  The ANSI file is checked by drawing it as a
// terminal does and comparing each cell with these rows and roles.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "console/AnsiArt.h"
#include "menufile/MenuLook.h"
#include "menufile/MenuModel.h"
#include "tests/menufile/ExpectedMenu.h"

namespace lf::test {

// The box of one file, a row of glyphs and a row of roles for each screen
// line: F frame (on black), P panel, L label colour on the panel, K key
// colour on the panel, H heading colour on black, . black (outside the box,
// the column an ANSI row passes over).
struct ExpectedBox {
  std::vector<std::string> glyphs;
  std::vector<std::string> roles;
};

inline ExpectedBox BoxOf(const MenuLook& look, int menuType, const LabelTable& labels, int count, bool ansi) {
  const FrameStyle& f = FrameOf(look);
  const BoxShape& s = ShapeOf(look);
  const MenuType& type = MenuTypeRow(menuType);
  const int rows = (type.maxCount + s.columns - 1) / s.columns;
  const bool spaced = type.spacedRows && 7 + 2 * rows <= 24;
  const int width = s.indent + s.interior + 2;
  ExpectedBox box;
  auto add = [&](char glyph, char role) {
    box.glyphs.push_back(std::string(static_cast<std::size_t>(width), glyph));
    box.roles.push_back(std::string(static_cast<std::size_t>(width), role));
  };
  auto sides = [&](char left, char right, char fill, char role) {
    add(' ', '.');
    std::string& g = box.glyphs.back();
    std::string& r = box.roles.back();
    for (int c = s.indent; c < width; ++c) g[static_cast<std::size_t>(c)] = fill, r[static_cast<std::size_t>(c)] = role;
    g[static_cast<std::size_t>(s.indent)] = left;
    g.back() = right;
    r[static_cast<std::size_t>(s.indent)] = r.back() = 'F';
    if (ansi && role == 'P') {
      r[static_cast<std::size_t>(s.indent + 1)] = 'F';
      r[static_cast<std::size_t>(width - 2)] = '.';
    }
  };
  sides(f.topLeft, f.topRight, f.horizontal, 'F');
  if (!look.heading.empty()) {
    const int text = static_cast<int>(look.heading.size());
    const int at = s.indent + 1 + (s.interior - text - 2) / 2;
    box.glyphs.back().replace(static_cast<std::size_t>(at), static_cast<std::size_t>(text + 2), " " + look.heading + " ");
    box.roles.back().replace(static_cast<std::size_t>(at + 1), static_cast<std::size_t>(text), std::string(static_cast<std::size_t>(text), 'H'));
  }
  sides(f.vertical, f.vertical, ' ', ansi ? 'P' : 'F');
  for (int row = 0; row < rows; ++row) {
    sides(f.vertical, f.vertical, ' ', ansi ? 'P' : 'F');
    for (int column = 0; column < s.columns; ++column) {
      const int slot = row * s.columns + column;
      const int first = s.indent + (ansi ? 2 : 1) + (ansi ? s.ansiLead : s.asciiLead) +
                        column * (LabelWidth + (ansi ? s.ansiGap : s.asciiGap));
      if (slot >= type.maxCount) continue;
      const std::string label = Fit(labels[static_cast<std::size_t>(slot)]);
      box.glyphs.back().replace(static_cast<std::size_t>(first), LabelWidth, label);
      box.roles.back().replace(static_cast<std::size_t>(first), LabelWidth, std::string(LabelWidth, 'L'));
      if (slot >= count || static_cast<std::size_t>(slot) >= look.keys.size()) continue;
      const std::string& key = look.keys[static_cast<std::size_t>(slot)];
      const std::size_t at = static_cast<std::size_t>(first) - key.size() - 3;
      box.glyphs.back().replace(at, key.size() + 3, "[" + key + "] ");
      box.roles.back().replace(at, key.size() + 3, "L" + std::string(key.size(), 'K') + "LL");
    }
    if (spaced) sides(f.vertical, f.vertical, ' ', ansi ? 'P' : 'F');
  }
  if (!spaced) sides(f.vertical, f.vertical, ' ', ansi ? 'P' : 'F');
  sides(f.bottomLeft, f.bottomRight, f.horizontal, 'F');
  return box;
}

// The ASCII file of the box: two empty lines, the rows, two empty lines.
inline std::string ExpectedLookAscii(const MenuLook& look, int menuType, const LabelTable& labels, int count) {
  std::string file = "\r\n\r\n";
  for (const std::string& row : BoxOf(look, menuType, labels, count, false).glyphs) file += row + "\r\n";
  return file + "\r\n\r\n";
}

// Where the drawn ANSI file differs from the box: the first cell whose glyph
// or colours are not those of its role, as text; "" when none does.  The
// box's rows stand from screen row 2 on, below the prologue's line.
inline std::string AnsiDifference(const ArtPicture& picture, const MenuLook& look, int menuType,
                                  const LabelTable& labels, int count) {
  const ExpectedBox box = BoxOf(look, menuType, labels, count, true);
  for (std::size_t row = 0; row < box.glyphs.size(); ++row)
    for (std::size_t column = 0; column < box.glyphs[row].size(); ++column) {
      const Cell& cell = picture.at(static_cast<int>(row) + 2, static_cast<int>(column) + 1);
      const char role = box.roles[row][column];
      int foreground = -1, background = 0;
      if (role == 'F') foreground = look.colours[FrameRole];
      if (role == 'H') foreground = look.colours[HeadingRole];
      if (role == 'P' || role == 'L') foreground = look.colours[LabelRole], background = look.colours[PanelRole];
      if (role == 'K') foreground = look.colours[KeyRole], background = look.colours[PanelRole];
      const bool blank = box.glyphs[row][column] == ' ';
      const bool glyphRight = cell.character == static_cast<unsigned char>(box.glyphs[row][column]);
      // A blank's foreground cannot be seen.
      const bool coloursRight = cell.background == background && (blank || cell.foreground == foreground);
      if (!glyphRight || !coloursRight)
        return "row " + std::to_string(row + 2) + " column " + std::to_string(column + 1) + ": glyph " +
               std::to_string(cell.character) + " in " + std::to_string(cell.foreground) + " on " +
               std::to_string(cell.background) + ", expected " +
               std::to_string(static_cast<unsigned char>(box.glyphs[row][column])) + " as role " + role;
    }
  return "";
}

}  // namespace lf::test
