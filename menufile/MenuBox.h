// What the two menu files share: the code page 437 double-line box characters,
// where the box stands on the line, the bottom border, which ends the box in
// both files byte for byte, and the rows between.  Only the menu writers
// include this.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "menufile/MenuModel.h"

namespace lf::menubox {

// clang-format off
inline constexpr char TopLeft     = '\xC9';  // ╔
inline constexpr char TopRight    = '\xBB';  // ╗
inline constexpr char BottomLeft  = '\xC8';  // ╚
inline constexpr char BottomRight = '\xBC';  // ╝
inline constexpr char Horizontal  = '\xCD';  // ═
inline constexpr char Vertical    = '\xBA';  // ║

inline constexpr int Indent   = 3;   // blanks in front of the frame: it stands in columns 4 and 76
inline constexpr int Interior = 71;  // columns 5 to 75, between the two sides
// clang-format on

// `count` copies of `byte`.
inline std::string Run(char byte, int count) { return std::string(static_cast<std::size_t>(count), byte); }
inline std::string Blanks(int count) { return Run(' ', count); }

// ╚, 71 ═ and ╝ behind the indent, with no escape sequence.
inline std::string BottomBorder() { return Blanks(Indent) + BottomLeft + Run(Horizontal, Interior) + BottomRight; }

// How one file draws the rows between its top border and its bottom border:
// the blank box row, and a label row as five pieces around its two slots.
struct BoxRows {
  std::string_view blankRow;
  std::string_view labelLead;
  std::string_view labelGap;
  std::string_view labelTail;
  std::string labelAgain = {};  // behind each label: its colour again (LabelColourAgain), or ""
};

// Appends `text` and a line end to `file`.
void Line(std::string& file, std::string_view text);

// Appends the rows both files share in shape: one blank box row; the label
// rows of the type, slots 2r-1 and 2r made caller-safe, each followed by a
// blank box row when the type spaces its rows, else one blank box row behind
// the last; then the bottom border.
void BoxBody(std::string& file, const MenuType& type, const LabelTable& labels, const BoxRows& rows);

}  // namespace lf::menubox
