// The colour menu file: the box of the plain file drawn with ANSI (ECMA-48)
// escape sequences, the frame and heading on black around a panel with the
// labels and keys, each in its role's colour.  The classic look is a bold
// blue frame around a white panel with the labels in bold red.  Every line
// ends in CR LF.
#include <string>

#include "console/ScreenRenderer.h"
#include "menufile/MenuBox.h"
#include "menufile/MenuOutputs.h"

namespace lf {

namespace {

using namespace menubox;

// The fixed sequences.
// clang-format off
const std::string DefaultForeground = "\x1B[39m";     // SGR 39
const std::string Forward25         = "\x1B[25C";     // cursor forward 25 columns
const std::string ResetThenBold     = "\x1B[0;1m";    // SGR 0, then 1: high intensity
const std::string SkipColumn        = "\x1B[1C";      // cursor forward 1: the column keeps what it held
const std::string ResetAttributes   = "\x1B[0m";      // SGR 0
const std::string Back255           = "\x1B[255D";    // cursor back 255 columns: to column 1
const std::string PrologueLine      = DefaultForeground + Forward25 + ResetThenBold;
const std::string TrailerLine       = " ";
const std::string EpilogueLine      = ResetAttributes + Back255;
// clang-format on

// The sequence that changes from drawing in `from` (0-15) to drawing in
// `foreground` (0-15), and on `background` (0-7) unless it is negative.  The
// file is drawn in high intensity from its first line on; a dim colour turns
// it off (SGR 22), the next bright one on again (SGR 1).  SGR counts the
// colours from 30 and 40 in ANSI's order, red before blue (AnsiColour).
std::string Colour(int from, int foreground, int background = -1) {
  std::string sequence = "\x1B[";
  if ((foreground >= 8) != (from >= 8)) sequence += foreground >= 8 ? "1;" : "22;";
  sequence += std::to_string(30 + AnsiColour(foreground % 8));
  if (background >= 0) sequence += ";" + std::to_string(40 + AnsiColour(background));
  return sequence + "m";
}

constexpr int AfterPrologue = 15;  // high intensity, as any bright colour

}  // namespace

// The frame colour stands after the top border once more; a panel row is a
// blank in the frame colours, the panel and one column skipped, 1 + 69 + 1
// in the classic box, its label row 7 + 20 + 15 + 20 + 7 = 69: labels in
// columns 13-32 and 48-67.
std::string AnsiMenuText(const Menu& menu) {
  const MenuLook& look = menu.options.look;
  const BoxShape& shape = ShapeOf(look);
  const FrameStyle& frame = FrameOf(look);
  const RoleColours& colour = look.colours;
  const int frameColour = colour[FrameRole], labelColour = colour[LabelRole];
  std::string file;
  Line(file, PrologueLine);
  const bool heading = !look.heading.empty();
  std::string top = Blanks(shape.indent) + Colour(AfterPrologue, frameColour);
  top += TopBorder(look, heading ? Colour(frameColour, colour[HeadingRole]) : "",
                   heading ? Colour(colour[HeadingRole], frameColour) : "")
             .substr(static_cast<std::size_t>(shape.indent));
  top += Colour(frameColour, frameColour);
  Line(file, top);

  // Each row begins and ends in the frame colours.
  const std::string panelStart =
      Blanks(shape.indent) + frame.vertical + " " + Colour(frameColour, labelColour, colour[PanelRole]);
  const std::string panelEnd = SkipColumn + Colour(labelColour, frameColour, 0) + frame.vertical;
  const BoxRows rows{panelStart + Blanks(shape.interior - 2) + panelEnd,
                     panelStart,
                     shape.ansiLead,
                     shape.ansiGap,
                     shape.ansiTail,
                     panelEnd,
                     Colour(labelColour, colour[KeyRole]),
                     Colour(colour[KeyRole], labelColour),
                     LabelColourAgain(menu.options, PenColours{labelColour, colour[PanelRole]})};
  BoxBody(file, menu, rows);
  Line(file, TrailerLine);
  Line(file, EpilogueLine);
  AppendSauce(file, menu.options.sauce, SauceFileType::Ansi, shape.width);
  return file;
}

}  // namespace lf
