// The text console: a 25 x 80 colour screen model with its cursor and the one
// character writer, the keyboard with line input, the tone queue and the clock.
// Every screen of the program is drawn through it and every key comes through
// it.  It knows no real terminal: it works on the screen model and the seams of
// Platform.h, and hands the model to the Terminal seam before it waits.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "console/Platform.h"

namespace lf {

class SoundQueue;  // console/SoundQueue.h

// The text form of a 16-bit integer: "-" or a blank, the digits, one blank.
std::string NumberText(std::int16_t value);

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
  // Blocks until a key is waiting or the clock's next whole second, whichever
  // comes first, after showing the screen.  The key wait sleeps here between
  // its polls instead of spinning.
  void awaitKeyOrNextSecond();

  // Tones: frequency 37-32767 Hz, duration 0-67108864 clock ticks.
  void tone(int frequency, double ticks);
  // Blocks until every queued tone has played.
  void drainTones();

  // Clock.
  std::string timeText();  // HH:MM:SS
  std::string dateText();  // MM-DD-YYYY

  // Makes the terminal show the model now, if anything changed.
  void flush();

  // The screen model and cursor, for the terminal and for tests.
  const Screen& screen() const { return screen_; }
  bool pendingWrap() const { return pendingWrap_; }

 private:
  void writeByte(std::uint8_t byte, bool moreToCome);
  void scroll();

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
  bool dirty_ = true;           // the model changed since the last present
};

}  // namespace lf
