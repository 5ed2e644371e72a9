// The character writer and the line editor under an arbitrary script of
// console calls and keys, over the fakes of the platform seams.
//
// Input: a sequence of operations, each an opcode byte and its operands:
//   0 line     [n] [m] then n + 256 * (m & 1) key bytes (0 starts an extended
//              key: NUL and the next byte); Enter follows them; then inputLine
//   1 print    [n] then n bytes, printed with printText
//   2 locate   [row] [column], each taken modulo the screen's size
//   3 newLine
//   4 colour   [foreground] [background], each taken modulo its range
//   5 number   [high] [low], printed with printNumber
//
// Promises checked:
// - the cursor, as the console reports it and as the terminal is shown it,
//   always stays within rows 1-25 and columns 1-80, and stands at row 24,
//   column 1 while a wrap is pending;
// - every line's item is at most 255 bytes and is what the editing keys and
//   the item rules make of the keys (an independent model of both);
// - every cell holds a colour of the screen: foreground 0-15, background 0-7;
// - no console call fails or throws.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

#include "console/Console.h"
#include "console/Failure.h"
#include "tests/support/Fakes.h"

namespace {

[[noreturn]] void Broken(const char* promise) {
  std::fprintf(stderr, "console: %s\n", promise);
  std::abort();
}

void CheckCursor(int row, int column) {
  if (row < 1 || row > lf::ScreenRows || column < 1 || column > lf::ScreenColumns) Broken("cursor off the screen");
}

// The terminal seam: checks each cursor it is shown.
struct CheckingTerminal : lf::Terminal {
  void present(const lf::Screen&, lf::CursorState cursor) override { CheckCursor(cursor.row, cursor.column); }
};

// The operator's view of the line editor, written from its rules rather than
// from the console: Enter ends the line; Backspace and Left arrow take back one
// character, Esc all of them; any other key adds its character (NUL for a key
// without one) while the line is shorter than 255.
std::string EditedLine(std::deque<std::string>& keys) {
  std::string line;
  while (!keys.empty()) {
    const std::string key = keys.front();
    keys.pop_front();
    if (key == "\r") break;
    if (key == "\b" || key == std::string("\0\x4b", 2)) {
      if (!line.empty()) line.pop_back();
    } else if (key == "\x1b") {
      line.clear();
    } else if (line.size() < 255) {
      line.push_back(key[0]);
    }
  }
  return line;
}

// The item of a line: blanks, tabs and line feeds skipped; a quoted text up to
// the next quote or the end; otherwise up to the first comma or the end.
std::string Item(const std::string& line) {
  std::size_t at = 0;
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\n')) ++at;
  std::string item;
  if (at < line.size() && line[at] == '"') {
    for (++at; at < line.size() && line[at] != '"'; ++at) item.push_back(line[at]);
  } else {
    for (; at < line.size() && line[at] != ','; ++at) item.push_back(line[at]);
  }
  return item;
}

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool more() const { return at < size; }
  std::uint8_t next() { return at < size ? data[at++] : 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lf::FakeClock clock;
  lf::FakeKeyboard keyboard(clock);
  CheckingTerminal terminal;
  lf::Speaker speaker;
  std::deque<std::string> typed;  // the keys the keyboard still holds, as the model sees them
  try {
    lf::Console console(terminal, keyboard, clock, speaker);
    Reader in{data, size};
    while (in.more()) {
      switch (in.next() % 6) {
        case 0: {
          int count = in.next();
          count += (in.next() & 1) << 8;
          for (; count > 0 && in.more(); --count) {
            std::string key(1, static_cast<char>(in.next()));
            if (key[0] == '\0') key.push_back(static_cast<char>(in.next()));
            keyboard.press(key);
            typed.push_back(key);
          }
          keyboard.press("\r");
          typed.push_back("\r");
          const std::string item = console.inputLine();
          if (item.size() > 255) Broken("an item longer than 255 bytes");
          if (item != Item(EditedLine(typed))) Broken("the item is not what the keys typed make");
          break;
        }
        case 1: {
          std::string text;
          for (int count = in.next(); count > 0 && in.more(); --count) text.push_back(static_cast<char>(in.next()));
          console.printText(text);
          break;
        }
        case 2: {
          const int row = in.next() % lf::ScreenRows + 1;
          console.locate(row, in.next() % lf::ScreenColumns + 1);
          break;
        }
        case 3:
          console.newLine();
          break;
        case 4: {
          const int foreground = in.next() % 32;
          console.setColour(foreground, in.next() % 16);
          break;
        }
        case 5: {
          const int high = in.next();
          console.printNumber(static_cast<std::int16_t>(high << 8 | in.next()));
          break;
        }
      }
      CheckCursor(console.cursorRow(), console.cursorColumn());
      if (console.pendingWrap() && (console.cursorRow() != 24 || console.cursorColumn() != 1))
        Broken("a pending wrap that does not report row 24, column 1");
    }
    console.flush();
    for (const lf::Cell& cell : console.screen().cells)
      if (cell.foreground > 15 || cell.background > 7) Broken("a cell in a colour the screen does not have");
  } catch (const lf::Failure& failure) {
    std::fprintf(stderr, "console: failed with code %d\n", failure.errorCode);
    std::abort();
  } catch (const lf::Stop& stop) {
    std::fprintf(stderr, "console: stopped with status %d\n", stop.exitStatus);
    std::abort();
  }
  return 0;
}
