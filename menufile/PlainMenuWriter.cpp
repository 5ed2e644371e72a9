// The menu for screen readers and 7-bit terminals: the heading, if any, then
// one line a selection, "K) Label", in printable ASCII, every line ended by
// CR LF.  No box, no colour, no SAUCE record: what a reader speaks is the
// text.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "console/TextFile.h"
#include "menufile/CallerSafeLabel.h"
#include "menufile/MenuOutputs.h"

namespace lf {

namespace {

// Code page 437 bytes 128-255 as the ASCII nearest them: a Latin letter
// with its accent dropped, æ and ß spelt out, the no-break space a blank;
// "?" for the Greek letters, box drawing, blocks, symbols and signs.
// clang-format off
constexpr std::array<std::string_view, 128> HighBytes{
  // 0x80
  "C", "u", "e", "a", "a", "a", "a", "c", "e", "e", "e", "i", "i", "i", "A", "A",
  // 0x90
  "E", "ae", "AE", "o", "o", "o", "u", "u", "y", "O", "U", "?", "?", "?", "?", "f",
  // 0xA0
  "a", "i", "o", "u", "n", "N", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?",
  // 0xB0 - 0xDF: shades, box drawing and blocks
  "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?",
  "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?",
  "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?",
  // 0xE0
  "?", "ss", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?",
  // 0xF0
  "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", " ",
};
// clang-format on

// `label` without the colour codes of `codes`, if any: a reader speaks the
// text a caller sees, not the codes that colour it.
std::string WithoutColourCodes(const std::string& label, std::optional<Board> codes) {
  if (!codes) return label;
  std::string text;
  for (std::size_t at = 0; at < label.size();) {
    const CodePiece piece = CodeAt(*codes, std::string_view(label).substr(at));
    const std::size_t length = piece.length == 0 ? 1 : piece.length;
    if (!piece.colour) text += label.substr(at, length);
    at += length;
  }
  return text;
}

}  // namespace

std::string PlainText(std::string_view cp437) {
  std::string text;
  for (const char c : CallerSafeLabel(cp437)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80)
      text += HighBytes[byte - 0x80];
    else
      text += byte >= 0x20 && byte < 0x7F ? c : '?';
  }
  return text;
}

// A selection's key is its own, or without --keys its number; a line ends
// in no blank.  A label's colour codes (--codes) are left out.
std::string PlainMenuText(const Menu& menu) {
  const MenuLook& look = menu.options.look;
  std::string file;
  if (!look.heading.empty()) file += PlainText(look.heading) + std::string(LineEnd);
  for (int k = 1; k <= menu.count; ++k) {
    const auto slot = static_cast<std::size_t>(k - 1);
    std::string label = PlainText(WithoutColourCodes(menu.labels[slot], ColourCodesOf(menu.options)));
    label.erase(label.find_last_not_of(' ') + 1);
    file += (slot < look.keys.size() ? look.keys[slot] : std::to_string(k)) + ")";
    if (!label.empty()) file += " " + label;  // a blank label leaves no blank at the end
    file += LineEnd;
  }
  return file;
}

}  // namespace lf
