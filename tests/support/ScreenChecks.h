// Checks on the screen model shared by the console, dialogue and error-trap
// tests: a row's text and the colours of its cells.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/Platform.h"

namespace lf::test {

// A row's text without its trailing blanks.
inline std::string Trimmed(const Screen& screen, int row) {
  std::string text = screen.text(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Checks that columns `first` to `last` of `row` carry the colours fg, bg
// (not blinking); names the first cell that does not.
inline ::testing::AssertionResult HasColours(const Screen& screen, int row, int first, int last, int fg, int bg) {
  for (int column = first; column <= last; ++column) {
    const Cell& cell = screen.at(row, column);
    if (cell.foreground != fg || cell.background != bg || cell.blink)
      return ::testing::AssertionFailure() << "row " << row << ", column " << column << " has colours "
                                           << int(cell.foreground) << ", " << int(cell.background)
                                           << (cell.blink ? " blinking" : "") << " instead of " << fg << ", " << bg;
  }
  return ::testing::AssertionSuccess();
}

// The same for whole rows.
inline ::testing::AssertionResult RowsHaveColours(const Screen& screen, int firstRow, int lastRow, int fg, int bg) {
  for (int row = firstRow; row <= lastRow; ++row) {
    ::testing::AssertionResult result = HasColours(screen, row, 1, ScreenColumns, fg, bg);
    if (!result) return result;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace lf::test
