// The UTF-8 copy of an ANSI file: the glyphs re-encoded, the control
// sequences and the line ends left for the terminal to act on.
#include <cstdint>

#include "console/AnsiArt.h"
#include "console/Cp437.h"
#include "menufile/MenuOutputs.h"
#include "menufile/MenuPictures.h"

namespace lf {

std::string Utf8Copy(std::string_view ansi) {
  std::string copy;
  copy.reserve(ansi.size() * 2);
  for (std::size_t i = 0; i < ansi.size(); ++i) {
    const char byte = ansi[i];
    if (byte == EndOfFileByte) break;
    if (byte == '\r' || byte == '\n') {
      copy += byte;
    } else if (const std::size_t length = byte == '\x1B' ? EscapeSequenceLength(ansi, i) : 0; length != 0) {
      copy += ansi.substr(i, length);
      i += length - 1;
    } else {
      copy += Cp437Glyph(static_cast<std::uint8_t>(byte));
    }
  }
  return copy;
}

std::string Utf8MenuText(const Menu& menu) { return Utf8Copy(ShownAnsiMenuText(menu)); }

}  // namespace lf
