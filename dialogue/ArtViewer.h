// --show: an ANSI or ASCII art file drawn on the terminal as an 80 x 25
// ANSI-BBS terminal shows it, through the program's own renderer, with keys
// to move through art taller than the screen.  No menu is built.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/AnsiArt.h"
#include "console/Platform.h"
#include "menufile/BoardCodes.h"
#include "platform/Wait.h"

namespace lf {

// Where the view's top row goes on `key` from `top`: Up and Down one row,
// PgUp and PgDn one screen less a row, Home the first row, End the last
// screen; `top` for any other key.  Never above row 1 or below the last
// screen of the art, which for art that ended with the screen scrolled is
// at least where the terminal's screen stood.
int ViewTop(const ArtPicture& picture, int top, std::string_view key);

// Whether `key` ends the viewer: Space, Enter, q or Q, Esc.
bool EndsView(std::string_view key);

// Shows `picture` from where a terminal would have left it (its screenTop),
// the cursor hidden at the top left, and moves as the keys say until one ends
// it; `top` is the top row in view, also when a Stop of the keyboard's
// (Ctrl-C, a signal, the end of input) propagates.
void ViewArt(const ArtPicture& picture, int& top, Terminal& terminal, Keyboard& keyboard);

// The mode: reads `path` (unreadable: one line, FailedStatus; every wait in
// `wait`, so a stop ends it with its status), takes the
// terminal (none: one line, UsageStatus), views, and gives the terminal back
// as it was.  0 when a key or Ctrl-C ended it, else the status of the stop.
// Where `codes` names a board (--board NAME --codes), its colour codes in the
// file are drawn as the colours they set, as the board shows the file.
int ShowArtFile(Wait& wait, const std::string& path, std::optional<Board> codes = std::nullopt);

}  // namespace lf
