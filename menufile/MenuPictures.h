// The ANSI menu again in the forms it is seen in elsewhere: a UTF-8 copy for
// terminals and boards that speak UTF-8, the picture libansilove draws, and a
// web page.  Each is a pure function of the bytes of an ANSI file.
#pragma once

#include <string>
#include <string_view>

#include "console/Platform.h"

namespace lf {

// `ansi` up to its end of text (SUB, behind which a SAUCE record may stand),
// with every byte outside the escape sequences, other than CR and LF, as the
// UTF-8 of its code page 437 glyph (☺ for 1, ═ for 205); the escape
// sequences and line ends as they are.
std::string Utf8Copy(std::string_view ansi);

// The PNG that libansilove draws of `ansi` with the defaults of the ansilove
// command: the 80 x 25 font, 8-pixel columns, `columns` columns (the
// command's 80 unless a menu is wider), no iCE colours.
// Fails with code 14 when the library has no memory for it, 51 when it
// cannot be loaded (PictureLibraryRefusal says why) or refuses for another
// reason (an empty text, which the command refuses as an empty file too).
std::string PngPicture(std::string_view ansi, int columns = ScreenColumns);

// Why libansilove could not be loaded for a picture, in the loader's words
// ("libansilove.so.1: cannot open shared object file: No such file or
// directory"); empty while it was not asked for or was loaded.
std::string PictureLibraryRefusal();

// The Debian package that holds the library: libansilove1.
const char* PictureLibraryPackage();

// Why libansilove could not be loaded for a picture, in the loader's words
// ("libansilove.so.1: cannot open shared object file: No such file or
// directory"); empty while it was not asked for or was loaded.
std::string PictureLibraryRefusal();

// The Debian package that holds the library: libansilove1.
const char* PictureLibraryPackage();

// One self-contained UTF-8 page showing `ansi` as a caller's screen: a <pre>
// of the rows the file leaves, each cell its glyph, HTML-escaped, in the VGA
// palette, by CSS classes; the font named as "Px IBM VGA8", then monospace;
// no script, nothing fetched.  `title` (code page 437, as a SAUCE title) is
// the page's title; an empty one is "Menu".  The screen is `columns` wide
// (a menu's page: the menu's width).
std::string HtmlPage(std::string_view ansi, std::string_view title, int columns = ScreenColumns);

}  // namespace lf
