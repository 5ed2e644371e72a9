// The start of every screen, the error screen included.
#pragma once

#include "console/Console.h"

namespace lf {

// Clears the whole screen in the colours in effect and puts the cursor at row
// 1, column 1; the colours stay as they are.  Each caller sets its screen's
// colours just before, so the cleared screen takes their background.  The
// dialogue's screens and the error screen both begin with it.
inline void ScreenReset(Console& console) {
  console.clearScreen();
  console.locate(1, 1);
}

}  // namespace lf
