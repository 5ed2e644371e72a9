// The control bytes that never reach a caller inside a label.
//
// The menu files go to callers' terminals: ANSI-BBS terminals, which show the
// code page 437 glyph of most control bytes (the smileys, card suits and
// arrows that sysops put in labels on purpose), and VT/xterm-like ones.  A
// byte that either kind acts on would push the frame out of its column, clear
// or scroll the caller's screen, or end the file early, so it is written as a
// blank.  Every other byte keeps its glyph.
#include "menufile/CallerSafeLabel.h"

#include <array>

namespace lf {

namespace {

struct ActedOn {
  std::uint8_t byte;
  const char* name;
};

// clang-format off
constexpr ActedOn ActedOnBytes[] = {
  // byte   name      what the terminals do with it
  { 0x00,   "NUL" },  // dropped by ANSI terminals: every later cell one column left
  { 0x07,   "BEL" },  // rings the caller's bell
  { 0x08,   "BS"  },  // moves the cursor back a column
  { 0x09,   "HT"  },  // moves to the next tab stop, pushing the frame right
  { 0x0A,   "LF"  },  // moves down a row
  { 0x0B,   "VT"  },  // xterm, VT terminals and PuTTY move down a row, as for LF
  { 0x0C,   "FF"  },  // clears the caller's screen (ANSI-BBS), moves down (xterm)
  { 0x0D,   "CR"  },  // back to column 1
  { 0x1A,   "SUB" },  // end of file for viewers and SAUCE readers; cancels a sequence
  { 0x1B,   "ESC" },  // starts an escape sequence
  { 0x7F,   "DEL" },  // dropped by xterm, VT terminals and PuTTY, as NUL is; acted on by some BBS terminals
};
// clang-format on

constexpr std::array<bool, 256> IsActedOn = [] {
  std::array<bool, 256> table{};
  for (const ActedOn& row : ActedOnBytes) table[row.byte] = true;
  return table;
}();

}  // namespace

bool TerminalsActOn(std::uint8_t byte) { return IsActedOn[byte]; }

std::string CallerSafeLabel(std::string_view slot) {
  std::string safe(slot);
  for (char& c : safe)
    if (TerminalsActOn(static_cast<std::uint8_t>(c))) c = ' ';
  return safe;
}

}  // namespace lf
