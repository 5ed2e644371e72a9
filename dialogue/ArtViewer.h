// --show: an ANSI or ASCII art file drawn on the terminal as an 80 x 25
// ANSI-BBS terminal shows it, through the program's own renderer, with keys
// to move through art taller than the screen.  No menu is built.
#pragma once

#include <optional>
#include <functional>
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

// Shows `picture` from its top row, the cursor hidden at the top left, and
// moves as the keys say until one ends it; `top` is the top row in view,
// also when a Stop of the keyboard's (Ctrl-C, a signal, the end of input)
// propagates.
void ViewArt(const ArtPicture& picture, int& top, Terminal& terminal, Keyboard& keyboard);

// The next piece of an art file into `piece`: 0 (an empty piece at the end of
// the file), or the errno of a failed read.
using ArtPieces = std::function<int(std::string& piece)>;

// Shows the art of a file while it is read from `pieces`, from its top row,
// and moves as the keys say until one ends it.  The file is read only as far
// as the view needs: until the rows in view can change no more, a page
// beyond them for a move, the whole of it for End; after each piece the view
// is shown as far as it is drawn, and the keys typed meanwhile are answered
// in turn once the reading stops.  A key that ends the view ends the reading
// too.  The errno of a failed read (the view then ends at once), else 0.
int ViewArtFile(ArtDrawing& drawing, int& top, Terminal& terminal, Keyboard& keyboard, const ArtPieces& pieces);

// The mode: opens `path` and reads its first piece (unreadable: one line,
// FailedStatus; every wait in `wait`, so a stop ends it with its status),
// takes the terminal (none: one line, UsageStatus), views the art while the
// rest is read, and gives the terminal back as it was, the screen last shown
// left on it.  0 when a key or Ctrl-C ended it, else the status of the stop;
// art cut at MaxArtRows is told in one line on standard error at the end.
// Where `codes` names a board (--board NAME --codes), its colour codes in the
// file are drawn as the colours they set, as the board shows the file.
int ShowArtFile(Wait& wait, const std::string& path, std::optional<Board> codes = std::nullopt);

}  // namespace lf
