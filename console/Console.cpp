// The text console over the screen model: the one character writer with its
// control bytes, wrap and scroll rules, the line editor, the key and time
// waits, the tones and the clock texts.  The terminal sees the model only
// through `flush`, just before the program looks at the keyboard or sleeps.
#include "console/Console.h"

#include <cstdio>
#include <new>

#include "console/Failure.h"
#include "console/SoundQueue.h"

namespace lf {

namespace {

using namespace std::chrono;

// ---- constants -------------------------------------------------------------

constexpr int ScrollBottom = 24;            // the scroll region is rows 1-24
constexpr int LastTabStop = 73;             // from here a tab blanks to column 80
constexpr std::size_t MaxLineLength = 255;  // longer typed lines drop characters

// The control bytes of the character writer and the editing keys of the line
// editor.
enum : std::uint8_t {
  Bell           = 7,   // queues the bell tone
  BackspaceKey   = 8,   // erases the last typed character
  Tab            = 9,   // blanks to the next tab stop
  LineFeed       = 10,  // newLine
  Home           = 11,  // row 1, column 1
  FormFeed       = 12,  // clearScreen
  CarriageReturn = 13,  // newLine; ends a typed line
  EscapeKey      = 27,  // erases the whole typed line
  // Deliberately cursor moves, not glyphs: the character writer of the text
  // mode this console reproduces moves the cursor on 28-31, so a label that
  // holds them is echoed that way while its bytes still reach the files.
  CursorRight    = 28,
  CursorLeft     = 29,
  CursorUp       = 30,
  CursorDown     = 31,
};

// The range of `tone` and the tone of the bell byte.
constexpr int MinFrequency     = 37;
constexpr int MaxFrequency     = 32767;
constexpr double MaxTicks      = 67108864.0;
constexpr int BellFrequency    = 800;
constexpr double BellTicks     = 4.5;

const std::string LeftArrowKey("\0\x4b", 2);

std::string TwoDigitFields(const char* format, int a, int b, int c) {
  char text[32];
  std::snprintf(text, sizeof text, format, a, b, c);
  try {
    return text;
  } catch (const std::bad_alloc&) {
    Fail(OutOfMemory);
  }
}

}  // namespace

std::string TimeText(const LocalTime& t) { return TwoDigitFields("%02d:%02d:%02d", t.hour, t.minute, t.second); }

std::string DateText(const LocalTime& t) { return TwoDigitFields("%02d-%02d-%04d", t.month, t.day, t.year); }

std::string LineItem(const std::string& line) {
  std::size_t first = line.find_first_not_of(" \t\n");
  if (first == std::string::npos) return "";
  if (line[first] == '"') {
    const std::size_t close = line.find('"', first + 1);
    return line.substr(first + 1, close == std::string::npos ? std::string::npos : close - first - 1);
  }
  const std::size_t comma = line.find(',', first);
  return line.substr(first, comma == std::string::npos ? std::string::npos : comma - first);
}

// ---- lifecycle -------------------------------------------------------------

Console::Console(Terminal& terminal, Keyboard& keyboard, Clock& clock, Speaker& speaker)
    : terminal_(terminal), keyboard_(keyboard), clock_(clock), sound_(std::make_unique<SoundQueue>(clock, speaker)) {}

Console::~Console() = default;

// ---- the character writer --------------------------------------------------

Cell Console::blank() const { return Cell{' ', foreground_, blink_, background_}; }

// Rows 2-24 move up one row; row 24 comes in blank; row 25 stays.
void Console::scroll() {
  for (int row = 1; row < ScrollBottom; ++row)
    for (int column = 1; column <= ScreenColumns; ++column) screen_.at(row, column) = screen_.at(row + 1, column);
  for (int column = 1; column <= ScreenColumns; ++column) screen_.at(ScrollBottom, column) = blank();
  changedRows_ |= AllRows & ~RowBit(ScreenRows);
}

// One cell at the cursor, then the advance with the wrap after column 80.
void Console::writeCell(std::uint8_t character, bool moreToCome) {
  screen_.at(row_, column_) = Cell{character, foreground_, blink_, background_};
  changedRows_ |= RowBit(row_);
  if (column_ < ScreenColumns) {
    ++column_;
  } else if (row_ < ScrollBottom) {
    ++row_, column_ = 1;
  } else if (moreToCome) {
    scroll();
    row_ = ScrollBottom, column_ = 1;
  } else {
    pendingWrap_ = true;
  }
}

// CR and LF act as newLine, whose own handling of a pending wrap is the one
// scroll; every other byte first settles a pending wrap.
void Console::writeByte(std::uint8_t byte, bool moreToCome) {
  if (byte == LineFeed || byte == CarriageReturn) {
    newLine();
    return;
  }
  if (pendingWrap_) {
    scroll();
    pendingWrap_ = false;
    row_ = ScrollBottom, column_ = 1;
  }
  switch (byte) {
    case Bell:
      sound_->add(BellFrequency, ToneDuration(BellTicks));
      break;
    case Tab: {
      const int stop = column_ >= LastTabStop ? ScreenColumns + 1 : (column_ - 1) / 8 * 8 + 9;
      for (int count = stop - column_; count > 0; --count) writeCell(' ', moreToCome || count > 1);
      break;
    }
    case Home:
      row_ = 1, column_ = 1;
      break;
    case FormFeed:
      clearScreen();
      break;
    case CursorRight:
      if (column_ < ScreenColumns) ++column_;
      else if (row_ < ScrollBottom) ++row_, column_ = 1;
      break;
    case CursorLeft:
      if (column_ > 1) --column_;
      else if (row_ > 1) --row_, column_ = ScreenColumns;
      break;
    case CursorUp:
      if (row_ > 1) --row_;
      break;
    case CursorDown:
      if (row_ < ScrollBottom) ++row_;
      break;
    default:
      writeCell(byte, moreToCome);
  }
}

void Console::writeText(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) writeByte(static_cast<std::uint8_t>(text[i]), i + 1 < text.size());
}

// ---- screen and cursor -----------------------------------------------------

void Console::setColour(int foreground, int background) {
  if (foreground < 0 || foreground > 31) Fail(BadArgument);
  foreground_ = static_cast<std::uint8_t>(foreground % 16);
  blink_ = foreground >= 16;
  if (background < 0 || background > 15) Fail(BadArgument);
  background_ = static_cast<std::uint8_t>(background % 8);
}

void Console::clearScreen() {
  screen_.cells.fill(blank());
  pendingWrap_ = false;
  row_ = 1, column_ = 1;
  changedRows_ = AllRows;
}

void Console::locate(int row, int column) {
  if (row < 1 || row > ScreenRows) Fail(BadArgument);
  if (column < 1 || column > ScreenColumns) Fail(BadArgument);
  row_ = row, column_ = column;
  pendingWrap_ = false;
}

// The fit rule: a text of at most one row that would run past column 80
// starts on the next row instead.
void Console::printText(std::string_view text) {
  if (text.empty()) return;
  if (text.size() <= ScreenColumns && cursorColumn() + static_cast<int>(text.size()) - 1 > ScreenColumns) newLine();
  writeText(text);
}

void Console::printNumber(std::int16_t value) { printText(NumberText(value)); }

void Console::newLine() {
  if (pendingWrap_) {
    pendingWrap_ = false;
    scroll();
  } else if (row_ >= ScrollBottom) {
    scroll();
  } else {
    ++row_;
  }
  if (row_ > ScrollBottom) row_ = ScrollBottom;
  column_ = 1;
}

int Console::cursorRow() const { return pendingWrap_ ? ScrollBottom : row_; }

int Console::cursorColumn() const { return pendingWrap_ ? 1 : column_; }

void Console::flush() {
  const CursorState cursor{cursorRow(), cursorColumn(), cursorVisible_};
  if (changedRows_ == 0 && cursor == presented_) return;
  terminal_.presentChanged(screen_, cursor, changedRows_);
  changedRows_ = 0;
  presented_ = cursor;
}

// ---- keyboard --------------------------------------------------------------

std::string Console::pollKey() {
  flush();
  return keyboard_.takeKey();
}

void Console::awaitKeyOrNextSecond() {
  flush();
  const SteadyTime now = clock_.steadyNow();
  const long fraction = clock_.localTime().nanosecond;
  keyboard_.waitForKey(now + duration_cast<SteadyTime::duration>(seconds(1) - nanoseconds(fraction)));
}

void Console::pause(milliseconds duration) {
  flush();
  clock_.sleepUntil(clock_.steadyNow() + duration);
}

// Each byte 29 of the erase moves back over one cell wherever the echo put
// the cursor, across a row boundary too; the blank goes through the writer
// like any other text.
void Console::eraseBack() { writeText("\x1d \x1d"); }

std::string Console::inputLine() {
  try {
    // The line lives in the console, so that what was typed survives a Stop
    // or a Failure that ends the editing.
    std::string& line = lineInProgress_;
    line.clear();
    line.reserve(MaxLineLength);
    cursorVisible_ = true;
    for (;;) {
      flush();
      std::string key = keyboard_.takeKey();
      if (key.empty()) {
        keyboard_.waitForKey(clock_.steadyNow() + hours(24));
        continue;
      }
      const auto code = static_cast<std::uint8_t>(key[0]);
      if (key.size() == 1 && code == CarriageReturn) break;
      if ((key.size() == 1 && code == BackspaceKey) || key == LeftArrowKey) {
        if (!line.empty()) line.pop_back(), eraseBack();
      } else if (key.size() == 1 && code == EscapeKey) {
        for (; !line.empty(); line.pop_back()) eraseBack();
      } else if (line.size() < MaxLineLength) {
        // A key without a character code (NUL and a scan code) counts as NUL.
        line.push_back(static_cast<char>(code));
        writeByte(code, false);
      }
    }
    cursorVisible_ = false;
    newLine();
    flush();
    std::string item = LineItem(line);
    line.clear();
    return item;
  } catch (const std::bad_alloc&) {
    Fail(OutOfMemory);
  }
}

// ---- tones -----------------------------------------------------------------

void Console::tone(int frequency, double ticks) {
  // Written so that a NaN duration fails as well.
  if (frequency < MinFrequency || frequency > MaxFrequency || !(ticks >= 0 && ticks <= MaxTicks)) Fail(BadArgument);
  // A tone of no duration sounds nothing and takes no place in the queue.
  if (ticks == 0) return;
  sound_->add(frequency, ToneDuration(ticks));
}

void Console::drainTones(SteadyTime until) { sound_->drain(until); }

std::error_code Console::tonesMissing() const { return sound_->playerMissing(); }

// ---- clock -----------------------------------------------------------------

std::string Console::timeText() { return TimeText(clock_.localTime()); }

std::string Console::dateText() { return DateText(clock_.localTime()); }

LocalTime Console::localTime() { return clock_.localTime(); }

}  // namespace lf
