// Art of any bytes read as an ANSI-BBS terminal reads it, and the views of an
// ANSI file made from it: the UTF-8 copy, the web page and the PNG.
//
// Input: any bytes, an art file.
//
// Promises checked:
// - the picture is whole: its rows of 80 cells, at most MaxArtRows, every
//   colour one of the 16, no cell blinking, the screen's top within it;
// - the same art read in two pieces is drawn the same;
// - every window of it can be taken;
// - the UTF-8 copy decodes back to the file up to its end of text, each
//   glyph to its byte (a NUL shows as a blank);
// - the page has one <pre> and no tag but spans inside it;
// - libansilove draws a PNG of a small file that is not empty, and reads
//   nothing beyond it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/AnsiArt.h"
#include "console/Cp437.h"
#include "menufile/MenuPictures.h"

namespace {

[[noreturn]] void Broken(const char* promise) {
  std::fprintf(stderr, "ansi art: %s\n", promise);
  std::abort();
}

// The byte whose UTF-8 glyph starts `copy` at `at`; its length in `length`.
int GlyphByte(const std::string& copy, std::size_t at, std::size_t& length) {
  for (int byte = 0; byte < 256; ++byte) {
    const std::string_view glyph = lf::Cp437Glyph(static_cast<std::uint8_t>(byte));
    if (copy.compare(at, glyph.size(), glyph) == 0 && (byte != 0 || glyph != " ")) {
      length = glyph.size();
      return byte;
    }
  }
  return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view art(reinterpret_cast<const char*>(data), size);

  const lf::ArtPicture picture = lf::DrawAnsiArt(art);
  if (picture.rows < 0 || picture.rows > lf::MaxArtRows) Broken("a picture beyond its bound");
  if (picture.cells.size() != static_cast<std::size_t>(picture.rows) * lf::ScreenColumns) Broken("rows not whole");
  for (int row = 1; row <= picture.rows; ++row)
    for (int column = 1; column <= lf::ScreenColumns; ++column)
      if (const lf::Cell cell = picture.at(row, column); cell.foreground > 15 || cell.background > 15 || cell.blink)
        Broken("a cell outside the 16 colours");
  if (!picture.trueColours.empty() && picture.trueColours.size() != picture.cells.size() * 2)
    Broken("24-bit colours not one pair to a cell");
  {
    // The same art in two pieces, cut in its middle, draws the same picture.
    lf::ArtDrawing drawing;
    lf::DrawArtPiece(drawing, art.substr(0, art.size() / 2));
    lf::DrawArtPiece(drawing, art.substr(art.size() / 2));
    lf::SettleArt(drawing);
    if (!(drawing.picture.cells == picture.cells) || drawing.picture.trueColours != picture.trueColours ||
        drawing.picture.rows != picture.rows || drawing.picture.screenTop != picture.screenTop)
      Broken("art read in two pieces drawn otherwise than whole");
  }
  if (picture.screenTop < 1 || picture.screenTop > std::max(1, lf::MaxArtRows - lf::ScreenRows + 1))
    Broken("the screen outside the picture's bound");
  (void)lf::ArtWindow(picture, picture.screenTop);
  (void)lf::ArtWindow(picture, picture.rows);

  const std::string copy = lf::Utf8Copy(art);
  std::string decoded;
  for (std::size_t i = 0, k = 0; k < copy.size();) {
    if (art[i] == '\x1B' && lf::EscapeSequenceLength(art, i) != 0) {
      const std::size_t length = lf::EscapeSequenceLength(art, i);
      if (copy.compare(k, length, art.substr(i, length)) != 0) Broken("a sequence not copied as it is");
      decoded += art.substr(i, length);
      i += length, k += length;
    } else if (art[i] == '\r' || art[i] == '\n') {
      if (copy[k] != art[i]) Broken("a line end not copied as it is");
      decoded += art[i++], ++k;
    } else {
      std::size_t length = 0;
      const int byte = GlyphByte(copy, k, length);
      if (byte < 0) Broken("no glyph in the copy");
      decoded += art[i] == '\0' && byte == ' ' ? '\0' : static_cast<char>(byte);
      i += 1, k += length;
    }
  }
  if (decoded != art.substr(0, art.find(lf::EndOfFileByte))) Broken("the copy is not the file up to its end of text");

  const std::string page = lf::HtmlPage(art, "");
  const std::size_t pre = page.find("<pre>\n"), end = page.find("</pre>");
  if (pre == std::string::npos || end == std::string::npos || page.find("<pre>", pre + 1) != std::string::npos)
    Broken("not one <pre>");
  for (std::size_t at = page.find('<', pre + 5); at < end; at = page.find('<', at + 1))
    if (page.compare(at, 6, "<span ") != 0 && page.compare(at, 7, "</span>") != 0) Broken("a tag in the screen");

  // libansilove refuses an empty text, as the ansilove command refuses an
  // empty file; the ANSI menu never is.
  if (size > 0 && size <= 2048 && lf::PngPicture(art).compare(1, 3, "PNG") != 0) Broken("no PNG");
  return 0;
}
