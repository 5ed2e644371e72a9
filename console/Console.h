// The text console: a 25 x 80 colour screen model with its cursor and the one
// character writer, the keyboard with line input, the tone queue and the clock.
// Every screen of the program is drawn through it and every key comes through
// it.  It knows no real terminal: it works on the screen model and the seams of
// Platform.h, and hands the model to the Terminal seam before it waits.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "console/NumberText.h"
#include "console/Platform.h"

namespace lf {

class SoundQueue;  // console/SoundQueue.h

// The clock texts of a local time: HH:MM:SS and MM-DD-YYYY.
std::string TimeText(const LocalTime& time);
std::string DateText(const LocalTime& time);

// The item inputLine takes from a typed line: leading blanks, tabs and line
// feeds skipped, then a quoted text up to the next quote (or the end), or else
// the text up to the first comma.
std::string LineItem(const std::string& line);

struct Console {
  Console(Terminal& terminal, Keyboard& keyboard, Clock& clock, Speaker& speaker);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Screen and cursor; fail with code 5 on an argument out of range.
  void setColour(int foreground, int background);
  void clearScreen();
  void locate(int row, int column);
  void printText(std::string_view text);
  void printNumber(std::int16_t value);
  void newLine();
  int cursorRow() const;
  int cursorColumn() const;

  // Keyboard.
  std::string pollKey();
  std::string inputLine();
  // The line inputLine was editing when a Stop or a Failure left it, before
  // the item is taken; empty once a line was ended with Enter and returned.
  const std::string& lineInProgress() const { return lineInProgress_; }
  // Blocks until a key is waiting or the clock's next whole second, whichever
  // comes first, after showing the screen.  The key wait sleeps here between
  // its polls instead of spinning.
  void awaitKeyOrNextSecond();
  // Shows the screen, then lets `duration` pass without spinning; keys typed
  // meanwhile stay in the type-ahead.
  void pause(std::chrono::milliseconds duration);

  // Tones: frequency 37-32767 Hz, duration 0-67108864 clock ticks.
  void tone(int frequency, double ticks);
  // Blocks until every queued tone has played, or until the steady clock
  // reaches `until`; what is still queued then is dropped when the console
  // ends.
  void drainTones(SteadyTime until = SteadyTime::max());
  // Why the run has no tones (the system refused the thread that plays
  // them); empty when it has.
  std::error_code tonesMissing() const;

  // Clock.
  std::string timeText();  // HH:MM:SS
  std::string dateText();  // MM-DD-YYYY
  LocalTime localTime();   // the fields of both, unformatted: the key wait's tick reads them

  // Makes the terminal show the model now, if anything changed.
  void flush();

  // The screen model and cursor, for the terminal and for tests.
  const Screen& screen() const { return screen_; }
  bool pendingWrap() const { return pendingWrap_; }

 private:
  // The character writer: one byte of a text, `moreToCome` when the same text
  // has further bytes (a wrap at column 80 of rows 24-25 then scrolls at once).
  void writeByte(std::uint8_t byte, bool moreToCome);
  void writeCell(std::uint8_t character, bool moreToCome);
  void writeText(std::string_view text);
  void eraseBack();  // the line editor's erase: 29, blank, 29
  void scroll();
  Cell blank() const;

  Terminal& terminal_;
  Keyboard& keyboard_;
  Clock& clock_;
  std::unique_ptr<SoundQueue> sound_;

  Screen screen_;
  int row_ = 1;              // 1-25
  int column_ = 1;           // 1-80
  bool pendingWrap_ = false; // column 80 of row 24 or 25 filled, scroll deferred
  std::uint8_t foreground_ = 7;
  bool blink_ = false;
  std::uint8_t background_ = 0;
  bool cursorVisible_ = false;  // only while inputLine reads
  RowSet changedRows_ = AllRows;  // the rows whose cells changed since the last present
  CursorState presented_{};     // the cursor as last presented
  std::string lineInProgress_;  // what inputLine holds of the line being typed
};

}  // namespace lf
