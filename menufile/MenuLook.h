// A menu's look: the frame's glyphs, the colour of each role, the width with
// its columns of labels, the keys beside the labels and the heading in the
// top border.  Every writer, the reader, the fuzz targets and the tests'
// expected files compute the box from here; a new box style, colour scheme or
// width is one row of a table below.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "menufile/MenuModel.h"

namespace lf {

// The six glyphs of a frame, as code page 437 bytes.
struct FrameStyle {
  std::string_view name;
  char topLeft;
  char horizontal;
  char topRight;
  char vertical;
  char bottomLeft;
  char bottomRight;
};

// clang-format off
inline constexpr FrameStyle FrameStyles[] = {
  // name      ╔       ═       ╗       ║       ╚       ╝
  { "double", '\xC9', '\xCD', '\xBB', '\xBA', '\xC8', '\xBC' },
  { "single", '\xDA', '\xC4', '\xBF', '\xB3', '\xC0', '\xD9' },
  { "ascii",  '+',    '-',    '+',    '|',    '+',    '+'    },
  { "blank",  ' ',    ' ',    ' ',    ' ',    ' ',    ' '    },
};
// clang-format on
inline constexpr std::size_t FrameStyleCount = std::size(FrameStyles);

// The box at one width.  Blanks in front of the frame, the columns between
// its two sides, and the label rows in each file: the blanks before the first
// column of labels, between two columns, and after the last.  The ANSI file's
// row is a blank in the frame colours, the panel (interior - 2 columns: lead,
// the slots and gaps, tail) and one column skipped.
struct BoxShape {
  int width;
  int indent;
  int interior;
  int columns;
  int asciiLead, asciiGap, asciiTail;
  int ansiLead, ansiGap, ansiTail;
};

// clang-format off
inline constexpr BoxShape BoxShapes[] = {
  // width indent interior columns  ASCII lead gap tail   ANSI lead gap tail
  {  40,   2,      34,      1,            7,   0,  7,          6,   0,  6 },
  {  80,   3,      71,      2,            7,  17,  7,          7,  15,  7 },
  { 132,   4,     122,      3,           10,  21, 10,         10,  20, 10 },
};
// clang-format on

// The roles a menu is drawn in.  The frame and the heading stand on black,
// the label and key on the panel's colour.
enum Role : std::size_t { FrameRole, PanelRole, LabelRole, KeyRole, HeadingRole, RoleCount };
inline constexpr std::array<std::string_view, RoleCount> RoleNames{"frame", "panel", "label", "key", "heading"};

// The sixteen text-mode colours by their CGA names, 0 black to 15 white; a
// panel takes only the first eight (a bright background blinks on many
// terminals).
inline constexpr std::array<std::string_view, 16> ColourNames{
    "black",     "blue",        "green",        "cyan",        "red",        "magenta",
    "brown",     "light-grey",  "dark-grey",    "bright-blue", "bright-green", "bright-cyan",
    "bright-red", "bright-magenta", "yellow",   "white"};
inline constexpr int PanelColours = 8;

using RoleColours = std::array<int, RoleCount>;

struct ColourScheme {
  std::string_view name;
  RoleColours colours;  // frame, panel, label, key, heading
};

// classic is the first row: bright blue frame, light grey panel, bright red
// labels.  readable holds every role drawn with glyphs at 4.5:1 or more.
// clang-format off
inline constexpr ColourScheme ColourSchemes[] = {
  // name         frame panel label key heading
  { "classic",  { 9,    7,    12,   1,  14 } },
  { "readable", { 15,   7,    0,    1,  14 } },
  { "night",    { 11,   1,    15,   14, 15 } },
};
// clang-format on

// How a menu looks; the defaults are the classic menu.  `frame` and `shape`
// are rows of FrameStyles and BoxShapes.
struct MenuLook {
  std::size_t frame = 0;
  std::size_t shape = 1;
  RoleColours colours = ColourSchemes[0].colours;
  // The keys of selections 1 to the count, empty for none; `autoKeys` asks
  // for 1, 2, ... up to the count, made when the count is known (MenuOf).
  std::vector<std::string> keys;
  bool autoKeys = false;
  std::string heading;  // code page 437, without blanks at its ends; empty for none
  bool operator==(const MenuLook&) const = default;
};

inline const FrameStyle& FrameOf(const MenuLook& look) { return FrameStyles[look.frame]; }
inline const BoxShape& ShapeOf(const MenuLook& look) { return BoxShapes[look.shape]; }

// Where a type's labels stand at a width: rows of `columns` slots, slot k
// in row (k-1) / columns; each row followed by a blank box row when the type
// spaces its rows and the file still fits, else one blank box row behind the
// last.
struct BoxPlan {
  int labelRows;
  bool spacedRows;
  int asciiLineEnds;  // the ASCII file's line ends, its longest file
};
BoxPlan PlanOf(const MenuType& type, const BoxShape& shape);

// A menu file shown from the top of a 25-line screen shows every line when
// it has at most this many line ends: the last leaves the cursor on line 25.
constexpr int MostLineEnds = 24;

// The most selections a menu can have at `shape`'s width within 25 lines.
int MostSelectionsAt(const BoxShape& shape);

// The longest heading, and the longest that fits in the top border of
// `shape` beside a frame glyph and a blank on each side.
constexpr std::size_t HeadingWidth = 60;
std::size_t HeadingRoomAt(const BoxShape& shape);

// What keeps `key` from being a selection's key: 1 to 3 characters of
// printable ASCII other than the blank, the comma that separates the keys of
// --keys, and the brackets the box draws around a key.
enum class KeyFault { None, Length, Character };
KeyFault KeyFaultOf(std::string_view key);

// Whether two keys are one key to a caller, whatever their letters' case.
bool SameKey(std::string_view a, std::string_view b);

// The option parsers, each from the argument's text: "" when `look` takes
// it, else why not (without the option's name).  ParseHeading also says
// whether the text was cut.
std::string ParseKeys(std::string_view text, MenuLook& look);
std::string ParseHeading(std::string_view text, MenuLook& look, bool& cut);
std::string ParseFrame(std::string_view text, MenuLook& look);
std::string ParseColours(std::string_view text, MenuLook& look);
std::string ParseWidth(std::string_view text, MenuLook& look);

// The heading cut to what fits in the top border at the look's width: the
// warning that says so, or "" when it fits.
std::string CutHeadingToRoom(MenuLook& look);

// What is wrong with `look` for a menu of `count` selections, as a line
// naming the option: keys not one for each selection, or more selections
// than its width holds; "" when nothing is.
std::string LookRefusal(const MenuLook& look, int count);

// The look made fit for `count` selections where they were typed and must
// not be lost: keys not one a selection become the selections' numbers, a
// width too narrow for them 80 columns.  The warnings say what changed.
std::vector<std::string> FitLookToCount(MenuLook& look, int count);

// The contrast of two colours in the VGA palette, as WCAG 2 reckons it
// (1 to 21).
double Contrast(int foreground, int background);

// One warning for each role drawn with glyphs that stands below 4.5:1 on its
// background ("label bright-red on panel light-grey: contrast 1.35:1, below
// 4.5:1").
std::vector<std::string> ContrastWarnings(const MenuLook& look);

// The names of the frames and of the schemes, for the refusals.
std::string FrameNames();
std::string SchemeNames();

}  // namespace lf
