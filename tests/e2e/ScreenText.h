// What the terminal received and shows, as text the end-to-end tests compare:
// the cells of part of a row, the bytes that are not the renderer's own, and
// whether a row showed a text at some moment of the output.
#pragma once

#include <vterm.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "tests/ptyharness/PtyHarness.h"

namespace lf::test {

// The UTF-8 text of columns `first` to `last` of `row`, trailing blanks removed.
inline std::string CellsText(const pty::PtyProgram& program, int row, int first, int last) {
  std::string text;
  for (int column = first; column <= last; ++column) pty::AppendUtf8(text, program.cell(row, column).character);
  return text.erase(text.find_last_not_of(' ') + 1);
}

// Empty when `output` holds nothing the renderer does not send itself: well
// formed UTF-8 without C1 controls or DEL, no C0 control but ESC, CR, LF, BS
// and BEL, and every ESC the start of a whole control sequence (ESC [,
// parameter bytes, intermediate bytes, a final byte).  Otherwise the first
// offence and where it is.
inline std::string StrayBytes(const std::string& output) {
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(output[i]); };
  auto offence = [&](std::size_t i, const char* what) {
    char text[96];
    std::snprintf(text, sizeof text, "%s: byte 0x%02X at offset %zu of %zu", what, at(i), i, output.size());
    return std::string(text);
  };
  for (std::size_t i = 0; i < output.size(); ++i) {
    const unsigned char byte = at(i);
    if (byte == 0x1B) {
      std::size_t j = i + 1;
      if (j >= output.size() || at(j) != '[') return offence(i, "ESC that starts no control sequence");
      for (++j; j < output.size() && at(j) >= 0x30 && at(j) <= 0x3F; ++j) {
      }
      for (; j < output.size() && at(j) >= 0x20 && at(j) <= 0x2F; ++j) {
      }
      if (j >= output.size() || at(j) < 0x40 || at(j) > 0x7E) return offence(i, "control sequence broken off");
      i = j;
    } else if (byte < 0x20) {
      if (byte != '\r' && byte != '\n' && byte != '\b' && byte != '\a') return offence(i, "raw C0 control");
    } else if (byte == 0x7F) {
      return offence(i, "raw DEL");
    } else if (byte >= 0x80) {
      const int follow = byte >= 0xF0 && byte <= 0xF4 ? 3 : byte >= 0xE0 && byte <= 0xEF ? 2 : byte >= 0xC2 && byte <= 0xDF ? 1 : -1;
      if (follow < 0 || i + static_cast<std::size_t>(follow) >= output.size()) return offence(i, "not a whole UTF-8 character");
      char32_t codepoint = byte & (0x3F >> follow);
      for (int k = 1; k <= follow; ++k) {
        if ((at(i + static_cast<std::size_t>(k)) & 0xC0) != 0x80) return offence(i, "broken UTF-8 character");
        codepoint = codepoint << 6 | (at(i + static_cast<std::size_t>(k)) & 0x3F);
      }
      if (codepoint >= 0x80 && codepoint <= 0x9F) return offence(i, "C1 control as UTF-8");
      i += static_cast<std::size_t>(follow);
    }
  }
  return "";
}

// Whether `row` of an 80 x 25 terminal showed `text` at some moment while it
// received `output`: the output is replayed into an emulator of its own, byte
// by byte, since a screen that is replaced at once never stays long enough to
// be seen by the harness.
inline bool ShownAtSomeMoment(const std::string& output, int row, std::string_view text) {
  VTerm* vt = vterm_new(25, 80);
  vterm_set_utf8(vt, 1);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_reset(screen, 1);
  bool shown = false;
  char rowText[4 * 80 + 1];
  for (std::size_t at = 0; at < output.size() && !shown; ++at) {
    vterm_input_write(vt, output.data() + at, 1);
    const std::size_t length =
        vterm_screen_get_text(screen, rowText, sizeof rowText - 1, VTermRect{row - 1, row, 0, 80});
    shown = std::string_view(rowText, length).find(text) != std::string_view::npos;
  }
  vterm_free(vt);
  return shown;
}

}  // namespace lf::test
