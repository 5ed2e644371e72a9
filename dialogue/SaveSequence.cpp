// The end of a run: "Saving...", the labels cut or padded to their width, the
// ASCII menu file written and closed, then the ANSI one, "Saved." over
// "Saving...", and the screen cleared to black.
#include "dialogue/Dialogue.h"
#include "menufile/MenuWriters.h"

namespace lf {

// "Saved." goes on the row "Saving..." stood on: row 9, unless a long name's
// echo pushed the screen down.
void SaveSequence(Console& console, TextFiles& files, RunState& state) {
  const int row = console.cursorRow();
  console.printText("Saving...");
  console.flush();  // shown while the files are written

  // The run's table stays as typed: a save that fails keeps the labels
  // whole in LABELS.SAV, not cut or padded.
  LabelTable labels = state.labels;
  NormaliseLabels(labels);
  AsciiMenuWriter(files, state.menuType, labels, state.asciiName);
  AnsiMenuWriter(files, state.menuType, labels, state.ansiName);

  console.locate(row, 1);
  console.setColour(14, 1);
  console.printText("Saved.     ");  // covers all of "Saving..."
  console.newLine();
  console.newLine();
  console.flush();

  console.setColour(7, 0);
  ScreenReset(console);
}

}  // namespace lf
