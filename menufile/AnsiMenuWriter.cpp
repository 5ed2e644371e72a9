// The colour menu file: the box of the plain file drawn with ANSI (ECMA-48)
// escape sequences, a bold blue frame around a white panel with the labels in
// bold red.  Every line ends in CR LF.
#include <string>

#include "menufile/MenuBox.h"
#include "menufile/MenuOutputs.h"

namespace lf {

namespace {

using namespace menubox;

// The escape sequences.  SGR colours count black, red, green, yellow, blue,
// magenta, cyan, white from 30 (foreground) and 40 (background).
// clang-format off
const std::string DefaultForeground = "\x1B[39m";     // SGR 39
const std::string Forward25         = "\x1B[25C";     // cursor forward 25 columns
const std::string ResetThenBold     = "\x1B[0;1m";    // SGR 0, then 1: high intensity
const std::string BlueForeground    = "\x1B[34m";     // SGR 34
const std::string PanelColours      = "\x1B[31;47m";  // red on white
const std::string SkipColumn        = "\x1B[1C";      // cursor forward 1: the column keeps what it held
const std::string FrameColours      = "\x1B[34;40m";  // blue on black
const std::string ResetAttributes   = "\x1B[0m";      // SGR 0
const std::string Back255           = "\x1B[255D";    // cursor back 255 columns: to column 1

// The line kinds, without their line ends.  Between the frame's sides a panel
// row is 1 blank in the frame colours, the panel of 69 columns, and 1 column
// skipped: 1 + 69 + 1 = 71.  A label row's panel is written in five pieces
// around its two slots: lead, slot a, gap, slot b, tail, with
// 7 + 20 + 15 + 20 + 7 = 69: labels in columns 13-32 and 48-67.
const std::string PrologueLine    = DefaultForeground + Forward25 + ResetThenBold;
const std::string ColourTopBorder = Blanks(Indent) + BlueForeground + TopLeft + Run(Horizontal, Interior) + TopRight
                                  + BlueForeground;
const std::string PanelStart      = Blanks(Indent) + Vertical + Blanks(1) + PanelColours;
const std::string PanelEnd        = SkipColumn + FrameColours + Vertical;
const std::string ColourBlankRow  = PanelStart + Blanks(69) + PanelEnd;
const std::string LabelRowLead    = PanelStart + Blanks(7);
const std::string LabelGap        = Blanks(15);
const std::string LabelRowTail    = Blanks(7) + PanelEnd;
const std::string TrailerLine     = Blanks(1);
const std::string EpilogueLine    = ResetAttributes + Back255;
// clang-format on

// The labels' colours, bright red on light grey, as the boards number them.
constexpr PenColours LabelColours{12, 7};

}  // namespace

// The labels get no escape sequence of their own and show in the panel
// colours; where they carry a board's colour codes, the board's codes for
// those colours stand behind each.
std::string AnsiMenuText(const Menu& menu) {
  std::string file;
  Line(file, PrologueLine);
  Line(file, ColourTopBorder);
  const BoxRows rows{ColourBlankRow, LabelRowLead, LabelGap, LabelRowTail, LabelColourAgain(menu.options, LabelColours)};
  BoxBody(file, MenuTypeRow(menu.menuType), menu.labels, rows);
  Line(file, TrailerLine);
  Line(file, EpilogueLine);
  AppendSauce(file, menu.options.sauce, SauceFileType::Ansi);
  return file;
}

}  // namespace lf
