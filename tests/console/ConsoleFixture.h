// A console over the fakes, with helpers to fill and read the screen model.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/Console.h"
#include "console/Failure.h"
#include "tests/support/Fakes.h"

namespace lf {

struct ConsoleFixture {
  FakeClock clock;
  FakeKeyboard keyboard{clock};
  FakeTerminal terminal;
  FakeSpeaker speaker{clock};
  Console console{terminal, keyboard, clock, speaker};

  // Fills row r with 80 copies of the marker 'A' + r - 1, so that the marker
  // left on row 1 counts the scrolls that follow.
  void fillRows() {
    for (int row = 1; row <= ScreenRows; ++row) {
      console.locate(row, 1);
      console.printText(std::string(ScreenColumns, Marker(row)));
    }
    console.locate(1, 1);
  }
  static char Marker(int row) { return static_cast<char>('A' + row - 1); }
  int scrolls() const { return console.screen().at(1, 1).character - 'A'; }
  std::string row(int r) const { return console.screen().text(r); }
};

// The error code of the Failure that `action` throws, or 0.
template <typename Action>
int FailureCode(Action action) {
  try {
    action();
  } catch (const Failure& failure) {
    return failure.errorCode;
  }
  return 0;
}

}  // namespace lf
